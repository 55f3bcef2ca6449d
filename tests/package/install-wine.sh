#!/usr/bin/env bash
# The Windows Installer package as a Windows user meets it, under wine in a prefix of its own
# made for this run, on a virtual X server: a silent install for the user alone; the files
# (the zip's, byte for byte), the Start menu shortcut (read from the .lnk itself: target,
# folder, description, icon) and the entry in the list of installed programs; the installed
# quorvex-cli.exe writes the snippets the Linux build writes; an upgrade to a higher version
# (built here from the same files, with a changed README.txt) leaves one entry and the new
# files; the installed quorvex.exe, started as the shortcut starts it, shows the generator
# window and previews into its folder; an older version is refused with its message; removal
# leaves nothing of the program in the prefix. Pictures are kept in SCREENSHOTS.
#
#   install-wine.sh PACKAGE.msi ZIP BUILD_MSI RECORDER_EXE GOLDEN_DIR ICON SCREENSHOTS
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../e2e
# shellcheck source=SCRIPTDIR/../e2e/xsession.sh
source "$e2e/xsession.sh"
# shellcheck source=SCRIPTDIR/../e2e/places.sh
source "$e2e/places.sh"

package=$1 zip=$2 build_msi=$3 recorder=$4 golden=$5 icon=$6 shots=$7

