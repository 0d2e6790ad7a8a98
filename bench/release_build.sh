# Sourced by the benchmark scripts: BUILD is the build folder to measure, the
# --build=DIR option or $CORVANE_BUILD, else build/ (the release build, made by
# scripts/release_build.sh). Another folder without a build is configured as a
# release build; a sanitized build is refused, since it measures the
# sanitizers. Builds the targets named in $BUILD_TARGETS (benchmark programs
# included). BENCH_ARGS holds the other arguments, for the benchmark program;
# need_tools stops the run when a tool it names is missing. own_network runs
# the rest of the calling script in a network namespace of its own (loopback
# only) unless --shared-network was given or it cannot (not root): every
# closed connection of other programs leaves a port in TIME_WAIT, and a
# machine's thousands of them change what a new port costs from run to run.
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${CORVANE_BUILD:-}
BENCH_ARGS=""
for arg in "$@"; do
  case $arg in
    --build=*) BUILD=${arg#--build=} ;;
    --shared-network) CORVANE_BENCH_NETWORK=shared; export CORVANE_BENCH_NETWORK ;;
    *) BENCH_ARGS="$BENCH_ARGS $arg" ;;
  esac
done
own_network() {
  [ -z "${CORVANE_BENCH_NETWORK:-}" ] || return 0
  if unshare -n true 2>/dev/null; then
    CORVANE_BENCH_NETWORK=own
    export CORVANE_BENCH_NETWORK
    exec unshare -n /bin/sh -c 'ip link set lo up 2>/dev/null ||
      python3 -c "import fcntl,socket,struct; s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM); fcntl.ioctl(s,0x8914,struct.pack(\"16sH\",b\"lo\",0x1|0x40))"
      exec "$0" "$@"' "$0" "$@"
  fi
  CORVANE_BENCH_NETWORK=shared
  export CORVANE_BENCH_NETWORK
}
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool missing" >&2; exit 1; }
  done
}
if [ -z "$BUILD" ]; then
  # shellcheck disable=SC2086
  "$SRC/scripts/release_build.sh" --bench ${BUILD_TARGETS:-corvane} >/dev/null || exit 1
  BUILD=$SRC/build
else
  case $BUILD in /*) ;; *) BUILD=$PWD/$BUILD ;; esac
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE=OFF \
      -DCORVANE_TESTS=OFF -DCORVANE_BENCH=ON >/dev/null || exit 1
  elif ! grep -q '^CORVANE_BENCH:BOOL=ON' "$BUILD/CMakeCache.txt" && grep -q '^CORVANE_BENCH:' "$BUILD/CMakeCache.txt"; then
    cmake -S "$SRC" -B "$BUILD" -DCORVANE_BENCH=ON >/dev/null || exit 1
  fi
  if grep -q '^CORVANE_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt"; then
    echo "$BUILD is a sanitized build: benchmarks need a release build (--build=DIR)" >&2
    exit 1
  fi
  # shellcheck disable=SC2086
  cmake --build "$BUILD" --target ${BUILD_TARGETS:-corvane} -j6 >/dev/null || exit 1
fi
