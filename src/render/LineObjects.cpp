// LineObjects.cpp — which way a line object is drawn, and the drawing of lines
// without a line symbol.
#include "render/LineObjects.h"

#include <exception>

#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/LineSys.h"
#include "render/DoubleLines.h"
#include "render/GraphSys.h"
#include "render/MainLine.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/SymbolsAlongLines.h"
#include "symbols/Config.h"

using namespace GraphSys;

namespace LineObjects {

// Draws the current line object, or an area's border, for one colour pass. DrawLineObject sets up
// the shared state (LineSys::DrawObj, ExactLengths, CurLineSym), then picks one way of drawing by
// view mode, symbol number and object type. Symbolised lines go through DrawLineSymbol, which
// passes each feature to MainLine, SymbolsAlongLines or DoubleLines. MainLine reads CurLineSym
// without a null test, so it must be set before those calls.
thread_local constinit const TLineSym* CurLineSym = nullptr;
thread_local constinit bool ExactLengths = true;
std::function<void(TRenderDocument& D)> DrawThematicLine;

namespace {

constexpr int32_t FixedLineSymSize = int32_t(sizeof(TLineSym));

// Points go in with their flag bits unmasked, so curve control points stay recognisable in the
// path.
void PathThroughObject() {
    PathClear();
    for (uint32_t i = 0; i < CurObject.nItem; ++i)
        PathLineTo(CurObject.Poly[i]);
}

// A line symbol that can be read at all: its fixed part is there.
const TLineSym* ReadableLineSym(const void* record) {
    const auto* b = static_cast<const TBaseSym*>(record);
    // The order matters: Otp is read only from a non-null record, and the cast below needs the
    // whole fixed part. Element blocks are not checked here; that is left to IsValidLineSymbol.
    if (!b || b->Otp != stLineSym || b->Size < FixedLineSymSize)
        return nullptr;
    return static_cast<const TLineSym*>(b);
}

const TAreaSym* ReadableAreaSym(const void* record) {
    const auto* b = static_cast<const TBaseSym*>(record);
    if (!b || b->Otp != stAreaSym || b->Size < int32_t(sizeof(TAreaSym)))
        return nullptr;
    return static_cast<const TAreaSym*>(b);
}

// With valid set, the record's size must match exactly; otherwise its fixed part is enough. Null
// means the document has no such symbol or its record fails the test.
const TLineSym* LookUpLineSym(const TRenderDocument& D, int32_t sym, bool valid) {
    const TRenderSymbol* s = D.GetSymInfo(sym);
    if (!s)
        return nullptr;
    if (valid)
        return IsValidLineSymbol(s->Record) ? static_cast<const TLineSym*>(s->Record) : nullptr;
    return ReadableLineSym(s->Record);
}

// The analysis images draw with whatever symbol the caller has chosen.
void DrawAnalysisLine(const TRenderDocument& D) {
    if (!CurSymbol)
        return;
    const TLineSym* ls = ReadableLineSym(CurSymbol->Record);
    // An area symbol is drawn by its border's line symbol, and only while the border is switched
    // on.
    if (!ls)
        if (const TAreaSym* as = ReadableAreaSym(CurSymbol->Record); as && as->BorderOn)
            ls = LookUpLineSym(D, as->BorderSym, false);
    if (!ls)
        return;
    CurLineSym = ls;
    DrawLineSymbol();
}

void DrawAreaBorder(const TRenderDocument& D) {
    const TRenderSymbol* s = D.GetSymInfo(CurObject.Sym);
    const TAreaSym* as = s ? ReadableAreaSym(s->Record) : nullptr;
    if (!as || !as->BorderOn)
        return;
    const TLineSym* ls = LookUpLineSym(D, as->BorderSym, true);
    if (!ls)
        return;
    CurLineSym = ls;
    DrawLineSymbol();
}

} // namespace

bool IsValidLineSymbol(const void* record) {
    const TLineSym* ls = ReadableLineSym(record);
    // With 3 element units the record must be exactly 24 bytes longer than the fixed part. The sum
    // is 64-bit, so a huge unit count cannot wrap into a match.
    return ls && int64_t(ls->Size) == FixedLineSymSize + 8 * int64_t(ls->TotalElementUnits());
}

void DrawLineSymbol() {
    if (!CurLineSym)
        return;
    const TLineSym& s = *CurLineSym;
    if (s.FrWidth > 0 && s.FrColor == ActColor)
        MainLine::DrawSolidLine(s.FrWidth, s.FrStyle);
    if (s.LineWidth > 0 && s.LineColor == ActColor) {
        // One non-zero gap of the three is enough to need the dash walk.
        if (s.MainGap != 0 || s.SecGap != 0 || s.EndGap != 0)
            MainLine::DrawDashedMainLine();
        else
            MainLine::DrawMainLineWithEnds();
    }
    // Unlike the two strokes above, these calls are made without testing ActColor first.
    if (s.HasPrimarySymbol() || s.HasSecondarySymbol() || s.HasStartSymbol() || s.HasEndSymbol())
        SymbolsAlongLines::DrawSymbolsAlongLine();
    if (s.HasCornerSymbol())
        SymbolsAlongLines::DrawCornerSymbols();
    if (s.DblMode != 0)
        DoubleLines::DrawDoubleLine();
}

void DrawGraphicLine() {
    // No walk is started here to empty this count. Left over, it would make
    // AppendFirstSegmentIfClosed use the stored start of an earlier line.
    LineSys::RingDashCount1 = 0;
    if (CurObject.Sym == symGraphicObject && CurObject.Col != ActColor)
        return;
    PathThroughObject();
    // A closed path A B C A becomes A B C A B, so its closing corner is joined like the others.
    // Style 1 goes without.
    if (CurObject.DiamFlags != 1)
        MainLine::AppendFirstSegmentIfClosed();
    DrawPath(CurObject.LineWidth, CurObject.DiamFlags);
}

void DrawObjectColorLine() {
    const TCmyk saved = CurColor;
    CurColor = IntAsCmyk(CurObject.Col);
    DrawGraphicLine();
    CurColor = saved;
}

void DrawInvalidLine(const TRenderDocument& D) {
    if (GetIntField(D.DisplayPar(), QLatin1Char('i'), 0) != 0)
        return;
    const TCmyk saved = CurColor;
    CurColor = InvalidSymbolColor;
    PathThroughObject();
    DrawPath(1, 0);
    CurColor = saved;
}

// Changes CurColor without saving it, so the caller must restore it, as DrawKeyLineLine does.
// Ordinary symbols keep a colour already set and get KeyLineColor only when CurColor packs to 0.
void SetKeyLineColor() {
    switch (CurObject.Sym) {
    case symImageObject:
    case symLayoutObject: CurColor = IntAsCmyk(CurObject.Col); break;
    case symGraphicObject: break;
    case -1: CurColor = InvalidSymbolColor; break;
    default:
        if (CmykAsInt(CurColor) == 0)
            CurColor = KeyLineColor;
    }
}

void DrawKeyLineLine() {
    const TCmyk saved = CurColor;
    SetKeyLineColor();
    PathThroughObject();
    DrawPath(3, 0);
    CurColor = saved;
}

} // namespace LineObjects

