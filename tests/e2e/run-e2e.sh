#!/usr/bin/env bash
# Drives the real window program on a virtual X server, as a user would, and checks what
# reaches the screen, the clipboard, the files and the browser launch.
#
#   run-e2e.sh SCENARIO QUORVEX QUORVEX_CLI
#
# SCENARIO is one of: start-and-close, centred, copy, typed-fields, combo-completion,
# composed-keys, long-paste, source-code-to-front, save-dialog, save-dialog-gtk,
# save-dialog-de, save-dialog-gtk-fr, save-replace, save-replace-gtk, save-failure, preview,
# preview-failure, end-signals, save-stream.
# The snippets are compared byte for byte with what quorvex-cli writes for the same fields.
# On failure the program's output is printed and, if E2E_FAILURE_DIR is set, a picture of
# the screen is left there.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/xsession.sh
source "$here/xsession.sh"
# shellcheck source=SCRIPTDIR/places.sh
source "$here/places.sh"

scenario=$1
built_program=$2
cli=$3
load_features "$cli"

for tool in Xvfb openbox wmctrl xdotool xwininfo xprop xclip xmodmap strace; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (see scripts/install-deps)" >&2; exit 1; }
done

# The blank in the folder's name reaches the preview path.
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex e2e.XXXXXX")
program="$work/quorvex"
pid=
launcher=  # how-it-ended.py, when the program runs under it
step="setting up"

fail() {
  echo "FAILED while $step: $*" >&2
  if [ -n "$pid" ] && [ -n "${DISPLAY:-}" ]; then
    echo "--- the program's windows (id, client size, map state, type, name):" >&2
    local id
    for id in $(xdotool search --pid "$pid" 2>/dev/null); do
      echo "$id $(client_size "$id") $(map_state "$id")" \
        "$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/.*_NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p')" \
        "$(xdotool getwindowname "$id" 2>/dev/null)" >&2
    done
  fi
  exit 1
}

# The status of a scenario that could not run all it checks, which CTest reports as skipped
# (run-cleanup.sh takes it for no failure).
skipped=77

# The program runs in a session of its own: whatever is left in it is ours to end, and the
# launcher it may run under.
end_program_session() {
  local left p
  left=$(pgrep -s "$pid" || true)
  for p in $left; do kill "$p" 2>/dev/null || true; done
  wait "$pid" 2>/dev/null || true
  if [ -n "$launcher" ]; then wait "$launcher" 2>/dev/null || true; fi
}
# shellcheck source=SCRIPTDIR/run-cleanup.sh
source "$here/run-cleanup.sh"
run_end_program=end_program_session
if [ -n "${E2E_FAILURE_DIR:-}" ]; then run_failure_shot="$E2E_FAILURE_DIR/$scenario.png"; fi
run_cleanup_on_exit

# ---------------------------------------------------------------------------------------
# The program in its folder, a stand-in browser launcher and a home of its own.

cp "$built_program" "$program"
mkdir -p "$work/bin" "$work/home" "$work/runtime" "$work/elsewhere" "$work/saved"
chmod 700 "$work/runtime"
# Records each launch as a file of its arguments, one a line, made visible in one step.
cat >"$work/bin/xdg-open" <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >"$E2E_LAUNCHES/.$$"
mv "$E2E_LAUNCHES/.$$" "$E2E_LAUNCHES/launch.$$"
EOF
chmod +x "$work/bin/xdg-open"
mkdir "$work/launches"

xsession_start wm

program_env=()
# When set, the program is started through how-it-ended.py, which leaves in this file how it
# ended ("exit N" or "signal N").
record_end=
start_program() {
  local starter=(setsid)
  if [ -n "$record_end" ]; then
    rm -f "$record_end" "$record_end.pid"
    starter=(python3 "$here/how-it-ended.py" "$record_end")
  fi
  # Started from another folder: the preview file must still land beside the executable.
  (
    cd "$work/elsewhere"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
    export XDG_RUNTIME_DIR="$work/runtime" E2E_LAUNCHES="$work/launches"
    exec "${starter[@]}" env PATH="${program_path:-$work/bin:$PATH}" "${program_env[@]}" "$program"
  ) >"$work/quorvex.log" 2>&1 &
  pid=$!
  if [ -n "$record_end" ]; then
    launcher=$pid
    poll 5 test -s "$record_end.pid" || fail "the program did not start"
    pid=$(cat "$record_end.pid")
  fi
}

