#!/usr/bin/env bash
# Prepares the inputs of the compile benchmark in OUT (default: ./compile-bench-data):
#   real-20m.lngs   20 MB of game text (UTF-16LE behind FF FE, CR LF) whose
#                   texts are real Simplified Chinese: every translated message
#                   of the Simplified Chinese catalogs installed on this
#                   machine, repeated, as keyed lines in braces with a
#                   description line now and then
#   real-80m.lngs, real-320m.lngs   the same text 4 and 16 times over
# Nothing here is committed: the inputs are generated at bench time.
set -euo pipefail

OUT=${1:-compile-bench-data}
mkdir -p "$OUT"

if ! command -v msgunfmt >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends gettext >/dev/null
fi

if [ ! -s "$OUT/real-20m.lngs" ]; then
  corpus=$(mktemp)
  for mo in /usr/share/locale/zh_CN/LC_MESSAGES/*.mo; do
    msgunfmt "$mo" 2>/dev/null || true
  done | awk '/^msgstr/ { sub(/^msgstr(\[[0-9]+\])? "/, ""); sub(/"$/, ""); if ($0 != "") print }' \
       | sed 's/\\n/\n/g; s/\\t/ /g; s/\\"/"/g' | grep -v '^[[:space:]]*$' > "$corpus"
  [ -s "$corpus" ] || { echo "no Simplified Chinese message catalogs found" >&2; exit 1; }
  # One pass over the corpus as game text: a block of keyed lines per 50
  # messages, every 20th message a description line instead.
  utf8=$(mktemp)
  pass=0
  while [ "$(stat -c %s "$utf8")" -lt 30000000 ]; do
    awk -v pass=$pass '
      NR % 50 == 1 { printf "{\r\n" }
      NR % 20 == 0 { printf "\t{desc \"%s\"}\r\n", $0; next }
      { printf "\t\"TEXT_%d_%d\" \"%s\";\r\n", pass, NR, $0 }
      NR % 50 == 0 { printf "}\r\n" }' "$corpus" >> "$utf8"
    pass=$((pass + 1))
  done
  # 20 MB of UTF-16LE: the mark, then whole lines up to the size.
  iconv -f UTF-8 -t UTF-16LE "$utf8" > "$utf8.16"
  { printf '\xff\xfe'; head -c 19999998 "$utf8.16"; } > "$OUT/real-20m.tmp"
  # Cut back to the last whole line (CR LF in UTF-16LE: 0D 00 0A 00).
  python3 - "$OUT/real-20m.tmp" <<'EOF'
import sys
p = sys.argv[1]
b = open(p, 'rb').read()
end = b.rfind(b'\r\x00\n\x00')
open(p, 'wb').write(b[:end + 4])
EOF
  mv "$OUT/real-20m.tmp" "$OUT/real-20m.lngs"
  rm -f "$corpus" "$utf8" "$utf8.16"
fi

# Larger inputs: the 20 MB text repeated (the mark once).
for times in 4 16; do
  out="$OUT/real-$((20 * times))m.lngs"
  [ -s "$out" ] && continue
  {
    printf '\xff\xfe'
    for _ in $(seq "$times"); do tail -c +3 "$OUT/real-20m.lngs"; done
  } > "$out.tmp"
  mv "$out.tmp" "$out"
done
ls -l "$OUT"