void DrawLineObject(TRenderDocument& D) {
    using namespace LineObjects;
    try {
        if (CurObject.nItem < 2)
            return;
        LineSys::DrawObj = &CurObject;
        ExactLengths = !D.ViewPrecisionZelk10();
        // Cleared so that no path below can draw with the previous object's symbol.
        CurLineSym = nullptr;
        if (IsAnalysisColorMode()) {
            DrawAnalysisLine(D);
            return;
        }
        if (D.ViewKeyLine()) {
            DrawKeyLineLine();
            return;
        }
        switch (CurObject.Sym) {
        case symImageObject:
        case symLayoutObject: DrawObjectColorLine(); return;
        case symGraphicObject: DrawGraphicLine(); return;
        default: break;
        }
        // Tested before the thematic case, so an area with the thematic symbol still goes to its
        // border.
        if (CurObject.Otp == otArea) {
            DrawAreaBorder(D);
            return;
        }
        if (CurObject.Sym == symThematicObject) {
            // Calling an empty std::function would throw.
            if (DrawThematicLine)
                DrawThematicLine(D);
            return;
        }
        CurLineSym = LookUpLineSym(D, CurObject.Sym, true);
        if (CurLineSym)
            DrawLineSymbol();
        else
            DrawInvalidLine(D);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LineObjects.DrawLineObject"), QString::fromUtf8(e.what()));
    }
}
