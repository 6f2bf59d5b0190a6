#!/usr/bin/env bash
# Cross-builds the companion, the core libraries and the core test programs for
# 64-bit Windows with MinGW-w64, statically linked (nothing but the .exe files
# and the data files is needed beside them; with the window, both programs
# share dadezura-programs.dll), then the release zip and the installer.
#
# Dependencies are built once into a cache outside the build tree, keyed by
# their versions, so a second run only rebuilds the project:
#   ${DZ_WIN_CACHE:-$HOME/.cache/dadezura-win}/
#     icu-<version>/           ICU static libraries and headers for MinGW
#     gtest-<version>/         GoogleTest for MinGW
#     boost-<version>/         Boost headers (Boost.Regex is header-only there)
#     qt-<version>-static-<switches>/
#                              Qt base (Core, Gui, Widgets, Test) for MinGW,
#                              only with the window
#
# The window (dadezura.exe) needs a static Qt of its own, cut to what the
# programs use (below): half an hour to build the first time on two shared
# cores (29 minutes of processor time, so about 15 on two idle ones); it is
# left out unless asked for.
#
# Usage: bash scripts/build-windows.sh [--with-window] [--deps-only]
#        bash scripts/build-windows.sh --qt-cached   (status 0 when the static
#                                                     Qt is in the cache)
# Environment: DZ_WIN_BUILD (build folder, default build/win64), DZ_JOBS (-j),
#   DZ_WIN_WINDOW=1 (same as --with-window).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${DZ_WIN_CACHE:-$HOME/.cache/dadezura-win}"
BUILD="${DZ_WIN_BUILD:-$ROOT/build/win64}"
JOBS="${DZ_JOBS:-2}"
HOST=x86_64-w64-mingw32
DEPS_ONLY=0
WINDOW="${DZ_WIN_WINDOW:-0}"
QT_CACHED=0
for arg in "$@"; do
  case "$arg" in
  --deps-only) DEPS_ONLY=1 ;;
  --with-window) WINDOW=1 ;;
  --qt-cached) QT_CACHED=1 ;;
  *)
    echo "usage: $0 [--with-window] [--deps-only] | --qt-cached" >&2
    exit 2
    ;;
  esac
done

deb_version() { dpkg-query -W -f='${Version}' "$1"; }
# --- Qt's switches (only with the window) ---------------------------------------
# Qt base is cut to what the two programs use: Core, Gui, Widgets (and Test
# for the window's tests), the Windows, minimal and offscreen platforms, the
# Windows styles and Fusion (the offscreen platform's). Qt's own ICU support is
# off (the program links its own static ICU, and two copies would clash at link
# time), and so is every library that would be looked for on this machine
# rather than built from Qt's bundled copy. Debian's source leaves out the
# third-party wintab header (tablet events), and without OpenGL the Windows
# platform plugin must not load it dynamically.
QT_OFF=(sql network dbus xml concurrent printsupport opengl opengl_dynamic
  dynamicgl vulkan tabletevent icu zstd pkg_config jpeg androiddeployqt
  system_zlib system_pcre2 system_png system_jpeg system_harfbuzz
  system_freetype system_doubleconversion system_libb2)
# What the programs never use: the Direct2D platform (a second copy of the
# Windows one), the tray, session management, PDF, ODF and Markdown, animated
# and GIF/ICO images (the icons are PNGs; the .exe icon is a resource), MIME
# types (the window's file dialogs are the system's), shared memory, the
# calendars other than Gregorian, style sheets, and the widgets and dialogs no
# window shows. The preview's HTML keeps its CSS parser (style attributes), and
# accessibility and FreeType (the offscreen platform's fonts) stay. direct2d
# itself stays too: Qt Gui builds its DirectWrite font engine (high DPI,
# colour fonts, MingLiU) only with it; direct2d1_1 is the platform alone.
# Qt 6.4 fails to build without the input dialog, tab bar and tab widget (the
# Vista style names them) and without the main window, tool bar and menu bar
# (its kept-for-compatibility API), so those stay although unused.
QT_OFF+=(direct2d1_1 systemtrayicon sessionmanager pdf textodfwriter
  textmarkdownreader textmarkdownwriter movie gif ico picture undocommand
  mimetype sharedmemory systemsemaphore jalalicalendar hijricalendar
  transposeproxymodel concatenatetablesproxymodel style_stylesheet
  calendarwidget datetimeedit colordialog fontdialog fontcombobox mdiarea
  lcdnumber dial undoview wizard errormessage progressdialog toolbox
  commandlinkbutton keysequenceedit splashscreen graphicsview
  syntaxhighlighter scroller columnview datawidgetmapper dockwidget statusbar
  treewidget formlayout)
