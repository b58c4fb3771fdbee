/*
 * Checks the read-only questions about a map's symbols: which are hidden, which fonts and colours
 * they use, what a single record contains, and whether an object's symbol has a course mode set.
 * Each test creates real map files in a temporary folder, adds symbols and objects, makes one map
 * current and calls the query. The queries read global state, mainly CurrentKmd, MapIsOpen, LMain
 * and MainObjectIndex, so a test has to set it first and the fixture puts it back afterwards.
 * Where several maps are open, the tests also check that the same map is current after the call.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SymbolBuilder.h"
#include "background/BackgroundMapSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "foundation/StringX.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolsQueries.h"

using namespace SymTest;
using namespace Symbols;

namespace {

class SymbolQueries : public ::testing::Test {
protected:
    void SetUp() override { ZelkTest::ResetBoxes(); }
    // The order matters: the selection is dropped while the map is still current, then the globals
    // let go of it, and the maps are released last.
    void TearDown() override
    {
        ObjectIteration::DeselectAllObjects();
        MainObjectIndex = TMainObjectIndex{};
        LMain.Init(0, 0, 0, 0);
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        HiddenExportWarning = true;
        for (TKmd*& kmd : Maps)
            ReleaseMap(kmd);
        ZelkTest::ResetBoxes();
    }

    // Creates and opens a map without making it current, and keeps it in Maps so that TearDown
    // releases it.
    TKmd* Open(const QString& name)
    {
        const QString file = folder.File(name);
        EXPECT_TRUE(WriteNewMapFile(file, false));
        TKmd* kmd = nullptr;
        EXPECT_TRUE(OpenKmd(file, file, false, false, kmd, true));
        Maps.push_back(kmd);
        return kmd;
    }
    // The status is set before the record is appended, so that it goes into the map with it.
    static void Add(TKmd* kmd, const QByteArray& bytes, uint8_t status = 0)
    {
        PBaseSym sm = Make(bytes);
        sm->Status = status;
        CheckSymbol(sm);
        ASSERT_NE(AppendSymbol(kmd, sm), 0);
    }
    // Adds a one-point object. LMain is overwritten, so it holds the last added object afterwards.
    static void AddObject(TKmd* kmd, int32_t sym)
    {
        LMain.Init(sym, 1, 0, 0);
        LMain.AddPoint({0, 0});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    }
    // Adds a background entry to the owner. The name may be bare or a full path; the map need not
    // be open.
    static void ShowAsBackground(TKmd* owner, const QString& name)
    {
        owner->Bm->BackgroundMapList.AddNum(name + QStringLiteral("\tv1"), 0);
    }
    // Both are needed: the queries look at MapIsOpen as well as at the current map.
    static void MakeCurrent(TKmd* kmd)
    {
        SetCurrentKmd(kmd);
        MapIsOpen = true;
    }

    ZelkTest::TTempFolder folder;
    std::vector<TKmd*> Maps;
};

QStringList Lines(const TNumStringList& list)
{
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << list.Strings(i);
    return lines;
}

} // namespace

TEST_F(SymbolQueries, HiddenAndShownSymbols)
{
    // The result is 0 when no symbol is hidden, 1 when some are and 2 when none is shown. States 2
    // and 3 are hidden, so {3, 1} gives 1 and {2, 3} gives 2. An empty list shows nothing and
    // gives 2 as well.
    struct Case { std::vector<uint8_t> states; int result; };
    const Case cases[] = {
        {{0, 1}, 0},
        {{0, 2}, 1},
        {{3, 1}, 1},
        {{2, 3}, 2},
        {{}, 2},
        {{0, 16 | 2}, 1},   // the mark bit is no state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.states));
        // The count of open maps makes each file name different.
        TKmd* kmd = Open(QStringLiteral("m%1.kmd").arg(Maps.size()));
        for (size_t i = 0; i < c.states.size(); ++i)
            Add(kmd, PointSymbol(int32_t(1000 * (i + 1)), {}), c.states[i]);
        MakeCurrent(kmd);
        EXPECT_EQ(CheckSymbolsHiddenShown(), c.result);
    }
    MapIsOpen = false;
    // Without an open map the answer is -1, even though CurrentKmd is still set.
    EXPECT_EQ(CheckSymbolsHiddenShown(), -1);
}

TEST_F(SymbolQueries, OutputAsksOnceWhenSymbolsAreHidden)
{
    TKmd* kmd = Open(QStringLiteral("m.kmd"));
    Add(kmd, PointSymbol(1000, {}));
    MakeCurrent(kmd);
    EXPECT_TRUE(CheckHiddenSymbolsBeforeOutput());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    Add(kmd, PointSymbol(2000, {}), 2);
    Add(kmd, PointSymbol(3000, {}), 2);
    // One answer for each call: Cancel stops the output, OK lets it go on. Two hidden symbols
    // still cause a single question in each.
    ZelkTest::QueueAnswers({Platform::IDCANCEL, Platform::IDOK});
    EXPECT_FALSE(CheckHiddenSymbolsBeforeOutput());
    EXPECT_TRUE(CheckHiddenSymbolsBeforeOutput());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1088);

    // With the warning switched off the output goes ahead unasked, so the count stays at 2.
    HiddenExportWarning = false;
    EXPECT_TRUE(CheckHiddenSymbolsBeforeOutput());
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
}

TEST_F(SymbolQueries, FontsOfTextSymbolsOnly)
{
    TKmd* kmd = Open(QStringLiteral("main.kmd"));
    Add(kmd, RectSymbol(1000, 1, 10));
    Add(kmd, TextSymbol(2000, "Liberation Sans", 120, 1));
    Add(kmd, PointSymbol(3000, {}));
    Add(kmd, LineTextSymbol(4000, 100, 1));
    kmd->Symbols->SymList.GetSym(1)->SetDescription(QStringLiteral("Name"));
    MakeCurrent(kmd);
    AddObject(kmd, 2000);
    AddObject(kmd, 2000);
    AddObject(kmd, 3000);
    // Entry 2 is the second object with symbol 2.000; one live object of that symbol remains.
    kmd->DeleteObject(2);

    TNumStringList list;
    // An entry from before, to show that the query replaces the list instead of adding to it.
    list.Add(QStringLiteral("left over"));
    FontsInSymbols(list);
    // Only the text and the line text symbol have a font; the rectangle and the point are left
    // out.
    ASSERT_EQ(list.Count(), 2);
    const QString& line = list.Strings(0);
    EXPECT_EQ(GetFirstField(line), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(GetStrField(line, u'n'), QStringLiteral("2.000"));
    EXPECT_EQ(GetStrField(line, u'd'), QStringLiteral("Name"));
    EXPECT_EQ(GetStrField(line, u'c'), QStringLiteral("1"));
    EXPECT_EQ(GetStrField(line, u'm'), QStringLiteral("1"));
    EXPECT_EQ(GetStrField(line, u'f'), QStringLiteral("main.kmd"));
    // The attached numbers count the lines from 1.
    EXPECT_EQ(list.GetNum(0), 1);
    EXPECT_EQ(GetFirstField(list.Strings(1)), QStringLiteral("Arial"));
    EXPECT_EQ(list.GetNum(1), 2);
}

TEST_F(SymbolQueries, EachBackgroundMapIsListedOnceAndMissingOnesAreSkipped)
{
    TKmd* a = Open(QStringLiteral("a.kmd"));
    TKmd* b = Open(QStringLiteral("b.kmd"));
    TKmd* c = Open(QStringLiteral("c.kmd"));
    Add(a, TextSymbol(1000, "A font", 100, 1));
    Add(b, TextSymbol(2000, "B font", 100, 1));
    Add(c, TextSymbol(3000, "C font", 100, 1));
    // a shows b, a map that is not open, itself and c; b and c show each other.
    ShowAsBackground(a, QStringLiteral("b.kmd"));
    ShowAsBackground(a, folder.File(QStringLiteral("missing.kmd")));
    ShowAsBackground(a, QStringLiteral("a.kmd"));
    ShowAsBackground(a, folder.File(QStringLiteral("c.kmd")));
    ShowAsBackground(a, QStringLiteral("picture.png"));
    ShowAsBackground(b, QStringLiteral("c.kmd"));
    ShowAsBackground(b, QStringLiteral("a.kmd"));
    ShowAsBackground(c, QStringLiteral("b.kmd"));
    MakeCurrent(a);
    // The object lies in a, but the symbol with this number is in b.
    AddObject(a, 2000);

    TNumStringList list;
    FontsInSymbols(list);
    QStringList fonts;
    // m is 1 for the current map's own fonts and 0 for those of background maps. c goes by the
    // objects of the current map, so the font of b has a 1 although b has no object.
    for (const QString& line : Lines(list))
        fonts << GetFirstField(line) + QLatin1Char(' ') + GetStrField(line, u'm') + GetStrField(line, u'c');
    EXPECT_EQ(fonts, (QStringList{QStringLiteral("A font 10"), QStringLiteral("B font 01"),
                                  QStringLiteral("C font 00")}));
    EXPECT_EQ(CurrentKmd, a);
}

TEST_F(SymbolQueries, ColoursWithTheSymbolsUsingThem)
{
    TKmd* kmd = Open(QStringLiteral("m.kmd"));
    MakeCurrent(kmd);
    // The first argument is the position in the colour table; the number in the colour string is
    // what the symbols refer to.
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    kmd->Colors->InsertColor(1, MakeColorString(QStringLiteral("Blue"), 2, 100, 0, 0, 0, false, 100));
    kmd->Colors->InsertColor(2, MakeColorString(QStringLiteral("Unused"), 3, 0, 0, 0, 10, false, 100));
    Add(kmd, LineSymbol(1000, 1, 20));
    Add(kmd, RectSymbol(2000, 2, 20));
    Add(kmd, LineSymbol(3000, 1, 30));
    kmd->Symbols->SymList.GetSym(0)->SetDescription(QStringLiteral("Path"));

    TNumStringList list;
    // One line for each pair of colour and symbol, in colour order. Colour 1 is used by 1.000 and
    // 3.000 and so appears twice. The d field is there even when the description is empty.
    ColorsInSymbols(false, list);
    EXPECT_EQ(Lines(list), (QStringList{QStringLiteral("1 Black\tn1.000\tdPath"), QStringLiteral("1 Black\tn3.000\td"),
                                        QStringLiteral("2 Blue\tn2.000\td")}));
    // With true, unused colours are listed too, without n and d fields. The list is filled anew: 3
    // lines and 1 more.
    ColorsInSymbols(true, list);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(3), QStringLiteral("3 Unused"));
    EXPECT_EQ(list.GetNum(3), 4);
}

TEST_F(SymbolQueries, RecordQueriesRunWithTheirDocumentCurrent)
{
    TKmd* main = Open(QStringLiteral("main.kmd"));
    TKmd* other = Open(QStringLiteral("other.kmd"));
    // Colour 1 is black in the other map and blue in the current one.
    other->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    // Both maps use number 1 for different colours, so the answer shows which map's colour table
    // was used.
    main->Colors->InsertColor(0, MakeColorString(QStringLiteral("Blue"), 1, 100, 0, 0, 0, false, 100));
    Add(other, LineSymbol(1000, 1, 20));
    Add(other, PointSymbol(2000, {{seDot, 1, 0, 50, {{0, 0}}}, {seLine, 1, 10, 0, {{0, 0}, {50, 0}, {50, 50}}}}));
    const TBaseSym* line = other->Symbols->SymList.GetSym(0);
    const TBaseSym* point = other->Symbols->SymList.GetSym(1);
    MakeCurrent(main);

    EXPECT_EQ(CallSymbolFunction(other, SymbolQuery::LineMainLineColorGroup, line), uint8_t(cgBlack));
    // The dot has one vertex and the line three; the largest count is returned.
    EXPECT_EQ(CallSymbolFunction(other, SymbolQuery::PointSymbolEltsMaxVertexCount, point), 3);
    EXPECT_EQ(CallSymbolFunction(other, SymbolQuery::PointHasSymbolEltType, point, int32_t(seDot)), 1);
    EXPECT_EQ(CallSymbolFunction(other, SymbolQuery::PointHasSymbolEltType, point, int32_t(seArea)), 0);
    EXPECT_EQ(CallSymbolFunction(other, SymbolQuery::PointHasSymbolEltColorGroup, point, uint8_t(cgBlack)), 1);
    // A record of another type answers nothing.
    EXPECT_EQ(CallSymbolFunction(other, SymbolQuery::AreaFillColorGroup, line), uint8_t(cgUndefined));
    EXPECT_EQ(CurrentKmd, main);

    // Static, so that the lambda can set it without a capture.
    static TKmd* seen = nullptr;
    const TSymbolByteQuery throwing = [](const TBaseSym*) -> uint8_t {
        seen = CurrentKmd;
        throw std::runtime_error("query failed");
    };
    // The query leaves by an exception. The previous map has to be made current again on that way
    // out too, or later calls would work on the wrong map.
    EXPECT_THROW(CallSymbolFunction(other, throwing, line), std::runtime_error);
    EXPECT_EQ(seen, other);
    EXPECT_EQ(CurrentKmd, main);
}

TEST_F(SymbolQueries, CourseSymbolOfTheActiveOrASelectedObject)
{
    TKmd* kmd = Open(QStringLiteral("m.kmd"));
    MakeCurrent(kmd);
    Add(kmd, PointSymbol(1000, {}));
    Add(kmd, PointSymbol(2000, {}));
    // Only 2.000 has a course mode. Entries 1 and 3 use 1.000 and entry 2 uses 2.000.
    kmd->Symbols->SymList.GetSym(1)->CsMode = 1;
    AddObject(kmd, 1000);
    AddObject(kmd, 2000);
    AddObject(kmd, 1000);

    ObjectIteration::DeselectAllObjects();
    // Index 0 means no active object, and nothing is selected either.
    MainObjectIndex.Index = 0;
    EXPECT_FALSE(SymbolIsCsSymbol());
    // The active object decides, whatever else is selected.
    ASSERT_TRUE(kmd->GetLMainObject(2));
    MainObjectIndex.Index = 2;
    EXPECT_TRUE(SymbolIsCsSymbol());
    ObjectIteration::ToggleObjectSelection(1);
    ObjectIteration::ToggleObjectSelection(3);
    ASSERT_TRUE(kmd->GetLMainObject(1));
    MainObjectIndex.Index = 1;
    EXPECT_FALSE(SymbolIsCsSymbol());
    // Without one, any of several selected objects.
    MainObjectIndex.Index = 0;
    // The selected entries 1 and 3 both use 1.000, so the answer is still no. Adding entry 2 below
    // turns it into yes.
    EXPECT_FALSE(SymbolIsCsSymbol());
    ObjectIteration::ToggleObjectSelection(2);
    // Set to 0 again after the toggle, so that the selection and not an active object decides.
    MainObjectIndex.Index = 0;
    EXPECT_TRUE(SymbolIsCsSymbol());
    // Looking through the selection must not leave one of its objects active.
    EXPECT_EQ(MainObjectIndex.Index, 0u);
}
