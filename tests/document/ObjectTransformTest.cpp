// Turning, stretching, spreading and interpolating objects: the arithmetic,
// flags kept, angles kept in range, and an outside oracle (shapely's
// affinity) for the turns and scales of random polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <QProcess>
#include <QStringList>

#include "document/ObjectTransform.h"
#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;

// Takes millimetres and puts the flags into the low byte. The position has to be a whole number of
// 0.01 mm steps, as 2.5 mm is, so that this byte is still free when the flags are added.
TPoint Pt(double x, double y, int32_t fx = 0, int32_t fy = 0) { return {int32_t(x * Mm) | fx, int32_t(y * Mm) | fy}; }

// The angle is in tenths of a degree, and the points are added with their flags as given.
TZelkObject Make(uint8_t otp, const std::vector<TPoint>& pts, int16_t ang = 0)
{
    TZelkObject o;
    o.Init(101000, otp, 0, ang);
    for (const TPoint& p : pts)
        o.AddPoint(p);
    return o;
}

// Compares the positions without their flag bytes, allowing one step of 0.01 mm, and the flags
// exactly. Compared whole, a changed flag could pass as a small distance.
void ExpectNear(TPoint got, TPoint want, const char* what, size_t k)
{
    EXPECT_LE(std::abs((got.x & CoordinateMask) - (want.x & CoordinateMask)), 256) << what << " x " << k;
    EXPECT_LE(std::abs((got.y & CoordinateMask) - (want.y & CoordinateMask)), 256) << what << " y " << k;
    EXPECT_EQ(got.x & FlagByteMask, want.x & FlagByteMask) << what << " flags " << k;
    EXPECT_EQ(got.y & FlagByteMask, want.y & FlagByteMask) << what << " flags " << k;
}

// A check run with the processor's wider registers allowed (where it has
// them) and again without, the setting put back after each.
template <class Check> void OnBothRegisterPaths(Check check)
{
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? (ObjectTransform::UsesWideRegisters() ? "wider registers" : "no wider registers here")
                          : "plain registers");
        // The call returns the setting that was in force, which is put back after the check.
        const bool before = ObjectTransform::AllowWideRegisters(wide);
        // An ASSERT inside the check leaves only the check itself, so the setting is restored even
        // when it fails.
        check();
        ObjectTransform::AllowWideRegisters(before);
    }
}

}

