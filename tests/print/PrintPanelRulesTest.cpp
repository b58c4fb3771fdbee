// The rules behind the print panel and its dialogs: the print string the
// panel writes, the one-page rectangle, the page outlines of the print
// window, the named rectangles (from objects, import with the ground kept,
// clashes), the part-of-map check and the name index's grid.
#include <gtest/gtest.h>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/ScreenWinState.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "platform/PlatformPrinter.h"
#include "foundation/StringX.h"
#include "print/MapNameIndexDlg.h"
#include "print/Print.h"
#include "print/PrintDlg.h"
#include "print/PrintOnePageDlg.h"
#include "print/PrintPartOfMapDlg.h"
#include "render/Redraw.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;

// Each test gets a new map, written to a temporary folder, opened from there and made current. The
// print state, the output mode, the layout hook and the window rectangle are globals, so what one
// test sets would leak into the next if TearDown did not put them back.
class PrintPanelRules : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        PrintState() = TPrintState{};
        // Has to be read before the ASSERT lines. A failing ASSERT leaves SetUp early, yet
        // TearDown still runs and writes SavedMode back.
        SavedMode = ColorOutputMode;
        const QString name = Folder.File(QStringLiteral("panel.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        Kmd->ScaleCs->MapScale = 10000;
    }
    void TearDown() override {
        PrintState() = TPrintState{};
        ScreenWinRect = LRect{};
        CalculatePageLayoutHook = nullptr;
        ColorOutputMode = SavedMode;
        // The current map is cleared before the release, so the global does not go on pointing at
        // a released document.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    TKmd* Kmd = nullptr;
    // Lives as long as the fixture object, which is destroyed after TearDown, so the map is
    // released before the folder object holding its file goes.
    ZelkTest::TTempFolder Folder;
    int32_t SavedMode = 0;
};

// The offsets are metres on the ground at the map's origin. At 1:10000 one millimetre of map is 10
// m, which is the factor behind the expected values of the import and grid tests.
TScaleAndCooSystem RealWorld(double scale, int32_t zone, int32_t ofsX, int32_t ofsY) {
    TScaleAndCooSystem cs;
    cs.MapScale = scale;
    cs.IsRealWorldCord = true;
    cs.GridZone = zone;
    cs.RealWorldOfsX = ofsX;
    cs.RealWorldOfsY = ofsY;
    return cs;
}

// Packs names and rectangles into the string form that MergeImported and ShiftRectangles work on;
// RectangleOf and GetFirstField take it apart again. The merge tests give existing entries an
// empty LRect, so a replaced entry can be told from a kept one.
TNumStringList Rectangles(std::initializer_list<std::pair<const char*, LRect>> items) {
    TNumStringList list;
    for (const auto& [name, r] : items)
        list.Add(PrintPartOfMap::RectangleString(QString::fromLatin1(name), r));
    return list;
}

// Keeps the order of the list, so comparing the result checks where a merged rectangle ended up as
// well as whether it is there.
QStringList Names(const TNumStringList& list) {
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << GetFirstField(list.Strings(i));
    return names;
}

}

