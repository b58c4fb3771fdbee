/*
 * Fills a new map with 768 objects in three index blocks and checks how they are walked, selected
 * and counted. A walk is started by FirstObject or FirstSelectedObject, and each successful call
 * of the matching Next function leaves the object found in the global MainObjectIndex. Selection
 * state and the iteration counters are global too, so the fixture makes its map current and clears
 * the selection before each test, and clears it again before releasing the map.
 */
#include <gtest/gtest.h>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "support/TestSupport.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

using namespace ObjectIteration;

namespace {

using ZelkTest::Mm;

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
        // Object numbers start at 1, so the blocks hold 1 to 256, 257 to 512 and 513 to 768.
        for (uint32_t l = 1; l <= 768; ++l) {
            const int32_t x = (l > 256 && l <= 512) ? 100 * Mm : 0;
            LMain.Init(-2, 2, 0, 0);
            LMain.Col = l <= 256 ? 12 : 3;
            // Objects in a block lie 256 apart, which is 0.01 mm, so a whole block is under 3 mm
            // wide. That keeps each block's extent small enough to be ruled out as a whole.
            LMain.AddPoint({x + int32_t(l % 256) * 256, 0});
            LMain.AddPoint({x + int32_t(l % 256) * 256 + 2560, 2560});
            ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
        }
        SetCurrentKmd(Kmd);
        DeselectAllObjects();
    }
    void TearDown() override
    {
        // The selection is cleared while the map is still current and open, since it belongs to
        // objects of that map.
        DeselectAllObjects();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    // Collects the object numbers in the order of the walk. A start of 0 begins with object 1, and
    // a colour of -1 accepts all objects of this fixture.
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
    // Index 256 follows the last object of the first block. That it is 513 shows that the middle
    // block, 100 mm away, gave nothing.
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
    // The walk begins after the given object, runs to the end, goes on from 1 and finishes with
    // the start object. Objects 701 to 768 are 68 entries, so object 1 stands at index 68.
    const auto seen = Visit(all, 700, -1);
    ASSERT_EQ(seen.size(), 768u);
    EXPECT_EQ(seen.front(), 701u);
    EXPECT_EQ(seen[68], 1u);
    EXPECT_EQ(seen.back(), 700u);
    // A start past the last object walks them all once.
    EXPECT_EQ(Visit(all, 5000, -1).size(), 768u);
}

TEST_F(ObjectIterationTest, ColourTestPicksGraphicObjectsOfThatColour)
{
    const LRect all{-Mm, -Mm, 200 * Mm, 10 * Mm};
    EXPECT_EQ(Visit(all, 0, 12).size(), 256u);
    EXPECT_EQ(Visit(all, 0, 3).size(), 512u);
    // The fixture's objects are all graphic, with symbol number -2, so -3 finds none of them and
    // -2 finds all 768.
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
    // Taking object 5 out must shrink the extent to that of object 600, the only one left.
    EXPECT_EQ(SelectionExtent.x1, Kmd->Entry(600)->rc.x1);
    EXPECT_EQ(SelectionExtent.x2, Kmd->Entry(600)->rc.x2);

    // Object 10 is selected after 600 but visited before it: the walk goes by object number, not
    // by order of selection.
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
    // The search direction is global, so it is set back for whatever runs next.
    FindSelectedBackward = false;

    ClearObjectSelection();
    SingleSelectedObject = 0;
    FirstSelectedObject();
    EXPECT_FALSE(NextSelectedObject());
    EXPECT_EQ(GetNumOfSelectedObjects(), 0u);
}

// The list of the selected objects is what the walk through the selection
// visits, in its order, and leaves the current entry and the cursor alone.
TEST_F(ObjectIterationTest, SelectedNumbersAreWhatTheWalkVisits)
{
    const auto walk = [] {
        std::vector<uint32_t> seen;
        FirstSelectedObject();
        while (NextSelectedObject())
            seen.push_back(MainObjectIndex.Index);
        return seen;
    };
    EXPECT_TRUE(SelectedObjectNumbers().empty());
    // The numbers are given out of order and lie on block edges, such as 256 and 257, where a
    // mistake in stepping from block to block would lose or repeat an object.
    for (const uint32_t l : {768u, 1u, 256u, 257u, 513u, 3u})
        ToggleObjectSelection(l);
    const std::vector<uint32_t> want{1, 3, 256, 257, 513, 768};
    ASSERT_EQ(walk(), want);
    const uint32_t cursor = SelectionCursor;
    // Current entry and cursor are set to values the list would not produce itself, 40 and 99, so
    // any change made by it shows.
    Kmd->GetObjectIndex(40, false);
    SelectionCursor = 99;
    EXPECT_EQ(SelectedObjectNumbers(), want);
    EXPECT_EQ(MainObjectIndex.Index, 40u);
    EXPECT_EQ(SelectionCursor, 99u);
    SelectionCursor = cursor;
    // A single object, and a count out of step with the bits, as the walk.
    ClearObjectSelection();
    ToggleObjectSelection(300);
    EXPECT_EQ(SelectedObjectNumbers(), walk());
    // Object 300 stays marked in the index while both counters say that nothing is selected. The
    // list and the walk have to give the same answer even then.
    SingleSelectedObject = 0;
    SelectedObjectCount = 0;
    EXPECT_EQ(SelectedObjectNumbers(), walk());
}

