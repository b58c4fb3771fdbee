// The rubbersheeting panel and its tool in a work window: the perimeter and
// the pairs clicked, the grid, the enabled states, Esc and Enter, Transform.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>

#include "coords/ScaleAndCooSystem.h"
#include "foundation/StringX.h"
#include "shell/FeatureMenus.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/MapRubbersheetingDlg.h"
#include "wholemap/MapRubbersheeting.h"

namespace {

using MapRubbersheeting::Rubbersheeting;
using MapRubbersheeting::TMapRubbersheetStatus;
using ZelkTest::Mm;

// Whole pixels of the work window at zoom 1 (0.32 mm), so clicks give them exactly.
constexpr int32_t SheetPx = 8192;

class RubbersheetingTool : public ZelkTest::TWorkWindowFixture {
protected:
    // The line lies wholly inside the ±30 mm perimeter, so a transformation can take it in.
    void AddObjects(TKmd* kmd) override { Line = AddLine(kmd, TPoint{-10 * Mm, 0}, TPoint{10 * Mm, 0}); }
    void SetUp() override
    {
        TWorkWindowFixture::SetUp();
        MapRubbersheetingTool::Install();
        Work::SetWorking();
        FeatureMenus::CallRoutine(QStringLiteral("TMapRubbersheetingDlg.Command"));
        Work::ReleaseWorking();
        Dlg = &MapRubbersheetingDlg();
        Settle();
    }
    void TearDown() override
    {
        Dlg->close();
        Settle();
        MapRubbersheetingTool::Uninstall();
        // The perimeter and the pairs are kept in one object for the whole program, so they are
        // emptied here for the next test.
        Rubbersheeting().Clear();
        TWorkWindowFixture::TearDown();
    }
    void Click(TPoint p)
    {
        Press(Pixel(p));
        Release(Pixel(p));
        Settle();
    }
    // The perimeter ±30 mm around the origin, ended with Enter.
    void Perimeter()
    {
        // The button puts the tool into perimeter mode, where clicks set vertices. Enter returns
        // it to st_Init, so that the pairs can be started afterwards.
        Dlg->PerimeterDefineBtn->click();
        for (TPoint p : {TPoint{-30 * Mm, -30 * Mm}, TPoint{30 * Mm, -30 * Mm}, TPoint{30 * Mm, 30 * Mm},
                         TPoint{-30 * Mm, 30 * Mm}})
            Click(p);
        Key(Qt::Key_Return);
    }
    // Where a click on the pixel of p lands on the map.
    TPoint At(TPoint p) { return Calc::GetPointWithoutFlags(Map(Pixel(p))); }
    void Pair(TPoint from, TPoint to)
    {
        // The first click marks the old place on the map, the second the new one. PointAddBtn must
        // have been clicked before, or the clicks mark no pair.
        Click(from);
        Click(to);
    }
    QString Cell(int row, int column) const
    {
        // A cell that was never filled has no item and reads as an empty string.
        const QTableWidgetItem* item = Dlg->RubbersheetingPointsGrid->item(row, column);
        return item ? item->text() : QString();
    }
    uint32_t Line = 0;
    TMapRubbersheetingDlg* Dlg = nullptr;
};

TEST_F(RubbersheetingTool, TheThirdVertexEnablesThePointsAndEnterEndsThePerimeter)
{
    EXPECT_EQ(WorkMode, 40);
    EXPECT_EQ(ActTool, 25);
    EXPECT_TRUE(Dlg->isVisible());
    EXPECT_FALSE(Dlg->PointAddBtn->isEnabled());
    Dlg->PerimeterDefineBtn->click();
    EXPECT_EQ(Rubbersheeting().Status, TMapRubbersheetStatus::st_Perimeter);
    Click({-30 * Mm, -30 * Mm});
    Click({30 * Mm, -30 * Mm});
    // Two vertices do not enclose an area yet; the third click below is what enables the points.
    EXPECT_FALSE(Dlg->PointAddBtn->isEnabled());
    EXPECT_FALSE(Dlg->RubbersheetingPointsGroup->isEnabled());
    EXPECT_TRUE(Dlg->PerimeterRemoveBtn->isEnabled());
    EXPECT_FALSE(Dlg->PerimeterLoadBtn->isEnabled());
    Click({30 * Mm, 30 * Mm});
    EXPECT_TRUE(Dlg->PointAddBtn->isEnabled());
    EXPECT_TRUE(Dlg->PerimeterSaveBtn->isEnabled());
    // A perimeter alone is not enough for a transformation, as there is no pair yet.
    EXPECT_FALSE(Dlg->TransformBtn->isEnabled());
    Key(Qt::Key_Return);
    EXPECT_EQ(Rubbersheeting().Status, TMapRubbersheetStatus::st_Init);
    Click({0, 20 * Mm});
    // The click after Enter lands at a free place, so a perimeter still being drawn would now have
    // 4 vertices.
    EXPECT_EQ(Rubbersheeting().PerimeterCount(), 3u);
    // Remove keeps the pairs but disables the points again.
    Dlg->PerimeterRemoveBtn->click();
    EXPECT_EQ(Rubbersheeting().PerimeterCount(), 0u);
    EXPECT_FALSE(Dlg->PointAddBtn->isEnabled());
}

TEST_F(RubbersheetingTool, ANewPointOutsideThePerimeterDropsThePairAndEscEndsTheTool)
{
    Perimeter();
    Dlg->PointAddBtn->click();
    EXPECT_EQ(Rubbersheeting().Status, TMapRubbersheetStatus::st_MarkMap);
    Click({40 * Mm, 0});   // an old point outside: only the box
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(Rubbersheeting().Status, TMapRubbersheetStatus::st_MarkMap);
    // The old point is inside and the new one at 40 mm is beyond the perimeter's 30, so the whole
    // pair is dropped and not just its second point.
    Pair({0, 0}, {40 * Mm, 0});
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_TRUE(Rubbersheeting().RefPointList.empty());
    // Row 0 is the header, so the grid has one row more than there are pairs.
    EXPECT_EQ(Dlg->RubbersheetingPointsGrid->rowCount(), 1);
    Pair({0, 0}, {5 * Mm, 0});
    ASSERT_EQ(Rubbersheeting().RefPointList.size(), 1u);
    EXPECT_TRUE(Rubbersheeting().RefPointList[0].used);
    EXPECT_EQ(Dlg->RubbersheetingPointsGrid->rowCount(), 2);
    // Enter while marking pairs does nothing; Esc leaves the half pair out and the panel open.
    Click({10 * Mm, 10 * Mm});
    Key(Qt::Key_Return);
    // The status still waits for the second point of the pair begun by the last click.
    EXPECT_EQ(Rubbersheeting().Status, TMapRubbersheetStatus::st_MarkRef);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Rubbersheeting().Status, TMapRubbersheetStatus::st_Init);
    // The finished pair stays; the half one was never in the list.
    EXPECT_EQ(Rubbersheeting().RefPointList.size(), 1u);
    EXPECT_TRUE(Dlg->isVisible());
}