# ---------------------------------------------------------------------------------------
# The program's windows, found by size or caption.

splash=
generator=
source_code=

find_splash() { splash=$(window_sized "$pid" 362x154); }
find_generator() { generator=$(window_sized "$pid" 538x249); }
find_source_code() {
  local id
  for id in $(windows_of "$pid"); do
    [ "$(xdotool getwindowname "$id")" = "Source Code" ] && { source_code=$id; return 0; }
  done
  return 1
}

choose() {
  step="choosing $1 from the menu"
  choose_feature "$1"
}

generate_code() {
  step="clicking Generate Code on $1"
  click_generate_code "$1"
  poll 5 find_source_code || fail "no Source Code window appeared"
}

# Starts the program and, by a click on the splash picture, goes straight to the generator.
open_generator() {
  step="starting the program"
  start_program
  poll 5 find_splash || fail "no splash window"
  step="clicking the splash picture"
  click_box "$splash" 1 1 361 153  # Image1
  poll 6 find_generator || fail "the generator window did not appear after a click on the splash"
}

# ---------------------------------------------------------------------------------------
# Comparisons

expect_file_bytes() {
  local actual=$1 expected=$2 what=$3
  cmp -s "$actual" "$expected" && return 0
  echo "--- $what differs from what quorvex-cli writes (< expected, > actual):" >&2
  diff <(od -c "$expected") <(od -c "$actual") | head -n 20 >&2
  fail "$what does not hold the snippet's bytes"
}

snippet() {
  local out=$1
  shift
  "$cli" generate "$@" >"$out"
}

clipboard_to() { timeout 5 xclip -selection clipboard -o >"$1" 2>/dev/null; }
clipboard_is() { clipboard_to "$work/clipboard" && cmp -s "$work/clipboard" "$1"; }

# Select All, Copy, and the clipboard holds exactly the bytes in EXPECTED, CR LF included.
expect_copied() {
  local expected=$1
  step="selecting all and copying"
  click_select_all
  click_copy
  if ! poll 5 clipboard_is "$expected"; then
    [ -f "$work/clipboard" ] || : >"$work/clipboard"
    expect_file_bytes "$work/clipboard" "$expected" "the clipboard"
  fi
}

# Closes the generator window through the window manager (by its close request, or with
# --keys by Alt+F4); the program must end by itself, with status 0 and nothing left running.
close_and_expect_exit() {
  step="closing the generator window"
  if [ "${1:-}" = --keys ]; then
    to_front "$generator"
    xdotool key alt+F4
  else
    wmctrl -i -c "$generator"
  fi
  local state
  exited() {
    state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
    [ "$state" = Z ] || [ "$state" = gone ]
  }
  poll 5 exited || fail "the program still runs 5 s after its window was closed"
  local status=0
  wait "$pid" || status=$?
  local left
  left=$(pgrep -s "$pid" || true)
  pid=
  ((status == 0)) || fail "the program exited with status $status"
  [ -z "$left" ] || fail "processes left behind: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
}

# ---------------------------------------------------------------------------------------
# Scenarios

scenario_start_and_close() {
  step="starting the program"
  local start
  start=$(now_ms)
  start_program
  poll 5 find_splash || fail "no 362 x 154 splash window"
  local splash_at=$(($(now_ms) - start))
  # A window without border or caption has no frame from the window manager.
  local extents
  extents=$(xprop -id "$splash" _NET_FRAME_EXTENTS)
  [[ $extents == *"= 0, 0, 0, 0" ]] || fail "the splash has a frame: $extents"

  step="waiting for the generator window"
  poll 6 find_generator || fail "no 538 x 249 generator window within 6 s"
  local generator_at=$(($(now_ms) - start))
  echo "splash mapped after ${splash_at} ms, generator window after ${generator_at} ms"
  ((generator_at >= 1500 && generator_at <= 4000)) ||
    fail "the generator window appeared after $generator_at ms, not about two seconds"
  ((splash_at < generator_at)) || fail "the splash did not come first"
  [ "$(xdotool getwindowname "$generator")" = Quorvex ] || fail "the generator window's caption is not Quorvex"
  # Task bars match the window to its launcher by the class the desktop entry names.
  local class wm_class
  class=$(sed -n 's/^StartupWMClass=//p' "$here/../../dist/linux/org.example.Quorvex.desktop")
  wm_class=$(xprop -id "$generator" WM_CLASS)
  [[ $wm_class == *", \"$class\"" ]] || fail "the X11 class is not $class of the desktop entry: $wm_class"
  extents=$(xprop -id "$generator" _NET_FRAME_EXTENTS)
  [[ $extents != *"= 0, 0, 0, 0" ]] || fail "the generator window has no caption bar"

  splash_hidden() { [ "$(map_state "$splash")" = IsUnMapped ]; }
  poll 2 splash_hidden || fail "the splash is still mapped: $(map_state "$splash")"

  close_and_expect_exit --keys
}

