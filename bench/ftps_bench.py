#!/usr/bin/env python3
"""RETR and STOR with explicit TLS through the program (automation channel)
beside curl --ssl-reqd, against vsftpd with TLS on; see bench/ftps.sh."""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_bench as pb  # noqa: E402

GIB = 1 << 30
SECURITY_BOX = 117
EXPLICIT_TLS = 1


def make_certificates(work):
    """An authority and a server certificate for 127.0.0.1 signed by it."""
    ca_key, ca = os.path.join(work, "ca.key"), os.path.join(work, "ca.crt")
    key, csr, crt = (os.path.join(work, n) for n in ("srv.key", "srv.csr", "srv.crt"))
    ext = os.path.join(work, "srv.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\n")
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "check": True}
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=bench CA", "-keyout", ca_key, "-out", ca], **quiet)
    subprocess.run(["openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-subj",
                    "/CN=127.0.0.1", "-keyout", key, "-out", csr], **quiet)
    subprocess.run(["openssl", "x509", "-req", "-days", "2", "-in", csr, "-CA", ca, "-CAkey",
                    ca_key, "-CAcreateserial", "-extfile", ext, "-out", crt], **quiet)
    pem = os.path.join(work, "srv.pem")
    with open(pem, "w") as out:
        out.write(open(crt).read() + open(key).read())
    return ca, pem


def connect_tls(p, port):
    """The connection dialog with explicit TLS chosen; fails on any question."""
    p.command(pb.CONNECT)
    if not p.wait_idle(10)[1]:
        raise RuntimeError("no connection dialog")
    p.ok({"op": "select", "window": "active", "id": SECURITY_BOX, "items": [EXPLICIT_TLS]})
    for key, value in (("host", "127.0.0.1"), ("user", "anonymous"), ("password", "bench@"),
                       ("dir", "pub"), ("port", str(port))):
        p.type(pb.HOST_FIELDS[key], value)
    p.command(1, "active")
    idle, modal = p.wait_idle(120)
    if not idle or modal or not (p.main_control(pb.DISCONNECT) or {}).get("enabled"):
        raise RuntimeError("TLS login failed: %s" % p.log[-8:])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--sizes", default="512", help="MiB, comma separated")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--cap", type=float, default=120.0)
    # curl 7.88 does no TLS on an active data connection (it hangs), so the
    # comparison runs passive unless asked.
    ap.add_argument("--modes", default="passive")
    ap.add_argument("--dir", default="/dev/shm")
    args = ap.parse_args()
    binary = os.path.join(args.build, "corvane")
    base = args.dir if os.access(args.dir, os.W_OK) else "/tmp"
    work = tempfile.mkdtemp(prefix="corvane-ftps-", dir=base)
    os.chmod(work, 0o755)
    ca, pem = make_certificates(work)
    server = pb.Vsftpd(work, [
        "ssl_enable=YES", "allow_anon_ssl=YES", "force_anon_logins_ssl=YES",
        "force_anon_data_ssl=YES", "ssl_ciphers=HIGH", "rsa_cert_file=" + pem,
        "rsa_private_key_file=" + pem])
    env = dict(os.environ, SSL_CERT_FILE=ca)
    results = {}
    failures = []
    try:
        for size_mb in [int(s) for s in args.sizes.split(",")]:
            run_size(args, binary, env, ca, work, server, size_mb, results, failures)
    finally:
        server.stop()
        os.system("rm -rf '%s'" % work)
    report(args, results)
    if failures:
        print("\nFAILED:")
        for f in failures:
            print("  " + f)
        return 1
    return 0


def curl_tls(ca, port, passive, extra):
    return pb.curl_argv(port, passive, ["--ssl-reqd", "--cacert", ca] + extra)