TEST_F(RubbersheetingTool, RemoveRenumbersAndColumnZeroTogglesTheUse)
{
    Perimeter();
    Dlg->PointAddBtn->click();
    // 30 pixels are 9.6 mm, well inside the perimeter. The three shifts of 3, 6 and 9 pixels
    // differ, so it can be told which pair is left after a removal.
    Pair({-30 * SheetPx, 0}, {-30 * SheetPx, 3 * SheetPx});
    Pair({0, 0}, {0, 6 * SheetPx});
    Pair({30 * SheetPx, 0}, {30 * SheetPx, 9 * SheetPx});
    ASSERT_EQ(Dlg->RubbersheetingPointsGrid->rowCount(), 4);
    Dlg->GridCellClicked(0, 1);   // the header: Remove does nothing
    Dlg->RemoveBtn->click();
    EXPECT_EQ(Rubbersheeting().RefPointList.size(), 3u);
    // Row 2 is the second pair, at index 1 in the list. Once it is removed, the third pair takes
    // both its index and its row, and its number changes from 3 to 2.
    Dlg->GridCellClicked(2, 1);
    Dlg->RemoveBtn->click();
    ASSERT_EQ(Rubbersheeting().RefPointList.size(), 2u);
    EXPECT_EQ(Rubbersheeting().RefPointList[1].refPoint, At({30 * SheetPx, 9 * SheetPx}));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("2"));
    // Column 0 turns the use of the pair on and off, and the pair stays in the list. Row 1 stands
    // for index 0.
    Dlg->GridCellClicked(1, 0);
    EXPECT_FALSE(Rubbersheeting().RefPointList[0].used);
    Dlg->GridCellClicked(1, 0);
    EXPECT_TRUE(Rubbersheeting().RefPointList[0].used);
    Dlg->RemoveAllBtn->click();
    EXPECT_TRUE(Rubbersheeting().RefPointList.empty());
    EXPECT_FALSE(Dlg->TransformBtn->isEnabled());
}

