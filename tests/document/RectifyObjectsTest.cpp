// Rectify objects: edges snapped to one principal direction and its
// perpendicular, vertices at the crossings of the snapped edge lines, what
// stays (curves, far-off edges, points), each ring closed on itself, turning
// onto a reference line and placing beside it, one undo action for the run,
// and Shapely's validity of rectified buildings.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "document/BuildingsFixture.h"
#include "document/RectifyObjects.h"
#include "geometry/Calc.h"
#include "support/TestSupport.h"

namespace {

using namespace ZelkTest;

constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = Pi / 180;

// The rectangle a × b about (cx, cy) turned by angle, corners flagged as given.
std::vector<TPoint> Turned(std::vector<std::pair<double, double>> corners, double angle, double cx = 50, double cy = 50)
{
    std::vector<TPoint> out;
    for (auto [x, y] : corners)
        out.push_back(P(cx + x * std::cos(angle) - y * std::sin(angle), cy + x * std::sin(angle) + y * std::cos(angle)));
    return out;
}

double Direction(TPoint a, TPoint b) { return std::atan2(double(b.y) - a.y, double(b.x) - a.x); }
// How far two directions are from being parallel or perpendicular: sin 2Δ.
double OffQuarter(double a, double b) { return std::sin(2 * (a - b)); }

// sin 2θ of the angle θ between the edges a→b and b→c: 0 for right angles and straight on.
double Skew(TPoint a, TPoint b, TPoint c)
{
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, vx = double(c.x) - b.x, vy = double(c.y) - b.y;
    const double dot = ux * vx + uy * vy, cross = ux * vy - uy * vx;
    return 2 * dot * cross / ((ux * ux + uy * uy) * (vx * vx + vy * vy));
}

// Every corner of the closed ring p[from..to] is a right angle (or straight on).
// Every corner of the closed ring p[from..to] is a right angle (or straight
// on), as far as vertices on whole 0.01 mm allow: the ends of an edge and the
// points that carry its snapped line each lie up to half a unit off, which
// turns a short edge more than a long one.
void ExpectRightAngles(const std::vector<TPoint>& p, size_t from, size_t to)
{
    ASSERT_EQ(p[from], p[to]) << "the ring is closed";
    for (size_t i = from; i < to; ++i) {
        const TPoint a = p[i == from ? to - 1 : i - 1], b = p[i], c = p[i + 1];
        const double u = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        const double v = std::hypot(double(c.x) - b.x, double(c.y) - b.y);
        EXPECT_NEAR(Skew(a, b, c), 0, 3 * (256 / u + 256 / v)) << "corner " << i;
    }
}

class RectifyObjectsTest : public TBuildingsFixture {
protected:
    void TearDown() override
    {
        RectifyObjects::objectsToRectifyList.clear();
        RectifyObjects::rectifyReferenceObjectIndex = 0;
        RectifyObjects::RectifyList.clear();
        TBuildingsFixture::TearDown();
    }
    uint32_t Run(const std::vector<uint32_t>& list, int32_t tenths = 150, bool orientate = false, bool place = false,
                 double distance = 0)
    {
        RectifyObjects::objectsToRectifyList = list;
        return RectifyObjects::Rectify(tenths, orientate, place, distance);
    }
};

TEST_F(RectifyObjectsTest, ASkewedRectangleGetsRightAnglesAndStaysClosed)
{
    // The sides lean 3° off the perpendicular of the long bottom edge.
    const double dx = 20 * std::sin(3 * Deg), h = 20 * std::cos(3 * Deg);
    std::vector<TPoint> in = {P(0, 0), P(40, 0), P(40 + dx, h), P(dx, h), P(0, 0)};
    in[1].y |= CornerFlag;
    in[2].x |= LeftSidelineGapFlag;
    in[3].y |= DashFlag;
    const uint32_t l = Add(otArea, in);
    EXPECT_EQ(Run({l}), 1u);
    const TZelkObject o = Stored(l);
    ASSERT_EQ(o.nItem, 5u);
    const std::vector<TPoint> p = PurePoints(l);
    ExpectRightAngles(p, 0, 4);
    // The bottom edge keeps its line; the sides stand at their midpoints.
    const double right = (40 + 40 + dx) / 2, left = dx / 2;
    EXPECT_NEAR(p[0].x, left * Mm, 256);
    EXPECT_EQ(p[0].y, 0);
    EXPECT_NEAR(p[1].x, right * Mm, 256);
    EXPECT_EQ(p[1].y, 0);
    EXPECT_NEAR(p[2].x, right * Mm, 256);
    EXPECT_NEAR(p[2].y, h * Mm, 256);
    EXPECT_NEAR(p[3].x, left * Mm, 256);
    EXPECT_EQ(p[4], p[0]);
    // Each vertex keeps its own flags.
    EXPECT_TRUE(o.IsCornerFlag(1));
    EXPECT_TRUE(o.IsLeftSidelineGapFlag(2));
    EXPECT_TRUE(o.IsDashFlag(3));
    EXPECT_TRUE(o.IsNotCornerFlag(0));
}

TEST_F(RectifyObjectsTest, TurnedBuildingsGetRightAnglesInEveryDirection)
{
    // The principal direction folds into 0..90°; 88° and 178° lie on either
    // side of the ±180° seam of the edge directions.
    for (const double turn : {0.0, 25.0, 88.0, -60.0, 178.0, -91.0}) {
        SCOPED_TRACE(turn);
        std::vector<TPoint> in = Turned({{0, 0}, {30, 0.8}, {29.5, 12}, {12, 12.4}, {12.3, 20}, {-0.4, 20}}, turn * Deg);
        in.push_back(in.front());
        const uint32_t l = Add(otArea, in);
        Run({l});
        const std::vector<TPoint> p = PurePoints(l);
        ASSERT_EQ(p.size(), in.size());
        ExpectRightAngles(p, 0, p.size() - 1);
    }
}

TEST_F(RectifyObjectsTest, AnEdgeJustAcrossTheSeamSnapsToo)
{
    // Principal direction 88° (longest edge at -2°); the top edge runs at 181°,
    // that is -179°, 3° from the principal 178° on the other side of ±180°.
    const double a = -2 * Deg;
    const TPoint A = P(0, 0), B = P(42 * std::cos(a), 42 * std::sin(a));
    const TPoint C = P(42 * std::cos(a) - 20 * std::sin(a), 42 * std::sin(a) + 20 * std::cos(a));
    const double cx = C.x / double(Mm), cy = C.y / double(Mm);
    const TPoint D = P(cx + 40 * std::cos(181 * Deg), cy + 40 * std::sin(181 * Deg));
    const uint32_t l = Add(otArea, {A, B, C, D, A});
    Run({l});
    const std::vector<TPoint> p = PurePoints(l);
    ExpectRightAngles(p, 0, 4);
    EXPECT_NEAR(Calc::NormalizeAngleRadHalf(Direction(p[2], p[3]) - Direction(p[0], p[1])), 0, 0.001);
}

TEST_F(RectifyObjectsTest, WhatStaysAsItIs)
{
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> in;
        // Vertices that keep their place; the directions of the edges from them.
        std::vector<size_t> kept;
        std::vector<size_t> keptDirections;
    };
    // A gable 38° off the walls stays a gable: the wall tops go to the
    // crossings of the straightened walls with the roof lines.
    std::vector<TPoint> house = {P(0, 0), P(30, 0), P(30.8, 20), P(15, 32), P(0, 20), P(0, 0)};
    // Two control points of a curve between straight walls.
    std::vector<TPoint> curved = {P(0, 0), P(40, 0), P(40, 20), P(30, 28), P(10, 28), P(0, 20), P(0, 0)};
    curved[3].x |= Bez1Flag;
    curved[4].x |= Bez2Flag;
    const std::vector<Case> cases = {
        {"an edge beyond the tolerance", otArea, house, {3}, {2, 3}},
        {"curves", otArea, curved, {3, 4, 0, 1}, {}},
        {"a point", otPoint, {P(5, 5)}, {0}, {}},
        {"a text", otUnformattedText, {P(5, 5)}, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = Add(c.otp, c.in);
        if (c.otp == otUnformattedText) {
            ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
            LMain.Text = QStringLiteral("Hut");
            ASSERT_TRUE(Kmd->SaveObject(l, false, false));
        }
        const TZelkObject before = Stored(l);
        const uint32_t done = Run({l});
        const TZelkObject after = Stored(l);
        if (c.otp != otArea) {
            EXPECT_EQ(done, 0u);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&after.Header()), 56),
                      QByteArray(reinterpret_cast<const char*>(&before.Header()), 56));
        }
        for (const size_t k : c.kept)
            EXPECT_EQ(after.Poly[k], before.Poly[k]) << "vertex " << k;
        for (const size_t k : c.keptDirections)
            EXPECT_NEAR(Direction(Pure(after.Poly[k]), Pure(after.Poly[k + 1])),
                        Direction(Pure(before.Poly[k]), Pure(before.Poly[k + 1])), 0.0015)
                << "edge " << k;
    }
}

