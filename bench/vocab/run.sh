#!/usr/bin/env bash
# Builds (the "bench" preset) and runs the vocabulary benchmark: bench/vocab/run.sh
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$SRC/build/bench
(cd "$SRC" && cmake --preset bench >/dev/null && cmake --build --preset bench --target vocab_bench dadezura-cli -j2 >/dev/null)
"$SRC/bench/vocab/prepare.sh" "$BUILD/vocab-bench-data" >/dev/null
"$BUILD/bin/vocab_bench" "$BUILD/vocab-bench-data" "$BUILD/bin/dadezura-cli"