TEST_F(PrintPanelRules, SaveSettingsWritesEveryFieldWithItsDecimals) {
    TPrintState& s = PrintState();
    s.MapScale = 10000;
    s.PrintScale = 10000;
    // The four sides differ, so a swapped pair would show. The second value, 256 units, is a
    // hundredth of a millimetre and must come out as B = 0.010000; with fewer than two decimals it
    // would be lost.
    s.PrintRect = LRect{-10 * Mm, 256, 40 * Mm, 30 * Mm};
    PrintDlg::TPanelSettings v;
    // Differs from the 10000 in the print state, which proves that the scale is taken from the
    // panel's text and then written back to the state.
    v.PrintScaleText = FloatToNumberStr(7500, 0);
    v.Landscape = true;
    v.Separations = true;
    v.MapSize = 1;
    v.Intensity = 80;
    v.LineWidth = 120;
    v.ScreenGrid = true;
    v.ScreenGridColor = 3;
    PrintDlg::SaveSettings(*Kmd, v);
    const QString& p = Kmd->PrintPar;
    struct Case { char code; const char* text; };
    // L, B, R and T are the rectangle's x1, y1, x2 and y2 in millimetres. The y axis points up, so
    // the bottom is the smaller y. Lengths carry six decimals, the scale two, and switches and
    // percentages are whole numbers.
    const Case cases[] = {{'a', "7500.00"}, {'l', "1"}, {'c', "1"}, {'r', "1"}, {'L', "-10.000000"},
                          {'B', "0.010000"}, {'R', "40.000000"}, {'T', "30.000000"}, {'i', "80"}, {'w', "120"},
                          {'g', "1"}, {'d', "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetStrField(p, QLatin1Char(c.code)), QString::fromLatin1(c.text));
    }
    // Separations switch the global output mode to 2; the next test shows that without them it is
    // 0.
    EXPECT_EQ(ColorOutputMode, 2);
    EXPECT_EQ(s.PrintScale, 7500);
    // Stored in the document: the string of type 1026 reads back the same.
    QString stored;
    Kmd->LoadPString(stored, 1026);
    EXPECT_EQ(stored, p);
}

// Text that is no number must not overwrite the scale: the state holds 5000 before the call and
// after it. Map size 0 stands for the entire map and is stored as r = 0.
TEST_F(PrintPanelRules, AnUnparsableScaleKeepsThePrintScaleAndEntireMapIsRZero) {
    PrintState().PrintScale = 5000;
    PrintDlg::TPanelSettings v;
    v.PrintScaleText = QStringLiteral("abc");
    v.MapSize = 0;
    PrintDlg::SaveSettings(*Kmd, v);
    EXPECT_EQ(PrintState().PrintScale, 5000);
    EXPECT_EQ(GetStrField(Kmd->PrintPar, QLatin1Char('r')), QStringLiteral("0"));
    EXPECT_EQ(GetStrField(Kmd->PrintPar, QLatin1Char('c')), QStringLiteral("0"));
    EXPECT_EQ(ColorOutputMode, 0);
}

TEST_F(PrintPanelRules, OnePageKeepsItsCentreAndTakesThePageSizeAtThePrintScale) {
    TPrintState& s = PrintState();
    s.MapScale = 10000;
    s.PrintScale = 5000;
    s.PageWidthMm = 200;
    s.PageHeightMm = 280;
    // At half the map scale a page covers half its size on the map.
    const LRect r = PrintDlg::OnePageRect(LRect{0, 0, 20 * Mm, 40 * Mm});
    // The 200 × 280 mm page shrinks by 5000 / 10000 to 100 × 140 mm on the map. The old
    // rectangle's centre is (10, 20) mm, so x runs from 10 − 50 to 10 + 50 and y from 20 − 70 to
    // 20 + 70.
    EXPECT_EQ(r, (LRect{-40 * Mm, -50 * Mm, 60 * Mm, 90 * Mm}));
}

TEST_F(PrintPanelRules, OnePageFromTheCornerStoresThePageAtThePrintersSize) {
    TPrintState& s = PrintState();
    s.MapScale = 10000;
    s.PrintScale = 20000;
    s.PageWidthMm = 100;
    s.PageHeightMm = 150;
    Kmd->ScaleCs->IsRealWorldCord = true;
    Kmd->ScaleCs->RealWorldOfsX = 500000;
    Kmd->ScaleCs->RealWorldOfsY = 6000000;
    // 10 mm on the map are 100 m.
    PrintOnePage::Apply(*Kmd, 500100, 6000200, true);
    // The corner lies 100 m and 200 m from the offsets, so at (10, 20) mm. The page grows by 20000
    // / 10000 from 100 × 150 to 200 × 300 mm, which puts the far corner at (210, 320) mm.
    EXPECT_EQ(s.PrintRect, (LRect{10 * Mm, 20 * Mm, 210 * Mm, 320 * Mm}));
    EXPECT_EQ(GetStrField(Kmd->PrintPar, QLatin1Char('L')), QStringLiteral("10.000000"));
    EXPECT_EQ(GetStrField(Kmd->PrintPar, QLatin1Char('T')), QStringLiteral("320.000000"));
    // With false the numbers are millimetres on paper, although the map itself uses real-world
    // coordinates. Negative and fractional corners are kept as they are: 7.5 + 300 gives 307.5 mm.
    PrintOnePage::Apply(*Kmd, -5, 7.5, false);
    EXPECT_EQ(s.PrintRect, (LRect{-5 * Mm, 7 * Mm + Mm / 2, 195 * Mm, 307 * Mm + Mm / 2}));
}

TEST_F(PrintPanelRules, ThePrintWindowsOutlinesFollowTheWindowRectangle) {
    TPrintPageLayout layout;
    EXPECT_FALSE(PrintDlg::PageLayoutOfPrintWindow(layout));   // no page size yet
    TPrintState& s = PrintState();
    s.MapScale = 10000;
    s.PrintScale = 10000;
    s.PageWidthMm = 100;
    s.PageHeightMm = 100;
    // Overlaps are in hundredths of a millimetre, so 1000 is 10 mm. The layout uses the same unit,
    // which is why a 100 mm page reads 10000 below.
    s.HorOverlap = s.VerOverlap = 1000;
    ScreenWinRect = LRect{0, 0, 250 * Mm, 90 * Mm};
    PrintDlg::InstallPageLayoutHook();
    ASSERT_TRUE(CalculatePageLayoutHook);
    ASSERT_TRUE(CalculatePageLayoutHook(layout));
    EXPECT_EQ(s.PrintRect, ScreenWinRect);
    EXPECT_EQ(layout.PageWidth, 10000);
    EXPECT_EQ(layout.OverlapX, 1000);
    // Each further page adds 100 − 10 = 90 mm. Two pages cover 190 mm, too little for 250, and
    // three cover 280. The height of 90 mm fits on one page.
    EXPECT_EQ(layout.PagesAcross, 3);
    EXPECT_EQ(layout.PagesDown, 1);
}

TEST(PrintPartOfMap, APickedObjectGivesItsCornersOrItsExtent) {
    // Equal to none of the corner rectangles below, so the result shows which of the two ways was
    // taken.
    const LRect extent{-Mm, -Mm, 60 * Mm, 60 * Mm};
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> points;
        LRect expected;
    };
    // Corners are used for a line, area or rectangle object only when its sides run along the
    // axes. The second case sets low bits in two coordinates, which hold point flags and must not
    // shift the result. The last case has four fitting corners but is a point object, so it falls
    // back to the extent.
    const Case cases[] = {
        {"closed area of 5 vertices", otArea,
         {{50 * Mm, 40 * Mm}, {50 * Mm, 0}, {0, 0}, {0, 40 * Mm}, {50 * Mm, 40 * Mm}}, LRect{0, 0, 50 * Mm, 40 * Mm}},
        {"rectangle, flags ignored", otRectangle,
         {{0 | 1, 0}, {30 * Mm, 0 | 2}, {30 * Mm, 20 * Mm}, {0, 20 * Mm}}, LRect{0, 0, 30 * Mm, 20 * Mm}},
        {"rotated rectangle", otArea,
         {{10 * Mm, 0}, {20 * Mm, 10 * Mm}, {10 * Mm, 20 * Mm}, {0, 10 * Mm}, {10 * Mm, 0}}, extent},
        {"three vertices", otLine, {{0, 0}, {0, 10 * Mm}, {10 * Mm, 10 * Mm}}, extent},
        {"point", otPoint, {{0, 0}, {0, 10 * Mm}, {10 * Mm, 10 * Mm}, {10 * Mm, 0}}, extent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o;
        o.Init(symGraphicObject, c.otp, 0, 0);
        for (const TPoint& p : c.points)
            o.AddPoint(p);
        EXPECT_EQ(PrintPartOfMap::RectangleFromObject(o, extent), c.expected);
    }
}

TEST(PrintPartOfMap, ImportedRectanglesKeepTheirPlaceOnTheGroundOnlyBetweenMatchingMaps) {
    const TScaleAndCooSystem current = RealWorld(10000, 32, 500000, 5000000);
    // Goes through the parameter string because ImportOffset takes the other map's system in that
    // form.
    auto other = [](double scale, int32_t zone, int32_t ofsX, int32_t ofsY, bool realWorld) {
        TScaleAndCooSystem cs = RealWorld(scale, zone, ofsX, ofsY);
        cs.IsRealWorldCord = realWorld;
        return cs.SaveToParameterString();
    };
    struct Case {
        const char* what;
        QString otherCs;
        bool shifted;
        int32_t dx, dy;
    };
    // Offsets 1000 m apart are 100 mm at 1:10000. The sign is other minus current: 499000 − 500000
    // gives −100 mm. Equal offsets count as no shift, so the call returns false and the distances
    // stay 0.
    const Case cases[] = {
        {"offsets 1,000 m apart", other(10000, 32, 501000, 5000000, true), true, 100 * Mm, 0},
        {"both offsets", other(10000, 32, 499000, 5002000, true), true, -100 * Mm, 200 * Mm},
        {"another scale", other(15000, 32, 501000, 5000000, true), false, 0, 0},
        {"another zone", other(10000, 33, 501000, 5000000, true), false, 0, 0},
        {"paper coordinates", other(10000, 32, 501000, 5000000, false), false, 0, 0},
        {"the same offsets", other(10000, 32, 500000, 5000000, true), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t dx = 0, dy = 0;
        EXPECT_EQ(PrintPartOfMap::ImportOffset(current, c.otherCs, dx, dy), c.shifted);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
    TScaleAndCooSystem paper = current;
    paper.IsRealWorldCord = false;
    int32_t dx = 0, dy = 0;
    EXPECT_FALSE(PrintPartOfMap::ImportOffset(paper, other(10000, 32, 501000, 5000000, true), dx, dy));

    TNumStringList list = Rectangles({{"A", LRect{0, 0, Mm, 2 * Mm}}});
    PrintPartOfMap::ShiftRectangles(list, 100 * Mm, -Mm);
    EXPECT_EQ(PrintPartOfMap::RectangleOf(list.Strings(0)), (LRect{100 * Mm, -Mm, 101 * Mm, Mm}));
    EXPECT_EQ(GetFirstField(list.Strings(0)), QStringLiteral("A"));
}

TEST(PrintPartOfMap, ThreeClashesAnsweredYesToAllAreReplacedWithoutFurtherQuestions) {
    ZelkTest::ResetBoxes();
    TNumStringList working = Rectangles({{"A", LRect{}}, {"B", LRect{}}, {"C", LRect{}}});
    const TNumStringList imported =
        Rectangles({{"A", LRect{0, 0, Mm, Mm}}, {"B", LRect{0, 0, 2 * Mm, Mm}}, {"New", LRect{0, 0, Mm, Mm}},
                    {"C", LRect{0, 0, 3 * Mm, Mm}}});
    ZelkTest::QueueAnswers({Platform::mrYesToAll});
    int renames = 0;
    // The callback counts its calls and returns false through the comma operator, so an unwanted
    // rename would show in the count and add nothing.
    PrintPartOfMap::MergeImported(working, imported, [&](QString&) { return ++renames, false; });
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.ToAll, Platform::TToAllButtons::Both);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("A\nB\nC")));
    EXPECT_EQ(renames, 0);
    // Replaced rectangles keep their place and new ones go to the end. C therefore stays at index
    // 2, although New comes before it in the import.
    EXPECT_EQ(Names(working), (QStringList{"A", "B", "C", "New"}));
    EXPECT_EQ(PrintPartOfMap::RectangleOf(working.Strings(2)).x2, 3 * Mm);
    ZelkTest::ResetBoxes();
}

