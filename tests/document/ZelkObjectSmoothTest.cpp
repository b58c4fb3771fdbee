// Smoothing, generalising and the validity checks of the map object.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/Index.h"
#include "languages/Strings.h"
#include "document/ZelkObject.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace {

// One whole step of a stored coordinate. The low byte of x and y is where flags such as HoleFlag
// sit, so test positions are multiples of 256; a smoothing tolerance of 5 means 5 * 256 = 1,280 in
// these values.
constexpr int32_t ZelkObjectSmoothU = 256;

// Init gets a count of 0, so the object holds exactly the points given, in their order and with
// whatever flags they carry. An empty list gives an empty object for the caller to fill.
TZelkObject ZelkObjectSmoothMake(uint8_t otp, std::initializer_list<TPoint> pts)
{
    TZelkObject o;
    o.Init(101000, otp, 0, 0);
    for (const TPoint& p : pts)
        o.AddPoint(p);
    return o;
}

// Poly is allocated far larger than the points in use, so only its first nItem entries are copied
// out for comparison.
std::vector<TPoint> ZelkObjectSmoothPoints(const TZelkObject& o) { return {o.Poly.begin(), o.Poly.begin() + o.nItem}; }

// Smooth depends on these two program-wide settings, so a test that changes them must put them
// back. The values are taken when the guard is created, which is why it has to stand ahead of the
// first assignment. The destructor also runs when an ASSERT leaves the test early.
struct TSmoothGuard {
    int32_t Hole = SelectedHoleIndex;
    int32_t Tolerance = SmoothDouglasPeuckerTolerance;
    ~TSmoothGuard()
    {
        SelectedHoleIndex = Hole;
        SmoothDouglasPeuckerTolerance = Tolerance;
    }
};

}

// The result says whether the type can be smoothed, not whether anything was removed: the point
// object answers false and keeps three collinear points, while the two-point line answers true
// with nothing to drop.
TEST(ZelkObjectSmooth, TypesAndShortLines)
{
    TSmoothGuard guard;
    SelectedHoleIndex = 0;
    TZelkObject point = ZelkObjectSmoothMake(otPoint, {{0, 0}, {ZelkObjectSmoothU, 0}, {2 * ZelkObjectSmoothU, 0}});
    // No change of direction exceeds 180 degrees, so an angle tolerance of 181 never keeps a
    // vertex and leaves the decision to the other rules.
    EXPECT_FALSE(point.Smooth(50, 181, false, -1));
    EXPECT_EQ(point.nItem, 3u);
    TZelkObject two = ZelkObjectSmoothMake(otLine, {{0, 0}, {ZelkObjectSmoothU, 0}});
    EXPECT_TRUE(two.Smooth(50, 181, false, -1));
    EXPECT_EQ(two.nItem, 2u);
}

