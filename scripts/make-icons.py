#!/usr/bin/env python3
"""Draws the program's pictures as SVG files under data/Icons/<collection>/.

Line icons on a 24-unit grid: 1.5-unit strokes with round ends, one ink colour
and a few accents. Lines sit on half units so they stay sharp at 16 and 24 px.
The program maps the ink and accent colours to the light set for dark colour
styles, so the files hold one set only.

Usage: scripts/make-icons.py [data/Icons]   (rewrites every file it owns)
"""
import math
import os
import sys

INK = "#2e3436"       # lines
ACCENT = "#2a76c6"    # what the command acts on or makes
RED = "#cc3b3b"       # removing, cutting, forbidding
GREEN = "#3a9a3a"     # adding
COURSE = "#b0308a"    # course-setting objects are printed in this colour
PAPER = "#ffffff"     # fills that must hide what lies below


def svg(body, width=24, height=24):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (width, height, width, height) +
            '<g fill="none" stroke="%s" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round">\n'
            '%s\n</g>\n</svg>\n' % (INK, "\n".join(body)))


def _attrs(c=None, w=None, fill=None, dash=None, extra=""):
    a = ""
    if c:
        a += ' stroke="%s"' % c
    if w:
        a += ' stroke-width="%s"' % w
    if fill:
        a += ' fill="%s"' % fill
    if dash:
        a += ' stroke-dasharray="%s"' % dash
    return a + extra


def P(d, **k):
    return '<path d="%s"%s/>' % (d, _attrs(**k))


def L(x1, y1, x2, y2, **k):
    return P("M%s %sL%s %s" % (x1, y1, x2, y2), **k)


def R(x, y, width, height, rx=0, **k):
    r = ' rx="%s"' % rx if rx else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (x, y, width, height, r, _attrs(**k))


def C(cx, cy, r, **k):
    return '<circle cx="%s" cy="%s" r="%s"%s/>' % (cx, cy, r, _attrs(**k))


def E(cx, cy, rx, ry, **k):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (cx, cy, rx, ry, _attrs(**k))


def dot(x, y, c=INK, r=1.25):
    return C(x, y, r, fill=c, extra=' stroke="none"')


def vertex(x, y, c=ACCENT, s=3):
    h = s / 2
    return R(x - h, y - h, s, s, c=c, fill=PAPER, w=1.25)


def arrow_head(x, y, angle_deg, c=INK, size=3.0):
    """Open arrow head with its tip at (x, y), pointing along angle_deg."""
    a = math.radians(angle_deg)
    pts = []
    for s in (150, -150):
        b = a + math.radians(s)
        pts.append((x + size * math.cos(b), y + size * math.sin(b)))
    return P("M%.2f %.2fL%s %sL%.2f %.2f" % (pts[0][0], pts[0][1], x, y, pts[1][0], pts[1][1]), c=c)


def arrow(x1, y1, x2, y2, c=INK, size=3.0):
    ang = math.degrees(math.atan2(y2 - y1, x2 - x1))
    return L(x1, y1, x2, y2, c=c) + arrow_head(x2, y2, ang, c, size)


def plus(x, y, s=3, c=GREEN):
    return L(x - s, y, x + s, y, c=c) + L(x, y - s, x, y + s, c=c)


def minus(x, y, s=3, c=RED):
    return L(x - s, y, x + s, y, c=c)


def magnifier(extra=None, cx=10, cy=10, r=6):
    body = [C(cx, cy, r), L(cx + r * 0.72, cy + r * 0.72, 20.5, 20.5, w=2.25)]
    return body + (extra or [])


def lock(x, y):
    """A small padlock, body 6 wide, with its top-left corner at (x, y)."""
    return [R(x, y + 3, 6, 4.5, 0.5, fill=PAPER, w=1.25), P("M%s %sv-1.5a2 2 0 0 1 4 0v1.5" % (x + 1, y + 3), w=1.25)]


def pencil(x=20, y=4, length=11, c=INK):
    """A pencil lying from upper right (x, y) down to the left, tip at the lower end."""
    a = math.radians(135)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx
    w = 1.9
    tipx, tipy = x + dx * length, y + dy * length
    bx, by = x + dx * (length - 3.2), y + dy * (length - 3.2)
    pts = [(x + nx * w, y + ny * w), (bx + nx * w, by + ny * w), (tipx, tipy),
           (bx - nx * w, by - ny * w), (x - nx * w, y - ny * w)]
    d = "M" + "L".join("%.2f %.2f" % p for p in pts) + "Z"
    return [P(d, c=c, fill=PAPER), L("%.2f" % (bx + nx * w), "%.2f" % (by + ny * w),
                                     "%.2f" % (bx - nx * w), "%.2f" % (by - ny * w), c=c, w=1)]


def cursor(x=6, y=4, s=1.0, fill=INK):
    """The pointer arrow, tip at (x, y)."""
    pts = [(0, 0), (0, 13), (3.2, 10), (5.6, 15), (7.6, 14.1), (5.3, 9.3), (9.5, 9.3)]
    d = "M" + "L".join("%.2f %.2f" % (x + px * s, y + py * s) for px, py in pts) + "Z"
    return [P(d, fill=fill, w=1.25)]


def document(extra=None):
    return [P("M6 2.75h8l4.25 4.25v14.25h-12.25z"), P("M14 2.75v4.25h4.25")] + (extra or [])


def eye(cx=12, cy=12, c=INK, slashed=False, half=False):
    body = [P("M%s %sq%s -7 %s 0q-%s 7 -%s 0z" % (cx - 9, cy, 9, 18, 9, 18), c=c),
            C(cx, cy, 2.75, c=c, fill=(c if not half else None))]
    if half:
        body.append(P("M%s %sa2.75 2.75 0 0 1 0 5.5z" % (cx, cy - 2.75), fill=c, extra=' stroke="none"'))
    if slashed:
        body.append(L(cx - 8, cy + 8, cx + 8, cy - 8, c=RED, w=1.75))
    return body


def swatch_square(x, y, c):
    return R(x, y, 5, 5, 0.5, c=c, fill=c)


# ---------------------------------------------------------------- toolbar
T = {}

