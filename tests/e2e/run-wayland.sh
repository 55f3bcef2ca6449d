#!/usr/bin/env bash
# The real window program as a GNOME Wayland session starts it (XDG_SESSION_TYPE=wayland,
# XDG_CURRENT_DESKTOP=GNOME, so Qt loads GTK's platform theme; no X server anywhere), on a
# small headless sway: it runs natively, under the application id of its desktop entry,
# with nothing on standard error; splash, generator and Source Code window appear; a second
# Generate Code brings the Source Code window back to the front through the compositor's
# activation protocol; Save to File opens Qt's own dialog as the program's window, within
# the screen (GTK's would be another client's); closing the generator window ends it with
# status 0.
# Keys come through the compositor's virtual keyboard (wtype); the windows are read from
# sway's tree (swaymsg).
#
#   run-wayland.sh QUORVEX DESKTOP_FILE
set -euo pipefail

program=$1
desktop_file=$2
for tool in sway swaymsg wtype python3; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (see scripts/install-deps)" >&2; exit 1; }
done
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/xsession.sh
source "$here/xsession.sh"  # poll, now_ms

work=$(mktemp -d)
sway_pid=
pid=
step="starting sway"

fail() {
  echo "FAILED while $step: $*" >&2
  [ -n "$sway_pid" ] && { echo "--- the program's windows:" >&2; windows >&2 || true; }
  exit 1
}

cleanup() {
  local status=$?
  if ((status != 0)) && [ -n "${E2E_FAILURE_DIR:-}" ] && [ -n "$sway_pid" ] && command -v grim >/dev/null; then
    mkdir -p "$E2E_FAILURE_DIR"
    grim "$E2E_FAILURE_DIR/wayland.png" 2>/dev/null && echo "screen at failure: $E2E_FAILURE_DIR/wayland.png" >&2
  fi
  [ -n "$pid" ] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  [ -n "$sway_pid" ] && { kill "$sway_pid" 2>/dev/null || true; wait "$sway_pid" 2>/dev/null || true; }
  if ((status != 0)); then
    for log in quorvex.err quorvex.out sway.log; do
      [ -s "$work/$log" ] && { echo "--- $log" >&2; tail -n 30 "$work/$log" >&2; }
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# ---------------------------------------------------------------------------------------
# A headless sway. Windows float, so that one can stand behind another, and a window that
# asks for activation with a valid token gets the focus (sway's default only marks it).
# sway refuses to run as root: then it runs as nobody, and root, who may open any socket,
# talks to it.

mkdir -p "$work/sway-runtime" "$work/runtime" "$work/home"
chmod 700 "$work/sway-runtime" "$work/runtime"
cat >"$work/sway.config" <<EOF
xwayland disable
output HEADLESS-1 resolution 800x600
focus_on_window_activation focus
for_window [app_id=".*"] floating enable
exec touch $work/sway-runtime/ready
EOF
as_compositor=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$work/sway-runtime"
  chmod o+x "$work"
  chmod o+r "$work/sway.config"
  as_compositor=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_compositor[@]}" env -i PATH="$PATH" HOME="$work/sway-runtime" XDG_RUNTIME_DIR="$work/sway-runtime" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_pid=$!
poll 10 test -e "$work/sway-runtime/ready" || fail "sway did not start"
socket=$(cd "$work/sway-runtime" && compgen -G 'wayland-*[0-9]' | head -n1)
export WAYLAND_DISPLAY=$work/sway-runtime/$socket
SWAYSOCK=$(compgen -G "$work/sway-runtime/sway-ipc.*.sock" | head -n1)
export SWAYSOCK
unset DISPLAY QT_QPA_PLATFORM

