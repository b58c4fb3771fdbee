// RouteClearanceTest.cpp — a drawn route line keeps 0.15 mm off the raster's
// impassable cells: cuts at corners and along edges are pushed out, a gap
// narrower than twice the clearance keeps its line, the leg's ends stay.
#include <gtest/gtest.h>

#include <cmath>

#include "course/ExtractFeaturesFromRaster.h"
#include "course/RouteAnalyzer.h"
#include "course/RouteClearance.h"
#include "course/RouteGraph.h"

namespace {

using namespace CsAnalyzeRoute;

constexpr double Mm = 25600;

TPoint At(double x, double y) { return TPoint{int32_t(std::lround(x * Mm)), int32_t(std::lround(y * Mm))}; }

// A raster of 20 x 20 mm at `cell` mm a pixel, its centre at (10, 10) mm;
// blocks are rectangles in mm (x1, y1, x2, y2) whose cells' centres they hold.
struct TClearanceMap {
    TRouteAnalyzer A;
    double Cell;
    struct TBlock { double x1, y1, x2, y2; };
    std::vector<TBlock> Blocks;

    TClearanceMap(double cell, std::vector<TBlock> blocks) : Cell(cell), Blocks(std::move(blocks))
    {
        const int32_t n = int32_t(std::lround(20 / cell));
        A.ImpassableArray.assign(size_t(n), std::vector<bool>(size_t(n), false));
        A.RasterParString = ExtractFeaturesFromRaster::RasterPositionString(QStringLiteral("t.tif"), 10, 10, cell, cell);
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c) {
                const double x = 10 + cell * (c - (n - 1) / 2.0), y = 10 + cell * ((n - 1) / 2.0 - r);
                for (const TBlock& b : Blocks)
                    if (x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2)
                        A.ImpassableArray[size_t(r)][size_t(c)] = true;
            }
    }
    // The nearest distance (mm) of the line's inner part (farther than `skip`
    // mm from its ends) to the blocks' outlines.
    double Nearest(const std::vector<TPoint>& line, double skip) const
    {
        double best = 1e9;
        for (size_t i = 0; i + 1 < line.size(); ++i)
            for (int k = 0; k <= 200; ++k) {
                const double t = k / 200.0;
                const double x = (line[i].x + (line[i + 1].x - line[i].x) * t) / Mm,
                             y = (line[i].y + (line[i + 1].y - line[i].y) * t) / Mm;
                if (std::hypot(x - line.front().x / Mm, y - line.front().y / Mm) < skip
                    || std::hypot(x - line.back().x / Mm, y - line.back().y / Mm) < skip)
                    continue;
                for (const TBlock& b : Blocks) {
                    const double dx = std::max({b.x1 - x, 0.0, x - b.x2}), dy = std::max({b.y1 - y, 0.0, y - b.y2});
                    best = std::min(best, std::hypot(dx, dy));
                }
            }
        return best;
    }
};

TEST(RouteClearance, CutsAtCornersAndEdgesArePushedOutAtEveryRasterSize)
{
    struct TCase {
        const char* what;
        std::vector<TPoint> line;
    } const cases[] = {
        {"past a corner", {At(5, 15.1), At(15.1, 5)}},
        {"grazing an edge", {At(2, 10.05), At(18, 10.05)}},
        {"a vertex by the edge", {At(2, 12), At(7, 10.04), At(18, 12)}},
        {"round the corner", {At(2, 12), At(10.03, 10.03), At(12, 2)}},
    };
    for (const double cell : {0.1, 0.127}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(cell));
            TClearanceMap m(cell, {{4, 4, 10, 10}});
            std::vector<TPoint> line = c.line;
            ASSERT_LT(m.Nearest(line, 1), 0.1) << "the fixture cuts in";
            KeepRouteClearance(m.A, line);
            // Against the outline: the cells' squares stand for it within half a cell.
            EXPECT_GE(m.Nearest(line, 1), 0.15 - cell / 2 - 0.01);
            EXPECT_EQ(line.front(), c.line.front());
            EXPECT_EQ(line.back(), c.line.back());
            for (size_t i = 0; i + 1 < line.size(); ++i) {
                int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                const int32_t n = int32_t(m.A.ImpassableArray.size());
                ExtractFeaturesFromRaster::GetRasterPixelFromZelkCoord(m.A.RasterParString, n, n, line[i], r1, c1);
                ExtractFeaturesFromRaster::GetRasterPixelFromZelkCoord(m.A.RasterParString, n, n, line[i + 1], r2, c2);
                EXPECT_TRUE(CheckVisibility(m.A, r1, c1, r2, c2)) << "segment " << i;
            }
        }
    }
}

