/*
 * Builds, checks, copies and queries symbol records: memory blocks with a common head, a fixed
 * part whose length depends on the type, and, for point, line and area symbols, a tail of drawing
 * elements counted in 8-byte units. Queries about elements look the record up again by number in
 * the current document, check its size, and walk the tail with a TOSym cursor: position it, then
 * call NextSymElt until it returns false. Colour queries turn a colour number into a group through
 * the same current document. Without a current document the lookups give nullptr or cgUndefined,
 * and the queries fall back to neutral answers.
 */
#include "symbols/Config.h"

#include <cstdlib>
#include <cstring>

#include "languages/Strings.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "document/KmdFile.h"
#include "symbols/Colors.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"

// The queries in this file walk with local cursors, so calling them does not move this shared one.
TOSym OSym;
// Maps a group id to its replacement for ReplaceSymbolTreeGroup; an id without an entry keeps its
// value.
QHash<int, int> SymbolTreeGroupIdMap;

namespace {

// The current document's record of a number, or nullptr.
const TBaseSym* CurrentRecord(int32_t symNum)
{
    TSymbolHost* host = CurrentSymbolHost();
    if (!host)
        return nullptr;
    return host->HostSymbols().FindSymbol(symNum);
}

TColorGroup CurrentColorGroup(int colorNumber)
{
    TSymbolHost* host = CurrentSymbolHost();
    if (!host)
        return cgUndefined;
    return host->HostColors().GetColorGroup(colorNumber);
}

// A cursor on the current document's point or area record of a number.
bool StartWalk(TOSym& w, int32_t symNum, uint8_t otp)
{
    // The record walked is the one the document holds under this number, which need not be the
    // object whose method was called.
    const TBaseSym* sm = CurrentRecord(symNum);
    // The whole declared tail must lie inside the record before a walk starts. A point record with
    // DataSize 5 needs 800 + 8 * 5 = 840 bytes.
    if (!sm || sm->Otp != otp || int64_t(sm->Size) < DeclaredSymbolSize(sm))
        return false;
    // The cursor holds a non-const pointer because it can also edit; walks started here must only
    // read.
    w.Data = const_cast<PBaseSym>(sm);
    w.FirstSymElt();
    return true;
}

const TLineSym* CurrentLineRecord(int32_t symNum)
{
    const TBaseSym* sm = CurrentRecord(symNum);
    // Only the fixed part is checked here. Callers that walk elements must also compare Size with
    // DeclaredSymbolSize.
    if (!sm || sm->Otp != stLineSym || sm->Size < FixedSymbolSize(stLineSym))
        return nullptr;
    return static_cast<const TLineSym*>(sm);
}

} // namespace

// ---- sizes ----

int32_t FixedSymbolSize(int otp)
{
    // The sizes are in bytes and leave out the elements. Zero means an unknown type, and callers
    // rely on that to reject a record.
    switch (otp) {
    case stPointSym: return 800;
    case stLineSym: return 872;
    case stAreaSym: return 832;
    case stTextSym:
    case stMultiTextSym: return 1036;
    case stLineTextSym: return 888;
    case stRectSym: return 864;
    default: return 0;
    }
}

int64_t DeclaredSymbolSize(const TBaseSym* sm)
{
    const int32_t fixed = FixedSymbolSize(sm->Otp);
    // A short record returns before DataSize or the group sizes are read, as those may lie past
    // its end. The result is then larger than Size, so the callers' size test fails as it should.
    if (fixed == 0 || sm->Size < fixed)
        return fixed;
    switch (sm->Otp) {
    // Widened to 64 bits before the sum. An area with DataSize 10 declares 832 + 80 = 912 bytes.
    case stPointSym: return 800 + 8 * int64_t(static_cast<const TPointSym*>(sm)->DataSize);
    case stAreaSym: return 832 + 8 * int64_t(static_cast<const TAreaSym*>(sm)->DataSize);
    case stLineSym: return 872 + 8 * int64_t(static_cast<const TLineSym*>(sm)->TotalElementUnits());
    default: return fixed;
    }
}

// ---- elements ----

TPoint TSymElt::Coord(int i) const
{
    TPoint p;
    // Points follow the 16-byte element head at 8 bytes each, so Coord(2) reads from byte 32. The
    // index is not checked here: the caller must know that the point lies inside the record.
    std::memcpy(&p, reinterpret_cast<const uint8_t*>(this) + 16 + 8 * i, 8);
    return p;
}

void TSymElt::SetCoord(int i, TPoint p)
{
    std::memcpy(reinterpret_cast<uint8_t*>(this) + 16 + 8 * i, &p, 8);
}

// ---- blocks ----

PBaseSym AllocSym(int32_t size)
{
    // The head is written below, so a smaller request is raised to hold it.
    if (size < int32_t(sizeof(TBaseSym)))
        size = sizeof(TBaseSym);
    // The block must be zeroed: a zero count, group slot or flag is what the rest of the code
    // reads as empty or off.
    auto* sm = static_cast<PBaseSym>(std::calloc(1, size_t(size)));
    if (!sm)
        throw std::bad_alloc();
    sm->Size = size;
    return sm;
}

