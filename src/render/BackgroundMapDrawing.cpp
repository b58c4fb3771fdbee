// BackgroundMapDrawing.cpp — raster background maps under the map.
#include "render/BackgroundMapDrawing.h"

#include <mutex>
#include <set>
#include <QFileInfo>

#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/RasterTransform.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "document/Kmd.h"

namespace Redraw {

namespace {

// Guards the set returned by Hidden(), which does no locking itself, so each caller takes this
// lock before touching the set.
std::mutex HiddenLock;
std::set<QString>& Hidden() {
    static std::set<QString> hidden;
    return hidden;
}

// Builds a key from the document's file name, a letter for the list and the entry's first field,
// split by the control character 0x1f. For map a.kmd and background b.tif these parts are "a.kmd",
// "b" and "b.tif". The other fields of the entry don't count, so two entries of one list with the
// same first field are hidden together.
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
        // The inner block ends the lock before the message is shown. The mutex is not recursive,
        // so a drawing run started on this thread while the message is open would otherwise hang
        // in IsHiddenForSession.
        std::lock_guard<std::mutex> lock(HiddenLock);
        // A key that is already present makes insert report false, which is what limits the
        // message to once per entry.
        if (!Hidden().insert(HiddenKey(D, List, Ps)).second)
            return;
    }
    // A share that is briefly offline must not hide the map for good, so
    // the map's own string is left as it is and only this session skips it.
    WarningMessage(FillSemicolonPlaceholders(s_CannotOpen, ExpandToFileFolder(GetFirstField(Ps), D.FileName()),
                                             QString()),
                   Reason, 0);
}

bool TransparencyPresent = false;

// The colour is 0, 0, 0, 0 when nothing matches, which is also a valid spot colour, so callers
// must look at found. CurBackgroundMapPs has to be set first, as DrawBackgroundMap does.
TCmyk CurBackgroundMapSpotCmyk(bool& found) {
    found = false;
    TCmyk cmyk{0, 0, 0, 0};
    if (!CurrentRenderDocument)
        return cmyk;
    const QString name = GetStrField(CurBackgroundMapPs, QLatin1Char('p'));
    for (int32_t s = 0; s < CurrentRenderDocument->SpotColorCount(); ++s) {
        const QString spot = CurrentRenderDocument->SpotColorString(s);
        if (GetFirstField(spot) == name) {
            cmyk = GetCmykField(spot);
            found = true;
        }
    }
    return cmyk;
}