# The program's windows, one a line: id, app id, focused or -, client size, place, title.
windows() {
  swaymsg -r -t get_tree | python3 -c '
import json, sys
pid = int(sys.argv[1])
def walk(node):
    if node.get("pid") == pid:
        g = node["geometry"]
        r = node["rect"]
        print(node["id"], node.get("app_id"), "focused" if node.get("focused") else "-",
              "%dx%d" % (g["width"], g["height"]), "%d,%d,%d,%d" % (r["x"], r["y"], r["width"], r["height"]),
              node.get("name"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$pid"
}
window_sized() { windows | awk -v size="$1" '$4 == size {print $1; found = 1} END {exit !found}'; }
focused_window() { windows | awk '$3 == "focused" {print $1}'; }
# Each wtype brings a virtual keyboard of its own; its keymap must reach the program before
# the first key does, hence the pause ahead of the keys.
key() { wtype -s 150 "$@"; sleep 0.2; }

# ---------------------------------------------------------------------------------------

step="starting the program"
(
  cd "$work/home"
  exec env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
    "$program"
) >"$work/quorvex.out" 2>"$work/quorvex.err" &
pid=$!

# The splash and its application id from one reading of the tree: on a busy machine the
# splash, shown for two seconds, can be gone by the next.
splash='' app_id=''
find_splash() { read -r splash app_id < <(windows | awk '$4 == "362x154" {print $1, $2; exit}') && [ -n "$splash" ]; }
poll 10 find_splash || fail "no 362 x 154 splash window"
[ "$app_id" = "$(basename "$desktop_file" .desktop)" ] ||
  fail "the application id is $app_id, not that of $(basename "$desktop_file")"

step="waiting for the generator window"
generator=
find_generator() { generator=$(window_sized 538x249); }
poll 15 find_generator || fail "no 538 x 249 generator window"
generator_focused() { [ "$(focused_window)" = "$generator" ]; }
poll 10 generator_focused || fail "the generator window did not get the focus"

# Back to Break Frames, whose Preview then has the focus; Tab goes on to Generate Code.
step="pressing Generate Code"
key -M ctrl -k Next -m ctrl -s 150 -M ctrl -k Prior -m ctrl -s 150 -k Tab -s 150 -k space
source_code=
find_source_code() { source_code=$(windows | awk '$6 == "Source" && $7 == "Code" {print $1}') && [ -n "$source_code" ]; }
poll 15 find_source_code || fail "no Source Code window appeared"
[ "$(windows | awk -v id="$source_code" '$1 == id {print $4}')" = 497x402 ] ||
  fail "the Source Code window is not 497 x 402"
source_focused() { [ "$(focused_window)" = "$source_code" ]; }
poll 10 source_focused || fail "the new Source Code window did not get the focus"

# The generator in front again, and Generate Code once more: the Source Code window, still
# open behind it, must come back to the front.
for round in 1 2; do
  step="bringing the generator window to the front ($round)"
  swaymsg -q "[con_id=$generator] focus"
  poll 10 generator_focused || fail "the generator window did not take the focus"
  step="pressing Generate Code with the Source Code window behind ($round)"
  key -k space
  poll 10 source_focused || fail "the Source Code window stayed behind the generator window"
done

# From the text area, Tab goes on to Select All, Copy and Save to File.
step="opening Save to File"
key -k Tab -s 100 -k Tab -s 100 -k Tab -s 100 -k space
dialog=
find_dialog() { dialog=$(windows | awk '$6 == "Save" && $7 == "As" {print $1}') && [ -n "$dialog" ]; }
poll 20 find_dialog || fail "no Save As dialog of the program's own appeared"
read -r _ dialog_app _ _ dialog_place _ < <(windows | awk -v id="$dialog" '$1 == id')
[ "$dialog_app" = "$app_id" ] || fail "the save dialog's application id is $dialog_app, not $app_id"
IFS=, read -r x y w h <<<"$dialog_place"
((x >= 0 && y >= 0 && x + w <= 800 && y + h <= 600)) || fail "the save dialog at $dialog_place leaves the 800 x 600 screen"
dialog_focused() { [ "$(focused_window)" = "$dialog" ]; }
poll 10 dialog_focused || fail "the save dialog does not have the focus"
key -k Escape
dialog_gone() { ! windows | awk -v id="$dialog" '$1 == id {found = 1} END {exit !found}'; }
poll 10 dialog_gone || fail "Escape did not close the save dialog"

step="closing the generator window"
swaymsg -q "[con_id=$generator] kill"
exited() { ! kill -0 "$pid" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ]; }
poll 15 exited || fail "the program still runs 15 s after its window was closed"
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "the program exited with status $status"
[ ! -s "$work/quorvex.err" ] || fail "the program wrote to standard error: $(head -c 600 "$work/quorvex.err")"
echo "passed: wayland (application id $app_id)"
