#!/usr/bin/env bash
# The companion, tried as a careless user and as another user would: each row
# sets up a case in a fresh folder and says whether the tool held (touched
# only what the user meant, refused with a reason, never hung or crashed).
# A manual check, not part of CTest: it runs a real replacement per row.
#
#   bash tests/probes/safety-probe.sh [path/to/dadezura-cli]
#
# Rows that need the administrator (another owner) are passed over otherwise.
set -u
CLI=$(realpath "${1:-build/release/bin/dadezura-cli}")
[ -x "$CLI" ] || { echo "no companion at $CLI" >&2; exit 2; }
ROOT=$(mktemp -d)
trap 'chmod -R u+w "$ROOT" 2>/dev/null; rm -rf "$ROOT"' EXIT
held=0 failed=0 skipped=0

# A dictionary of more than 4,096 pairs, so that the automaton cache is used.
DICT="$ROOT/dict.db"
python3 - "$DICT" <<'PY'
import sys
with open(sys.argv[1], "w", encoding="utf-8") as f:
    # 甲 grows at every pass: a file converted twice shows it.
    f.write("汉;漢\n语;語\n甲;甲乙\n")
    for i in range(5000):
        f.write("词%s;詞%s\n" % (chr(0x4E00 + i), chr(0x4E00 + i)))
PY

# Each case runs in its own folder with its own state and cache folders.
fresh() {
    CASE="$ROOT/$1"
    mkdir -p "$CASE"
    cd "$CASE" || exit 2
    export XDG_STATE_HOME="$CASE/state" XDG_CACHE_HOME="$CASE/cache"
}
# A file's text whatever it is written in (the tool writes UTF-16 with a mark).
text() {
    if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = fffe ]; then
        iconv -f UTF-16 -t UTF-8 "$1" | tr -d '\r'
    else
        tr -d '\r' <"$1"
    fi
}
# Whether any of the files holds `pattern` in its text (one process for all).
any_holds() {
    python3 -c '
import sys
pattern = sys.argv[1]
for name in sys.argv[2:]:
    data = open(name, "rb").read()
    text = data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("utf-8", "replace")
    if pattern in text:
        sys.exit(0)
sys.exit(1)' "$@"
}
cli() { timeout 60 "$CLI" "$@" --dict "$DICT" --codepage 65001 >"$CASE/out" 2>&1; }
undo() { timeout 60 "$CLI" undo "$@" >"$CASE/undo.out" 2>&1; }
row() {  # row NAME FUNCTION
    local name=$1 result
    if [ "${2}" = skip ]; then
        printf '%-58s %s\n' "$name" "skipped"
        skipped=$((skipped + 1))
        return
    fi
    # A row that hangs is not held: it ends after five minutes.
    ( "$2" ) >/dev/null 2>&1 &
    local pid=$!
    ( sleep 300 && kill "$pid" ) 2>/dev/null &
    local watchdog=$!
    wait "$pid"
    result=$?
    kill "$watchdog" 2>/dev/null
    if [ $result -eq 0 ]; then
        printf '%-58s %s\n' "$name" "held"
        held=$((held + 1))
    else
        printf '%-58s %s\n' "$name" "NOT HELD"
        failed=$((failed + 1))
    fi
}

