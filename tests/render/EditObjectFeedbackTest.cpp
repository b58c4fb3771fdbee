// The edit object drawn colour by colour and erased in white, and the
// objects snapping may use.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "render/EditObjectFeedback.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

using ZelkTest::Mm;

// Three colours, a line symbol of colour 3 alone; a recorder in place of the line drawer.
class EditObjectFeedback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Zoom, offsets and the visible rectangle are globals shared with other tests, so they are
        // kept here and put back in TearDown.
        SavedZoom = {ZoomX, ZoomY, OffsetX, OffsetY};
        SavedVisible = VisibleMapRect;
        // 20 mm is 512000 units, which at 1/2560 makes 200 pixels, the side of the image. The
        // negative ZoomY turns y upwards, so OffsetY names the top edge of the window.
        ZoomX = 1.0 / 2560;
        ZoomY = -ZoomX;
        OffsetX = 0;
        OffsetY = 20 * Mm;
        VisibleMapRect = {0, 0, 20 * Mm, 20 * Mm};
        Doc.Colors = {QStringLiteral("Black\tn1\tk100"), QStringLiteral("Red\tn2\tm100\ty100"),
                      QStringLiteral("Blue\tn3\tc100")};
        TRenderSymbol s;
        s.SymNum = 5000;
        s.Otp = 2;
        s.nColors = 1;
        // Colour numbers count from 1: 3 is the last entry of Doc.Colors, the cyan one.
        s.Colors = {3};
        Doc.Symbols[5000] = s;
        Image = QImage(200, 200, QImage::Format_RGB32);
        Image.fill(Qt::white);
        // The hook hands out the test's own image and document, and its callback keeps the last
        // rectangle reported as changed.
        Redraw::EditObjectTargetHook = [this] {
            return Redraw::TEditObjectTarget{&Image, &Doc, [this](const QRect& r) { Updated = r; }};
        };
        // Nothing is painted: each call notes which colour pass was running and which colours were
        // set at that moment.
        Redraw::ObjectDrawers.DrawLineObject = [this](TRenderDocument&) {
            Calls.emplace_back(GraphSys::ActColor, GraphSys::CurColor.cyan + GraphSys::CurColor.magenta
                                             + GraphSys::CurColor.yellow + GraphSys::CurColor.black,
                               GraphSys::InvalidSymbolColor.black);
        };
        // LMain is the shared edit object. Init comes first and gives it symbol 5000; the two
        // points then make a horizontal line from pixel 20 to pixel 80.
        LMain.Init(5000, otLine, 0, 0);
        LMain.AddPoint({2 * Mm, 10 * Mm});
        LMain.AddPoint({8 * Mm, 10 * Mm});
    }
    void TearDown() override
    {
        // The hook and the drawer capture this fixture, so both must go before it is destroyed.
        Redraw::EditObjectTargetHook = nullptr;
        Redraw::ObjectDrawers = Redraw::TObjectDrawers();
        std::tie(ZoomX, ZoomY, OffsetX, OffsetY) = SavedZoom;
        VisibleMapRect = SavedVisible;
    }
    TMemoryRenderDocument Doc;
    QImage Image;
    QRect Updated;
    // (ActColor, sum of the pass colour's CMYK, the invalid-symbol colour's K).
    std::vector<std::tuple<int32_t, int, int>> Calls;
    std::tuple<double, double, int32_t, int32_t> SavedZoom;
    LRect SavedVisible;
};

TEST_F(EditObjectFeedback, DrawnOnlyInTheColoursOfItsSymbolAndErasedInAll)
{
    const TCmyk invalid = GraphSys::InvalidSymbolColor;
    // A black of 200 lets the test see that erasing sets this colour to 0 during its passes and
    // brings it back afterwards.
    GraphSys::InvalidSymbolColor = TCmyk{0, 0, 0, 200};
    Redraw::DrawEditObject();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(std::get<0>(Calls[0]), 3);
    EXPECT_GT(std::get<1>(Calls[0]), 0);
    // Only the object's rectangle is shown anew.
    EXPECT_TRUE(Updated.contains(Zelk2ScreenPoint(LMain.Poly[0])));
    // The line is 60 pixels long, so an update of the whole 200 pixel image would fail here.
    EXPECT_LT(Updated.width(), 100);
    Calls.clear();
    Redraw::EraseEditObject();
    ASSERT_EQ(Calls.size(), 3u);
    // A sum of 0 is white. Erasing runs through the three colours of the document, not just colour
    // 3.
    for (const auto& [colour, sum, invalidK] : Calls) {
        EXPECT_EQ(sum, 0) << "colour " << colour;
        EXPECT_EQ(invalidK, 0) << "colour " << colour;
    }
    EXPECT_EQ(GraphSys::InvalidSymbolColor.black, 200);
    GraphSys::InvalidSymbolColor = invalid;
}

