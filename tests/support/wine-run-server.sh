#!/usr/bin/env bash
# cmake/wine-run and the wine server its programs run on, in a prefix of the test's own:
#  - a program that starts a server hands its standard output back when it ends, not when
#    the server ends (the services a new server starts must not keep it);
#  - a server whose last program ended a moment ago is kept;
#  - a server whose last program ended 20 seconds ago or more may be about to end: it is let
#    end, and the program runs on a new one.
#
#   wine-run-server.sh WINE_RUN PREFIX
set -euo pipefail

wine_run=$1 prefix=$2
export WINEPREFIX=$prefix
failed=0
trap 'wineserver -k 2>/dev/null || true' EXIT

# The process id of this prefix's server, or nothing.
server_pid() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == wineserver* ]] || continue
    if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
      echo "$pid"
      return
    fi
  done
}
# Whether process PID still runs. A process that has ended stays in /proc as a zombie until
# its parent (for a server, the init process) collects it.
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != [ZX] ]]
}
check() {
  if eval "$2"; then
    echo "passed: $1"
  else
    echo "FAILED: $1 ($2; output \"$out\", servers: first ${first:-none}, second ${second:-none})" >&2
    failed=1
  fi
}

"$wine_run" "$prefix" cmd /c exit 0  # the prefix made, if it was not
wineserver -k 2>/dev/null || true
wineserver -w

out=$("$wine_run" "$prefix" cmd /c echo started | tr -d '\r')
first=$(server_pid)
check "a new server's first program hands its output back while the server runs" \
  '[[ $out == started && -n $first ]]'

out=$("$wine_run" "$prefix" cmd /c echo kept | tr -d '\r')
check "a server whose last program just ended is kept" \
  '[[ $out == kept && $(server_pid) == "$first" ]]'

touch -d '-25 seconds' "$prefix.last-end"
out=$("$wine_run" "$prefix" cmd /c echo renewed | tr -d '\r')
second=$(server_pid)
check "a server idle for 20 seconds is let end, and the program runs on a new one" \
  '[[ $out == renewed && -n $second && $second != "$first" ]] && ! running "$first"'
exit "$failed"
