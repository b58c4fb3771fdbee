// The editor copy of the symbol dialogs: new numbers, damaged records,
// references that follow a changed number, and element data taken back.
#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "document/Kmd.h"
#include "support/SymbolRecordBuilder.h"
#include "support/TestSupport.h"
#include "symbols/SymbolEditFlow.h"
#include "symbols/Symbols.h"

using namespace SymTest;

namespace {

// Runs the editor's working copy of a symbol through its life against a new map file: started,
// changed, then saved or released. Records are built byte by byte and appended to the map; the
// copy is held in EditorSym, apart from the symbol list. A copy of an existing symbol is made from
// ActSym, so the tests set that first. Calls that replace element data act on EditorSym, and the
// tests read the pointer from there again afterwards. The map is the current document from SetUp
// to TearDown.
class EditorCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = Folder.File("flow.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
    }
    void TearDown() override
    {
        // The copy is reached through Kmd->Symbols, so it has to go before the map does. A test
        // may arrive here with no copy held.
        SymbolEditFlow::ReleaseCopy(*Kmd->Symbols);
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    void Add(const QByteArray& bytes)
    {
        PBaseSym sm = Make(bytes);
        Symbols::CheckSymbol(sm);
        // A result of 0 means nothing was appended. ASSERT_NE leaves only this helper, so the
        // calling test goes on after a failure.
        ASSERT_NE(Symbols::AppendSymbol(Kmd, sm), 0);
    }
    TBaseSym* Find(int32_t number) { return Kmd->Symbols->FindSymbol(number); }
    // The border number is written even when the switch is off. That gives a record with a number
    // in it that does not count as a reference.
    static QByteArray Area(int32_t number, int32_t border, bool borderOn)
    {
        // Border symbol at 796, fill at 814, border on at 815.
        RecordBytes r(3, 832);
        r.Number(number).I32(796, border);
        r.U8(815, borderOn ? 1 : 0).U8(814, 1);
        return r.Finish();
    }
    // As with the area's border, the point number stays in the record when pointOn is false.
    static QByteArray Text(int32_t number, int32_t point, bool pointOn)
    {
        // Framing point symbol on at 992, its number at 993.
        RecordBytes r(4, 1036);
        r.Number(number).ShortString(796, "Arial").I16(830, 100);
        r.U8(992, pointOn ? 1 : 0).I32(993, point);
        return r.Finish();
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

TEST_F(EditorCopy, NewSymbolsTakeTheFirstFreeNumberFromOne)
{
    struct Case {
        const char* what;
        std::vector<int32_t> used;
        int32_t want;
    };
    // The third case tells the first gap from the number after the highest: with 1000, 1002 and
    // 5000 used the answer is 1001, not 5001.
    const Case cases[] = {
        {"empty set", {}, 1000},
        {"1.000 to 1.004 used", {1000, 1001, 1002, 1003, 1004}, 1005},
        {"a gap at 1.001", {1000, 1002, 5000}, 1001},
        {"numbers below 1.000 do not count", {1, 999}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one map, so the list is emptied first. Otherwise 1001 from the second
        // case would still be in use when the third case expects it to be free.
        Kmd->Symbols->SymList.Clear();
        for (int32_t n : c.used)
            Add(PointSymbol(n, {}));
        EXPECT_EQ(SymbolEditFlow::NewSymbolNumber(*Kmd->Symbols), c.want);
    }
}

TEST_F(EditorCopy, ANewCopyIsTheZeroedFixedPartWithAWhiteIcon)
{
    Add(PointSymbol(1000, {}));
    // Pairs of symbol type and size of its fixed part in bytes. The number stays 1001 in every
    // round, because a copy that was only started does not enter the list and uses up no number.
    for (auto [otp, fixed] : {std::pair{1, 800}, {2, 872}, {3, 832}}) {
        SCOPED_TRACE(otp);
        const TBaseSym* sm = SymbolEditFlow::StartNewCopy(*Kmd->Symbols, otp);
        ASSERT_NE(sm, nullptr);
        EXPECT_EQ(Kmd->Symbols->EditorSym, sm);
        EXPECT_EQ(sm->Size, fixed);
        EXPECT_EQ(sm->Otp, otp);
        EXPECT_EQ(sm->SymNum, 1001);
        // 484 is 22 x 22, so every icon pixel must hold 255, an index that is shown as white.
        EXPECT_EQ(std::count(std::begin(sm->IconBits), std::end(sm->IconBits), 255), 484);
        EXPECT_EQ(sm->FilePos, 0u);
        EXPECT_EQ(SymbolEditFlow::AnnouncedElementUnits(sm), 0);
    }
}

TEST_F(EditorCopy, ADamagedActiveSymbolGivesNoCopy)
{
    Add(PointSymbol(101000, {{seLine, 1, 10, 0, {{0, 0}, {100, 0}}}}));
    TBaseSym* act = Find(101000);
    ASSERT_NE(act, nullptr);
    Kmd->Symbols->ActSym = act;
    const TBaseSym* copy = SymbolEditFlow::StartCopyOfActive(*Kmd->Symbols, stPointSym);
    ASSERT_NE(copy, nullptr);
    // Compares the whole record, fixed part and elements, over the length each one declares.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(copy), copy->Size),
              QByteArray(reinterpret_cast<const char*>(act), act->Size));
    // The record announces one unit more than it holds.
    static_cast<TPointSym*>(act)->DataSize += 1;
    EXPECT_EQ(SymbolEditFlow::StartCopyOfActive(*Kmd->Symbols, stPointSym), nullptr);
    // The refused start also leaves no earlier copy behind: the good one made above is no longer
    // in EditorSym.
    EXPECT_EQ(Kmd->Symbols->EditorSym, nullptr);
    // The record is made whole again, so that the next refusal can only come from the missing
    // active symbol.
    static_cast<TPointSym*>(act)->DataSize -= 1;
    Kmd->Symbols->ActSym = nullptr;
    EXPECT_EQ(SymbolEditFlow::StartCopyOfActive(*Kmd->Symbols, stPointSym), nullptr);
}

TEST_F(EditorCopy, ReferencesFollowTheNumberWhenTheCopyIsSaved)
{
    Add(LineSymbol(102000, 1, 30));
    Add(PointSymbol(103000, {}));
    Add(Area(201000, 102000, true));
    Add(Area(202000, 102000, true));
    Add(Area(203000, 102000, false));
    Add(Text(301000, 103000, true));
    Add(Text(302000, 103000, false));
    struct Case {
        const char* what;
        int32_t edited, renumbered;
        bool save;
        std::vector<std::pair<int32_t, int32_t>> want;   // symbol, reference it keeps
    };
    // The cases build on each other in one map. The first must leave 102000 in place, as the
    // second edits the same symbol.
    const Case cases[] = {
        {"a cancelled edit changes nothing", 102000, 102500, false,
         {{201000, 102000}, {202000, 102000}, {203000, 102000}}},
        {"a line symbol's bordered areas follow", 102000, 102500, true,
         {{201000, 102500}, {202000, 102500}, {203000, 102000}}},
        {"a point symbol's framed texts follow", 103000, 103500, true, {{301000, 103500}, {302000, 103000}}},
    };
    // Works only for area and text symbols that are in the list: any type but area is read as
    // text, and the result of Find is not checked.
    auto reference = [this](int32_t n) {
        const TBaseSym* sm = Find(n);
        return sm->Otp == stAreaSym ? static_cast<const TAreaSym*>(sm)->BorderSym
                                    : static_cast<const TTextSym*>(sm)->PointSymNumber;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSymbols& s = *Kmd->Symbols;
        s.BuildSymTable();
        s.SymIndex = s.SymList.GetSymbolIndexBySymbolNumber(c.edited);
        s.ActSym = s.SymList.GetSym(s.SymIndex);
        TBaseSym* copy = SymbolEditFlow::StartCopyOfActive(s, s.ActSym->Otp);
        ASSERT_NE(copy, nullptr);
        // Only the copy gets the new number. The record in the list keeps the old one, which is
        // why SaveCopy is told c.edited.
        copy->SymNum = c.renumbered;
        if (c.save)
            ASSERT_TRUE(SymbolEditFlow::SaveCopy(Kmd, c.edited));
        else
            SymbolEditFlow::ReleaseCopy(s);
        // Find looks numbers up in the symbol table, so the table is made anew before the
        // references are read.
        s.BuildSymTable();
        for (auto [n, want] : c.want)
            EXPECT_EQ(reference(n), want) << n;
    }
    // The changed references are in the file too.
    ASSERT_TRUE(Symbols::LoadSymbols(Kmd));
    EXPECT_EQ(reference(201000), 102500);
    EXPECT_EQ(reference(301000), 103500);
}

TEST_F(EditorCopy, ElementsTakenBackGrowTheRecordAndSetItsSizes)
{
    std::vector<uint8_t> elements;
    ZelkTest::AppendSymbolElement(elements, {seLine, 1, 10, 0, ZelkTest::Hundredths({{0, 0}, {100, 0}})});
    ZelkTest::AppendSymbolElement(elements, {seDot, 1, 0, 50, ZelkTest::Hundredths({{10, 10}})});
    TBaseSym* copy = SymbolEditFlow::StartNewCopy(*Kmd->Symbols, stPointSym);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(SymbolEditFlow::ReplaceElements(*Kmd->Symbols, elements));
    // Read again from EditorSym, since the record has grown and the pointer from before need not
    // be its address any more.
    copy = Kmd->Symbols->EditorSym;
    // Sizes count units of 8 bytes. An element takes two units plus one for each coordinate: 2 + 2
    // for the line and 2 + 1 for the dot make 7, or 56 bytes after the fixed 800.
    EXPECT_EQ(static_cast<TPointSym*>(copy)->DataSize, 7);
    EXPECT_EQ(copy->Size, 800 + 56);
    EXPECT_EQ(std::memcmp(copy->Bytes() + 800, elements.data(), elements.size()), 0);
    // Deleting every element leaves none.
    ASSERT_TRUE(SymbolEditFlow::ReplaceElements(*Kmd->Symbols, {}));
    EXPECT_EQ(static_cast<TPointSym*>(Kmd->Symbols->EditorSym)->DataSize, 0);
    EXPECT_EQ(Kmd->Symbols->EditorSym->Size, 800);
    // A text symbol has no elements.
    SymbolEditFlow::StartNewCopy(*Kmd->Symbols, stTextSym);
    EXPECT_FALSE(SymbolEditFlow::ReplaceElements(*Kmd->Symbols, elements));
}

TEST_F(EditorCopy, ALineGroupTakenBackLeavesTheOtherGroupsAsTheyWere)
{
    // Five groups of different lengths, each element with its own colour.
    ZelkTest::TSymbolRecordBuilder b(stLineSym, 105000);
    // Group g gets g % 3 + 1 dots of three units each, so the groups are 3, 6, 9, 3 and 6 units
    // long. The colour 10 * g + k tells every dot's group and place.
    for (int g = 0; g < lgCount; ++g)
        for (int k = 0; k <= g % 3; ++k)
            b.Add(g, {seDot, int16_t(10 * g + k), 0, 40, ZelkTest::Hundredths({{g, k}})});
    std::vector<uint8_t>& bytes = b.Finish();
    bytes[800] = 1;   // LineStyle, a byte of the fixed part
    Add(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    Kmd->Symbols->ActSym = Find(105000);
    std::vector<uint8_t> secondary;
    // Three lines of two coordinates make 12 units, a length none of the groups had, so groups
    // stored behind this one have to move.
    for (int k = 0; k < 3; ++k)
        ZelkTest::AppendSymbolElement(secondary, {seLine, 99, 10, 0, ZelkTest::Hundredths({{0, 0}, {k, 100}})});
    ASSERT_NE(SymbolEditFlow::StartCopyOfActive(*Kmd->Symbols, stLineSym), nullptr);
    // A copy of the bytes, not a pointer, because the replacement changes the record. The pointer
    // "was" looks into this vector.
    const std::vector<uint8_t> before(Kmd->Symbols->EditorSym->Bytes(),
                                      Kmd->Symbols->EditorSym->Bytes() + Kmd->Symbols->EditorSym->Size);
    ASSERT_TRUE(SymbolEditFlow::ReplaceLineGroup(*Kmd->Symbols, lgSecondary, secondary));
    const auto* was = reinterpret_cast<const TLineSym*>(before.data());
    const auto* ls = static_cast<const TLineSym*>(Kmd->Symbols->EditorSym);
    EXPECT_EQ(ls->SecDSize, secondary.size() / 8);
    EXPECT_EQ(ls->Size, was->Size + int32_t(secondary.size()) - 8 * was->SecDSize);
    // Size and SecDSize have changed by now and lie outside these bytes; everything from 4 up to
    // 860 must be as before.
    EXPECT_EQ(std::memcmp(ls->Bytes() + 4, was->Bytes() + 4, 860 - 4), 0);
    for (int g = 0; g < lgCount; ++g) {
        SCOPED_TRACE(g);
        // Each record is asked for its own offset, in units of 8 bytes, as a group may start
        // elsewhere after the change.
        const uint8_t* got = ls->Bytes() + LineEltStart + 8 * ls->GroupOffset(g);
        if (g == lgSecondary) {
            EXPECT_EQ(std::memcmp(got, secondary.data(), secondary.size()), 0);
            continue;
        }
        // Must hold before the bytes are compared, since the length of the comparison is taken
        // from the new record alone.
        ASSERT_EQ(ls->GroupSize(g), was->GroupSize(g));
        EXPECT_EQ(std::memcmp(got, before.data() + LineEltStart + 8 * was->GroupOffset(g), 8 * size_t(ls->GroupSize(g))), 0);
    }
    // An empty group; a point copy is no line.
    ASSERT_TRUE(SymbolEditFlow::ReplaceLineGroup(*Kmd->Symbols, lgPrimary, {}));
    EXPECT_EQ(static_cast<const TLineSym*>(Kmd->Symbols->EditorSym)->PrimDSize, 0);
    SymbolEditFlow::StartNewCopy(*Kmd->Symbols, stPointSym);
    EXPECT_FALSE(SymbolEditFlow::ReplaceLineGroup(*Kmd->Symbols, lgSecondary, secondary));
}

}
