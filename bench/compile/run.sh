#!/usr/bin/env bash
# The whole compile and the whole glyph count (the companion, one process
# each, the sample QEL.db) of real Chinese game text at 1x, 4x and 16x 20 MB,
# against `iconv -f UTF-16LE -t UTF-8` of the same file, in paired runs:
# each round runs iconv, iconv followed by `sync FILE` (the same durability
# as the compile, which syncs its file before it renames it into place), the
# compile and the glyph count back to back, so that a busy spell of the shared
# machine hits all of them. Medians of wall time, processor time (user +
# system) and peak resident memory, each taken by bench/timing/time_command.
#
#   bench/compile/run.sh [ROUNDS] [SIZES...]     (default: 7 rounds; 20 80 320)
#
# The inputs (bench/compile/prepare.sh) go to build/bench/compile-bench-data;
# the outputs are removed after each round.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$SRC/build/bench
ROUNDS=${1:-7}
shift || true
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(20 80 320)

(cd "$SRC" && cmake --preset bench >/dev/null && cmake --build --preset bench --target dadezura-cli time_command -j2 >/dev/null)
DATA=$BUILD/compile-bench-data
"$SRC/bench/compile/prepare.sh" "$DATA" >/dev/null
CLI=$BUILD/bin/dadezura-cli
QEL=$BUILD/bin/QEL.db
TIMER=$BUILD/bin/time_command
TIMES=$(mktemp -d)
trap 'rm -rf "$TIMES"' EXIT

# run NAME COMMAND...: one timed run, appended to $TIMES/NAME as
# "wall cpu peakKB". Exit status 3 (characters out of range) is success here.
run() {
  local name=$1
  shift
  local rc=0
  "$TIMER" "$TIMES/$name" "$@" >/dev/null 2>&1 || rc=$?
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 3 ]; then
    echo "$name failed (status $rc): $*" >&2
    exit 1
  fi
}

# median FILE COLUMN
median() { sort -g -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }

printf '%-8s %-22s %9s %9s %10s %12s %12s\n' size program "wall s" "cpu s" "peak MB" "wall/iconv" "cpu/iconv"
for mb in "${SIZES[@]}"; do
  in=$DATA/real-${mb}m.lngs
  out=$DATA/real-${mb}m.lng
  rm -f "$TIMES"/*
  iconv -f UTF-16LE -t UTF-8 "$in" >/dev/null  # the page cache warm for all
  for _ in $(seq "$ROUNDS"); do
    run iconv sh -c 'exec iconv -f UTF-16LE -t UTF-8 "$1" > "$2"' sh "$in" "$DATA/iconv.out"
    run iconv_sync sh -c 'iconv -f UTF-16LE -t UTF-8 "$1" > "$2" && sync "$2"' sh "$in" "$DATA/iconv.out"
    run compile "$CLI" compile --qel "$QEL" "$in"
    run glyphs "$CLI" glyphs --qel "$QEL" "$in"
    rm -f "$DATA/iconv.out" "$out"
  done
  iw=$(median "$TIMES/iconv" 1)
  ic=$(median "$TIMES/iconv" 2)
  for name in iconv iconv_sync compile glyphs; do
    w=$(median "$TIMES/$name" 1)
    c=$(median "$TIMES/$name" 2)
    m=$(median "$TIMES/$name" 3)
    label=$name
    [ "$name" = iconv_sync ] && label="iconv + sync FILE"
    [ "$name" = glyphs ] && label="glyph count"
    awk -v size="$(awk -v b="$(stat -c %s "$in")" 'BEGIN { printf "%.0f MB", b / 1e6 }')" -v n="$label" -v w="$w" -v c="$c" -v m="$m" -v iw="$iw" -v ic="$ic" \
      'BEGIN { printf "%-8s %-22s %9.3f %9.3f %10.1f %11.2fx %11.2fx\n", size, n, w, c, m / 1024, w / iw, (ic > 0 ? c / ic : 0) }'
  done
done
echo "($ROUNDS paired rounds per size; medians)"
