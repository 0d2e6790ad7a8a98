#!/usr/bin/env python3
"""Start-up to the first idle moment, memory at idle, and connect-to-listing,
the program (headless and under Xvfb) beside lftp; see bench/startup.sh."""
import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_bench as pb  # noqa: E402

IDLE_PAUSE = 0.5  # seconds at idle before the memory is read


def program_run(binary, work, server, headless, env):
    """(start to idle s, idle RSS kB, peak kB, connect-to-listing s, Qt mapped)."""
    p = pb.Program(binary, work, "startup", headless=headless, env=env)
    try:
        idle, _ = p.wait_idle(30)
        started = time.perf_counter() - p.started
        if not idle:
            raise RuntimeError("program not idle")
        time.sleep(IDLE_PAUSE)
        rss = pb.proc_rss_kb(p.proc.pid)
        peak = pb.proc_rss_kb(p.proc.pid, "VmHWM:")
        with open("/proc/%d/maps" % p.proc.pid) as f:
            qt = "libQt6" in f.read()
        listing = p.connect(server.port)
        return started, rss, peak, listing, qt
    finally:
        p.close()


class Lftp:
    """lftp reading commands from a pipe; a command list is done when the
    marker it echoes comes back."""

    def __init__(self):
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(["lftp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        self.buf = b""

    def run(self, commands, marker, timeout=60):
        self.proc.stdin.write((commands + "; echo " + marker + "\n").encode())
        self.proc.stdin.flush()
        deadline = time.time() + timeout
        while marker.encode() + b"\n" not in self.buf:
            ready, _, _ = select.select([self.proc.stdout], [], [], max(0, deadline - time.time()))
            if not ready:
                raise RuntimeError("lftp did not answer")
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("lftp ended")
            self.buf += chunk
        self.buf = b""

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(10)


def lftp_run(server):
    lf = Lftp()
    try:
        lf.run("set cmd:interactive no", "ready")
        started = time.perf_counter() - lf.started
        time.sleep(IDLE_PAUSE)
        rss = pb.proc_rss_kb(lf.proc.pid)
        peak = pb.proc_rss_kb(lf.proc.pid, "VmHWM:")
        t0 = time.perf_counter()
        lf.run("open -u anonymous,bench@ -p %d 127.0.0.1; cd pub; ls" % server.port, "listed")
        listing = time.perf_counter() - t0
        return started, rss, peak, listing, False
    finally:
        lf.close()


def start_xvfb():
    if shutil.which("Xvfb") is None:
        return None, None
    for n in range(90, 120):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1024x768x24", "-nolisten",
                                     "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists("/tmp/.X11-unix/X%d" % n):
                    return proc, ":%d" % n
                time.sleep(0.05)
            proc.kill()
            proc.wait()
    return None, None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--dir", default="/tmp", help="where the device roots and registry files live "
                    "(the connect saves the session there, with fsync)")
    args = ap.parse_args()
    binary = os.path.join(args.build, "corvane")
    work = tempfile.mkdtemp(prefix="corvane-startup-", dir=args.dir)
    os.chmod(work, 0o755)
    server = pb.Vsftpd(work)
    for i in range(20):
        with open(os.path.join(server.pub, "file%02d" % i), "wb") as f:
            f.write(b"x" * (100 * i))
    xvfb, display = start_xvfb()
    headless_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    kinds = [("program headless", lambda: program_run(binary, work, server, True, headless_env))]
    if display:
        xenv = dict(headless_env, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        kinds.append(("program Xvfb", lambda: program_run(binary, work, server, False, xenv)))
    kinds.append(("lftp", lambda: lftp_run(server)))
    results = {}
    try:
        for run in range(args.runs):
            for label, fn in kinds[run % len(kinds):] + kinds[:run % len(kinds)]:
                results.setdefault(label, []).append(fn())
    finally:
        server.stop()
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

    print("machine: %d cores (nproc), load average %s" % (os.cpu_count(),
          " ".join(open("/proc/loadavg").read().split()[:3])))
    print("program: %s; %d runs alternating which goes first; medians; registry files in %s"
          % (binary, args.runs, args.dir))
    print("start to idle: program until its automation channel answers wait_idle; lftp until it "
          "echoes its first command")
    print("connect-to-listing: program from OK in the connection dialog to idle with the listing "
          "shown; lftp from a running process to the end of open, cd pub, ls")
    lftp = [pb.median([r[i] for r in results["lftp"]]) for i in range(4)]
    print("%-17s %12s %12s %12s %14s %8s" % ("", "start ms", "idle RSS kB", "peak kB",
                                             "connect-list ms", "Qt maps"))
    for label, _ in kinds:
        rs = results[label]
        m = [pb.median([r[i] for r in rs]) for i in range(4)]
        print("%-17s %12.1f %12d %12d %14.1f %8s" % (label, m[0] * 1000, m[1], m[2], m[3] * 1000,
                                                     "yes" if any(r[4] for r in rs) else "no"))
        if label != "lftp":
            print("%-17s %12.2f %12.2f %12.2f %14.2f   (x lftp)" % ("", m[0] / lftp[0], m[1] / lftp[1],
                                                                   m[2] / lftp[2], m[3] / lftp[3]))
    head = [pb.median([r[i] for r in results["program headless"]]) for i in range(4)]
    print("goal: headless idle RSS <= lftp's: %s (%.2f)" % ("met" if head[1] <= lftp[1] else "MISSED",
                                                          head[1] / lftp[1]))
    print("goal: connect-to-listing <= 1.0 x lftp: %s (%.2f)" % (
        "met" if head[3] <= lftp[3] else "MISSED", head[3] / lftp[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
