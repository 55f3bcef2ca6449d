"""The measured results as data: the file the harness writes beside docs/compatibility.md and
the build compiles into both programs (each panel's browser-support label, `quorvex-cli list
--browsers`), and the comparison that keeps it true.

    {"engines": [{"key": "chromium", "name": "Chromium", "version": "156.0.8078.149"}, ...],
     "features": [{"key": "break-frames",
                   "results": {"chromium": {"result": "works in part", "why": "..."}, ...}}, ...]}

Features are in the generator's menu order, engines in the order they were run.
"""

from __future__ import annotations

import json
from pathlib import Path
from typing import Any

REPOSITORY = Path(__file__).resolve().parents[2]
COMMITTED = REPOSITORY / "docs" / "compatibility.json"
REGENERATE = "cmake --build --preset debug --target compatibility-doc"
NOTE = "Written by tests/browser/run.py --write-doc from a full run in both engines; do not edit by hand."


def data_path(doc: Path) -> Path:
    """Where the data goes for the table DOC: beside it, under the same name."""
    return doc.with_suffix(".json")


def make_data(engines: list[dict[str, str]], features: list[dict[str, Any]]) -> dict[str, Any]:
    return {"note": NOTE, "engines": engines, "features": features}


def write(path: Path, data: dict[str, Any]) -> None:
    path.write_text(json.dumps(data, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


def load(path: Path) -> dict[str, Any]:
    return json.loads(path.read_text(encoding="utf-8"))


def differences(committed: dict[str, Any], engine: str, version: str,
                measured: dict[str, str | None], source: str) -> dict[str, str]:
    """For each feature whose MEASURED result (by feature key, in ENGINE at VERSION) is not the
    one COMMITTED gives: a sentence saying what changed. SOURCE names the committed file."""
    engines = {e["key"]: e for e in committed["engines"]}
    features = {f["key"]: f for f in committed["features"]}
    if engine not in engines:
        return {key: f"{key}: {source} has no results for {engine}" for key in measured}
    before = f'{engines[engine]["name"]} {engines[engine]["version"]}'
    now = f'{engines[engine]["name"]} {version}'
    changed = {}
    for key, result in measured.items():
        said = features.get(key, {}).get("results", {}).get(engine, {}).get("result")
        if said is None:
            changed[key] = f"{key}: {source} has no result for it in {before}"
        elif result != said:
            changed[key] = (f'{key}: measured "{result or "no result"}" in {now}, '
                            f'but {source} says "{said}" (measured in {before})')
    return changed


def how_to_regenerate() -> str:
    return ("A browser now does otherwise than the committed table says. Write what the feature does now "
            "in tests/browser/features.py (its checks, and its reason for the new result), then regenerate "
            f"docs/compatibility.md and docs/compatibility.json with a full run in both engines: {REGENERATE}")
