#!/usr/bin/env bash
# The whole replacement (dadezura-cli replace, the 53,000-pair dictionary)
# against the converter on the same file, with the automaton cache empty
# (first start: the automaton is built and written) and filled (a cached
# start), and the load of the 1,000,000-pair dictionary from the cache:
#   bash bench/vocab/cache.sh [BUILD_DIR] [RUNS]
# BUILD_DIR holds bin/dadezura-cli and bin/vocab_load_bench (default
# build/release); each figure is the median of RUNS (default 5) paired runs.
# The cache goes to a temporary XDG_CACHE_HOME, never the user's own.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$SRC/build/release}
RUNS=${2:-5}
DATA=$BUILD/vocab-bench-data
"$SRC/bench/vocab/prepare.sh" "$DATA" >/dev/null
[ -s "$DATA/dict-1m.db" ] || "$BUILD/bin/vocab_load_bench" --synthesize "$DATA/dict.db" 1000000 "$DATA/dict-1m.db"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CACHE_HOME=$WORK/cache

seconds() { # command...: wall seconds of one run
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

for name in text-1m.lngs text-20m.lngs; do
  : >"$WORK/opencc" ; : >"$WORK/first" ; : >"$WORK/cached"
  for _ in $(seq "$RUNS"); do
    seconds opencc -c s2t.json -i "$DATA/$name" -o "$WORK/out.txt" >>"$WORK/opencc"
    rm -rf "$XDG_CACHE_HOME"
    cp "$DATA/$name" "$WORK/$name"
    seconds "$BUILD/bin/dadezura-cli" replace --s2t --codepage 65001 --dict "$DATA/dict.db" "$WORK/$name" >>"$WORK/first"
    cp "$DATA/$name" "$WORK/$name"
    seconds "$BUILD/bin/dadezura-cli" replace --s2t --codepage 65001 --dict "$DATA/dict.db" "$WORK/$name" >>"$WORK/cached"
  done
  o=$(median <"$WORK/opencc"); f=$(median <"$WORK/first"); c=$(median <"$WORK/cached")
  printf '%s: opencc %.3f s; dadezura-cli first start %.3f s (%.2fx opencc), cached start %.3f s (%.2fx opencc)\n' \
    "$name" "$o" "$f" "$(echo "$f / $o" | bc -l)" "$c" "$(echo "$c / $o" | bc -l)"
done

echo
rm -rf "$XDG_CACHE_HOME"
for _ in 1 2 3; do "$BUILD/bin/vocab_load_bench" "$DATA/dict-1m.db" cached; done
ls -l "$XDG_CACHE_HOME/dadezura"
