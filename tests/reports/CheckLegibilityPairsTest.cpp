#include <gtest/gtest.h>

#include <optional>

#include <vector>

#include "document/Index.h"
#include "reports/CheckLegibility.h"
#include "symbols/IofSetBuilder.h"

using namespace IofTest;
using namespace CheckLegibility;

namespace {

constexpr int32_t PairMm = 25600;

class LegibilityPairs : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        SetCurrentKmd(nullptr);
    }
    static void Reset()
    {
        Conflicts.Clear();
        BlackRaster = TBlackRaster{};
        ActColorGroup = cgUndefined;
        iMinDistance100 = iMinLineDistance100 = 15;
    }
    Maps maps;
};

TDistanceGeometry Geometry(uint8_t type, std::initializer_list<TPoint> points, int32_t half = 0, int32_t style = 0)
{
    TDistanceGeometry g;
    g.Points = points;
    g.Half = half;
    g.Style = style;
    g.Type = type;
    return g;
}

} // namespace

TEST_F(LegibilityPairs, DistancesBetweenDrawnGeometries)
{
    // Dots of 0.30 mm and a 0.15 mm gap: threshold 0.45 mm between centres.
    const int32_t r = 3840, g = 15 * 256;
    struct Case {
        const char* what;
        TDistanceGeometry p, q;
        int32_t threshold;
        std::vector<TPoint> expected;   // the conflict points
    };
    const Case cases[] = {
        {"two dots 0.43 mm apart: mid-gap", Geometry(1, {{0, 0}}, r), Geometry(1, {{11000, 0}}, r), g + 2 * r,
         {{5376, 0}}},
        {"two dots 0.47 mm apart", Geometry(1, {{0, 0}}, r), Geometry(1, {{12000, 0}}, r), g + 2 * r, {}},
        {"a dot beside a line, mid-gap", Geometry(2, {{0, 0}, {PairMm, 0}}), Geometry(1, {{12800, 5000}}, r), g + r,
         {{12800, 512}}},
        // A butt-ended line 0.08 mm wide reaches no further than its end.
        {"a dot beside a wide line", Geometry(2, {{0, 0}, {PairMm, 0}}, 1000), Geometry(1, {{12800, 8000}}, r),
         g + r + 1000, {{12800, 2560}}},
        {"the same dot beyond its end", Geometry(2, {{0, 0}, {PairMm, 0}}, 1000), Geometry(1, {{PairMm + 8000, 0}}, r),
         g + r + 1000, {}},
        {"crossing segments: the crossing", Geometry(2, {{0, 0}, {10000, 10000}}), Geometry(2, {{0, 10000}, {10000, 0}}),
         g, {{5000, 5000}}},
        {"parallel segments 0.20 mm apart", Geometry(2, {{0, 0}, {PairMm, 0}}), Geometry(2, {{0, 5120}, {PairMm, 5120}}), g, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conflicts.Clear();
        CheckSegmentDistanceConflict(c.p, c.q, c.threshold);
        std::vector<TPoint> got = Conflicts.Points;
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.expected[i].x);
            EXPECT_EQ(got[i].y, c.expected[i].y);
        }
    }
}

TEST_F(LegibilityPairs, LineToLineRunsAndTouchingAreas)
{
    // Two lines 0.10 mm apart along 1 mm: one run of points in the middle.
    CheckSegmentDistanceConflict(Geometry(2, {{0, 0}, {12800, 0}, {PairMm, 0}}),
                                 Geometry(2, {{0, 2560}, {12800, 2560}, {PairMm, 2560}}), 15 * 256);
    ASSERT_GE(Conflicts.Points.size(), 2u);
    for (const TPoint& p : Conflicts.Points) {
        EXPECT_EQ(p.y, 1280);
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, PairMm);
    }
    EXPECT_EQ(Conflicts.SegmentStarts, std::vector<int>{0});

    // Two plain areas sharing an edge: no gap to measure.
    Conflicts.Clear();
    CheckSegmentDistanceConflict(Geometry(3, {{0, 0}, {PairMm, 0}, {PairMm, PairMm}, {0, PairMm}, {0, 0}}),
                                 Geometry(3, {{PairMm, 0}, {2 * PairMm, 0}, {2 * PairMm, PairMm}, {PairMm, PairMm}, {PairMm, 0}}), 15 * 256);
    EXPECT_TRUE(Conflicts.Points.empty());
    // An empty geometry is logged and checks nothing.
    CheckSegmentDistanceConflict(Geometry(2, {}), Geometry(1, {{0, 0}}), 100);
    EXPECT_TRUE(Conflicts.Points.empty());
}

