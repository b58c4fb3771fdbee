// Merging and cropping areas and lines: the walks on hand-made shapes, and
// areas and lengths against Shapely on random rings (merge.json).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "geometry/AreaCalc.h"
#include "geometry/AreaSplt.h"
#include "geometry/Calc.h"
#include "support/TestSupport.h"

using namespace AreaCalc;

namespace {

// Builds outlines and lines from coordinates in map units, stored as 256 steps per unit, runs them
// through merging and cropping, and checks what comes back mostly by area, length or rounded
// corner positions rather than by exact vertex lists. Merge, Crop and CropLine supply the point
// counts and extents and gather the output in a TResults through its sink. The fixture tests send
// rings from JSON down the same path and keep the largest error relative to its tolerance. Some
// tests also read or set the globals nCrossPoints, PathPoly and nPathPoly, so those values must be
// read before another geometry call is made.
TPoint AreaMergeU(int32_t x, int32_t y, int32_t xf = 0, int32_t yf = 0) { return TPoint{x * 256 + xf, y * 256 + yf}; }

// An open square ring, counter-clockwise unless cw.
TDPoly Square(int32_t x, int32_t y, int32_t s, bool cw = false) {
    if (cw)
        return {AreaMergeU(x, y), AreaMergeU(x, y + s), AreaMergeU(x + s, y + s), AreaMergeU(x + s, y)};
    return {AreaMergeU(x, y), AreaMergeU(x + s, y), AreaMergeU(x + s, y + s), AreaMergeU(x, y + s)};
}

// Rings lie one after another in a single list, and a hole is marked only by HoleFlag in the y of
// its first vertex. A hole ring must not be empty, because its first point is written to.
void AppendRing(TDPoly& poly, const TDPoly& ring, bool hole) {
    const size_t first = poly.size();
    poly.insert(poly.end(), ring.begin(), ring.end());
    if (hole)
        poly[first].y |= HoleFlag;
}

LRect Extent(const TDPoly& p) {
    LRect r;
    return GetTDPolyCoordinatesExtent(r, p, int32_t(p.size()));
}

// Parts grows with every callback and is not cleared between calls, so a test that counts parts
// needs a fresh object for each operation. The sink captures this, so the object must stay alive
// and in place while the sink is in use.
struct TResults {
    std::vector<TDPoly> Parts;
    TAreaCallback Sink() {
        // Only the first n points belong to the result, so exactly that many are copied, whatever
        // the size of the list.
        return [this](TDPoly& p, int32_t n) { Parts.emplace_back(p.begin(), p.begin() + n); };
    }
};

bool Merge(const TDPoly& a, const TDPoly& b, TResults& out) {
    return AreaMerge(a, b, int32_t(a.size()), int32_t(b.size()), Extent(a), Extent(b), out.Sink());
}
void Crop(const TDPoly& a, const TDPoly& b, TResults& out) {
    CropAreaByArea(a, b, int32_t(a.size()), int32_t(b.size()), Extent(a), Extent(b), out.Sink());
}
void CropLine(const TDPoly& line, const TDPoly& area, TResults& out) {
    CropLineByArea(line, area, int32_t(line.size()), int32_t(area.size()), Extent(line), Extent(area), out.Sink());
}

// Under the even-odd rule, whatever the order of the rings: a merge may give a pocket first.
double AreaMergeArea(const TDPoly& p) {
    TDPoly copy = p;
    double sum = 0;
    // The absolute value makes the sum independent of the direction in which each outline runs.
    ClarifyHoles(copy, int32_t(copy.size()), [&sum](TDPoly& q, int32_t n) { sum += std::fabs(GetPolyArea(q, n, 0)); }, 0);
    return sum;
}

// The distinct positions of a list in whole map units, neighbours within one unit taken as one.
std::vector<std::pair<int32_t, int32_t>> Corners(const TDPoly& p) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const TPoint& q : p) {
        // The mask strips the flag bits before rounding; a raw 25,700 becomes 100.39 and so 100.
        const std::pair<int32_t, int32_t> u{int32_t(std::lround((q.x & CoordinateMask) / 256.0)),
                                            int32_t(std::lround((q.y & CoordinateMask) / 256.0))};
        // Compares with every position kept so far, not only the previous one, and the first of a
        // close group wins. Shapes checked this way need corners more than one unit apart on at
        // least one axis.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const auto& o) {
            return std::abs(o.first - u.first) <= 1 && std::abs(o.second - u.second) <= 1;
        });
        if (!seen)
            out.push_back(u);
    }
    // Sorting by x and then y makes the comparison independent of the start vertex and the
    // direction of the ring.
    std::sort(out.begin(), out.end());
    return out;
}