namespace {

// Works through D and, recursively, the maps it uses as backgrounds. Depth 0 is the document being
// output; deeper levels can clear BackgroundMapObjectsAsVectors but not set it. The flag seen is
// shared by all levels and becomes true once something besides the map's own objects is found.
void PrepareDocumentRasterFlags(TRenderDocument& D, int32_t Depth, const TDocumentChain* Chain, bool& seen) {
    // Stops circular references: if A shows B and B shows A, the second visit to A finds it in the
    // chain and returns. Only ancestors are compared, so a map reached by two separate branches is
    // examined twice.
    for (const TDocumentChain* c = Chain; c; c = c->Next)
        if (c->Document == &D)
            return;
    // The node lives in this stack frame, so the chain is valid only during the nested calls made
    // from here.
    const TDocumentChain node{Chain, &D};
    const int32_t viewMode = D.ViewMode();
    const bool rasterAll = ((viewMode >= 1 && viewMode <= 3) && ColorOutputMode != comImpassable) ||
                           (GraphSys::OutputDevice == GraphSys::odScreen && AntiAlias) ||
                           (GraphSys::OutputDevice == GraphSys::odPostScript && FeatureLayers.LayoutHasVisibleRaster &&
                            FeatureLayers.LayoutHasVisibleRaster(D));
    if (rasterAll) {
        BackgroundMapObjectsAsVectors = false;
        return;
    }
    if (Depth == 0)
        TopObjectsAsVectors = true;
    if (!D.BackgroundMapsHidden()) {
        // Set before the walk so that any background found below can take it back.
        if (Depth == 0)
            BackgroundMapObjectsAsVectors = true;
        ForEachShownBackgroundMap(D, [&](int32_t, const QString& bm, const QString& file) {
            if (!QFileInfo(file).isFile()) {
                WarningMessage(FillSemicolonPlaceholders(s_BackgroundMapWasNotFoundOpenToSearchOrHideBackgroundMap,
                                                         QFileInfo(file).fileName(),
                                                         QFileInfo(D.FileName()).fileName()),
                               QString(), 0);
                return true;
            }
            const QString suffix = QFileInfo(file).suffix().toLower();
            if (suffix == QLatin1String("kmd") || suffix == QLatin1String("ekmd")) {
                if (D.SymbolEditorActive())
                    return true;
                if (TRenderDocument* bd = D.OpenBackgroundMapDocument(file)) {
                    // Field t matters only when something was seen earlier: with t set on the
                    // first two maps of the list, the first leaves the flag alone and the second
                    // clears it.
                    if (Depth <= 0 && GetBoolField(bm, QLatin1Char('t'), false) && seen)
                        BackgroundMapObjectsAsVectors = false;
                    PrepareDocumentRasterFlags(*bd, Depth + 1, &node, seen);
                    seen = true;
                    D.ReleaseBackgroundMapDocument(bd);
                }
                return true;
            }
            // Any other file type counts as a raster image, and a single one rules out vector
            // output for the backgrounds.
            seen = true;
            BackgroundMapObjectsAsVectors = false;
            return true;
        });
    }
    const TNumStringList* layoutEntries = ShownLayoutEntries(D);
    if (layoutEntries && !D.SymbolEditorActive())
        for (int i = 0; i < layoutEntries->Count(); ++i)
            if (GetBoolField(layoutEntries->Strings(i), QLatin1Char('s'), false))
                seen = true;
    // With nothing seen there is no background to write, so the flag set before the walk is
    // withdrawn.
    if (Depth == 0 && !seen)
        BackgroundMapObjectsAsVectors = false;
    bool transparent = false;
    // A colour without field t counts as 100, thus opaque. One with t at 60 that no object uses
    // still counts on the screen, but not on other devices.
    for (int32_t c = 0; c < D.ColorCount() && !transparent; ++c) {
        const QString cs = D.ColorString(c);
        if (GetIntField(cs, QLatin1Char('t'), 100) < 100 &&
            (GraphSys::OutputDevice == GraphSys::odScreen || D.IsColorUsedInMap(GetIntField(cs, QLatin1Char('n'), 0))))
            transparent = true;
    }
    if (((viewMode == 2 || viewMode == 3) && seen) || transparent) {
        transparent = true;
        // Only ever raised here, so one nested map is enough to set it for the whole job, while
        // each document is told its own result.
        TransparencyPresent = true;
    }
    D.SetHasTransparentColor(transparent);
    if ((GraphSys::OutputDevice == GraphSys::odPrinter || GraphSys::OutputDevice == GraphSys::odPostScript) &&
        (viewMode == 2 || viewMode == 3 || transparent)) {
        BackgroundMapObjectsAsVectors = false;
        if (Depth == 0)
            TopObjectsAsVectors = false;
    }
}

}

// The flags are cleared first, so a call with Enabled false is a plain reset and modes without a
// case leave all three false.
void PrepareBackgroundMapSpotColors(bool Enabled) {
    TopObjectsAsVectors = BackgroundMapObjectsAsVectors = TransparencyPresent = false;
    if (!Enabled)
        return;
    try {
        switch (ColorOutputMode) {
        case comNormal:
            if (CurrentRenderDocument) {
                bool seen = false;
                PrepareDocumentRasterFlags(*CurrentRenderDocument, 0, nullptr, seen);
            }
            break;
        case comSeparation:
        case comSeparationExport:
            if (CurrentRenderDocument)
                for (int32_t s = 0; s < CurrentRenderDocument->SpotColorCount(); ++s)
                    if (GetBoolField(CurrentRenderDocument->SpotColorString(s), QLatin1Char('v'), false))
                        TopObjectsAsVectors = true;
            break;
        case comCoursePrint:
        case comAllBlack:
            TopObjectsAsVectors = true;
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Redraw.PrepareBackgroundMapSpotColors"), QString::fromUtf8(e.what()));
    }
}

// Clears the entries of all documents, not just one, and a map that fails again is reported again.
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
    // Declared outside the try block so that the unload at the end is reached after an exception
    // too.
    const TRaster* raster = nullptr;
    try {
        raster = D.LoadBackgroundMap(ps, error);
        if (!raster) {
            HideForSession(D, THiddenList::BackgroundMaps, ps, error);
            return;
        }
        TRasterPlacement p;
        // Stays true when the placement can't be read, so such a map still reaches TransformRaster
        // and is hidden if that fails.
        bool touches = true;
        if (RasterPlacementFromString(ps, nullptr, p)) {
            LRect extent = RasterPlacementExtent(p, raster->Width, raster->Height);
            // The shift must come before the intersection test, which compares the extent with the
            // current view.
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
