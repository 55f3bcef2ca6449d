#!/usr/bin/env bash
# quorvex.exe asked for help under wine, the Windows way (/?) or the Unix way (--help): the
# Windows help on standard output, status 0. The answer goes to a file: a window program's
# first start makes wine start its desktop, which would hold a pipe open for half a minute.
#
#   help-wine.sh QUORVEX_EXE WINE_RUN PREFIX ASK
set -euo pipefail

program=$1 wine_run=$2 prefix=$3 ask=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
"$wine_run" "$prefix" "$program" "$ask" >"$work/out" 2>"$work/err" </dev/null || status=$?
tr -d '\r' <"$work/out" >"$work/help"
cat "$work/help"
expected=$'Usage: quorvex [--help | /? | --version]\n\nOpens the Quorvex windows: '
((status == 0)) || { echo "FAILED: status $status; standard error: $(cat "$work/err")" >&2; exit 1; }
[[ $(cat "$work/help") == "$expected"* ]] || { echo "FAILED: the help does not begin as the Windows help does" >&2; exit 1; }
grep -qx '  --help, /?  show this help and exit' "$work/help" || { echo "FAILED: /? is not among the options" >&2; exit 1; }
grep -qx 'See README.txt beside the program.' "$work/help" || { echo "FAILED: no pointer to README.txt" >&2; exit 1; }