TEST(PrintPartOfMap, AKeptClashIsRenamedAndANameInUseIsRefused) {
    ZelkTest::ResetBoxes();
    TNumStringList working = Rectangles({{"A", LRect{}}, {"A_1", LRect{}}});
    const TNumStringList imported = Rectangles({{"A", LRect{0, 0, Mm, Mm}}});
    // One clash: a Yes/No question; No keeps the old one.
    ZelkTest::QueueAnswers({Platform::IDNO});
    QStringList proposed;
    // The first name is taken, which brings up the second box and another call of the callback.
    // The second is accepted with its blanks trimmed.
    QStringList typed{QStringLiteral("A_1"), QStringLiteral("  Mine ")};
    PrintPartOfMap::MergeImported(working, imported, [&](QString& name) {
        proposed << name;
        name = typed.takeFirst();
        return true;
    });
    EXPECT_EQ(proposed.front(), QStringLiteral("A_1"));
    EXPECT_EQ(proposed.size(), 2);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.ToAll, Platform::TToAllButtons::None);
    EXPECT_EQ(Names(working), (QStringList{"A", "A_1", "Mine"}));
    EXPECT_EQ(PrintPartOfMap::RectangleOf(working.Strings(0)), LRect{});
    ZelkTest::ResetBoxes();
}

