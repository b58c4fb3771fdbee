// The cut tool on a point whose symbol begins with a circle: drags along the
// circle line cut gaps (relative to the point's angle), clicks inside a gap
// close it, presses off the line do nothing; each change one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "document/Undo.h"
#include "support/SymbolRecordBuilder.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "tools/CutCircle.h"
#include "tools/ToolTestObjects.h"

namespace {

using ZelkTest::Mm;

constexpr int32_t CircleSym = 701000, DotSym = 702000;

class CutCircleTool : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override
    {
        // A circle of 20 mm with a line of 0.3 mm, then a dot.
        AddSymbol(kmd, CircleSym, {ZelkTest::TSymbolElement{3, 1, 30, 2000, {TPoint{0, 0}}},
                                   ZelkTest::TSymbolElement{4, 1, 0, 50, {TPoint{0, 0}}}});
        AddSymbol(kmd, DotSym, {ZelkTest::TSymbolElement{4, 1, 0, 400, {TPoint{0, 0}}}});
    }
    static void AddSymbol(TKmd* kmd, int32_t num, std::initializer_list<ZelkTest::TSymbolElement> elements)
    {
        ZelkTest::TSymbolRecordBuilder b(stPointSym, num);
        for (const auto& e : elements)
            b.Add(e);
        ASSERT_EQ(ToolTests::AppendBuiltSymbol(kmd, b), num);
        kmd->Symbols->SymIndex = -1;
    }
    const TPoint Centre{20 * Mm, 15 * Mm};
    uint32_t Start(int32_t sym, int16_t ang)
    {
        LMain.Init(sym, otPoint, 0, ang);
        LMain.AddPoint(Centre);
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, 1, true, true));
        const uint32_t l = CurrentKmd->nIndex;
        Work::CloseWorkMode();
        WorkMode = 17;
        SelectOne(l);
        Work::CloseWorkMode();
        WorkMode = 19;
        Work::InitWorkMode();
        return l;
    }
    // The point on the circle line (radius 10 mm) in a direction on the map, degrees.
    TPoint On(double degrees, double radius = 10) const
    {
        const double a = degrees * M_PI / 180;
        return {(Centre.x + int32_t(std::lround(radius * Mm * std::cos(a)))) & CoordinateMask,
                (Centre.y + int32_t(std::lround(radius * Mm * std::sin(a)))) & CoordinateMask};
    }
    void Drag(TPoint press, TPoint release)
    {
        CursorPosMap = press;
        Work::WorkLDown();
        Work::WorkMove1();
        CursorPosMap = release;
        Work::WorkMove2();
        Work::WorkLUp();
        EXPECT_EQ(CutCircle::CutState(), 0);
    }
    std::vector<std::pair<int32_t, int32_t>> Gaps(uint32_t l)
    {
        const TZelkObject o = Stored(l);
        std::vector<std::pair<int32_t, int32_t>> g;
        for (uint32_t k = 1; k < o.nItem; ++k)
            g.emplace_back(o.Poly[k].x, o.Poly[k].y);
        EXPECT_EQ(o.Poly[0], Centre);
        return g;
    }
    // Positions on the 0.01 mm grid give angles within a few tenths of the ones asked for.
    static void ExpectGaps(const std::vector<std::pair<int32_t, int32_t>>& got,
                           const std::vector<std::pair<int32_t, int32_t>>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, want[k].first, 2) << k;
            EXPECT_NEAR(got[k].second, want[k].second, 2) << k;
        }
    }
};

TEST_F(CutCircleTool, StartsOnCirclePointsOnly)
{
    Start(CircleSym, 0);
    EXPECT_EQ(ActTool, 17);
    EXPECT_TRUE(CutCircle::IsCutCircleEnabled());
    Work::CloseWorkMode();
    EXPECT_EQ(ActTool, 0);
    EXPECT_FALSE(EditSys::ObjectMarked);
    Start(DotSym, 0);
    EXPECT_FALSE(CutCircle::IsCutCircleEnabled());
    EXPECT_NE(ActTool, 17);
}

TEST_F(CutCircleTool, DragsCutAndClicksClose)
{
    using G = std::vector<std::pair<int32_t, int32_t>>;
    struct TStep {
        double press, release;   // map directions, degrees; a click when equal
        double pressRadius;
        G want;
    };
    struct Case {
        const char* what;
        int16_t ang;
        std::vector<TStep> steps;
    };
    const Case cases[] = {
        {"a drag across 0 degrees", 0, {{-20, 30, 10, {{-200, 300}}}}},
        {"a drag over 180 degrees cuts the shorter arc", 0, {{10, 250, 10, {{-1100, 100}}}}},
        {"overlapping drags merge", 0, {{10, 40, 10, {{100, 400}}}, {30, 60, 10, {{100, 600}}}}},
        {"a click inside a gap closes it", 0,
         {{10, 40, 10, {{100, 400}}}, {100, 120, 10, {{100, 400}, {1000, 1200}}}, {20, 20, 10, {{1000, 1200}}}}},
        {"a click on a drawn arc changes nothing", 0, {{10, 40, 10, {{100, 400}}}, {70, 70, 10, {{100, 400}}}}},
        {"a press off the circle line does nothing", 0, {{10, 40, 5, {}}}},
        {"a click where there is no gap cuts nothing", 0, {{10, 10, 10, {}}}},
        {"the gaps of a turned point are its own", 900, {{100, 130, 10, {{100, 400}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = Start(CircleSym, c.ang);
        ASSERT_EQ(ActTool, 17);
        for (const TStep& s : c.steps) {
            const std::vector<std::pair<int32_t, int32_t>> before = Gaps(l);
            Drag(On(s.press, s.pressRadius), On(s.release));
            const auto after = Gaps(l);
            ExpectGaps(after, s.want);
            if (after != before) {
                // Each change is one step: undo gives the gaps before it back.
                Undo::MakeUndo();
                EXPECT_EQ(Gaps(l), before);
                Undo::MakeRedo();
                EXPECT_EQ(Gaps(l), after);
            }
        }
        EXPECT_EQ(ActTool, 17);
        EXPECT_TRUE(EditSys::ObjectMarked);
        Work::CloseWorkMode();
    }
}

}
