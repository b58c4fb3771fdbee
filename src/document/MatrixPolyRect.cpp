// MatrixPolyRect.cpp — rectangles, float points and lists, matrices.
#include "document/MatrixPolyRect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"

TDPoly TmpPoly1(32768), TmpPoly2(32768), TmpPoly3(32768), TmpPoly4(32768);
TDPoly BezierPoly(32768);
int32_t nBezierPoly = 0;

namespace {

// Null until SetMarkSizeInMapUnitsHook is called; LRectInflateByMarkSize then falls back to its
// own minimum.
int32_t (*MarkSizeHook)() = nullptr;

// Drops the flag bits that share an int32_t with the coordinate, so values can be compared or
// subtracted by position alone.
int32_t MaskedCoordinate(int32_t v) { return v & CoordinateMask; }

// Rounds halves to even, the program's rounding everywhere; values out of
// range (damaged objects) stop at its ends.
int32_t RoundInt(double v) { return Calc::RoundToInt32(v); }

TMatrix Factors(double a, double b, double c, double d, double e, double f)
{
    TMatrix m;
    m.a = a; m.b = b; m.c = c; m.d = d; m.e = e; m.f = f;
    return m;
}

double Radians(double degrees) { return degrees * M_PI / 180.0; }

}

// ---- LRect

int32_t LRect::Width() const { return std::abs(x2 - x1); }
// The absolute value lets a rectangle with swapped edges still measure positive: y1 = 10, y2 = 3
// gives 7.
int32_t LRect::Height() const { return std::abs(y2 - y1); }
int32_t LRect::MaxOfWidthOrHeight() const { return std::max(Width(), Height()); }

void InitLRect(LRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    r = {x1, y1, x2, y2};
}

void InitLRectAroundPoint(LRect& r, const TPoint& pt, int32_t d)
{
    r = {pt.x - d, pt.y - d, pt.x + d, pt.y + d};
}

