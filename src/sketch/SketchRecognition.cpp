// SketchRecognition.cpp — the shape tests and the decision list from colour
// and shape to symbol.
#include "sketch/SketchRecognition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "coords/Scale.h"
#include "document/MapCoordinate.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "sketch/SketchLayerSys.h"

using namespace Calc;

// Reads a pen stroke's colour, size and outline and turns them into a symbol number. DetectPattern
// refreshes the extents in the shared work list and passes a lone stroke of fitting size to
// DetectPointPattern1Elt, which chooses a branch, sets the centre and runs the shape tests. Those
// tests read rc, extRatio and ptC, so UpdateExtentAndRatio and a centre have to come first. One
// diagonal can outlive a call: it waits in a static until its crossing partner or some other
// stroke arrives.
TSketchShapeSizes TSketchShapeSizes::AtZoom(int32_t dpiAwarePenWidth)
{
    const auto& scaled = SketchHooks().ScaledPixelsByMonitor;
    auto px = [&scaled](int pixels) { return scaled ? scaled(pixels) : pixels; };
    TSketchShapeSizes s;
    s.S2 = Screen2ZelkDistance(px(2));
    s.S16 = Screen2ZelkDistance(px(16));
    // Ten pixels are scaled and then doubled, so any rounding in the hook is doubled too and the
    // result need not equal px(20).
    s.S20 = Screen2ZelkDistance(2 * px(10));
    s.S50 = Screen2ZelkDistance(px(50));
    // The pen width is already in monitor pixels and must not pass through px a second time.
    s.PenWidth = Screen2ZelkDistance(dpiAwarePenWidth);
    return s;
}

namespace SketchRecognition {

namespace {

// Colours are compared exactly, as 0x00BBGGRR: 0x003399 is red 99, green 33, blue 00 (hex). A
// shade one unit off matches none of them.
constexpr int32_t cBrown = 0x003399, cBlack = 0x000000, cBlue = 0xFF8000, cGreenLight = 0x00CC00,
                  cGreenDark = 0x006600, cPurple = 0xFF007F;

bool IsBrown(int32_t c) { return c == cBrown; }
bool IsBlack(int32_t c) { return c == cBlack; }
bool IsBlue(int32_t c) { return c == cBlue; }
bool IsGreen(int32_t c) { return c == cGreenLight || c == cGreenDark; }
bool IsBlackOrPurple(int32_t c) { return c == cBlack || c == cPurple; }

// Stroke is a copy, so the work list may be refilled while it waits. Owner is only compared as an
// address, never dereferenced.
struct TWaitingCross {
    std::optional<TSketchObj> Stroke;
    const void* Owner = nullptr;
};
TWaitingCross& Waiting()
{
    static TWaitingCross w;
    return w;
}

const TPoint& Pt(const TSketchObj& o, uint32_t i) { return o.Poly[i]; }
// Needs at least one point, because nItem is unsigned and 0 - 1 would wrap.
const TPoint& Last(const TSketchObj& o) { return o.Poly[o.nItem - 1]; }

// |deflection at p1| in 0 … π.
double AbsAngle(const TPoint& p0, const TPoint& p1, const TPoint& p2)
{
    return std::fabs(NormalizeAngleRad(GetDeflectionAngle(p0, p1, p2)));
}

bool RatioIn(const TSketchObj& o, double lo, double hi) { return o.extRatio >= lo && o.extRatio <= hi; }

// Takes 64 bits so that callers can add coordinates before halving without overflow; the mask then
// strips the flag bits.
int32_t ClearFlags(int64_t v) { return int32_t(v) & CoordinateMask; }

// A standard exception inside a shape test is reported under the test's name and counts as "not
// this shape", so the caller simply goes on.
template <class F>
bool Guarded(const char* where, F&& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), QString::fromLocal8Bit(e.what()));
        return false;
    }
}

}  // namespace

std::vector<TSketchObj>& SketchObjs()
{
    static std::vector<TSketchObj> list;
    return list;
}

bool HasFirstCrossStroke() { return Waiting().Stroke.has_value(); }

void ForgetFirstCrossStroke()
{
    Waiting().Stroke.reset();
    Waiting().Owner = nullptr;
}

