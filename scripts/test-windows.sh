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
#     a compile job driven by keys, and a screenshot (build/win64/window-windows.png;
#     DZ_UPDATE_DOCS=1 copies it to docs/window-windows.png);
#  5. the installer: a silent installation for the user, the installed
#     programs started (the window through its Start menu shortcut), the file
#     types taken and given back, a silent uninstallation, and nothing left
#     behind in the prefix's files or the user's registry but the user's own
#     data, settings and journal, which stay as they were.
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
# No menu builder: the installer's shortcuts would become entries of this
# machine's own desktop menu.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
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
# The first program that uses the window system (the companion does, with
# the window: Qt shares its library) starts Wine's desktop process, which
# keeps the standard handles it inherited open while it lives; started here,
# it holds none that a test writes to again.
"$WINE" "$BIN/dadezura-cli.exe" --version >/dev/null 2>&1 || true
step_done
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

failed=0
# A Unix path as Windows programs under Wine name it.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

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
quietly() { "$@" >/dev/null 2>&1; }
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

  # The window test programs drive the real dialog with Qt Test on Qt's
  # Windows platform, the one users have (named by -platform: Wine passes no
  # QT_* variable from here to its programs; a variable a test needs goes
  # through the user's environment in the registry, which Wine reads).
  # What the Windows platform cannot do under a test runs offscreen, by test
  # function:
  #  - browsing for a file: the Windows platform opens the system's own file
  #    dialog, which Qt Test cannot reach from inside the program.
  # What Wine cannot run at all is left to the Linux run:
  #  - the named paths joining a restored work list: the list's selection of
  #    the first entry they brought never returns under Wine, on either
  #    platform (the window program itself, named the same paths under Wine
  #    without a restored list, selects it as expected).
  # Qt Test's standard output does not reach us through Wine, so
  # each log is a file.
  declare -A offscreen_only=(
    [MergePanelWindowTest]="browsingFillsTheEditAndTheName"
    [NativeFeelTest]="browseStartsInTheEditsFolderElseTheLastOne"
  )
  declare -A not_under_wine=(
    [CommandLineWindowTest]="aFileAFolderAndAMissingPathJoinTheLastSession"
  )
  declare -A user_environment=([BoxPlacementWindowTest]="QT_SCALE_FACTOR=1.5")
  # Runs test program $1 on platform $2 (its functions $3..., all when none;
  # SystemMenuTest names the Windows platform itself); the totals line, or
  # the failures, go to the step's output.
  run_window_test() {
    local t="$1" platform="$2" log="$BUILD/$1-$2.log" option=()
    shift 2
    [ "$t" = SystemMenuTest ] || option=(-platform "$platform")
    rm -f "$log"
    if timeout 600 "${window_env[@]}" "$WINE" "$BIN/$t.exe" "${option[@]}" "$@" -o "$(winpath "$log"),txt" >/dev/null 2>&1; then
      echo "   $platform: $(grep -a -E '^Totals:' "$log")" >&2
    else
      failed=1
      grep -a -E -A3 '^(FAIL|Totals)' "$log" | head -40 >&2 || echo "   no log: the program did not run" >&2
    fi
  }
  window_env=(env LOCPATH="$LOCALES" LC_ALL=zh_CN.UTF-8)
  for t in StartupTest WorkListWindowTest JobsWindowTest JobReportWindowTest MergePanelWindowTest GlyphWindowTest \
    UndoWindowTest NativeFeelTest PreviewWindowTest BoxPlacementWindowTest CommandLineWindowTest SystemMenuTest; do
    step "$t"
    variable="${user_environment[$t]:-}"
    [ -n "$variable" ] && "$WINE" reg add 'HKCU\Environment' /v "${variable%%=*}" /d "${variable#*=}" /f >/dev/null
    offscreen="${offscreen_only[$t]:-}"
    left_out="${not_under_wine[$t]:-}"
    if [ -z "$offscreen$left_out" ]; then
      run_window_test "$t" windows
    else
      windows=()
      for f in $("$WINE" "$BIN/$t.exe" -functions 2>/dev/null | tr -d '\r' | sed 's/()$//'); do
        [[ " $offscreen $left_out " == *" $f "* ]] || windows+=("$f")
      done
      run_window_test "$t" windows "${windows[@]}"
      # shellcheck disable=SC2086 # the names are single words
      [ -z "$offscreen" ] || run_window_test "$t" offscreen $offscreen
      [ -z "$left_out" ] || echo "   not under Wine: $left_out" >&2
    fi
    [ -n "$variable" ] && "$WINE" reg delete 'HKCU\Environment' /v "${variable%%=*}" /f >/dev/null
    step_done
  done

  # dadezura.exe as a user starts it, on Qt's Windows platform: the sample
  # QEL.db and dict.db beside it, in a folder holding project.ini, the merge
  # panel's paths as a last session left them. Keys drive a compile (one file
  # of the project is missing: the end-of-job box names it), a replacement
  # and an aligned merge; every output must equal the Linux build's.
  # The id of the first visible window whose title matches, within $2 tenths
  # of a second (default 30 s); Wine may be slow to map one on a busy machine.
  find_window() {
    local id=""
    for _ in $(seq "${2:-150}"); do
      id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)" && [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.2
    done
    return 1
  }
  press() {
    local id="$1"
    shift
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key --delay 150 "$@"
  }
  # Waits until each file named is there (the window renames each complete
  # file into place).
  wait_files() {
    local f
    for _ in $(seq 150); do
      for f in "$@"; do [ -s "$f" ] || { sleep 0.2; continue 2; }; done
      return 0
    done
    return 1
  }
  # Presses key $2 in box $1 (a title pattern) and waits until the box has
  # gone: Wine on a busy machine may take a second, and a key sent meanwhile
  # would reach the box instead of the window.
  close_box() {
    local box
    box="$(find_window "$1" 1)" || return 1
    press "$box" "$2"
    for _ in $(seq 100); do
      [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && { sleep 0.5; return 0; }
      sleep 0.2
    done
    return 1
  }
  # The box at the end of a job ("警告"), photographed once and closed. The
  # compile's question before it ("警告！": copy the characters out of range?)
  # is answered No.
  end_of_job_box() {
    for _ in $(seq 150); do
      if find_window '^警告！$' 1 >/dev/null; then
        close_box '^警告！$' Escape
      elif find_window '^警告$' 1 >/dev/null; then
        [ -f "$BUILD/window-job-report.png" ] || import -window root -trim +repage "$BUILD/window-job-report.png"
        close_box '^警告$' Return
        return
      fi
    done
    return 1
  }
  start_window() {
    (cd "$drive" && exec "${window_env[@]}" "$WINE" "$BIN/dadezura.exe") >>"$work/window.log" 2>&1 &
    window_pid=$!
    wid=""
    if ! wid="$(find_window '^DADezura$' 300)"; then
      echo "   FAILED: the window did not appear (the screen: $BUILD/window-failed.png)" >&2
      import -window root "$BUILD/window-failed.png" || true
      cat "$work/window.log" >&2
      failed=1
      return 1
    fi
    sleep 1
  }
  # What the window keeps in the registry (QSettings): a byte array as
  # "@ByteArray(...)", each byte the character of its number.
  settings_bytes() { printf '@ByteArray(%s)' "$(printf '%s' "$1" | iconv -f LATIN1 -t UTF-8)"; }
  settings='HKCU\Software\DADezura\DADezura'

  step "window: compile, replacement and aligned merge by keys, the end-of-job box, screenshot"
  drive="$work/window"
  mkdir -p "$drive"
  make_game "$drive"
  rm -f "$BUILD/window-job-report.png"
  project=""
  for f in 游戏文本/对话.lngs 游戏文本/菜单.lngs 游戏文本/人物.infos 游戏文本/缺少.lngs; do
    project+="$(winpath "$drive/$f")"$'\r\n'
  done
  utf16 "$project" >"$drive/project.ini"
  "$WINE" reg delete 'HKCU\Software\DADezura' /f >/dev/null 2>&1 || true
  for key in source:原文.txt translation:译文.txt difference:差异.lngs; do
    wine936 reg add "$settings\\session" /v "${key%%:*}" /d "$(settings_bytes "$(winpath "$drive/${key#*:}")")" /f >/dev/null
  done
  wine936 reg add "$settings\\merge" /v aligned /d true /f >/dev/null
  if start_window; then
    # The focus starts on the compile button; three tabs reach the load
    # button, three back the compile button again.
    press "$wid" Tab Tab Tab space
    sleep 1
    press "$wid" shift+Tab shift+Tab shift+Tab space
    check "compile: the end-of-job box names the missing file" end_of_job_box
    check "compiled through the window" wait_files "$drive/游戏文本/对话.lng" "$drive/游戏文本/菜单.lng" "$drive/游戏文本/人物.info"
    # Back from the compile button: 整词优先, the Vorrin box, the replacement.
    press "$wid" shift+Tab shift+Tab shift+Tab space
    check "replacement: the end-of-job box names the missing file" end_of_job_box
    # One back from the replacement: the merge, aligned as set.
    press "$wid" shift+Tab space
    check "merged through the window" wait_files "$drive/差异_u.lngs"
    sleep 1
    # Into the build; the picture in docs/ is renewed on request only, so a
    # test run leaves the source tree as it was.
    import -window root -trim +repage "$BUILD/window-windows.png"
    if [ "${DZ_UPDATE_DOCS:-0}" = 1 ]; then cp "$BUILD/window-windows.png" "$ROOT/docs/window-windows.png"; fi
    echo "   screenshots: $BUILD/window-windows.png, $BUILD/window-job-report.png" >&2
    press "$wid" Escape
    for _ in $(seq 100); do kill -0 "$window_pid" 2>/dev/null || break; sleep 0.2; done
    check "the window closed on Escape" test -z "$(xdotool search --onlyvisible --name '^DADezura$' 2>/dev/null)"
    if [ -x "$LINUX_CLI" ]; then
      for f in 对话.lng 菜单.lng 人物.info; do
        check "$f from the window byte-identical to the Linux build" cmp -s "$drive/游戏文本/$f" "$work/linux/游戏文本/$f"
      done
      for f in 对话.lngs 菜单.lngs 人物.infos; do
        check "replaced $f byte-identical to the Linux build" cmp -s "$drive/游戏文本/$f" "$work/linux/繁体/$f"
      done
      make_game "$work/linux-aligned"
      (cd "$work/linux-aligned" && "$LINUX_CLI" merge --codepage 936 --align 原文.txt 译文.txt 差异.lngs 差异_u.lngs) >/dev/null 2>&1 || true
      check "aligned merge byte-identical to the Linux build" cmp -s "$drive/差异_u.lngs" "$work/linux-aligned/差异_u.lngs"
    fi
  fi
  kill "$window_pid" 2>/dev/null || true
  step_done

  # Closed during a long compile: the question, then the job stops after the
  # file in hand, the end-of-job box names the files left undone, and the
  # window goes. Every compiled file is whole, no temporary file is left.
  step "window: closing during a job"
  many="$drive/大量"
  mkdir -p "$many"
  line='"键" "游戏设置游戏存档游戏设置游戏存档游戏设置游戏存档游戏设置游戏存档"'
  body="{"$'\r\n'
  for _ in $(seq 2000); do body+="$line"$'\r\n'; done
  utf16 "$body}"$'\r\n' >"$many/0.lngs"
  project=""
  for i in $(seq 600); do
    cp "$many/0.lngs" "$many/$i.lngs"
    project+="$(winpath "$many/$i.lngs")"$'\r\n'
  done
  rm "$many/0.lngs"
  utf16 "$project" >"$drive/project.ini"
  if start_window; then
    press "$wid" Tab Tab Tab space
    sleep 1
    press "$wid" shift+Tab shift+Tab shift+Tab space
    # Closed as soon as the first file is done.
    for _ in $(seq 300); do
      [ -n "$(find "$many" -name '*.lng' -print -quit)" ] && break
      sleep 0.1
    done
    press "$wid" alt+F4
    if find_window '^关闭$' >/dev/null; then
      check "closing asks whether to stop" true
      close_box '^关闭$' Return
      check "the end-of-job box names the files left undone" end_of_job_box
    else
      check "closing asks whether to stop" false
    fi
    for _ in $(seq 150); do kill -0 "$window_pid" 2>/dev/null || break; sleep 0.2; done
    check "the program ended after the job" test -z "$(xdotool search --onlyvisible --name '^DADezura$' 2>/dev/null)"
    done_count="$(find "$many" -name '*.lng' | wc -l)"
    check "the job stopped early ($done_count of 600 compiled)" test "$done_count" -lt 600
    check "no temporary file left" test -z "$(find "$many" -type f ! -name '*.lngs' ! -name '*.lng')"
    if [ -x "$LINUX_CLI" ] && [ "$done_count" -gt 0 ]; then
      mkdir -p "$work/linux-many"
      cp "$many/1.lngs" "$work/linux-many/"
      "$LINUX_CLI" compile --codepage 936 "$work/linux-many/1.lngs" >/dev/null 2>&1 || true
      bad=0
      for f in "$many"/*.lng; do cmp -s "$f" "$work/linux-many/1.lng" || bad=$((bad + 1)); done
      check "every compiled file whole and as the Linux build's ($bad differ)" test "$bad" -eq 0
    fi
  fi
  kill "$window_pid" 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  step_done
fi

# --- 5. the installer -------------------------------------------------------------
VERSION="$(sed -n 's/^project(DADezura VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
setup="$BUILD/dist/dadezura-$VERSION-win64-setup.exe"
step "installer: silent installation, the programs started, silent uninstallation"
if [ ! -f "$setup" ]; then
  echo "   FAILED: no installer $setup" >&2
  failed=1
else
  winvar() { "$WINE" cmd /c echo "%$1%" | tr -d '\r'; }
  unixpath() { "$WINE" winepath -u "$1" 2>/dev/null; }
  # A path on drive C as the snapshot below lists it.
  snappath() { local p="${1#[Cc]:\\}"; printf './%s' "${p//\\//}"; }
  regvalue() { "$WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
  # A key's default value; asked up to three times, as Wine's reg under a
  # loaded machine now and then answers nothing.
  regdefault() {
    local value=""
    for _ in 1 2 3; do
      value="$("$WINE" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')"
      [ -n "$value" ] && break
      sleep 1
    done
    printf '%s\n' "$value"
  }
  local_w="$(winvar LOCALAPPDATA)"
  appdata="$(unixpath "$(winvar APPDATA)")"
  local_u="$(unixpath "$local_w")"
  temp_snap="$(snappath "$(winvar TEMP)")"
  install_w="$local_w\\Programs\\DADezura"
  install="$local_u/Programs/DADezura"
  menu="$appdata/Microsoft/Windows/Start Menu/Programs/DADezura"
  uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\DADezura'
  # What an interrupted run may have left.
  rm -rf "$install" "$menu" "$appdata/dadezura" "$local_u/DADezura"
  for key in "$uninstall_key" 'HKCU\Software\DADezura' 'HKCU\Software\Classes\.lngs' \
    'HKCU\Software\Classes\.infos' 'HKCU\Software\Classes\DADezura.GameText'; do
    "$WINE" reg delete "$key" /f >/dev/null 2>&1 || true
  done

  # What the user has before: a game's own dictionary in the data folder, a
  # job in the undo journal, a setting of the window, another program in the
  # list of programs and .infos files taken by it.
  mkdir -p "$appdata/dadezura" "$local_u/DADezura/journal/1"
  utf16 $'游戏;遊戲\r\n' >"$appdata/dadezura/dict.db"
  printf 'kept\n' >"$local_u/DADezura/journal/1/manifest"
  "$WINE" reg add 'HKCU\Software\DADezura\DADezura' /v kept /d yes /f >/dev/null
  "$WINE" reg add 'HKCU\Software\Classes\.infos' /ve /d OtherEditor.infos /f >/dev/null
  other_program='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\OtherEditor'
  "$WINE" reg add "$other_program" /v DisplayName /d OtherEditor /f >/dev/null
  user_files=("$appdata/dadezura/dict.db" "$local_u/DADezura/journal/1/manifest")
  for f in "${user_files[@]}"; do cp "$f" "$work/$(basename "$f").before"; done

  # The prefix's files and the user's registry, without what is the
  # user's (the data and state folders, the window's settings: the programs
  # write there as they run, the uninstaller never does; they are checked
  # on their own below), the temporary folder and Wine's own keys (it notes
  # the display's colours and metrics when a program with a window starts).
  data_snap="$(snappath "$(winvar APPDATA)")/dadezura"
  state_snap="$(snappath "$local_w")/DADezura"
  snapshot() {
    (cd "$WINEPREFIX/drive_c" && find . \( -path "$temp_snap" -o -path "$data_snap" -o -path "$state_snap" \) -prune -o -print |
      LC_ALL=C sort) >"$1.files"
    "$WINE" reg export HKCU "$(winpath "$1.reg")" /y >/dev/null
    iconv -f UTF-16 -t UTF-8 "$1.reg" | tr -d '\r' |
      awk '/^\[/ { skip = index($0, "[HKEY_CURRENT_USER\\Software\\Wine\\") == 1 ||
                           index($0, "[HKEY_CURRENT_USER\\Software\\DADezura") == 1 } !skip' >"$1.txt"
  }
  snapshot "$work/before"

  check "silent installation" "$WINE" "$setup" /S
  expected=(README.txt bin bin/dadezura-cli.exe share share/dadezura share/dadezura/QEL.db share/dadezura/dict.db uninstall.exe)
  [ "$WINDOW" = 1 ] && expected+=(bin/dadezura.exe bin/dadezura-programs.dll bin/translations bin/translations/qtbase_zh_CN.qm)
  check "installed files" diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) <(cd "$install" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  check "uninstall entry for the user" test "$(regvalue "$uninstall_key" DisplayVersion)" = "$VERSION"
  check "console shortcut" test -f "$menu/DADezura command line.lnk"
  check "no file types without being asked" test "$(regdefault 'HKCU\Software\Classes\.infos')" = OtherEditor.infos

  # The installed companion: the user's dictionary before the sample, the
  # sample character list from share\dadezura.
  check "the user's dict.db found first" grep -q '共 1 行' <("$WINE" "$install_w\\bin\\dadezura-cli.exe" dict check 2>&1)
  mkdir -p "$work/installed"
  utf16 $'{\r\n"k" "中文"\r\n}\r\n' >"$work/installed/a.lngs"
  check "the sample QEL.db found in share" quietly "$WINE" "$install_w\\bin\\dadezura-cli.exe" compile "$(winpath "$work/installed/a.lngs")"
  # The console shortcut's command, run to its end (/c for its /k).
  args="$(strings -el "$menu/DADezura command line.lnk" | grep -o '/k .*' | sed 's|^/k |/c |')"
  printf '@cmd.exe %s\r\n' "$args" >"$work/console.cmd"
  check "console shortcut runs the companion" grep -q 'usage: dadezura-cli' <("$WINE" cmd /c "$(winpath "$work/console.cmd")" 2>&1)

  if [ "$WINDOW" = 1 ]; then
    check "window shortcut" test -f "$menu/DADezura.lnk"
    # Started as a user starts it, on the display of step 3: through its
    # shortcut, finding both data files (no box), in the documents folder.
    "$WINE" start /unix "$menu/DADezura.lnk" >/dev/null 2>&1
    wid="$(find_window '^DADezura$' 300)" || wid=""
    check "installed window started from its shortcut" test -n "$wid"
    check "no box at start-up (both data files found)" test -z "$(find_window '^错误！$' 15)"
    # While it runs, the uninstaller takes nothing away (run in place, so its
    # status is its own).
    "$WINE" "$install_w\\uninstall.exe" /S "_?=$install_w" && status=0 || status=$?
    check "uninstallation refused while the window runs (status $status)" test "$status" -ne 0 -a -f "$install/bin/dadezura.exe" -a -f "$install/bin/dadezura-cli.exe"
    [ -n "$wid" ] && press "$wid" Escape
    for _ in $(seq 100); do
      xdotool search --onlyvisible --name '^DADezura$' >/dev/null 2>&1 || break
      sleep 0.2
    done

    # The file types, asked for on a second silent run over the first.
    check "silent installation with /ASSOCIATE" "$WINE" "$setup" /S /ASSOCIATE
    check ".lngs opens in the window" test "$(regdefault 'HKCU\Software\Classes\.lngs')" = DADezura.GameText
    check ".infos opens in the window" test "$(regdefault 'HKCU\Software\Classes\.infos')" = DADezura.GameText
    check "the open command names the window" grep -q 'dadezura.exe" "%1"' <(regdefault 'HKCU\Software\Classes\DADezura.GameText\shell\open\command')
  fi

  # Uninstalled as the system's list of programs does it: its command, /S.
  # The uninstaller runs from a copy in the temporary folder, so the
  # command returns at once; the entry goes last.
  uninstall="$(regvalue "$uninstall_key" UninstallString)"
  "$WINE" "$(unixpath "${uninstall//\"/}")" /S
  for _ in $(seq 150); do
    [ -z "$(regvalue "$uninstall_key" DisplayName)" ] && [ ! -e "$install" ] && break
    sleep 0.2
  done
  snapshot "$work/after"
  # The system's folder of per-user programs, made by the installer where it
  # was missing, stays as the system's.
  programs="$(snappath "$local_w")/Programs"
  check "no file left behind" diff <(grep -v -x -F "$programs" "$work/before.files") <(grep -v -x -F "$programs" "$work/after.files")
  check "the registry as before (another program's entry and .infos kept)" diff "$work/before.txt" "$work/after.txt"
  for f in "${user_files[@]}"; do
    check "user's $(basename "$f") untouched" cmp -s "$f" "$work/$(basename "$f").before"
  done
  check "window settings untouched" test "$(regvalue 'HKCU\Software\DADezura\DADezura' kept)" = yes
  # The set-up's own traces go.
  rm -rf "$appdata/dadezura" "$local_u/DADezura"
  for key in 'HKCU\Software\DADezura' 'HKCU\Software\Classes\.infos' "$other_program"; do
    "$WINE" reg delete "$key" /f >/dev/null 2>&1 || true
  done
fi
step_done

[ $failed -eq 0 ] && echo "all Windows tests passed" >&2
exit $failed
