#!/usr/bin/env bash
# Headless start-up time (until the version line is on standard output) and
# peak memory at idle, each beside `true` started as a process in the same run.
# Usage: bench/startup.sh [path/to/corvane] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 0 ] && ./scripts/release_build.sh corvane
bin="${1:-build/corvane}"
runs="${2:-5}"
[ -x "$bin" ] || { echo "no program at $bin (build it first)" >&2; exit 1; }
/usr/bin/python3 - "$bin" "$runs" <<'PY'
import os, subprocess, sys, tempfile, time

binary, runs = sys.argv[1], int(sys.argv[2])

def start_corvane():
    tmp = tempfile.mkdtemp(prefix="corvane-bench-")
    t0 = time.perf_counter()
    p = subprocess.Popen([binary, "--headless", "--root=" + tmp + "/device", "--registry=" + tmp + "/reg.reg"],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    for line in p.stdout:
        if b"Corvane version" in line:
            break
    elapsed = time.perf_counter() - t0
    time.sleep(0.5)  # idle
    peak_kb = 0
    with open("/proc/%d/status" % p.pid) as f:
        for l in f:
            if l.startswith("VmHWM:"):
                peak_kb = int(l.split()[1])
    p.kill()
    p.wait()
    return elapsed, peak_kb

def start_true():
    t0 = time.perf_counter()
    subprocess.run(["true"], check=True)
    return time.perf_counter() - t0

corvane = [start_corvane() for _ in range(runs)]
trues = [start_true() for _ in range(runs)]
# Peak memory of `true`: GNU time reports its child's maximum resident size
# (a child of python would count python's pages until its exec).
probe = subprocess.run(["/usr/bin/time", "-f", "%M", "true"], capture_output=True, text=True, check=True)
true_peak_kb = int(probe.stderr.strip().splitlines()[-1])

med = lambda xs: sorted(xs)[len(xs) // 2]
c_time = med([c[0] for c in corvane]) * 1000
t_time = med(trues) * 1000
c_peak = med([c[1] for c in corvane])
print("program: %s (%d runs, medians)" % (binary, runs))
print("headless start-up to version line: %8.1f ms   true: %6.1f ms   ratio %.1f" % (c_time, t_time, c_time / t_time))
print("peak memory at idle:               %8d kB   true: %6d kB   ratio %.1f" % (c_peak, true_peak_kb, c_peak / max(true_peak_kb, 1)))
PY
