#!/usr/bin/env bash
# The README's walk-through of the console driver, step by step, on the
# example parameter files: both steps succeed and leave their files, and the
# README shows the two parameter files as they are.
# Usage: sensitivity_driver_example.sh SOURCE_DIR QELMQUORVI WORK_DIR
set -euo pipefail
src=$1 driver=$2 work=$3
example="$src/examples/sensitivity-driver"

readme=$(cat "$src/README.md")
for f in sample-parameters.txt analysis-parameters.txt; do
  block=$(sed 's/^/    /' "$example/$f")
  [[ "$readme" == *"$block"* ]] || { echo "README.md does not show $f as it is" >&2; exit 1; }
done

rm -rf "$work" && mkdir -p "$work" && cd "$work"
cp "$example"/*-parameters.txt .
"$driver" 1 sample-parameters.txt >step1.log || { cat step1.log; echo "step 1 failed" >&2; exit 1; }
# Its head as the README says: the generated flag 0 of a drawn sample, the
# runs, the factors and a 0.
[ "$(sed -n 1,4p SAsample.txt | tr '\n' ' ')" = "0 200 3 0 " ] ||
  { echo "SAsample.txt does not start with the flag 0 and 200 rows of 3 factors" >&2; exit 1; }
awk -f "$example/model.awk" SAsample.txt >model-outputs.txt
[ "$(wc -l <model-outputs.txt)" -eq 204 ] || { echo "model-outputs.txt does not hold 200 runs" >&2; exit 1; }
"$driver" 2 analysis-parameters.txt >step2.log || { cat step2.log; echo "step 2 failed" >&2; exit 1; }
# The index table: after "indexes = yes", a name line and a values line per factor.
names=$(awk '/^indexes = yes/ { at = NR } at && NR > at && (NR - at) % 2 == 1 && NR <= at + 6' indices.txt)
[ "$names" = $'par1\npar2\npar10' ] || { echo "indices.txt lacks the index table of par1, par2, par10" >&2; exit 1; }
# As the README says: the first factor ranks first and the third last in each
# of the seven indices (the values line's fields 9 to 15).
ranks() {
  awk -v name="$1" '/^indexes = yes/ { table = 1 } seen { for (i = 9; i <= 15; ++i) printf "%s ", $i; exit }
    table && $0 == name { seen = 1 }' indices.txt
}
[ "$(ranks par1)" = "1 1 1 1 1 1 1 " ] && [ "$(ranks par10)" = "3 3 3 3 3 3 3 " ] ||
  { echo "the importance ranks are not as the README says: par1 $(ranks par1), par10 $(ranks par10)" >&2; exit 1; }
echo "the driver's example runs as the README says"
