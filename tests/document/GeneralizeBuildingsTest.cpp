// Generalize buildings: rectangles of the same scaled area along the longest
// edge for each object, one rectangle or a series for all selected areas
// (only the areas go), the thinning of vertices with its report, the stored
// settings, undo, and Shapely's areas of the outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <QDir>
#include <QFile>

#include "document/BuildingsFixture.h"
#include "document/GeneralizeBuildings.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"

namespace {

using namespace ZelkTest;

constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = Pi / 180;

// The coordinates become double before the subtraction, so that two far-apart points cannot
// overflow int32_t.
double Direction(TPoint a, TPoint b) { return std::atan2(double(b.y) - a.y, double(b.x) - a.x); }
double Distance(TPoint a, TPoint b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }
double OffHalf(double a, double b) { return Calc::NormalizeAngleRadHalf(a - b); }

// In (0.01 mm)², from the pure coordinates.
double Area(const std::vector<TPoint>& p)
{
    TDPoly poly(p.begin(), p.end());
    // The sign of a computed area can depend on the direction of the outline, so the size alone is
    // compared.
    return std::fabs(AreaCalc::GetPolyArea(poly, int32_t(poly.size()), 0));
}
// Adds up the edges between neighbouring points only, so a ring must repeat its first point to be
// measured in full. The result is in map units, unlike that of Area. Writing i + 1 < size keeps an
// empty list from wrapping the unsigned count.
double Perimeter(const std::vector<TPoint>& p)
{
    double s = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        s += std::hypot(double(p[i + 1].x) - p[i].x, double(p[i + 1].y) - p[i].y);
    return s;
}

// A closed ring of five points around the centre (cx, cy), in mm, turned by angle in radians. Its
// first edge runs in the direction of angle, which the tests use as the expected direction.
std::vector<TPoint> Square(double cx, double cy, double side, double angle = 0)
{
    std::vector<TPoint> out;
    for (auto [x, y] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}, {-0.5, -0.5}})
        out.push_back(P(cx + side * (x * std::cos(angle) - y * std::sin(angle)),
                        cy + side * (x * std::sin(angle) + y * std::cos(angle))));
    return out;
}

// A closed ring of 30 × 10 and 10 × 15 mm, so 450 mm² in all. Its longest edge is the 30 mm one
// along x.
std::vector<TPoint> LShape()
{
    return {P(0, 0), P(30, 0), P(30, 10), P(10, 10), P(10, 25), P(0, 25), P(0, 0)};
}

class GeneralizeBuildingsTest : public TBuildingsFixture {
protected:
    void SetUp() override
    {
        TBuildingsFixture::SetUp();
        Opened.clear();
        // Puts the report's name on a list instead of opening the report. Opened is static and
        // outlives a test, so it is emptied first.
        GeneralizeBuildings::Hooks().OpenReport = [](const QString& name) { Opened.push_back(name); };
    }
    void TearDown() override
    {
        // The hooks are shared by the whole program, so they are put back to empty, and the report
        // file is removed, before another test runs.
        GeneralizeBuildings::Hooks() = {};
        QFile::remove(GeneralizeBuildings::ReportFileName());
        TBuildingsFixture::TearDown();
    }
    // The rectangles appended after index first.
    std::vector<uint32_t> NewAbove(uint32_t first)
    {
        std::vector<uint32_t> out;
        for (const uint32_t l : Live())
            if (l > first)
                out.push_back(l);
        return out;
    }
    // The midpoint between opposite corners 0 and 2, which needs a rectangle in ring order. The
    // sum is made in int64_t because two large coordinates can exceed int32_t.
    static TPoint Centre(const std::vector<TPoint>& p)
    {
        return {int32_t((int64_t(p[0].x) + p[2].x) / 2), int32_t((int64_t(p[0].y) + p[2].y) / 2)};
    }
    static inline std::vector<QString> Opened;
};

