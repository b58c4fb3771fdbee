// LayoutPasses.cpp — layout images and elements, and the thematic layer loop.
#include "render/LayoutPasses.h"

#include <unordered_map>

#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "print/Layers.h"
#include "print/Layout.h"
#include "print/ThematicMap.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/RasterTransform.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

using namespace GraphSys;

namespace Redraw {

namespace {

// Merges the raster above the base raster with the base at the given opacity, as the end of a
// group of objects drawn with that opacity.
void Flush(TDrawContext& ctx, TPassState& st, int32_t opacity) {
    CopyTransparentV(ctx.Width, ctx.Height, RasterBuffers[st.BaseIndex + 1], RasterBuffers[st.BaseIndex], opacity,
                     1.0);
}

// Draws one image entry into a raster of its own choice, so it first lets go of the selected one.
// Objects still waiting at less than full opacity are merged before the image, which keeps them
// below it; both opacities then start again at 100.
void DrawImageEntry(TDrawContext& ctx, TPassState& st, TRenderDocument& D, int32_t i, const QString& ps) {
    DeselectRaster(ctx);
    st.Selected = false;
    if (st.PrevOpacity < 100) {
        Flush(ctx, st, st.PrevOpacity);
        st.PrevOpacity = st.Opacity = 100;
    }
    // Field d lowers the strength of the image in percent: with a pass factor of 1, d = 30 gives
    // 0.7 and d = 100 gives 0.
    const double f = st.Factor * (1 - GetIntField(ps, QLatin1Char('d'), 0) / 100.0);
    const int32_t viewMode = D.ViewMode();
    if (viewMode == 0 && GetBoolField(ps, QLatin1Char('t'), false)) {
        // A transparent image is drawn alone on raster 1, filled with 255 beforehand, and then
        // combined with raster 0. This way is taken in view mode 0 only.
        GetRasterBuf(1, 255);
        SelectRaster(ctx, 1);
        DrawLayoutImageObject(ctx, D, i, f);
        DeselectRaster(ctx);
        CopyTransparent(ctx.Width, ctx.Height, RasterBuffers[1], RasterBuffers[0]);
    } else {
        // In draft views the image belongs to the map layer.
        const int32_t buffer = viewMode == 0 ? 0 : 1;
        GetRasterBuf(buffer, 0);
        SelectRaster(ctx, buffer);
        DrawLayoutImageObject(ctx, D, i, f);
        DeselectRaster(ctx);
    }
}

}

// Draws the entries From down to To, so an entry with a lower index is drawn later. Both ends are
// limited to the list: with 10 entries, From = 99 starts at 9. An exception ends this pass only
// and does not reach the caller.
void DrawLayoutObjects(TDrawContext& ctx, TPassState& st, TRenderDocument& D, int32_t From, int32_t To) {
    const TLayout* layout = D.Layout();
    if (!layout || layout->Hide || D.SymbolEditorActive() || IsAnalysisColorMode())
        return;
    try {
        const bool shifted = D.IsNewKmdMapOffset();
        if (shifted)
            D.SetKmdBackgroundMapOffsetShift();
        // The layout elements in view, found by the colour passes.
        std::unordered_map<uint32_t, int32_t> inView;
        // Maps object numbers to the symbol they were found with. emplace keeps the first symbol
        // if an object appears more than once.
        for (const TColorObjectList& list : st.Lists)
            if (list.Colour == symLayoutObject)
                for (const auto& [index, sym] : list.Entries)
                    inView.emplace(index, sym);
        // Without any lists from the colour passes there is nothing to look up, and an object is
        // then judged by its index status instead. Lists that exist but hold no layout object do
        // count, and then no element is drawn.
        const bool listed = !st.Lists.empty();
        From = std::min(From, layout->ObjectList.Count() - 1);
        for (int32_t i = From; i >= std::max(To, 0) && !UserAbort; --i) {
            const QString ps = layout->ObjectList.Strings(i);
            const QString r = GetStrField(ps, QLatin1Char('r'));
            if (r == QLatin1String("1")) {
                // Images are drawn here only on a GDI device or when a single layout object is
                // being drawn.
                if (GetStrField(ps, QLatin1Char('s')) == QLatin1String("1") &&
                    (IsGdiDevice(OutputDevice) || ctx.SingleLayoutObject))
                    DrawImageEntry(ctx, st, D, i, ps);
            } else if (r == QLatin1String("0") && GetStrField(ps, QLatin1Char('s')) != QLatin1String("0")) {
                const uint32_t l = D.ParStringObject(layout->ObjectList.GetNum(i));
                int32_t sym = symLayoutObject;
                if (listed) {
                    const auto it = inView.find(l);
                    if (it == inView.end())
                        continue;
                    sym = it->second;
                } else if (!D.IsNormalObject(l)) {
                    continue;
                }
                const TRenderSymbol* s = D.GetSymInfo(sym);
                // Number 0 stands for no object and is sorted out before the read. GetObject fills
                // the shared CurObject, so whatever it held before is lost.
                if (l == 0 || !s || !s->IsStatusVisible() || !D.GetObject(l, CurObject))
                    continue;
                // An object that cannot be adjusted ends the whole pass, not just this entry.
                if (shifted && !D.KmdBackgroundMapAdjust(CurObject))
                    return;
                // DrawWithOpacity gets neither object nor symbol as an argument; the shared
                // current object, symbol and index must be set before the call.
                CurSymbol = s;
                CurrentObjectIndex = l;
                DrawWithOpacity(ctx, st, D, GetIntField(CurObject.ObjectString, QLatin1Char('o'), 100), 0);
            }
            if (ctx.AbortPoll)
                ctx.AbortPoll();
        }
    } catch (const std::exception&) {
        // ends the layout pass
    }
}

// Loads, transforms and unloads one layout image. An image that fails to load or transform is
// hidden for the session, so later drawings leave at the check above the load. True also covers an
// image outside the view, for which nothing was drawn.
bool DrawLayoutImageObject(TDrawContext& ctx, TRenderDocument& D, int32_t Index, double Factor) {
    const TLayout* layout = D.Layout();
    if (!layout || !layout->ObjectList.InRange(Index))
        return false;
    const QString ps = layout->ObjectList.Strings(Index);
    try {
        CurBackgroundMapPs = ps;
        if (IsHiddenForSession(D, THiddenList::LayoutImages, ps))
            return false;
        QString error;
        const TRaster* raster = D.LoadLayoutImage(ps, error);
        if (!raster) {
            HideForSession(D, THiddenList::LayoutImages, ps, error);
            return false;
        }
        bool ok = true;
        try {
            LRect extent;
            // Stays true when no extent can be worked out from the entry, so such an image is
            // drawn rather than left out. A known extent is moved by the offset shift before it is
            // compared with the view.
            bool touches = true;
            if (LayoutObjects::LayoutImageObjectExtentFromString(ps, *raster, extent)) {
                if (D.IsNewKmdMapOffset())
                    D.AdjustMapExtent2OffsetShift(extent);
                touches = LRectsIntersect(extent, ViewRect);
            }
            if (touches) {
                ok = TransformRaster(D, *raster, ctx.Width, ctx.Height, Factor);
                if (ok) {
                    if (ctx.AbortPoll)
                        ctx.AbortPoll();
                    ctx.Drawn = true;
                    ctx.PendingOverlay = true;
                }
            }
        } catch (const std::exception& e) {
            ok = false;
        }
        // Reached after an exception as well, since the inner try has caught it; a loaded image is
        // thus unloaded on each way out of the transform.
        D.UnloadLayoutImage(ps);
        if (!ok)
            HideForSession(D, THiddenList::LayoutImages, ps, QStringLiteral("Redraw.TransformRaster"));
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrawLayoutImageObject: ") + GetFirstField(ps), QString::fromUtf8(e.what()));
        return false;
    }
}

// Returns false, with nothing drawn, if the map is not thematic or has no layers. True means that
// the list was taken up, even if the user stopped it early.
bool DrawThematicLayers(TDrawContext& ctx, TPassState& st, TRenderDocument& D) {
    const TLayers* layers = D.Layers();
    if (!D.IsThematicMap() || !layers || layers->LayerList.Count() < 1)
        return false;
    const TNumStringList& list = layers->LayerList;
    const int32_t colours = D.ColorCount();
    // Colour layers and thematic layers share one list: each thematic layer
    // passed lowers the distance between a colour layer and its colour.
    int32_t d = list.Count() - colours;
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        const QString L = list.Strings(i);
        const int32_t type = GetIntField(L, QLatin1Char('a'), 0);
        if (type == 5) {
            if (UserAbort)
                break;
            const int32_t ci = i - d;
            if (ci >= 0 && ci <= colours - 1 && GetBoolField(L, QLatin1Char('v'), true))
                DrawColorPass(ctx, D, st, ci);
            if (ctx.AbortPoll)
                ctx.AbortPoll();
        } else if (type >= 1 && type <= 4) {
            // Lowered for hidden thematic layers too, because they also take a place in the list.
            if (d > 0)
                --d;
            if (GetBoolField(L, QLatin1Char('v'), true)) {
                ActColor = symThematicObject;
                DrawThematicLayer(ctx, st, D, L);
            }
        }
    }
    return true;
}