# Standard toolbar
T["NewBtn"] = document([plus(16.5, 17.5, 3)])
T["OpenBtn"] = [P("M2.75 19.25v-13.5h6l2 2h8.5v3"), P("M2.75 19.25l3-8.5h15.5l-3 8.5z", fill=PAPER)]
T["SaveBtn"] = [P("M3.75 3.75h13.5l3 3v13.5h-16.5z"), R(7.75, 3.75, 8.5, 5, c=INK), R(7.25, 13.25, 9.5, 7, c=ACCENT)]
T["PrintBtn"] = [P("M6.75 9.25v-5.5h10.5v5.5"), R(3.25, 9.25, 17.5, 7.5, 1.5),
                 R(6.75, 13.75, 10.5, 6.5, fill=PAPER), L(9, 16.5, 15, 16.5, c=ACCENT, w=1), dot(17.5, 11.75, ACCENT, 0.9)]
T["UndoBtn"] = [P("M5.25 9.25h9.5a5 5 0 0 1 0 10h-6"), P("M9 5.5l-3.75 3.75l3.75 3.75")]
T["RedoBtn"] = [P("M18.75 9.25h-9.5a5 5 0 0 0 0 10h6"), P("M15 5.5l3.75 3.75l-3.75 3.75")]
T["SymbolStatusManagerBtn"] = [swatch_square(3.5, 4, ACCENT), L(11, 6.5, 20.5, 6.5),
                               C(6, 12, 2.5, c=INK), L(11, 12, 20.5, 12),
                               P("M3.5 20l2.5-4.5l2.5 4.5z"), L(11, 17.5, 20.5, 17.5)]
T["BackgroundMapManagerBtn"] = [P("M12 3.5l9 4.5l-9 4.5l-9-4.5z", fill=PAPER),
                                P("M3 12l9 4.5l9-4.5", c=ACCENT), P("M3 16l9 4.5l9-4.5", c=ACCENT),
                                P("M7.5 8l2.5-1.5l2 1.2l2.5-1.5l2 1.3", w=1)]
T["OpenGoogleStreetViewBtn"] = [C(12, 4.75, 2.25, c=ACCENT, fill=ACCENT),
                                P("M9 9.25h6l-0.75 6h-1.5l-0.5 4.75h-0.5l-0.5-4.75h-1.5z", c=ACCENT, fill=ACCENT),
                                E(12, 20, 7.5, 2.25)]

# View toolbar
T["FindBtn"] = magnifier([R(7, 7, 6, 6, c=ACCENT, dash="1.5 1.5", w=1.25)])
T["PanBtn"] = [L(12, 3, 12, 21), L(3, 12, 21, 12), arrow_head(12, 2.75, -90), arrow_head(12, 21.25, 90),
               arrow_head(2.75, 12, 180), arrow_head(21.25, 12, 0)]
T["PanLockedBtn"] = [L(10, 3, 10, 19), L(2, 11, 18, 11), arrow_head(10, 2.75, -90), arrow_head(10, 19.25, 90),
                     arrow_head(1.75, 11, 180), arrow_head(18.25, 11, 0)] + lock(15, 13.5)
T["ShowScreenGridBtn"] = [R(3.25, 3.25, 17.5, 17.5, 1), L(9, 3.25, 9, 20.75, dash="1.5 1.5", w=1),
                          L(15, 3.25, 15, 20.75, dash="1.5 1.5", w=1), L(3.25, 9, 20.75, 9, dash="1.5 1.5", w=1),
                          L(3.25, 15, 20.75, 15, dash="1.5 1.5", w=1)]
T["ZoomEntireBtn"] = [P("M3.25 8v-4.75h4.75"), P("M16 3.25h4.75v4.75"), P("M20.75 16v4.75h-4.75"),
                      P("M8 20.75h-4.75v-4.75"), R(7.25, 7.25, 9.5, 9.5, c=ACCENT)]
T["ZoomOutBtn"] = magnifier([minus(10, 10, 3, INK)])
T["ZoomInBtn"] = magnifier([plus(10, 10, 3, INK)])
T["ZoomOutPrevBtn"] = magnifier([minus(10, 10, 3, INK)]) + [P("M21 4.5a3.5 3.5 0 0 0-5.5 0", c=ACCENT, w=1.25),
                                                          arrow_head(15.5, 4.5, 120, ACCENT, 2.2)]
T["ZoomInLockedBtn"] = [C(9.5, 9.5, 6), L(13.8, 13.8, 16, 16, w=2.25), plus(9.5, 9.5, 3, INK)] + lock(15.5, 14)
T["ZoomPreviousBtn"] = magnifier([P("M12 10h-5", c=ACCENT), arrow_head(7, 10, 180, ACCENT, 2.5)])
T["ZoomNextBtn"] = magnifier([P("M8 10h5", c=ACCENT), arrow_head(13, 10, 0, ACCENT, 2.5)])
T["ZoomtoSelectedObjectsBtn"] = magnifier([P("M8 12.5l2-4.5l2.5 3.5", c=ACCENT), vertex(8, 12.5, ACCENT, 2.5),
                                           vertex(12.5, 11.5, ACCENT, 2.5)])
T["ShowRulersBtn"] = [P("M3.25 3.25h17.5v5h-12.5v12.5h-5z"), L(7, 3.5, 7, 5.5, w=1), L(11, 3.5, 11, 6, w=1),
                      L(15, 3.5, 15, 5.5, w=1), L(19, 3.5, 19, 6, w=1), L(3.5, 12, 5.5, 12, w=1),
                      L(3.5, 16, 6, 16, w=1)]
T["ShowRulerGuidesBtn"] = [P("M3.25 3.25h17.5v4h-13.5v13.5h-4z"), L(11, 8, 11, 20.5, c=ACCENT, dash="2 2"),
                           L(8, 14, 20.5, 14, c=ACCENT, dash="2 2")]

