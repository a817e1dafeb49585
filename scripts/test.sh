#!/usr/bin/env bash
# Builds everything and runs every test (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
log="$BUILD_DIR/last-test-run.log"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${JOBS:-$(nproc)}" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

# A safety test that was skipped or never ran fails the run, with its reason.
while read -r name; do
  case "$name" in '' | '#'*) continue ;; esac
  if ! grep -qE "Test +#[0-9]+: $name \.+ +Passed" "$log"; then
    echo "Safety test $name did not pass (skipped, failed or missing):" >&2
    grep -E "$name" "$log" >&2 || echo "  it was not run at all" >&2
    status=1
  fi
done < scripts/safety-tests.txt
exit "$status"
