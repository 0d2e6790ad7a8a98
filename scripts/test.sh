#!/usr/bin/env bash
# Builds Corvane and its tests into build-test/ with AddressSanitizer and
# UndefinedBehaviorSanitizer and warnings as errors, then runs the whole suite
# with ctest (arguments go to ctest). The install tests use a release build of
# their own in build-test/release; build/, the release build, is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh --test
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_TESTS=ON \
  -DCORVANE_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-test
# The release build that the install and package tests install (before the
# suite, so that its compiling does not run beside the tests).
tests/install/install_test.sh build . build-test/release
# hard_rss_limit_mb: a test that runs away with memory fails with a report
# instead of driving the machine into the kernel's OOM killer.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:hard_rss_limit_mb=4000
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
cd build-test
rm -rf release/deb
ctest --output-on-failure -j "$(nproc)" "$@"
# The Debian packages the install tests built and checked.
for deb in release/deb/*.deb; do
  [ -f "$deb" ] || continue
  echo "== $deb"
  dpkg-deb -I "$deb"
  dpkg-deb -c "$deb"
done
