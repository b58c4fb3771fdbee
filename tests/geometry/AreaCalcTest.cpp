// Area rings, holes and size: inside tests, orientation, rebuilding, area.
#include <gtest/gtest.h>

#include <cmath>

#include "document/ZelkObject.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "ShapesFixture.h"
#include "support/TestSupport.h"

using namespace AreaCalc;

namespace {
TPoint AreaCalcU(int32_t x, int32_t y, int32_t xf = 0, int32_t yf = 0) { return TPoint{x * 256 + xf, y * 256 + yf}; }

// A closed square ring from (x, y) with side s, counter-clockwise unless cw.
void AddSquare(TDPoly& poly, int32_t x, int32_t y, int32_t s, bool hole, bool cw = false) {
    const size_t first = poly.size();
    if (cw)
        poly.insert(poly.end(), {AreaCalcU(x, y), AreaCalcU(x, y + s), AreaCalcU(x + s, y + s), AreaCalcU(x + s, y), AreaCalcU(x, y)});
    else
        poly.insert(poly.end(), {AreaCalcU(x, y), AreaCalcU(x + s, y), AreaCalcU(x + s, y + s), AreaCalcU(x, y + s), AreaCalcU(x, y)});
    if (hole)
        poly[first].y |= HoleFlag;
}

} // namespace

TEST(AreaCalcSize, SquaresAndHoles) {
    TDPoly square;
    AddSquare(square, 0, 0, 100, false);
    EXPECT_NEAR(GetPolyArea(square, 5, 0), 10000, 1e-9);
    TDPoly cw;
    AddSquare(cw, 0, 0, 100, false, true);
    EXPECT_NEAR(GetPolyArea(cw, 5, 0), 10000, 1e-9);

    TDPoly holed;
    AddSquare(holed, 0, 0, 100, false);
    holed.insert(holed.end(), {AreaCalcU(10, 5, 0, HoleFlag), AreaCalcU(60, 5), AreaCalcU(60, 95), AreaCalcU(10, 95), AreaCalcU(10, 5)});
    const double hole = 50.0 * 90.0;
    EXPECT_DOUBLE_EQ(GetPolyArea(holed, 10, 0), 10000 - hole);  // the hole flag is no position
    EXPECT_DOUBLE_EQ(GetPolyArea(holed, 10, 5), hole);

    // A ring stored open counts its closing edge.
    const TDPoly open{AreaCalcU(0, 0), AreaCalcU(100, 0), AreaCalcU(100, 100), AreaCalcU(0, 100)};
    EXPECT_NEAR(GetPolyArea(open, 4, 0), 10000, 1e-9);
}