# Edit-and-drawing toolbar: editing tools
T["EditObjBtn"] = cursor(7, 3.5)
T["EditPointBtn"] = cursor(4, 3, 0.9, PAPER) + [P("M13 19.5c2-6 5-8 8.5-9", c=ACCENT), vertex(15.75, 13.75, ACCENT, 3.5)]
T["SelectObjectsByLassoBtn"] = [P("M12 4c5 0 9 2.2 9 5s-4 5-9 5s-9-2.2-9-5s4-5 9-5z", dash="2.5 2"),
                                P("M6 13c-1 2 0 3.5 1.5 4s1.5 2.5-0.5 3.5"), ] + cursor(13, 11, 0.65)
T["NormalPtBtn"] = [P("M3 17c4-9 14-9 18 0"), C(12, 10.25, 2, c=ACCENT, fill=PAPER)]
T["CornerPtBtn"] = [P("M3 19l9-13l9 13"), vertex(12, 6, ACCENT, 4)]
T["DashPtBtn"] = [P("M3 12h18", dash="3.5 2.5"), L(12, 7, 12, 17, c=ACCENT, w=2)]
T["RemovePtBtn"] = [P("M3 18l7-9l8 6"), vertex(10, 9, INK, 3.5), minus(18.5, 5.5, 3)]
T["DirectionBtn"] = [P("M3 17c5-9 12-9 18-3"), arrow_head(13.6, 10.9, 5, ACCENT, 4)]
T["RotateBtn"] = [R(8, 8, 8, 8, c=ACCENT), P("M19.5 12a7.5 7.5 0 1 1-3-6"), arrow_head(17.25, 6.75, 40, size=3.5)]
T["CutHoleBtn"] = [P("M3.25 4.75l16-1.5l1.5 16.5l-17 1z"), C(12, 12, 3.75, c=ACCENT, dash="2 1.5"),
                   dot(12, 12, ACCENT, 1)]
T["CutAreaBtn"] = [P("M3.25 4.75l16-1.5l1.5 16.5l-17 1z"), L(9, 2, 15, 22, c=RED, dash="2.5 2")]
T["CutLineBtn"] = [L(2.5, 19.5, 21.5, 19.5), C(6.5, 6, 2.5), C(6.5, 14, 2.5), L(8.7, 7.2, 20, 14, c=RED),
                   L(8.7, 12.8, 20, 6, c=RED)]
T["MoveParallelBtn"] = [P("M3 9c5-4 13-4 18 0"), P("M3 19c5-4 13-4 18 0", c=ACCENT), arrow(12, 7.5, 12, 14.5, ACCENT)]
T["ReshapeBtn"] = [P("M3 18c3-6 6-6 9-2", dash="2 2"), P("M3 18c4-12 9-12 18-8", c=ACCENT),
                   arrow(12, 15, 12.5, 9, INK, 2.5)]

# Drawing tools
T["CurveBtn"] = [P("M3 20.5c1-6 5-9 9-6s5-4 4.5-7", c=ACCENT)] + pencil(21.5, 2.5, 11)
T["EllipseBtn"] = [E(12, 12, 9, 5.75, c=ACCENT)]
T["CircleBtn"] = [C(12, 12, 8.25, c=ACCENT), dot(12, 12, INK, 1.1)]
T["RectlineBtn"] = [P("M3 20v-7h6v-9h7v6h5", c=ACCENT)]
T["RectangularBtn"] = [R(3.75, 6.25, 16.5, 11.5, c=ACCENT), P("M3.75 10.25h3.5v-4", w=1)]
T["StraightBtn"] = [L(4, 19, 20, 5, c=ACCENT), vertex(4, 19, INK), vertex(20, 5, INK)]
T["FreehandBtn"] = [P("M3 19c2-3 3 1 5-2s2-4 4-1s3 0 4-3", c=ACCENT)] + pencil(21.5, 2.5, 11)
T["NumericBtn"] = [L(4, 17, 20, 17, c=ACCENT), L(4, 14, 4, 20, w=1), L(20, 14, 20, 20, w=1),
                   P("M6 7.5l1.5-1.5v6", w=1.25), P("M10 7a1.6 1.6 0 0 1 3 0.5c0 1.5-3 2.5-3 4.5h3", w=1.25),
                   P("M15 6.5h2.75l-1.5 2a1.75 1.75 0 1 1-1.5 3", w=1.25)]
T["DrMultipleBtn"] = [C(6, 7, 2.5, c=ACCENT, fill=ACCENT), C(17, 9, 2.5, c=ACCENT, fill=ACCENT),
                      C(9, 17, 2.5, c=ACCENT, fill=ACCENT), C(18.5, 18.5, 1.5, dash="1 1", w=1)]
T["DrStairwayBtn"] = [P("M3 20h4v-4h4v-4h4v-4h4v-4", c=ACCENT)]
T["DrLaserDistanceBtn"] = [R(2.75, 13.75, 7.5, 6.5, 1), L(10.5, 15.5, 20, 6, c=RED, dash="2 1.75"),
                           C(20, 5.5, 1.75, c=RED), dot(5, 16.25, INK, 0.9)]
T["DrFillBoundedAreaBtn"] = [P("M3.5 6l7-3l10 4l-1.5 12l-13 1.5z"),
                             P("M6.5 8l4-1.5l6.5 2.5l-1 7.5l-8.5 1z", fill=ACCENT,
                               extra=' stroke="none" fill-opacity="0.6"')]
T["SketchModeBtn"] = [R(3.25, 3.25, 13, 17.5, 1), P("M5.5 15c2-3 3 0 5-2", c=ACCENT)] + pencil(21.5, 8, 12)

# Course-setting objects, drawn as they print on a course map
T["CsComposeCourseBtn"] = [P("M4.5 4.5l4 7h-8z", c=COURSE), L(7.5, 9, 13.5, 8.5, c=COURSE), C(16.5, 8, 3, c=COURSE),
                           L(15.3, 10.8, 12.2, 15.7, c=COURSE), C(11, 18.5, 3, c=COURSE)]
T["CsAddStartBtn"] = [P("M12 3.5l8.5 15h-17z", c=COURSE, w=1.75)]
T["CsAddControlBtn"] = [C(12, 12, 7.5, c=COURSE, w=1.75)]
T["CsAddFinishBtn"] = [C(12, 12, 8.5, c=COURSE, w=1.5), C(12, 12, 5.25, c=COURSE, w=1.5)]
T["CsAddCourseTitleBtn"] = [L(4, 5, 20, 5, c=COURSE, w=2.5), L(4, 11, 16, 11, c=COURSE), L(4, 16, 18, 16, c=COURSE),
                            L(4, 20, 12, 20, c=COURSE)]
