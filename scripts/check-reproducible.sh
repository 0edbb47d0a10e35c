#!/usr/bin/env bash
# Checks that the release is reproducible: builds the win32 program and the
# release a second time, from the same source in a copy elsewhere (another
# folder, so other paths), with another time zone and umask and at a later
# time, and compares every file with the release that scripts/release.sh made
# (build/release/, or $QUORVANE_BUILD/release/) and with the program it packed
# (build/win32/Quorvane.exe). On a difference it names the file and the first
# byte that differs. Both releases must be unsigned: a signature carries the
# time of signing.
#
# The copy is a clone of HEAD with the working tree's uncommitted changes and
# new files put on it, so it holds the same source as the tree that made the
# first release, and the release takes the same time from the commit.
#
# Usage: scripts/check-reproducible.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

out=${QUORVANE_BUILD:-build}
[[ $out == /* ]] || out=$root/$out
first=$out/release
for file in "$first/SHA256SUMS" "$out/win32/Quorvane.exe"; do
  if [[ ! -f $file ]]; then
    echo "check-reproducible: $file is missing; make the release first" >&2
    exit 1
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-rebuild.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/elsewhere/source
began=$SECONDS
git clone --quiet --shared --no-checkout "$root" "$copy"
git -C "$copy" checkout --quiet --detach "$(git rev-parse HEAD)"
if ! git diff --quiet HEAD; then
  git diff --binary HEAD | git -C "$copy" apply --whitespace=nowarn
fi
git ls-files -z --others --exclude-standard | tar --null -T - -cf - | tar -C "$copy" -xf -

# Another time zone and umask than this shell's. A POSIX zone needs no zone
# files: "QRV-14" is 14 hours ahead of UTC, "QRV+11" 11 hours behind.
if [[ $(date +%z) == +1400 ]]; then zone=QRV+11; else zone=QRV-14; fi
if [[ $(umask) == 0077 ]]; then mask=0022; else mask=0077; fi
echo "== rebuilding in $copy (TZ=$zone, umask $mask)"
(
  cd "$copy"
  umask "$mask"
  export TZ=$zone
  # Compiled here, not taken from the compiler cache of the first build.
  export CCACHE_DISABLE=1
  unset QUORVANE_BUILD QUORVANE_SIGN_CERT QUORVANE_SIGN_KEY QUORVANE_SIGN_TIMESTAMP
  bash scripts/build.sh win32 >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log" >&2; exit 1; }
  bash scripts/release.sh --no-build >"$tmp/release.log" 2>&1 ||
    { cat "$tmp/release.log" >&2; exit 1; }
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