scenario_copy() {
  open_generator
  choose popup-page
  generate_code popup-page
  snippet "$work/expected" popup-page
  expect_copied "$work/expected"
  close_and_expect_exit
}

scenario_typed_fields() {
  open_generator

  # Popup Page: Edit13 at 96, 136, then Tab to Edit14 and Edit15, each entered with its text selected.
  choose popup-page
  step="typing Seconds to wait, Width and Height"
  click_panel_box 96 136 49 21
  xdotool key ctrl+a type 10
  xdotool key Tab type 640
  xdotool key Tab type 480
  generate_code popup-page
  snippet "$work/expected" popup-page --set Edit13=10 --set Edit14=640 --set Edit15=480
  expect_copied "$work/expected"

  # Logo Branding: SpinEdit1 at 128, 160 takes 300 and steps up once by key; SpinEdit2 at
  # 280, 160 drops the letter typed into it.
  choose logo-branding
  step="typing into the logo size fields"
  click_panel_box 128 160 57 22
  xdotool key ctrl+a type 300
  xdotool key Up
  click_panel_box 280 160 57 22
  xdotool key ctrl+a type 4x2
  generate_code logo-branding
  snippet "$work/expected" logo-branding --set SpinEdit1=301 --set SpinEdit2=42
  expect_copied "$work/expected"

  close_and_expect_exit
}

# The generator window's frame, caption bar included, stands in the middle of the desktop.
scenario_centred() {
  open_generator
  step="reading the generator window's place"
  local root_w root_h
  read -r root_w root_h < <(xwininfo -root | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}')
  # The window manager may still be placing the frame when the window first shows.
  centred() {
    local x y w h left right top bottom
    read -r x y w h < <(xwininfo -id "$generator" |
      awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
           /^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print x, y, w, h}')
    IFS=', ' read -r left right top bottom < <(xprop -id "$generator" _NET_FRAME_EXTENTS | sed 's/.*= //')
    ((top > 0)) || return 1
    frame="frame at $((x - left)),$((y - top)), $((w + left + right)) x $((h + top + bottom))"
    local dx=$((2 * (x - left) + w + left + right - root_w))
    local dy=$((2 * (y - top) + h + top + bottom - root_h))
    ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2))
  }
  local frame=
  poll 3 centred || fail "the generator window is not centred on the ${root_w} x ${root_h} desktop: $frame"
  echo "$frame on a ${root_w} x ${root_h} desktop"
  close_and_expect_exit
}

# Typing into ComboBox1 with its text selected completes from the list, keeping the typed
# case; other text is taken as typed.
scenario_combo_completion() {
  open_generator
  choose frameless-popup
  local typed expected
  for typed in F f T fa yes; do
    case $typed in
    F) expected=False ;;
    f | fa) expected=false ;;
    T) expected=True ;;
    *) expected=$typed ;;
    esac
    step="typing $typed into AutoClose"
    click_panel_box 288 148 32 21  # the text part of ComboBox1, left of its arrow
    xdotool key ctrl+a type "$typed"
    generate_code frameless-popup
    snippet "$work/expected" frameless-popup --set ComboBox1="$expected"
    expect_copied "$work/expected"
  done
  close_and_expect_exit
}

