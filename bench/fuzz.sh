#!/bin/sh
# Builds the listing fuzz targets with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for SECONDS (default 60), starting from
# the seed corpus in fuzz/corpus/<target>. New inputs go to a scratch corpus so
# the seeds stay as committed. Exits non-zero on a crash, a sanitizer report or a
# hang (an input that runs longer than 10 seconds).
#
#   bench/fuzz.sh [SECONDS]
#   bench/fuzz.sh --reseed    rewrites the seeds from the parser test cases
set -eu

if [ "${1:-}" = "--reseed" ]; then
  here=$(cd "$(dirname "$0")/.." && pwd)
  out=${FUZZ_OUT:-$here/build-fuzz}
  mkdir -p "$out" "$here/fuzz/corpus/parse_listing_line" "$here/fuzz/corpus/listing_read"
  ${CXX_FUZZ:-clang++} -std=c++20 -I"$here/src" -I"$here/tests" -o "$out/write_corpus" \
    "$here/fuzz/seed/write_corpus.cpp" "$here/tests/listing/parser_cases.cpp" \
    "$here/src/listing/parsed_line.cpp" "$here/src/platform/text/encoding.cpp"
  "$out/write_corpus" "$here/fuzz/corpus"
  echo "seeds written to $here/fuzz/corpus"
  exit 0
fi

seconds=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_OUT:-$here/build-fuzz}
mkdir -p "$out"

cxx=${CXX_FUZZ:-clang++}
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$here/src"

parsers="$here/src/listing/listing_fields.cpp $here/src/listing/parsed_line.cpp $(ls "$here"/src/listing/parse_*.cpp)"
text="$here/src/platform/text/encoding.cpp $here/src/platform/text/format.cpp"
files="$(ls "$here"/src/platform/files/*.cpp)"

build() {
  name=$1
  shift
  echo "building $name"
  # shellcheck disable=SC2086
  $cxx $flags -o "$out/$name" "$here/fuzz/$name.cpp" "$@"
}

build parse_listing_line $parsers $text
build listing_read $parsers $text $files "$here/src/listing/listing_read.cpp" "$here/src/ftp/file_line.cpp"

status=0
for name in parse_listing_line listing_read; do
  work="$out/corpus-$name"
  mkdir -p "$work"
  echo "running $name for $seconds seconds"
  if ! "$out/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/$name-" "$work" "$here/fuzz/corpus/$name" >"$out/$name.log" 2>&1; then
    echo "$name FAILED; see $out/$name.log"
    tail -n 30 "$out/$name.log"
    status=1
  elif grep -qE "runtime error|ERROR: AddressSanitizer|ERROR: libFuzzer" "$out/$name.log"; then
    echo "$name: sanitizer report; see $out/$name.log"
    grep -E "runtime error|ERROR:" "$out/$name.log" | head -n 10
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$out/$name.log" || true
    echo "$name: no crash, no sanitizer report, no hang"
  fi
done
exit $status
