// The sketch toolbar's boxes as numbers: layouts at 96 and 144 DPI, the box
// a click falls in, and the bars on their base line.
#include <gtest/gtest.h>

#include "sketch/SketchSelectors.h"

namespace {

TEST(SketchSelectors, ColourBoxesAreLaidOutAndHitAtEachDpi)
{
    TSketchColorSelector s;
    s.Layout(false, false, 96);
    EXPECT_EQ(s.columns, 7);
    EXPECT_EQ(s.rows, 2);
    EXPECT_EQ(s.width, 7 * 11 + 6 * 2);
    EXPECT_EQ(s.height, 2 * 11 + 2);
    struct TCase {
        bool Large, Vertical;
        int Dpi, X, Y, Index;
    };
    const TCase cases[] = {
        {false, false, 96, 0, 0, 0},      // the first box
        {false, false, 96, 11, 0, 0},
        {false, false, 96, 12, 0, 1},     // the gap's second half counts to the right
        {false, false, 96, 6 * 13 + 5, 13, 13},   // last cell of the second row: no colour
        {false, false, 96, 5, 14, 7},
        {false, true, 96, 14, 14, 3},
        {true, false, 96, 1, 5, 0},       // the margin before the first box
        {true, false, 96, 4 + 12 * 18 + 8, 10, 12},
        {true, true, 96, 10, 4 + 5 * 18 + 3, 5},
        {true, false, 144, 6 + 27 + 2, 10, 1},
        {true, false, 144, 6 + 27 - 3, 10, 0},
        {false, false, 144, 16 + 3 + 1, 0, 1},
    };
    for (const TCase& c : cases) {
        s.Layout(c.Large, c.Vertical, c.Dpi);
        EXPECT_EQ(s.GetColorIndex(c.X, c.Y), c.Index) << c.Large << c.Vertical << " " << c.Dpi << " " << c.X << "," << c.Y;
    }
    // At 144 DPI the large boxes are 24 pixels with gaps of 3 and a margin of 6.
    s.Layout(true, false, 144);
    EXPECT_EQ(s.box, 24);
    EXPECT_EQ(s.gap, 3);
    EXPECT_EQ(s.margin, 6);
    EXPECT_EQ(s.width, 13 * 24 + 12 * 3 + 6);
    EXPECT_EQ(s.height, 24 + 12);
    EXPECT_EQ(s.Box(12).x1, 6 + 12 * 27);
    int w = 0, h = 0;
    TSketchBox fill;
    s.CurrentColorBox(144, w, h, fill);
    EXPECT_EQ(w, 1 + 24 + 4);
    EXPECT_EQ(h, s.height);
    EXPECT_EQ(fill.x1, 3);
    EXPECT_EQ(fill.x2, w - 3);
}

TEST(SketchSelectors, WidthBarsStandOnOneBaseLine)
{
    TSketchPenWidthSelector s;
    s.Layout(false, 96);
    EXPECT_EQ(s.width, 2 * 12 + 6 * 16);
    EXPECT_EQ(s.height, 24);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.Bar(i).y2, 24 - 3);
    EXPECT_EQ(s.Bar(0).y1, 24 - 3 - 2);    // 1.5 pixels rounded
    EXPECT_EQ(s.Bar(5).y1, 24 - 3 - 14);
    struct TCase {
        bool Vertical;
        int Dpi, X, Y, Index;
    };
    for (const TCase& c : {TCase{false, 96, 11, 5, -1}, TCase{false, 96, 12, 5, 0}, TCase{false, 96, 12 + 16, 5, 1},
                           TCase{false, 96, 12 + 5 * 16 + 15, 5, 5}, TCase{true, 96, 5, 12 + 2 * 16, 2},
                           TCase{false, 144, 18 + 24, 5, 1}, TCase{false, 144, 17, 5, -1}}) {
        s.Layout(c.Vertical, c.Dpi);
        EXPECT_EQ(s.GetPenWidthIndex(c.X, c.Y), c.Index) << c.Vertical << " " << c.Dpi << " " << c.X;
    }
    s.Layout(true, 144);
    EXPECT_EQ(s.width, 36);
    EXPECT_EQ(s.Bar(2).x1, 36 / 8);
    EXPECT_EQ(s.Bar(2).x2, 36 / 8 + 8);   // 5 × 1.5 pixels, rounded
}

TEST(SketchSelectors, OnlyAWidthOfTheTableIsSelected)
{
    EXPECT_EQ(GetIndexFromCurrentPenWidth(nullptr), -1);
}

}  // namespace
