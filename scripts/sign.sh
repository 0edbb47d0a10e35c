#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (SHA-256), with the
# maintainer's certificate: QUORVANE_SIGN_CERT (PEM, with any intermediate
# certificates after it) and QUORVANE_SIGN_KEY (its PEM key), and the time of
# signing vouched for by the time-stamping server QUORVANE_SIGN_TIMESTAMP (an
# RFC 3161 address) when that is set. scripts/release.sh and, through the
# installer's script, makensis call it.
#
# Usage: scripts/sign.sh FILE DESCRIPTION
# DESCRIPTION is the name that Windows shows for the signed program.
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 FILE DESCRIPTION" >&2
  exit 2
fi
file=$1 description=$2
for name in QUORVANE_SIGN_CERT QUORVANE_SIGN_KEY; do
  if [[ ! -r ${!name:-} ]]; then
    echo "sign: $name does not name a readable file" >&2
    exit 1
  fi
done

options=(-certs "$QUORVANE_SIGN_CERT" -key "$QUORVANE_SIGN_KEY" -h sha256 -n "$description")
[[ -n ${QUORVANE_SIGN_TIMESTAMP:-} ]] && options+=(-ts "$QUORVANE_SIGN_TIMESTAMP")
# osslsigncode writes a new file; it replaces the unsigned one only when whole.
signed=$file.signed
rm -f "$signed"
if ! osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
  cat "$signed.log" >&2
  rm -f "$signed" "$signed.log"
  echo "sign: could not sign $file" >&2
  exit 1
fi
rm -f "$signed.log"
mv -f "$signed" "$file"
