#!/bin/sh
# Soak: one Corvane process (headless, driven through the automation channel)
# runs many cycles of Connect (which lists the remote side), a remote re-list cut
# short with Abort, an Abort during a login on every fourth cycle, and
# Disconnect, against vsftpd on loopback. It counts the process's open file
# descriptors (/proc/PID/fd) and threads (/proc/PID/task) after start-up and
# after the last cycle, and fails on a leak, a hang or a cycle that lost its
# listing.
#
#   bench/soak.sh [BUILD_DIR] [CYCLES]     (defaults: build, the release build, 200)
set -eu

if [ $# -eq 0 ]; then
  "$(dirname "$0")/../scripts/release_build.sh" corvane
  BUILD=$(cd "$(dirname "$0")/.." && pwd)/build
else
  BUILD=$1
fi
CYCLES=${2:-200}
PROGRAM=$BUILD/corvane
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM (build target corvane)"; exit 1; }
VSFTPD=/usr/sbin/vsftpd
[ -x $VSFTPD ] || { echo "vsftpd is not installed"; exit 1; }
[ "$(id -u)" = 0 ] || { echo "vsftpd needs root"; exit 1; }

WORK=$(mktemp -d /tmp/corvane-soak.XXXXXX)
SERVER_PID=
cleanup() {
  rc=$?
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# vsftpd: anonymous, read-only, a few files to list.
SRV=$WORK/srv
mkdir -p "$SRV/sub1" "$SRV/sub2" "$WORK/empty"
for f in a b c d e; do echo "file $f" > "$SRV/$f.txt"; done
# Enough rows that a listing takes long enough to be cut short.
for f in $(seq 1 800); do : > "$SRV/f$f.dat"; done
chmod -R a+rX "$SRV"
chmod 555 "$SRV"
PORT=$(free_port)
PASV_MIN=$(free_port)
cat > "$WORK/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$PORT
background=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$SRV
local_enable=NO
write_enable=NO
pasv_enable=YES
port_enable=YES
connect_from_port_20=NO
pasv_min_port=$PASV_MIN
pasv_max_port=$((PASV_MIN + 200))
pasv_address=127.0.0.1
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
secure_chroot_dir=$WORK/empty
xferlog_enable=NO
max_clients=0
max_per_ip=0
CONF
$VSFTPD "$WORK/vsftpd.conf" >"$WORK/vsftpd.log" 2>&1 &
SERVER_PID=$!

/usr/bin/python3 - "$PROGRAM" "$WORK" "$PORT" "$CYCLES" "$(dirname "$0")/../scripts" <<'PY'
import json, os, socket, subprocess, sys, time

program, work, port, cycles = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
sys.path.insert(0, sys.argv[5])
import ids
ID = ids.load()  # the program's control and command ids, from src/resources/ids.h

# Wait for vsftpd.
for _ in range(200):
    try:
        socket.create_connection(("127.0.0.1", port), 0.2).close()
        break
    except OSError:
        time.sleep(0.05)
else:
    sys.exit("vsftpd did not start")

sock_path = os.path.join(work, "automation.sock")
os.makedirs(os.path.join(work, "device"), exist_ok=True)
# The e-mail address for anonymous logins, so that no prompt asks for it.
with open(os.path.join(work, "registry.reg"), "w", encoding="utf-8") as reg:
    reg.write("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"
              "\"MailAddr\"=\"soak@example.invalid\"\n")
proc = subprocess.Popen([program, "--headless", "--automation=" + sock_path,
                         "--root=" + os.path.join(work, "device"),
                         "--registry=" + os.path.join(work, "registry.reg")],
                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "corvane.err"), "w"))
for _ in range(400):
    if os.path.exists(sock_path):
        break
    time.sleep(0.025)
channel = socket.socket(socket.AF_UNIX)
channel.connect(sock_path)
reader = channel.makefile("r", encoding="utf-8")
log = []

def request(**req):
    channel.sendall((json.dumps(req) + "\n").encode())
    while True:
        line = reader.readline()
        if not line:
            sys.exit("the program closed the automation channel")
        msg = json.loads(line)
        if "event" in msg:
            if msg["event"] == "log":
                log.append(msg["text"])
            continue
        return msg

def idle(timeout_ms=30000):
    answer = request(op="wait_idle", timeout_ms=timeout_ms)
    if not answer.get("ok"):
        sys.exit("hang: %s\nlast log lines:\n  %s" % (answer, "\n  ".join(log[-15:])))
    return answer

def state():
    return request(op="state")

def control(window, cid):
    for w in state()["windows"]:
        if w["handle"] == window:
            for c in w["controls"]:
                if c["id"] == cid:
                    return c
    return None

