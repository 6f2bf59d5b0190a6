#!/usr/bin/env bash
# Builds everything and runs every test: the plain build, then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short run
# of every fuzz target on its seed corpus. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${DZ_JOBS:-2}

bash scripts/install-deps.sh

echo "== plain build and tests"
cmake -S "$root" -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

echo "== sanitizer build and tests"
cmake -S "$root" -B build/asan -DCMAKE_BUILD_TYPE=Debug -DDADEZURA_SANITIZE=ON -DDADEZURA_BUILD_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp} \
  ctest --test-dir build/asan --output-on-failure -j"$jobs"

if [ -x scripts/fuzz-smoke.sh ]; then
  echo "== short fuzz runs"
  bash scripts/fuzz-smoke.sh
fi