// The length comes from the record's own Size, so that must be right before the call; SymFromBytes
// checks it first. The caller owns the copy and releases it with FreeSym.
PBaseSym CopySym(const TBaseSym* sm)
{
    auto* copy = static_cast<PBaseSym>(std::malloc(size_t(sm->Size)));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, sm, size_t(sm->Size));
    return copy;
}

// Pairs with the C allocation in AllocSym and CopySym, so delete must not be used on these blocks.
// The shared records, such as UnknownSymbol, must not be passed in, because their functions go on
// returning the same pointer.
void FreeSym(PBaseSym sm)
{
    std::free(sm);
}

bool IsAcceptableSymbolRecord(const void* data, int64_t available)
{
    if (!data || available < int64_t(sizeof(TBaseSym)))
        return false;
    int32_t size;
    // The bytes may come from any buffer, so the size is copied out instead of being read through
    // a typed pointer that could be misaligned.
    std::memcpy(&size, data, 4);
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint8_t otp = bytes[8];
    const int32_t fixed = FixedSymbolSize(otp);
    // Rejects unknown types, records shorter than their fixed part and records longer than the
    // buffer. Bytes left over after the record are accepted.
    if (fixed == 0 || size < fixed || size > available)
        return false;
    // Point and area elements must lie inside the record; a line record that
    // claims more is mended by the symbol check, which drops its groups.
    if (otp == stPointSym || otp == stAreaSym) {
        uint16_t units;
        // Both counter positions lie inside the fixed part, which has already been checked. A
        // point record of 816 bytes may claim at most 2 units, since 800 + 16 = 816.
        std::memcpy(&units, bytes + (otp == stPointSym ? 796 : 830), 2);
        return int64_t(fixed) + 8 * int64_t(units) <= size;
    }
    return true;
}

PBaseSym SymFromBytes(const QByteArray& bytes)
{
    if (!IsAcceptableSymbolRecord(bytes.constData(), bytes.size()))
        return nullptr;
    // Copies Size bytes, so anything behind the record in the array is dropped. The caller owns
    // the result.
    return CopySym(reinterpret_cast<const TBaseSym*>(bytes.constData()));
}

QByteArray SymToBytes(const TBaseSym* sm)
{
    return QByteArray(reinterpret_cast<const char*>(sm), sm->Size);
}

PBaseSym NewSymbolRecord(int otp)
{
    const int32_t size = FixedSymbolSize(otp);
    // An unknown type gives nullptr, so callers must test the result.
    if (size == 0)
        return nullptr;
    PBaseSym sm = AllocSym(size);
    sm->Otp = uint8_t(otp);
    // IconByteToRgb reads 255 as white, whereas the zero left by the allocation would read as
    // black.
    std::memset(sm->IconBits, 255, sizeof(sm->IconBits));
    // Text and line text symbols get a usable font and spacing. The other types, stMultiTextSym
    // among them, start with zeros after the head.
    if (otp == stTextSym) {
        auto* ts = static_cast<PTextSym>(sm);
        TextToShortString(ts->FontName, 32, QStringLiteral("Arial"));
        ts->FontSize = 120;
        ts->WordSpace = 100;
        ts->LineSpace = 120;
    } else if (otp == stLineTextSym) {
        auto* ls = static_cast<PLTextSym>(sm);
        TextToShortString(ls->FontName, 32, QStringLiteral("Arial"));
        ls->FontSize = 120;
        ls->WordSpace = 100;
    }
    return sm;
}

QString ShortStringToText(const uint8_t* slot, int slotSize)
{
    // The first byte holds the length. It is limited to the slot so that a damaged length cannot
    // read beyond it: a 32-byte slot yields at most 31 characters' bytes.
    const int n = std::min<int>(slot[0], slotSize - 1);
    return AnsiCodePage::ToUnicode(reinterpret_cast<const char*>(slot + 1), n);
}

void TextToShortString(uint8_t* slot, int slotSize, const QString& text)
{
    std::memset(slot, 0, size_t(slotSize));
    // The cut is made after conversion to the code page, because the slot's limit counts bytes,
    // not characters. Clearing the slot first leaves no remains of a longer old text.
    const QByteArray bytes = AnsiCodePage::FromUnicode(text).left(slotSize - 1);
    slot[0] = uint8_t(bytes.size());
    std::memcpy(slot + 1, bytes.constData(), size_t(bytes.size()));
}

uint32_t IconByteToRgb(uint8_t v)
{
    // Valid values are the 125 combinations of three base-5 digits, 0 to 124; anything above is
    // shown as white.
    if (v > 124)
        return 0xFFFFFF;
    auto level = [](int l) { return uint32_t(std::min(64 * l, 255)); };
    // The digits are red, green and blue. For 38 they are 1, 2 and 3, giving levels 64, 128 and
    // 192, or 0x4080C0. Digit 4 would give 256 and is capped at 255.
    return level(v / 25) << 16 | level((v % 25) / 5) << 8 | level(v % 5);
}

// ---- head ----

