#!/usr/bin/python3
# The rubbersheet shift of bench/RubbersheetBench.cpp evaluated with numpy over
# the same vertices, pairs and perimeter (the text file the benchmark writes to
# the temporary folder): the even-odd test against the perimeter, the inverse
# square weights of the mean pair distances, the border weight of N pairs at
# the distance to the nearest edge line, rounded shifts with the low 8 bits
# cleared. Prints the median time of five runs, in milliseconds.
#   /usr/bin/python3 bench/rubbersheet_numpy.py [/tmp/zelk_bench_rubbersheet_v1.txt]
import os
import statistics
import sys
import tempfile
import time

import numpy as np

K = 25600000.0


def read(path):
    sections = {}
    with open(path) as f:
        lines = f.read().split('\n')
    i = 0
    while i < len(lines):
        if not lines[i]:
            i += 1
            continue
        name, count = lines[i].split()
        count = int(count)
        sections[name] = np.array([[int(v) for v in line.split()] for line in lines[i + 1:i + 1 + count]],
                                  dtype=np.float64)
        i += 1 + count
    return sections['vertices'], sections['pairs'], sections['perimeter']


def shift(vertices, pairs, perimeter):
    x, y = vertices[:, 0], vertices[:, 1]
    ax, ay = perimeter[:, 0], perimeter[:, 1]
    bx, by = np.roll(ax, -1), np.roll(ay, -1)
    inside = np.zeros(len(x), dtype=bool)
    border = np.full(len(x), np.inf)
    for k in range(len(ax)):
        crosses = (ay[k] > y) != (by[k] > y)
        with np.errstate(divide='ignore', invalid='ignore'):
            at = ax[k] + (y - ay[k]) * (bx[k] - ax[k]) / (by[k] - ay[k])
        inside ^= crosses & (x < at)
        ex, ey = bx[k] - ax[k], by[k] - ay[k]
        length = np.hypot(ex, ey)
        d = np.abs((x - ax[k]) * ey - (y - ay[k]) * ex) / length if length > 0 else np.hypot(x - ax[k], y - ay[k])
        np.minimum(border, np.rint(d), out=border)
    px, py = x[inside], y[inside]
    sx = np.zeros(len(px))
    sy = np.zeros(len(px))
    w_sum = np.zeros(len(px))
    for mx, my, rx, ry in pairs:
        d = (np.hypot(px - mx, py - my) + np.hypot(px - rx, py - ry)) / 2
        w = np.where(d > 1.0, K / np.maximum(d, 1.0) ** 2, K)
        sx += w * (rx - mx)
        sy += w * (ry - my)
        w_sum += w
    b = border[inside]
    n = len(pairs)
    w_sum += np.where(b > 1.0, K / np.maximum(b, 1.0) ** 2 * n, n * K)
    out_x = np.bitwise_and(np.rint(sx / w_sum).astype(np.int64), -256)
    out_y = np.bitwise_and(np.rint(sy / w_sum).astype(np.int64), -256)
    return inside, out_x, out_y


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), 'zelk_bench_rubbersheet_v1.txt')
    vertices, pairs, perimeter = read(path)
    times = []
    for _ in range(5):
        start = time.perf_counter()
        inside, sx, sy = shift(vertices, pairs, perimeter)
        times.append((time.perf_counter() - start) * 1000)
    print('numpy rubbersheet shift: %d vertices, %d inside, %d pairs, %d perimeter vertices: median %.1f ms'
          % (len(vertices), int(inside.sum()), len(pairs), len(perimeter), statistics.median(times)))


main()