T["CsAddOutOfBoundsAreaBtn"] = [R(3.25, 3.25, 17.5, 17.5, c=COURSE), L(3.5, 11, 11, 3.5, c=COURSE, w=1.25),
                                L(3.5, 18, 18, 3.5, c=COURSE, w=1.25), L(8, 20.5, 20.5, 8, c=COURSE, w=1.25),
                                L(15, 20.5, 20.5, 15, c=COURSE, w=1.25)]
T["CsAddMapIssuePointBtn"] = [P("M12 4l6 10h-12z", c=COURSE), L(12, 14, 12, 20.5, c=COURSE), L(8, 20.5, 16, 20.5, c=COURSE)]
T["CsAddMarkedRouteBtn"] = [P("M3 19c4-3 6-12 10-12s5 6 8 4", c=COURSE, dash="3 2.25")]
T["CsAddControlDescriptionBtn"] = [R(3.25, 3.25, 17.5, 17.5, c=COURSE), L(3.25, 9, 20.75, 9, c=COURSE, w=1),
                                   L(3.25, 15, 20.75, 15, c=COURSE, w=1), L(9, 3.25, 9, 20.75, c=COURSE, w=1),
                                   L(15, 3.25, 15, 20.75, c=COURSE, w=1)]
T["CsAddFirstAidBtn"] = [P("M9.5 3.5h5v6h6v5h-6v6h-5v-6h-6v-5h6z", c=COURSE)]
T["CsAddForbiddenRouteBtn"] = [L(5, 5, 19, 19, c=COURSE, w=2.25), L(19, 5, 5, 19, c=COURSE, w=2.25)]
T["CsAddOutOfBoundsBoundaryBtn"] = [L(3, 12, 21, 12, c=COURSE, w=3)]
T["CsAddRefreshmentPointBtn"] = [P("M6 4.5h12l-2 15.5h-8z", c=COURSE), L(6.75, 10, 17.25, 10, c=COURSE, w=1)]
T["CsAddCrossingPointBtn"] = [P("M8 3.5c-4 5-4 12 0 17", c=COURSE), P("M16 3.5c4 5 4 12 0 17", c=COURSE)]

# Edit-functions toolbar
T["AlignHorizontalBtn"] = [L(2.5, 4, 21.5, 4, c=ACCENT), R(4, 6.5, 6, 12, 0.5), R(13.5, 6.5, 6, 7, 0.5)]
T["AlignHorizontalCenteredBtn"] = [R(4, 4, 6, 16, 0.5), R(13.5, 7.5, 6, 9, 0.5), L(2, 12, 22, 12, c=ACCENT)]
T["AlignVerticalBtn"] = [L(4, 2.5, 4, 21.5, c=ACCENT), R(6.5, 4, 12, 6, 0.5), R(6.5, 13.5, 7, 6, 0.5)]
T["DistributeHorizontalBtn"] = [R(2.5, 7, 4, 10, 0.5), R(10, 7, 4, 10, 0.5), R(17.5, 7, 4, 10, 0.5),
                                L(6.75, 20, 9.75, 20, c=ACCENT, w=1.25), L(14.25, 20, 17.25, 20, c=ACCENT, w=1.25)]
T["DistributeVerticalBtn"] = [R(7, 2.5, 10, 4, 0.5), R(7, 10, 10, 4, 0.5), R(7, 17.5, 10, 4, 0.5),
                              L(20, 6.75, 20, 9.75, c=ACCENT, w=1.25), L(20, 14.25, 20, 17.25, c=ACCENT, w=1.25)]
T["AutoJoinBtn"] = [P("M3 18c3-1 5-3 7-6"), P("M21 18c-3-1-5-3-7-6"), C(12, 10.5, 3, c=ACCENT),
                    P("M12 2.5l-1.5 3h3l-1.5 3", c=ACCENT, w=1)]
T["SnappingBtn"] = [P("M6 4v8a6 6 0 0 0 12 0v-8h-3.5v8a2.5 2.5 0 0 1-5 0v-8z"), L(6, 7.5, 9.5, 7.5, c=RED),
                    L(14.5, 7.5, 18, 7.5, c=RED), dot(12, 21.5, ACCENT, 1.25)]
T["ChangeSymbolCorrespondingSymbolBtn"] = [swatch_square(3, 4, ACCENT), C(18.5, 17.5, 2.75),
                                           P("M10 6.5h7.5l-2.5-2.5", w=1.25), P("M14 17.5h-7.5l2.5 2.5", w=1.25)]
T["ChangeSymbolSelectedObjectsBtn"] = [R(2.75, 2.75, 7, 7, c=ACCENT, dash="1.5 1.5", w=1.25),
                                       swatch_square(3.75, 3.75, ACCENT), C(17.5, 17.5, 3),
                                       P("M8.5 13.5l3.5 3.5l-3.5 3.5", w=1.25), P("M6.5 11.5v5.5h5.5", w=1.25)]
T["DeleteBtn"] = [L(5.5, 5.5, 18.5, 18.5, c=RED, w=2.5), L(18.5, 5.5, 5.5, 18.5, c=RED, w=2.5)]
T["DuplicateBtn"] = [R(3.25, 3.25, 12, 12, 1), R(8.75, 8.75, 12, 12, 1, c=ACCENT, fill=PAPER)]
T["FillBtn"] = [P("M4 5l14-1.5l2.5 15l-16 2z", c=INK),
                P("M6.5 7.5l9.5-1l1.75 10.5l-11 1.25z", fill=ACCENT, extra=' stroke="none" fill-opacity="0.6"')]
T["JoinBtn"] = [P("M3 17l6-6h3"), P("M12 11h3l6-6", c=ACCENT), C(12, 11, 2, fill=INK, extra=' stroke="none"')]
T["MeasureBtn"] = [P("M2.5 15.5l13-13l6 6l-13 13z"), L(6, 12, 8, 14, w=1), L(9, 9, 12, 12, w=1), L(12, 6, 14, 8, w=1)]
T["MergeBtn"] = [P("M3.25 3.25h10.5v5h6.75v12.25h-11.25v-6.75h-6z", c=ACCENT),
                 R(8.75, 8.75, 5, 5, dash="1.5 1.5", w=1)]