void TBaseSym::SetDescription(const QString& s)
{
    std::memset(Description, 0, sizeof(Description));
    // Text beyond 64 UTF-16 units is cut. A description that fills all 64 has no terminating zero,
    // which is why GetDescription also stops at 64.
    const int n = std::min<int>(int(s.size()), 64);
    for (int i = 0; i < n; ++i)
        Description[i] = char16_t(s.at(i).unicode());
}

QString TBaseSym::GetDescription() const
{
    int n = 0;
    while (n < 64 && Description[n] != 0)
        ++n;
    return QString(reinterpret_cast<const QChar*>(Description), n);
}

QString TBaseSym::GetNumberAndDescription() const
{
    return SymToStr(SymNum) + QLatin1Char(' ') + GetDescription();
}

QString TBaseSym::GetColorNumbersString() const
{
    QStringList parts;
    // The list has 14 places; the limit keeps a larger stored count from reading past it.
    for (int i = 0; i < std::min<int>(nColors, 14); ++i)
        parts << QString::number(Colors[i]);
    return parts.join(QStringLiteral(", "));
}

bool TBaseSym::IsInSymbolTreeGroup(int iSymbolTreeGroup, bool InOtherSymbols) const
{
    // Zero marks a free slot, so looking for group 0 would match nearly every symbol. It is
    // searched for only when InOtherSymbols asks for it.
    if (iSymbolTreeGroup == 0 && !InOtherSymbols)
        return false;
    for (uint16_t g : SymbolTreeGroup)
        if (g == iSymbolTreeGroup)
            return true;
    return false;
}

bool TBaseSym::IsInSymbolTreeGroupNew(int iSymbolTreeGroup) const
{
    // Group 0 here means "in no group". Testing the first slot is enough because groups are kept
    // packed at the front.
    if (iSymbolTreeGroup == 0)
        return SymbolTreeGroup[0] == 0;
    return IsInSymbolTreeGroup(iSymbolTreeGroup, false);
}

void TBaseSym::AddSymbolTreeGroup(int iSymbolTreeGroup)
{
    // Slots are 16 bits wide and 0 means free, so only 1 to 65535 can be stored. Zero is ignored
    // silently; other values out of range are reported.
    if (iSymbolTreeGroup <= 0 || iSymbolTreeGroup > 0xFFFF) {
        if (iSymbolTreeGroup != 0)
            InternalErrorMessage(QStringLiteral("TBaseSym.AddSymbolTreeGroup: Group name index: %1").arg(iSymbolTreeGroup));
        return;
    }
    if (IsInSymbolTreeGroup(iSymbolTreeGroup, false))
        return;
    // Taking the first free slot keeps the list packed. If all 64 are in use, the list stays as it
    // is.
    for (uint16_t& g : SymbolTreeGroup)
        if (g == 0) {
            g = uint16_t(iSymbolTreeGroup);
            return;
        }
}

bool TBaseSym::DeleteSymbolTreeGroup(int iSymbolTreeGroup)
{
    for (int i = 0; i < 64; ++i) {
        if (SymbolTreeGroup[i] != iSymbolTreeGroup)
            continue;
        // Moves the later groups down so that no gap arises: removing 7 from 5, 7, 9 leaves 5, 9.
        // Code that stops at the first zero depends on this.
        for (int j = i; j < 63; ++j)
            SymbolTreeGroup[j] = SymbolTreeGroup[j + 1];
        SymbolTreeGroup[63] = 0;
        return true;
    }
    return false;
}

void TBaseSym::DeleteAllSymbolTreeGroups()
{
    std::memset(SymbolTreeGroup, 0, sizeof(SymbolTreeGroup));
}

void TBaseSym::ReplaceSymbolTreeGroup()
{
    if (SymbolTreeGroup[0] <= 0)
        return;
    for (uint16_t& g : SymbolTreeGroup) {
        if (g == 0)
            continue;
        // Each slot is looked up once by its old value, so a map that swaps 3 and 4 works without
        // one replacement feeding the next.
        auto it = SymbolTreeGroupIdMap.constFind(g);
        if (it != SymbolTreeGroupIdMap.constEnd())
            g = uint16_t(it.value());
    }
}

bool TBaseSym::AreSymbolsInTheSameSymbolGroup(int32_t iSymbolNumber) const
{
    try {
        const TBaseSym* other = CurrentRecord(iSymbolNumber);
        if (!other)
            return false;
        for (uint16_t g : SymbolTreeGroup) {
            if (g == 0)
                break;
            // The inner loop needs no stop at zero, since g is not zero here and cannot match a
            // free slot.
            for (uint16_t h : other->SymbolTreeGroup)
                if (h == g)
                    return true;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Config.BaseSym.AreSymbolsInTheSameSymbolGroup.SymbolNumber: %1").arg(SymNum),
                             QString::fromUtf8(e.what()));
    }
    return false;
}

// ---- point ----

bool TPointSym::HasSymbolEltType(int cSymEltType) const
{
    TOSym w;
    return StartWalk(w, SymNum, stPointSym) && w.HasSymbolElementType(cSymEltType);
}

bool TPointSym::HasSymbolEltColorGroup(TColorGroup colGroup) const
{
    TOSym w;
    return StartWalk(w, SymNum, stPointSym) && w.HasSymbolElementColorGroup(colGroup);
}

