#!/usr/bin/python3
# Writes tests/fixtures/rectify_buildings.json for the building commands'
# tests, in map units (1/256 of 0.01 mm; every coordinate a whole 0.01 mm):
#   orient      areas with holes in random directions, with the rings that
#               Shapely's orient(polygon, sign=1.0) gives (outer ring
#               counter-clockwise, holes clockwise);
#   rectangles  building outlines (rectangles, L, T and U shapes, turned)
#               with an area factor and Shapely's area of the outline;
#   rectify     near-rectangular buildings (corners moved a little) whose
#               rectified outline the tests hand to Shapely's is_valid.
# Needs python3-shapely (1.8).
import json
import math
import os
import random

from shapely.geometry import Polygon
from shapely.geometry.polygon import orient

UNIT = 256          # one hundredth of a millimetre
MM = 100 * UNIT


def snap(x, y):
    return [int(round(x / UNIT)) * UNIT, int(round(y / UNIT)) * UNIT]


def closed(ring):
    return ring + [ring[0]]


def turned(points, angle, cx, cy):
    c, s = math.cos(angle), math.sin(angle)
    return [snap(cx + x * c - y * s, cy + x * s + y * c) for x, y in points]


def star(cx, cy, radius, n):
    steps = sorted(random.uniform(0, 2 * math.pi) for _ in range(n))
    return [snap(cx + radius * random.uniform(0.7, 1.0) * math.cos(a),
                 cy + radius * random.uniform(0.7, 1.0) * math.sin(a)) for a in steps]


def maybe_reversed(ring):
    return ring[::-1] if random.random() < 0.5 else ring


def orient_cases():
    cases = []
    while len(cases) < 20:
        cx, cy = random.uniform(-50, 50) * MM, random.uniform(-50, 50) * MM
        outer = maybe_reversed(star(cx, cy, 10 * MM, random.randint(6, 12)))
        holes = []
        for k in range(random.randint(0, 2)):
            hx, hy = cx + (k * 2 - 1) * 2.5 * MM, cy
            holes.append(maybe_reversed(star(hx, hy, 1.5 * MM, random.randint(3, 6))))
        polygon = Polygon(outer, holes)
        if not polygon.is_valid:
            continue
        o = orient(polygon, sign=1.0)
        rings = [closed(outer)] + [closed(h) for h in holes]
        oriented = [[[int(x), int(y)] for x, y in o.exterior.coords]]
        oriented += [[[int(x), int(y)] for x, y in i.coords] for i in o.interiors]
        cases.append({"rings": rings, "oriented": oriented})
    return cases


SHAPES = {
    "rectangle": [(0, 0), (12, 0), (12, 7), (0, 7)],
    "L": [(0, 0), (10, 0), (10, 4), (4, 4), (4, 9), (0, 9)],
    "T": [(0, 6), (4, 6), (4, 0), (8, 0), (8, 6), (12, 6), (12, 10), (0, 10)],
    "U": [(0, 0), (12, 0), (12, 8), (9, 8), (9, 3), (3, 3), (3, 8), (0, 8)],
}


def rectangle_cases():
    cases = []
    for k in range(24):
        name = list(SHAPES)[k % len(SHAPES)]
        size = random.uniform(0.3, 2.0) * MM
        points = [(x * size / 10, y * size / 10) for x, y in SHAPES[name]]
        ring = turned(points, random.uniform(-math.pi, math.pi), random.uniform(-50, 50) * MM,
                      random.uniform(-50, 50) * MM)
        ring = maybe_reversed(ring)
        factor = random.choice([50, 100, 150, 250])
        cases.append({"shape": name, "ring": closed(ring), "factor": factor, "area": Polygon(ring).area})
    return cases


def rectify_cases():
    cases = []
    for k in range(40):
        name = random.choice(["rectangle", "L", "T"])
        size = random.uniform(0.5, 3.0) * MM
        jitter = size * 0.012
        points = [(x * size / 10 + random.uniform(-jitter, jitter), y * size / 10 + random.uniform(-jitter, jitter))
                  for x, y in SHAPES[name]]
        ring = turned(points, random.uniform(-math.pi, math.pi), random.uniform(-50, 50) * MM,
                      random.uniform(-50, 50) * MM)
        ring = maybe_reversed(ring)
        if not Polygon(ring).is_valid:
            continue
        cases.append({"shape": name, "ring": closed(ring)})
    return cases


def main():
    random.seed(119)
    fixture = {"orient": orient_cases(), "rectangles": rectangle_cases(), "rectify": rectify_cases()}
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "tests", "fixtures", "rectify_buildings.json")
    with open(out, "w") as f:
        json.dump(fixture, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
