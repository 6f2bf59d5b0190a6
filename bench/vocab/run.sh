#!/usr/bin/env bash
# Builds and runs the vocabulary benchmark: bench/vocab/run.sh [BUILD_DIR]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-${TMPDIR:-/tmp}/dadezura-build-bench}
cmake -S "$SRC" -B "$BUILD" -DDADEZURA_BUILD_GUI=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target vocab_bench dadezura-cli -j2 >/dev/null
"$SRC/bench/vocab/prepare.sh" "$BUILD/vocab-bench-data" >/dev/null
"$BUILD/bin/vocab_bench" "$BUILD/vocab-bench-data" "$BUILD/bin/dadezura-cli"
