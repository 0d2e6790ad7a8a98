#!/usr/bin/env bash
# Prints the include graph between the folders of src/ (one line per edge, with
# the number of #include lines behind it) and fails when an edge goes against
# the layer order or the folders' graph has a cycle.
#
# Usage: scripts/include_graph.sh [SOURCE_DIR]   (default: the src/ beside this script)
#
# The order is src/layers.txt, bottom first: a folder may include only folders
# of a lower layer (and itself). Each subfolder of the platform is a node of
# its own ("platform/ui"); main.cpp is the node "main", above everything.
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

layers=()
while read -r line; do
  line=${line%%#*}
  [ -n "${line// /}" ] && layers+=("$(echo $line)")
done < layers.txt
layers+=("main")

declare -A rank
for i in "${!layers[@]}"; do
  for f in ${layers[$i]}; do rank[$f]=$i; done
done

node_of() {  # the node of a path below src/
  case $1 in
    main.cpp) echo main ;;
    platform/*/*) echo "$1" | cut -d/ -f1-2 ;;
    */*) echo "${1%%/*}" ;;
    *) echo "?" ;;
  esac
}

# Every cross-folder #include "folder/..." line, as "from to file".
edges=$(
  grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' . |
    sed -E 's|^\./||; s|^([^:]+):[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]+"(platform/[a-z_]+\|[a-z_]+)/.*|\1 \2|' |
    while read -r file target; do
      from=$(node_of "$file")
      [ "$from" = "$target" ] || echo "$from $target $file"
    done
)

status=0
echo "Include graph between the folders of src/ (from -> to: #include lines):"
while read -r count from to; do
  [ -n "$from" ] || continue
  verdict=ok
  if [ -z "${rank[$from]+x}" ]; then
    verdict="UNKNOWN FOLDER $from (add it to src/layers.txt)"
  elif [ -z "${rank[$to]+x}" ]; then
    verdict="UNKNOWN FOLDER $to (add it to src/layers.txt)"
  elif [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
    verdict="AGAINST THE ORDER"
  fi
  printf '  %-17s -> %-17s %4d  %s\n' "$from" "$to" "$count" "$verdict"
  case $verdict in
    ok) ;;
    *)
      status=1
      echo "$edges" | awk -v f="$from" -v t="$to" '$1 == f && $2 == t { print "      " $3 }'
      ;;
  esac
done < <(echo "$edges" | awk 'NF { print $1, $2 }' | sort | uniq -c)

# A cycle among the folders: with every edge down the order there is none;
# tsort names the members of each loop it finds.
loops=$(echo "$edges" | awk 'NF { print $1, $2 }' | sort -u | tsort 2>&1 >/dev/null |
          awk '/input contains a loop/ { if (l != "") print l; l = ""; next }
               { sub(/^tsort: /, ""); l = (l == "" ? $0 : l " " $0) }
               END { if (l != "") print l }' | sort -u || true)
if [ -n "$loops" ]; then
  echo "Cycles among the folders (members of each):"
  echo "$loops" | sed 's/^/  /'
  status=1
fi

order=$(printf '%s\n' "${layers[@]}" | sed 's/ /, /g' | paste -sd'<' | sed 's/</ < /g')
if [ $status -eq 0 ]; then
  echo "Every edge goes down the order: $order"
else
  echo "FAILED: an include goes against the order: $order" >&2
fi
exit $status
