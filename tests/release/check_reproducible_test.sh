#!/usr/bin/env bash
# scripts/check-reproducible.sh refuses, before any rebuild, a release that no
# clone of the commit would give: a working tree with changes that are not
# committed (it names them), SOURCE_DATE_EPOCH set to another time than the
# commit's, and a release whose SOURCE names another commit or time. Each case
# runs the check in a throwaway clone, with the check of this working tree
# committed there, and a release folder that stands in for release.sh's.
#
# Usage: tests/release/check_reproducible_test.sh
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-check-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

failures=0
# expect_refusal WHAT EXPECTED-TEXT...: the check, run in the clone, fails
# without rebuilding and says every EXPECTED-TEXT.
expect_refusal() {
  local what=$1 output status
  shift
  output=$(cd "$clone" && bash scripts/check-reproducible.sh 2>&1)
  status=$?
  local ok=1
  ((status == 1)) || ok=0
  [[ $output == *"== rebuilding"* ]] && ok=0
  local text
  for text in "$@"; do
    [[ $output == *"$text"* ]] || ok=0
  done
  if ((ok)); then
    echo "pass: $what"
  else
    echo "FAIL: $what (exit $status), said:" >&2
    echo "$output" | sed 's/^/  /' >&2
    failures=$((failures + 1))
  fi
}

# A clone of HEAD with this tree's check committed on top, and a release
# folder whose SOURCE names that commit and its time.
fresh_clone() {
  rm -rf "$tmp/clone"
  clone=$tmp/clone
  git clone --quiet --shared "$root" "$clone"
  cp "$root/scripts/check-reproducible.sh" "$clone/scripts/check-reproducible.sh"
  git -C "$clone" -c user.name=test -c user.email=test@invalid commit --quiet --allow-empty \
    -am "the check under test"
  commit=$(git -C "$clone" rev-parse HEAD)
  epoch=$(git -C "$clone" log -1 --format=%ct)
  mkdir -p "$clone/build/release" "$clone/build/win32"
  : >"$clone/build/win32/Quorvane.exe"
  : >"$clone/build/release/SHA256SUMS"
  printf 'commit %s\nSOURCE_DATE_EPOCH %s\n' "$commit" "$epoch" >"$clone/build/release/SOURCE"
}

unset SOURCE_DATE_EPOCH QUORVANE_BUILD

fresh_clone
echo "a line of the user's" >>"$clone/installer/README.txt"
expect_refusal "a changed file" "not committed" "installer/README.txt"

fresh_clone
echo "new" >"$clone/installer/notes.txt"
expect_refusal "a new file" "not committed" "installer/notes.txt"

fresh_clone
SOURCE_DATE_EPOCH=1700000000 expect_refusal "a foreign SOURCE_DATE_EPOCH" \
  "SOURCE_DATE_EPOCH is set to 1700000000"

fresh_clone
printf 'commit %s\nSOURCE_DATE_EPOCH 1700000000\n' "$commit" >"$clone/build/release/SOURCE"
expect_refusal "a release made with a foreign SOURCE_DATE_EPOCH" \
  "made with SOURCE_DATE_EPOCH 1700000000"

fresh_clone
printf 'commit %s\nSOURCE_DATE_EPOCH %s\n' "$(git -C "$clone" rev-parse HEAD~1)" "$epoch" \
  >"$clone/build/release/SOURCE"
expect_refusal "a release of another commit" "not from HEAD"

fresh_clone
printf 'commit %s\nuncommitted changes: yes\nSOURCE_DATE_EPOCH %s\n' "$commit" "$epoch" \
  >"$clone/build/release/SOURCE"
expect_refusal "a release made from a tree with uncommitted changes" "not committed"

fresh_clone
rm "$clone/build/release/SOURCE"
expect_refusal "a release without SOURCE" "SOURCE is missing"

((failures == 0)) || { echo "check_reproducible_test: $failures case(s) failed" >&2; exit 1; }
echo "check_reproducible_test: every case refused as it should be"
