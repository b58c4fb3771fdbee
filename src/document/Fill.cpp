// Fill.cpp — the branches of Fill, Make Border, Duplicate Identically.
#include "document/Fill.h"

#include <cmath>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/ObjectIteration.h"
#include "document/ObjectLayout.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace Fill {

namespace {

// Builds new objects with the active symbol out of the selected object, which the caller has
// already read into the shared LMain. IsFunctionEnabled decides from the object type and the
// symbol type whether the command is offered. CreateFromObject then tries the combinations in a
// fixed order, rewrites LMain in place and hands it to Append. Append may first ask the prepare
// callback, and it records the new index from MainObjectIndex. LMain holds the new object
// afterwards, so a caller that needs the source must read it again.
TPoint Bare(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// Symbol number and object type change together here. Points, text and angle stay, so a branch
// whose new type must not inherit them clears Text or Ang itself.
void TakeSymbol(TZelkObject& o, const TBaseSym& sym)
{
    o.Sym = sym.SymNum;
    o.Otp = uint8_t(sym.Otp);
}

bool Append(TKmd& kmd, bool withPrepare, const TPrepare& prepare, std::vector<uint32_t>& appended)
{
    // Asked before anything is appended, so a refusal adds no object and records no index. An
    // unset callback counts as consent.
    if (withPrepare && kmd.Symbols && kmd.Symbols->SymEditor && prepare && !prepare())
        return false;
    if (!kmd.AppendObject(0, 0, 1, true, true))
        return false;
    // Read straight after AppendObject, before another call can load a different entry into
    // MainObjectIndex.
    appended.push_back(MainObjectIndex.Index);
    return true;
}

// The end of ring s: the coordinate before the next ring's start, or the last.
uint32_t RingEnd(const TZelkObject& o, uint32_t s)
{
    // Starts one past s because a hole's own first point carries the flag and would end the ring
    // at once. The result is therefore greater than s. With 10 points and a hole at 6, s = 0 gives
    // 6 and s = 6 gives 10.
    uint32_t e = s + 1;
    while (e < o.nItem && !o.IsHoleFlag(e))
        ++e;
    return e;
}

// Stops at the first ring that is refused or fails; the borders appended before it stay in the
// document and in appended.
bool MakeBorders(TKmd& kmd, const TBaseSym& sym, const TPrepare& prepare, std::vector<uint32_t>& appended)
{
    // Only the used coordinates: a whole copy of LMain moves its full buffer.
    TZelkObject area{TZelkObject::TGrowOnDemand{LMain.GetUsedPolyLength() + 32}};
    // LMain is refilled for each ring below, so the source rings have to be read from this copy.
    area.CopyFrom(LMain);
    uint32_t s = 0;
    while (s < area.nItem) {
        const uint32_t e = RingEnd(area, s);
        LMain.nItem = 0;
        // In y the coordinate bits and CornerFlag survive; HoleFlag drops out, so an inner ring
        // becomes an ordinary line. x is passed on whole.
        for (uint32_t i = s; i < e; ++i)
            LMain.AddPoint({area.Poly[i].x, (area.Poly[i].y & CoordinateMask) | (area.Poly[i].y & CornerFlag)});
        // Closes an open ring by repeating its first point: 4 distinct points become 5. The
        // comparison ignores flags, so a ring that is already closed gets no doubled end point.
        if (LMain.nItem > 0 && Bare(LMain.Poly[LMain.nItem - 1]) != Bare(area.Poly[s]))
            LMain.AddPoint(Bare(area.Poly[s]));
        TakeSymbol(LMain, sym);
        if (!Append(kmd, true, prepare, appended))
            return false;
        s = e;
    }
    return true;
}

}

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols || KmdFeatures::IsCoursePreview(*kmd))
        return false;
    const TSymbols& symbols = *kmd->Symbols;
    if (!symbols.ActSym)
        return false;
    if (KmdFeatures::IsCourseSetting(*kmd) && symbols.IsCourseSymbol())
        return false;
    const bool single = SingleSelectedObject != 0;
    if (kmd->EditLayout)
        // The layout panel's object type is not there yet: any line, area or
        // duplicate of the same type goes.
        return single || SelectedObjectCount >= 2;
    if (!symbols.SymEditor && !symbols.IsOneSymbolSelected())
        return false;
    // With several objects the type pairs below are not tested.
    if (SelectedObjectCount > 1)
        return true;
    // Loads the entry into MainObjectIndex, whose ObjType the switch reads, so it has to run
    // first.
    if (!single || !kmd->GetObjectIndex(SingleSelectedObject, false))
        return false;
    const int s = symbols.ActSym->Otp;
    switch (MainObjectIndex.ObjType) {
    case otPoint: return s == otPoint || s == otLine || s == otArea;
    case otLine: return s == otLine || s == otArea || s == otLineText || symbols.SymEditor;
    case otArea: return s == otLine || s == otArea || symbols.SymEditor;
    case otUnformattedText:
    case otLineText: return s == otLine || s == otArea || s == otUnformattedText || s == otLineText;
    case otRectangle: return s == otLine || s == otArea || s == otRectangle;
    case otCircle:
    case otDot: return true;
    default: return false;
    }
}

