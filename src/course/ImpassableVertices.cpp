// ImpassableVertices.cpp — outline corners of impassable objects for the route graph.
#include "course/ImpassableVertices.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "course/RouteAnalyzer.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "geometry/Parallel.h"
#include "symbols/Config.h"
#include "symbols/MapSymbolSemantics.h"

namespace {

// Halves to even, as every rounding of the route graph.
int32_t ImpVertRound(double v) { return int32_t(std::nearbyint(v)); }

// Offsets and directions in coordinate units, of which 256 make 0.01 mm. Doubles keep the fraction
// until ImpVertAt rounds back to a point.
struct TImpVertVec {
    double x = 0, y = 0;
};

// The vector from a to b. The flag bits in the low part of each coordinate are masked off first,
// otherwise they would count as a small distance.
TImpVertVec ImpVertDelta(TPoint a, TPoint b)
{
    return {double(b.x & CoordinateMask) - double(a.x & CoordinateMask),
            double(b.y & CoordinateMask) - double(a.y & CoordinateMask)};
}

double ImpVertLength(TImpVertVec d) { return std::hypot(d.x, d.y); }

// Moves p, without its flags, by an offset. Rounding can set bits in the flag part again, so
// whoever stores the result masks it once more.
TPoint ImpVertAt(TPoint p, double dx, double dy)
{
    return {ImpVertRound(double(p.x & CoordinateMask) + dx), ImpVertRound(double(p.y & CoordinateMask) + dy)};
}

bool ImpVertIsImpassable(TKmd* doc, const TBaseSym* symbol)
{
    // A null symbol counts as passable; an out-of-bounds overprint is treated like an impassable
    // map feature.
    return symbol && (MapSymbolSemantics::IsImpassableFeature(doc, symbol)
                      || MapSymbolSemantics::IsOutOfBoundsOverprintFeature(doc, symbol));
}

}

