#!/bin/sh
# Checks what dpkg-buildpackage made: the .deb's control fields, that it holds every expected
# file and the documents as the source has them, and that the program runs as the package
# installs it, for an unprivileged user.
# usage: check-deb.sh PACKAGE_DIR VERSION SOURCE_DIR PATH... -- DOCUMENT...
#        (PATHs relative to /usr, DOCUMENTs relative to SOURCE_DIR)
set -eu
package_dir=$1 version=$2 source=$3
shift 3
here=$(dirname "$(realpath "$0")")

set -- "$@" --
paths=
while [ "$1" != -- ]; do paths="$paths $1"; shift; done
shift
documents=
while [ "$1" != -- ]; do documents="$documents $1"; shift; done

deb=$package_dir/quorvex_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no $deb; made: $(ls "$package_dir")" >&2; exit 1; }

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
# Preview opens the snippet with xdg-open; Wayland desktops get Qt's native platform plugin;
# the forms' font is drawn in Liberation Sans; Qt's own words (the file dialog, the context
# menus) come in the user's language.
expect Recommends "fonts-liberation2, qt6-translations-l10n, qt6-wayland, xdg-utils"
expect Architecture "$(dpkg --print-architecture)"
# dpkg-shlibdeps found the C++ runtime and Qt the programs are linked with.
for library in libstdc++6 libqt6widgets6; do
  case $(field Depends) in
    *$library*) ;;
    *) echo "Depends lacks $library: $(field Depends)" >&2; fail=1 ;;
  esac
done

dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$out/contents"
# shellcheck disable=SC2086  # the paths hold no blanks
for path in $paths share/doc/quorvex/copyright share/doc/quorvex/changelog.gz; do
  grep -qx "usr/$path" "$out/contents" || { echo "not in the package: usr/$path" >&2; fail=1; }
done
if [ "$fail" -ne 0 ]; then
  echo "package contents:" >&2
  cat "$out/contents" >&2
  exit 1
fi

dpkg-deb --extract "$deb" "$out/root"
# shellcheck disable=SC2086
"$here/check-documents.sh" "$out/root/usr/share/doc/quorvex" "$source" $documents
# The changelog is the source package's own.
gzip -dc "$out/root/usr/share/doc/quorvex/changelog.gz" | cmp -s - "$source/debian/changelog" ||
  { echo "the package's changelog is not debian/changelog" >&2; exit 1; }
listed=$("$here/as-user.sh" "$out/root/usr/bin/quorvex-cli" list)
case $listed in
  *popup-page*) ;;
  *) echo "the packaged quorvex-cli lists no features: $listed" >&2; exit 1 ;;
esac
