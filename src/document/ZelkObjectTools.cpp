// ZelkObjectTools.cpp — closing area rings, reversing the edit object and the
// parallel of a line.
#include "document/ZelkObjectTools.h"

#include <algorithm>
#include <cmath>

#include "document/Index.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"

namespace {

constexpr int32_t Mask = CoordinateMask;

// End (one past the last coordinate) of the ring that starts at a.
uint32_t RingEnd(const TZelkObject& o, uint32_t a)
{
    uint32_t b = a + 1;
    while (b < o.nItem && !(o.Poly[b].y & HoleFlag))
        ++b;
    return b;
}

}

void CloseAreaObject(TZelkObject& object)
{
    try {
        if (object.nItem == 0)
            return;
        TDPoly result;
        result.reserve(object.nItem + 16);
        for (uint32_t a = 0; a < object.nItem;) {
            const uint32_t b = RingEnd(object, a);
            result.insert(result.end(), object.Poly.begin() + a, object.Poly.begin() + b);
            if (b - a > 1 && !IsSamePoint(object.Poly[a], object.Poly[b - 1]))
                result.push_back(Calc::GetPointWithoutFlags(object.Poly[a]));
            a = b;
        }
        object.nItem = uint32_t(result.size());
        object.CheckSize();
        std::copy(result.begin(), result.end(), object.Poly.begin());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CloseAreaObjects.CloseAreaObject"), QString::fromLocal8Bit(e.what()));
    }
}

void ReversePolyPart(uint32_t start)
{
    TZelkObject& o = LMain;
    const uint32_t n = o.nItem;
    for (uint32_t a = start; a < n;) {
        const uint32_t b = RingEnd(o, a);
        const bool isHole = a > 0 && (o.Poly[a].y & HoleFlag);
        std::reverse(o.Poly.begin() + a, o.Poly.begin() + b);
        for (uint32_t i = a; i < b; ++i) {
            o.ReverseBezierFlags(i);
            TPoint& p = o.Poly[i];
            p.x &= ~(LeftSidelineGapFlag | VirtualGapFlag);
            p.y &= ~RightSidelineGapFlag;
            // The last coordinate of a ring starts no segment of it: taking
            // the flags of the next ring's first coordinate would move them
            // onto another ring.
            if (i + 1 >= b)
                continue;
            // The next coordinate still as it was: a second control point there
            // means a curve, whose flags sit on its start three further on.
            const uint32_t from = ((o.Poly[i + 1].x & Bez2Flag) && i + 3 < b) ? i + 3 : i + 1;
            const TPoint& q = o.Poly[from];
            if (q.x & LeftSidelineGapFlag)
                p.y |= RightSidelineGapFlag;
            if (q.y & RightSidelineGapFlag)
                p.x |= LeftSidelineGapFlag;
            p.x |= q.x & VirtualGapFlag;
        }
        if (isHole) {
            o.Poly[b - 1].y &= ~HoleFlag;
            o.Poly[a].y |= HoleFlag;
        }
        a = b;
    }
}

namespace {

// Unit normal to the left of p -> q; false for a segment of no length.
bool LeftNormal(const TPoint& p, const TPoint& q, double& nx, double& ny)
{
    const double dx = double(q.x & Mask) - (p.x & Mask), dy = double(q.y & Mask) - (p.y & Mask);
    const double len = std::hypot(dx, dy);
    if (len == 0)
        return false;
    nx = -dy / len;
    ny = dx / len;
    return true;
}

}

bool MoveParallelCommand(const TZelkObject& source, TZelkObject& parallel, int32_t distance, bool /*styledCorners*/,
                         int32_t /*cornerStyle*/)
{
    try {
        if (source.nItem < 2)
            return false;
        const double d = double(distance) * 256;
        parallel.nItem = source.nItem;
        parallel.CheckSize();
        for (uint32_t a = 0; a < source.nItem;) {
            const uint32_t b = RingEnd(source, a);
            const bool closed = b - a > 2 && IsSamePoint(source.Poly[a], source.Poly[b - 1]);
            for (uint32_t i = a; i < b; ++i) {
                int64_t prev = int64_t(i) - 1, next = int64_t(i) + 1;
                if (closed && i == a)
                    prev = b - 2;
                if (closed && i == b - 1)
                    next = a + 1;
                double n1x = 0, n1y = 0, n2x = 0, n2y = 0;
                const bool in = prev >= int64_t(a) && LeftNormal(source.Poly[size_t(prev)], source.Poly[i], n1x, n1y);
                const bool out = next < int64_t(b) && LeftNormal(source.Poly[i], source.Poly[size_t(next)], n2x, n2y);
                double ox = 0, oy = 0;
                if (in && out) {
                    const double c = 1 + n1x * n2x + n1y * n2y;
                    // Mitre, held at four times the distance at sharp bends.
                    const double f = c > 0.125 ? 1 / c : 8;
                    ox = (n1x + n2x) * f;
                    oy = (n1y + n2y) * f;
                } else if (in) {
                    ox = n1x;
                    oy = n1y;
                } else if (out) {
                    ox = n2x;
                    oy = n2y;
                }
                const TPoint& p = source.Poly[i];
                parallel.Poly[i] = {(Calc::RoundToCoordinate((p.x & Mask) + d * ox) & Mask) | (p.x & FlagByteMask),
                                    (Calc::RoundToCoordinate((p.y & Mask) + d * oy) & Mask) | (p.y & FlagByteMask)};
            }
            a = b;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MoveParallel.MoveParallelCommand"), QString::fromLocal8Bit(e.what()));
        return false;
    }
}