void DrawThematicLayer(TDrawContext& ctx, TPassState& st, TRenderDocument& D, const QString& L) {
    TThematicMap* tm = D.ThematicMap();
    TLayers* layers = D.Layers();
    if (D.HideMap() || !tm || !layers)
        return;
    // The active theme is put back at the end, so drawing a layer does not leave the map with
    // another theme selected.
    const int32_t savedTheme = tm->ActTheme;
    const QString name = GetFirstField(L);
    switch (const int32_t type = GetIntField(L, QLatin1Char('a'), 0)) {
    case 1:
        tm->GetThemeStyle(name, tm->Style);
        DrawThematicLayerObjects(ctx, st, D, name, 1, 0);
        break;
    case 2:
    case 3:
        layers->SetLayerStyle(L);
        // Types 2 and 3 go through all their objects twice. The second pass starts when the first
        // is through, so what it draws comes after the first pass of every object, not just of its
        // own.
        DrawThematicLayerObjects(ctx, st, D, name, type, 0);
        DrawThematicLayerObjects(ctx, st, D, name, type, 1);
        break;
    case 4:
        layers->SetLayerStyle(L);
        DrawThematicLayerObjects(ctx, st, D, name, 4, 0);
        break;
    default: break;
    }
    tm->ActTheme = savedTheme;
}