TEST(RouteClearance, ALineWithRoomEnoughAGapTooNarrowAndTheLegsEndsStayAsTheyAre)
{
    // 0.2 mm off the block: nothing to do.
    TClearanceMap open(0.1, {{4, 4, 10, 10}});
    std::vector<TPoint> line{At(2, 10.2), At(18, 10.2)};
    KeepRouteClearance(open.A, line);
    EXPECT_EQ(line.size(), 2u);

    // A gap of 0.2 mm between two blocks: no vertex has more room than the middle.
    TClearanceMap gap(0.1, {{4, 4, 10, 9.9}, {4, 10.1, 10, 16}});
    line = {At(2, 10), At(18, 10)};
    KeepRouteClearance(gap.A, line);
    EXPECT_EQ(line.size(), 2u);

    // The finish right by the block stays where the leg ends.
    line = {At(2, 12), At(10.05, 10.05)};
    KeepRouteClearance(open.A, line);
    EXPECT_EQ(line.back(), At(10.05, 10.05));
    EXPECT_EQ(line.front(), At(2, 12));
}

// Round the end of a wall 0.38 mm wide, and through a gap between two wall
// ends: the line keeps 0.15 mm from the walls themselves, not only from their
// cells (the wall's end lies 0.04-0.06 mm beyond its last cells here); a gap
// too narrow for that keeps the line in its middle.
TEST(RouteClearance, TheEndsOfWallsKeepTheFullClearance)
{
    for (const double cell : {0.1, 0.127}) {
        SCOPED_TRACE(cell);
        // The wall's end just short of the next row of cell centres.
        const double E = cell == 0.1 ? 10.14 : 10.25;
        struct TCase {
            const char* what;
            double gap;   // between the two walls' ends; 0: one wall
            std::vector<TPoint> line;
        } const cases[] = {
            {"round the end", 0, {At(6, E - 0.5), At(10, E + 0.08), At(14, E - 0.5)}},
            {"past the end", 0, {At(6, E + 0.05), At(14, E + 0.05)}},
            {"by one end of a gap 0.6 mm wide", 0.6, {At(6, E + 0.1), At(14, E + 0.1)}},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.what);
            std::vector<TClearanceMap::TBlock> walls{{9.81, 2, 10.19, E}};
            if (c.gap > 0)
                walls.push_back({9.81, E + c.gap, 10.19, 18});
            TClearanceMap m(cell, walls);
            std::vector<TPoint> line = c.line;
            ASSERT_LT(m.Nearest(line, 1), 0.14) << "the fixture comes too near";
            KeepRouteClearance(m.A, line);
            EXPECT_GE(m.Nearest(line, 1), 0.15 - 0.005);
        }
        // A gap of 0.3 mm: 0.15 mm on each side is all there is; the line in
        // its middle stays.
        TClearanceMap narrow(cell, {{9.81, 2, 10.19, E}, {9.81, E + 0.3, 10.19, 18}});
        std::vector<TPoint> line{At(6, E + 0.15), At(14, E + 0.15)};
        KeepRouteClearance(narrow.A, line);
        EXPECT_EQ(line.size(), 2u);
        EXPECT_NEAR(narrow.Nearest(line, 1), 0.15, 0.005);
    }
}

}
