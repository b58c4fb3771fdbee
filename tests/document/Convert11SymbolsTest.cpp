/*
 * Builds symbol records in the byte layouts of versions 9 to 12, runs them through ReadSymbol and
 * compares the resulting symbol with what was written. Each test fills a TOldSymbolBytes by
 * offset, passes its bytes on and keeps the result in a TRead, which frees it at the end of the
 * round. A null result means the record was refused, so the field checks come after an ASSERT that
 * the symbol exists.
 */
#include <gtest/gtest.h>

#include "document/Convert11Symbols.h"
#include "document/OldMapWriter.h"
#include "symbols/Config.h"

using namespace ZelkTest;
using namespace Convert11Symbols;

namespace {

// Owns the symbol that ReadSymbol returns, so that a failing ASSERT, which leaves the test early,
// still frees it. The destructor does not test for null: FreeSym also gets the null of a refused
// record. A copy would free the same symbol twice.
struct TRead {
    PBaseSym Sym;
    explicit TRead(PBaseSym s) : Sym(s) {}
    ~TRead() { FreeSym(Sym); }
};

// Copies the two bytes instead of casting the pointer, so the offset needs no alignment. There is
// no range check: the caller keeps at + 2 within the symbol's Size.
int16_t At16(const TBaseSym* sm, int at)
{
    int16_t v;
    std::memcpy(&v, sm->Bytes() + at, 2);
    return v;
}

}

TEST(Convert11Symbols, HeadsArriveInTheCurrentHead) {
    for (int version : {9, 10, 11, 12}) {
        SCOPED_TRACE(version);
        // Whatever size goes in, 864 bytes must come out, the size that versions 11 and 12 already
        // have.
        TOldSymbolBytes s(version, stRectSym, 707000, version <= 10 ? RectSize9 : 864);
        s.Put8(9, 1);          // Flags
        s.Put8(10, 1);         // Selected: cleared
        s.Put8(11, 2);         // Status
        s.Put8(13, 2);         // CsMode
        s.Put32(20, 999);      // FilePos: cleared
        s.Put16(28, 5);        // Colors[0]
        s.SetDescription(QStringLiteral("Frame of forty characters, cut at 31 by the old head"));
        s.SetTreeGroups(3, 7);
        s.SetIcon(42);
        // Offsets behind the head go through Part, so that one number serves the short head of
        // versions 9 and 10 as well as the longer one. The fields written above lie at the same
        // place in all four.
        s.Put16(s.Part(796), 5);      // LineColor
        s.Put16(s.Part(796 + 2), 40); // LineWidth
        TRead r(ReadSymbol(version, s.B));
        ASSERT_NE(r.Sym, nullptr);
        const auto* rs = static_cast<const TRectSym*>(r.Sym);
        EXPECT_EQ(rs->Size, 864);
        EXPECT_EQ(rs->SymNum, 707000);
        EXPECT_EQ(rs->Flags, 1);
        EXPECT_EQ(rs->Selected, 0);
        EXPECT_EQ(rs->Status, 2);
        EXPECT_EQ(rs->CsMode, 2);
        EXPECT_EQ(rs->FilePos, 0u);
        // The short head keeps 31 characters, so the expected text ends with the blank after
        // "cut".
        EXPECT_EQ(rs->GetDescription(), version <= 10 ? QStringLiteral("Frame of forty characters, cut ")
                                                      : QStringLiteral("Frame of forty characters, cut at 31 by the old head"));
        EXPECT_EQ(rs->SymbolTreeGroup[0], 3);
        EXPECT_EQ(rs->SymbolTreeGroup[1], 7);
        EXPECT_EQ(rs->IconBits[0], 42);
        EXPECT_EQ(rs->IconBits[483], 42);
        EXPECT_EQ(rs->LineColor, 5);
        EXPECT_EQ(rs->Extent, 20);       // derived again: half the line width
        EXPECT_EQ(rs->nColors, 1);
    }
}

TEST(Convert11Symbols, AreaElementsMoveOverTheIrregularPatternFields) {
    for (int version : {9, 11}) {
        SCOPED_TRACE(version);
        const int head = version <= 10 ? 572 : 796;
        const int n = 3;
        // With n = 3 the record has 572 + 32 + 24 = 628 bytes in version 9 and 852 in version 11.
        // Both must grow to 832 + 24 = 856: besides the head, the two irregular pattern fields are
        // new, and the elements move up behind them.
        TOldSymbolBytes s(version, stAreaSym, 303000, head + (version <= 10 ? 32 : 32) + 8 * n);
        s.Put16(head + 4, 9);          // FillColor
        s.Put8(head + 18, 1);          // FillOn
        s.Put8(head + 20, 1);          // StructMode
        // In version 9 the two mode bytes together read 257, yet StructMode must come out as 1 and
        // nothing may spill into StructDraw.
        s.Put8(head + 21, 1);          // v11: StructDraw (cleared); v9: high byte of StructMode
        s.Put16(head + 22, 300);       // StructWidth
        s.Put16(head + 28, 17);        // StructRes
        // DataSize counts units of 8 bytes, so 3 stands for the 24 bytes added to the record size.
        s.Put16(head + 30, int16_t(n));// DataSize
        s.Put16(head + 32, 4);         // a dot element
        s.Put16(head + 36, 9);
        s.Put16(head + 42, 1);
        TRead r(ReadSymbol(version, s.B));
        ASSERT_NE(r.Sym, nullptr);
        const auto* as = static_cast<const TAreaSym*>(r.Sym);
        EXPECT_EQ(as->Size, 832 + 8 * n);
        EXPECT_EQ(as->FillColor, 9);
        EXPECT_EQ(as->StructMode, 1);
        EXPECT_EQ(as->StructDraw, 0);
        EXPECT_EQ(as->StructWidth, 300);
        EXPECT_EQ(as->StructIrregularVarX, 0);
        EXPECT_EQ(as->StructIrregularMinDist, 0);
        EXPECT_EQ(as->StructRes, 17);
        EXPECT_EQ(as->DataSize, n);
        // The values written at head + 32 and head + 36 must lie at the new start of the elements,
        // still 4 bytes apart.
        EXPECT_EQ(At16(as, AreaEltStart), 4);
        EXPECT_EQ(At16(as, AreaEltStart + 4), 9);
    }
}

