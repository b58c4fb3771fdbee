// ZelkObjectGeometry.cpp — the map object's coordinates as geometry: rings and
// flags, extent and measures, hit tests, vertex editing, transformations,
// curve flattening, reversal, rectangle outlines and pieces for fast tests.
#include "document/ZelkObject.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdCourse.h"
#include "document/KmdFeatures.h"
#include "document/MatrixPolyRect.h"
#include "document/ObjectLayout.h"
#include "document/View.h"
#include "document/ZelkObjectTools.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/Centroid.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

// A stored coordinate carries flag bits in its lowest part, so arithmetic here strips them with
// this mask first and puts them back with FlagByteMask. Adding or comparing raw values would mix
// flags into positions.
constexpr int32_t Mask = CoordinateMask;
// The gap flags are divided between x and y. InsertBezierPointAtIndex copies both sets to the
// points it adds, and DeleteBorderGapAndSideLineGapFlags clears both.
constexpr int32_t XSegmentFlags = LeftSidelineGapFlag | VirtualGapFlag;
constexpr int32_t YSegmentFlags = RightSidelineGapFlag;

// Flattening of one curve for ToPolyline and ConvertBezPolyToPoints.
constexpr int32_t FlattenDepth = 5;
constexpr int32_t FlattenTolerance100 = 20;

// Takes 64-bit values so that a sum or a scaled value can be tested before it is narrowed to
// int32_t. Both limits count as inside.
bool InDrawingArea(int64_t x, int64_t y)
{
    return x >= DrawingAreaMin && x <= DrawingAreaMax && y >= DrawingAreaMin && y <= DrawingAreaMax;
}

// A value already in range, in whole map units, with flag bits put back.
TPoint WithFlags(int64_t x, int64_t y, const TPoint& flagsFrom)
{
    // The result is built from a copy, so callers may pass the very point they are about to
    // overwrite as flagsFrom.
    return {(int32_t(x) & Mask) | (flagsFrom.x & FlagByteMask), (int32_t(y) & Mask) | (flagsFrom.y & FlagByteMask)};
}

int64_t RoundWhole(double v) { return int64_t(Calc::RoundToCoordinate(v)); }

// Scales n points about (xC, yC), each coordinate rounded as
// Calc::RoundToCoordinate rounds it; a point that would leave the drawing
// area stays where it is, and the result is false. Only for finite factors
// of at most 2^26: every scaled value then stays below 2^59, where adding
// and taking away 1.5 * 2^52 rounds a 256th half to even, so no point
// needs a branch or a call.
bool ScalePointsFast(TPoint* p, uint32_t n, int32_t xC, int32_t yC, double rSx, double rSy)
{
    // Near 1.5 * 2^52 a double has no bits left for fractions, so the addition itself rounds. For
    // example 384 / 256 = 1.5 becomes 2 and gives 512, and 640 / 256 = 2.5 also becomes 2 and
    // gives 512. This needs the default rounding mode, and a compiler setting that may cancel the
    // addition against the subtraction would remove the rounding.
    constexpr double Shift = 6755399441055744.0, Unit = 256.0, PerUnit = 1.0 / 256;
    bool all = true;
#if defined(__SSE2__)
    // x and y side by side.
    static_assert(sizeof(TPoint) == 8);
    // _mm_set_pd takes the high lane first, so x lands in the low lane and y in the high one,
    // matching the order in which a TPoint is loaded.
    const __m128d centre = _mm_set_pd(yC, xC), factor = _mm_set_pd(rSy, rSx);
    const __m128d shift = _mm_set1_pd(Shift), unit = _mm_set1_pd(Unit), perUnit = _mm_set1_pd(PerUnit);
    const __m128d areaMin = _mm_set1_pd(DrawingAreaMin), areaMax = _mm_set1_pd(DrawingAreaMax);
    const __m128i mask = _mm_set1_epi32(Mask), flags = _mm_set1_epi32(FlagByteMask);
    for (uint32_t i = 0; i < n; ++i) {
        const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        const __m128d v = _mm_cvtepi32_pd(_mm_and_si128(raw, mask));
        const __m128d r = _mm_add_pd(centre, _mm_mul_pd(_mm_sub_pd(v, centre), factor));
        const __m128d q = _mm_mul_pd(_mm_sub_pd(_mm_add_pd(_mm_mul_pd(r, perUnit), shift), shift), unit);
        // Bit 0 stands for x and bit 1 for y, so only 3 means both are in range; a point moves in
        // both coordinates or not at all. Comparisons with NaN are false, so such a point stays as
        // well.
        if (_mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(q, areaMin), _mm_cmple_pd(q, areaMax))) != 3) {
            all = false;
            continue;
        }
        // q is already whole, so truncating loses nothing, and the range test has to come before
        // this narrowing. The store writes only the low eight bytes and leaves the next point
        // alone.
        const __m128i whole = _mm_and_si128(_mm_cvttpd_epi32(q), mask);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(whole, _mm_and_si128(raw, flags)));
    }
