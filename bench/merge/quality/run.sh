#!/usr/bin/env bash
# The merge's suggestions against msgmerge's on real translation updates: for
# each update in commits.txt (a project's po/zh_CN.po as a translator handed
# it in, then the next version handed in after the English changed), the
# merge's three inputs (quality.py inputs), `dadezura-cli merge --align` and
# `msgmerge OLD.po NEW.pot` side by side, each line that has a translation in
# the newer version classified (quality.py score), and the table per project
# and overall (table.py).
#
#   bench/merge/quality/run.sh [MIRRORS] [CLI]
#
# MIRRORS holds a bare git mirror of each project as OWNER+NAME/repo (default
# /work/.mirror); CLI the companion (default build/release/bin/dadezura-cli).
# Needs python3 and gettext's msgmerge. Extra merge options: MERGE_OPTIONS.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$(cd "$HERE/../../.." && pwd)
MIRRORS=${1:-/work/.mirror}
CLI=${2:-$SRC/build/release/bin/dadezura-cli}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

: >"$WORK/scores"
grep -v '^#' "$HERE/commits.txt" | while read -r repo old new; do
  [ -n "$repo" ] || continue
  git=$MIRRORS/${repo/\//+}/repo
  dir=$WORK/${repo#*/}-${old:0:8}
  mkdir -p "$dir"
  git -C "$git" show "$old:po/zh_CN.po" >"$dir/a.po"
  git -C "$git" show "$new:po/zh_CN.po" >"$dir/b.po"
  python3 "$HERE/quality.py" inputs "$dir/a.po" "$dir/b.po" "$dir"
  # shellcheck disable=SC2086
  "$CLI" merge --align ${MERGE_OPTIONS:-} --codepage 65001 --report "$dir/report.tsv" \
    "$dir/source.txt" "$dir/translation.txt" "$dir/difference.txt" merged.txt >/dev/null 2>&1
  msgmerge --quiet --no-wrap -o "$dir/msgmerged.po" "$dir/old.po" "$dir/new.pot"
  printf '%s\t%s\n' "${repo#*/}" "$(python3 "$HERE/quality.py" score "$dir")" >>"$WORK/scores"
done
python3 "$HERE/table.py" <"$WORK/scores"
