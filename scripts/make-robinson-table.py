#!/usr/bin/env python3
"""Writes the cubic pieces of Robinson's table, as PROJ (Debian proj-bin)
interpolates it, so that our World Robinson grid and PROJ's agree.

    python3 scripts/make-robinson-table.py

Writes src/coords/CooProjectionRobinsonTable.h: for each 5° band from the
equator, the cubic in the degrees past the band's lower edge of the parallel's
length X and of its distance Y from the equator. PROJ holds them in single
precision; each fitted value is rounded to the float it must have been.
"""
import math
import os
import struct
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
R = 6378137.0
FXC, FYC = 0.8487, 1.3523


def robin(points):
    text = '\n'.join(f'{lon!r} {lat!r}' for lon, lat in points)
    out = subprocess.run(['cs2cs', '-f', '%.12f', '+proj=longlat', f'+R={R!r}', '+to', '+proj=robin', f'+R={R!r}'],
                         input=text, capture_output=True, text=True, check=True).stdout.split('\n')
    return [tuple(map(float, line.split()[:2])) for line in out if line.strip()]


def solve(a, b):
    n = len(b)
    a = [row[:] + [v] for row, v in zip(a, b)]
    for i in range(n):
        p = max(range(i, n), key=lambda r: abs(a[r][i]))
        a[i], a[p] = a[p], a[i]
        for j in range(i + 1, n):
            f = a[j][i] / a[i][i]
            for k in range(i, n + 1):
                a[j][k] -= f * a[i][k]
    x = [0.0] * n
    for i in reversed(range(n)):
        x[i] = (a[i][n] - sum(a[i][k] * x[k] for k in range(i + 1, n))) / a[i][i]
    return x


def as_float(v):
    return struct.unpack('f', struct.pack('f', v))[0]


def main():
    lon = 10.0
    rows = []
    for band in range(19):
        ts = [0.0, 1.25, 2.5, 3.75] if band < 18 else [0.0, -1.25, -2.5, -3.75]
        res = robin([(lon, min(5 * band + t, 90.0)) for t in ts])
        xs = [x / (FXC * R * math.radians(lon)) for x, _ in res]
        ys = [y / (FYC * R) for _, y in res]
        A = [[t ** k for k in range(4)] for t in ts]
        rows.append(([as_float(v) for v in solve(A, xs)], [as_float(v) for v in solve(A, ys)]))
    out = ['// CooProjectionRobinsonTable.h — Robinson\'s table as cubic pieces, 5° bands',
           '// from the equator, in the degrees past the band\'s edge. Written by',
           '// scripts/make-robinson-table.py from PROJ\'s interpolation; do not edit.',
           '#pragma once', '', 'namespace CooProjection::Robinson {', '',
           'struct TCubic { double c0, c1, c2, c3; };', '']
    for name, idx in (('X', 0), ('Y', 1)):
        out.append(f'constexpr TCubic {name}[19] = {{')
        for r in rows:
            out.append('    {' + ', '.join(repr(v) for v in r[idx]) + '},')
        out.append('};')
    out += ['', '}', '']
    with open(os.path.join(ROOT, 'src/coords/CooProjectionRobinsonTable.h'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