TEST_F(RectifyObjectsTest, TheGableWallsStandOnTheRoofLines)
{
    const uint32_t l = Add(otArea, {P(0, 0), P(30, 0), P(30.8, 20), P(15, 32), P(0, 20), P(0, 0)});
    Run({l});
    const std::vector<TPoint> p = PurePoints(l);
    // The right wall at its midpoint's x; its top on the roof line through (15, 32).
    EXPECT_NEAR(p[1].x, 30.4 * Mm, 256);
    EXPECT_NEAR(p[2].x, 30.4 * Mm, 256);
    const double roof = Direction(P(30.8, 20), P(15, 32));
    EXPECT_NEAR(Direction(p[2], p[3]), roof, 0.0015);
    EXPECT_EQ(p[5], p[0]);
}

TEST_F(RectifyObjectsTest, NearlyParallelNeighboursShareAVertexAlongTheLaterOne)
{
    // The bottom edge is broken 1.4° at (20, 0); both parts snap to 0°.
    const uint32_t l = Add(otArea, {P(0, 0), P(20, 0), P(40, 0.5), P(40, 20), P(0, 20), P(0, 0)});
    Run({l});
    const std::vector<TPoint> p = PurePoints(l);
    // Half the later part's length back from its midpoint (30, 0.25).
    EXPECT_NEAR(p[1].x, 20 * Mm, 256);
    EXPECT_EQ(p[1].y, P(0, 0.25).y);
    EXPECT_EQ(p[2].y, P(0, 0.25).y);
    EXPECT_EQ(p[0].y, 0);
    for (const auto& [a, b, c] : {std::tuple{1, 2, 3}, {2, 3, 4}, {3, 4, 0}, {4, 0, 1}})
        EXPECT_NEAR(Skew(p[a], p[b], p[c]), 0, 0.03) << "corner " << b;
}

