// ImpassableVerticesTest.cpp — the corners route analysis collects from the
// outlines of impassable objects: pointed corners cut, the outline of a wide
// line, the margins of areas and the splitting of thin passable lines.
#include <gtest/gtest.h>

#include <cmath>

#include "course/CsFixture.h"
#include "course/ImpassableVertices.h"
#include "course/RouteAnalyzer.h"
#include "symbols/MapSymbolSemantics.h"

namespace {

using namespace CsTest;

// Without otp the object is a line. The area test passes otArea instead and repeats the first
// point at the end to close the outline.
TZelkObject ImpVertLine(std::initializer_list<TPoint> points, uint8_t otp = otLine)
{
    TZelkObject o;
    o.Init(101000, otp, 0, 0);
    for (const TPoint& p : points)
        o.AddPoint(p);
    return o;
}

// Angles count from the positive x axis towards positive y. Rounding to whole units comes before
// the mask, since the mask works on the bits of an integer.
TPoint ImpVertPolar(TPoint from, double degrees, double units)
{
    const double a = degrees * M_PI / 180;
    return TPoint{int32_t(std::lround(from.x + std::cos(a) * units)) & CoordinateMask,
                  int32_t(std::lround(from.y + std::sin(a) * units)) & CoordinateMask};
}

TEST(ImpassableVertices, CornersTurningMoreThan130DegreesAreCut)
{
    const TPoint a{0, 0}, corner{10 * ZelkTest::Mm, 0};
    struct TCase {
        double turn;
        // The incoming segment runs along the x axis, so the direction of the outgoing one equals
        // the turn. 130 and 131 bracket the limit: exactly 130 degrees keeps its corner, and the
        // sign of the turn makes no difference to whether it is cut.
        uint32_t points;
    } const cases[] = {{150, 4}, {-150, 4}, {131, 4}, {130, 3}, {90, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.turn);
        TZelkObject o = ImpVertLine({a, corner, ImpVertPolar(corner, c.turn, 10 * ZelkTest::Mm)});
        CsAnalyzeRoute::CheckAndSmoothPointedAngle(o);
        ASSERT_EQ(o.nItem, c.points);
        if (c.points == 3) {
            EXPECT_EQ(o.Poly[1], corner);
            continue;
        }
        // The corner moves 1024 units across the incoming segment, the new
        // vertex as far across the outgoing one.
        EXPECT_EQ(o.Poly[1], (TPoint{corner.x, corner.y - 1024}));
        // a2 is the direction of the outgoing segment turned by a right angle. For a turn of 150
        // degrees it is 240 degrees, which puts the new vertex at +512 in x and +887 in y from the
        // corner before masking.
        const double a2 = c.turn * M_PI / 180 + M_PI / 2;
        const TPoint expected{int32_t(std::nearbyint(corner.x - std::cos(a2) * 1024)) & CoordinateMask,
                              int32_t(std::nearbyint(corner.y - std::sin(a2) * 1024)) & CoordinateMask};
        EXPECT_EQ(o.Poly[2], expected);
    }
    // Two points have no inner vertex, so there is nothing to cut and the count must stay.
    TZelkObject two = ImpVertLine({a, corner});
    CsAnalyzeRoute::CheckAndSmoothPointedAngle(two);
    EXPECT_EQ(two.nItem, 2u);
}

TEST(ImpassableVertices, AStraightLineOutlineHasSixPoints)
{
    ZelkTest::TSymbolRecordBuilder b(stLineSym, 101000);
    TLineSym& sym = b.As<TLineSym>();
    // Width and margin count hundredths of a millimetre, 256 units each, so half of 50 plus the
    // margin of 12 makes 37 × 256 = 9472.
    sym.LineWidth = 50;
    sym.LineStyle = 0;
    const int32_t L = 10 * ZelkTest::Mm;
    const TZelkObject line = ImpVertLine({TPoint{0, 0}, TPoint{L, 0}});
    TZelkObject outline;
    CsAnalyzeRoute::MakeLineOutlinePolygon(line, outline, sym, 12);
    // Half width 0.25 mm + 0.12 mm = 9472 units; the ends 1.5 × 0.12 mm = 4608 units out.
    const std::vector<TPoint> expected = {{-4608, 0}, {0, -9472}, {L, -9472}, {L + 4608, 0}, {L, 9472}, {0, 9472}};
    // The order is part of the check: start tip, one side forward, end tip, then the other side
    // back.
    ASSERT_EQ(outline.nItem, expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(outline.Poly[i], expected[i]) << i;

    // Round ends reach out by the whole half-width.
    sym.LineStyle = 1;
    // The same outline object is filled again. If the new points were added behind the old ones,
    // Poly[0] would still be -4608.
    CsAnalyzeRoute::MakeLineOutlinePolygon(line, outline, sym, 12);
    EXPECT_EQ(outline.Poly[0], (TPoint{-9472, 0}));

    // A line of one point keeps its copy.
    const TZelkObject point = ImpVertLine({TPoint{256, 256}});
    CsAnalyzeRoute::MakeLineOutlinePolygon(point, outline, sym, 12);
    EXPECT_EQ(outline.nItem, 1u);
}

TEST(ImpassableVertices, ASideOfMoreThan32768PointsIsKeptWhole)
{
    ZelkTest::TSymbolRecordBuilder b(stLineSym, 101000);
    b.As<TLineSym>().LineWidth = 50;
    TZelkObject line;
    line.Init(101000, otLine, 0, 0);
    // The zigzag climbs and falls by 45 degrees in turn, so the line bends by a right angle at
    // every inner vertex. With 12000 points one side of the outline passes 32768 points, and the
    // whole outline comes to 6 + 71988 = 71994.
    for (int i = 0; i < 12000; ++i)
        line.AddPoint(TPoint{i * 2560, (i % 2) * 2560});
    TZelkObject outline;
    CsAnalyzeRoute::MakeLineOutlinePolygon(line, outline, b.As<TLineSym>(), 12);
    // Three points a side at every inner vertex (36,000 a side), two and one at the ends.
    EXPECT_EQ(outline.nItem, 6u + 6u * (12000 - 2));
}

class ImpassableVertexProject : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        Kmd->ColorList.AddNum(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), 0);
        Kmd->ColorList.AddNum(QStringLiteral("Brown\tn2\tc0\tm50\ty100\tk0"), 0);
    }
    void TearDown() override
    {
        // The flag and the list outlive the fixture. Left as they are, they would let a later test
        // start with collecting on and with foreign vertices in the list.
        RouteAnalyzerUnit::IsCollectingImpassableVertices = false;
        RouteAnalyzerUnit::ImpassableObjectVertices().clear();
        CsProject::TearDown();
    }
    PBaseSym Line(int32_t number, int16_t width, int16_t colour)
    {
        return CsTest::AppendPlainLine(Kmd, number, width, colour);
    }
    PBaseSym Area(int32_t number, int16_t colour, int32_t border)
    {
        ZelkTest::TSymbolRecordBuilder b(stAreaSym, number);
        TAreaSym& a = b.As<TAreaSym>();
        a.FillOn = 1;
        a.FillColor = colour;
        // A border of 0 means an area without a border line; any other value is the number of the
        // line symbol that draws it.
        a.BorderOn = border != 0;
        a.BorderSym = border;
        a.nColors = 1;
        a.Colors[0] = colour;
        return Append(b);
    }
    PBaseSym Append(ZelkTest::TSymbolRecordBuilder& b) { return CsTest::AppendBuiltSymbol(Kmd, b); }
};

