// Redraw.cpp — DrawMap, the per-document drawing, the object dispatch, the
// colour passes and the finishing passes over raster 0.
#include "render/Redraw.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "languages/Strings.h"
#include "coords/Scale.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/DeferredMessages.h"
#include "geometry/Calc.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMappedPages.h"
#include "render/AreaObjects.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GlyphText.h"
#include "render/GraphSys.h"
#include "render/LineObjects.h"
#include "render/LineTextObjects.h"
#include "render/PointObjects.h"
#include "render/RasterBuffers.h"
#include "render/RectangleObjects.h"
#include "render/RenderWorkers.h"
#include "render/SymbolsAlongLines.h"
#include "render/RenderDocument.h"
#include "render/TextObjects.h"
#include "document/WorkState.h"

using namespace GraphSys;

thread_local constinit int32_t ColorOutputMode = comNormal;
thread_local TZelkObject CurObject;
thread_local constinit const TRenderSymbol* CurSymbol = nullptr;
thread_local constinit TCmyk KeyLineColor{0, 0, 0, 255};
TRenderDocument* CurrentRenderDocument = nullptr;

bool IsAnalysisColorMode() {
    return ColorOutputMode == comImpassable || ColorOutputMode == comRunnability ||
           ColorOutputMode == comFillBounded;
}

