// DrFillBoundedArea.cpp — the tool, its click's four stages and the
// substitute symbols the bounding features are rendered with.
#include "tools/DrFillBoundedArea.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <tiffio.h>

#include "shell/MenuState.h"
#include "shell/Config.h"
#include "shell/ShellWindow.h"
#include "exchange/ExpWorldFile.h"
#include "background/GeorefRaster.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "document/Files.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObjectTools.h"
#include "exchange/ExpRaster.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/LineSys.h"
#include "languages/Strings.h"
#include "platform/PlatformAbort.h"
#include "render/EditObjectFeedback.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/MapImageTiles.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using Calc::TBooleanImageArray;
using Calc::TByteImageArray;

using namespace DrFillBoundedArea;

namespace {

// Fills the region around a click with an object of the selected symbol, bounded by the lines and
// areas visible in the window. The command runs in four stages: it renders the bounding features
// in black into an image, flood fills from the clicked pixel and traces the region's outline,
// finds the map object nearest to each outline vertex, and then walks along those objects from
// crossing to crossing to build the new object in LMain. One TFillBoundedArea carries the image,
// the outline and the lists from stage to stage, so the order is fixed. Object index 0 stands for
// the frame of the view and closes regions that run off the screen. Helper calls also write
// globals such as MainObjectIndex and the hit segment, which must be copied before the next
// lookup.
constexpr int32_t FarAway = 99999999;

// A fresh one-colour record in buf for an object drawn with s (none: its
// built-in kind): nothing of the object drawn before is left in it.
template <class TSym>
TSym& FreshFillSymbolRecord(std::vector<uint8_t>& buf, const TZelkObject& o, const TBaseSym* s, uint8_t otp)
{
    // The buffer is reused as a symbol record, so it must be at least as large as the fixed part
    // of TSym. The constructor of TFillBoundedArea sizes both buffers once for this.
    std::fill(buf.begin(), buf.end(), 0);
    auto& t = *reinterpret_cast<TSym*>(buf.data());
    t.Size = int32_t(buf.size());
    t.SymNum = s ? s->SymNum : o.Sym;
    t.Otp = otp;
    if (s) {
        t.Status = s->Status;
        t.CsMode = s->CsMode;
        t.Extent = s->Extent;
    }
    t.nColors = 1;
    return t;
}

// The renderer's symbol over the record in buf, in its one colour.
void FillSymbolRender(TRenderSymbol& r, const TBaseSym& t, std::vector<uint8_t>& buf, int16_t colour)
{
    r = TRenderSymbol();
    r.SymNum = t.SymNum;
    r.Otp = t.Otp;
    r.Status = t.Status;
    r.nColors = 1;
    r.Colors = {colour};
    // The render symbol points into the buffer and owns nothing. It describes the current object
    // only until the next one is prepared in the same buffer.
    r.Record = buf.data();
}

bool IsBuiltIn(int32_t sym) { return sym >= -4 && sym <= -1; }

TPoint Pure(TPoint p) { return Calc::GetPointWithoutFlags(p); }

// Gap and side-line-gap flags off, the rest kept.
TPoint WithoutGaps(TPoint p) {
    p.x &= ~(LeftSidelineGapFlag | VirtualGapFlag);
    p.y &= ~RightSidelineGapFlag;
    return p;
}

int32_t Dist(TPoint a, TPoint b) { return Calc::GetPoint2PointDistance(a, b); }

bool Near1280(TPoint a, TPoint b) { return DrawTool::Near(Pure(a), Pure(b), 1280); }

LRect PointBox(TPoint a, TPoint b, int32_t grow) {
    const TPoint p = Pure(a), q = Pure(b);
    LRect r{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    if (grow > 0)
        LRectInflate(r, grow);
    return r;
}

// Boxes that share just an edge count as touching, so the exact tests behind this filter also see
// segments that meet in a point.
bool Touch(const LRect& a, const LRect& b) { return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2; }

// The point d beyond `from`, on the line from `through` through `from`.
TPoint Beyond(TPoint through, TPoint from, int32_t d) {
    // For through (0, 0), from (300, 400) and d 1000 the length is 500, so the step is (600, 800)
    // and the result (900, 1200) before the flag bits are cleared. Two equal points have no
    // direction, and from is returned unmoved.
    const TPoint a = Pure(through), b = Pure(from);
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l <= 0)
        return b;
    return Pure(TPoint{Calc::RoundToInt32(b.x + dx / l * d), Calc::RoundToInt32(b.y + dy / l * d)});
}

void ExtendPoly(TDPoly& poly, uint32_t count, int32_t d) {
    if (count < 2)
        return;
    // Both new ends are computed before either is written, so with two points the second end is
    // not derived from an already moved first one.
    const TPoint s = Beyond(poly[1], poly[0], d);
    const TPoint e = Beyond(poly[count - 2], poly[count - 1], d);
    poly[0] = s;
    poly[count - 1] = e;
}

bool CheckDottedLineExtendedPoints(const TZelkObject& o, int32_t d) {
    const uint32_t n = o.nItem;
    if (n < 2)
        return true;
    const TPoint s = Beyond(o.Poly[1], o.Poly[0], d);
    const TPoint e = Beyond(o.Poly[n - 2], o.Poly[n - 1], d);
    // Refuses an extension whose new end would come within d of the opposite end. Such a line is
    // bent almost into a ring, and lengthening it would make it run past or across itself.
    return d < Dist(o.Poly[0], e) && d < Dist(o.Poly[n - 1], s);
}

TPoint GetWeightedCrossPoint(TPoint p, TPoint q, int32_t c, int32_t d) {
    p = Pure(p);
    q = Pure(q);
    const double D = Dist(p, q);
    // Two points closer than twice the smaller extent simply meet in the middle. Otherwise c is
    // cut off at p and d at q, and the middle of the rest is taken: for points 10240 apart with c
    // 2560 and d 5120 the rest runs from 2560 to 5120, and the result lies 3840 from p.
    if (D < 2.0 * std::min(c, d) || D <= 0)
        return Calc::GetMidPoint(p, q);
    const double ux = (double(q.x) - p.x) / D, uy = (double(q.y) - p.y) / D;
    const TPoint a{Calc::RoundToInt32(p.x + ux * c), Calc::RoundToInt32(p.y + uy * c)};
    const TPoint b{Calc::RoundToInt32(q.x - ux * d), Calc::RoundToInt32(q.y - uy * d)};
    return Pure(Calc::GetMidPoint(a, b));
}

bool Same(const TFollowTraceObj& a, const TFollowTraceObj& b) { return a.iNearestObjIndex == b.iNearestObjIndex; }
bool OpenLine(const TFollowTraceObj& e) { return e.otp == otLine && !e.isClosedPoly; }

// The direction rule of the cleanup: forward when C lies further along than P.
TReverseState Direction(const TFollowTraceObj& P, const TFollowTraceObj& C) {
    return (P.iC < C.iC || (P.iC == C.iC && C.tC > P.tC)) ? rsNormal : rsReverse;
}

// Puts the ring's start at the beginning of a run.
void Rotate(std::vector<TFollowTraceObj>& l) {
    if (l.size() <= 2)
        return;
    const TFollowTraceObj& f = l.front();
    const TFollowTraceObj& b = l.back();
    // A closing entry equal to the first is dropped, then entries at the back that belong to the
    // front's object move to the front in their order: A1 A2 B1 B2 A0 becomes A0 A1 A2 B1 B2. The
    // guard ends the loop when the whole list belongs to one object, which would otherwise turn
    // for ever.
    if (Same(b, f) && b.iC == f.iC && b.tC == f.tC)
        l.pop_back();
    size_t guard = l.size();
    while (l.size() > 1 && Same(l.back(), l.front()) && guard-- > 0) {
        const TFollowTraceObj e = l.back();
        l.pop_back();
        l.insert(l.begin(), e);
    }
}

// Writes directions back by the rule of the cleanup: P only at the start of
// the list or of its run.
void SetDirections(std::vector<TFollowTraceObj>& l, bool openLinesOnly) {
    for (size_t j = 1; j < l.size(); ++j) {
        TFollowTraceObj P = l[j - 1];
        TFollowTraceObj C = l[j];
        if (!Same(P, C))
            continue;
        if (openLinesOnly) {
            if (!OpenLine(C) || P.isReverse == C.isReverse)
                continue;
            P.isReverse = C.isReverse = Direction(P, C);
        } else if (P.isReverse == rsNormal && C.iC == 0 && P.iC > 1) {
            C.isReverse = P.isReverse;
        } else if (P.isReverse == rsReverse && C.iC != 0 && P.iC == 0) {
            C.isReverse = P.isReverse;
        } else {
            P.isReverse = C.isReverse = Direction(P, C);
        }
        // P is a copy, written back only where it opens the list or its run. Inside a run its
        // direction was settled by the pair before, and the new value must not replace it.
        if (j == 1 || !Same(l[j - 2], P))
            l[j - 1] = P;
        l[j] = C;
    }
}

// Restores the mode on every way out of the block, early returns and exceptions included.
// THooksScope does the same for the analysis hooks, whose callbacks hold a pointer to the current
// fill and must not stay installed after it.
struct TModeScope {
    int32_t Saved;
    explicit TModeScope(int32_t mode) : Saved(ColorOutputMode) { ColorOutputMode = mode; }
    ~TModeScope() { ColorOutputMode = Saved; }
};

struct THooksScope {
    Redraw::TAnalysisHooks Saved = Redraw::AnalysisHooks;
    ~THooksScope() { Redraw::AnalysisHooks = Saved; }
};

}  // namespace

// ---- the symbol tests ----

