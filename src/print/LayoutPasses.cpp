// LayoutPasses.cpp — layout images and elements, and the thematic layer loop.
#include "print/LayoutPasses.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "print/Layers.h"
#include "print/Layout.h"
#include "print/ThematicMap.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/PointObjects.h"
#include "render/RasterBuffers.h"
#include "render/RasterTransform.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "print/ThematicCharts.h"

using namespace GraphSys;

namespace Redraw {

namespace {

// Buffer BaseIndex + 1 holds objects waiting to be merged, BaseIndex the finished picture; opacity
// is in percent.
void Flush(TDrawContext& ctx, TPassState& st, int32_t opacity) {
    CopyTransparentV(ctx.Width, ctx.Height, RasterBuffers[st.BaseIndex + 1], RasterBuffers[st.BaseIndex], opacity,
                     1.0);
}

// Draws one image entry at its place in the list. Whatever raster was selected is released first,
// and st.Selected is cleared so that the state does not claim a selection that is gone.
void DrawImageEntry(TDrawContext& ctx, TPassState& st, TRenderDocument& D, int32_t i, const QString& ps) {
    DeselectRaster(ctx);
    st.Selected = false;
    // An opacity below 100 means that earlier elements still wait in the overlay buffer. They are
    // merged before the image, otherwise they would end up above it; resetting both values to 100
    // keeps them from being merged twice.
    if (st.PrevOpacity < 100) {
        Flush(ctx, st, st.PrevOpacity);
        st.PrevOpacity = st.Opacity = 100;
    }
    // Field d lowers the pass's factor by a percentage: with Factor 1 and d = 30 the image is
    // drawn with 0.7. A missing d counts as 0 and leaves the factor alone.
    const double f = st.Factor * (1 - GetIntField(ps, QLatin1Char('d'), 0) / 100.0);
    const int32_t viewMode = D.ViewMode();
    if (viewMode == 0 && GetBoolField(ps, QLatin1Char('t'), false)) {
        // With t set, the image is drawn by itself into buffer 1 and then combined with buffer 0,
        // instead of being drawn straight onto what is already there.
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

// Walks the list downwards, so index 0 is drawn last and lies on top. Images and elements share
// the one list, which is why both kinds are handled in the same loop.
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
        // Maps object index to the symbol number under which it was listed; emplace keeps the
        // first entry if an object is listed twice. Without lists, each element is checked with
        // IsNormalObject instead.
        for (const TColorObjectList& list : st.Lists)
            if (list.Colour == symLayoutObject)
                for (const auto& [index, sym] : list.Entries)
                    inView.emplace(index, sym);
        const bool listed = !st.Lists.empty();
        // From may lie past the end of the list. An empty list gives From = -1, and the loop does
        // not run; a negative To is treated as 0.
        From = std::min(From, layout->ObjectList.Count() - 1);
        for (int32_t i = From; i >= std::max(To, 0) && !UserAbort; --i) {
            const QString ps = layout->ObjectList.Strings(i);
            const QString r = GetStrField(ps, QLatin1Char('r'));
            if (r == QLatin1String("1")) {
                // An image is drawn only when its s is exactly 1, while an element is drawn unless
                // its s is 0, so an element string without s is shown.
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
                if (l == 0 || !s || !s->IsStatusVisible() || !D.GetObject(l, CurObject))
                    continue;
                // A failed adjustment ends the whole layout pass, not just this element.
                if (shifted && !D.KmdBackgroundMapAdjust(CurObject))
                    return;
                // DrawWithOpacity gets no object as an argument: CurObject, CurSymbol and
                // CurrentObjectIndex must all describe the same element before the call.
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

// An image that lies outside the view counts as success. False means a bad index, an image hidden
// for this session, or a failed load or transformation.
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
            // The failure is recorded for the session, so later redraws stop at the check above
            // instead of trying to load the image again.
            HideForSession(D, THiddenList::LayoutImages, ps, error);
            return false;
        }
        bool ok = true;
        // An inner try of its own, so that the image loaded above is unloaded also when the
        // transformation throws.
        try {
            LRect extent;
            // Stays true when no extent can be worked out from the string: the image is then drawn
            // without the view test.
            bool touches = true;
            if (LayoutObjects::LayoutImageObjectExtentFromString(ps, *raster, extent)) {
                // The extent gets the same offset shift as the map before it is compared with
                // ViewRect.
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
        D.UnloadLayoutImage(ps);
        if (!ok)
            HideForSession(D, THiddenList::LayoutImages, ps, QStringLiteral("Redraw.TransformRaster"));
        return ok;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrawLayoutImageObject: ") + GetFirstField(ps), QString::fromUtf8(e.what()));
        return false;
    }
}

// Once the layer list is used the result is true, even after an abort or with every layer switched
// off, because the list takes the place of the ordinary colour passes.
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
            // A list that does not match the colour count can give a ci outside the colours; such
            // a layer is passed over. A layer without v counts as visible.
            if (ci >= 0 && ci <= colours - 1 && GetBoolField(L, QLatin1Char('v'), true))
                DrawColorPass(ctx, D, st, ci);
            if (ctx.AbortPoll)
                ctx.AbortPoll();
        } else if (type >= 1 && type <= 4) {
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
    // The active theme is put back at the end, so drawing a layer does not change the theme the
    // rest of the program works with.
    const int32_t savedTheme = tm->ActTheme;
    const QString name = GetFirstField(L);
    switch (const int32_t type = GetIntField(L, QLatin1Char('a'), 0)) {
    case 1:
        // The style must be in tm->Style before the objects are drawn, since the object loop reads
        // it from there to measure the pies.
        tm->GetThemeStyle(name, tm->Style);
        DrawThematicLayerObjects(ctx, st, D, name, 1, 0);
        break;
    case 2:
    case 3:
        layers->SetLayerStyle(L);
        // Two full runs over the object list: all objects get pass 0 before the first gets pass 1,
        // so nothing of pass 0 covers a part drawn in pass 1.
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

namespace {

// A pie kept for drawing in bands: a small copy of the object, and the
// centre and reach that let each band pass over the pies that miss its rows.
struct TPieItem {
    TZelkObject Object{TZelkObject::TGrowOnDemand{8}};
    uint32_t Index = 0;
    const TRenderSymbol* Symbol = nullptr;
    // In map units; DrawPies multiplies it by the zoom to get pixels.
    double Reach = 0;
};

// Pies in a row at full opacity are drawn in bands when there are this many.
constexpr size_t MinPiesInBands = 64;

template <typename F>
bool IsOwn(const std::function<F>& f, F* own) {
    // target gives a null pointer when the function is empty or holds another type of callable,
    // such as a lambda, so only the very function own compares equal.
    F* const* target = f.template target<F*>();
    return target && *target == own;
}

void SetCurrent(const TPieItem& item) {
    // The two marks are copied on their own after CopyFrom, here and wherever an object is kept; a
    // new copy of an object must do the same.
    CurObject.CopyFrom(item.Object);
    CurObject.Mark = item.Object.Mark;
    CurObject.SnappingMark = item.Object.SnappingMark;
    CurSymbol = item.Symbol;
    CurrentObjectIndex = item.Index;
}

// Pies at full opacity following one drawn with DrawWithOpacity, into the
// selected raster: its rows shared out to the drawing threads when there are
// enough, else one after another here.
void DrawPies(TDrawContext& ctx, TPassState& st, TRenderDocument& D, const std::vector<TPieItem>& pies, int32_t Pass) {
    // The count is tested first, so concurrent reads are begun only when there are enough pies.
    // Once begun they are ended whether or not the bands were drawn.
    if (pies.size() >= MinPiesInBands && D.BeginConcurrentReads()) {
        const double zoom = std::fabs(ZoomY);
        const bool drawn = DrawRowsInBands(ctx, CurRasterIndex, [&](TDrawContext& band) {
            const int32_t top = BandRows.First, end = BandRows.End;
            // Each band goes through all pies in the same order, so where pies overlap, the later
            // one wins in every row just as when drawn one by one.
            for (const TPieItem& item : pies) {
                if (UserAbort)
                    break;
                // Pixels of pen ends and smoothing a little past the reach.
                const TPoint centre{item.Object.Poly[0].x & CoordinateMask, item.Object.Poly[0].y & CoordinateMask};
                // With a reach of 10 and a zoom of 2 the margin is 36 pixels: a pie centred on row
                // 100 spans 64 to 136, and a band whose End is 64 skips it.
                const double y = Zelk2ScreenPoint(centre).y(), reach = item.Reach * zoom + 16;
                if (y + reach < top || y - reach >= end)
                    continue;
                SetCurrent(item);
                DrawObject(D, Pass);
                band.Drawn = true;
            }
        });
        D.EndConcurrentReads();
        // The bands do not go through DrawWithOpacity, so the drawing flags and opacity state are
        // set here. When the bands could not be used, control falls through to the loop below.
        if (drawn) {
            ctx.Drawn = true;
            ctx.PendingOverlay = true;
            st.PrevOpacity = st.Opacity = 100;
            if (ctx.AbortPoll)
                ctx.AbortPoll();
            return;
        }
    }
    for (const TPieItem& item : pies) {
        if (UserAbort)
            break;
        SetCurrent(item);
        DrawWithOpacity(ctx, st, D, 100, Pass);
        if (ctx.AbortPoll)
            ctx.AbortPoll();
    }
}

}

void DrawThematicLayerObjects(TDrawContext& ctx, TPassState& st, TRenderDocument& D, const QString& Name,
                              int32_t Type, int32_t Pass) {
    const TThematicMap* tm = D.ThematicMap();
    if (IsAnalysisColorMode() || !tm)
        return;
    const bool shifted = D.IsNewKmdMapOffset();
    const TNumStringList& list = tm->ObjectList;
    // Pies at full opacity after one drawn are kept, and drawn together when
    // another object comes or the list ends.
    const bool ownDrawers = IsOwn(ObjectDrawers.DrawPointObject, &::DrawPointObject) &&
                            IsOwn(PointObjects::DrawThematicChart, &ThematicCharts::DrawThematicChart);
    std::vector<TPieItem> pies;
    // The first pie of a run goes through DrawWithOpacity, which prepares the raster for those
    // that follow. A run of 70 pies thus keeps 69, enough for bands; a run of 64 keeps 63 and is
    // drawn one by one.
    bool afterPie = false;
    auto drawPies = [&] {
        if (!pies.empty())
            DrawPies(ctx, st, D, pies, Pass);
        pies.clear();
    };
    for (int32_t k = list.Count() - 1; k >= 0 && !UserAbort; --k) {
        const QString ps = list.Strings(k);
        if (!GetBoolField(ps, QLatin1Char('v'), true))
            continue;
        const uint32_t l = D.ParStringObject(list.GetNum(k));
        if (l == 0 || !D.IsNormalObject(l) || !D.GetObject(l, CurObject))
            continue;
        const QString& os = CurObject.ObjectString;
        // Type 4 takes objects of any name. Field b must equal the type in all cases, and a
        // missing b reads as 0, which matches none of the types 1 to 4.
        if (Type != 4 && GetStrField(os, QLatin1Char('a')) != Name)
            continue;
        if (GetIntField(os, QLatin1Char('b'), 0) != Type)
            continue;
        CurSymbol = D.GetSymInfo(symThematicObject);
        if (shifted && !D.KmdBackgroundMapAdjust(CurObject))
            break;
        // Read before any kept pies are drawn: os refers to the string inside CurObject, which
        // drawing them overwrites.
        const int32_t o = GetIntField(os, QLatin1Char('o'), 100);
        double reach = 0;
        const bool pie = ownDrawers && o >= 100 && CurObject.Otp == otPoint && CurObject.Sym == symThematicObject &&
                         CurObject.nItem > 0 && ThematicCharts::PieReach(os, tm->Style, reach);
        if (pie && afterPie) {
            TPieItem& item = pies.emplace_back();
            item.Object.CopyFrom(CurObject);
            item.Object.Mark = CurObject.Mark;
            item.Object.SnappingMark = CurObject.SnappingMark;
            item.Index = l;
            item.Symbol = CurSymbol;
            item.Reach = reach;
            continue;
        }
        if (!pies.empty()) {
            // The object read is drawn after the pies kept.
            TZelkObject object(TZelkObject::TGrowOnDemand{8});
            object.CopyFrom(CurObject);
            object.Mark = CurObject.Mark;
            object.SnappingMark = CurObject.SnappingMark;
            const TRenderSymbol* symbol = CurSymbol;
            drawPies();
            CurObject.CopyFrom(object);
            CurObject.Mark = object.Mark;
            CurObject.SnappingMark = object.SnappingMark;
            CurSymbol = symbol;
        }
        CurrentObjectIndex = l;
        DrawWithOpacity(ctx, st, D, o, Pass);
        afterPie = pie;
        if (ctx.AbortPoll)
            ctx.AbortPoll();
    }
    // Draws the pies left when the list ends with a run, or when the loop was left early by a
    // failed adjustment. After a user abort DrawPies stops by itself.
    drawPies();
}

}
