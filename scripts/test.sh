#!/usr/bin/env bash
# Builds everything and runs every test: the plain build, then the Debian
# package (unpacked into a scratch root, its window started from there), then
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short run of every fuzz target on its seed corpus, then the Windows
# cross build (the zip and the installer) with its tests under Wine. The
# window's Windows build and tests join them whenever its static Qt is in the
# dependency cache; building that Qt (half an hour on two shared cores) is
# left to a run by hand (see README).
# Installs missing packages first. Warnings are errors here, so a new warning
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${DZ_JOBS:-2}

bash scripts/install-deps.sh

echo "== plain build and tests"
cmake --preset release -DDADEZURA_WERROR=ON >/dev/null
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

echo "== the Debian package: unpacked, validated, its window started"
bash scripts/check-package.sh

echo "== sanitizer build and tests"
cmake --preset asan -DDADEZURA_WERROR=ON >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

echo "== short fuzz runs"
bash scripts/fuzz-smoke.sh

echo "== Windows: cross build, the zip and the installer, tests under Wine"
window=()
if bash scripts/build-windows.sh --qt-cached; then
  window=(--with-window)
else
  echo "   The window is left out of the Windows build and tests: its static Qt is not in the dependency cache (built once by scripts/build-windows.sh --with-window; see README)."
fi
bash scripts/build-windows.sh "${window[@]}"
bash scripts/test-windows.sh "${window[@]}"