#else
    const double cx = xC, cy = yC;
    const auto scaled = [](double v) { return ((v * PerUnit + Shift) - Shift) * Unit; };
    for (uint32_t i = 0; i < n; ++i) {
        const double x = scaled(cx + (double(p[i].x & Mask) - cx) * rSx);
        const double y = scaled(cy + (double(p[i].y & Mask) - cy) * rSy);
        // Written as a negated "inside" test so that NaN, for which each comparison is false, also
        // leaves the point where it is.
        if (!(x >= DrawingAreaMin && x <= DrawingAreaMax && y >= DrawingAreaMin && y <= DrawingAreaMax)) {
            all = false;
            continue;
        }
        p[i] = WithFlags(int64_t(x), int64_t(y), p[i]);
    }
#endif
    return all;
}

bool IsRingLineOrArea(uint8_t otp) { return otp == otLine || otp == otArea || otp == otLineText; }

TZelkObject& ScratchObject()
{
    // One object shared by successive calls, still holding what the last user left in it. Fill it
    // before reading it, and do not let two users overlap.
    static TZelkObject scratch(TZelkObject::TGrowOnDemand{256});
    return scratch;
}

// The rectangle's corners in order again after a mirroring scale.
void RestoreRectangleCorners(TZelkObject& o, double rSx, double rSy)
{
    // With rSx = -1 the corners (0,0) (10,0) (10,5) (0,5) become (0,0) (-10,0) (-10,5) (0,5).
    // Swapping 0 with 1 and 2 with 3 gives (-10,0) (0,0) (0,5) (-10,5), which starts at the same
    // corner and turns the same way as before. With both factors negative the two pairs of swaps
    // together give the order 2, 3, 0, 1.
    if (o.Otp != otRectangle || o.nItem < 4)
        return;
    if (rSx < 0) {
        std::swap(o.Poly[0], o.Poly[1]);
        std::swap(o.Poly[2], o.Poly[3]);
    }
    if (rSy < 0) {
        std::swap(o.Poly[0], o.Poly[3]);
        std::swap(o.Poly[1], o.Poly[2]);
    }
}

}

int32_t HitTolerance() { return MarkSizeZelk; }

// ---- rings and flags

bool TZelkObject::IsBezierOnly() const
{
    if (!IsBezier())
        return false;
    // Counts down over plain vertices in a row. One may open the list; after a curve point two may
    // follow, as where one ring ends and the next begins; a third takes the counter to -2 and the
    // answer is false.
    int32_t counter = 0;
    for (uint32_t i = 0; i < nItem; ++i) {
        if (Poly[i].x & (Bez1Flag | Bez2Flag))
            counter = 1;
        else if (--counter < -1)
            return false;
    }
    return true;
}

bool TZelkObject::HasHoles(uint32_t& firstHoleItem) const
{
    for (uint32_t i = 0; i < nItem; ++i)
        if (Poly[i].y & HoleFlag) {
            // Set only when a hole is found. On false the caller's variable keeps whatever it
            // held, so the result must be tested before the index is read.
            firstHoleItem = i;
            return true;
        }
    return false;
}

bool TZelkObject::HasHoles() const
{
    uint32_t first;
    return HasHoles(first);
}

uint32_t TZelkObject::CountPolyItemsUntilHole() const
{
    uint32_t first;
    return HasHoles(first) ? first : nItem;
}

uint32_t TZelkObject::HowManyPointsToHoleOrEnd(uint32_t fromPolyI) const
{
    // A start on a flagged vertex gives 0 at once. With a hole at items 4 to 7, the last of the
    // list, index 4 gives 0 and index 5 gives 3, so to measure a hole, pass the index after its
    // first vertex.
    uint32_t count = 0;
    for (uint32_t i = fromPolyI; i < nItem && (Poly[i].y & HoleFlag) == 0; ++i)
        ++count;
    return count;
}

uint32_t TZelkObject::HowManyPointsBackToHoleOrStart(uint32_t iPolyIndex) const
{
    // Walks back until it stands on a flagged vertex or on index 0. With a hole starting at 4,
    // index 6 gives 2 and index 4 gives 0; with no hole before it, index 3 gives 3. An index past
    // the end is stepped over without reading Poly.
    uint32_t steps = 0, i = iPolyIndex;
    while (steps < iPolyIndex && !(i < nItem && (Poly[i].y & HoleFlag))) {
        --i;
        ++steps;
    }
    return steps;
}

uint32_t TZelkObject::HowManyElementsInAreaObject() const
{
    if (nItem == 0 || Otp != otArea)
        return 0;
    // The outer ring is the 1, and the loop starts at index 1 so that a flag on the very first
    // vertex does not count it twice.
    uint32_t count = 1;
    for (uint32_t i = 1; i < nItem; ++i)
        if (Poly[i].y & HoleFlag)
            ++count;
    return count;
}

