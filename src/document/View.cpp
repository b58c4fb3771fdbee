// View.cpp — the rectangle of the map a view shows.
#include "document/View.h"

#include <algorithm>
#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/SymbolSys.h"
#include "geometry/Calc.h"

// Works out which part of the map the window shows, keeps a history of past views and turns typed
// coordinates into map points. The rectangle follows from the centre, the zoom and the window
// size, so it must be worked out again after any of them changes. A history entry is a text:
// UpdateZoomlist writes the present view as one, and ShowZoomListEntry reads one back into centre
// and zoom. The history in the view and the strings stored with the map are changed together.
void TView::SetActViewAsRectangle(bool isAntiAlias) {
    DrawingAreaRealWorld = LRect{};
    try {
        // Without the hook QSize() is -1 by -1, so the ordinary branch measures 0 pixels and not a
        // real window.
        const QSize work = ActiveWorkAreaHook ? ActiveWorkAreaHook() : QSize();
        // At double size the doubled zoom makes the whole width a half extent.
        const int32_t hx = isAntiAlias ? Screen2ZelkDistance(work.width()) : Screen2ZelkDistance(work.width() + 1) / 2;
        const int32_t hy = isAntiAlias ? Screen2ZelkDistance(work.height()) : Screen2ZelkDistance(work.height() + 1) / 2;
        const LRect r{Offset.x - hx, Offset.y - hy, Offset.x + hx, Offset.y + hy};
        DrawingAreaZelk = LRect{r.x1 & CoordinateMask, r.y1 & CoordinateMask, r.x2 & CoordinateMask, r.y2 & CoordinateMask};
        // Leaving here keeps the zeros set at the start, which stand for a map without real-world
        // coordinates.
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
                // The first corner seeds all four extremes. Starting from 0 instead would keep 0
                // as the minimum wherever the coordinates are all positive.
                e1 = i == 0 ? e : std::min(e1, e);
                n1 = i == 0 ? n : std::min(n1, n);
                e2 = i == 0 ? e : std::max(e2, e);
                n2 = i == 0 ? n : std::max(n2, n);
            }
            // Low edges go down and high edges up: 100.2 to 200.4 becomes 100 to 201, so no strip
            // of the view is lost.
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

// Compares whole units, so a pan too small to change a rounded edge does not count, while a zoom
// about the same centre counts once an edge changes.
bool TView::HasViewRectangleMoved() const {
    const LRect& a = DrawingAreaRealWorld;
    const LRect& b = LastWmsDrawingAreaRealWorld;
    return a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2 || a.y2 != b.y2;
}

namespace View {

void CheckMaxZoom(TView& view) {
    if (view.Zoom > MaxZoom)
        view.Zoom = MaxZoom;
}

// The fixed number of decimals gives equal views equal texts, which UpdateZoomlist relies on to
// recognise a repeat.
QString ZoomListEntry(TPoint offset, double zoom) {
    QString s;
    auto real = [](double d) { return QString::number(d, 'f', 6); };
    SetStrField(s, QLatin1Char('x'), real(offset.x / double(MapUnitsPerMm)));
    SetStrField(s, QLatin1Char('y'), real(offset.y / double(MapUnitsPerMm)));
    SetStrField(s, QLatin1Char('z'), real(zoom));
    return s;
}

void ReadZoomListEntry(const QString& entry, TPoint& offset, double& zoom) {
    offset.x = Calc::RoundToInt32(GetFloatField(entry, QLatin1Char('x'), 0) * MapUnitsPerMm);
    offset.y = Calc::RoundToInt32(GetFloatField(entry, QLatin1Char('y'), 0) * MapUnitsPerMm);
    zoom = GetFloatField(entry, QLatin1Char('z'), 1);
}

void UpdateZoomlist(TKmd& kmd) {
    try {
        TView* view = kmd.View.get();
        // A zoom of 0 is no view worth returning to, and nothing is recorded while SymEditor is
        // set.
        if (!view || view->Zoom == 0 || (kmd.Symbols && kmd.Symbols->SymEditor))
            return;
        const QString entry = ZoomListEntry(view->Offset, view->Zoom);
        TNumStringList& list = view->ZoomList;
        // Only the newest entry is compared, so going back to an older view records it again.
        if (list.IsNotEmpty() && list.Strings(list.High()) == entry)
            return;
        // A full list drops its oldest entries until 31 are left and then takes the new one,
        // making 32. Because strings go away, the whole set is stored again; below the limit one
        // appended string is enough.
        if (list.Count() >= ZoomListMax) {
            while (list.Count() >= ZoomListMax)
                list.Delete(0);
            list.Add(entry);
            kmd.SavePStringList(list, ZoomListRecType);
        } else {
            list.Add(entry);
            kmd.AppendParString(entry, ZoomListRecType, 0);
        }
        SetZoomListIndexToLast(*view);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("View.UpdateZoomlist"), QString::fromUtf8(e.what()));
    }
}

void CutZoomlist(TKmd& kmd) {
    try {
        if (!kmd.View)
            return;
        TNumStringList& list = kmd.View->ZoomList;
        bool cut = false;
        // Nothing is added here, so exactly 32 entries may stay; a list of 35 loses its three
        // oldest.
        while (list.Count() > ZoomListMax) {
            list.Delete(0);
            cut = true;
        }
        if (cut)
            kmd.SavePStringList(list, ZoomListRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("View.CutZoomlist"), QString::fromUtf8(e.what()));
    }
}

// Changes only centre and zoom. An index out of range leaves the view alone; ZoomListIndex and the
// redraw are left to the caller.
void ShowZoomListEntry(TView& view, int index) {
    if (!view.ZoomList.InRange(index))
        return;
    ReadZoomListEntry(view.ZoomList.Strings(index), view.Offset, view.Zoom);
}

bool CalculateMovedPosition(const TKmd& kmd, const QString& x, const QString& y, TPoint& p) {
    p = TPoint{};
    try {
        double vx = 0, vy = 0;
        // A text that is no number gives no position; the caller refuses it.
        if (!TryTextToFloat(x.trimmed(), vx) || !TryTextToFloat(y.trimmed(), vy) || !std::isfinite(vx) ||
            !std::isfinite(vy))
            return false;
        if (kmd.ScaleCs && kmd.ScaleCs->IsRealWorldCord) {
            const TScaleAndCooSystem& cs = *kmd.ScaleCs;
            // The bounds are tested before the conversion, because a far-off position may not fit
            // the 32-bit map coordinates.
            if (TestInOfBoundsRw(cs, vx, vy)) {
                p = RealWorld2Zelk(cs, vx, vy);
                return true;
            }
            // Beyond the drawing area, maybe beyond 32 bits: a point just
            // outside on the axis that is out (exact for an unturned map).
            const TFPoint origin = Zelk2RealWorld(cs, TPoint{});
            // Pairing the typed x with the origin's y tests x alone. If x is out, or both are, the
            // point goes out along x, else along y. It lies 256 units past the limit, so a later
            // bounds check still refuses it.
            const bool xOut = !TestInOfBoundsRw(cs, vx, origin.y);
            p = xOut ? TPoint{DrawingAreaMax + 256, 0} : TPoint{0, DrawingAreaMax + 256};
            return true;
        }
        // Far outside values stay outside instead of wrapping round.
        auto mm = [](double v) {
            // Rounds to hundredths of a millimetre, 256 units each: 1.5 mm gives 150 and then
            // 38,400 units.
            const double units = std::nearbyint(v * 100) * 256;
            // The clamp comes before the cast, as a double beyond the range of int32_t has no
            // defined result. 90,000 mm would be 2,304,000,000 units and is held at 2,147,483,391
            // before masking.
            return int32_t(std::clamp(units, -2147483648.0 + 256, 2147483647.0 - 256)) & CoordinateMask;
        };
        p = TPoint{mm(vx), mm(vy)};
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("View.CalculateMovedPosition"), QString::fromUtf8(e.what()));
        return false;
    }
}

}
