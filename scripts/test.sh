#!/usr/bin/env bash
# Builds everything and runs every test: the plain build, then the Debian
# package (unpacked into a scratch root, its window started from there), then
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short run of every fuzz target on its seed corpus, then the Windows
# cross build with its tests under Wine (the core libraries and the
# companion; the window's static Qt would add about 40 minutes, so it is run
# by hand: see README). Installs missing packages first. Warnings are errors
# here, so a new warning fails the run.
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

echo "== Windows: cross build, tests under Wine (without the window)"
bash scripts/build-windows.sh
bash scripts/test-windows.sh