journal_link() {
    fresh journal-link
    mkdir -p data/Books state/dadezura
    echo mine >data/Books/f
    mkdir data/20261214-183155-1
    ln -s "$CASE/data" state/dadezura/journal
    printf '汉\n' >a.lngs
    DADEZURA_UNDO_JOBS=1 cli replace --s2t a.lngs
    [ "$(cat data/Books/f)" = mine ] && [ -d data/20261214-183155-1 ] && grep -q '链接' out
}
journal_foreign_folders() {
    fresh journal-notes
    mkdir -p state/dadezura/journal/my-notes state/dadezura/journal/20000101-000000-1
    echo mine >state/dadezura/journal/my-notes/n
    echo mine >state/dadezura/journal/20000101-000000-1/n
    printf '汉\n' >a.lngs
    for i in 1 2 3; do printf '汉\n' >a.lngs; DADEZURA_UNDO_JOBS=1 cli replace --s2t a.lngs || return 1; done
    [ -f state/dadezura/journal/my-notes/n ] && [ -f state/dadezura/journal/20000101-000000-1/n ]
}
journal_private() {
    fresh journal-private
    mkdir -p state/dadezura/journal
    chmod 755 state/dadezura/journal
    printf '汉\n' >a.lngs
    cli replace --s2t a.lngs && [ "$(stat -c %a state/dadezura/journal)" = 700 ]
}
journal_other_owner() {
    fresh journal-owner
    mkdir -p state/dadezura/journal
    chown 65534 state/dadezura/journal
    printf '汉\n' >a.lngs
    ! cli replace --s2t a.lngs && [ "$(cat a.lngs)" = 汉 ] && grep -q '另一个用户' out
}
utf8_stray_byte() {
    fresh utf8-stray
    # UTF-8 whose bytes pass for GBK too (中文: E4B8 ADE6 9687), as most
    # Chinese UTF-8 text does in places: read as GBK it becomes other text.
    for i in $(seq 200); do printf '"k%d" "中文中文"\n' "$i"; done >a.lngs
    # One character of the code page itself (中 in GBK): no UTF-8, valid GBK.
    printf '\xd6\xd0\n' >>a.lngs
    cp a.lngs before.lngs.keep
    timeout 60 "$CLI" replace --s2t --dict "$DICT" --codepage 936 a.lngs >out 2>&1
    cmp -s a.lngs before.lngs.keep
}
cache_fifo() {
    fresh cache-fifo
    mkdir -p cache/dadezura
    mkfifo cache/dadezura/classic-s2t.automaton
    printf '汉\n' >a.lngs
    cli replace --s2t a.lngs && [ "$(text a.lngs)" = 漢 ]
}
cache_cut() {
    fresh cache-cut
    printf '汉\n' >a.lngs
    cli replace --s2t a.lngs || return 1
    for i in $(seq 400); do printf '汉语词丁\n'; done >b.lngs
    # Cut the cache in place while the second run reads and uses it.
    ( sleep 0.05; truncate -s 0 cache/dadezura/classic-s2t.automaton ) &
    cli replace --s2t b.lngs
    local rc=$?
    wait
    [ $rc -lt 128 ]
}
undo_older_after_newer() {
    fresh undo-order
    printf '甲\n' >a.lngs
    cli replace --s2t a.lngs || return 1
    local first
    first=$(timeout 60 "$CLI" undo --list | tail -1 | cut -f1)
    cli replace --s2t a.lngs || return 1
    undo || return 1
    [ "$(text a.lngs)" = 甲乙 ] || return 1
    undo --job "$first" && [ "$(text a.lngs)" = 甲 ]
}
undo_while_running() {
    fresh undo-running
    printf '汉\n' >a.lngs
    cli replace --s2t a.lngs || return 1
    mkdir tree
    for i in $(seq 3000); do printf '汉语\n' >"tree/f$i.lngs"; done
    cli replace --s2t tree &
    local job=$!
    # The job marks itself once it begins (dictionary and work list read):
    # an undo in the first instants of the process cannot see it yet.
    sleep 0.3
    undo
    wait $job
    # The first job stays converted: the undo waited for or refused the running one.
    [ "$(text a.lngs)" = 漢 ]
}
same_job_twice() {
    fresh same-twice
    mkdir tree
    for i in $(seq 3000); do printf '甲\n' >"tree/f$i.lngs"; done
    timeout 120 "$CLI" replace --s2t --dict "$DICT" --codepage 65001 tree >one.out 2>&1 &
    local first=$!
    timeout 120 "$CLI" replace --s2t --dict "$DICT" --codepage 65001 tree >two.out 2>&1
    wait $first
    ! any_holds '甲乙乙' tree/*
}
walked_folder_swapped() {
    fresh folder-swap
    mkdir -p tree/d07 elsewhere/d07
    for i in $(seq 2000); do printf '汉\n' >"tree/a$i.lngs"; done
    for i in $(seq 50); do printf '汉\n' >"tree/d07/f$i.lngs"; printf '汉\n' >"elsewhere/d07/f$i.lngs"; done
    cli replace --s2t tree &
    local job=$!
    mv tree/d07 tree/d07.real && ln -s ../elsewhere/d07 tree/d07
    wait $job
    ! any_holds 漢 elsewhere/d07/*
}

row "1 the journal a link: nothing it names is dropped"          journal_link
row "1 folders the user put into the journal stay"               journal_foreign_folders
row "2 a journal folder others may enter is made private"        journal_private
if [ "$(id -u)" = 0 ]; then
    row "2 a journal folder of another user is refused"            journal_other_owner
else
    row "2 a journal folder of another user is refused"            skip
fi
row "6 UTF-8 with one GBK character under 936 is left alone"    utf8_stray_byte
row "7 a FIFO at the cache's path does not block"                cache_fifo
row "7 a cache cut in place does not crash the run"              cache_cut
row "5 an older job is taken back after the newer one"           undo_older_after_newer
row "5 undo while a replacement runs leaves the older job"       undo_while_running
row "4 the same replacement twice at once converts once"         same_job_twice
row "3 a walked folder swapped for a link is not followed"       walked_folder_swapped
echo "held $held, not held $failed, skipped $skipped"
[ $failed -eq 0 ]