TEST_F(GeneralizeBuildingsTest, EachObjectBecomesARectangleOfItsArea)
{
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> in;
        int32_t factor;
        uint32_t vertices;
        double longest;   // direction of the longest edge
    };
    std::vector<TPoint> line = LShape();
    // Without the closing point the outline is an open line of six points, and its rectangle must
    // stay open with four vertices.
    line.pop_back();
    std::vector<TPoint> turned;
    // The points are already in map units, but P is called with mm throughout, so the turned
    // values are divided by Mm before the shift of 40 mm.
    for (const TPoint& p : LShape())
        turned.push_back(P((p.x * std::cos(0.5) - p.y * std::sin(0.5)) / Mm + 40,
                           (p.x * std::sin(0.5) + p.y * std::cos(0.5)) / Mm + 40));
    const std::vector<Case> cases = {
        {"an L-shaped area at 100 %", otArea, LShape(), 100, 5, 0},
        {"a turned L-shape at 150 %", otArea, turned, 150, 5, 0.5},
        {"an open line", otLine, line, 100, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = Add(c.otp, c.in);
        LRect extent{};
        // Taken before the call, because the object is changed in place and its old outline is
        // gone afterwards.
        Stored(l).GetCoordinatesExtent(extent, 0);
        Select({l});
        GeneralizeBuildings::GeneralizeSelectedObjects(0, c.factor, 1);
        const TZelkObject o = Stored(l);
        ASSERT_EQ(o.nItem, c.vertices);
        const std::vector<TPoint> p = PurePoints(l);
        // Corners 1 and 2 flagged; the fourth only when closed.
        EXPECT_TRUE(o.IsNotCornerFlag(0));
        EXPECT_TRUE(o.IsCornerFlag(1));
        EXPECT_TRUE(o.IsCornerFlag(2));
        EXPECT_EQ(o.IsCornerFlag(3), c.vertices == 5);
        std::vector<TPoint> ring = p;
        if (c.vertices == 5)
            EXPECT_EQ(p[4], p[0]);
        else
            ring.push_back(p[0]);
        // For the L-shape of 450 mm² a factor of 150 asks for 675 mm².
        const double area = Area(c.in) * c.factor / 100;
        // Perimeter / 256 is the perimeter in units of 0.01 mm, so the tolerance matches a shift
        // of the outline by 0.01 mm all round, about what rounding the corners can cost.
        EXPECT_NEAR(Area(ring), area, Perimeter(ring) / 256) << "within 0.01 mm × perimeter";
        EXPECT_NEAR(OffHalf(Direction(p[0], p[1]), c.longest), 0, 0.002);
        // About the centre of the outline's extent.
        const TPoint m = Centre(p);
        // 512 map units are 0.02 mm.
        EXPECT_NEAR(m.x, (double(extent.x1) + extent.x2) / 2, 512);
        EXPECT_NEAR(m.y, (double(extent.y1) + extent.y2) / 2, 512);
        // The cases share one map, and an object left selected would be generalized again with the
        // next one.
        ObjectIteration::DeselectAllObjects();
        SingleSelectedObject = 0;
    }
}

TEST_F(GeneralizeBuildingsTest, RectangleAreasMatchShapely)
{
    const QJsonArray cases = Fixture()[QStringLiteral("rectangles")].toArray();
    // Stops the test if the list is missing or too short. With no cases the loop would pass
    // without checking a thing.
    ASSERT_GE(cases.size(), 20);
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        SCOPED_TRACE(c[QStringLiteral("shape")].toString().toStdString());
        const uint32_t l = Add(otArea, RingOf(c[QStringLiteral("ring")].toArray()));
        Select({l});
        const int32_t factor = c[QStringLiteral("factor")].toInt();
        GeneralizeBuildings::GeneralizeSelectedObjects(0, factor, 1);
        const std::vector<TPoint> p = PurePoints(l);
        ASSERT_EQ(p.size(), 5u);
        // Shapely's area is in map units²; 0.01 mm is 256 map units.
        const double expected = c[QStringLiteral("area")].toDouble() * factor / 100;
        // Area gives (0.01 mm)², and 0.01 mm is 256 map units, so the factor is 256² = 65536. The
        // tolerance below is again 0.01 mm times the perimeter, in map units.
        const double ours = Area(p) * 65536;
        EXPECT_NEAR(ours, expected, 256 * Perimeter(p));
        ObjectIteration::DeselectAllObjects();
        SingleSelectedObject = 0;
    }
}