uint32_t TZelkObject::HowManyVerticesInsideDrawingArea() const
{
    // Without a view there is no drawing area to test against, and the 0 looks the same as "none
    // inside".
    if (!CurrentKmd || !CurrentKmd->View)
        return 0;
    const LRect& area = CurrentKmd->View->DrawingAreaZelk;
    uint32_t count = 0;
    for (uint32_t i = 0; i < nItem; ++i)
        if (IsPointInLRect(area, Poly[i]))
            ++count;
    return count;
}

bool TZelkObject::IsGeometryIdentical(const TZelkObject& obj2) const
{
    // Compares vertex by vertex in stored order, so the same ring begun at another vertex counts
    // as different. Type, symbol and angle play no part.
    return nItem == obj2.nItem && std::equal(Poly.begin(), Poly.begin() + nItem, obj2.Poly.begin());
}

bool TZelkObject::PointExists(const TPoint& pt, uint32_t& PolyIndex) const
{
    for (uint32_t i = 0; i < nItem; ++i)
        if (Poly[i] == pt) {
            PolyIndex = i;
            return true;
        }
    // 0 is also a valid index, so only the return value tells whether the point was found. Among
    // equal points the first one is reported.
    PolyIndex = 0;
    return false;
}

// ---- extent and measures

void TZelkObject::GetCoordinatesExtent(LRect& rect, uint32_t iStart) const
{
    // rect keeps the caller's values when there is no vertex to measure.
    if (iStart >= nItem)
        return;
    // A point object is placed by a single vertex, so later items must not widen the extent.
    // Moving, scaling and mirroring follow the same rule and touch only item 0.
    const uint32_t end = Otp == otPoint ? iStart + 1 : nItem;
    const TPoint first = Calc::GetPointWithoutFlags(Poly[iStart]);
    rect = {first.x, first.y, first.x, first.y};
    for (uint32_t i = iStart + 1; i < end; ++i)
        LRectIncludePoint(rect, Poly[i]);
}

TPoint TZelkObject::GetCentroidFromCoordinatesExtent() const
{
    LRect r;
    GetCoordinatesExtent(r, 0);
    // The sum is taken in 64 bits because two large coordinates could overflow an int32_t, and the
    // mask drops the part of a unit that halving may leave in the flag bits.
    return {int32_t((int64_t(r.x1) + r.x2) / 2) & Mask, int32_t((int64_t(r.y1) + r.y2) / 2) & Mask};
}

TPoint TZelkObject::GetCentroidFromCoordinates() const { return Centroid::CalculateCentroid(*this); }

double TZelkObject::GetLineLength() const { return Calc::GetPolyLength(Poly, int32_t(nItem)); }

// A length of 250 at scale 15000 gives 250 * 15000 / 100000 = 37.5.
double TZelkObject::GetLineLengthM(double scale) const { return GetLineLength() * scale / 100000; }

double TZelkObject::GetAreaSize() const
{
    return std::fabs(AreaCalc::GetPolyArea(Poly, int32_t(nItem), 0));
}

double TZelkObject::GetAreaSizeM(double scale) const
{
    const double f = scale / 100000;
    // The length factor applies twice because an area grows with its square. At scale 15000 f is
    // 0.15, so a size of 1000 becomes 22.5.
    return GetAreaSize() * f * f;
}

