/*
 * Converts symbol records between the current layout and those of older file versions, in both
 * directions. ReadSymbol checks the record against the minimum for its type, allocates a larger
 * one where the layout grew, fills the head through CopyHead9 or CopyHead11, copies the type's
 * part behind it and then moves or resets the fields that differ. WriteSymbol11 and WriteSymbol9
 * go the other way into a byte array, clear what the older layout cannot hold and note such losses
 * in the caller's TSymbolLosses. The writers put the final length into the first four bytes as
 * their last step, after all resizing.
 */
#include "document/Convert11Symbols.h"

#include <algorithm>
#include <cstring>

#include "foundation/Messages.h"
#include "languages/Strings.h"

#include "foundation/AnsiCodePage.h"
#include "symbols/Symbols.h"

namespace Convert11Symbols {

namespace {

// Offset in the current text record. Version 9 and 10 records have the same five bytes 224 lower,
// at 768.
constexpr int32_t TextPointSymOn = 992;      // framing point symbol: flag, then its number

// Smallest accepted records: versions 9/10, version 11, version 12.
struct TMinimum { uint8_t Otp; int32_t V9, V11, V12; };
// Sizes without elements, so a record with an empty element list still passes. V9 is 224 below V11
// in each row, for example 648 and 872 for a line symbol; only area symbols grow again in version
// 12, from 828 to 832.
constexpr TMinimum Minimums[] = {
    {stPointSym, 576, 800, 800},       {stLineSym, 648, 872, 872},     {stAreaSym, 604, 828, 832},
    {stTextSym, TextSize9, 1036, 1036}, {stMultiTextSym, TextSize9, 1036, 1036},
    {stLineTextSym, LineTextSize9, 888, 888}, {stRectSym, RectSize9, 864, 864},
};

// Bytes a reader adds to a record of this version and type.
int32_t Growth(int version, uint8_t otp)
{
    // A version 9 area symbol of 604 bytes grows by 224 + 4 to 832, a line symbol of 648 bytes by
    // 224 to 872.
    if (version <= 10)
        return HeadShift9 + (otp == stAreaSym ? AreaShift11 : 0);
    if (version == 11)
        return otp == stAreaSym ? AreaShift11 : 0;
    return 0;
}

// The head of a version-11 or -12 record: the current head with its derived
// and unused bytes cleared and the description taken up to its first zero.
void CopyHead11(const uint8_t* old, TBaseSym* sm)
{
    // These 24 bytes include the old Size, which ReadSymbol therefore has to set again afterwards.
    std::memcpy(sm, old, 24);
    sm->Selected = 0;
    sm->FilePos = 0;
    std::memcpy(sm->Colors, old + offsetof(TBaseSym, Colors), sizeof sm->Colors);
    sm->nColors = 0;
    char16_t description[64];
    std::memcpy(description, old + offsetof(TBaseSym, Description), sizeof description);
    int n = 0;
    // The bound matters for a description that fills all 64 places, as it then has no terminating
    // zero.
    while (n < 64 && description[n] != 0)
        ++n;
    sm->SetDescription(QString(reinterpret_cast<const QChar*>(description), n));
    std::memcpy(sm->IconBits, old + offsetof(TBaseSym, IconBits), sizeof sm->IconBits);
    std::memcpy(sm->SymbolTreeGroup, old + offsetof(TBaseSym, SymbolTreeGroup), sizeof sm->SymbolTreeGroup);
}

void CopyHead9(const TBaseSym9& old, TBaseSym* sm)
{
    sm->SymNum = old.SymNum;
    // One copy serves eight single-byte fields, which works as long as both heads keep them in the
    // same order. Selected comes along and is cleared next.
    std::memcpy(&sm->Otp, &old.Otp, 8);   // Otp to CsCdFlags
    sm->Selected = 0;
    sm->Extent = old.Extent;
    sm->FilePos = 0;
    sm->nColors = old.nColors;
    std::memcpy(sm->Colors, old.Colors, sizeof sm->Colors);
    sm->SetDescription(ShortStringToText(old.Description, int(sizeof old.Description)));
    std::memcpy(sm->IconBits, old.IconBits, sizeof sm->IconBits);
    sm->SymbolTreeGroup[0] = old.SymbolTreeGroup1;
    sm->SymbolTreeGroup[1] = old.SymbolTreeGroup2;
}

}

int32_t MinimumRecordSize(int version, uint8_t otp)
{
    for (const TMinimum& m : Minimums)
        if (m.Otp == otp)
            return version <= 10 ? m.V9 : version == 11 ? m.V11 : m.V12;
    return 0;
}

int32_t RecordSize(const QByteArray& bytes)
{
    int32_t size = 0;
    if (bytes.size() >= 4)
        std::memcpy(&size, bytes.constData(), 4);
    return size;
}

PBaseSym ReadSymbol(int version, const QByteArray& record)
{
    const int32_t head = HeadSize(version);
    const int32_t size = RecordSize(record);
    // A zero or negative Size fails the first test; bytes beyond Size are allowed and ignored.
    // Passing both tests also means that the whole head can be read below.
    if (size <= head || record.size() < size)
        return nullptr;
    const auto* old = reinterpret_cast<const uint8_t*>(record.constData());
    // The type is read at the current head's offset for all versions, so the old head must keep
    // Otp at the same place.
    const uint8_t otp = old[offsetof(TBaseSym, Otp)];
    const int32_t minimum = MinimumRecordSize(version, otp);
    if (minimum == 0 || size < minimum)
        return nullptr;
    // Computed in 64 bits because a Size near INT32_MAX plus up to 228 bytes would overflow an
    // int32_t.
    const int64_t newSize = int64_t(size) + Growth(version, otp);
    if (newSize > INT32_MAX)
        return nullptr;
    PBaseSym sm = AllocSym(int32_t(newSize));
    sm->Size = int32_t(newSize);
    if (version <= 10) {
        TBaseSym9 h;
        std::memcpy(&h, old, sizeof h);
        CopyHead9(h, sm);
    } else {
        CopyHead11(old, sm);
    }
    // CopyHead11 has overwritten Size with the old value; for a version 11 area symbol without
    // elements that is 828 instead of 832.
    sm->Size = int32_t(newSize);
    uint8_t* b = sm->Bytes();
    // The type's part moves as one block to offset 796, so what stood at 572 in a version 9 record
    // is now 224 bytes higher.
    std::memcpy(b + sizeof(TBaseSym), old + head, size_t(size - head));

    switch (otp) {
    case stLineSym: {
        if (version > 11)
            break;
        auto* ls = static_cast<TLineSym*>(sm);
        // Versions 9 and 10 have no use flags, so a part counts as used when it has elements.
        // Secondary and end elements alone give 8 + 1 = 9. WriteSymbol9 leaves out unused parts,
        // so they do not come back as used here.
        if (version <= 10)
            ls->UseSymbolFlags = uint8_t((ls->SecDSize > 0 ? 8 : 0) | (ls->CornerDSize > 0 ? 4 : 0)
                                         | (ls->StartDSize > 0 ? 2 : 0) | (ls->EndDSize > 0 ? 1 : 0));
        ls->DecSymbolDistance = 1;
        ls->DecSymbolWidth = 0;
        break;
    }
    case stAreaSym: {
        if (version > 11)
            break;
        auto* as = static_cast<TAreaSym*>(sm);
        // In versions 9 and 10 StructMode is two bytes wide, so its upper byte has landed at 817,
        // the place of StructDraw.
        as->StructDraw = 0;
        // StructRes, DataSize and the elements move up over the three fields
        // the older record lacks.
        const size_t moved = size_t(size - head - 28);
        // StructRes stood 28 bytes behind the head, at 796 + 28 = 824. For a version 9 record with
        // two elements, 620 - 572 - 28 = 20 bytes move up by 4: StructRes, DataSize and 16 bytes
        // of elements. The ranges overlap, hence memmove, and the three fields may be cleared only
        // afterwards because they lie where StructRes and DataSize stood.
        std::memmove(b + AreaEltStart11, b + 824, moved);
        as->StructIrregularVarX = 0;
        as->StructIrregularVarY = 0;
        as->StructIrregularMinDist = 0;
        break;
    }
    case stTextSym:
    case stMultiTextSym:
        // Version 10 already stores a framing point symbol, so its bytes are kept.
        if (version == 9)
            std::memset(b + TextPointSymOn, 0, 5);
        break;
    default:
        break;
    }
    Symbols::CheckSymbol(sm);
    return sm;
}

}

