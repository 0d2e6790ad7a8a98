#!/usr/bin/env bash
# Builds Corvane into build/ and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
# Keep an existing configuration (the test build is a sanitized Debug build);
# configure a release build only the first time.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target corvane
exec ./build/corvane "$@"
