#!/usr/bin/env bash
# Makes the release folder, build/release/ (or $QUORVANE_BUILD/release/):
#   Quorvane-<version>-setup.exe  the installer (installer/quorvane.nsi, NSIS)
#   Quorvane-<version>.zip        the portable program: Quorvane.exe and README.txt
#   SOURCE                        what it was made from: the commit and the time
#                                 written into it (the SOURCE_DATE_EPOCH to rebuild it)
#   SHA256SUMS                    the checksums of the three, for `sha256sum -c`
# The version is the text form MAJOR.MINOR.RELEASE.BUILD of resources/version.h,
# which the program's version information uses as well.
#
# Usage: scripts/release.sh [--no-build] [--dest FOLDER]
# It builds the win32 preset first (nothing to do when it is up to date);
# --no-build takes the program that is built. --dest puts the release into
# FOLDER instead. The installer, the plug-ins it carries and the program are
# import-checked for Windows 95 and NT 4.
#
# The same commit gives the same bytes, whoever builds it, wherever and
# whenever (scripts/check-reproducible.sh checks it): every time written into
# the release is the commit's (`git log -1 --format=%ct`), or SOURCE_DATE_EPOCH
# when that is set, and nothing depends on the time zone, the umask or the
# build folder.
#
# Signing: with QUORVANE_SIGN_CERT and QUORVANE_SIGN_KEY set (a PEM certificate
# and its PEM key; QUORVANE_SIGN_TIMESTAMP, a time-stamping server's address,
# is optional), Quorvane.exe is signed before it is packed, the uninstaller
# before the installer takes it in, and the installer itself (scripts/sign.sh).
# Without them the release is unsigned. Removing the signature from the signed
# Quorvane.exe gives the unsigned one byte for byte.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
caller=$PWD
cd "$root"

