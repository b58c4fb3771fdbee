// A text symbol's alignment code is 4 x vertical + horizontal: the two parts
// the layout reads, for every code the symbols store and one beyond.
#include <gtest/gtest.h>

#include "render/TextObjects.h"

TEST(TextAlignmentCodes, SplitIntoHorizontalAndVerticalParts)
{
    // Horizontal 0 left, 1 centred, 2 right, 3 justified; vertical 0 bottom, 1 middle, 2 top.
    struct Case { int32_t code, horizontal, vertical; };
    const Case cases[] = {
        {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0},
        {4, 0, 1}, {5, 1, 1}, {6, 2, 1}, {7, 3, 1},   // 7: justified in the middle (line-text symbols)
        {8, 0, 2}, {9, 1, 2}, {10, 2, 2}, {11, 3, 2},
        {12, 0, 0}, {-1, 0, 0},                        // outside the codes: bottom left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Texts::GetHorizontalAlignment(c.code), c.horizontal);
        EXPECT_EQ(Texts::GetVerticalAlignment(c.code), c.vertical);
    }
}
