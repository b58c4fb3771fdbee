#!/usr/bin/python3
# The per-cell height-slot counts of bench/LasCellBench.cpp with numpy over
# the same points (the file the benchmark writes to the temporary folder):
# 2 m cells over 1 km, slot 0 ground (class 2; classes 1, 12, 18 at 0 cm),
# slots 1-6 by metres above ground for classes 3-5 and 1, 12, 18 above 0,
# counted with one np.bincount over cell x slot. Prints the median time of
# five runs, in milliseconds.
#   /usr/bin/python3 bench/lascell_numpy.py [/tmp/zelk_bench_lascell_v1.bin]
import os
import statistics
import sys
import tempfile
import time

import numpy as np

SIDE, CELL, N = 1000, 2, 8 * 1000 * 1000


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), 'zelk_bench_lascell_v1.bin')
    raw = np.fromfile(path, dtype=np.uint8)
    x = raw[:4 * N].view(np.int32)
    y = raw[4 * N:8 * N].view(np.int32)
    h = raw[8 * N:10 * N].view(np.uint16)
    c = raw[10 * N:11 * N]
    width = SIDE // CELL
    times = []
    for _ in range(5):
        t = time.perf_counter()
        cell = (y // (100 * CELL)) * width + x // (100 * CELL)
        overlap = (c == 1) | (c == 12) | (c == 18)
        ground = (c == 2) | (overlap & (h == 0))
        vegetation = ((c >= 3) & (c <= 5)) | (overlap & (h > 0))
        slot = np.where(ground, 0, np.minimum(h // 100 + 1, 6))
        keep = ground | vegetation
        counts = np.bincount(cell[keep] * 7 + slot[keep], minlength=width * width * 7).reshape(-1, 7)
        times.append((time.perf_counter() - t) * 1000)
    print('cells %d, points in slots %d, median %.1f ms' % (counts.shape[0], counts.sum(), statistics.median(times)))


if __name__ == '__main__':
    main()
