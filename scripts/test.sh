#!/usr/bin/env bash
# Builds Corvane and its tests into build/ with AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs the whole suite with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_TESTS=ON >/dev/null
cmake --build build
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
cd build
ctest --output-on-failure -j "$(nproc)" "$@"