// Clamps nItem to the points really stored, which the later loops rely on when they index Poly. An
// empty stroke keeps its old rc and ratio. An extent 100 wide and 80 high gives 1.25.
void UpdateExtentAndRatio(TSketchObj& o)
{
    o.nItem = std::min<uint32_t>(o.nItem, uint32_t(o.Poly.size()));
    if (o.nItem == 0)
        return;
    LRect r{o.Poly[0].x, o.Poly[0].y, o.Poly[0].x, o.Poly[0].y};
    for (uint32_t i = 1; i < o.nItem; ++i) {
        r.x1 = std::min(r.x1, o.Poly[i].x);
        r.y1 = std::min(r.y1, o.Poly[i].y);
        r.x2 = std::max(r.x2, o.Poly[i].x);
        r.y2 = std::max(r.y2, o.Poly[i].y);
    }
    o.rc = r;
    // A flat stroke has no ratio; 0 lies outside every window of the tests.
    const double h = double(r.y2) - r.y1;
    o.extRatio = h > 0 ? (double(r.x2) - r.x1) / h : 0;
}

// Both sides must lie in the window, limits included, so a perfectly flat stroke fails whenever
// min is above 0.
bool IsSizeInRange(const LRect& rc, int32_t min, int32_t max)
{
    const int64_t w = int64_t(rc.x2) - rc.x1, h = int64_t(rc.y2) - rc.y1;
    return min <= w && w <= max && min <= h && h <= max;
}

TPoint GetExtentCenter(const TSketchObj& o)
{
    return {ClearFlags((int64_t(o.rc.x1) + o.rc.x2) / 2), ClearFlags((int64_t(o.rc.y1) + o.rc.y2) / 2)};
}

// x comes from the lowest point; y lies halfway between that point and the mean of the two ends.
// Bottom 100 with ends 180 and 200 gives (200 + 180 + 200) / 4 = 145.
TPoint GetValleyCenter(const TSketchObj& o, uint32_t pos)
{
    // Whole map units: the point object takes no flags from the stroke.
    return {ClearFlags(Pt(o, pos).x), ClearFlags((2 * int64_t(Pt(o, pos).y) + Pt(o, 0).y + Last(o).y) / 4)};
}

// ptC must already be the extent's centre. For a 100 × 100 extent no point may be more than 61
// away: a round blob reaches about 50 and passes, while a corner at 71 fails.
bool CheckSmallDotPattern(const TSketchObj& o)
{
    return Guarded("CheckSmallDotPattern", [&] {
        const int64_t side = std::max(int64_t(o.rc.x2) - o.rc.x1, int64_t(o.rc.y2) - o.rc.y1);
        const int32_t e = int32_t(std::lround(0.61 * double(side)));
        for (uint32_t i = 0; i < o.nItem; ++i)
            if (GetPoint2PointDistance(Pt(o, i), o.ptC) > e)
                return false;
        return true;
    });
}

bool CheckClosedPattern(const TSketchObj& o, const TSketchShapeSizes& sizes)
{
    return Guarded("CheckClosedPattern", [&] {
        const int32_t a = sizes.PenWidth;
        if (o.nItem <= 5)
            return false;
        // The first half must get more than two pen widths away from the start; otherwise a tiny
        // scribble that never leaves it would count as closed.
        bool away = false;
        for (uint32_t i = 1; i <= o.nItem / 2 && !away; ++i)
            away = GetPoint2PointDistance(Pt(o, i), Pt(o, 0)) > 2 * a;
        if (!away)
            return false;
        // Any of the last three points may meet the start, so a pen that runs slightly past it
        // still closes the shape. The minimum of six points keeps these indexes valid.
        for (uint32_t k = 1; k <= 3; ++k)
            if (GetPoint2PointDistance(Pt(o, o.nItem - k), Pt(o, 0)) < a)
                return true;
        return false;
    });
}