# A spin field drops characters composed with dead keys and characters beyond 16 bits, as
# it drops any other letter; a plain field takes them. Delete, whose text from the X server
# is the DEL character, still edits.
scenario_composed_keys() {
  # Dead keys compose, and xdotool reads its text, in a UTF-8 locale.
  export LC_ALL=C.UTF-8
  local script_a=$'\xf0\x9d\x92\x9c' e_acute=$'\xc3\xa9'  # U+1D49C and U+00E9
  # The keys on the keyboard before the program starts: xdotool would otherwise map each
  # for a moment only, and the program may read the key after the mapping is gone.
  xmodmap -e "keycode 248 = dead_acute" -e "keycode 249 = dead_diaeresis" -e "keycode 250 = U1D49C"
  open_generator
  choose logo-branding
  step="typing composed letters into Logo Width"
  click_panel_box 128 160 57 22
  xdotool key ctrl+a type 5
  xdotool key dead_acute e dead_diaeresis a
  xdotool type 7
  xdotool type "$script_a"
  xdotool type 8
  xdotool key Home Delete
  step="typing composed letters into Mouseover"
  click_panel_box 96 88 241 21
  xdotool key ctrl+a type ab
  xdotool key dead_acute e
  xdotool type "$script_a"
  generate_code logo-branding
  snippet "$work/expected" logo-branding --set SpinEdit1=78 --set Edit4="ab$e_acute$script_a"
  expect_copied "$work/expected"
  close_and_expect_exit
}

