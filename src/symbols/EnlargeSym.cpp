// EnlargeSym.cpp — the scaling rules of every symbol type.
#include "symbols/EnlargeSym.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "symbols/Config.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace EnlargeSym {

// The packed fields are reached through their addresses and read and
// written by copy only: the records are byte blocks without alignment.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace {

// Nearest integer, halves to the even neighbour, kept inside [lo, hi] so
// that no conversion overflows.
int64_t RoundClamped(double v, int64_t lo, int64_t hi)
{
    // NaN compares false with both bounds, so clamp would pass it on to an integer conversion with
    // an undefined result; it becomes 0 instead.
    if (std::isnan(v))
        return 0;
    // Clamping comes before the conversion to an integer, so an infinite or huge product ends at a
    // bound. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(std::clamp(v, double(lo), double(hi)));
    return std::clamp(int64_t(r), lo, hi);
}

// The header of one element as it lies in the record: eight 16-bit fields, 16 bytes, thus two of
// the 8-byte units in which the walk counts. The field order is the byte layout and must not
// change.
struct TEltHead {
    int16_t stType;
    uint16_t stFlags;
    int16_t stColor;
    int16_t stLineWidth;
    int16_t stDiameter;
    int16_t stnPoly;
    int16_t stRes1;
    int16_t stRes2;
};
static_assert(sizeof(TEltHead) == sizeof(TSymElt));

// Walks units 8-byte units of elements at byte start; stops at the first
// element that does not fit.
void EnlargeElements(uint8_t* bytes, int start, int units, double x)
{
    // Position in units, not bytes. With units = 7, an element of 3 points takes 2 + 3 = 5 units
    // and leaves 2, just enough for a last header without points.
    int pos = 0;
    while (pos + 2 <= units) {
        uint8_t* at = bytes + start + 8 * pos;
        TEltHead e;
        std::memcpy(&e, at, sizeof e);
        // A negative count could move the walk backwards, and one too large would reach past the
        // block. Elements before the bad one have already been scaled and stay so.
        if (e.stnPoly < 0 || pos + 2 + e.stnPoly > units)
            return;
        switch (e.stType) {
        case seLine: e.stLineWidth = ScaleShort(e.stLineWidth, x); break;
        case seCircle:
            e.stDiameter = ScaleShort(e.stDiameter, x);
            e.stLineWidth = ScaleShort(e.stLineWidth, x);
            break;
        case seDot: e.stDiameter = ScaleShort(e.stDiameter, x); break;
        // Other types keep their header values, but their points are still scaled below.
        default: break;
        }
        std::memcpy(at, &e, sizeof e);
        // The points follow the 16-byte header, each with two 4-byte coordinates, hence 2 *
        // stnPoly values.
        for (int i = 0; i < 2 * e.stnPoly; ++i) {
            int32_t c;
            std::memcpy(&c, at + 16 + 4 * i, 4);
            c = ScaleCoordinate(c, x);
            std::memcpy(at + 16 + 4 * i, &c, 4);
        }
        pos += 2 + e.stnPoly;
    }
}

// Takes the addresses of the fields to scale, each named once, since a field listed twice would be
// scaled twice.
void ScaleShorts(std::initializer_list<int16_t*> fields, double x)
{
    for (int16_t* f : fields) {
        int16_t v;
        std::memcpy(&v, f, 2);
        v = ScaleShort(v, x);
        std::memcpy(f, &v, 2);
    }
}

void EnlargePoint(TPointSym* s, double x)
{
    // The size is computed in 64 bits, so a large DataSize cannot wrap around and pass the check.
    if (s->Size < PointEltStart + 8 * int64_t(s->DataSize))
        return;
    s->Extent = ScaleLong(s->Extent, x);
    EnlargeElements(s->Bytes(), PointEltStart, s->DataSize, x);
}

void EnlargeLine(TLineSym* s, double x)
{
    if (s->Size < LineEltStart + 8 * int64_t(s->TotalElementUnits()))
        return;
    s->Extent = ScaleLong(s->Extent, x);
    ScaleShorts({&s->LineWidth, &s->DistFromStart, &s->DistToEnd, &s->MainLength, &s->EndLength, &s->MainGap,
                 &s->SecGap, &s->EndGap, &s->PrimSymDist, &s->DblWidth, &s->DblLeftWidth, &s->DblRightWidth,
                 &s->DblLength, &s->DblGap, &s->FrWidth},
                x);
    // The element groups share one block behind the fixed part. GroupOffset counts in 8-byte units
    // from LineEltStart, and each group is walked on its own, so a bad element ends the scaling of
    // its group only.
    for (int g = lgPrimary; g < lgCount; ++g)
        if (s->GroupSize(g) > 0)
            EnlargeElements(s->Bytes(), LineEltStart + 8 * s->GroupOffset(g), s->GroupSize(g), x);
}

void EnlargeArea(TAreaSym* s, double x)
{
    if (s->Size < AreaEltStart + 8 * int64_t(s->DataSize))
        return;
    ScaleShorts({&s->HatchLineWidth, &s->HatchDist, &s->StructWidth, &s->StructHeight, &s->StructIrregularMinDist}, x);
    EnlargeElements(s->Bytes(), AreaEltStart, s->DataSize, x);
}

