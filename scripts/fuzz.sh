#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, with address and undefined-
# behaviour checks) into build-fuzz/ and runs each for a bounded time on its
# seeds (fuzz/corpus/<target>/; what a run adds goes to build-fuzz/corpus/).
# Targets run side by side, JOBS at a time, each for FUZZ_SECONDS: 5 s times
# JOBS (10 s at JOBS=2), 20 s at most.
# A crash, a hang (one input over 10 s) or an allocation above 1 GB fails the
# target; every target runs whatever an earlier one did, and the script fails
# when any failed. The input that failed lands in build-fuzz/findings/<target>/.
#
# Faults still open are kept as inputs in fuzz/reproducers/<target>/ (see
# fuzz/README.md). Each is replayed first: one that still fails makes a failure
# of the same kind (crash, memory, hang, leak) in its target a known fault,
# reported as such without failing the run, and the target goes on fuzzing for
# the rest of its time. A failure of another kind fails the run.
#
#   scripts/fuzz.sh [target...]      all targets (one per corpus folder) or these
#   FUZZ_SECONDS=60 scripts/fuzz.sh  a longer run of each (default 5 s times JOBS, 20 s at most)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
# Targets fuzz side by side: this keeps the phase at about the same wall time
# on any number of cores.
default_seconds=$((5 * JOBS))
[ "$default_seconds" -ge 5 ] || default_seconds=5
[ "$default_seconds" -le 20 ] || default_seconds=20
SECONDS_EACH=${FUZZ_SECONDS:-$default_seconds}
MAX_RESTARTS=20

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  echo "Configuring into $BUILD_DIR/ with clang and -DQELM_FUZZ=ON"
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELM_FUZZ=ON \
    -DCMAKE_UNITY_BUILD="${UNITY_BUILD:-OFF}" \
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
limits=(-rss_limit_mb=1024 -malloc_limit_mb=1024 -timeout=10)

# The kind of failure a libFuzzer log reports.
failure_kind() {
  if grep -qE 'ERROR: libFuzzer: timeout' "$1"; then
    echo hang
  elif grep -qE 'out-of-memory|allocation-size-too-big|allocator is out of memory|requested allocation size' "$1"; then
    echo memory
  elif grep -qE 'ERROR: LeakSanitizer' "$1"; then
    echo leak
  else
    echo crash
  fi
}

# The failure kinds of the target's reproducers that still fail, one a line.
open_fault_kinds() {
  local t=$1 program=$2 r log
  [ -d "fuzz/reproducers/$t" ] || return 0
  for r in "fuzz/reproducers/$t"/*; do
    [ -f "$r" ] || continue
    log="$BUILD_DIR/logs/$t.reproducer.log"
    if "$program" "${limits[@]}" "$r" >"$log" 2>&1; then
      echo "   reproducer $r passes now: make it a regression test beside the code's tests and remove it" >&2
    else
      local kind
      kind=$(failure_kind "$log")
      echo "   open fault ($kind): $r" >&2
      echo "$kind"
    fi
  done | sort -u
}

report_failure() {
  local log=$1 program=$2 findings=$3
  grep -E '^==[0-9]+==|^SUMMARY|ERROR: libFuzzer|^ +#[0-9]+ |runtime error|Test unit written|^artifact_prefix' "$log" |
    head -40 >&2 || tail -40 "$log" >&2
  for f in "$findings"/*; do
    [ -f "$f" ] && echo "   reproduce: $program $f" >&2
  done
}

# One target: its report goes to logs/<target>.out, its table row to
# logs/<target>.row; the status says whether it passed.
fuzz_target() {
  local t=$1
  local program="$BUILD_DIR/bin/${t}_fuzz" seeds="fuzz/corpus/$t"
  local row="$BUILD_DIR/logs/$t.row"
  if [ ! -x "$program" ] || [ ! -d "$seeds" ]; then
    echo "fuzz target $t: no program $program or no seeds in $seeds/" >&2
    printf '%-22s %-8s %12s  %s' "$t" missing - - >"$row"
    return 1
  fi
  local corpus="$BUILD_DIR/corpus/$t" findings="$BUILD_DIR/findings/$t"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  local dictionary=()
  if [ -f "fuzz/dict/$t.dict" ]; then dictionary=(-dict="fuzz/dict/$t.dict"); fi
  echo "== fuzzing $t for ${SECONDS_EACH}s"
  local known
  known=$(open_fault_kinds "$t" "$program")

  local result=passed units=0 known_hits=0 runs=0 start=$SECONDS left log status run_units kind
  while :; do
    left=$((SECONDS_EACH - (SECONDS - start)))
    [ "$left" -gt 0 ] || break
    log="$BUILD_DIR/logs/$t.$runs.log"
    status=0
    "$program" -max_total_time="$left" "${limits[@]}" -print_final_stats=1 -artifact_prefix="$findings/" \
      "${dictionary[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
    runs=$((runs + 1))
    run_units=$(grep -E '^stat::number_of_executed_units:' "$log" | tail -1 | awk '{print $2}')
    units=$((units + ${run_units:-0}))
    [ "$status" -ne 0 ] || break
    kind=$(failure_kind "$log")
    if grep -qx "$kind" <<<"$known"; then
      known_hits=$((known_hits + 1))
      echo "   met a known open fault ($kind) after ${run_units:-?} inputs; going on"
      [ "$runs" -lt "$MAX_RESTARTS" ] || break
      continue
    fi
    result=FAILED
    echo "   FAILED ($kind, exit $status) after ${run_units:-?} inputs; the report:" >&2
    report_failure "$log" "$program" "$findings"
    break
  done

  local note="-"
  [ "$known_hits" -eq 0 ] || note="met known open faults $known_hits times (fuzz/reproducers/$t/)"
  printf '%-22s %-8s %12s  %s' "$t" "$result" "$units" "$note" >"$row"
  [ "$result" = passed ] || return 1
  echo "   passed: $units inputs executed"
}

# JOBS targets at a time (each fuzzes on one core); a target's report is
# printed whole when it ends.
mkdir -p "$BUILD_DIR/logs"
declare -A running=()
failed=()
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local t=${running[$pid]}
  unset "running[$pid]"
  cat "$BUILD_DIR/logs/$t.out"
  [ "$status" -eq 0 ] || failed+=("$t")
}
for t in "${targets[@]}"; do
  [ ${#running[@]} -lt "$JOBS" ] || finish_one
  fuzz_target "$t" >"$BUILD_DIR/logs/$t.out" 2>&1 &
  running[$!]=$t
done
while [ ${#running[@]} -gt 0 ]; do finish_one; done
summary=()
for t in "${targets[@]}"; do summary+=("$(cat "$BUILD_DIR/logs/$t.row")"); done

echo
echo "Fuzz targets ($SECONDS_EACH s each):"
printf '%-22s %-8s %12s  %s\n' target result "inputs run" note
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (logs in $BUILD_DIR/logs/)" >&2
  exit 1
fi
echo "Fuzzing found no new fault."
