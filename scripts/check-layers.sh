#!/usr/bin/env bash
# The layering rules the build cannot see on its own, checked over the source
# tree: the libraries, the toolbox and its driver never include the program;
# the toolbox's inner folders reach nothing of its exports' folder but the
# public header; the driver, a client of that header, reaches nothing else of
# the toolbox but the header-only line reading the two share; the toolbox
# and the driver reach nothing of platform/ but its header-only line ends,
# which that reading shares with the program, the single-precision range
# the program's sample reader and the toolbox's both refuse values by, and
# its header-only writer that replaces a file only when whole, which every
# save shares; the headless calibration (its tests included) reaches
# nothing of the window but the run state and daily loop (main/window/run/):
# its window adapters live in main/window/calibration/; the main window
# includes neither the sensitivity analysis (which includes the window) nor
# the place above both that attaches every command group;
# no header opens a namespace for its includers; every tracked .c, .cpp and .h
# file is laid out as the root's .clang-format says (Debian's clang-format,
# which scripts/setup-deps.sh installs).
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"
status=0
report() {
  echo "$1:"
  echo "$2" | sed 's/^/  /'
  status=1
}
sources() { git ls-files -- "$@" | grep -E '\.(c|cc|cpp|h|hpp|inc)$'; }

found=$(sources evapotranspiration toolbox toolbox-driver statistics platform | xargs grep -nE '#include "(main|app)/' || true)
[ -z "$found" ] || report "a library includes the program" "$found"

found=$(sources toolbox | grep -v '^toolbox/api/' | xargs grep -nE '#include "toolbox/api/' |
  grep -v '#include "toolbox/api/pelmux.h"' || true)
[ -z "$found" ] || report "an inner toolbox folder includes api/" "$found"

found=$(sources toolbox-driver | xargs grep -nE '#include "toolbox/' |
  grep -vE '#include "toolbox/(api/pelmux|core/TextLines)\.h"' || true)
[ -z "$found" ] || report "the driver includes the toolbox's insides" "$found"

found=$(sources toolbox toolbox-driver | xargs grep -nE '#include "platform/' |
  grep -vE '#include "platform/textfile/(LineEnds|SingleRange|WholeFileReplacement)\.h"' || true)
[ -z "$found" ] || report "the toolbox or the driver includes platform/" "$found"

found=$(sources main/calibration | xargs grep -nE '#include "(app|main/sensitivity|main/window)/' |
  grep -v '#include "main/window/run/' || true)
[ -z "$found" ] || report "the calibration includes the window" "$found"

found=$(sources main/window | xargs grep -nE '#include "main/(sensitivity|commands)/' || true)
[ -z "$found" ] || report "the main window includes a layer above it" "$found"

found=$(git ls-files | grep -E '\.(h|hpp)$' | xargs grep -nE '^\s*using namespace' || true)
[ -z "$found" ] || report "a header has a using-directive" "$found"

if command -v clang-format >/dev/null; then
  # Generated tables (.inc) keep the generator's layout.
  messages=$(git ls-files -- '*.c' '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror 2>&1 >/dev/null)
  found=$(echo "$messages" | sed -nE 's/^([^:]+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' | sort -u)
  if [ -n "$found" ]; then
    report "files that differ from .clang-format (run clang-format -i on them)" "$found"
  elif [ -n "$messages" ]; then
    # A style it cannot read, say: nothing was checked.
    report "clang-format could not check the layout" "$(echo "$messages" | head -5)"
  fi
else
  report "the layout is not checked" "clang-format is not installed (scripts/setup-deps.sh installs it)"
fi

[ $status -eq 0 ] && echo "layers: every rule holds"
exit $status
