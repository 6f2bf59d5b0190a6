#!/usr/bin/env bash
# The whole replacement (dadezura-cli replace, the 53,000-pair dictionary)
# against the converter on the same file, with the automaton cache empty
# (first start: the automaton is built and written) and filled (a cached
# start); then the start with the 1,000,000-pair dictionary, whole process
# (the replacement of a one-line file, so that the start is all there is),
# first and cached, paired with reading dict.db (`cat`) and hashing it
# (`sha256sum`), wall time, processor time and peak resident memory
# (bench/timing/time_command); and the same load in one process, split into
# reading dict.db and mapping the automaton (vocab_load_bench):
#   bash bench/vocab/cache.sh [BUILD_DIR] [RUNS]
# BUILD_DIR holds bin/dadezura-cli, bin/time_command and bin/vocab_load_bench
# (default build/release); each figure is the median of RUNS (default 5)
# paired runs. The cache and the undo journal go to a temporary
# XDG_CACHE_HOME and XDG_STATE_HOME, never the user's own.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$SRC/build/release}
RUNS=${2:-5}
DATA=$BUILD/vocab-bench-data
"$SRC/bench/vocab/prepare.sh" "$DATA" >/dev/null
[ -s "$DATA/dict-1m.db" ] || "$BUILD/bin/vocab_load_bench" --synthesize "$DATA/dict.db" 1000000 "$DATA/dict-1m.db"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CACHE_HOME=$WORK/cache XDG_STATE_HOME=$WORK/state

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
# The 1,000,000-pair start, whole process. Each round: cat, sha256sum, the
# first start (cache emptied), the cached start; each on its own line of
# "WALL CPU PEAK_KB" in its file.
TIMER=$BUILD/bin/time_command
DICT=$DATA/dict-1m.db
printf 'a = "简体中文的游戏"\r\n' >"$WORK/one.lngs"
rm -f "$WORK"/t-*
for _ in $(seq "$RUNS"); do
  "$TIMER" "$WORK/t-cat" sh -c 'cat "$1" >/dev/null' sh "$DICT"
  "$TIMER" "$WORK/t-sha" sh -c 'sha256sum "$1" >/dev/null' sh "$DICT"
  rm -rf "$XDG_CACHE_HOME"
  cp "$WORK/one.lngs" "$WORK/s.lngs"
  "$TIMER" "$WORK/t-first" "$BUILD/bin/dadezura-cli" replace --s2t --dict "$DICT" "$WORK/s.lngs" 2>/dev/null
  cp "$WORK/one.lngs" "$WORK/s.lngs"
  "$TIMER" "$WORK/t-cached" "$BUILD/bin/dadezura-cli" replace --s2t --dict "$DICT" "$WORK/s.lngs" 2>/dev/null
done
col() { sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }
sha_wall=$(col "$WORK/t-sha" 1); sha_cpu=$(col "$WORK/t-sha" 2)
echo "1,000,000 pairs ($(stat -c %s "$DICT") bytes), one-line file, medians of $RUNS paired runs:"
printf '%-22s %8s %8s %9s %12s %12s\n' program "wall s" "cpu s" "peak MiB" "wall/sha256" "cpu/sha256"
for t in cat sha first cached; do
  case $t in cat) name="cat dict.db" ;; sha) name="sha256sum dict.db" ;; first) name="first start" ;; cached) name="cached start" ;; esac
  w=$(col "$WORK/t-$t" 1); c=$(col "$WORK/t-$t" 2); k=$(col "$WORK/t-$t" 3)
  printf '%-22s %8.3f %8.3f %9.1f %11.2fx %11.2fx\n' "$name" "$w" "$c" "$(echo "$k / 1024" | bc -l)" \
    "$(echo "$w / $sha_wall" | bc -l)" "$(echo "$c / $sha_cpu" | bc -l)"
done

echo
# In one process: reading dict.db, then mapping the automaton (the cache
# filled by the runs above).
for _ in 1 2 3; do "$BUILD/bin/vocab_load_bench" "$DICT" cached; done
ls -l "$XDG_CACHE_HOME/dadezura"