namespace CsAnalyzeRoute {

// Replaces a sharp tip by two points 1024 units (0.04 mm) to the right of the incoming and of the
// outgoing segment, so a later parallel move meets a short edge instead of a near reversal. The
// first and last points are not examined.
void CheckAndSmoothPointedAngle(TZelkObject& object)
{
    if (object.nItem < 3)
        return;
    int32_t i = int32_t(object.nItem) - 2;
    try {
        // Runs from the end to the start: an insertion at i + 1 shifts the points already handled,
        // not those still to come.
        for (; i >= 1; --i) {
            const TPoint a = object.Poly[size_t(i) - 1], c = object.Poly[size_t(i)], b = object.Poly[size_t(i) + 1];
            const double deflection =
                Calc::NormalizeAngleDeg180(std::nearbyint(Calc::GetDeflectionAngle(a, c, b) * 180 / M_PI));
            // The turn was rounded to whole degrees, so 130.4 stays and 130.6 is cut.
            if (std::abs(deflection) <= 130)
                continue;
            const double a1 = Calc::GetLineAngle(a, c), a2 = Calc::GetLineAngle(c, b);
            const double x = c.x & CoordinateMask, y = c.y & CoordinateMask;
            const int32_t fx = c.x & FlagByteMask, fy = c.y & FlagByteMask;
            auto cut = [&](double alpha) {
                // Example: a corner at 0,0 entered at 0 degrees and left at 170 gives 0,-1024 for
                // a1 and 178,1008 for a2, before masking. Both points take over the corner's
                // flags.
                return TPoint{(ImpVertRound(x - std::cos(alpha + M_PI / 2) * 1024) & CoordinateMask) | fx,
                              (ImpVertRound(y - std::sin(alpha + M_PI / 2) * 1024) & CoordinateMask) | fy};
            };
            object.Poly[size_t(i)] = cut(a1);
            object.InsertPointAtIndex(cut(a2), uint32_t(i) + 1, 0, 0);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.CheckAndSmoothPointedAngle ") + QString::number(i),
                             ExceptionText(e));
    }
}

// Builds two rows of points, A right of the line and B left of it, with the end caps held in A. An
// open line gives A forward and B backward as one ring, a closed line its outer side. With fewer
// than two points the outline stays a plain copy.
void MakeLineOutlinePolygon(const TZelkObject& line, TZelkObject& outline, const TLineSym& lineSymbol, int32_t margin)
{
    outline.CopyFrom(line);
    const uint32_t n = line.nItem;
    if (n < 2)
        return;
    outline.nItem = 0;
    const double m = margin;
    double WL, WR, s;
    if (lineSymbol.IsDblLine()) {
        // Half the gap plus the whole width of that side's line plus the margin.
        WL = lineSymbol.DblWidth * 128.0 + lineSymbol.DblLeftWidth * 256.0 + m * 256;
        WR = lineSymbol.DblWidth * 128.0 + lineSymbol.DblRightWidth * 256.0 + m * 256;
        // Centres the cap tip of an uneven double line: WL 4000 and WR 6000 move it 1000 to the
        // right, a sixth of WR.
        s = WR != 0 ? double((int64_t(WR) - int64_t(WL)) / 2) / WR : 0;
    } else {
        // Example: width 50 and margin 12 give 6400 + 3072 = 9472 units, which is 0.25 mm plus
        // 0.12 mm.
        WL = WR = lineSymbol.LineWidth * 128.0 + m * 256;
        s = 0;
    }
    const int32_t style = lineSymbol.LineStyle;
    // How far the caps reach past the ends: WR for style 1, otherwise one and a half margins, 0.18
    // mm for margin 12. With a negative margin the latter pulls the caps back into the line.
    const double e = style == 1 ? WR : double(ImpVertRound(m * 384));
    const bool closed = AreaCalc::isPolyClosed(line, 0);
    const bool extraEndCorner = closed && (style == 0 || style == 4);
    const TDPoly& P = line.Poly;
    // Right and left offsets of a direction; nothing for a segment of no length.
    auto right = [WR](TImpVertVec d, double k = 1) {
        const double L = ImpVertLength(d);
        return L > 0 ? TImpVertVec{d.y * WR * k / L, -d.x * WR * k / L} : TImpVertVec{};
    };
    // Points to the same side as right, scaled by WL; its users subtract it to reach the left
    // side.
    auto left = [WL](TImpVertVec d) {
        const double L = ImpVertLength(d);
        return L > 0 ? TImpVertVec{d.y * WL / L, -d.x * WL / L} : TImpVertVec{};
    };
    auto along = [](TImpVertVec d, double len) {
        const double L = ImpVertLength(d);
        return L > 0 ? TImpVertVec{d.x * len / L, d.y * len / L} : TImpVertVec{};
    };
    std::vector<TPoint> A, B;
    A.reserve(size_t(n) * 4 + 4);
    B.reserve(size_t(n) * 3 + 2);
    {
        const TImpVertVec d = ImpVertDelta(P[0], P[1]);
        const TImpVertVec back = along(d, -e), r = right(d), rs = right(d, s), l = left(d);
        A.push_back(ImpVertAt(P[0], back.x + rs.x, back.y + rs.y));
        if (extraEndCorner)
            A.push_back(ImpVertAt(P[0], back.x + r.x, back.y + r.y));
        A.push_back(ImpVertAt(P[0], r.x, r.y));
        B.push_back(ImpVertAt(P[0], -l.x, -l.y));
    }
    for (uint32_t k = 1; k + 1 < n; ++k) {
        const TImpVertVec u = ImpVertDelta(P[k - 1], P[k]), v = ImpVertDelta(P[k], P[k + 1]);
        const double Lu = ImpVertLength(u), Lv = ImpVertLength(v);
        // A segment without length has no direction and would divide by zero below.
        if (Lu == 0 || Lv == 0)
            continue;
        if (style < 2) {
            const TImpVertVec r = right(u), l = left(u);
            A.push_back(ImpVertAt(P[k], r.x, r.y));
            B.push_back(ImpVertAt(P[k], -l.x, -l.y));
        }
        // The sine of the turn, positive to the right. East followed by south gives 1, and the
        // corner lands at -WR,-WR in A and WL,WL in B, where the offset edges meet.
        double sigma = (v.x * u.y - u.x * v.y) / (Lu * Lv);
        // Style 4 divides by the real sine, held at least 0.01 from zero. Other styles keep just
        // its sign, which limits the corner's distance to twice the half width.
        if (style == 4) {
            if (sigma >= 0 && sigma < 0.01)
                sigma = 0.01;
            else if (sigma < 0 && sigma > -0.01)
                sigma = -0.01;
        } else {
            sigma = sigma >= 0 ? 1 : -1;
        }
        A.push_back(ImpVertAt(P[k], v.x * WR / (Lv * sigma) - u.x * WR / (Lu * sigma),
                              v.y * WR / (Lv * sigma) - u.y * WR / (Lu * sigma)));
        B.push_back(ImpVertAt(P[k], u.x * WL / (Lu * sigma) - v.x * WL / (Lv * sigma),
                              u.y * WL / (Lu * sigma) - v.y * WL / (Lv * sigma)));
        if (style < 2) {
            const TImpVertVec r = right(v), l = left(v);
            A.push_back(ImpVertAt(P[k], r.x, r.y));
            B.push_back(ImpVertAt(P[k], -l.x, -l.y));
        }
    }
    {
        const TImpVertVec d = ImpVertDelta(P[n - 2], P[n - 1]);
        const TImpVertVec fwd = along(d, e), r = right(d), rs = right(d, s), l = left(d);
        A.push_back(ImpVertAt(P[n - 1], r.x, r.y));
        B.push_back(ImpVertAt(P[n - 1], -l.x, -l.y));
        if (extraEndCorner)
            A.push_back(ImpVertAt(P[n - 1], fwd.x + r.x, fwd.y + r.y));
        A.push_back(ImpVertAt(P[n - 1], fwd.x + rs.x, fwd.y + rs.y));
    }
    auto add = [&outline](TPoint p) { outline.AddPoint(TPoint{p.x & CoordinateMask, p.y & CoordinateMask}); };
    if (!closed) {
        for (const TPoint& p : A)
            add(p);
        for (auto it = B.rbegin(); it != B.rend(); ++it)
            add(*it);
    } else if (AreaCalc::IsRingCcw(line.Poly, int32_t(n), 0)) {
        for (const TPoint& p : A)
            add(p);
    } else {
        // The caps exist in A alone, so the left row borrows A's first point and its last two.
        add(A.front());
        for (const TPoint& p : B)
            add(p);
        if (A.size() >= 2)
            add(A[A.size() - 2]);
        if (A.size() >= 1)
            add(A.back());
    }
}

int32_t ImpassableAreaMargin(TKmd* doc, const TBaseSym* symbol)
{
    if (!ImpVertIsImpassable(doc, symbol))
        return -12;
    if (symbol->Otp == stAreaSym && symbol->Size >= FixedSymbolSize(stAreaSym)) {
        const auto* area = static_cast<const TAreaSym*>(symbol);
        const TBaseSym* border = nullptr;
        // The halving is done in integers: a border 25 wide gives 12 + 12 = 24. A border that is
        // not found or is no line symbol leads to the 15 below.
        if (area->BorderOn && doc && doc->GetSymInfo(area->BorderSym, border) && border
            && border->Otp == stLineSym)
            return std::max(12, static_cast<const TLineSym*>(border)->LineWidth / 2 + 12);
    }
    return 15;
}

void CollectImpassableObjectVertices(TKmd* doc, const TBaseSym* symbol, const TZelkObject& object)
{
    if (!RouteAnalyzerUnit::IsCollectingImpassableVertices || !symbol)
        return;
    CollectJudgedObjectVertices(doc, symbol, object, ImpVertIsImpassable(doc, symbol),
                                symbol->Otp == stAreaSym ? ImpassableAreaMargin(doc, symbol) : 0);
}

// Works on a copy reduced to a polyline, turns an area or a wide line into its moved outline and
// appends the points. The static scratch objects rule out nested calls and use from two threads at
// once.
void CollectJudgedObjectVertices(TKmd* /*doc*/, const TBaseSym* symbol, const TZelkObject& object, bool impassable,
                                 int32_t areaMargin)
{
    if (!RouteAnalyzerUnit::IsCollectingImpassableVertices || !symbol)
        return;
    // The scratch objects live as long as the program: an object's room is
    // made once, not for every object drawn.
    static TZelkObject work(TZelkObject::TGrowOnDemand{256}), moved(TZelkObject::TGrowOnDemand{256}),
        outline(TZelkObject::TGrowOnDemand{256});
    try {
        work.CopyFrom(object);
        if (!work.HasItems() || !work.ToPolyline())
            return;
        // Every flag goes but the start of a hole, which the area step still reads.
        for (uint32_t i = 0; i < work.nItem; ++i) {
            work.Poly[i].x &= CoordinateMask;
            work.Poly[i].y &= CoordinateMask | HoleFlag;
        }
        work.Smooth(4, 181, false, -1);
        work.RemoveDuplicateVertices(2);
        if (work.Otp == otArea) {
            work.Normalize();
            // A first hole lying inside the outer ring ends the object there: 40 outer and 12 hole
            // points leave 40. This needs the hole flag, so the flags are cleared afterwards.
            const uint32_t outer = work.HowManyPointsToHoleOrEnd(0);
            if (outer < work.nItem
                && AreaCalc::IsPointInsideAreaEx(work.Poly[outer], work.Poly, 0, int32_t(outer), 0, true))
                work.nItem = outer;
            for (uint32_t i = 0; i < work.nItem; ++i)
                work.Poly[i].y &= CoordinateMask;
            Parallel::PrepareMovingAndAddVertexes(work);
            CheckAndSmoothPointedAngle(work);
            // If the move fails, the unmoved outline is still collected.
            if (work.MoveParallel(moved, areaMargin, false, 0)) {
                work.CopyFrom(moved);
                work.RemoveDuplicateVertices(2);
            }
        } else if (work.Otp == otLine && symbol->Otp == stLineSym
                   && symbol->Size >= FixedSymbolSize(stLineSym)) {
            const auto& line = *static_cast<const TLineSym*>(symbol);
            const int32_t m = impassable ? 12 : -12;
            // Passable lines shrink by 0.12 mm a side, so they need some width to get an outline:
            // 24 * 128 - 12 * 256 is already zero. Narrower ones keep their centre line.
            if (m > 0 || (line.HasMainLine() && line.LineWidth > 55)
                || (line.IsDblLine() && (line.DblWidth > 55 || line.IsDblLineLeftOrRightOnly(56)))) {
                MakeLineOutlinePolygon(work, outline, line, m);
                work.CopyFrom(outline);
                work.RemoveDuplicateVertices(2);
                work.Otp = otArea;
            }
            if (!impassable) {
                // Thin passable lines still bound the runner's way: pieces of at most 1.5 mm.
                for (uint32_t i = 0; i + 1 < work.nItem;) {
                    const TPoint a = work.Poly[i], b = work.Poly[i + 1];
                    // i stays put after an insertion, so the first half is measured again: 4 mm
                    // becomes 2 mm and then 1 mm pieces.
                    if (ImpVertLength(ImpVertDelta(a, b)) > 38400)
                        work.InsertPointAtIndex(Calc::GetMidPoint(a, b), i + 1, 0, 0);
                    else
                        ++i;
                }
            }
        }
        // Touched after the geometry steps are done, so an exception in them leaves the list as it
        // was.
        auto& list = RouteAnalyzerUnit::ImpassableObjectVertices();
        for (uint32_t i = 0; i < work.nItem; ++i)
            list.push_back(TPoint{work.Poly[i].x & CoordinateMask, work.Poly[i].y & CoordinateMask});
    } catch (...) {
        // An object that fails adds no vertices.
    }
}

}
