#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each one briefly
# on its seed corpus in fuzz/corpus/<target>/: every seed first (inputs that
# once crashed a target are kept there, so a fault found once stays found),
# then a few seconds of fuzzing. Exits non-zero when any target crashes,
# leaks, times out or breaks one of its checks; the input that did it is
# left in build/fuzz/artifacts/.
#
# DZ_FUZZ_SECONDS sets the seconds per target (default 5), DZ_JOBS the build
# jobs. The build is the "fuzz" preset (build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${DZ_JOBS:-2}
seconds=${DZ_FUZZ_SECONDS:-5}
build=$root/build/fuzz

for tool in clang clang++; do
  if ! command -v "$tool" >/dev/null; then
    echo "fuzz-smoke: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"

# The targets are the fuzz_*.cpp files; each has its seed folder.
targets=()
for src in "$root"/fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for t in "${targets[@]}"; do
  seeds=$root/fuzz/corpus/$t
  if [ ! -d "$seeds" ]; then
    echo "fuzz-smoke: $t has no seed corpus in fuzz/corpus/$t" >&2
    failed+=("$t")
    continue
  fi
  # New inputs go to a scratch folder, never into the committed seeds.
  mkdir -p "$scratch/$t"
  log=$build/artifacts/$t.log
  printf '== %-22s ' "$t"
  if "$build/bin/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$t-" "$scratch/$t" "$seeds" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2 " runs"}'
  else
    echo "FAILED (log: $log)"
    grep -E 'FUZZ_CHECK|ERROR:|SUMMARY:|runtime error' "$log" | head -5 || true
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz-smoke: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz-smoke: all ${#targets[@]} targets passed"
