#!/usr/bin/env bash
# Builds and runs every test: the default and asan presets in full, the tsan preset, and a short
# run of each fuzz target under the fuzz preset (clang). Exits non-zero on the first failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

jobs="$(nproc)"
for preset in default asan tsan fuzz; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