bool CheckSquarePattern(const TSketchObj& o)
{
    return Guarded("CheckSquarePattern", [&] {
        const TPoint A{o.rc.x1, o.rc.y1}, B{o.rc.x2, o.rc.y1}, C{o.rc.x2, o.rc.y2}, D{o.rc.x1, o.rc.y2};
        const int32_t tw = int32_t(std::lround(0.2 * GetPoint2PointDistance(A, B)));
        const int32_t th = int32_t(std::lround(0.2 * GetPoint2PointDistance(B, C)));
        // Each point must lie near at least one side, within 20 % of the height for the horizontal
        // sides and 20 % of the width for the vertical ones. At 100 × 80 the bands are 16 and 20,
        // so a point in the middle fails.
        for (uint32_t i = 0; i < o.nItem; ++i) {
            const TPoint& p = Pt(o, i);
            if (GetPoint2LineDistanceAndCrossPt(p, A, B) > th && GetPoint2LineDistanceAndCrossPt(p, B, C) > tw &&
                GetPoint2LineDistanceAndCrossPt(p, C, D) > th && GetPoint2LineDistanceAndCrossPt(p, D, A) > tw)
                return false;
        }
        // Each corner needs a stroke point close by, which keeps circles out: in a 100 × 100
        // extent a circle passes 20.7 from the corner, beyond t = 20.
        const int32_t t = (tw + th) / 2;
        for (const TPoint& corner : {A, B, C, D}) {
            bool near = false;
            for (uint32_t i = 0; i < o.nItem && !near; ++i)
                near = GetPoint2PointDistance(Pt(o, i), corner) < t;
            if (!near)
                return false;
        }
        return true;
    });
}

bool DetectCirclePattern(const TSketchObj& o)
{
    return Guarded("DetectCirclePattern", [&] {
        const TPoint mAB{ClearFlags((int64_t(o.rc.x1) + o.rc.x2) / 2), o.rc.y1 & CoordinateMask};
        const TPoint mBC{o.rc.x2 & CoordinateMask, ClearFlags((int64_t(o.rc.y1) + o.rc.y2) / 2)};
        const int32_t c = GetPoint2PointDistance(mAB, o.ptC), d = GetPoint2PointDistance(mBC, o.ptC);
        // c is half the height and d half the width. With 50 and 60, points may lie 35 to 80 from
        // ptC. A square's corners, at 1.41 times half its side, exceed the upper factor of 1.33.
        const int32_t lo = int32_t(std::lround(0.7 * std::min(c, d)));
        const int32_t hi = int32_t(std::lround(1.33 * std::max(c, d)));
        for (uint32_t i = 0; i < o.nItem; ++i) {
            const int32_t r = GetPoint2PointDistance(Pt(o, i), o.ptC);
            if (r < lo || r > hi)
                return false;
        }
        return true;
    });
}

// Finds the single lowest point of a stroke that goes down, or level, and then up. For y = 90, 60,
// 30, 10, 40, 70, 95 the rise starts at index 4 and pos becomes 3. The first and last steps are
// not compared, so a small hook at either end does no harm.
bool FindValley(const TSketchObj& o, uint32_t& pos)
{
    pos = 0;
    // Five points are too few for two flanks and a bottom.
    if (o.nItem <= 5)
        return false;
    uint32_t rise = 0;
    for (uint32_t i = 2; i <= o.nItem - 2; ++i) {
        if (Pt(o, i).y > Pt(o, i - 1).y) {
            if (rise == 0)
                rise = i;
        } else {
            if (rise != 0 && Pt(o, i).y < Pt(o, i - 1).y)
                return false;
            if (rise == 0)
                pos = i;
        }
    }
    // Fails when nothing rises, or when the rise already starts at index 2 while pos is still 0,
    // which leaves no left flank.
    return rise != 0 && rise == pos + 1;
}

bool CheckTopOpenPattern(const TSketchObj& o, uint32_t& pos)
{
    return Guarded("CheckTopOpenPattern", [&] {
        if (!FindValley(o, pos))
            return false;
        const TPoint& f = Pt(o, 0);
        const TPoint& l = Last(o);
        // The ends must be nearly level: 100 apart in x, they may differ by at most 33 in y.
        if (!(std::llabs(int64_t(f.x) - l.x) > 3 * std::llabs(int64_t(f.y) - l.y)))
            return false;
        return Pt(o, pos).y < f.y && Pt(o, pos).y < l.y;
    });
}

bool DetectPatternU(const TSketchObj& o, uint32_t pos)
{
    return Guarded("DetectPatternU", [&] {
        if (!RatioIn(o, 1.0, 2.0))
            return false;
        // Measures the bend halfway down each flank and at the bottom. With nine points and pos 4
        // these are points 2, 4 and 6. The flanks must turn by 18° to 60° and the bottom by less
        // than 90°, so the curve is spread out instead of sitting in one corner.
        const uint32_t m1 = pos / 2, m2 = (pos + o.nItem - 1) / 2;
        const double e = AbsAngle(Pt(o, 0), Pt(o, m1), Pt(o, pos));
        const double d = AbsAngle(Pt(o, m1), Pt(o, pos), Pt(o, m2));
        const double c = AbsAngle(Pt(o, pos), Pt(o, m2), Last(o));
        constexpr double pi = std::numbers::pi;
        return pi / 10 < e && e < pi / 3 && d < pi / 2 && pi / 10 < c && c < pi / 3;
    });
}

