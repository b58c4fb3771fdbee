// Hit tests of map objects and the point pick.
#include "document/CheckFixture.h"

using namespace CheckTest;

namespace {

// Adds nothing to TCheckFixture; it gives the suite its name. The tests put objects into a map
// with AddObject. They then either call CheckObject, which searches the map and reports through
// SingleSelectedObject and PickStartIndex, or load one object into LMain with Read and test that
// object alone.
class CheckHitTest : public TCheckFixture {};

// All three lines pass close to the point: a at 0.02 mm, b at 0.03 mm and c at 0 mm. Distance does
// not decide, or c would come first. Each call goes on behind the object the previous call left in
// PickStartIndex, so the picks rise by index and the fourth wraps round to a.
TEST_F(CheckHitTest, OverlappingLinesCycleFromThePickStart)
{
    const uint32_t a = AddObject(-1, otLine, {{0, 0}, {10, 0}});
    const uint32_t b = AddObject(-1, otLine, {{0, 0.05}, {10, 0.05}});
    const uint32_t c = AddObject(-1, otLine, {{5, -5}, {5, 5}});
    const TPoint p = At(5, 0.02);
    std::vector<uint32_t> picked;
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(Check::CheckObject(p));
        picked.push_back(SingleSelectedObject);
        EXPECT_EQ(PickStartIndex, SingleSelectedObject);
    }
    EXPECT_EQ(picked, (std::vector<uint32_t>{a, b, c, a}));
}