bool TZelkObject::IsShapeHorizontalRectangle() const
{
    try {
        if ((Otp != otLine && Otp != otArea) || HasHoles())
            return false;
        // Accepts four corners left open, or five when the last repeats the first.
        if (nItem != 4 && !(nItem == 5 && IsSamePoint(Poly[0], Poly[4])))
            return false;
        // Collects the distinct x and y values, with flags removed. A third value of either kind
        // rules the shape out, and so does having only one, as when all the points lie on a
        // horizontal line.
        int32_t xs[2], ys[2];
        int nx = 0, ny = 0;
        for (uint32_t i = 0; i < nItem; ++i) {
            const TPoint p = Calc::GetPointWithoutFlags(Poly[i]);
            if (i + 1 < nItem) {
                const TPoint q = Calc::GetPointWithoutFlags(Poly[i + 1]);
                // An edge that changes both x and y is slanted.
                if (p.x != q.x && p.y != q.y)
                    return false;
            }
            if (std::find(xs, xs + nx, p.x) == xs + nx) {
                if (nx == 2)
                    return false;
                xs[nx++] = p.x;
            }
            if (std::find(ys, ys + ny, p.y) == ys + ny) {
                if (ny == 2)
                    return false;
                ys[ny++] = p.y;
            }
        }
        return nx == 2 && ny == 2;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.IsShapeHorizontalRectangle"), QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// ---- hit tests

bool TZelkObject::IsPointNear(const TPoint& pt)
{
    const TBaseSym* editSym = CurrentKmd && CurrentKmd->Symbols ? CurrentKmd->Symbols->EditSym : nullptr;
    switch (Otp) {
    case otPoint:
    case otCircle:
    case otDot: {
        if (nItem == 0)
            return false;
        int64_t tolerance = HitTolerance();
        // Control descriptions drawn beside their controls are picked from farther away.
        if (CurrentKmd && KmdFeatures::IsCourseSetting(*CurrentKmd) && KmdCourse::IsAutoControlDescription(*CurrentKmd)
            && editSym && editSym->IsPointSymbol())
            tolerance *= 8;
        return Calc::GetPoint2PointDistance(pt, Poly[0]) <= tolerance;
    }
    case otLine:
    case otLineText:
        return Check::CheckLine(pt, *this);
    case otArea:
    case otUnformattedText:
    case otFormattedText:
        return Check::CheckArea(pt, *this);
    case otRectangle:
        // The record must be long enough for a TRectSym before GridFlags is read through the cast.
        // With the grid bit set a click anywhere inside counts; otherwise the rectangle is hit
        // only along its outline.
        if (editSym && editSym->IsRectangleSymbol() && editSym->Size >= int32_t(sizeof(TRectSym))
            && (static_cast<const TRectSym*>(editSym)->GridFlags & 1))
            return Check::CheckArea(pt, *this);
        return Check::CheckLine(pt, *this);
    default:
        return false;
    }
}

bool TZelkObject::IsPointInsidePoly(const TPoint& pt) const
{
    // Relies on the numeric order of the object types: each value from otLine to otRectangle
    // passes, so a type numbered in between would be let in too.
    if (Otp < otLine || Otp > otRectangle)
        return false;
    return AreaCalc::IsPointInsideArea(pt, Poly, 0, int32_t(nItem));
}

// ---- editing the coordinate list

void TZelkObject::InsertBezierPointAtIndex(const TPoint& pt, uint32_t polyIndex, double t, int32_t xInsertFlag,
                                           int32_t yInsertFlag)
{
    try {
        // polyIndex must be the curve's start vertex, followed by two control points and the end
        // vertex. The sum is made in 64 bits so that a huge index cannot wrap round and pass.
        if (uint64_t(polyIndex) + 3 >= nItem || !IsBez1Flag(polyIndex + 1))
            return;
        EnsureCapacity(GetUsedPolyLength() + 3);
        const TPoint P0 = Poly[polyIndex];
        const TPoint p0 = Calc::GetPointWithoutFlags(P0), p1 = Calc::GetPointWithoutFlags(Poly[polyIndex + 1]),
                     p2 = Calc::GetPointWithoutFlags(Poly[polyIndex + 2]),
                     p3 = Calc::GetPointWithoutFlags(Poly[polyIndex + 3]);
        // Opens a gap of three items, working from the back because source and target overlap. The
        // old end vertex lands at polyIndex + 6 and keeps its own flags; the five items before it
        // are rewritten below from the copies taken above.
        std::move_backward(Poly.begin() + polyIndex + 1, Poly.begin() + nItem, Poly.begin() + nItem + 3);
        nItem += 3;
        const double s = 1 - t;
        // De Casteljau's construction: each step mixes neighbouring points in the ratio t. With t
        // = 0.5 and x values 0, 1024, 3072, 4096 the first step gives 512, 2048, 3584 and the
        // second 1280, 2816, which are the new control points on either side of the inserted
        // vertex.
        const auto mix = [s, t](double a, double b) { return double(Calc::RoundEven(s * a + t * b)); };
        const double q0x = mix(p0.x, p1.x), q0y = mix(p0.y, p1.y), q1x = mix(p1.x, p2.x), q1y = mix(p1.y, p2.y),
                     q2x = mix(p2.x, p3.x), q2y = mix(p2.y, p3.y);
        const double r0x = mix(q0x, q1x), r0y = mix(q0y, q1y), r1x = mix(q1x, q2x), r1y = mix(q1y, q2y);
        // The new points take over the gap flags of the start vertex, so a gap set on the curve
        // applies to both halves.
        const int32_t xs = P0.x & XSegmentFlags, ys = P0.y & YSegmentFlags;
        const auto whole = [xs, ys](double x, double y, int32_t bez) {
            return TPoint{(Calc::RoundToCoordinate(x) & Mask) | xs | bez, (Calc::RoundToCoordinate(y) & Mask) | ys};
        };
        Poly[polyIndex + 1] = whole(q0x, q0y, Bez1Flag);
        Poly[polyIndex + 2] = whole(r0x, r0y, Bez2Flag);
        // The dividing vertex is the caller's pt, not a point worked out from t, so the two must
        // belong together for the halves to follow the old curve.
        Poly[polyIndex + 3] = {(pt.x & Mask) | xs | xInsertFlag, (pt.y & Mask) | ys | yInsertFlag};
        Poly[polyIndex + 4] = whole(r1x, r1y, Bez1Flag);
        Poly[polyIndex + 5] = whole(q2x, q2y, Bez2Flag);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ZelkObject.InsertBezierPointAtIndex"), QString::fromLocal8Bit(e.what()));
    }
}

void TZelkObject::DeleteBezierPointsAfterLastVertex()
{
    // Control points at the end of the list have no end vertex and so form no curve. The first
    // item always stays.
    while (nItem > 1 && (Poly[nItem - 1].x & (Bez1Flag | Bez2Flag)))
        --nItem;
}

uint32_t TZelkObject::RemoveDuplicateVertices(int32_t iTolerance100)
{
    if (!IsRingLineOrArea(Otp) || nItem == 0)
        return 0;
    const uint32_t before = nItem;
    nItem = uint32_t(AreaCalc::RemoveClosePoints(Poly, int32_t(nItem), iTolerance100));
    return before - nItem;
}

uint32_t TZelkObject::RemoveInvalidHoles()
{
    if (Otp != otArea || nItem <= 1)
        return 0;
    const uint32_t passEnd = nItem - 1;   // indices 0 .. nItem - 2 of the count before the pass
    uint32_t removed = 0;
    for (uint32_t i = 0; i < passEnd; ++i) {
        // A flagged vertex followed directly by another one, or by the end of the list, is a hole
        // of a single vertex. nItem shrinks during the pass, so each index is tested against its
        // present value and not against passEnd.
        if (i < nItem && IsHoleFlag(i) && (i + 1 >= nItem || IsHoleFlag(i + 1))) {
            DeleteItem(i);
            ++removed;
        }
        // A hole of two vertices encloses nothing. The second deletion uses the same index because
        // the second vertex has moved down into it.
        if (i + 1 < nItem && IsHoleFlag(i) && !IsHoleFlag(i + 1) && (i + 2 >= nItem || IsHoleFlag(i + 2))) {
            DeleteItem(i);
            DeleteItem(i);
            removed += 2;
        }
    }
    return removed;
}

void TZelkObject::DeleteBorderGapAndSideLineGapFlags(uint32_t i)
{
    if (i >= nItem)
        return;
    Poly[i].x &= ~XSegmentFlags;
    Poly[i].y &= ~YSegmentFlags;
}

void TZelkObject::ReverseBezierFlags(uint32_t i)
{
    if (i >= nItem)
        return;
    // Run backwards, a curve meets its second control point first, so the two marks change places.
    // The else matters: with two separate tests a Bez1Flag would be changed and at once changed
    // back.
    if (Poly[i].x & Bez1Flag)
        Poly[i].x = (Poly[i].x & ~Bez1Flag) | Bez2Flag;
    else if (Poly[i].x & Bez2Flag)
        Poly[i].x = (Poly[i].x & ~Bez2Flag) | Bez1Flag;
}

void TZelkObject::CloseAreaPoly()
{
    if (Otp == otArea)
        CloseAreaObject(*this);
}

void TZelkObject::Normalize()
{
    if (Otp == otLine || Otp == otArea || Otp == otRectangle)
        AreaCalc::AdjustRingDirections(Poly, int32_t(nItem));
}

void TZelkObject::Create4PointRect(uint32_t fromPolyI, int32_t width, int32_t height)
{
    // Writes the four items after fromPolyI, the last repeating the first corner to close the
    // ring. The first corner must already be set, and nItem is not changed here, so the caller has
    // to set it.
    EnsureCapacity(std::max(GetUsedPolyLength(), fromPolyI + 5));
    // Copied after the capacity call, since growing the list may move its storage.
    const TPoint p = Poly[fromPolyI];
    const auto moved = [&p](int32_t dx, int32_t dy) { return TPoint{Calc::Wrap32(int64_t(p.x) + dx), Calc::Wrap32(int64_t(p.y) + dy)}; };
    Poly[fromPolyI + 1] = moved(width, 0);
    Poly[fromPolyI + 2] = moved(width, height);
    Poly[fromPolyI + 3] = moved(0, height);
    Poly[fromPolyI + 4] = p;
}

// ---- transformations

bool TZelkObject::MoveObject(int32_t dx2, int32_t dy)
{
    // With nothing to move, nothing has been left behind, so this counts as success.
    if (nItem == 0)
        return true;
    bool all = true;
    uint32_t i = 0;
    try {
        int64_t mx = dx2, my = dy;
        if (CurrentKmd && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord) {
            // The displacement comes in real-world directions.
            const double a = CurrentKmd->ScaleCs->RealWorldAngle * M_PI / 180;
            // Both results come from the unturned dx2 and dy. At 90 degrees a displacement of
            // (256, 0) becomes (0, 256).
            mx = Calc::RoundEven(dx2 * std::cos(a) - dy * std::sin(a));
            my = Calc::RoundEven(dy * std::cos(a) + dx2 * std::sin(a));
        }
        // Strips low bits from the displacement, which would otherwise spill into the flag byte of
        // the sums.
        mx &= Mask;
        my &= Mask;
        const uint32_t end = Otp == otPoint ? 1 : nItem;
        for (; i < end; ++i) {
            const int64_t x = int64_t(Poly[i].x & Mask) + mx, y = int64_t(Poly[i].y & Mask) + my;
            // Only the vertices that would leave the area stay behind while the others move, so
            // after a false result the shape may have changed.
            if (!InDrawingArea(x, y)) {
                all = false;
                continue;
            }
            Poly[i] = WithFlags(x, y, Poly[i]);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.MoveObject"), QString::fromLocal8Bit(e.what()));
        return false;
    }
    return all;
}

bool TZelkObject::MoveAccordingObjectAngle(TZelkObject& movedObject, int32_t distance) const
{
    const bool isText = Otp == otUnformattedText || Otp == otFormattedText;
    if ((Otp != otPoint && !isText) || nItem == 0)
        return false;
    movedObject.CopyFrom(*this);
    // Ang is in tenths of a degree. A text shifts along its angle and a point object at right
    // angles to it: with Ang = 300 a text moves at 30 degrees and a point at 120.
    const double degrees = isText ? Ang / 10.0 : Ang / 10.0 + 90;
    const double a = degrees * M_PI / 180;
    const uint32_t end = Otp == otPoint ? 1 : nItem;
    for (uint32_t i = 0; i < end; ++i)
        movedObject.Poly[i] = Calc::GetPointByDistanceAndAngle(Calc::GetPointWithoutFlags(Poly[i]),
                                                               double(distance) * 256, a, 0);
    return true;
}

void TZelkObject::RotatePoly(int32_t xC, int32_t yC, int32_t Angle, uint32_t fromPolyI, uint32_t nPoly)
{
    const double a = Angle / 10.0 * M_PI / 180;
    const double sinA = std::sin(a), cosA = std::cos(a);
    // Added in 64 bits so that a large nPoly, meaning "up to the end", cannot wrap round; the
    // range is then cut to the items in use.
    const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(fromPolyI) + nPoly, nItem));
    for (uint32_t i = fromPolyI; i < end; ++i) {
        // Both offsets are read before the point is written, because each new coordinate depends
        // on both old ones. An Angle of 900 turns an offset of (10, 0) into (0, 10).
        const double dx = double(Poly[i].x & Mask) - xC, dy = double(Poly[i].y & Mask) - yC;
        const int32_t x = Calc::RoundToInt32(xC + dx * cosA - dy * sinA);
        const int32_t y = Calc::RoundToInt32(yC + dy * cosA + dx * sinA);
        Poly[i] = WithFlags(x, y, Poly[i]);
    }
}

bool TZelkObject::Enlarge(double rSx, double rSy)
{
    return ScaleAbout(0, 0, rSx, rSy, "TZelkObject.Enlarge()");
}

bool TZelkObject::ScaleSymbolElement(int32_t iScaleCenterX, int32_t iScaleCenterY, double rSx, double rSy,
                                     bool bScaleLineStroke)
{
    const bool all = ScaleAbout(iScaleCenterX & Mask, iScaleCenterY & Mask, rSx, rSy, "TZelkObject.ScaleSymbolElement()");
    // Line width and diameter are single values, so they follow the horizontal factor alone: a
    // width of 20 with rSx = 1.5 becomes 30. They change even when some vertices had to stay where
    // they were.
    if (bScaleLineStroke)
        LineWidth = Calc::RoundToSmallInt(LineWidth * rSx);
    if (Otp == otCircle || Otp == otDot)
        DiamFlags = Calc::RoundToSmallInt(DiamFlags * rSx);
    return all;
}

bool TZelkObject::ScaleAbout(int32_t xC, int32_t yC, double rSx, double rSy, const char* where)
{
    if (nItem == 0)
        return true;
    bool all = true;
    try {
        const uint32_t end = Otp == otPoint ? 1 : nItem;
        constexpr double FastLimit = 67108864.0;   // 2^26
        // NaN and infinite factors fail this comparison as well, so they take the slower loop
        // below, which rounds through Calc.
        if (std::abs(rSx) <= FastLimit && std::abs(rSy) <= FastLimit) {
            all = ScalePointsFast(Poly.data(), end, xC, yC, rSx, rSy);
            RestoreRectangleCorners(*this, rSx, rSy);
            return all;
        }
        for (uint32_t i = 0; i < end; ++i) {
            const int64_t x = RoundWhole(xC + (double(Poly[i].x & Mask) - xC) * rSx);
            const int64_t y = RoundWhole(yC + (double(Poly[i].y & Mask) - yC) * rSy);
            if (!InDrawingArea(x, y)) {
                all = false;
                continue;
            }
            Poly[i] = WithFlags(x, y, Poly[i]);
        }
        RestoreRectangleCorners(*this, rSx, rSy);
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), QString::fromLocal8Bit(e.what()));
        return false;
    }
    return all;
}

