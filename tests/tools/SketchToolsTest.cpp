// The sketch pen and eraser driven by synthetic press, move and release: the
// minimum travel, the stored stroke and its undo step, the throttled refresh
// of the eraser and its single write and undo step per drag.
#include "document/Act.h"
#include "sketch/SketchLayerSys.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/DrSketch.h"
#include "tools/DrSketchEraser.h"
#include "tools/DrawTool.h"

namespace {

// Calls the tools' handlers directly and watches them through replaced hooks: refresh rectangles
// are collected in Updates, and the eraser's time is whatever a test puts in Clock.
class SketchTools : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        // Saved before Install and the replacements below, so that TearDown can put back the hooks
        // as they were. The replacements come after Install so that they stand whatever it sets.
        SavedHooks = SketchHooks();
        DrSketch::Install();
        SketchHooks().UpdateRect = [this](const LRect& rc) { Updates.push_back(rc); };
        SketchHooks().ScaledPixelsByMonitor = [](int pixels) { return pixels; };
        DrSketchEraser::ClockHook = [this] { return Clock; };
    }
    void TearDown() override
    {
        // The tool is closed while the test's hooks are still in place. They capture this fixture,
        // so they must be gone before it is destroyed.
        Work::CloseWorkMode();
        DrSketch::Reset();
        DrSketchEraser::Reset();
        DrawTool::DpiScale = 0;
        SketchHooks() = SavedHooks;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    TSketchLayer& S() { return *CurrentKmd->SketchLayer; }
    TSketchFeatureList& List() { return *S().SketchLayers.at(0).SketchFeaturesList; }
    void Start(int32_t tool)
    {
        Work::CloseWorkMode();
        Work::Tools()[size_t(tool)].Init(0, false);
        ASSERT_EQ(ActTool, tool);
    }
    void Event(void (*f)(), TPoint at)
    {
        CursorPosMap = at;
        f();
    }
    std::vector<int32_t> Steps() const
    {
        std::vector<int32_t> codes;
        // Walks the undo ring from the entry after FirstUndo up to and including ActUndo; equal
        // indexes mean no steps. After the last slot the index wraps: from UndoRingSize - 2 to 1
        // it reads UndoRingSize - 1, 0 and 1.
        for (int32_t i = ::Act->FirstUndo; i != ::Act->ActUndo;) {
            i = i >= UndoRingSize - 1 ? 0 : i + 1;
            codes.push_back(::Act->aUndo[size_t(i)].Code);
        }
        return codes;
    }

    TSketchHooks SavedHooks;
    std::vector<LRect> Updates;
    int64_t Clock = 0;
};

