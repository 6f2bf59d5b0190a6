#!/usr/bin/env bash
# Runs the Windows build (scripts/build-windows.sh) under Wine, headless:
#  1. every test program of the build;
#  2. the companion end to end on real files with Chinese names, in UTF-16 and
#     in code page 936, with Wine's ANSI code page set to 936 through a private
#     zh_CN.UTF-8 locale (nothing of the system is changed). Where the Linux
#     build exists (build/release), each output must be byte-identical to its.
# Prints the time of every step.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${DZ_WIN_CACHE:-$HOME/.cache/dadezura-win}"
BUILD="${DZ_WIN_BUILD:-$ROOT/build/win64}"
BIN="$BUILD/bin"
LINUX_CLI="$ROOT/build/release/bin/dadezura-cli"

export PATH="/usr/lib/wine:$PATH"
export WINEPREFIX="$CACHE/wine"
export WINEDEBUG=-all
# No prompts for Wine's .NET and HTML engines: console programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE="$(command -v wine || command -v wine64)"

step_start=0
step() {
  step_start=$(date +%s)
  echo "== $*" >&2
}
step_done() { echo "   ($(($(date +%s) - step_start)) s)" >&2; }

[ -x "$BIN/dadezura-cli.exe" ] || { echo "no Windows build in $BUILD: run scripts/build-windows.sh" >&2; exit 2; }

# A persistent wine server and a booted prefix: each program then starts in a
# fraction of a second instead of seconds, and piped runs do not hang.
step "Wine prefix"
mkdir -p "$WINEPREFIX"
wineserver -p 2>/dev/null || true  # already running is fine
"$WINE" wineboot -i >/dev/null 2>&1
step_done
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

failed=0

# --- 1. the test programs ---------------------------------------------------------
for exe in "$BIN"/*_tests.exe; do
  name="$(basename "$exe" .exe)"
  step "$name"
  if "$WINE" "$exe" --gtest_brief=1 >"$BUILD/$name.log" 2>&1; then
    grep -E '^\[  (PASSED|SKIPPED) ' "$BUILD/$name.log" | sed 's/^/   /' >&2 || true
  else
    failed=1
    tail -40 "$BUILD/$name.log" >&2
  fi
  step_done
done

# --- 2. the companion end to end, code page 936 -----------------------------------
step "companion end to end (code page 936)"
LOCALES="$CACHE/locale"
if [ ! -d "$LOCALES/zh_CN.UTF-8" ]; then
  mkdir -p "$LOCALES"
  localedef -i zh_CN -f UTF-8 "$LOCALES/zh_CN.UTF-8"
fi
work="$(mktemp -d)"
cleanup_work() { chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"; }
trap 'cleanup_work; wineserver -k >/dev/null 2>&1 || true' EXIT

# Wine takes its ANSI code page from LC_ALL/LC_CTYPE (not LANG alone).
wine936() { LOCPATH="$LOCALES" LC_ALL=zh_CN.UTF-8 "$WINE" "$@"; }
check() {
  local what="$1"
  shift
  if "$@"; then echo "   ok: $what" >&2; else echo "   FAILED: $what" >&2; failed=1; fi
}
utf16() { printf '\xff\xfe'; printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }
gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }

make_game() {
  local d="$1"
  mkdir -p "$d/游戏文本"
  utf16 $'{\r\n"菜单" "游戏设置"\r\n"k" "存档"\r\n}\r\n' >"$d/游戏文本/对话.lngs"
  gbk $'{\r\n"选项" "游戏存档"\r\n}\r\n' >"$d/游戏文本/菜单.lngs"
  utf16 $'名字\r\n' >"$d/游戏文本/人物.infos"
  gbk $'中a\r\n中b\r\n中c\r\n' >"$d/译文.txt"
  printf 'a\r\nb\r\nc\r\n' >"$d/原文.txt"
  printf 'a\r\nx\r\nc\r\nnew\r\n' >"$d/差异.lngs"
}

# compile, replace and merge; the code page is the system's (-1 -> GetACP() = 936).
run_all() {
  local cli="$1" d="$2" log="$3"
  shift 3
  {
    cd "$d"
    "$@" "$cli" compile "游戏文本" || echo "compile status $?"
    cp -r "游戏文本" "繁体"
    "$@" "$cli" replace --s2t "繁体" || echo "replace status $?"
    "$@" "$cli" merge "原文.txt" "译文.txt" "差异.lngs" "合并.lngs" || echo "merge status $?"
  } >"$log" 2>&1
}

mkdir -p "$work/win" "$work/linux"
make_game "$work/win"
run_all "$BIN/dadezura-cli.exe" "$work/win" "$work/win.log" wine936
sed 's/^/   /' "$work/win.log" >&2

check "compiled files beside their sources" test -s "$work/win/游戏文本/对话.lng" -a -s "$work/win/游戏文本/菜单.lng"
# 菜单.lngs is in code page 936: read through GetACP(), written back as UTF-16.
check "ANSI file read as code page 936 and replaced" \
  grep -q "$(printf '選項' | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n')" \
  <(od -An -tx1 "$work/win/繁体/菜单.lngs" | tr -d ' \n')
check "merged file beside the difference file" test -s "$work/win/合并.lngs"
check "merge kept code page 936" grep -q "$(gbk '中b')" "$work/win/合并.lngs"

if [ -x "$LINUX_CLI" ]; then
  make_game "$work/linux"
  # The Linux companion takes the code page as an option instead of from the system.
  linux936() { "$LINUX_CLI" "$1" --codepage 936 "${@:2}"; }
  (
    cd "$work/linux"
    linux936 compile "游戏文本"
    cp -r "游戏文本" "繁体"
    linux936 replace --s2t "繁体"
    linux936 merge "原文.txt" "译文.txt" "差异.lngs" "合并.lngs"
  ) >"$work/linux.log" 2>&1 || true
  for f in 游戏文本/对话.lng 游戏文本/菜单.lng 游戏文本/人物.info 繁体/对话.lngs 繁体/菜单.lngs 繁体/人物.infos 合并.lngs; do
    check "$f byte-identical to the Linux build" cmp -s "$work/win/$f" "$work/linux/$f"
  done
else
  echo "   (no Linux build in build/release: outputs not compared)" >&2
fi
step_done

[ $failed -eq 0 ] && echo "all Windows tests passed" >&2
exit $failed
