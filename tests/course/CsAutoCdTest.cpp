// Automatic control descriptions: the built-in tables, the project's own
// table and its exchange file, direction sectors and the decision on a
// background map written by our own code.
#include <gtest/gtest.h>

#include <optional>

#include "coords/Scale.h"
#include "course/CsAutoCd.h"
#include "course/CsAutoCdTable.h"
#include "course/CsSymbolNumbers.h"
#include "document/WorkState.h"
#include "CsFixture.h"

// Named, so that its using-directive stays here when test files are compiled together.
namespace CsAutoCdTests {

using namespace CsAutoCd;
using CsTest::Xy;

namespace {

// Counts the rows because one map symbol may stand in a table more than once.
int CountOf(const TAllocationRows& rows, int32_t symbol) {
    return int(std::count_if(rows.begin(), rows.end(), [&](const TAllocationTable& r) { return r.MapSymbol == symbol; }));
}

// Gives the first row of the symbol, or null. The pointer leads into rows, so the table must
// outlive it.
const TAllocationTable* RowOf(const TAllocationRows& rows, int32_t symbol) {
    for (const TAllocationTable& r : rows)
        if (r.MapSymbol == symbol)
            return &r;
    return nullptr;
}

}

TEST(CsAutoCdTable, BuiltInTablesHoldTheirRows) {
    const TAllocationRows a = DefaultTable(msIsom2000), b = DefaultTable(msIsom2017);
    EXPECT_EQ(a.size(), 141u);
    EXPECT_EQ(b.size(), 203u);
    // The user-defined table has no built-in rows, and an unknown number such as 7 gives an empty
    // table too, not one of the built-in ones.
    EXPECT_TRUE(DefaultTable(msUserDefined).empty());
    EXPECT_TRUE(DefaultTable(7).empty());
    // Two rows for one symbol are allowed. Which of them counts is checked in
    // LastMatchingRowAndPartUpperLower.
    EXPECT_EQ(CountOf(b, 104004), 2);
    EXPECT_EQ(CountOf(b, 208003), 2);
    // These symbols do have a row, but all six column D values are 0, so the row is there without
    // naming a symbol for column D.
    for (int32_t s : {407000, 409000})
        EXPECT_EQ(RowOf(b, s)->CdSymbolD, (std::array<int32_t, 6>{})) << s;
    const TAllocationTable* contour = RowOf(a, 101000);
    ASSERT_TRUE(contour);
    // The order matters: the drag direction picks one of the six by its position.
    // ContourCandidateFollowsTheDrag expects 1003 from position 3 and 1009 from position 0.
    EXPECT_EQ(contour->CdSymbolD, (std::array<int32_t, 6>{1009, 1002, 1012, 1003, 1001, 1011}));
    const TAllocationTable* knoll = RowOf(a, 111000);
    ASSERT_TRUE(knoll);
    // A row has two types for column G, one for a drag and one for a plain click.
    // KnollByClickAndEastDrag places a control both ways to see each of them.
    EXPECT_EQ(knoll->CDTypeDirectionG, tFootSide);
    EXPECT_EQ(knoll->CDTypeNoDirectionG, tTop);
}

// The numbers 0 to 13 survive the way to a name and back. Numbers outside give "None", and a name
// with other capitals or an added space is not recognised.
TEST(CsAutoCdTable, TypeNamesAreExact) {
    for (int t = 0; t <= 13; ++t)
        EXPECT_EQ(StrToType(TypeToStr(t)), t);
    EXPECT_EQ(TypeToStr(14), QStringLiteral("None"));
    EXPECT_EQ(TypeToStr(-1), QStringLiteral("None"));
    EXPECT_EQ(StrToType(QStringLiteral("edge")), tNone);
    EXPECT_EQ(StrToType(QStringLiteral(" Edge")), tNone);
}

TEST(CsAutoCdTable, ExchangeFileRoundTripsAndImportsAsWritten) {
    const TGridRows grid = GridFromTable(DefaultTable(msIsom2000));
    const QByteArray file = ExchangeFileText(grid);
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF// ZELK 12 Auto Control Description Allocation Table\r\n"));
    // One row of the file: the map symbol, six column D symbols and two type names, nine cells in
    // all. Each cell is closed by a semicolon, the last one included.
    EXPECT_TRUE(file.contains("101.000;1.009;1.002;1.012;1.003;1.001;1.011;None;None;\r\n"));
    EXPECT_EQ(GridFromExchangeFile(file), grid);

    struct Case { const char* what; QByteArray text; TGridRows rows; };
    // A cell counts once its semicolon is read. "101.000;1.009" therefore keeps the first cell and
    // loses the second, while "101.000;1.009;" keeps both. Missing cells are filled with empty
    // text up to nine, and a tenth is dropped. A single slash at the start is enough to skip a
    // line, and both kinds of line end are accepted.
    const Case cases[] = {
        {"no final ;", "101.000;1.009", {{"101.000", "", "", "", "", "", "", "", ""}}},
        {"final ;", "101.000;1.009;", {{"101.000", "1.009", "", "", "", "", "", "", ""}}},
        {"comments and empty lines", "//x\r\n\r\n/y;\n\n", {}},
        {"ten cells", "1;2;3;4;5;6;7;8;9;10;", {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GridFromExchangeFile(c.text), c.rows);
    }
}

// The first column D cell is written with the letter a and the drag type with g. The cells "-" and
// "x" are no symbol numbers, and " Top" fails because of its leading space, so none of them leaves
// a field. A row with nothing readable still gives an empty string, which keeps the row count
// equal to the grid.
TEST(CsAutoCdTable, GridStringsKeepOnlyReadableCells) {
    const TGridRows grid{{"111.000", "1.009", "-", "x", "-", "-", "-", "FootSide", " Top"},
                         {"-", "-", "-", "-", "-", "-", "-", "None", "None"}};
    EXPECT_EQ(StringsFromGrid(grid), (QStringList{"111.000\ta1.009\tgFootSide", ""}));
}

// Angles are in tenths of a degree, positive towards the west, and the sectors run clockwise from
// 0 in the north: east is 2, south 4, west 6. A bound belongs to the even sector beside it, so 225
// is still north and 226 is north-west, while 675 is already west. Both 1800 and -1800 are south,
// and anything beyond them gives -1.
TEST(CsAutoCdDirection, SectorsAndBounds) {
    struct Case { int32_t ang, sector; };
    const Case cases[] = {{0, 0},      {225, 0},    {226, 7},   {674, 7},    {675, 6},    {1125, 6},
                          {1126, 5},   {1574, 5},   {1575, 4},  {1800, 4},   {-1800, 4},  {-1575, 4},
                          {-1574, 3},  {-1126, 3},  {-1125, 2}, {-675, 2},   {-674, 1},   {-226, 1},
                          {-225, 0},   {1801, -1},  {-1801, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(DirectionSector(c.ang), c.sector) << c.ang;
}

// A course-setting project and a background map file, both open; the
// project's control symbol is the one being placed.
class AutoCdDecision : public CsTest::CsProject {
protected:
    void SetUp() override {
        CsProject::SetUp();
        AddCourseSymbols();
        MakeActive(703000);
        // The symbol being edited is set to the active one, so that the placing starts from the
        // control symbol.
        Kmd->Symbols->EditSym = Kmd->Symbols->ActSym;
        BgName = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(BgName, false));
        ASSERT_TRUE(OpenKmd(BgName, BgName, true, false, Bg, true));
        CsTest::AddSymbolTo(Bg, stPointSym, 111000);
        CsTest::AddSymbolTo(Bg, stLineSym, 101000);
        CsTest::AddSymbolTo(Bg, stAreaSym, 406000);
        CsTest::AddSymbolTo(Bg, stPointSym, 112000);
        // The tolerances, the shift state and the direction are global, so their values are kept
        // before the test values replace them.
        KeptMark = MarkSizeZelk;
        KeptSelect = SelectToleranceZelk;
        // Half a millimetre on the map. The distances in the tests are chosen against this value.
        MarkSizeZelk = int32_t(0.5 * CsTest::Mm);
        SelectToleranceZelk = int32_t(0.5 * CsTest::Mm);
        KeptShift = ShiftDown;
        KeptDirection = ObjectDirection;
        // The setting is written straight into Cs, so these tests don't depend on ApplySetting,
        // which has a test of its own.
        Cs->IsAutoControlDescription = true;
        Cs->AutoCdDocument = BgName;
        Cs->AutoCdTable = DefaultTable(msIsom2000);
        Cs->InitIsomSymbolNumbers();
        InstallAutoCd();
    }
    void TearDown() override {
        UninstallAutoCd();
        // The results of the last decision are global as well and would otherwise be seen by the
        // next test.
        CsSymbolNumber.fill(-1);
        CsSymbolNumberCounter = 0;
        MapSymbolNumber = -1;
        TableIndex = 0;
        ObjectDirection = KeptDirection;
        ShiftDown = KeptShift;
        MarkSizeZelk = KeptMark;
        SelectToleranceZelk = KeptSelect;
        // Bg is null when a test has released the map itself.
        if (Bg)
            ReleaseMap(Bg);
        CsProject::TearDown();
    }
    void AddBg(int32_t sym, uint8_t otp, std::initializer_list<TPoint> points) {
        // The object has to go into the background map, so that map is made current for the
        // append. Switching back afterwards matters, because the tests go on placing controls in
        // the project.
        SetCurrentKmd(Bg);
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        EXPECT_TRUE(Bg->AppendObject(1, 0, isNormal, false, false));
        SetCurrentKmd(Kmd);
    }
    // Places the control at p, dragged towards ang (none: a click).
    QString Place(TPoint p, std::optional<int16_t> ang = std::nullopt, bool* found = nullptr) {
        LMain.Init(703000, otPoint, 0, ang.value_or(0));
        LMain.AddPoint(p);
        // The drag angle itself stands in LMain; ObjectDirection only tells whether there was a
        // drag, with -1 for a click.
        ObjectDirection = ang ? 0 : -1;
        const bool f = GetControlDescription();
        if (found)
            *found = f;
        // "(none)" keeps a failed search apart from an object that was found but gives an empty
        // string.
        return f ? GetAutoCdString() : QStringLiteral("(none)");
    }
    QString Field(const QString& s, char16_t c) { return GetStrField(s, c); }

    QString BgName;
    TKmd* Bg = nullptr;
    int32_t KeptMark = 0, KeptSelect = 0, KeptDirection = -1;
    bool KeptShift = false;
};

TEST_F(AutoCdDecision, KnollByClickAndEastDrag) {
    AddBg(111000, otPoint, {Xy(50, 50)});
    const TSymbolNumbers& n = Cs->SymbolNumbers;
    // The click is 0.2 mm beside the knoll, within the 0.5 mm tolerance.
    const QString click = Place(Xy(50.2, 50));
    EXPECT_EQ(Field(click, u'd'), QStringLiteral("1.009"));
    EXPECT_EQ(Field(click, u'g'), SymToStr(n.CdTop));
    // An angle of -900 is a drag to the east. It changes the type for column G from the top to the
    // eastern foot, while column D stays the same.
    const QString east = Place(Xy(50.2, 50), int16_t(-900));
    EXPECT_EQ(Field(east, u'd'), QStringLiteral("1.009"));
    EXPECT_EQ(Field(east, u'g'), SymToStr(n.CdFootSideE));
    // The knoll's row fills just the first of the six values, so the drag has no other column D
    // symbol to choose.
    EXPECT_EQ(CsSymbolNumber, (std::array<int32_t, 6>{1009, 0, 0, 0, 0, 0}));
}

TEST_F(AutoCdDecision, ContourCandidateFollowsTheDrag) {
    AddBg(101000, otLine, {Xy(0, 20), Xy(100, 20)});
    // The control is on the contour itself. The drag picks from 1009, 1002, 1012, 1003, 1001,
    // 1011, and CsSymbolNumberCounter holds the position picked.
    EXPECT_EQ(Field(Place(Xy(40, 20), int16_t(900)), u'd'), QStringLiteral("1.003"));   // west: D3
    EXPECT_EQ(CsSymbolNumberCounter, 3);
    EXPECT_EQ(Field(Place(Xy(40, 20), int16_t(450)), u'd'), QStringLiteral("1.009"));   // north-west: D0
    EXPECT_EQ(CsSymbolNumberCounter, 0);
}

TEST_F(AutoCdDecision, PointBeatsLineBeatsAreaAndFirstInOrderWins) {
    // The area is closed by repeating its first point.
    AddBg(406000, otArea, {Xy(0, 0), Xy(100, 0), Xy(100, 100), Xy(0, 100), Xy(0, 0)});
    AddBg(101000, otLine, {Xy(0, 30), Xy(100, 30)});
    // Both point objects are at the same place, so only their order decides, and 112000 was added
    // first.
    AddBg(112000, otPoint, {Xy(30, 30)});
    AddBg(111000, otPoint, {Xy(30, 30)});
    Place(Xy(30, 30));
    EXPECT_EQ(MapSymbolNumber, 112000);
    Place(Xy(60, 30));
    EXPECT_EQ(MapSymbolNumber, 101000);
    // This position is 30 mm from the line and further from the points, which leaves the area
    // alone in reach.
    Place(Xy(60, 60));
    EXPECT_EQ(MapSymbolNumber, 406000);
}

TEST_F(AutoCdDecision, LastMatchingRowAndPartUpperLower) {
    AddBg(111000, otPoint, {Xy(50, 50)});
    // Both rows fit the knoll. The first has a D0 and the second has none, so a column D in the
    // result would show that the first row was used.
    TAllocationTable first{111000, {1001, 0, 0, 0, 0, 0}, tSide, tNone};
    TAllocationTable last{111000, {0, 1002, 0, 0, 0, 0}, tPartUpperLower, tNone};
    Cs->AutoCdTable = {first, last};
    const TSymbolNumbers& n = Cs->SymbolNumbers;
    struct Case { int16_t ang; QString g; };
    // North gives the upper part and south the lower part. East is neither, so column G stays
    // empty.
    const Case cases[] = {{0, SymToStr(n.CdUpperPart)}, {1800, SymToStr(n.CdLowerPart)}, {-900, QString()}};
    for (const Case& c : cases) {
        const QString s = Place(Xy(50, 50), c.ang);
        EXPECT_EQ(TableIndex, 1);
        // The empty D0 of the matched row writes no column D.
        EXPECT_FALSE(s.contains(QStringLiteral("\td"))) << s.toStdString();
        EXPECT_EQ(Field(s, u'g'), c.g) << c.ang;
    }
    // With no rows the object is still found, but there is nothing to write: the result is true
    // with an empty string.
    Cs->AutoCdTable.clear();
    bool found = false;
    EXPECT_EQ(Place(Xy(50, 50), std::nullopt, &found), QString());
    EXPECT_TRUE(found);
}

TEST_F(AutoCdDecision, ShiftWidensTheSearchEightTimes) {
    AddBg(111000, otPoint, {Xy(0, 5)});
    // The search square grows from 0.5 mm to 128 mm: 110 mm away is found
    // only in the last pass, 200 mm not at all.
    bool found = true;
    Place(Xy(110, 5), std::nullopt, &found);
    EXPECT_FALSE(found);
    ShiftDown = true;
    Place(Xy(110, 5), std::nullopt, &found);
    EXPECT_TRUE(found);
    Place(Xy(200, 5), std::nullopt, &found);
    EXPECT_FALSE(found);
    // Widening the search must not change the user's tolerance, so the value has to be the
    // starting one again after all the passes.
    EXPECT_EQ(MarkSizeZelk, int32_t(0.5 * CsTest::Mm));
}

// The setting is still on and still names the file, but the search neither opens it again nor uses
// the released map. It just reports that nothing was found.
TEST_F(AutoCdDecision, AReleasedBackgroundDocumentIsNotRead) {
    AddBg(111000, otPoint, {Xy(50, 50)});
    ReleaseMap(Bg);
    // Set to null so that TearDown does not release the map a second time.
    Bg = nullptr;
    bool found = true;
    Place(Xy(50, 50), std::nullopt, &found);
    EXPECT_FALSE(found);
}

TEST_F(AutoCdDecision, SettingLinksOnlyAnOpenFileAndStoresTheSwitch) {
    ApplySetting(*Kmd, BgName, true, msIsom2017);
    EXPECT_TRUE(Cs->IsAutoControlDescription);
    EXPECT_EQ(Cs->AutoCdTable.size(), 203u);
    // The value passed in differs from the one expected, so the result must come from the stored
    // setting.
    TSetting t = ReadSetting(*Kmd, msIsom2000);
    EXPECT_EQ(t.FileName, BgName);
    EXPECT_TRUE(t.On);
    EXPECT_EQ(t.Specification, msIsom2017);

    // A stored setting without m opens with the older table and keeps m = 1.
    Kmd->SavePStringType(BgName + QStringLiteral("\ta1"), AutoCdRecType);
    OpenAutoCdFile(*Kmd);
    EXPECT_TRUE(Cs->IsAutoControlDescription);
    EXPECT_EQ(Cs->AutoCdTable.size(), 141u);
    EXPECT_EQ(ReadSetting(*Kmd, 2).Specification, msIsom2000);

    // This file is not open, so the switch is stored as off. The file name and the specification
    // are stored all the same.
    ApplySetting(*Kmd, Folder.File(QStringLiteral("other.kmd")), true, msIsom2017);
    EXPECT_FALSE(Cs->IsAutoControlDescription);
    EXPECT_FALSE(ReadSetting(*Kmd, 2).On);
    EXPECT_EQ(ReadSetting(*Kmd, 2).Specification, msIsom2017);
    EXPECT_EQ(ReadSetting(*Kmd, msIsom2017).FileName, Folder.File(QStringLiteral("other.kmd")));
}

TEST_F(AutoCdDecision, UserDefinedTableComesFromStoredRowsOnly) {
    const TGridRows grid{{"111.000", "5.001", "-", "-", "-", "-", "-", "Edge", "Top"}};
    ASSERT_TRUE(SaveGrid(*Kmd, grid));
    // The saved rows have no effect while a built-in table is loaded: it still has its 141 rows.
    ASSERT_TRUE(LoadTable(*Kmd, msIsom2000));
    EXPECT_EQ(Cs->AutoCdTable.size(), 141u);
    ASSERT_TRUE(LoadTable(*Kmd, msUserDefined));
    ASSERT_EQ(Cs->AutoCdTable.size(), 1u);
    // The cells with "-" have become 0.
    EXPECT_EQ(Cs->AutoCdTable[0], (TAllocationTable{111000, {5001, 0, 0, 0, 0, 0}, tEdge, tTop}));
    SwitchToUserDefined(*Kmd);
    EXPECT_EQ(ReadSetting(*Kmd, 2).Specification, msUserDefined);
    // Saving an empty grid removes the rows stored before, so the user-defined table is empty
    // again.
    ASSERT_TRUE(SaveGrid(*Kmd, {}));
    ASSERT_TRUE(LoadTable(*Kmd, msUserDefined));
    EXPECT_TRUE(Cs->AutoCdTable.empty());
}

}
