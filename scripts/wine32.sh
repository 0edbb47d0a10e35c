#!/usr/bin/env bash
# Runs a 32-bit Windows program as `wine` would, on this machine that cannot
# execute IA-32 code: QEMU's i386 user-mode emulator runs the i386 Wine loader
# of the private root made by scripts/setup-i386-wine.sh, in $WINEPREFIX (a
# prefix with its 32-bit half: setup-i386-wine.sh --prefix makes one), served by
# the host's 64-bit wineserver (or $WINESERVER). The emulator replaces this
# script's process, so its process ID is the program's.
#
# Usage: scripts/wine32.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

root=${QUORVANE_I386_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane/i386-root}
if [[ ! -f $root/.quorvane-ready ]]; then
  echo "wine32: no i386 Wine root at $root: run scripts/setup-i386-wine.sh" >&2
  exit 1
fi
# The root's loader is a script that runs Wine's i386 loader under QEMU.
exec "$root/usr/lib/wine/wine" "$@"
