#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for FUZZ_SECONDS seconds,
# starting from its seed corpus (fuzz/corpus/<target>/, copied to a scratch folder so the
# committed seeds do not grow). Prints the executions per target; fails when a target finds a
# crash, naming the file that reproduces it. A found input belongs in fuzz/regressions/<target>/
# once fixed: the corpus test (tests/game/test_fuzz_corpus.cpp) then keeps running it.
#   FUZZ_SECONDS=60  seconds per target
#   FUZZ_TARGETS="config save prefab input_script"  which targets
#   FUZZ_BUILD=build-fuzz  build folder
set -uo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${FUZZ_SECONDS:-60}
BUILD=${FUZZ_BUILD:-build-fuzz}
TARGETS=${FUZZ_TARGETS:-"config save prefab input_script"}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

scripts/install-deps.sh clang || exit 1

GENERATOR=""
command -v ninja >/dev/null 2>&1 && GENERATOR="-G Ninja"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" $GENERATOR -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DSTRATOSTACK_TESTS=OFF -DSTRATOSTACK_BENCH=OFF || exit 1
fi
targets=()
for t in $TARGETS; do targets+=("fuzz_$t"); done
cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}" || exit 1

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
summary=()
for t in $TARGETS; do
  work="$BUILD/fuzz-run/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/crashes"
  cp -r fuzz/corpus/"$t"/. "$work/corpus/" 2>/dev/null
  log="$work/fuzz.log"
  echo "== $t: ${SECONDS_PER_TARGET}s"
  # -close_fd_mask=2: the game's error lines would slow every run; libFuzzer and the
  # sanitizers keep their own output.
  dict=()
  [ "$t" != save ] && dict=(-dict=fuzz/json.dict)  # the JSON targets
  "$BUILD/fuzz_$t" "$work/corpus" "${dict[@]}" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$work/crashes/" >"$log" 2>&1
  rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$execs" ] || execs=$(grep -o 'DONE *[0-9]*\|#[0-9]*' "$log" | tail -1 | tr -dc 0-9)
  found=$(ls "$work/crashes" 2>/dev/null)
  if [ "$rc" -ne 0 ] || [ -n "$found" ]; then
    status=1
    echo "   FOUND a fault (exit $rc); log: $log"
    grep -m 3 -E 'ERROR: |runtime error|fuzz: ' "$log" | sed 's/^/   /'
    for f in $found; do echo "   crash input: $work/crashes/$f"; done
    summary+=("$t: ${execs:-?} executions, FAULT")
  else
    summary+=("$t: ${execs:-?} executions, no fault")
  fi
done

echo "== fuzz summary (${SECONDS_PER_TARGET}s per target)"
for s in "${summary[@]}"; do echo "   $s"; done
exit $status