TEST_F(EditObjectFeedback, AMissingSymbolIsDrawnOnceAndErasedInEveryColour)
{
    // Doc has no symbol 9000, so there is no colour list to choose passes by: one pass draws the
    // object, while erasing still takes three.
    LMain.Sym = 9000;
    Redraw::DrawEditObject();
    EXPECT_EQ(Calls.size(), 1u);
    Calls.clear();
    Redraw::EraseEditObject();
    EXPECT_EQ(Calls.size(), 3u);
}

class SnappingList : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedSnapping = SnappingEnabled;
        SavedVisible = VisibleMapRect;
        SavedOpen = MapIsOpen;
        const QString name = Folder.File(QStringLiteral("snap.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        VisibleMapRect = {0, 0, 100 * Mm, 100 * Mm};
        // Makes symbols 10000, 11000 and 12000 with status 0, 1 and 2. Only status 2 keeps an
        // object from being a candidate.
        for (int32_t status : {0, 1, 2}) {
            PBaseSym s = NewSymbolRecord(stLineSym);
            s->SymNum = (10 + status) * 1000;
            s->Status = uint8_t(status);
            Kmd->Symbols->SymList.Add(s);
        }
        // The symbols were added straight to SymList, so the lookup table is built before objects
        // refer to them.
        Kmd->BuildSymTable();
        // Objects are numbered from 1 in the order of these calls: 3 has the hidden symbol, 4 is
        // the graphic object, 5 has no symbol (-1), and 6 follows below.
        for (int32_t sym : {10000, 11000, 12000, int32_t(symGraphicObject), -1})
            Add(sym, 10 * Mm);
        Add(10000, 500 * Mm);   // outside the window
    }
    void TearDown() override
    {
        Redraw::SnappingCandidates.clear();
        SnappingEnabled = SavedSnapping;
        VisibleMapRect = SavedVisible;
        MapIsOpen = SavedOpen;
        // The map stops being the current one before it is released, so the current pointer does
        // not outlive it.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    void Add(int32_t sym, int32_t x)
    {
        // AppendObject is given no geometry; the new object comes from LMain, which is therefore
        // filled anew each time.
        LMain.Init(sym, otLine, 0, 0);
        LMain.AddPoint({x, 10 * Mm});
        LMain.AddPoint({x + Mm, 10 * Mm});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    bool SavedSnapping = false, SavedOpen = false;
    LRect SavedVisible;
};

TEST_F(SnappingList, CandidatesFollowTheSwitchesAndSymbolStatus)
{
    struct Case { const char* what; bool enabled; bool force; QString display; std::vector<uint32_t> expected; };
    const Case cases[] = {
        {"snapping off", false, false, QString(), {}},
        {"on: the hidden symbol's object is left out", true, false, QString(), {1, 2, 4, 5}},
        {"forced", false, true, QString(), {1, 2, 4, 5}},
        {"graphic objects hidden", true, false, QStringLiteral("\tj2"), {1, 2, 5}},
        {"unsymbolised objects hidden", true, false, QStringLiteral("\ti2"), {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SnappingEnabled = c.enabled;
        Kmd->DisplayPar = c.display;
        // The list is replaced, not extended: object 4 is in the third result and gone from the
        // fourth. Force stands in for the switch but does not bring back the hidden symbol's
        // object 3 or the distant object 6.
        Redraw::BuildSnappingObjectList(c.force);
        EXPECT_EQ(Redraw::SnappingCandidates, c.expected);
    }
}

}
