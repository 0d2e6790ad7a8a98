#!/usr/bin/env bash
# Fails when a source file in src/, tests/ or bench/ does not open with a
# comment on what it holds (the line after a "#!" line for scripts), or when a
# comment points at numbered steps of an outside document ("step 3"). Prints
# the offending files and lines. Before it looks at the tree it must find both
# faults planted in a scratch copy, so a check that broke cannot pass.
#
#   scripts/check_file_openings.sh [SOURCE_DIR]
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)

# Prints the offending files under the directory $1.
offending() (
  cd "$1"
  find src tests bench -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.py' -o -name '*.sh' \
    -o -name CMakeLists.txt \) -not -path '*/__pycache__/*' | sort | while read -r f; do
    line=$(head -n 1 "$f")
    [[ $line == '#!'* ]] && line=$(sed -n 2p "$f")
    case $f in
      *.cpp | *.h) [[ $line == //* || $line == '/*'* ]] || echo "$f: no opening comment" ;;
      *) [[ $line == '#'* || $line == '"""'* ]] || echo "$f: no opening comment" ;;
    esac
  done
  grep -rnIE --exclude-dir=help --exclude-dir=__pycache__ '\b[Ss]teps? [0-9]' src tests bench || [ $? -eq 1 ]
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src" "$scratch/tests" "$scratch/bench"
printf '#include <string>\n' >"$scratch/src/bare.cpp"
printf '// Holds a planted fault.\n// As in step 4 of the guide.\n' >"$scratch/tests/stepped.cpp"
if [ "$(offending "$scratch" | wc -l)" -ne 2 ]; then
  echo "the check does not find the planted faults" >&2
  exit 2
fi

found=$(offending "$source_dir")
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
echo "every source file opens with a comment; no comment points at numbered steps"
