#!/bin/sh
# Transfer rate of the FTP engine beside curl, over loopback against vsftpd:
# RETR and STOR of a 1 GiB file in passive binary mode, three runs each with the
# two clients alternating, then the medians and the engine/curl ratios; and the
# CPU time the engine spends waiting 10 s for a reply that never comes.
#
#   bench/transfer.sh [BUILD_DIR]     (default: build, the release build)
# TRANSFER_MB (1024) and TRANSFER_RUNS (3) change the file size and run count.
# Needs root (vsftpd runs standalone), vsftpd and curl.
set -eu

SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$SRC/build}
SIZE_MB=${TRANSFER_MB:-1024}
RUNS=${TRANSFER_RUNS:-3}

command -v /usr/sbin/vsftpd >/dev/null || { echo "vsftpd missing" >&2; exit 1; }
command -v curl >/dev/null || { echo "curl missing" >&2; exit 1; }

if [ $# -eq 0 ]; then
  "$SRC/scripts/release_build.sh" --bench bench_transfer_engine >/dev/null
else
  if [ -f "$BUILD/build.ninja" ]; then
    cmake -S "$SRC" -B "$BUILD" -DCORVANE_BENCH=ON >/dev/null
  else
    cmake -S "$SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE=OFF \
      -DCORVANE_TESTS=OFF -DCORVANE_BENCH=ON >/dev/null
  fi
  cmake --build "$BUILD" --target bench_transfer_engine >/dev/null
fi
ENGINE=$BUILD/bench/bench_transfer_engine

# Files live in memory when possible, so that disk write-back does not swamp the
# difference between the clients (TRANSFER_DIR overrides).
BASE=${TRANSFER_DIR:-/dev/shm}
[ -d "$BASE" ] && [ -w "$BASE" ] || BASE=/tmp
WORK=$(mktemp -d "$BASE/corvane-bench-XXXXXX")
VSFTPD_PID=
cleanup() {
  if [ -n "$VSFTPD_PID" ]; then kill "$VSFTPD_PID" 2>/dev/null || true; wait "$VSFTPD_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# vsftpd: anonymous, a root-owned read-only anon_root with a writable "pub".
chmod 755 "$WORK"
mkdir -p "$WORK/anon/pub" "$WORK/empty" "$WORK/local"
chmod 555 "$WORK/anon" "$WORK/empty"
chown ftp:ftp "$WORK/anon/pub"
PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$WORK/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$PORT
background=NO
anonymous_enable=YES
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
anon_root=$WORK/anon
ftp_username=ftp
secure_chroot_dir=$WORK/empty
pasv_enable=YES
port_enable=YES
pasv_min_port=47000
pasv_max_port=47999
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
xferlog_enable=NO
CONF
chown root:root "$WORK/vsftpd.conf"
chmod 600 "$WORK/vsftpd.conf"
/usr/sbin/vsftpd "$WORK/vsftpd.conf" >"$WORK/vsftpd.out" 2>&1 &
VSFTPD_PID=$!
for _ in $(seq 50); do
  curl -s --max-time 1 "ftp://127.0.0.1:$PORT/" --user anonymous:bench@ >/dev/null 2>&1 && break
  sleep 0.1
done

head -c "${SIZE_MB}M" /dev/urandom >"$WORK/anon/pub/big.bin"
chmod 644 "$WORK/anon/pub/big.bin"
cp "$WORK/anon/pub/big.bin" "$WORK/local/up.bin"
BYTES=$(stat -c %s "$WORK/local/up.bin")
URL="ftp://127.0.0.1:$PORT/pub"

now() { date +%s.%N; }
# Prints the seconds one command took.
timed() { t0=$(now); "$@" >/dev/null; t1=$(now); echo "$t1 - $t0" | bc -l; }

# Both clients are timed the same way: the whole process, login included.
engine_get() { timed "$ENGINE" get 127.0.0.1 "$PORT" anonymous bench@ /pub big.bin "$WORK/local/engine.bin"; }
engine_put() { timed "$ENGINE" put 127.0.0.1 "$PORT" anonymous bench@ /pub "$WORK/local/up.bin" engine_up.bin; }
curl_get() { timed curl -s --ftp-pasv --user anonymous:bench@ -o "$WORK/local/curl.bin" "$URL/big.bin"; }
curl_put() { timed curl -s --ftp-pasv --user anonymous:bench@ -T "$WORK/local/up.bin" "$URL/curl_up.bin"; }

check_same() {
  a=$(sha256sum <"$1" | cut -c1-64); b=$(sha256sum <"$2" | cut -c1-64)
  [ "$a" = "$b" ] || { echo "copy differs: $2" >&2; exit 1; }
}

: >"$WORK/eg"; : >"$WORK/cg"; : >"$WORK/ep"; : >"$WORK/cp"
# Each copy is checked once, then every output is removed at once, so at most
# three files of the test size exist.
checked_get=0; checked_put=0
after_get() {
  if [ $checked_get -eq 0 ] && [ -f "$WORK/local/engine.bin" ]; then
    check_same "$WORK/anon/pub/big.bin" "$WORK/local/engine.bin"; checked_get=1
  fi
  rm -f "$WORK/local/engine.bin" "$WORK/local/curl.bin"
}
after_put() {
  if [ $checked_put -eq 0 ] && [ -f "$WORK/anon/pub/engine_up.bin" ]; then
    check_same "$WORK/local/up.bin" "$WORK/anon/pub/engine_up.bin"; checked_put=1
  fi
  rm -f "$WORK/anon/pub/engine_up.bin" "$WORK/anon/pub/curl_up.bin"
}
for run in $(seq $RUNS); do
  if [ $((run % 2)) -eq 1 ]; then
    engine_get >>"$WORK/eg"; after_get; curl_get >>"$WORK/cg"; after_get
    engine_put >>"$WORK/ep"; after_put; curl_put >>"$WORK/cp"; after_put
  else
    curl_get >>"$WORK/cg"; after_get; engine_get >>"$WORK/eg"; after_get
    curl_put >>"$WORK/cp"; after_put; engine_put >>"$WORK/ep"; after_put
  fi
done
[ $checked_get -eq 1 ] && [ $checked_put -eq 1 ] || { echo "engine copies missing" >&2; exit 1; }

median() { sort -n "$1" | sed -n "$(( (RUNS + 1) / 2 ))p"; }
rate() { echo "$BYTES / $1 / 1048576" | bc -l; }
EG=$(median "$WORK/eg"); CG=$(median "$WORK/cg"); EP=$(median "$WORK/ep"); CP=$(median "$WORK/cp")
printf 'file: %s MiB in %s, TransSize 4096, passive binary, vsftpd on loopback, %d runs each\n' "$SIZE_MB" "$BASE" "$RUNS"
printf 'RETR seconds  engine: %s  curl: %s\n' "$(tr '\n' ' ' <"$WORK/eg")" "$(tr '\n' ' ' <"$WORK/cg")"
printf 'STOR seconds  engine: %s  curl: %s\n' "$(tr '\n' ' ' <"$WORK/ep")" "$(tr '\n' ' ' <"$WORK/cp")"
printf 'RETR median MiB/s  engine %.1f  curl %.1f  ratio %.3f (goal >= 0.9)\n' "$(rate "$EG")" "$(rate "$CG")" "$(echo "$CG / $EG" | bc -l)"
printf 'STOR median MiB/s  engine %.1f  curl %.1f  ratio %.3f (goal >= 0.8)\n' "$(rate "$EP")" "$(rate "$CP")" "$(echo "$CP / $EP" | bc -l)"
"$ENGINE" wait 10 | awk '{printf "reply wait: %s CPU seconds in %s s (goal <= 0.01)\n", $2, $4}'