T["ReverseBtn"] = [L(3, 8, 19, 8), arrow_head(20.5, 8, 0), L(21, 16, 5, 16, c=ACCENT), arrow_head(3.5, 16, 180, ACCENT)]
T["RotateByAngleBtn"] = [L(4, 20, 20, 20), L(4, 20, 16, 6, c=ACCENT), P("M12.5 20a8.5 8.5 0 0 0-2.8-6.6", w=1.25)]
T["ToCurveBtn"] = [P("M3 18l5-10l8 0l5 10", dash="1.5 2", w=1), P("M3 18c3-12 15-12 18 0", c=ACCENT),
                   vertex(8, 8, INK, 2.5), vertex(16, 8, INK, 2.5)]
T["ToPolylineBtn"] = [P("M3 18c3-12 15-12 18 0", dash="1.5 2", w=1), P("M3 18l5-10l8 0l5 10", c=ACCENT),
                      vertex(8, 8, INK, 2.5), vertex(16, 8, INK, 2.5)]
T["ToGraphicsBtn"] = [C(8, 8, 4.5), arrow(11.5, 12, 15.5, 15.5, INK, 2.5),
                      R(13.5, 13.5, 7.5, 7.5, 1, c=ACCENT, fill=ACCENT, extra=' fill-opacity="0.35"')]
T["SmoothBtn"] = [P("M3 10l3-4l3 5l3-5l3 5l3-4l3 3", dash="1.5 1.5", w=1), P("M3 18c4-5 6 0 9-2s5-4 9-1", c=ACCENT)]
T["InterpolateObjectsBtn"] = [P("M3 5c5 2 13 2 18 0"), P("M3 19c5-2 13-2 18 0"),
                              P("M3 10c5 1.5 13 1.5 18 0", c=ACCENT, dash="2 1.5", w=1.25),
                              P("M3 14.5c5-1 13-1 18 0", c=ACCENT, dash="2 1.5", w=1.25)]
T["InformationBtn"] = [C(12, 12, 8.75, c=ACCENT), L(12, 11, 12, 16.5, c=ACCENT, w=2), dot(12, 7.75, ACCENT, 1.3)]
T["SelectLineTextObjectswithtooShortaLineBtn"] = [P("M7 16h8", c=ACCENT), L(3, 11, 21, 11, w=2.5, dash="3 1.25"),
                                                  L(7, 14, 7, 18, w=1), L(15, 14, 15, 18, w=1)]
T["SelectSelfIntersectedObjectsBtn"] = [P("M4 5l16 14v-14l-16 14z"), C(12, 12, 2.75, c=RED)]
T["SelectDuplicateObjectsBtn"] = [R(3.25, 3.25, 11, 11, 1), R(9.75, 9.75, 11, 11, 1, c=ACCENT, dash="2 1.5")]
T["MoveParallelwithDistanceBtn"] = [L(3, 5, 21, 5), L(3, 19, 21, 19, c=ACCENT), arrow(12, 12, 12, 7.5, INK, 2.5),
                                    arrow(12, 12, 12, 16.5, INK, 2.5)]
T["CropObjectsBtn"] = [P("M6.5 2.5v15h15"), P("M2.5 6.5h15v15"), R(9, 9, 6, 6, c=ACCENT, fill=ACCENT,
                                                                     extra=' fill-opacity="0.35"')]
T["GeneralizeBuildingsBtn"] = [P("M3 4h4v2h2v-2h3v5h-2v3h-7z", w=1.25), arrow(10, 14, 13, 14, INK, 2),
                               R(14.25, 10.25, 7, 9.5, c=ACCENT, fill=ACCENT, extra=' fill-opacity="0.35"')]

# Numeric toolbar
T["NumPosBtn"] = [C(12, 12, 6.5), L(12, 2.5, 12, 8), L(12, 16, 12, 21.5), L(2.5, 12, 8, 12), L(16, 12, 21.5, 12),
                  dot(12, 12, ACCENT, 1.5)]
T["NumVectorBtn"] = [dot(5, 19, INK, 2), arrow(5, 19, 19, 5, ACCENT, 4), P("M11 19a6 6 0 0 0-1.8-4.2", w=1)]
T["NumEntireBtn"] = T["ZoomEntireBtn"]
T["NumNextBtn"] = [P("M3 17l6-8l6 5", c=ACCENT), vertex(3, 17, INK), vertex(9, 9, INK), vertex(15, 14, INK),
                   L(15, 14, 20.5, 7.5, dash="1.5 2")]
T["NumFinishBtn"] = [P("M4 12.5l5 5l11-11", c=GREEN, w=2.25)]

# Sketch-layer toolbar
T["SketchPenBtn"] = [P("M3 21c2-3 4-1 5-3", c=ACCENT)] + pencil(21, 3, 14)
T["SketchEraserBtn"] = [P("M8.5 20.5l-5-5l10-10l7 7l-8 8z"), L(8.5, 10.5, 15.5, 17.5), L(8.5, 20.5, 20.5, 20.5, c=ACCENT)]
T["SketchNoToolBtn"] = [C(12, 12, 8.25), L(6.2, 17.8, 17.8, 6.2, c=RED)]
T["SketchHideShowBtn"] = eye()
T["SketchSaveAsImageAndLoadAsBackgroundMapBtn"] = [R(3.25, 3.25, 13.5, 11, 1), P("M3.5 12l4-4l3 3l2-2l4 4", w=1.25),
                                                   dot(12.75, 6.5, INK, 1), P("M5 17.5l7.5 3.5l9-4.5", c=ACCENT),
                                                   arrow(20, 6, 20, 13.5, ACCENT, 2.5)]
