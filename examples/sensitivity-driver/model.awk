# A made-up model for the console driver's example: one output, "biomass",
# computed from the three factors of each row of the sample file (whose rows
# follow its four header lines: generated flag, rows, columns, 0), written as
# a model-output file for the driver's analysis step.
NR == 2 { runs = $1; printf "1\nbiomass\nTime = 0\n%d\n", runs }
NR > 4 && NR <= 4 + runs { printf " %.10g\n", 2 * $1 + 10 * $2 + 0.001 * $3 + 0.5 * $1 * $2 }
