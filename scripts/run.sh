#!/usr/bin/env bash
# Builds Corvane into build/ and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TESTS=OFF >/dev/null
cmake --build build --target corvane
exec ./build/corvane "$@"