bool TZelkObject::Mirror(bool isMirrorX, int32_t xMirror, int32_t yMirror)
{
    // There is no early return for an empty list here, so the minimum keeps an empty point object
    // from touching item 0.
    const uint32_t end = Otp == otPoint ? std::min<uint32_t>(nItem, 1) : nItem;
    for (uint32_t i = 0; i < end; ++i) {
        // Reflects about the axis as twice the axis minus the value: with the axis at 1024, x =
        // 256 goes to 1792. The axis must come without flag bits, as the difference is not masked
        // again. The vertex order stays, so a ring runs the other way round afterwards.
        if (isMirrorX)
            Poly[i].x = Calc::Wrap32(2 * int64_t(xMirror) - (Poly[i].x & Mask)) | (Poly[i].x & FlagByteMask);
        else
            Poly[i].y = Calc::Wrap32(2 * int64_t(yMirror) - (Poly[i].y & Mask)) | (Poly[i].y & FlagByteMask);
    }
    return true;
}

void TZelkObject::applyMatrix(const TMatrix& trMatrix)
{
    for (uint32_t i = 0; i < nItem; ++i)
        Poly[i] = trMatrix.translatePoint(Poly[i]);
}

// ---- conversions

void TZelkObject::CopyPolyF(const TObjectPolyF& fromPoly, double KmdAndMatrixCoordRelation)
{
    nItem = fromPoly.nItem;
    // Takes no count of its own, so it has to come after nItem is set and before Poly is written.
    CheckSize();
    for (uint32_t i = 0; i < nItem; ++i) {
        const TFPoint& p = fromPoly.Poly[i];
        // Masking clears the low bits of the rounded value so that the separately kept flags can
        // be put in their place.
        Poly[i] = {(Calc::RoundToInt32(p.x * KmdAndMatrixCoordRelation) & Mask) | p.xFlags,
                   (Calc::RoundToInt32(p.y * KmdAndMatrixCoordRelation) & Mask) | p.yFlags};
    }
}