TEST(PrintPartOfMap, NoToAllKeepsTheRestAndACancelledRenameLeavesTheRectangleOut) {
    ZelkTest::ResetBoxes();
    TNumStringList working = Rectangles({{"A", LRect{}}, {"B", LRect{}}});
    const TNumStringList imported = Rectangles({{"A", LRect{0, 0, Mm, Mm}}, {"B", LRect{0, 0, Mm, Mm}}});
    ZelkTest::QueueAnswers({Platform::mrNoToAll});
    int asked = 0;
    PrintPartOfMap::MergeImported(working, imported, [&](QString& name) {
        if (++asked == 1) {
            name = QStringLiteral("A2");
            return true;
        }
        return false;
    });
    // One answer settles both clashes, but each kept clash still asks for its own name. A gets one
    // and is appended as A2; B's rename is cancelled, so the imported B is dropped and the old one
    // stays.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Names(working), (QStringList{"A", "B", "A2"}));
    ZelkTest::ResetBoxes();
}

TEST(PrintPartOfMap, TheCheckRefusesEmptyAndOutsideRectangles) {
    struct Case {
        const char* what;
        LRect r;
        bool ok;
    };
    const Case cases[] = {
        {"inside", LRect{0, 0, 10 * Mm, 10 * Mm}, true},
        {"no width", LRect{Mm, 0, Mm, 10 * Mm}, false},
        {"no height", LRect{0, Mm, 10 * Mm, Mm}, false},
        {"outside", LRect{0, 0, 2100 * Mm, 10 * Mm}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, because the check is that a refusal shows a box and an accepted
        // rectangle shows none.
        ZelkTest::ResetBoxes();
        EXPECT_EQ(PrintPartOfMap::CheckPrintRectangle(c.r), c.ok);
        EXPECT_EQ(ZelkTest::ShownBoxes().empty(), c.ok);
    }
    ZelkTest::ResetBoxes();
}

TEST(MapNameIndex, TheGridStartsAtTheTopLeftCornerMovedOutwardsOntoTheMapsGrid) {
    TScaleAndCooSystem paper;
    paper.MapScale = 10000;
    paper.GridDistance = 40;
    const LRect rc{-55 * Mm, -20 * Mm, 100 * Mm, 85 * Mm};
    const MapNameIndex::TGridValues p = MapNameIndex::GridValues(paper, rc);
    EXPECT_FALSE(p.RealWorld);
    // The left edge −55 lies between −80 and −40 and moves out to −80; the top edge 85 lies
    // between 80 and 120 and moves up to 120.
    EXPECT_DOUBLE_EQ(p.HorOfs, -80);
    EXPECT_DOUBLE_EQ(p.VerOfs, 120);
    EXPECT_DOUBLE_EQ(p.HorDist, 40);

    TScaleAndCooSystem rw = RealWorld(10000, 32, 500050, 5000020);
    rw.RealWorldGridDistance = 500;
    // The corner at 500,050 − 550 m and 5,000,020 + 850 m.
    const MapNameIndex::TGridValues r = MapNameIndex::GridValues(rw, rc);
    EXPECT_TRUE(r.RealWorld);
    // The grid is counted from the map's own offsets, not from round coordinates. The corner at
    // −550 m moves out to −1000 m, giving 500050 − 1000 = 499050, and +850 m moves up to +1000 m,
    // giving 5001020.
    EXPECT_DOUBLE_EQ(r.HorOfs, 499050);
    EXPECT_DOUBLE_EQ(r.VerOfs, 5001020);
    EXPECT_DOUBLE_EQ(r.VerDist, 500);
}