int TPointSym::GetSymbolEltCount() const
{
    TOSym w;
    return StartWalk(w, SymNum, stPointSym) ? w.GetSymbolElementCount() : 0;
}

int TPointSym::SymbolEltCount(int cSymEltType) const
{
    TOSym w;
    if (!StartWalk(w, SymNum, stPointSym))
        return 0;
    int n = 0;
    while (w.NextSymElt())
        if (w.SymElt->stType == cSymEltType)
            ++n;
    return n;
}

int TPointSym::GetSymbolEltsMaxVertexCount() const
{
    TOSym w;
    // Without a usable record the answer is 1, the same minimum the walk itself starts from.
    return StartWalk(w, SymNum, stPointSym) ? w.GetSymbolElementsMaxVertexCount() : 1;
}

int32_t TPointSym::CircleSymbolSize(bool bOuterMeasure) const
{
    TOSym w;
    if (!StartWalk(w, SymNum, stPointSym))
        return 0;
    const TSymElt* circle = nullptr;
    int circles = 0;
    while (w.NextSymElt())
        if (w.SymElt->stType == seCircle) {
            ++circles;
            circle = w.SymElt;
        }
    // The size is defined only for exactly one circle; with none or several the answer is 0.
    // Elements of other types do not matter.
    if (circles != 1)
        return 0;
    // Diameter 100 gives 25600. With line width 10 the outer measure adds 2560, making 28160.
    int32_t size = int32_t(circle->stDiameter) * 256;
    if (bOuterMeasure)
        size += int32_t(circle->stLineWidth) * 256;
    return size;
}

// ---- line ----

int TLineSym::GroupSize(int group) const
{
    switch (group) {
    case lgPrimary: return PrimDSize;
    case lgSecondary: return SecDSize;
    case lgCorner: return CornerDSize;
    case lgStart: return StartDSize;
    case lgEnd: return EndDSize;
    default: return 0;
    }
}

int TLineSym::GroupOffset(int group) const
{
    // Groups lie one after another in the order of their numbers, and the offset is in 8-byte
    // units from the start of the line's elements. Sizes of 4 and 6 in the first two groups put
    // the third at unit 10. A group that is not in use still counts with its stored size.
    int offset = 0;
    for (int g = 0; g < group && g < lgCount; ++g)
        offset += GroupSize(g);
    return offset;
}

bool TLineSym::GroupInUse(int group) const
{
    switch (group) {
    case lgPrimary: return HasPrimarySymbol();
    case lgSecondary: return HasSecondarySymbol();
    case lgCorner: return HasCornerSymbol();
    case lgStart: return HasStartSymbol();
    case lgEnd: return HasEndSymbol();
    default: return false;
    }
}

int32_t TLineSym::GetLineExtentZelk() const
{
    int w = std::max<int>(LineWidth, FrWidth);
    if (IsDblLine())
        w = std::max<int>(w, DblWidth);
    // The factor is 128, half the 256 used for a full circle size, so this is the reach to one
    // side of the axis. A greatest width of 50 gives 6400.
    return int32_t(w) * 128;
}

TColorGroup TLineSym::GetMainLineColorGroup() const
{
    return HasMainLine() ? CurrentColorGroup(LineColor) : cgUndefined;
}

TColorGroup TLineSym::GetDblLineFillColorGroup() const
{
    return IsDblLineFill() ? CurrentColorGroup(DblFillColor) : cgUndefined;
}

TColorGroup TLineSym::GetDblLineLeftSideColorGroup() const
{
    return IsDblLine() && DblLeftWidth > 0 ? CurrentColorGroup(DblLeftColor) : cgUndefined;
}

TColorGroup TLineSym::GetDblLineRightSideColorGroup() const
{
    return IsDblLine() && DblRightWidth > 0 ? CurrentColorGroup(DblRightColor) : cgUndefined;
}

TColorGroup TLineSym::GetDblLineBothSidesColorGroup() const
{
    // Sides that differ, or of which just one is drawn, give cgUndefined, so a caller cannot tell
    // these cases apart from the result.
    const TColorGroup left = GetDblLineLeftSideColorGroup();
    return left == GetDblLineRightSideColorGroup() ? left : cgUndefined;
}

bool TLineSym::HasSymbolEltType(int cSymEltType) const
{
    const TLineSym* ls = CurrentLineRecord(SymNum);
    // The lookup has checked the fixed part only; this covers the element groups behind it.
    if (!ls || ls->Size < DeclaredSymbolSize(ls))
        return false;
    for (int g = 0; g < lgCount; ++g) {
        if (!ls->GroupInUse(g))
            continue;
        TOSym w;
        w.SetLineGroup(const_cast<PLineSym>(ls), g);
        if (w.HasSymbolElementType(cSymEltType))
            return true;
    }
    return false;
}

int TLineSym::GetSymbolEltsMaxVertexCount() const
{
    const TLineSym* ls = CurrentLineRecord(SymNum);
    // 1 is the answer for a missing or short record and for a line without line or area elements.
    int best = 1;
    if (!ls || ls->Size < DeclaredSymbolSize(ls))
        return best;
    for (int g = 0; g < lgCount; ++g) {
        if (!ls->GroupInUse(g))
            continue;
        TOSym w;
        w.SetLineGroup(const_cast<PLineSym>(ls), g);
        best = std::max(best, w.GetSymbolElementsMaxVertexCount());
    }
    return best;
}

