#!/usr/bin/env bash
# Ctrl+C to quorvex-cli.exe under wine while it writes a file, as a terminal sends it: wine
# turns the SIGINT into the console's Ctrl+C event. The program is held at a step of the
# write (hold_write.c, built here for the host) and stopped there. Whatever the step, it ends
# with STATUS_CONTROL_C_EXIT (58 as a Linux status: its low byte), and the folder holds the
# target alone, whole: the old file while the new content had no name yet, the new snippet
# once it was being given its name; never a partial or temporary file.
#
#   ctrl-c-wine.sh QUORVEX_CLI_EXE WINE_RUN PREFIX
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=$1 wine_run=$2 prefix=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -shared -fPIC -O2 -o "$work/hold_write.so" "$here/hold_write.c" -ldl

# The prefix made and its server running before anything is held (wine-run's own settings).
# Wine's own words go to a log: the services a wine session starts keep what they were given
# open long after the test.
"$wine_run" "$prefix" cmd /c exit 0 2>>"$work/wine.log"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
wine "$cli" generate popup-page >"$work/snippet.html" 2>>"$work/wine.log"
printf 'old page\r\n' >"$work/old.html"

failures=0
# step, whether a page is there before, what the folder holds afterwards
cases=(
  "fsync old old"
  "fsync none none"
  "close old new"
  "close none new"
)
for c in "${cases[@]}"; do
  read -r step before after <<<"$c"
  folder="$work/out-$step-$before"
  mkdir "$folder"
  [ "$before" = old ] && cp "$work/old.html" "$folder/page.html"
  rm -f "$work/reached"
  HOLD_AT=$step HOLD_IN=$folder HOLD_REACHED=$work/reached LD_PRELOAD=$work/hold_write.so \
    wine "$cli" generate popup-page -o "$(winepath -w "$folder/page.html" 2>>"$work/wine.log")" >"$work/output" 2>&1 &
  pid=$!
  for ((k = 0; k < 600; k++)); do
    [ -e "$work/reached" ] && break
    sleep 0.05
  done
  status=0
  if [ -e "$work/reached" ]; then
    kill -INT "$pid"
    wait "$pid" || status=$?
  else
    wait "$pid" || status=$?
    echo "FAIL $step/$before: the write never reached $step (status $status)"
    failures=$((failures + 1))
    continue
  fi
  left=$(find "$folder" -mindepth 1 -printf '%f\n' | sort | paste -sd ' ' -)
  case $after in
    none) expected='' held='' ;;
    old) expected=page.html held=$work/old.html ;;
    new) expected=page.html held=$work/snippet.html ;;
  esac
  if ((status != 58)); then
    echo "FAIL $step/$before: status $status, not 58 (STATUS_CONTROL_C_EXIT)"
    cat "$work/output"
    failures=$((failures + 1))
  elif [ "$left" != "$expected" ]; then
    echo "FAIL $step/$before: the folder holds '$left', not '$expected'"
    failures=$((failures + 1))
  elif [ -n "$held" ] && ! cmp -s "$held" "$folder/page.html"; then
    echo "FAIL $step/$before: page.html is not the $after page, whole"
    failures=$((failures + 1))
  else
    echo "ok   $step/$before: status 58, the folder holds '$left'"
  fi
done
exit $((failures > 0))
