#!/usr/bin/env bash
# The include graph check on small source trees: a tree that keeps the layer
# order passes; an include upwards, into a folder of the same layer, from a
# platform folder into the program, or from a folder the order does not name
# fails, naming the file.
# Usage: include_graph_test.sh PATH_TO_include_graph.sh
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# A tree of four layers and main.cpp, every include downwards.
make_tree() {
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src"/{platform/text,platform/ui,state,ftp,local,shell}
  cd "$tmp/src"
  printf '%s\n' '# bottom first' 'platform/text' 'platform/ui' 'state' 'ftp local' 'shell' >layers.txt
  echo '#pragma once' >platform/text/format.h
  echo '#include "platform/text/format.h"' >platform/ui/ui.h
  printf '#include "platform/ui/ui.h"\n#include "state/app.h"\n' >state/app.cpp
  echo '#include "state/app.h"' >ftp/connection.cpp
  printf '#include <string>\n#include "platform/text/format.h"\n' >local/local_dir.cpp
  printf '#include "ftp/connection.h"\n#include "local/local_dir.h"\n' >shell/entry.cpp
  echo '#include "shell/entry.h"' >main.cpp
  cd - >/dev/null
}

# expect STATUS TEXT... : runs the check on the tree; its exit status is STATUS
# and its output holds each TEXT.
expect() {
  local want=$1 name=$2
  shift 2
  local out status
  out=$("$check" "$tmp/src" 2>&1)
  status=$?
  local ok=1
  [ "$status" -eq "$want" ] || ok=0
  for text in "$@"; do
    grep -qF -- "$text" <<<"$out" || ok=0
  done
  if [ $ok -eq 1 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name (status $status, wanted $want; output:)"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

make_tree
expect 0 "every include downwards" "shell             -> ftp" "main              -> shell" "Every edge goes down the order"

make_tree
echo '#include "ftp/connection.h"' >>"$tmp/src/state/app.cpp"
expect 1 "an include upwards, closing a cycle" "state             -> ftp" "AGAINST THE ORDER" "state/app.cpp" \
  "Cycles among the folders"

make_tree
echo '#include "local/local_dir.h"' >>"$tmp/src/ftp/connection.cpp"
expect 1 "an include into a folder of the same layer" "ftp               -> local" "ftp/connection.cpp"

make_tree
echo '  #  include "shell/entry.h"' >>"$tmp/src/platform/ui/ui.h"
expect 1 "an indented include from a platform folder into the program" "platform/ui       -> shell" \
  "platform/ui/ui.h"

make_tree
mkdir -p "$tmp/src/extra"
echo '#include "state/app.h"' >"$tmp/src/extra/more.cpp"
expect 1 "a folder the order does not name" "UNKNOWN FOLDER extra"

[ $failures -eq 0 ]
