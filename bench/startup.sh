#!/bin/sh
# Start-up and idle cost of the program beside lftp in the same run: time from
# start to the first idle moment, resident memory at idle (and the peak), and
# the time from pressing OK in the connection dialog to the remote listing,
# headless and (when Xvfb is installed) with the Qt display under Xvfb; also
# whether a Qt library is mapped. The clients take turns going first.
#
#   bench/startup.sh [--build=DIR] [--runs=N] [--dir=DIR]
# Defaults: build/ (or $CORVANE_BUILD), 5 runs, registry files under /tmp (the
# connect stores the session there with fsync). Needs root (vsftpd runs
# standalone), vsftpd and lftp; Xvfb for the display figures.
set -eu
BUILD_TARGETS=corvane
. "$(dirname "$0")/release_build.sh"
need_tools /usr/sbin/vsftpd lftp
# shellcheck disable=SC2086
exec /usr/bin/python3 "$SRC/bench/startup_bench.py" --build="$BUILD" $BENCH_ARGS