// The ratio window ends at 0.99 and that of the U starts at 1.0, so no stroke passes both tests.
bool DetectPatternV(const TSketchObj& o, uint32_t pos)
{
    return Guarded("DetectPatternV", [&] {
        if (!RatioIn(o, 0.5, 0.99))
            return false;
        if (!(AbsAngle(Pt(o, 0), Pt(o, pos), Last(o)) > std::numbers::pi / 2))
            return false;
        // Each flank has its own tolerance, 15 % of its straight length: 30 for a flank of 200.
        // Point 1 is not tested.
        const int32_t tolL = int32_t(std::lround(0.15 * GetPoint2PointDistance(Pt(o, 0), Pt(o, pos))));
        const int32_t tolR = int32_t(std::lround(0.15 * GetPoint2PointDistance(Pt(o, pos), Last(o))));
        for (uint32_t i = 2; i < o.nItem; ++i) {
            if (i < pos && GetPoint2LineDistanceAndCrossPt(Pt(o, i), Pt(o, 0), Pt(o, pos)) > tolL)
                return false;
            if (i > pos && GetPoint2LineDistanceAndCrossPt(Pt(o, i), Pt(o, pos), Last(o)) > tolR)
                return false;
        }
        return true;
    });
}

bool CheckDiagonalPattern(const TSketchObj& o)
{
    return Guarded("CheckDiagonalPattern", [&] {
        if (o.nItem == 0)
            return false;
        const int64_t dx = std::llabs(int64_t(Pt(o, 0).x) - Last(o).x);
        const int64_t dy = std::llabs(int64_t(Pt(o, 0).y) - Last(o).y);
        const int64_t e = (dx + dy) / 2;
        // The end points must span 90 % of the extent both ways, which rejects strokes that double
        // back. For a 100 × 80 extent, dx 95 and dy 75 pass; e is then 85 and inner points may
        // stray 25.5 from the chord.
        if (double(dx) < 0.9 * (double(o.rc.x2) - o.rc.x1) || double(dy) < 0.9 * (double(o.rc.y2) - o.rc.y1))
            return false;
        for (uint32_t i = 1; i + 1 < o.nItem; ++i)
            if (GetPoint2LineDistanceAndCrossPt(Pt(o, i), Pt(o, 0), Last(o)) > 0.3 * double(e))
                return false;
        return true;
    });
}

bool CheckCrossPattern(const TSketchObj& o, const TSketchObj& first)
{
    return Guarded("CheckCrossPattern", [&] {
        if (o.nItem == 0 || first.nItem == 0)
            return false;
        const int64_t dx1 = int64_t(Pt(o, 0).x) - Last(o).x, dy1 = int64_t(Pt(o, 0).y) - Last(o).y;
        const int64_t dx2 = int64_t(Pt(first, 0).x) - Last(first).x, dy2 = int64_t(Pt(first, 0).y) - Last(first).y;
        // The spans' magnitudes: signed differences of two opposite slants cancel out.
        const double limit =
            0.2 * double((std::llabs(dx1) + std::llabs(dy1) + std::llabs(dx2) + std::llabs(dy2)) / 4);
        // Both strokes need ptC set. With all four spans at 100 the centres must be less than 20
        // apart.
        if (!(double(GetPoint2PointDistance(o.ptC, first.ptC)) < limit))
            return false;
        // Reversing the pen's direction flips both signs, so only the slant counts, not the end
        // where the stroke began.
        auto rising = [](int64_t dx, int64_t dy) { return (dx > 0 && dy > 0) || (dx < 0 && dy < 0); };
        return rising(dx1, dy1) != rising(dx2, dy2);
    });
}

