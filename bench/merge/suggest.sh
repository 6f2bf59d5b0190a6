#!/usr/bin/env bash
# The aligned merge with its suggestions against the aligned merge without
# them (BEFORE: a companion built before the suggestions, if given), `diff
# SOURCE DIFFERENCE` and gettext's `msgmerge` on a catalog of the same lines
# (old.po: the source lines with their translations, new.pot: the difference
# file's lines), in paired rounds, on merge_bench's generated update (2% of
# the lines changed, 1% inserted, 1% deleted). Medians of wall time, processor
# time and peak resident memory (bench/timing/time_command); the peak also as
# a multiple of the three inputs' size.
#
#   bench/merge/suggest.sh [ROUNDS] [LINES]     (default: 5 rounds, 200000 lines)
#   BEFORE=/path/to/older/dadezura-cli BUILD=build/release bench/merge/suggest.sh ...
# BUILD is where dadezura-cli, merge_bench and time_command are (bin/); CLI
# overrides the companion; MERGE_OPTIONS are added to the merge; MSGMERGE=0
# leaves msgmerge out (it takes many minutes on 200,000 lines).
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BUILD:-$SRC/build/release}
ROUNDS=${1:-5}
LINES=${2:-200000}
CLI=${CLI:-$BUILD/bin/dadezura-cli}
TIMER=$BUILD/bin/time_command
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TMPDIR=$WORK
DATA=$WORK/dz-merge-bench

"$BUILD/bin/merge_bench" --inputs-only "$LINES"
inputs=$(($(stat -c %s "$DATA/source.txt") + $(stat -c %s "$DATA/translation.txt") + $(stat -c %s "$DATA/difference.txt")))
# The same lines as a catalog and a template for msgmerge.
python3 - "$DATA" <<'PY'
import sys
d = sys.argv[1]
q = lambda s: '"' + s.replace('\\', '\\\\').replace('"', '\\"').replace('\t', '\\t') + '"'
head = 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\n'
src = open(f'{d}/source.txt', encoding='utf-8').read().splitlines()
tr = open(f'{d}/translation.txt', encoding='utf-8').read().splitlines()
seen = set()
with open(f'{d}/old.po', 'w', encoding='utf-8') as f:
    f.write(head)
    for s, t in zip(src, tr):
        if s.strip() and s not in seen:
            seen.add(s)
            f.write(f'msgid {q(s)}\nmsgstr {q(t)}\n\n')
seen = set()
with open(f'{d}/new.pot', 'w', encoding='utf-8') as f:
    f.write(head)
    for s in open(f'{d}/difference.txt', encoding='utf-8').read().splitlines():
        if s.strip() and s not in seen:
            seen.add(s)
            f.write(f'msgid {q(s)}\nmsgstr ""\n\n')
PY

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

names=(diff)
[ "${MSGMERGE:-1}" = 1 ] && names+=(msgmerge)
[ -n "${BEFORE:-}" ] && names+=(before)
names+=(suggest)
cat "$DATA"/* >/dev/null
for _ in $(seq "$ROUNDS"); do
  run diff diff "$DATA/source.txt" "$DATA/difference.txt"
  [ "${MSGMERGE:-1}" = 1 ] && run msgmerge msgmerge --quiet -o "$DATA/merged.po" "$DATA/old.po" "$DATA/new.pot"
  [ -n "${BEFORE:-}" ] && run before "$BEFORE" merge --align --codepage 65001 "$DATA/source.txt" "$DATA/translation.txt" "$DATA/difference.txt" merged.txt
  # shellcheck disable=SC2086
  run suggest "$CLI" merge --align ${MERGE_OPTIONS:-} --codepage 65001 "$DATA/source.txt" "$DATA/translation.txt" "$DATA/difference.txt" merged.txt
done
dw=$(median "$WORK/diff" 1)
dc=$(median "$WORK/diff" 2)
printf '%-28s %9s %9s %10s %12s %10s %10s\n' program "wall s" "cpu s" "peak MB" "peak/inputs" "wall/diff" "cpu/diff"
for name in "${names[@]}"; do
  case $name in
    before) label="merge --align, no search" ;;
    suggest) label="merge --align" ;;
    *) label=$name ;;
  esac
  awk -v n="$label" -v w="$(median "$WORK/$name" 1)" -v c="$(median "$WORK/$name" 2)" -v m="$(median "$WORK/$name" 3)" \
    -v inputs="$inputs" -v dw="$dw" -v dc="$dc" \
    'BEGIN { printf "%-28s %9.3f %9.3f %10.1f %11.2fx %9.2fx %9.2fx\n", n, w, c, m / 1024, m * 1024 / inputs, w / dw, c / dc }'
done
printf '%s lines, inputs %.1f MB; %s paired rounds, medians\n' "$LINES" "$(awk -v b="$inputs" 'BEGIN { print b / 1048576 }')" "$ROUNDS"