void EnlargeText(TTextSym* s, double x)
{
    if (s->Size < int32_t(sizeof(TTextSym)))
        return;
    ScaleShorts({&s->FontSize, &s->ParaSpace, &s->IndentFirst, &s->IndentOther}, x);
    // A tab count outside 1..32 leaves the tabs alone, while the frame and line fields below are
    // scaled all the same.
    if (s->nTabs >= 1 && s->nTabs <= 32)
        for (int i = 0; i < s->nTabs; ++i) {
            int32_t v;
            std::memcpy(&v, &s->Tabs[i], 4);
            v = ScaleTab(v, x);
            std::memcpy(&s->Tabs[i], &v, 4);
        }
    ScaleShorts({&s->LBWidth, &s->LBDist, &s->FrWidth, &s->FrOfX, &s->FrOfY, &s->FrLeft, &s->FrRight, &s->FrBottom,
                 &s->FrTop},
                x);
}

void EnlargeLineText(TLTextSym* s, double x)
{
    if (s->Size < int32_t(sizeof(TLTextSym)))
        return;
    s->Extent = ScaleLong(s->Extent, x);
    ScaleShorts({&s->FontSize, &s->FrWidth, &s->FrOfX, &s->FrOfY}, x);
}

void EnlargeRect(TRectSym* s, double x)
{
    if (s->Size < int32_t(sizeof(TRectSym)))
        return;
    ScaleShorts({&s->LineWidth, &s->Radius, &s->CellWidth, &s->CellHeight}, x);
}

} // namespace

#pragma GCC diagnostic pop

// A positive size never shrinks to nothing: 10 * 0.01 rounds to 0 and is returned as 1. Zero stays
// 0, and large results stop at the bound, so 20000 * 2 gives 32767.
int16_t ScaleShort(int16_t value, double x)
{
    const int64_t v = RoundClamped(value * x, -32764, 32767);
    return int16_t(v == 0 && value > 0 ? 1 : v);
}

// The 32-bit counterpart of ScaleShort, with the same minimum of 1 for positive values.
int32_t ScaleLong(int32_t value, double x)
{
    const int64_t v = RoundClamped(value * x, INT32_MIN, INT32_MAX);
    return int32_t(v == 0 && value > 0 ? 1 : v);
}

// Has no minimum of 1, unlike ScaleLong: a tab of 10 scaled by 0.01 becomes 0.
int32_t ScaleTab(int32_t value, double x) { return int32_t(RoundClamped(value * x, INT32_MIN, INT32_MAX)); }

// Only the upper 24 bits change; the low byte is carried over from the old value. For 0x1005 and x
// = 2 the product is 0x200A, its low byte is dropped and 05 put back, giving 0x2005.
int32_t ScaleCoordinate(int32_t value, double x)
{
    const auto v = uint32_t(int32_t(RoundClamped(value * x, INT32_MIN, INT32_MAX)));
    return int32_t((v & ~uint32_t(0xFF)) | (uint32_t(value) & 0xFF));
}

// Otp decides which record type the cast assumes, so it must be right before the call. Both text
// types share one layout; a type not listed is left unchanged.
void EnlargeSymbol(TBaseSym* sym, double x)
{
    if (!sym)
        return;
    switch (sym->Otp) {
    case stPointSym: EnlargePoint(static_cast<TPointSym*>(sym), x); break;
    case stLineSym: EnlargeLine(static_cast<TLineSym*>(sym), x); break;
    case stAreaSym: EnlargeArea(static_cast<TAreaSym*>(sym), x); break;
    case stTextSym:
    case stMultiTextSym: EnlargeText(static_cast<TTextSym*>(sym), x); break;
    case stLineTextSym: EnlargeLineText(static_cast<TLTextSym*>(sym), x); break;
    case stRectSym: EnlargeRect(static_cast<TRectSym*>(sym), x); break;
    default: break;
    }
}

int EnlargeSymbols(TSymbolHost* doc, double x, bool allSymbols)
{
    if (!doc)
        return 0;
    TSymbols& symbols = doc->HostSymbols();
    // Scales one symbol in memory, then stores it. Scaling never alters Size, so oldSymSize, set
    // before the save, equals the size the record had before.
    auto scale = [&](int i) {
        PBaseSym sm = symbols.SymList.GetSym(i);
        EnlargeSymbol(sm, x);
        symbols.oldSymSize = sm->Size;
        Symbols::SaveSymbol(doc, i, true);
        return sm->SymNum;
    };
    if (allSymbols || !symbols.IsOneSymbolSelected()) {
        int scaled = 0;
        // The list need not be ordered by number, so the lowest and highest scaled numbers are
        // tracked and the objects are updated once at the end. Scaling 5001, 1002 and 3000 calls
        // UpdateSymInfo(1002, 5001).
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (int i = 0; i < symbols.SymList.Count(); ++i) {
            if (!allSymbols && !symbols.SymList.GetSym(i)->Selected)
                continue;
            const int32_t n = scale(i);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
            ++scaled;
        }
        // With nothing scaled, lo and hi still hold their start values, which form no range.
        if (scaled > 0)
            doc->UpdateSymInfo(lo, hi);
        return scaled;
    }
    if (symbols.SymIndex >= symbols.SymList.Count())
        return 0;
    const int32_t n = scale(symbols.SymIndex);
    doc->UpdateSymInfo(n, n);
    return 1;
}

}
