#!/usr/bin/env python3
"""The pieces the benchmark scripts share: a vsftpd on loopback, the program
driven through its automation channel (docs/automation.md), the peers (curl,
lftp) run as processes, and their CPU time.

Used by bench/transfer.sh, bench/tree.sh and bench/startup.sh; not a test.
"""
import hashlib
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
import ids  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")

# Controls and commands of the main dialog, the Options and connection dialogs
# (src/resources/ids.h).
ID = ids.load()
LOCAL_DIRS, LOCAL_FILES = ID["IDC_LOCAL_DIRS"], ID["IDC_LOCAL_FILES"]
REMOTE_DIRS, REMOTE_FILES = ID["IDC_REMOTE_DIRS"], ID["IDC_REMOTE_FILES"]
SEND, RECEIVE, CONNECT, DISCONNECT = ID["IDC_SEND"], ID["IDC_RECEIVE"], ID["IDC_CONNECT"], ID["IDC_DISCONNECT"]
OPTIONS, CLOSE = ID["IDC_OPTIONS"], ID["IDC_CLOSE"]
PASSIVE_BOX, TRANS_SIZE_FIELD = ID["IDC_PASSIVE_MODE"], ID["IDC_TRANS_SIZE"]
HOST_FIELDS = {"host": ID["IDC_HOST_HOST"], "user": ID["IDC_HOST_UID"], "password": ID["IDC_HOST_PWD"],
               "dir": ID["IDC_HOST_DIR"], "port": ID["IDC_HOST_PORT"]}
