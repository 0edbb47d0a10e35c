#!/usr/bin/env bash
# Checks that the release is reproducible: rebuilds it as the README tells a
# user to, from a clean clone of the commit it was made from, in another
# folder (so other paths), with another time zone and umask and at a later
# time, and compares every file with the release that scripts/release.sh made
# (build/release/, or $QUORVANE_BUILD/release/) and with the program it packed
# (build/win32/Quorvane.exe). On a difference it names the file and the first
# byte that differs. Both releases must be unsigned: a signature carries the
# time of signing.
#
# A release is a commit's: the check fails, before rebuilding, when the working
# tree has changes that are not committed (naming them), when
# SOURCE_DATE_EPOCH is set to another time than the commit's, and when the
# release's SOURCE file names another commit or time than HEAD's.
#
# Usage: scripts/check-reproducible.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

fail() {
  echo "check-reproducible: $*" >&2
  exit 1
}

commit=$(git rev-parse HEAD)
changes=$(git status --porcelain --untracked-files=all)
if [[ -n $changes ]]; then
  echo "check-reproducible: the working tree has changes that are not committed, which no" \
    "clone of commit $commit holds:" >&2
  echo "$changes" | sed 's/^/  /' >&2
  fail "commit them, or set them aside (git stash -u), and make the release again"
fi
epoch=$(git log -1 --format=%ct)
if [[ -n ${SOURCE_DATE_EPOCH:-} && $SOURCE_DATE_EPOCH != "$epoch" ]]; then
  fail "SOURCE_DATE_EPOCH is set to $SOURCE_DATE_EPOCH, but the time of commit $commit is" \
    "$epoch: a release made with it is not the commit's; unset it"
fi

out=${QUORVANE_BUILD:-build}
[[ $out == /* ]] || out=$root/$out
first=$out/release
for file in "$first/SHA256SUMS" "$first/SOURCE" "$out/win32/Quorvane.exe"; do
  [[ -f $file ]] || fail "$file is missing; make the release first"
done
# source_field NAME: the value of the line "NAME value" of the release's SOURCE.
source_field() {
  sed -n "s/^$1 //p" "$first/SOURCE"
}
if [[ $(source_field commit) != "$commit" ]]; then
  fail "the release was made from commit $(source_field commit), not from HEAD ($commit);" \
    "make the release again"
fi
if [[ $(source_field SOURCE_DATE_EPOCH) != "$epoch" ]]; then
  fail "the release was made with SOURCE_DATE_EPOCH $(source_field SOURCE_DATE_EPOCH), not" \
    "with the time of commit $commit ($epoch); make the release again without it"
fi
if grep -q '^uncommitted' "$first/SOURCE"; then
  fail "the release was made from a tree with changes that are not committed; make it again"
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-rebuild.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/elsewhere/source
began=$SECONDS
# A clone holds only what is committed; the commit is the one SOURCE names.
git clone --quiet --shared --no-checkout "$root" "$copy"
git -C "$copy" checkout --quiet --detach "$commit"

# Another time zone and umask than this shell's. A POSIX zone needs no zone
# files: "QRV-14" is 14 hours ahead of UTC, "QRV+11" 11 hours behind.
if [[ $(date +%z) == +1400 ]]; then zone=QRV+11; else zone=QRV-14; fi
if [[ $(umask) == 0077 ]]; then mask=0022; else mask=0077; fi
echo "== rebuilding in $copy (TZ=$zone, umask $mask)"
# As the README's rebuild steps: the time that SOURCE names, and release.sh,
# which builds the program first.
(
  cd "$copy"
  umask "$mask"
  export TZ=$zone
  # Compiled here, not taken from the compiler cache of the first build.
  export CCACHE_DISABLE=1
  unset QUORVANE_BUILD QUORVANE_SIGN_CERT QUORVANE_SIGN_KEY QUORVANE_SIGN_TIMESTAMP
  export SOURCE_DATE_EPOCH=$epoch
  bash scripts/release.sh >"$tmp/release.log" 2>&1 || { cat "$tmp/release.log" >&2; exit 1; }
)
second=$copy/build/release
echo "== rebuilt in $((SECONDS - began)) s"

# same A B NAME: whether two files are the same bytes; names the first
# difference when not.
failed=0
same() {
  local report
  if report=$(cmp -- "$1" "$2" 2>&1); then
    echo "same: $3 ($(stat -c %s "$1") bytes)"
    return 0
  fi
  if [[ $report =~ differ:\ (byte|char)\ ([0-9]+) ]]; then
    local offset=$((BASH_REMATCH[2] - 1))
    printf 'DIFFERENT: %s: first at offset %d (0x%x)\n' "$3" "$offset" "$offset" >&2
  else
    # cmp says which one ended first.
    echo "DIFFERENT: $3: $report" >&2
  fi
  failed=1
}
same "$out/win32/Quorvane.exe" "$copy/build/win32/Quorvane.exe" "win32/Quorvane.exe"
names_first=$(cd "$first" && find . -type f | sort)
names_second=$(cd "$second" && find . -type f | sort)
if [[ $names_first != "$names_second" ]]; then
  echo "DIFFERENT: the release folders hold other files:" >&2
  diff <(echo "$names_first") <(echo "$names_second") >&2 || true
  failed=1
fi
while IFS= read -r name; do
  [[ -f $second/$name ]] && same "$first/$name" "$second/$name" "release/${name#./}"
done <<<"$names_first"
((failed == 0)) || exit 1
echo "reproducible: every file the same"