T["SketchAutoDetectByPatternBtn"] = [L(3.5, 20.5, 14, 10), P("M17 2.5v4M15 4.5h4", c=ACCENT, w=1.25),
                                     P("M20.5 9v3M19 10.5h3", c=ACCENT, w=1.25), P("M11 3v3M9.5 4.5h3", c=ACCENT, w=1.25),
                                     R(13, 8, 3, 3, c=ACCENT, extra=' transform="rotate(45 14.5 9.5)"')]

# ---------------------------------------------------------------- menu
# Pictures of menu items that share no tool button; the others show their button's.
M = {}
M["PointObject"] = [C(12, 12, 4, c=ACCENT, fill=ACCENT), C(12, 12, 8, w=1, dash="1.5 1.5")]
M["TextObject"] = [P("M5 5h14M12 5v15M9 20h6", c=ACCENT, w=2)]
M["RectangleObject"] = [R(3.75, 6.25, 16.5, 11.5, 0, c=ACCENT, fill=ACCENT, extra=' fill-opacity="0.3"')]
M["WorkDraw"] = pencil(20.5, 3.5, 16)
M["FileSaveAs"] = T["SaveBtn"][:2] + [pencil(21.5, 11, 11)[0], pencil(21.5, 11, 11)[1]]
M["FileClose"] = document([L(9.5, 12.5, 14.5, 17.5, c=RED), L(14.5, 12.5, 9.5, 17.5, c=RED)])
M["FileImport"] = document([arrow(2, 14.5, 11.5, 14.5, ACCENT, 3)])
M["FileExport"] = document([arrow(10, 14.5, 21.5, 14.5, ACCENT, 3)])
M["FileExitZelk"] = [P("M13 3.25h-9.25v17.5h9.25"), arrow(9, 12, 21, 12, RED, 3.5)]
M["ObjectCut"] = [C(7, 18, 2.75), C(17, 18, 2.75), L(8.6, 15.7, 16, 3), L(15.4, 15.7, 8, 3)]
M["ObjectCopy"] = [R(8.25, 8.25, 12.5, 12.5, 1, fill=PAPER), P("M15.75 8.25v-5h-12.5v12.5h5")]
M["ObjectPaste"] = [P("M8 4.25h-3.75v16.5h15.5v-16.5h-3.75"), R(8, 2.75, 8, 3.5, 1, fill=PAPER),
                    R(9, 10, 8, 8, c=ACCENT, fill=PAPER)]
M["HelpContents"] = [C(12, 12, 8.75), P("M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-0.8 0.4-1 1-1 1.7v0.5", c=ACCENT, w=1.75),
                     dot(12, 17, ACCENT, 1.2)]
M["HelpAbout"] = T["InformationBtn"]

# ---------------------------------------------------------------- status
# The hide-state cells of the status bar: visible, partly hidden, hidden, none, the gap.
S = {}
S["Visible"] = eye()
S["PartiallyHidden"] = [P("M3 12q9-7 18 0q-9 7-18 0z"), C(12, 12, 2.75),
                        P("M12 9.25a2.75 2.75 0 0 1 0 5.5z", fill=INK, extra=' stroke="none"'),
                        L(3, 12, 21, 12, c=ACCENT, w=1, dash="1.5 1.5")]
S["Hidden"] = eye(slashed=True)
S["None"] = [C(12, 12, 7.5, dash="2 2", w=1.25)]
S["Separator"] = [L(12, 3, 12, 21, w=1)]

# ---------------------------------------------------------------- program
# The program's own icon and that of its map files: a map sheet with contour
# lines, a lake and a course, in colour; the ink of the styles does not apply.
MAP = [P("M4 15c3-3 6 1 9-2s5-5 8-3", c="#b5651d", w=1), P("M4 10c3-2 5 1 8-1s6-4 9-2", c="#b5651d", w=1),
       P("M6 19.5c3-2 6 0 9-1.5s4-2 6-1", c="#b5651d", w=1),
       P("M14.5 4.5c2-1 4.5 0 4 2s-3 2-4.5 1s-1-2.5 0.5-3z", c="#3b7fc4", w=0.75, fill="#9cc7ee"),
       P("M7 5.5l2.5 4.3h-5z", c=COURSE, w=1.1), L(9.2, 8.8, 14.3, 13.6, c=COURSE, w=1.1),
       C(16, 15.3, 2.4, c=COURSE, w=1.1)]
G = {}
G["zelk"] = [R(2, 2, 20, 20, 3.5, c="#5d6b3a", w=1, fill="#f6f2df")] + MAP
G["application-x-zelk-map"] = [P("M3.5 1.5h12l5 5v16h-17z", c="#5d6b3a", w=1, fill="#f6f2df"),
                               P("M15.5 1.5v5h5", c="#5d6b3a", w=1)] + MAP

# ---------------------------------------------------------------- shared image collections
# Pictures the dialogs take from the shared collections, in index order; the
# program reads the same order from its own table (Icons::CollectionPictures).
WARN = "#c98a00"      # warnings


def shaded(d, c=ACCENT, opacity="0.35"):
    return P(d, fill=c, extra=' stroke="none" fill-opacity="%s"' % opacity)


D = {}
D["Information"] = T["InformationBtn"]
D["Warning"] = [P("M12 3.5l9.25 16.5h-18.5z", c=WARN), L(12, 9.5, 12, 14, c=WARN, w=2), dot(12, 17.1, WARN, 1.2)]
D["Question"] = [C(12, 12, 8.75, c=ACCENT), P("M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-0.8 0.4-1 1-1 1.7v0.5", c=ACCENT, w=1.75),
                 dot(12, 17, ACCENT, 1.2)]
D["Error"] = [C(12, 12, 8.75, c=RED), L(8.75, 8.75, 15.25, 15.25, c=RED, w=2), L(15.25, 8.75, 8.75, 15.25, c=RED, w=2)]

# The tick of a grid's check column; the second one sits on the selection colour.
HG = {}
HG["Tick"] = [P("M5 12.5l4.5 4.5l9.5-10", w=2.25)]
HG["TickSelected"] = [P("M5 12.5l4.5 4.5l9.5-10", c=PAPER, w=2.25)]


