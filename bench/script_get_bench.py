#!/usr/bin/env python3
"""Many small files fetched by a script's GET lines beside lftp's mget; see
bench/script_get.sh."""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_bench as pb  # noqa: E402


def whole_copies(names, want_dir, got_dir):
    return sum(1 for n in names
               if os.path.isfile(os.path.join(got_dir, n))
               and filecmp.cmp(os.path.join(want_dir, n), os.path.join(got_dir, n), shallow=False))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--files", type=int, default=1000)
    args = ap.parse_args()
    binary = os.path.join(args.build, "corvane")
    work = tempfile.mkdtemp(prefix="corvane-script-get-", dir="/tmp")
    os.chmod(work, 0o755)
    server = pb.Vsftpd(work)
    src = os.path.join(server.pub, "many")
    os.makedirs(src)
    names = ["f%04d.bin" % i for i in range(1, args.files + 1)]
    for n in names:
        with open(os.path.join(src, n), "wb") as out:
            out.write(os.urandom(4096))
    os.system("chown -R ftp '%s'" % server.pub)
    rates = {}
    failures = []

    def program(passive, run):
        label = "program " + ("passive" if passive else "defaults")
        d = tempfile.mkdtemp(prefix="run-", dir=work)
        root = os.path.join(d, "root")
        os.makedirs(os.path.join(root, "in"))
        reg = os.path.join(d, "registry.reg")
        with open(reg, "w") as f:
            f.write("Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane]\n"
                    "\"MailAddr\"=\"bench@\"\n")
            if passive:
                f.write("\"UserFlags\"=dword:%08x\n" % (160 | 256))
            f.write("\n[HKEY_LOCAL_MACHINE\\Software\\Brenlow\\Corvane\\bench]\n"
                    "\"Host\"=\"127.0.0.1\"\n\"Uid\"=\"anonymous\"\n\"FtpPort\"=dword:%08x\n" % server.port)
        script = os.path.join(d, "fetch.txt")
        with open(script, "w") as f:
            f.write("LCD \\in\nCONNECT bench anonymous bench@\nCD /pub/many\n")
            for n in names:
                f.write("GET %s\n" % n)
            f.write("QUIT\n")
        argv = [binary, "--headless", "--root=" + root, "--registry=" + reg, script]
        t0 = time.perf_counter()
        code = subprocess.call(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        wall = time.perf_counter() - t0
        good = whole_copies(names, src, os.path.join(root, "in"))
        if code != 0 or good != len(names):
            failures.append("%s run %d: exit %d, %d of %d whole" % (label, run, code, good, len(names)))
        rates.setdefault(label, []).append(len(names) / wall)
        shutil.rmtree(d, ignore_errors=True)

    def lftp(passive, run):
        label = "lftp " + ("passive" if passive else "active")
        d = tempfile.mkdtemp(prefix="lftp-", dir=work)
        wall, _, code = pb.run_peer(pb.lftp_argv(server.port, passive,
                                                 "cd pub/many; lcd %s; mget *.bin" % d))
        good = whole_copies(names, src, d)
        if code != 0 or good != len(names):
            failures.append("%s run %d: exit %d, %d of %d whole" % (label, run, code, good, len(names)))
        rates.setdefault(label, []).append(len(names) / wall)
        shutil.rmtree(d, ignore_errors=True)

    try:
        for run in range(args.runs):
            for passive in (False, True):
                pair = [lambda: program(passive, run), lambda: lftp(passive, run)]
                if run % 2:
                    pair.reverse()
                for step in pair:
                    step()
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)

    print("%d files of 4 KiB fetched by script GET lines, %d runs (median files/s)" % (len(names), args.runs))
    for label in sorted(rates):
        print("  %-18s %8.1f files/s" % (label, pb.median(rates[label])))
    for prog, peer in (("program defaults", "lftp active"), ("program passive", "lftp passive")):
        if prog in rates and peer in rates:
            ratio = pb.median(rates[prog]) / pb.median(rates[peer])
            print("  ratio %s / %s: %.2f (goal >= 0.5)" % (prog, peer, ratio))
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
