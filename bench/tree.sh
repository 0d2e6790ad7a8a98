#!/bin/sh
# Tree transfers as users run them: a tree of 2,000 files of 4 KiB in 20
# directories received and sent through the program's window (the automation
# channel) at its first-run defaults (active mode) and in passive mode, beside
# lftp's mirror (passive, its default, and active) in the same run against
# vsftpd on loopback, the clients taking
# turns going first; every file of every copy is compared. Prints files per
# second and the ratios to lftp; exit status 0 when every copy is whole.
#
#   bench/tree.sh [--build=DIR] [--runs=N] [--cap=SECONDS] [--dirs=N --files=N]
#                 [--shared-network]
# Defaults: build/ (or $CORVANE_BUILD), 4 runs; a program transfer still
# running after 120 s is cut (its rate so far is shown, the exit status is 1).
# Runs in a network namespace of its own unless --shared-network (see
# release_build.sh). Needs root (vsftpd runs standalone), vsftpd and lftp.
set -eu
BUILD_TARGETS=corvane
. "$(dirname "$0")/release_build.sh"
own_network "$@"
need_tools /usr/sbin/vsftpd lftp
# shellcheck disable=SC2086
exec /usr/bin/python3 "$SRC/bench/tree_bench.py" --build="$BUILD" $BENCH_ARGS
