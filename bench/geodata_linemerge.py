#!/usr/bin/python3
# shapely's linemerge of the pieces of bench/GeodataJoinBench.cpp, their ends
# snapped together (the file the benchmark writes to the temporary folder):
# one linemerge per contour height, as the join keeps heights apart. Prints
# the merged line count and the median of nine runs, in milliseconds.
#   /usr/bin/python3 bench/geodata_linemerge.py [/tmp/zelk_bench_geodata_join_v1.txt]
import os
import statistics
import sys
import tempfile
import time

from shapely.geometry import LineString, MultiLineString
from shapely.ops import linemerge


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), 'zelk_bench_geodata_join_v1.txt')
    groups = {}
    with open(path) as f:
        for line in f:
            v = line.split()
            c = [float(x) for x in v[1:]]
            groups.setdefault(v[0], []).append(LineString(list(zip(c[0::2], c[1::2]))))
    parts = [MultiLineString(ls) for ls in groups.values()]
    times = []
    for _ in range(9):
        t = time.perf_counter()
        merged = [linemerge(m) for m in parts]
        times.append((time.perf_counter() - t) * 1000)
    count = sum(len(m.geoms) if hasattr(m, 'geoms') else 1 for m in merged)
    print('pieces %d, merged lines %d, median %.1f ms' % (sum(len(m.geoms) for m in parts), count,
                                                          statistics.median(times)))


if __name__ == '__main__':
    main()
