#!/usr/bin/env python3
"""Reads `ctest --show-only=json-v1` on stdin and prints, one a line, each test
that runs its program under a foreign runtime (the Python interpreter,
valgrind) as `name<TAB>reason`: a sanitizer build cannot run under either."""
import json
import os
import sys

REASONS = {
    "python3": "the Python interpreter cannot load a sanitizer build (its runtime must come first in the process)",
    "python": "the Python interpreter cannot load a sanitizer build (its runtime must come first in the process)",
    "valgrind": "valgrind cannot run a program that carries a sanitizer's runtime",
}

for test in json.load(sys.stdin).get("tests", []):
    command = test.get("command") or []
    reason = REASONS.get(os.path.basename(command[0])) if command else None
    if reason:
        print(f"{test['name']}\t{reason}")
