#!/usr/bin/env bash
# cmake/wine-run starts a program again only where wine itself did not start it: a program
# wine cannot load (here, one that is not there, named as Windows finds programs) is tried
# three times, each retry said on standard error; a program that started and ended with an
# error is started once.
#
#   wine-run-retry.sh WINE_RUN PREFIX
set -euo pipefail

wine_run=$1 prefix=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

status=0
"$wine_run" "$prefix" quorvex-no-such-program.exe >"$work/out" 2>"$work/err" || status=$?
retries=$(grep -c '^wine-run: wine did not start quorvex-no-such-program.exe (ShellExecuteEx failed: .*); starting it again' "$work/err" || true)
if ((status == 1 && retries == 2)); then
  echo "passed: a program wine did not start is started three times, and the retries are said"
else
  echo "FAILED: status $status and $retries retries said, not 1 and 2: $(cat "$work/err")" >&2
  failed=1
fi

status=0
"$wine_run" "$prefix" cmd /c exit 1 >"$work/out" 2>"$work/err" || status=$?
if ((status == 1)) && ! grep -q 'wine-run:' "$work/err"; then
  echo "passed: a program that started and failed is started once"
else
  echo "FAILED: status $status, standard error: $(cat "$work/err")" >&2
  failed=1
fi
exit "$failed"
