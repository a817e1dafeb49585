#!/usr/bin/env bash
# Builds every target with address and undefined-behaviour checks into
# build-asan/ and runs the whole suite on it. Any report (invalid access,
# undefined behaviour, a leak through our code) fails the test that met it.
# Leaks whose every frame lies in a library of the system are suppressed, each
# with its reason, in scripts/lsan.supp. Tests that run under a foreign
# runtime (valgrind, the Python interpreter) cannot run a sanitizer build: they
# are left out, each named with the reason.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-asan}
JOBS=${JOBS:-$(nproc)}
# Configured each time (a few seconds), so the tests it leaves out are named.
echo "Configuring $BUILD_DIR/ with -DQELM_SANITIZE=ON"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELM_SANITIZE=ON \
  -DCMAKE_UNITY_BUILD="${UNITY_BUILD:-OFF}" --log-level=STATUS 2>&1 |
  grep -E '^-- Skipping|Error|error' || true
cmake --build "$BUILD_DIR" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

exclude=()
foreign=$(ctest --test-dir "$BUILD_DIR" --show-only=json-v1 | python3 scripts/foreign-tests.py)
if [ -n "$foreign" ]; then
  names=()
  while IFS=$'\t' read -r name reason; do
    echo "Skipping $name: $reason"
    names+=("$name")
  done <<<"$foreign"
  exclude=(-E "^($(IFS='|' && echo "${names[*]}"))\$")
fi

log="$BUILD_DIR/last-test-run.log"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "${exclude[@]}" 2>&1 | tee "$log"
exit "${PIPESTATUS[0]}"