TEST_F(GeneralizeBuildingsTest, AllInOneFollowsARowOrTheMeanEdgeDirection)
{
    struct Case {
        const char* what;
        std::vector<std::vector<TPoint>> areas;
        double angle;   // of the rectangle's first edge
    };
    // The row runs at 20° while its squares are turned by 5°, so the result shows which of the two
    // directions was followed.
    const double row = 20 * Deg;
    std::vector<std::vector<TPoint>> inRow, scattered;
    for (int k = 0; k < 3; ++k)
        inRow.push_back(Square(10 + 12 * k * std::cos(row), 10 + 12 * k * std::sin(row), 6 + k, 5 * Deg));
    // Edges at 10° and 30° (areas 36 and 64 mm²), centroids not in a row.
    scattered = {Square(0, 0, 6, 10 * Deg), Square(20, 5, 8, 30 * Deg), Square(5, 30, 8, 30 * Deg)};
    // The edge directions weighted by area: (360 + 1920 + 1920) / 164 is about 25.6°, clearly
    // apart from both 10° and 30°.
    const double mean = (36 * 10 + 64 * 30 + 64 * 30) / 164.0 * Deg;
    const std::vector<Case> cases = {
        {"three in a row", inRow, row},
        {"scattered", scattered, mean},
        {"one area among lines", {Square(0, 0, 10, 25 * Deg)}, 25 * Deg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> chosen;
        double total = 0, cx = 0, cy = 0;
        // Starts inside out, so that the first extent replaces all four limits.
        LRect all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const auto& a : c.areas) {
            chosen.push_back(Add(otArea, a));
            const double s = Area(a);
            total += s;
            LRect e{};
            Stored(chosen.back()).GetCoordinatesExtent(e, 0);
            all = {std::min(all.x1, e.x1), std::min(all.y1, e.y1), std::max(all.x2, e.x2), std::max(all.y2, e.y2)};
            // Each extent's centre counts by its area. Divided by total below, this gives the
            // centre expected for the new rectangle.
            cx += (double(e.x1) + e.x2) / 2 * s;
            cy += (double(e.y1) + e.y2) / 2 * s;
        }
        // The line is selected along with the areas to show that it neither adds to the rectangle
        // nor goes with them.
        const uint32_t line = Add(otLine, {P(-20, -20), P(-10, -20)});
        chosen.push_back(line);
        // Taken once the sources are in place, so that NewAbove finds just what the call appends.
        const uint32_t last = Kmd->nIndex;
        Select(chosen);
        GeneralizeBuildings::GeneralizeSelectedObjects(1, 100, 1);
        const std::vector<uint32_t> made = NewAbove(last);
        ASSERT_EQ(made.size(), 1u);
        const std::vector<TPoint> p = PurePoints(made[0]);
        ASSERT_EQ(p.size(), 5u);
        // The first edge, along the row or the mean edge direction, takes
        // the extent's width and the second its height.
        EXPECT_NEAR(OffHalf(Direction(p[0], p[1]), c.angle), 0, 0.003);
        // Compared as a ratio, because the total area sets the size while the extent gives only
        // the shape.
        EXPECT_NEAR(Distance(p[0], p[1]) / Distance(p[1], p[2]),
                    (double(all.x2) - all.x1) / (double(all.y2) - all.y1), 0.02);
        EXPECT_NEAR(Area(p), total, Perimeter(p) / 256);
        const TPoint m = Centre(p);
        EXPECT_NEAR(m.x, cx / total, 1024);
        EXPECT_NEAR(m.y, cy / total, 1024);
        // The areas went into the rectangle; the line stays as it was.
        for (size_t k = 0; k + 1 < chosen.size(); ++k)
            EXPECT_FALSE(Kmd->Entry(chosen[k])->IsLive());
        EXPECT_TRUE(Kmd->Entry(line)->IsLive());
        EXPECT_EQ(SelectedObjectCount, 0u);
        // Clears the map, so that the next case does not start among the objects of this one.
        for (const uint32_t l : Live())
            Kmd->DeleteObject(l);
    }
}

