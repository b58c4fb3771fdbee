// BackgroundMapDrawing.cpp — raster background maps under the map.
#include "render/BackgroundMapDrawing.h"

#include <mutex>
#include <set>
#include <QFileInfo>

#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "render/RasterTransform.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "document/Kmd.h"

namespace Redraw {

namespace {

std::mutex HiddenLock;
std::set<QString>& Hidden() {
    static std::set<QString> hidden;
    return hidden;
}

QString HiddenKey(const TRenderDocument& D, THiddenList List, const QString& Ps) {
    return D.FileName() + QChar(0x1f) + QChar(List == THiddenList::BackgroundMaps ? 'b' : 'l') + QChar(0x1f) +
           GetFirstField(Ps);
}

}

bool IsHiddenForSession(const TRenderDocument& D, THiddenList List, const QString& Ps) {
    std::lock_guard<std::mutex> lock(HiddenLock);
    return Hidden().count(HiddenKey(D, List, Ps)) > 0;
}

void HideForSession(const TRenderDocument& D, THiddenList List, const QString& Ps, const QString& Reason) {
    {
        std::lock_guard<std::mutex> lock(HiddenLock);
        if (!Hidden().insert(HiddenKey(D, List, Ps)).second)
            return;
    }
    // A share that is briefly offline must not hide the map for good, so
    // the map's own string is left as it is and only this session skips it.
    WarningMessage(FillSemicolonPlaceholders(s_CannotOpen, ExpandToFileFolder(GetFirstField(Ps), D.FileName()),
                                             QString()),
                   Reason, 0);
}

void ResetHiddenForSession() {
    std::lock_guard<std::mutex> lock(HiddenLock);
    Hidden().clear();
}

void DrawBackgroundMap(TDrawContext& ctx, TRenderDocument& D, int32_t Index, double Factor) {
    const QStringList maps = D.BackgroundMapList();
    if (Index < 0 || Index >= maps.size())
        return;
    const QString ps = maps[Index];
    CurBackgroundMapPs = ps;
    if (IsHiddenForSession(D, THiddenList::BackgroundMaps, ps))
        return;
    // Online maps are renewed by their own download, never from here:
    // drawing contacts no server a map file names.
    QString error;
    const TRaster* raster = nullptr;
    try {
        raster = D.LoadBackgroundMap(ps, error);
        if (!raster) {
            HideForSession(D, THiddenList::BackgroundMaps, ps, error);
            return;
        }
        TRasterPlacement p;
        bool touches = true;
        if (RasterPlacementFromString(ps, nullptr, p)) {
            LRect extent = RasterPlacementExtent(p, raster->Width, raster->Height);
            if (D.IsNewKmdMapOffset())
                D.AdjustMapExtent2OffsetShift(extent);
            touches = LRectsIntersect(extent, GraphSys::ViewRect);
        }
        // A degenerate placement goes to the resampler, which reports it.
        if (touches) {
            if (!TransformRaster(D, *raster, ctx.Width, ctx.Height, Factor)) {
                HideForSession(D, THiddenList::BackgroundMaps, ps, QStringLiteral("Redraw.TransformRaster"));
            } else {
                if (ctx.AbortPoll)
                    ctx.AbortPoll();
                ctx.Drawn = true;
                ctx.PendingOverlay = true;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrawBackgroundMap: ") + GetFirstField(ps), QString::fromUtf8(e.what()));
    }
    if (raster)
        D.UnloadBackgroundMap(ps);
}

}
