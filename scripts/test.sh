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
# fails the run. Each step says how long it took, and the run ends with the
# table of steps.
#
# The builds of this run carry line tables only (-g1) instead of full debug
# information: a sanitizer's report still names file and line, and compiling
# takes a quarter less. A developer's own build keeps the presets' -g.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${DZ_JOBS:-2}

run_start=$(date +%s)
steps=()
step_name=""
step_start=0
step() {
  step_end
  step_name=$*
  step_start=$(date +%s)
  echo "== $step_name"
}
step_end() {
  if [ -n "$step_name" ]; then
    local took=$(($(date +%s) - step_start))
    echo "   ($took s)"
    steps+=("$(printf '%6d s  %s' "$took" "$step_name")")
  fi
  step_name=""
}
summary() {
  local rc=$?
  step_end
  echo "== times"
  printf '%s\n' "${steps[@]}"
  printf '%6d s  %s\n' "$(($(date +%s) - run_start))" "in all"
  [ $rc -eq 0 ] || echo "== the run FAILED (status $rc) in the last step above"
}
trap summary EXIT

step "packages"
bash scripts/install-deps.sh

step "plain build"
cmake --preset release -DDADEZURA_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build --preset release -j"$jobs"

step "plain tests"
ctest --preset release -j"$jobs"

step "the Debian package: unpacked, validated, its window started"
bash scripts/check-package.sh

step "sanitizer build"
cmake --preset asan -DDADEZURA_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-g1" >/dev/null
cmake --build --preset asan -j"$jobs"

step "sanitizer tests"
ctest --preset asan -j"$jobs"

step "short fuzz runs"
bash scripts/fuzz-smoke.sh

step "Windows: cross build, the zip and the installer"
window=()
if bash scripts/build-windows.sh --qt-cached; then
  window=(--with-window)
else
  echo "   The window is left out of the Windows build and tests: its static Qt is not in the dependency cache (built once by scripts/build-windows.sh --with-window; see README)."
fi
bash scripts/build-windows.sh "${window[@]}"

step "Windows: tests under Wine"
bash scripts/test-windows.sh "${window[@]}"
