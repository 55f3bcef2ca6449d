#!/bin/sh
# Builds the .deb as it ships, whatever build runs the tests: the `package` preset (Release
# with Debian's hardening, no tests or benchmarks) configured in BUILD_DIR, and CPack's .deb
# copied to BUILD_DIR/quorvex.deb for the tests that read it.
# usage: build-package.sh SOURCE_DIR BUILD_DIR
set -eu
source=$1 build=$2

mkdir -p "$build"
log=$build/build-package.log
rm -f "$build/quorvex.deb"
if ! { cmake -S "$source" --preset package -B "$build" &&
       cmake --build "$build" -j2 &&
       rm -rf "$build/deb" &&
       cpack --config "$build/CPackConfig.cmake" -B "$build/deb"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
set -- "$build"/deb/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "cpack made no single .deb: $*" >&2; exit 1; }
cp "$1" "$build/quorvex.deb"