for tool in Xvfb openbox xdotool xwininfo import winepath msiextract msiinfo unzip python3; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (see scripts/install-deps)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-msi.XXXXXX")
mkdir -p "$shots"
rm -f "$shots"/*.png
pid=
step="setting up"

fail() {
  echo "FAILED while $step: $*" >&2
  exit 1
}
shot() { import -window root "$shots/$1.png" 2>/dev/null || true; }

# shellcheck source=SCRIPTDIR/../e2e/run-cleanup.sh
source "$e2e/run-cleanup.sh"
run_failure_shot="$shots/failure.png"
run_wine_prefix=$work/prefix
run_cleanup_on_exit

# A new prefix, its server on this test's display from the start. The menu builder is off: it
# would copy the Start menu entry into the Linux desktop's menus, outside the prefix.
xsession_start wm
export WINEPREFIX=$run_wine_prefix WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
step="making a new wine prefix"
wineboot --init >/dev/null 2>&1 || fail "wineboot could not make $WINEPREFIX"
# Only once the prefix has registered its iexplore.exe: the recorder that takes its place
# below is to be run as a program file, not as wine's own.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;iexplore.exe=n"
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf /usr/share/wine/fonts/marlett.ttf \
  "$WINEPREFIX/drive_c/windows/Fonts/"
user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)
installed="$user_dir/AppData/Local/Programs/Quorvex"
start_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
link="$start_menu/Quorvex.lnk"

# msiexec's status under wine is cut to 8 bits: 1603 (the install failed) shows as 67.
msiexec_status() {
  local status=0
  wine msiexec "$@" >/dev/null 2>&1 || status=$?
  echo "$status"
}

# The uninstall entries named Quorvex, as "DisplayVersion=...;Publisher=...;..." lines.
entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY_/ { if (entry ~ /DisplayName=Quorvex;/) print entry; entry = "" }
         /REG_/ { name = $1; $1 = ""; $2 = ""; sub(/^ +/, ""); entry = entry name "=" $0 ";" }
         END { if (entry ~ /DisplayName=Quorvex;/) print entry }'
}
field() { tr ';' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

step="unpacking the zip"
mkdir -p "$work/zip"
unzip -q "$zip" -d "$work/zip"
zip_files=$(find "$work/zip" -name quorvex.exe -printf '%h\n')

step="installing silently (msiexec /i /qn)"
status=$(msiexec_status /i "$(winepath -w "$package")" /qn /l*v "$(winepath -w "$work/install.log")")
((status == 0)) || fail "msiexec /i ended with status $status"
[ -d "$installed" ] || fail "nothing in $installed"
diff -r "$zip_files" "$installed" >"$work/files.diff" || fail "the installed files are not the zip's: $(head -n 20 "$work/files.diff")"

step="reading the Start menu shortcut"
[ -f "$link" ] || fail "no Quorvex.lnk in the Start menu ($(ls "$start_menu" 2>&1))"
python3 "$here/shortcut.py" "$link" >"$work/link.txt"
link_value() { sed -n "s/^$1=//p" "$work/link.txt"; }
target=$(winepath -u "$(link_value target)")
[ "$(realpath "$target")" = "$(realpath "$installed/quorvex.exe")" ] || fail "the shortcut's target is $(link_value target)"
[ "$(realpath "$(winepath -u "$(link_value folder)")")" = "$(realpath "$installed")" ] ||
  fail "the shortcut starts in $(link_value folder)"
[ -n "$(link_value description)" ] || fail "the shortcut has no description"
icon_value=$(link_value icon)
link_icon=$(winepath -u "${icon_value%,*}")
cmp -s "$link_icon" "$icon" || fail "the shortcut's icon $icon_value is not the program's icon"

step="reading the uninstall entry"
listed=$(entries)
[ "$(wc -l <<<"$listed")" -eq 1 ] || fail "$(wc -l <<<"$listed") entries named Quorvex: $listed"
[ "$(field "$listed" DisplayVersion)" = 1.0.0 ] || fail "the entry's version: $listed"
[ "$(field "$listed" Publisher)" = "The Quorvex developers" ] || fail "the entry's publisher: $listed"
[[ $(field "$listed" UninstallString) == MsiExec.exe\ /X\{* ]] || fail "the entry is not removed by Windows Installer: $listed"
[ "$(realpath "$(winepath -u "$(field "$listed" InstallLocation)")")" = "$(realpath "$installed")" ] ||
  fail "the entry's install folder: $listed"
wine reg query 'HKCU\Software\Microsoft\Installer\Products' /s 2>/dev/null | tr -d '\r' |
  grep -q 'ProductIcon.*quorvex\.ico' || fail "the product has no icon for the list of programs"

step="running the installed quorvex-cli.exe"
mkdir -p "$work/snippets"
cli=$(winepath -w "$installed/quorvex-cli.exe")
# One batch file per start, so that wine starts once for the ten. Where the system fails to
# start the program (under wine, now and then), cmd says "Can't recognize" and nothing of it
# ran: those features are started again, up to three starts, and the test's log says so.
to_start=$(ls "$golden" | sed 's/\.txt$//' | tr '\n' ' ')
for start in 1 2 3; do
  printf '@echo off\r\ncd /d "%s"\r\nfor %%%%f in (%s) do "%s" generate %%%%f > %%%%f.txt\r\n' \
    "$(winepath -w "$work/snippets")" "$to_start" "$cli" >"$work/generate.cmd"
  wine cmd /c "$(winepath -w "$work/generate.cmd")" >/dev/null 2>>"$work/cli.log" || true
  not_started=
  for feature in $to_start; do
    ! grep -qF "Can't recognize '\"$cli\" generate $feature '" "$work/cli.log" || not_started+="$feature "
  done
  [ -n "$not_started" ] && [ -f "$installed/quorvex-cli.exe" ] && ((start < 3)) || break
  echo "wine did not start quorvex-cli.exe for ${not_started% }; starting it again (start $((start + 1)) of 3)" >&2
  to_start=$not_started
  : >"$work/cli.log"
done
for expected in "$golden"/*.txt; do
  cmp -s "$expected" "$work/snippets/$(basename "$expected")" ||
    fail "quorvex-cli.exe's $(basename "$expected" .txt) differs from the Linux build's"
done

step="building a package of a higher version"
mkdir -p "$work/newer"
msiextract -C "$work/newer" "$package" >/dev/null
newer_files=$(find "$work/newer" -name quorvex.exe -printf '%h\n')
printf 'Upgraded.\r\n' >>"$newer_files/README.txt"
description=$(msiinfo export "$package" Property | tr -d '\r\0' | awk -F '\t' '$1 == "ARPCOMMENTS" { print $2 }')
help_link=$(msiinfo export "$package" Property | tr -d '\r\0' | awk -F '\t' '$1 == "ARPHELPLINK" { print $2 }')
"$build_msi" "$newer_files" "$work/quorvex-1.0.1-win64.msi" -D Version=1.0.1 -D Description="$description" \
  -D HelpLink="$help_link" 2>"$work/build-msi.log" || fail "build-msi: $(cat "$work/build-msi.log")"

step="upgrading to 1.0.1"
status=$(msiexec_status /i "$(winepath -w "$work/quorvex-1.0.1-win64.msi")" /qn /l*v "$(winepath -w "$work/upgrade.log")")
((status == 0)) || fail "msiexec /i of 1.0.1 ended with status $status"
listed=$(entries)
[ "$(wc -l <<<"$listed")" -eq 1 ] || fail "$(wc -l <<<"$listed") entries named Quorvex after the upgrade: $listed"
[ "$(field "$listed" DisplayVersion)" = 1.0.1 ] || fail "the entry's version after the upgrade: $listed"
cmp -s "$newer_files/README.txt" "$installed/README.txt" || fail "README.txt is not the new one"
diff -r "$newer_files" "$installed" >"$work/files.diff" || fail "the upgraded files: $(head -n 20 "$work/files.diff")"
[ -f "$link" ] || fail "the upgrade lost the Start menu shortcut"

step="starting quorvex.exe as the shortcut does"
# The shell finds iexplore.exe where Windows keeps it: a recorder takes its place.
browser_folder="$WINEPREFIX/drive_c/Program Files/Internet Explorer"
mkdir -p "$browser_folder/launches"
cp "$recorder" "$browser_folder/iexplore.exe"
(cd "$installed" && exec wine "$(link_value target)") >"$work/quorvex.log" 2>&1 &
pid=$!
windows_of() { xdotool search --onlyvisible --class '^quorvex\.exe$' 2>/dev/null || true; }
generator=
find_generator() { generator=$(window_sized "$pid" 538x249); }
poll 40 find_generator || fail "no 538 x 249 generator window"
[ "$(xdotool getwindowname "$generator")" = Quorvex ] || fail "the generator window's caption is not Quorvex"
shot 1-installed-generator

step="previewing Popup Page"
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$installed/quorvex-cli.exe" >"$work/cli"
chmod +x "$work/cli"
load_features "$work/cli"
choose_feature popup-page
click_preview popup-page
launched() { compgen -G "$browser_folder/launches/launch-*.txt" >/dev/null; }
poll 15 launched || fail "the shell did not start iexplore.exe (the install folder holds: $(ls "$installed"))"
shot 2-installed-preview
cmp -s "$installed/preview.html" "$golden/popup-page.txt" || fail "preview.html in the install folder is not the snippet"
launch=$(cat "$browser_folder"/launches/launch-*.txt)
[[ $launch == *" -new $(link_value folder)"*"preview.html "* ]] || fail "iexplore.exe was started as: $launch"
wmctrl -i -c "$generator"
exited() { ! kill -0 "$pid" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ]; }
poll 15 exited || fail "quorvex.exe still runs after its window was closed"
wait "$pid" || fail "quorvex.exe ended with status $?"
pid=

step="installing the older 1.0.0 over 1.0.1"
# With Windows Installer's basic interface, as a double-click shows it: the refusal is a
# message box, whose text wine's trace of message boxes gives word for word.
(status=0
 WINEDEBUG=-all,+msgbox wine msiexec /i "$(winepath -w "$package")" /qb >/dev/null 2>"$work/downgrade.trace" || status=$?
 echo "$status" >"$work/downgrade.status") &
refusal=
find_refusal() { refusal=$(xdotool search --onlyvisible --name '^Install Failed$' 2>/dev/null | head -n1) && [ -n "$refusal" ]; }
poll 30 find_refusal || fail "no message box said the install failed"
shot 3-older-version-refused
grep -q 'MSGBOX_OnInit L"A newer version of Quorvex is already installed\.' "$work/downgrade.trace" ||
  fail "the refusal does not say why: $(grep MSGBOX "$work/downgrade.trace")"
# The box is found again for the key: wine can make a new X window for it once it is shown,
# and the one found first is then gone (BadWindow). msiexec ending first is said in the log.
answer_refusal() {
  [ -s "$work/downgrade.status" ] && { echo "msiexec ended before its message box was answered"; return 0; }
  find_refusal && xdotool key --window "$refusal" Return 2>/dev/null
}
poll 15 answer_refusal || fail "the message box could not be answered (windows named Install Failed:" \
  "$(xdotool search --name '^Install Failed$' 2>/dev/null | while read -r w; do map_state "$w"; done)," \
  "msiexec still runs: $(pgrep -f 'msiexec.exe' >/dev/null && echo yes || echo no))"
poll 15 test -s "$work/downgrade.status" || fail "msiexec did not end after the message box"
status=$(cat "$work/downgrade.status")
((status == 1603 % 256)) || fail "installing the older version ended with status $status, not 1603"
listed=$(entries)
[ "$(wc -l <<<"$listed")" -eq 1 ] && [ "$(field "$listed" DisplayVersion)" = 1.0.1 ] ||
  fail "the refused install changed the entries: $listed"

step="removing the program (msiexec /x /qn)"
status=$(msiexec_status /x "$(winepath -w "$work/quorvex-1.0.1-win64.msi")" /qn /l*v "$(winepath -w "$work/remove.log")")
((status == 0)) || fail "msiexec /x ended with status $status"
left=$(find "$WINEPREFIX/drive_c" -iname '*quorvex*')
[ -z "$left" ] || fail "left behind: $left"
[ ! -e "$installed" ] || fail "the install folder is still there: $(ls -A "$installed")"
[ -z "$(entries)" ] || fail "the uninstall entry is still there"
# The registry files are written in full when the server ends by itself.
wineserver -w
left=$(grep -i -n 'quorvex' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" || true)
[ -z "$left" ] || fail "registry entries left behind: $left"
echo "installed, listed, upgraded, started from the shortcut, previewed, older version refused, removed without a trace"
