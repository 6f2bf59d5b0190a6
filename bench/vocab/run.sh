#!/usr/bin/env bash
# Builds (the "bench" preset) and runs the vocabulary benchmarks:
#   bash bench/vocab/run.sh
# the replacement on real text against the plain algorithm and the converter,
# loading dictionaries of 53k and 1,000,000 pairs (time, peak memory), and
# pairs that feed each other.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$SRC/build/bench
DATA=$BUILD/vocab-bench-data
(cd "$SRC" && cmake --preset bench >/dev/null &&
  cmake --build --preset bench --target vocab_bench vocab_load_bench vocab_feeding_bench dadezura-cli -j2 >/dev/null)
"$SRC/bench/vocab/prepare.sh" "$DATA" >/dev/null
"$BUILD/bin/vocab_bench" "$DATA" "$BUILD/bin/dadezura-cli"

echo
[ -s "$DATA/dict-1m.db" ] || "$BUILD/bin/vocab_load_bench" --synthesize "$DATA/dict.db" 1000000 "$DATA/dict-1m.db"
for dict in "$DATA/dict.db" "$DATA/dict-1m.db"; do
  for mode in none classic longest; do "$BUILD/bin/vocab_load_bench" "$dict" "$mode"; done
done

echo
"$BUILD/bin/vocab_feeding_bench"