TEST_F(LegibilityPairs, ConflictBufferRules)
{
    // Mode 1 within 0.5 mm of the pair's points replaces the last point.
    AddConflictPoint({0, 0}, 1);
    AddConflictPoint({10000, 0}, 1);
    EXPECT_EQ(Conflicts.Points, (std::vector<TPoint>{{10000, 0}}));
    AddConflictPoint({PairMm, 0}, 1);
    EXPECT_EQ(Conflicts.SegmentStarts, (std::vector<int>{0, 1}));
    // A new pair compares only its own points.
    Conflicts.PairStart = 2;
    AddConflictPoint({PairMm + 100, 0}, 1);
    EXPECT_EQ(Conflicts.Points.size(), 3u);
    // Near duplicates of the pair (below 0.04 mm) go, also against the previous pair's last.
    RemoveNearDuplicateConflictPoints();
    EXPECT_EQ(Conflicts.Points.size(), 2u);
    EXPECT_EQ(Conflicts.SegmentStarts, (std::vector<int>{0, 1}));

    // Mode 2: within 0.05 mm of the pair dropped; more than 2 mm away a new run.
    Conflicts.Clear();
    AddConflictPoint({0, 0}, 2);
    AddConflictPoint({1000, 0}, 2);
    AddConflictPoint({2000, 0}, 2);
    // Turning back: nearer the point before the last.
    AddConflictPoint({500, 1500}, 2);
    EXPECT_EQ(Conflicts.Points.size(), 2u);
    AddConflictPoint({2000 + 3 * PairMm, 0}, 2);
    EXPECT_EQ(Conflicts.Points.size(), 3u);
    EXPECT_EQ(Conflicts.SegmentStarts, (std::vector<int>{0, 2}));
}

TEST_F(LegibilityPairs, BlackLineWorkHidesConflictsOfOtherColours)
{
    // 4 × 4 pixels of 0.05 mm from (0, 4 px) down; one black pixel at column 1, row 1.
    BlackRaster.Width = BlackRaster.Height = 4;
    BlackRaster.Pixels.assign(16, 0);
    BlackRaster.Pixels[1 * 4 + 1] = 1;
    BlackRaster.Top = 4 * 1280;
    const TPoint beside{2 * 1280 + 100, 4 * 1280 - 2 * 1280 - 100};   // column 2, row 2: a neighbour
    ActColorGroup = cgBrown;
    AddConflictPoint(beside, 1);
    EXPECT_TRUE(Conflicts.Points.empty());
    ActColorGroup = cgBlack;
    AddConflictPoint(beside, 1);
    EXPECT_EQ(Conflicts.Points.size(), 1u);
    // Far from it a brown conflict stays.
    ActColorGroup = cgBrown;
    AddConflictPoint({3 * 1280 + 100, 100}, 1);
    EXPECT_EQ(Conflicts.Points.size(), 1u) << "within 0.5 mm: replaces";
    EXPECT_EQ(Conflicts.Points.back(), (TPoint{3 * 1280 + 100, 100}));
}

TEST_F(LegibilityPairs, MinimumGapByKindOfPair)
{
    TKmd* kmd = maps.OpenSet(Standard::Isom2017, 15000);
    auto stony = [] {
        return Area(210000, -1, [](TAreaSym& a) { a.StructWidth = 250; }, {Dot(Black, 100)});
    };
    Add(kmd, stony());
    kmd->BuildSymTable();
    SetCurrentKmd(kmd);
    const TBaseSym* s = kmd->Symbols->FindSymbol(210000);
    const TBaseSym* forest = kmd->Symbols->FindSymbol(406000);
    iMinLineDistance100 = 20;
    EXPECT_EQ(GetMinDistanceForPair(kmd, s, s, 100, 200), 5 * 256 + 300);
    EXPECT_EQ(GetMinDistanceForPair(kmd, s, forest, 0, 0), 20 * 256);
    EXPECT_EQ(GetCommonColorGroups({cgBlack, cgBrown, cgBlack}, {cgBlack, cgBlue}),
              (std::vector<TColorGroup>{cgBlack, cgBlack}));
}

TEST_F(LegibilityPairs, NarrowOpeningBetweenSprintWalls)
{
    TKmd* kmd = maps.OpenSet(Standard::Issprom2019_1, 4000);
    Add(kmd, Line(515000, Black, 60));
    kmd->BuildSymTable();
    SetCurrentKmd(kmd);
    auto wall = [](double from, double to) {
        TZelkObject o;
        o.Init(515000, otLine, 0, 0);
        o.AddPoint({int32_t(from * PairMm), 0});
        o.AddPoint({int32_t(to * PairMm), 0});
        return o;
    };
    // 3 mm each, 0.8 mm apart on one line: the middle of the gap.
    CheckLineOpeningsConflictBySymbol(kmd, wall(0, 3), wall(3.8, 6.8), 100);
    ASSERT_EQ(Conflicts.Points.size(), 1u);
    EXPECT_EQ(Conflicts.Points[0], (TPoint{int32_t(3.4 * PairMm), 0}));
    // 1.2 mm is wide enough.
    Conflicts.Clear();
    CheckLineOpeningsConflictBySymbol(kmd, wall(0, 3), wall(4.2, 7.2), 100);
    EXPECT_TRUE(Conflicts.Points.empty());
}

