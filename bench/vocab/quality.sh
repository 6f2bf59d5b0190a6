#!/usr/bin/env bash
# How close each replacement mode comes to a dedicated converter: the
# converter's own Simplified-to-Traditional dictionaries as dict.db (see
# prepare.sh), every distinct line of the installed Simplified Chinese message
# catalogs as the text, and "opencc -c s2t.json" on the same text as the
# reference. Prints, for the classic and the longest-match mode, how many lines
# (and characters) agree, and the first differences of each.
# Usage: bench/vocab/quality.sh [DATA_DIR] [SHOWN_DIFFERENCES]
# Builds with the "bench" preset; nothing it makes is committed.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$SRC/build/bench
DATA=${1:-$BUILD/vocab-bench-data}
SHOWN=${2:-12}

command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }
(cd "$SRC" && cmake --preset bench >/dev/null && cmake --build --preset bench --target vocab_convert -j2 >/dev/null)
"$SRC/bench/vocab/prepare.sh" "$DATA" >/dev/null

corpus=$DATA/corpus.txt
opencc -c s2t.json -i "$corpus" -o "$DATA/quality-opencc.txt"
for mode in classic longest; do
  "$BUILD/bin/vocab_convert" "$DATA/dict.db" "$mode" s2t "$corpus" "$DATA/quality-$mode.txt"
done

python3 - "$corpus" "$DATA/quality-opencc.txt" "$DATA/quality-classic.txt" "$DATA/quality-longest.txt" "$SHOWN" <<'PY'
import sys
source, reference, classic, longest, shown = sys.argv[1:6]
read = lambda p: open(p, encoding="utf-8").read().split("\n")
src, ref = read(source), read(reference)
print(f"text: {len(src)} lines, {sum(len(l) for l in src)} characters; dictionary: {sys.argv[1].rsplit('/', 1)[0]}/dict.db")
for name, path in (("classic", classic), ("longest match", longest)):
    out = read(path)
    assert len(out) == len(ref), f"{name}: {len(out)} lines, the reference has {len(ref)}"
    same = sum(a == b for a, b in zip(out, ref))
    chars = sum(len(b) for b in ref)
    diff_chars = sum(sum(x != y for x, y in zip(a, b)) + abs(len(a) - len(b)) for a, b in zip(out, ref))
    print(f"{name:14s} lines agreeing: {same}/{len(ref)} = {100.0 * same / len(ref):.3f}%   "
          f"characters differing: {diff_chars}/{chars} = {100.0 * diff_chars / chars:.4f}%")
    n = 0
    for s, a, b in zip(src, out, ref):
        if a == b:
            continue
        # The differing characters with a little context.
        i = next(k for k in range(max(len(a), len(b))) if k >= len(a) or k >= len(b) or a[k] != b[k])
        lo = max(0, i - 4)
        print(f"    source {s[lo:i + 6]!s:14s} ours {a[lo:i + 6]!s:14s} opencc {b[lo:i + 6]}")
        n += 1
        if n == int(shown):
            break
PY
