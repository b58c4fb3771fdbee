// The status of a document's image objects.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "symbols/ImageObjects.h"
#include "symbols/SymbolSys.h"

namespace {

TEST(ImageObjects, StatusFromTheTwoBitsAndTheStatusBarFollows)
{
    int shown = 0;
    HideStatusOnStatusBarHook = [&shown] { ++shown; };
    const auto restore = qScopeGuard([] { HideStatusOnStatusBarHook = nullptr; });
    TImageObjects images(nullptr);
    struct Case {
        int32_t status;
        bool isProtected, hidden;
    };
    for (const Case& c : {Case{3, true, true}, Case{2, false, true}, Case{1, true, false}, Case{0, false, false}}) {
        SCOPED_TRACE(c.status);
        images.ChangeStatus(c.status);
        EXPECT_EQ(images.Status, c.status);
        EXPECT_EQ(images.IsProtected(), c.isProtected);
        EXPECT_EQ(images.IsStatusHidden(), c.hidden);
    }
    // Unchanged, the cells are still shown again.
    images.ChangeStatus(0);
    EXPECT_EQ(shown, 5);
}

}
