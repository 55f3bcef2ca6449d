#!/usr/bin/env bash
# The Windows Installer package's tables, read with msiinfo (no wine): installed for the user
# alone with no elevation, into %LOCALAPPDATA%\Programs\Quorvex; the fixed upgrade code with
# a row for older versions (replaced, the same version too) and one for newer (refused, with
# the reason); the Start menu shortcut with its icon and description; every component 64-bit;
# the zip's files; the preview removed with the program; nothing that touches the environment.
#
#   tables.sh PACKAGE.msi ZIP WXS ICON VERSION
set -euo pipefail

package=$1 zip=$2 wxs=$3 icon=$4 version=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

table() { msiinfo export "$package" "$1" | tail -n +4 | sed 's/\r$//'; }
# CASE WANTED ACTUAL
check() {
  if [ "$2" = "$3" ]; then
    echo "passed: $1"
  else
    printf 'FAILED %s:\n  wanted: %s\n  found:  %s\n' "$1" "$2" "$3" >&2
    failed=1
  fi
}
property() { table Property | awk -F '\t' -v name="$1" '$1 == name { print $2 }'; }

upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/{\1}/p' "$wxs")
summary=$(msiinfo suminfo "$package")

check "64-bit package" "Template: x64;1033" "$(grep '^Template:' <<<"$summary")"
# Word count 10: compressed (2) and needing no elevation (8).
check "per user, no elevation (word count)" "Source: 10 (a)" "$(grep '^Source:' <<<"$summary")"
check "no ALLUSERS" "" "$(property ALLUSERS)"
check "version" "$version" "$(property ProductVersion)"
check "upgrade code" "$upgrade_code" "$(property UpgradeCode)"
check "publisher" "The Quorvex developers" "$(property Manufacturer)"
check "icon in the list of programs" "quorvex.ico" "$(property ARPPRODUCTICON)"
check "install folder" "INSTALLDIR UserProgramsFolder Quorvex|UserProgramsFolder LocalAppDataFolder Programs" \
  "$(table Directory | awk -F '\t' '$1 == "INSTALLDIR" || $1 == "UserProgramsFolder" { print $1, $2, $3 }' | sort | paste -sd '|')"
check "older versions, this one too, replaced" "$upgrade_code  $version  513  WIX_UPGRADE_DETECTED" \
  "$(table Upgrade | awk -F '\t' '$7 == "WIX_UPGRADE_DETECTED"' | tr '\t' ' ')"
check "newer versions detected only" "$upgrade_code $version   2  WIX_DOWNGRADE_DETECTED" \
  "$(table Upgrade | awk -F '\t' '$7 == "WIX_DOWNGRADE_DETECTED"' | tr '\t' ' ')"
check "a newer version refused, saying why" \
  "NOT WIX_DOWNGRADE_DETECTED	A newer version of Quorvex is already installed. To install this older one, remove the newer one first in Settings, Apps." \
  "$(table LaunchCondition)"
check "old versions removed before the new one goes in" "RemoveExistingProducts 1401" \
  "$(table InstallExecuteSequence | awk -F '\t' '$1 == "RemoveExistingProducts" { print $1, $3 }')"
check "Start menu shortcut" "ProgramMenuFolder|Quorvex|[INSTALLDIR]quorvex.exe|quorvex.ico|INSTALLDIR" \
  "$(table Shortcut | awk -F '\t' '{ print $2 "|" $3 "|" $5 "|" $9 "|" $12 }')"
check "the shortcut has a description" "1" "$(table Shortcut | awk -F '\t' '$7 != "" { n++ } END { print n + 0 }')"
check "every component 64-bit" "" "$(table Component | awk -F '\t' 'int($4 / 256) % 2 == 0 { print $1 }')"
check "preview.html removed with the program" "Program preview.html INSTALLDIR 2" \
  "$(table RemoveFile | awk -F '\t' '$3 == "preview.html" { print $2, $3, $4, $5 }')"
check "nothing written to the environment (PATH)" "" "$(msiinfo tables "$package" | grep -x Environment || true)"

(cd "$work" && msiinfo extract "$package" Icon.quorvex.ico >icon.ico)
check "the program's icon" "$(sha256sum <"$icon")" "$(sha256sum <"$work/icon.ico")"
check "the zip's files" "$(unzip -Z1 "$zip" | grep -v '/$' | sed 's|.*/||' | LC_ALL=C sort | paste -sd ' ')" \
  "$(table File | cut -f3 | sed 's/.*|//' | LC_ALL=C sort | paste -sd ' ')"
exit "$failed"
