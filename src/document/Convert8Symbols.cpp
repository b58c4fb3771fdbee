/*
 * Turns the raw bytes of one symbol record into a newly allocated record of the current layout.
 * ReadSymbol drives the work: it checks the old head, allocates the new record, carries over the
 * head fields and the icon, then copies the type part and adapts it by symbol type. The framing
 * and circle helpers change that new record in place, so the type part must be copied before they
 * run. No state is kept between calls. A refused record leaves the caller's symbol null.
 */
#include "document/Convert8Symbols.h"

#include <cmath>
#include <cstring>

#include "document/Convert8.h"
#include "foundation/Lzw.h"
#include "symbols/Symbols.h"

namespace Convert8Symbols {

namespace {

// The old icons' 16 colours (r, g, b).
constexpr uint8_t OldPalette[16][3] = {
    {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
    {128, 128, 0},   {128, 128, 128}, {192, 192, 192}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
};

// Rounds a channel to one of the five steps: 0 gives 0, 128 gives 2, 192 gives 3 and 255 gives 4.
constexpr int Level(int c) { return (c + 32) / 64; }

// Old type part sizes up to where the element data starts.
constexpr int32_t OldLinePart = 74;          // LineColor to EndDSize
constexpr int32_t OldAreaPart = 28;          // BorderSym to StructAngle
// The offsets from here on count from the start of the current record, whose head is 796 bytes, so
// FontNameAt is the first byte of the type part.
constexpr int32_t TextFrameFontAt = 997;     // old framing font name (short string) in text records
constexpr int32_t TextClearFrom = 992;
constexpr int32_t LineTextFrameFontAt = 844;
constexpr int32_t FontNameAt = 796;
const QByteArray RamkaFont = QByteArrayLiteral("Ramka Narrow MS");

int16_t Get16(const uint8_t* b, int32_t at)
{
    int16_t v;
    std::memcpy(&v, b + at, 2);
    return v;
}

// Old circles are measured outside; current ones at the middle of their line.
// Walks the elements of units 8-byte units from start, never past the record.
void ShrinkCircles(TBaseSym* sm, int32_t start, int64_t units)
{
    uint8_t* b = sm->Bytes();
    const int64_t end = sm->Size;
    int64_t u = 0;
    while (u < units) {
        const int64_t at = start + 8 * u;
        // The unit count comes from the file and may promise more than the record holds, so an
        // element must fit before it is read.
        if (at + int64_t(sizeof(TSymElt)) > end)
            break;
        TSymElt e;
        std::memcpy(&e, b + at, sizeof e);
        if (e.stType == seCircle) {
            // The middle of the line lies half a line width inside on either side: diameter 100
            // with width 10 becomes 90.
            e.stDiameter = int16_t(e.stDiameter - e.stLineWidth);
            std::memcpy(b + at, &e, sizeof e);
        }
        // A negative count would move the walk backwards or keep it in place forever.
        if (e.stnPoly < 0)
            break;
        // An element takes two units besides its coordinates: stnPoly 3 moves on by 5 units, 40
        // bytes.
        u += e.stnPoly + 2;
    }
}

// Both short strings equal, length byte and characters.
bool SameShortString(const uint8_t* a, const uint8_t* b)
{
    // Caps the comparison at the 31 characters a 32-byte field can hold, whatever the length byte
    // says.
    const int n = std::min<int>(a[0], 31);
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, size_t(n)) == 0;
}

bool FitsInt16(double v) { return v >= -32768 && v <= 32767; }

// Width of older framed texts, kept in head bytes 14 and 15.
bool OldFrameWidth(const TBaseSym8& h, int16_t& width, QString& why)
{
    // Low byte first: 44 and 1 give 44 + 256 = 300.
    const int w = h.CsObjType + 256 * h.CsCdFlags;
    if (w > 32767) {
        why = QStringLiteral("framing width %1 out of range").arg(w);
        return false;
    }
    width = int16_t(w);
    return true;
}

// A framing by another font than the text's own became a shadow of a
// quarter of the font size; an old shadow keeps its width in the new unit.
template <class TSym>
bool ConvertOldFontFraming(const TBaseSym8& h, TSym* t, bool sameAsFont, QString& why)
{
    // The else matters: a framing that has just become a shadow keeps the width from the font size
    // and does not take the one in the head.
    if (t->FrMode == 1 && !sameAsFont) {
        t->FrWidth = int16_t(t->FontSize / 4);
        t->FrMode = 2;
    } else if (t->FrMode == 2) {
        int16_t w;
        if (!OldFrameWidth(h, w, why))
            return false;
        t->FrWidth = w;
    }
    return true;
}

bool ConvertOldTextFraming(const TBaseSym8& h, TTextSym* t, QString& why)
{
    uint8_t* b = t->Bytes();
    // A length beyond the field counts as no name, which also bounds the copy below.
    if (b[TextFrameFontAt] > 31)
        b[TextFrameFontAt] = 0;
    // The name lies inside the bytes cleared next: it is taken first.
    const QByteArray frameFont(reinterpret_cast<const char*>(b + TextFrameFontAt + 1), b[TextFrameFontAt]);
    const bool sameAsFont = SameShortString(b + TextFrameFontAt, b + FontNameAt);
    std::memset(b + TextClearFrom, 0, 32);
    if (t->FrMode == 1 && frameFont == RamkaFont) {
        // That font drew a box around the text: a rectangle framing now.
        double w = t->FrWidth;
        // With FrWidth 150 and FontSize 100, w is 200, so bottom is 194 and top 222; the second
        // step makes w 300 and the sides 87.
        w = 2 * w - t->FontSize;
        const double bottom = std::nearbyint(0.97 * w);
        const double top = std::nearbyint(1.11 * w);
        w = 2 * w - t->FontSize;
        const double side = std::nearbyint(0.29 * w);
        if (!FitsInt16(bottom) || !FitsInt16(top) || !FitsInt16(side)) {
            why = QStringLiteral("framing of %1 out of range").arg(w);
            return false;
        }
        t->FrBottom = int16_t(bottom);
        t->FrTop = int16_t(top);
        t->FrLeft = t->FrRight = int16_t(side);
        t->FrMode = 3;
        t->FrWidth = 0;
    } else if (!ConvertOldFontFraming(h, t, sameAsFont, why)) {
        return false;
    }
    t->SetFrLineStyle(2);
    return true;
}

bool ConvertOldLineTextFraming(const TBaseSym8& h, TLTextSym* t, QString& why)
{
    uint8_t* b = t->Bytes();
    // The font names are compared here, before the framing font's bytes are cleared below.
    if (!ConvertOldFontFraming(h, t, SameShortString(b + LineTextFrameFontAt, b + FontNameAt), why))
        return false;
    t->SetFrLineStyle(2);
    std::memset(b + LineTextFrameFontAt, 0, 32);
    return true;
}

}

uint8_t OldIconColor(int nibble)
{
    const uint8_t* c = OldPalette[nibble & 15];
    return uint8_t(25 * Level(c[0]) + 5 * Level(c[1]) + Level(c[2]));
}

void ConvertOldIcon(const TBaseSym8& head, uint8_t* iconBits)
{
    if ((head.Flags & 2) == 0) {
        for (int r = 0; r < 22; ++r)
            for (int i = 0; i < 11; ++i) {
                // Each byte holds two pixels, the left one in the high four bits. The twelfth byte
                // of a row is not read, as 11 bytes make the 22 pixels.
                const uint8_t v = head.Icon[r * IconRowBytes8 + i];
                iconBits[r * 22 + 2 * i] = OldIconColor(v >> 4);
                iconBits[r * 22 + 2 * i + 1] = OldIconColor(v & 15);
            }
        return;
    }
    int n = 0;
    TLzwDecoder decoder;
    // Unpacked values are stored without the palette. One input byte can yield several pixels, so
    // the bound is tested here as well as in the loop; a stream that ends early leaves the
    // remaining pixels untouched.
    decoder.LzwDecodeInit(8, [&](uint8_t v) {
        if (n < IconPixels)
            iconBits[n++] = v;
    });
    for (size_t k = PackedIconStart8; k < sizeof head.Icon && n < IconPixels; ++k)
        if (!decoder.LzwDecodeByteGif(head.Icon[k]))
            break;
}

TRead ReadSymbol(int version, bool renumber, const QByteArray& record, PBaseSym& sm, QString& why)
{
    sm = nullptr;
    why.clear();
    if (record.size() < HeadSize8) {
        why = QStringLiteral("head cut off");
        return TRead::Failed;
    }
    const auto* old = reinterpret_cast<const uint8_t*>(record.constData());
    TBaseSym8 h;
    std::memcpy(&h, old, sizeof h);
    if (h.Otp < 1 || h.Otp > 7)
        return TRead::Skipped;
    if (h.Size < HeadSize8 || record.size() < h.Size) {
        why = QStringLiteral("size %1").arg(h.Size);
        return TRead::Failed;
    }
    if (h.FilePos < 0) {
        why = QStringLiteral("file position %1").arg(h.FilePos);
        return TRead::Failed;
    }
    // Tools above 3 move up by one below, and 255 would wrap to 0.
    if (h.PreferredDrawingTool == 255) {
        why = QStringLiteral("drawing tool 255");
        return TRead::Failed;
    }
    const uint8_t otp = h.Otp == stLineSym && h.LineTextMark == 1 ? uint8_t(stLineTextSym)
                        : h.Otp == 5                               ? uint8_t(stRectSym)
                                                                   : uint8_t(h.Otp);
    const int32_t size = h.Size;
    // Rounds up to a multiple of 4 and adds the head's growth: 1002 bytes become 1004 + 448 =
    // 1452, or 1456 for an area, which needs room for its added fields.
    const int32_t newSize = (size + 3) / 4 * 4 + HeadShift8 + (otp == stAreaSym ? 4 : 0);
    // The casts to the symbol types below rely on the fixed part being there in full.
    if (newSize < FixedSymbolSize(otp)) {
        why = QStringLiteral("%1 bytes are too few for its type").arg(size);
        return TRead::Skipped;
    }
    PBaseSym n = AllocSym(newSize);
    n->Size = newSize;
    int32_t number = Convert8::OldSymbolNumber(h.SymNum);
    // Works on numbers in the current form, so it has to follow OldSymbolNumber.
    if (renumber)
        number = Convert8::RenumberOldCsSymbol(number);
    n->SymNum = number;
    n->Otp = otp;
    // The packed-icon bit is dropped because the new record holds plain pixels.
    n->Flags = h.Flags & 1;
    n->Selected = h.Selected;
    n->Status = h.Status;
    n->PreferredDrawingTool = h.PreferredDrawingTool <= 3 ? h.PreferredDrawingTool : uint8_t(h.PreferredDrawingTool + 1);
    n->CsMode = h.CsMode;
    n->CsObjType = h.CsObjType;
    n->CsCdFlags = h.CsCdFlags;
    n->Extent = h.Extent;
    n->FilePos = uint32_t(h.FilePos);
    n->SetDescription(ShortStringToText(h.Description, int(sizeof h.Description)));
    ConvertOldIcon(h, n->IconBits);

    uint8_t* b = n->Bytes();
    const int32_t part = size - HeadSize8;
    auto copy = [&](int32_t to, int32_t from, int32_t count) {
        if (count > 0)
            std::memcpy(b + to, old + from, size_t(count));
    };
    bool ok = true;
    switch (h.Otp) {
    case stPointSym: {
        // Head and elements are multiples of 4 bytes here, so a remainder of 2 means that the
        // elements directly follow the two-byte field. They are then copied separately to their
        // aligned start; otherwise the part moves as one block.
        if (size % 4 == 2) {
            copy(PointEltStart - 4, HeadSize8, std::min(part, 2));
            copy(PointEltStart, HeadSize8 + 2, size - HeadSize8 - 2);
        } else {
            copy(int32_t(sizeof(TBaseSym)), HeadSize8, part);
        }
        ShrinkCircles(n, PointEltStart, static_cast<TPointSym*>(n)->DataSize);
        break;
    }
    case stLineSym:
        if (otp == stLineTextSym) {
            copy(int32_t(sizeof(TBaseSym)), HeadSize8, part);
            if (version <= 7)
                ok = ConvertOldLineTextFraming(h, static_cast<TLTextSym*>(n), why);
        } else {
            auto* ls = static_cast<TLineSym*>(n);
            // The same test for lines: 348 + 74 leaves a remainder of 2 when no padding precedes
            // the elements.
            if (size % 4 == 2) {
                copy(int32_t(sizeof(TBaseSym)), HeadSize8, std::min(part, OldLinePart));
                copy(LineEltStart, HeadSize8 + OldLinePart, size - HeadSize8 - OldLinePart);
            } else {
                copy(int32_t(sizeof(TBaseSym)), HeadSize8, part);
            }
            ShrinkCircles(n, LineEltStart, ls->TotalElementUnits());
            // The flags are derived from which element groups hold data: only second and end
            // symbols give 8 + 1 = 9.
            ls->UseSymbolFlags = uint8_t((ls->SecDSize > 0 ? 8 : 0) | (ls->CornerDSize > 0 ? 4 : 0)
                                         | (ls->StartDSize > 0 ? 2 : 0) | (ls->EndDSize > 0 ? 1 : 0));
        }
        break;
    case stAreaSym: {
        copy(int32_t(sizeof(TBaseSym)), HeadSize8, part);
        auto* as = static_cast<TAreaSym*>(n);
        as->FillOn = Get16(b, 798) != 0 ? 1 : 0;
        as->BorderSym = 0;
        // The line width is added to the old distance: 20 with width 5 gives 25.
        as->HatchDist = int16_t(as->HatchDist + as->HatchLineWidth);
        as->StructDraw = 0;
        // StructRes, DataSize and the elements move up over the three fields
        // of irregular structures, which the old record lacks.
        const int32_t from = int32_t(sizeof(TBaseSym)) + OldAreaPart;
        // Source and target overlap, hence memmove; the 4 bytes added to newSize for areas take up
        // the shift.
        std::memmove(b + from + 4, b + from, size_t(part - OldAreaPart));
        as->StructIrregularVarX = 0;
        as->StructIrregularVarY = 0;
        as->StructIrregularMinDist = 0;
        ShrinkCircles(n, AreaEltStart, as->DataSize);
        break;
    }
    case stTextSym:
        copy(int32_t(sizeof(TBaseSym)), HeadSize8, part);
        if (version <= 7)
            ok = ConvertOldTextFraming(h, static_cast<TTextSym*>(n), why);
        break;
    case 5:
        copy(int32_t(sizeof(TBaseSym)), HeadSize8, part);
        break;
    default:
        break;
    }
    // The helper has already set why, and sm is still null.
    if (!ok) {
        FreeSym(n);
        return TRead::Failed;
    }
    // The finished record is tested as a whole; a refusal skips just this symbol, whereas Failed
    // ends the reading of symbols.
    if (!Symbols::CheckSymbol(n)) {
        FreeSym(n);
        why = QStringLiteral("not a symbol");
        return TRead::Skipped;
    }
    sm = n;
    return TRead::Converted;
}

}