def fd_targets():
    out = []
    for fd in sorted(os.listdir("/proc/%d/fd" % proc.pid), key=int):
        try:
            out.append("%s -> %s" % (fd, os.readlink("/proc/%d/fd/%s" % (proc.pid, fd))))
        except OSError:
            pass
    return out

def counts():
    pid = proc.pid
    return len(os.listdir("/proc/%d/fd" % pid)), len(os.listdir("/proc/%d/task" % pid))

def press_abort():
    """Presses Abort as soon as the running operation has enabled it; False
    when the operation ended first."""
    while True:
        if request(op="bar_button", window="main_window", command=ID["IDC_ABORT"]).get("ok"):
            return True
        if request(op="wait_idle", timeout_ms=0).get("ok"):
            return False

def open_connection_dialog():
    request(op="command", window="main_dialog", id=ID["IDC_CONNECT"])
    for _ in range(400):
        s = state()
        if s["active"]:
            return s["active"]
        time.sleep(0.005)
    sys.exit("the connection dialog did not open")

def fill_and_connect(dialog):
    for cid, text in ((ID["IDC_HOST_HOST"], "127.0.0.1"), (ID["IDC_HOST_UID"], "anonymous"),
                      (ID["IDC_HOST_PWD"], "soak@example.invalid"), (ID["IDC_HOST_DIR"], ""),
                      (ID["IDC_HOST_PORT"], str(port))):
        answer = request(op="type", window=dialog, id=cid, text=text)
        if not answer.get("ok"):
            sys.exit("typing into the connection dialog failed: %s\n%s\n  %s" % (answer, [ (w["handle"], w["title"], w["template"]) for w in state()["windows"]], "\n  ".join(log[-15:])))
    request(op="command", window=dialog, id=ID["IDOK"])

idle()
main_dialog = state()["main_dialog"]
aborted_lists = aborted_logins = listed = 0
fd_before = threads_before = None
started = time.time()

# Cycle 0 warms up: the platform keeps the last finished worker's thread record
# (one wake-up descriptor) until the next start, so counting begins after it.
for cycle in range(cycles + 1):
    if cycle == 1:
        fd_before, threads_before = counts()
        fds_before = fd_targets()
        started = time.time()
    # Connect; the Connect worker logs in and lists the remote side.
    fill_and_connect(open_connection_dialog())
    if cycle % 4 == 2:
        # Abort during the login.
        mark = len(log)
        press_abort()
        idle()
        if "Remote Connection Aborted\n" in log[mark:]:
            aborted_logins += cycle > 0
            continue
    idle()
    files = control(main_dialog, ID["IDC_REMOTE_FILES"])
    if files is None or len(files["rows"]) < 5:
        sys.exit("cycle %d: the remote side was not listed\n  %s" % (cycle, "\n  ".join(log[-15:])))
    listed += cycle > 0
    # A remote re-list (Enter in the remote pattern box), cut short by Abort.
    mark = len(log)
    request(op="key", window="main_dialog", id=ID["IDC_REMOTE_PATTERN"], vk=13)
    press_abort()
    idle()
    if "Remote Operation Aborted\n" in log[mark:]:
        aborted_lists += cycle > 0
    # Disconnect.
    request(op="command", window="main_dialog", id=ID["IDC_DISCONNECT"])
    idle()

fd_after, threads_after = counts()
fds_after = fd_targets()
elapsed = time.time() - started
request(op="command", window="main_dialog", id=ID["IDC_CLOSE"])
try:
    code = proc.wait(timeout=20)
except subprocess.TimeoutExpired:
    proc.kill()
    sys.exit("hang: the program did not end after Close")

print("soak: %d cycles in %.1f s (%.1f ms a cycle); %d listed, %d re-lists and %d logins aborted"
      % (cycles, elapsed, 1000 * elapsed / cycles, listed, aborted_lists, aborted_logins))
print("soak: open file descriptors %d before, %d after; threads %d before, %d after; exit code %d"
      % (fd_before, fd_after, threads_before, threads_after, code))
ok = fd_after <= fd_before and threads_after <= threads_before and code == 0
print("soak: " + ("no leak" if ok else "LEAK or bad exit"))
if not ok:
    print("descriptors before:\n  " + "\n  ".join(fds_before))
    print("descriptors after:\n  " + "\n  ".join(fds_after))
    with open(os.path.join(work, "corvane.err"), encoding="utf-8", errors="replace") as err:
        print("".join(err.readlines()[-40:]))
sys.exit(0 if ok else 1)
PY
