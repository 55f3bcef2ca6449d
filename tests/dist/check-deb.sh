#!/bin/sh
# Builds the .deb with CPack in a scratch directory and checks its control fields and that
# it holds every expected file.
# usage: check-deb.sh BUILD_DIR CONFIG VERSION PATH...   (PATHs relative to /usr)
set -eu
build=$1 config=$2 version=$3
shift 3

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" ${config:+-C "$config"} >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; exit 1; }
set -- "$out"/*.deb "$@"
[ -f "$1" ] || { echo "cpack made no .deb" >&2; cat "$out/cpack.log" >&2; exit 1; }
deb=$1
shift

field() { dpkg-deb --field "$deb" "$1"; }
fail=0
expect() { # FIELD VALUE
  actual=$(field "$1")
  [ "$actual" = "$2" ] || { echo "$1: \"$actual\", expected \"$2\"" >&2; fail=1; }
}
expect Package quorvex
expect Version "$version"
expect Section devel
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
