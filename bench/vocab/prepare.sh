#!/usr/bin/env bash
# Prepares the inputs of the vocabulary benchmark in OUT (default: ./vocab-bench-data):
#   dict.db      Simplified;Traditional pairs made from the converter's own
#                dictionaries (first candidate; characters first, then phrases
#                by increasing length, so that the longest phrases apply first)
#   corpus.txt   every distinct translated message line of the Simplified
#                Chinese message catalogs installed on this machine (UTF-8)
#   text-1m.lngs, text-20m.lngs   that text repeated as game text lines
# Installs the reference converter (Debian package opencc) when it is missing.
# Nothing here is committed: the inputs are generated at bench time.
set -euo pipefail

OUT=${1:-vocab-bench-data}
mkdir -p "$OUT"

need=()
command -v opencc >/dev/null || need+=(opencc)
command -v opencc_dict >/dev/null || need+=(opencc)
command -v msgunfmt >/dev/null || need+=(gettext)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends $(printf '%s\n' "${need[@]}" | sort -u) >/dev/null
fi

DATA=$(dirname "$(find /usr/share -name STPhrases.ocd2 -print -quit)")
[ -n "$DATA" ] || { echo "no STPhrases.ocd2 found" >&2; exit 1; }

if [ ! -s "$OUT/dict.db" ]; then
  tmp=$(mktemp -d)
  opencc_dict -i "$DATA/STCharacters.ocd2" -o "$tmp/chars.txt" -f ocd2 -t text
  opencc_dict -i "$DATA/STPhrases.ocd2" -o "$tmp/phrases.txt" -f ocd2 -t text
  # "key<TAB>cand1 cand2 ..." -> "key;cand1". Lines whose terms hold a
  # semicolon or white space are not pairs and are left out.
  to_pairs() { awk -F'\t' '{ split($2, c, " "); if ($1 != "" && c[1] != "" && $1 !~ /[;[:space:]]/ && c[1] !~ /[;[:space:]]/) print $1 ";" c[1] }' "$1"; }
  {
    to_pairs "$tmp/chars.txt"
    # Phrases by increasing length (in characters), stable within a length.
    # (UTF-8 continuation bytes are not counted, so any awk counts characters.)
    to_pairs "$tmp/phrases.txt" | LC_ALL=C awk -F';' '{ s = $1; gsub(/[\200-\277]/, "", s); printf "%08d\t%s\n", length(s), $0 }' \
      | LC_ALL=C sort -s -n -k1,1 | cut -f2-
  } > "$OUT/dict.db"
  rm -rf "$tmp"
fi

if [ ! -s "$OUT/corpus.txt" ]; then
  # Every translated message of the Simplified Chinese catalogs, one line each.
  for mo in /usr/share/locale/zh_CN/LC_MESSAGES/*.mo; do
    msgunfmt "$mo" 2>/dev/null || true
  done | awk '/^msgstr/ { sub(/^msgstr(\[[0-9]+\])? "/, ""); sub(/"$/, ""); if ($0 != "") print }' \
       | sed 's/\\n/\n/g; s/\\t/ /g; s/\\"/"/g' | grep -v '^[[:space:]]*$' | awk '!seen[$0]++' > "$OUT/corpus.txt"
fi

if [ ! -s "$OUT/text-20m.lngs" ]; then
  corpus=$OUT/corpus.txt
  # Repeat the corpus until each text reaches its size, as game text lines.
  make_text() {
    local bytes=$1 file=$2
    : > "$file"
    while [ "$(stat -c %s "$file")" -lt "$bytes" ]; do
      awk '{ printf "line%d = \"%s\"\n", NR, $0 }' "$corpus" >> "$file"
    done
    head -c "$bytes" "$file" | sed '$d' > "$file.tmp" && mv "$file.tmp" "$file"
  }
  make_text 1000000 "$OUT/text-1m.lngs"
  make_text 20000000 "$OUT/text-20m.lngs"
fi
ls -l "$OUT"
