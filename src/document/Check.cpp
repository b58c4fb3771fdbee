// Check.cpp — hit tests of one map object against a point.
#include "document/Check.h"

#include <cmath>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace Check {

namespace {

bool ClosesRings(uint8_t otp) { return otp == otArea || otp == otFormattedText || otp == otRectangle; }

const TBaseSym* EditSymbol()
{
    if (!CurrentKmd || !CurrentKmd->Symbols)
        return nullptr;
    return CurrentKmd->Symbols->EditSym;
}

}

bool CheckNearestSegment(const TPoint& P, const TZelkObject& O, int32_t t, int32_t& D)
{
    const uint32_t n = O.nItem;
    if (n == 0)
        return false;
    HitSegmentIndex = 0;
    HitSegmentParameter = 0;
    int64_t best = 2 * int64_t(t);
    const bool closing = ClosesRings(O.Otp);
    uint32_t ringStart = 0;
    uint32_t i = 0;
    while (i + 1 < n || (closing && i < n)) {
        const int32_t dv = Calc::GetPoint2PointDistance(P, O.Poly[i]);
        if (dv < best) {
            best = dv;
            HitSegmentIndex = i;
            HitSegmentParameter = 0;
        }
        if (i == 0 || O.IsHoleFlag(i))
            ringStart = i;
        double par = 0;
        int32_t side = 0;
        if (i + 3 < n && O.IsBez1Flag(i + 1)) {
            const int32_t d = Bezier::GetPoint2BezierDistance(P, O.Poly, i, t, par, side);
            if (d < best) {
                best = d;
                HitSegmentIndex = i;
                HitSegmentParameter = par;
            }
            i += 3;
            continue;
        }
        const TPoint end = (i + 1 == n || O.IsHoleFlag(i + 1)) ? O.Poly[ringStart] : O.Poly[i + 1];
        const int32_t d = Bezier::GetPoint2SegmentDistanceAndSide(P, O.Poly[i], end, t, par, side);
        if (d < best) {
            best = d;
            HitSegmentIndex = i;
            HitSegmentParameter = par;
        }
        ++i;
    }
    const int32_t dl = Calc::GetPoint2PointDistance(P, O.Poly[n - 1]);
    if (dl < best) {
        best = dl;
        HitSegmentIndex = n - 1;
        HitSegmentParameter = 0;
    }
    D = int32_t(std::min<int64_t>(best, INT32_MAX));
    return best < t;
}

bool CheckLineEx(const TPoint& P, const TZelkObject& O, bool fromSymbol, int32_t& D)
{
    int32_t t = 1024;
    if (fromSymbol) {
        t = std::max(SelectToleranceZelk, 256);
        const TBaseSym* sym = EditSymbol();
        if (O.Otp == otLine && O.Sym <= symGraphicObject && O.Sym >= symThematicObject && O.LineWidth > 0)
            t = O.LineWidth * 128;
        else if (O.Otp == otLine && sym && sym->IsLineSymbol())
            t = std::max(t, static_cast<const TLineSym*>(sym)->GetLineExtentZelk());
    }
    try {
        return CheckNearestSegment(P, O, t, D);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Check.CheckLineEx\r\n") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool CheckLine(const TPoint& P, const TZelkObject& O)
{
    int32_t D = 32000;
    return CheckLineEx(P, O, true, D);
}

bool CheckArea(const TPoint& P, const TZelkObject& O)
{
    const int32_t n = int32_t(O.nItem);
    if (n == 0)
        return false;
    SelectedHoleIndex = 0;
    bool hit = false;
    if (O.Otp == otArea) {
        double smallest = 0;
        for (int32_t i = 0; i + 1 < n; ++i) {
            if (!O.IsHoleFlag(uint32_t(i)))
                continue;
            if (!AreaCalc::IsPointInsideAreaEx(P, O.Poly, 0, n, i, true))
                continue;
            const double area = std::fabs(AreaCalc::GetPolyArea(O.Poly, n, i));
            if (!hit || area < smallest) {
                smallest = area;
                SelectedHoleIndex = uint32_t(i);
            }
            hit = true;
        }
        if (hit)
            return true;
    }
    if (n < 3 && ArePointsNear(P, O.Poly[0], std::max(SelectToleranceZelk, 256)))
        return true;
    return AreaCalc::IsPointInsideArea(P, O.Poly, O.Otp == otUnformattedText ? 1 : 0, n);
}

} // namespace Check

int32_t HitTolerance() { return MarkSizeZelk; }
