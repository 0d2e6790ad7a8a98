#!/bin/sh
# FTPS rows beside bench/transfer.sh: RETR and STOR of one file through the
# program's window (automation channel) with explicit TLS, beside
# curl --ssl-reqd on the same file, against vsftpd with TLS on
# (require_ssl_reuse on). The server certificate is signed by an authority made
# for the run; the program and curl both trust it (SSL_CERT_FILE, --cacert),
# so neither asks. Clients take turns going first; every copy is hashed.
# Prints MB/s, CPU seconds per GiB and the ratios to curl.
#
#   bench/ftps.sh [--build=DIR] [--sizes=MiB,MiB] [--runs=N] [--cap=SECONDS]
#                 [--modes=passive,active] [--quick]
# Defaults: build/ (or $CORVANE_BUILD), 512 MiB, 3 runs, passive (curl 7.88 does
# no TLS on an active data connection and hangs there), a
# 120 s cap. --quick: one run of 64 MiB. Needs root (vsftpd runs standalone),
# vsftpd, curl and openssl.
set -eu
BUILD_TARGETS="corvane"
. "$(dirname "$0")/release_build.sh"
for tool in /usr/sbin/vsftpd curl openssl; do
  command -v $tool >/dev/null || { echo "$tool missing" >&2; exit 1; }
done
ARGS=""
for arg in "$@"; do
  case $arg in
    --build=*) ;;
    --quick) ARGS="$ARGS --sizes=64 --runs=1" ;;
    *) ARGS="$ARGS $arg" ;;
  esac
done
# shellcheck disable=SC2086
exec /usr/bin/python3 "$SRC/bench/ftps_bench.py" --build="$BUILD" $ARGS