# The static Qt is keyed by the version of the host Qt whose tools build it
# and by its switches, so that a changed list builds beside the old one.
qt_dir() {
  echo "$CACHE/qt-$(deb_version qt6-base-dev)-static-$(printf '%s\n' "${QT_OFF[@]}" | md5sum | cut -c1-8)"
}
if [ $QT_CACHED -eq 1 ]; then
  deb_version qt6-base-dev >/dev/null 2>&1 && [ -f "$(qt_dir)/.done" ]
  exit
fi

step_start=0
step() {
  step_start=$(date +%s)
  echo "== $*" >&2
}
step_done() {
  echo "   ($(($(date +%s) - step_start)) s)" >&2
}

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# --- packages ---------------------------------------------------------------
step "packages"
bash "$ROOT/scripts/install-deps.sh"
need=()
for p in g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 icu-devtools \
  dpkg-dev zip nsis; do
  installed "$p" || need+=("$p")
done
# The static Qt is built with Debian's own Qt (same version) as its host tools.
if [ "$WINDOW" = 1 ]; then
  for p in qt6-base-dev qt6-base-dev-tools ninja-build perl; do
    installed "$p" || need+=("$p")
  done
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}" >&2
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
# The posix thread model gives std::thread and std::mutex.
CC="$(command -v $HOST-gcc-posix)"
CXX="$(command -v $HOST-g++-posix)"
step_done

# A source line for the same archive and suite as the binary packages, so that
# `apt-get source` fetches exactly the version the machine runs.
ensure_deb_src() {
  if apt-get source --print-uris -qq icu >/dev/null 2>&1; then
    return
  fi
  local list=/etc/apt/sources.list.d/dadezura-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee "$list" >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/dadezura-src.list >/dev/null
  fi
  $SUDO apt-get update -qq >/dev/null
}

# --- ICU --------------------------------------------------------------------
# The program uses ICU's converters, character properties and (through
# Boost.Regex) collation; formatting, transliteration and ICU's own regular
# expressions are left out, which halves the compiling. The same switches go
# to every user of the headers (cmake/WindowsDeps.cmake).
ICU_UCONFIG="-DUCONFIG_NO_FORMATTING=1 -DUCONFIG_NO_TRANSLITERATION=1 -DUCONFIG_NO_REGULAR_EXPRESSIONS=1"
ICU_VER="$(deb_version libicu-dev)"
ICU_DIR="$CACHE/icu-$ICU_VER-lean"
if [ ! -f "$ICU_DIR/.done" ]; then
  step "ICU $ICU_VER for MinGW (static, once)"
  ensure_deb_src
  work="$CACHE/src/icu"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq "icu=$ICU_VER" >/dev/null 2>&1 ||
    apt-get source -qq icu >/dev/null)
  src="$(echo "$work"/icu-*/source)"
  # Debian's icu-devtools serve as the host tools (the build runs genrb,
  # pkgdata and friends on this machine); a host build of its own would cost
  # three times as long.
  hosttools="$work/host"
  mkdir -p "$hosttools/bin" "$hosttools/lib" "$hosttools/config"
  for t in genrb genbrk gencfu gencnval gendict genccode gencmn icupkg pkgdata gensprep gennorm2 makeconv derb uconv escapesrc icuexportdata; do
    [ -x "/usr/bin/$t" ] && ln -sf "/usr/bin/$t" "$hosttools/bin/$t"
    [ -x "/usr/sbin/$t" ] && ln -sf "/usr/sbin/$t" "$hosttools/bin/$t"
  done
  # configure's cross mode reads icucross.mk and icucross.inc from the host
  # build; give it the minimal ones pointing at the installed tools.
  cat >"$hosttools/config/icucross.mk" <<EOF
CROSS_ICU_VERSION=${ICU_VER%%.*}
TOOLEXEEXT=
EOF
  cat >"$hosttools/config/icucross.inc" <<EOF
TOOLEXEEXT=
TOOLBINDIR=$hosttools/bin
TOOLLIBDIR=$hosttools/lib
INVOKE=
EOF
  mkdir -p "$work/build"
  (cd "$work/build" &&
    CC="$CC" CXX="$CXX" CFLAGS="-O2" CXXFLAGS="-O2 -std=c++17" \
      CPPFLAGS="-DU_STATIC_IMPLEMENTATION $ICU_UCONFIG" \
      "$src/configure" --host=$HOST --build=x86_64-pc-linux-gnu \
      --with-cross-build="$hosttools" --prefix="$ICU_DIR" \
      --enable-static --disable-shared --disable-tests --disable-samples \
      --disable-extras --disable-tools --disable-dyload \
      --with-data-packaging=static >"$work/configure.log" 2>&1) ||
    { tail -30 "$work/configure.log"; exit 1; }
  # pkgdata installs the data library for MinGW into bin/ as well.
  mkdir -p "$ICU_DIR/bin"
  (cd "$work/build" && nice -n 10 make -j"$JOBS" >"$work/make.log" 2>&1 &&
    make install >>"$work/make.log" 2>&1) ||
    { tail -40 "$work/make.log"; exit 1; }
  # Kept for the cut below.
  cp "$src"/data/in/icudt*l.dat "$ICU_DIR/share/"
  touch "$ICU_DIR/.done"
  rm -rf "$work"
  step_done
