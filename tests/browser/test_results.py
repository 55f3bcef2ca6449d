"""The comparison that keeps the committed data true: a browser run whose result differs from
it fails, naming the feature and how to regenerate.

Needs QUORVEX_CLI, the path of quorvex-cli, in the environment, for a real run of Popup Page
in Chromium against a copy of the data with its result flipped.
"""

import os
import subprocess
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import results  # noqa: E402

FLIPPED = HERE / "fixtures" / "popup-page-flipped.json"
# What the browsers measure today, in both engines.
MEASURED = {"break-frames": "works in part", "popup-page": "does not work"}


class Comparison(unittest.TestCase):
    def test_the_flipped_result_is_named_and_nothing_else(self):
        data = results.load(FLIPPED)
        cases = [
            ("chromium", "156.0.8078.149", {"popup-page": 'popup-page: measured "does not work" in Chromium '
                                            '156.0.8078.149, but popup-page-flipped.json says "works" '
                                            '(measured in Chromium 156.0.8078.149)'}),
            ("chromium", "157.0.1.2", {"popup-page": 'popup-page: measured "does not work" in Chromium 157.0.1.2, '
                                       'but popup-page-flipped.json says "works" (measured in Chromium '
                                       '156.0.8078.149)'}),
            # Another version alone is no difference.
            ("firefox", "154.0.0", {}),
        ]
        for engine, version, expected in cases:
            with self.subTest(engine=engine, version=version):
                self.assertEqual(results.differences(data, engine, version, MEASURED, FLIPPED.name), expected)

    def test_a_result_the_data_lacks_is_a_difference(self):
        data = results.load(FLIPPED)
        self.assertEqual(results.differences(data, "firefox", "153.9.0", {"language": "works"}, "x.json"),
                         {"language": "language: x.json has no result for it in Firefox ESR 153.9.0"})
        self.assertEqual(results.differences(data, "webkit", "1.0", {"language": "works"}, "x.json"),
                         {"language": "language: x.json has no results for webkit"})
        self.assertEqual(results.differences(data, "firefox", "153.9.0", {"popup-page": None}, "x.json"),
                         {"popup-page": 'popup-page: measured "no result" in Firefox ESR 153.9.0, but x.json '
                                        'says "does not work" (measured in Firefox ESR 153.9.0)'})

    def test_the_committed_data_names_every_feature_in_both_engines(self):
        data = results.load(results.COMMITTED)
        engines = [e["key"] for e in data["engines"]]
        self.assertEqual(sorted(engines), ["chromium", "firefox"])
        for feature in data["features"]:
            with self.subTest(feature=feature["key"]):
                self.assertEqual(sorted(feature["results"]), sorted(engines))
                for result in feature["results"].values():
                    self.assertIn(result["result"], ("works", "works in part", "does not work"))
                    self.assertTrue(result["why"])


class BrowserRun(unittest.TestCase):
    def test_a_run_against_flipped_data_fails_and_says_how_to_regenerate(self):
        run = subprocess.run([sys.executable, str(HERE / "run.py"), "--cli", os.environ["QUORVEX_CLI"],
                              "--engine", "chromium", "--feature", "popup-page", "--committed", str(FLIPPED)],
                             capture_output=True, text=True, timeout=110)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn('popup-page: measured "does not work" in Chromium', run.stderr)
        self.assertIn('but popup-page-flipped.json says "works"', run.stderr)
        self.assertIn(results.REGENERATE, run.stderr)
        # Every other check of the feature passed: only the comparison failed.
        failed = [line.strip() for line in run.stdout.splitlines() if line.strip().startswith("FAIL")]
        self.assertEqual(failed, ["FAIL popup-page: does not work",
                                  "FAIL the result is the one the committed data gives"], run.stdout)


if __name__ == "__main__":
    unittest.main()
