#!/usr/bin/python3
# shapely's STRtree on the flattened outlines bench/CheckLegibilityBench.cpp
# writes (what 5): each geometry's box grown by the minimum distance finds
# its neighbours, and the distance of every pair found is computed, as the
# legibility check's pair phase does. Prints the pair count and the median of
# five runs, in milliseconds.
#   /usr/bin/python3 bench/legibility_pairs.py [/tmp/zelk_bench_legibility_v1.txt [grow_mm]]
import os
import statistics
import sys
import tempfile
import time

from shapely.geometry import LineString, Point, box
from shapely.strtree import STRtree


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), 'zelk_bench_legibility_v1.txt')
    grow = float(sys.argv[2]) if len(sys.argv) > 2 else 0.275
    geoms = []
    with open(path) as f:
        for line in f:
            v = line.split()
            c = [float(x) for x in v[1:]]
            pts = list(zip(c[0::2], c[1::2]))
            geoms.append(Point(pts[0]) if len(pts) == 1 else LineString(pts))
    times = []
    pairs = 0
    for _ in range(5):
        t = time.perf_counter()
        tree = STRtree(geoms)
        index = {id(g): i for i, g in enumerate(geoms)}
        pairs = 0
        for i, g in enumerate(geoms):
            x1, y1, x2, y2 = g.bounds
            for h in tree.query(box(x1 - grow, y1 - grow, x2 + grow, y2 + grow)):
                if index[id(h)] > i:
                    g.distance(h)
                    pairs += 1
        times.append((time.perf_counter() - t) * 1000)
    print('geometries %d, pairs %d, median %.1f ms' % (len(geoms), pairs, statistics.median(times)))


if __name__ == '__main__':
    main()
