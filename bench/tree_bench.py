#!/usr/bin/env python3
"""A tree of small files received and sent through the program at its defaults
(and in passive mode) beside lftp's mirror; see bench/tree.sh."""
import argparse
import filecmp
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_bench as pb  # noqa: E402


def make_tree(path, dirs, files, size):
    for d in range(1, dirs + 1):
        dpath = os.path.join(path, "d%02d" % d)
        os.makedirs(dpath)
        for f in range(1, files + 1):
            with open(os.path.join(dpath, "f%03d.bin" % f), "wb") as out:
                out.write(os.urandom(size))


def same_files(want, got):
    """Files of want that exist in got with the same bytes; names missing or differing."""
    good, bad = 0, []
    for dirpath, _, names in os.walk(want):
        rel = os.path.relpath(dirpath, want)
        for n in names:
            other = os.path.join(got, rel, n)
            if os.path.isfile(other) and filecmp.cmp(os.path.join(dirpath, n), other, shallow=False):
                good += 1
            else:
                bad.append(os.path.join(rel, n))
    return good, bad


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--runs", type=int, default=4)
    ap.add_argument("--dirs", type=int, default=20)
    ap.add_argument("--files", type=int, default=100)
    ap.add_argument("--cap", type=float, default=120.0,
                    help="seconds after which the program's tree transfer is cut")
    args = ap.parse_args()
    binary = os.path.join(args.build, "corvane")
    total = args.dirs * args.files
    work = tempfile.mkdtemp(prefix="corvane-tree-", dir="/tmp")
    os.chmod(work, 0o755)
    server = pb.Vsftpd(work)
    src = os.path.join(work, "src", "tree")
    make_tree(src, args.dirs, args.files, 4096)
    shutil.copytree(src, os.path.join(server.pub, "tree"))
    os.system("chown -R ftp '%s'" % server.pub)
    rates = {}  # (direction, client) -> files per second
    failures = []

    def program_tree(direction, passive, run):
        label = "program " + ("passive" if passive else "defaults")
        root = tempfile.mkdtemp(prefix="device-", dir=work)
        if direction == "send":
            shutil.copytree(src, os.path.join(root, "tree"))  # listed when the program starts
        p = pb.Program(binary, work, "tree-%s-%d" % (direction, run), root=root)
        try:
            if passive:
                p.set_options(passive=True)
            if direction == "receive":
                p.connect(server.port, directory="pub")
                target = os.path.join(p.root, "tree")
                seconds, _, whole = p.transfer(pb.REMOTE_DIRS, "tree", pb.RECEIVE, args.cap, True)
            else:
                remote = "up-%s-%d" % ("p" if passive else "d", run)
                os.makedirs(os.path.join(server.pub, remote))
                shutil.chown(os.path.join(server.pub, remote), "ftp")
                p.connect(server.port, directory="pub/" + remote)
                target = os.path.join(server.pub, remote, "tree")
                seconds, _, whole = p.transfer(pb.LOCAL_DIRS, "tree", pb.SEND, args.cap, True)
            if not whole:
                p.proc.kill()
                p.proc.wait()
        finally:
            if p.proc.poll() is None:
                p.close()
        good, bad = same_files(src, target)
        if not whole:
            failures.append("%s %s run %d: cut after %.0f s" % (label, direction, run, seconds))
        elif bad:
            errors = [l for l in p.log if not l.startswith(("sending", "Sending", "Receiving"))][-12:]
            failures.append("%s %s run %d: %d files missing or different, e.g. %s; last log lines:\n    %s"
                            % (label, direction, run, len(bad), bad[:3], "\n    ".join(errors)))
        rates.setdefault((direction, label), []).append(
            (good / seconds, "" if whole else " (cut at %.0f s: %d files so far)" % (seconds, good)))
        shutil.rmtree(target, ignore_errors=True)
        shutil.rmtree(root, ignore_errors=True)

    def lftp_tree(direction, run, passive=True):
        if direction == "receive":
            target = os.path.join(work, "lftp-r%d" % run, "tree")
            cmd = "mirror pub/tree " + target
        else:
            remote = "up-l%s%d" % ("p" if passive else "a", run)
            os.makedirs(os.path.join(server.pub, remote))
            shutil.chown(os.path.join(server.pub, remote), "ftp")
            target = os.path.join(server.pub, remote, "tree")
            cmd = "mirror -R %s pub/%s/tree" % (src, remote)
        seconds, _, rc = pb.run_peer(pb.lftp_argv(server.port, passive, cmd))
        good, bad = same_files(src, target)
        if rc != 0 or bad:
            failures.append("lftp %s run %d: exit %d, %d files missing or different"
                            % (direction, run, rc, len(bad)))
        label = "lftp mirror" if passive else "lftp mirror active"
        rates.setdefault((direction, label), []).append((good / seconds, ""))
        shutil.rmtree(target, ignore_errors=True)

    try:
        for run in range(args.runs):
            for direction in ("receive", "send"):
                steps = [lambda: program_tree(direction, False, run),
                         lambda: program_tree(direction, True, run),
                         lambda: lftp_tree(direction, run),
                         lambda: lftp_tree(direction, run, False)]
                for step in steps[run % 4:] + steps[:run % 4]:
                    step()
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)

    print("machine: %d cores (nproc), load average %s" % (os.cpu_count(),
          " ".join(open("/proc/loadavg").read().split()[:3])))
    if os.environ.get("CORVANE_BENCH_NETWORK") == "own":
        print("network: a namespace of its own (loopback only, no other connections)")
    else:
        waiting = sum(1 for f in ("/proc/net/tcp", "/proc/net/tcp6") if os.path.exists(f)
                      for line in open(f).readlines()[1:] if line.split()[3] == "06")
        print("network: the machine's, %d connections in TIME_WAIT at the end" % waiting)
    print("tree of %d files of 4 KiB in %d directories, vsftpd on loopback, %d runs alternating "
          "which goes first; medians in files/s" % (total, args.dirs, args.runs))
    print("program: command to idle (defaults: active mode, as a first run has it); "
          "lftp mirror: the whole process, its defaults (passive), and in active mode")
    for direction in ("receive", "send"):
        lftp = pb.median([r for r, _ in rates[(direction, "lftp mirror")]])
        for label in ("program defaults", "program passive", "lftp mirror", "lftp mirror active"):
            samples = rates.get((direction, label), [])
            notes = "".join(sorted({n for _, n in samples}))
            rate = pb.median([r for r, _ in samples])
            print("%-8s %-17s %9.1f files/s  %6.2f x lftp%s" % (direction, label, rate,
                                                                 rate / lftp, notes))
        prog = pb.median([r for r, _ in rates[(direction, "program defaults")]])
        print("%-8s goal: program defaults >= 1.0 x lftp mirror: %s" % (
            direction, "met" if prog >= lftp else "MISSED (%.2f)" % (prog / lftp)))
    if failures:
        print("FAILED:")
        for f in failures:
            print("  " + f)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
