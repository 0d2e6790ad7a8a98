#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots/ of Corvane under Xvfb with the Qt
# display: the main window in the large and small layouts, at 1280 x 900, during
# a slow receive with its progress bar and at a scale factor of 2, DLG_INPUT,
# DLG_OPTIONS, a message box, a message box and a dialog over the moved main
# window, DLG_HOST (opened by the Connect worker) and the debug window. The
# program is driven through its automation
# channel; a fresh device root and registry are used, so nothing of the user's
# own settings shows.
#
#   scripts/screenshot.sh [build directory]     (default: build, the release build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ $# -eq 0 ]; then
  ./scripts/release_build.sh corvane
elif [ ! -x "$build/corvane" ]; then
  echo "screenshot.sh: no program at $build/corvane" >&2
  exit 1
fi
# Xvfb, ImageMagick's import, a window manager for the captions and xdotool to
# move a window as a user would.
if ! command -v import >/dev/null || ! command -v xvfb-run >/dev/null || ! command -v openbox >/dev/null ||
   ! command -v xdotool >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -qq xvfb xauth imagemagick openbox xdotool >/dev/null || true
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
# requests, "shot NAME" takes a picture of the screen ("screen NAME" without
# cutting off the empty border), "sleep S" waits S seconds, "xdotool ARGS" runs
# xdotool (the program's window is %MAIN%). SHOT_SCREEN=WxH sets a larger X screen.
run() {
  local size=$1
  shift
  # Room for a window manager's frame around the window.
  # SHOT_MAIN_AT=X,Y has the window manager put the main window there, on a
  # screen wider by SHOT_EXTRA_W pixels (room for the debug window beside it).
  # SHOT_SCREEN=WxH sets the X screen's size outright.
  local w=$(( ${size%x*} + ${SHOT_EXTRA_W:-0} )) h=${size#*x}
  local screen=${SHOT_SCREEN:-$((w + 40))x$((h + 60))}
  SHOT_SIZE=$size xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" python3 - "$@" <<'PY'
import json, os, shutil, socket, subprocess, sys, time

work, out, size = os.environ["SHOT_WORK"], os.environ["SHOT_OUT"], os.environ["SHOT_SIZE"]
sock_path = os.path.join(work, "auto.sock")
root = os.path.join(work, "root-" + os.environ.get("SHOT_TAG", size))
os.makedirs(root, exist_ok=True)
env = dict(os.environ, CORVANE_ROOT=root,
           CORVANE_REGISTRY=os.path.join(work, "reg-%s.reg" % os.environ.get("SHOT_TAG", size)))
env.pop("QT_QPA_PLATFORM", None)
# A window manager draws the captions of the windows, when one is installed.
wm = None
for name in ("openbox", "twm"):
    if shutil.which(name):
        argv = [name]
        at = os.environ.get("SHOT_MAIN_AT")
        if name == "openbox" and at and os.path.exists("/etc/xdg/openbox/rc.xml"):
            # A rule that places the main window (its caption is "Corvane" when it appears).
            x, y = at.split(",")
            rule = ('<applications>\n<application title="Corvane" type="normal"><position force="yes">'
                    "<x>%s</x><y>%s</y></position></application>\n" % (x, y))
            rc = open("/etc/xdg/openbox/rc.xml").read().replace("<applications>", rule, 1)
            rc_path = os.path.join(work, "openbox-rc.xml")
            with open(rc_path, "w") as out_rc:
                out_rc.write(rc)
            argv += ["--config-file", rc_path]
        wm = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
    if step.startswith("shot ") or step.startswith("screen "):
        time.sleep(0.8)  # the driver repaints
        # The screen less its empty border ("screen NAME": the whole screen).
        name = step.split(" ", 1)[1]
        trim = ["-trim", "+repage"] if step.startswith("shot ") else []
        subprocess.run(["import", "-window", "root"] + trim + [os.path.join(out, name + ".png")], check=True)
    elif step.startswith("sleep "):
        time.sleep(float(step.split()[1]))
    elif step.startswith("xdotool "):
        main = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(prog.pid)],
                              capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool"] + [main if a == "%MAIN%" else a for a in step.split()[1:]], check=True)
        time.sleep(0.5)  # the window manager moves it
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

# A message box and a dialog (DLG_INPUT of local MkDir) over the main window
# after the user moved the window: each opens centred over the window, not
# where the window was.
if command -v xdotool >/dev/null; then
  SHOT_SCREEN=1024x768 SHOT_TAG=moved run 640x480 "xdotool windowmove %MAIN% 300 200" \
    '{"op":"command","window":"main_dialog","id":2640}' "screen message-box-moved-main" \
    '{"op":"close","window":"active"}' \
    '{"op":"command","window":"main_dialog","id":2150}' "screen dialog-moved-main" \
    '{"op":"close","window":"active"}'
fi

# The main window at a scale factor of 2 (a desktop's high-density screen):
# twice the size, images drawn smoothly, buttons meeting edge to edge.
QT_SCALE_FACTOR=2 SHOT_SCREEN=1360x1040 SHOT_TAG=scale2 run 640x480 "${steps[@]}" "shot main-scale2"

# The connected main window with both panes filled: a few files on the device,
# and pyftpdlib on loopback serving a small tree; then the debug window (File >
# Message Log) with the session's lines beside it: the debug window keeps its
# own place near the top left of the screen, the main window stands to its right.
if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null; then
  seed=$work/root-connected
  mkdir -p "$seed/Projects" "$seed/Photos" "$seed/Temp"
  printf 'Meeting at ten.\n' >"$seed/notes.txt"
  head -c 18432 /dev/urandom >"$seed/budget.xls"
  head -c 73216 /dev/urandom >"$seed/beach.jpg"
  remote=$work/remote
  mkdir -p "$remote/docs" "$remote/images" "$remote/incoming"
  printf 'Welcome to the test server.\n' >"$remote/README"
  head -c 204800 /dev/urandom >"$remote/release-1.0.tar.gz"
  head -c 5120 /dev/urandom >"$remote/changes.txt"
  port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -d "$remote" >/dev/null 2>&1 &
  server=$!
  trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true; rm -rf "$work"' EXIT
  sleep 1
  # Connect through the connection dialog to the server on port $1.
  connect_to() {
    connect=('{"op":"command","window":"main_dialog","id":2610}' '{"op":"wait_idle"}'
      '{"op":"type","window":"active","id":105,"text":"test server"}'
      '{"op":"type","window":"active","id":106,"text":"127.0.0.1"}'
      "{\"op\":\"type\",\"window\":\"active\",\"id\":116,\"text\":\"$1\"}"
      '{"op":"type","window":"active","id":108,"text":"anonymous"}'
      '{"op":"type","window":"active","id":109,"text":"guest@example.test"}'
      '{"op":"command","window":"active","id":1}' '{"op":"wait_idle"}')
  }
  connect_to "$port"
  # The same at 1280 x 900: stretched panes, whole dates and sizes.
  cp -r "$seed" "$work/root-stretched"
  SHOT_TAG=stretched run 1280x900 "${steps[@]}" "${connect[@]}" "shot main-stretched"
  SHOT_TAG=connected SHOT_EXTRA_W=380 SHOT_MAIN_AT=380,0 run 640x480 "${steps[@]}" \
    "${connect[@]}" "shot main-connected" \
    '{"op":"menu_item","window":"main_window","command":1610}' '{"op":"wait_idle"}' "shot debug-window"
fi
# A receive of two files from a server that sends 256 KiB a second: the
# progress bar over the transfer-type row, a few seconds in.
if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null; then
  slow=$work/slow
  mkdir -p "$slow" "$work/root-progress"
  head -c 4194304 /dev/urandom >"$slow/backup-2026-12.tar"
  head -c 1048576 /dev/urandom >"$slow/notes.zip"
  slow_port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  /usr/bin/python3 - "$slow" "$slow_port" >/dev/null 2>&1 <<'PY' &
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
ThrottledDTPHandler.read_limit = ThrottledDTPHandler.write_limit = 256 * 1024
authorizer = DummyAuthorizer()
authorizer.add_anonymous(sys.argv[1])
FTPHandler.authorizer = authorizer
FTPHandler.dtp_handler = ThrottledDTPHandler
FTPServer(("127.0.0.1", int(sys.argv[2])), FTPHandler).serve_forever()
PY
  slow_server=$!
  trap 'kill $slow_server ${server:-} 2>/dev/null; rm -rf "$work"' EXIT
  sleep 1
  connect_to "$slow_port"
  SHOT_TAG=progress run 640x480 "${steps[@]}" "${connect[@]}" \
    '{"op":"select","window":"main_dialog","id":2230,"items":[0,1]}' \
    '{"op":"command","window":"main_dialog","id":2320}' "sleep 3" "shot main-progress"
  kill $slow_server 2>/dev/null || true
fi

echo "screenshots in $out:"
ls -1 "$out"