// The first ring carries no flag, hence the added one. The count is right only for a non-empty
// list whose first vertex is unflagged.
int32_t RingCount(const TDPoly& p) {
    return int32_t(std::count_if(p.begin(), p.end(), [](const TPoint& q) { return q.y & HoleFlag; })) + 1;
}

// ---- the Shapely fixture ----

QJsonObject Fixture() {
    QFile f(ZelkTest::FixturesFolder() + QStringLiteral("/geometry/merge.json"));
    // An unreadable file yields an empty object, so the case arrays come out empty and the
    // minimum-size assertions fail instead of the loops passing with nothing checked.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Takes whole map units only: toInt gives 0 for a fractional number.
TDPoly Ring(const QJsonValue& v) {
    TDPoly out;
    for (const QJsonValue& p : v.toArray())
        out.push_back(AreaMergeU(p.toArray()[0].toInt(), p.toArray()[1].toInt()));
    return out;
}

// 0.01 % or 1 mm² on paper (10,000 square map units), whichever is larger.
double Tolerance(double expected) { return std::max(1e-4 * std::fabs(expected), 10000.0); }

// The result is printed by the destructor, so it also appears when a failed ASSERT leaves the test
// early.
struct TWorst {
    const char* What;
    double Error = 0, Expected = 0;
    int32_t Case = -1;
    void Note(int32_t k, double got, double expected) {
        const double e = std::fabs(got - expected);
        // Errors are ranked relative to their own tolerance. An error of 50 on 1,000,000 is 0.005
        // of the 10,000 allowed and outranks 200 on 1,000,000,000, which is 0.002 of 100,000. The
        // test for a negative Case lets the first call in even when its error is zero.
        if (Case < 0 || e / Tolerance(expected) > Error / Tolerance(Expected)) {
            Error = e;
            Expected = expected;
            Case = k;
        }
    }
    ~TWorst() { std::printf("worst %s: case %d, off by %.1f of %.1f\n", What, Case, Error, Expected); }
};

} // namespace

TEST(AreaMerge, TwoOverlappingSquaresGoRoundSixCornersAndTwoCrossings) {
    TResults r;
    ASSERT_TRUE(Merge(Square(0, 0, 100), Square(50, 50, 100), r));
    ASSERT_EQ(r.Parts.size(), 1u);
    const TDPoly& p = r.Parts[0];
    EXPECT_EQ(nCrossPoints, 2);
    // Listed in the sorted order that Corners returns. The corners (100, 100) and (50, 50) are
    // missing because each lies inside the other square; (50, 100) and (100, 50) are the
    // crossings.
    const std::vector<std::pair<int32_t, int32_t>> expected{{0, 0},    {0, 100},   {50, 100}, {50, 150},
                                                            {100, 0},  {100, 50},  {150, 50}, {150, 150}};
    EXPECT_EQ(Corners(p), expected);
    EXPECT_LE(Calc::GetPoint2PointDistance(p.front(), p.back()), 256);   // closes on its first point
    EXPECT_EQ(RingCount(p), 1);
    // 10,000 + 10,000 less the shared 50 × 50 gives 17,500.
    EXPECT_NEAR(AreaMergeArea(p), 17500, 200);
}