void LRectFromTwoPoints(LRect& r, const TPoint& p, const TPoint& q)
{
    r = {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

void LRectFromPoints(LRect& r, const TDPoly& poly, uint32_t n)
{
    if (poly.empty()) {
        r.Init();
        return;
    }
    r = {poly[0].x, poly[0].y, poly[0].x, poly[0].y};
    // n may exceed the list, so it is capped at the list's size. The rectangle is seeded from
    // point 0, which is why the loop starts at 1.
    const uint32_t count = std::min<uint32_t>(n, static_cast<uint32_t>(poly.size()));
    for (uint32_t i = 1; i < count; ++i) {
        r.x1 = std::min(r.x1, poly[i].x);
        r.y1 = std::min(r.y1, poly[i].y);
        r.x2 = std::max(r.x2, poly[i].x);
        r.y2 = std::max(r.y2, poly[i].y);
    }
}

// Points on an edge count as inside. Both sides are masked, so flag bits cannot push a point off
// an edge. The rectangle must be normalized: with x1 greater than x2 no point passes.
bool IsPointInLRect(const LRect& r, const TPoint& pt)
{
    const int32_t x = MaskedCoordinate(pt.x), y = MaskedCoordinate(pt.y);
    return MaskedCoordinate(r.x1) <= x && x <= MaskedCoordinate(r.x2) && MaskedCoordinate(r.y1) <= y && y <= MaskedCoordinate(r.y2);
}

bool IsPointInDrawingArea(const TPoint& pt)
{
    return IsPointInLRect({DrawingAreaMin, DrawingAreaMin, DrawingAreaMax, DrawingAreaMax}, pt);
}

// Touching counts here, unlike in LRectsOverlap: {0,0,10,10} and {10,0,20,10} share only an edge,
// so they intersect but do not overlap.
bool LRectsIntersect(const LRect& r, const LRect& s)
{
    return !(s.x2 < r.x1 || r.x2 < s.x1 || s.y2 < r.y1 || r.y2 < s.y1);
}

bool LRectsOverlap(const LRect& r, const LRect& s)
{
    return r.x1 < s.x2 && s.x1 < r.x2 && r.y1 < s.y2 && s.y1 < r.y2;
}

bool LRectContains(const LRect& r, const LRect& s)
{
    return r.x1 <= s.x1 && s.x2 <= r.x2 && r.y1 <= s.y1 && s.y2 <= r.y2;
}

bool LRectsEqual(const LRect& r, const LRect& s) { return r == s; }

void LRectUnion(LRect& r, const LRect& s)
{
    r.x1 = std::min(r.x1, s.x1);
    r.y1 = std::min(r.y1, s.y1);
    r.x2 = std::max(r.x2, s.x2);
    r.y2 = std::max(r.y2, s.y2);
}

// Only the point is masked; the edges of r are compared as they stand, so r should already be free
// of flag bits.
void LRectIncludePoint(LRect& r, const TPoint& pt)
{
    const int32_t x = MaskedCoordinate(pt.x), y = MaskedCoordinate(pt.y);
    r.x1 = std::min(r.x1, x);
    r.y1 = std::min(r.y1, y);
    r.x2 = std::max(r.x2, x);
    r.y2 = std::max(r.y2, y);
}

void LRectInflate(LRect& r, int32_t d)
{
    r.x1 -= d;
    r.y1 -= d;
    r.x2 += d;
    r.y2 += d;
}

void SetMarkSizeInMapUnitsHook(int32_t (*hook)()) { MarkSizeHook = hook; }

void LRectInflateByMarkSize(LRect& r)
{
    // 256 is both the fallback without a hook and the lower limit: a hook returning 100 still
    // inflates by 256, one returning 1000 by 1000.
    const int32_t d = MarkSizeHook ? MarkSizeHook() : 256;
    LRectInflate(r, std::max(d, 256));
}

void LRectShift(LRect& r, int32_t dx, int32_t dy, bool masked)
{
    // Masking the shift keeps flag bits in dx and dy from being added into the edges.
    if (masked) {
        dx = MaskedCoordinate(dx);
        dy = MaskedCoordinate(dy);
    }
    r.x1 += dx;
    r.x2 += dx;
    r.y1 += dy;
    r.y2 += dy;
}

void LRectShiftByPointDifference(LRect& r, const TPoint& p, const TPoint& q)
{
    LRectShift(r, p.x - q.x, p.y - q.y, false);
}

// Neighbouring quarters share their dividing edge, so no gap is left. Odd sizes split unevenly, as
// x is halved from x1 and y from y2: {0,0,5,5} gives xm = 2 and ym = 3, hence q1 = {0,3,2,5} and
// q4 = {2,0,5,3}.
void LRectQuarter(const LRect& r, LRect& q1, LRect& q2, LRect& q3, LRect& q4)
{
    const int32_t xm = r.x1 + (r.x2 - r.x1) / 2;
    const int32_t ym = r.y2 - (r.y2 - r.y1) / 2;
    q1 = {r.x1, ym, xm, r.y2};
    q2 = {xm, ym, r.x2, r.y2};
    q3 = {r.x1, r.y1, xm, ym};
    q4 = {xm, r.y1, r.x2, ym};
}

// Disjoint rectangles are not reported but give swapped edges: x ranges 0..10 and 20..30 yield x1
// = 20, x2 = 10. Test for that before calling LRectNormalize, which would turn the gap between
// them into an ordinary rectangle.
void LRectIntersection(LRect& r, const LRect& s, const LRect& t)
{
    r = {std::max(s.x1, t.x1), std::max(s.y1, t.y1), std::min(s.x2, t.x2), std::min(s.y2, t.y2)};
}

void LRectNormalize(LRect& r)
{
    if (r.x2 < r.x1)
        std::swap(r.x1, r.x2);
    if (r.y2 < r.y1)
        std::swap(r.y1, r.y2);
}

// Turns the four corners about the origin, not the rectangle's centre, and stores the upright box
// around them, so repeated turns by oblique angles make it grow. The angle is in tenths of a
// degree. Leaving aside the masking, {0,0,512,256} turned forward by 900 becomes {-256,0,0,512}.
void LRectRotate(LRect& r, int32_t angle, bool forward)
{
    const double rad = angle / 10.0 * M_PI / 180.0;
    const double cs = std::cos(rad);
    const double sn = forward ? std::sin(rad) : -std::sin(rad);
    const TPoint corners[4] = {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
    LRect out;
    for (int i = 0; i < 4; ++i) {
        const TPoint& p = corners[i];
        // The rotation keeps each value's own flag bits.
        const int32_t x = (RoundInt(p.x * cs - p.y * sn) & CoordinateMask) | (p.x & FlagByteMask);
        const int32_t y = (RoundInt(p.y * cs + p.x * sn) & CoordinateMask) | (p.y & FlagByteMask);
        if (i == 0) {
            out = {x, y, x, y};
            continue;
        }
        out.x1 = std::min(out.x1, x);
        out.y1 = std::min(out.y1, y);
        out.x2 = std::max(out.x2, x);
        out.y2 = std::max(out.y2, y);
    }
    r = out;
}

// Finer angles are rounded to tenths: 12.34 degrees becomes 123. This turns forward, while
// LRectRotateByAngle turns the opposite way.
void LRectRotateByDegrees(LRect& r, double x) { LRectRotate(r, RoundInt(x * 10), true); }

void LRectRotateByAngle(LRect& r, int32_t angle) { LRectRotate(r, angle, false); }

// ---- points

bool IsSamePoint(const TPoint& p, const TPoint& q)
{
    return MaskedCoordinate(p.x) == MaskedCoordinate(q.x) && MaskedCoordinate(p.y) == MaskedCoordinate(q.y);
}

// Flag bits are cleared before subtracting, so points differing only in flags leave pt unmoved.
void AddPointDifference(TPoint& pt, const TPoint& p, const TPoint& q)
{
    pt.x += MaskedCoordinate(p.x) - MaskedCoordinate(q.x);
    pt.y += MaskedCoordinate(p.y) - MaskedCoordinate(q.y);
}

// Tests a square rather than a circle, limits included: with d = 10, (0,0) and (10,10) are near
// although about 14 apart. Flag bits are not masked and count towards the difference.
bool ArePointsNear(const TPoint& p, const TPoint& q, int32_t d)
{
    return std::abs(q.x - p.x) <= d && std::abs(q.y - p.y) <= d;
}

// ---- TMatrix

TMatrix::TMatrix(const TMatrix* copyFromMatrix)
{
    if (copyFromMatrix)
        CopyFrom(*copyFromMatrix);
}

void TMatrix::setDefault()
{
    a = d = 1;
    b = c = e = f = 0;
}

void TMatrix::CopyFrom(const TMatrix& FromMatrix) { *this = FromMatrix; }

// Multiplies m on the right, so a point meets m first and the earlier transformation afterwards.
// The copy t is needed because a and b are overwritten before c to f are worked out from their old
// values.
void TMatrix::Muiltiply(const TMatrix& m)
{
    const TMatrix t = *this;
    a = t.a * m.a + t.c * m.b;
    b = t.b * m.a + t.d * m.b;
    c = t.a * m.c + t.c * m.d;
    d = t.b * m.c + t.d * m.d;
    e = t.a * m.e + t.c * m.f + t.e;
    f = t.b * m.e + t.d * m.f + t.f;
}

void TMatrix::Translate(double tx, double ty) { Muiltiply(Factors(1, 0, 0, 1, tx, ty)); }
void TMatrix::Scale(double sx, double sy) { Muiltiply(Factors(sx, 0, 0, sy, 0, 0)); }

void TMatrix::Rotate(double angle)
{
    const double r = Radians(angle);
    Muiltiply(Factors(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0));
}

// The factors act on a point in reverse order of these calls: it is moved so that (tx, ty) lies at
// the origin, turned, then moved back. With 90 degrees about (10,0), (12,0) goes to (2,0), (0,2)
// and finally (10,2).
void TMatrix::RotateXY(double angle, double tx, double ty)
{
    Translate(tx, ty);
    Rotate(angle);
    Translate(-tx, -ty);
}

void TMatrix::SkewX(double angle) { Muiltiply(Factors(1, 0, std::tan(Radians(angle)), 1, 0, 0)); }
void TMatrix::SkewY(double angle) { Muiltiply(Factors(1, std::tan(Radians(angle)), 0, 1, 0, 0)); }

TPoint TMatrix::translatePoint(const TPoint& vodPoint) const
{
    double x = vodPoint.x, y = vodPoint.y;
    // The matrix works in its own unit: 1/72 inch when the relation is exactly 1, else that many
    // map units. The conversion there and back matters for e and f: e = 72 shifts by
    // MapUnitsPerInch in the first case, while e = 5 with a relation of 10 shifts by 50.
    const bool inPoints = KmdAndMatrixCoordRelation == 1.0;
    if (inPoints) {
        x = x / MapUnitsPerInch * 72;
        y = y / MapUnitsPerInch * 72;
    } else {
        x /= KmdAndMatrixCoordRelation;
        y /= KmdAndMatrixCoordRelation;
    }
    double tx = a * x + c * y + e;
    double ty = b * x + d * y + f;
    if (inPoints) {
        tx = tx / 72 * MapUnitsPerInch;
        ty = ty / 72 * MapUnitsPerInch;
    } else {
        tx *= KmdAndMatrixCoordRelation;
        ty *= KmdAndMatrixCoordRelation;
    }
    // The flags come from the original point, since the arithmetic leaves meaningless low bits in
    // the result.
    return {(RoundInt(tx) & CoordinateMask) | (vodPoint.x & FlagByteMask),
            (RoundInt(ty) & CoordinateMask) | (vodPoint.y & FlagByteMask)};
}

TFPoint TMatrix::translatePointF(const TFPoint& p) const
{
    // Starting from a copy carries xFlags and yFlags over; unlike translatePoint, no units are
    // converted.
    TFPoint r = p;
    r.x = a * p.x + c * p.y + e;
    r.y = b * p.x + d * p.y + f;
    return r;
}

// ---- TObjectPolyF

TObjectPolyF::TObjectPolyF() : Poly(CapacityStep) {}

void TObjectPolyF::AddPoint(const TFPoint& pt)
{
    // Poly.size() is the room and nItem the number of points in use. Room is added as soon as
    // fewer than 24 spare entries remain.
    if (Poly.size() < size_t(nItem) + 24)
        Poly.resize(Poly.size() + CapacityStep);
    Poly[nItem++] = pt;
}

void TObjectPolyF::DeleteItem(uint32_t n)
{
    if (nItem == 0)
        return;
    --nItem;
    // nItem is already reduced here, so nItem + 1 is the old end: deleting 1 of 5 moves entries 2
    // to 4 down by one. Deleting the last point moves nothing.
    if (n < nItem)
        std::move(Poly.begin() + n + 1, Poly.begin() + nItem + 1, Poly.begin() + n);
}

bool TObjectPolyF::IsBez1Flag(uint32_t i) const
{
    // A first control point needs a point before it and two after it, so of four points only index
    // 1 can qualify. Widening to size_t keeps the addition from wrapping around.
    if (i == 0 || size_t(i) + 2 >= nItem)
        return false;
    return Poly[i].xFlags == 1;
}

bool TObjectPolyF::IsBez2Flag(uint32_t i) const
{
    // The second control point needs two points before it and one after, so of four points only
    // index 2 can qualify.
    if (i <= 1 || size_t(i) + 1 >= nItem)
        return false;
    return Poly[i].xFlags == 2;
}

bool TObjectPolyF::IsHoleFlag(uint32_t i) const
{
    if (i == 0 || i >= nItem)
        return false;
    return Poly[i].yFlags == 2;
}

TFPoint TObjectPolyF::LastPoly() const { return nItem == 0 ? TFPoint() : Poly[nItem - 1]; }

void TObjectPolyF::SetLastPoly(const TFPoint& pt)
{
    if (nItem > 0)
        Poly[nItem - 1] = pt;
}

void TObjectPolyF::applyMatrixF(const TMatrix& trMatrix)
{
    for (uint32_t i = 0; i < nItem; ++i)
        Poly[i] = trMatrix.translatePointF(Poly[i]);
}

// Writes the four entries after the base point, the last repeating it to close the outline: base
// (10,10) with width 4 and height 3 gives (14,10), (14,13), (10,13), (10,10). Existing entries
// there are overwritten and nItem is left unchanged, so the caller must count the points.
void TObjectPolyF::Create4PointRect(uint32_t fromPolyI, double width, double height)
{
    if (Poly.size() < size_t(fromPolyI) + 5)
        Poly.resize(size_t(fromPolyI) + 5 + CapacityStep);
    const TFPoint base = Poly[fromPolyI];
    const double offsets[4][2] = {{width, 0}, {width, height}, {0, height}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        TFPoint p = base;
        p.AddXY(offsets[k][0], offsets[k][1]);
        Poly[fromPolyI + 1 + k] = p;
    }
}

// ---- TExpId, TSplittedObjectsList

QString TExpId::FormName() const
{
    // Depth 2 and list number 5 give "2_5"; the separator keeps 1 and 12 distinct from 11 and 2.
    return QString::number(Depth) + QLatin1Char('_') + QString::number(NumberInBackgroundMapList);
}

TSplittedObjectsList::TSplittedObjectsList() = default;
TSplittedObjectsList::~TSplittedObjectsList() = default;
