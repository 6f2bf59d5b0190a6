#!/usr/bin/env bash
# The dry run (replace --dry-run) against the replacement itself on the 20 MB
# corpus file, both modes, in paired rounds (each round runs the dry run and
# then the replacement of a fresh copy); medians of wall and processor time
# (bench/timing/time_command). Run after a release build:
#   bash bench/vocab/dryrun.sh [ROUNDS]     (default 5)
# Both read and replace the file the same way, a few lines at a time; the dry
# run counts what it replaces and writes nothing, so its time should stay at
# or below the replacement's (ratio <= 1).
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
ROUNDS=${1:-5}
CLI=$SRC/build/release/bin/dadezura-cli
TIMER=$SRC/build/release/bin/time_command
DATA=$SRC/build/release/vocab-bench-data
"$SRC/bench/vocab/prepare.sh" "$DATA" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The automaton cache and the undo journal of this run only.
export XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
median() { sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }
for mode in classic longest; do
  flag=(); [ "$mode" = longest ] && flag=(--longest)
  rm -f "$work/dry" "$work/rep"
  for _ in $(seq "$ROUNDS"); do
    cp "$DATA/text-20m.lngs" "$work/t.lngs"
    "$TIMER" "$work/dry" "$CLI" replace --s2t "${flag[@]}" --dry-run --codepage 65001 --dict "$DATA/dict.db" "$work/t.lngs" >/dev/null 2>&1
    "$TIMER" "$work/rep" "$CLI" replace --s2t "${flag[@]}" --codepage 65001 --dict "$DATA/dict.db" "$work/t.lngs" >/dev/null 2>&1
  done
  awk -v m="$mode" -v dw="$(median "$work/dry" 1)" -v dc="$(median "$work/dry" 2)" \
    -v rw="$(median "$work/rep" 1)" -v rc="$(median "$work/rep" 2)" \
    'BEGIN { printf "%-8s dry run %.3f s wall, %.3f s cpu; replacement %.3f s wall, %.3f s cpu; ratio %.2f wall, %.2f cpu\n", m, dw, dc, rw, rc, dw / rw, dc / rc }'
done
echo "($ROUNDS paired rounds; medians)"