TEST_F(LegibilityPairs, CurvesFlattenToShortChords)
{
    // A plain segment, then a curve 10 mm long with its two control points.
    const TDPoly poly = {{0, 0}, {PairMm, 0}, {2 * PairMm | Bez1Flag, 0}, {3 * PairMm | Bez2Flag, 4 * PairMm},
                         {4 * PairMm, 4 * PairMm | CornerFlag}};
    const std::vector<TPoint> flat = FlattenForDistanceCheck(poly, uint32_t(poly.size()));
    ASSERT_GE(flat.size(), 10u);
    EXPECT_LE(flat.size(), 2u + 64u);
    EXPECT_EQ(flat.front(), (TPoint{0, 0}));
    EXPECT_EQ(flat[1], (TPoint{PairMm, 0}));
    EXPECT_EQ(flat.back(), (TPoint{4 * PairMm, 4 * PairMm}));
    // The curve's chords: at most 0.1 mm from depth 2 on, the depth limit aside.
    for (size_t i = 2; i < flat.size(); ++i)
        EXPECT_LE(std::hypot(double(flat[i].x) - flat[i - 1].x, double(flat[i].y) - flat[i - 1].y), 2 * 2560.0);
}

TEST_F(LegibilityPairs, PairsOfObjectsBySectionAndColourGroup)
{
    TKmd* kmd = maps.OpenSet(Standard::Isom2017, 15000);
    Add(kmd, Line(999000, Black, 10));
    Add(kmd, Line(997000, Blue, 10));
    kmd->BuildSymTable();
    SetCurrentKmd(kmd);
    auto line = [](int32_t sym, std::initializer_list<std::pair<double, double>> mm) {
        TZelkObject o;
        o.Init(sym, otLine, 0, 0);
        for (auto [x, y] : mm)
            o.AddPoint({int32_t(x * PairMm), int32_t(y * PairMm)});
        return o;
    };
    const TZelkObject along = line(999000, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    const TZelkObject blueAlong = line(997000, {{0.5, 0.2}, {1.5, 0.2}, {2.5, 0.2}});
    const TZelkObject blackAlong = line(999000, {{0.5, 0.2}, {1.5, 0.2}, {2.5, 0.2}});
    const TZelkObject blueAcross = line(997000, {{1.5, -1}, {1.5, 0}, {1.5, 1}});
    const TZelkObject contourUp = line(101000, {{0, 0}, {2.5, 2.5}, {5, 5}});
    const TZelkObject contourDown = line(101000, {{0, 5}, {2.5, 2.5 + 0.5}, {5, 0}});
    const TZelkObject contourOn = line(101000, {{5, 5}, {6, 5}, {7, 5.1}});
    struct Case {
        const char* what;
        const TZelkObject& a;
        const TZelkObject& b;
        TDistanceOptions options;
        size_t conflicts;
    };
    const Case cases[] = {
        {"black lines 0.1 mm apart", along, blackAlong, {true, false}, 1},
        {"black beside blue, same group only", along, blueAlong, {true, false}, 0},
        {"black beside blue, any colour", along, blueAlong, {false, false}, 1},
        {"a path crossing a stream", along, blueAcross, {false, false}, 0},
        {"crossing contours", contourUp, contourDown, {true, true}, 1},
        {"joined contour pieces", contourUp, contourOn, {true, true}, 0},
    };
    // The same with the symbols' facts remembered, as a run asks them; a
    // memo of another document remembers nothing of this one.
    for (int memo = 0; memo < 3; ++memo) {
        std::optional<TPairTestMemo> facts;
        if (memo > 0)
            facts.emplace(memo == 1 ? kmd : nullptr);
        for (int round = 0; round < 2; ++round)
            for (const Case& c : cases) {
                Conflicts.Clear();
                const TBaseSym* sa = kmd->Symbols->FindSymbol(c.a.Sym);
                const TBaseSym* sb = kmd->Symbols->FindSymbol(c.b.Sym);
                GetDistanceBetweenObjects(kmd, c.a, c.b, sa, sb, c.options);
                EXPECT_EQ(Conflicts.SegmentStarts.size(), c.conflicts) << c.what << " memo " << memo;
                EXPECT_EQ(ActColorGroup, cgUndefined) << c.what;
            }
    }
    // The crossing of the contours lies on both.
    Conflicts.Clear();
    GetDistanceBetweenObjects(kmd, contourUp, contourDown, kmd->Symbols->FindSymbol(101000),
                              kmd->Symbols->FindSymbol(101000), {true, false});
    ASSERT_FALSE(Conflicts.Points.empty());
    const TPoint x = Conflicts.Points.back();
    EXPECT_NEAR(x.x / double(PairMm), 6 / 2.2, 0.01);
    EXPECT_NEAR(x.y / double(PairMm), 6 / 2.2, 0.01);
}