namespace DrFillBoundedArea {

bool IsDottedLineWithoutMainLine(const TLineSym& s) {
    // The line has no main line of its own and shows just the symbols set along it. It is dotted
    // when the primary symbol contains a dot element.
    if (s.Otp != stLineSym || s.HasMainLine() || s.MainLength <= 0 || !s.HasPrimarySymbol())
        return false;
    TOSym walk;
    walk.SetLineGroup(const_cast<TLineSym*>(&s), lgPrimary);
    return walk.HasSymbolElementType(seDot);
}

int32_t GetDottedLineWithoutMainLineWidth(const TLineSym& s) {
    if (!IsDottedLineWithoutMainLine(s))
        return 0;
    TOSym walk;
    walk.SetLineGroup(const_cast<TLineSym*>(&s), lgPrimary);
    return walk.GetSymbolElementDotDiameter();
}

int32_t GetLineSymbolExtent(TKmd&, const TLineSym& s) {
    int32_t e = s.GetLineExtentZelk();
    // Extents are half widths in map units, with 256 units to one unit of width, hence the factor
    // 128. A dot diameter of 30 gives 3840, and the larger of this and the symbol's own extent
    // counts.
    if (IsDottedLineWithoutMainLine(s))
        e = std::max(e, GetDottedLineWithoutMainLineWidth(s) * 128);
    return e;
}

int32_t PixelUnitsForLineWidth(int32_t w) {
    // The pixel shrinks with the thinnest line so that the line still covers about five pixels:
    // width 20 at 1024 units per pixel is 20 * 256 / 1024 = 5, width 15 at 768 is 5, and width 10
    // at 512 is 5. A coarser pixel could open gaps in thin borders and let the fill leak through.
    if (w >= 20)
        return 1024;
    if (w >= 15)
        return 768;
    return 512;
}

QString GetAreaBoundingFeaturesTemporaryImagePath(const TKmd& kmd) {
    return Config::GetZelkTemporaryPathSubFolder(QStringLiteral("_areaBoundingFeatures_"), kmd.WorkFile.FileName()) +
           QLatin1Char('/');
}

}  // namespace DrFillBoundedArea

// ---- TFillBoundedArea: stage 1 ----

TFillBoundedArea::TFillBoundedArea(TKmd& kmd)
    : Kmd(kmd), tmpLineSym(size_t(FixedSymbolSize(stLineSym)), 0), tmpAreaSym(size_t(AreaEltStart), 0) {
    // The frame starts empty. UpdateRelevantIndexList offers it as object 0 only once it has its
    // five points.
    drawingAreaObj.Init(-1, otArea, 0, 0);
    traceObj.Init(-1, otArea, 0, 0);
}

bool TFillBoundedArea::IsSymbolRelevantForAreaBoundingFeaturesMap(const TBaseSym& s) {
    const int32_t n = s.SymNum;
    if (s.Otp == stLineSym && n >= 101000 && n <= 103999)
        return false;
    // This range is excluded for area symbols too, because it is tested before areas are accepted.
    // The ranges above and below it concern line symbols only.
    if (n >= 600000 && n <= 699999)
        return false;
    if (s.Otp == stLineSym && n >= 10050000 && n <= 10082999 && static_cast<const TLineSym&>(s).LineWidth < 20)
        return false;
    if (s.Otp == stAreaSym)
        return true;
    if (s.Otp != stLineSym)
        return false;
    try {
        // A line needs an extent of at least 128, which is one unit of width. An error while
        // measuring counts as not relevant, so the symbol is left out of the image.
        return GetLineSymbolExtent(Kmd, static_cast<const TLineSym&>(s)) >= 128;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("IsSymbolRelevantForAreaBoundingFeaturesMap"), QString::fromUtf8(e.what()));
        return false;
    }
}

void TFillBoundedArea::UpdateAreaBoundingFeaturesSymbolsList() {
    SymListAreaBoundingFeatures.clear();
    try {
        TSymbols* symbols = Kmd.Symbols.get();
        if (!symbols)
            return;
        // Without a known specification the number ranges mean nothing, so the symbols are taken
        // without the relevance test. Point symbols may then be in the list too; the object type
        // is tested later, when the objects are collected.
        const bool all = symbols->IofSpecification == spUndefined;
        for (int i = 0; i < symbols->SymList.Count(); ++i)
            if (const TBaseSym* s = symbols->SymList.GetSym(i))
                if (all || IsSymbolRelevantForAreaBoundingFeaturesMap(*s))
                    SymListAreaBoundingFeatures.push_back(s->SymNum);
        // Sorting is required by the binary search in IsSymbolInAreaBoundingFeaturesSymList.
        std::sort(SymListAreaBoundingFeatures.begin(), SymListAreaBoundingFeatures.end());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrFillBoundedArea.UpdateAreaBoundingFeaturesSymbolsList"),
                             QString::fromUtf8(e.what()));
    }
}

bool TFillBoundedArea::IsSymbolInAreaBoundingFeaturesSymList(int32_t symNum) {
    if (IsBuiltIn(symNum))
        return true;
    return std::binary_search(SymListAreaBoundingFeatures.begin(), SymListAreaBoundingFeatures.end(), symNum);
}

int32_t TFillBoundedArea::GetMinimumUsedLineWidth() {
    // Starts at 100, so a view without lines gets the coarsest pixel size.
    int32_t result = 100;
    try {
        for (uint32_t l : ViewObjects) {
            if (!Kmd.GetObjectIndex(l, false) || MainObjectIndex.ObjType != otLine)
                continue;
            const int32_t sym = MainObjectIndex.Sym;
            int32_t w = 0;
            if (IsBuiltIn(sym)) {
                TZelkObject o(TZelkObject::TGrowOnDemand{8});
                if (!Kmd.GetObject(l, o, false))
                    continue;
                // Built-in kinds have no symbol to ask, so the object itself is read for its
                // width. For the others the extent is divided by 128, which turns the half width
                // back into a width.
                w = o.LineWidth;
            } else {
                const TBaseSym* s = nullptr;
                if (!Kmd.GetSymInfo(sym, s) || !s || !s->IsStatusVisible() || s->Otp != stLineSym)
                    continue;
                w = GetLineSymbolExtent(Kmd, *static_cast<const TLineSym*>(s)) / 128;
            }
            result = std::min(result, w);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.GetMinimumUsedLineWidth"), QString::fromUtf8(e.what()));
    }
    return result;
}

void TFillBoundedArea::SetLineSymbol(const TZelkObject& o, const TBaseSym* s, const TRenderSymbol*& out) {
    // A fresh record for every object.
    auto& t = FreshFillSymbolRecord<TLineSym>(tmpLineSym, o, s, stLineSym);
    const TLineSym* S = s && s->Otp == stLineSym ? static_cast<const TLineSym*>(s) : nullptr;
    int16_t colour = 0;
    if (IsBuiltIn(o.Sym) || !S) {
        t.LineWidth = o.LineWidth;
        colour = int16_t(o.Col);
    } else if (S->IsDblLineFill()) {
        t.LineWidth = int16_t(S->DblWidth + S->DblLeftWidth + S->DblRightWidth);
        colour = S->DblFillColor;
    } else if (S->IsDblLineLeftOrRightOnly(1)) {
        // One side line: drawn as that side line alone, solid, in its own width.
        colour = S->DblLeftWidth > 0 ? S->DblLeftColor : S->DblRightColor;
        t.DblMode = 1;
        t.DblWidth = S->DblWidth;
        t.DblLeftWidth = S->DblLeftWidth;
        t.DblRightWidth = S->DblRightWidth;
        t.DblLeftColor = S->DblLeftColor;
        t.DblRightColor = S->DblRightColor;
    } else if (S->IsDblLine() && S->LineWidth >= S->DblWidth && S->LineWidth >= 2) {
        t.LineWidth = int16_t(S->DblWidth + S->DblLeftWidth + S->DblRightWidth);
        colour = S->LineColor;
    } else if (S->LineWidth >= 2) {
        // Thin lines are widened to 10, which is five pixels at the finest resolution, to keep
        // them closed in the image.
        t.LineWidth = std::max<int16_t>(S->LineWidth, 10);
        colour = S->LineColor;
        t.LineStyle = S->LineStyle;
    } else if (IsDottedLineWithoutMainLine(*S)) {
        // A row of dots becomes a solid line as wide as a dot, so the flood fill cannot pass
        // between the dots.
        t.LineWidth = int16_t(GetDottedLineWithoutMainLineWidth(*S));
        TOSym walk;
        walk.SetLineGroup(const_cast<TLineSym*>(S), lgPrimary);
        colour = int16_t(walk.GetSymbolElementColorNum());
        t.LineStyle = 1;
    } else {
        t.LineWidth = 0;
        colour = S->LineColor;
    }
    t.LineColor = colour;
    t.Colors[0] = colour;
    FillSymbolRender(LineRender, t, tmpLineSym, colour);
    out = &LineRender;
}

void TFillBoundedArea::SetAreaSymbol(const TZelkObject& o, const TBaseSym* s, const TRenderSymbol*& out) {
    auto& t = FreshFillSymbolRecord<TAreaSym>(tmpAreaSym, o, s, stAreaSym);
    const TAreaSym* S = s && s->Otp == stAreaSym ? static_cast<const TAreaSym*>(s) : nullptr;
    int16_t colour = 0;
    // An area is painted solid in the colour of its fill, hatch or structure, whichever comes
    // first. A click into a hatched area therefore does not land on white. With none of the three,
    // FillOn is taken back and just the border can still bound a region.
    t.FillOn = 1;
    if (IsBuiltIn(o.Sym) || !S) {
        colour = int16_t(o.Col);
    } else if (S->IsFill()) {
        colour = S->FillColor;
    } else if (S->HatchMode > 0) {
        colour = S->HatchColor;
    } else if (S->StructMode > 0) {
        colour = int16_t(S->GetFirstStructColor());
    } else {
        t.FillOn = 0;
        colour = S->FillColor;
    }
    if (S) {
        t.BorderOn = S->BorderOn;
        t.BorderSym = S->BorderSym;
    }
    t.FillColor = colour;
    t.Colors[0] = colour;
    FillSymbolRender(AreaRender, t, tmpAreaSym, colour);
    out = &AreaRender;
}

void TFillBoundedArea::SetAreaBoundingFeaturesMapRendering(TZelkObject& o, const TRenderSymbol*& s, TCmyk& colour) {
    colour.cyan = colour.magenta = colour.yellow = 0;
    try {
        // Read before s is replaced: SetLineSymbol and SetAreaSymbol point s at the member render
        // symbols, and the map's own record could no longer be reached through it.
        const TBaseSym* base = s ? static_cast<const TBaseSym*>(s->Record) : nullptr;
        if (IsBuiltIn(o.Sym)) {
            if (o.Otp == otLine)
                SetLineSymbol(o, nullptr, s);
            else if (o.Otp == otArea)
                SetAreaSymbol(o, nullptr, s);
        } else if (base && base->Otp == stLineSym) {
            // The object is lengthened before it is drawn, with the same routine that
            // GetFollowObject uses later. The picture and the lines followed afterwards therefore
            // have the same shape.
            if (IsDottedLineWithoutMainLine(*static_cast<const TLineSym*>(base)))
                ExtendDottedLinePoly(o);
            SetLineSymbol(o, base, s);
        } else if (base && base->Otp == stAreaSym) {
            SetAreaSymbol(o, base, s);
        }
        // With the other three parts at zero, the features come out black whatever their symbol's
        // colour, which the one-bit image needs.
        colour.black = 255;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrFillBoundedArea.SetAreaBoundingFeaturesMapRendering ") +
                                 QString::number(o.Sym),
                             QString::fromUtf8(e.what()));
    }
}

