#!/bin/sh
# Tree transfers: receive and send a tree of 2,000 files of 4 KiB over loopback
# against vsftpd, Corvane's operations (bench_tree_engine) beside lftp's mirror
# in the same run, three alternating runs each; prints the medians in files per
# second and the ratio Corvane / lftp. Goal: a ratio of at least 0.5.
#
#   bench/tree.sh [BUILD_DIR]     (default: build, the release build; a
#                                  sanitizer build measures the sanitizers)
set -eu

if [ $# -eq 0 ]; then
  "$(dirname "$0")/../scripts/release_build.sh" --bench bench_tree_engine
  BUILD=$(cd "$(dirname "$0")/.." && pwd)/build
else
  BUILD=$1
fi
ENGINE=$BUILD/bench/bench_tree_engine
[ -x "$ENGINE" ] || { echo "missing $ENGINE (build target bench_tree_engine)"; exit 1; }
command -v lftp >/dev/null || { echo "lftp is not installed"; exit 1; }
VSFTPD=/usr/sbin/vsftpd
[ -x $VSFTPD ] || { echo "vsftpd is not installed"; exit 1; }

DIRS=20
FILES_PER_DIR=100
FILES=$((DIRS * FILES_PER_DIR))
RUNS=3

WORK=$(mktemp -d /tmp/corvane-tree-bench.XXXXXX)
SERVER_PID=
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

now() { date +%s.%N; }
free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# The tree: $DIRS directories of $FILES_PER_DIR files of 4 KiB.
SRC=$WORK/src/tree
for d in $(seq -w 1 $DIRS); do
  mkdir -p "$SRC/d$d"
  for f in $(seq -w 1 $FILES_PER_DIR); do
    head -c 4096 /dev/urandom > "$SRC/d$d/f$f.bin"
  done
done

# vsftpd: anonymous, a root-owned root with a writable "pub".
SRV=$WORK/srv
mkdir -p "$SRV/pub" "$WORK/empty"
chmod 755 "$SRV"
cp -r "$SRC" "$SRV/pub/tree"
chown -R ftp "$SRV/pub"
PORT=$(free_port)
PASV_MIN=$(free_port)
CONF=$WORK/vsftpd.conf
cat > "$CONF" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$PORT
background=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$SRV
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
local_enable=NO
pasv_enable=YES
pasv_min_port=$PASV_MIN
pasv_max_port=$((PASV_MIN + 200))
port_enable=YES
connect_from_port_20=NO
secure_chroot_dir=$WORK/empty
seccomp_sandbox=NO
xferlog_enable=NO
max_per_ip=0
max_clients=0
CONF
chown root:root "$CONF"
$VSFTPD "$CONF" &
SERVER_PID=$!
sleep 0.5

count_files() { find "$1" -type f | wc -l; }
median() { sort -g | sed -n "$(( (RUNS + 1) / 2 ))p"; }
rate() { /usr/bin/python3 -c "import sys; print('%.1f' % ($FILES / (float(sys.argv[2]) - float(sys.argv[1]))))" "$1" "$2"; }

: > "$WORK/c_recv"; : > "$WORK/l_recv"; : > "$WORK/c_send"; : > "$WORK/l_send"
for run in $(seq 1 $RUNS); do
  # Receive.
  ROOT=$WORK/root-r$run; mkdir -p "$ROOT"
  t0=$(now)
  "$ENGINE" --root="$ROOT" --port=$PORT --mode=receive --dir=tree --remote-dir=pub --passive > "$WORK/out" 2>&1
  t1=$(now)
  [ "$(count_files "$ROOT/tree")" -eq $FILES ] || { echo "Corvane received $(count_files "$ROOT/tree") files"; cat "$WORK/out"; exit 1; }
  rate "$t0" "$t1" >> "$WORK/c_recv"
  LDIR=$WORK/lftp-r$run
  t0=$(now)
  lftp -u anonymous,bench@ -p $PORT -e "set ftp:passive-mode on; mirror pub/tree $LDIR/tree; quit" 127.0.0.1 > /dev/null 2>&1
  t1=$(now)
  [ "$(count_files "$LDIR/tree")" -eq $FILES ] || { echo "lftp received $(count_files "$LDIR/tree") files"; exit 1; }
  rate "$t0" "$t1" >> "$WORK/l_recv"

  # Send: the local tree into a fresh remote directory.
  mkdir -p "$SRV/pub/up-c$run" "$SRV/pub/up-l$run"; chown ftp "$SRV/pub/up-c$run" "$SRV/pub/up-l$run"
  ROOT=$WORK/root-s$run; mkdir -p "$ROOT"; cp -r "$SRC" "$ROOT/tree"
  t0=$(now)
  "$ENGINE" --root="$ROOT" --port=$PORT --mode=send --dir=tree --remote-dir=pub/up-c$run --passive > "$WORK/out" 2>&1
  t1=$(now)
  [ "$(count_files "$SRV/pub/up-c$run/tree")" -eq $FILES ] || { echo "Corvane sent $(count_files "$SRV/pub/up-c$run/tree") files"; cat "$WORK/out"; exit 1; }
  rate "$t0" "$t1" >> "$WORK/c_send"
  t0=$(now)
  lftp -u anonymous,bench@ -p $PORT -e "set ftp:passive-mode on; mirror -R $SRC pub/up-l$run/tree; quit" 127.0.0.1 > /dev/null 2>&1
  t1=$(now)
  [ "$(count_files "$SRV/pub/up-l$run/tree")" -eq $FILES ] || { echo "lftp sent $(count_files "$SRV/pub/up-l$run/tree") files"; exit 1; }
  rate "$t0" "$t1" >> "$WORK/l_send"
done

CR=$(median < "$WORK/c_recv"); LR=$(median < "$WORK/l_recv")
CS=$(median < "$WORK/c_send"); LS=$(median < "$WORK/l_send")
ratio() { /usr/bin/python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"; }
echo "tree of $FILES files of 4 KiB in $DIRS directories, $RUNS runs, medians in files/s"
echo "receive: corvane $CR  lftp $LR  ratio $(ratio "$CR" "$LR")"
echo "send:    corvane $CS  lftp $LS  ratio $(ratio "$CS" "$LS")"
echo "goal: ratio >= 0.5"
