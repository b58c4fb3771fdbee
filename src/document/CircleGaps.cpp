// CircleGaps.cpp — gaps in the circle of a point symbol.
#include "document/CircleGaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "symbols/Config.h"

namespace CutCircle {

namespace {

constexpr int32_t Turn = 3600;

int32_t& Start(TZelkObject& o, uint32_t k) { return o.Poly[k].x; }
int32_t& End(TZelkObject& o, uint32_t k) { return o.Poly[k].y; }

// The merge (5 below): a gap that starts before the previous one ends joins
// it; a joined gap of a whole turn or more leaves the full circle (a gap of
// exactly one turn would hide the whole circle). False when it did.
bool MergeOverlaps(TZelkObject& o)
{
    uint32_t i = 2;
    while (i < o.nItem) {
        if (Start(o, i) < End(o, i - 1)) {
            End(o, i - 1) = std::max(End(o, i - 1), End(o, i));
            o.DeleteItem(i);
            if (End(o, i - 1) - Start(o, i - 1) >= Turn) {
                o.nItem = 1;
                return false;
            }
        } else {
            ++i;
        }
    }
    return true;
}

}

bool IsCircleSymbol(const TBaseSym* sym)
{
    if (!sym || sym->Otp != stPointSym || sym->Size < int32_t(sizeof(TPointSym)))
        return false;
    const TPointSym* p = static_cast<const TPointSym*>(sym);
    if (p->Size != int32_t(p->DataSize) * 8 + 800 || p->DataSize <= 2)
        return false;
    TSymElt e;
    std::memcpy(&e, reinterpret_cast<const uint8_t*>(sym) + sizeof(TPointSym), sizeof(TSymElt));
    return e.stType == 3;
}

bool CircleOf(const TZelkObject& o, const TBaseSym* sym, int32_t selectTolerance, TCircle& c)
{
    if (o.Otp != otPoint || o.nItem == 0 || !IsCircleSymbol(sym))
        return false;
    const uint8_t* first = reinterpret_cast<const uint8_t*>(sym) + sizeof(TPointSym);
    TSymElt e;
    std::memcpy(&e, first, sizeof(TSymElt));
    const TPoint offset = reinterpret_cast<const TSymElt*>(first)->Coord(0);
    const TPoint at{o.Poly[0].x & CoordinateMask, o.Poly[0].y & CoordinateMask};
    const TPoint shifted{at.x + (offset.x & CoordinateMask), at.y + (offset.y & CoordinateMask)};
    double s = 0, co = 1;
    if (o.Ang != 0) {
        const double a = o.Ang * M_PI / 1800;
        s = std::sin(a);
        co = std::cos(a);
    }
    Calc::RotatePoint(at.x, at.y, shifted, c.Centre, s, co);
    c.Centre = {c.Centre.x & CoordinateMask, c.Centre.y & CoordinateMask};
    c.Radius = e.stDiameter / 2;
    c.Tolerance = e.stLineWidth / 2 + selectTolerance / 256;
    return true;
}

bool OnCircleLine(const TCircle& c, TPoint p)
{
    const double dx = double(p.x & CoordinateMask) - c.Centre.x, dy = double(p.y & CoordinateMask) - c.Centre.y;
    const int64_t d = Calc::RoundEven(std::sqrt(dx * dx + dy * dy) / 256);
    return std::llabs(d - c.Radius) <= c.Tolerance;
}

int32_t AngleOnCircle(const TCircle& c, TPoint p, int32_t ang)
{
    return int32_t(Calc::RoundEven(Calc::GetLineAngle(c.Centre, p) * 1800 / M_PI)) - ang;
}

void NormalizeCircleGaps(TZelkObject& o)
{
    if (o.nItem < 2)
        return;
    const uint32_t last = o.nItem - 1;
    int32_t s = Start(o, last), e = End(o, last);
    // 1: the end within one turn above the start.
    while (s + Turn < e)
        e -= Turn;
    while (e < s)
        e += Turn;
    // 2: the shorter way round.
    if (e - s > Turn / 2) {
        std::swap(s, e);
        if (s < -(Turn / 2 - 1))
            e += Turn;
        else
            s -= Turn;
    }
    // 3: the start within a turn above the first gap's start.
    const int32_t first = last == 1 ? s : Start(o, 1);
    while (s - first > Turn) {
        s -= Turn;
        e -= Turn;
    }
    while (s < first) {
        s += Turn;
        e += Turn;
    }
    Start(o, last) = s;
    End(o, last) = e;
    // 4: one pass moves the new gap to its place among the sorted ones.
    for (uint32_t k = last; k >= 3; --k)
        if (Start(o, k) < Start(o, k - 1))
            std::swap(o.Poly[k], o.Poly[k - 1]);
    // 5: overlapping gaps join.
    if (!MergeOverlaps(o))
        return;
    // 6: the last gap running over the first joins it. The first then ends
    // where the later of the two ends, so no part of the last gap is lost,
    // and a first gap grown that way may reach the next ones.
    while (o.nItem > 2 && Start(o, 1) < End(o, o.nItem - 1) - Turn) {
        const uint32_t l = o.nItem - 1;
        Start(o, 1) = Start(o, l) - Turn;
        End(o, 1) = std::max(End(o, 1), End(o, l) - Turn);
        o.DeleteItem(l);
        if (End(o, 1) - Start(o, 1) >= Turn) {
            o.nItem = 1;
            return;
        }
        if (!MergeOverlaps(o))
            return;
    }
}

void AddGap(TZelkObject& o, int32_t start, int32_t end)
{
    o.AddPoint(TPoint{start, end});
    NormalizeCircleGaps(o);
}

uint32_t GapAt(const TZelkObject& o, int32_t angle)
{
    for (uint32_t j = o.nItem; j-- > 1;) {
        const int64_t s = o.Poly[j].x, e = o.Poly[j].y;
        int64_t a = angle;
        while (a > e)
            a -= Turn;
        while (a <= s)
            a += Turn;
        if (a < e)
            return j;
    }
    return 0;
}

}
