// The pass-point tool: pairs clicked in the window, Enter fits the map onto
// them, the 64th pair fits at once, Escape leaves the map as it was; each
// way back to the work mode the command was given in.
#include <gtest/gtest.h>

#include "document/Undo.h"
#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/TransformMapTool.h"

namespace {

using ZelkTest::Mm;

class TransformMapToolTest : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override { Line = AddLine(kmd, {10 * Mm, 10 * Mm}, {20 * Mm, 10 * Mm}); }
    void SetUp() override
    {
        TWorkWindowFixture::SetUp();
        TransformMapTool::Install();
        SavedMode = SavedWorkMode;
    }
    void TearDown() override
    {
        Work::CloseWorkMode();
        TransformMapTool::Uninstall();
        SavedWorkMode = SavedMode;
        TWorkWindowFixture::TearDown();
    }
    // The menu's frame: the mode kept, the routine, the tool of its mode started.
    void Start()
    {
        SavedWorkMode = WorkMode;
        Work::CloseWorkMode();
        FeatureMenus::CallRoutine(QStringLiteral("TransformMap.StartAffine"));
        Work::InitWorkMode();
        ASSERT_EQ(ActTool, TransformMapTool::ToolNumber);
    }
    void Click(TPoint p)
    {
        CursorPosMap = p;
        Work::WorkLDown();
        Work::WorkLUp();
    }
    uint32_t Line = 0;
    int32_t SavedMode = 0;
};

TEST_F(TransformMapToolTest, OnePairAndEnterShiftsTheMapAndReturns)
{
    Start();
    Click({0, 0});
    EXPECT_TRUE(TransformMapTool::PassPoints().AwaitingReferencePoint());
    Click({5 * Mm, -2 * Mm});
    Work::WorkChar(13, false);
    EXPECT_EQ(Stored(Line).Poly[0], (TPoint{15 * Mm, 8 * Mm}));
    EXPECT_EQ(WorkMode, 17);
    EXPECT_NE(ActTool, TransformMapTool::ToolNumber);
    EXPECT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(Stored(Line).Poly[0], (TPoint{10 * Mm, 10 * Mm}));
}

TEST_F(TransformMapToolTest, EscapeChangesNothingAndEnterWithoutAPairWaits)
{
    Start();
    Work::WorkChar(13, false);   // no pair yet: the tool stays
    EXPECT_EQ(ActTool, TransformMapTool::ToolNumber);
    Click({0, 0});
    Click({5 * Mm, 0});
    Work::WorkChar(27, false);
    EXPECT_EQ(Stored(Line).Poly[0], (TPoint{10 * Mm, 10 * Mm}));
    EXPECT_EQ(WorkMode, 17);
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(TransformMapToolTest, TheSixtyFourthPairFitsAtOnce)
{
    Start();
    for (int i = 0; i < 64; ++i) {
        const TPoint p{(i % 8) * 2 * Mm, (i / 8) * 2 * Mm};
        Click(p);
        Click({p.x + Mm, p.y});
    }
    EXPECT_EQ(Stored(Line).Poly[0], (TPoint{11 * Mm, 10 * Mm}));
    EXPECT_NE(ActTool, TransformMapTool::ToolNumber);
}

}
