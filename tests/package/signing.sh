#!/usr/bin/env bash
# Signing the release: with a certificate given (made here with openssl, for this test alone)
# cpack signs both programs, in the zip and in the package, and the package itself, each
# checked with osslsigncode verify against that certificate; without one (the package the
# other tests install) nothing is signed.
#
#   signing.sh CPACK_CONFIG WORK UNSIGNED_PACKAGE.msi
set -euo pipefail

config=$1 work=$2 unsigned=$3
for tool in openssl osslsigncode msiextract unzip cpack; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (see scripts/install-deps)" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
failed=0
verified() {
  if osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; then
    echo "passed: $2 signed"
  else
    echo "FAILED: $2 is not signed by the test's certificate:" >&2
    tail -n 5 "$work/verify.log" >&2
    failed=1
  fi
}

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorvex signing test" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
printf 'test password' >"$work/password"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.p12" \
  -passout "file:$work/password"

QUORVEX_SIGNING_PKCS12=$work/cert.p12 QUORVEX_SIGNING_PASSWORD_FILE=$work/password \
  cpack --config "$config" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }

msi=$(echo "$work"/packages/*.msi)
zip=$(echo "$work"/packages/*.zip)
verified "$msi" "the package"
mkdir -p "$work/msi" "$work/zip"
msiextract -C "$work/msi" "$msi" >/dev/null
unzip -q "$zip" -d "$work/zip"
for program in quorvex.exe quorvex-cli.exe; do
  verified "$(find "$work/msi" -name "$program")" "$program in the package"
  verified "$(find "$work/zip" -name "$program")" "$program in the zip"
done

if osslsigncode verify -CAfile "$work/cert.pem" -in "$unsigned" >/dev/null 2>&1; then
  echo "FAILED: the package built without a certificate is signed" >&2
  failed=1
else
  echo "passed: without a certificate, the package is unsigned"
fi
rm -rf "$work"
exit "$failed"
