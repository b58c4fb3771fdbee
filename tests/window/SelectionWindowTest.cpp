// Selecting with the mouse on the work window: click, rubber rectangle,
// lasso, and the edit object drawn and erased on the window's image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include "shell/Commands.h"
#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "render/EditObjectFeedback.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Colors.h"
#include "tools/Edit.h"
#include "tools/RotateObjectsByAngleDlg.h"
#include "window/SelectionCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

using ZelkTest::Mm;

class SelectionWindow : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override
    {
        // Three short lines side by side, 10 mm apart, and a long one below.
        for (int k = 0; k < 3; ++k)
            Lines.push_back(AddLine(kmd, {(-15 + 10 * k) * Mm, 5 * Mm}, {(-11 + 10 * k) * Mm, 5 * Mm}));
        Lines.push_back(AddLine(kmd, {-30 * Mm, -10 * Mm}, {30 * Mm, -10 * Mm}));
    }

    std::vector<uint32_t> Lines;
};

TEST_F(SelectionWindow, ANinePixelDragIsAClick)
{
    ASSERT_EQ(ActTool, 13);
    // Up from just below the first line: 9 pixels are a click where the
    // button came up, on nothing; 10 pixels are a rectangle across the line.
    const QPoint below = Pixel(-13 * Mm, 5 * Mm) + QPoint(0, 2);
    Drag({below, below + QPoint(4, -9)});
    EXPECT_TRUE(Selected().empty());
    Drag({below, below + QPoint(4, -10)});
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{Lines[0]}));
    // A click on the second line picks it alone, with its marks.
    const QPoint on = Pixel(-3 * Mm, 5 * Mm);
    Drag({on + QPoint(0, -9), on});
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{Lines[1]}));
    EXPECT_EQ(SingleSelectedObject, Lines[1]);
    EXPECT_TRUE(EditSys::ObjectMarked);
    EXPECT_TRUE(EditSys::StretchMarked);
    // A press beside every object clears the selection.
    const QPoint empty = Pixel(0, 25 * Mm);
    Drag({empty, empty + QPoint(3, 0)});
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectionWindow, RubberRectangleTouchingAndInside)
{
    // Over the middle of the first two lines and the end of the third.
    const QPoint a = Pixel(-14 * Mm, 8 * Mm), b = Pixel(7 * Mm, 2 * Mm);
    SelectMode = 0;
    Drag({a, (a + b) / 2, b});
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{Lines[0], Lines[1], Lines[2]}));
    EXPECT_TRUE(EditSys::MultiMarked);
    SelectMode = 1;
    Drag({a, b});
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{Lines[1]}));
}

TEST_F(SelectionWindow, ShiftAddsAndAGroupIsToggledOnce)
{
    for (uint32_t l : {Lines[0], Lines[1]}) {
        ASSERT_TRUE(CurrentKmd->GetObjectIndex(l, false));
        MainObjectIndex.Group = 3;
        ASSERT_TRUE(CurrentKmd->SaveObjectIndex(l));
    }
    static int toggles = 0;
    toggles = 0;
    SelectionChangedHook = [](uint32_t, bool) { ++toggles; };
    const QPoint a = Pixel(-16 * Mm, 8 * Mm), b = Pixel(0, 2 * Mm);
    Drag({a, b});
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{Lines[0], Lines[1]}));
    EXPECT_EQ(toggles, 2);
    // Shift and a click on the long line adds it.
    const QPoint on = Pixel(20 * Mm, -10 * Mm);
    Drag({on, on}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{Lines[0], Lines[1], Lines[3]}));
}

TEST_F(SelectionWindow, TwoObjectsSwitchEditPointToEditObjectWhenTheSettingAsks)
{
    const QPoint a = Pixel(-16 * Mm, 8 * Mm), b = Pixel(0, 2 * Mm);
    ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects = false;
    Drag({a, b});
    EXPECT_EQ(WorkMode, 17);
    ChangeToSelectAndEditObjectModeWhenSelectingTwoOrMoreObjects = true;
    Drag({a, b});
    EXPECT_EQ(Selected().size(), 2u);
    EXPECT_EQ(WorkMode, 18);
}

