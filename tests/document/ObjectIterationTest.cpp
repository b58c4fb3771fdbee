#include <gtest/gtest.h>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "support/TestSupport.h"

using namespace ObjectIteration;

namespace {

constexpr int32_t Mm = 25600;

// Three full index blocks: block 0 and 2 near the origin, block 1 100 mm away;
// graphic objects of colour 12 in block 0, colour 3 elsewhere.
class ObjectIterationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.Path() + QStringLiteral("/iter.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        for (uint32_t l = 1; l <= 768; ++l) {
            const int32_t x = (l > 256 && l <= 512) ? 100 * Mm : 0;
            LMain.Init(-2, 2, 0, 0);
            LMain.Col = l <= 256 ? 12 : 3;
            LMain.AddPoint({x + int32_t(l % 256) * 256, 0});
            LMain.AddPoint({x + int32_t(l % 256) * 256 + 2560, 2560});
            ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
        }
        SetCurrentKmd(Kmd);
        DeselectAllObjects();
    }
    void TearDown() override
    {
        DeselectAllObjects();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    std::vector<uint32_t> Visit(const LRect& rc, uint32_t start, int32_t col)
    {
        std::vector<uint32_t> seen;
        FirstObject(*Kmd, start);
        while (NextObject(*Kmd, rc, col))
            seen.push_back(MainObjectIndex.Index);
        return seen;
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

TEST_F(ObjectIterationTest, RegionIterationSkipsBlocksByTheirExtent)
{
    const LRect nearOrigin{-Mm, -Mm, 10 * Mm, 10 * Mm};
    IterationBlocksTested = 0;
    const auto seen = Visit(nearOrigin, 0, -1);
    ASSERT_EQ(seen.size(), 512u);
    EXPECT_EQ(seen.front(), 1u);
    EXPECT_EQ(seen[256], 513u);
    EXPECT_EQ(seen.back(), 768u);

    // Nothing in reach: each block is looked at once, by its extent only.
    IterationBlocksTested = 0;
    EXPECT_TRUE(Visit({500 * Mm, 500 * Mm, 501 * Mm, 501 * Mm}, 0, -1).empty());
    EXPECT_EQ(IterationBlocksTested, 3u);
}

TEST_F(ObjectIterationTest, IterationFromAnObjectWrapsAndEndsWithIt)
{
    const LRect all{-Mm, -Mm, 200 * Mm, 10 * Mm};
    const auto seen = Visit(all, 700, -1);
    ASSERT_EQ(seen.size(), 768u);
    EXPECT_EQ(seen.front(), 701u);
    EXPECT_EQ(seen[68], 1u);
    EXPECT_EQ(seen.back(), 700u);
}

TEST_F(ObjectIterationTest, ColourTestPicksGraphicObjectsOfThatColour)
{
    const LRect all{-Mm, -Mm, 200 * Mm, 10 * Mm};
    EXPECT_EQ(Visit(all, 0, 12).size(), 256u);
    EXPECT_EQ(Visit(all, 0, 3).size(), 512u);
    EXPECT_EQ(Visit(all, 0, -3).size(), 0u);
    EXPECT_EQ(Visit(all, 0, -2).size(), 768u);
}

TEST_F(ObjectIterationTest, SelectionKeepsCountExtentAndSingleObject)
{
    ToggleObjectSelection(5);
    EXPECT_EQ(SingleSelectedObject, 5u);
    ToggleObjectSelection(600);
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_EQ(SingleSelectedObject, 0u);
    EXPECT_EQ(GetNumOfSelectedObjects(), 2u);
    ToggleObjectSelection(5);
    EXPECT_EQ(SingleSelectedObject, 600u);
    EXPECT_EQ(SelectionExtent.x1, Kmd->Entry(600)->rc.x1);
    EXPECT_EQ(SelectionExtent.x2, Kmd->Entry(600)->rc.x2);

    ToggleObjectSelection(10);
    FirstSelectedObject();
    ASSERT_TRUE(NextSelectedObject());
    EXPECT_EQ(MainObjectIndex.Index, 10u);
    ASSERT_TRUE(NextSelectedObject());
    EXPECT_EQ(MainObjectIndex.Index, 600u);
    EXPECT_FALSE(NextSelectedObject());

    // Backward from the third block over an unselected second one.
    FindSelectedBackward = true;
    Kmd->FindObjectIndex = 600;
    ASSERT_TRUE(FindNextSelectedObject(false));
    EXPECT_EQ(MainObjectIndex.Index, 10u);
    FindSelectedBackward = false;

    ClearObjectSelection();
    SingleSelectedObject = 0;
    FirstSelectedObject();
    EXPECT_FALSE(NextSelectedObject());
    EXPECT_EQ(GetNumOfSelectedObjects(), 0u);
}

TEST_F(ObjectIterationTest, CountsReadTheIndex)
{
    EXPECT_EQ(GetNumOfObjects(*Kmd), 768u);
    EXPECT_EQ(GetNumOfGraphicObjects(), 768u);
    EXPECT_EQ(GetNumOfObjectsWithSymbol(-2), 768u);
    EXPECT_EQ(CountDeletedObjects(*Kmd), 0u);
}

}