def corner_marks(o, g):
    """Trim marks at the corners of the square 6..18, each from o to g units off it."""
    out = []
    for x in (6, 18):
        s = -1 if x == 6 else 1
        for y in (6, 18):
            t = -1 if y == 6 else 1
            out += [L(x + s * o, y, x + s * g, y, w=1.25), L(x, y + t * o, x, y + t * g, w=1.25)]
    return out


TB = {}
TB["TrimMarks"] = [R(6, 6, 12, 12, c=ACCENT, dash="1.5 1.5", w=1)] + corner_marks(1.5, 4)
TB["BleedMarks"] = [shaded("M4 4h16v16h-16z"), R(6, 6, 12, 12, c=ACCENT, dash="1.5 1.5", w=1)] + corner_marks(2.5, 4.5)


def thick(d, cap="butt", join="miter", w=5):
    """A wide line with its centre line, showing how its ends or corners are shaped."""
    return [P(d, w=w, extra=' stroke-linecap="%s" stroke-linejoin="%s" stroke-opacity="0.55"' % (cap, join)),
            P(d, c=ACCENT, w=1)]


LS = {}
LS["FlatEnds"] = thick("M5 12h14", "butt", w=8)
LS["RoundEnds"] = thick("M5 12h14", "round", w=8)
LS["PointedEnds"] = [P("M1.5 12l5-4h11l5 4l-5 4h-11z", fill=INK, extra=' stroke="none" fill-opacity="0.55"'),
                     P("M2.5 12h19", c=ACCENT, w=1)]
LS["BevelledJoins"] = thick("M4 19l8-11l8 11", "butt", "bevel")
LS["RoundJoins"] = thick("M4 19l8-11l8 11", "butt", "round")
LS["MitredJoins"] = thick("M4 19l8-11l8 11", "butt", "miter")

ROWS = [("Bottom", 20.25), ("Middle", 12), ("Top", 3.75)]


def anchor(x, y):
    return C(x, y, 1.75, c=ACCENT, fill=PAPER, w=1.25)


# Text symbols: the alignment value is the row (0 bottom, 4 middle, 8 top)
# plus the column (left, centre, right, justified); the dot is the anchor.
TA = {}
for row, ay in ROWS:
    for col, ax in (("Left", 4), ("Centre", 12), ("Right", 20), ("Justified", 4)):
        lines = []
        for y, n in ((7, 16), (12, 11), (17, 13.5)):
            if col == "Justified":
                n = 16 if y != 17 else 10
            x0 = {"Left": 4, "Justified": 4, "Centre": 12 - n / 2, "Right": 20 - n}[col]
            lines.append(L(x0, y, x0 + n, y, w=2, extra=' stroke-linecap="butt"'))
        TA[row + col] = lines + [anchor(ax, ay)]

# Line texts: the text's place along its line (start, middle, end, the whole
# line) and on it (above, centred on, below).
LTA = {}
for row, dy in (("Bottom", -3.25), ("Middle", 0), ("Top", 3.25)):
    for col, starts in (("Left", (3, 7, 11)), ("Centre", (7, 11, 15)), ("Right", (11, 15, 19)),
                        ("AllLine", (3, 11, 19))):
        blocks = [R(x - 0.5, 9.5 + dy, 3, 5, 0.5, fill=INK, extra=' stroke="none"') for x in starts]
        LTA[row + col] = [L(2.5, 12, 21.5, 12, c=ACCENT, w=1.25)] + blocks

PSI = {}
PSI["LineElement"] = [P("M4 18l5-9l5 6l6-10", w=2)]
PSI["AreaElement"] = [P("M4 6l14-2l2 14l-15 2z", c=INK), shaded("M4 6l14-2l2 14l-15 2z", ACCENT, "0.5")]
PSI["CircleElement"] = [C(12, 12, 7.5, w=2)]
PSI["DotElement"] = [C(12, 12, 6, fill=INK)]

LSI = {}
LSI["MainLine"] = [P("M3 18c4-11 14-11 18 0", w=2.5)]
LSI["DashedLine"] = [P("M3 18c4-11 14-11 18 0", w=2.5, dash="4 2.5", extra=' stroke-linecap="butt"')]
LSI["DoubleLine"] = [P("M3 15c4-11 14-11 18 0"), P("M3 20.5c4-11 14-11 18 0"),
                     L(3, 15, 3, 20.5, c=ACCENT, w=1, dash="1 1"), L(21, 15, 21, 20.5, c=ACCENT, w=1, dash="1 1")]
LSI["Framing"] = [P("M3 18c4-11 14-11 18 0", c=ACCENT, w=6, extra=' stroke-opacity="0.4"'), P("M3 18c4-11 14-11 18 0")]
LSI["SymbolsAlongLine"] = [L(2.5, 17, 21.5, 17)] + [P("M%s 14.5l2.5-5l2.5 5z" % x, c=ACCENT, fill=ACCENT)
                                                   for x in (3.5, 9.5, 15.5)]


def hatch(step, reverse=False):
    """Lines at 45 degrees across the square 4..20."""
    out = []
    k = 4 + step
    while k < 36:
        x1, y1 = (4, k) if k <= 20 else (k - 16, 20)
        x2, y2 = (k, 4) if k <= 20 else (20, k - 16)
        if reverse:
            x1, x2 = 24 - x1, 24 - x2
        out.append(L(x1, y1, x2, y2, c=ACCENT, w=1.25))
        k += step
    return out


ASI = {}
ASI["FillColour"] = [R(4, 4, 16, 16, 0.5, c=INK), shaded("M5 5h14v14h-14z", ACCENT, "0.6")]
ASI["Hatch"] = hatch(5) + [R(4, 4, 16, 16, 0.5)]
ASI["CrossHatch"] = hatch(5) + hatch(5, True) + [R(4, 4, 16, 16, 0.5)]
ASI["Pattern"] = [R(4, 4, 16, 16, 0.5)] + [dot(x, y, ACCENT, 1.3) for x in (8, 12, 16) for y in (8, 12, 16)]
ASI["Border"] = [shaded("M4 4h16v16h-16z", ACCENT, "0.25"), R(4.75, 4.75, 14.5, 14.5, c=ACCENT, w=3)]

