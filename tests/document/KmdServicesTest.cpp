/*
 * Exercises the lookups and helpers an open map document offers, from colours, extents and symbol
 * status to import layers, views and shifts between maps. Both fixtures write a new map into a
 * temporary folder, open it and make it the current document, because several of the free
 * functions called here take no document and work on the current one. Objects travel through the
 * global LMain: a test fills it, AppendObject stores it, and the index entry or the object read
 * back is compared. KmdBackgroundObject and MainObjectIndex serve background maps in the same way.
 */
#include <gtest/gtest.h>

#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/ImageObjects.h"
#include "symbols/SymbolSys.h"
#include "document/View.h"

namespace {

// Holds three spot colours and two colours whose numbers are one above their positions: Black is
// number 1 at position 0, Blue number 2 at position 1. A lookup that takes one for the other
// therefore gives a wrong answer.
class KmdColoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        Name = Folder.Path() + QStringLiteral("/colours.kmd");
        ASSERT_TRUE(WriteNewMapFile(Name, false));
        ASSERT_TRUE(OpenKmd(Name, Name, false, false, Kmd, true));
        Kmd->SpotColorList.Add(QStringLiteral("Blue spot"));
        Kmd->SpotColorList.Add(QStringLiteral("Brown spot"));
        Kmd->SpotColorList.Add(QStringLiteral("Grey spot"));
        Kmd->ColorList.Add(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\tt140"));
        Kmd->ColorList.Add(QStringLiteral("Blue\tn2\tc100\tm0\ty0\tk0\tt40\tsBlue spot\tp47.5\tsBrown spot\tp120"));
        ASSERT_TRUE(Kmd->SavePStringList(Kmd->ColorList, 9));
        SetCurrentKmd(Kmd);
    }
    void TearDown() override
    {
        // Cleared first, so that the current document is not left pointing at one that ReleaseMap
        // gives up.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    ZelkTest::TTempFolder Folder;
    QString Name;
    TKmd* Kmd = nullptr;
};

TEST_F(KmdColoursTest, LookUpsByNumberAndPosition)
{
    // Black's t140 reads back as 100, so opacity is capped there. Number 9 is in no entry: its
    // opacity falls back to 100 and its name is empty.
    const struct {
        int32_t Number;
        bool Exists;
        int32_t Opaque;
        const char* Name;
    } cases[] = {{1, true, 100, "Black"}, {2, true, 40, "Blue"}, {9, false, 100, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Number);
        EXPECT_EQ(Kmd->ColorExists(c.Number), c.Exists);
        EXPECT_EQ(Kmd->GetColorOpaque(c.Number), c.Opaque);
        EXPECT_EQ(Kmd->GetColorName(c.Number), QString::fromLatin1(c.Name));
        TCmyk cmyk{};
        EXPECT_EQ(Kmd->GetColorInfo(c.Number, cmyk), c.Exists);
    }
    int32_t number = 0;
    TCmykFloat cmyk{};
    // This overload takes a position and hands back the number: position 1 is Blue, number 2.
    ASSERT_TRUE(Kmd->GetColorInfo(1, number, cmyk));
    EXPECT_EQ(number, 2);
    EXPECT_DOUBLE_EQ(cmyk.Cyan, 100);

    // Percentages come back in half-percent steps: p47.5 gives 95. Blue's p120 gives 240, but the
    // call returns false. Where the colour lacks the spot colour, or either position is outside
    // its list, the result is false and perc becomes 0, not the -1 it started with.
    const struct {
        int Position, Spot;
        bool Ok;
        int32_t Perc;
    } spots[] = {{1, 0, true, 95}, {1, 1, false, 240}, {1, 2, false, 0}, {0, 0, false, 0}, {5, 0, false, 0}, {1, 3, false, 0}};
    for (const auto& c : spots) {
        SCOPED_TRACE(c.Spot);
        int32_t perc = -1;
        EXPECT_EQ(Kmd->GetSpotColorPerc(c.Position, c.Spot, perc), c.Ok);
        EXPECT_EQ(perc, c.Perc);
    }
}

TEST_F(KmdColoursTest, AddColorTopPutsANewNumberAtTheHeadAndKeepsIt)
{
    int32_t number = 2;
    ASSERT_TRUE(Kmd->AddColorTop(QStringLiteral("Blue\tn7"), number));   // same number and name
    EXPECT_EQ(Kmd->ColorList.Count(), 2);
    // Green is new, so it gets 3, the first number that Black and Blue leave unused. The number
    // comes back through the argument and also replaces the n0 in the stored text.
    ASSERT_TRUE(Kmd->AddColorTop(QStringLiteral("Green\tn0\tc100\ty100"), number));
    EXPECT_EQ(number, 3);
    ASSERT_EQ(Kmd->ColorList.Count(), 3);
    EXPECT_EQ(GetIntField(Kmd->ColorList.Strings(0), QLatin1Char('n'), 0), 3);
    EXPECT_EQ(GetFirstField(Kmd->ColorList.Strings(1)), QStringLiteral("Black"));
    // Copying the work file over the map and reading it again proves that the new order was
    // written, not just held in memory.
    ASSERT_TRUE(Kmd->WorkFile.CopyTo(Name));
    ReleaseMap(Kmd);
    ASSERT_TRUE(OpenKmd(Name, Name, false, false, Kmd, true));
    ASSERT_EQ(Kmd->ColorList.Count(), 3);
    EXPECT_EQ(GetFirstField(Kmd->ColorList.Strings(0)), QStringLiteral("Green"));
}

TEST_F(KmdColoursTest, ColourTextAndUseOfObjects)
{
    LMain.Init(-2, 2, 0, 0);
    LMain.Col = 2;
    LMain.AddPoint({0, 0});
    LMain.AddPoint({2560, 0});
    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    // The argument is a position in the list, while LMain.Col above holds a colour number;
    // position 1 is the entry with number 2.
    EXPECT_TRUE(Kmd->IsColorUsedInMap(1));    // colour 2
    EXPECT_FALSE(Kmd->IsColorUsedInMap(0));   // colour 1
    EXPECT_FALSE(Kmd->IsColorUsedInSymbols(1));

    TZelkObject object;
    // For symbol -3, Col itself packs the four inks from the lowest byte up, each out of 255: 0x11
    // is 17, or 7 percent, 0x22 gives 13 and 0x33 gives 20. For -2 it is a colour number, and one
    // that is not in the list, such as 9, gives an empty text.
    const struct {
        int32_t Sym;
        int32_t Col;
        const char* Text;
    } cases[] = {
        {-1, 0, "-"},
        {0, 0, "-"},
        {-3, 0x33221100, "C=0 M=7 Y=13 K=20"},
        {-2, 2, "C=100 M=0 Y=0 K=0"},
        {-2, 9, ""},
        {5000, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sym);
        object.Init(c.Sym, 2, 0, 0);
        object.Col = c.Col;
        EXPECT_EQ(Kmd->GetColorString(object), QString::fromLatin1(c.Text));
    }
}

class KmdDocumentServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        Name = Folder.Path() + QStringLiteral("/services.kmd");
        ASSERT_TRUE(WriteNewMapFile(Name, false));
        ASSERT_TRUE(OpenKmd(Name, Name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
    }
    void TearDown() override
    {
        // The extent test ends with the symbol editor mode still on, so it is switched off before
        // the document is released.
        Kmd->Symbols->SymEditor = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    // Stores a diagonal line of two points. It overwrites LMain, so a test cannot keep an object
    // there across the call.
    void AddLine(int32_t sym, int32_t x, int32_t y)
    {
        LMain.Init(sym, 2, 0, 0);
        LMain.AddPoint({x, y});
        LMain.AddPoint({x + 2560, y + 2560});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    }
    ZelkTest::TTempFolder Folder;
    QString Name;
    TKmd* Kmd = nullptr;
};

TEST_F(KmdDocumentServicesTest, MapExtentStartsFromTheModeAndTellsWhetherAnythingJoined)
{
    LRect rc;
    EXPECT_TRUE(Kmd->MapExtent(rc, true));   // the sketch layer always joins
    // The empty map still spans 256000 units to each side, and a margin of 12800 is added: x1 is
    // -268800.
    EXPECT_EQ(rc.x1, -256000 - 12800);
    EXPECT_EQ(rc.y2, 256000 + 12800);
    Kmd->Symbols->SymEditor = true;
    EXPECT_FALSE(Kmd->MapExtent(rc, true));
    // In the symbol editor nothing joins, which leaves only the margin round the origin and a
    // result of false.
    EXPECT_EQ(rc.x1, -12800);
    EXPECT_EQ(rc.x2, 12800);
    AddLine(-2, 25600, 25600);
    EXPECT_TRUE(Kmd->MapExtent(rc, true));
    // The line starts at 25600, so the extent now begins right of the origin: the first object
    // replaces the empty start box instead of widening it.
    EXPECT_EQ(rc.x1, Kmd->Entry(1)->rc.x1 - 12800);
    EXPECT_EQ(rc.x2, Kmd->Entry(1)->rc.x2 + 12800);
    EXPECT_TRUE(Kmd->CheckMapExtentInsideDrawingArea());
}

TEST_F(KmdDocumentServicesTest, SpecialSymbolStatusFollowsTheMode)
{
    Kmd->DisplayPar = QStringLiteral("\tj2\tl3\ti1");
    Kmd->ImageObjects->Status = 2;
    // GetSymInfo is not given this object. The extent of 51 follows from the 100 set here, half of
    // it plus one, so LMain has to be filled before the call.
    LMain.Init(-2, 12, 0, 0);
    LMain.DiamFlags = 100;
    // These negative numbers take their status from the document's settings: -4 answers 3, as in
    // the l3 field. With the settings unchanged, -2 answers 2 outside the symbol editor and 0 in
    // it.
    const struct {
        int32_t Sym;
        bool Editor;
        uint8_t Status;
    } cases[] = {{-2, false, 2}, {-2, true, 0}, {-3, false, 2}, {-4, false, 3}, {-5, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sym);
        Kmd->Symbols->SymEditor = c.Editor;
        const TBaseSym* sym = nullptr;
        ASSERT_TRUE(Kmd->GetSymInfo(c.Sym, sym));
        EXPECT_EQ(sym->Status, c.Status);
        EXPECT_EQ(sym->Extent, 51);
        EXPECT_EQ(sym->SymNum, c.Sym);
    }
    Kmd->Symbols->SymEditor = false;
    const TBaseSym* sym = nullptr;
    // A failed lookup still hands back a symbol, the shared unknown one, so a caller can read
    // through the pointer either way.
    EXPECT_FALSE(Kmd->GetSymInfo(4000, sym));
    EXPECT_EQ(sym->Status, 1);
    EXPECT_EQ(sym, UnknownSymbol());
}

TEST_F(KmdDocumentServicesTest, ImportLayersAreNumberedAndFound)
{
    // Number 0 means no layer. A blank name gets it even when adding is allowed, and an unlisted
    // name gets it when adding is not. Names are trimmed before they are compared or stored.
    EXPECT_EQ(GetImpLayerNumber(QStringLiteral("  "), true), 0);
    EXPECT_EQ(GetImpLayerNumber(QStringLiteral("roads"), false), 0);
    EXPECT_EQ(GetImpLayerNumber(QStringLiteral(" roads "), true), 1);
    EXPECT_EQ(Kmd->ImpLayerList.GetNum(0), 0);   // string number 0 of an empty index
    EXPECT_EQ(GetImpLayerNumber(QStringLiteral("rivers"), true), 2);
    EXPECT_EQ(GetImpLayerNumber(QStringLiteral("roads"), true), 1);
    EXPECT_EQ(Kmd->ImpLayerList.Count(), 2);
    EXPECT_EQ(GetImpLayerListIndex(2), 1);
    EXPECT_EQ(GetImpLayerListIndex(3), -1);
    // Deleting a layer does not renumber the others: layer 2 moves from list index 1 to 0 and
    // keeps its number.
    Kmd->ImpLayerList.Delete(0);
    EXPECT_EQ(GetImpLayerListIndex(2), 0);
}

TEST_F(KmdDocumentServicesTest, ProgressStepsAndCurrentView)
{
    for (int i = 0; i < 50; ++i)
        AddLine(-2, 0, 0);
    // The steps are the object count divided by the argument, but at least 1: 50 / 100 would be 0,
    // and 50 / 10 is 5.
    EXPECT_EQ(Kmd->GetProgressBarSteps(100), 1);
    EXPECT_EQ(Kmd->GetProgressBarSteps(10), 5);

    Kmd->View->Zoom = 1;
    Kmd->View->Offset = {0, 0};
    // Stands in for a real window of 800 by 600 pixels; it is taken out again right after the
    // call, so that later tests do not see it.
    CurrentWorkWindowSizeHook = [](int32_t& w, int32_t& h) { w = 800; h = 600; };
    ScaleWork(*Kmd->View, {800, 600});
    const LRect rc = Kmd->GetCurrentView(100);
    CurrentWorkWindowSizeHook = nullptr;
    // At zoom 1 a pixel is 8,192 map units; 600 of 800 pixels remain.
    EXPECT_EQ(rc.x1, -300 * 8192);
    EXPECT_EQ(rc.x2, 300 * 8192);
    // The 100 pixels come off at both ends of the height too: 600 - 200 leaves 400, so 200 above
    // the centre.
    EXPECT_EQ(rc.y2, 200 * 8192);
}

TEST_F(KmdDocumentServicesTest, SymbolElementsBecomeObjectsAndBack)
{
    // A line of three points and a circle, as the symbol editor hands them over.
    std::vector<uint8_t> elements(8 * (5 + 3));
    // Places data by units of 8 bytes. An element's head takes two units and a point one, so the
    // line fills units 0 to 4 and the circle units 5 to 7.
    auto put = [&](int unit, const void* data, size_t n) { std::memcpy(elements.data() + 8 * unit, data, n); };
    TSymElt line{seLine, 4, 3, 25, 4, 3, 0, 0};
    const TPoint linePoints[] = {{0, 0}, {25600, 0}, {25600, 25600}};
    TSymElt circle{seCircle, 300, 5, 10, 300, 1, 0, 0};
    const TPoint centre{-2560, 2560};
    put(0, &line, sizeof line);
    put(2, linePoints, sizeof linePoints);
    put(5, &circle, sizeof circle);
    put(7, &centre, sizeof centre);
    SymbolElementsToObjects(elements.data(), 8);
    ASSERT_EQ(Kmd->nIndex, 2u);
    ASSERT_TRUE(Kmd->GetObject(2, LMain, false));
    EXPECT_EQ(LMain.Otp, otCircle);
    EXPECT_EQ(LMain.DiamFlags, 300);

    EXPECT_EQ(GetSymEditLen(), 8);
    std::vector<uint8_t> back;
    GetSymEditObjects(back);
    // The buffer started zeroed and must match byte for byte, heads and points alike.
    EXPECT_EQ(back, elements);
    // An element that claims more coordinates than the buffer holds is not taken.
    SymbolElementsToObjects(elements.data(), 4);
    // The line needs 5 units and 4 are announced, so the count stays where it was.
    EXPECT_EQ(Kmd->nIndex, 2u);
}

TEST_F(KmdDocumentServicesTest, BackgroundMapIsIteratedInTheCurrentMapsFrame)
{
    const QString bgName = Folder.Path() + QStringLiteral("/background.kmd");
    ASSERT_TRUE(WriteNewMapFile(bgName, false));
    TKmd* bg = nullptr;
    ASSERT_TRUE(OpenKmd(bgName, bgName, true, false, bg, true));
    ASSERT_TRUE(bg->Bm->IsBackgroundMap);
    for (TKmd* k : {Kmd, bg}) {
        k->ScaleCs->MapScale = 10000;
        k->ScaleCs->IsRealWorldCord = true;
    }
    bg->ScaleCs->RealWorldOfsX = 100;   // 100 m east of the current map: 10 mm there
    SetKmdBackgroundMapOffsetShift(bg);
    // A millimetre on the map is 25600 units, so the 10 mm become 256000.
    EXPECT_EQ(bg->OffsetShiftX, 10 * 25600);
    EXPECT_EQ(bg->OffsetShiftY, 0);
    LMain.Init(-2, 2, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({2560, 2560});
    ASSERT_TRUE(bg->AppendObject(0, 0, 1, false, false));

    // The view is given in the current map's frame. FirstObject starts the search over, without
    // which the second call would go on after the first one's end.
    auto found = [&](const LRect& view) {
        ObjectIteration::FirstObject(*bg, 0);
        return ObjectIteration::GetNextObjectInViewRectangle(*bg, view);
    };
    // The line's own coordinates, 0 to 2560, lie inside this view; it would be found if the shift
    // were left out.
    EXPECT_FALSE(found({-1000, -1000, 3000, 3000}));
    EXPECT_TRUE(found({10 * 25600, 0, 10 * 25600 + 100, 100}));
    // The shift is applied to the copy in MainObjectIndex, while the stored entry keeps the
    // background map's own coordinates.
    EXPECT_EQ(MainObjectIndex.rc.x1, bg->Entry(1)->rc.x1 + 10 * 25600);

    // One object placed into the current map, and one pushed out of the drawing area.
    KmdBackgroundObject.Init(-2, 2, 0, 0);
    KmdBackgroundObject.AddPoint({0, 0});
    KmdBackgroundObject.AddPoint({2560, 2560});
    ASSERT_TRUE(bg->KmdBackgroundMapAdjust());
    EXPECT_EQ(MainObjectIndex.rc.x1, 10 * 25600);
    EXPECT_EQ(MainObjectIndex.rc.x2, 10 * 25600 + 2560);
    EXPECT_EQ(KmdBackgroundObject.Poly[1], (TPoint{10 * 25600 + 2560, 2560}));
    // The point is put 25600 short of the edge, and the shift of 256000 carries it across.
    KmdBackgroundObject.Poly[1].x = DrawingAreaMax - 25600;
    EXPECT_FALSE(bg->KmdBackgroundMapAdjust());
    ReleaseMap(bg);
}

TEST_F(KmdDocumentServicesTest, MapFarAwayIsShiftedOutOfTheDrawingAreaWithoutAReport)
{
    // A map in national grid coordinates next to one without: thousands of
    // kilometres apart, more than 32-bit map units can hold.
    const QString otherName = Folder.Path() + QStringLiteral("/far.kmd");
    ASSERT_TRUE(WriteNewMapFile(otherName, false));
    TKmd* other = nullptr;
    ASSERT_TRUE(OpenKmd(otherName, otherName, true, false, other, true));
    for (TKmd* k : {Kmd, other}) {
        k->ScaleCs->MapScale = 15000;
        k->ScaleCs->IsRealWorldCord = true;
    }
    // At 1:15000 the 6600 km north to south are 440 m on paper, or 11,264,000,000 units, where 32
    // bits end near 2.1 thousand million.
    other->ScaleCs->RealWorldOfsX = 500000;
    other->ScaleCs->RealWorldOfsY = -6600000;
    ZelkTest::ResetBoxes();
    SetKmdBackgroundMapOffsetShift(other);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // The shift is held at the full width of the drawing area, which is enough to move its
    // contents to the opposite edge or beyond.
    EXPECT_EQ(other->OffsetShiftX, DrawingAreaMax - DrawingAreaMin);
    EXPECT_EQ(other->OffsetShiftY, DrawingAreaMin - DrawingAreaMax);
    KmdBackgroundObject.Init(-2, 2, 0, 0);
    // The first point lands exactly on the opposite corner; the second goes past the edge, and
    // that refuses the object.
    KmdBackgroundObject.AddPoint({DrawingAreaMin, DrawingAreaMax});
    KmdBackgroundObject.AddPoint({DrawingAreaMax, DrawingAreaMin});
    EXPECT_FALSE(other->KmdBackgroundMapAdjust());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    ReleaseMap(other);
}

}

namespace {

// The result is false after a failure either way; the flag only decides whether a box is shown.
// Memory that was granted comes zeroed.
TEST(KmdMemory, AFailedAllocationIsReportedWhenAsked)
{
    ZelkTest::ResetBoxes();
    std::unique_ptr<uint8_t[]> p;
    ASSERT_TRUE(GetMemoryOrReport(p, 64, true, QStringLiteral("Test")));
    EXPECT_EQ(p[63], 0);
    EXPECT_FALSE(GetMemoryOrReport(p, uint64_t(1) << 62, false, QStringLiteral("Test")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(GetMemoryOrReport(p, uint64_t(1) << 62, true, QStringLiteral("Test")));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // 2^62 bytes, counted in gigabytes of 10^9.
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("Could not allocate additional 4611686018.43GB")));
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1297);
}

}