# 100,000 characters pasted into URL to open arrive whole in the snippet.
scenario_long_paste() {
  open_generator
  choose popup-page
  step="pasting a long address"
  local long
  long="http://www.example.com/$(head -c 99977 /dev/zero | tr '\0' 'a')"
  ((${#long} == 100000)) || fail "the address to paste is ${#long} characters long"
  printf '%s' "$long" | xclip -selection clipboard
  click_panel_box 96 88 241 21
  xdotool key ctrl+a ctrl+v
  generate_code popup-page
  snippet "$work/expected" popup-page --set Edit12="$long"
  expect_copied "$work/expected"
  close_and_expect_exit
}

# Generate Code with the Source Code window open behind the generator brings it back to
# the front, every time.
scenario_source_code_to_front() {
  open_generator
  generate_code break-frames
  local round
  for round in 1 2; do
    step="clicking Generate Code with the Source Code window behind ($round)"
    click_generate_code break-frames  # brings the generator window to the front first
    source_code_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$source_code" ]; }
    poll 3 source_code_active || fail "the Source Code window stayed behind the generator window"
  done
  close_and_expect_exit
}

# Save to File, under Qt's own platform theme and under GNOME's (GTK's dialog): either way
# a modal child of the Source Code window, titled as Qt's dialog is in the user's language,
# within the screen; a full path typed without extension is saved with ".html" added.
#   scenario_save_dialog THEME LOCALE TITLE
scenario_save_dialog() {
  local theme=$1 locale=$2 title=$3
  # Qt chooses its platform theme by the desktop: named here, whatever the caller runs; so is
  # the language.
  program_env=(XDG_CURRENT_DESKTOP= QT_QPA_PLATFORMTHEME=)
  [ "$theme" = gtk ] && program_env=(XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3)
  program_env+=(LANG="$locale" LC_ALL= LC_MESSAGES= LANGUAGE=)
  open_generator
  generate_code break-frames
  snippet "$work/expected" break-frames

  step="opening the save dialog"
  click_save_to_file
  local dialog=
  find_dialog() { dialog=$(xdotool search --onlyvisible --name "^$title\$" | head -n1) && [ -n "$dialog" ]; }
  poll 10 find_dialog || fail "no save dialog titled \"$title\" appeared"
  [ "$(xprop -id "$dialog" _NET_WM_PID | sed 's/.*= //')" = "$pid" ] || fail "the save dialog is not the program's"
  local parent
  parent=$(xprop -id "$dialog" WM_TRANSIENT_FOR | sed 's/.*# //')
  (( parent == source_code )) || fail "the save dialog is transient for $parent, not the Source Code window $source_code"
  [[ $(xprop -id "$dialog" _NET_WM_STATE) == *_NET_WM_STATE_MODAL* ]] || fail "the save dialog is not modal"
  local x y w h
  read -r x y w h < <(xwininfo -id "$dialog" |
    awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
         /^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print x, y, w, h}')
  ((x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 768)) || fail "the save dialog at $x,$y, $w x $h leaves the screen"

  # The name field has the focus.
  step="typing a full path into the save dialog ($theme)"
  to_front "$dialog"
  xdotool type --delay 5 "$work/saved/my snippet"
  if [ "$theme" = gtk ]; then
    # GTK completes a typed path as it comes; Save, at the bottom right, is pressed once
    # that has settled.
    sleep 1
    xdotool mousemove --window "$dialog" $((w - 50)) $((h - 29)) click 1
  else
    xdotool key Return
  fi
  local saved="$work/saved/my snippet.html"
  poll 5 test -f "$saved" || fail "no file saved; the folder holds: $(ls -A "$work/saved")"
  dialog_gone() { [ "$(map_state "$dialog")" != IsViewable ]; }
  poll 3 dialog_gone || fail "the save dialog stayed open"
  expect_file_bytes "$saved" "$work/expected" "the saved file"
  close_and_expect_exit
}

scenario_preview() {
  # A link named preview.html beside the program: the preview replaces it, the notes stay.
  printf 'my notes\n' >"$work/notes.txt"
  ln -s "$work/notes.txt" "$work/preview.html"
  open_generator
  choose popup-page
  generate_code popup-page
  snippet "$work/expected" popup-page

  step="clicking Preview on popup-page"
  click_preview popup-page
  launched() { compgen -G "$work/launches/launch.*" >/dev/null; }
  poll 5 launched || fail "the browser was not started"
  local launch
  launch=$(compgen -G "$work/launches/launch.*" | head -n1)
  printf '%s\n' "$work/preview.html" >"$work/expected-launch"
  cmp -s "$launch" "$work/expected-launch" ||
    fail "xdg-open was given: $(sed 's/.*/[&]/' "$launch" | tr '\n' ' ') instead of [$work/preview.html]"
  expect_file_bytes "$work/preview.html" "$work/expected" "preview.html"
  [ ! -L "$work/preview.html" ] || fail "preview.html is still a link"
  [ "$(cat "$work/notes.txt")" = "my notes" ] || fail "the preview was written through the link"
  [ ! -e "$work/elsewhere/preview.html" ] || fail "preview.html was written to the working folder too"

  # The Source Code window stays open and empty: one letter typed into it is all it holds.
  step="checking that the Source Code window is empty"
  click_memo
  xdotool type x
  printf 'x' >"$work/expected-x"
  click_select_all
  click_copy
  poll 5 clipboard_is "$work/expected-x" ||
    fail "after Preview, the Source Code window holds more than what was typed: $(head -c 80 "$work/clipboard")"

  close_and_expect_exit
  local launches
  launches=$(compgen -G "$work/launches/launch.*" | wc -l)
  ((launches == 1)) || fail "the browser was started $launches times"
}

# Preview where the browser does not open: the error box (caption "Quorvex") names the file;
# a launcher that waits for its browser blocks nothing and outlives the program.
scenario_preview_failure() {
  local launcher expected
  for launcher in missing no-browser waiting; do
    case $launcher in
    missing)
      program_path=$work/no-launcher
      mkdir -p "$program_path"
      expected="xdg-open was not found; it comes with the package xdg-utils"
      ;;
    no-browser)
      program_path=$work/failing
      mkdir -p "$program_path"
      # shellcheck disable=SC2016  # the stand-in expands its own arguments
      printf '#!/bin/sh\necho "xdg-open: no method available for opening $1" >&2\nexit 3\n' >"$program_path/xdg-open"
      chmod +x "$program_path/xdg-open"
      expected="xdg-open found no program that opens web pages; install a web browser (status 3)"
      ;;
    waiting)
      program_path=$work/waiting
      mkdir -p "$program_path"
      # shellcheck disable=SC2016
      printf '#!/bin/sh\nPATH=/usr/bin:/bin\necho $$ >"$E2E_LAUNCHES/waiting.tmp"\nmv "$E2E_LAUNCHES/waiting.tmp" "$E2E_LAUNCHES/waiting"\nexec sleep 60\n' \
        >"$program_path/xdg-open"
      chmod +x "$program_path/xdg-open"
      expected=
      ;;
    esac
    open_generator
    choose break-frames
    step="clicking Preview with launcher $launcher"
    click_preview break-frames
    if [ -n "$expected" ]; then
      poll 5 find_box || fail "no error box after Preview with launcher $launcher"
      # Its text can be selected and copied, as a user copies the file's path.
      step="reading the error box (launcher $launcher)"
      click_box "$box" 60 20 380 30
      printf 'The preview did not open in a browser: %s. It is saved as "%s"; open that file in your browser yourself.' \
        "$expected" "$work/preview.html" >"$work/expected-text"
      box_text() { clipboard_to "$work/clipboard" && grep -qxF -f "$work/expected-text" "$work/clipboard"; }
      copied() { xdotool key ctrl+a ctrl+c; box_text; }
      poll 5 copied || fail "the error box does not read: $(cat "$work/expected-text") but: $(cat "$work/clipboard")"
      xdotool key Return
      box_gone() { [ "$(map_state "$box")" != IsViewable ]; }
      poll 3 box_gone || fail "the error box stayed open"
    else
      poll 5 test -s "$work/launches/waiting" || fail "the waiting launcher was not started"
      # The window answers while the launcher waits.
      generate_code break-frames
    fi
    close_and_expect_exit
    if [ "$launcher" = waiting ]; then
      local launcher_pid
      launcher_pid=$(cat "$work/launches/waiting")
      kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher ended with the program"
      kill "$launcher_pid"
    fi
  done
}

