#!/usr/bin/env bash
# A start slower than the splash's two seconds: the program is stopped (SIGSTOP) the moment
# its splash is mapped, before it has built the generator window, and continued 3 s later.
# It must then hand over to the generator window as usual, not end.
#
#   slow-start.sh QUORVEX                          the Linux program, on Xvfb with openbox
#   slow-start.sh QUORVEX_EXE WINE_RUN PREFIX      quorvex.exe under wine, the same way
#
# The stop comes from inside the program (stop_at_map.c, preloaded), so that it falls at the
# same point of the start every time, however fast or busy the machine.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/xsession.sh
source "$here/xsession.sh"
# shellcheck source=SCRIPTDIR/places.sh
source "$here/places.sh"

built_program=$1 wine_run=${2:-} prefix=${3:-}

for tool in Xvfb openbox xdotool xwininfo cc; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (see scripts/install-deps)" >&2; exit 1; }
done

# No blank in its name: LD_PRELOAD splits at blanks.
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-slow.XXXXXX")
pid='' stopped=''
step="setting up"

fail() {
  echo "FAILED while $step: $*" >&2
  exit 1
}

cleanup() {
  local status=$?
  [ -n "$stopped" ] && kill -CONT "$stopped" 2>/dev/null
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  ((status == 0)) || { [ -s "$work/quorvex.log" ] && { echo "--- program output" >&2; cat "$work/quorvex.log" >&2; }; }
  xsession_stop
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

cc -shared -fPIC -O2 -o "$work/stop_at_map.so" "$here/stop_at_map.c" -ldl -lX11 -lxcb ||
  fail "building stop_at_map.so"

if [ -n "$wine_run" ]; then
  "$wine_run" "$prefix" cmd /c exit 0 2>>"$work/wine.log" || fail "wine could not start in $prefix: $(cat "$work/wine.log")"
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
  # The prefix's server, started without a display, would keep a desktop without one.
  wineserver -k 2>/dev/null || true
  wineserver -w
  cp "$built_program" "$work/quorvex.exe"
  command=(wine "$work/quorvex.exe")
  wait_limit=30  # wine starting a process
else
  cp "$built_program" "$work/quorvex"
  command=(setsid "$work/quorvex")
  wait_limit=10
fi

xsession_start wm
# The wine server and its services are started before the hook is in place: only the
# program's own processes load it.
[ -z "$wine_run" ] || wine cmd /c exit 0 2>>"$work/wine.log"

step="starting the program"
(cd "$work" && STOP_AT_MAP_SIZE=362x154 STOP_AT_MAP_REACHED="$work/stopped" LD_PRELOAD="$work/stop_at_map.so" \
  exec "${command[@]}") >"$work/quorvex.log" 2>&1 &
pid=$!

poll "$wait_limit" test -s "$work/stopped" || fail "the splash was never mapped"
stopped=$(cat "$work/stopped")
is_stopped() { [ "$(awk '{print $3}' "/proc/$stopped/stat" 2>/dev/null)" = T ]; }
poll 5 is_stopped || fail "the program did not stop as its splash was mapped"
step="holding the program stopped"
sleep 3
is_stopped || fail "the program did not stay stopped"
kill -CONT "$stopped"
stopped_pid=$stopped
stopped=

step="waiting for the generator window after the program went on"
alive() { kill -0 "$stopped_pid" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$stopped_pid/stat" 2>/dev/null)" != Z ]; }
find_generator() { generator=$(window_sized "$stopped_pid" 538x249); }
generator=
found=0
deadline=$(($(now_ms) + wait_limit * 1000))
while (($(now_ms) < deadline)); do
  if find_generator; then
    found=1
    break
  fi
  alive || fail "the program ended after it went on, before any generator window (a crash?)"
  sleep 0.05
done
((found)) || fail "no 538 x 249 generator window within $wait_limit s of going on"
alive || fail "the program ended"
echo "stopped as its splash was mapped, went on 3 s later, and showed the generator window"
