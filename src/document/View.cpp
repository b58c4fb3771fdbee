// View.cpp — the rectangle of the map a view shows.
#include "document/View.h"

#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"

void TView::SetActViewAsRectangle(bool isAntiAlias) {
    DrawingAreaRealWorld = LRect{};
    try {
        const QSize work = ActiveWorkAreaHook ? ActiveWorkAreaHook() : QSize();
        // At double size the doubled zoom makes the whole width a half extent.
        const int32_t hx = isAntiAlias ? Screen2ZelkDistance(work.width()) : Screen2ZelkDistance(work.width() + 1) / 2;
        const int32_t hy = isAntiAlias ? Screen2ZelkDistance(work.height()) : Screen2ZelkDistance(work.height() + 1) / 2;
        const LRect r{Offset.x - hx, Offset.y - hy, Offset.x + hx, Offset.y + hy};
        DrawingAreaZelk = LRect{r.x1 & CoordinateMask, r.y1 & CoordinateMask, r.x2 & CoordinateMask, r.y2 & CoordinateMask};
        if (!Kmd || !Kmd->ScaleCs || !Kmd->ScaleCs->IsRealWorldCord)
            return;
        const TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        if (cs.RealWorldAngle != 0) {
            // A turned view: the real-world area widens outwards to cover it.
            const TPoint corners[4] = {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
            double e1 = 0, n1 = 0, e2 = 0, n2 = 0;
            for (int i = 0; i < 4; ++i) {
                double e, n;
                cs.Zelk2RealWorld(corners[i], e, n);
                e1 = i == 0 ? e : std::min(e1, e);
                n1 = i == 0 ? n : std::min(n1, n);
                e2 = i == 0 ? e : std::max(e2, e);
                n2 = i == 0 ? n : std::max(n2, n);
            }
            DrawingAreaRealWorld = LRect{Calc::RoundToInt32(std::floor(e1)), Calc::RoundToInt32(std::floor(n1)),
                                         Calc::RoundToInt32(std::ceil(e2)), Calc::RoundToInt32(std::ceil(n2))};
            return;
        }
        double e1, n1, e2, n2;
        cs.Zelk2RealWorld(TPoint{r.x1, r.y1}, e1, n1);
        cs.Zelk2RealWorld(TPoint{r.x2, r.y2}, e2, n2);
        DrawingAreaRealWorld = LRect{Calc::RoundToInt32(e1), Calc::RoundToInt32(n1), Calc::RoundToInt32(e2),
                                     Calc::RoundToInt32(n2)};
    } catch (const std::exception& e) {
        DrawingAreaRealWorld = LRect{};
        SilentErrorLog("View.GetActViewRectangle " + QString::fromUtf8(e.what()));
    }
}

bool TView::HasViewRectangleMoved() const {
    const LRect& a = DrawingAreaRealWorld;
    const LRect& b = LastWmsDrawingAreaRealWorld;
    return a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2 || a.y2 != b.y2;
}