TEST_F(SketchTools, PenTakesAPointOnlyBeyondTheMinimumTravel)
{
    CurrentKmd->View->Zoom = 8;
    Work::ScaleActWork();
    // Small enough a pixel density that the map distance alone decides.
    DrawTool::DpiScale = 0.1;
    Start(50);
    ASSERT_EQ(S().SketchLayers.size(), 1u);
    EXPECT_EQ(S().SketchLayers[0].name, QStringLiteral("Sketch-1"));
    const TPoint p0{2560000, 2560000};
    struct Case {
        const char* what;
        TPoint to;
        uint32_t points;
    };
    // The limit holds for each axis, not for the distance: 1,024 in both x and y is about 1,448
    // along the diagonal and still adds nothing. A stroke without enough travel is stored all the
    // same, with its single point.
    const Case cases[] = {
        {"1,024 in x and y adds none", {p0.x + 1024, p0.y + 1024}, 1},
        {"1,025 in x adds one", {p0.x + 1025, p0.y}, 2},
        {"1,025 in y adds one", {p0.x, p0.y - 1025}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::Undo::ClearUndo();
        // Strokes of earlier cases stay in the list, so the growth is checked, not the size.
        const size_t before = S().SketchLayers[0].SketchFeaturesList->size();
        Event(DrSketch::DrSketchLdown, p0);
        Event(DrSketch::DrSketchMove2, c.to);
        Event(DrSketch::DrSketchLUp, c.to);
        ASSERT_EQ(List().size(), before + 1);
        EXPECT_EQ(List().back().nPoints, c.points);
        EXPECT_EQ(List().back().Status, skNormal);
        EXPECT_NE(List().back().fileposition, 0u);
        EXPECT_EQ(Steps(), (std::vector<int32_t>{0, 13}));
        EXPECT_FALSE(DrSketch::Drawing);
    }
    ::Undo::MakeUndo();
    // Undoing a stroke marks it as deleted but leaves it in the list.
    EXPECT_EQ(List().back().Status, skDeleted);
}

TEST_F(SketchTools, EraserRefreshesAtMostEvery150MsAndStoresOnceAtTheRelease)
{
    S().CheckLayer();
    // Three horizontal strokes at y = 0, 51200 and 102400, which the drag along x = 0 from -25600
    // to 128000 crosses one after the other.
    for (int i = 0; i < 3; ++i) {
        S().InitCurrentFeature();
        S().AppendPoint({-2560000, i * 51200});
        S().AppendPoint({2560000, i * 51200});
        S().AppendFeature();
    }
    Start(51);
    ::Undo::ClearUndo();
    Updates.clear();
    const uint32_t sizeBefore = CurrentKmd->WorkFile.Size();
    // The press refreshes at 1000. The moves at 1050 and 1100 fall within 150 ms of it, the one at
    // 1160 does not and refreshes; the release at 1170 refreshes although only 10 ms have passed.
    Clock = 1000;
    Event(DrSketchEraser::DrSketchEraserLdown, {0, -25600});
    EXPECT_EQ(Updates.size(), 1u) << "the press erased";
    Clock = 1050;
    Event(DrSketchEraser::DrSketchEraserMove2, {0, 25600});
    Clock = 1100;
    Event(DrSketchEraser::DrSketchEraserMove2, {0, 76800});
    EXPECT_EQ(Updates.size(), 1u) << "no refresh within 150 ms";
    Clock = 1160;
    Event(DrSketchEraser::DrSketchEraserMove2, {0, 128000});
    EXPECT_EQ(Updates.size(), 2u);
    EXPECT_EQ(CurrentKmd->WorkFile.Size(), sizeBefore) << "nothing written during the drag";
    Clock = 1170;
    Event(DrSketchEraser::DrSketchEraserLUp, {0, 128000});
    ASSERT_EQ(Updates.size(), 3u);
    // The last rectangle must span the whole drag, not just the part since the previous refresh.
    EXPECT_LE(Updates.back().y1, -25600);
    EXPECT_GE(Updates.back().y2, 128000);
    const std::vector<int32_t> steps = Steps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 0), 1) << "one undo action";
    // A cut stroke keeps its two ends and gains at least two points where it was cut, all within
    // the same feature.
    for (const TSketchFeature& f : List())
        EXPECT_GE(f.nPoints, 4u);
    ::Undo::MakeUndo();
    // One undo must mend all three strokes, which shows that the drag was a single step.
    for (const TSketchFeature& f : List())
        EXPECT_EQ(f.nPoints, 2u);
}

TEST_F(SketchTools, AnEraserDragOverNothingRedrawsOnlyAtTheRelease)
{
    Start(51);
    ASSERT_EQ(S().SketchLayers.size(), 1u);
    Updates.clear();
    Event(DrSketchEraser::DrSketchEraserLdown, {0, 0});
    for (int i = 1; i < 5; ++i) {
        // 200 ms per move is beyond the 150 ms limit, so a missing refresh comes from nothing
        // being hit, not from the throttle.
        Clock += 200;
        Event(DrSketchEraser::DrSketchEraserMove2, {i * 25600, 0});
    }
    EXPECT_TRUE(Updates.empty());
    Event(DrSketchEraser::DrSketchEraserLUp, {4 * 25600, 0});
    EXPECT_EQ(Updates.size(), 1u);
    EXPECT_FALSE(DrSketchEraser::Erasing);
}

}  // namespace
