#!/usr/bin/python3
# Writes tests/fixtures/parallel_offset.json: random open lines in 1/100 mm
# with their mitred parallel offset by Shapely (GEOS),
# parallel_offset(d, side, join_style=2, mitre_limit=10). Needs python3-shapely.
#
# Turns stay below 150 degrees (mitres below 4 times the distance) and every
# segment is long enough for both of its offset corners, so no offset segment
# turns round and no mitre is cut; no line crosses itself. Shapely gives the right side's result in
# reverse order; the file holds every result in the line's own order. Positive
# distances lie to the right of the direction of travel.
import json
import math
import os
import random

from shapely.geometry import LineString


def make_line(rnd):
    n = rnd.randint(3, 12)
    x, y = rnd.randint(-20000, 20000), rnd.randint(-20000, 20000)
    heading = rnd.uniform(-math.pi, math.pi)
    points = [(x, y)]
    for _ in range(n - 1):
        length = rnd.uniform(2500, 8000)
        x = int(round(x + length * math.cos(heading)))
        y = int(round(y + length * math.sin(heading)))
        points.append((x, y))
        heading += math.radians(rnd.uniform(-145, 145))
    return points


def turns_ok(points):
    for a, v, b in zip(points, points[1:], points[2:]):
        a1 = math.atan2(v[1] - a[1], v[0] - a[0])
        a2 = math.atan2(b[1] - v[1], b[0] - v[0])
        turn = abs((a2 - a1 + math.pi) % (2 * math.pi) - math.pi)
        if turn >= math.radians(149):
            return False
    return True


def main():
    rnd = random.Random(55)
    cases = []
    while len(cases) < 60:
        points = make_line(rnd)
        # GEOS trims the offset of a line that crosses itself.
        if not turns_ok(points) or not LineString(points).is_simple:
            continue
        d = rnd.choice([-1, 1]) * rnd.randint(50, 300)
        side = 'right' if d > 0 else 'left'
        result = LineString(points).parallel_offset(abs(d), side, join_style=2, mitre_limit=10)
        if result.geom_type != 'LineString':
            continue
        coords = list(result.coords)
        # Shapely documents the right side as reversed; GEOS versions differ,
        # so the end nearer the line's start decides.
        if math.dist(coords[0], points[0]) > math.dist(coords[-1], points[0]):
            coords.reverse()
        if len(coords) != len(points):
            continue
        cases.append({'distance': d, 'points': [list(p) for p in points],
                      'offset': [[round(c[0], 3), round(c[1], 3)] for c in coords]})
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, '..', 'tests', 'fixtures', 'parallel_offset.json'), 'w') as f:
        json.dump({'cases': cases}, f)
        f.write('\n')


if __name__ == '__main__':
    main()