TColorGroup TLineSym::GetSymbolEltColorGroup() const
{
    const TLineSym* ls = CurrentLineRecord(SymNum);
    if (!ls || ls->Size < DeclaredSymbolSize(ls) || !ls->GroupInUse(lgPrimary))
        return cgUndefined;
    TOSym w;
    w.SetLineGroup(const_cast<PLineSym>(ls), lgPrimary);
    TColorGroup result = w.GetSymbolElementColorGroup();
    for (int g = lgSecondary; g < lgCount && result != cgUndefined; ++g) {
        if (!ls->GroupInUse(g))
            continue;
        w.SetLineGroup(const_cast<PLineSym>(ls), g);
        result = w.GetSymbolElementColorGroup();
    }
    return result;
}

TColorGroup TLineSym::GetPrimarySymColorGroup() const
{
    return HasPrimarySymbol() ? GetSymbolEltColorGroup() : cgUndefined;
}

int TLineSym::GetPrimarySymbolEltsCount() const
{
    if (!HasPrimarySymbol())
        return 0;
    const TLineSym* ls = CurrentLineRecord(SymNum);
    if (!ls || ls->Size < DeclaredSymbolSize(ls) || !ls->GroupInUse(lgPrimary))
        return 0;
    TOSym w;
    w.SetLineGroup(const_cast<PLineSym>(ls), lgPrimary);
    return w.GetSymbolElementCount();
}

int TLineSym::GetPrimarySymColorNum() const
{
    // -1 stands for no colour: no primary symbol, no usable record, or no element with a colour
    // number of 0 or more.
    if (!HasPrimarySymbol())
        return -1;
    const TLineSym* ls = CurrentLineRecord(SymNum);
    if (!ls || ls->Size < DeclaredSymbolSize(ls) || !ls->GroupInUse(lgPrimary))
        return -1;
    TOSym w;
    w.SetLineGroup(const_cast<PLineSym>(ls), lgPrimary);
    return w.GetSymbolElementColorNum();
}

// ---- area ----

PBaseSym TAreaSym::GetBorderSym() const
{
    TSymbolHost* host = CurrentSymbolHost();
    if (!host || !BorderOn)
        return nullptr;
    const TBaseSym* sm = host->HostSymbols().FindSymbol(BorderSym);
    // A border that is switched on but whose number is not found gives the shared placeholder, so
    // nullptr means no border or no document. The caller must not free the result.
    return sm ? const_cast<PBaseSym>(sm) : UnknownSymbol();
}

namespace {
const TLineSym* BorderLine(const TAreaSym* as)
{
    if (!as->BorderOn)
        return nullptr;
    // Unlike GetBorderSym this gives nullptr for a number that is missing or not a line, so the
    // border tests below answer false.
    return CurrentLineRecord(as->BorderSym);
}
} // namespace

bool TAreaSym::IsBorderSolidMainLine() const
{
    const TLineSym* ls = BorderLine(this);
    return ls && ls->HasSolidMainLine();
}

bool TAreaSym::IsBorderDashedMainLine() const
{
    const TLineSym* ls = BorderLine(this);
    return ls && ls->HasDashedMainLine();
}

bool TAreaSym::IsBorderDblLine() const
{
    const TLineSym* ls = BorderLine(this);
    return ls && ls->IsDblLine();
}

bool TAreaSym::HasStructSymbolType(int cSymEltType) const
{
    TOSym w;
    // The structure flag comes from this object, the elements from the document's record. With the
    // flag off, no lookup is made.
    return IsStruct() && StartWalk(w, SymNum, stAreaSym) && w.HasSymbolElementType(cSymEltType);
}

int TAreaSym::GetStructSymbolEltCount() const
{
    TOSym w;
    return IsStruct() && StartWalk(w, SymNum, stAreaSym) ? w.GetSymbolElementCount() : 0;
}

int TAreaSym::GetStructDotDiameter() const
{
    TOSym w;
    return IsStruct() && StartWalk(w, SymNum, stAreaSym) ? w.GetSymbolElementDotDiameter() : 0;
}

TColorGroup TAreaSym::GetFillColorGroup() const
{
    // The fill colour stands first in the list whenever the fill is on, the order that
    // GetFirstStructColor relies on too.
    return FillOn && nColors >= 1 ? CurrentColorGroup(Colors[0]) : cgUndefined;
}

TColorGroup TAreaSym::GetHatchColorGroup() const
{
    return IsHatchWithLineWidthAndDistance() ? CurrentColorGroup(HatchColor) : cgUndefined;
}

