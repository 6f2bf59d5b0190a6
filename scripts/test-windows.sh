#!/usr/bin/env bash
# Runs the Windows build (scripts/build-windows.sh) under Wine, headless:
#  1. every test program of the build;
#  2. the companion end to end on real files with Chinese names, in UTF-16 and
#     in code page 936, with Wine's ANSI code page set to 936 through a private
#     zh_CN.UTF-8 locale (nothing of the system is changed). Where the Linux
#     build exists (build/release), each output must be byte-identical to its;
#  3. a replacement taken back with the companion's undo, byte for byte, its
#     journal in %LOCALAPPDATA% as a user's;
#  4. with --with-window (or DZ_WIN_WINDOW=1), after
#     `scripts/build-windows.sh --with-window`: the window test programs on the
#     Windows platform, then dadezura.exe itself with the sample data on Xvfb,
#     a compile job driven by keys, and a screenshot (docs/window-windows.png).
# Prints the time of every step.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${DZ_WIN_CACHE:-$HOME/.cache/dadezura-win}"
BUILD="${DZ_WIN_BUILD:-$ROOT/build/win64}"
BIN="$BUILD/bin"
LINUX_CLI="$ROOT/build/release/bin/dadezura-cli"
WINDOW="${DZ_WIN_WINDOW:-0}"
for arg in "$@"; do
  case "$arg" in
  --with-window) WINDOW=1 ;;
  *)
    echo "usage: $0 [--with-window]" >&2
    exit 2
    ;;
  esac
done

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
if [ "$WINDOW" = 1 ] && [ ! -x "$BIN/dadezura.exe" ]; then
  echo "no window in $BUILD: run scripts/build-windows.sh --with-window" >&2
  exit 2
fi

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

# --- 3. the undo journal on real files ----------------------------------------------
# The journal lies where a user's would (%LOCALAPPDATA%, on Wine's C:), the
# files on another drive letter (Z:, the Unix root). On one disk the old
# versions are kept by hard links, else by copies.
step "companion undo: a replacement taken back byte for byte"
undo="$work/undo"
make_game "$undo"
cp -r "$undo/游戏文本" "$work/undo-before"
old_inodes="$(stat -c %i "$undo/游戏文本"/* | sort)"
(
  cd "$undo"
  wine936 "$BIN/dadezura-cli.exe" replace --s2t "游戏文本" || echo "replace status $?"
) >"$work/undo.log" 2>&1
check "the replacement changed the files" test -n "$(diff -rq "$undo/游戏文本" "$work/undo-before")"
journal="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/DADezura/journal"
job="$(ls -td "$journal"/*/ 2>/dev/null | head -n1 || true)"
check "the job is in %LOCALAPPDATA%\\DADezura\\journal" test -s "${job}manifest"
# A kept link is the old file itself (its only name now); a copy is a file of its own.
kept_inodes() { stat -c %i "$job"kept-* 2>/dev/null | sort; }
kept_by_links() { [ -n "$(kept_inodes)" ] && [ -z "$(comm -23 <(kept_inodes) <(echo "$old_inodes"))" ]; }
kept_by_copies() { [ -n "$(kept_inodes)" ] && [ -z "$(comm -12 <(kept_inodes) <(echo "$old_inodes"))" ]; }
if [ "$(stat -c %d "$undo")" = "$(stat -c %d "$journal")" ]; then
  check "the old versions kept by hard links (one disk)" kept_by_links
else
  check "the old versions kept by copies (two disks)" kept_by_copies
fi
(
  cd "$undo"
  wine936 "$BIN/dadezura-cli.exe" undo || echo "undo status $?"
  wine936 "$BIN/dadezura-cli.exe" undo --list | head -n2
) >>"$work/undo.log" 2>&1
sed 's/^/   /' "$work/undo.log" >&2
check "undo restored every file byte for byte" diff -r "$undo/游戏文本" "$work/undo-before"
no_failed_status() { ! grep -q ' status ' "$1"; }
check "the replacement and the undo ended with status 0" no_failed_status "$work/undo.log"
step_done