TEST_F(GeneralizeBuildingsTest, ASeriesLiesAlongTheFirstToLastDirection)
{
    std::vector<uint32_t> chosen;
    for (int k = 0; k < 3; ++k)
        chosen.push_back(Add(otArea, Square(10 + 15 * k, 10 + 5 * k, 6)));
    const uint32_t last = Kmd->nIndex;
    Select(chosen);
    // Option 3 with a count of 3 makes a series. The new rectangles must come in the order of the
    // direction, since the first and last are compared by place below.
    GeneralizeBuildings::GeneralizeSelectedObjects(3, 100, 3);
    const std::vector<uint32_t> made = NewAbove(last);
    ASSERT_EQ(made.size(), 3u);
    const TPoint first = Centre(PurePoints(made[0])), middle = Centre(PurePoints(made[1])),
                 end = Centre(PurePoints(made[2]));
    // Equal areas: the weighted centre is the middle square's centre.
    EXPECT_NEAR(middle.x, 25.0 * Mm, 512);
    EXPECT_NEAR(middle.y, 15.0 * Mm, 512);
    // ±1.5 L from it, L the first-to-last distance over 3.5.
    const double L = std::hypot(30.0, 10.0) / 3.5 * Mm, e = std::atan2(10.0, 30.0);
    EXPECT_NEAR(first.x, middle.x - 1.5 * L * std::cos(e), 768);
    EXPECT_NEAR(first.y, middle.y - 1.5 * L * std::sin(e), 768);
    EXPECT_NEAR(end.x, middle.x + 1.5 * L * std::cos(e), 768);
    EXPECT_NEAR(end.y, middle.y + 1.5 * L * std::sin(e), 768);
}