TEST(AreaCalcInside, EvenOddWithHolesAndCurves) {
    TDPoly poly;
    AddSquare(poly, 0, 0, 100, false);
    AddSquare(poly, 40, 40, 20, true);
    struct Case { TPoint pt; bool inside; };
    const Case cases[] = {{AreaCalcU(10, 10), true}, {AreaCalcU(50, 50), false}, {AreaCalcU(150, 50), false}, {AreaCalcU(-1, 50), false},
                          {AreaCalcU(30, 50), true}, {AreaCalcU(61, 50), true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInsideArea(c.pt, poly, 0, int32_t(poly.size())), c.inside) << c.pt.x / 256 << "," << c.pt.y / 256;
    // Only the hole ring: its inside.
    EXPECT_TRUE(IsPointInsideAreaEx(AreaCalcU(50, 50), poly, 0, int32_t(poly.size()), 5, true));
    // The first ring other than the hole: the square alone.
    EXPECT_TRUE(IsPointInsideAreaEx(AreaCalcU(50, 50), poly, 0, int32_t(poly.size()), 5, false));
    // The ring at 0 itself: always false.
    EXPECT_FALSE(IsPointInsideAreaEx(AreaCalcU(10, 10), poly, 0, int32_t(poly.size()), 0, false));
    EXPECT_TRUE(IsPointInsidePolyExceptRing(AreaCalcU(50, 50), poly, int32_t(poly.size()), 5));
    EXPECT_TRUE(IsRingInsideArea(poly, int32_t(poly.size()), 5));
    EXPECT_FALSE(IsRingInsideArea(poly, int32_t(poly.size()), 0));
    EXPECT_TRUE(IsRingInsideMainRing(poly, int32_t(poly.size()), 5));
    EXPECT_FALSE(IsRingInsideMainRing(poly, int32_t(poly.size()), 0));

    // A half disc bulging right of the chord x = 0: the bulge is inside, the chord box shortcut keeps parity.
    const TDPoly curved{AreaCalcU(0, -100), AreaCalcU(138, -100, Bez1Flag), AreaCalcU(138, 100, Bez2Flag), AreaCalcU(0, 100), AreaCalcU(0, -100)};
    EXPECT_TRUE(IsPointInsideArea(AreaCalcU(90, 0), curved, 0, 5));
    EXPECT_FALSE(IsPointInsideArea(AreaCalcU(110, 0), curved, 0, 5));
    EXPECT_FALSE(IsPointInsideArea(AreaCalcU(-10, 0), curved, 0, 5));
    EXPECT_FALSE(IsPointInsideArea(AreaCalcU(200, 0), curved, 0, 5));
}

TEST(AreaCalcOrientation, OuterRingsAndHolesTurnTheirWay) {
    for (bool cw : {false, true}) {
        TDPoly poly;
        AddSquare(poly, 0, 0, 100, false, cw);
        AdjustRingDirections(poly, 5);
        EXPECT_TRUE(IsRingCcw(poly, 5, 0));
        AdjustRingDirectionsCw(poly, 5);
        EXPECT_FALSE(IsRingCcw(poly, 5, 0));
    }
    TDPoly poly;
    AddSquare(poly, 0, 0, 100, false, true);
    AddSquare(poly, 40, 40, 20, true, false);
    AdjustRingDirections(poly, 10);
    EXPECT_TRUE(IsRingCcw(poly, 10, 0));
    EXPECT_FALSE(IsRingCcw(poly, 10, 5));
    EXPECT_TRUE(poly[5].y & HoleFlag);
    EXPECT_FALSE(poly[9].y & HoleFlag);
}

TEST(AreaCalcOrientation, ReversingKeepsCurvesAndMovesGapsAcross) {
    // Segment 0->1 straight with a left side-line gap, then a curve 1..4, closed.
    TDPoly poly{AreaCalcU(0, 0, LeftSidelineGapFlag), AreaCalcU(100, 0), AreaCalcU(150, 50, Bez1Flag), AreaCalcU(150, 100, Bez2Flag),
                AreaCalcU(100, 150, VirtualGapFlag), AreaCalcU(0, 0)};
    ReverseRing(poly, 6, 0);
    // Now: (0,0) (100,150) ctrl (150,100) ctrl (150,50) (100,0) (0,0)
    EXPECT_EQ(poly[1] .x & ~0xFF, 100 * 256);
    EXPECT_EQ(poly[1].y & ~0xFF, 150 * 256);
    EXPECT_EQ(poly[2].x & 0xFF, Bez1Flag);
    EXPECT_EQ(poly[3].x & 0xFF, Bez2Flag);
    EXPECT_EQ(poly[2].y & ~0xFF, 100 * 256);
    // The old segment 0->(100,0) is now (100,0)->(0,0), starting at index 4: the left gap is now right.
    EXPECT_TRUE(poly[4].y & RightSidelineGapFlag);
    EXPECT_FALSE(poly[4].x & LeftSidelineGapFlag);
    // The old closing segment (100,150)->(0,0) had the virtual gap; it is now (0,0)->(100,150).
    EXPECT_TRUE(poly[0].x & VirtualGapFlag);
    EXPECT_FALSE(poly[1].x & VirtualGapFlag);
    EXPECT_FALSE(poly[5].x & LeftSidelineGapFlag);
}

TEST(AreaCalcClose, RemovesClosePointsKeepingFlagsAndRingEnds) {
    TDPoly poly{AreaCalcU(0, 0), AreaCalcU(10, 0), AreaCalcU(10, 0), AreaCalcU(20, 0), AreaCalcU(20, 0, 0, CornerFlag), AreaCalcU(30, 0), AreaCalcU(30, 0),
                AreaCalcU(0, 5, 0, HoleFlag), AreaCalcU(5, 5), AreaCalcU(5, 6)};
    const int32_t n = RemoveClosePoints(poly, 10, 0);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(poly[1], AreaCalcU(10, 0));
    EXPECT_EQ(poly[2], AreaCalcU(20, 0, 0, CornerFlag));  // the plain repeat before the corner goes, the corner stays
    EXPECT_EQ(poly[3], AreaCalcU(30, 0));                 // the copy that ends its ring is the one kept
    EXPECT_EQ(poly[4], AreaCalcU(0, 5, 0, HoleFlag));
    EXPECT_EQ(RemoveClosePoints(poly, n, 2), 6);  // (5,5) lies within 2 units of (5,6)
}

TEST(AreaCalcClose, ClosednessAndRingSteps) {
    TZelkObject obj;
    obj.Otp = otArea;
    const TDPoly rings{AreaCalcU(0, 0), AreaCalcU(10, 0), AreaCalcU(10, 10), TPoint{128, 0},
                       AreaCalcU(20, 20, 0, HoleFlag), AreaCalcU(30, 20), AreaCalcU(30, 30), AreaCalcU(22, 20)};
    std::copy(rings.begin(), rings.end(), obj.Poly.begin());
    obj.nItem = 8;
    EXPECT_TRUE(isPolyClosed(obj, 1));
    EXPECT_FALSE(isPolyClosed(obj, 5));
    EXPECT_EQ(NextRingIndex(obj.Poly, 8, 2), 3);
    EXPECT_EQ(NextRingIndex(obj.Poly, 8, 3), 0);
    EXPECT_EQ(NextRingIndex(obj.Poly, 8, 7), 4);
    LRect r;
    GetTDPolyCoordinatesExtent(r, obj.Poly, 8);
    EXPECT_EQ(r, (LRect{0, 0, 30 * 256, 30 * 256}));
}

TEST(AreaCalcHoles, RebuildsAreasFromRings) {
    std::vector<TDPoly> results;
    auto keep = [&results](TDPoly& poly, int32_t n) { results.emplace_back(poly.begin(), poly.begin() + n); };

    // Two separate outer rings: two areas.
    TDPoly two;
    AddSquare(two, 0, 0, 100, false);
    AddSquare(two, 200, 0, 100, true);
    ClarifyHoles(two, 10, keep, 0);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].size(), 5u);

    // An outer ring listed after its hole still gets it.
    results.clear();
    TDPoly nested;
    AddSquare(nested, 40, 40, 20, false);
    AddSquare(nested, 0, 0, 100, true);
    ClarifyHoles(nested, 10, keep, 0);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].size(), 10u);
    EXPECT_EQ(results[0][0], AreaCalcU(0, 0));
    EXPECT_TRUE(results[0][5].y & HoleFlag);
    EXPECT_NEAR(GetPolyArea(results[0], 10, 0), 10000 - 400, 0.1);

    // A hole below 100 is not added; it comes out on its own only when MinArea allows it.
    results.clear();
    TDPoly tiny;
    AddSquare(tiny, 0, 0, 100, false);
    AddSquare(tiny, 50, 50, 5, true);
    ClarifyHoles(tiny, 10, keep, 50);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].size(), 5u);
    results.clear();
    ClarifyHoles(tiny, 10, keep, 0);
    EXPECT_EQ(results.size(), 2u);

    // A spike going out and back is cut from the ring.
    results.clear();
    TDPoly spike{AreaCalcU(0, 0), AreaCalcU(100, 0), AreaCalcU(150, 50), AreaCalcU(100, 0), AreaCalcU(100, 100), AreaCalcU(0, 100), AreaCalcU(0, 0)};
    ClarifyHoles(spike, 7, keep, 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].size(), 5u);
}

TEST(AreaCalcProperty, AgreesWithShapely) {
    const auto cases = ShapesFixture::Rings();
    ASSERT_EQ(cases.size(), 200u);
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        TDPoly poly = cases[k].Poly;
        const int32_t n = int32_t(poly.size());
        EXPECT_NEAR(GetPolyArea(poly, n, 0), cases[k].Area, 1.0);
        for (const auto& probe : cases[k].Probes)
            EXPECT_EQ(IsPointInsideArea(probe.Pt, poly, 0, n), probe.Inside) << probe.Pt.x / 256 << "," << probe.Pt.y / 256;
        AdjustRingDirections(poly, n);
        EXPECT_TRUE(IsRingCcw(poly, n, 0));
        if (n > cases[k].OuterCount) {
            EXPECT_FALSE(IsRingCcw(poly, n, cases[k].OuterCount));
        }
        EXPECT_NEAR(GetPolyArea(poly, n, 0), cases[k].Area, 1.0);
    }
}
