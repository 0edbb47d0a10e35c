#!/usr/bin/env bash
# Configures and builds the presets named on the command line (host, win64,
# win32; all three when none is named), each into build/<preset>, or into
# $QUORVANE_BUILD/<preset> when that is set.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out=${QUORVANE_BUILD:-build}
presets=("$@")
((${#presets[@]} > 0)) || presets=(host win64 win32)

for preset in "${presets[@]}"; do
  echo "== build $preset"
  cmake --preset "$preset" -B "$out/$preset" --log-level=WARNING
  cmake --build "$out/$preset"
done