namespace Redraw {

TObjectDrawers ObjectDrawers;
int32_t LastBandCount = 1;
thread_local std::function<void(int32_t top, int32_t bottom)> NextDrawingBandDrawn;

TObjectDrawers::TObjectDrawers()
    : DrawPointObject(::DrawPointObject), DrawLineObject(::DrawLineObject), DrawAreaObject(::DrawAreaObject),
      DrawTextObject(::DrawTextObject), DrawLineTextObject(::DrawLineTextObject),
      DrawRectangleObject(::DrawRectangleObject) {}
TFeatureLayers FeatureLayers;
TLayerDrawers::TLayerDrawers()
    : DrawBackgroundMap(Redraw::DrawBackgroundMap), DrawSketchLayer(FeatureLayers.DrawSketchLayer),
      DrawLayoutObjects(FeatureLayers.DrawLayoutObjects), DrawThematicLayers(FeatureLayers.DrawThematicLayers) {}
TLayerDrawers LayerDrawers;

const TNumStringList* ShownLayoutEntries(const TRenderDocument& D) {
    if (!FeatureLayers.LayoutEntries || (FeatureLayers.LayoutHidden && FeatureLayers.LayoutHidden(D)))
        return nullptr;
    return FeatureLayers.LayoutEntries(D);
}

void UseFeatureDrawers() {
    LayerDrawers.DrawSketchLayer = FeatureLayers.DrawSketchLayer;
    LayerDrawers.DrawLayoutObjects = FeatureLayers.DrawLayoutObjects;
    LayerDrawers.DrawThematicLayers = FeatureLayers.DrawThematicLayers;
    LineObjects::DrawThematicLine = FeatureLayers.DrawThematicLine;
    PointObjects::DrawThematicChart = FeatureLayers.DrawThematicChart;
}
TAnalysisHooks AnalysisHooks;
thread_local constinit uint32_t CurrentObjectIndex = 0;
bool TopObjectsAsVectors = false;
bool BackgroundMapObjectsAsVectors = false;
bool& DisplaySketchLayerBehindMap = ::DisplaySketchLayerBehindMap;
int32_t& SketchLayerOpacity = ::SketchLayerOpacity;
bool& SketchLayerTransparent = ::SketchLayerTransparent;

namespace {

int32_t RoundToInt(double v) { return Calc::RoundToInt32(v); }
int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QImage* BufferImage(TDrawContext& c, int32_t index) {
    return c.Images[index] ? c.Images[index] : &RasterBuffers[index].Image;
}

// The objects a drawing reads: those touching the view, or a band's share.
const LRect& ObjectRectOf(const TDrawContext& c) { return c.InBand ? c.ObjectRect : ViewRect; }

// The next of those objects: from the band's own list where the drawing
// made one for this document, else from the index.
bool NextObjectOf(const TDrawContext& c, const TRenderDocument& D, uint32_t& cursor, TRenderEntry& e) {
    if (c.BandObjects && c.BandDocument == &D) {
        if (cursor >= c.BandObjects->size())
            return false;
        const TBandObject& o = (*c.ViewEntries)[(*c.BandObjects)[cursor++]];
        e.Index = o.Index;
        e.Sym = o.Sym;
        e.Col = o.Col;
        return true;
    }
    return D.NextObjectInRect(ObjectRectOf(c), cursor, e);
}

void SelectBuffer(TDrawContext& c, int32_t index) {
    if (c.MemDC)
        c.MemDC->SelectImage(BufferImage(c, index));
}

// Raster bytes are only touched while no raster is selected for drawing.
void Deselect(TDrawContext& c) {
    if (c.MemDC)
        c.MemDC->SelectImage(nullptr);
}

int32_t LayoutObjectCount(const TRenderDocument& D) {
    const TNumStringList* entries = FeatureLayers.LayoutEntries ? FeatureLayers.LayoutEntries(D) : nullptr;
    return entries ? entries->Count() : 0;
}

bool HasLayoutObjects(const TRenderDocument& D) {
    const TNumStringList* entries = ShownLayoutEntries(D);
    return entries && entries->Count() > 0;
}

bool IsThematicWithLayers(const TRenderDocument& D) {
    return D.IsThematicMap() && FeatureLayers.ThematicLayerCount && FeatureLayers.ThematicLayerCount(D) > 0;
}

bool PassesAnalysisFilter(TRenderDocument& D, const TRenderSymbol& s) {
    switch (ColorOutputMode) {
    case comImpassable: return AnalysisHooks.IsImpassableFeatureSymbol && AnalysisHooks.IsImpassableFeatureSymbol(D, s);
    case comRunnability: return AnalysisHooks.IsSelectedRunnabilitySymbol && AnalysisHooks.IsSelectedRunnabilitySymbol(s);
    case comFillBounded: return AnalysisHooks.IsBoundingFeatureSymbol && AnalysisHooks.IsBoundingFeatureSymbol(D, s);
    default: return true;
    }
}

// ---- Colour object lists ----

// The lists of the last drawing on this thread, kept for the next with
// their room: every band and every view builds them anew.
thread_local std::vector<TColorObjectList> SpareLists;

void BuildColorObjectLists(const TDrawContext& ctx, TRenderDocument& D, TPassState& st) {
    if (st.Lists.empty())
        st.Lists.swap(SpareLists);
    st.Lists.resize(size_t(D.ColorCount()) + 3);
    for (TColorObjectList& l : st.Lists) {
        l.Colour = 0;
        l.Entries.clear();
    }
    st.ListOfColour.clear();
    st.Lists[0].Colour = symGraphicObject;
    st.Lists[1].Colour = symImageObject;
    st.Lists[2].Colour = symLayoutObject;
    for (int32_t c = 0; c < D.ColorCount(); ++c) {
        int32_t number;
        TCmyk cmyk;
        D.GetColorInfo(c, number, cmyk);
        st.Lists[size_t(c) + 3].Colour = number;
        st.ListOfColour.emplace(number, size_t(c) + 3);   // the first list with that number
    }
    auto add = [&st](uint32_t index, int32_t sym, int32_t colour) {
        auto it = st.ListOfColour.find(colour);
        if (it != st.ListOfColour.end())
            st.Lists[it->second].Entries.emplace_back(index, sym);
    };
    uint32_t cursor = 0;
    TRenderEntry e;
    while (NextObjectOf(ctx, D, cursor, e)) {
        const TRenderSymbol* s = D.GetSymInfo(e.Sym);
        if (!s || !s->IsStatusVisible())
            continue;
        if (e.Sym == symLayoutObject) { st.Lists[2].Entries.emplace_back(e.Index, e.Sym); continue; }
        if (e.Sym == symImageObject) { st.Lists[1].Entries.emplace_back(e.Index, e.Sym); continue; }
        if (e.Sym == symGraphicObject) { st.Lists[0].Entries.emplace_back(e.Index, e.Sym); continue; }
        if (e.Sym <= -5)
            continue;
        if (!PassesAnalysisFilter(D, *s))
            continue;
        if (s->nColors < 0) {
            for (size_t l = 3; l < st.Lists.size(); ++l)
                if (s->Otp == otLine || s->ColorUsedInSymbolElements(st.Lists[l].Colour))
                    st.Lists[l].Entries.emplace_back(e.Index, e.Sym);
        } else {
            for (int32_t k = 0; k < s->nColors && size_t(k) < s->Colors.size(); ++k)
                add(e.Index, e.Sym, s->Colors[size_t(k)]);
        }
    }
}

void ClearGapFlags(TZelkObject& o) {
    for (uint32_t i = 0; i < o.nItem && i < o.Poly.size(); ++i) {
        o.Poly[i].x &= ~(LeftSidelineGapFlag | VirtualGapFlag);
        o.Poly[i].y &= ~RightSidelineGapFlag;
    }
}

// One derived runnability area in CurObject with CurSymbol, drawn in black.
void DrawRunnabilityArea(TDrawContext& ctx, TRenderDocument& D) {
    if (AnalysisHooks.SetRunnabilityFeaturesMapRendering)
        AnalysisHooks.SetRunnabilityFeaturesMapRendering(D, CurObject, CurSymbol);
    CurColor.black = 255;
    DrawObject(D, 0);
    ctx.Drawn = true;
    ctx.PendingOverlay = true;
}

// Runnability areas that route analysis derived, drawn in black.
void DrawRunnabilityAreaList(TDrawContext& ctx, TRenderDocument& D, const TRenderSymbol* s,
                             const std::vector<TDPoly>& list) {
    CurObject.Otp = otArea;
    if (s)
        CurObject.Sym = s->SymNum;   // the area is drawn with the module's symbol
    for (const TDPoly& poly : list) {
        if (UserAbort)
            return;
        CurObject.CopyPolyFromTDPoly(poly, uint32_t(poly.size()));
        CurSymbol = s;
        DrawRunnabilityArea(ctx, D);
    }
}

// Prepares CurObject, CurSymbol and CurColor for the analysis image being drawn;
// false when the object takes no part in it.
bool PrepareAnalysisObject(TRenderDocument& D, int32_t sym) {
    switch (ColorOutputMode) {
    case comImpassable:
        if (AnalysisHooks.SetImpassableFeaturesMapRendering)
            AnalysisHooks.SetImpassableFeaturesMapRendering(D, CurSymbol, CurColor);
        // Graphic lines under 0.40 mm do not stop a runner.
        return !(sym == symGraphicObject && CurObject.LineWidth < 40);
    case comFillBounded:
        if (AnalysisHooks.SetAreaBoundingFeaturesMapRendering)
            AnalysisHooks.SetAreaBoundingFeaturesMapRendering(D, CurObject, CurSymbol, CurColor);
        // A bounding line is drawn whole, without its gaps.
        if (CurObject.Otp == otLine && CurObject.nItem > 2)
            ClearGapFlags(CurObject);
        return true;
    case comRunnability:
        if (AnalysisHooks.SetRunnabilityFeaturesMapRendering)
            AnalysisHooks.SetRunnabilityFeaturesMapRendering(D, CurObject, CurSymbol);
        CurColor.black = 255;
        return true;
    default:
        return true;
    }
}

// A shared object recorded for this colour pass, played into the band's
// context: false when it is not recorded (yet).
bool PlaySharedObject(TSharedObjectDrawings& shared, int64_t slot) {
    if (shared.States[size_t(slot)].load(std::memory_order_acquire) != 2)
        return false;
    OutputDC->Play(*shared.Records[size_t(slot)]);
    ForgetDeviceState();
    return true;
}

// A finished record in no more room than it holds: the records of a whole
// view add up to tens of megabytes, and a grown vector keeps up to half its
// room spare. The same view drawn again fills them to the same size, so
// only its first drawing moves them.
void FitRecord(Platform::TDrawingRecord& record) {
    record.Calls.shrink_to_fit();
    record.Points.shrink_to_fit();
}

// CurObject drawn for this colour pass into a record, over every row as one
// thread draws it, and the record played into the band's context. False, and
// nothing drawn, while another band records it or when it cannot be
// recorded: the band draws it itself then, from the object read again.
bool RecordSharedObject(TRenderDocument& D, TSharedObjectDrawings& shared, int64_t slot) {
    uint8_t state = 0;
    if (!shared.States[size_t(slot)].compare_exchange_strong(state, 1, std::memory_order_acq_rel))
        return state == 2 && PlaySharedObject(shared, slot);
    std::unique_ptr<Platform::TDrawingRecord>& kept = shared.Records[size_t(slot)];
    if (!kept)
        kept = std::make_unique<Platform::TDrawingRecord>();
    Platform::TDrawingRecord& record = *kept;
    record.Clear();
    {
        // The drawing threads stay for the program's run, and so does each one's recorder.
        thread_local Platform::TDeviceContext* const recorder = new Platform::TDeviceContext;
        recorder->Record(&record);
        struct TBack {
            Platform::TDeviceContext* DC = OutputDC;
            TRasterRows Rows = BandRows;
            ~TBack() {
                recorder->Record(nullptr);
                OutputDC = DC;
                BandRows = Rows;
                ForgetDeviceState();
            }
        } back;
        OutputDC = recorder;
        BandRows = TRasterRows();
        ForgetDeviceState();
        try {
            DrawObject(D, 0);
        } catch (...) {
            record.Failed = true;
            shared.States[size_t(slot)].store(3, std::memory_order_release);
            throw;
        }
    }
    if (!record.Failed)
        FitRecord(record);
    shared.States[size_t(slot)].store(record.Failed ? 3 : 2, std::memory_order_release);
    if (record.Failed)
        return false;
    OutputDC->Play(record);
    ForgetDeviceState();
    return true;
}

void DrawObjectsCmykColor(TDrawContext& ctx, TRenderDocument& D, TPassState& st) {
    if (D.HideMap())
        return;
    try {
        // Derived areas belong to the chosen colour's pass, not to the image objects' one.
        if (ColorOutputMode == comRunnability && ActColor != symImageObject && AnalysisHooks.RunnabilityDerivedAreas) {
            const TRunnabilityAreas derived = AnalysisHooks.RunnabilityDerivedAreas(D);
            if (derived.CrossingSectionArea) {
                CurObject.CopyFrom(*derived.CrossingSectionArea);
                CurSymbol = D.GetSymInfo(CurObject.Sym);
                DrawRunnabilityArea(ctx, D);
                return;
            }
            if (derived.Polygons)
                DrawRunnabilityAreaList(ctx, D, derived.Symbol, *derived.Polygons);
        }
        const bool shifted = D.IsNewKmdMapOffset();
        TSharedObjectDrawings* const shared = ctx.BandDocument == &D ? ctx.Shared : nullptr;
        for (size_t l = 0; l < st.Lists.size(); ++l) {
            const TColorObjectList& list = st.Lists[l];
            if (list.Colour != ActColor && list.Colour != symGraphicObject)
                continue;
            for (const auto& [index, sym] : list.Entries) {
                if (UserAbort)
                    return;
                const TRenderSymbol* s = D.GetSymInfo(sym);
                if (!s || !s->IsStatusVisible() || !PassesAnalysisFilter(D, *s))
                    continue;
                // Graphic objects are the colour of their own: only symbolised ones are shared.
                const int64_t slot = shared && list.Colour == ActColor ? shared->Slot(index, l) : -1;
                if (slot >= 0 && PlaySharedObject(*shared, slot)) {
                    CurrentObjectIndex = index;
                    ctx.Drawn = true;
                    ctx.PendingOverlay = true;
                    continue;
                }
                if (!D.GetObject(index, CurObject))
                    continue;
                if (shifted && !D.KmdBackgroundMapAdjust(CurObject))
                    return;
                CurSymbol = s;
                if (!PrepareAnalysisObject(D, sym))
                    continue;
                if (list.Colour == symGraphicObject && CurObject.Col != ActColor)
                    continue;
                CurrentObjectIndex = index;
                if (slot < 0 || !RecordSharedObject(D, *shared, slot)) {
                    if (slot >= 0) {
                        if (!D.GetObject(index, CurObject))
                            continue;
                        CurSymbol = s;
                    }
                    DrawObject(D, 0);
                }
                ctx.Drawn = true;
                ctx.PendingOverlay = true;
            }
            // Graphic objects of a colour lie below its symbolised objects.
            if (list.Colour == ActColor)
                return;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage("Redraw.DrawMap.DrawObjectsCmykColor", QString::fromUtf8(e.what()));
    }
}

void DrawObjectsOfActColor(TDrawContext& ctx, TRenderDocument& D) {
    if (D.HideMap())
        return;
    try {
        const bool shifted = D.IsNewKmdMapOffset();
        if (shifted)
            D.SetKmdBackgroundMapOffsetShift();
        uint32_t cursor = 0;
        TRenderEntry e;
        while (NextObjectOf(ctx, D, cursor, e)) {
            if (UserAbort)
                return;
            const TRenderSymbol* s = D.GetSymInfo(e.Sym);
            if (!s || !s->IsStatusVisible())
                continue;
            const bool uses = e.Sym == symGraphicObject ? e.Col == ActColor : e.Sym >= 0 && s->UsesColor(ActColor);
            if (!uses || !D.GetObject(e.Index, CurObject))
                continue;
            if (shifted && !D.KmdBackgroundMapAdjust(CurObject))
                return;
            CurSymbol = s;
            CurrentObjectIndex = e.Index;
            DrawObject(D, 0);
            ctx.Drawn = true;
            ctx.PendingOverlay = true;
            if (ctx.AbortPoll)
                ctx.AbortPoll();
        }
    } catch (const std::exception&) {
        // ends the loop silently
    }
}

void FlushOverlay(TDrawContext& ctx, TPassState& st, int32_t opacity) {
    CopyTransparentV(ctx.Width, ctx.Height, RasterBuffers[st.BaseIndex + 1], RasterBuffers[st.BaseIndex], opacity,
                     1.0);
}

void ColorPass(TDrawContext& ctx, TRenderDocument& D, TPassState& st, int32_t c) {
    st.Opacity = std::clamp(GetIntField(D.ColorString(c), QLatin1Char('t'), 100), 0, 100);
    if (!IsAnalysisColorMode() && (st.Opacity != st.PrevOpacity || st.Opacity < 100)) {
        // Every translucent colour is blended on its own.
        Deselect(ctx);
        st.Selected = false;
        if (ctx.PendingOverlay && st.PrevOpacity < 100)
            FlushOverlay(ctx, st, st.PrevOpacity);
        ctx.PendingOverlay = false;
    }
    CopyProgressToTarget(ctx);
    int32_t number;
    TCmyk cmyk;
    D.GetColorInfo(c, number, cmyk);
    ActColor = number;
    if (!st.Selected) {
        if (st.Opacity == 100 || IsAnalysisColorMode())
            GetRasterBuf(st.BaseIndex, 0);
        else
            GetRasterBuf(st.BaseIndex + 1, 253);
        SelectBuffer(ctx, CurRasterIndex);
        st.Selected = true;
    }
    TCmyk out{0, 0, 0, 0};
    if (ColorOutputMode == comNormal || ColorOutputMode == comCoursePrint)
        out = cmyk;
    else if (ColorOutputMode == comAllBlack)
        out.black = 255;
    if (st.Factor >= 0 && st.Factor < 1) {
        out.cyan = uint8_t(RoundToInt(st.Factor * out.cyan));
        out.magenta = uint8_t(RoundToInt(st.Factor * out.magenta));
        out.yellow = uint8_t(RoundToInt(st.Factor * out.yellow));
        out.black = uint8_t(RoundToInt(st.Factor * out.black));
    }
    CurColor = out;
    if (st.Opacity > 0)
        DrawObjectsCmykColor(ctx, D, st);
    st.PrevOpacity = st.Opacity;
}

// Only regular files are read (links followed); anything else counts as missing.
bool BackgroundMapFileMissing(const QString& file) { return !QFileInfo(file).isFile(); }

// The same existing file by its canonical path.
bool SameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// The document, or a document of that file, is already being drawn.
bool InChain(const TDocumentChain* chain, const TRenderDocument* d, const QString& file) {
    for (const TDocumentChain* c = chain; c; c = c->Next)
        if (c->Document == d || SameFile(c->Document->FileName(), file))
            return true;
    return false;
}

void WarnMissingBackgroundMap(const QString& file, const TRenderDocument& D) {
    WarningMessage(FillSemicolonPlaceholders(s_BackgroundMapWasNotFoundOpenToSearchOrHideBackgroundMap,
                                             QFileInfo(file).fileName(), QFileInfo(D.FileName()).fileName()),
                   QString(), 0);
}

void DrawSpotColors(TDrawContext& ctx, TRenderDocument& D, TPassState& st, bool DrawObjects) {
    bool first = true;
    for (int32_t s = D.SpotColorCount() - 1; s >= 0; --s) {
        const QString spot = D.SpotColorString(s);
        const TCmyk spotCmyk = GetCmykField(spot);
        CopyProgressToTarget(ctx);
        const bool included = ColorOutputMode == comSeparation || ColorOutputMode == comSeparationExport
                                  ? D.SpotColorSelectedForExport(s)
                                  : GetBoolField(spot, QLatin1Char('v'), true);
        if (!included)
            continue;
        ctx.PendingOverlay = false;
        QString missing;
        if (!D.BackgroundMapsHidden()) {
            const QStringList maps = D.BackgroundMapList();
            bool firstMap = true;
            for (int32_t i = int32_t(maps.size()) - 1; i >= 0; --i) {
                const QString& bm = maps[i];
                if (!GetBoolField(bm, QLatin1Char('s'), true))
                    continue;
                const QString file = ExpandToFileFolder(GetFirstField(bm), D.FileName());
                if (BackgroundMapFileMissing(file)) {
                    missing = file;
                    break;
                }
                const QString suffix = QFileInfo(file).suffix().toLower();
                if (suffix == QLatin1String("kmd") || suffix == QLatin1String("ekmd") || !LayerDrawers.DrawBackgroundMap)
                    continue;
                const double f = st.Factor * (1 - GetIntField(bm, QLatin1Char('d'), 0) / 100.0);
                const bool blockOut = GetBoolField(bm, QLatin1Char('q'), false);
                const QString plate = GetStrField(bm, QLatin1Char('p'));
                if (plate == GetFirstField(spot) && !blockOut) {
                    if (firstMap) {
                        GetRasterBuf(st.BaseIndex, 0);
                        SelectBuffer(ctx, st.BaseIndex);
                        LayerDrawers.DrawBackgroundMap(ctx, D, i, f);
                        firstMap = false;
                    } else {
                        GetRasterBuf(st.BaseIndex + 1, 255);
                        SelectBuffer(ctx, st.BaseIndex + 1);
                        LayerDrawers.DrawBackgroundMap(ctx, D, i, f);
                        Deselect(ctx);
                        CopyTransparent(ctx.Width, ctx.Height, RasterBuffers[st.BaseIndex + 1],
                                        RasterBuffers[st.BaseIndex]);
                    }
                } else if (blockOut) {
                    GetRasterBuf(st.BaseIndex + 1, 255);
                    SelectBuffer(ctx, st.BaseIndex + 1);
                    LayerDrawers.DrawBackgroundMap(ctx, D, i, f);
                    Deselect(ctx);
                    if (plate != GetFirstField(spot))
                        Subtract(ctx.Width, ctx.Height, RasterBuffers[st.BaseIndex + 1], RasterBuffers[st.BaseIndex]);
                    else
                        SubtractC(ctx.Width, ctx.Height, RasterBuffers[st.BaseIndex + 1], RasterBuffers[st.BaseIndex]);
                }
                GetRasterBuf(st.BaseIndex, 0);
            }
        }
        GetRasterBuf(st.BaseIndex, 0);
        SelectBuffer(ctx, st.BaseIndex);
        if (DrawObjects) {
            for (int32_t c = D.ColorCount() - 1; c >= 0 && !UserAbort; --c) {
                int32_t number;
                TCmyk cmyk;
                D.GetColorInfo(c, number, cmyk);
                ActColor = number;
                int32_t perc = 0;
                if (!D.GetSpotColorPerc(c, s, perc))
                    continue;
                TCmyk out{0, 0, 0, 0};
                if (ColorOutputMode == comNormal || ColorOutputMode == comCoursePrint) {
                    const double k = st.Factor * perc / 200.0;
                    out = TCmyk{uint8_t(RoundToInt(spotCmyk.cyan * k)), uint8_t(RoundToInt(spotCmyk.magenta * k)),
                                uint8_t(RoundToInt(spotCmyk.yellow * k)), uint8_t(RoundToInt(spotCmyk.black * k))};
                } else if (ColorOutputMode == comSeparation || ColorOutputMode == comSeparationExport) {
                    out.black = uint8_t(RoundToInt(perc / 200.0 * 255));   // a grey-scale plate
                } else if (ColorOutputMode == comAllBlack) {
                    out.black = 255;
                }
                CurColor = out;
                DrawObjectsOfActColor(ctx, D);
            }
        }
        Deselect(ctx);
        if (ctx.PendingOverlay) {
            // The first plate stays; every further one is drawn one raster higher and added onto it.
            if (first) {
                ++st.BaseIndex;
                GetRasterBuf(std::min(st.BaseIndex, 3), 255);
                st.BaseIndex = std::min(st.BaseIndex, 3);
                first = false;
            } else {
                CopyTransparent(ctx.Width, ctx.Height, RasterBuffers[st.BaseIndex], RasterBuffers[st.BaseIndex - 1]);
            }
        }
        if (!missing.isEmpty()) {
            WarnMissingBackgroundMap(missing, D);
            break;
        }
    }
}

void DrawWhiteAreaForControlDescription(TDrawContext& ctx, TRenderDocument& D) {
    try {
        if (!D.WhiteAreaBehindControlDescriptions())
            return;
        const TRenderSymbol* s = D.GetSymInfo(760000);
        if (!s || s->nColors < 1 || s->Colors.empty() || s->Otp != 3 || !s->IsStatusVisible())
            return;
        Deselect(ctx);
        GetRasterBuf(1, 255);
        SelectBuffer(ctx, 1);
        CurColor = TCmyk{255, 255, 255, 255};
        ActColor = s->Colors[0];
        const bool shifted = D.IsNewKmdMapOffset();
        if (shifted)
            D.SetKmdBackgroundMapOffsetShift();
        TPassState st;
        BuildColorObjectLists(ctx, D, st);
        bool placed = true;
        for (const TColorObjectList& list : st.Lists) {
            if (!placed)
                break;
            if (list.Colour != ActColor && list.Colour != symGraphicObject)
                continue;
            for (const auto& [index, sym] : list.Entries) {
                const TRenderSymbol* os = D.GetSymInfo(sym);
                if (!os || !os->IsStatusVisible() || !D.GetObject(index, CurObject))
                    continue;
                if (shifted && !(placed = D.KmdBackgroundMapAdjust(CurObject)))
                    break;
                if (list.Colour == symGraphicObject && CurObject.Col != ActColor)
                    continue;
                CurSymbol = os;
                DrawObject(D, 0);
                if (ctx.AbortPoll)
                    ctx.AbortPoll();
            }
        }
        Deselect(ctx);
        Subtract(ctx.Width, ctx.Height, RasterBuffers[1], RasterBuffers[0]);
        GetRasterBuf(0, 0);
        SelectBuffer(ctx, 0);
    } catch (const std::exception& e) {
        InternalErrorMessage("Redraw.DrawWhiteAreaForControlDescription", QString::fromUtf8(e.what()));
    }
}

void DrawObjectsByColor(TDrawContext& ctx, TRenderDocument& D, double Factor, bool Transparent, bool DrawObjects) {
    if (!ctx.InBand)
        D.SetKeyLine(false);   // the bands' drawing did it before they began
    SetHatchAreas(OutputDevice == odScreen && ColorOutputMode == comNormal ? D.HatchAreas() : false);
    TPassState st;
    st.Factor = Factor;
    const int32_t viewMode = D.ViewMode();
    if ((viewMode == 2 || viewMode == 3 || Transparent) && !IsAnalysisColorMode()) {
        st.BaseIndex = 1;
        GetRasterBuf(1, 255);
    }
    ctx.LastCopy = NowMs();
    ctx.PendingOverlay = false;
    GetRasterBuf(st.BaseIndex, 0);
    st.OldImage = ctx.MemDC ? ctx.MemDC->SelectImage(BufferImage(ctx, st.BaseIndex)) : nullptr;
    st.Selected = true;
    if (D.IsNewKmdMapOffset())
        D.SetKmdBackgroundMapOffsetShift();
    KeyLineColor.black = uint8_t(RoundToInt(Factor * 255));

    if (viewMode == 1 || ColorOutputMode == comSeparation || ColorOutputMode == comSeparationExport) {
        DrawSpotColors(ctx, D, st, DrawObjects);
        if (ctx.MemDC)
            ctx.MemDC->SelectImage(st.OldImage);
        return;
    }
    if (DrawObjects || (ctx.SingleLayoutObject && ctx.LayoutIndex >= 0)) {
        if (DrawObjects) {
            BuildColorObjectLists(ctx, D, st);
            ActColor = symImageObject;   // image objects lie below everything
            DrawObjectsCmykColor(ctx, D, st);
            if (LayerDrawers.DrawThematicLayers && LayerDrawers.DrawThematicLayers(ctx, st, D)) {
                // the thematic layers replace the colour passes
            } else if (ColorOutputMode == comRunnability) {
                if (AnalysisHooks.SelectedRunnabilityColorIndex && AnalysisHooks.SelectedRunnabilityColorIndex(D) >= 0)
                    ColorPass(ctx, D, st, AnalysisHooks.SelectedRunnabilityColorIndex(D));
            } else {
                for (int32_t c = D.ColorCount() - 1; c >= 0 && !UserAbort; --c) {
                    ColorPass(ctx, D, st, c);
                    if (NowMs() - ctx.LastCopy > ProgressInterval && ctx.AbortPoll)
                        ctx.AbortPoll();
                }
            }
            if ((ColorOutputMode == comNormal || ColorOutputMode == comCoursePrint) && LayerDrawers.DrawLayoutObjects) {
                ActColor = symLayoutObject;
                LayerDrawers.DrawLayoutObjects(ctx, st, D, LayoutObjectCount(D) - 1, 0);
            }
        } else if ((ColorOutputMode == comNormal || ColorOutputMode == comCoursePrint) &&
                   LayerDrawers.DrawLayoutObjects) {
            LayerDrawers.DrawLayoutObjects(ctx, st, D, ctx.LayoutIndex, ctx.LayoutIndex);
        }
    }
    if (SpareLists.empty())
        st.Lists.swap(SpareLists);
    st.Lists.clear();
    Deselect(ctx);
    // What was drawn last decides: a translucent layout or thematic object
    // after opaque colours still waits in the overlay.
    if (ctx.PendingOverlay && st.PrevOpacity < 100 && !IsAnalysisColorMode())
        FlushOverlay(ctx, st, st.PrevOpacity);
    if (ctx.MemDC)
        ctx.MemDC->SelectImage(st.OldImage);
}

void DrawSketch(TDrawContext& ctx, TRenderDocument& D, int32_t buffer, int32_t opacity) {
    if (!LayerDrawers.DrawSketchLayer)
        return;
    Deselect(ctx);
    LayerDrawers.DrawSketchLayer(ctx, D, buffer, opacity);
    Deselect(ctx);
}

void FillArea(TRasterBuffer& b, int32_t w, int32_t h, uint8_t value) {
    const uint32_t word = 0xFF000000u | uint32_t(value) << 16 | uint32_t(value) << 8 | value;
    w = std::min(w, b.Width());
    h = std::min(h, b.Height());
    if (w <= 0 || h <= 0)
        return;
    uint8_t* bits = b.Row(0);
    const qsizetype stride = b.Image.bytesPerLine();
    RenderWorkers::ForRanges(0, h, 64, [=](int32_t first, int32_t end) {
        for (int32_t y = first; y < end; ++y) {
            uint32_t* p = reinterpret_cast<uint32_t*>(bits + y * stride);
            FillPixels(p, size_t(w), word);
        }
    }, RenderWorkers::StreamingThreads);
}

// Restores the drawing state DrawMap changes, also when it is left by an exception.
struct TSavedState {
    int32_t Device = OutputDevice;
    double ZX = ZoomX, ZY = ZoomY;
    int32_t OX = OffsetX, OY = OffsetY, Bezier = BezierTolerance, Flatten = MinFlattenTolerance;
    Platform::TDeviceContext* DC = OutputDC;
    LRect View = ViewRect;
    ~TSavedState() {
        OutputDevice = Device;
        ZoomX = ZX;
        ZoomY = ZY;
        OffsetX = OX;
        OffsetY = OY;
        BezierTolerance = Bezier;
        MinFlattenTolerance = Flatten;
        OutputDC = DC;
        ViewRect = View;
    }
};

}

void DrawColorPass(TDrawContext& Context, TRenderDocument& D, TPassState& State, int32_t c) {
    ColorPass(Context, D, State, c);
}

void SelectRaster(TDrawContext& Context, int32_t Index) { SelectBuffer(Context, Index); }
void DeselectRaster(TDrawContext& Context) { Deselect(Context); }

void DrawWithOpacity(TDrawContext& ctx, TPassState& st, TRenderDocument& D, int32_t o, int32_t Pass) {
    o = std::clamp(o, 0, 100);
    if (o != st.PrevOpacity || o < 100) {
        Deselect(ctx);
        st.Selected = false;
        if (ctx.PendingOverlay && st.PrevOpacity < 100)
            FlushOverlay(ctx, st, st.PrevOpacity);
        ctx.PendingOverlay = false;
    }
    CopyProgressToTarget(ctx);
    if (!st.Selected) {
        if (o != 100)
            GetRasterBuf(st.BaseIndex + 1, 253);
        else
            GetRasterBuf(st.BaseIndex, 0);
        SelectBuffer(ctx, CurRasterIndex);
        st.Selected = true;
    }
    if (o > 0) {
        DrawObject(D, Pass);
        ctx.Drawn = true;
        ctx.PendingOverlay = true;
    }
    st.PrevOpacity = o;
    st.Opacity = o;
}

void CopyProgressToTarget(TDrawContext& ctx) {
    if (OutputDevice != odScreen || ctx.DoubleSize || !ctx.MemDC || !ctx.SavedDC)
        return;
    if (NowMs() - ctx.LastCopy <= ProgressInterval)
        return;
    QImage* current = ctx.MemDC->SelectImage(&RasterBuffers[0].Image);
    const QRect& r = ctx.Rect;
    const int32_t f = std::max(1, ctx.StretchFactor);
    ctx.MemDC->CopyTo(*ctx.SavedDC, QRect(r.left() * f, r.top() * f, r.width() * f, r.height() * f),
                      QRect(0, 0, r.width(), r.height()));
    ctx.MemDC->SelectImage(current);
    ctx.LastCopy = NowMs();
}

void DrawObject(TRenderDocument& D, int32_t Pass) {
    const TObjectDrawers& d = ObjectDrawers;
    switch (CurObject.Otp) {
    case otPoint:
    case otCircle:
    case otDot:
        if (d.DrawPointObject)
            d.DrawPointObject(D, Pass, 0);
        return;
    case otLine:
        if (d.DrawLineObject)
            d.DrawLineObject(D);
        return;
    case otArea:
        if (d.DrawAreaObject)
            d.DrawAreaObject(D, Pass);
        return;
    case otUnformattedText:
    case otFormattedText:
        if (d.DrawTextObject)
            d.DrawTextObject(D);
        return;
    case otLineText:
        if (d.DrawLineTextObject)
            d.DrawLineTextObject(D);
        return;
    case otRectangle:
        if (d.DrawRectangleObject)
            d.DrawRectangleObject(D);
        return;
    default:
        InternalErrorMessage("Redraw.DrawObject: unexpected object type\r\nFilename: " + D.FileName() + "\r\n" +
                             "ActObjectIndex: " + QString::number(CurrentObjectIndex) + "\r\n" +
                             "Symbol number: " + QString::number(CurObject.Sym) + "\r\n" +
                             "Object type: " + QString::number(CurObject.Otp) + "\r\n");
    }
}

namespace {

// Step 3 of a document's drawing: its background maps, bottom to top.
void DrawBackgroundMaps(TDrawContext& ctx, TRenderDocument& D, double Factor, int32_t Depth,
                        const TDocumentChain& node) {
    const int32_t viewMode = D.ViewMode();
    const bool backgroundMode = ColorOutputMode == comNormal || ColorOutputMode == comImpassable ||
                                ColorOutputMode == comRunnability;
    if (!D.BackgroundMapsHidden() && backgroundMode && viewMode != 1 &&
        (OutputDevice == odScreen || !ctx.SingleLayoutObject)) {
        const QStringList maps = D.BackgroundMapList();
        for (int32_t i = int32_t(maps.size()) - 1; i >= 0 && !UserAbort; --i) {
            const QString& bm = maps[i];
            const QString file = ExpandToFileFolder(GetFirstField(bm), D.FileName());
            const double f = Factor * (1 - GetIntField(bm, QLatin1Char('d'), 0) / 100.0);
            const bool visible = GetBoolField(bm, QLatin1Char('s'), true);
            const bool shown = ((viewMode == 0 || viewMode == 2) && visible) ||
                               (viewMode == 3 && visible && GetBoolField(bm, QLatin1Char('r'), false));
            if (!shown || IsHiddenForSession(D, THiddenList::BackgroundMaps, bm))
                continue;
            if (BackgroundMapFileMissing(file)) {
                WarnMissingBackgroundMap(file, D);
                continue;
            }
            const QString suffix = QFileInfo(file).suffix().toLower();
            const bool transparent = GetBoolField(bm, QLatin1Char('t'), false);
            if (suffix == QLatin1String("kmd") || suffix == QLatin1String("ekmd")) {
                // A map reached again through other maps is not opened again.
                if (InChain(&node, nullptr, file))
                    continue;
                if (TRenderDocument* bd = D.OpenBackgroundMapDocument(file)) {
                    DrawDocument(ctx, *bd, f, transparent, Depth + 1, &node);
                    D.ReleaseBackgroundMapDocument(bd);
                }
                continue;
            }
            if (IsAnalysisColorMode() || !LayerDrawers.DrawBackgroundMap)
                continue;
            const bool blockOut = GetBoolField(bm, QLatin1Char('q'), false);
            const bool sketchImage = GetBoolField(bm, QLatin1Char('f'), false);
            if (!transparent) {
                if (blockOut)
                    continue;   // block-out maps only take part in spot-colour output
                GetRasterBuf(0, 0);
                SelectBuffer(ctx, 0);
                LayerDrawers.DrawBackgroundMap(ctx, D, i, f);
                continue;
            }
            GetRasterBuf(1, sketchImage ? 253 : 255);
            SelectBuffer(ctx, 1);
            LayerDrawers.DrawBackgroundMap(ctx, D, i, f);
            Deselect(ctx);
            if (blockOut)
                SubtractC(ctx.Width, ctx.Height, RasterBuffers[1], RasterBuffers[0]);
            else if (sketchImage)
                CopyTransparentV(ctx.Width, ctx.Height, RasterBuffers[1], RasterBuffers[0], 90, f);
            else
                CopyTransparent(ctx.Width, ctx.Height, RasterBuffers[1], RasterBuffers[0]);
            GetRasterBuf(0, 0);
            SelectBuffer(ctx, 0);
        }
        D.BackgroundMapsDrawn();
    }
}

bool SketchBehindMap(const TRenderDocument& D) {
    const int32_t viewMode = D.ViewMode();
    return (viewMode == 2 || viewMode == 3) && DisplaySketchLayerBehindMap;
}

}

void DrawDocument(TDrawContext& ctx, TRenderDocument& D, double Factor, bool Transparent, int32_t Depth,
                  const TDocumentChain* Chain) {
    if (InChain(Chain, &D, D.FileName()))
        return;   // a map that shows itself is drawn once
    const TDocumentChain node{Chain, &D};
    const int32_t viewMode = D.ViewMode();
    if (!ctx.InBand)
        D.SetActViewAsRectangle(ctx.DoubleSize);

    // A band draws the objects alone: the layers below and above them are
    // drawn whole by the drawing's own thread, before and after the bands.
    if (!ctx.InBand)
        DrawBackgroundMaps(ctx, D, Factor, Depth, node);

    const bool behindSketch = SketchBehindMap(D);
    if (!IsAnalysisColorMode() && behindSketch && Depth == 0 && !ctx.InBand)
        DrawSketch(ctx, D, 0, SketchLayerOpacity);

    if (ColorOutputMode != comSketchImage) {
        DrawWhiteAreaForControlDescription(ctx, D);
        const bool drawObjects = OutputDevice == odScreen ||
                                 (Depth == 0 ? !TopObjectsAsVectors : !BackgroundMapObjectsAsVectors);
        DrawObjectsByColor(ctx, D, Factor, Transparent, drawObjects);
    }

    if (!IsAnalysisColorMode()) {
        if (ColorOutputMode != comSketchImage) {
            if (Depth > 0)
                DrawSketch(ctx, D, Transparent || viewMode == 2 || viewMode == 3 ? 1 : 0, RoundToInt(Factor * 90));
            Deselect(ctx);
            if (viewMode == 2 || viewMode == 3) {
                const int32_t mapWhich = viewMode == 2 ? 0 : 2, backWhich = viewMode == 2 ? 1 : 3;
                const int32_t map = std::min(D.DraftPerc(mapWhich), 100);
                const int32_t back = std::min(D.DraftPerc(backWhich), 100);
                if (!ctx.InBand) {
                    D.SetDraftPerc(mapWhich, map);
                    D.SetDraftPerc(backWhich, back);
                }
                CopyDraft(ctx.Width, ctx.Height, map, back);
            } else if (Transparent) {
                CopyTransparent(ctx.Width, ctx.Height, RasterBuffers[1], RasterBuffers[0]);
            }
            GetRasterBuf(0, 0);
            SelectBuffer(ctx, 0);
        }
        if (Depth == 0 && !behindSketch && !ctx.InBand)
            DrawSketch(ctx, D, 0, SketchLayerOpacity);
    }
    GetRasterBuf(0, 0);
    SelectBuffer(ctx, 0);
}

namespace {

// The mean of four pixels, colour by colour, rounded down; the fourth byte is 0.
inline uint32_t MeanOfFour(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Blue and red, then green, summed in 16-bit lanes that cannot overflow.
    constexpr uint32_t m = 0x00FF00FFu;
    const uint32_t br = (a & m) + (b & m) + (c & m) + (d & m);
    const uint32_t g = ((a >> 8) & 0xFF) + ((b >> 8) & 0xFF) + ((c >> 8) & 0xFF) + ((d >> 8) & 0xFF);
    return ((br >> 2) & m) | ((g >> 2) << 8);
}

// Row `top` and row `bottom` halved into cols pixels of out, each the
// MeanOfFour of its four.
void HalveRowPair(const uint32_t* top, const uint32_t* bottom, uint32_t* out, int32_t cols) {
    int32_t g = 0;
#if defined(__SSE2__)
    // Four pixels at a time: the colours of pixels side by side summed in
    // 16-bit lanes, the pairs then taken apart as even and odd words.
    const __m128i m = _mm_set1_epi32(0x00FF00FF), low = _mm_set1_epi32(0xFF);
    const auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto pairs = [](__m128i a, __m128i b) {
        const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
        return _mm_add_epi16(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                             _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
    };
    for (; g + 4 <= cols; g += 4) {
        const __m128i t0 = load(top + 2 * g), t1 = load(top + 2 * g + 4);
        const __m128i b0 = load(bottom + 2 * g), b1 = load(bottom + 2 * g + 4);
        const __m128i br = pairs(_mm_add_epi16(_mm_and_si128(t0, m), _mm_and_si128(b0, m)),
                                 _mm_add_epi16(_mm_and_si128(t1, m), _mm_and_si128(b1, m)));
        const __m128i gr = pairs(_mm_add_epi16(_mm_and_si128(_mm_srli_epi32(t0, 8), m),
                                               _mm_and_si128(_mm_srli_epi32(b0, 8), m)),
                                 _mm_add_epi16(_mm_and_si128(_mm_srli_epi32(t1, 8), m),
                                               _mm_and_si128(_mm_srli_epi32(b1, 8), m)));
        const __m128i mean = _mm_or_si128(_mm_srli_epi16(br, 2),
                                          _mm_slli_epi32(_mm_and_si128(_mm_srli_epi16(gr, 2), low), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + g), mean);
    }
#endif
    for (; g < cols; ++g)
        out[g] = MeanOfFour(top[2 * g], top[2 * g + 1], bottom[2 * g], bottom[2 * g + 1]);
}

// The halved picture (rows × cols, put aside) into the top-left quarter of
// raster 0's pixels, each pixel keeping its fourth byte; grain rows a piece.
void PutHalvesBack(uint8_t* bits, qsizetype stride, const uint32_t* halves, int32_t rows, int32_t cols,
                   int32_t grain) {
    RenderWorkers::ForRanges(0, rows, grain, [bits, stride, halves, cols](int32_t first, int32_t end) {
        for (int32_t c = first; c < end; ++c) {
            uint32_t* row = reinterpret_cast<uint32_t*>(bits + c * stride);
            const uint32_t* o = halves + size_t(c) * size_t(cols);
            for (int32_t g = 0; g < cols; ++g)
                row[g] = (row[g] & 0xFF000000u) | o[g];
        }
    }, RenderWorkers::StreamingThreads);
}

// The halved picture on its way back into raster 0, kept for the next
// drawing: one for the bands and HalveBuffer, which never halve the same
// drawing, so that a window that has drawn both ways holds one copy.
std::vector<uint32_t>& BandHalves() {
    thread_local std::vector<uint32_t> halves;
    return halves;
}

}

void HalveBuffer(int32_t Width, int32_t Height) {
    TRasterBuffer& b = RasterBuffers[0];
    if (b.IsNull())
        return;
    Width = std::min(Width, b.Width());
    Height = std::min(Height, b.Height());
    const int32_t rows = Height / 2, cols = Width / 2;
    if (rows <= 0 || cols <= 0)
        return;
    uint8_t* bits = b.Row(0);
    const qsizetype stride = b.Image.bytesPerLine();
    // Row c takes rows 2c and 2c + 1: the halves go aside first, so that
    // the rows can be done in any order, then into the top-left quarter,
    // each pixel keeping its fourth byte.
    std::vector<uint32_t>& halves = BandHalves();
    halves.resize(size_t(rows) * size_t(cols));
    uint32_t* out = halves.data();
    RenderWorkers::ForRanges(0, rows, 16, [=](int32_t first, int32_t end) {
        for (int32_t c = first; c < end; ++c) {
            const uint32_t* r0 = reinterpret_cast<const uint32_t*>(bits + 2 * c * stride);
            const uint32_t* r1 = reinterpret_cast<const uint32_t*>(bits + (2 * c + 1) * stride);
            HalveRowPair(r0, r1, out + size_t(c) * size_t(cols), cols);
        }
    }, RenderWorkers::StreamingThreads);
    PutHalvesBack(bits, stride, out, rows, cols, 16);
}

namespace {

// The screen's colour curves (as UpdateColorCurveTables last set them)
// looked up by red and one other colour: entry 256 r + c is the curve on c
// mixed with red r, entry 65536 + r the curve on red. Kept for the thread's
// next drawing.
const uint8_t* CurvesByRed() {
    thread_local std::vector<uint8_t> t(257 * 256);
    for (int r = 0; r < 256; ++r) {
        const int mix = 512 + ColorMixTable[r];
        for (int c = 0; c < 256; ++c)
            t[size_t(256 * r + c)] = ColorCurveTable[mix + ColorKeepTable[c]];
        t[size_t(65536 + r)] = ColorCurveTable[512 + r];
    }
    return t.data();
}

// The screen's colour curves on a pixel held in a word, by CurvesByRed's
// tables; the fourth byte becomes 0. A pixel corrected byte by byte where
// it is stored is read back from memory after each byte.
inline uint32_t CorrectedWord(uint32_t w, const uint8_t* curves) {
    const uint32_t r = (w >> 16) & 0xFF;
    const uint8_t* byRed = curves + 256 * r;
    return uint32_t(byRed[w & 0xFF]) | uint32_t(byRed[(w >> 8) & 0xFF]) << 8 | uint32_t(curves[65536 + r]) << 16;
}

// The screen's colour curves (CurvesByRed's tables) the drawing running on
// this thread puts on its finished picture; null while none does.
thread_local const uint8_t* RunningDrawingCurves = nullptr;

}

void CopyRasterRows(QImage& Target, QPoint At, int32_t Width, int32_t First, int32_t End, bool Halved) {
    const TRasterBuffer& b = RasterBuffers[0];
    const uint8_t* const curves = RunningDrawingCurves;
    if (b.IsNull() || Target.format() != QImage::Format_RGB32)
        return;
    const int32_t f = Halved ? 2 : 1;
    Width = std::min({Width, b.Width() / f, Target.width() - At.x()});
    First = std::max({First, 0, -At.y()});
    End = std::min({End, b.Height() / f, Target.height() - At.y()});
    if (Width <= 0 || End <= First || At.x() < 0)
        return;
    const uchar* bits = b.Image.constBits();
    const qsizetype stride = b.Image.bytesPerLine();
    for (int32_t r = First; r < End; ++r) {
        uint32_t* out = reinterpret_cast<uint32_t*>(Target.scanLine(At.y() + r)) + At.x();
        const uint32_t* r0 = reinterpret_cast<const uint32_t*>(bits + qsizetype(f * r) * stride);
        if (!Halved) {
            if (!curves)
                std::copy(r0, r0 + Width, out);
            else
                for (int32_t g = 0; g < Width; ++g)
                    out[g] = 0xFF000000u | CorrectedWord(r0[g], curves);
            continue;
        }
        const uint32_t* r1 = reinterpret_cast<const uint32_t*>(bits + qsizetype(2 * r + 1) * stride);
        for (int32_t g = 0; g < Width; ++g) {
            const uint32_t mean = MeanOfFour(r0[2 * g], r0[2 * g + 1], r1[2 * g], r1[2 * g + 1]);
            out[g] = 0xFF000000u | (curves ? CorrectedWord(mean, curves) : mean);
        }
    }
}

void ApplyScreenColorCorrection(int32_t Width, int32_t Height) {
    TRasterBuffer& b = RasterBuffers[0];
    if (b.IsNull())
        return;
    Width = std::min(Width, b.Width());
    Height = std::min(Height, b.Height());
    if (Width <= 0 || Height <= 0)
        return;
    uint8_t* bits = b.Row(0);
    const qsizetype stride = b.Image.bytesPerLine();
    const uint8_t* curves = CurvesByRed();
    RenderWorkers::ForRanges(0, Height, 16, [=](int32_t first, int32_t end) {
        for (int32_t y = first; y < end; ++y) {
            uint32_t* p = reinterpret_cast<uint32_t*>(bits + y * stride);
            for (int32_t x = 0; x < Width; ++x)
                p[x] = (p[x] & 0xFF000000u) | CorrectedWord(p[x], curves);
        }
    }, RenderWorkers::StreamingThreads);
}

void ApplyIntensity(int32_t Width, int32_t Height) {
    TRasterBuffer& b = RasterBuffers[0];
    if (b.IsNull())
        return;
    uint8_t t[256];
    for (int v = 0; v < 256; ++v)
        t[v] = uint8_t(255 - RoundToInt((255 - v) * IntensityPercent / 100.0));
    Width = std::min(Width, b.Width());
    Height = std::min(Height, b.Height());
    if (Width <= 0 || Height <= 0)
        return;
    uint8_t* bits = b.Row(0);
    const qsizetype stride = b.Image.bytesPerLine();
    RenderWorkers::ForRanges(0, Height, 16, [=, &t](int32_t first, int32_t end) {
        for (int32_t y = first; y < end; ++y) {
            uint8_t* p = bits + y * stride;
            for (int32_t i = 0; i < 4 * Width; i = TRasterBuffer::NextByte(i))
                p[i] = t[p[i]];
        }
    }, RenderWorkers::StreamingThreads);
}

namespace {

constexpr int32_t MinBandRows = 16;
// The bands of a view outnumber the threads, which take them in turn: the
// cores of a machine do not all run at one speed, and a thread that runs slow
// leaves its later bands to the others. Each band reads again the objects
// across its edges, so a band shared out this way has rows enough that they
// are few beside its own.
constexpr int32_t BandsPerThread = 8;
// Bands beyond one a thread at least: see DrawInBands.
constexpr int32_t SpareBands = 2;
constexpr int32_t MinSharedBandRows = 32;
// Rows of a band's object rectangle beyond its own: objects whose pixels
// reach a little past their extent (pen ends, smoothing) still draw there.
// Where the extents hold the symbols, only rounding is left to cover: every
// row more reads and draws the objects along both edges of every band twice.
constexpr int32_t BandObjectMargin = 16;
constexpr int32_t BandRoundingMargin = 2;
// What the choice of bands weighs, in reads of one object: the pixels of a
// row of the view's whole width, the set-up of one band, the threads.
constexpr double PixelRowCost = 0.25;
// Pixels of an object's extent on screen (across and down) that cost a band
// drawing it as much again as a small object.
constexpr double ScreenLengthPerRead = 64;
constexpr double BandSetupCost = 20.0;
// What a band spends on an object it shares with the band above, against a
// read: it draws it whole again, its strokes converted and checked against
// the band, and the objects that cross an edge are the larger ones (by the
// instructions a band more costs, on views of whole maps and close-ups alike).
constexpr double ReadAgainCost = 2.3;
// Threads drawing at once slow one another (they share the memory and the
// last cache): by the time a band takes, each thread more about 6 %.
constexpr double ThreadContention = 0.06;
// Handing bands to the drawing threads and waiting for them at all.
constexpr double HandOverCost = 100.0;
// Index blocks a drawing thread reads at least when a view's objects are gathered.
constexpr int32_t MinWalkBlocks = 64;

// What a drawing job hands its bands: the values its caller and DrawMap set
// before the drawing, which every thread keeps on its own.
struct TDrawingInputs {
    int32_t Device = OutputDevice;
    TCmyk Colour = CurColor;
    int32_t Act = ActColor;
    LRect View = ViewRect, Window = WindowRect;
    double Scale = OutputScale;
    int32_t Flatten = MinFlattenTolerance, Width = LineWidthPercent, Intensity = IntensityPercent;
    bool Correction = ColorCorrection, Hatch = HatchAreasOn, Trim = TrimShortEnds;
    double Map = MapScale;
    double ZX = ZoomX, ZY = ZoomY;
    int32_t OX = OffsetX, OY = OffsetY;
    LRect Visible = VisibleMapRect;
    int32_t Bezier = BezierTolerance, MarkPx = MarkSizePx, MarkZelk = MarkSizeZelk, Select = SelectToleranceZelk,
            MarkWidth = MarkLineWidth;
    double Ratio = DevicePixelRatio;
    int32_t Mode = ColorOutputMode;
    TCmyk KeyLine = KeyLineColor;
    bool Exact = LineObjects::ExactLengths;
    double Symbols = SymbolsAlongLines::SymbolScale;
    bool Outlines = GlyphOutlinesOnly;
    bool Fallback = Texts::UseFallbackColor, Measure = Texts::MeasureOnly;
    TTextSym DefaultText = Texts::DefaultTextSym;

