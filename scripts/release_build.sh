#!/usr/bin/env bash
# Configures the release build in build/ (optimised, no sanitizers, no tests;
# debug information is kept in the build and installed apart) and builds the
# given targets (default: all of it). --bench also builds the benchmark programs.
#
#   scripts/release_build.sh [--bench] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
extra=()
if [ "${1:-}" = "--bench" ]; then
  extra+=(-DCORVANE_BENCH=ON)
  shift
fi
command -v ccache >/dev/null && extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# An older build/ of another kind (the sanitized test build once lived here) is
# turned into this one.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=OFF -DCORVANE_TESTS=OFF \
  "${extra[@]}" >/dev/null
if [ $# -eq 0 ]; then
  # Everything: the program, its display module, the icons and the man page,
  # so that `cmake --install build` and cpack find them up to date.
  cmake --build build
else
  cmake --build build --target "$@"
fi
