// RunnabilityAreasTest.cpp — the virtual areas of a document: triangles
// between boulder and stony-ground points within ground-distance limits,
// and crossing-section lines chained into rings with holes.
#include <gtest/gtest.h>

#include <cmath>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/FeaturesRunnability.h"
#include "course/FileFeaturesRunnability.h"
#include "document/ZelkObject.h"
#include "symbols/IofSetBuilder.h"

namespace {

using namespace CsTest;

class RunnabilityAreas : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedScale = Kmd->ScaleCs->MapScale;
        SavedRc = Cs->FeaturesRunnability->runRc;
        IofTest::AddPalette(Kmd);
        Cs->FeaturesRunnability->runRc = LRect{0, 0, int32_t(100 * Mm), int32_t(100 * Mm)};
        F = Kmd->FileFeaturesRunnability.get();
        F->oKmd = Kmd;
    }
    void TearDown() override
    {
        Kmd->ScaleCs->MapScale = SavedScale;
        Cs->FeaturesRunnability->runRc = SavedRc;
        CsProject::TearDown();
    }
    const TBaseSym* Symbol(PBaseSym sm)
    {
        const int32_t number = sm->SymNum;
        IofTest::Add(Kmd, sm);
        Kmd->BuildSymTable();
        return Kmd->Symbols->FindSymbol(number);
    }
    void AddObject(int32_t sym, uint8_t otp, std::initializer_list<TPoint> points)
    {
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    // Three points at (x, y) mm: sides of a, a and b metres in the terrain.
    void Triangle(int32_t sym, double x, double y, double a, double b)
    {
        const double mmPerM = 1000.0 / Kmd->ScaleCs->MapScale;
        const double half = b * mmPerM / 2, h = std::sqrt(std::max(0.0, a * a - b * b / 4)) * mmPerM;
        AddObject(sym, otPoint, {Xy(x, y)});
        AddObject(sym, otPoint, {Xy(x + 2 * half, y)});
        AddObject(sym, otPoint, {Xy(x + half, y + h)});
    }
    double SavedScale = 0;
    LRect SavedRc{};
    TFileFeaturesRunnability* F = nullptr;
};

// The limits are ground distances at every scale; triangles form within one 10 mm cell only.
TEST_F(RunnabilityAreas, BoulderPointsMakeTrianglesWithinTheLimits)
{
    struct TCase {
        const char* name;
        double scale, x, a, b;
        size_t triangles;
    };
    const TCase cases[] = {
        {"10 m", 15000, 2, 10, 10, 1},
        {"14 m", 15000, 2, 14, 14, 0},
        {"flat: collinear", 15000, 2, 10, 20, 0},
        {"split over two cells", 15000, 9.8, 10, 10, 0},
        {"10 m at 1:10,000", 10000, 2, 10, 10, 1},
        {"14 m at 1:10,000", 10000, 2, 14, 14, 0},
        {"2 m base", 15000, 2, 10, 2, 0},
    };
    int32_t number = 208000;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Kmd->ScaleCs->MapScale = c.scale;
        const TBaseSym* s = Symbol(IofTest::Point(++number, {IofTest::Patch(IofTest::Black)}));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(MapSymbolSemantics::IsBoulderField(Kmd, s));
        Triangle(number, c.x, 95, c.a, c.b);
        F->InitPointToAreaObjectsRasterList();
        F->DenseBoulderFieldAreaObjList.clear();
        ASSERT_EQ(F->BoulderFieldPointsObjectsRasterList.size(), 10u);
        EXPECT_TRUE(F->UpdatePointToAreaObjects(s)) << "points in the extent";
        ASSERT_EQ(F->DenseBoulderFieldAreaObjList.size(), c.triangles);
        if (c.triangles) {
            // Grown outwards by the minimum of 3 m (0.2 mm at 1:15,000).
            const TDPoly& poly = F->DenseBoulderFieldAreaObjList[0];
            int32_t left = INT32_MAX;
            for (const TPoint& p : poly)
                left = std::min(left, p.x & CoordinateMask);
            EXPECT_LT(left, int32_t(c.x * Mm) - int32_t(0.15 * Mm));
        }
    }
    // A symbol without points in the extent builds nothing.
    const TBaseSym* empty = Symbol(IofTest::Point(208900, {IofTest::Patch(IofTest::Black)}));
    EXPECT_FALSE(F->UpdatePointToAreaObjects(empty));
}

