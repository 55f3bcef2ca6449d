#!/usr/bin/env python3
"""Sends a signal to a program while it has a file in a folder open, that is, mid-write.

    signal-mid-write.py PID FOLDER SIGNAL SECONDS

Watches the program's open files until one lies in FOLDER (a file being written there, named
or not), stops the program there, checks that the file is still open, sends SIGNAL and lets
the program go on, so that the signal arrives while the write is under way. Prints "caught"
then, or "missed" when no such file was open within SECONDS.
"""
import os
import signal
import sys
import time


def open_in(pid: int, folder: str) -> bool:
    fds = f"/proc/{pid}/fd"
    try:
        names = os.listdir(fds)
    except FileNotFoundError:
        return False
    for name in names:
        try:
            target = os.readlink(os.path.join(fds, name))
        except OSError:
            continue
        if target.startswith(folder + "/"):
            return True
    return False


def main() -> int:
    pid, folder, number, seconds = int(sys.argv[1]), sys.argv[2].rstrip("/"), sys.argv[3], float(sys.argv[4])
    sent = signal.Signals[number if number.startswith("SIG") else "SIG" + number]
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not open_in(pid, folder):
            continue
        os.kill(pid, signal.SIGSTOP)
        # Stopped as the kernel reports it, with the file still open: the signal meets the write.
        while not open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[0] in "Tt":
            pass
        if open_in(pid, folder):
            os.kill(pid, sent)
            os.kill(pid, signal.SIGCONT)
            print("caught")
            return 0
        os.kill(pid, signal.SIGCONT)
    print("missed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