def run_size(args, binary, env, ca, work, server, size_mb, results, failures):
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
        p = pb.Program(binary, work, "ftps-%s" % mode, env=env)
        os.link(up, os.path.join(p.root, "up.bin"))
        if passive:
            p.set_options(passive=True)
        connect_tls(p, server.port)

        def program_get():
            seconds, cpu, whole = p.transfer(pb.REMOTE_FILES, "big.bin", pb.RECEIVE, args.cap)
            check(os.path.join(p.root, "big.bin"), "RETR program %s" % mode)
            return seconds, cpu, nbytes, whole

        def program_put():
            seconds, cpu, whole = p.transfer(pb.LOCAL_FILES, "up.bin", pb.SEND, args.cap)
            check(os.path.join(server.pub, "up.bin"), "STOR program %s" % mode)
            return seconds, cpu, nbytes, whole

        def curl_get():
            out = os.path.join(local, "curl.bin")
            w, c, rc = pb.run_peer(curl_tls(ca, server.port, passive, [
                "-o", out, "ftp://127.0.0.1:%d/pub/big.bin" % server.port]))
            check(out, "RETR curl %s" % mode)
            return w, c, nbytes, rc == 0

        def curl_put():
            w, c, rc = pb.run_peer(curl_tls(ca, server.port, passive, [
                "-T", up, "ftp://127.0.0.1:%d/pub/curl_up.bin" % server.port]))
            check(os.path.join(server.pub, "curl_up.bin"), "STOR curl %s" % mode)
            return w, c, nbytes, rc == 0

        clients = {"RETR": [("program defaults", program_get), ("curl --ssl-reqd", curl_get)],
                   "STOR": [("program defaults", program_put), ("curl --ssl-reqd", curl_put)]}
        for run in range(args.runs):
            for direction in ("RETR", "STOR"):
                order = clients[direction][run % 2:] + clients[direction][:run % 2]
                for label, fn in order:
                    seconds, cpu, done, whole = fn()
                    if not whole:
                        failures.append("%d MiB %s %s %s: not finished" % (size_mb, mode, direction, label))
                    results.setdefault((size_mb, mode, direction, label), []).append(
                        (seconds, cpu, done, whole))
        p.close()
    os.unlink(up)
    os.unlink(src)


def summarise(samples):
    rates = [b / s / 1e6 for s, c, b, w in samples if s > 0]
    cpus = [c / (b / GIB) for s, c, b, w in samples if b > 0]
    return pb.median(rates), pb.median(cpus)


def report(args, results):
    print("machine: %d cores (nproc), load average %s" % (os.cpu_count(),
          " ".join(open("/proc/loadavg").read().split()[:3])))
    print("vsftpd with TLS (explicit, require_ssl_reuse on) on loopback, files in %s, %d runs, "
          "clients alternating which goes first; medians" % (args.dir, args.runs))
    print()
    print("%-6s %-7s %-5s %-18s %9s %10s %9s %11s" % ("MiB", "mode", "dir", "client", "MB/s",
                                                      "CPU s/GiB", "x curl", "CPU x curl"))
    keys = sorted({k[:3] for k in results})
    for size, mode, direction in keys:
        curl = summarise(results.get((size, mode, direction, "curl --ssl-reqd"), []))
        for label in ("program defaults", "curl --ssl-reqd"):
            samples = results.get((size, mode, direction, label))
            if samples:
                rate, cpu = summarise(samples)
                print("%-6d %-7s %-5s %-18s %9.1f %10.3f %9.3f %11.2f" % (
                    size, mode, direction, label, rate, cpu, rate / curl[0], cpu / curl[1]))
    print()
    for size, mode, direction in keys:
        curl = summarise(results.get((size, mode, direction, "curl --ssl-reqd"), []))
        prog = summarise(results.get((size, mode, direction, "program defaults"), []))
        ratio = prog[0] / curl[0]
        print("%d MiB %s %s over TLS: speed %.2f x curl (goal >= 0.9) %s" % (
            size, mode, direction, ratio, "met" if ratio >= 0.9 else "MISSED"))


if __name__ == "__main__":
    sys.exit(main())
