#!/usr/bin/env bash
# Builds the three presets and runs every test: the host unit tests, the import
# check of the shipped 32-bit program, the end-to-end tests of the x86_64
# program under Wine, and those marked for it on the shipped 32-bit program
# under QEMU's i386 emulator (with the i386 Wine that scripts/setup-i386-wine.sh
# sets up once). Then it makes the release folder (scripts/release.sh), checks
# that a second build elsewhere gives the same bytes (scripts/check-reproducible.sh),
# makes a release signed with a throwaway certificate and checks its signatures
# (scripts/check-signing.sh), and tests the signed release: the zip and
# checksums, the installer and the uninstaller. Prints a summary; exits non-zero
# when any step failed. Builds go to build/ (or $QUORVANE_BUILD), the releases
# to build/release/ and build/release-signed/, screenshots of the end-to-end
# tests to build/screenshots/ (the 32-bit program's to build/screenshots/win32/).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
# The tests sign with a certificate of their own, never the maintainer's.
unset QUORVANE_SIGN_CERT QUORVANE_SIGN_KEY QUORVANE_SIGN_TIMESTAMP

bash scripts/install-deps.sh || exit 1
out=${QUORVANE_BUILD:-build}
# The booted Wine prefixes that every end-to-end session copies: made once per
# test run, by the first suite that needs each kind.
templates=$out/e2e-templates
rm -rf "$templates"

results=()
failed=0
# step NAME COMMAND...: runs one step, timing it and noting how it ended;
# returns the step's success.
step() {
  local name=$1
  shift
  echo
  echo "==== $name"
  local began=$SECONDS
  if "$@"; then
    results+=("PASS  $name ($((SECONDS - began)) s)")
    return 0
  fi
  results+=("FAIL  $name ($((SECONDS - began)) s)")
  failed=1
  return 1
}
# skipped NAME WHY: a step that cannot run because an earlier one failed.
skipped() {
  results+=("SKIP  $1 ($2)")
  failed=1
}

step "layer check" bash scripts/check-layers.sh
step "reproducibility check refuses what no commit gives" bash tests/release/check_reproducible_test.sh

host_built=0 win64_built=0 win32_built=0
step "build host" bash scripts/build.sh host && host_built=1
step "build win64" bash scripts/build.sh win64 && win64_built=1
step "build win32" bash scripts/build.sh win32 && win32_built=1

if ((host_built)); then
  step "host unit tests" ctest --test-dir "$out/host" --output-on-failure -j "$(nproc)"
else
  skipped "host unit tests" "the host build failed"
fi
if ((win32_built)); then
  step "win32 import check" bash scripts/check-imports.sh "$out/win32/Quorvane.exe"
  step "win32 instructions a 386 has" bash scripts/check-cpu.sh "$out/win32/Quorvane.exe" \
    --installer-stubs installer/quorvane.nsi
  step "win32 size within its goal" python3 bench/size_report.py --build "$out/win32" --gate
else
  skipped "win32 import check" "the win32 build failed"
  skipped "win32 instructions a 386 has" "the win32 build failed"
  skipped "win32 size within its goal" "the win32 build failed"
fi
if ((win64_built)); then
  step "end-to-end tests (win64 under Wine)" \
    python3 tests/e2e/run_e2e.py --build "$out/win64" --work "$out/e2e" \
      --templates "$templates"
else
  skipped "end-to-end tests (win64 under Wine)" "the win64 build failed"
fi
# The driver of the 32-bit program's tests is the x86_64 one.
win32_e2e="end-to-end tests (win32 under QEMU)"
i386_ready=0
if step "i386 Wine set-up" bash scripts/setup-i386-wine.sh; then
  i386_ready=1
  if ((win32_built && win64_built)); then
    step "$win32_e2e" python3 tests/e2e/run_e2e.py --program win32 --build "$out/win64" \
      --exe "$out/win32/Quorvane.exe" --work "$out/e2e-win32" --templates "$templates"
  else
    skipped "$win32_e2e" "the win32 or the win64 build failed"
  fi
else
  skipped "$win32_e2e" "the i386 Wine set-up failed"
fi

# The release is made of the win32 program just built and tested.
release_made=0
if ((win32_built)); then
  step "release" bash scripts/release.sh --no-build && release_made=1
else
  skipped "release" "the win32 build failed"
fi
signed_made=0
if ((release_made)); then
  step "release rebuilt elsewhere is the same bytes" bash scripts/check-reproducible.sh
  step "signed release" bash scripts/check-signing.sh && signed_made=1
else
  skipped "release rebuilt elsewhere is the same bytes" "the release failed"
  skipped "signed release" "the release failed"
fi
# The installer tests take the signed release, and check its signatures too;
# the unsigned one when signing failed.
install_e2e="installer tests (win32 under QEMU)"
if ((signed_made)); then
  tested_release=("$out/release-signed" --sign-ca "$out/signing-test/ca.pem")
else
  tested_release=("$out/release")
fi
if ((release_made && win64_built && i386_ready)); then
  step "$install_e2e" python3 tests/e2e/run_e2e.py --program win32 --release "${tested_release[@]}" \
    --build "$out/win64" --exe "$out/win32/Quorvane.exe" --work "$out/e2e-install" \
    --templates "$templates"
else
  skipped "$install_e2e" "the release, the win64 build or the i386 Wine set-up failed"
fi

echo
echo "==== summary (${SECONDS} s)"
printf '%s\n' "${results[@]}"
exit "$failed"