bool TFillBoundedArea::PrepareAreaBoundingFeaturesImage() {
    try {
        if (!Kmd.View || !Kmd.ScaleCs)
            return false;
        // The view rectangle as the window's next paint would make it.
        Kmd.View->SetActViewAsRectangle(AntiAlias && Kmd.View->Zoom <= 16);
        // The view rectangle in map units is kept for the whole run: it places the image, forms
        // the frame object and is put back after rendering.
        rc = Kmd.View->DrawingAreaZelk;
        drawingAreaObj.Init(-1, otArea, 0, 0);
        // Four corners and the first one again make a closed frame of five points, the count
        // UpdateRelevantIndexList looks for.
        for (const TPoint& p : {TPoint{rc.x1, rc.y1}, TPoint{rc.x2, rc.y1}, TPoint{rc.x2, rc.y2}, TPoint{rc.x1, rc.y2},
                                TPoint{rc.x1, rc.y1}})
            drawingAreaObj.AddPoint(p);
        // Until a real outline exists, traceObj is the view rectangle, so the first call of
        // UpdateRelevantIndexList collects the candidates of the whole window.
        traceObj.CopyFrom(drawingAreaObj);
        PixelUnits = PixelUnitsForLineWidth(GetMinimumUsedLineWidth());
        // Pixels per inch from map units per pixel, so one pixel of the image covers PixelUnits
        // map units.
        const double resolution = double(MapUnitsPerInch) / PixelUnits;
        const int32_t W = ExpRaster::ExportPixels(rc.x2 - rc.x1, resolution);
        const int32_t H = ExpRaster::ExportPixels(rc.y2 - rc.y1, resolution);
        if (W < 1 || H < 1)
            return false;
        TBooleanImageArray black(size_t(H), std::vector<bool>(size_t(W), false));
        {
            // The scopes of this block are undone in reverse order: first the drawing state, then
            // the view, then the hooks and the colour mode. This holds for the early return after
            // an Escape too.
            TModeScope mode(comFillBounded);
            THooksScope hooks;
            Redraw::AnalysisHooks.IsBoundingFeatureSymbol = [this](TRenderDocument&, const TRenderSymbol& s) {
                return s.IsStatusVisible() && IsSymbolInAreaBoundingFeaturesSymList(s.SymNum);
            };
            Redraw::AnalysisHooks.SetAreaBoundingFeaturesMapRendering =
                [this](TRenderDocument&, TZelkObject& o, const TRenderSymbol*& s, TCmyk& c) {
                    SetAreaBoundingFeaturesMapRendering(o, s, c);
                };
            // The renderer sets the view rectangle for the image's scale: the window's comes back.
            struct TViewScope {
                TFillBoundedArea& F;
                ~TViewScope() {
                    // ScaleActWork sets the view up again from the window, and then the saved
                    // rectangle replaces what it worked out.
                    Work::ScaleActWork();
                    F.Kmd.View->DrawingAreaZelk = F.rc;
                }
            } view{*this};
            ExpRaster::TDrawingStateScope state;
            ExpRaster::SetBitmapDrawingState(rc, resolution, false);
            const auto take = [&black](const QRect& tile, const TRasterBuffer& b) {
                // Black where any of R, G, B is below 128, as a one-bit image takes it.
                for (int32_t i = 0; i < tile.height(); ++i) {
                    const uint8_t* src = b.Row(i);
                    std::vector<bool>& row = black[size_t(tile.top() + i)];
                    for (int32_t x = 0; x < tile.width(); ++x, src += 4)
                        if (src[0] < 128 || src[1] < 128 || src[2] < 128)
                            row[size_t(tile.left() + x)] = true;
                }
            };
            // Draws tile by tile and looks for Escape meanwhile. Draw is told to stop once
            // UserAbort is set, and a false result means there is no complete image to use.
            const bool drawn = MapImageTiles::Draw(
                Kmd, W, H, take, [] { Work::PeekEscapeKey(); },
                [] {
                    Work::PeekEscapeKey();
                    return !UserAbort;
                },
                [] { return !UserAbort; });
            if (!drawn)
                return false;
        }
        const double px = PixelUnits / double(MapUnitsPerMm);
        // The image is placed by its centre. It is measured from the upper left corner with W and
        // H times the pixel size and not from the rectangle's other side, because the pixel counts
        // are whole numbers and may not match the rectangle exactly.
        RasterPosition = ExtractFeaturesFromRaster::RasterPositionString(
            QString(), (rc.x1 + W * PixelUnits / 2.0) / MapUnitsPerMm, (rc.y2 - H * PixelUnits / 2.0) / MapUnitsPerMm,
            px, px);
        // Written before the low-pass filter, so the file shows the features as rendered while the
        // fill works on the smoothed image.
        if (!BoundingFeaturesImageFile.isEmpty())
            WriteBoundingFeaturesTiff(BoundingFeaturesImageFile, black, PixelUnits, rc);
        // The byte form a raster file is read as: low-pass filtered, 0 black, 255 white.
        Calc::LowPassFilterArray(black, 1);
        Calc::CopyBooleanToByteArray(black, Image, 0, 255);
        return true;
    } catch (const std::exception& e) {
        Work::ScaleActWork();
        if (Kmd.View)
            Kmd.View->DrawingAreaZelk = rc;
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.PrepareAreaBoundingFeaturesImage"),
                             QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- stage 3 ----

TFillBoundedArea::TEntryInfo& TFillBoundedArea::Entry(uint32_t index) {
    // Each object's box and dotted state are looked up once and then answered from the list. A
    // failed lookup is remembered too, with Ok left false. The first lookup overwrites
    // MainObjectIndex.
    for (auto& [i, e] : Entries)
        if (i == index)
            return e;
    Entries.emplace_back(index, TEntryInfo());
    TEntryInfo& e = Entries.back().second;
    e.Read = true;
    if (Kmd.GetObjectIndex(index, false)) {
        e.Ok = true;
        e.rc = MainObjectIndex.rc;
        const TBaseSym* s = nullptr;
        if (MainObjectIndex.Sym >= 0 && Kmd.GetSymInfo(MainObjectIndex.Sym, s) && s && s->Otp == stLineSym &&
            IsDottedLineWithoutMainLine(*static_cast<const TLineSym*>(s))) {
            e.Dotted = true;
            // The distance by which a dotted line may be extended at its ends. Searches enlarge
            // the stored box by it, since the box describes the line before its extension.
            e.DotDistance = std::max(0, static_cast<const TLineSym*>(s)->MainLength * 256);
        }
    }
    return e;
}

int32_t TFillBoundedArea::ObjectExtent(const TZelkObject& o) {
    if (IsBuiltIn(o.Sym))
        return o.LineWidth * 128;
    const TBaseSym* s = nullptr;
    if (!Kmd.GetSymInfo(o.Sym, s) || !s)
        return 0;
    if (s->Otp == stLineSym)
        return GetLineSymbolExtent(Kmd, *static_cast<const TLineSym*>(s));
    if (s->Otp == stAreaSym) {
        const auto* a = static_cast<const TAreaSym*>(s);
        const TBaseSym* border = nullptr;
        // An area is as thick as its border line, since the outline traced in the image runs along
        // the outer edge of that border. Areas without a border have extent 0.
        if (a->BorderOn && Kmd.GetSymInfo(a->BorderSym, border) && border && border->Otp == stLineSym)
            return GetLineSymbolExtent(Kmd, *static_cast<const TLineSym*>(border));
    }
    return 0;
}

void TFillBoundedArea::ExtendDottedLinePoly(TZelkObject& o) {
    try {
        if (o.nItem < 2 || AreaCalc::isPolyClosed(o, 0))
            return;
        const TBaseSym* s = nullptr;
        if (!Kmd.GetSymInfo(o.Sym, s) || !s || s->Otp != stLineSym)
            return;
        const int32_t D = static_cast<const TLineSym*>(s)->MainLength * 256;
        const int32_t L = Dist(o.Poly[0], o.Poly[o.nItem - 1]);
        // A gap of about one dot distance is the normal space between the last and the first dot
        // of a ring, so the line is closed. With MainLength 100, D is 25600 and gaps below 29440
        // are closed. Lines of two points cannot form a ring and go on to the extension.
        if (o.nItem > 2 && L < Calc::RoundToInt32(D * 1.15)) {
            o.AddPoint(Pure(o.Poly[0]));
            return;
        }
        if (o.nItem == 2 || CheckDottedLineExtendedPoints(o, D))
            ExtendPoly(o.Poly, o.nItem, D);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrFillBoundedArea.ExtendDottedLinePoly "), QString::fromUtf8(e.what()));
    }
}

bool TFillBoundedArea::GetFollowObject(uint32_t index, bool test, TPoint p, TZelkObject& o) {
    try {
        // Index 0 is not a stored object but the frame of the view, copied from memory.
        if (index == 0) {
            o.CopyFrom(drawingAreaObj);
            return true;
        }
        const TEntryInfo& e = Entry(index);
        if (!e.Ok)
            return false;
        const TPoint q = Pure(p);
        auto inside = [&q](const LRect& r) { return q.x >= r.x1 && q.x <= r.x2 && q.y >= r.y1 && q.y <= r.y2; };
        bool result = false;
        // With test set, the object is read from the document only when p lies in its box, or in
        // the enlarged box for a dotted line. This spares the costly read for objects far away.
        if (!test || inside(e.rc)) {
            result = Kmd.GetObject(index, o, false);
        } else if (e.Dotted) {
            LRect grown = e.rc;
            LRectInflate(grown, e.DotDistance);
            result = inside(grown) && Kmd.GetObject(index, o, false);
        }
        if (e.Dotted && result)
            ExtendDottedLinePoly(o);
        return result;
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.GetFollowObject"), QString::fromUtf8(ex.what()));
        return false;
    }
}

bool TFillBoundedArea::LoadFollowObject(uint32_t index, TZelkObject& o) { return GetFollowObject(index, false, {}, o); }

void TFillBoundedArea::UpdateRelevantIndexList() {
    IndexList.clear();
    try {
        LRect box;
        traceObj.GetCoordinatesExtent(box, 0);
        // A margin of 0.25 mm around the outline. The function runs twice, first for the whole
        // view and then for the traced outline, so the second list is the shorter one the search
        // works on.
        LRectInflate(box, 6400);
        for (uint32_t l : ViewObjects) {
            if (!Kmd.GetObjectIndex(l, false))
                continue;
            const int32_t sym = MainObjectIndex.Sym;
            const uint8_t otp = MainObjectIndex.ObjType;
            if (otp != otLine && otp != otArea)
                continue;
            if (!IsBuiltIn(sym)) {
                const TBaseSym* s = nullptr;
                if (!Kmd.GetSymInfo(sym, s) || !s || !s->IsStatusVisible())
                    continue;
            }
            if (IsSymbolInAreaBoundingFeaturesSymList(sym) && LRectsIntersect(MainObjectIndex.rc, box))
                IndexList.push_back(l);
        }
        if (drawingAreaObj.nItem == 5)
            IndexList.push_back(0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.UpdateRelevantIndexList"), QString::fromUtf8(e.what()));
    }
}

bool TFillBoundedArea::CheckFollowTraceObjectListHasMultipleNearestObjects() const {
    const auto& l = FollowTraceObjectList;
    // One or two contacts are too few to call the outline a chain of several objects, even when
    // they lie on different ones.
    if (l.size() < 3)
        return false;
    return std::any_of(l.begin(), l.end(), [&l](const TFollowTraceObj& e) { return !Same(e, l.front()); });
}

void TFillBoundedArea::SortFollowTraceObjectList() {
    auto& l = FollowTraceObjectList;
    if (l.size() <= 2)
        return;
    try {
        // The list is a ring, so the first entry is compared with the last as well as with the
        // second. An entry unlike both neighbours is a single contact, where the outline merely
        // brushed an object, and would lead to false crossings.
        if (!Same(l.back(), l.front()) && !Same(l.front(), l[1]))
            l.erase(l.begin());
        if (l.size() >= 2 && !Same(l.back(), l[l.size() - 2]) && !Same(l.back(), l.front()))
            l.pop_back();
        // Runs from the back, so removing an entry does not shift those still to be visited.
        for (size_t j = l.size() >= 2 ? l.size() - 2 : 0; j >= 1 && j + 1 < l.size(); --j)
            if (!Same(l[j], l[j - 1]) && !Same(l[j], l[j + 1]))
                l.erase(l.begin() + std::ptrdiff_t(j));
        Rotate(l);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.SortFollowTraceObjectList"), QString::fromUtf8(e.what()));
    }
}

void TFillBoundedArea::CleanupFollowTraceObjectList() {
    auto& l = FollowTraceObjectList;
    // Visits the inner entries from back to front and leaves out the first and the last. The check
    // inside skips a position that has become the last one because the step before removed an
    // entry.
    auto down = [&l](auto&& step) {
        for (size_t j = l.size() >= 2 ? l.size() - 2 : 0; j >= 1; --j) {
            if (j + 1 >= l.size())
                continue;
            step(j);
        }
    };
    try {
        // 1. Duplicates.
        down([&l](size_t j) {
            if (Same(l[j], l[j - 1]) && l[j].iC == l[j - 1].iC && l[j].tC == l[j - 1].tC)
                l.erase(l.begin() + std::ptrdiff_t(j));
        });
        // 2. Directions.
        try {
            SetDirections(l, false);
        } catch (const std::exception&) {
            SilentErrorLog(QStringLiteral("DrFillBoundedArea: Set Reverse flags"));
        }
        // 3. Single contacts.
        down([&l](size_t j) {
            // SetDirections gives a direction just to pairs on the same object, so an entry still
            // undefined has no neighbour on its own object.
            if (l[j].isReverse == rsUndefined)
                l.erase(l.begin() + std::ptrdiff_t(j));
        });
        // 4. Only the ends of a run along an open line.
        down([&l](size_t j) {
            if (Same(l[j], l[j - 1]) && Same(l[j], l[j + 1]) && OpenLine(l[j]))
                l.erase(l.begin() + std::ptrdiff_t(j));
        });
        // 5. Spikes: the tip of an open line poking into the region.
        for (size_t j = l.size() >= 1 ? l.size() - 1 : 0; j >= 2 && j < l.size();) {
            const TFollowTraceObj& N = j + 1 == l.size() ? l[0] : l[j + 1];
            const TFollowTraceObj& X1 = l[j];
            const TFollowTraceObj& X0 = l[j - 1];
            const TFollowTraceObj& Y = l[j - 2];
            // The outline runs up one side of the line and back down the other: two contacts on
            // the same segment less than 0.2 apart, with opposite directions, between entries of
            // one and the same object. Both are removed, so the walk goes on along that object and
            // ignores the tip.
            if (Same(X1, X0) && Same(Y, N) && !Same(Y, X1) && OpenLine(X1) && X1.iC == X0.iC &&
                std::fabs(X1.tC - X0.tC) < 0.2 && X1.isReverse != X0.isReverse) {
                l.erase(l.begin() + std::ptrdiff_t(j - 1), l.begin() + std::ptrdiff_t(j + 1));
                if (j < 2)
                    break;
                // After the two entries are gone, j - 2 is the entry before the spike. Going on
                // from there also finds spikes that became neighbours by the removal.
                j -= 2;
                if (j >= l.size())
                    j = l.empty() ? 0 : l.size() - 1;
            } else {
                --j;
            }
        }
        // 6. Directions again for open lines.
        try {
            // Removing spikes can bring together entries of one open line with different
            // directions. Such a pair gets one common direction, because the line is walked one
            // way between two crossings.
            SetDirections(l, true);
        } catch (const std::exception&) {
            SilentErrorLog(QStringLiteral("DrFillBoundedArea: Set Reverse flags again for lines"));
        }
        // 7.
        Rotate(l);
        // 8. Each run by its first and last entry.
        down([&l](size_t j) {
            // On a closed object an inner entry goes only when the entries around it agree on the
            // direction. Otherwise it marks the place where the direction changes and is kept.
            if (Same(l[j], l[j - 1]) && Same(l[j], l[j + 1]) &&
                (OpenLine(l[j]) || l[j - 1].isReverse == l[j + 1].isReverse))
                l.erase(l.begin() + std::ptrdiff_t(j));
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.CleanupFollowTraceObjectList"),
                             QString::fromUtf8(e.what()));
    }
}

void TFillBoundedArea::FillByFollowingTracingObject() {
    try {
        if (traceObj.nItem <= 2)
            return;
        const TBaseSym* act = Kmd.Symbols ? Kmd.Symbols->ActSym : nullptr;
        if (act) {
            traceObj.Sym = act->SymNum;
            traceObj.Otp = act->Otp;
        }
        traceObj.Normalize();
        UpdateRelevantIndexList();
        FollowTraceObjectList.clear();
        // The objects read once for the click: closed or extended in memory as the search needs them.
        struct TCandidate {
            uint32_t Index;
            bool Loaded = false, Ok = false;
            TZelkObject Object{TZelkObject::TGrowOnDemand{16}};
            int32_t Extent = 0;
        };
        std::vector<TCandidate> candidates;
        candidates.reserve(IndexList.size());
        for (uint32_t k : IndexList)
            candidates.push_back(TCandidate{k});
        // The loop has no step of its own, because the outline can grow while it runs: an inserted
        // point takes index i and is examined next.
        for (uint32_t i = 0; i < traceObj.nItem && !UserAbort;) {
            const TPoint v = traceObj.Poly[i];
            bool found = false;
            TFollowTraceObj best;
            int32_t rBest = 0, eBest = 0;
            for (TCandidate& c : candidates) {
                // The frame has no entry in the document's index, so the box test is left out for
                // it. For the others it avoids loading and measuring objects that cannot be near
                // the vertex.
                if (c.Index != 0) {
                    const TEntryInfo& e = Entry(c.Index);
                    if (!e.Ok)
                        continue;
                    const TPoint q = Pure(v);
                    LRect r = e.rc;
                    if (e.Dotted)
                        LRectInflate(r, e.DotDistance);
                    if (q.x < r.x1 || q.x > r.x2 || q.y < r.y1 || q.y > r.y2)
                        continue;
                }
                if (!c.Loaded) {
                    c.Loaded = true;
                    c.Ok = LoadFollowObject(c.Index, c.Object);
                    if (c.Ok) {
                        c.Extent = ObjectExtent(c.Object);
                        // Closed in memory, so the edge from the last vertex back to the first can
                        // be found as a segment too.
                        if (c.Object.Otp == otArea)
                            CloseAreaObject(c.Object);
                    }
                }
                if (!c.Ok)
                    continue;
                const int32_t e = c.Extent;
                int32_t r = 0;
                if (!Check::CheckNearestSegment(v, c.Object, e + SelectToleranceZelk, r))
                    continue;
                // Compares distances from the drawn edge and not from the centre line. An object
                // at 3000 with extent 1280 is 1720 away; another at 3500 with extent 2560 is 940
                // away and wins, as 3500 < 3000 + 2560 - 1280. At equal distance the earlier
                // candidate stays.
                if (found && !(r < rBest + e - eBest))
                    continue;
                found = true;
                rBest = r;
                eBest = e;
                best = TFollowTraceObj();
                best.iPolyIndex = i;
                best.followPt = v;
                best.iNearestObjIndex = c.Index;
                // The segment and the position on it are left in globals by CheckNearestSegment
                // and must be copied before the next candidate is tested.
                best.iC = uint32_t(std::max(0, HitSegmentIndex));
                best.tC = HitSegmentParameter;
                best.sym = c.Object.Sym;
                best.otp = c.Object.Otp;
                best.symExtent = e;
                best.isClosedPoly = AreaCalc::isPolyClosed(c.Object, 0);
                best.isReverse = rsUndefined;
            }
            // A step of 10240 between two vertices becomes 5120 and then 2560, which is no longer
            // above 3840. Each insertion halves the distance, so the repetition ends. A vertex
            // without an object near it is skipped once its step is short.
            const bool longStep = i > 0 && Dist(v, traceObj.Poly[i - 1]) > 3840;
            if (found && (i == 0 || FollowTraceObjectList.empty() ||
                          best.iNearestObjIndex == FollowTraceObjectList.back().iNearestObjIndex || !longStep)) {
                FollowTraceObjectList.push_back(best);
            } else if (longStep) {
                // Where the nearest object changes the outline is halved down to 0.15 mm.
                traceObj.InsertPointAtIndex(Pure(Calc::GetMidPoint(Pure(traceObj.Poly[i - 1]), Pure(v))), i, 0, 0);
                continue;
            }
            Work::PeekEscapeKey();
            ++i;
        }
        // Nothing has been written to the document up to here, so Escape leaves the map as it was.
        if (UserAbort)
            return;
        // With one object around the whole region there are no crossings. The crossing list stays
        // empty and FollowCrossPoints copies the object's outline or one of its holes.
        if (CheckFollowTraceObjectListHasMultipleNearestObjects()) {
            SortFollowTraceObjectList();
            CleanupFollowTraceObjectList();
            GetFollowObjectPolyParts();
            UpdateCrossPoints();
        }
        FollowCrossPoints();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.FillByFollowingTracingObject"),
                             QString::fromUtf8(e.what()));
    }
}

bool TFillBoundedArea::CheckFollowTraceObjectInsideHole() {
    try {
        const auto& l = FollowTraceObjectList;
        if (l.size() <= 2)
            return false;
        TZelkObject o(TZelkObject::TGrowOnDemand{16});
        if (!LoadFollowObject(l.front().iNearestObjIndex, o))
            return false;
        uint32_t firstHole = 0;
        if (!o.HasHoles(firstHole))
            return false;
        // True when the outline touched nothing but this object, and there only segments from the
        // first hole on. The region is then the inside of a hole.
        return std::none_of(l.begin(), l.end(), [&](const TFollowTraceObj& e) {
            return e.iNearestObjIndex != l.front().iNearestObjIndex || e.iC < firstHole;
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.CheckFollowTraceObjectInsideHole"),
                             QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- stage 4 ----

bool TFillBoundedArea::GetObjectPolyPart(uint32_t index, uint32_t s, TDPoly& poly, uint32_t& count) {
    try {
        TZelkObject o(TZelkObject::TGrowOnDemand{16});
        if (!LoadFollowObject(index, o) || o.nItem == 0)
            return false;
        poly.assign(16, TPoint{});
        s = std::min(s, o.nItem - 1);
        // The segment may be given by one of a curve's control points, so it is stepped back to
        // the vertex that starts the curve.
        while (s > 0 && o.IsBezFlag(s))
            --s;
        poly[0] = Pure(o.Poly[s]);
        count = 1;
        if (!o.IsBez1Flag(s + 1) || s + 3 >= o.nItem) {
            // A straight segment gives two points. From the last vertex it leads back to the
            // first, which closes the ring.
            poly[1] = Pure(s + 1 < o.nItem ? o.Poly[s + 1] : o.Poly[0]);
            count = 2;
            return true;
        }
        TDPoly out;
        // Curves are flattened into short straight pieces, since the crossing tests work on
        // straight segments. The results start at index 1 of out, as index 0 is the starting
        // vertex already stored.
        const int32_t n = Bezier::FlattenBezier(o.Poly, out, int32_t(s), 1, 5, 10 * 256, false);
        if (poly.size() < size_t(n) + 1)
            poly.resize(size_t(n) + 1);
        for (int32_t k = 0; k < n; ++k)
            poly[size_t(k) + 1] = Pure(out[size_t(k) + 1]);
        count = 1 + uint32_t(n);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.GetObjectPolyPart"), QString::fromUtf8(e.what()));
        return false;
    }
}

void TFillBoundedArea::GetFollowObjectPolyParts() {
    PolyPartsArray.clear();
    try {
        const auto& l = FollowTraceObjectList;
        for (size_t i = 0; i < l.size(); ++i) {
            // Neighbouring entries on the same segment share one part. An object met again later
            // gets a new part, because the order of the parts is the order around the region.
            if (i > 0 && l[i].iNearestObjIndex == l[i - 1].iNearestObjIndex && l[i].iC == l[i - 1].iC)
                continue;
            TObjPolyPart part;
            part.FollowTraceListIdx = int32_t(i);
            part.ObjIndex = l[i].iNearestObjIndex;
            if (GetObjectPolyPart(part.ObjIndex, l[i].iC, part.PartPoly, part.partItems))
                PolyPartsArray.push_back(std::move(part));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.GetFollowObjectPolyParts"), QString::fromUtf8(e.what()));
    }
}

void TFillBoundedArea::UpdateCrossPoints() {
    FollowCrossPtsList.clear();
    const size_t n = PolyPartsArray.size();
    const QString tooShort = QStringLiteral("TFillBoundedArea.UpdateCrossPoints: PolyPartsArray too short (%1)").arg(n);
    if (n < 2) {
        SilentErrorLog(tooShort);
        return;
    }
    try {
        try {
            // The parts form a ring, so the crossing from the last part to the first comes first
            // in the list. FollowCrossPoints relies on this order when it walks from crossing to
            // crossing and from the last back to the first.
            CheckAndAddCrossPoint(n - 1, 0);
            for (size_t i = 1; i < n; ++i)
                CheckAndAddCrossPoint(i - 1, i);
        } catch (const std::exception&) {
            SilentErrorLog(tooShort);
        }
        auto& c = FollowCrossPtsList;
        for (size_t j = c.size() >= 1 ? c.size() - 1 : 0; j >= 1 && j < c.size();) {
            const TFollowCrossPt& C = c[j];
            const TFollowCrossPt& B = c[j - 1];
            // Going from one object to another and back within 0.04 mm is a mere touch, so both
            // crossings are removed. At least four must be there before, so that two remain, the
            // fewest that can enclose a region.
            if (c.size() >= 4 && C.iObjIndex1 == B.iObjIndex2 && C.iObjIndex2 == B.iObjIndex1 &&
                Dist(C.Coords, B.Coords) < 1024) {
                c.erase(c.begin() + std::ptrdiff_t(j - 1), c.begin() + std::ptrdiff_t(j + 1));
                if (j < 2)
                    break;
                j -= 2;
            } else {
                --j;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.UpdateCrossPoints"), QString::fromUtf8(e.what()));
    }
}

bool TFillBoundedArea::CheckRelativeAngle(const TObjPolyPart& A, const TObjPolyPart& B) {
    try {
        // A flattened curve has no single direction and is accepted. For two straight parts the
        // angle is folded to 0 to 90 degrees and must be at least 45: 150 degrees becomes 30 and
        // is refused. Lines that run nearly side by side would cross far away when lengthened.
        if (A.partItems > 2 || B.partItems > 2)
            return true;
        if (A.partItems < 2 || B.partItems < 2)
            return false;
        double a = Calc::GetAngleBetweenLines(A.PartPoly[0], A.PartPoly[1], B.PartPoly[0], B.PartPoly[1]);
        a = std::fabs(std::fmod(a, M_PI));
        if (a > M_PI / 2)
            a = M_PI - a;
        return a >= M_PI / 4;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.CheckRelativeAngle"), QString::fromUtf8(e.what()));
        return false;
    }
}

void TFillBoundedArea::CheckAndAddCrossPoint(size_t a, size_t b) {
    try {
        TObjPolyPart& A = PolyPartsArray[a];
        TObjPolyPart& B = PolyPartsArray[b];
        if (A.ObjIndex == B.ObjIndex)
            return;
        const TFollowTraceObj& fA = FollowTraceObjectList[size_t(A.FollowTraceListIdx)];
        const TFollowTraceObj& fB = FollowTraceObjectList[size_t(B.FollowTraceListIdx)];
        int32_t eA = fA.symExtent, eB = fB.symExtent;
        // 1. Open lines that meet at an angle reach over the other's width.
        if (OpenLine(fA) && eB > 0 && CheckRelativeAngle(A, B))
            ExtendPoly(A.PartPoly, A.partItems, eB + 1280);
        if (OpenLine(fB) && eA > 0 && CheckRelativeAngle(A, B))
            ExtendPoly(B.PartPoly, B.partItems, eA + 1280);
        auto add = [&](TPoint p, bool first, bool second) {
            TFollowCrossPt c;
            c.Coords = Pure(p);
            // A side that does not exist gets list index -1. The object index 0 alone would not
            // show this, since 0 is also the frame of the view.
            c.flwListIdx1 = first ? A.FollowTraceListIdx : -1;
            c.iObjIndex1 = first ? A.ObjIndex : 0;
            c.flwListIdx2 = second ? B.FollowTraceListIdx : -1;
            c.iObjIndex2 = second ? B.ObjIndex : 0;
            FollowCrossPtsList.push_back(c);
        };
        const uint32_t nA = A.partItems, nB = B.partItems;
        // 2. A true crossing.
        for (uint32_t i = 0; i + 1 < nA; ++i) {
            const LRect boxA = PointBox(A.PartPoly[i], A.PartPoly[i + 1], eA);
            for (uint32_t j = 0; j + 1 < nB; ++j) {
                if (!Touch(boxA, PointBox(B.PartPoly[j], B.PartPoly[j + 1], eB)))
                    continue;
                TPoint x;
                if (Calc::GetLineSegmentCrossPoint(A.PartPoly[i], A.PartPoly[i + 1], B.PartPoly[j], B.PartPoly[j + 1],
                                                   x, false)) {
                    add(x, true, true);
                    return;
                }
            }
        }
        // 3. The nearest approach, a second round wider.
        for (int32_t k = 0; k < 2; ++k) {
            // The second round looks further out, with 12800 for both extents. It is reached only
            // when neither distance came below 25600, which is 1 mm.
            if (k == 1)
                eA = eB = 12800;
            int32_t d1 = FarAway, d2 = FarAway;
            TPoint p1{}, p2{};
            for (uint32_t i = 0; i < nA; ++i) {
                // The last point's box is the point itself.
                const LRect boxA = PointBox(A.PartPoly[i], i + 1 < nA ? A.PartPoly[i + 1] : A.PartPoly[i], eA + 512);
                for (uint32_t j = 0; j < nB; ++j) {
                    if (!Touch(boxA,
                               PointBox(B.PartPoly[j], j + 1 < nB ? B.PartPoly[j + 1] : B.PartPoly[j], eB + 512)))
                        continue;
                    TPoint F;
                    bool on = false;
                    if (j + 1 < nB) {
                        const int32_t r = Calc::GetPoint2LineSegmentDistanceAndCrossPt(A.PartPoly[i], B.PartPoly[j],
                                                                                       B.PartPoly[j + 1], F, on);
                        // p1 is the best point on A and p2 the best on B. A hit that is nearer for
                        // both sides sets the pair together, so the two points belong to the same
                        // approach; otherwise just the one side is improved.
                        if (on && r < d1) {
                            d1 = r;
                            p1 = A.PartPoly[i];
                            if (r < d2) {
                                d2 = r;
                                p2 = Pure(F);
                            }
                        }
                    }
                    if (i + 1 < nA) {
                        const int32_t r = Calc::GetPoint2LineSegmentDistanceAndCrossPt(B.PartPoly[j], A.PartPoly[i],
                                                                                       A.PartPoly[i + 1], F, on);
                        if (on && r < d2) {
                            d2 = r;
                            p2 = B.PartPoly[j];
                            if (r < d1) {
                                d1 = r;
                                p1 = Pure(F);
                            }
                        }
                    }
                    const int32_t r = Dist(A.PartPoly[i], B.PartPoly[j]);
                    if (r < d1 && r < d2) {
                        d1 = d2 = r;
                        p1 = A.PartPoly[i];
                        p2 = B.PartPoly[j];
                    }
                }
            }
            if (d1 >= 25600 || d2 >= 25600) {
                if (d1 < 25600) {
                    add(p1, true, true);
                    return;
                }
                if (d2 < 25600) {
                    add(p2, true, true);
                    return;
                }
                continue;
            }
            const int32_t g = Dist(p1, p2);
            const int32_t m = std::min(eA, eB);
            // When the gap is small enough for the two drawn lines to meet, one shared crossing is
            // made. With a tolerance of 2560 and extents of 1280 and 2560 the limit is 3840, so
            // gaps up to 3327 qualify.
            if (g + 512 < SelectToleranceZelk + m) {
                add(GetWeightedCrossPoint(p1, p2, eA, eB), true, true);
            } else {
                // For a wider gap two half crossings are made, one ending the walk on A and one
                // starting the walk on B. FollowCrossPoint finds no object between them and adds
                // nothing, so the new outline crosses the gap in a straight line.
                add(p1, true, false);
                add(p2, false, true);
            }
            return;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.CheckAndAddCrossPoint"), QString::fromUtf8(e.what()));
    }
}

bool TFillBoundedArea::CheckFollowByThreshold(TPoint p, int32_t t, uint32_t& segment, double& parameter) {
    try {
        if (FollowObject.Otp != otLine && FollowObject.Otp != otArea)
            return false;
        int32_t d = 0;
        // Works on FollowObject, which the caller must have loaded. The hit is copied out of the
        // globals at once, and segment and parameter stay unchanged when nothing is near enough.
        if (!Check::CheckNearestSegment(p, FollowObject, t, d))
            return false;
        segment = uint32_t(std::max(0, HitSegmentIndex));
        parameter = HitSegmentParameter;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.CheckFollowByThreshold"), QString::fromUtf8(e.what()));
        return false;
    }
}

int32_t TFillBoundedArea::GetNearestEndOfFollowObject(int32_t dFirst, int32_t dLast, int32_t t) {
    const TBaseSym* s = nullptr;
    // ScratchObject holds the neighbour at the crossing. Its extent is added to the tolerance,
    // since a line may end at the edge of a thick neighbour and not at its centre. The result is
    // -1 when the neighbour has no line symbol or both ends are too far away.
    if (FollowObject.nItem == 0 || !Kmd.GetSymInfo(ScratchObject.Sym, s) || !s || s->Otp != stLineSym)
        return -1;
    if (t + GetLineSymbolExtent(Kmd, *static_cast<const TLineSym*>(s)) >= std::min(dFirst, dLast))
        return dFirst < dLast ? 0 : int32_t(FollowObject.nItem - 1);
    return -1;
}

void TFillBoundedArea::StepFollowIndex(uint32_t& i) {
    // The direction comes from the contact entry that FollowCrossPoint stored before the walk. At
    // either end the index wraps around, so a ring can be walked across its start.
    const bool reverse = FollowDirectionEntry >= 0 &&
                         FollowTraceObjectList[size_t(FollowDirectionEntry)].isReverse == rsReverse;
    if (reverse)
        i = i == 0 ? FollowObject.nItem - 1 : i - 1;
    else
        i = i + 1 >= FollowObject.nItem ? 0 : i + 1;
}

void TFillBoundedArea::FollowCrossPoint(size_t a, size_t b) {
    try {
        const TFollowCrossPt A = FollowCrossPtsList[a];
        const TFollowCrossPt B = FollowCrossPtsList[b];
        // Two successive crossings can be joined only along the object that the first one leads to
        // and the second one leaves.
        if (A.iObjIndex2 != B.iObjIndex1)
            return;
        if (A.flwListIdx2 < 0 || B.flwListIdx1 < 0) {
            SilentErrorLog(QStringLiteral("TFillBoundedArea.FollowCrossPoints. Dummy CrossPoint ignored: %1|%2").arg(a).arg(b));
            return;
        }
        // Crossings at most 0.02 mm apart enclose no stretch worth following.
        if (Dist(A.Coords, B.Coords) <= 512)
            return;
        // Loaded for GetNearestEndOfFollowObject, which measures this neighbour when the start is
        // located. Before the end is located, the object beyond B takes its place.
        LoadFollowObject(A.iObjIndex1, ScratchObject);
        if (!LoadFollowObject(A.iObjIndex2, FollowObject) || FollowObject.nItem == 0)
            return;
        FollowDirectionEntry = B.flwListIdx1;
        const int32_t t = SelectToleranceZelk + ObjectExtent(FollowObject);
        auto locate = [&](TPoint p, uint32_t& s, double& u) {
            // First the crossing itself is looked for on the object. If it lies too far off, the
            // nearer end of the object is tried instead, which covers lines that stop short of
            // their neighbour.
            if (CheckFollowByThreshold(p, t, s, u))
                return true;
            const int32_t e = GetNearestEndOfFollowObject(Dist(p, FollowObject.Poly[0]),
                                                          Dist(p, FollowObject.Poly[FollowObject.nItem - 1]), t);
            if (e < 0)
                return false;
            return CheckFollowByThreshold(FollowObject.Poly[uint32_t(e)], t, s, u);
        };
        uint32_t s1 = 0, s2 = 0;
        double u1 = 0, u2 = 0;
        // Start.
        if (!locate(A.Coords, s1, u1))
            return;
        LineSys::InsertPoint(FollowObject, s1, u1);
        const TPoint v1 = WithoutGaps(FollowObject.Poly[s1]);
        // The walk before usually ended near this point. Its last vertex is replaced and not
        // followed by a second one, and the corner flag marks the change from one object to the
        // next.
        if (LMain.nItem > 0 && Near1280(v1, LMain.Poly[LMain.nItem - 1])) {
            LMain.Poly[LMain.nItem - 1] = v1;
            LMain.Poly[LMain.nItem - 1].y |= CornerFlag;
        } else {
            LMain.AddPoint(v1);
            if (LMain.nItem > 1)
                LMain.Poly[LMain.nItem - 1].y |= CornerFlag;
        }
        // End.
        LoadFollowObject(B.iObjIndex2, ScratchObject);
        if (!locate(B.Coords, s2, u2))
            return;
        const uint32_t before = FollowObject.nItem;
        const uint32_t s2Before = s2;
        LineSys::InsertPoint(FollowObject, s2, u2);
        // A vertex inserted before the start moves the start up. With s1 at 9 and the end inserted
        // at segment 4, one new vertex makes s1 10; without this the walk would begin one vertex
        // too early.
        if (s2Before < s1)
            s1 += FollowObject.nItem - before;
        // Walk.
        const bool reverse = FollowTraceObjectList[size_t(B.flwListIdx1)].isReverse == rsReverse;
        if (s1 == 0 && s2 == 0)
            return;
        if (s1 != s2) {
            uint32_t guard = FollowObject.nItem + 1;
            do {
                StepFollowIndex(s1);
                LMain.AddPoint(WithoutGaps(FollowObject.Poly[s1]));
                // Going backwards, the two control points of a curve are met in the opposite
                // order, so their flags must be swapped for the copied curve to keep its shape.
                if (reverse)
                    LMain.ReverseBezierFlags(LMain.nItem - 1);
            } while (s1 != s2 && guard-- > 0);
        } else if (std::fabs(u1 - u2) > 0.1) {
            if (LMain.nItem > 0 && !Near1280(FollowObject.Poly[s2], LMain.Poly[LMain.nItem - 1])) {
                LMain.AddPoint(WithoutGaps(FollowObject.Poly[s2]));
                LMain.Poly[LMain.nItem - 1].y |= CornerFlag;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.FollowCrossPoint"), QString::fromUtf8(e.what()));
    }
}

void TFillBoundedArea::FollowCrossPoints() {
    try {
        const TBaseSym* act = Kmd.Symbols ? Kmd.Symbols->ActSym : nullptr;
        PrepareObjectChange(0, 0);
        // The old content of LMain is dropped, and the new object takes number and type from the
        // selected symbol, or becomes a built-in area when there is none.
        LMain.ClearObjectHeader();
        LMain.Init(act ? act->SymNum : -1, act ? act->Otp : uint8_t(otArea), 0, 0);
        const auto& c = FollowCrossPtsList;
        if (c.size() >= 2) {
            for (size_t i = 1; i < c.size(); ++i)
                FollowCrossPoint(i - 1, i);
            FollowCrossPoint(c.size() - 1, 0);
            if (LMain.nItem > 2) {
                // When the walk comes back to within 0.05 mm of its start, the last vertex is set
                // exactly on the first, so the ring is closed without a tiny extra edge.
                if (Dist(LMain.Poly[0], LMain.Poly[LMain.nItem - 1]) < 1280)
                    LMain.Poly[LMain.nItem - 1] = LMain.Poly[0];
                else if (CloseAreasObjectsWhenDrawing)
                    CloseAreaObject(LMain);
                LMain.RemoveDuplicateVertices(2);
            }
        } else if (FollowTraceObjectList.size() < 2) {
            ErrorMessage(QStringLiteral("TFillBoundedArea.FollowCrossPoints: No bounding features."), QString(), 0);
        } else if (CheckFollowTraceObjectListHasMultipleNearestObjects()) {
            // Several objects were touched but fewer than two crossings were found, so there is no
            // chain to walk and the whole view is taken.
            LMain.CopyPolyFrom(drawingAreaObj, true);
        } else {
            const TFollowTraceObj& first = FollowTraceObjectList.front();
            const uint32_t one = first.iNearestObjIndex;
            if (one != 0) {
                FollowObject.nItem = 0;
                Kmd.GetObject(one, FollowObject, false);
                // A single bounding object of the other type is copied: a closed line gives the
                // outline of an area, and an area that of a line. For the same type a copy would
                // just lie on top of the original, so only the hole that was clicked is filled.
                if (FollowObject.nItem > 0 && FollowObject.Otp != LMain.Otp) {
                    LMain.CopyPolyFrom(FollowObject, false);
                } else if (CheckFollowTraceObjectInsideHole()) {
                    uint32_t h = std::min(first.iC, FollowObject.nItem - 1);
                    while (h > 0 && !FollowObject.IsHoleFlag(h))
                        --h;
                    if (h > 0)
                        for (uint32_t k = h; k < FollowObject.nItem && (k == h || !FollowObject.IsHoleFlag(k)); ++k)
                            LMain.AddPoint(Calc::ClearHoleFlag(FollowObject.Poly[k]));
                }
            } else if (c.empty()) {
                LMain.CopyPolyFrom(drawingAreaObj, true);
            }
        }
        // The command switched undo off while it worked. It must be on again before StoreUndo, so
        // the new object can be undone.
        Undo::UndoEnabled = true;
        // Fewer than three points enclose nothing. The points are dropped, and neither an undo
        // step nor an object is made.
        if (LMain.nItem < 3) {
            ErrorMessage(QStringLiteral("Fill Bounded Area: Could not create a valid object to fill."), QString(), 0);
            LMain.nItem = 0;
            return;
        }
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        if (LMain.Otp == otArea)
            AreaCalc::AdjustRingDirections(LMain.Poly, int32_t(LMain.nItem));
        if (Kmd.AppendObject(0, 0, 1, true, true)) {
            // Copied before the calls below, which may look up other objects and change
            // MainObjectIndex.
            const uint32_t stored = MainObjectIndex.Index;
            ObjectIteration::SelectSingleObject(stored);
            DrawTool::DrawStoredObject();
            ActHoleStart = 0;
            Kmd.FlushWork();
            if (Work::UpdateToolBarHook)
                Work::UpdateToolBarHook();
            if (Undo::UndoRedoButtonsHook)
                Undo::UndoRedoButtonsHook();
        } else {
            ObjectIteration::DeselectAllObjects();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFillBoundedArea.FollowCrossPoints"), QString::fromUtf8(e.what()));
    }
}

// ---- stage 2 ----

namespace DrFillBoundedArea {

void ImageFloodFill(int32_t& row, int32_t& col, TByteImageArray& image) {
    // A scanline fill: the pixels of the four-connected fill, with one stack
    // entry per run of a row in place of four queue entries per pixel.
    struct TSeed {
        int32_t r, c;
    };
    std::vector<TSeed> stack;
    try {
        const int32_t rows = int32_t(image.size()), cols = image.empty() ? 0 : int32_t(image[0].size());
        if (row < 0 || col < 0 || row >= rows || col >= cols)
            return;
        stack.push_back({row, col});
        while (!stack.empty()) {
            const TSeed s = stack.back();
            stack.pop_back();
            std::vector<uint8_t>& line = image[size_t(s.r)];
            // A run can be put on the stack more than once, from the row above and from the row
            // below. The second entry finds its pixel already set to 80 and is dropped.
            if (line[size_t(s.c)] != 255)
                continue;
            row = s.r;
            col = s.c;
            int32_t l = s.c, r = s.c;
            while (l > 0 && line[size_t(l - 1)] == 255)
                --l;
            while (r + 1 < cols && line[size_t(r + 1)] == 255)
                ++r;
            for (int32_t x = l; x <= r; ++x)
                line[size_t(x)] = 80;
            for (int32_t dr : {1, -1}) {
                const int32_t nr = s.r + dr;
                if (nr < 0 || nr >= rows)
                    continue;
                const std::vector<uint8_t>& next = image[size_t(nr)];
                bool inRun = false;
                // Looks just at the columns under the run, without the diagonal neighbours, so the
                // fill does not slip through a corner between two black pixels. For free, free,
                // black, free it pushes the first and the fourth column; a run that reaches
                // further is widened when it is taken from the stack.
                for (int32_t x = l; x <= r; ++x) {
                    const bool free = next[size_t(x)] == 255;
                    if (free && !inRun)
                        stack.push_back({nr, x});
                    inRun = free;
                }
            }
        }
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("ImageFloodFill: %1|%2").arg(row).arg(col));
    }
}

void IsolateFilledRegion(TByteImageArray& image, const QString&) {
    const size_t rows = image.size();
    for (size_t i = 0; i < rows; ++i) {
        std::vector<uint8_t>& line = image[i];
        const size_t cols = line.size();
        const bool frameRow = i < 2 || i + 2 >= rows;
        for (size_t j = 0; j < cols; ++j) {
            uint8_t v = line[j];
            // Black features turn white first, then the filled 80 turns black, and untouched white
            // stays as it is. The region alone is left in black. The order matters, since 0 is
            // also below 100.
            if (v == 0)
                v = 255;
            else if (v < 100)
                v = 0;
            // Two rows and columns along the image's edge are forced to white, so a region that
            // reaches the edge still has a closed outline inside the image.
            if (frameRow || j < 2 || j + 2 >= cols)
                v = 255;
            line[j] = v;
        }
    }
}

bool WriteBoundingFeaturesTiff(const QString& fileName, const TBooleanImageArray& image, int32_t pixelUnits,
                               const LRect& rc) {
    const uint32_t H = uint32_t(image.size()), W = image.empty() ? 0 : uint32_t(image[0].size());
    if (W == 0 || H == 0)
        return false;
    TIFF* tif = TIFFOpen(QFile::encodeName(fileName).constData(), "w");
    if (!tif)
        return false;
    const float dpi = float(double(MapUnitsPerInch) / pixelUnits);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, W);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, H);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    // In this mode a set bit is black, which fits the true values of the image without turning
    // them round.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Strips hold about 64 KB: for a width of 1000 a row has 125 bytes and a strip 524 rows. The
    // maximum keeps at least one row per strip for very wide images.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::max<uint32_t>(1, 65536 / ((W + 7) / 8)));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, dpi);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, dpi);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<uint8_t> bits((W + 7) / 8);
    bool ok = true;
    for (uint32_t r = 0; r < H && ok; ++r) {
        std::fill(bits.begin(), bits.end(), 0);
        for (uint32_t c = 0; c < W; ++c)
            if (image[r][c])
                bits[c / 8] |= uint8_t(0x80 >> (c % 8));
        ok = TIFFWriteScanline(tif, bits.data(), r, 0) >= 0;
    }
    // The file is closed whether or not the rows could be written, and a failed write leaves no
    // world file.
    TIFFClose(tif);
    if (!ok)
        return false;
    const double p = Zelk2RealWorldDistance(pixelUnits);
    const double alpha = CurrentScaleCs().RealWorldAngle * M_PI / 180;
    const TFPoint corner = Zelk2RealWorld(TPoint{rc.x1, rc.y2});
    const double c = std::cos(alpha), s = std::sin(alpha);
    // A world file names the centre of the upper left pixel, so the corner is moved half a pixel
    // along both image axes. Without rotation this gives corner.x + p / 2 and corner.y - p / 2,
    // and the negative last factor lets the rows run downwards.
    return ExpWorldFile::WriteWorldFile(fileName, QStringLiteral(".tfw"), p * c, -p * s, -p * s, -p * c,
                                        corner.x + p / 2 * c - p / 2 * s, corner.y - p / 2 * s - p / 2 * c);
}

// ---- the tool ----

namespace {
// Set for the whole of a command. A release or a second command that arrives meanwhile is turned
// away, since the run works on globals that cannot be shared.
bool Running = false;
}

bool IsFunctionEnabled() {
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->Symbols)
        return false;
    const TBaseSym* act = kmd->Symbols->ActSym;
    const bool preview = kmd->Cs && kmd->Cs->IsPreview;
    const bool courseSetting = kmd->Cs && kmd->Cs->IsCourseSetting;
    // Available for a selected line or area symbol in normal map editing, but not in a preview, in
    // course setting, in the symbol editor or while the layout is edited.
    return !preview && act && !courseSetting && !kmd->Symbols->SymEditor && !kmd->EditLayout &&
           (act->Otp == otLine || act->Otp == otArea);
}

void DrFillBoundedAreaInit() {
    if (!MapIsOpen || !CurrentKmd)
        return;
    ActTool = 52;
    Work::WorkCursor(66);
    FillPressed = 0;
    if (CurrentKmd->Symbols)
        CurrentKmd->Symbols->EditSym = CurrentKmd->Symbols->ActSym;
    if (TShellWindow* fm = ShellWindow())
        fm->SetHelpContext(1173);
}

void DrFillBoundedAreaClose() {
    if (ActTool != 52)
        return;
    ClearHintOnStatusBar();
    ActTool = 0;
    Work::WorkCursor(0);
}

void DrFillBoundedAreaLDown() {
    if (FillPressed != 0)
        return;
    // The region is chosen by the place of the press; the release only starts the work. A further
    // press is ignored until FillPressed is back at 0.
    FillClickPt = CursorPosMap;
    FillPressed = 1;
}

void DrFillBoundedAreaLUp() {
    if (FillPressed != 1 || Running)
        return;
    if (ActObjIndex != 0 || SelectedObjectCount != 0)
        ObjectIteration::DeselectAllObjects();
    DrFillBoundedAreaCommand(FillClickPt);
    FillPressed = 0;
}

void DrFillBoundedAreaCommand(TPoint point) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->View || Running)
        return;
    // Only features in the window are rendered, and a small zoom would mean a large image, so the
    // command asks for a factor of at least 4.
    if (kmd->View->Zoom < 4.0) {
        ErrorMessage(s_DrFillBoundedAreaMinimumZoomFactor, QStringLiteral("4"), 0);
        return;
    }
    Running = true;
    Undo::UndoEnabled = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Work::ScaleActWork();
    TFillBoundedArea fill(*kmd);
    // Points to a local object, so it is cleared again before the function returns.
    FillBoundedArea = &fill;
    // The lookups of the run overwrite the current index entry. It is kept here together with the
    // object count, which tells at the end whether an object was added.
    const TMainObjectIndex keptIndex = MainObjectIndex;
    const uint32_t keptCount = kmd->nIndex;
    const int32_t keptDistance = SelectToleranceZelk;
    // The search runs with a fixed tolerance of 0.1 mm in place of the user's setting, which comes
    // back after the run.
    SelectToleranceZelk = 2560;
    UserAbort = false;
    Work::SeenInput().Escape = false;
    try {
        // Escape is looked for between the stages and per outline vertex; other input waits for the end.
        Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
        // The stages run in a function of their own, so an early return from one of them still
        // reaches the restoring code below.
        [&] {
            const TBaseSym* act = kmd->Symbols ? kmd->Symbols->ActSym : nullptr;
            if (!act || (act->Otp != otLine && act->Otp != otArea)) {
                ErrorMessage(QStringLiteral("Please select a line or area symbol before clicking into the map."),
                             QString(), 0);
                return;
            }
            Redraw::BuildSnappingObjectList(true);
            fill.ViewObjects = Redraw::SnappingCandidates;
            if (fill.ViewObjects.empty()) {
                InfoMessage(QStringLiteral("Fill bounded area: No bounding features"), QString(), 1173);
                return;
            }
            fill.UpdateAreaBoundingFeaturesSymbolsList();
            const bool rendered = fill.PrepareAreaBoundingFeaturesImage();
            // Asked before rendered is looked at, because an Escape also makes the rendering fail
            // and should not bring up an error message.
            if (UserAbort)
                return;
            fill.UpdateRelevantIndexList();
            if (fill.IndexList.size() <= 1) {
                InfoMessage(QStringLiteral("Fill bounded area: No bounding features"), QString(), 1173);
                return;
            }
            if (!rendered || fill.Image.empty() || fill.RasterPosition.isEmpty()) {
                ErrorMessage(QStringLiteral("Fill bounded area failed."), QString(), 0);
                return;
            }
            const int32_t rows = int32_t(fill.Image.size()), cols = int32_t(fill.Image[0].size());
            int32_t row = -1, col = -1;
            ExtractFeaturesFromRaster::GetRasterPixelFromZelkCoord(fill.RasterPosition, rows, cols, point, row, col);
            // 255 is the free ground. A click on a feature or outside the image has no region to
            // fill and ends with a hint.
            if (row < 0 || col < 0 || row >= rows || col >= cols || fill.Image[size_t(row)][size_t(col)] != 255) {
                InfoMessage(s_DrFillBoundedAreaClickIntoWhiteArea, QString(), 1173);
                return;
            }
            Work::PeekEscapeKey();
            if (UserAbort)
                return;
            ImageFloodFill(row, col, fill.Image);
            // The edge detection needs the region as the one black shape, so the other features
            // must be gone before it starts.
            IsolateFilledRegion(fill.Image, fill.RasterPosition);
            Work::PeekEscapeKey();
            if (UserAbort)
                return;
            const TExtractFeaturesFromImageArray extract;
            TBooleanImageArray edges;
            extract.EdgeDetection(fill.Image, edges, fill.RasterPosition);
            // Frees the image, which may be large, before the tracing; it is not needed after the
            // edges are found.
            TByteImageArray().swap(fill.Image);
            Work::PeekEscapeKey();
            if (UserAbort)
                return;
            extract.TraceVectors(edges, fill.RasterPosition, true, fill.traceObj);
            TBooleanImageArray().swap(edges);
            Work::PeekEscapeKey();
            if (UserAbort)
                return;
            // Stages three and four. They write the new object, and up to this point the document
            // has not been changed.
            fill.FillByFollowingTracingObject();
        }();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrFillBoundedArea.DrFillBoundedAreaCommand"), QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
    FillBoundedArea = nullptr;
    SelectToleranceZelk = keptDistance;
    // An unchanged count means nothing was stored, and the former entry is put back and read
    // again. After a successful fill the entry belongs to the new object and must stay.
    if (kmd->nIndex <= keptCount) {
        static_cast<TMainObjectIndex&>(MainObjectIndex) = keptIndex;
        if (keptIndex.Index != 0 && keptIndex.Index <= kmd->nIndex)
            kmd->GetObjectIndex(keptIndex.Index, false);
    }
    // Needed for the ways out that did not reach FollowCrossPoints, which switches undo on itself
    // before storing.
    Undo::UndoEnabled = true;
    UserAbort = false;
    Running = false;
}

void Install() {
    // The folder kept for the document's bounding-features image: a raster
    // there is placed without the georeferencing question.
    GeorefRaster::FillBoundedAreaTemporaryImagePathHook = [](const TKmd* kmd) {
        return kmd ? DrFillBoundedArea::GetAreaBoundingFeaturesTemporaryImagePath(*kmd) : QString();
    };
    Work::TTool& t = Work::Tools()[52];
    t.Init = [](int32_t, bool) { DrFillBoundedAreaInit(); };
    t.Close = DrFillBoundedAreaClose;
    t.LDown = DrFillBoundedAreaLDown;
    // The tool shows nothing while the mouse moves. Empty functions fill the slots, so a call
    // through them does nothing.
    t.Move1 = [] {};
    t.Move2 = [] {};
    t.LUp = DrFillBoundedAreaLUp;
    t.Char = nullptr;
    t.HasChar = false;
    t.CharAlways = false;
    // The command's enabled state is looked up by this text, so it must stay the same as the name
    // used by whoever asks for it.
    MenuState::FeatureQueries()[QStringLiteral("DrFillBoundedArea.IsFunctionEnabled")] = IsFunctionEnabled;
}

}  // namespace DrFillBoundedArea
