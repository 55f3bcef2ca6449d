#!/bin/sh
# Runs a validator and fails if it fails or has anything to say: its hints and warnings
# are things to fix too.
# usage: check-quiet.sh COMMAND [ARG...]
set -u
out=$("$@" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$out" ]; then
  printf '%s\n' "$out"
  echo "$1 exited with $status" >&2
  exit 1
fi
