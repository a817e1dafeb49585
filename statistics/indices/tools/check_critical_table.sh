#!/usr/bin/env bash
# Regenerates the critical-value table with the library's own search and
# compares it byte for byte with the table kept as data: a change of the search
# or of the generator that moves a value fails here. When the change is meant,
# regenerate the kept table:  build/bin/make_critical_table statistics/indices/tables/tab_PLv_F.txt
#
#   check_critical_table.sh <make_critical_table> <kept table> <work folder>
set -euo pipefail
generator=$1 kept=$2 work=$3
"$generator" "$work/tab_PLv_F.txt"
if ! cmp -s "$work/tab_PLv_F.txt" "$kept"; then
  diff -u "$kept" "$work/tab_PLv_F.txt" | head -40 || true
  echo "the regenerated table differs from $kept" >&2
  exit 1
fi
echo "the regenerated table matches $kept"
