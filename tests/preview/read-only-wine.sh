#!/usr/bin/env bash
# The Windows preview of a copy in a folder that cannot be written: preview_tests.exe is run
# from a folder that even root cannot write into (immutable), where its case for that folder
# must find the preview in the user's local application data folder.
#
#   read-only-wine.sh PREVIEW_TESTS_EXE WINE_RUN PREFIX
set -euo pipefail

tests=$1 wine_run=$2 prefix=$3
work=$(mktemp -d)
folder="$work/Program Files/Quorvex"
cleanup() {
  chattr -i "$folder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$folder"
cp "$tests" "$folder/preview_tests.exe"
if ! chattr +i "$folder" 2>/dev/null || touch "$folder/probe" 2>/dev/null; then
  echo "SKIPPED: cannot make a folder that no one may write into here (chattr +i)"
  exit 77
fi
cd "$work"
# Into a file rather than a pipe, which a wine service started meanwhile could hold open.
status=0
"$wine_run" "$prefix" "$folder/preview_tests.exe" --gtest_also_run_disabled_tests \
  --gtest_filter=PreviewWindows.DISABLED_FromAFolderItCannotWriteGoesToLocalAppData >"$work/out.txt" 2>&1 || status=$?
cat "$work/out.txt"
((status == 0)) && grep -q '^\[  PASSED  \] 1 test' "$work/out.txt"
