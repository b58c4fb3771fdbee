#!/usr/bin/python3
# The points of the cross profile of bench/LasBench.cpp (a 500 m line west to
# east through the tile's middle, 25 m on its left) selected from the whole
# point-cloud file with one boolean mask over numpy arrays. Prints the median
# time of nine runs, in milliseconds; reading the file is not timed.
#   ZELK_LAS_BENCH_DIR=/tmp/lasbench bench/LasBench --benchmark_filter=KmdLasProfile
#   /usr/bin/python3 bench/lasprofile_numpy.py /tmp/lasbench/tile.kmdLas
import statistics
import sys
import time

import numpy as np

RECORD = np.dtype([('x', '<i4'), ('y', '<i4'), ('z', '<i4'), ('h', '<u2'), ('i', '<u2'),
                   ('rn', 'u1'), ('nr', 'u1'), ('c', 'u1')])


def main():
    points = np.fromfile(sys.argv[1], dtype=RECORD, offset=52 + 128)
    x = np.ascontiguousarray(points['x'])
    y = np.ascontiguousarray(points['y'])
    z = np.ascontiguousarray(points['z'])
    times = []
    for _ in range(9):
        t = time.perf_counter()
        keep = (x >= 60025000) & (x <= 60075000) & (y > 20050000) & (y <= 20052500)
        distance = (x[keep] - 60025000) / 100.0
        height = z[keep] / 100.0
        times.append((time.perf_counter() - t) * 1000)
    print('points %d, median %.1f ms' % (distance.size, statistics.median(times)))


if __name__ == '__main__':
    main()