# The Save As dialog of either theme, once it is up; sets dialog.
dialog=
await_save_dialog() {
  find_dialog() { dialog=$(xdotool search --onlyvisible --name '^Save As$' | head -n1) && [ -n "$dialog" ]; }
  poll 10 find_dialog || fail "no Save As dialog appeared"
}

# Types a full path into the Save As dialog and confirms it.
confirm_save_dialog() {
  local theme=$1 path=$2
  to_front "$dialog"
  xdotool type --delay 5 "$path"
  if [ "$theme" = gtk ]; then
    # GTK completes a typed path as it comes; Save, at the bottom right, is pressed once
    # that has settled. A click while the list of completions is open only closes the list,
    # as it does for a user, who then clicks again.
    sleep 1
    local w h
    read -r w h < <(xwininfo -id "$dialog" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}')
    dialog_closed() { [ "$(map_state "$dialog")" != IsViewable ]; }
    local click
    for click in 1 2; do
      xdotool mousemove --window "$dialog" $((w - 50)) $((h - 29)) click 1
      poll 2 dialog_closed && break
    done
  else
    xdotool key Return
  fi
}

# A message box of the program's (a dialog captioned Quorvex, neither of its own windows);
# sets box.
box=
find_box() {
  local id
  for id in $(windows_of "$pid"); do
    [ "$id" != "$generator" ] && [ "$id" != "$source_code" ] && [ "$(map_state "$id")" = IsViewable ] &&
      is_dialog "$id" && [ "$(xdotool getwindowname "$id")" = Quorvex ] && { box=$id; return 0; }
  done
  return 1
}

# The window the box stands over, as the window manager reads it.
expect_box_over() {
  local owner=$1 what=$2 parent
  parent=$(xprop -id "$box" WM_TRANSIENT_FOR | sed 's/.*# //')
  ((parent == owner)) || fail "the $what box is transient for $parent, not the window $owner"
}

# A name typed without extension is saved with ".html"; when a file of that name exists,
# which the dialog never checked (GTK's checks the name as typed), the program asks first.
scenario_save_replace() {
  local theme=$1
  program_env=(XDG_CURRENT_DESKTOP= QT_QPA_PLATFORMTHEME=)
  [ "$theme" = gtk ] && program_env=(XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3)
  printf 'my own page\n' >"$work/saved/page.html"
  cp "$work/saved/page.html" "$work/old-page"
  open_generator
  generate_code break-frames
  snippet "$work/expected" break-frames

  local answer
  for answer in no yes; do
    step="saving as page without extension ($theme), answering $answer"
    click_save_to_file
    await_save_dialog
    confirm_save_dialog "$theme" "$work/saved/page"
    poll 5 find_box || fail "no question before page.html was replaced"
    expect_box_over "$source_code" "question"
    expect_file_bytes "$work/saved/page.html" "$work/old-page" "page.html while the question is open"
    # The key goes to the box once it is the active window: on a busy machine the window
    # manager may not have given it the focus yet.
    to_front "$box"
    if [ "$answer" = no ]; then
      xdotool key Return  # No is the default
      # The dialog opens again on the longer name; cancelled there, nothing is written.
      dialog=
      await_save_dialog
      to_front "$dialog"
      xdotool key Escape
      dialog_gone() { [ "$(map_state "$dialog")" != IsViewable ]; }
      poll 5 dialog_gone || fail "the save dialog stayed open"
      expect_file_bytes "$work/saved/page.html" "$work/old-page" "page.html after No"
    else
      xdotool key alt+y
      replaced() { cmp -s "$work/saved/page.html" "$work/expected"; }
      poll 5 replaced || expect_file_bytes "$work/saved/page.html" "$work/expected" "page.html after Yes"
    fi
  done
  [ "$(ls -A "$work/saved")" = page.html ] || fail "the folder holds: $(ls -A "$work/saved")"
  close_and_expect_exit
}

