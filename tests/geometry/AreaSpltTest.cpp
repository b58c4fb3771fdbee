// Cutting outlines at axis lines and halving refused outlines.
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

using namespace AreaSplt;

namespace {

TPoint AreaSpltU(int32_t x, int32_t y, int32_t xf = 0, int32_t yf = 0) { return TPoint{x * 256 + xf, y * 256 + yf}; }

struct TTaken {
    std::vector<TDPoly> Parts;
    TAreaSplitCallback Sink() {
        return [this](TDPoly& p, int32_t n) {
            Parts.emplace_back(p.begin(), p.begin() + n);
            return true;
        };
    }
};

TTaken Cut(const TDPoly& poly, int32_t value, int32_t side) {
    TTaken t;
    CutPolyAtAxisLine(poly, int32_t(poly.size()), value, t.Sink(), 0, side);
    return t;
}

double AreaSpltArea(const TDPoly& p) { return std::fabs(AreaCalc::GetPolyArea(p, int32_t(p.size()), 0)); }

LRect Box(const TDPoly& p) {
    LRect r;
    return AreaCalc::GetTDPolyCoordinatesExtent(r, p, int32_t(p.size()));
}

} // namespace

TEST(AreaSplt, SquareCutAtHalfOnEachSide) {
    // 0 to 2,560 (ten map units); the bottom edge has a side-line gap, the top one a virtual gap.
    const TDPoly square{TPoint{0, 0}, TPoint{2560, 0}, TPoint{2560 | VirtualGapFlag, 2560}, TPoint{0, 2560}};
    TDPoly flagged = square;
    flagged[0].y |= RightSidelineGapFlag;
    struct Case { int32_t side; LRect box; };
    const Case cases[] = {{0, {0, 0, 1280, 2560}}, {2, {1280, 0, 2560, 2560}},
                          {1, {0, 1280, 2560, 2560}}, {3, {0, 0, 2560, 1280}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const TTaken t = Cut(flagged, 1280, c.side);
        ASSERT_EQ(t.Parts.size(), 1u);
        const TDPoly& p = t.Parts[0];
        EXPECT_EQ(Box(p), c.box);
        EXPECT_NEAR(AreaSpltArea(p), 50, 1e-9);   // 10 × 5 map units
        // The two new vertices lie on the line, corners, with their edge's gap flags.
        int32_t onLine = 0;
        for (const TPoint& q : p) {
            const int32_t along = (c.side % 2 == 0 ? q.x : q.y) & CoordinateMask;
            const bool original = std::any_of(square.begin(), square.end(), [&](const TPoint& s) {
                return (s.x & CoordinateMask) == (q.x & CoordinateMask) && (s.y & CoordinateMask) == (q.y & CoordinateMask);
            });
            if (original || along != 1280)
                continue;
            ++onLine;
            EXPECT_TRUE(q.y & CornerFlag);
            // Vertical cuts cross the bottom edge (from vertex 0) and the top edge (from vertex 2).
            if (c.side % 2 == 0)
                EXPECT_EQ((q.y & CoordinateMask) == 0 ? (q.y & RightSidelineGapFlag) : (q.x & VirtualGapFlag),
                          (q.y & CoordinateMask) == 0 ? RightSidelineGapFlag : VirtualGapFlag);
            else
                EXPECT_EQ(q.x & (VirtualGapFlag | LeftSidelineGapFlag), 0);
        }
        EXPECT_EQ(onLine, 2);
    }
}

TEST(AreaSplt, WhollyKeptWhollyDroppedAndVerticesOnTheLine) {
    TDPoly square{AreaSpltU(0, 0, 0, HoleFlag), AreaSpltU(10, 0, 0, CornerFlag), AreaSpltU(10, 10), AreaSpltU(0, 10)};
    const TTaken kept = Cut(square, AreaSpltU(20, 0).x, 0);
    ASSERT_EQ(kept.Parts.size(), 1u);
    TDPoly expected = square;
    expected[0].y &= ~HoleFlag;
    EXPECT_EQ(kept.Parts[0], expected);
    EXPECT_TRUE(Cut(square, AreaSpltU(20, 0).x, 2).Parts.empty());
    // Touching the line from outside adds nothing either.
    EXPECT_TRUE(Cut(square, AreaSpltU(10, 0).x, 2).Parts.empty());

    // A diamond with vertices on the line: both halves keep them.
    const TDPoly diamond{AreaSpltU(10, 0), AreaSpltU(20, 10), AreaSpltU(10, 20), AreaSpltU(0, 10)};
    for (int32_t side : {0, 2}) {
        SCOPED_TRACE(side);
        const TTaken t = Cut(diamond, AreaSpltU(10, 0).x, side);
        ASSERT_EQ(t.Parts.size(), 1u);
        EXPECT_NEAR(AreaSpltArea(t.Parts[0]), 100, 1e-9);
        EXPECT_EQ(std::count_if(t.Parts[0].begin(), t.Parts[0].end(),
                                [](const TPoint& p) { return (p.x & CoordinateMask) == AreaSpltU(10, 0).x; }),
                  2);
    }
}

TEST(AreaSplt, ACurveIsCutAtItsCrossing) {
    // A half disc standing on the x axis, its arc one curve from (100, 0) to (-100, 0).
    const TDPoly dome{AreaSpltU(-100, 0), AreaSpltU(100, 0), AreaSpltU(100, 133, Bez1Flag), AreaSpltU(-100, 133, Bez2Flag), AreaSpltU(-100, 0)};
    const TTaken t = Cut(dome, 0, 0);   // keeps x <= 0
    ASSERT_EQ(t.Parts.size(), 1u);
    const TDPoly& p = t.Parts[0];
    // The crossing on the arc, the arc's second half as a curve, then the base.
    auto bez1 = std::find_if(p.begin(), p.end(), [](const TPoint& q) { return q.x & Bez1Flag; });
    ASSERT_NE(bez1, p.end());
    ASSERT_NE(bez1, p.begin());
    const TPoint crossing = *(bez1 - 1);
    EXPECT_EQ(crossing.x & CoordinateMask, 0);
    EXPECT_TRUE(crossing.y & CornerFlag);
    EXPECT_NEAR((crossing.y & CoordinateMask) / 256.0, 100, 1);
    EXPECT_TRUE((bez1 + 1)->x & Bez2Flag);
    // Half of the half disc (the curve is close to a circle of radius 100).
    EXPECT_NEAR(AreaSpltArea(p), M_PI * 10000 / 4, 150);

    // Keeping the other side ends the kept part with the curve's first part and the crossing.
    const TTaken right = Cut(dome, 0, 2);
    ASSERT_EQ(right.Parts.size(), 1u);
    const TDPoly& q = right.Parts[0];
    auto b1 = std::find_if(q.begin(), q.end(), [](const TPoint& v) { return v.x & Bez1Flag; });
    ASSERT_TRUE(b1 != q.end() && b1 + 2 < q.end());
    EXPECT_TRUE((b1 + 1)->x & Bez2Flag);
    EXPECT_TRUE((b1 + 2)->y & CornerFlag);
    EXPECT_EQ((b1 + 2)->x & CoordinateMask, 0);
}

// A forest outline of 38 curves and two corners: the crossings of a curve
// with the line fall between whole map units, where halving the curve's x
// values in integers found none and lost half of the outline.
TEST(AreaSplt, CurvedOutlinesKeepBothHalves) {
    for (const double cx : {0.0, 100.0, -37.3}) {
        SCOPED_TRACE(cx);
        TDPoly blob;
        auto at = [&](double a, double r, int32_t flag) {
            return TPoint{(int32_t(std::lround((cx + r * std::cos(a)) * 25600)) & CoordinateMask) | flag,
                          int32_t(std::lround((-cx + r * std::sin(a)) * 25600)) & CoordinateMask};
        };
        const double span = 2 * M_PI * 0.95;
        auto radius = [](double a) { return 10 * (1 + 0.2 * std::sin(3 * a)); };
        for (int32_t i = 0; i < 38; ++i) {
            const double a0 = span * i / 38, a1 = span * (i + 1) / 38, d = (a1 - a0) / 3;
            blob.push_back(at(a0, radius(a0), 0));
            blob.push_back(at(a0 + d, radius(a0) * 1.02, Bez1Flag));
            blob.push_back(at(a1 - d, radius(a1) * 1.02, Bez2Flag));
        }
        blob.push_back(at(span, radius(span), 0));
        blob.push_back(at(span + 0.15, radius(span) * 0.7, 0));
        blob.push_back(at(0, radius(0), 0));
        const double whole = AreaSpltArea(blob);
        const LRect box = Box(blob);
        const int32_t mx = ((box.x1 + box.x2) / 2) & CoordinateMask, my = ((box.y1 + box.y2) / 2) & CoordinateMask;
        for (const int32_t side : {0, 1}) {
            SCOPED_TRACE(side);
            const int32_t m = side == 0 ? mx : my;
            double sum = 0;
            for (const int32_t s : {side, side + 2}) {
                const TTaken t = Cut(blob, m, s);
                ASSERT_FALSE(t.Parts.empty());
                double half = 0;
                for (const TDPoly& p : t.Parts)
                    half += AreaSpltArea(p);
                EXPECT_GT(half, whole * 0.3);
                sum += half;
            }
            EXPECT_NEAR(sum, whole, whole * 1e-3);
        }
        // Halved until every piece has at most 64 points, as the clip asks.
        TDPoly work = blob;
        double pieces = 0;
        SplitAreaRecursively(work, int32_t(work.size()), [&](TDPoly& p, int32_t n) {
            if (n > 64)
                return false;
            pieces += std::fabs(AreaCalc::GetPolyArea(p, n, 0));
            return true;
        }, 0);
        EXPECT_NEAR(pieces, whole, whole * 1e-3);
    }
}

TEST(AreaSplt, HolesAreRebuiltIntoTheOutline) {
    TDPoly holed{AreaSpltU(0, 0), AreaSpltU(100, 0), AreaSpltU(100, 100), AreaSpltU(0, 100)};
    const TDPoly crossed{AreaSpltU(30, 30, 0, HoleFlag), AreaSpltU(30, 70), AreaSpltU(70, 70), AreaSpltU(70, 30)};
    const TDPoly kept{AreaSpltU(10, 10, 0, HoleFlag), AreaSpltU(10, 20), AreaSpltU(20, 20), AreaSpltU(20, 10)};
    holed.insert(holed.end(), crossed.begin(), crossed.end());
    holed.insert(holed.end(), kept.begin(), kept.end());
    const TTaken t = Cut(holed, AreaSpltU(50, 0).x, 0);
    ASSERT_EQ(t.Parts.size(), 1u);
    const TDPoly& p = t.Parts[0];
    EXPECT_NEAR(AreaSpltArea(p), 5000 - 800 - 100, 1e-6);
    // The wholly kept hole follows as a ring of its own.
    auto ring = std::find(p.begin(), p.end(), kept[0]);
    ASSERT_NE(ring, p.end());
    EXPECT_EQ(std::vector<TPoint>(ring, ring + 4), kept);
    EXPECT_FALSE(p[0].y & HoleFlag);
}

TEST(AreaSplt, RefusedOutlinesAreHalvedDownTo32Levels) {
    // Big enough to be halved 32 times; the pieces at the origin are always refused.
    const int32_t s = 50000000;
    TDPoly square{TPoint{0, 0}, TPoint{s, 0}, TPoint{s, s}, TPoint{0, s}};
    int32_t refused = 0, taken = 0;
    SplitAreaRecursively(square, 4, [&](TDPoly& p, int32_t n) {
        const LRect b = [&] { LRect r; return AreaCalc::GetTDPolyCoordinatesExtent(r, p, n); }();
        if (b.x1 == 0 && b.y1 == 0) {
            ++refused;
            return false;
        }
        ++taken;
        return true;
    }, 0);
    EXPECT_EQ(refused, 33);   // depths 0 to 32
    EXPECT_EQ(taken, 32);

    // A taker that refuses everything ends, with nothing taken.
    int32_t offers = 0;
    TDPoly small{AreaSpltU(0, 0), AreaSpltU(1000, 0), AreaSpltU(1000, 1000), AreaSpltU(0, 1000)};
    SplitAreaRecursively(small, 4, [&](TDPoly&, int32_t) { ++offers; return false; }, 0);
    EXPECT_GT(offers, 1000);
}

TEST(AreaSpltOracle, HalfPlanesOfRandomRings) {
    QFile f(ZelkTest::FixturesFolder() + QStringLiteral("/geometry/merge.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(f.readAll()).object()[QStringLiteral("axis")].toArray();
    ASSERT_GE(cases.size(), 10);
    double worst = 0;
    int32_t worstCase = -1;
    for (int32_t k = 0; k < int32_t(cases.size()); ++k) {
        SCOPED_TRACE(k);
        const QJsonObject o = cases[k].toObject();
        TDPoly poly;
        auto add = [&poly](const QJsonValue& ring, bool hole) {
            const size_t first = poly.size();
            for (const QJsonValue& p : ring.toArray())
                poly.push_back(AreaSpltU(p.toArray()[0].toInt(), p.toArray()[1].toInt()));
            if (hole)
                poly[first].y |= HoleFlag;
        };
        add(o[QStringLiteral("outer")], false);
        for (const QJsonValue& h : o[QStringLiteral("holes")].toArray())
            add(h, true);
        const double expected = o[QStringLiteral("area")].toDouble();
        const TTaken t = Cut(poly, o[QStringLiteral("value")].toInt() * 256, o[QStringLiteral("side")].toInt());
        double got = 0;
        for (const TDPoly& p : t.Parts)
            got += AreaSpltArea(p);
        const double tol = std::max(1e-4 * expected, 10000.0);
        if (std::fabs(got - expected) / tol > worst) {
            worst = std::fabs(got - expected) / tol;
            worstCase = k;
        }
        EXPECT_NEAR(got, expected, tol);
    }
    std::printf("worst axis cut: case %d at %.3f of its tolerance\n", worstCase, worst);
}
