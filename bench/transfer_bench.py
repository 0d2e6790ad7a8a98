#!/usr/bin/env python3
"""RETR and STOR through the program (automation channel) beside curl and lftp,
on one file and one vsftpd, passive and active; see bench/transfer.sh."""
import argparse
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_bench as pb  # noqa: E402

GIB = 1 << 30


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--sizes", default="512,2048", help="MiB, comma separated")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--cap", type=float, default=60.0,
                    help="seconds after which a transfer is cut and its rate taken so far")
    ap.add_argument("--modes", default="passive,active")
    ap.add_argument("--dir", default="/dev/shm")
    args = ap.parse_args()
    binary = os.path.join(args.build, "corvane")
    engine = os.path.join(args.build, "bench", "bench_transfer_engine")
    base = args.dir if os.access(args.dir, os.W_OK) else "/tmp"
    work = tempfile.mkdtemp(prefix="corvane-transfer-", dir=base)
    os.chmod(work, 0o755)
    server = pb.Vsftpd(work)
    results = {}  # (size, mode, direction, client) -> list of (seconds, cpu, bytes, whole)
    engine_results = {}
    failures = []
    try:
        for size_mb in [int(s) for s in args.sizes.split(",")]:
            run_size(args, binary, engine, work, server, size_mb, results, engine_results, failures)
    finally:
        server.stop()
        os.system("rm -rf '%s'" % work)
    report(args, results, engine_results)
    if failures:
        print("\nFAILED:")
        for f in failures:
            print("  " + f)
        return 1
    return 0


def record(results, key, seconds, cpu, nbytes, whole):
    results.setdefault(key, []).append((seconds, cpu, nbytes, whole))


def run_size(args, binary, engine, work, server, size_mb, results, engine_results, failures):
    nbytes = size_mb << 20
    src = os.path.join(server.pub, "big.bin")
    with open(src, "wb") as f:
        remaining = nbytes
        while remaining:
            block = os.urandom(min(remaining, 1 << 24))
            f.write(block)
            remaining -= len(block)
    os.chmod(src, 0o644)
    want = pb.sha256(src)
    local = os.path.join(work, "local")
    os.makedirs(local, exist_ok=True)
    up = os.path.join(local, "up.bin")
    os.link(src, up)

    def check(path, label):
        got = pb.sha256(path) if os.path.exists(path) else "missing"
        if got != want:
            failures.append("%d MiB %s: copy differs (%s)" % (size_mb, label, got[:16]))
        os.unlink(path) if os.path.exists(path) else None

    for mode in args.modes.split(","):
        passive = mode == "passive"
        # One program at its first-run defaults and one with TransSize 4096 typed
        # in Options; each has the upload file in its device root.
        settings = {"defaults": None, "ts4096": 4096}
        programs = {}
        capped = set()  # (setting, direction) cut at the cap once: not run again

        def program(setting):
            if programs.get(setting) is None:
                p = pb.Program(binary, work, "prog-%s-%s" % (mode, setting))
                os.link(up, os.path.join(p.root, "up_%s.bin" % setting))
                if passive or settings[setting]:
                    p.set_options(passive=passive, trans_size=settings[setting])
                p.connect(server.port)
                programs[setting] = p
            return programs[setting]

        def program_get(setting):
            p = program(setting)
            seconds, cpu, whole = p.transfer(pb.REMOTE_FILES, "big.bin", pb.RECEIVE, args.cap)
            target = os.path.join(p.root, "big.bin")
            done = os.path.getsize(target) if os.path.exists(target) else 0
            if not whole:
                p.proc.kill()
                p.proc.wait()
                programs[setting] = None
                os.unlink(target) if os.path.exists(target) else None
            else:
                check(target, "RETR program %s %s" % (mode, setting))
            return seconds, cpu, done, whole

        def program_put(setting):
            p = program(setting)
            name = "up_%s.bin" % setting
            seconds, cpu, whole = p.transfer(pb.LOCAL_FILES, name, pb.SEND, args.cap)
            target = os.path.join(server.pub, name)
            done = os.path.getsize(target) if os.path.exists(target) else 0
            if not whole:
                p.proc.kill()
                p.proc.wait()
                programs[setting] = None
                os.unlink(target) if os.path.exists(target) else None
            else:
                check(target, "STOR program %s %s" % (mode, setting))
            return seconds, cpu, done, whole

        def curl_get():
            out = os.path.join(local, "curl.bin")
            w, c, rc = pb.run_peer(pb.curl_argv(server.port, passive, [
                "-o", out, "ftp://127.0.0.1:%d/pub/big.bin" % server.port]))
            check(out, "RETR curl %s" % mode)
            return w, c, nbytes, rc == 0

        def curl_put():
            w, c, rc = pb.run_peer(pb.curl_argv(server.port, passive, [
                "-T", up, "ftp://127.0.0.1:%d/pub/curl_up.bin" % server.port]))
            check(os.path.join(server.pub, "curl_up.bin"), "STOR curl %s" % mode)
            return w, c, nbytes, rc == 0

        def lftp_get():
            out = os.path.join(local, "lftp.bin")
            w, c, rc = pb.run_peer(pb.lftp_argv(server.port, passive, "get pub/big.bin -o " + out))
            check(out, "RETR lftp %s" % mode)
            return w, c, nbytes, rc == 0

        def lftp_put():
            w, c, rc = pb.run_peer(pb.lftp_argv(server.port, passive,
                                                "put %s -o pub/lftp_up.bin" % up))
            check(os.path.join(server.pub, "lftp_up.bin"), "STOR lftp %s" % mode)
            return w, c, nbytes, rc == 0

        clients = {
            "RETR": [("program defaults", lambda: program_get("defaults")),
                     ("program TransSize 4096", lambda: program_get("ts4096")),
                     ("curl", curl_get), ("lftp", lftp_get)],
            "STOR": [("program defaults", lambda: program_put("defaults")),
                     ("program TransSize 4096", lambda: program_put("ts4096")),
                     ("curl", curl_put), ("lftp", lftp_put)],
        }
        for run in range(args.runs):
            for direction in ("RETR", "STOR"):
                order = clients[direction][run % 4:] + clients[direction][:run % 4]
                for label, fn in order:
                    setting = "defaults" if "defaults" in label else "ts4096"
                    if label.startswith("program") and (setting, direction) in capped:
                        continue
                    seconds, cpu, done, whole = fn()
                    if not whole and label.startswith("program"):
                        capped.add((setting, direction))
                    record(results, (size_mb, mode, direction, label), seconds, cpu, done, whole)
        for p in programs.values():
            if p is not None:
                p.close()

    # The engine alone (no window, no automation), passive, TransSize 4096.
    if os.path.exists(engine):
        for run in range(args.runs):
            out = os.path.join(local, "engine.bin")
            w, c, rc = pb.run_peer([engine, "get", "127.0.0.1", str(server.port), "anonymous",
                                    "bench@", "/pub", "big.bin", out])
            check(out, "RETR engine")
            record(engine_results, (size_mb, "RETR", "engine"), w, c, nbytes, rc == 0)
            w, c, rc = pb.run_peer(pb.curl_argv(server.port, True, [
                "-o", out, "ftp://127.0.0.1:%d/pub/big.bin" % server.port]))
            check(out, "RETR curl")
            record(engine_results, (size_mb, "RETR", "curl"), w, c, nbytes, rc == 0)
            w, c, rc = pb.run_peer([engine, "put", "127.0.0.1", str(server.port), "anonymous",
                                    "bench@", "/pub", up, "engine_up.bin"])
            check(os.path.join(server.pub, "engine_up.bin"), "STOR engine")
            record(engine_results, (size_mb, "STOR", "engine"), w, c, nbytes, rc == 0)
            w, c, rc = pb.run_peer(pb.curl_argv(server.port, True, [
                "-T", up, "ftp://127.0.0.1:%d/pub/curl_up.bin" % server.port]))
            check(os.path.join(server.pub, "curl_up.bin"), "STOR curl")
            record(engine_results, (size_mb, "STOR", "curl"), w, c, nbytes, rc == 0)
    os.unlink(up)
    os.unlink(src)