# --- 4. the window, on Xvfb -------------------------------------------------------
if [ "$WINDOW" = 1 ]; then
  step "window: packages, display, fonts"
  need=()
  for p in xvfb xauth fonts-noto-cjk xdotool imagemagick; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
  fi
  # A display of our own: the first free number from 90 on.
  disp=90
  while [ -e "/tmp/.X$disp-lock" ] || [ -e "/tmp/.X11-unix/X$disp" ]; do disp=$((disp + 1)); done
  Xvfb ":$disp" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true; cleanup_work; wineserver -k >/dev/null 2>&1 || true' EXIT
  export DISPLAY=":$disp"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
  # The wine server started above had no display: its desktop process would
  # put every window on Wine's null driver, where nobody sees it. A new
  # server, started from here, brings its desktop up on this display.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
  wineserver -p 2>/dev/null || true
  # Wine's own fonts have no Chinese: the dialog fonts, and the names Qt
  # falls back to for Chinese, become the CJK font installed above.
  for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Segoe UI" "Microsoft YaHei" "Microsoft YaHei UI" "SimSun"; do
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "Noto Sans CJK SC" /f >/dev/null 2>&1
  done
  step_done

  # The window test programs drive the real dialog with Qt Test, on Qt's
  # offscreen platform as on Linux. Wine keeps QT_* variables from the
  # programs and their standard output from Qt Test, so the log is a file.
  winpath() { printf 'Z:%s' "${1//\//\\}"; }
  for t in StartupTest WorkListWindowTest JobsWindowTest MergePanelWindowTest GlyphWindowTest UndoWindowTest NativeFeelTest SystemMenuTest; do
    step "$t"
    rm -f "$BUILD/$t.log"
    if timeout 300 env LOCPATH="$LOCALES" LC_ALL=zh_CN.UTF-8 "$WINE" "$BIN/$t.exe" -o "$(winpath "$BUILD/$t.log"),txt" >/dev/null 2>&1; then
      grep -E '^Totals:' "$BUILD/$t.log" | sed 's/^/   /' >&2 || true
    else
      failed=1
      grep -E -A3 '^(FAIL|Totals)' "$BUILD/$t.log" | head -40 >&2 || echo "   no log: the program did not run" >&2
    fi
    step_done
  done

  # dadezura.exe as a user starts it, the sample QEL.db and dict.db beside it,
  # in a folder holding project.ini: the keys load the project and compile it.
  step "window: a compile job driven by keys, screenshot"
  drive="$work/window"
  mkdir -p "$drive"
  make_game "$drive"
  utf16 "$(winpath "$drive/游戏文本/对话.lngs")"$'\r\n'"$(winpath "$drive/游戏文本/菜单.lngs")"$'\r\n'"$(winpath "$drive/游戏文本/人物.infos")"$'\r\n' >"$drive/project.ini"
  (cd "$drive" && exec env LOCPATH="$LOCALES" LC_ALL=zh_CN.UTF-8 "$WINE" "$BIN/dadezura.exe") >"$work/window.log" 2>&1 &
  window_pid=$!
  wid=""
  # Wine may take a while to bring up its desktop on a busy machine.
  for _ in $(seq 300); do
    wid="$(xdotool search --onlyvisible --name '^DADezura$' 2>/dev/null | head -n1)" && [ -n "$wid" ] && break
    sleep 0.2
  done
  if [ -z "$wid" ]; then
    echo "   FAILED: the window did not appear (the screen: $BUILD/window-failed.png)" >&2
    import -window root "$BUILD/window-failed.png" || true
    cat "$work/window.log" >&2
    failed=1
  else
    sleep 1
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
    # The focus starts on the compile button; three tabs reach the load button.
    xdotool key --delay 150 Tab Tab Tab space
    sleep 1
    xdotool key --delay 150 shift+Tab shift+Tab shift+Tab space
    for _ in $(seq 100); do
      [ -s "$drive/游戏文本/对话.lng" ] && [ -s "$drive/游戏文本/菜单.lng" ] && [ -s "$drive/游戏文本/人物.info" ] && break
      sleep 0.2
    done
    sleep 1
    import -window root -trim +repage "$ROOT/docs/window-windows.png"
    check "compiled through the window" test -s "$drive/游戏文本/对话.lng" -a -s "$drive/游戏文本/菜单.lng" -a -s "$drive/游戏文本/人物.info"
    if [ -x "$LINUX_CLI" ]; then
      for f in 对话.lng 菜单.lng 人物.info; do
        check "$f from the window byte-identical to the Linux build" cmp -s "$drive/游戏文本/$f" "$work/linux/游戏文本/$f"
      done
    fi
    echo "   screenshot: docs/window-windows.png" >&2
  fi
  kill "$window_pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  step_done
fi

[ $failed -eq 0 ] && echo "all Windows tests passed" >&2
exit $failed
