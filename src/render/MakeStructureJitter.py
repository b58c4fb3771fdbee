#!/usr/bin/env python3
"""Writes StructureJitter.cpp: the fixed table of irregular structure shifts.

100 x 100 values in hundredths (0..99). The first ten are the table's known
start; the rest come from a plain linear congruential generator so that the
table is the same on every run and every machine. Run once; the output is
kept in the source and never regenerated at build time.
"""
import os

FIRST = [19, 40, 59, 3, 75, 70, 27, 61, 79, 52]


def values():
    state = 20240601
    out = list(FIRST)
    while len(out) < 100 * 100:
        state = (state * 1103515245 + 12345) % (1 << 31)
        out.append((state >> 16) % 100)
    return out


def main():
    v = values()
    lines = [
        "// StructureJitter.cpp — the fixed table of irregular structure shifts,",
        "// written by MakeStructureJitter.py; do not edit by hand.",
        '#include "render/AreaStructures.h"',
        "",
        "namespace AreaStructures {",
        "",
        "// Hundredths: the shift values 0.00 .. 0.99.",
        "const uint8_t JitterTable[JitterTableSize][JitterTableSize] = {",
    ]
    for r in range(100):
        row = v[100 * r:100 * (r + 1)]
        lines.append("    {" + ",".join(str(x) for x in row) + "},")
    lines += ["};", "", "}", ""]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "StructureJitter.cpp"), "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
