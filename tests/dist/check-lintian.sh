#!/bin/sh
# Debian's package checker on the upload as dpkg-buildpackage made it (the .changes: source
# package and binaries together): no error, no warning and no informational tag (the
# hardening findings are informational). Lintian unpacks what it checks, so it runs as an
# unprivileged user, as it asks to be.
# usage: check-lintian.sh PACKAGE_DIR
set -eu
here=$(dirname "$(realpath "$0")")
set -- "$1"/quorvex_*.changes
[ $# -eq 1 ] && [ -f "$1" ] || { echo "no single .changes: $*" >&2; exit 1; }
changes=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# The .changes and every file it lists.
cp "$changes" "$scratch/"
for file in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} .* //p' "$changes"); do
  cp "$(dirname "$changes")/$file" "$scratch/"
done
chmod 644 "$scratch"/*

"$here/check-quiet.sh" "$here/as-user.sh" lintian --no-cfg --fail-on error,warning,info --display-info \
  "$scratch/$(basename "$changes")"
