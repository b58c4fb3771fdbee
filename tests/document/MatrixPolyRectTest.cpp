/*
 * Checks the geometry types on small hand-worked values: rectangles, a matrix, a polygon of
 * floating-point points and two small records. Each test builds its own values, so no state passes
 * between them. Much of it turns on map coordinates carrying flags in their low byte, so
 * neighbouring positions lie 256 apart.
 */
#include <gtest/gtest.h>

#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"

TEST(LRect, EmptyOnlyAtAllZeros) {
    EXPECT_TRUE(LRect().IsEmpty());
    EXPECT_FALSE((LRect{5, 5, 5, 5}).IsEmpty());
    EXPECT_EQ((LRect{10, -5, 2, 20}).Width(), 8);
    EXPECT_EQ((LRect{10, -5, 2, 20}).MaxOfWidthOrHeight(), 25);
}

TEST(LRect, SharedEdgeIntersectsButDoesNotOverlap) {
    // b shares the edge x = 10 with a, c covers a quarter of it, and d begins one unit past it.
    const LRect a{0, 0, 10, 10}, b{10, 0, 20, 10}, c{5, 5, 15, 15}, d{11, 0, 20, 10};
    EXPECT_TRUE(LRectsIntersect(a, b));
    EXPECT_FALSE(LRectsOverlap(a, b));
    EXPECT_TRUE(LRectsOverlap(a, c));
    EXPECT_FALSE(LRectsIntersect(a, d));
    EXPECT_TRUE(LRectContains(a, (LRect{0, 0, 10, 5})));
}

TEST(LRect, PointTestIgnoresFlags) {
    const LRect r{0, 0, 2560, 2560};
    EXPECT_TRUE(IsPointInLRect(r, {2560, 2560}));
    EXPECT_TRUE(IsPointInLRect(r, {2560 | Bez2Flag, 2560 | DashFlag}));
    EXPECT_FALSE(IsPointInLRect(r, {2816, 0}));
    // The limit itself is inside; one step of 256 further is out.
    EXPECT_TRUE(IsPointInDrawingArea({51200000, -51200000}));
    EXPECT_FALSE(IsPointInDrawingArea({51200256, 0}));
}

TEST(LRect, QuarterRotateNormalize) {
    LRect q1, q2, q3, q4;
    LRectQuarter({0, 0, 10, 10}, q1, q2, q3, q4);
    EXPECT_EQ(q1, (LRect{0, 5, 5, 10}));
    EXPECT_EQ(q2, (LRect{5, 5, 10, 10}));
    EXPECT_EQ(q3, (LRect{0, 0, 5, 5}));
    EXPECT_EQ(q4, (LRect{5, 0, 10, 5}));

    LRect r{0, 0, 2560, 5120};
    // The angle is in tenths of a degree. With true, (x, y) goes to (-y, x), so the height 5120
    // becomes the x range -5120 to 0.
    LRectRotate(r, 900, true);
    EXPECT_EQ(r, (LRect{-5120, 0, 0, 2560}));
    LRectRotate(r, 900, false);
    EXPECT_EQ(r, (LRect{0, 0, 2560, 5120}));

    LRect n{10, 20, 0, 5};
    LRectNormalize(n);
    EXPECT_EQ(n, (LRect{0, 5, 10, 20}));
}

TEST(LRect, UnionIncludeShift) {
    LRect r{0, 0, 256, 256};
    LRectIncludePoint(r, {1024 | Bez1Flag, -512 | HoleFlag});
    EXPECT_EQ(r, (LRect{0, -512, 1024, 256}));
    // The low byte of the offset is dropped: 256 | 7 shifts by 256, taking x2 from 1024 to 1280.
    LRectShift(r, 256 | 7, 0, true);
    EXPECT_EQ(r, (LRect{256, -512, 1280, 256}));
    LRectUnion(r, {-256, 0, 0, 1024});
    EXPECT_EQ(r, (LRect{-256, -512, 1280, 1024}));
}

TEST(TMatrix, IdentityKeepsFlagsAndRotateAboutAPoint) {
    TMatrix m;
    const TPoint p{650240 | Bez1Flag, -1300480 | HoleFlag};
    EXPECT_EQ(m.translatePoint(p), p);

    TMatrix r;
    // Degrees here, not tenths. (100, 100) lies 100 above the centre (100, 0); turned by 90 it
    // lies 100 left of it, at the origin.
    r.RotateXY(90, 100, 0);
    const TFPoint out = r.translatePointF({100, 100, 1, 2});
    EXPECT_NEAR(out.x, 0, 1e-9);
    EXPECT_NEAR(out.y, 0, 1e-9);
    EXPECT_EQ(out.xFlags, 1);
    EXPECT_EQ(out.yFlags, 2);
}

TEST(TObjectPolyF, EdgesOfDeleteLastAndFlags) {
    TObjectPolyF f;
    EXPECT_EQ(f.LastPoly().x, 0.0);
    // On an empty polygon setting the last point adds nothing, and deleting leaves it empty.
    f.SetLastPoly({1, 1});
    EXPECT_EQ(f.nItem, 0u);
    f.DeleteItem(0);
    for (int i = 0; i < 4; ++i)
        f.AddPoint({double(i), 0, uint8_t(i == 1 ? 1 : 0), 0});
    EXPECT_TRUE(f.IsBez1Flag(1));
    EXPECT_FALSE(f.IsBez1Flag(2));
    // An index past the end deletes the last point, so x = 3 goes and x = 2 is last.
    f.DeleteItem(10);
    EXPECT_EQ(f.nItem, 3u);
    EXPECT_EQ(f.LastPoly().x, 2.0);
}

TEST(TExpIdAnd3d, SmallValues) {
    EXPECT_EQ(TExpId().FormName(), QStringLiteral("0_0"));
    T3dPoint p{1, 2, 7};
    // AddXY replaces rather than sums: (1, 2, 7) becomes (5, 6, 0), not (6, 8, 7).
    p.AddXY({5, 6});
    EXPECT_EQ(p.Z, 0);
    EXPECT_EQ(p.TrimTo2dPoint(), (TPoint{5, 6}));
}