# A Save that fails is reported over the Source Code window, where Save was pressed.
scenario_save_failure() {
  program_env=(XDG_CURRENT_DESKTOP= QT_QPA_PLATFORMTHEME=)
  open_generator
  generate_code break-frames
  step="saving into a folder that does not exist"
  click_save_to_file
  await_save_dialog
  confirm_save_dialog qt "$work/no such folder/page.html"
  poll 5 find_box || fail "no error box after a failed save"
  expect_box_over "$source_code" "error"
  to_front "$box"
  xdotool key Return
  close_and_expect_exit
}

# Popup Page's snippet with a 1 MB address, whose writing takes long enough to be caught.
generate_long_popup_page() {
  local value="$work/address"
  { printf 'http://www.example.com/'; head -c 1048576 /dev/zero | tr '\0' 'a'; } >"$value"
  choose popup-page
  step="pasting a 1 MB address"
  xclip -selection clipboard -i "$value"
  click_panel_box 96 88 241 21
  xdotool key ctrl+a ctrl+v
  generate_code popup-page
}

# The end the program came to must be the signal's, after a clean close: the windows gone,
# nothing of it left running.
expect_ended_by() {
  local signal=$1 number
  number=$(kill -l "$signal")
  poll 5 test -s "$record_end" || fail "the program still runs 5 s after SIG$signal"
  [ "$(cat "$record_end")" = "signal $number" ] ||
    fail "after SIG$signal the program ended with $(cat "$record_end"), not by the signal"
  local left
  left=$(pgrep -s "$pid" || true)
  [ -z "$left" ] || fail "processes left behind: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
  pid=
  wait "$launcher"
  launcher=
}

# SIGTERM, SIGINT and SIGHUP end the program through its event loop, whatever it shows (the
# Source Code window, a save dialog of either theme, an error box), and the shell sees the
# signal; one that arrives while a save is being written lets the write finish first, so
# the saved file is whole and nothing else is left in its folder.
scenario_end_signals() {
  record_end=$work/ended
  local case signal
  for case in TERM:source-code INT:qt-dialog HUP:gtk-dialog TERM:error-box HUP:splash; do
    signal=${case%%:*}
    program_env=(XDG_CURRENT_DESKTOP= QT_QPA_PLATFORMTHEME=)
    [ "${case#*:}" = gtk-dialog ] && program_env=(XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3)
    step="sending SIG$signal with the program at ${case#*:}"
    if [ "${case#*:}" = splash ]; then
      start_program
      poll 5 find_splash || fail "no splash window"
    else
      open_generator
      generate_code break-frames
    fi
    case ${case#*:} in
    qt-dialog | gtk-dialog)
      click_save_to_file
      await_save_dialog
      ;;
    error-box)
      click_save_to_file
      await_save_dialog
      confirm_save_dialog qt "$work/no such folder/page.html"
      poll 5 find_box || fail "no error box"
      ;;
    esac
    kill -s "$signal" "$pid"
    expect_ended_by "$signal"
    [ -z "$(ls -A "$work/saved")" ] || fail "the folder holds: $(ls -A "$work/saved")"
  done

  # strace slows the disk for the program below; only root may trace a process that is not
  # its child where the kernel restricts tracing (Yama's ptrace_scope).
  if (($(id -u) != 0)) && (($(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo 0) > 0)); then
    echo "SKIPPED: a signal mid-write (strace may not trace the program as this user)"
    exit "$skipped"
  fi
  local caught
  for signal in TERM INT HUP; do
    program_env=(XDG_CURRENT_DESKTOP= QT_QPA_PLATFORMTHEME=)
    open_generator
    generate_long_popup_page
    step="sending SIG$signal while the snippet is being saved"
    click_save_to_file
    await_save_dialog
    # The disk made slow for the program: each fsync waits a second before it starts, so the
    # file is caught open, written and not yet flushed.
    # -f: the save is written by a thread of its own, started after strace attaches.
    strace -q -f -p "$pid" -e trace=fsync -e inject=fsync:delay_enter=1000000 -o /dev/null &
    local tracer=$!
    traced() { [ "$(awk '/^TracerPid:/ {print $2}' "/proc/$pid/status")" != 0 ]; }
    poll 5 traced || fail "strace did not attach"
    python3 "$here/signal-mid-write.py" "$pid" "$work/saved" "$signal" 20 >"$work/caught" &
    local watcher=$!
    confirm_save_dialog qt "$work/saved/page.html"
    wait "$watcher"
    caught=$(cat "$work/caught")
    [ "$caught" = caught ] || fail "the save was not caught while it wrote"
    expect_ended_by "$signal"
    wait "$tracer" || true
    # Whole: the address in it, shortened, gives what quorvex-cli writes for the short one.
    [ "$(ls -A "$work/saved")" = page.html ] || fail "the folder holds: $(ls -A "$work/saved")"
    snippet "$work/expected" popup-page --set Edit12=http://www.example.com/A
    LC_ALL=C sed 's/a\{1000,\}/A/' "$work/saved/page.html" >"$work/shortened"
    expect_file_bytes "$work/shortened" "$work/expected" "the file saved as the signal came"
    rm "$work/saved/page.html"
  done
}

