// Element outlines of point symbols and the legibility halo built from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SymbolBuilder.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "support/TestSupport.h"
#include "symbols/SymbolElements.h"
#include "symbols/Symbols.h"

using namespace SymTest;

namespace {

// Checks the outlines of single elements and the halo merged from them. The halo tests append a
// point symbol to a fake document and build into the shared SymbolElementsHalo, where only the
// first polyItems coordinates of Poly count. The outline tests call SymbolElements directly and
// need no document. Coordinates are stored times 256 with flags in the same integer, so the
// helpers mask and divide before they compare.
constexpr int16_t BlackNo = 1, WhiteNo = 2;

class Halo : public ::testing::Test {
protected:
    void SetUp() override {
        AddColour(doc.Colours, QStringLiteral("Black"), BlackNo, 0, 0, 0, 100);
        AddColour(doc.Colours, QStringLiteral("White"), WhiteNo, 0, 0, 0, 0);
        // The halo object is global and outlives the test, so its state is kept here and put back
        // in TearDown.
        Saved = SymbolElementsHalo;
    }
    void TearDown() override { SymbolElementsHalo = Saved; }

    int32_t Add(int32_t number, const std::vector<Elt>& elts) {
        PBaseSym sm = Make(PointSymbol(number, elts));
        Symbols::CheckSymbol(sm);
        return Symbols::AppendSymbol(&doc, sm);
    }
    // Returns the global object itself, not a copy: the next Build overwrites what an earlier
    // result refers to.
    const TSymbolElementsHalo& Build(int32_t number, int32_t dist) {
        SymbolElementsHalo.Init(number, dist, 1000);
        SymbolElementsHalo.PreparePointSymbolElementsHalo();
        return SymbolElementsHalo;
    }

    FakeDocument doc;
    CurrentDocument current{doc};
    TSymbolElementsHalo Saved;
};

// Distance from (cx, 0) in symbol units, with the flags masked off first.
double Radius(const TPoint& p, double cx = 0) { return std::hypot((p.x & CoordinateMask) / 256.0 - cx, (p.y & CoordinateMask) / 256.0); }

LRect Box(const TDPoly& p, uint32_t n) {
    LRect r;
    return AreaCalc::GetTDPolyCoordinatesExtent(r, p, int32_t(n));
}

// A line element's stroke outline with the given line style.
TDPoly Stroke(uint16_t flags, std::vector<TPoint> path) {
    TSymElt e{};
    e.stType = seLine;
    e.stFlags = flags;
    e.stLineWidth = 20;
    TDPoly poly(path.begin(), path.end());
    uint32_t n = uint32_t(path.size());
    // The count goes in as the number of path coordinates and comes out as that of the outline, to
    // which poly is then cut.
    SymbolElements::GetLineOrCircleElementGraphicOutline(poly, n, e);
    poly.resize(n);
    return poly;
}

} // namespace

TEST_F(Halo, ADotGrowsIntoARing) {
    Add(1000, {{seDot, BlackNo, 0, 100, {{0, 0}}}});
    const TSymbolElementsHalo& h = Build(1000, 15);
    ASSERT_GE(h.polyItems, 3u);
    // Half the diameter plus the distance: 50 + 15 = 65.
    for (uint32_t k = 0; k < h.polyItems; ++k)
        EXPECT_NEAR(Radius(h.Poly[k]), 65, 2.5) << k;   // chords of the flattened circle, grown
    EXPECT_LE(Calc::GetPoint2PointDistance(h.Poly[0], h.Poly[h.polyItems - 1]), 256);
}

TEST_F(Halo, OfCentredDotsOnlyTheLargestCountsButOffsetOnesAreMerged) {
    Add(1000, {{seDot, BlackNo, 0, 100, {{0, 0}}}});
    // The dot at (1, 0) is off centre but reaches only 1 + 20 + 15 = 36, well inside 65, so the
    // result must equal that of the single dot.
    Add(2000, {{seDot, BlackNo, 0, 60, {{0, 0}}}, {seDot, BlackNo, 0, 100, {{0, 0}}}, {seDot, BlackNo, 0, 40, {{1, 0}}}});
    Add(3000, {{seDot, BlackNo, 0, 100, {{0, 0}}}, {seDot, BlackNo, 0, 100, {{100, 0}}}});
    const TSymbolElementsHalo& one = Build(1000, 15);
    // Copied out, because the next Build reuses the same Poly.
    const TDPoly single(one.Poly.begin(), one.Poly.begin() + one.polyItems);
    ASSERT_GE(single.size(), 3u);
    const TSymbolElementsHalo& concentric = Build(2000, 15);
    EXPECT_EQ(TDPoly(concentric.Poly.begin(), concentric.Poly.begin() + concentric.polyItems), single);

    const TSymbolElementsHalo& pair = Build(3000, 15);
    ASSERT_GE(pair.polyItems, 3u);
    const LRect box = Box(pair.Poly, pair.polyItems);
    // The dots sit at 0 and 100, each grown to 65, so the box runs from -65 to 165. They overlap,
    // as 130 is more than 100, and give one outline.
    EXPECT_NEAR(box.x1 / 256.0, -65, 1.5);
    EXPECT_NEAR(box.x2 / 256.0, 165, 1.5);
    EXPECT_NEAR(box.y2 / 256.0, 65, 1.5);
    // One outline round both: no point lies inside either grown dot.
    for (uint32_t k = 0; k < pair.polyItems; ++k)
        EXPECT_TRUE(Radius(pair.Poly[k]) > 63 && Radius(pair.Poly[k], 100) > 63)
            << k << ": " << Radius(pair.Poly[k]) << ", " << Radius(pair.Poly[k], 100);
    EXPECT_FALSE(std::any_of(pair.Poly.begin(), pair.Poly.begin() + pair.polyItems,
                             [](const TPoint& p) { return p.y & HoleFlag; }));
}

