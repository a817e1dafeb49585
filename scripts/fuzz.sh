#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, with address and undefined-
# behaviour checks) into build-fuzz/ and runs each for a bounded time on its
# seeds (fuzz/corpus/<target>/; what a run adds goes to build-fuzz/corpus/).
# A crash, a hang (one input over 10 s) or an allocation above 1 GB fails the
# target; every target runs whatever an earlier one did, and the script fails
# when any failed. The input that failed lands in build-fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [target...]      all targets (one per corpus folder) or these
#   FUZZ_SECONDS=60 scripts/fuzz.sh  a longer run of each (default 20 s)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
SECONDS_EACH=${FUZZ_SECONDS:-20}

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  echo "Configuring into $BUILD_DIR/ with clang and -DQELM_FUZZ=ON"
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELM_FUZZ=ON \
    --log-level=WARNING >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target fuzz_targets

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
summary=()
for t in "${targets[@]}"; do
  program="$BUILD_DIR/bin/${t}_fuzz"
  seeds="fuzz/corpus/$t"
  if [ ! -x "$program" ] || [ ! -d "$seeds" ]; then
    echo "fuzz target $t: no program $program or no seeds in $seeds/" >&2
    failed+=("$t")
    summary+=("$(printf '%-22s %-8s %12s' "$t" missing -)")
    continue
  fi
  corpus="$BUILD_DIR/corpus/$t"
  findings="$BUILD_DIR/findings/$t"
  log="$BUILD_DIR/logs/$t.log"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  dictionary=()
  if [ -f "fuzz/dict/$t.dict" ]; then dictionary=(-dict="fuzz/dict/$t.dict"); fi
  echo "== fuzzing $t for ${SECONDS_EACH}s"
  status=0
  "$program" -max_total_time="$SECONDS_EACH" -rss_limit_mb=1024 -malloc_limit_mb=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dictionary[@]}" "$corpus" "$seeds" >"$log" 2>&1 ||
    status=$?
  units=$(grep -E '^stat::number_of_executed_units:' "$log" | tail -1 | awk '{print $2}')
  units=${units:-?}
  if [ "$status" -eq 0 ]; then
    echo "   passed: $units inputs executed"
    summary+=("$(printf '%-22s %-8s %12s' "$t" passed "$units")")
  else
    failed+=("$t")
    summary+=("$(printf '%-22s %-8s %12s' "$t" FAILED "$units")")
    echo "   FAILED (exit $status) after $units inputs; the report:" >&2
    grep -E '^==[0-9]+==|^SUMMARY|ERROR: libFuzzer|^ +#[0-9]+ |runtime error|Test unit written|^artifact_prefix' "$log" |
      head -40 >&2 || tail -40 "$log" >&2
    for f in "$findings"/*; do
      [ -f "$f" ] && echo "   reproduce: $program $f" >&2
    done
  fi
done

echo
echo "Fuzz targets ($SECONDS_EACH s each):"
printf '%-22s %-8s %12s\n' target result "inputs run"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (logs in $BUILD_DIR/logs/)" >&2
  exit 1
fi
echo "Fuzzing found no fault."
