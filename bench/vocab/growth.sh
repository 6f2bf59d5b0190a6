#!/usr/bin/env bash
# How the whole replacement (dadezura-cli replace --s2t, one process per run)
# grows with its file and its dictionary: the compile benchmark's real Chinese
# game text (UTF-16LE, bench/compile/prepare.sh) at 1x, 4x and 16x 20 MB, with
# the 53,000-pair dictionary (bench/vocab/prepare.sh) and the 1,000,000-pair
# one (vocab_load_bench --synthesize), both modes, against the converter
# (`opencc -c s2t.json`) on the same text in UTF-8, its own encoding. Paired
# rounds: each round runs every program once, back to back, the replacement
# on a fresh copy of the file. Medians of wall time, processor time and peak
# resident memory (bench/timing/time_command).
#
#   bash bench/vocab/growth.sh [ROUNDS] [SIZES...]   (default: 3 rounds; 20 80 320)
#
# "start MiB" is the peak of the same replacement of an empty file: the
# program, the dictionary and its replacer. What the text adds to it is
# "peak - start", shown against the file's size. The automaton cache (classic
# mode) is filled by a first run before the timed ones: a cached start, as
# every run after the first. The undo journal is on, as by default, in a
# state folder of the run (it keeps each old file by a hard link).
# Run after a release build (bin/dadezura-cli, bin/time_command,
# bin/vocab_load_bench); the inputs go to build/release.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$SRC/build/release
ROUNDS=${1:-3}
shift || true
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(20 80 320)

CLI=$BUILD/bin/dadezura-cli
TIMER=$BUILD/bin/time_command
VOCAB=$BUILD/vocab-bench-data
TEXTS=$BUILD/compile-bench-data
"$SRC/bench/vocab/prepare.sh" "$VOCAB" >/dev/null
"$SRC/bench/compile/prepare.sh" "$TEXTS" >/dev/null
[ -s "$VOCAB/dict-1m.db" ] || "$BUILD/bin/vocab_load_bench" --synthesize "$VOCAB/dict.db" 1000000 "$VOCAB/dict-1m.db"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_STATE_HOME=$WORK/state
TIMES=$WORK/times
mkdir -p "$TIMES"

median() { sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

# The programs: name, dictionary, mode flag.
PROGRAMS=("53k classic|$VOCAB/dict.db|" "53k longest|$VOCAB/dict.db|--longest"
  "1M classic|$VOCAB/dict-1m.db|" "1M longest|$VOCAB/dict-1m.db|--longest")

# The cache holds one automaton per mode and direction: each dictionary gets
# a cache folder of its own, or the two would rebuild each other's.
replace() { # DICT FLAG FILE: the command of one replacement
  CMD=(env XDG_CACHE_HOME="$WORK/cache-$(basename "$1" .db)" "$CLI" replace --s2t ${2:+"$2"} --dict "$1" "$3")
}

# The start of each program (an empty file), once, after a run that fills the cache.
: >"$WORK/empty.lngs"
declare -A START
for p in "${PROGRAMS[@]}"; do
  IFS='|' read -r name dict flag <<<"$p"
  replace "$dict" "$flag" "$WORK/empty.lngs"
  "${CMD[@]}" >/dev/null 2>&1
  rm -f "$WORK/start"
  for _ in 1 2 3; do "$TIMER" "$WORK/start" "${CMD[@]}" >/dev/null 2>&1; done
  START[$name]=$(median "$WORK/start" 3)
done

printf '%-7s %-12s %8s %8s %9s %10s %10s %18s %12s %11s\n' size program "wall s" "cpu s" "peak MiB" "peak/file" "start MiB" "(peak-start)/file" "wall/opencc" "cpu/opencc"
for mb in "${SIZES[@]}"; do
  in=$TEXTS/real-${mb}m.lngs
  utf8=$TEXTS/real-${mb}m.utf8
  [ -s "$utf8" ] || iconv -f UTF-16LE -t UTF-8 "$in" >"$utf8"
  rm -f "$TIMES"/*
  for _ in $(seq "$ROUNDS"); do
    "$TIMER" "$TIMES/opencc" opencc -c s2t.json -i "$utf8" -o "$WORK/opencc.out" >/dev/null 2>&1
    rm -f "$WORK/opencc.out"
    for p in "${PROGRAMS[@]}"; do
      IFS='|' read -r name dict flag <<<"$p"
      cp "$in" "$WORK/text.lngs"
      replace "$dict" "$flag" "$WORK/text.lngs"
      "$TIMER" "$TIMES/$name" "${CMD[@]}" >/dev/null 2>&1 ||
        { echo "$name failed on $in" >&2; exit 1; }
    done
    rm -f "$WORK/text.lngs"
    rm -rf "$XDG_STATE_HOME"  # the kept old files of the round
  done
  bytes=$(stat -c %s "$in")
  ow=$(median "$TIMES/opencc" 1)
  oc=$(median "$TIMES/opencc" 2)
  for name in opencc "53k classic" "53k longest" "1M classic" "1M longest"; do
    w=$(median "$TIMES/$name" 1)
    c=$(median "$TIMES/$name" 2)
    m=$(median "$TIMES/$name" 3)
    s=${START[$name]:-0}
    awk -v n="$name" -v w="$w" -v c="$c" -v m="$m" -v s="$s" -v b="$bytes" -v ow="$ow" -v oc="$oc" \
      'BEGIN { size = sprintf("%.0f MB", b / 1e6);
               start = (s > 0 ? sprintf("%10.1f", s / 1024) : sprintf("%10s", "-"));
               grow = (s > 0 ? sprintf("%17.2fx", (m > s ? m - s : 0) * 1024 / b) : sprintf("%18s", "-"));
               printf "%-7s %-12s %8.3f %8.3f %9.1f %9.2fx %s %s %11.2fx %10.2fx\n", size, n, w, c, m / 1024, m * 1024 / b, start, grow, w / ow, c / oc }'
  done
done
echo "($ROUNDS paired rounds per size; medians; the file as UTF-16LE, opencc's input the same text as UTF-8)"
