#!/usr/bin/env bash
# Installs the release build and checks what a user gets:
#
#   install_test.sh build   SRC REL              configure and build the release build REL
#   install_test.sh prefix  SRC REL VERSION      cmake --install --prefix into a scratch folder
#   install_test.sh destdir SRC REL VERSION      DESTDIR=scratch cmake --install (prefix /usr/local)
#   install_test.sh deb     SRC REL VERSION      cpack -G DEB, the packages' fields and files,
#                                                then the package installed into a scratch root;
#                                                the checked packages are kept in REL/deb/
#
# Each installed tree is checked the same way: the program runs --version, is
# stripped with its debug information beside it, finds its help pages and its
# display module from where it is installed (Help > Contents through the
# automation channel; a display run on Qt's offscreen platform), the desktop
# entry, the icons, the metainfo and the man page.
set -euo pipefail
mode=$1 src=$2 rel=$(realpath -m "$3") version=${4:-}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ "$mode" = build ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$src" -B "$rel" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=OFF \
    -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF -DCORVANE_WERROR=ON "${launcher[@]}" >/dev/null
  cmake --build "$rel"
  exit 0
fi

[ -x "$rel/corvane" ] || fail "no release build in $rel (run: $0 build $src $rel)"
work=$(mktemp -d /tmp/corvane-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Nothing of the caller's settings may point the program at other help pages.
unset CORVANE_HELP_DIR CORVANE_ROOT CORVANE_REGISTRY

# has TEXT PATTERN: grep on a captured text (a pipe into grep -q can kill the
# writer with SIGPIPE, which pipefail counts as a failure).
has() { grep -q -- "$2" <<<"$1"; }

build_id() { readelf -n "$1" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p'; }

# check_tree ROOT PREFIX [DEBUG_ROOT]: the files of an installation whose prefix
# is PREFIX, found under ROOT (the DESTDIR, or / for --prefix); the debug file
# is looked for under DEBUG_ROOT (default: the same tree).
check_tree() {
  local root=$1 prefix=$2 debug_root=${3:-$1$2}
  local top=$root$prefix bin=$root$prefix/bin/corvane
  [ -x "$bin" ] || fail "no program at $bin"

  local out
  out=$("$bin" --version) || fail "$bin --version failed"
  [ "$out" = "Corvane version $version (CE)" ] || fail "--version printed: $out"
  has "$("$bin" --help)" "--root=DIR" || fail "--help lacks the options"

  # Stripped, and the debug information found by its build id.
  has "$(readelf -S -W "$bin")" '\.debug_info' && fail "$bin still holds debug information"
  local id
  id=$(build_id "$bin")
  [ -n "$id" ] || fail "$bin has no build id"
  local debug=$debug_root/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  [ -f "$debug" ] || fail "no debug file $debug"
  has "$(readelf -S -W "$debug" 2>/dev/null)" '\.debug_info' || fail "$debug holds no debug information"

  # Help > Contents (menu command CMD_MENU_CONTENTS) opens the installed contents page.
  mkdir -p "$work/stub" "$work/dev"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' "$work/opened" >"$work/stub/xdg-open"
  chmod +x "$work/stub/xdg-open"
  rm -f "$work/opened"
  local contents
  contents=$(python3 "$src/scripts/ids.py" CMD_MENU_CONTENTS) || fail "no id CMD_MENU_CONTENTS"
  printf '%s\n' '{"op":"wait_idle"}' "{\"op\":\"menu_item\",\"window\":\"main_window\",\"command\":$contents}" \
    '{"op":"wait_idle"}' |
    PATH="$work/stub:$PATH" timeout 60 "$bin" --headless --root="$work/dev" --registry="$work/reg.reg" \
      --automation=- >"$work/automation.out" || fail "the program failed: $(cat "$work/automation.out")"
  for _ in $(seq 100); do [ -s "$work/opened" ] && break; sleep 0.1; done
  local page
  page=$(cat "$work/opened" 2>/dev/null) || fail "Help > Contents opened nothing: $(cat "$work/automation.out")"
  [ "$page" = "$(realpath "$top/share/corvane/help/Corvane.htc.html")" ] || fail "Help > Contents opened '$page'"

  # The Qt display module, when the build has one, is found and loaded from
  # where it is installed (offscreen: no display server needed).
  if [ -f "$rel/corvane-qt.so" ]; then
    local module=$top/lib/corvane/corvane-qt.so
    [ -f "$module" ] || fail "no display module at $module"
    has "$(readelf -S -W "$module")" '\.debug_info' && fail "$module still holds debug information"
    printf '%s\n' '{"op":"wait_idle"}' |
      QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" timeout 60 "$bin" --root="$work/dev" \
        --registry="$work/reg.reg" --automation=- >"$work/display.out" 2>"$work/display.err" ||
      fail "the display run failed: $(cat "$work/display.err")"
    has "$(cat "$work/display.err")" "running headless" && fail "the display module was not used: $(cat "$work/display.err")"
    has "$(cat "$work/display.out")" '"ok":true' || fail "the display run answered nothing: $(cat "$work/display.err")"
  fi

  desktop-file-validate "$top/share/applications/corvane.desktop" || fail "desktop entry"
  grep -qx 'GenericName=FTP Client' "$top/share/applications/corvane.desktop" || fail "desktop entry GenericName"
  grep -qx 'Icon=corvane' "$top/share/applications/corvane.desktop" || fail "desktop entry Icon"
  local n
  for n in 16 32 48 64 128; do
    out=$(file "$top/share/icons/hicolor/${n}x$n/apps/corvane.png")
    has "$out" "PNG image data, $n x $n, 8-bit/color RGBA" || fail "icon ${n}x$n: $out"
  done
  grep -q '<svg' "$top/share/icons/hicolor/scalable/apps/corvane.svg" || fail "scalable icon"

  appstreamcli validate --no-net "$top/share/metainfo/org.corvane.Corvane.metainfo.xml" >"$work/as.out" 2>&1 ||
    fail "metainfo: $(cat "$work/as.out")"

  local man=$top/share/man/man1/corvane.1.gz
  MANWIDTH=80 man --warnings -l "$man" >"$work/man.txt" 2>"$work/man.err" || fail "man -l failed: $(cat "$work/man.err")"
  [ ! -s "$work/man.err" ] || fail "man -l warned: $(cat "$work/man.err")"
  for want in "SCRIPT FILES" "FILES" "--root=DIR" "registry.reg" "Corvane $version"; do
    grep -q -- "$want" "$work/man.txt" || fail "the man page lacks '$want'"
  done
  echo "ok: $top"
}

case $mode in
  prefix)
    cmake --install "$rel" --prefix "$work/p" >/dev/null
    check_tree "" "$work/p"
    ;;
  destdir)
    DESTDIR="$work/d" cmake --install "$rel" --prefix /usr/local >/dev/null
    check_tree "$work/d" /usr/local
    [ "$(ls -A "$work/d")" = usr ] && [ "$(ls -A "$work/d/usr")" = local ] || fail "files outside the prefix"
    ;;
  deb)
    (cd "$work" && cpack -G DEB --config "$rel/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
    arch=$(dpkg --print-architecture)
    deb=$work/pkg/corvane_${version}_$arch.deb
    dbg=$work/pkg/corvane-dbgsym_${version}_$arch.deb
    [ -f "$deb" ] && [ -f "$dbg" ] || fail "packages: $(ls "$work/pkg")"
    dpkg-deb -I "$deb"
    dpkg-deb -c "$deb"
    [ "$(dpkg-deb -f "$deb" Package)" = corvane ] || fail "Package"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture"
    [ "$(dpkg-deb -f "$deb" Section)" = net ] || fail "Section"
    description=$(dpkg-deb -f "$deb" Description)
    [ "${description%%$'\n'*}" = "two-pane graphical FTP client" ] || fail "Description: $description"
    # Dependencies computed from the binary.
    depends=$(dpkg-deb -f "$deb" Depends)
    has "$depends" 'libc6 (>=' || fail "Depends: $depends"
    has "$depends" 'libstdc++6' || fail "Depends: $depends"
    if [ -f "$rel/corvane-qt.so" ]; then
      has "$depends" 'libqt6widgets6' || fail "Depends: $depends"
    fi
    contents=$(dpkg-deb -c "$deb")
    has "$contents" ' \./usr/bin/corvane$' || fail "no /usr/bin/corvane in the package"
    has "$contents" '/usr/lib/debug' && fail "debug information in the main package"
    [ "$(dpkg-deb -f "$dbg" Depends)" = "corvane (= $version)" ] || fail "dbgsym Depends"
    # Installed by dpkg into a scratch root where dpkg may run here, else
    # unpacked. Only unpacked, not configured: the maintainer scripts (an
    # ldconfig call CPack adds for the module under /usr/lib) would run on this
    # machine, not in the scratch root.
    scratch=$work/root
    mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
    touch "$scratch/var/lib/dpkg/status"
    if dpkg --root="$scratch" --log=/dev/null --force-not-root --force-depends \
      --unpack "$deb" "$dbg" >"$work/dpkg.out" 2>&1; then
      has "$(dpkg --root="$scratch" -s corvane)" '^Status: install ok unpacked' || fail "dpkg status"
      has "$(dpkg --root="$scratch" -L corvane)" '^/usr/bin/corvane$' || fail "dpkg -L"
      echo "installed with dpkg --root --unpack"
    else
      echo "dpkg --root not possible here ($(tail -1 "$work/dpkg.out")); unpacking with dpkg -x"
      dpkg -x "$deb" "$scratch"
      dpkg -x "$dbg" "$scratch"
    fi
    check_tree "$scratch" /usr
    # Kept for scripts/test.sh, which lists them in its output.
    mkdir -p "$rel/deb"
    cp "$deb" "$dbg" "$rel/deb/"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