TEST_F(RectifyObjectsTest, EachRingOfAnAreaWithAHoleClosesOnItself)
{
    std::vector<TPoint> in = Turned({{0, 0}, {40, 0.6}, {39.6, 20}, {-0.3, 19.5}, {0, 0}}, 10 * Deg);
    std::vector<TPoint> hole = Turned({{10, 5}, {10.2, 15}, {30, 14.8}, {29.7, 5.3}, {10, 5}}, 10 * Deg);
    hole[0].y |= HoleFlag;
    in.insert(in.end(), hole.begin(), hole.end());
    const uint32_t l = Add(otArea, in);
    Run({l});
    const TZelkObject o = Stored(l);
    ASSERT_EQ(o.nItem, 10u);
    EXPECT_TRUE(o.IsHoleFlag(5));
    const std::vector<TPoint> p = PurePoints(l);
    ExpectRightAngles(p, 0, 4);
    ExpectRightAngles(p, 5, 9);
    EXPECT_NE(p[9], p[0]);
    // Both rings follow the same principal direction.
    EXPECT_NEAR(OffQuarter(Direction(p[5], p[6]), Direction(p[0], p[1])), 0, 0.005);
}

TEST_F(RectifyObjectsTest, OrientationTurnsAtMostAQuarterAboutTheObjectsOwnCentre)
{
    for (const double reference : {30.0, 170.0, -100.0, 89.0, 0.0}) {
        for (const double turn : {-10.0, 50.0, 120.0}) {
            SCOPED_TRACE(::testing::Message() << "reference " << reference << "°, building " << turn << "°");
            const uint32_t r = Add(otLine, {P(-20, -20), P(-20 + 10 * std::cos(reference * Deg),
                                                          -20 + 10 * std::sin(reference * Deg))});
            std::vector<TPoint> in = Turned({{-20, -8}, {20, -8}, {20, 8}, {-20, 8}}, turn * Deg);
            in.push_back(in.front());
            const uint32_t l = Add(otArea, in);
            RectifyObjects::rectifyReferenceObjectIndex = r;
            Run({l}, 150, true);
            const std::vector<TPoint> p = PurePoints(l);
            ExpectRightAngles(p, 0, 4);
            const double now = Direction(p[0], p[1]);
            // The principal direction (modulo 90°) onto the reference line's.
            EXPECT_NEAR(OffQuarter(now, reference * Deg), 0, 0.005);
            EXPECT_LE(std::fabs(Calc::NormalizeAngleRad(now - turn * Deg)), Pi / 2 + 0.002);
            // About the centre of its own extent: (50, 50).
            LRect e{};
            Stored(l).GetCoordinatesExtent(e, 0);
            EXPECT_NEAR((double(e.x1) + e.x2) / 2, 50.0 * Mm, 1024);
            EXPECT_NEAR((double(e.y1) + e.y2) / 2, 50.0 * Mm, 1024);
        }
    }
}