int TAreaSym::GetFirstStructColor() const
{
    // The check lists fill, then hatch, then the structure's colours.
    if (!IsStruct())
        return -1;
    // The position is the number of colours listed before the structure's. With colours 3, 7, 12
    // and both fill and hatch on it is 2, giving 12; with the fill alone it is 1, giving 7. A list
    // too short for the position gives -1.
    const bool fill = FillOn != 0;
    const bool hatch = IsHatchWithLineWidthAndDistance();
    int pos = -1;
    if (!fill && !hatch && nColors > 0)
        pos = 0;
    else if (fill != hatch && nColors > 1)
        pos = 1;
    else if (fill && hatch && nColors > 2)
        pos = 2;
    return pos >= 0 && pos < 14 ? Colors[pos] : -1;
}

TColorGroup TAreaSym::GetStructColorGroup() const
{
    const int c = GetFirstStructColor();
    return c >= 0 ? CurrentColorGroup(c) : cgUndefined;
}

// ---- text framing ----

namespace {
// Stored 1 and 2 become choices 1 and 0; every other stored value, 4 included, reads as choice 2.
int FrameChoiceFromStored(uint8_t v) { return v == 1 ? 1 : v == 2 ? 0 : 2; }
// The reverse of the mapping above, with choice 2 written as 4. An unknown choice leaves the
// stored value untouched.
bool StoredFromFrameChoice(int i, uint8_t& v)
{
    switch (i) {
    case 0: v = 2; return true;
    case 1: v = 1; return true;
    case 2: v = 4; return true;
    default: return false;
    }
}
} // namespace

int TTextSym::GetFrLineStyle() const { return FrameChoiceFromStored(FrLineStyle); }
// The result is ignored, so a choice outside 0 to 2 changes nothing.
void TTextSym::SetFrLineStyle(int i) { StoredFromFrameChoice(i, FrLineStyle); }
int TLTextSym::GetFrLineStyle() const { return FrameChoiceFromStored(FrLineStyle); }
void TLTextSym::SetFrLineStyle(int i) { StoredFromFrameChoice(i, FrLineStyle); }

// ---- element iterator ----

int TOSym::AreaStart() const
{
    switch (Data ? Data->Otp : 0) {
    case stPointSym: return PointEltStart;
    case stAreaSym: return AreaEltStart;
    // In a line record the area is one group, set by SetLineGroup; its offset is in units, hence
    // the factor 8.
    case stLineSym: return LineEltStart + 8 * iLineSymbolOffset;
    default: return 0;
    }
}

int TOSym::AreaUnits() const
{
    switch (Data ? Data->Otp : 0) {
    case stPointSym: return static_cast<const TPointSym*>(Data)->DataSize;
    case stAreaSym: return static_cast<const TAreaSym*>(Data)->DataSize;
    case stLineSym: return iLineSymbolMaxData;
    default: return 0;
    }
}

void TOSym::SetLineGroup(PLineSym ls, int group)
{
    Data = ls;
    // Offset and size together confine the walk to one group, so it ends before the next group's
    // elements. Set both before walking a line record, because AreaStart and AreaUnits read them.
    iLineSymbolOffset = ls->GroupOffset(group);
    iLineSymbolMaxData = ls->GroupSize(group);
    FirstSymElt();
}

bool TOSym::FirstSymEltFromPointSymbol(PBaseSym sm, int iMaxDataSize)
{
    if (!sm || sm->Otp != stPointSym || sm->Size < FixedSymbolSize(stPointSym))
        return false;
    Data = sm;
    const auto* ps = static_cast<const TPointSym*>(sm);
    if (sm->Size < 800 + 8 * int64_t(ps->DataSize))
        return false;
    // A negative limit means no limit. Otherwise a symbol with more units than the limit is
    // refused.
    if (iMaxDataSize >= 0 && iMaxDataSize < ps->DataSize)
        return false;
    FirstSymElt();
    return true;
}

bool TOSym::NextSymElt()
{
    if (!Data)
        return false;
    switch (Data->Otp) {
    case stPointSym: PointSym = static_cast<PPointSym>(Data); break;
    case stLineSym: LineSym = static_cast<PLineSym>(Data); break;
    case stAreaSym: AreaSym = static_cast<PAreaSym>(Data); break;
    default: return false;
    }
    if (Data->Size < FixedSymbolSize(Data->Otp))
        return false;
    // Positions count 8-byte units from the start of the area, not bytes and not elements.
    const int p = FNextSymbolElementPos;
    const int units = AreaUnits();
    const int64_t at = AreaStart() + 8 * int64_t(p);
    // The head must lie inside both the declared area and the record.
    if (p < 0 || p + 2 > units || at + 16 > Data->Size)
        return false;
    SymElt = reinterpret_cast<PSymElt>(Data->Bytes() + at);
    // A negative count would step backwards for ever.
    if (SymElt->stnPoly < 0) {
        FNextSymbolElementPos = units;
        return false;
    }
    // The head takes 2 units and each point 1, so an element with 3 points at position 0 puts the
    // next at 5. The points themselves have not been checked against the end: call CurrentEltFits
    // before reading coordinates.
    FNextSymbolElementPos = p + SymElt->stnPoly + 2;
    return true;
}