TEST_F(ObjectIterationTest, CountsReadTheIndex)
{
    PBaseSym point = NewSymbolRecord(stPointSym);
    point->SymNum = 1000;
    ASSERT_EQ(Symbols::AppendSymbol(Kmd, point), 1000);
    Kmd->BuildSymTable();
    // Objects 769.. : symbol 1000 as a point and as a line (wrong type), an
    // unknown symbol, no symbol, an image, and a graphic object deleted.
    const struct {
        int32_t Sym;
        uint8_t Otp;
    } extra[] = {{1000, 1}, {1000, 2}, {2000, 1}, {-1, 2}, {-3, 7}, {-2, 2}};
    for (const auto& o : extra) {
        LMain.Init(o.Sym, o.Otp, 0, 0);
        LMain.AddPoint({0, 0});
        LMain.AddPoint({2560, 2560});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
    }
    // The last extra object is the graphic one. Deleting it leaves 768 + 5 = 773 live objects, and
    // its number stays in the index as a deleted entry.
    Kmd->DeleteObject(Kmd->nIndex);
    MapIsOpen = true;
    const struct {
        const char* What;
        uint32_t (*Count)();
        uint32_t Expected;
    } cases[] = {
        {"live", [] { return GetNumOfLiveObjects(); }, 773},
        {"with symbol 1000", [] { return GetNumOfObjectsWithSymbol(1000); }, 2},
        {"symbolized", [] { return GetNumOfSymbolizedObjects(); }, 2},
        {"unsymbolized", [] { return GetNumOfUnsymbolizedObjects(); }, 1},
        {"unknown symbol", [] { return GetNumOfObjectsWithUnknownSymbol(); }, 1},
        {"invalid symbol type", [] { return GetNumOfObjectsWithInvalidSymbolType(); }, 1},
        {"image", [] { return GetNumOfImageObjects(); }, 1},
        {"graphic", [] { return GetNumOfGraphicObjects(); }, 768},
        {"layout", [] { return GetNumOfLayoutObjects(); }, 0},
    };
    // The groups add up to the live count: 2 symbolized, 1 unsymbolized, 1 with an unknown symbol,
    // 1 image and 768 graphic objects make 773. The invalid type is one of the 2 symbolized
    // objects, the line that uses a point symbol.
    for (const auto& c : cases)
        EXPECT_EQ(c.Count(), c.Expected) << c.What;
    EXPECT_EQ(GetNumOfObjects(*Kmd), 773u);
    EXPECT_EQ(CountDeletedObjects(*Kmd), 1u);
    // Without an open map the marked counts answer nothing.
    MapIsOpen = false;
    EXPECT_EQ(GetNumOfGraphicObjects(), 0u);
    EXPECT_EQ(GetNumOfObjectsWithInvalidSymbolType(), 0u);
    // This count does not depend on MapIsOpen and still gives 2.
    EXPECT_EQ(GetNumOfSymbolizedObjects(), 2u);
}

TEST_F(ObjectIterationTest, SelectingFromAListSkipsWhatIsNotLive)
{
    Kmd->DeleteObject(7);
    ZelkTest::ResetBoxes();
    SelectObjectsFromCardinalList({3, 7, 300});
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_TRUE(IsObjectSelected(3));
    EXPECT_FALSE(IsObjectSelected(7));
    EXPECT_TRUE(IsObjectSelected(300));
    // A new list replaces the former selection instead of adding to it, so object 3 is no longer
    // selected.
    SelectObjectsFromCardinalList({9});
    EXPECT_EQ(SelectedObjectCount, 1u);
    EXPECT_EQ(SingleSelectedObject, 9u);
    EXPECT_FALSE(IsObjectSelected(3));
}

}