TEST(AreaMerge, WithoutCrossingsKeepsTheRingsThatStickOut) {
    struct Case { const char* what; TDPoly a, b; int32_t rings; double area; };
    const Case cases[] = {
        {"apart", Square(0, 0, 100), Square(200, 0, 50), 2, 12500},
        {"inner second", Square(0, 0, 100), Square(20, 20, 30), 1, 10000},
        {"inner first", Square(20, 20, 30), Square(0, 0, 100), 1, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TResults r;
        ASSERT_TRUE(Merge(c.a, c.b, r));
        // Even two separate squares arrive as one part: a single list of two rings, with 10,000 +
        // 2,500 as its area.
        ASSERT_EQ(r.Parts.size(), 1u);
        EXPECT_EQ(RingCount(r.Parts[0]), c.rings);
        EXPECT_NEAR(AreaMergeArea(r.Parts[0]), c.area, 1);
        EXPECT_FALSE(r.Parts[0][0].y & HoleFlag);
    }
}

TEST(AreaCrop, SquaresInsideAndOutside) {
    TResults inside;
    Crop(Square(0, 0, 100), Square(20, 20, 30), inside);
    ASSERT_EQ(inside.Parts.size(), 1u);
    EXPECT_EQ(Corners(inside.Parts[0]), Corners(Square(20, 20, 30)));
    TResults outside;
    Crop(Square(0, 0, 100), Square(200, 0, 30), outside);
    EXPECT_TRUE(outside.Parts.empty());
    TResults overlap;
    Crop(Square(0, 0, 100), Square(50, 50, 100), overlap);
    ASSERT_EQ(overlap.Parts.size(), 1u);
    // The overlap runs from 50 to 100 on both axes, which is 2,500.
    EXPECT_NEAR(AreaMergeArea(overlap.Parts[0]), 2500, 100);
}

TEST(AreaCrop, LinePieces) {
    const TDPoly area = Square(0, 0, 100);
    struct Case { const char* what; TDPoly line; std::vector<double> lengths; };
    // Lengths are in map units and in the order the pieces arrive. In the fourth case the line
    // runs inside from x = 0 to 100, then comes back at (100, 80) and ends at (50, 80), giving 100
    // and 50.
    const Case cases[] = {
        {"crossing twice", {AreaMergeU(-50, 50), AreaMergeU(150, 50)}, {100}},
        {"starting inside", {AreaMergeU(50, 50), AreaMergeU(150, 50)}, {50}},
        {"wholly inside", {AreaMergeU(10, 10), AreaMergeU(90, 10), AreaMergeU(90, 90)}, {160}},
        {"in, out and in again", {AreaMergeU(-50, 20), AreaMergeU(150, 20), AreaMergeU(150, 80), AreaMergeU(50, 80)}, {100, 50}},
        {"outside", {AreaMergeU(-50, -50), AreaMergeU(150, -50)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TResults r;
        CropLine(c.line, area, r);
        // Must stop the case on a mismatch, since the loop below indexes Parts by the expected
        // count.
        ASSERT_EQ(r.Parts.size(), c.lengths.size());
        for (size_t k = 0; k < c.lengths.size(); ++k) {
            EXPECT_NEAR(Calc::GetPolyLength(r.Parts[k], int32_t(r.Parts[k].size())), c.lengths[k], 1.5);
            EXPECT_FALSE(r.Parts[k][0].y & HoleFlag);
        }
    }
    // A piece from the line's start keeps its first coordinate.
    TResults fromStart;
    CropLine({AreaMergeU(50, 50), AreaMergeU(150, 50)}, area, fromStart);
    ASSERT_EQ(fromStart.Parts.size(), 1u);
    EXPECT_EQ(fromStart.Parts[0][0], AreaMergeU(50, 50));
}

TEST(AreaCrop, ACurveSplitAtACrossingStaysACurveUnlessShort) {
    // The stretch of one curve between two parameters.
    const TDPoly curve{AreaMergeU(0, 0), AreaMergeU(0, 100, Bez1Flag), AreaMergeU(100, 100, Bez2Flag), AreaMergeU(100, 0)};
    struct Case { double from, to; size_t points; };
    // A to of 0 selects the branch that runs on to the curve's end vertex, where points is not
    // used. The stretch from 0.5 to 0.52 is the short one, expected as just its two ends.
    const Case cases[] = {{0.2, 0.8, 4}, {0.5, 0.52, 2}, {0.0, 0.6, 4}, {0.4, 0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // CopyPolyPart appends to the shared PathPoly at nPathPoly, so the write position is reset
        // for each case.
        nPathPoly = 0;
        AddPathPoint(curve[0].x, curve[0].y | HoleFlag);   // a stretch before, ending elsewhere
        const int32_t before = nPathPoly;
        if (c.to == 0) {
            // To the curve's end vertex: the split's second part.
            CopyPolyPart(curve, 4, 0, 3, c.from, 0, true, true, 0, 0, 0, 0);
            // The slot at before holds the split point, so the two control points follow at + 1
            // and + 2.
            EXPECT_TRUE(PathPoly[size_t(before + 1)].x & Bez1Flag);
            EXPECT_TRUE(PathPoly[size_t(before + 2)].x & Bez2Flag);
            EXPECT_EQ(PathPoly[size_t(nPathPoly - 1)], curve[3]);
            continue;
        }
        CopyPolyPart(curve, 4, 0, 0, c.from, c.to, c.from > 0, true, 0, 0, 0, 0);
        // When the stretch starts at parameter 0 the call is told not to add the start point, so
        // one is counted in for it: three new points plus one make the four of a curve.
        const size_t added = size_t(nPathPoly - before) + (c.from > 0 ? 0 : 1);
        EXPECT_EQ(added, c.points);
        if (c.points == 4) {
            // Counted back from the end, as control, control, end point, which holds whether or
            // not the start point was written.
            EXPECT_TRUE(PathPoly[size_t(nPathPoly - 3)].x & Bez1Flag);
            EXPECT_TRUE(PathPoly[size_t(nPathPoly - 2)].x & Bez2Flag);
        }
    }
    // Cropping a half disc: the kept arc is still made of curves.
    int32_t n = 0;
    TDPoly circle;
    Calc::BezierCircle(AreaMergeU(0, 0), 100 * 256, circle, n);
    circle.resize(size_t(n));
    TResults r;
    // The square spans -50 to 350 in x and -200 to 200 in y, so a circle of radius 100 meets only
    // its left edge.
    Crop(circle, Square(-50, -200, 400), r);
    ASSERT_EQ(r.Parts.size(), 1u);
    EXPECT_TRUE(std::any_of(r.Parts[0].begin(), r.Parts[0].end(), [](const TPoint& p) { return p.x & Bez1Flag; }));
}

TEST(AreaMerge, ResultsPastTheCapFailInsteadOfBeingCut) {
    // Two rings of two million vertices each, apart: the union would need more than the cap.
    auto zigzag = [](int32_t x0) {
        TDPoly p;
        // Two passes of 1,000,001 points each: up one side, then down the other ten units further
        // along.
        p.reserve(2000002);
        for (int32_t k = 0; k <= 1000000; ++k)
            p.push_back(AreaMergeU(x0 + k % 2, k));
        for (int32_t k = 1000000; k >= 0; --k)
            p.push_back(AreaMergeU(x0 + 10 + k % 2, k));
        return p;
    };
    const TDPoly a = zigzag(0), b = zigzag(100);
    TResults r;
    EXPECT_FALSE(Merge(a, b, r));
    // A failed merge must not have handed over a partial result before returning false.
    EXPECT_TRUE(r.Parts.empty());
    // Well below the cap the same shapes merge.
    const TDPoly c(a.begin(), a.begin() + 1000), d(b.begin(), b.begin() + 1000);
    EXPECT_TRUE(Merge(c, d, r));
    // PathPoly and nPathPoly outlive this test, so both are put back to a known size and position
    // after the large merge.
    PathPoly.assign(32768, TPoint{});
    nPathPoly = 0;
}

TEST(AreaInsideIndex, AnswersAsTheInsideTest) {
    TDPoly poly;
    AppendRing(poly, Square(0, 0, 1000), false);
    AppendRing(poly, Square(100, 100, 200, true), true);
    int32_t n = 0;
    TDPoly circle;
    Calc::BezierCircle(AreaMergeU(600, 600), 250 * 256, circle, n);
    circle.resize(size_t(n));
    // Flagged before it is appended, so that the circle starts a ring of its own instead of
    // continuing the square hole.
    circle[0].y |= HoleFlag;
    poly.insert(poly.end(), circle.begin(), circle.end());
    const TInsideIndex index(poly, int32_t(poly.size()));
    uint32_t seed = 7;
    // The fixed seed repeats the same points on each run. Unsigned overflow wraps by definition,
    // and the shift drops the low bits, which repeat soonest in this kind of generator.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int k = 0; k < 4000; ++k) {
        // Gives -100 to 1,099 on each axis, so points fall beyond all four sides of the outer
        // square as well as within it.
        const TPoint pt = AreaMergeU(int32_t(next() % 1200) - 100, int32_t(next() % 1200) - 100);
        ASSERT_EQ(index.Inside(pt), IsPointInsideArea(pt, poly, 0, int32_t(poly.size()))) << pt.x << "," << pt.y;
    }
}

TEST(AreaMergeOracle, UnionAndIntersectionOfRandomRings) {
    const QJsonArray cases = Fixture()[QStringLiteral("areas")].toArray();
    ASSERT_GE(cases.size(), 10);
    TWorst worstUnion{"union"}, worstCrop{"intersection"};
    for (int32_t k = 0; k < int32_t(cases.size()); ++k) {
        SCOPED_TRACE(k);
        const QJsonObject o = cases[k].toObject();
        const TDPoly a = Ring(o[QStringLiteral("a")]), b = Ring(o[QStringLiteral("b")]);
        const double u = o[QStringLiteral("union")].toDouble(), x = o[QStringLiteral("intersection")].toDouble();
        // Union and intersection do not depend on the order of their operands, so both orders must
        // match the same expected figures.
        for (int order = 0; order < 2; ++order) {
            TResults m;
            ASSERT_TRUE(order == 0 ? Merge(a, b, m) : Merge(b, a, m));
            ASSERT_EQ(m.Parts.size(), 1u);
            const double got = AreaMergeArea(m.Parts[0]);
            worstUnion.Note(k, got, u);
            EXPECT_NEAR(got, u, Tolerance(u));
            TResults c;
            order == 0 ? Crop(a, b, c) : Crop(b, a, c);
            double cropped = 0;
            // A crop may deliver several separate parts, unlike the merge above, so their areas
            // are added up.
            for (const TDPoly& p : c.Parts)
                cropped += AreaMergeArea(p);
            worstCrop.Note(k, cropped, x);
            EXPECT_NEAR(cropped, x, Tolerance(x));
        }
    }
}

TEST(AreaMergeOracle, HoledAreasCroppedByRectangles) {
    const QJsonArray cases = Fixture()[QStringLiteral("holedCrops")].toArray();
    ASSERT_GE(cases.size(), 5);
    TWorst worstCrop{"holed crop"}, worstCuts{"four axis cuts"};
    for (int32_t k = 0; k < int32_t(cases.size()); ++k) {
        SCOPED_TRACE(k);
        const QJsonObject o = cases[k].toObject();
        TDPoly area = Ring(o[QStringLiteral("outer")]);
        AppendRing(area, Ring(o[QStringLiteral("hole")]), true);
        const QJsonArray r = o[QStringLiteral("rect")].toArray();
        const int32_t x1 = r[0].toInt(), y1 = r[1].toInt(), x2 = r[2].toInt(), y2 = r[3].toInt();
        const TDPoly rect{AreaMergeU(x1, y1), AreaMergeU(x2, y1), AreaMergeU(x2, y2), AreaMergeU(x1, y2)};
        const double expected = o[QStringLiteral("intersection")].toDouble();
        TResults c;
        Crop(area, rect, c);
        double got = 0;
        for (const TDPoly& p : c.Parts)
            got += AreaMergeArea(p);
        worstCrop.Note(k, got, expected);
        EXPECT_NEAR(got, expected, Tolerance(expected));

        // The crop command's way: four cuts, each made in the callback of the one before.
        double cut = 0;
        using AreaSplt::CutPolyAtAxisLine;
        // From the outside in, the sides passed are 2, 0, 1 and 3: they keep x from x1 up, x up to
        // x2, y from y1 up and y up to y2. Swapping two of them would keep the wrong half. The cut
        // values are scaled by 256 to match the stored coordinates.
        CutPolyAtAxisLine(area, int32_t(area.size()), x1 * 256, [&](TDPoly& p1, int32_t n1) {
            CutPolyAtAxisLine(p1, n1, x2 * 256, [&](TDPoly& p2, int32_t n2) {
                CutPolyAtAxisLine(p2, n2, y1 * 256, [&](TDPoly& p3, int32_t n3) {
                    CutPolyAtAxisLine(p3, n3, y2 * 256, [&](TDPoly& p4, int32_t n4) {
                        cut += std::fabs(GetPolyArea(p4, n4, 0));
                        return true;
                    }, 0, 3);
                    return true;
                }, 0, 1);
                return true;
            }, 0, 0);
            return true;
        }, 0, 2);
        worstCuts.Note(k, cut, expected);
        EXPECT_NEAR(cut, expected, Tolerance(expected));
    }
}

TEST(AreaMergeOracle, LinesCutByRandomRings) {
    const QJsonArray cases = Fixture()[QStringLiteral("lines")].toArray();
    ASSERT_GE(cases.size(), 10);
    double worst = 0;
    int32_t worstCase = -1;
    for (int32_t k = 0; k < int32_t(cases.size()); ++k) {
        SCOPED_TRACE(k);
        const QJsonObject o = cases[k].toObject();
        const TDPoly area = Ring(o[QStringLiteral("area")]), line = Ring(o[QStringLiteral("line")]);
        const double expected = o[QStringLiteral("length")].toDouble();
        TResults r;
        CropLine(line, area, r);
        double got = 0;
        for (const TDPoly& p : r.Parts)
            got += Calc::GetPolyLength(p, int32_t(p.size()));
        // 0.01 % or one map unit for each end of a piece.
        const double tol = std::max(1e-4 * expected, 2.0 * double(r.Parts.size()) + 1);
        // The worst case is ranked by its share of the tolerance. With 20,000 expected in three
        // pieces the tolerance is max(2, 7) = 7, so an error of 3.5 counts as 0.5. If every case
        // matches exactly, worstCase stays -1.
        if (std::fabs(got - expected) / tol > worst) {
            worst = std::fabs(got - expected) / tol;
            worstCase = k;
        }
        EXPECT_NEAR(got, expected, tol);
    }
    std::printf("worst line: case %d at %.2f of its tolerance\n", worstCase, worst);
}