GLYPH = "M6.5 19l5.5-14l5.5 14M8.5 14h7"
TSI = {}
TSI["FrameOff"] = [P(GLYPH, w=2)]
TSI["FrameShadow"] = [P(GLYPH, c=ACCENT, w=2, extra=' transform="translate(1.75 1.25)"'), P(GLYPH, w=2)]
TSI["FrameLine"] = [P(GLYPH, c=ACCENT, w=5.5, extra=' stroke-opacity="0.45"'), P(GLYPH, w=2)]
TSI["FrameRectangle"] = [R(3, 3, 18, 18, 1, c=ACCENT, fill=ACCENT, extra=' fill-opacity="0.2"'), P(GLYPH, w=2)]

TL = {}
TL["Add"] = [plus(12, 12, 7)]
TL["Remove"] = [minus(12, 12, 7)]
TL["Edit"] = [L(3.5, 20.5, 12, 20.5, c=ACCENT)] + pencil(20.5, 3.5, 16)
TL["MoveUp"] = [arrow(12, 20, 12, 4.5, INK, 5)]
TL["MoveDown"] = [arrow(12, 4, 12, 19.5, INK, 5)]

# The buttons of the GPS panel, under their own names.
GT = {}
GT["FilterGpsSettingsBtn"] = [P("M3.5 4.5h17l-6.5 7.5v6l-4 2.5v-8.5z")]
GT["AccCircleGpsSettingsBtn"] = [C(12, 12, 8, c=ACCENT, dash="2 1.75"), dot(12, 12, INK, 2)]
GT["PauseGpsMeasurementBtn"] = [R(6.5, 5, 3.5, 14, 0.5, fill=INK), R(14, 5, 3.5, 14, 0.5, fill=INK)]
GT["FindBtn"] = [C(12, 12, 6.5), L(12, 2.5, 12, 7.5), L(12, 16.5, 12, 21.5), L(2.5, 12, 7.5, 12),
                 L(16.5, 12, 21.5, 12), dot(12, 12, ACCENT, 2.25)]
GT["StartGpsMeasurementBtn"] = [C(12, 12, 6.5, c=RED, fill=RED)]
GT["StopGpsMeasurementBtn"] = [R(6.5, 6.5, 11, 11, 1, fill=INK)]
PIN = "M10 21s-5.75-5.75-5.75-10.25a5.75 5.75 0 0 1 11.5 0c0 4.5-5.75 10.25-5.75 10.25z"
GT["AddGpsPositionBtn"] = [P(PIN, c=ACCENT), dot(10, 10.75, ACCENT, 1.75), plus(18.5, 5.5, 3)]
GT["ShowTailBtn"] = [dot(3.5, 19.5, INK, 0.9), dot(6.5, 16, INK, 1.05), dot(9, 12.5, INK, 1.2), dot(12.5, 10, INK, 1.35),
                     C(17.5, 8, 3, c=ACCENT, fill=ACCENT)]


def person(x=9):
    return [C(x, 7.5, 3.25), P("M%s 20c0-4 3-6.5 6-6.5s6 2.5 6 6.5" % (x - 6))]


SI = {}
SI["Upload"] = [P("M4 15v5h16v-5"), arrow(12, 16, 12, 3.5, ACCENT, 4)]
SI["SignIn"] = person(8) + [arrow(21, 12, 14, 12, GREEN, 3)]
SI["SignOut"] = person(8) + [arrow(14, 12, 21, 12, RED, 3)]

B25 = {}
B25["Search"] = magnifier()
B25["Folder"] = [P("M2.75 19.25v-13.5h6l2 2h10.5v11.5z")]
B25["PickOnMap"] = [R(3.25, 3.25, 17.5, 17.5, 1, dash="2 1.5", w=1), L(12, 6, 12, 18, c=ACCENT),
                    L(6, 12, 18, 12, c=ACCENT), C(12, 12, 3, c=ACCENT)]

CC = {}
CC["Canvas"] = [R(2.75, 5.25, 18.5, 13.5, 1), P("M6.5 15l2.5-4.5h-5z", c=COURSE, w=1.25), C(15.5, 11, 2.5, c=COURSE, w=1.25),
                L(8.3, 12.2, 13.1, 11.4, c=COURSE, w=1.25)]
CC["CanvasExtent"] = [R(2.75, 5.25, 18.5, 13.5, 1), R(6.5, 8.5, 11, 7, c=ACCENT, dash="2 1.5", w=1.25),
                      dot(6.5, 8.5, ACCENT, 1.2), dot(17.5, 15.5, ACCENT, 1.2)]

# The product picture of the splash window and the About box: the program icon
# and the name, 82 by 24 units; its colours stay in every style, like the icon's.
WORD = "#5d6b3a"
ED = {}
ED["Product"] = G["zelk"] + [P("M30 6h10l-10 12h10", c=WORD, w=2.5), P("M54 6h-10v12h10M44 12h8", c=WORD, w=2.5),
                             P("M58 6v12h9", c=WORD, w=2.5), P("M71 6v12M80 6l-9 6.5l9 5.5", c=WORD, w=2.5)]
SIZES = {"Edition": (82, 24)}

COLLECTIONS = {"Toolbar": T, "Menu": M, "Status": S, "Program": G, "Dialog": D, "HintGrid": HG, "TrimBleed": TB,
               "LineSym": LS, "TextSymAlignment": TA, "LTextSymAlignment": LTA, "PointSymbolIcon": PSI,
               "LineSymbolIcon": LSI, "AreaSymbolIcon": ASI, "TextSymbolIcon": TSI, "Tools": TL, "GpsTools": GT,
               "SiIcons": SI, "Buttons25x25": B25, "CsCanvases": CC, "Edition": ED}


def flatten(parts):
    out = []
    for p in parts:
        if isinstance(p, (list, tuple)):
            out.extend(flatten(p))
        else:
            out.append(p)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "Icons")
    for collection, pictures in COLLECTIONS.items():
        folder = os.path.join(root, collection)
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            if name.endswith(".svg") and name[:-4] not in pictures:
                os.remove(os.path.join(folder, name))
        for name, parts in sorted(pictures.items()):
            with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as f:
                f.write(svg(flatten(parts), *SIZES.get(collection, (24, 24))))


if __name__ == "__main__":
    main()