OK, YES = ID["IDOK"], ID["IDYES"]


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def proc_cpu_seconds(pid):
    """User + system time of a running process, from /proc/PID/stat."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def proc_rss_kb(pid, field="VmRSS:"):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1])
    return 0


def run_peer(argv, timeout=None, env=None):
    """Runs a peer client; (wall seconds, CPU seconds from its rusage, exit code)."""
    t0 = time.perf_counter()
    p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, env=env)
    try:
        _, status, usage = os.wait4(p.pid, 0)
    except BaseException:
        p.kill()
        p.wait()
        raise
    p.returncode = os.waitstatus_to_exitcode(status)
    wall = time.perf_counter() - t0
    return wall, usage.ru_utime + usage.ru_stime, p.returncode


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        while True:
            block = f.read(1 << 22)
            if not block:
                break
            h.update(block)
    return h.hexdigest()


def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else float("nan")


class Vsftpd:
    """Anonymous vsftpd on 127.0.0.1: a root-owned read-only root whose "pub"
    takes uploads and new directories; PORT and PASV both on. Needs root."""

    def __init__(self, work, extra_conf=()):
        self.work = work
        self.root = os.path.join(work, "srv")
        self.pub = os.path.join(self.root, "pub")
        empty = os.path.join(work, "empty")
        os.makedirs(self.pub)
        os.makedirs(empty)
        os.chmod(self.root, 0o555)
        os.chmod(empty, 0o555)
        shutil.chown(self.pub, "ftp", "ftp")
        self.port = free_port()
        pasv = free_port()
        conf = os.path.join(work, "vsftpd.conf")
        with open(conf, "w") as f:
            f.write("\n".join([
                "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1",
                "listen_port=%d" % self.port, "background=NO", "anonymous_enable=YES",
                "no_anon_password=YES", "local_enable=NO", "write_enable=YES",
                "anon_upload_enable=YES", "anon_mkdir_write_enable=YES",
                "anon_other_write_enable=YES", "anon_world_readable_only=NO", "anon_umask=022",
                "anon_root=" + self.root, "ftp_username=ftp", "secure_chroot_dir=" + empty,
                "pasv_enable=YES", "pasv_min_port=%d" % pasv, "pasv_max_port=%d" % (pasv + 400),
                "port_enable=YES", "connect_from_port_20=NO", "seccomp_sandbox=NO",
                "isolate=NO", "isolate_network=NO", "xferlog_enable=NO", "max_per_ip=0",
                "max_clients=0"] + list(extra_conf) + [""]))
        os.chmod(conf, 0o600)
        self.proc = subprocess.Popen(["/usr/sbin/vsftpd", conf], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1) as s:
                    if s.recv(100).startswith(b"220"):
                        return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("vsftpd did not answer")

    def stop(self):
        self.proc.kill()
        self.proc.wait()


class Program:
    """The program at PATH, headless (or with a display when env says so), driven
    over a UNIX socket; a fresh device root and registry file each time, so the
    options are the first-run defaults until set_options changes them."""

    def __init__(self, binary, work, name, headless=True, env=None, root=None):
        self.dir = tempfile.mkdtemp(prefix=name + "-", dir=work)
        self.root = root or os.path.join(self.dir, "device")
        os.makedirs(self.root, exist_ok=True)
        self.sock_path = os.path.join(self.dir, "auto.sock")
        argv = [binary]
        if headless:
            argv.append("--headless")
        argv += ["--automation=" + self.sock_path, "--root=" + self.root,
                 "--registry=" + os.path.join(self.dir, "registry.reg")]
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.dir, "stderr"), "w"),
                                     env=env)
        self.sock = None
        deadline = time.time() + 20
        while self.sock is None:
            try:
                s = socket.socket(socket.AF_UNIX)
                s.connect(self.sock_path)
                self.sock = s
            except OSError:
                s.close()
                if time.time() > deadline or self.proc.poll() is not None:
                    raise RuntimeError("program did not open its automation socket")
                time.sleep(0.002)
        self.answers = []
        self.log = []
        self.cv = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        # The channel opens before the main window exists on a slow start.
        while not self.ok({"op": "state"}).get("main_dialog"):
            if time.time() > deadline:
                raise RuntimeError("the program showed no main window")
            time.sleep(0.005)

    def _read(self):
        buf = b""
        while True:
            try:
                chunk = self.sock.recv(65536)
            except OSError:
                chunk = b""
            if not chunk:
                with self.cv:
                    self.answers.append(None)
                    self.cv.notify_all()
                return
            buf += chunk
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                value = json.loads(line)
                with self.cv:
                    if "event" in value:
                        if value["event"] == "log":
                            self.log.append(value["text"])
                    else:
                        self.answers.append(value)
                    self.cv.notify_all()

    def request(self, req, timeout=30):
        self.sock.sendall((json.dumps(req) + "\n").encode())
        with self.cv:
            if not self.cv.wait_for(lambda: self.answers, timeout):
                raise RuntimeError("no answer to %s" % req)
            answer = self.answers.pop(0)
        if answer is None:
            raise RuntimeError("program went away during %s" % req)
        return answer

    def ok(self, req, timeout=30):
        answer = self.request(req, timeout)
        if not answer.get("ok"):
            raise RuntimeError("%s: %s" % (req, answer))
        return answer

    def wait_idle(self, timeout_s):
        """True when idle within the time (also with a question waiting)."""
        answer = self.request({"op": "wait_idle", "timeout_ms": int(timeout_s * 1000)},
                              timeout_s + 30)
        return bool(answer.get("ok")), bool(answer.get("modal"))

    def command(self, cid, window="main_dialog"):
        return self.ok({"op": "command", "window": window, "id": cid})

    def type(self, cid, text, window="active"):
        return self.ok({"op": "type", "window": window, "id": cid, "text": text})

    def cpu(self):
        return proc_cpu_seconds(self.proc.pid)

    def main_control(self, cid):
        state = self.ok({"op": "state"})
        for w in state["windows"]:
            if w["handle"] == state.get("main_dialog"):
                for c in w.get("controls", []):
                    if c.get("id") == cid:
                        return c
        return None

    def names(self, cid):
        c = self.main_control(cid) or {}
        if "rows" in c:
            return [r["texts"][0] if isinstance(r, dict) else r[0] for r in c["rows"]]
        return [i["text"] if isinstance(i, dict) else i for i in c.get("items", [])]

    def select(self, cid, name):
        names = self.names(cid)
        if name not in names:
            raise RuntimeError("%s not in list %d: %s" % (name, cid, names))
        self.ok({"op": "select", "window": "main_dialog", "id": cid, "items": [names.index(name)]})

    def set_options(self, passive=False, trans_size=None):
        self.command(OPTIONS)
        if not self.wait_idle(10)[1]:
            raise RuntimeError("no Options dialog")
        if passive:
            self.command(PASSIVE_BOX, "active")
        if trans_size is not None:
            self.type(TRANS_SIZE_FIELD, str(trans_size))
        self.command(OK, "active")
        self.wait_idle(10)

    def connect(self, port, user="anonymous", password="bench@", directory="pub"):
        """Connect through the connection dialog; seconds from OK to the listing shown."""
        self.command(CONNECT)
        if not self.wait_idle(10)[1]:
            raise RuntimeError("no connection dialog")
        for key, value in (("host", "127.0.0.1"), ("user", user), ("password", password),
                           ("dir", directory), ("port", str(port))):
            self.type(HOST_FIELDS[key], value)
        t0 = time.perf_counter()
        self.command(OK, "active")
        idle, modal = self.wait_idle(120)
        seconds = time.perf_counter() - t0
        if not idle or modal or not (self.main_control(DISCONNECT) or {}).get("enabled"):
            raise RuntimeError("login failed: %s" % self.log[-8:])
        return seconds

    def transfer(self, list_id, name, command, cap_s, question=False):
        """Selects name and starts the transfer; (seconds, CPU seconds, finished).
        A transfer still running after cap_s is left running (finished False)."""
        self.select(list_id, name)
        cpu0 = self.cpu()
        t0 = time.perf_counter()
        self.command(command)
        if question:
            idle, modal = self.wait_idle(30)
            if not modal:
                raise RuntimeError("no question before the tree transfer")
            self.command(YES, "active")
        idle, modal = self.wait_idle(cap_s)
        seconds = time.perf_counter() - t0
        return seconds, self.cpu() - cpu0, idle and not modal

    def close(self):
        try:
            self.command(CLOSE)

            self.proc.wait(10)
        except Exception:
            self.proc.kill()
            self.proc.wait()
        self.sock.close()


def lftp_argv(port, mode_passive, commands):
    return ["lftp", "-c", "set ftp:passive-mode %s; set net:max-retries 1; set xfer:clobber on; "
            "set cmd:fail-exit yes; open -u anonymous,bench@ -p %d 127.0.0.1; %s"
            % ("on" if mode_passive else "off", port, commands)]


def curl_argv(port, mode_passive, extra):
    argv = ["curl", "-s", "-S", "--user", "anonymous:bench@"]
    argv += ["--ftp-pasv"] if mode_passive else ["--ftp-port", "127.0.0.1"]
    return argv + extra