# Save to File into a FIFO whose reader holds it open and reads nothing: the window stays
# alive and shows the wait, whose Cancel (Escape) ends it, the FIFO kept; the same wait is
# ended by SIGTERM, which then ends the program by that signal.
scenario_save_stream() {
  record_end=$work/ended
  program_env=(XDG_CURRENT_DESKTOP= QT_QPA_PLATFORMTHEME=)
  local stream="$work/saved/stream.html" round reader
  mkfifo "$stream"
  open_generator
  generate_long_popup_page
  box_gone() { [ "$(map_state "$box")" != IsViewable ]; }
  for round in cancel TERM; do
    # Opens the FIFO for reading once the save opens it, and never reads.
    sleep 600 <"$stream" &
    reader=$!
    step="saving into a FIFO that is not read, then $round"
    click_save_to_file
    await_save_dialog
    confirm_save_dialog qt "$stream"
    # Qt's dialog asks before it hands back a name that exists; the FIFO is meant.
    asked() { (($(xdotool search --onlyvisible --name '^Save As$' | wc -l) > 1)); }
    poll 5 asked || fail "the dialog did not ask about the existing name"
    xdotool key alt+y
    poll 5 find_box || fail "no wait shown while the save waits for the reader"
    if [ "$round" = cancel ]; then
      to_front "$box"
      xdotool key Escape
      poll 5 box_gone || fail "Cancel did not end the wait"
      kill "$reader"
      [ -p "$stream" ] || fail "the FIFO is gone"
      find_source_code || fail "the Source Code window is gone"
    else
      kill -s TERM "$pid"
      expect_ended_by TERM
      kill "$reader" 2>/dev/null || true
    fi
  done
  [ "$(ls -A "$work/saved")" = stream.html ] || fail "the folder holds: $(ls -A "$work/saved")"
}

case $scenario in
end-signals) scenario_end_signals ;;
save-stream) scenario_save_stream ;;
save-replace) scenario_save_replace qt ;;
save-replace-gtk) scenario_save_replace gtk ;;
save-failure) scenario_save_failure ;;
source-code-to-front) scenario_source_code_to_front ;;
save-dialog-gtk) scenario_save_dialog gtk C.UTF-8 'Save As' ;;
save-dialog-de) scenario_save_dialog qt de_DE.UTF-8 'Speichern unter' ;;
save-dialog-gtk-fr) scenario_save_dialog gtk fr_FR.UTF-8 'Enregistrer sous' ;;
preview-failure) scenario_preview_failure ;;
start-and-close) scenario_start_and_close ;;
centred) scenario_centred ;;
combo-completion) scenario_combo_completion ;;
composed-keys) scenario_composed_keys ;;
long-paste) scenario_long_paste ;;
copy) scenario_copy ;;
typed-fields) scenario_typed_fields ;;
save-dialog) scenario_save_dialog qt C.UTF-8 'Save As' ;;
preview) scenario_preview ;;
*) echo "unknown scenario: $scenario" >&2; exit 2 ;;
esac
echo "passed: $scenario"
