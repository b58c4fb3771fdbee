// The local transformation panel and its tool in a work window: a drag from
// the centre to a target inside the circle, a release outside, Esc, Undo.
#include <gtest/gtest.h>

#include <QSpinBox>

#include "shell/FeatureMenus.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/MapLocalTransformationDlg.h"
#include "wholemap/MapLocalTransformation.h"

namespace {

using ZelkTest::Mm;

// With 25600 units to the millimetre this is 0.32 mm, so 50 pixels make the 16 mm radius set
// below.
constexpr int32_t Px = 8192;   // one pixel of the work window at zoom 1

class LocalTransformationTool : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override
    {
        // From the origin the vertices lie 0, 20 and 60 pixels away: two within the radius of 50
        // and one beyond it.
        Line = AddObject(kmd, otLine, {TPoint{0, 0}, TPoint{20 * Px, 0}, TPoint{60 * Px, 0}});
    }
    void SetUp() override
    {
        TWorkWindowFixture::SetUp();
        MapLocalTransformationTool::Install();
        Work::SetWorking();
        FeatureMenus::CallRoutine(QStringLiteral("TMapLocalTransformationDlg.Command"));
        Work::ReleaseWorking();
        Dlg = &MapLocalTransformationDlg();
        Dlg->RadiusE->setValue(16);   // 16 mm: 50 pixels
        // The radius is set before the start, so that the tool begins with the 16 mm circle.
        Dlg->StartTransformationBtnClick();
        Settle();
    }
    void TearDown() override
    {
        // The panel is closed and its events are handled while the tool is still installed and the
        // window exists; the base TearDown comes last.
        Dlg->close();
        Settle();
        MapLocalTransformationTool::Uninstall();
        TWorkWindowFixture::TearDown();
    }
    uint32_t Line = 0;
    TMapLocalTransformationDlg* Dlg = nullptr;
};

TEST_F(LocalTransformationTool, ADragPullsTheCentreOntoTheTargetAndUndoTakesItBack)
{
    EXPECT_EQ(WorkMode, 39);
    EXPECT_EQ(ActTool, 22);
    // A line from the pressed place through the point halfway to the edge and out of the circle.
    const TPoint c = Calc::GetPointWithoutFlags(Map(Pixel(0, 0)));
    // Start and target are taken through the same conversion to pixels and back as the mouse
    // events, so the comparison can be exact.
    const TPoint t = Calc::GetPointWithoutFlags(Map(Pixel(10 * Px, 10 * Px)));
    const uint32_t l = AddObject(CurrentKmd, otLine, {c, TPoint{c.x + 8 * Mm, c.y}, TPoint{c.x + 30 * Mm, c.y}});
    const TZelkObject before = Stored(l);
    Drag({Pixel(0, 0), Pixel(5 * Px, 5 * Px), Pixel(10 * Px, 10 * Px)});
    TZelkObject o = Stored(l);
    EXPECT_EQ(o.Poly[0], t);
    // At 8 of 16 mm the pull has half its strength. The mask clears the low eight bits, as in
    // stored coordinates: a shift of 81920 units gives 40960.
    const auto half = [](int32_t v) { return Calc::RoundToInt32(0.5 * v) & -256; };
    EXPECT_EQ(o.Poly[1], (TPoint{c.x + 8 * Mm + half(t.x - c.x), c.y + half(t.y - c.y)}));
    // The third vertex is 30 mm from the centre, outside the circle, and must not move at all.
    EXPECT_EQ(o.Poly[2], before.Poly[2]);
    EXPECT_EQ(ActTool, 22);
    EXPECT_FALSE(MapLocalTransformation::LocalTransformation().Dragging);
    Undo::MakeUndo();
    o = Stored(l);
    EXPECT_EQ(o.Poly[0], before.Poly[0]);
    EXPECT_EQ(o.Poly[1], before.Poly[1]);
}

TEST_F(LocalTransformationTool, AReleaseOutsideTheCircleAndEscChangeNothing)
{
    const TZelkObject before = Stored(Line);
    // The release is about 85 pixels from the centre, beyond the radius of 50, so it brings up a
    // message and the objects stay as they are.
    Drag({Pixel(0, 0), Pixel(30 * Px, 30 * Px), Pixel(60 * Px, 60 * Px)});
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1233);
    EXPECT_EQ(Stored(Line).Poly[0], before.Poly[0]);
    EXPECT_FALSE(Undo::CanUndo());
    Press(Pixel(0, 0));
    Move(Pixel(5 * Px, 0));
    EXPECT_TRUE(MapLocalTransformation::LocalTransformation().Dragging);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(MapLocalTransformation::LocalTransformation().Dragging);
    // The place is inside the circle, so this release would complete the drag had Esc not ended
    // it. The count of boxes below stays at 1, so neither Esc nor the release brings up another.
    Release(Pixel(5 * Px, 0));
    Settle();
    EXPECT_EQ(Stored(Line).Poly[0], before.Poly[0]);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(LocalTransformationTool, ClosingThePanelPicksTheEditTool)
{
    // TearDown closes the panel a second time, so closing it when it is already closed must do no
    // harm.
    Dlg->close();
    Settle();
    EXPECT_EQ(WorkMode, 17);
    EXPECT_NE(ActTool, 22);
}

}