TEST(ObjectTransform, TurnsKeepFlagsAndAnglesInRange)
{
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> points;
        TPoint centre;
        // Turns are in tenths of a degree, counter-clockwise when positive.
        int32_t turn10;
        // The index of the first point of the hole to turn, or 0 for the whole object.
        int32_t holeStart;
        std::vector<TPoint> want;
        int16_t ang;
    };
    const std::vector<TPoint> line{Pt(0, 0), Pt(10, 0, Bez1Flag), Pt(20, 0, 0, CornerFlag)};
    // The outer ring has the points 0 to 3. The hole starts at index 4, where HoleFlag stands in
    // y.
    const std::vector<TPoint> holed{Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(0, 40), Pt(10, 10, 0, HoleFlag), Pt(20, 10),
                                    Pt(20, 20)};
    // In the first case the point (0, 0) lies 10 mm left of the centre (10, 0), and a quarter turn
    // takes it 10 mm below, to (10, -10). A line and an area keep angle 0, a point takes the turn
    // into its angle. Entries after the first in a point object are gaps and not positions, so
    // they must not turn.
    const Case cases[] = {
        {"90 degrees on a line, counter-clockwise", otLine, line, Pt(10, 0), 900, 0,
         {Pt(10, -10), Pt(10, 0, Bez1Flag), Pt(10, 10, 0, CornerFlag)}, 0},
        {"45 degrees about a point's position", otPoint, {Pt(5, 5)}, Pt(5, 5), 450, 0, {Pt(5, 5)}, 450},
        {"a point's gaps stay as they are", otPoint, {Pt(5, 5), TPoint{100, 200}, TPoint{900, 1000}}, Pt(0, 0), 900, 0,
         {Pt(-5, 5), TPoint{100, 200}, TPoint{900, 1000}}, 900},
        {"only the hole ring turns", otArea, holed, Pt(15, 15), 1800, 4,
         {Pt(0, 0), Pt(40, 0), Pt(40, 40), Pt(0, 40), Pt(20, 20, 0, HoleFlag), Pt(10, 20), Pt(10, 10)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The turn reads one object and writes another, so the source stays as it was made.
        const TZelkObject from = Make(c.otp, c.points, 0);
        TZelkObject o = from;
        double s = 0, co = 1;
        ObjectTransform::SinCos(c.turn10, s, co);
        ObjectTransform::TurnObject(o, from, c.centre, s, co, c.turn10, c.holeStart);
        ASSERT_EQ(o.nItem, c.want.size());
        for (size_t k = 0; k < c.want.size(); ++k)
            ExpectNear(o.Poly[k], c.want[k], c.what, k);
        if (c.otp != otPoint) {
            for (size_t k = 0; k < c.want.size(); ++k)
                EXPECT_EQ(o.Poly[k], c.want[k]) << k;   // exact for right angles
        }
        EXPECT_EQ(o.Ang, c.ang);
    }
    // Ten turns of 350 degrees stay within 16 bits and within one turn either way.
    int16_t ang = 0;
    // The sum reaches 35000, more than 16 bits can hold, so it is kept in 32.
    int32_t sum = 0;
    for (int i = 0; i < 10; ++i) {
        ang = ObjectTransform::TurnedAngle(ang, 3500);
        sum += 3500;
        EXPECT_GE(ang, -3600);
        EXPECT_LE(ang, 3600);
        // The remainder keeps the sign of the left side in C++, hence the second one. It checks
        // the direction only: after a sum of 7000, both -200 and 3400 would be right.
        EXPECT_EQ(((ang - sum) % 3600 + 3600) % 3600, 0) << i;
    }
    EXPECT_EQ(Calc::WrapToRange(3600, 3600), 3600);
    // Values outside the range move by two whole turns, 7200: 3601 becomes -3599, and -10801 needs
    // two such moves to reach 3599. Both ends, 3600 and -3600, stay as they are.
    EXPECT_EQ(Calc::WrapToRange(3601, 3600), -3599);
    EXPECT_EQ(Calc::WrapToRange(-10801, 3600), 3599);
    EXPECT_EQ(Calc::WrapToRange(-3600, 3600), -3600);
}

TEST(ObjectTransform, TurnInPlaceLeavesPointsAndTextsWhereTheyAre)
{
    struct Case {
        uint8_t otp;
        bool keepPlace;
        bool moves;
        bool angle;
    };
    // Keeping the place holds for points and unformatted texts, which then change their angle
    // alone. Formatted texts, rectangles and lines are turned about the centre even so, and a line
    // has no angle to change.
    const Case cases[] = {
        {otPoint, true, false, true},           {otUnformattedText, true, false, true},
        {otPoint, false, true, true},           {otFormattedText, true, true, true},
        {otRectangle, true, true, true},        {otLine, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.otp) * 10 + c.keepPlace);
        const std::vector<TPoint> pts = c.otp == otPoint ? std::vector<TPoint>{Pt(10, 0)}
                                                         : std::vector<TPoint>{Pt(10, 0), Pt(20, 0), Pt(20, 5), Pt(10, 5)};
        TZelkObject o = Make(c.otp, pts, 100);
        double s = 0, co = 1;
        ObjectTransform::SinCos(900, s, co);
        ObjectTransform::TurnInPlace(o, Pt(0, 0), s, co, 900, c.keepPlace);
        // The first point lies 10 mm from the centre of the turn, so a quarter turn is bound to
        // show in its position.
        EXPECT_EQ(o.Poly[0] != pts[0], c.moves);
        EXPECT_EQ(o.Ang, c.angle ? 1000 : 100);
    }
}