fi

# ICU's full data is 30 MB in every executable. The programs need only the
# converters of the ANSI code pages, the alias table, character names and
# the root collation (Boost.Regex's ICU support opens a collator and fails to
# start without it), and GB2312 for the sample data generator; this cut makes
# the data library that the build links.
ICU_LEAN="$ICU_DIR/lib/libsicudt-lean.a"
if [ ! -f "$ICU_LEAN" ]; then
  step "ICU data cut to what the programs use (once)"
  full="$(echo "$ICU_DIR"/share/icudt*l.dat)"
  name="$(basename "$full" l.dat)" # icudt72
  lean="$CACHE/src/icu-lean"
  rm -rf "$lean" && mkdir -p "$lean/items"
  keep='^(cnvalias\.icu|unames\.icu|pool\.res|res_index\.res|root\.res|coll/(root|res_index)\.res|coll/ucadata\.icu'
  keep+='|windows-(874|936|949|950)-2000\.cnv|gb18030\.cnv|ibm-(1383_P110-1999|1386_P100-2001|1373_P100-2002|943_P15A-2003|943_P130-1999'
  keep+='|1363_P11B-1998|874_P100-1995|53(4[6-9]|5[0-4])_P100-199[78]|9447_P100-2002|9448_X100-2005|9449_P100-2002'
  keep+='|125[0-8]_P100-(1995|1997|2000))\.cnv)$'
  icupkg -l "$full" | grep -E "$keep" >"$lean/keep.txt"
  icupkg -x "$lean/keep.txt" -d "$lean/items" "$full"
  icupkg -tl -s "$lean/items" -a "$lean/keep.txt" new "$lean/${name}l.dat"
  genccode --assembly gcc-mingw64 -d "$lean" -e "$name" "$lean/${name}l.dat" >/dev/null
  "$CC" -c -o "$lean/data.o" "$lean"/*.S
  $HOST-ar rcs "$ICU_LEAN" "$lean/data.o"
  echo "   $(wc -l <"$lean/keep.txt") items, $(stat -c %s "$lean/${name}l.dat") bytes (full: $(stat -c %s "$full"))" >&2
  rm -rf "$lean"
  step_done
fi

# --- GoogleTest ---------------------------------------------------------------
GTEST_VER="$(deb_version googletest)"
GTEST_DIR="$CACHE/gtest-$GTEST_VER"
if [ ! -f "$GTEST_DIR/.done" ]; then
  step "GoogleTest $GTEST_VER for MinGW (once)"
  work="$CACHE/src/gtest"
  rm -rf "$work"
  cmake -S /usr/src/googletest -B "$work" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$GTEST_DIR" \
    -Dgtest_disable_pthreads=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
  nice -n 10 cmake --build "$work" -j"$JOBS" >/dev/null
  cmake --install "$work" >/dev/null
  touch "$GTEST_DIR/.done"
  rm -rf "$work"
  step_done
fi

# --- Boost headers -------------------------------------------------------------
# Boost 1.81's Boost.Regex is header-only (1.74's needs its compiled sources),
# so its headers are all the Windows build needs; they are unpacked here rather
# than installed, because the 1.81 development package conflicts with the 1.74
# one the Linux build uses.
BOOST_PKG=libboost1.81-dev
BOOST_VER="$(apt-cache policy $BOOST_PKG | sed -n 's/^ *Candidate: //p')"
BOOST_DIR="$CACHE/boost-$BOOST_VER"
if [ ! -f "$BOOST_DIR/.done" ]; then
  step "Boost $BOOST_VER headers (once)"
  work="$CACHE/src/boost"
  rm -rf "$work" "$BOOST_DIR" && mkdir -p "$work" "$BOOST_DIR"
  (cd "$work" && apt-get download -qq "$BOOST_PKG=$BOOST_VER" >/dev/null)
  dpkg-deb -x "$work"/*.deb "$work/x"
  mv "$work/x/usr/include" "$BOOST_DIR/include"
  touch "$BOOST_DIR/.done"
  rm -rf "$work"
  step_done
fi

# --- Qt (only with the window) ---------------------------------------------------
# Qt base from Debian's source package, the same version as the host Qt whose
# moc, rcc and uic the cross build runs, with the switches above. Ninja's log
# of the build stays beside it (build-times.ninja_log: start, end in ms, and
# output of every step), for weighing the next cut.
if [ "$WINDOW" = 1 ]; then
  QT_VER="$(deb_version qt6-base-dev)"
  HOST_QT_CMAKE="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
  QT_DIR="$(qt_dir)"
  if [ ! -f "$QT_DIR/.done" ]; then
    step "Qt $QT_VER for MinGW (static, once; about 30 min on 2 shared cores)"
    ensure_deb_src
    work="$CACHE/src/qt"
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source -qq "qt6-base=$QT_VER" >/dev/null 2>&1)
    src="$(echo "$work"/qt6-base-*/)"
    flags=()
    for f in "${QT_OFF[@]}"; do flags+=("-DFEATURE_$f=OFF"); done
    echo "   log: $work/build.log" >&2
    (cmake -S "$src" -B "$work/build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_INSTALL_PREFIX="$QT_DIR" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_QT_CMAKE" \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
      -DINPUT_opengl=no "${flags[@]}" &&
      nice -n 10 cmake --build "$work/build" -j"$JOBS" &&
      cmake --install "$work/build") >"$work/build.log" 2>&1 ||
      { tail -40 "$work/build.log"; exit 1; }
    cp "$work/build/.ninja_log" "$QT_DIR/build-times.ninja_log"
    touch "$QT_DIR/.done"
    rm -rf "$work"
    step_done
  fi