// Draws the objects of one layer, from the end of the list to its start. The object's string
// decides where it belongs: field b must equal the type and, except for type 4, field a must equal
// the layer's name.
void DrawThematicLayerObjects(TDrawContext& ctx, TPassState& st, TRenderDocument& D, const QString& Name,
                              int32_t Type, int32_t Pass) {
    const TThematicMap* tm = D.ThematicMap();
    if (IsAnalysisColorMode() || !tm)
        return;
    const bool shifted = D.IsNewKmdMapOffset();
    const TNumStringList& list = tm->ObjectList;
    for (int32_t k = list.Count() - 1; k >= 0 && !UserAbort; --k) {
        const QString ps = list.Strings(k);
        if (!GetBoolField(ps, QLatin1Char('v'), true))
            continue;
        const uint32_t l = D.ParStringObject(list.GetNum(k));
        if (l == 0 || !D.IsNormalObject(l) || !D.GetObject(l, CurObject))
            continue;
        // A reference into the shared CurObject, not a copy: the opacity below is read from the
        // object as it stands after the adjustment.
        const QString& os = CurObject.ObjectString;
        if (Type != 4 && GetStrField(os, QLatin1Char('a')) != Name)
            continue;
        // A missing field b counts as 0, which matches none of the types 1 to 4 that
        // DrawThematicLayer passes.
        if (GetIntField(os, QLatin1Char('b'), 0) != Type)
            continue;
        CurSymbol = D.GetSymInfo(symThematicObject);
        if (shifted && !D.KmdBackgroundMapAdjust(CurObject))
            return;
        CurrentObjectIndex = l;
        DrawWithOpacity(ctx, st, D, GetIntField(os, QLatin1Char('o'), 100), Pass);
        if (ctx.AbortPoll)
            ctx.AbortPoll();
    }
}

}
