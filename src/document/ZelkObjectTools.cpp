// ZelkObjectTools.cpp — closing area rings and reversing the edit object.
#include "document/ZelkObjectTools.h"

#include <algorithm>
#include <cmath>

#include "document/Index.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"

namespace {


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
