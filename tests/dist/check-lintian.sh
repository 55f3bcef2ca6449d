#!/bin/sh
# Debian's package checker on the .deb: no error, no warning and no informational tag (the
# hardening findings are informational). Lintian unpacks what it checks, so it runs as an
# unprivileged user, as it asks to be.
# usage: check-lintian.sh DEB
set -eu
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
cp "$1" "$scratch/"
chmod 644 "$scratch"/*

"$here/check-quiet.sh" "$here/as-user.sh" lintian --no-cfg --fail-on error,warning,info --display-info \
  "$scratch/$(basename "$1")"