// The first branch that fits wins, so their order matters: an area with a picked hole and a line
// symbol gives just that ring in A, not every border as in B.
bool CreateFromObject(uint32_t holeStart, const TPrepare& prepare, std::vector<uint32_t>& appended)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols || !kmd->Symbols->ActSym)
        return false;
    const TBaseSym& sym = *kmd->Symbols->ActSym;
    const int s = sym.Otp;
    TZelkObject& o = LMain;
    // A. A picked hole becomes an object of its own.
    if (o.Otp == otArea && holeStart > 0 && holeStart < o.nItem) {
        const uint32_t e = RingEnd(o, holeStart);
        const uint32_t n = e - holeStart;
        // Shifting down in place is sound because the source index is above the target. With a
        // hole at 6 of 10 points, points 6 to 9 move to 0 to 3.
        for (uint32_t i = 0; i < n; ++i)
            o.Poly[i] = o.Poly[holeStart + i];
        // Otherwise the new object's first point would still be marked as the start of a hole.
        o.Poly[0].y &= ~HoleFlag;
        o.nItem = n;
        o.Ang = 0;
        TakeSymbol(o, sym);
        return Append(*kmd, true, prepare, appended);
    }
    // B. Make border: every ring a closed line.
    if (o.Otp == otArea && s == otLine)
        return MakeBorders(*kmd, sym, prepare, appended);
    if (o.Otp == otUnformattedText && o.nItem >= 3) {
        // C. Along the text's baseline.
        if (s == otLineText) {
            // The three points are read before Poly[1] is overwritten. The baseline starts at a
            // and runs parallel to b–c: a = (100, 50), b = (100, 0), c = (400, 0) gives an end at
            // (400, 50).
            const TPoint a = Bare(o.Poly[0]), b = Bare(o.Poly[1]), c = Bare(o.Poly[2]);
            o.Poly[1] = {a.x + (c.x - b.x), a.y + (c.y - b.y)};
            o.Poly[0] = a;
            o.nItem = 2;
            o.Otp = otLineText;
            o.Sym = sym.SymNum;
            return Append(*kmd, false, prepare, appended);
        }
        // D. The box as a closed outline.
        if (s == otLine || s == otArea) {
            o.Text.clear();
            TakeSymbol(o, sym);
            // Point 0 is dropped, points 1 to 4 become the corners, and the new first point is
            // repeated to close the ring. With 3 or 4 points the geometry stays as it is.
            if (o.nItem >= 5) {
                for (uint32_t i = 0; i < 4; ++i)
                    o.Poly[i] = o.Poly[i + 1];
                o.Poly[4] = o.Poly[0];
                o.nItem = 5;
            }
            return Append(*kmd, false, prepare, appended);
        }
    }
    if (o.Otp == otLineText && o.nItem > 0) {
        // E. A text at the line's angle.
        if (s == otUnformattedText) {
            // Taken from the first to the last point, before the points are padded or cut; bends
            // between them do not count.
            const double a = Calc::GetLineAngle(Bare(o.Poly[0]), Bare(o.Poly[o.nItem - 1]));
            double tenths = std::nearbyint(a * 572.9577951308232);
            // Brings the tenths of a degree into -1800 to 1800, which fits int16_t: 3500 becomes
            // -100.
            tenths = std::remainder(tenths, 3600.0);
            o.Ang = int16_t(tenths);
            // A line of 2 points repeats its last one until there are 5; a line of 7 is cut to its
            // first 5 below.
            while (o.nItem < 5)
                o.AddPoint(o.Poly[o.nItem - 1]);
            o.nItem = 5;
            TakeSymbol(o, sym);
            return Append(*kmd, true, prepare, appended);
        }
        // F.
        if (s == otLine || s == otArea) {
            o.Text.clear();
            TakeSymbol(o, sym);
            return Append(*kmd, true, prepare, appended);
        }
    }
    // G. A line filled, or given the line-text symbol.
    if (o.Otp == otLine && (s == otArea || s == otLineText)) {
        TakeSymbol(o, sym);
        o.Ang = 0;
        if (s == otLineText)
            o.Text = QStringLiteral("LTEXT");
        return Append(*kmd, true, prepare, appended);
    }
    // H. A point's extent as a rectangle.
    if (o.Otp == otPoint && (s == otLine || s == otArea)) {
        // Relies on MainObjectIndex still holding the entry of the object in LMain.
        const LRect rc = MainObjectIndex.rc;
        o.Text.clear();
        TakeSymbol(o, sym);
        o.nItem = 0;
        o.AddPoint({rc.x1 & CoordinateMask, rc.y1 & CoordinateMask});
        o.AddPoint({rc.x2 & CoordinateMask, (rc.y1 & CoordinateMask) | CornerFlag});
        o.AddPoint({rc.x2 & CoordinateMask, (rc.y2 & CoordinateMask) | CornerFlag});
        o.AddPoint({rc.x1 & CoordinateMask, (rc.y2 & CoordinateMask) | CornerFlag});
        o.AddPoint({rc.x1 & CoordinateMask, rc.y1 & CoordinateMask});
        return Append(*kmd, false, prepare, appended);
    }
    // I. A rectangle's outline with its symbol's rounded corners.
    if (o.Otp == otRectangle && (s == otLine || s == otArea)) {
        const TBaseSym* own = nullptr;
        // Type and size are checked before the cast to TRectSym, and LMain is still unchanged if
        // the branch gives up here.
        if (!kmd->GetSymInfo(o.Sym, own) || !own || own->Otp != stRectSym || own->Size != int32_t(sizeof(TRectSym))
            || o.nItem < 4)
            return false;
        TDPoly outline, poly(o.Poly.begin(), o.Poly.begin() + 4);
        int32_t radius = int32_t(static_cast<const TRectSym*>(own)->Radius) * 256;
        TPoint centre{};
        double angle = o.Ang, sn = 0, cs = 1;
        if (!ObjectLayout::RectangleOutline(outline, poly, radius, centre, angle, sn, cs))
            return false;
        // Square corners give the closed outline 5 points, rounded ones 17.
        const uint32_t n = radius == 0 ? 5 : 17;
        o.nItem = 0;
        for (uint32_t i = 0; i < n; ++i)
            o.AddPoint(outline[i]);
        o.Text.clear();
        TakeSymbol(o, sym);
        o.Ang = 0;
        return Append(*kmd, false, prepare, appended);
    }
    // J. Layout editing takes the panel's properties (the panel comes with
    // the layout editor).
    if (kmd->EditLayout)
        return Append(*kmd, true, prepare, appended);
    // K. Duplicate identically.
    TakeSymbol(o, sym);
    // Rotated area symbols keep the source's angle.
    if (sym.IsAreaSymbol() && !sym.IsRotatedSymbol())
        o.Ang = 0;
    return Append(*kmd, true, prepare, appended);
}

}
