#!/usr/bin/env bash
# Configures and builds the presets named on the command line (host, win64,
# win32; all three when none is named), each into build/<preset>, or into
# $QUORVANE_BUILD/<preset> when that is set. Compiles through ccache when it is
# installed (its cache in ~/.cache/ccache, so later builds on this machine take
# unchanged objects from it); without it the compilers run as they are.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out=${QUORVANE_BUILD:-build}
presets=("$@")
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside this checkout count as relative to it, so that a fresh clone
  # in another folder (each test run of CI's) finds the objects of earlier ones.
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
else
  # A build folder configured with ccache before builds on without it.
  launcher=(-UCMAKE_C_COMPILER_LAUNCHER -UCMAKE_CXX_COMPILER_LAUNCHER)
fi
((${#presets[@]} > 0)) || presets=(host win64 win32)

for preset in "${presets[@]}"; do
  echo "== build $preset"
  cmake --preset "$preset" -B "$out/$preset" --log-level=WARNING "${launcher[@]}"
  cmake --build "$out/$preset"
done