int TOSym::RemainingUnits() const
{
    if (!SymElt || !Data)
        return 0;
    // The element's position is worked out from its address, because the cursor has already moved
    // on to the next one.
    const int p = int((reinterpret_cast<const uint8_t*>(SymElt) - Data->Bytes() - AreaStart()) / 8);
    // The 2 units are the element's own head. In an area of 10 units, an element at position 3 has
    // 5 left for points; the end of the record may allow fewer.
    const int byUnits = AreaUnits() - p - 2;
    const int byBytes = int((Data->Size - (reinterpret_cast<const uint8_t*>(SymElt) - Data->Bytes()) - 16) / 8);
    return std::min(byUnits, byBytes);
}

bool TOSym::CurrentEltFits() const
{
    return SymElt && SymElt->stnPoly >= 0 && SymElt->stnPoly <= RemainingUnits();
}

bool TOSym::ColorUsed(int ColorNum)
{
    if (!Data)
        return false;
    // A filled colour list decides alone, without a look at the elements. Only when it is empty
    // are the elements of a point or area symbol searched.
    if (Data->nColors > 0) {
        for (int i = 0; i < std::min<int>(Data->nColors, 14); ++i)
            if (Data->Colors[i] == ColorNum)
                return true;
        return false;
    }
    if (Data->Otp == stPointSym || Data->Otp == stAreaSym)
        return ColorUsedInSymbolElements(ColorNum);
    return false;
}

bool TOSym::ColorUsedInSymbolElements(int ColorNum)
{
    // The search rewinds the cursor and leaves it where it stops, as do the other element queries
    // below. None of them may be called inside a walk on the same cursor.
    FirstSymElt();
    while (NextSymElt())
        if (SymElt->stColor == ColorNum)
            return true;
    return false;
}

bool TOSym::HasSymbolElementType(int cSymEltType)
{
    FirstSymElt();
    while (NextSymElt())
        if (SymElt->stType == cSymEltType)
            return true;
    return false;
}

bool TOSym::HasSymbolElementColorGroup(TColorGroup colGroup)
{
    TColorGroupArray groups;
    GetSymbolElementsColorGroupList(groups);
    return std::find(groups.begin(), groups.end(), colGroup) != groups.end();
}

int TOSym::GetSymbolElementCount()
{
    FirstSymElt();
    int n = 0;
    while (NextSymElt())
        ++n;
    return n;
}

int TOSym::GetSymbolElementColorNum()
{
    FirstSymElt();
    // Elements with a negative colour are passed over; the first other one decides.
    while (NextSymElt())
        if (SymElt->stColor >= 0)
            return SymElt->stColor;
    return -1;
}

TColorGroup TOSym::GetSymbolElementColorGroup()
{
    const int c = GetSymbolElementColorNum();
    return c >= 0 ? CurrentColorGroup(c) : cgUndefined;
}

bool TOSym::GetSymbolElementsColorNumList(std::vector<int>& colNumList)
{
    FirstSymElt();
    // Numbers already in the vector are kept, so several walks can add to one list without
    // duplicates. Negative colours are included.
    while (NextSymElt())
        if (std::find(colNumList.begin(), colNumList.end(), SymElt->stColor) == colNumList.end())
            colNumList.push_back(SymElt->stColor);
    return true;
}

bool TOSym::GetSymbolElementsColorGroupList(TColorGroupArray& colGrpList)
{
    // This list starts empty, unlike the number list. Different colours may share a group, so
    // groups are checked for duplicates again.
    colGrpList.clear();
    std::vector<int> colours;
    GetSymbolElementsColorNumList(colours);
    for (int c : colours) {
        const TColorGroup g = CurrentColorGroup(c);
        if (std::find(colGrpList.begin(), colGrpList.end(), g) == colGrpList.end())
            colGrpList.push_back(g);
    }
    return true;
}

int TOSym::GetSymbolElementsMaxVertexCount()
{
    FirstSymElt();
    int best = 1;
    while (NextSymElt())
        if (SymElt->stType == seLine || SymElt->stType == seArea)
            best = std::max<int>(best, SymElt->stnPoly);
    return best;
}

int TOSym::GetSymbolElementDotDiameter()
{
    FirstSymElt();
    while (NextSymElt())
        if (SymElt->stType == seDot)
            return SymElt->stDiameter;
    return 0;
}

// Edits the record in place. The colour list in the head is not updated here, and ColorUsed goes
// by that list when it is filled.
void TOSym::ChangeSymbolElementsColor(int iNewCol)
{
    FirstSymElt();
    while (NextSymElt())
        SymElt->stColor = int16_t(iNewCol);
}

void TOSym::ChangeSymbolElementsType(int iFromEleType, int iToEleType)
{
    // Only circles can be converted; any other source type changes nothing.
    if (iFromEleType != seCircle)
        return;
    FirstSymElt();
    while (NextSymElt())
        if (SymElt->stType == seCircle) {
            SymElt->stType = int16_t(iToEleType);
            // Adding the line width keeps the outer size when the outline goes: diameter 100 with
            // width 10 becomes 110.
            SymElt->stDiameter = int16_t(SymElt->stDiameter + SymElt->stLineWidth);
        }
}

// ---- shared records ----

namespace {

template <typename T>
T* StaticRecord(int32_t size, uint8_t otp)
{
    // Lives until the program ends, like the unit's other start-up records.
    static_assert(sizeof(T) >= sizeof(TBaseSym));
    auto* sm = static_cast<T*>(AllocSym(size));
    sm->Otp = otp;
    return sm;
}

} // namespace

