#!/usr/bin/python3
"""Writes the toolbox's inputs whose cost the file chooses (Debian's
python3). Without an argument it writes them beside the tests that read them
(the chain here and into the factors reader's fuzz corpus, whose build keeps
the toolbox's bounds; the driver's pair into toolbox-driver/tests/data);
given a folder, it writes them all there:

- factors-chain-30000.txt: a factors file of 30,000 constants, each the
  parent of the next, three times the factors a file may declare; refused as
  soon as its count is read;
- sample-4000-columns.txt and outputs-4000.txt: a sample configuration whose
  header declares 4,000 columns and no rows, and a model-output file of 4,000
  outputs of one run, which the driver's analysis refuses with the toolbox's
  PELMUX-5004 before it makes room for 4,000 x 4,000 indices.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
DRIVER_DATA = os.path.join(ROOT, "toolbox-driver", "tests", "data")

CHAIN = 30000
COLUMNS = 4000
LHS_PART = "2\nLatin Hypercube\n10\n1\n12345\n"


def factors_part(count):
    """Constants c0 ... c(count - 1), each c(i) the parent of c(i + 1) (the
    parents alone make the chain: no child lists, for a smaller file)."""
    out = ["Default Truncations:\n0.001\t0.999\n\n", "%d Distributions:\n" % count]
    for i in range(count):
        out.append("Constant\nc%d\n\n1\t7\n\n" % i)
    out.append("Correlation information\n")
    for i in range(count):
        out.append("0 %d 0 \n" % (i - 1))
    out.append("Correlation Matrix:\nStein Information:\n\n0\n0\n0\n2\n")
    return "".join(out)


def unsampled_prep(factors, columns=0):
    """A preparation section: no rows, no statistics, the factors, 10 LHS runs."""
    return "0\n0\n%d\n0\n0\n%s%s\n\n" % (columns, factors, LHS_PART)


def write(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w", newline="\n") as f:
        f.write(text)


def main():
    chain = factors_part(CHAIN)
    sample = unsampled_prep(factors_part(1), COLUMNS)
    outputs = "%d\n%sTime = 0\n1\n%s" % (
        COLUMNS, "".join("y%d\n" % i for i in range(COLUMNS)), "".join("1\n" for _ in range(COLUMNS)))
    folder = sys.argv[1] if len(sys.argv) > 1 else None
    write(folder or HERE, "factors-chain-30000.txt", chain)
    write(folder or DRIVER_DATA, "sample-4000-columns.txt", sample)
    write(folder or DRIVER_DATA, "outputs-4000.txt", outputs)
    if not folder:
        write(os.path.join(CORPUS, "pelmux_factors"), "chain-30000.txt", chain)


if __name__ == "__main__":
    main()
