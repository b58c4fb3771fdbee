// Close area objects over the whole map: a map without areas changes nothing
// and leaves no undo step behind.
#include <gtest/gtest.h>

#include "document/BuildingsFixture.h"
#include "document/CloseAreaObjects.h"

namespace {

using namespace ZelkTest;

using CloseAreaObjectsTest = TBuildingsFixture;

TEST_F(CloseAreaObjectsTest, NoAreaToCloseStoresNoUndoStep)
{
    Add(otLine, {P(0, 0), P(10, 0), P(10, 10)});
    Undo::ClearUndo();
    for (const int32_t choice : {CloseAreaObjects::caAll, CloseAreaObjects::caSelectedSymbols}) {
        SCOPED_TRACE(choice);
        EXPECT_EQ(CloseAreaObjects::CloseChosen(choice), 0u);
        EXPECT_FALSE(Undo::CanUndo());
    }
    // An open area is closed in one step that Undo takes back.
    const uint32_t area = Add(otArea, {P(20, 0), P(30, 0), P(30, 10)});
    Undo::ClearUndo();
    EXPECT_EQ(CloseAreaObjects::CloseChosen(CloseAreaObjects::caAll), 1u);
    EXPECT_TRUE(Undo::CanUndo());
    ASSERT_TRUE(Kmd->GetObject(area, LMain, false));
    EXPECT_EQ(LMain.nItem, 4u);
}

}
