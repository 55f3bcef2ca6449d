#!/usr/bin/env bash
# Drives quorvex.exe, the Windows build, under wine on a virtual X server, as a user would:
# the splash hands over to the generator window; a panel's fields are typed into; Generate
# Code shows the snippet quorvex-cli.exe writes for the same fields; Save to File writes it
# through the system's dialog; Preview writes it beside the program (in a folder whose name
# is outside the ANSI code page) and asks the shell to open it in iexplore.exe (a recorder stands in for
# the browser); closing the window ends the program with status 0. Pictures of each step are
# kept in SCREENSHOTS.
#
#   run-wine.sh QUORVEX_EXE QUORVEX_CLI_EXE RECORDER_EXE WINE_RUN PREFIX SCREENSHOTS
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/xsession.sh
source "$here/xsession.sh"
# shellcheck source=SCRIPTDIR/places.sh
source "$here/places.sh"

built_program=$1 built_cli=$2 recorder=$3 wine_run=$4 prefix=$5 shots=$6

for tool in Xvfb openbox wmctrl xdotool xwininfo xclip import winepath; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (see scripts/install-deps)" >&2; exit 1; }
done

# The prefix is made (or found made) the way the other Windows tests' is.
"$wine_run" "$prefix" cmd /c exit 0
export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64
# A wine server started without a display keeps a desktop without one, on which no window can
# be made: the prefix's server is ended, so that the next starts on this test's display.
wineserver -k 2>/dev/null || true
wineserver -w
# The recorder is a program file named iexplore.exe: wine must run it, not its own browser.
export WINEDLLOVERRIDES="mscoree,mshtml=;iexplore.exe=n"

# A blank and a letter outside ASCII in the program's folder reach the preview's path.
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex wine.XXXXXX")
folder="$work/Quorvex café"
mkdir -p "$folder" "$work/saved" "$work/elsewhere" "$shots"
rm -f "$shots"/*.png
cp "$built_program" "$folder/quorvex.exe"
cp "$built_cli" "$folder/quorvex-cli.exe"
# The shell finds iexplore.exe where Windows keeps it: the recorder takes its place in this
# test's own prefix, and notes each start in launches\ beside itself.
browser_folder="$prefix/drive_c/Program Files/Internet Explorer"
rm -rf "$browser_folder/launches"
mkdir -p "$browser_folder/launches"
cp "$recorder" "$browser_folder/iexplore.exe"
pid=
step="setting up"

fail() {
  echo "FAILED while $step: $*" >&2
  exit 1
}

shot() { import -window root "$shots/$1.png" 2>/dev/null || true; }

# shellcheck source=SCRIPTDIR/run-cleanup.sh
source "$here/run-cleanup.sh"
run_failure_shot="$shots/failure.png"
run_cleanup_on_exit

# Every wine program of the test runs on its display, the first (which starts the server) too.
xsession_start wm
# quorvex-cli.exe under wine, as a command of its own for places.sh.
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$folder/quorvex-cli.exe" >"$work/cli"
chmod +x "$work/cli"
load_features "$work/cli"
snippet() {
  local out=$1
  shift
  "$work/cli" generate "$@" >"$out"
}


step="starting the program"
(cd "$work/elsewhere" && exec wine "$folder/quorvex.exe") >"$work/quorvex.log" 2>&1 &
pid=$!

# The program's visible windows: wine names their X class after the program file.
windows_of() { xdotool search --onlyvisible --class '^quorvex\.exe$' 2>/dev/null || true; }
splash= generator= source_code=
find_splash() { splash=$(window_sized "$pid" 362x154); }
find_generator() { generator=$(window_sized "$pid" 538x249); }
find_named() {
  local id
  for id in $(windows_of); do
    [ "$(xdotool getwindowname "$id")" = "$1" ] && { echo "$id"; return 0; }
  done
  return 1
}
find_source_code() { source_code=$(find_named "Source Code"); }

poll 30 find_splash || fail "no 362 x 154 splash window"
shot 1-splash
step="waiting for the generator window"
poll 15 find_generator || fail "no 538 x 249 generator window after the splash"
splash_hidden() { [ "$(map_state "$splash")" != IsViewable ]; }
poll 5 splash_hidden || fail "the splash is still shown"
[ "$(xdotool getwindowname "$generator")" = Quorvex ] || fail "the generator window's caption is not Quorvex"
shot 2-generator

step="typing into Popup Page's fields"
choose_feature popup-page
url="http://www.example.com/hello.html"
click_panel_box 96 88 241 21  # Edit12
xdotool key ctrl+a type "$url"
click_panel_box 96 136 49 21  # Edit13, then Edit14 and Edit15 by Tab
xdotool key ctrl+a type 10
xdotool key Tab type 640
xdotool key Tab type 480
snippet "$work/expected" popup-page --set Edit12="$url" --set Edit13=10 --set Edit14=640 --set Edit15=480

step="clicking Generate Code"
click_generate_code popup-page
poll 10 find_source_code || fail "no Source Code window appeared"
shot 3-source-code

step="copying the Source Code window's text"
click_select_all
click_copy
# The X clipboard carries the text with the line ends of X (LF); wine takes each CR LF as one.
tr -d '\r' <"$work/expected" >"$work/expected-lf"
clipboard_is() { timeout 5 xclip -selection clipboard -o >"$work/clipboard" 2>/dev/null && cmp -s "$work/clipboard" "$work/expected-lf"; }
if ! poll 10 clipboard_is; then
  diff <(od -c "$work/expected-lf") <(od -c "$work/clipboard") | head -n 20 >&2
  fail "the Source Code window's text is not the snippet quorvex-cli.exe writes"
fi

step="saving through the Save As dialog"
click_save_to_file
dialog=
find_dialog() { dialog=$(xdotool search --onlyvisible --name '^Save As$' | head -n1) && [ -n "$dialog" ]; }
poll 15 find_dialog || fail "no Save As dialog appeared"
shot 4-save-dialog
to_front "$dialog"
xdotool type --delay 10 "$(winepath -w "$work/saved")\\my snippet.html"
xdotool key Return
saved="$work/saved/my snippet.html"
poll 10 test -f "$saved" || fail "no file saved; the folder holds: $(ls -A "$work/saved")"
cmp -s "$saved" "$work/expected" || fail "the saved file does not hold quorvex-cli.exe's bytes"

step="clicking Preview"
to_front "$generator"
click_preview popup-page
launched() { compgen -G "$browser_folder/launches/launch-*.txt" >/dev/null; }
poll 15 launched || fail "the shell did not start iexplore.exe"
shot 5-preview
cmp -s "$folder/preview.html" "$work/expected" || fail "preview.html beside the program does not hold quorvex-cli.exe's bytes"
[ ! -e "$work/elsewhere/preview.html" ] || fail "preview.html was written to the working folder"
launch=$(cat "$browser_folder"/launches/launch-*.txt)
preview_path="$(winepath -w "$folder")\\preview.html"
[[ $launch == *" -new $preview_path"* ]] || fail "iexplore.exe was started as: $launch (the preview is $preview_path)"

step="closing the generator window"
wmctrl -i -c "$generator"
exited() {
  local state
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
  [ "$state" = Z ] || [ "$state" = gone ]
}
poll 15 exited || fail "the program still runs 15 s after its window was closed"
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "the program exited with status $status"
echo "splash, generator, Generate Code, Copy, Save As, Preview and Close as expected; pictures in $shots"
