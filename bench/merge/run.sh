#!/usr/bin/env bash
# The whole merge (the companion, one process each), greedy and aligned, on
# generated game texts of 250,000, 1,000,000 and 4,000,000 lines (merge_bench's
# update: 2% changed, 1% inserted, 1% deleted), against `diff SOURCE
# DIFFERENCE` in paired rounds: each round runs diff and both merges back to
# back. Medians of wall time, processor time (user + system) and peak resident
# memory, taken by bench/timing/time_command; the peak is also given as a
# multiple of the three inputs' size.
#
#   bench/merge/run.sh [ROUNDS] [LINES...]     (default: 5 rounds; 250000 1000000 4000000)
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$SRC/build/bench
ROUNDS=${1:-5}
shift || true
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(250000 1000000 4000000)

(cd "$SRC" && cmake --preset bench >/dev/null &&
  cmake --build --preset bench --target dadezura-cli merge_bench time_command -j2 >/dev/null)
CLI=$BUILD/bin/dadezura-cli
TIMER=$BUILD/bin/time_command
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TMPDIR=$WORK
DATA=$WORK/dz-merge-bench

# run NAME COMMAND...: one timed run appended to $WORK/NAME ("wall cpu peakKB").
# diff exits 1 when the files differ.
run() {
  local name=$1
  shift
  local rc=0
  "$TIMER" "$WORK/$name" "$@" >/dev/null 2>&1 || rc=$?
  if [ "$rc" -gt 1 ] || { [ "$rc" -eq 1 ] && [ "$name" != diff ]; }; then
    echo "$name failed (status $rc): $*" >&2
    exit 1
  fi
}

median() { sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

printf '%-9s %-16s %9s %9s %10s %12s %11s %11s\n' lines program "wall s" "cpu s" "peak MB" "peak/inputs" "wall/diff" "cpu/diff"
for lines in "${SIZES[@]}"; do
  "$BUILD/bin/merge_bench" --inputs-only "$lines"
  inputs=$(($(stat -c %s "$DATA/source.txt") + $(stat -c %s "$DATA/translation.txt") + $(stat -c %s "$DATA/difference.txt")))
  rm -f "$WORK"/diff "$WORK"/greedy "$WORK"/aligned
  cat "$DATA"/*.txt >/dev/null  # the page cache warm for all
  for _ in $(seq "$ROUNDS"); do
    run diff diff "$DATA/source.txt" "$DATA/difference.txt"
    run greedy "$CLI" merge --codepage 65001 "$DATA/source.txt" "$DATA/translation.txt" "$DATA/difference.txt" merged.txt
    run aligned "$CLI" merge --align --codepage 65001 "$DATA/source.txt" "$DATA/translation.txt" "$DATA/difference.txt" merged.txt
  done
  dw=$(median "$WORK/diff" 1)
  dc=$(median "$WORK/diff" 2)
  for name in diff greedy aligned; do
    label=$name
    [ "$name" = diff ] && label="diff"
    [ "$name" = greedy ] && label="merge"
    [ "$name" = aligned ] && label="merge --align"
    awk -v l="$lines" -v n="$label" -v w="$(median "$WORK/$name" 1)" -v c="$(median "$WORK/$name" 2)" \
      -v m="$(median "$WORK/$name" 3)" -v inputs="$inputs" -v dw="$dw" -v dc="$dc" \
      'BEGIN { printf "%-9s %-16s %9.3f %9.3f %10.1f %11.2fx %10.2fx %10.2fx\n", l, n, w, c, m / 1024, m * 1024 / inputs, w / dw, c / dc }'
  done
  printf '%-9s inputs %.1f MB (source, translation, difference)\n' "$lines" "$(awk -v b="$inputs" 'BEGIN { print b / 1048576 }')"
  rm -rf "$DATA"
done
echo "($ROUNDS paired rounds per size; medians)"
