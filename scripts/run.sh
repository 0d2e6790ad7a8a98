#!/usr/bin/env bash
# Builds the release build of Corvane into build/ and starts it with the given
# arguments. The sanitized test build lives apart, in build-test/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/release_build.sh
exec ./build/corvane "$@"