def summarise(samples):
    """(MB/s median, CPU s per GiB median, note)."""
    rates = [b / s / 1e6 for s, c, b, w in samples if s > 0]
    cpus = [c / (b / GIB) for s, c, b, w in samples if b > 0]
    note = "" if all(w for *_, w in samples) else " (cut at the cap: rate so far)"
    return pb.median(rates), pb.median(cpus), note


def report(args, results, engine_results):
    print("machine: %d cores (nproc), load average %s" % (os.cpu_count(),
          " ".join(open("/proc/loadavg").read().split()[:3])))
    print("vsftpd on loopback, files in %s, %d runs, clients alternating which goes first; "
          "medians" % (args.dir, args.runs))
    print("program: command to idle (the transfer and the re-listing after it), CPU from "
          "/proc/PID/stat; curl, lftp: the whole process, CPU from its rusage")
    print()
    print("%-6s %-7s %-5s %-24s %9s %10s %9s %9s" % ("MiB", "mode", "dir", "client", "MB/s",
                                                     "CPU s/GiB", "x curl", "CPU x curl"))
    keys = sorted({k[:3] for k in results}, key=lambda k: (k[0], k[1], k[2]))
    for size, mode, direction in keys:
        curl = summarise(results.get((size, mode, direction, "curl"), []))
        for label in ("program defaults", "program TransSize 4096", "curl", "lftp"):
            samples = results.get((size, mode, direction, label))
            if not samples:
                continue
            rate, cpu, note = summarise(samples)
            print("%-6d %-7s %-5s %-24s %9s %10.3f %9.3f %9.2f%s" % (
                size, mode, direction, label, "%.1f" % rate if rate >= 10 else "%.4f" % rate,
                cpu, rate / curl[0], cpu / curl[1], note))
    goals = []
    for size, mode, direction in keys:
        curl = summarise(results.get((size, mode, direction, "curl"), []))
        prog = summarise(results.get((size, mode, direction, "program defaults"), []))
        need = 1.0 if direction == "RETR" else 0.9
        goals.append("%d MiB %s %s at defaults: speed %.2f x curl (goal >= %.1f) %s; "
                     "CPU %.2f x curl (goal <= 1.1) %s" % (
                         size, mode, direction, prog[0] / curl[0], need,
                         "met" if prog[0] / curl[0] >= need else "MISSED", prog[1] / curl[1],
                         "met" if prog[1] / curl[1] <= 1.1 else "MISSED"))
    print()
    for g in goals:
        print(g)
    if engine_results:
        print()
        print("engine alone (bench_transfer_engine: no window, passive, TransSize 4096) beside curl")
        print("%-6s %-5s %-8s %9s %10s %9s" % ("MiB", "dir", "client", "MB/s", "CPU s/GiB", "x curl"))
        for size, direction in sorted({(k[0], k[1]) for k in engine_results}):
            curl = summarise(engine_results[(size, direction, "curl")])
            for label in ("engine", "curl"):
                rate, cpu, note = summarise(engine_results[(size, direction, label)])
                print("%-6d %-5s %-8s %9.1f %10.3f %9.2f" % (size, direction, label, rate, cpu,
                                                            rate / curl[0]))


if __name__ == "__main__":
    sys.exit(main())