usage() {
  echo "usage: $0 [--no-build] [--dest FOLDER]" >&2
  exit 2
}
build=1 dest=
while (($# > 0)); do
  case $1 in
    --no-build) build=0 ;;
    --dest)
      (($# > 1)) || usage
      dest=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done

command -v makensis >/dev/null || bash scripts/install-deps.sh
out=${QUORVANE_BUILD:-build}
[[ $out == /* ]] || out=$root/$out

# --- signing: both files or neither -----------------------------------------------
sign=0
if [[ -n ${QUORVANE_SIGN_CERT:-} || -n ${QUORVANE_SIGN_KEY:-} ]]; then
  if [[ -z ${QUORVANE_SIGN_CERT:-} || -z ${QUORVANE_SIGN_KEY:-} ]]; then
    echo "release: set both QUORVANE_SIGN_CERT and QUORVANE_SIGN_KEY to sign, or neither" >&2
    exit 1
  fi
  command -v osslsigncode >/dev/null || bash scripts/install-deps.sh
  # makensis runs the signing from installer/: a path relative to where the
  # release was asked for would name nothing there.
  [[ $QUORVANE_SIGN_CERT == /* ]] || QUORVANE_SIGN_CERT=$caller/$QUORVANE_SIGN_CERT
  [[ $QUORVANE_SIGN_KEY == /* ]] || QUORVANE_SIGN_KEY=$caller/$QUORVANE_SIGN_KEY
  export QUORVANE_SIGN_CERT QUORVANE_SIGN_KEY
  sign=1
fi

# --- the time written into the release ----------------------------------------------
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
  epoch=$SOURCE_DATE_EPOCH
elif ! epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null) || [[ -z $epoch ]]; then
  echo "release: not a git checkout; set SOURCE_DATE_EPOCH to the source's time" >&2
  exit 1
fi
if [[ ! $epoch =~ ^[0-9]+$ ]] || ((epoch < 315532800)); then
  # A zip entry's time cannot be before 1980.
  echo "release: SOURCE_DATE_EPOCH \"$epoch\" is not a time from 1980 on, in seconds" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH=$epoch
((build)) && bash scripts/build.sh win32
exe=$out/win32/Quorvane.exe
icon=$out/win32/resources/mainicon.ico
wizard=$out/win32/resources/wizard.bmp
for file in "$exe" "$icon" "$wizard"; do
  if [[ ! -f $file ]]; then
    echo "release: $file is missing; build the win32 preset first" >&2
    exit 1
  fi
done

# --- the version ----------------------------------------------------------------
# number NAME: the value of "#define QV_VERSION_NAME 123" in version.h.
header=resources/version.h
number() {
  sed -n "s/^#define QV_VERSION_$1 \\([0-9][0-9]*\\)\$/\\1/p" "$header"
}
text() {
  sed -n "s/^#define QV_$1 \"\\([^\"]*\\)\"\$/\\1/p" "$header"
}
major=$(number MAJOR) minor=$(number MINOR) release=$(number RELEASE) build_number=$(number BUILD)
version=$(text VERSION_TEXT)
product_version=$(text PRODUCT_VERSION_TEXT)
if [[ -z $major || -z $minor || -z $release || -z $build_number ]]; then
  echo "release: $header lacks one of QV_VERSION_MAJOR, _MINOR, _RELEASE, _BUILD" >&2
  exit 1
fi
# The text forms are written out beside the numbers (the resource compiler
# cannot make them); a release whose texts disagree with its numbers is refused.
if [[ $version != "$major.$minor.$release.$build_number" ||
  $product_version != "$major.$minor" ]]; then
  echo "release: $header: QV_VERSION_TEXT \"$version\" and QV_PRODUCT_VERSION_TEXT" \
    "\"$product_version\" do not match the numbers $major.$minor.$release.$build_number" >&2
  exit 1
fi
echo "== release $version"

# --- the import checks ----------------------------------------------------------
# The installer's stub and its plug-ins use ole32 (shell links, the finish page)
# and nsDialogs uses comdlg32; Windows 95 and NT 4 have both. The stub also
# imports comctl32, which the program may not: the stub's manifest names the
# system's common controls (version 6), so from Windows XP on the loader takes
# comctl32 from the system's side-by-side store, never from the installer's
# folder. The plug-ins are the ones the script uses: System (the running copy's
# message, the shell's start), UserInfo (the administrator check) and nsDialogs
# (the finish page of the modern interface).
plugins=/usr/share/nsis/Plugins/x86-ansi
installer_dlls=(--allow-dll ole32 --allow-dll comdlg32 --allow-dll comctl32)
# The System plug-in is also built on the C runtime DLL (msvcrt), which the
# program itself does without; the README says what the installer needs.
system_dlls=(--allow-dll msvcrt)
check() {
  local report
  if ! report=$(bash scripts/check-imports.sh "$@" 2>&1); then
    echo "$report" >&2
    exit 1
  fi
  echo "$report" | tail -n 1
}
check "$exe"
check "${installer_dlls[@]}" "${system_dlls[@]}" "$plugins/System.dll"
for plugin in UserInfo nsDialogs; do
  check "${installer_dlls[@]}" "$plugins/$plugin.dll"
done

# --- the folder -------------------------------------------------------------------
if [[ -z $dest ]]; then
  dest=$out/release
  work=$out/release-work
else
  [[ $dest == /* ]] || dest=$PWD/$dest
  dest=${dest%/}
  work=$dest-work
fi
rm -rf "$dest" "$work"
mkdir -p "$dest" "$work"
setup=Quorvane-$version-setup.exe
zip=Quorvane-$version.zip

# What is packed, in the work folder: the program (signed there when signing),
# README.txt for Windows users (the version filled in, CRLF line ends) and the
# wizard's picture. Each carries the commit's time: NSIS records the time of
# every file it packs, the picture that its pages unpack included.
cp "$exe" "$work/Quorvane.exe"
((sign)) && bash scripts/sign.sh "$work/Quorvane.exe" Quorvane
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' installer/README.txt >"$work/README.txt"
cp "$wizard" "$work/wizard.bmp"
touch -d "@$epoch" "$work/Quorvane.exe" "$work/README.txt" "$work/wizard.bmp"

nsis_sign=()
((sign)) && nsis_sign=(-DSIGN_SCRIPT="$root/scripts/sign.sh")
makensis -V2 -WX -DVERSION="$version" -DPROGRAM="$work/Quorvane.exe" -DICON="$icon" \
  -DWIZARD_BITMAP="$work/wizard.bmp" "${nsis_sign[@]}" -DOUTFILE="$dest/$setup" installer/quorvane.nsi
check "${installer_dlls[@]}" "$dest/$setup"

# The zip: its entries in a fixed order, each with the commit's time in UTC
# (a zip entry's time has no zone) and the same attributes whatever the umask.
python3 - "$dest/$zip" "$epoch" "$work/Quorvane.exe" "$work/README.txt" <<'PY'
import sys
import time
import zipfile

target, epoch, exe, readme = sys.argv[1:]
when = time.gmtime(int(epoch))[:6]
with zipfile.ZipFile(target, "w") as z:
    for name, path in (("Quorvane.exe", exe), ("README.txt", readme)):
        info = zipfile.ZipInfo(name, when)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        info.external_attr = 0o644 << 16
        with open(path, "rb") as f:
            z.writestr(info, f.read())
PY

# What the release was made from, for whoever rebuilds it: the commit, and the
# time written into it. A tree with changes that are not committed is no
# commit's: it says so, and no clone of the commit gives the same release.
commit=$(git -C "$root" rev-parse HEAD 2>/dev/null || echo unknown)
{
  echo "commit $commit"
  if [[ $commit != unknown && -n $(git -C "$root" status --porcelain 2>/dev/null) ]]; then
    echo "uncommitted changes: yes"
  fi
  echo "SOURCE_DATE_EPOCH $epoch"
  echo "time $(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC')"
} >"$dest/SOURCE"
touch -d "@$epoch" "$dest/SOURCE"

(cd "$dest" && sha256sum "$setup" "$zip" SOURCE >SHA256SUMS && sha256sum -c --quiet SHA256SUMS)
rm -rf "$work"
echo "== $dest:"
(cd "$dest" && stat -c '%10s  %n' "$setup" "$zip" SOURCE SHA256SUMS)