// Smooth may drop an inner vertex only if no rule protects it: a corner or dash flag, a change of
// virtual gap, the angle, the distance from the simplified line or, on request, the curvature.
TEST(ZelkObjectSmooth, VertexRules)
{
    TSmoothGuard guard;
    SelectedHoleIndex = 0;
    struct Case {
        const char* what;
        std::vector<TPoint> pts;
        int32_t tolerance, angle;
        bool keepCurvature;
        // Points that remain, both ends included; 2 means every inner vertex went.
        size_t left;
    };
    // In the two angle rows the line turns by 45 degrees at a vertex about 44.7 units from the
    // chord (10,000 / 223.6), inside the tolerance of 50. Distance alone would drop it, so the
    // angle decides: 45 keeps it, 46 does not. The long bends are 4 units off, below 5, and only
    // keepCurvature saves them; the last row bends the same way in steps of 5 units, where that
    // switch has no effect.
    const Case cases[] = {
        {"collinear middle goes", {{0, 0}, {100 * ZelkObjectSmoothU, 0}, {200 * ZelkObjectSmoothU, 0}}, 5, 181, false, 2},
        {"collinear middle with corner stays", {{0, 0}, {100 * ZelkObjectSmoothU, CornerFlag}, {200 * ZelkObjectSmoothU, 0}}, 5, 181, false, 3},
        {"collinear middle with dash stays", {{0, 0}, {100 * ZelkObjectSmoothU, DashFlag}, {200 * ZelkObjectSmoothU, 0}}, 5, 181, false, 3},
        {"gap change stays", {{0, 0}, {100 * ZelkObjectSmoothU | VirtualGapFlag, 0}, {200 * ZelkObjectSmoothU, 0}}, 5, 181, false, 3},
        {"deflection equal to the angle tolerance stays", {{0, 0}, {100 * ZelkObjectSmoothU, 0}, {200 * ZelkObjectSmoothU, 100 * ZelkObjectSmoothU}}, 50, 45, false, 3},
        {"deflection below the angle tolerance goes", {{0, 0}, {100 * ZelkObjectSmoothU, 0}, {200 * ZelkObjectSmoothU, 100 * ZelkObjectSmoothU}}, 50, 46, false, 2},
        {"far vertex stays", {{0, 0}, {100 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU}, {200 * ZelkObjectSmoothU, 0}}, 5, 181, false, 3},
        // Bending turns between two long segments: kept only when asked to.
        {"turning bend goes", {{0, 0}, {100 * ZelkObjectSmoothU, 4 * ZelkObjectSmoothU}, {200 * ZelkObjectSmoothU, 0}, {300 * ZelkObjectSmoothU, -4 * ZelkObjectSmoothU}, {400 * ZelkObjectSmoothU, 0}}, 5, 181, false, 2},
        {"turning bend kept", {{0, 0}, {100 * ZelkObjectSmoothU, 4 * ZelkObjectSmoothU}, {200 * ZelkObjectSmoothU, 0}, {300 * ZelkObjectSmoothU, -4 * ZelkObjectSmoothU}, {400 * ZelkObjectSmoothU, 0}}, 5, 181, true, 5},
        {"short segments go even when turning", {{0, 0}, {5 * ZelkObjectSmoothU, ZelkObjectSmoothU}, {10 * ZelkObjectSmoothU, 0}, {15 * ZelkObjectSmoothU, -ZelkObjectSmoothU}, {20 * ZelkObjectSmoothU, 0}}, 5, 181, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows hold vectors, which cannot be passed as an initializer_list, so the points are
        // added one by one.
        TZelkObject o = ZelkObjectSmoothMake(otLine, {});
        for (const TPoint& p : c.pts)
            o.AddPoint(p);
        // True is expected in the rows where nothing is dropped as well.
        EXPECT_TRUE(o.Smooth(c.tolerance, c.angle, c.keepCurvature, -1));
        EXPECT_EQ(o.nItem, c.left);
        // The count alone would not notice an end point lost in place of an inner vertex.
        EXPECT_EQ(o.Poly[0], c.pts.front());
        EXPECT_EQ(o.Poly[o.nItem - 1], c.pts.back());
    }
}

// A tolerance of -1 stands for SmoothDouglasPeuckerTolerance, looked up at each call, so a new
// setting works on the next call without touching the object.
TEST(ZelkObjectSmooth, MinusOneTakesTheSetting)
{
    TSmoothGuard guard;
    SelectedHoleIndex = 0;
    SmoothDouglasPeuckerTolerance = 5;   // 1,280 map units
    // The middle vertex lies straight above or below a level chord, so its distance from the chord
    // is exactly offset. With the setting at 5, an offset of 1,024 is below 1,280 and the vertex
    // goes.
    const auto left = [](int32_t offset) {
        TZelkObject o = ZelkObjectSmoothMake(otLine, {{0, 0}, {100 * ZelkObjectSmoothU, offset}, {200 * ZelkObjectSmoothU, 0}});
        o.Smooth(-1, 181, false, -1);
        return o.nItem;
    };
    EXPECT_EQ(left(4 * ZelkObjectSmoothU), 2u);
    EXPECT_EQ(left(5 * ZelkObjectSmoothU), 3u);   // at the tolerance: kept
    // The limit is now 6 * 256 = 1,536, so the offset of 1,280 that was kept before falls below
    // it.
    SmoothDouglasPeuckerTolerance = 6;
    EXPECT_EQ(left(5 * ZelkObjectSmoothU), 2u);
}

// Each ring is simplified between its own first and closing point, so the vertex with HoleFlag
// stays the first of its ring. Twelve points become ten: one midpoint leaves the outer ring and
// one leaves the hole.
TEST(ZelkObjectSmooth, RingsAndHoles)
{
    TSmoothGuard guard;
    SelectedHoleIndex = 0;
    // A closed outer ring with midpoints on its sides, and a hole likewise.
    TZelkObject a = ZelkObjectSmoothMake(otArea, {{0, 0}, {50 * ZelkObjectSmoothU, 0}, {100 * ZelkObjectSmoothU, 0}, {100 * ZelkObjectSmoothU, 100 * ZelkObjectSmoothU}, {0, 100 * ZelkObjectSmoothU}, {0, 0},
                                  {20 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU | HoleFlag}, {30 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU}, {40 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU}, {40 * ZelkObjectSmoothU, 40 * ZelkObjectSmoothU},
                                  {20 * ZelkObjectSmoothU, 40 * ZelkObjectSmoothU}, {20 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU}});
    // Smooth edits the object in place, so the second half needs a copy taken beforehand.
    TZelkObject copy = a;
    EXPECT_TRUE(a.Smooth(5, 181, false, -1));
    EXPECT_EQ(ZelkObjectSmoothPoints(a), (std::vector<TPoint>{{0, 0}, {100 * ZelkObjectSmoothU, 0}, {100 * ZelkObjectSmoothU, 100 * ZelkObjectSmoothU}, {0, 100 * ZelkObjectSmoothU}, {0, 0},
                                              {20 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU | HoleFlag}, {40 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU}, {40 * ZelkObjectSmoothU, 40 * ZelkObjectSmoothU},
                                              {20 * ZelkObjectSmoothU, 40 * ZelkObjectSmoothU}, {20 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU}}));
    // With a hole selected only that ring is smoothed.
    SelectedHoleIndex = 6;
    // Index 6 is the vertex that carries HoleFlag. With SelectedHoleIndex at 0, as in the call
    // above, both rings were treated.
    EXPECT_TRUE(copy.Smooth(5, 181, false, -1));
    // Twelve less the midpoint of the hole. The outer midpoint is still at index 1, so the hole
    // still starts at 6 and its next corner moves up from 8 to 7.
    EXPECT_EQ(copy.nItem, 11u);
    EXPECT_EQ(copy.Poly[1], (TPoint{50 * ZelkObjectSmoothU, 0}));
    EXPECT_EQ(copy.Poly[6], (TPoint{20 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU | HoleFlag}));
    EXPECT_EQ(copy.Poly[7], (TPoint{40 * ZelkObjectSmoothU, 20 * ZelkObjectSmoothU}));
}

// Compares Smooth with stored results, point by point and not just by count. The angle and
// curvature rules are switched off, because plain Douglas-Peucker knows nothing of them.
TEST(ZelkObjectSmooth, MatchesShapelyOnFlagFreeLines)
{
    TSmoothGuard guard;
    SelectedHoleIndex = 0;
    QFile file(ZelkTest::FixturesFolder() + QStringLiteral("/douglas_peucker.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    // An unreadable document parses to an empty array; without this minimum the loop would run
    // zero times and the test would pass having compared nothing.
    ASSERT_GE(cases.size(), 50);
    // Counts the cases only so that a failure can name the one that broke.
    int n = 0;
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        TZelkObject o = ZelkObjectSmoothMake(otLine, {});
        for (const QJsonValue& p : c[QStringLiteral("line")].toArray())
            o.AddPoint({p.toArray()[0].toInt(), p.toArray()[1].toInt()});
        std::vector<TPoint> expected;
        for (const QJsonValue& p : c[QStringLiteral("simplified")].toArray())
            expected.push_back({p.toArray()[0].toInt(), p.toArray()[1].toInt()});
        // ASSERT ends the whole test at the first refused line, while the EXPECT below lets the
        // remaining cases run.
        ASSERT_TRUE(o.Smooth(c[QStringLiteral("tolerance100")].toInt(), 181, false, -1));
        EXPECT_EQ(ZelkObjectSmoothPoints(o), expected) << "case " << n;
        ++n;
    }
}

// EliminateVerticesByAngle returns the number of vertices removed, unlike Smooth, and can drop a
// vertex either for its small angle or for its small offset.
TEST(ZelkObjectSmooth, EliminatesAlmostStraightVerticesAndOffsets)
{
    TSmoothGuard guard;
    SelectedHoleIndex = 0;
    // A rectangle outline with one extra vertex in the middle of a side.
    TZelkObject r = ZelkObjectSmoothMake(otArea, {{0, 0}, {500 * ZelkObjectSmoothU, 0}, {1000 * ZelkObjectSmoothU, 0}, {1000 * ZelkObjectSmoothU, 500 * ZelkObjectSmoothU}, {0, 500 * ZelkObjectSmoothU}, {0, 0}});
    // The vertex at 500 lies on a straight side and goes; the corners turn by 90 degrees, far
    // above the 5 allowed.
    EXPECT_EQ(r.EliminateVerticesByAngle(10, 5, true, true, true), 1u);
    EXPECT_EQ(r.nItem, 5u);

    // A slight bend (2 degrees) goes by angle; a corner stays when asked to.
    struct Case { bool keepCorner; uint32_t removed; };
    // The same line is run twice, so the difference in the result comes from keepCorner alone.
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.keepCorner);
        // The direction changes by atan(35 / 1000), about 2 degrees, which is below the limit of 3
        // passed here. Only the CornerFlag on the middle vertex can save it.
        TZelkObject l = ZelkObjectSmoothMake(otLine, {{0, 0}, {1000 * ZelkObjectSmoothU, CornerFlag}, {2000 * ZelkObjectSmoothU, 35 * ZelkObjectSmoothU}});
        EXPECT_EQ(l.EliminateVerticesByAngle(1, 3, true, c.keepCorner, true), c.removed);
    }

    // A small bump out of a straight line goes by offset.
    TZelkObject step = ZelkObjectSmoothMake(otLine, {{0, 0}, {1000 * ZelkObjectSmoothU, 0}, {1000 * ZelkObjectSmoothU, 3 * ZelkObjectSmoothU}, {2000 * ZelkObjectSmoothU, 3 * ZelkObjectSmoothU}, {2000 * ZelkObjectSmoothU, 0},
                                     {3000 * ZelkObjectSmoothU, 0}});
    // The angle limit is 0 and the four inner vertices turn by 90 degrees each, so it is their
    // offset of 3 units, below 5, that lets them go.
    EXPECT_EQ(step.EliminateVerticesByAngle(5, 0, false, true, true), 4u);
    EXPECT_EQ(ZelkObjectSmoothPoints(step), (std::vector<TPoint>{{0, 0}, {3000 * ZelkObjectSmoothU, 0}}));

    // Line text is left alone: its middle point is exactly collinear and still stays.
    TZelkObject text = ZelkObjectSmoothMake(otLineText, {{0, 0}, {ZelkObjectSmoothU, 0}, {2 * ZelkObjectSmoothU, 0}});
    EXPECT_EQ(text.EliminateVerticesByAngle(10, 5, true, true, true), 0u);
}

