#!/usr/bin/python3
# Writes tests/fixtures/douglas_peucker.json: random flag-free lines in map
# units with their Douglas-Peucker simplification by Shapely (GEOS),
# simplify(tolerance, preserve_topology=False). Needs python3-shapely.
#
# GEOS measures a vertex against the segment, smoothing against the line
# through its ends with the foot of the perpendicular in whole map units (up
# to 0.7 of a unit off); a line is kept only where both measures give the
# same result and no distance lies within a unit of the tolerance or of
# another largest distance, so no case depends on a tie.
import json
import math
import os
import random

from shapely.geometry import LineString

MARGIN = 256         # map units: one unit of 1/100 mm
UNIT = 256           # one hundredth of a millimetre


def line_distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    if length == 0:
        return math.hypot(p[0] - a[0], p[1] - a[1])
    return abs(dy * (p[0] - a[0]) - dx * (p[1] - a[1])) / length


def simplify(points, tolerance):
    """Douglas-Peucker against the line through the stretch's ends; None when
    a distance comes too close to the tolerance or to another maximum."""
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        a, b = stack.pop()
        if b - a < 2:
            continue
        dists = [line_distance(points[k], points[a], points[b]) for k in range(a + 1, b)]
        largest = max(dists)
        if abs(largest - tolerance) < MARGIN:
            return None
        if sum(1 for d in dists if abs(d - largest) < MARGIN) > 1:
            return None
        f = a + 1 + dists.index(largest)
        if largest >= tolerance:
            keep[f] = True
            stack.append((a, f))
            stack.append((f, b))
    return [p for p, k in zip(points, keep) if k]


def main():
    random.seed(35)
    cases = []
    while len(cases) < 80:
        n = random.randint(3, 80)
        x = 0
        points = []
        for _ in range(n):
            x += random.randint(1, 60)
            points.append((x * UNIT, random.randint(-12, 12) * UNIT))
        tolerance100 = random.choice([1, 2, 5, 10, 20])
        tolerance = tolerance100 * UNIT
        ours = simplify(points, tolerance)
        if ours is None:
            continue
        reference = [(int(round(px)), int(round(py)))
                     for px, py in LineString(points).simplify(tolerance, preserve_topology=False).coords]
        if reference != ours:
            continue
        cases.append({"tolerance100": tolerance100, "line": points, "simplified": reference})
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "tests", "fixtures", "douglas_peucker.json")
    with open(out, "w") as f:
        json.dump(cases, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