    void Apply() const {
        OutputDevice = Device;
        CurColor = Colour;
        ActColor = Act;
        ViewRect = View;
        WindowRect = Window;
        OutputScale = Scale;
        MinFlattenTolerance = Flatten;
        LineWidthPercent = Width;
        IntensityPercent = Intensity;
        ColorCorrection = Correction;
        HatchAreasOn = Hatch;
        TrimShortEnds = Trim;
        MapScale = Map;
        ZoomX = ZX;
        ZoomY = ZY;
        OffsetX = OX;
        OffsetY = OY;
        VisibleMapRect = Visible;
        BezierTolerance = Bezier;
        MarkSizePx = MarkPx;
        MarkSizeZelk = MarkZelk;
        SelectToleranceZelk = Select;
        MarkLineWidth = MarkWidth;
        DevicePixelRatio = Ratio;
        ColorOutputMode = Mode;
        KeyLineColor = KeyLine;
        LineObjects::ExactLengths = Exact;
        SymbolsAlongLines::SymbolScale = Symbols;
        GlyphOutlinesOnly = Outlines;
        Texts::UseFallbackColor = Fallback;
        Texts::MeasureOnly = Measure;
        Texts::DefaultTextSym = DefaultText;
    }
};

template <typename F>
bool IsOwnDrawer(const std::function<F>& f, F* own) {
    F* const* target = f.template target<F*>();
    return target && *target == own;
}

}

// Everything the bands reach is safe to share: the units' own drawers, no
// layout or thematic layer, no analysis hooks, no map drawn in another
// place. Background maps and the sketch layer are drawn before and after the
// bands by the drawing's own thread, whoever draws them.
bool CanShareDrawing(TRenderDocument& D) {
    const TObjectDrawers& d = ObjectDrawers;
    if (!IsOwnDrawer(d.DrawPointObject, &::DrawPointObject) || !IsOwnDrawer(d.DrawLineObject, &::DrawLineObject) ||
        !IsOwnDrawer(d.DrawAreaObject, &::DrawAreaObject) || !IsOwnDrawer(d.DrawTextObject, &::DrawTextObject) ||
        !IsOwnDrawer(d.DrawLineTextObject, &::DrawLineTextObject) ||
        !IsOwnDrawer(d.DrawRectangleObject, &::DrawRectangleObject))
        return false;
    const TLayerDrawers& l = LayerDrawers;
    const TFeatureLayers& own = FeatureLayers;
    if ((l.DrawLayoutObjects && !IsOwnDrawer(l.DrawLayoutObjects, own.DrawLayoutObjects)) ||
        (l.DrawThematicLayers && !IsOwnDrawer(l.DrawThematicLayers, own.DrawThematicLayers)) ||
        AreaObjects::DrawThematicArea ||
        (LineObjects::DrawThematicLine && !IsOwnDrawer(LineObjects::DrawThematicLine, own.DrawThematicLine)) ||
        (PointObjects::DrawThematicChart && !IsOwnDrawer(PointObjects::DrawThematicChart, own.DrawThematicChart)))
        return false;
    // The layers drawn inside the colour passes write the raster directly
    // or keep state of their own: a map that has any is drawn on one thread.
    if (HasLayoutObjects(D) || IsThematicWithLayers(D))
        return false;
    if (IsAnalysisColorMode() || ColorOutputMode == comSketchImage)
        return false;
    // Spot-colour plates draw their background maps inside the colour passes.
    const bool plates = D.ViewMode() == 1 || ColorOutputMode == comSeparation || ColorOutputMode == comSeparationExport;
    return !D.IsNewKmdMapOffset() && !(plates && !D.BackgroundMapsHidden() && !D.BackgroundMapList().isEmpty());
}

std::function<void()> DrawingStateForThread() {
    return [inputs = TDrawingInputs()] { inputs.Apply(); };
}

namespace {

bool CanDrawInBands(TRenderDocument& D) {
    return CanShareDrawing(D) && (OutputDevice == odScreen || OutputDevice == odPrinter || OutputDevice == odBitmap);
}

// One band: rows [Top, Bottom) of the raster, drawn by the calling thread
// with its own device context over the shared pixels.
struct TBand {
    int32_t Top = 0, Bottom = 0;
    // Over the rasters' pixels: their band rows only (OwnRows) or whole.
    QImage Images[4];
    bool OwnRows = false;
    bool Drawn = false;
    QString Error;   // reported by the drawing's own thread
    std::vector<TDeferredMessage> Messages;
};

// Draws one band on a worker thread into raster `index`: its own device
// context over the shared pixels, limited to the band's rows; the band's
// images that are set stand in for the rasters.
void DrawBand(const TDrawContext& whole, const TDrawingInputs& inputs, TBand& band, int32_t index,
              const LRect& objects, const std::function<void(TDrawContext&)>& draw) {
    inputs.Apply();
    SetDeferredMessages(&band.Messages);
    const bool last = band.Bottom >= whole.Height;
    BandRows = TRasterRows{band.Top, last ? RasterBuffers[index].Height() : band.Bottom};
    try {
        Platform::TDeviceContext dc;
        const QRect rows(0, band.Top, RasterBuffers[index].Width(), BandRows.End - band.Top);
        if (band.OwnRows)
            dc.SetImageRows(band.Top, RasterBuffers[index].Height());
        dc.SetBand(&rows);
        TDrawContext ctx;
        ctx.Rect = whole.Rect;
        ctx.DoubleSize = whole.DoubleSize;
        ctx.StretchFactor = whole.StretchFactor;
        ctx.Document = whole.Document;
        ctx.SingleLayoutObject = whole.SingleLayoutObject;
        ctx.LayoutIndex = whole.LayoutIndex;
        ctx.MemDC = &dc;
        ctx.Width = whole.Width;
        ctx.Height = whole.Height;
        for (int32_t i = 0; i < 4; ++i)
            ctx.Images[i] = band.Images[i].isNull() ? nullptr : &band.Images[i];
        ctx.ObjectRect = objects;
        ctx.InBand = true;
        OutputDC = &dc;
        CurRasterIndex = index;
        SelectBuffer(ctx, index);
        SetupDC();
        draw(ctx);
        FreeDC();
        Deselect(ctx);
        OutputDC = nullptr;
        band.Drawn = ctx.Drawn;
    } catch (const std::exception& e) {
        OutputDC = nullptr;
        band.Error = QString::fromUtf8(e.what());
    }
    SetDeferredMessages(nullptr);
    BandRows = TRasterRows();
}

// What the bands reported, on the calling thread once they are done.
void CollectBands(TDrawContext& ctx, const std::vector<TBand>& bands) {
    for (const TBand& b : bands) {
        ctx.Drawn = ctx.Drawn || b.Drawn;
        ShowDeferredMessages(b.Messages);
        if (!b.Error.isEmpty())
            InternalErrorMessage("Redraw.DrawMap", b.Error);
    }
}

// The rasters the objects of D can reach inside the bands (bands never
// make one): the base always; the overlays for translucent colours, the
// draft view's map layer, the white knock-out and the spot-colour plates.
void MakeBandRasters(TRenderDocument& D, bool need[4]) {
    const int32_t viewMode = D.ViewMode();
    const bool plates = viewMode == 1 || ColorOutputMode == comSeparation || ColorOutputMode == comSeparationExport;
    const bool draft = viewMode == 2 || viewMode == 3;
    bool translucent = false;
    for (int32_t c = 0; c < D.ColorCount() && !translucent; ++c)
        translucent = GetIntField(D.ColorString(c), QLatin1Char('t'), 100) < 100;
    need[0] = true;
    need[1] = plates || draft || translucent || D.WhiteAreaBehindControlDescriptions();
    need[2] = plates || (draft && translucent);
    need[3] = plates;
}

// Reused from one drawing to the next: the objects of the view and each
// band's share of them, sized by the largest view drawn lately.
struct TViewObjects {
    std::vector<TBandObject> Entries;
    std::vector<TBandLoad> Loads;
    std::vector<std::vector<uint32_t>> Bands;
    TSharedObjectDrawings Shared;
    // A view far smaller than the one before gives the memory back.
    template <typename T>
    static void Fit(std::vector<T>& v) {
        if (v.capacity() > 4 * v.size() + 4096)
            v.shrink_to_fit();
    }
    void Keep() {
        Fit(Entries);
        // (The loads keep their room: its pages went back before the bands drew.)
        // Records of a view far larger than this one go with their room.
        const size_t slots = Shared.Objects.size() * Shared.Lists;
        if (Shared.Records.size() > 4 * slots + 4096) {
            Shared.Records.resize(slots);
            Shared.Records.shrink_to_fit();
        }
        for (std::vector<uint32_t>& b : Bands)
            Fit(b);
    }
};

// Empties V and gives the whole pages of its room back, the room itself
// kept: what the next drawing writes there comes on fresh pages.
template <typename T>
void GiveBackPages(std::vector<T>& V) {
    static_assert(std::is_trivially_copyable_v<T>);
    V.clear();
    Platform::GiveBackOwnPages(V.data(), V.capacity() * sizeof(T));
}

TViewObjects& ViewObjects() {
    thread_local TViewObjects objects;
    return objects;
}

// The band's share of the view: its rows and a margin, whole width; the
// first and last bands keep the view's own edges, the first the one at its
// top row (the map's lower edge in a mirrored view).
LRect BandObjectRect(const TDrawContext& ctx, int32_t top, int32_t bottom, int32_t margin, bool first, bool last) {
    const LRect rows = Screen2ZelkRect(QRect(0, top - margin, std::max(1, ctx.Width), bottom - top + 2 * margin));
    const bool mirrored = ZoomY > 0;
    LRect r = ViewRect;
    if (!(mirrored ? last : first))
        r.y2 = std::min(r.y2, std::max(rows.y1, rows.y2));
    if (!(mirrored ? first : last))
        r.y1 = std::max(r.y1, std::min(rows.y1, rows.y2));
    return r;
}

// What each band does to its own rows besides drawing them, so that no
// pass over the whole raster waits for every thread before or after the
// bands (on a busy machine each such pass waits for its most held-up
// thread): it clears them right before drawing, and halves them (and puts
// the screen's colour curves on the halves) into Halves right after.
struct TBandFinish {
    bool Clear = false;
    uint8_t Fill = 255;
    int32_t ClearWidth = 0, ClearHeight = 0;   // the area cleared, as FillArea clears it
    bool Halve = false, Correct = false;
    int32_t Cols = 0, Rows = 0;                 // the halved picture, Rows × Cols in Halves
    std::vector<uint32_t>* Halves = nullptr;
    const uint8_t* Curves = nullptr;            // CurvesByRed's, where Correct
    bool Done = false;                          // set once the bands have run with it
};

// True when the sketch layer may draw: a drawer not the unit's own, or a
// sketch with layers that is not hidden.
bool SketchMayDraw(const TRenderDocument& D) {
    if (!LayerDrawers.DrawSketchLayer)
        return false;
    if (!IsOwnDrawer(LayerDrawers.DrawSketchLayer, FeatureLayers.DrawSketchLayer))
        return true;
    return FeatureLayers.SketchShown && FeatureLayers.SketchShown(D);
}

// True when nothing is drawn into raster 0 before the objects: no background
// map to draw, no sketch layer behind the map.
bool NothingUnderObjects(const TRenderDocument& D) {
    return (D.BackgroundMapsHidden() || D.BackgroundMapList().isEmpty()) && !(SketchBehindMap(D) && SketchMayDraw(D));
}

void ClearBandRows(const TBandFinish& f, int32_t top, int32_t bottom) {
    TRasterBuffer& b = RasterBuffers[0];
    const int32_t w = std::min(f.ClearWidth, b.Width()), end = std::min({bottom, f.ClearHeight, b.Height()});
    if (w <= 0)
        return;
    const uint32_t word = 0xFF000000u | uint32_t(f.Fill) << 16 | uint32_t(f.Fill) << 8 | f.Fill;
    uint8_t* bits = b.Row(0);
    const qsizetype stride = b.Image.bytesPerLine();
    for (int32_t y = std::max(0, top); y < end; ++y)
        FillPixels(reinterpret_cast<uint32_t*>(bits + y * stride), size_t(w), word);
}

// Rows [first, end) of the halved picture from rows 2 first to 2 end of raster 0.
void HalveRowsAside(const TBandFinish& f, int32_t first, int32_t end) {
    const TRasterBuffer& b = RasterBuffers[0];
    const uchar* bits = b.Image.constBits();
    const qsizetype stride = b.Image.bytesPerLine();
    uint32_t* out = f.Halves->data();
    for (int32_t c = std::max(0, first); c < std::min(end, f.Rows); ++c) {
        const uint32_t* r0 = reinterpret_cast<const uint32_t*>(bits + 2 * c * stride);
        const uint32_t* r1 = reinterpret_cast<const uint32_t*>(bits + (2 * c + 1) * stride);
        uint32_t* o = out + size_t(c) * size_t(f.Cols);
        HalveRowPair(r0, r1, o, f.Cols);
        if (f.Correct)
            for (int32_t g = 0; g < f.Cols; ++g)
                o[g] = CorrectedWord(o[g], f.Curves);
    }
}

// Draws the objects of D in bands; Most bands at most, exactly that many
// unless Choose. Returns the bands drawn.
int32_t DrawInBands(TDrawContext& ctx, TRenderDocument& D, int32_t Most, bool Choose, TBandFinish& finish) {
    bool need[4];
    MakeBandRasters(D, need);
    for (int32_t i = 0; i < 4; ++i)
        if (need[i] && !GetRasterBuf(i, 0))
            return 0;
    CurRasterIndex = 0;
    Deselect(ctx);
    // What the drawing sets on the document, once for all bands.
    const int32_t viewMode = D.ViewMode();
    D.SetActViewAsRectangle(ctx.DoubleSize);
    // The background maps and a sketch layer behind the map, whole, as one
    // thread draws them before the objects.
    SelectBuffer(ctx, 0);
    SetupDC();
    DrawBackgroundMaps(ctx, D, 1.0, 0, TDocumentChain{nullptr, &D});
    const bool behindSketch = SketchBehindMap(D);
    if (behindSketch)
        DrawSketch(ctx, D, 0, SketchLayerOpacity);
    FreeDC();
    GetRasterBuf(0, 0);
    Deselect(ctx);
    D.SetKeyLine(false);
    if (viewMode == 2 || viewMode == 3)
        for (int32_t which : {viewMode == 2 ? 0 : 2, viewMode == 2 ? 1 : 3})
            D.SetDraftPerc(which, std::min(D.DraftPerc(which), 100));
    // The objects of the view, read from the index once for all bands.
    TViewObjects& view = ViewObjects();
    view.Entries.clear();
    view.Loads.clear();
    // Room for every entry at once: a vector grown step by step holds its old
    // and its new room at each step, and room never written takes no memory.
    view.Entries.reserve(D.EntryCount());
    view.Loads.reserve(D.EntryCount());
    const int32_t margin = D.ExtentsHoldSymbols() ? BandRoundingMargin : BandObjectMargin;
    {
        // Read on the drawing threads, each a run of the index blocks: first
        // how many objects each run holds, then each run into its own place.
        const TScreenTransform toScreen;
        const LRect rect = ViewRect;
        const int32_t height = ctx.Height;
        const double width = std::max(1, ctx.Width);
        const int32_t blocks = int32_t((D.EntryCount() + 255) / 256);
        std::vector<uint32_t> counts(size_t(std::max(1, blocks)) + 1, 0);
        const auto walk = [&D, rect](int32_t first, int32_t end, const auto& take) {
            uint32_t cursor = uint32_t(first) * 256;
            const uint32_t last = end < 0 ? UINT32_MAX : uint32_t(end) * 256;
            TRenderEntry e;
            while (D.NextObjectInRect(rect, cursor, e) && e.Index <= last)
                take(e);
        };
        const auto count = [&walk, &counts](int32_t first, int32_t end) {
            uint32_t n = 0;
            walk(first, end, [&n](const TRenderEntry&) { ++n; });
            counts[size_t(first) + 1] = n;
        };
        const bool mirrored = toScreen.ZY > 0;
        const auto place = [&, toScreen, height, width, margin, mirrored](int32_t first, int32_t end) {
            size_t at = counts[size_t(first)];
            walk(first, end, [&](const TRenderEntry& e) {
                view.Entries[at] = TBandObject{e.Index, e.Sym, e.Col};
                // Corners by the pixels they fall on: a mirrored view, whose
                // rows run up the map, puts the extent's y1 on top.
                const QPoint p = toScreen(TPoint{e.rc.x1, e.rc.y2}), q = toScreen(TPoint{e.rc.x2, e.rc.y1});
                const QPoint a(std::min(p.x(), q.x()), std::min(p.y(), q.y())),
                    b(std::max(p.x(), q.x()), std::max(p.y(), q.y()));
                const double w = std::clamp((double(b.x()) - a.x() + 1) / width, 0.0, 1.0);
                // Each band an object reaches reads it; what it draws there,
                // its dashes, symbols and strokes, the hatch and structure of
                // its extent, takes the longer the more of it lies in the
                // band's rows (by the drawing's CPU, a band spends little on
                // the parts of a large object outside them).
                // In a mirrored view texts and symbols stand upright about
                // their anchors: they may reach as far again each way.
                const int64_t upright = mirrored ? int64_t(b.y()) - a.y() : 0;
                const int32_t top = int32_t(std::clamp<int64_t>(a.y() - upright - margin, 0, height - 1)),
                              bottom = int32_t(std::clamp<int64_t>(b.y() + upright + margin, 0, height - 1));
                const double across = w * width, down = bottom - top;
                view.Loads[at++] = TBandLoad{top, bottom, float(w), 1.0f,
                                             float((across + down) / ScreenLengthPerRead +
                                                   across * down / (ScreenLengthPerRead * ScreenLengthPerRead))};
            });
        };
        // A document that does not say how many entries it has is read on this thread.
        const auto runs = [blocks](const std::function<void(int32_t, int32_t)>& job) {
            if (blocks == 0)
                job(0, -1);
            else
                RenderWorkers::ForRanges(0, blocks, MinWalkBlocks, job);
        };
        runs(count);
        // Runs start at their first block: the counts of the blocks between stay 0.
        for (size_t b = 1; b < counts.size(); ++b)
            counts[b] += counts[b - 1];
        view.Entries.resize(counts.back());
        view.Loads.resize(counts.back());
        runs(place);
    }
    const int32_t threads = RenderWorkers::ThreadCount();
    // More bands than threads: a thread held up by a busy neighbour, or
    // started late, leaves the spare bands to the others (with one band a
    // thread, one of two threads could take both, or wait for the other, and
    // the view drew at the speed of one core). Only a few: each band more
    // reads the objects across its edges again.
    const int32_t n = Choose ? std::max(ChooseBandCount(view.Loads, ctx.Height, threads, Most),
                                        std::min(Most, threads + SpareBands))
                             : Most;
    std::vector<TBand> bands(static_cast<size_t>(n));
    std::vector<LRect> rects(static_cast<size_t>(n));
    view.Bands.resize(size_t(n));
    for (int32_t k = 0; k < n; ++k) {
        TBand& b = bands[size_t(k)];
        b.Top = int32_t(int64_t(ctx.Height) * k / n);
        b.Bottom = int32_t(int64_t(ctx.Height) * (k + 1) / n);
        rects[size_t(k)] = BandObjectRect(ctx, b.Top, b.Bottom, margin, k == 0, k == n - 1);
        view.Bands[size_t(k)].clear();
    }
    // Each object goes to the bands whose rows its rows and margin reach, a
    // row more each way for the rounding: every band gets what its share of
    // the view would give it, and a band's rows are clipped, so an object a
    // band gets in excess draws nothing there.
    // An object that reaches two bands or more is drawn once a colour pass
    // and played in the others (texts not: their glyphs are each thread's).
    TSharedObjectDrawings& shared = view.Shared;
    for (uint32_t index : shared.Objects)
        shared.FirstSlot[index] = 0;
    shared.Objects.clear();
    shared.Lists = size_t(D.ColorCount()) + 3;
    for (uint32_t i = 0; i < view.Entries.size(); ++i) {
        const TBandLoad& l = view.Loads[i];
        const int32_t top = l.Top - 1, bottom = l.Bottom + 1;
        int32_t k = std::clamp(int32_t(int64_t(std::max(0, top)) * n / ctx.Height), 0, n - 1);
        while (k > 0 && bands[size_t(k - 1)].Bottom > top)
            --k;
        int32_t reached = 0;
        for (; k < n && bands[size_t(k)].Top <= bottom; ++k)
            if (bands[size_t(k)].Bottom > top) {
                view.Bands[size_t(k)].push_back(i);
                ++reached;
            }
        const TBandObject& o = view.Entries[i];
        if (reached < 2 || o.Sym < 0)
            continue;
        const TRenderSymbol* s = D.GetSymInfo(o.Sym);
        if (!s || !(s->Otp == stPointSym || s->Otp == stLineSym || s->Otp == stAreaSym))
            continue;
        if (o.Index >= shared.FirstSlot.size())
            shared.FirstSlot.resize(std::max<size_t>(size_t(o.Index) + 1, size_t(D.EntryCount()) + 1), 0);
        shared.Objects.push_back(o.Index);
        shared.FirstSlot[o.Index] = uint32_t(shared.Objects.size());
    }
    // The loads are read for the last time: their pages go back before the
    // bands draw, the drawing's most memory.
    GiveBackPages(view.Loads);
    const size_t slots = shared.Objects.size() * shared.Lists;
    shared.States.reset(slots > 0 ? new std::atomic<uint8_t>[slots]() : nullptr);
    if (shared.Records.size() < slots)
        shared.Records.resize(slots);
    // The pixels are detached here, on this thread, once: the bands' images
    // only borrow them, each its own rows (the last to the raster's end),
    // so that what the painter sets up per clip is sized by the band.
    for (int32_t i = 0; i < 4; ++i) {
        if (RasterBuffers[i].IsNull())
            continue;
        uchar* bits = RasterBuffers[i].Image.bits();
        const QImage& image = RasterBuffers[i].Image;
        const qsizetype stride = image.bytesPerLine();
        for (int32_t k = 0; k < n; ++k) {
            TBand& b = bands[size_t(k)];
            const int32_t end = k == n - 1 ? image.height() : b.Bottom;
            b.Images[i] = QImage(bits + qsizetype(b.Top) * stride, image.width(), end - b.Top, stride, image.format());
            b.OwnRows = true;
        }
    }
    const TDrawingInputs inputs;
    if (finish.Halve)
        finish.Halves->resize(size_t(finish.Rows) * size_t(finish.Cols));
    const TBandFinish& f = finish;
    RenderWorkers::RunInTurn(n, threads, [&ctx, &D, &inputs, &bands, &rects, &view, n, &f](int32_t k) {
        const int32_t top = bands[size_t(k)].Top, bottom = k == n - 1 ? ctx.Height : bands[size_t(k)].Bottom;
        if (f.Clear)
            ClearBandRows(f, top, bottom);
        DrawBand(ctx, inputs, bands[size_t(k)], 0, rects[size_t(k)], [&D, &view, k](TDrawContext& band) {
            band.BandDocument = &D;
            band.ViewEntries = &view.Entries;
            band.BandObjects = &view.Bands[size_t(k)];
            band.Shared = view.Shared.Objects.empty() ? nullptr : &view.Shared;
            DrawDocument(band, D, 1.0, false, 0, nullptr);
        });
        // The halved rows whose two rows are both the band's own.
        if (f.Halve)
            HalveRowsAside(f, (top + 1) / 2, bottom / 2);
        if (ctx.BandDrawn && !UserAbort)
            ctx.BandDrawn(top, bottom);
    }, ctx.AbortPoll);
    finish.Done = true;
    if (finish.Halve) {
        // A halved row across two bands, once both are drawn; then the
        // halves into the raster's top-left quarter, each pixel keeping its
        // fourth byte, as HalveBuffer leaves them.
        for (int32_t k = 1; k < n; ++k)
            if (bands[size_t(k)].Top % 2 != 0)
                HalveRowsAside(finish, (bands[size_t(k)].Top - 1) / 2, (bands[size_t(k)].Top + 1) / 2);
        PutHalvesBack(RasterBuffers[0].Row(0), RasterBuffers[0].Image.bytesPerLine(), finish.Halves->data(),
                      finish.Rows, finish.Cols, 64);
    }
    CollectBands(ctx, bands);
    view.Keep();
    CurRasterIndex = 0;
    SelectBuffer(ctx, 0);
    // The sketch layer above the map, once the bands are done.
    if (!behindSketch) {
        SetupDC();
        DrawSketch(ctx, D, 0, SketchLayerOpacity);
        FreeDC();
        GetRasterBuf(0, 0);
        SelectBuffer(ctx, 0);
    }
    return n;
}

}

int32_t ChooseBandCount(const std::vector<TBandLoad>& Objects, int32_t Rows, int32_t Threads, int32_t MaxBands) {
    if (Rows <= 0 || MaxBands <= 1 || Threads <= 1)
        return 1;
    MaxBands = std::min(MaxBands, Rows);   // a band has a row at least
    // By row, each as a sum over the rows above it: what the rows cost (their
    // pixels and the share of the objects crossing them), and the reads of
    // the objects whose rows start and end there, with the row more each way
    // by which a band takes its objects. A band's share is then a few look-ups.
    std::vector<double> pixels(size_t(Rows) + 1, 0.0), startAbove(size_t(Rows) + 1, 0.0),
        endAbove(size_t(Rows) + 1, 0.0);
    double reads = 0;
    for (const TBandLoad& o : Objects) {
        const int32_t top = std::clamp(o.Top, 0, Rows - 1), bottom = std::clamp(o.Bottom, top, Rows - 1);
        const double perRow = o.Width * PixelRowCost + o.Spread / double(bottom - top + 1);
        pixels[size_t(top)] += perRow;
        pixels[size_t(bottom) + 1] -= perRow;
        startAbove[size_t(std::max(0, top - 1)) + 1] += o.Reads;
        endAbove[size_t(std::min(Rows - 1, bottom + 1)) + 1] += o.Reads;
        reads += o.Reads;
    }
    std::vector<double> upTo(size_t(Rows) + 1, 0.0);   // cost of the rows above row r
    double row = 0;
    for (int32_t r = 0; r < Rows; ++r) {
        row += pixels[size_t(r)];
        upTo[size_t(r) + 1] = upTo[size_t(r)] + row;
        startAbove[size_t(r) + 1] += startAbove[size_t(r)];
        endAbove[size_t(r) + 1] += endAbove[size_t(r)];
    }
    // Every count of bands: how soon it draws.
    std::vector<double> times(size_t(MaxBands) + 1, 0.0);
    int32_t fastest = 1;
    for (int32_t n = 1; n <= MaxBands; ++n) {
        double again = 0, slowest = 0;
        for (int32_t k = 0; k < n; ++k) {
            const size_t top = size_t(int64_t(Rows) * k / n), end = size_t(int64_t(Rows) * (k + 1) / n);
            // Objects that start in the band, and those running on from above.
            const double own = startAbove[end] - startAbove[top], runningOn = startAbove[top] - endAbove[top];
            again += runningOn;
            slowest = std::max(slowest, own + ReadAgainCost * runningOn + upTo[end] - upTo[top]);
        }
        const double work = reads + ReadAgainCost * again + upTo[size_t(Rows)] + n * BandSetupCost;
        const int32_t atOnce = std::min(n, Threads);
        const double crowded = 1 + ThreadContention * (atOnce - 1);
        times[size_t(n)] =
            std::max(work / atOnce, slowest + BandSetupCost) * crowded + (n > 1 ? HandOverCost : 0.0);
        if (times[size_t(n)] < times[size_t(fastest)])
            fastest = n;
    }
    // Bands that gain under a tenth of the time are not worth what each
    // reads again across its edges.
    for (int32_t n = 1; n < fastest; ++n)
        if (times[size_t(n)] <= times[size_t(fastest)] * 1.1)
            return n;
    return fastest;
}

int32_t BandCount(int32_t rows) {
    const int32_t threads = RenderWorkers::ThreadCount();
    if (threads <= 1)
        return 1;
    return std::max(1, std::min(threads * BandsPerThread, rows / MinSharedBandRows));
}

bool DrawMap(const QRect& Rect, bool DoubleSize, bool CopyToTarget, int32_t StretchFactor,
             const std::function<void()>& AbortPoll, TRenderDocument* Document, bool SingleLayoutObject,
             int32_t LayoutIndex) {
    const int32_t most = BandCount((DoubleSize ? 2 : 1) * Rect.height());
    return DrawMapInBands(Rect, DoubleSize, CopyToTarget, StretchFactor, AbortPoll, Document, SingleLayoutObject,
                          LayoutIndex, most > 1 ? -most : 1);
}

bool DrawMapInBands(const QRect& Rect, bool DoubleSize, bool CopyToTarget, int32_t StretchFactor,
                    const std::function<void()>& AbortPoll, TRenderDocument* Document, bool SingleLayoutObject,
                    int32_t LayoutIndex, int32_t Bands) {
    const TDrawingRun run;
    TDrawContext ctx;
    ctx.Rect = Rect;
    ctx.DoubleSize = DoubleSize;
    ctx.CopyToTarget = CopyToTarget;
    ctx.StretchFactor = StretchFactor;
    ctx.AbortPoll = AbortPoll;
    ctx.Document = Document;
    ctx.SingleLayoutObject = SingleLayoutObject;
    ctx.LayoutIndex = LayoutIndex;
    ctx.BandDrawn = std::exchange(NextDrawingBandDrawn, nullptr);

    LastBandCount = 1;
    const int32_t savedIntensity = IntensityPercent;
    // Reading objects moves the current index entry; the caller finds its own again.
    const uint32_t savedEntry = !Document && CurrentRenderDocument ? CurrentRenderDocument->CurrentEntryNumber() : 0;
    Platform::TDeviceContext memDC;
    {
        TSavedState saved;
        try {
            // Every drawing on the screen (window, symbol editor, pictures of
            // the view) cuts its curves at its own zoom, as print and export
            // do: at 0 each curve is cut into its most pieces whatever the zoom.
            if (OutputDevice == odScreen)
                SetZoomTolerances();
            if (OutputDevice > odBitmap)
                OutputDevice = odBitmap;
            IntensityPercent = 100;   // applied to the finished raster, not per colour
            ViewRect = Screen2ZelkRect(Rect);
            OffsetX += RoundToInt(Rect.left() / ZoomX);
            OffsetY += RoundToInt(Rect.top() / ZoomY);
            const int32_t m = DoubleSize ? 2 : 1;
            if (DoubleSize) {
                ZoomX *= 2.0;
                ZoomY *= 2.0;
            }
            ctx.Width = m * Rect.width();
            ctx.Height = m * Rect.height();
            ctx.SavedDC = OutputDC;
            ctx.MemDC = &memDC;
            OutputDC = &memDC;
            UserAbort = false;
            TRenderDocument* D = Document ? Document : CurrentRenderDocument;
            // Ski and mountain-bike maps are passable where nothing is drawn.
            const uint8_t fill = ColorOutputMode == comImpassable && D && AnalysisHooks.IsSkiOrMtbSymbolSet &&
                                         AnalysisHooks.IsSkiOrMtbSymbolSet(*D)
                                     ? 1
                                 : ColorOutputMode == comSketchImage ? 253
                                                                     : 255;
            if (GetRasterBuf(0, 0)) {
                ctx.Width = std::min(ctx.Width, RasterWidth);
                ctx.Height = std::min(ctx.Height, RasterHeight);
                const int32_t w = Rect.width(), h = Rect.height();
                const bool drawDocument = D && (!Document || LayoutIndex >= 0);
                const bool banded = drawDocument && Bands != 1 && Bands != 0 && CanDrawInBands(*D);
                // Only the area drawn is cleared: a window painted in slices
                // would otherwise clear the whole screen-sized raster for each.
                // Bands clear their own rows where nothing lies under the
                // objects.
                TBandFinish finish;
                finish.Clear = banded && NothingUnderObjects(*D);
                finish.Fill = fill;
                finish.ClearWidth = ctx.Width;
                finish.ClearHeight = ctx.Height;
                if (!finish.Clear)
                    FillArea(RasterBuffers[0], ctx.Width, ctx.Height, fill);
                const bool correct = ColorCorrection && OutputDevice == odScreen;
                const bool concurrent = banded && D->BeginConcurrentReads();
                // The rows a window shows before the drawing ends take the
                // curves the finished picture will have.
                const uint8_t* const outerCurves = RunningDrawingCurves;
                const auto restoreCurves = qScopeGuard([outerCurves] { RunningDrawingCurves = outerCurves; });
                RunningDrawingCurves = nullptr;
                if (concurrent && correct) {
                    UpdateColorCurveTables();
                    RunningDrawingCurves = CurvesByRed();
                }
                if (concurrent) {
                    // Bands halve their rows as they finish where nothing is
                    // drawn over the whole raster after them.
                    finish.Halve = DoubleSize && ctx.Width / 2 == w && ctx.Height / 2 == h && w > 0 && h > 0 &&
                                   (!SketchMayDraw(*D) || SketchBehindMap(*D));
                    finish.Correct = finish.Halve && correct;
                    finish.Cols = w;
                    finish.Rows = h;
                    finish.Halves = &BandHalves();
                    if (finish.Correct)
                        finish.Curves = RunningDrawingCurves;
                    const int32_t most = std::min(std::abs(Bands), std::max(1, ctx.Height / MinBandRows));
                    LastBandCount = std::max(1, DrawInBands(ctx, *D, most, Bands < 0, finish));
                    D->EndConcurrentReads();
                }
                if (!finish.Done) {
                    if (finish.Clear)
                        FillArea(RasterBuffers[0], ctx.Width, ctx.Height, fill);
                    finish.Halve = finish.Correct = false;
                }
                if (!concurrent) {
                    SelectBuffer(ctx, 0);
                    SetupDC();
                    if (drawDocument)
                        DrawDocument(ctx, *D, 1.0, false, 0, nullptr);
                    FreeDC();
                }
                Deselect(ctx);
                if (DoubleSize && !finish.Halve)
                    HalveBuffer(ctx.Width, ctx.Height);
                if (correct && !finish.Correct) {
                    UpdateColorCurveTables();
                    ApplyScreenColorCorrection(w, h);
                }
                IntensityPercent = savedIntensity;
                if (IntensityPercent < 100)
                    ApplyIntensity(w, h);
                if (CopyToTarget && ctx.SavedDC) {
                    SelectBuffer(ctx, 0);
                    const int32_t f = std::max(1, StretchFactor);
                    memDC.CopyTo(*ctx.SavedDC, QRect(Rect.left() * f, Rect.top() * f, w * f, h * f),
                                 QRect(0, 0, w, h));
                    Deselect(ctx);
                }
                CurRasterIndex = 0;
            }
        } catch (const std::exception& e) {
            InternalErrorMessage("Redraw.DrawMap", QString::fromUtf8(e.what()));
        }
        IntensityPercent = savedIntensity;
        memDC.SelectImage(nullptr);
    }
    if (savedEntry != 0 && CurrentRenderDocument) {
        try {
            CurrentRenderDocument->RestoreCurrentEntry(savedEntry);
        } catch (const std::exception& e) {
            InternalErrorMessage("Redraw.DrawMap", QString::fromUtf8(e.what()));
        }
    }
    return ctx.Drawn;
}


bool DrawRowsInBands(TDrawContext& ctx, int32_t Index, const std::function<void(TDrawContext& Band)>& Draw) {
    const int32_t n = BandCount(ctx.Height);
    if (n < 2 || ctx.InBand || !ctx.MemDC || OutputDC != ctx.MemDC || RenderWorkers::OnWorkerThread() ||
        Index < 0 || Index > 3 || RasterBuffers[Index].Image.isNull() || !IsGdiDevice(OutputDevice))
        return false;
    // What the calling DC gathered goes into the pixels before the bands start.
    Deselect(ctx);
    const QImage& image = RasterBuffers[Index].Image;
    uchar* const bits = RasterBuffers[Index].Image.bits();   // detached here, once
    const TDrawingInputs inputs;
    const LRect view = ViewRect;   // the bands' own copy is set when they start
    const int32_t current = CurRasterIndex;
    std::vector<TBand> bands(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        TBand& b = bands[size_t(k)];
        b.Top = int32_t(int64_t(ctx.Height) * k / n);
        b.Bottom = int32_t(int64_t(ctx.Height) * (k + 1) / n);
        b.Images[Index] = QImage(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
    }
    RenderWorkers::RunInTurn(n, RenderWorkers::ThreadCount(), [&](int32_t k) {
        DrawBand(ctx, inputs, bands[size_t(k)], Index, view, Draw);
    }, ctx.AbortPoll);
    CollectBands(ctx, bands);
    CurRasterIndex = current;
    SelectBuffer(ctx, Index);
    return true;
}

}
