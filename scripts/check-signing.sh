#!/usr/bin/env bash
# Checks the signed release: makes a throwaway certificate authority and a
# code-signing certificate under it (openssl; build/signing-test/, never kept
# anywhere else), makes the release signed with them into build/release-signed/
# (or under $QUORVANE_BUILD), and checks that the installer and the program in
# the zip carry valid SHA-256 signatures from that certificate, that the
# program without its signature is the unsigned build byte for byte, and that
# the unsigned release (build/release/) carries no signature. The installer
# tests check the uninstaller that the signed installer writes
# (run_e2e.py --sign-ca build/signing-test/ca.pem).
#
# Usage: scripts/check-signing.sh   (after scripts/release.sh)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

command -v osslsigncode >/dev/null || bash scripts/install-deps.sh
out=${QUORVANE_BUILD:-build}
[[ $out == /* ]] || out=$root/$out
program=$out/win32/Quorvane.exe
unsigned=$out/release
signed=$out/release-signed
keys=$out/signing-test
for file in "$program" "$unsigned/SHA256SUMS"; do
  if [[ ! -f $file ]]; then
    echo "check-signing: $file is missing; make the release first" >&2
    exit 1
  fi
done

# --- a throwaway certificate ------------------------------------------------------
rm -rf "$keys"
mkdir -p "$keys"
publisher="Quorvane test publisher"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorvane test CA" \
  -keyout "$keys/ca.key" -out "$keys/ca.pem" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$publisher" \
  -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -keyout "$keys/key.pem" -out "$keys/cert.pem" \
  -addext basicConstraints=critical,CA:FALSE -addext keyUsage=critical,digitalSignature \
  -addext extendedKeyUsage=codeSigning 2>/dev/null

# --- the signed release ------------------------------------------------------------
QUORVANE_SIGN_CERT=$keys/cert.pem QUORVANE_SIGN_KEY=$keys/key.pem \
  bash scripts/release.sh --no-build --dest "$signed" >"$keys/release.log" 2>&1 ||
  { cat "$keys/release.log" >&2; exit 1; }
version=$(sed -n 's/^#define QV_VERSION_TEXT "\([^"]*\)"$/\1/p' resources/version.h)
setup=Quorvane-$version-setup.exe
zip=Quorvane-$version.zip
(cd "$signed" && sha256sum -c --quiet SHA256SUMS)

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
# verify FILE: a valid signature from the test certificate.
verify() {
  local report
  if report=$(osslsigncode verify -CAfile "$keys/ca.pem" -in "$1" 2>&1) &&
    grep -q "Subject: /CN=$publisher\$" <<<"$report" &&
    grep -q "Message digest algorithm *: SHA256" <<<"$report"; then
    echo "signed: ${1#"$out"/}"
  else
    echo "$report" >&2
    fail "${1#"$out"/} is not signed by the test certificate with SHA-256"
  fi
}
# not_signed FILE: no signature at all.
not_signed() {
  local report
  if report=$(osslsigncode verify -in "$1" 2>&1) || ! grep -q "No signature found" <<<"$report"; then
    fail "${1#"$out"/} of the release made without a certificate has a signature"
  else
    echo "unsigned: ${1#"$out"/}"
  fi
}

work=$keys/unpacked
mkdir -p "$work"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$signed/$zip" "$work/signed"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$unsigned/$zip" "$work/unsigned"
verify "$signed/$setup"
verify "$work/signed/Quorvane.exe"
not_signed "$unsigned/$setup"
not_signed "$work/unsigned/Quorvane.exe"

# The signature hides nothing: without it the program is the unsigned build.
osslsigncode remove-signature -in "$work/signed/Quorvane.exe" -out "$work/stripped.exe" >/dev/null
if cmp -- "$work/stripped.exe" "$program"; then
  echo "the signed program without its signature is the unsigned build"
else
  fail "the signed program without its signature differs from the unsigned build"
fi
exit "$failed"