TEST(Convert11Symbols, LineSymbolsGetTheirUseFlagsAndDecreaseOptions) {
    // The sizes are the five element groups in units of 8 bytes, and flags is the expected
    // UseSymbolFlags. For versions 9 and 10 it is derived from the groups that are filled: group 1
    // alone gives 8, the other four together give 7.
    struct Case { int version; uint16_t sizes[5]; uint8_t flags; };
    const Case cases[] = {
        {10, {0, 3, 0, 0, 0}, 8}, {9, {2, 0, 2, 2, 2}, 7}, {11, {0, 3, 0, 0, 0}, 0x55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        int total = 0;
        for (uint16_t v : c.sizes)
            total += v;
        TOldSymbolBytes s(c.version, stLineSym, 202000, (c.version <= 10 ? 648 : 872) + 8 * total);
        s.Put16(s.Part(796), 3);                 // LineColor
        s.Put16(s.Part(798), 35);                // LineWidth
        s.Put16(s.Part(848), 1);                 // DecMode
        s.Put16(s.Part(858), 2);                 // FrStyle
        for (int g = 0; g < 5; ++g)
            s.Put16(s.Part(860 + 2 * g), int16_t(c.sizes[g]));
        // Only version 11 gets these bytes from the test. For 9 and 10 the conversion itself has
        // to arrive at the same distance 1 and width 0.
        if (c.version == 11) {
            s.Put8(870, 0x55);                   // version 11 keeps its own flags
            s.Put8(852, 0);
            s.Put8(853, 1);
        }
        TRead r(ReadSymbol(c.version, s.B));
        ASSERT_NE(r.Sym, nullptr);
        const auto* ls = static_cast<const TLineSym*>(r.Sym);
        EXPECT_EQ(ls->Size, 872 + 8 * total);
        EXPECT_EQ(ls->LineColor, 3);
        EXPECT_EQ(ls->DecMode, 1);
        EXPECT_EQ(ls->FrStyle, 2);
        EXPECT_EQ(ls->SecDSize, c.sizes[1]);
        EXPECT_EQ(ls->UseSymbolFlags, c.flags);
        EXPECT_EQ(ls->DecSymbolDistance, 1);
        EXPECT_EQ(ls->DecSymbolWidth, 0);
    }
}

TEST(Convert11Symbols, Version9TextLosesItsFramingPointSymbol) {
    for (int version : {9, 10}) {
        SCOPED_TRACE(version);
        TOldSymbolBytes s(version, stTextSym, 404000, TextSize9);
        s.Put16(s.Part(830), 120);    // FontSize
        s.Put16(s.Part(840), 9);      // Alignment
        s.Put8(s.Part(992), 1);       // PointSymOn
        s.Put32(s.Part(993), 101000);
        TRead r(ReadSymbol(version, s.B));
        ASSERT_NE(r.Sym, nullptr);
        const auto* ts = static_cast<const TTextSym*>(r.Sym);
        EXPECT_EQ(ts->Size, 1036);
        EXPECT_EQ(ts->FontSize, 120);
        EXPECT_EQ(ts->Alignment, 9);
        EXPECT_EQ(ts->PointSymOn, version == 9 ? 0 : 1);
        // The number starts at the odd offset 993, so it is copied out bytewise. In version 9 it
        // must be cleared together with PointSymOn.
        int32_t number;
        std::memcpy(&number, ts->Bytes() + 993, 4);
        EXPECT_EQ(number, version == 9 ? 0 : 101000);
    }
}

TEST(Convert11Symbols, RecordsTooShortOrOfUnknownTypeAreSkipped) {
    // The sizes sit on both sides of a limit: a version 9 point is read with 576 bytes but not
    // with 575, and an area of 828 bytes is enough for version 11 but not for 12, which needs 832.
    // A bare head of 572 or 796 bytes is no point symbol, and type 8 is refused however long the
    // record is.
    struct Case { int version; uint8_t otp; int32_t size; bool read; };
    const Case cases[] = {
        {9, stPointSym, 576, true},     {9, stPointSym, 575, false},  {10, stLineSym, 647, false},
        {10, stAreaSym, 604, true},     {11, stAreaSym, 828, true},   {12, stAreaSym, 828, false},
        {12, stAreaSym, 832, true},     {11, stTextSym, 1035, false}, {9, stMultiTextSym, 812, true},
        {9, stLineTextSym, 664, true},  {11, stRectSym, 863, false},  {9, 8, 900, false},
        {9, stPointSym, 572, false},    {11, stPointSym, 796, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " type " << int(c.otp) << " size " << c.size);
        TOldSymbolBytes s(c.version, c.otp, 101000, std::max(c.size, 8));
        s.Put32(0, uint32_t(c.size));
        TRead r(ReadSymbol(c.version, s.B));
        EXPECT_EQ(r.Sym != nullptr, c.read);
    }
    // A record that claims more bytes than it has is not read.
    TOldSymbolBytes s(11, stPointSym, 101000, 800);
    // The claimed 808 bytes exceed the 800 in the buffer by one unit of 8.
    s.Put32(0, 808);
    TRead r(ReadSymbol(11, s.B));
    EXPECT_EQ(r.Sym, nullptr);
}