// Runs every check through one table: each gets an object and a string, returns whether it found
// the fault and writes its report into the string. Checks that take a bool mend the object when it
// is true.
TEST(ZelkObjectSmooth, ValidityChecks)
{
    // Corners of a square with sides of 10 units, shared by the rows. None has a flag, so they
    // also serve as the expected result after mending.
    const TPoint a{0, 0}, b{10 * ZelkObjectSmoothU, 0}, c{10 * ZelkObjectSmoothU, 10 * ZelkObjectSmoothU}, d{0, 10 * ZelkObjectSmoothU};
    // A first and a second control point at the same place halfway between a and b. Clearing the
    // flag of either gives the plain point (5 units, 0).
    const TPoint b1{5 * ZelkObjectSmoothU | Bez1Flag, 0}, b2{5 * ZelkObjectSmoothU | Bez2Flag, 0};
    using TCheck = std::function<bool(TZelkObject&, QString&)>;
    const TCheck damaged = [](TZelkObject& o, QString& s) { return o.CheckDamagedBezier(true, s); };
    // With false the same fault is reported but the flags stay, which the row using it shows by
    // leaving its expected points empty.
    const TCheck damagedOnly = [](TZelkObject& o, QString& s) { return o.CheckDamagedBezier(false, s); };
    const TCheck startsWithHole = [](TZelkObject& o, QString& s) { return o.CheckObjectStartsWithHole(true, s); };
    const TCheck lineHole = [](TZelkObject& o, QString& s) { return o.CheckLineObjectWithInvalidHoleFlag(true, s); };
    const TCheck cornerDash = [](TZelkObject& o, QString& s) { return o.CheckObjectWithInvalidCornerOrDashFlag(true, s); };
    const TCheck geometry = [](TZelkObject& o, QString& s) { return o.CheckAreaObjectWithInvalidGeometry(s); };
    const TCheck sameStartEnd = [](TZelkObject& o, QString& s) { return o.CheckLineObjectWithSameStartAndEndPoint(s); };
    const TCheck afterNext = [](TZelkObject& o, QString& s) { return o.CheckLineOrAreaObjectWithSameAfterNextPoint(s); };
    const TCheck invalidHole = [](TZelkObject& o, QString& s) { return o.CheckAreaObjectWithInvalidHole(s); };
    const TCheck bezierHole = [](TZelkObject& o, QString& s) { return o.CheckAreaObjectWithBezierStartingHole(s); };
    const TCheck exterior = [](TZelkObject& o, QString& s) { return o.CheckAreaObjectWithInvalidExteriorRing(s); };
    const TCheck graphic = [](TZelkObject& o, QString& s) { return o.CheckGraphicObjectWithInvalidObjectType(s); };
    const TCheck vertexes = [](TZelkObject& o, QString& s) { return o.CheckObjectWithInvalidNumberOfVertexes(s); };
    // First vertex of a hole; the flag sits in y, whereas the Bezier flags sit in x.
    const TPoint h{ZelkObjectSmoothU, ZelkObjectSmoothU | HoleFlag};

    // One object, the check to run on it and everything expected afterwards. The last two members
    // have defaults, so only rows that need another symbol or a text name them.
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> pts;
        TCheck check;
        bool found;
        // The complete text, with findings joined by a line break. Damaged Bezier items are
        // counted from 0, but hole and exterior ring messages count vertices from 1: a hole flag
        // at index 4 is reported as vertex 5.
        QString text;
        std::vector<TPoint> after;   // empty: unchanged
        int32_t sym = 101000;
        // An empty text is itself a finding for line text. The formatted text row therefore sets
        // "x", so that only its coinciding corners can be the cause.
        QString objectText = QString();
    };
    // Mending can bring out the next finding. For b1, b2, b the first control point has no vertex
    // before it and loses its flag at item 0; b2 at item 1 then has no first control point ahead
    // of it and is reported too. In the line in one place, the middle point differs by CornerFlag
    // only, so the comparison must ignore flags.
    const std::vector<Case> cases = {
        {"line ending in a lone first control point", otLine, {a, b, b1}, damaged, true,
         "Damaged Bezier 1, Item: 2!", {a, b, {5 * ZelkObjectSmoothU, 0}}},
        {"good curve", otLine, {a, b1, b2, b}, damaged, false, "", {}},
        {"second control point without a first", otLine, {a, b, b2, c}, damagedOnly, true,
         "Damaged Bezier 2, Item: 2!", {}},
        {"both flags: Bez1 is tested and mended first", otLine, {a, b, {5 * ZelkObjectSmoothU | Bez1Flag | Bez2Flag, 0}, c}, damaged, true,
         "Damaged Bezier 1, Item: 2!\nDamaged Bezier 2, Item: 2!", {a, b, {5 * ZelkObjectSmoothU, 0}, c}},
        {"control point first", otLine, {b1, b2, b}, damaged, true,
         "Damaged Bezier 1, Item: 0!\nDamaged Bezier 2, Item: 1!", {{5 * ZelkObjectSmoothU, 0}, {5 * ZelkObjectSmoothU, 0}, b}},
        {"starts with hole", otArea, {{0, HoleFlag}, b, c}, startsWithHole, true,
         "Object Starts with Hole: Hole flsg at first vertex!", {a, b, c}},
        {"does not start with hole", otArea, {a, b, c}, startsWithHole, false, "untouched", {}},
        {"line with hole flags", otLine, {a, {10 * ZelkObjectSmoothU, HoleFlag}, {10 * ZelkObjectSmoothU, 10 * ZelkObjectSmoothU | HoleFlag}}, lineHole, true,
         "Line Object with Invalid Hole Flag: Item 1!\nLine Object with Invalid Hole Flag: Item 2!", {a, b, c}},
        {"hole flag on an area is no line fault", otArea, {a, b, c, h}, lineHole, false, "", {}},
        {"corner on a control point", otLine, {a, {5 * ZelkObjectSmoothU | Bez1Flag, CornerFlag | DashFlag}, b2, b}, cornerDash, true,
         "Object with Invalid Dash or Corner Flag: Item 1!", {a, b1, b2, b}},
        {"area running back on itself", otArea, {a, b, c, b, a}, geometry, true,
         "Area Object with Invalid Geometry: Number of vertexes is 5!", {}},
        {"closed triangle", otArea, {a, b, c, a}, geometry, false, "", {}},
        {"line in one place", otLine, {a, {0, CornerFlag}, a}, sameStartEnd, true,
         "Line Object with Same Start and End Point: Object has 3 vertexes.", {}},
        {"zigzag between two points", otLine, {a, b, a, b}, afterNext, true,
         "Line or Area Object with same after next Point: Object has 4 vertexes.", {}},
        {"two-coordinate line is no zigzag", otLine, {a, b}, afterNext, false, "", {}},
        {"hole of two", otArea, {a, b, c, d, h, {2 * ZelkObjectSmoothU, ZelkObjectSmoothU}, {3 * ZelkObjectSmoothU, 3 * ZelkObjectSmoothU | HoleFlag}, {4 * ZelkObjectSmoothU, 3 * ZelkObjectSmoothU}, {4 * ZelkObjectSmoothU, 4 * ZelkObjectSmoothU}},
         invalidHole, true, "Area Object with Invalid Hole: Hole startes at vertex 5 has only 2 vertexes!", {}},
        {"last hole of one", otArea, {a, b, c, d, h}, invalidHole, true,
         "Area Object with Invalid Hole: Hole startes at vertex 5 has only 1 vertexes!", {}},
        {"hole starting and ending with curves: the last finding", otArea,
         {a, b, c, b1, b2, {ZelkObjectSmoothU, ZelkObjectSmoothU | HoleFlag}, b1, b2, d, c}, bezierHole, true,
         "Area Object with Invalid Hole: Hole ends with a bezier vertex (vertex 5).", {}},
        {"hole starting on a control point", otArea, {a, b, c, {ZelkObjectSmoothU | Bez1Flag, ZelkObjectSmoothU | HoleFlag}, d, c}, bezierHole, true,
         "Area Object with Invalid Hole: Hole starts with a bezier vertex (vertex 4).", {}},
        {"exterior ring of two", otArea, {a, b, h, c, d}, exterior, true,
         "Area Object with Invalid Exterior Ring: Exterior ring ends at vertex 2!", {}},
        {"exterior ring of three", otArea, {a, b, c, h, c, d}, exterior, false, "", {}},
        {"graphic point", otPoint, {a}, graphic, true, "Graphic Object with Invalid Object Type: " + s_PointObject + "!", {},
         -2},
        {"graphic area", otArea, {a, b, c}, graphic, false, "", {}, -2},
        {"rectangle of five", otRectangle, {a, b, c, d, a}, vertexes, true,
         "Object with Invalid Number of Vertexes: Object type: " + s_RectangleObject + ", number of vertexes: 5.", {}},
        {"area of two", otArea, {a, b}, vertexes, true,
         "Object with Invalid Number of Vertexes: Object type: " + s_AreaObject + ", number of vertexes: 2.", {}},
        {"formatted text with corner 2 on corner 0", otFormattedText, {a, b, a, d}, vertexes, true,
         "Object with Invalid Number of Vertexes: Object type: " + s_TextObject + ", number of vertexes: 4.", {}, 101000,
         "x"},
        {"line text without text", otLineText, {a, b}, vertexes, true,
         "Object with Invalid Number of Vertexes: Object type: " + s_LineTextObject + ", number of vertexes: 2.", {}},
        {"point object never", otPoint, {}, vertexes, false, "", {}},
        {"good line", otLine, {a, b}, vertexes, false, "", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TZelkObject o = ZelkObjectSmoothMake(k.otp, {});
        // Symbol and text are set directly, since the graphic check depends on Sym and the vertex
        // count check on Text.
        o.Sym = k.sym;
        o.Text = k.objectText;
        for (const TPoint& p : k.pts)
            o.AddPoint(p);
        // The preset text tells a check that clears the string from one that leaves it alone. When
        // nothing is found, CheckObjectStartsWithHole leaves it as it was; the other checks tried
        // without a fault empty it.
        QString s = QStringLiteral("untouched");
        EXPECT_EQ(k.check(o, s), k.found);
        EXPECT_EQ(s, k.text);
        // Run for every row, so a check that only reports is also shown not to alter the points.
        EXPECT_EQ(ZelkObjectSmoothPoints(o), k.after.empty() ? k.pts : k.after);
    }
}
