#!/usr/bin/env bash
# Runs the main job on the bundled example season: the main window with the
# example loaded where a display exists; otherwise the same season without a
# window, writing its report and a picture of the main chart into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh qelm  # the program, its desktop library and the guide
BUILD_DIR=${BUILD_DIR:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/bin/qelm" examples/example.sim --run
fi
mkdir -p out
"$BUILD_DIR/bin/qelm" --batch examples/example.sim --report out/example-report.xlsx \
  --chart out/example-main-chart.png
echo "Report: out/example-report.xlsx   Main chart: out/example-main-chart.png"