TEST_F(ImpassableVertexProject, AreaMarginsFollowTheBorderLine)
{
    Line(521001, 40, 1);
    const PBaseSym bordered = Area(521000, 1, 521001);
    const PBaseSym plain = Area(521002, 1, 0);
    const PBaseSym open = Area(401000, 2, 0);
    ASSERT_TRUE(MapSymbolSemantics::IsImpassableFeature(Kmd, bordered));
    // 32 is half of the border's width of 40 plus 12. The same colour without a border gives 15,
    // and the brown area gets a negative margin.
    EXPECT_EQ(CsAnalyzeRoute::ImpassableAreaMargin(Kmd, bordered), 32);
    EXPECT_EQ(CsAnalyzeRoute::ImpassableAreaMargin(Kmd, plain), 15);
    EXPECT_EQ(CsAnalyzeRoute::ImpassableAreaMargin(Kmd, open), -12);
}

TEST_F(ImpassableVertexProject, VerticesAreCollectedOnlyWhileCollecting)
{
    const PBaseSym contour = Line(101000, 14, 2);
    TZelkObject line = ImpVertLine({TPoint{0, 0}, TPoint{10 * ZelkTest::Mm, 0}});
    // This is a reference to the shared list, so it shows what each later call adds, and clearing
    // it empties the list for the next part of the test.
    auto& list = RouteAnalyzerUnit::ImpassableObjectVertices();
    CsAnalyzeRoute::CollectImpassableObjectVertices(Kmd, contour, line);
    EXPECT_TRUE(list.empty());

    // A thin passable line is split into pieces of at most 1.5 mm: 10 mm → eight.
    RouteAnalyzerUnit::IsCollectingImpassableVertices = true;
    CsAnalyzeRoute::CollectImpassableObjectVertices(Kmd, contour, line);
    // Eight pieces have nine ends, the start and end of the line included; on average a piece is
    // 256000 / 8 = 32000 units long, below the limit of 38400.
    ASSERT_EQ(list.size(), 9u);
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_LE(list[i].x - list[i - 1].x, 38400);
        EXPECT_EQ(list[i].y, 0);
    }

    // An impassable area: its outline moved out by the margin.
    list.clear();
    const PBaseSym building = Area(521002, 1, 0);
    TZelkObject square = ImpVertLine({TPoint{0, 0}, TPoint{2560000, 0}, TPoint{2560000, 2560000},
                                      TPoint{0, 2560000}, TPoint{0, 0}}, otArea);
    // ImpVertLine gives its objects the symbol 101000, so the area needs its own number set here.
    square.Sym = 521002;
    CsAnalyzeRoute::CollectImpassableObjectVertices(Kmd, building, square);
    ASSERT_GE(list.size(), 4u);
    int32_t minX = INT32_MAX;
    for (const TPoint& p : list)
        minX = std::min(minX, p.x);
    // The square starts at x = 0, so its left side must land near -3840, the margin of 15
    // hundredths. The tolerance is one hundredth of a millimetre.
    EXPECT_NEAR(minX, -15 * 256, 256);
}

}