PBaseSym UnknownSymbol()
{
    // Built on the first call and then shared by all callers. Its type 0 has no fixed size, so
    // NextSymElt refuses to walk it.
    static PBaseSym sm = [] {
        PBaseSym r = StaticRecord<TBaseSym>(796, 0);
        r->Extent = 32;
        return r;
    }();
    // The interface strings load after start-up: take the current text.
    sm->SetDescription(s_UnknownSymbol);
    return sm;
}

PBaseSym PseudoSymbol()
{
    // A separate block from the unknown symbol, so the two can be told apart by address.
    static PBaseSym sm = StaticRecord<TBaseSym>(796, 0);
    return sm;
}

PTextSym DefaultTextSymbol()
{
    static PTextSym sm = [] {
        auto* r = StaticRecord<TTextSym>(1036, stTextSym);
        // Font size 30 here, against 120 for a text symbol made by NewSymbolRecord. The font name
        // stays empty.
        r->FontSize = 30;
        r->WordSpace = 100;
        r->LineSpace = 120;
        return r;
    }();
    return sm;
}

PTextSym TemplateTextSymbol()
{
    static PTextSym sm = [] {
        auto* r = StaticRecord<TTextSym>(1036, stTextSym);
        // Only the spacing is preset; the font size stays 0, unlike in DefaultTextSymbol.
        r->WordSpace = 100;
        r->LineSpace = 120;
        return r;
    }();
    return sm;
}

PLTextSym DefaultLineTextSymbol()
{
    static PLTextSym sm = [] {
        auto* r = StaticRecord<TLTextSym>(888, stLineTextSym);
        r->FontSize = 80;
        r->WordSpace = 100;
        return r;
    }();
    return sm;
}

// ---- object-index entries ----

QString TObjectIndex::GetObjectType() const
{
    switch (ObjType) {
    case 1: return s_PointObject;
    case 2: return s_LineObject;
    case 3: return s_AreaObject;
    case 4:
    case 5: return s_TextObject;
    case 6: return s_LineTextObject;
    case 7: return s_RectangleObject;
    default: return s_InvalidObjectType;
    }
}

bool TObjectIndex::HasUnknownSymbol() const
{
    // Numbers -5 to -1 count as known although no record is looked up for them. Any other number,
    // 0 included, is unknown when the document has no record of it.
    if (Sym >= -5 && Sym <= -1)
        return false;
    return CurrentRecord(Sym) == nullptr;
}

bool TObjectIndex::HasInvalidSymbolType() const
{
    // A missing record gives false here, so an entry is not reported both as unknown and as having
    // the wrong type.
    const TBaseSym* sm = Sym > 0 ? CurrentRecord(Sym) : nullptr;
    // An object type fits its symbol's type, or a formatted text a text symbol.
    return sm && !(ObjType == sm->Otp || (ObjType == otFormattedText && sm->Otp == stTextSym));
}

void TObjectIndex::GetColorGroupList(TColorGroupArray& colorGroupList) const
{
    colorGroupList.clear();
    try {
        // A graphic object carries its own colour and needs no symbol; the other negative numbers
        // leave the list empty.
        if (Sym == symGraphicObject) {
            colorGroupList.push_back(CurrentColorGroup(Color));
            return;
        }
        if (Sym < 0)
            return;
        const TBaseSym* sm = CurrentRecord(Sym);
        if (!sm)
            return;
        // The size test comes before the cast, because the area fields lie behind the common head.
        // The list may hold a group twice, or cgUndefined where a part has no usable colour.
        if (sm->Otp == stAreaSym && sm->Size >= FixedSymbolSize(stAreaSym)) {
            const auto* as = static_cast<const TAreaSym*>(sm);
            if (as->FillOn)
                colorGroupList.push_back(as->GetFillColorGroup());
            if (as->IsHatch())
                colorGroupList.push_back(as->GetHatchColorGroup());
            if (as->IsStruct())
                colorGroupList.push_back(as->GetStructColorGroup());
            if (as->BorderOn)
                if (const TLineSym* border = CurrentLineRecord(as->BorderSym))
                    colorGroupList.push_back(border->GetMainLineColorGroup());
            return;
        }
        // The size is tested before IsDblLine reads fields of the line part. For other types the
        // flag stays false and the cast below is not reached.
        const bool dblLine = sm->Otp == stLineSym && sm->Size >= FixedSymbolSize(stLineSym)
            && static_cast<const TLineSym*>(sm)->IsDblLine();
        for (int i = 0; i < std::min<int>(sm->nColors, 14); ++i) {
            // A double line leaves out its FrColor: with colours 2, 5, 9 and FrColor 5, the groups
            // of 2 and 9 are listed.
            if (dblLine && sm->Colors[i] == static_cast<const TLineSym*>(sm)->FrColor)
                continue;
            colorGroupList.push_back(CurrentColorGroup(sm->Colors[i]));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Config.TObjectIndex.GetColorGroupList"), QString::fromUtf8(e.what()));
    }
}
