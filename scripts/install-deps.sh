#!/usr/bin/env bash
# Installs, on Debian, what building and testing Quorvane need: the host
# compiler and GoogleTest, the mingw-w64 cross compilers (win32 thread model:
# the program must load on old Windows), and Wine with a virtual X server for
# the end-to-end tests (and twm, a small window manager, and xwininfo for
# them). Only the 64-bit Wine is installed: this machine cannot
# run 32-bit code, and the 32-bit loader breaks the plain `wine` command. The
# shipped 32-bit program runs under QEMU's user-mode emulator with an i386 Wine
# unpacked into a private folder (scripts/setup-i386-wine.sh). NSIS builds the
# installer and osslsigncode signs a release (scripts/release.sh). ccache keeps
# compiled objects between builds.
#
# Quiet and quick when everything is there; apt-get runs only for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ libgtest-dev python3
  g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32
  wine64 fonts-wine xvfb twm x11-utils xdotool imagemagick qemu-user-static nsis osslsigncode
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

if ! command -v apt-get >/dev/null; then
  echo "install-deps: apt-get not found; install by hand: ${missing[*]}" >&2
  exit 1
fi
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "install-deps: not root and no sudo; install by hand: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
