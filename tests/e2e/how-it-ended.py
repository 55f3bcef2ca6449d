#!/usr/bin/env python3
"""Runs a program in a session of its own and records how it ended, as its parent sees it.

    how-it-ended.py RECORD PROGRAM [ARGUMENT...]

RECORD.pid receives the program's process id once it runs; RECORD, when it has ended,
"exit N" or "signal N". A shell's own wait gives 128 + N for both a death by signal N and an
exit with that status; this tells them apart.
"""
import os
import subprocess
import sys


def write(path: str, text: str) -> None:
    """Makes the file appear with its whole text at once."""
    with open(path + ".tmp", "w") as out:
        out.write(text)
    os.rename(path + ".tmp", path)


def main() -> int:
    record = sys.argv[1]
    # Signals keep their default actions in the program, as a shell hands them over.
    child = subprocess.Popen(sys.argv[2:], start_new_session=True, restore_signals=True)
    write(record + ".pid", str(child.pid))
    status = child.wait()
    write(record, f"signal {-status}" if status < 0 else f"exit {status}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
