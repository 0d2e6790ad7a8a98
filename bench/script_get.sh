#!/bin/sh
# A script fetching 1,000 files of 4 KiB with GET, run as a headless batch run
# (corvane --headless script.txt) at the program's defaults (active mode) and in
# passive mode, beside lftp fetching the same files with mget in the same run,
# the clients taking turns going first, against vsftpd on loopback. Every copy
# is compared. Prints files per second and the ratios to lftp (goal: at least
# 0.5); exit status 0 when every copy is whole.
#
#   bench/script_get.sh [--build=DIR] [--runs=N] [--files=N]
# Defaults: build/ (or $CORVANE_BUILD), 3 runs, 1000 files. Needs root (vsftpd
# runs standalone), vsftpd and lftp.
set -eu
BUILD_TARGETS=corvane
. "$(dirname "$0")/release_build.sh"
need_tools /usr/sbin/vsftpd lftp
# shellcheck disable=SC2086
exec /usr/bin/python3 "$SRC/bench/script_get_bench.py" --build="$BUILD" $BENCH_ARGS