// ---- writing older records

namespace Convert11Symbols {

namespace {

// Sizes of the part before the elements. For point, line and area symbols they are also the offset
// at which the elements start.
constexpr int32_t PointFixed11 = 800;
constexpr int32_t LineFixed11 = 872;
constexpr int32_t AreaFixed11 = 828;
constexpr int32_t TextFixed11 = 1036;
constexpr int32_t LineTextFixed11 = 888;
constexpr int32_t RectFixed11 = 864;
constexpr int32_t PointFixed9 = 576;
constexpr int32_t LineFixed9 = 648;
constexpr int32_t AreaFixed9 = 604;
// Field places in the current records.
constexpr int PointDataSizeAt = 796;
// In version 9 and 10 records DecMode lies 224 lower, at 624, the offset WriteSymbol9 passes to
// LineDecreaseLoss.
constexpr int LineDecModeAt = 848;
constexpr int LineDecSymbolDistanceAt = 852;
constexpr int AreaStructDrawAt = 817;

// The record's text with the quoted number and description in its gap.
QString WithSymbol(const QString& text, const TBaseSym* sm)
{
    // The first semicolon marks the gap and is replaced, so in "Symbol ; changed" the value stands
    // between the two words. A text without a semicolon gets the value at its end.
    const QString value = QLatin1Char('"') + sm->GetNumberAndDescription() + QLatin1Char('"');
    const qsizetype gap = text.indexOf(QLatin1Char(';'));
    return gap < 0 ? text + QLatin1Char(' ') + value : text.left(gap) + value + text.mid(gap + 1);
}

void Put16(QByteArray& b, int at, int32_t v)
{
    // Keeps the low 16 bits of v. The offset is not checked, so the array must already reach to at
    // + 2.
    const int16_t x = int16_t(v);
    std::memcpy(b.data() + at, &x, 2);
}

void Put32(QByteArray& b, int at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Bytes of the record from `from`, as many as it holds of count.
void CopyFrom(QByteArray& out, int to, const TBaseSym* sm, int32_t from, int32_t count)
{
    // A record that ends before from gives a negative difference and so 0 bytes. If out is too
    // short for the bytes found, nothing is copied, so callers resize it first.
    const int32_t have = std::max<int32_t>(0, std::min<int32_t>(count, sm->Size - from));
    if (have > 0 && to + have <= out.size())
        std::memcpy(out.data() + to, sm->Bytes() + from, size_t(have));
}

void LineDecreaseLoss(const TLineSym* ls, QByteArray& out, int decModeAt, TSymbolLosses& losses)
{
    // Mode 3 becomes 0 in the output. Modes 1 and 2 stay and are reported just when a distance or
    // width was set. The mode is read from the symbol but changed in out, so the caller must have
    // copied it there before.
    if (ls->DecMode == 3) {
        Put16(out, decModeAt, 0);
        losses.Lines << WithSymbol(s_DecreaseOptionForLineSymbolChanged, ls);
    } else if ((ls->DecMode == 1 || ls->DecMode == 2) && (ls->DecSymbolDistance || ls->DecSymbolWidth)) {
        losses.Lines << WithSymbol(s_DecreaseOptionForLineSymbolChanged, ls);
    }
}

void AreaLosses(const TAreaSym* as, TSymbolLosses& losses)
{
    // The two tests are independent, so one symbol can add two lines.
    if (as->StructDraw)
        losses.Lines << WithSymbol(s_CutStructureElementAtBorderOptionForAreaSymbolRemoved, as);
    if (as->StructIrregularVarX > 0 || as->StructIrregularVarY > 0 || as->StructIrregularMinDist > 0)
        losses.Lines << WithSymbol(s_IrregularPatternForAreaSymbolRemoved, as);
}

// Alignments of version 9: no vertical choices for text, values 0 to 3.
int16_t Alignment9(int16_t a, bool lineText)
{
    // Values from 4 on repeat the lower choices in groups of four, so 5 and 9 both become 1.
    // Callers compare the result with the input to learn whether anything changed.
    switch (a) {
    case 4: case 8: return 0;
    case 5: case 9: return 1;
    case 6: case 10: return 2;
    case 7: case 11: return lineText ? 3 : a;
    default: return a;
    }
}

}

QByteArray WriteSymbol11(TBaseSym* sm, TSymbolLosses& losses)
{
    int32_t fixed = 0;
    switch (sm->Otp) {
    case stPointSym: fixed = PointFixed11; break;
    case stLineSym: fixed = LineFixed11; break;
    case stAreaSym: fixed = AreaFixed11; break;
    // The text layout symbol keeps the text record's layout.
    case stTextSym: case stMultiTextSym: fixed = TextFixed11; break;
    case stLineTextSym: fixed = LineTextFixed11; break;
    case stRectSym: fixed = RectFixed11; break;
    default: return QByteArray();
    }
    if (sm->Size < fixed)
        return QByteArray();
    QByteArray out(fixed, '\0');
    std::memcpy(out.data(), sm->Bytes(), size_t(fixed));
    // This pointer holds only until out is resized, so the status is adjusted before the switch.
    // Status 3 becomes 2 in the low four bits and the upper four are kept: 0x13 turns into 0x12.
    auto* head = reinterpret_cast<TBaseSym*>(out.data());
    if (head->GetStatus() == 3)
        head->Status = uint8_t((head->Status & ~15) | 2);
    switch (sm->Otp) {
    case stPointSym: {
        auto* ps = static_cast<TPointSym*>(sm);
        // With a Size of 840 and a DataSize of 10 the record would need 880 bytes, so DataSize
        // becomes (840 - 800) / 8 = 5.
        if (ps->Size < PointFixed11 + 8 * int32_t(ps->DataSize)) {
            ps->DataSize = uint16_t((ps->Size - PointFixed11) / 8);
            InternalErrorMessage(QStringLiteral("Convert11.MakeZelk11File.SaveSymbol.Invalid data size!"),
                                 QStringLiteral("\nSymbol: ") + ps->GetNumberAndDescription());
        }
        const int32_t data = 8 * int32_t(ps->DataSize);
        out.resize(PointFixed11 + data);
        // The head was copied before DataSize could change, so the count is stored again.
        Put16(out, PointDataSizeAt, ps->DataSize);
        CopyFrom(out, PointFixed11, ps, PointFixed11, data);
        break;
    }
    case stLineSym: {
        const auto* ls = static_cast<const TLineSym*>(sm);
        // All five parts are written, used or not, because this layout has use flags; WriteSymbol9
        // has to filter them instead.
        const int32_t data = 8 * (int32_t(ls->PrimDSize) + ls->SecDSize + ls->CornerDSize + ls->StartDSize + ls->EndDSize);
        out.resize(LineFixed11 + data);
        CopyFrom(out, LineFixed11, ls, LineFixed11, data);
        LineDecreaseLoss(ls, out, LineDecModeAt, losses);
        out[LineDecSymbolDistanceAt] = 0;
        out[LineDecSymbolDistanceAt + 1] = 0;
        break;
    }
    case stAreaSym: {
        const auto* as = static_cast<const TAreaSym*>(sm);
        const int32_t data = 8 * int32_t(as->DataSize);
        out.resize(AreaFixed11 + data);
        // Without the irregular-pattern fields these two move from 828 and 830 down to 824 and
        // 826, and the elements start at 828 instead of 832.
        Put16(out, 824, as->StructRes);
        Put16(out, 826, as->DataSize);
        out[AreaStructDrawAt] = 0;
        CopyFrom(out, AreaFixed11, as, int32_t(sizeof(TAreaSym)), data);
        AreaLosses(as, losses);
        break;
    }
    default:
        break;
    }
    Put32(out, 0, int32_t(out.size()));
    return out;
}

QByteArray WriteSymbol9(int version, const TBaseSym* sm, TSymbolLosses& losses)
{
    const int32_t shift = HeadShift9;
    int32_t fixed = 0;
    switch (sm->Otp) {
    case stPointSym: fixed = PointFixed9; break;
    case stLineSym: fixed = LineFixed9; break;
    case stAreaSym: fixed = AreaFixed9; break;
    case stTextSym: case stMultiTextSym: fixed = TextSize9; break;
    case stLineTextSym: fixed = LineTextSize9; break;
    case stRectSym: fixed = RectSize9; break;
    default: return QByteArray();
    }
    // The current record needs the old size plus the growth of the head, for a line symbol 648 +
    // 224 = 872 bytes.
    if (sm->Size < fixed + shift)
        return QByteArray();
    QByteArray out(fixed, '\0');
    TBaseSym9 h{};
    h.SymNum = sm->SymNum;
    std::memcpy(&h.Otp, &sm->Otp, 8);   // Otp to CsCdFlags
    if ((h.Status & 15) == 3)
        h.Status = uint8_t((h.Status & ~15) | 2);
    h.Extent = sm->Extent;
    h.FilePos = sm->FilePos;
    // The low byte comes first, so groups 3 and 1 give 259 and are stored as the bytes 3 and 1,
    // the order CopyHead9 reads.
    const uint16_t groups = uint16_t(256 * sm->SymbolTreeGroup[1] + sm->SymbolTreeGroup[0]);
    std::memcpy(&h.SymbolTreeGroup1, &groups, 2);
    h.nColors = sm->nColors;
    std::memcpy(h.Colors, sm->Colors, sizeof h.Colors);
    // The limit counts bytes after conversion to the code page: 31 of text and one for the length
    // fill the 32-byte field.
    const QByteArray description = AnsiCodePage::FromUnicode(sm->GetDescription()).left(31);
    h.Description[0] = uint8_t(description.size());
    std::memcpy(h.Description + 1, description.constData(), size_t(description.size()));
    std::memcpy(h.IconBits, sm->IconBits, sizeof h.IconBits);
    std::memcpy(out.data(), &h, sizeof h);

    switch (sm->Otp) {
    case stPointSym: {
        const auto* ps = static_cast<const TPointSym*>(sm);
        // Never more elements than the record holds.
        const int32_t units = std::min<int32_t>(ps->DataSize, (ps->Size - PointFixed11) / 8);
        // The symbol is const here, so a DataSize that is too large is limited in the output
        // alone, while WriteSymbol11 changes the symbol itself.
        out.resize(PointFixed9 + 8 * units);
        Put16(out, 572, units);
        CopyFrom(out, PointFixed9, ps, PointFixed11, 8 * units);
        break;
    }
    case stLineSym: {
        const auto* ls = static_cast<const TLineSym*>(sm);
        // The 54 bytes end with DecMode at 624, so LineDecreaseLoss has to follow this copy, or
        // its 0 would be overwritten.
        CopyFrom(out, 572, ls, 796, 54);
        LineDecreaseLoss(ls, out, 624, losses);
        Put16(out, 626, ls->DecSymbolSize);
        Put16(out, 630, ls->FrColor);
        Put16(out, 632, ls->FrWidth);
        Put16(out, 634, ls->FrStyle);
        const uint16_t sizes[5] = {ls->PrimDSize, ls->SecDSize, ls->CornerDSize, ls->StartDSize, ls->EndDSize};
        const bool used[5] = {ls->HasPrimarySymbol(), ls->HasSecondarySymbol(), ls->HasCornerSymbol(),
                              ls->HasStartSymbol(), ls->HasEndSymbol()};
        int32_t from = LineFixed11;
        for (int k = 0; k < 5; ++k) {
            const int32_t bytes = 8 * int32_t(sizes[k]);
            // The read position passes over unused parts too, but only used ones are copied. With
            // 2 primary, 3 unused secondary and 1 corner elements, the corner part is read at 872
            // + 16 + 24 = 912 and written at 648 + 16 = 664, and the secondary count stays 0.
            if (used[k]) {
                Put16(out, 636 + 2 * k, sizes[k]);
                const int at = int(out.size());
                out.resize(at + bytes);
                CopyFrom(out, at, ls, from, bytes);
            }
            from += bytes;
        }
        break;
    }
    case stAreaSym: {
        const auto* as = static_cast<const TAreaSym*>(sm);
        const int32_t data = 8 * int32_t(as->DataSize);
        CopyFrom(out, 572, as, 796, 20);   // BorderSym to BorderOn
        // Written as two bytes, so 593, where StructDraw would fall, becomes 0.
        Put16(out, 592, as->StructMode);
        Put16(out, 594, as->StructWidth);
        Put16(out, 596, as->StructHeight);
        Put16(out, 598, as->StructAngle);
        Put16(out, 600, as->StructRes);
        Put16(out, 602, as->DataSize);
        out.resize(AreaFixed9 + data);
        CopyFrom(out, AreaFixed9, as, int32_t(sizeof(TAreaSym)), data);
        AreaLosses(as, losses);
        break;
    }
    case stTextSym:
    case stMultiTextSym: {
        const auto* ts = static_cast<const TTextSym*>(sm);
        // The whole type part is taken over first and single ranges are cleared afterwards. They
        // leave out 768 to 772, where version 10 keeps the framing point symbol.
        CopyFrom(out, 572, ts, 796, TextSize9 - 572);
        out[611] = 0;
        std::memset(out.data() + 764, 0, 2);
        std::memset(out.data() + 773, 0, 19);
        if (version == 9) {
            const int16_t a = Alignment9(ts->Alignment, false);
            if (a != ts->Alignment)
                losses.AlignmentChanged = true;
            Put16(out, 616, a);
            if (ts->PointSymOn)
                losses.PointSymbolRemoved = true;
            std::memset(out.data() + 768, 0, 5);
        }
        break;
    }
    case stLineTextSym: {
        const auto* ts = static_cast<const TLTextSym*>(sm);
        CopyFrom(out, 572, ts, 796, LineTextSize9 - 572);
        out[611] = 0;
        std::memset(out.data() + 620, 0, 32);
        if (version == 9) {
            // Line text has a fourth choice in version 9, so 7 and 11 become 3 here.
            const int16_t a = Alignment9(ts->Alignment, true);
            if (a != ts->Alignment)
                losses.AlignmentChanged = true;
            Put16(out, 616, a);
        }
        break;
    }
    case stRectSym:
        CopyFrom(out, 572, sm, 796, RectSize9 - 572);
        Put16(out, 594, 0);
        break;
    default:
        break;
    }
    Put32(out, 0, int32_t(out.size()));
    return out;
}

}
