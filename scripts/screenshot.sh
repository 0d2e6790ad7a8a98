#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots/ of Corvane under Xvfb with the Qt
# display: the main window in the large and small layouts, DLG_INPUT,
# DLG_OPTIONS, a message box and DLG_HOST (opened by the Connect worker). The program is driven through its automation
# channel; a fresh device root and registry are used, so nothing of the user's
# own settings shows.
#
#   scripts/screenshot.sh [build directory]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/corvane" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target corvane
fi
for tool in xvfb-run import python3; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is needed" >&2; exit 1; }
done
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CORVANE_BIN="$PWD/$build/corvane" SHOT_WORK="$work" SHOT_OUT="$PWD/$out"

# One run of the program on a screen of WxH; the steps are automation
# requests, "shot NAME" takes a picture of the screen.
run() {
  local size=$1
  shift
  # Room for a window manager's frame around the window.
  local w=${size%x*} h=${size#*x}
  SHOT_SIZE=$size xvfb-run -a -s "-screen 0 $((w + 40))x$((h + 60))x24 -nolisten tcp" python3 - "$@" <<'PY'
import json, os, shutil, socket, subprocess, sys, time

work, out, size = os.environ["SHOT_WORK"], os.environ["SHOT_OUT"], os.environ["SHOT_SIZE"]
sock_path = os.path.join(work, "auto.sock")
root = os.path.join(work, "root-" + size)
os.makedirs(root, exist_ok=True)
env = dict(os.environ, CORVANE_ROOT=root, CORVANE_REGISTRY=os.path.join(work, "reg-%s.reg" % size))
env.pop("QT_QPA_PLATFORM", None)
# A window manager draws the captions of the windows, when one is installed.
wm = None
for name in ("openbox", "twm"):
    if shutil.which(name):
        wm = subprocess.Popen([name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        break
prog = subprocess.Popen([os.environ["CORVANE_BIN"], "--automation=" + sock_path, "--screen=" + size],
                        env=env, stdout=subprocess.DEVNULL)
for _ in range(200):
    if os.path.exists(sock_path):
        break
    time.sleep(0.05)
s = socket.socket(socket.AF_UNIX)
s.connect(sock_path)
f = s.makefile("rw")

def ask(req):
    f.write(json.dumps(req) + "\n")
    f.flush()
    while True:
        line = json.loads(f.readline())
        if "event" not in line:
            if "error" in line:
                sys.exit("screenshot.sh: %s -> %s" % (req, line["error"]))
            return line

ask({"op": "wait_idle"})
for step in sys.argv[1:]:
    if step.startswith("shot "):
        time.sleep(0.8)  # the driver repaints
        # The screen less its empty border.
        subprocess.run(["import", "-window", "root", "-trim", "+repage", os.path.join(out, step[5:] + ".png")],
                       check=True)
    else:
        ask(json.loads(step))
        time.sleep(0.2)
ask({"op": "close", "window": "main_window"})
try:
    prog.wait(timeout=10)
except subprocess.TimeoutExpired:
    prog.kill()
    sys.exit("screenshot.sh: the program did not end after Close")
if wm:
    wm.terminate()
PY
}

# The status history shows its two newest lines after one step back and one
# forward on its scroll bar (2720).
history='{"op":"scroll","window":"main_dialog","id":2720,"code":0,"pos":0}
{"op":"scroll","window":"main_dialog","id":2720,"code":1,"pos":0}'
mapfile -t steps <<<"$history"

run 640x480 "${steps[@]}" "shot main-large" \
  '{"op":"command","window":"main_dialog","id":2150}' "shot dlg-input" \
  '{"op":"close","window":"active"}' \
  '{"op":"command","window":"main_dialog","id":2635}' "shot dlg-options" \
  '{"op":"close","window":"active"}' \
  '{"op":"command","window":"main_dialog","id":2640}' "shot message-box" \
  '{"op":"close","window":"active"}' \
  '{"op":"command","window":"main_dialog","id":2610}' '{"op":"wait_idle"}' "shot dlg-host" \
  '{"op":"close","window":"active"}' '{"op":"wait_idle"}'
run 640x240 "${steps[@]}" "shot main-small"
echo "screenshots in $out:"
ls -1 "$out"