namespace {

// The points of the curve that starts at vertex start, its end vertex last
// as stored; the others in whole map units without flags.
int32_t FlattenCurve(const TDPoly& poly, uint32_t start, TDPoly& out)
{
    const int32_t m = Bezier::FlattenBezier(poly, out, int32_t(start), 0, FlattenDepth, FlattenTolerance100, false);
    // The loop stops before the last point, which keeps its flags.
    for (int32_t k = 0; k + 1 < m; ++k)
        out[size_t(k)] = Calc::GetPointWithoutFlags(out[size_t(k)]);
    return m;
}

}

bool TZelkObject::ToPolyline()
{
    if (!IsRingLineOrArea(Otp) || nItem <= 1)
        return false;
    try {
        // The new list is built aside, so an exception during flattening leaves the object as it
        // was.
        TDPoly result;
        result.reserve(nItem + 128);
        TDPoly curve(64);
        for (uint32_t k = 0; k < nItem;) {
            // k looks for a first control point, whose start vertex is k - 1. Index 0 has no
            // vertex before it, and near the end the curve would be incomplete; in both cases the
            // item is copied unchanged.
            if (k == 0 || k + 2 >= nItem || !(Poly[k].x & Bez1Flag)) {
                result.push_back(Poly[k]);
                ++k;
                continue;
            }
            const int32_t m = FlattenCurve(Poly, k - 1, curve);
            // The last flattened point is left out and the stored end vertex goes in instead, with
            // all its flags. With m = 9 the three items from k to k + 2 become eight points and
            // that vertex.
            result.insert(result.end(), curve.begin(), curve.begin() + m - 1);
            result.push_back(Poly[k + 2]);
            k += 3;
        }
        const uint32_t n = uint32_t(result.size());
        nItem = n;
        CheckSize();
        std::copy(result.begin(), result.end(), Poly.begin());
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.ToPolyline\nObject:") + QString::number(MainObjectIndex.Index),
                             QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void TZelkObject::ConvertBezPolyToPoints()
{
    TDPoly result;
    result.reserve(nItem + 128);
    TDPoly curve(64);
    for (uint32_t i = 0; i < nItem;) {
        if (IsFlattenedCurveAt(i)) {
            const int32_t m = FlattenCurve(Poly, i - 1, curve);
            result.insert(result.end(), curve.begin(), curve.begin() + m - 1);
            // Unlike in ToPolyline, the end vertex keeps its flags in x only; those in y, HoleFlag
            // among them, are dropped.
            result.push_back({(Poly[i + 2].x & Mask) | (Poly[i + 2].x & FlagByteMask), Poly[i + 2].y & Mask});
            i += 3;
            continue;
        }
        result.push_back(Poly[i]);
        ++i;
    }
    nItem = uint32_t(result.size());
    CheckSize();
    std::copy(result.begin(), result.end(), Poly.begin());
}

bool TZelkObject::ConvertRectangleToLineOrArea(int32_t newSymNum, uint8_t newOtp)
{
    try {
        if (Otp != otRectangle || nItem < 4 || !CurrentKmd)
            return false;
        const TBaseSym* rec = nullptr;
        if (!CurrentKmd->GetSymInfo(Sym, rec) || !rec)
            return false;
        int32_t radius = 0;
        // The radius is read only from a rectangle symbol long enough to hold it, and times 256
        // brings it to the scale of stored coordinates. For other symbols it stays 0.
        if (rec->IsRectangleSymbol() && rec->Size >= int32_t(sizeof(TRectSym)))
            radius = static_cast<const TRectSym*>(rec)->Radius * 256;
        TDPoly corners(Poly.begin(), Poly.begin() + 4), outline(17);
        TPoint centre;
        double angle = Ang, sinA, cosA;
        if (!ObjectLayout::RectangleOutline(outline, corners, radius, centre, angle, sinA, cosA))
            return false;
        // Square corners need the four corners and a closing vertex; a rounded outline fills all
        // 17. The object is changed only from here on, so the returns above leave it a rectangle.
        const uint32_t n = radius == 0 ? 5 : 17;
        nItem = n;
        CheckSize();
        std::copy_n(outline.begin(), n, Poly.begin());
        Text.clear();
        Sym = newSymNum;
        Otp = newOtp;
        Ang = 0;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.ConvertRectangleToLineOrArea\n") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void TZelkObject::ReversePoly()
{
    // The edit object itself: putting the kept copy back would undo the reversal.
    if (this == &LMain) {
        ReversePolyPart(0);
        return;
    }
    // ReversePolyPart works on LMain, so this object is copied there, reversed and copied back,
    // while the scratch object keeps what LMain held.
    TZelkObject& keep = ScratchObject();
    keep.CopyFrom(LMain);
    try {
        LMain.CopyFrom(*this);
        ReversePolyPart(0);
        CopyFrom(LMain);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.ReversePoly()"), QString::fromLocal8Bit(e.what()));
    }
    // Stands after the try block so that LMain gets its contents back even when the reversal
    // failed.
    LMain.CopyFrom(keep);
}

void TZelkObject::SplitForFasterProcessing(TSplittedObjectsList& pSplittedObjList) const
{
    try {
        // An area with holes is cut into one piece per ring. Anything else is cut about every 100
        // vertices, and neighbouring pieces share a vertex so that no segment is lost: 250 items
        // give 0 to 100, 100 to 200 and 200 to 249.
        const bool ringPieces = Otp == otArea && HasHoles();
        uint32_t start = 0;
        // The nItem > 0 test comes first because nItem - 1 would wrap round on an empty object.
        while (nItem > 0 && start < nItem - 1) {
            uint32_t end;
            if (ringPieces) {
                uint32_t j = start;
                // Steps over the ring's flagged first vertex, from which HowManyPointsToHoleOrEnd
                // would count 0.
                while (j < nItem && (Poly[j].y & HoleFlag))
                    ++j;
                const uint32_t a = HowManyPointsToHoleOrEnd(j);
                // With an outer ring at 0 to 3 and a hole at 4 to 7, start 0 gives a = 4 and end
                // 3. Start 4 gives j = 5 and a = 3, which is not below 7 - 4, so the piece runs to
                // the last item.
                end = (a > 0 && a < (nItem - 1) - start) ? j + a - 1 : nItem - 1;
            } else {
                end = std::min(nItem - 1, start + 100);
                // Moves the cut on to the next vertex so that no curve is split: if items 100 and
                // 101 are control points, the piece ends at 102.
                while (end < nItem - 1 && (Poly[end].x & (Bez1Flag | Bez2Flag)))
                    ++end;
            }
            const uint32_t count = end - start + 1;
            auto piece = std::make_unique<TZelkObject>(TGrowOnDemand{count + 32});
            piece->CopyHeader(*this);
            piece->nText = piece->nObjectString = piece->nDatabaseString = 0;
            piece->Text = Text;
            piece->ObjectString = ObjectString;
            piece->DatabaseString = DatabaseString;
            piece->CopyPolyPartFromTDPoly(Poly, start, count);
            TSplittedZelkObject record;
            record.objIndexOriginal = MainObjectIndex.Index;
            // Measured on the piece, so it must follow the copying of the vertices and come before
            // the piece is moved into the record.
            piece->GetCoordinatesExtent(record.rcSplitted, 0);
            // Leads from an index in the piece back to the original object: item 5 of a piece that
            // starts at 100 is item 105.
            record.itemOffset = start;
            record.objSplitted = std::move(piece);
            pSplittedObjList.SplittedObjects.push_back(std::move(record));
            start = ringPieces ? end + 1 : end;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.SplitForFasterProcessing (object index=")
                             + QString::number(MainObjectIndex.Index) + QStringLiteral(")\nsplitted object count=")
                             + QString::number(pSplittedObjList.SplittedObjects.size()),
                             QString::fromLocal8Bit(e.what()));
    }
}
