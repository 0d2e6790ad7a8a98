#!/usr/bin/env bash
# Installs the Debian packages Corvane needs to build, run and test. Only what is
# missing is installed; sudo is used when not root.
set -euo pipefail
# To build and run the program (help2man writes the man page at build time).
want_build=(cmake g++ make ninja-build qt6-base-dev xdg-utils help2man libssl-dev)
# The test suite, the benchmarks, and the checks of the installed files and the package.
want_test=(libgtest-dev libgmock-dev python3-pyftpdlib python3-openssl openssl vsftpd curl lftp xvfb xauth clang libclang-rt-dev
  desktop-file-utils appstream man-db dpkg-dev file openbox xdotool)
pkgs=("${want_build[@]}")
if [ "${1:-}" = "--test" ]; then pkgs+=("${want_test[@]}"); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