// The four stony passes share one done list: a triangle goes to the closest kind only.
TEST_F(RunnabilityAreas, StonyGroundTrianglesGoToTheFirstPassThatTakesThem)
{
    Kmd->ScaleCs->MapScale = 15000;
    struct TCase {
        double side;
        size_t fight, walk, slow;
    };
    const TCase cases[] = {{5, 1, 0, 0}, {6, 0, 1, 0}, {12, 0, 0, 1}, {16, 0, 0, 0}};
    int32_t number = 210000;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.side);
        const TBaseSym* s = Symbol(IofTest::Point(++number, {IofTest::Dot(IofTest::Black)}));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(MapSymbolSemantics::IsStonyGround(Kmd, s));
        Triangle(number, 2, 95, c.side, c.side);
        F->InitPointToAreaObjectsRasterList();
        F->StonyGroundFightAreaObjList.clear();
        F->StonyGroundWalkAreaObjList.clear();
        F->StonyGroundSlowRunningAreaObjList.clear();
        EXPECT_TRUE(F->UpdatePointToAreaObjects(s));
        EXPECT_EQ(F->StonyGroundFightAreaObjList.size(), c.fight);
        EXPECT_EQ(F->StonyGroundWalkAreaObjList.size(), c.walk);
        EXPECT_EQ(F->StonyGroundSlowRunningAreaObjList.size(), c.slow);
    }
}

// Lines drawn end to end close into rings; a later ring is a hole; a line
// drawn backwards is used reversed; lines that do not meet make no area.
TEST_F(RunnabilityAreas, CrossingSectionLinesJoinIntoRings)
{
    const TBaseSym* s = Symbol(IofTest::Line(710200, IofTest::Purple, 35));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(MapSymbolSemantics::IsOverprintCrossingSection(Kmd, s));
    AddObject(710200, otLine, {Xy(10, 10), Xy(30, 10)});
    EXPECT_TRUE(F->UpdateLineToAreaObjects(s)) << "one line is one ring of one part";
    EXPECT_EQ(F->CrossingSectionArea->Sym, 710900);
    EXPECT_EQ(F->CrossingSectionArea->Otp, otArea);
    EXPECT_EQ(F->CrossingSectionArea->nItem, 2u);

    AddObject(710200, otLine, {Xy(30, 10), Xy(30, 30)});
    AddObject(710200, otLine, {Xy(10, 30), Xy(30, 30)});   // backwards
    AddObject(710200, otLine, {Xy(10, 30), Xy(10, 10)});
    AddObject(710200, otLine, {Xy(15, 15), Xy(25, 15)});   // the hole
    AddObject(710200, otLine, {Xy(25, 15), Xy(25, 25), Xy(15, 25)});
    AddObject(710200, otLine, {Xy(15, 25), Xy(15, 15)});
    ASSERT_TRUE(F->UpdateLineToAreaObjects(s));
    const TZelkObject& a = *F->CrossingSectionArea;
    ASSERT_EQ(a.nItem, 15u);
    const TPoint ring1[] = {Xy(10, 10), Xy(30, 10), Xy(30, 10), Xy(30, 30), Xy(30, 30), Xy(10, 30), Xy(10, 30), Xy(10, 10)};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(a.Poly[i].x, ring1[i].x) << i;
        EXPECT_EQ(a.Poly[i].y, ring1[i].y) << i;
    }
    EXPECT_EQ(a.Poly[8].x, Xy(15, 15).x);
    EXPECT_EQ(a.Poly[8].y, Xy(15, 15).y | HoleFlag) << "the second ring starts a hole";
    EXPECT_EQ(a.Poly[14].y & CoordinateMask, Xy(15, 15).y);
    EXPECT_EQ(F->LineToAreaObjects[2].Reverse, true);
    EXPECT_EQ(F->LineToAreaObjects[4].AreaIndex, 2);

    // A line left over once the rings close is a ring of its own.
    AddObject(710200, otLine, {Xy(60, 60), Xy(61, 60)});
    ASSERT_TRUE(F->UpdateLineToAreaObjects(s));
    ASSERT_EQ(F->CrossingSectionArea->nItem, 17u);
    EXPECT_EQ(F->CrossingSectionArea->Poly[15].y, Xy(60, 60).y | HoleFlag);

    // A chain whose end meets no other line within its own length fails.
    const TBaseSym* t = Symbol(IofTest::Line(710201, IofTest::Purple, 35));
    ASSERT_TRUE(MapSymbolSemantics::IsOverprintCrossingSection(Kmd, t));
    AddObject(710201, otLine, {Xy(0, 0), Xy(10, 0)});
    AddObject(710201, otLine, {Xy(50, 50), Xy(60, 50)});
    EXPECT_FALSE(F->UpdateLineToAreaObjects(t));
    EXPECT_EQ(F->CrossingSectionArea->nItem, 0u);
    EXPECT_FALSE(F->UpdateLineToAreaObjects(Symbol(IofTest::Line(512000, IofTest::Black, 35))));
}

}
