#!/usr/bin/env bash
# Runs the main job on the bundled example season.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
exec "$BUILD_DIR/bin/qelm-example-season" examples/example-season.csv