TEST_F(CheckHitTest, LineWinsOverAreaUnlessAltIsHeld)
{
    const uint32_t area = AddObject(-1, otArea, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const uint32_t line = AddObject(-1, otLine, {{0, 5}, {10, 5}});
    // From a start of 0, index order alone would give the area, which was added first. Getting the
    // line shows that the kind of object decides before the order does.
    PickStartIndex = 0;
    ASSERT_TRUE(Check::CheckObject(At(5, 5)));
    EXPECT_EQ(SingleSelectedObject, line);
    // With Alt the cyclic order decides: after the line comes the area.
    AltDown = true;
    ASSERT_TRUE(Check::CheckObject(At(5, 5)));
    EXPECT_EQ(SingleSelectedObject, area);
    ASSERT_TRUE(Check::CheckObject(At(5, 5)));
    EXPECT_EQ(SingleSelectedObject, line);
    // Away from the line only the area is there, and pass 2 finds it without Alt.
    AltDown = false;
    ASSERT_TRUE(Check::CheckObject(At(2, 2)));
    EXPECT_EQ(SingleSelectedObject, area);
}

// A hole is named by the index of its first coordinate, and 0 stands for the body. At (6, 6) the
// rings at 4, 8 and 12 all contain the point. The big one measures 16 x 16 mm and the small ones 4
// x 4 mm, so size leaves 8 and 12, and the tie goes to the earlier one.
TEST_F(CheckHitTest, SmallestHoleContainingThePointIsTaken)
{
    struct Case { const char* what; TPoint p; int32_t hole; bool hit; };
    // Outer ring 0..3, a big hole at 4, a small one inside it at 8, and a
    // hole of equal size to the small one at 12 lying on top of it.
    const uint32_t l = AddObject(-1, otArea, {
        {0, 0}, {20, 0}, {20, 20}, {0, 20},
        {2, 2, 0, HoleFlag}, {18, 2}, {18, 18}, {2, 18},
        {4, 4, 0, HoleFlag}, {8, 4}, {8, 8}, {4, 8},
        {4, 4, 0, HoleFlag}, {8, 4}, {8, 8}, {4, 8},
    });
    Read(l);
    const Case cases[] = {
        {"in the small holes", At(6, 6), 8, true},
        {"in the big hole only", At(12, 12), 4, true},
        {"on the body", At(1, 1), 0, true},
        {"outside", At(30, 30), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check::CheckArea(c.p, LMain), c.hit);
        // Index 0 is expected for the body and for a miss alike, so it has a meaning only together
        // with the returned hit.
        EXPECT_EQ(HitHoleIndex, c.hole);
    }
}

TEST_F(CheckHitTest, AreaOfOneOrTwoCoordinatesIsHitNearItsFirst)
{
    // Two coordinates enclose no surface, so the area is tested like a point at its first
    // coordinate: (5.2, 5.2) is 0.28 mm away from it and hits, (5.5, 5.5) is 0.71 mm away and does
    // not.
    Read(AddObject(-1, otArea, {{5, 5}, {6, 5}}));
    EXPECT_TRUE(Check::CheckArea(At(5.2, 5.2), LMain));
    EXPECT_FALSE(Check::CheckArea(At(5.5, 5.5), LMain));
}

TEST_F(CheckHitTest, LineTextIsHitAboveItsBaseLineOnly)
{
    auto* sym = AddSymbol<TLTextSym>(stLineTextSym, 30, 300);
    sym->FontSize = 100;   // 70 % of 10 pt: 2.47 mm
    // The object refers to symbol 30 as 30 * 1000, the same scheme as in the other tests that add
    // a symbol of their own.
    const uint32_t l = AddObject(30000, otLineText, {{0, 0}, {10, 0}, {20, 0}});
    Read(l);
    struct Case { const char* what; TPoint p; bool hit; };
    // The hit band runs from the base line up to the letter height. 2 mm lies below the 2.47 mm
    // and 3 mm lies 0.53 mm beyond it. Under the base line just the near miss of 0.2 mm still
    // counts.
    const Case cases[] = {
        {"2 mm above", At(10, 2), true},
        {"2 mm below", At(10, -2), false},
        {"0.2 mm below, on the base line", At(10, -0.2), true},
        {"3 mm above", At(10, 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check::CheckLine(c.p, LMain), c.hit);
    }
}

TEST_F(CheckHitTest, GraphicLineWidthReplacesTheSelectTolerance)
{
    struct Case { const char* what; int16_t width; double away; bool hit; };
    // Widths are in hundredths of a millimetre. 20 gives a half width of 0.1 mm, so a point 0.2 mm
    // away misses although it hits at width 0. 200 gives 1 mm, so 0.8 mm hits. A width above 0
    // thus replaces the tolerance even where it is the smaller of the two.
    const Case cases[] = {
        {"width 0: select tolerance", 0, 0.2, true},
        {"width 0.2 mm: half width, smaller", 20, 0.2, false},
        {"width 0.2 mm, within half", 20, 0.05, true},
        {"width 2 mm: half width, larger", 200, 0.8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lines of earlier rows stay in the map at the same place. That does not disturb the
        // result, because CheckLine tests the object it is handed and does not search the map.
        Read(AddObject(symGraphicObject, otLine, {{0, 0}, {10, 0}}, c.width));
        EXPECT_EQ(Check::CheckLine(At(5, c.away), LMain), c.hit);
    }
}

TEST_F(CheckHitTest, GriddedRectangleIsHitInsidePlainOneOnItsOutline)
{
    auto* plain = AddSymbol<TRectSym>(stRectSym, 40, 10);
    plain->LineWidth = 20;
    auto* grid = AddSymbol<TRectSym>(stRectSym, 41, 10);
    grid->LineWidth = 20;
    grid->GridFlags = 1;
    const uint32_t p = AddObject(40000, otRectangle, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const uint32_t g = AddObject(41000, otRectangle, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    struct Case { const char* what; TPoint at; bool hit; uint32_t object; };
    const Case cases[] = {
        {"plain, inside", At(5, 5), false, 0},
        {"plain, on the outline", At(5, 0.1), true, p},
        {"grid, inside", At(25, 5), true, g},
        {"grid, on the outline", At(25, 9.9), true, g},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so that the 0 expected after a miss cannot be mistaken for, or
        // hidden by, the pick of the row before.
        SingleSelectedObject = 0;
        EXPECT_EQ(Check::CheckObject(c.at), c.hit);
        EXPECT_EQ(SingleSelectedObject, c.object);
    }
}

TEST_F(CheckHitTest, ProtectedHiddenDeletedAndLayoutObjectsAreNeverPicked)
{
    auto* prot = AddSymbol<TLineSym>(stLineSym, 50, 10);
    prot->Status = 1;
    auto* hidden = AddSymbol<TLineSym>(stLineSym, 51, 10);
    hidden->Status = 2;
    // All four lines run through the clicked point, so distance cannot explain the miss: each one
    // has to be left out for its own state or symbol number.
    AddObject(50000, otLine, {{0, 0}, {10, 0}});
    AddObject(51000, otLine, {{0, 0}, {10, 0}});
    AddObject(symLayoutObject, otLine, {{0, 0}, {10, 0}});
    const uint32_t deleted = AddObject(-1, otLine, {{0, 0}, {10, 0}});
    Kmd->DeleteObject(deleted);
    SingleSelectedObject = 0;
    EXPECT_FALSE(Check::CheckObject(At(5, 0)));
    EXPECT_EQ(SingleSelectedObject, 0u);
}

TEST_F(CheckHitTest, NoObjectsLeavesThePickStartAlone)
{
    // No object has this index; the 7 is a marker that shows whether a search of an empty map
    // writes to the pick start.
    PickStartIndex = 7;
    EXPECT_FALSE(Check::CheckObject(At(0, 0)));
    EXPECT_EQ(PickStartIndex, 7u);
}

TEST_F(CheckHitTest, VertexOfAClosedLineIsTheLowerIndex)
{
    // The first and the last coordinate coincide, so indices 0 and 3 are equally near to the point
    // and the lower one has to win.
    Read(AddObject(-1, otLine, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    EditSys::ObjectMarked = true;
    EditSys::VertexMarked = false;
    ASSERT_TRUE(Check::CheckVertex(At(0.1, 0.1), 1));
    EXPECT_EQ(HitVertexIndex, 0);
    // No mark, or a highlighted vertex: no test at all.
    HitVertexIndex = 5;
    // The 5 set before is a marker: if it is still there after the call, CheckVertex returned
    // without touching the result, although the point lies exactly on vertex 0.
    EditSys::VertexMarked = true;
    EXPECT_FALSE(Check::CheckVertex(At(0, 0), 1));
    EXPECT_EQ(HitVertexIndex, 5);
}

// A point or a text is hit at its vertex within the larger of the mark size
// and the select tolerance; the vertices of lines within the mark size only.
TEST_F(CheckHitTest, PointAndTextVerticesTakeTheSelectToleranceWhereItIsLarger)
{
    // The two sizes are set well apart so that the cases can tell them from each other: 0.4 mm
    // lies between them, 0.1 mm within both and 0.7 mm beyond both.
    MarkSizeZelk = 2 * UnitsPerPixel;
    SelectToleranceZelk = 6 * UnitsPerPixel;
    struct Case { const char* what; uint8_t otp; double away; bool hit; };
    const Case cases[] = {
        {"point, between mark size and tolerance", otPoint, 0.4, true},
        {"text, between mark size and tolerance", otUnformattedText, 0.4, true},
        {"point, beyond the tolerance", otPoint, 0.7, false},
        {"line vertex, beyond the mark size", otLine, 0.4, false},
        {"line vertex, within the mark size", otLine, 0.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otp == otLine)
            Read(AddObject(-1, otLine, {{0, 0}, {10, 0}}));
        else
            Read(AddObject(-1, c.otp, {{0, 0}}));
        EditSys::ObjectMarked = true;
        EditSys::VertexMarked = false;
        EXPECT_EQ(Check::CheckVertex(At(0, c.away), 1), c.hit);
    }
}

// A wide line is hit anywhere on its drawn width, though that lies beyond the
// select tolerance.
TEST_F(CheckHitTest, WideLineSymbolsAreHitOnTheirDrawnWidth)
{
    auto* wide = AddSymbol<TLineSym>(stLineSym, 60, 200);
    wide->LineWidth = 200;   // 2 mm: 1 mm each side
    auto* thin = AddSymbol<TLineSym>(stLineSym, 61, 10);
    thin->LineWidth = 10;
    const uint32_t w = AddObject(60000, otLine, {{0, 0}, {10, 0}});
    const uint32_t t = AddObject(61000, otLine, {{0, 20}, {10, 20}});
    struct Case { const char* what; uint32_t object; double away; bool hit; };
    // Half the drawn width and the select tolerance are not added up. At 1.2 mm the point is 0.2
    // mm outside the edge of the wide line and misses, though 0.2 mm alone is within the
    // tolerance, as the thin line shows.
    const Case cases[] = {
        {"wide, 0.8 mm off its middle", w, 0.8, true},
        {"wide, 1.2 mm off its middle", w, 1.2, false},
        {"thin, 0.8 mm off its middle", t, 0.8, false},
        {"thin, within the select tolerance", t, 0.2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read(c.object);
        // The thin line lies at y = 20, hence the offset. CheckLine and the search of CheckObject
        // must agree on the same point, since a pick that used another width than the line test
        // would select the wrong lines.
        EXPECT_EQ(Check::CheckLine(At(5, (c.object == t ? 20 : 0) + c.away), LMain), c.hit);
        SingleSelectedObject = 0;
        EXPECT_EQ(Check::CheckObject(At(5, (c.object == t ? 20 : 0) + c.away)), c.hit);
        EXPECT_EQ(SingleSelectedObject, c.hit ? c.object : 0u);
    }
}

TEST_F(CheckHitTest, NearestSegmentNamesVertexSegmentAndCurve)
{
    // A straight segment, then a curve from (10,0) to (20,0) bulging up.
    Read(AddObject(-1, otLine, {{0, 0}, {10, 0}, {12, 5, Bez1Flag}, {18, 5, Bez2Flag}, {20, 0}}));
    struct Case { const char* what; TPoint p; bool hit; int32_t segment; bool atVertex; };
    // The top of the curve is its middle at t = 0.5: x = (10 + 3 * 12 + 3 * 18 + 20) / 8 = 15 and
    // y = (0 + 3 * 5 + 3 * 5 + 0) / 8 = 3.75. The -1 of the last row is not compared, because the
    // loop skips the segment checks after a miss.
    const Case cases[] = {
        {"on the straight part", At(5, 0.1), true, 0, false},
        {"at the first vertex", At(0, 0.05), true, 0, true},
        {"on the top of the curve", At(15, 3.75), true, 1, false},
        {"far away", At(15, -3), false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t d = 0;
        EXPECT_EQ(Check::CheckNearestSegment(c.p, LMain, Tolerance, d), c.hit);
        if (!c.hit)
            continue;
        EXPECT_EQ(HitSegmentIndex, c.segment);
        EXPECT_EQ(HitSegmentParameter == 0, c.atVertex);
    }
}

TEST_F(CheckHitTest, PointOnSegmentFollowsLineCurveAndClosingEdge)
{
    Read(AddObject(-1, otArea, {{0, 0}, {10, 0}, {10, 10}}));
    struct Case { int32_t i; double t; TPoint expected; };
    const Case cases[] = {
        {0, 0.5, At(5, 0)},
        {1, 0.25, At(10, 2.5)},
        {2, 0.5, At(5, 5)},   // the closing edge back to vertex 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        const TPoint p = GetPointOnBezierOrStraightSegment(LMain, c.i, c.t);
        // The mask drops the flag bits held in the low part of a coordinate, so that positions
        // alone are compared.
        EXPECT_EQ(p.x & CoordinateMask, c.expected.x);
        EXPECT_EQ(p.y & CoordinateMask, c.expected.y);
    }
}

TEST_F(CheckHitTest, DoubleLineSidesAreFoundLeftFirst)
{
    auto* road = AddSymbol<TLineSym>(stLineSym, 60, 100);
    road->DblMode = 1;
    road->DblWidth = 100;      // 1 mm between the side lines
    road->DblLeftWidth = 20;
    road->DblRightWidth = 20;
    Read(AddObject(60000, otLine, {{0, 0}, {10, 0}, {20, 0}}));
    struct Case { const char* what; TPoint p; bool hit; int32_t side; };
    // The side lines are 0.2 mm wide, so their middles lie 0.5 + 0.1 = 0.6 mm from the axis. The
    // line runs to the right, which puts its left side at positive y. The two misses follow a hit
    // on side 2 and expect 0, so a miss has to reset DoubleLineSide as well.
    const Case cases[] = {
        {"left side line", At(5, 0.6), true, 1},
        {"right side line", At(15, -0.6), true, 2},
        {"between the lines", At(5, 0), false, 0},
        {"far", At(5, 3), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject moved;
        int32_t d = 0;
        EXPECT_EQ(Check::CheckSideOfDoublelines(c.p, LMain, moved, d, false, true), c.hit);
        EXPECT_EQ(DoubleLineSide, c.side);
    }
}

// With vertices added first (the follow mode's call) the side line of a sharp
// curve is built from the halved curve; without, from the curve as it is.
TEST_F(CheckHitTest, DoubleLineSidesOfASharpCurveAreBuiltFromItsHalves)
{
    auto* road = AddSymbol<TLineSym>(stLineSym, 61, 100);
    road->DblMode = 1;
    road->DblWidth = 100;
    road->DblLeftWidth = 20;
    road->DblRightWidth = 20;
    // A U: up, across and down again.
    Read(AddObject(61000, otLine, {{0, 0}, {0, 10, Bez1Flag}, {10, 10, Bez2Flag}, {10, 0}}));
    TZelkObject plain, halved;
    int32_t d = 0;
    // The two calls differ just in the flag that adds vertices first. They are made for the side
    // line they leave in plain and halved, so whether the point hits is not looked at.
    Check::CheckSideOfDoublelines(At(0, 0.6), LMain, plain, d, false, false);
    Check::CheckSideOfDoublelines(At(0, 0.6), LMain, halved, d, true, false);
    EXPECT_EQ(LMain.nItem, 4u);   // the object itself is left as it was
    EXPECT_GT(halved.nItem, plain.nItem);
}

TEST_F(CheckHitTest, StretchHandlesOverlapToTheHighestNumber)
{
    EditSys::StretchMarked = true;
    SelectionExtent = {0, 0, 2560, 2560};   // one pixel square: the handles overlap
    CursorPosMap = {-10240, -10240};        // near handles 0, 1 and 7
    ASSERT_TRUE(Check::CheckStretchMarks());
    EXPECT_EQ(HitStretchMark, 7);
    // A large frame: the lower left handle alone.
    SelectionExtent = {0, 0, 50 * Mm, 50 * Mm};
    // The position is asked from StretchMarkPosition, so the test follows the placement of the
    // handles rather than repeating it. At this frame size the others are too far away to compete.
    CursorPosMap = Check::StretchMarkPosition(SelectionExtent, Screen2ZelkDistance(8), 0);
    ASSERT_TRUE(Check::CheckStretchMarks());
    EXPECT_EQ(HitStretchMark, 0);
    EditSys::StretchMarked = false;
    // Without a stretch frame the call must also overwrite the 0 left by the last hit, or handle 0
    // would still seem to be under the cursor.
    EXPECT_FALSE(Check::CheckStretchMarks());
    EXPECT_EQ(HitStretchMark, -1);
}

}
