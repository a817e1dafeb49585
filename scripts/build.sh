#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/: the targets
# named as arguments, or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  echo "Configuring into $BUILD_DIR/"
  # CI sets DEBUG_INFO=OFF (no debug information) and UNITY_BUILD=ON (sources
  # compiled in batches, cmake/QelmUnity.cmake).
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELM_DEBUG_INFO="${DEBUG_INFO:-ON}" \
    -DCMAKE_UNITY_BUILD="${UNITY_BUILD:-OFF}" --log-level=WARNING >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" "${targets[@]}"