TEST(ObjectTransform, StretchAboutTheExtentCentreKeepsFlags)
{
    const std::vector<TPoint> square{Pt(0, 0, 0, CornerFlag), Pt(10, 0), Pt(10, 10, Bez1Flag), Pt(0, 10, 0, DashFlag),
                                     Pt(0, 0, 0, CornerFlag)};
    struct Case {
        const char* what;
        // Factors and not percentages: 2 is twice as wide, 1 leaves the height alone.
        double hx, vy;
        std::vector<TPoint> want;
    };
    // The extent's centre is (5, 5). At twice the width, x = 0 goes to 5 - 5 * 2 = -5 and x = 10
    // to 15; at half size, 0 goes to 2.5 and 10 to 7.5. The closing point has to stay equal to the
    // first.
    const Case cases[] = {
        {"200 % wide, 100 % high", 2, 1,
         {Pt(-5, 0, 0, CornerFlag), Pt(15, 0), Pt(15, 10, Bez1Flag), Pt(-5, 10, 0, DashFlag), Pt(-5, 0, 0, CornerFlag)}},
        {"50 % both ways", 0.5, 0.5,
         {Pt(2.5, 2.5, 0, CornerFlag), Pt(7.5, 2.5), Pt(7.5, 7.5, Bez1Flag), Pt(2.5, 7.5, 0, DashFlag),
          Pt(2.5, 2.5, 0, CornerFlag)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o = Make(otArea, square);
        ASSERT_TRUE(ObjectTransform::StretchAboutCentre(o, c.hx, c.vy));
        for (size_t k = 0; k < c.want.size(); ++k)
            EXPECT_EQ(o.Poly[k], c.want[k]) << k;
    }
    // Leaving the drawing area (2 m either side) is refused.
    TZelkObject big = Make(otLine, {Pt(-1000, 0), Pt(1000, 0)});
    // The ends would go to 10 m on either side of the centre.
    EXPECT_FALSE(ObjectTransform::StretchAboutCentre(big, 10, 1));
}

// The turn works on many points at a time, with the wider registers and
// without; each must come out as the rule says, bit for bit: the nearest
// whole 0.01 mm (halves to even), stopping at the ends of the coordinate
// range, flags kept. Random flagged points about random centres, some far
// out so that the turn runs past the range.
TEST(ObjectTransform, TurnedCoordinatesAreTheNearestWholeStepsBitForBit)
{
    // The rule written out for one coordinate: 2.5 steps become 2 and 3.5 become 4. The largest
    // result is 8388607 steps and the smallest -8388608, so that multiplying by 256 stays within
    // 32 bits.
    const auto step = [](double v) {
        const double steps = v / 256;
        if (steps > INT32_MAX / 256)
            return int32_t(INT32_MAX / 256) * 256;
        if (!(steps >= INT32_MIN / 256))
            return int32_t(INT32_MIN / 256) * 256;
        return int32_t(std::nearbyint(steps)) * 256;
    };
    OnBothRegisterPaths([&] {
        // The generator is seeded inside the check, so both register paths get the same points,
        // centres and angles.
        std::mt19937 rng(20261218);
        std::uniform_int_distribution<int32_t> near(-600 * Mm, 600 * Mm), far(INT32_MIN, INT32_MAX), flag(0, 255);
        std::uniform_int_distribution<int32_t> angle(-3600, 3600);
        for (int n = 0; n < 400; ++n) {
            SCOPED_TRACE(n);
            // Every fourth round draws its points from the whole range of 32 bits, so that turned
            // coordinates run into the limits.
            const bool wide = n % 4 == 3;
            std::vector<TPoint> pts;
            // The count runs from 1 to 40, so objects shorter than one group of points and
            // leftovers after the last full group are covered.
            for (int k = 0; k < 1 + n % 40; ++k)
                pts.push_back({((wide ? far(rng) : near(rng)) & CoordinateMask) | flag(rng),
                               ((wide ? far(rng) : near(rng)) & CoordinateMask) | flag(rng)});
            TZelkObject o = Make(otLine, pts);
            // Every fiftieth round takes a right angle, from 0 to 2700 in turn, where sine and
            // cosine are 0 or 1 in size.
            const int32_t a = n % 50 == 0 ? 900 * (n / 50 % 4) : angle(rng);
            // The centre is not masked, so it generally lies between two steps and the rounding
            // has real work to do.
            const TPoint c{near(rng), near(rng)};
            double s = 0, co = 1;
            ObjectTransform::SinCos(a, s, co);
            TZelkObject into = Make(otLine, std::vector<TPoint>(pts.size(), TPoint{}));
            // This has to come before the turn in place, which overwrites the points in o. The
            // target starts with zeros, so its flags can only have come from the source.
            ObjectTransform::TurnObject(into, o, c, s, co, a, 0);
            ObjectTransform::TurnInPlace(o, c, s, co, a, false);
            for (size_t k = 0; k < pts.size(); ++k) {
                // The flags are taken off before the arithmetic and put back from the original
                // point afterwards; left in, they would shift a position by up to almost one step.
                const double dx = double(pts[k].x & CoordinateMask) - c.x, dy = double(pts[k].y & CoordinateMask) - c.y;
                const TPoint want{step(c.x + dx * co - dy * s) | (pts[k].x & FlagByteMask),
                                  step(c.y + dy * co + dx * s) | (pts[k].y & FlagByteMask)};
                ASSERT_EQ(o.Poly[k], want) << k;
                ASSERT_EQ(into.Poly[k], want) << k;
            }
        }
    });
}

// The stretch of a whole object in one pass, with the wider registers and
// without, gives what its three steps give (less the centre, scaled, plus
// the centre), bit for bit, and refuses what they refuse: random flagged
// lines, areas, rectangles and points with gaps, placed anywhere up to the
// edge of the drawing area, factors of 10 to 1000 %, and a mirroring factor.
TEST(ObjectTransform, StretchInOnePassIsTheThreeSteps)
{
    OnBothRegisterPaths([] {
        std::mt19937 rng(1812);
        // Centres lie anywhere in the drawing area, so many objects are near enough to its edge
        // for a stretch to be refused.
        std::uniform_int_distribution<int32_t> place(DrawingAreaMin, DrawingAreaMax), flag(0, 255);
        std::uniform_int_distribution<int32_t> size(1, 200 * Mm), percent(10, 1000);
        const uint8_t types[] = {otLine, otArea, otRectangle, otPoint};
        int refused = 0;
        for (int n = 0; n < 2000; ++n) {
            SCOPED_TRACE(n);
            const uint8_t otp = types[n % 4];
            const int32_t cx = place(rng), cy = place(rng), w = size(rng);
            std::uniform_int_distribution<int32_t> around(-w, w);
            std::vector<TPoint> pts;
            // A rectangle has its four corners; the other types get 1 to 30 points, which for a
            // point object means a position followed by gaps. The sums are made in 64 bits and
            // clamped, because a centre near the edge plus the distance may not fit into 32.
            for (int k = 0; k < (otp == otRectangle ? 4 : 1 + n % 30); ++k)
                pts.push_back({int32_t(std::clamp<int64_t>(int64_t(cx) + around(rng), INT32_MIN, INT32_MAX) & CoordinateMask)
                                   | flag(rng),
                               int32_t(std::clamp<int64_t>(int64_t(cy) + around(rng), INT32_MIN, INT32_MAX) & CoordinateMask)
                                   | flag(rng)});
            // The negative factor mirrors the object from left to right while it widens it to 150
            // %.
            const double hx = n % 97 == 0 ? -1.5 : percent(rng) / 100.0, vy = percent(rng) / 100.0;
            TZelkObject once = Make(otp, pts), steps = Make(otp, pts);
            // The centre is taken before the first step, since the steps change the points it
            // comes from.
            const TPoint c = steps.GetCentroidFromCoordinatesExtent();
            // The first step that refuses ends the chain and leaves the object half changed. That
            // is why the points are compared only when all three went through.
            const bool want = steps.MoveObject(-c.x, -c.y) && steps.Enlarge(hx, vy) && steps.MoveObject(c.x, c.y);
            ASSERT_EQ(ObjectTransform::StretchAboutCentre(once, hx, vy), want);
            if (!want) {
                ++refused;
                continue;
            }
            for (uint32_t k = 0; k < steps.nItem; ++k)
                ASSERT_EQ(once.Poly[k], steps.Poly[k]) << k;
        }
        // Both ways were tried.
        EXPECT_GT(refused, 100);
        EXPECT_LT(refused, 1900);
    });
}

TEST(ObjectTransform, DistributeTargetsAndOrder)
{
    struct Case {
        const char* what;
        std::vector<int32_t> centres;
        std::vector<uint32_t> order;
        // Targets go by rank and not by object. In the first case object 2, with its centre at
        // 300, is second in the order and gets the target 450.
        std::vector<int32_t> targets;
    };
    // The outer centres stay, and the others are spaced evenly between them. For five objects from
    // 0 to 10 the spacing is 2.5, so 2.5 becomes 2 and 7.5 becomes 8; for four it is 3.33, which
    // gives 3 and 7.
    const Case cases[] = {
        {"three", {0, 900, 300}, {0, 2, 1}, {0, 450, 900}},
        {"five, halves to the even neighbour", {10, 3, 0, 7, 1}, {2, 4, 1, 3, 0}, {0, 2, 5, 8, 10}},
        {"ties keep the object order", {5, 0, 5, 10}, {1, 0, 2, 3}, {0, 3, 7, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ObjectTransform::DistributeOrder(c.centres), c.order);
        const int32_t low = *std::min_element(c.centres.begin(), c.centres.end());
        const int32_t high = *std::max_element(c.centres.begin(), c.centres.end());
        for (uint32_t i = 0; i < c.targets.size(); ++i)
            EXPECT_EQ(ObjectTransform::DistributeTarget(i, uint32_t(c.targets.size()), low, high), c.targets[i]) << i;
    }
}

TEST(ObjectTransform, InterpolationTakesTheFlagsOfTheObjectItStartsFrom)
{
    const TDPoly first{Pt(0, 0), Pt(10, 0, 0, DashFlag)};
    const TDPoly second{Pt(0, 40, Bez1Flag), Pt(10, 40, 0, CornerFlag)};
    TZelkObject o = Make(otLine, {second[0], second[1]});
    // Three quarters of the way from y = 0 to y = 40 is 30. The object was made from the second
    // set of points, so their flags stay and DashFlag of the first set does not appear.
    ObjectTransform::InterpolateCoordinates(o, first, second, 2, 0.75);
    EXPECT_EQ(o.Poly[0], Pt(0, 30, Bez1Flag));
    EXPECT_EQ(o.Poly[1], Pt(10, 30, 0, CornerFlag));
    struct Case {
        // N is the number of objects put in between and k the one asked for, counted back from a2.
        // With 0, 900 and N = 3 the spacing is 900 / 4 = 225, so k = 1 gives 675 and k = 3 gives
        // 225.
        int32_t a1, a2, N, k, want;
    };
    const Case cases[] = {
        {0, 900, 1, 1, 450}, {0, 900, 3, 1, 675}, {0, 900, 3, 2, 450}, {0, 900, 3, 3, 225},
        {0, 5, 1, 1, 2},   // 2.5 rounds to the even neighbour
        {100, -100, 3, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectTransform::InterpolatedAngle(c.a1, c.a2, c.N, c.k), c.want) << c.N << ' ' << c.k;
}

namespace {

// A python with shapely, or empty.
QString ShapelyPython()
{
    // The system's interpreter is tried first, then whichever one the search path finds; the first
    // that can import the module is taken.
    for (const QString& p : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess q;
        q.start(p, {QStringLiteral("-c"), QStringLiteral("import shapely.affinity")});
        // A missing module ends python with a code other than 0. The code is looked at only after
        // a normal end, since it means nothing after a crash.
        if (q.waitForFinished(ZelkTest::WaitMs) && q.exitStatus() == QProcess::NormalExit && q.exitCode() == 0)
            return p;
    }
    return QString();
}

}

TEST(ObjectTransform, TurnsAndScalesAgreeWithShapely)
{
    const QString python = ShapelyPython();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with shapely is not installed";
    std::mt19937 rng(20261218);
    std::uniform_int_distribution<int32_t> coord(-400 * Mm, 400 * Mm);
    std::uniform_int_distribution<int32_t> angle(-3600, 3600);
    std::uniform_int_distribution<int32_t> percent(10, 1000);
    // Each line of the script's input: kind, parameters, centre, coordinates; it prints the result.
    QString input;
    std::vector<TZelkObject> ours;
    for (int n = 0; n < 60; ++n) {
        std::vector<TPoint> pts;
        const int count = 3 + n % 7;
        for (int k = 0; k < count; ++k)
            pts.push_back({coord(rng) & CoordinateMask, coord(rng) & CoordinateMask});
        // The first point is repeated at the end, so the ring is closed.
        pts.push_back(pts.front());
        TZelkObject o = Make(otArea, pts);
        QString line;
        if (n % 2 == 0) {
            const int32_t a = angle(rng);
            const TPoint c = ObjectTransform::RectCentre(coord(rng), coord(rng), coord(rng), coord(rng));
            double s = 0, co = 1;
            ObjectTransform::SinCos(a, s, co);
            // Source and target are the same object here, so the turn must also work when it
            // overwrites what it reads.
            ObjectTransform::TurnObject(o, o, c, s, co, a, 0);
            // Seventeen digits carry a double over without loss. Shapely takes degrees,
            // counter-clockwise when positive, hence the division by 10.
            line = QStringLiteral("r %1 %2 %3").arg(a / 10.0, 0, 'g', 17).arg(c.x).arg(c.y);
        } else {
            const double hx = percent(rng) / 100.0, vy = percent(rng) / 100.0;
            const TPoint c = o.GetCentroidFromCoordinatesExtent();
            // Coordinates kept within reach of the drawing area for 1000 %.
            for (uint32_t k = 0; k < o.nItem; ++k)
                o.Poly[k] = {(o.Poly[k].x / 1024) & CoordinateMask, (o.Poly[k].y / 1024) & CoordinateMask};
            // The centre is worked out again from the reduced points, because the stretch uses the
            // extent of the object it is given.
            const TPoint c2 = o.GetCentroidFromCoordinatesExtent();
            (void)c;
            line = QStringLiteral("s %1 %2 %3 %4").arg(hx, 0, 'g', 17).arg(vy, 0, 'g', 17).arg(c2.x).arg(c2.y);
            // The points are written out before the stretch changes them, as the script has to
            // start from the same ones.
            for (uint32_t k = 0; k < o.nItem; ++k)
                line += QStringLiteral(" %1 %2").arg(o.Poly[k].x).arg(o.Poly[k].y);
            EXPECT_TRUE(ObjectTransform::StretchAboutCentre(o, hx, vy));
            input += line + QLatin1Char('\n');
            ours.push_back(o);
            continue;
        }
        // The turned object no longer has its original points, so the script gets them from pts.
        for (const TPoint& p : pts)
            line += QStringLiteral(" %1 %2").arg(p.x).arg(p.y);
        input += line + QLatin1Char('\n');
        // The objects are collected in the order of the input lines, which is how each is matched
        // with its line of output.
        ours.push_back(o);
    }
    // A line string gives its points back in the order and number it got them, closing point
    // included, so they can be compared one by one.
    const QString script = QStringLiteral(
        "import sys\n"
        "from shapely.geometry import LineString\n"
        "from shapely import affinity\n"
        "for line in sys.stdin:\n"
        "    f = line.split()\n"
        "    if f[0] == 'r':\n"
        "        a, cx, cy = float(f[1]), float(f[2]), float(f[3]); xy = f[4:]\n"
        "    else:\n"
        "        hx, vy, cx, cy = float(f[1]), float(f[2]), float(f[3]), float(f[4]); xy = f[5:]\n"
        "    g = LineString([(float(xy[i]), float(xy[i + 1])) for i in range(0, len(xy), 2)])\n"
        "    g = affinity.rotate(g, a, origin=(cx, cy)) if f[0] == 'r' else affinity.scale(g, hx, vy, origin=(cx, cy))\n"
        "    print(' '.join('%.3f %.3f' % p for p in g.coords))\n");
    QProcess q;
    q.start(python, {QStringLiteral("-c"), script});
    ASSERT_TRUE(q.waitForStarted(ZelkTest::WaitMs));
    q.write(input.toUtf8());
    // The script reads until its input ends; without this it would wait for more and never finish.
    q.closeWriteChannel();
    ASSERT_TRUE(q.waitForFinished(ZelkTest::WaitMs));
    ASSERT_EQ(q.exitCode(), 0) << q.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(q.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(size_t(lines.size()), ours.size());
    for (size_t n = 0; n < ours.size(); ++n) {
        const QStringList f = lines[int(n)].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Two numbers for each point; a shorter line would make the reading below run past its
        // end.
        ASSERT_EQ(size_t(f.size()), 2 * size_t(ours[n].nItem)) << n;
        for (uint32_t k = 0; k < ours[n].nItem; ++k) {
            const double x = f[int(2 * k)].toDouble(), y = f[int(2 * k + 1)].toDouble();
            // Within one 0.01 mm step of the exact image.
            EXPECT_LE(std::fabs((ours[n].Poly[k].x & CoordinateMask) - x), 256.0) << n << ' ' << k;
            EXPECT_LE(std::fabs((ours[n].Poly[k].y & CoordinateMask) - y), 256.0) << n << ' ' << k;
        }
    }
}