TEST_F(SelectionWindow, LassoOfTwoPointsSelectsNothingAndALoopSelects)
{
    Work::CloseWorkMode();
    WorkMode = 46;
    Work::InitWorkMode();
    ASSERT_EQ(ActTool, 33);
    const QPoint start = Pixel(-16 * Mm, 8 * Mm);
    Drag({start, start + QPoint(20, 0)});
    EXPECT_TRUE(Selected().empty());
    // Round the first line.
    Drag({Pixel(-16 * Mm, 8 * Mm), Pixel(-9 * Mm, 8 * Mm), Pixel(-9 * Mm, 2 * Mm), Pixel(-16 * Mm, 2 * Mm),
          Pixel(-16 * Mm, 7 * Mm)});
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{Lines[0]}));
    EXPECT_FALSE(SelectByLasso::Drawing());
}

TEST_F(SelectionWindow, AnErasedEditObjectLeavesWhiteWhereItWasDrawn)
{
    ASSERT_TRUE(CurrentKmd->GetObject(Lines[3], LMain, false));
    // A copy moved up into empty map, drawn straight onto the window's image.
    for (uint32_t i = 0; i < LMain.nItem; ++i)
        LMain.Poly[i].y += 20 * Mm;
    const QPoint p = Pixel(0, 10 * Mm);
    QImage& image = Child->WorkWin->Image;
    const double dpr = image.devicePixelRatio();
    const QPoint device(int(p.x() * dpr), int(p.y() * dpr));
    ASSERT_EQ(image.pixel(device), qRgb(255, 255, 255));
    Redraw::DrawEditObject();
    EXPECT_LT(qRed(image.pixel(device)), 80);
    Redraw::EraseEditObject();
    EXPECT_EQ(image.pixel(device), qRgb(255, 255, 255));
    // Nothing else of the window changed: the long line is still there.
    const QPoint below = Pixel(0, -10 * Mm);
    EXPECT_LT(qRed(image.pixel(int(below.x() * dpr), int(below.y() * dpr))), 80);
}

TEST_F(SelectionWindow, ATurnedSelectionHasItsFramesOnOnceTheWindowIsPaintedAgain)
{
    const QPoint a = Pixel(-14 * Mm, 8 * Mm), b = Pixel(7 * Mm, 2 * Mm);
    SelectMode = 0;
    Drag({a, (a + b) / 2, b});
    ASSERT_EQ(Selected().size(), 3u);
    RotateObjectsByAngle::RotateObjects(900, false);
    EXPECT_TRUE(EditSys::MultiMarked);
    Settle();
    const QImage framed = Child->WorkWin->Image.copy();
    // Taking the frames off leaves the map alone: they were on, once.
    EditSys::UnmarkMulti();
    const QImage plain = Child->WorkWin->Image.copy();
    EXPECT_NE(framed, plain);
    Child->WorkWin->Invalidate(Child->WorkWin->rect());
    Settle();
    EXPECT_EQ(Child->WorkWin->Image, plain);
}

TEST_F(SelectionWindow, SelectAllAndObjectByIndexRunFromTheMenu)
{
    MapIsOpen = true;
    Commands::FeatureCommand(QStringLiteral("SelectAll"));
    EXPECT_EQ(Selected().size(), 4u);
    Selection::Hooks().InputBox = [](const QString&, const QString&, QString& value) {
        value = QStringLiteral("2");
        return true;
    };
    Commands::FeatureCommand(QStringLiteral("SelectObjectbyObjectIndexMenuItem"));
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(Commands::FeatureCommands().count(QStringLiteral("SelectObjectsWithInvalidGeometryMenuItem")), 0u);
}

}
