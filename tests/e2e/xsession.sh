# shellcheck shell=bash
# A private X session for driving the real program: Xvfb on a free display, optionally
# openbox so that windows get captions and can be closed by the window manager.
# Sourced by the end-to-end tests, scripts/take-screenshots and bench/startup.
#
#   xsession_start wm|bare  sets DISPLAY, with or without openbox; call xsession_stop
#                           from an EXIT trap
#   poll SECONDS CMD...     runs CMD every 50 ms until it succeeds; fails after SECONDS

XSESSION_PIDS=()
XSESSION_DIR=

poll() {
  local limit=$1
  shift
  local deadline
  deadline=$(now_ms)
  deadline=$((deadline + limit * 1000))
  until "$@"; do
    (($(now_ms) < deadline)) || return 1
    sleep 0.05
  done
}

# Milliseconds since the epoch.
now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  echo $((t / 1000))
}

xsession_start() {
  local want_wm
  case $1 in
  wm) want_wm=1 ;;
  bare) want_wm=0 ;;
  *) echo "xsession_start: wm or bare, not $1" >&2; return 2 ;;
  esac
  XSESSION_DIR=$(mktemp -d)
  # Xvfb writes the display number it chose to this file once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$XSESSION_DIR/display" 2>"$XSESSION_DIR/xvfb.log" &
  XSESSION_PIDS+=($!)
  poll 10 test -s "$XSESSION_DIR/display" ||
    { cat "$XSESSION_DIR/xvfb.log" >&2; echo "xsession: Xvfb did not start" >&2; return 1; }
  DISPLAY=":$(head -n1 "$XSESSION_DIR/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb

  if ((want_wm)); then
    # The startup command runs once openbox manages windows; a window mapped before that
    # (even after it claims the screen) may never be shown.
    openbox --sm-disable --startup "touch $XSESSION_DIR/wm-ready" >"$XSESSION_DIR/openbox.log" 2>&1 &
    XSESSION_PIDS+=($!)
    poll 10 test -e "$XSESSION_DIR/wm-ready" ||
      { cat "$XSESSION_DIR/openbox.log" >&2; echo "xsession: openbox did not start" >&2; return 1; }
  fi
}

xsession_stop() {
  local pid i
  for ((i = ${#XSESSION_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${XSESSION_PIDS[i]}
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${XSESSION_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  XSESSION_PIDS=()
  if [ -n "$XSESSION_DIR" ]; then rm -rf "$XSESSION_DIR"; fi
  XSESSION_DIR=
}

# Visible top-level windows of a process, one X id a line.
windows_of() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
}

# "WIDTHxHEIGHT" of a window's client area.
client_size() {
  xwininfo -id "$1" 2>/dev/null | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w "x" h}'
}

map_state() {
  xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ {print $3}'
}

# Whether a window is a dialog, as it tells the window manager: a message box is; a tooltip,
# also a top-level window of the program's and captioned as it, is not.
is_dialog() {
  xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DIALOG'
}

# The first visible window of process PID whose client area is SIZE; prints its id.
window_sized() {
  local pid=$1 size=$2 id
  for id in $(windows_of "$pid"); do
    if [ "$(client_size "$id")" = "$size" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