fi

[ $DEPS_ONLY -eq 1 ] && exit 0

# --- the project --------------------------------------------------------------
# The build runs one program of its own (the sample data generator) under
# Wine, in the prefix the tests use.
export PATH="/usr/lib/wine:$PATH"
export WINEPREFIX="$CACHE/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  step "Wine prefix (once)"
  mkdir -p "$WINEPREFIX"
  wine64 wineboot -i >/dev/null 2>&1
  step_done
fi

step "configure"
window_flags=(-DDADEZURA_BUILD_GUI=OFF)
if [ "$WINDOW" = 1 ]; then
  window_flags=(-DDADEZURA_BUILD_GUI=ON -DDZ_WIN_QT_ROOT="$QT_DIR"
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_QT_CMAKE")
fi
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DDZ_WIN_ICU_ROOT="$ICU_DIR" -DDZ_WIN_GTEST_ROOT="$GTEST_DIR" -DDZ_WIN_BOOST_ROOT="$BOOST_DIR" \
  "${window_flags[@]}" -DDADEZURA_BUILD_BENCH=OFF -DDADEZURA_WERROR=ON >/dev/null
step_done

step "build"
nice -n 10 cmake --build "$BUILD" -j"$JOBS"
step_done

# --- the release zip ------------------------------------------------------------
step "zip"
VERSION="$(sed -n 's/^project(DADezura VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
name="dadezura-$VERSION-win64"
dist="$BUILD/dist/$name"
rm -rf "$BUILD/dist" && mkdir -p "$dist"
cp "$BUILD/bin/dadezura-cli.exe" "$BUILD/bin/QEL.db" "$BUILD/bin/dict.db" "$ROOT/packaging/windows/README.txt" "$dist/"
if [ "$WINDOW" = 1 ]; then
  # Both programs in one library (winbundle/), and Qt's Chinese texts.
  cp "$BUILD/bin/dadezura.exe" "$BUILD/bin/dadezura-programs.dll" "$dist/"
  cp -r "$BUILD/bin/translations" "$dist/"
  $HOST-strip "$dist/dadezura-programs.dll"
fi
$HOST-strip "$dist"/*.exe
(cd "$BUILD/dist" && zip -9 -qr "$name.zip" "$name")
ls -l "$BUILD/dist/$name.zip" | awk '{print "   " $5 " bytes: " $NF}' >&2
step_done

# --- the installer ----------------------------------------------------------------
# The same files, installed for the user who runs it (packaging/windows/dadezura.nsi).
step "installer"
nsis_flags=(-DVERSION="$VERSION" -DDIST="$dist" -DICON="$ROOT/res/icons/dadezura.ico"
  -DCOPYRIGHT="$(grep -m1 '^Copyright' "$ROOT/LICENSE")" -DOUTFILE="$BUILD/dist/$name-setup.exe")
[ "$WINDOW" = 1 ] && nsis_flags+=(-DWITH_WINDOW)
makensis -V2 -WX "${nsis_flags[@]}" "$ROOT/packaging/windows/dadezura.nsi" >&2
ls -l "$BUILD/dist/$name-setup.exe" | awk '{print "   " $5 " bytes: " $NF}' >&2
step_done