TEST_F(RubbersheetingTool, TheGridShowsMillimetresOrMetres)
{
    Perimeter();
    Dlg->PointAddBtn->click();
    // Sides of 30 and 40 pixels give a distance of 50 pixels, or 16 mm.
    Pair({0, 0}, {30 * SheetPx, 40 * SheetPx});
    ASSERT_EQ(Rubbersheeting().RefPointList.size(), 1u);
    const auto& pair = Rubbersheeting().RefPointList[0];
    EXPECT_EQ(pair.refPoint, At({30 * SheetPx, 40 * SheetPx}));
    const double distanceMm = Calc::GetPointDistance(pair.mapPoint, pair.refPoint) / Mm;
    EXPECT_TRUE(Cell(0, 6).endsWith(QStringLiteral(" [mm]")));
    // Columns 4 and 5 hold the new point and column 6 the distance between the two points.
    EXPECT_EQ(Cell(1, 4), FloatToFixedStr(double(pair.refPoint.x) / Mm, 2));
    EXPECT_EQ(Cell(1, 5), FloatToFixedStr(double(pair.refPoint.y) / Mm, 2));
    EXPECT_EQ(Cell(1, 6), FloatToFixedStr(distanceMm, 2));
    TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    // The scale belongs to the open map and is changed in place through the reference, so a copy
    // is kept to put back at the end.
    const TScaleAndCooSystem saved = cs;
    cs.IsRealWorldCord = true;
    cs.MapScale = 10000;
    cs.RealWorldOfsX = 1000;
    cs.RealWorldOfsY = 2000;
    // Without a rotation a world coordinate is just the offset plus the scaled paper coordinate:
    // 9.6 mm gives 1000 + 96 = 1096 m.
    cs.RealWorldAngle = 0;
    // The scale was changed past the panel, so the grid has to be filled again to show it.
    Dlg->LoadData();
    EXPECT_TRUE(Cell(0, 6).endsWith(QStringLiteral(" [m]")));
    // 1 mm on paper is 10 m in the world.
    EXPECT_EQ(Cell(1, 4), FloatToFixedStr(1000 + 10.0 * pair.refPoint.x / Mm, 2));
    // A distance is scaled but takes no offset: 16 mm become 160 m.
    EXPECT_EQ(Cell(1, 6), FloatToFixedStr(10 * distanceMm, 2));
    cs = saved;
}

TEST_F(RubbersheetingTool, TransformMovesTheInnerObjectOnceUndoneAndCloseEndsIt)
{
    Perimeter();
    Dlg->PointAddBtn->click();
    Pair({0, 0}, {0, 5 * SheetPx});
    // The expected shift comes from the places the two clicks really land on, about 1.6 mm in y.
    const TPoint shift{At({0, 5 * SheetPx}).x - At({0, 0}).x, At({0, 5 * SheetPx}).y - At({0, 0}).y};
    const TZelkObject before = Stored(Line);
    Dlg->TransformBtn->click();
    Settle();
    // A single pair moves the object as a whole, so the end 10 mm away from the marked point gets
    // the full shift too.
    EXPECT_EQ(Stored(Line).Poly[0], (TPoint{-10 * Mm + shift.x, shift.y}));
    EXPECT_EQ(ActTool, 0);
    Undo::MakeUndo();
    EXPECT_EQ(Stored(Line).Poly[0], before.Poly[0]);
    Dlg->close();
    Settle();
    EXPECT_EQ(WorkMode, 17);
    // Closing the panel drops the pairs and the perimeter as well, which undoing the
    // transformation does not need to do.
    EXPECT_TRUE(Rubbersheeting().RefPointList.empty());
    EXPECT_EQ(Rubbersheeting().PerimeterCount(), 0u);
}

}
