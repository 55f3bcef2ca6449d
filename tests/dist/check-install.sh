#!/bin/sh
# Installs the build into a scratch prefix, checks that every expected file landed there,
# that the documents are the user's as the source has them, and that the installed launcher
# entry, icons and metainfo hang together as a desktop would read them.
# usage: check-install.sh BUILD_DIR CONFIG PATH... -- SOURCE_DIR DOCUMENT...
#        (PATHs relative to the prefix, DOCUMENTs relative to SOURCE_DIR)
set -eu
build=$1 config=$2
shift 2
here=$(dirname "$0")

paths=
while [ "$1" != -- ]; do paths="$paths $1"; shift; done
shift
source=$1
shift

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" ${config:+--config "$config"} >/dev/null

missing=0
# shellcheck disable=SC2086  # the paths hold no blanks
for path in $paths; do
  if [ ! -f "$prefix/$path" ]; then
    echo "not installed: $path" >&2
    missing=1
  fi
done
[ "$missing" -eq 0 ] || { echo "installed:" >&2; (cd "$prefix" && find . -type f | sort) >&2; exit 1; }

# shellcheck disable=SC2086
for path in $paths; do
  case $path in
    bin/*) [ -x "$prefix/$path" ] || { echo "not executable: $path" >&2; exit 1; } ;;
  esac
done

"$here/check-documents.sh" "$prefix/share/doc/quorvex" "$source" "$@"

# The launcher must name an icon the theme holds and a command that was installed.
desktop=$prefix/share/applications/org.example.Quorvex.desktop
if [ -f "$desktop" ]; then
  "$here/check-quiet.sh" desktop-file-validate "$desktop"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] ||
    { echo "Icon=$icon is not in the installed hicolor theme" >&2; exit 1; }
  command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$command" ] || { echo "Exec=$command is not installed in bin/" >&2; exit 1; }
fi
# AppStream reads the metainfo together with the tree: its launchable must be there.
if [ -d "$prefix/share/metainfo" ]; then
  appstreamcli validate-tree --no-net --strict "$prefix"
fi
