#!/bin/sh
# Checks the .deb's control fields, that it holds every expected file, and that the program
# runs as the package installs it, for an unprivileged user.
# usage: check-deb.sh DEB VERSION PATH...   (PATHs relative to /usr)
set -eu
deb=$1 version=$2
shift 2
here=$(dirname "$(realpath "$0")")

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
chmod 755 "$out"

field() { dpkg-deb --field "$deb" "$1"; }
fail=0
expect() { # FIELD VALUE
  actual=$(field "$1")
  [ "$actual" = "$2" ] || { echo "$1: \"$actual\", expected \"$2\"" >&2; fail=1; }
}
expect Package quorvex
expect Version "$version"
expect Section web
expect Recommends xdg-utils
expect Architecture "$(dpkg --print-architecture)"
# dpkg-shlibdeps found the C++ runtime the programs are linked with.
case $(field Depends) in
  *libstdc++6*) ;;
  *) echo "Depends lacks libstdc++6: $(field Depends)" >&2; fail=1 ;;
esac

dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$out/contents"
for path in "$@"; do
  grep -qx "usr/$path" "$out/contents" || { echo "not in the package: usr/$path" >&2; fail=1; }
done
if [ "$fail" -ne 0 ]; then
  echo "package contents:" >&2
  cat "$out/contents" >&2
  exit 1
fi

dpkg-deb --extract "$deb" "$out/root"
listed=$("$here/as-user.sh" "$out/root/usr/bin/quorvex-cli" list)
case $listed in
  *popup-page*) ;;
  *) echo "the packaged quorvex-cli lists no features: $listed" >&2; exit 1 ;;
esac
