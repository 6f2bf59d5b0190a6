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

# Line tables only (-g1): a crash report still names file and line.
cmake --preset fuzz -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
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

# One target's run; its result line goes to $scratch/<target>.result, and a
# failed target leaves $scratch/<target>.failed. The targets run $jobs at a
# time: each is one process on one core.
run_target() {
  local t=$1 seeds=$root/fuzz/corpus/$1 log=$build/artifacts/$1.log line
  if [ ! -d "$seeds" ]; then
    echo "fuzz-smoke: $t has no seed corpus in fuzz/corpus/$t" >"$scratch/$t.result"
    touch "$scratch/$t.failed"
    return
  fi
  # New inputs go to a scratch folder, never into the committed seeds.
  mkdir -p "$scratch/$t"
  if "$build/bin/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$t-" "$scratch/$t" "$seeds" >"$log" 2>&1; then
    line=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2 " runs"}' || true)
  else
    line="FAILED (log: $log)"$'\n'"$(grep -E 'FUZZ_CHECK|ERROR:|SUMMARY:|runtime error' "$log" | head -5 || true)"
    touch "$scratch/$t.failed"
  fi
  printf '== %-22s %s\n' "$t" "$line" >"$scratch/$t.result"
}

running=0
for t in "${targets[@]}"; do
  if [ $running -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
  cat "$scratch/$t.result"
  [ -e "$scratch/$t.failed" ] && failed+=("$t")
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz-smoke: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz-smoke: all ${#targets[@]} targets passed"
