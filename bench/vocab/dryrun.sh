#!/usr/bin/env bash
# The dry run (replace --dry-run) against the replacement itself on the 20 MB
# corpus file, both modes, three rounds each; run after a release build:
#   bash bench/vocab/dryrun.sh
# The dry run reads and replaces as the replacement does and writes nothing,
# so its time should stay at or below the replacement's (ratio <= 1).
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
CLI=$SRC/build/release/bin/dadezura-cli
DATA=$SRC/build/release/vocab-bench-data
"$SRC/bench/vocab/prepare.sh" "$DATA" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N); echo "$e - $s" | bc; }
for mode in classic longest; do
  flag=(); [ "$mode" = longest ] && flag=(--longest)
  for round in 1 2 3; do
    cp "$DATA/text-20m.lngs" "$work/t.lngs"
    dry=$(seconds "$CLI" replace --s2t "${flag[@]}" --dry-run --codepage 65001 --dict "$DATA/dict.db" "$work/t.lngs")
    rep=$(seconds "$CLI" replace --s2t "${flag[@]}" --codepage 65001 --dict "$DATA/dict.db" "$work/t.lngs")
    echo "$mode round $round: dry run ${dry}s, replacement ${rep}s, ratio $(echo "scale=2; $dry / $rep" | bc)"
  done
done