TEST_F(Halo, WhiteElementsAddNothing) {
    Add(1000, {{seDot, WhiteNo, 0, 100, {{0, 0}}}, {seLine, WhiteNo, 20, 0, {{0, 0}, {100, 0}}}});
    EXPECT_EQ(Build(1000, 15).polyItems, 0u);
    // A colour missing from the table counts as nothing too.
    Add(2000, {{seDot, 7, 0, 100, {{0, 0}}}});
    EXPECT_EQ(Build(2000, 15).polyItems, 0u);
}

TEST_F(Halo, WritingASymbolForcesARebuild) {
    Add(1000, {{seDot, BlackNo, 0, 100, {{0, 0}}}});
    EXPECT_NEAR(Radius(RequestPointSymbolElementsHalo(1000, 15).Poly[0]), 65, 1.5);
    // Changed in place: the held halo is still the old one until the record is written.
    PBaseSym sm = doc.Symbols.FindSymbol(1000);
    TOSym walk;
    ASSERT_TRUE(walk.FirstSymEltFromPointSymbol(sm, 1000));
    // The walk starts before the first element; SymElt is that element only after this step.
    ASSERT_TRUE(walk.NextSymElt());
    walk.SymElt->stDiameter = 200;
    Symbols::CheckSymbol(sm);
    // Same symbol and distance as before, so the held halo answers although the diameter is 200 by
    // now.
    EXPECT_NEAR(Radius(RequestPointSymbolElementsHalo(1000, 15).Poly[0]), 65, 1.5);
    ASSERT_TRUE(Symbols::SaveSymbol(&doc, 0, true));
    // -1 stands for no symbol held, so the next request has to build: 100 + 15 = 115.
    EXPECT_EQ(SymbolElementsHalo.sym, -1);
    EXPECT_NEAR(Radius(RequestPointSymbolElementsHalo(1000, 15).Poly[0]), 115, 1.5);
}

TEST(SymbolElementOutline, LineEndsRoundOrFlat) {
    const std::vector<TPoint> path{TPoint{0, 0}, TPoint{100 * 256, 0}};
    const TDPoly round = Stroke(1, path);
    ASSERT_GE(round.size(), 6u);
    EXPECT_EQ(round.front(), round.back());   // closed by its first coordinate
    LRect r;
    AreaCalc::GetTDPolyCoordinatesExtent(r, round, int32_t(round.size()));
    // Round ends reach half the width of 20 beyond the path, to -10 and 110. Flat ends below stop
    // at 0 and 100 exactly.
    EXPECT_NEAR(r.x1 / 256.0, -10, 1);
    EXPECT_NEAR(r.x2 / 256.0, 110, 1);
    EXPECT_NEAR(r.y1 / 256.0, -10, 1);
    EXPECT_NEAR(r.y2 / 256.0, 10, 1);
    // The round ends are still curves here, marked by flags, not yet flattened into chords.
    EXPECT_TRUE(std::any_of(round.begin(), round.end(), [](const TPoint& p) { return p.x & Bez1Flag; }));

    const TDPoly flat = Stroke(0, path);
    // Four corners and the first one again to close the outline.
    EXPECT_EQ(flat.size(), 5u);
    EXPECT_EQ(flat.front(), flat.back());
    AreaCalc::GetTDPolyCoordinatesExtent(r, flat, int32_t(flat.size()));
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.x2, 100 * 256);
    EXPECT_NEAR(r.y1 / 256.0, -10, 1);
    EXPECT_NEAR(r.y2 / 256.0, 10, 1);

    // One coordinate: nothing to stroke, the path stays.
    EXPECT_EQ(Stroke(1, {TPoint{256, 512}}), (TDPoly{TPoint{256, 512}}));
    EXPECT_EQ(Stroke(1, {TPoint{256, 512}, TPoint{256, 512}}).size(), 2u);
}

TEST(SymbolElementOutline, GrownLineIsAStadium) {
    TSymElt e{};
    e.stType = seLine;
    e.stFlags = 1;
    e.stLineWidth = 20;
    TDPoly poly{TPoint{0, 0}, TPoint{100 * 256, 0}};
    uint32_t n = 2;
    SymbolElements::GetElementBufferHull(poly, n, e, 15);
    ASSERT_GE(n, 10u);
    for (uint32_t k = 0; k < n; ++k) {
        // No flags may be left: the hull consists of plain points, with curves flattened.
        EXPECT_EQ(poly[k].x & FlagByteMask, 0);
        const double x = (poly[k].x & CoordinateMask) / 256.0, y = (poly[k].y & CoordinateMask) / 256.0;
        // Distance to the path from 0 to 100: beyond an end it is measured to that end point,
        // between them straight up or down. It should be 10 + 15 = 25 all round, as at (125, 0) or
        // (50, -25).
        const double d = x < 0 ? std::hypot(x, y) : x > 100 ? std::hypot(x - 100, y) : std::fabs(y);
        EXPECT_NEAR(d, 25, 2) << k;
    }
}