// The first branch that matches is final even if its inner test fails: a black stroke of dot size
// is never tried as a V. symbol stays untouched when nothing fits, and the result tells whether it
// changed.
bool DetectPointPattern1Elt(TSketchObj& o, int32_t& symbol, const TSketchShapeSizes& sizes, const void* owner)
{
    const int32_t before = symbol;
    try {
        const int32_t c = o.Color;
        uint32_t pos = 0;
        // Must run before the dot, circle and cross tests, which measure from ptC.
        auto centred = [&o] {
            o.ptC = GetExtentCenter(o);
            o.Otp = 1;
        };
        if (IsBrown(c) && IsSizeInRange(o.rc, sizes.S2, sizes.S16)) {
            if (RatioIn(o, 0.7, 1.33)) {
                centred();
                if (CheckSmallDotPattern(o))
                    symbol = symBrownDot;
            }
        } else if ((IsBlack(c) || IsGreen(c)) && IsSizeInRange(o.rc, sizes.S2, sizes.S20)) {
            if (RatioIn(o, 0.7, 1.33)) {
                centred();
                if (CheckSmallDotPattern(o)) {
                    if (IsBlack(c))
                        symbol = IsSizeInRange(o.rc, sizes.S2, sizes.S16) ? symBlackDot : symBlackLargeDot;
                    else
                        symbol = symGreenDot;
                }
            }
        } else if (CheckClosedPattern(o, sizes)) {
            if (RatioIn(o, 0.7, 1.33)) {
                centred();
                if (IsBlue(c) && CheckSquarePattern(o))
                    symbol = symBlueSquare;
                if ((IsGreen(c) || IsBlackOrPurple(c)) && DetectCirclePattern(o))
                    symbol = IsGreen(c) ? symGreenCircle : symBlackCircle;
            }
        } else if (CheckTopOpenPattern(o, pos)) {
            o.ptC = GetValleyCenter(o, pos);
            o.Otp = 1;
            if (IsBrown(c)) {
                if (DetectPatternU(o, pos))
                    symbol = symBrownU;
                else if (DetectPatternV(o, pos))
                    symbol = symBrownV;
            } else if (IsBlack(c)) {
                if (DetectPatternV(o, pos))
                    symbol = symBlackV;
            } else if (IsBlue(c)) {
                if (DetectPatternV(o, pos))
                    symbol = symBlueV;
            }
        } else if ((IsGreen(c) || IsBlackOrPurple(c)) && CheckDiagonalPattern(o)) {
            if (RatioIn(o, 0.7, 1.33)) {
                centred();
                TWaitingCross& w = Waiting();
                // A diagonal left by another document is dropped first, so the present one then
                // starts a new wait.
                if (w.Stroke && w.Owner != owner)
                    ForgetFirstCrossStroke();
                if (w.Stroke) {
                    if (w.Stroke->Color == c && CheckCrossPattern(o, *w.Stroke)) {
                        symbol = IsGreen(c) ? symGreenCross : symBlackCross;
                        ForgetFirstCrossStroke();
                    }
                } else {
                    w.Stroke.emplace();
                    w.Stroke->CopyFrom(o);
                    w.Owner = owner;
                }
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DetectPointPattern1Elt"), QString::fromLocal8Bit(e.what()));
    }
    return symbol != before;
}

bool DetectPattern(int32_t& symbol, const TSketchShapeSizes& sizes, const void* owner)
{
    bool found = false;
    try {
        std::vector<TSketchObj>& list = SketchObjs();
        for (TSketchObj& o : list)
            UpdateExtentAndRatio(o);
        if (list.size() == 1 && list[0].nItem > 0 && IsSizeInRange(list[0].rc, sizes.S2, sizes.S50))
            found = DetectPointPattern1Elt(list[0], symbol, sizes, owner);
        // Any other stroke in between ends the wait of a diagonal.
        TWaitingCross& w = Waiting();
        if (w.Stroke) {
            // A diagonal stored a moment ago matches its own copy here and goes on waiting; a
            // stroke of another colour or centre ends the wait.
            const bool same = list.size() == 1 && w.Owner == owner && list[0].Color == w.Stroke->Color &&
                              list[0].ptC == w.Stroke->ptC;
            if (!same)
                ForgetFirstCrossStroke();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DetectPattern"), QString::fromLocal8Bit(e.what()));
    }
    return found;
}

void SetSketchCenterPointByPattern(TSketchObj& o, const TSketchShapeSizes& sizes)
{
    try {
        UpdateExtentAndRatio(o);
        if (o.nItem == 0)
            return;
        uint32_t pos = 0;
        // Closed shapes are tested first, as in the recognition, since a closed outline can also
        // have a single valley and would then get the wrong centre.
        if (!CheckClosedPattern(o, sizes) && CheckTopOpenPattern(o, pos))
            o.ptC = GetValleyCenter(o, pos);
        else
            o.ptC = GetExtentCenter(o);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SetSketchCenterPointByPattern"), QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace SketchRecognition