TEST_F(RectifyObjectsTest, PlacingPutsTheNearestVertexAtTheDistanceOnItsSide)
{
    for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        const uint32_t r = Add(otLine, {P(-50, 0), P(50, 0)});
        const uint32_t l = Add(otArea, {P(0, side * 10), P(20, side * 10.5), P(20, side * 30), P(0, side * 30),
                                        P(0, side * 10)});
        RectifyObjects::rectifyReferenceObjectIndex = r;
        Run({l}, 150, true, true, 5);
        const std::vector<TPoint> p = PurePoints(l);
        int32_t nearest = INT32_MAX;
        for (const TPoint& q : p) {
            EXPECT_GT(side * q.y, 0);
            nearest = std::min(nearest, std::abs(q.y));
        }
        EXPECT_NEAR(nearest, 5 * Mm, 256);
    }
}

TEST_F(RectifyObjectsTest, AChangedSelectionTurnsOnlyTheRectifiedObject)
{
    const uint32_t r = Add(otLine, {P(-50, -50), P(-40, -40)});
    std::vector<TPoint> in = Turned({{-20, -8}, {20, -8}, {20, 8}, {-20, 8}}, 10 * Deg);
    in.push_back(in.front());
    const uint32_t l = Add(otArea, in);
    const uint32_t a = Add(otLine, {P(0, 0), P(10, 3)});
    const uint32_t b = Add(otLine, {P(100, 0), P(110, 3)});
    RectifyObjects::rectifyReferenceObjectIndex = r;
    // Another selection than the reference line when Rectify is pressed.
    Select({a, b});
    const std::vector<TPoint> pa = PurePoints(a), pb = PurePoints(b);
    Run({l}, 150, true);
    EXPECT_EQ(PurePoints(a), pa);
    EXPECT_EQ(PurePoints(b), pb);
    const std::vector<TPoint> p = PurePoints(l);
    EXPECT_NEAR(OffQuarter(Direction(p[0], p[1]), 45 * Deg), 0, 0.005);
    EXPECT_EQ(SelectedObjectCount, 0u);
}

TEST_F(RectifyObjectsTest, TheRunIsOneUndoActionRestoringEveryByte)
{
    const uint32_t l1 = Add(otArea, Turned({{0, 0}, {30, 0.8}, {29.5, 12}, {-0.5, 11.6}, {0, 0}}, 0.3));
    const uint32_t l2 = Add(otLine, {P(0, 0), P(20, 0.7), P(20.5, 15)});
    const uint32_t gone = Add(otArea, {P(0, 0), P(5, 0), P(5, 5), P(0, 0)});
    const uint32_t point = Add(otPoint, {P(3, 3)});
    Kmd->DeleteObject(gone);
    Undo::ClearUndo();
    const std::vector<QByteArray> before = Bytes();
    // The deleted object is skipped, the point left alone.
    EXPECT_EQ(Run({l1, gone, point, l2}), 2u);
    const std::vector<QByteArray> after = Bytes();
    EXPECT_NE(after, before);
    Undo::MakeUndo();
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(Undo::CanUndo());
    Undo::MakeRedo();
    EXPECT_EQ(Bytes(), after);
}

TEST_F(RectifyObjectsTest, RectifiedBuildingsAreValidForShapely)
{
    const QJsonArray cases = Fixture()[QStringLiteral("rectify")].toArray();
    ASSERT_GE(cases.size(), 30);
    QJsonArray rings;
    for (const QJsonValue& c : cases) {
        const uint32_t l = Add(otArea, RingOf(c.toObject()[QStringLiteral("ring")].toArray()));
        Run({l});
        const std::vector<TPoint> p = PurePoints(l);
        SCOPED_TRACE(c.toObject()[QStringLiteral("shape")].toString().toStdString());
        ExpectRightAngles(p, 0, p.size() - 1);
        QJsonArray ring;
        for (const TPoint& q : p)
            ring.append(QJsonArray{q.x, q.y});
        rings.append(ring);
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json, sys\n"
                                                       "from shapely.geometry import Polygon\n"
                                                       "rings = json.load(sys.stdin)\n"
                                                       "print(' '.join(str(int(Polygon(r).is_valid)) for r in rings))\n")});
    if (!python.waitForStarted(ZelkTest::WaitMs))
        GTEST_SKIP() << "python3 is missing";
    python.write(QJsonDocument(rings).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(ZelkTest::WaitMs));
    if (python.exitCode() != 0)
        GTEST_SKIP() << "python3 with shapely is missing: " << python.readAllStandardError().toStdString();
    const QStringList valid = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '),
                                                                                      Qt::SkipEmptyParts);
    ASSERT_EQ(valid.size(), rings.size());
    for (int k = 0; k < valid.size(); ++k)
        EXPECT_EQ(valid[k].trimmed(), QStringLiteral("1")) << "building " << k;
}

}
