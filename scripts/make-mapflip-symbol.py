#!/usr/bin/env python3
"""Writes src/course/CsMapFlipSymbolRecord.inc, the stored record of the
map-flip description symbol 15.006 as Base64, from the drawing below.

The record is a point symbol of the map's symbol format: the 796-byte head,
the point symbol's element size, then the elements (a 16-byte head and 8
bytes per coordinate, in 1/256 of 0.01 mm with the flags in the low byte).
Its icon is the drawing rasterised to 22 x 22, black on white.
Run from the repository root: python3 scripts/make-mapflip-symbol.py
"""
import base64
import math
import pathlib
import struct

NUMBER = 15006
COLOUR = 56
DESCRIPTION = "Map Flip"

# Coordinates in 0.01 mm from the symbol's centre, y up.
FRAME_WIDTH = 21
FRAME = [(-415, -200), (415, -200), (415, 200), (-415, 200), (-415, -200)]
HEAD = [(300, -25), (160, -100), (300, -175)]
# The shaft: leaves the head to the right, turns round outside the frame and
# comes back in above it; eight cubic segments (two control points and an
# end point each) after the first point, closed by the straight edge at the
# head.
SHAFT_START = (300, -125)
SHAFT = [((500, -125), (664, -35), (664, 0)),
         ((664, 35), (500, 125), (300, 125)),
         ((250, 125), (200, 124), (150, 122)),
         ((100, 120), (70, 113), (50, 105)),
         ((50, 88), (50, 72), (50, 55)),
         ((120, 70), (200, 75), (300, 75)),
         ((480, 75), (600, 45), (600, 0)),
         ((600, -45), (480, -75), (300, -75))]

BEZ1, BEZ2 = 1, 2
SE_LINE, SE_AREA = 1, 2
ICON = 22
WHITE, BLACK = 124, 0


def element(kind, width, points):
    head = struct.pack("<hHhhhhhh", kind, 0, COLOUR, width, 0, len(points), 0, 0)
    return head + b"".join(struct.pack("<ii", x, y) for x, y in points)


def units(points, flags=None):
    flags = flags or [0] * len(points)
    return [(x * 256 | f, y * 256) for (x, y), f in zip(points, flags)]


def shaft_points():
    points, flags = [SHAFT_START], [0]
    for c1, c2, end in SHAFT:
        points += [c1, c2, end]
        flags += [BEZ1, BEZ2, 0]
    return points, flags


def flatten():
    out, p0 = [SHAFT_START], SHAFT_START
    for c1, c2, p1 in SHAFT:
        for k in range(1, 17):
            t = k / 16
            a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
            out.append((a * p0[0] + b * c1[0] + c * c2[0] + d * p1[0],
                        a * p0[1] + b * c1[1] + c * c2[1] + d * p1[1]))
        p0 = p1
    return out


def inside(poly, x, y):
    hit = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def near_line(poly, x, y, r):
    for (x1, y1), (x2, y2) in zip(poly, poly[1:]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x1 + t * dx - x, y1 + t * dy - y) <= r:
            return True
    return False


def icon():
    shaft = flatten()
    left, right, bottom, top = -426, 664, -211, 211
    step = (right - left) / ICON
    y0 = (bottom + top) / 2 - step * ICON / 2
    # The frame is thinner than a pixel: drawn one pixel wide.
    line = max(FRAME_WIDTH / 2, step / 2)
    bits = bytearray()
    for row in range(ICON):          # bottom row first
        for col in range(ICON):
            covered = 0
            for sy in range(4):
                for sx in range(4):
                    x = left + (col + (sx + 0.5) / 4) * step
                    y = y0 + (row + (sy + 0.5) / 4) * step
                    covered += (near_line(FRAME, x, y, line) or inside(HEAD, x, y)
                                or inside(shaft, x, y))
            bits.append(BLACK if covered >= 5 else WHITE)
    return bytes(bits)


def record():
    points, flags = shaft_points()
    data = (element(SE_LINE, FRAME_WIDTH, units(FRAME)) + element(SE_AREA, 0, units(HEAD))
            + element(SE_AREA, 0, units(points, flags)))
    assert len(data) % 8 == 0
    description = DESCRIPTION.encode("utf-16-le").ljust(128, b"\0")
    extent = max(round(math.hypot(x, y)) for x, y in points)
    head = struct.pack("<iiBBBBBBBBiIBBh", 0, NUMBER, 1, 0, 0, 0, 0, 0, 0, 0,
                       extent, 0, 0, 0, 1)
    head += struct.pack("<14h", COLOUR, *([0] * 13)) + description + icon() + bytes(128)
    assert len(head) == 796
    body = head + struct.pack("<Hh", len(data) // 8, 0) + data
    return struct.pack("<i", len(body)) + body[4:]


def main():
    rec = record()
    text = base64.b64encode(rec).decode("ascii")
    lines = [text[i:i + 100] for i in range(0, len(text), 100)]
    out = ("// Written by scripts/make-mapflip-symbol.py; do not edit.\n"
           f"// Point symbol 15.006 \"{DESCRIPTION}\", {len(rec)} bytes, as Base64.\n"
           + "".join(f'"{line}"\n' for line in lines))
    pathlib.Path("src/course/CsMapFlipSymbolRecord.inc").write_text(out)


if __name__ == "__main__":
    main()
