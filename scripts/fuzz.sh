#!/usr/bin/env bash
# Runs every libFuzzer target in BUILD/bin for SECONDS each, as many at a time
# as there are cores (FUZZ_JOBS) and niced (the machine is shared): each on its
# checked-in corpus fuzz/corpus/NAME, with new inputs going to a scratch corpus
# under BUILD so the checked-in one stays small. "smoke" starts from an empty scratch corpus each time (the
# quick run of `make test`); "long" keeps the scratch corpus between runs.
# Findings land in BUILD/artifacts/; any finding fails the script.
#
#   scripts/fuzz.sh smoke|long BUILD SECONDS [TARGET...] [-- LIBFUZZER-FLAGS...]
set -uo pipefail

mode=$1 build=$2 seconds=$3
shift 3
targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
extra=("$@")

root=$(cd "$(dirname "$0")/.." && pwd)
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$build"/bin/fuzz_*; do targets+=("$(basename "$bin")"); done
fi

# A calculation must stay far below a second even instrumented; -timeout
# turns anything slower into a finding.
timeout=${FUZZ_TIMEOUT:-5}
mkdir -p "$build/artifacts"
jobs=${FUZZ_JOBS:-$(nproc)}

# One target; its verdict goes to BUILD/fuzz-MODE-NAME.verdict, its exit status
# is the fuzzer's.
run() {
  local target=$1 name=${1#fuzz_}
  local scratch="$build/corpus-$mode/$name" log="$build/fuzz-$mode-$name.log"
  rm -f "$build/fuzz-$mode-$name.verdict"
  [ "$mode" = smoke ] && rm -rf "$scratch"
  mkdir -p "$scratch"
  local corpus=("$scratch")
  [ -d "$root/fuzz/corpus/$name" ] && corpus+=("$root/fuzz/corpus/$name")
  nice -n 10 "$build/bin/$target" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1 \
    -dict="$root/fuzz/numbers.dict" -artifact_prefix="$build/artifacts/$name-" "${extra[@]}" "${corpus[@]}" \
    >"$log" 2>&1
  local status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ $status -ne 0 ]; then
    { echo "$target: FAILED after ${runs:-?} runs (exit $status); the end of $log:"; tail -n 40 "$log"; } \
      >"$build/fuzz-$mode-$name.verdict"
  else
    echo "$target: ${runs:-0} runs in ${seconds}s, no finding" >"$build/fuzz-$mode-$name.verdict"
  fi
  return $status
}

running=0
for target in "${targets[@]}"; do
  if [ $running -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run "$target" &
  running=$((running + 1))
done
wait

failed=()
for target in "${targets[@]}"; do
  verdict="$build/fuzz-$mode-${target#fuzz_}.verdict"
  if [ -f "$verdict" ]; then cat "$verdict"; else echo "$target: FAILED, it gave no verdict"; fi
  grep -qsx "$target: .*, no finding" "$verdict" || failed+=("$target")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found something in: ${failed[*]} (inputs in $build/artifacts/)"
  exit 1
fi
