#!/bin/sh
# Transfer rate and CPU time of the program as users run it: RETR and STOR of
# one file through the program's window (the automation channel), passive and
# active, at its first-run defaults and with TransSize 4096, beside curl and
# lftp on the same file and vsftpd on loopback; the clients take turns going
# first, every copy is hashed. Prints MB/s, CPU seconds per GiB and the ratios
# to curl, then the engine alone (bench_transfer_engine) beside curl, then the
# FTPS rows of bench/ftps.sh (explicit TLS, passive, beside curl --ssl-reqd) for
# the same sizes and runs.
#
#   bench/transfer.sh [--build=DIR] [--sizes=MiB,MiB] [--runs=N] [--cap=SECONDS]
#                     [--modes=passive,active] [--quick] [--no-ftps]
# Defaults: build/ (or $CORVANE_BUILD), 512 and 2048 MiB, 3 runs, a transfer
# still running after 60 s is cut and its rate so far is shown. --quick: one
# run of 64 MiB. Needs root (vsftpd runs standalone), vsftpd, curl and lftp.
set -eu
BUILD_TARGETS="corvane bench_transfer_engine"
. "$(dirname "$0")/release_build.sh"
for tool in /usr/sbin/vsftpd curl lftp; do
  command -v $tool >/dev/null || { echo "$tool missing" >&2; exit 1; }
done
ARGS=""
FTPS_ARGS=""
FTPS=yes
for arg in "$@"; do
  case $arg in
    --build=*) ;;
    --no-ftps) FTPS=no ;;
    --quick) ARGS="$ARGS --sizes=64 --runs=1"; FTPS_ARGS="$FTPS_ARGS --sizes=64 --runs=1" ;;
    --modes=*) ARGS="$ARGS $arg" ;;
    *) ARGS="$ARGS $arg"; FTPS_ARGS="$FTPS_ARGS $arg" ;;
  esac
done
status=0
# shellcheck disable=SC2086
/usr/bin/python3 "$SRC/bench/transfer_bench.py" --build="$BUILD" $ARGS || status=$?
if [ $FTPS = yes ]; then
  echo
  echo "FTPS (explicit TLS, passive):"
  # shellcheck disable=SC2086
  "$SRC/bench/ftps.sh" --build="$BUILD" $FTPS_ARGS || status=$?
fi
exit $status