TEST_F(GeneralizeBuildingsTest, WithoutAnAreaNothingChanges)
{
    const uint32_t a = Add(otLine, {P(0, 0), P(10, 0)});
    const uint32_t b = Add(otPoint, {P(5, 5)});
    Select({a, b});
    const std::vector<QByteArray> before = Bytes();
    // Called directly to see its return value. A refusal must also leave no undo step behind, or
    // the user could undo an action that did nothing.
    EXPECT_FALSE(GeneralizeBuildings::ReplaceAllPolyWithOneRectangle(100, 1));
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(GeneralizeBuildingsTest, UndoGivesEveryAreaBack)
{
    std::vector<uint32_t> chosen = {Add(otArea, Square(0, 0, 6)), Add(otArea, LShape()),
                                    Add(otLine, {P(0, 0), P(10, 0)})};
    const std::vector<QByteArray> before = Bytes();
    Select(chosen);
    GeneralizeBuildings::GeneralizeSelectedObjects(3, 100, 2);
    const std::vector<QByteArray> after = Bytes();
    // The two areas keep their places when they are deleted, so the list grows by exactly the two
    // new rectangles, at positions 3 and 4.
    ASSERT_EQ(after.size(), before.size() + 2);
    Undo::MakeUndo();
    std::vector<QByteArray> undone = Bytes();
    ASSERT_EQ(undone.size(), after.size());
    // The two rectangles are gone again; every other object is as it was.
    EXPECT_EQ(undone[3], QByteArray(1, 0));
    EXPECT_EQ(undone[4], QByteArray(1, 0));
    undone.resize(3);
    EXPECT_EQ(undone, before);
    Undo::MakeRedo();
    EXPECT_EQ(Bytes(), after);
}

TEST_F(GeneralizeBuildingsTest, SimplificationReportsEachObjectThatLostVertices)
{
    // Texts come out as their keys here, so the report's first line can be compared whatever the
    // language.
    TKeysAsTexts keys;
    // Nearly straight runs lose their middle vertices; the square loses none.
    const uint32_t a = Add(otLine, {P(0, 0), P(10, 0.001), P(20, 0), P(30, 0.002), P(40, 0)});
    const uint32_t b = Add(otArea, Square(50, 50, 10));
    const uint32_t c = Add(otArea, {P(0, 0), P(10, 0), P(20, 0.001), P(20, 10), P(0, 10), P(0, 0)});
    Select({a, b, c});
    const QString name = GeneralizeBuildings::GeneralizeSelectedObjects(5, 1, true, false, false);
    // The returned name must be the one TearDown removes, or the report would stay behind in the
    // temporary folder.
    ASSERT_EQ(name, GeneralizeBuildings::ReportFileName());
    EXPECT_TRUE(name.startsWith(Platform::TempFolder()));
    EXPECT_EQ(Opened, std::vector<QString>{name});
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // The lines are read by number below, so a short report has to stop the test here.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("s_Report: s_TopologyGeneralizeBuildings"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("object index\tremoved vertices\tremaining vertices"));
    // The columns are the index, the vertices removed and those left: 5 points become 2 here, and
    // 6 become 5 for c. The square lost none, so its line is missing and c follows directly.
    EXPECT_EQ(lines[3], QStringLiteral("%1\t3\t2").arg(a));
    EXPECT_EQ(lines[4], QStringLiteral("%1\t1\t5").arg(c));
    EXPECT_EQ(Stored(a).nItem, 2u);
    EXPECT_EQ(Stored(b).nItem, 5u);
    Undo::MakeUndo();
    EXPECT_EQ(Stored(a).nItem, 5u);
}

TEST_F(GeneralizeBuildingsTest, SettingsKeepTheirDefaultsAndComeBack)
{
    // Nothing has been saved to this map yet, so these are the defaults. The factor and the count
    // start at 100 and 1 rather than 0.
    const GeneralizeBuildings::TSettings none = GeneralizeBuildings::LoadDataFromParameterStrings(*Kmd);
    EXPECT_EQ(none.GenType, 0);
    EXPECT_EQ(none.RectangleOption, 0);
    EXPECT_FALSE(none.DeleteByAngle);
    EXPECT_EQ(none.AngleLimit, 1);
    EXPECT_EQ(none.Tolerance, 0);
    EXPECT_EQ(none.AreaFactor, 100);
    EXPECT_EQ(none.NumRectangles, 1);
    GeneralizeBuildings::TSettings s;
    s.GenType = 1;
    s.RectangleOption = 3;
    s.DeleteByAngle = true;
    s.AngleLimit = 7;
    s.Tolerance = 35;
    s.KeepCorner = true;
    s.KeepDash = true;
    s.AreaFactor = 150;
    s.NumRectangles = 4;
    GeneralizeBuildings::SaveDataToParameterStrings(*Kmd, s);
    // Each setting is a tab, one letter and its value, with true written as 1, so a tolerance of
    // 35 becomes "\tt35". The letters and their order are compared exactly, which keeps the stored
    // form from changing unnoticed.
    EXPECT_EQ(Kmd->GeneralizePar, QStringLiteral("\tg1\tr3\ta1\tc7\tt35\ti1\tj1\tf150\tn4"));
    // Reads the string just stored in the map, so that saving and loading are checked against each
    // other.
    const GeneralizeBuildings::TSettings back = GeneralizeBuildings::LoadDataFromParameterStrings(*Kmd);
    EXPECT_EQ(back.RectangleOption, 3);
    EXPECT_EQ(back.Tolerance, 35);
    EXPECT_EQ(back.AreaFactor, 150);
    EXPECT_EQ(back.NumRectangles, 4);
    EXPECT_TRUE(back.KeepDash);
}

}
