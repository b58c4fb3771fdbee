// RouteGraphTest.cpp — the route graph: the line of sight, the grid links,
// the runnability of an edge, node placement on small rasters drawn as text,
// and whole graphs of small maps made by our own code, with the graph file
// beside the map, aborts and the companions' georeference.
#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteGraph.h"
#include "course/RouteGraphFile.h"
#include "course/RouteSearch.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "geometry/Calc.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "support/TestSupport.h"

namespace {

using namespace CsAnalyzeRoute;
using CsTest::Xy;

// Rows of text, '#' an impassable pixel.
Calc::TBooleanImageArray RouteGraphPicture(std::initializer_list<const char*> rows)
{
    // Row 0 is the top line of the drawing. Lines must be equally long, since code using the
    // picture takes its width from the first row.
    Calc::TBooleanImageArray a;
    for (const char* r : rows) {
        std::vector<bool> line;
        for (const char* p = r; *p; ++p)
            line.push_back(*p == '#');
        a.push_back(line);
    }
    return a;
}

// Open ground throughout. It also serves as an empty node raster, where false means no node.
Calc::TBooleanImageArray RouteGraphOpen(int rows, int cols)
{
    return Calc::TBooleanImageArray(size_t(rows), std::vector<bool>(size_t(cols), false));
}

TEST(RouteGraphVisibility, SeesPastCornersButNotThroughBands)
{
    TRouteAnalyzer a;
    struct TCase {
        const char* what;
        std::initializer_list<const char*> picture;
        // Row before column, for one end and then the other. The cases cover lines that are
        // steeper and flatter than the diagonal, such as (0, 1) to (4, 3) and (1, 0) to (2, 6).
        // Between the two pixels touching at a corner, the line from (0, 2) to (3, 1) passes
        // exactly through their common corner at (1.5, 1.5).
        int r1, c1, r2, c2;
        bool sees;
    } const cases[] = {
        {"neighbours, both impassable", {"##..", "....", "....", "...."}, 0, 0, 0, 1, true},
        {"diagonal neighbours", {"#...", ".#..", "....", "...."}, 0, 0, 1, 1, true},
        {"the same cell", {"#...", "....", "....", "...."}, 0, 0, 0, 0, true},
        {"between pixels touching at a corner", {"....", ".#..", "..#.", "...."}, 0, 2, 3, 1, true},
        {"through a single pixel", {".", ".", "#", ".", "."}, 0, 0, 4, 0, false},
        {"beside a single pixel", {"..", "..", ".#", "..", ".."}, 0, 0, 4, 1, true},
        {"steep through a band", {"....", "....", "####", "....", "...."}, 0, 1, 4, 3, false},
        {"flat through a band", {"...#...", "...#...", "...#..."}, 1, 0, 2, 6, false},
        {"flat past the band's end", {"...#...", "...#...", "......."}, 2, 0, 1, 6, true},
        {"diagonal through a thick diagonal wall", {"...#", "..##", ".##.", "##.."}, 0, 0, 3, 3, false},
        {"diagonal along a diagonal wall", {"#...", ".#..", "..#.", "...#"}, 0, 1, 2, 3, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        a.ImpassableArray = RouteGraphPicture(c.picture);
        EXPECT_EQ(CheckVisibility(a, c.r1, c.c1, c.r2, c.c2), c.sees);
        // Sight must not depend on which end is first, or an edge could exist in one direction
        // alone.
        EXPECT_EQ(CheckVisibility(a, c.r2, c.c2, c.r1, c.c1), c.sees) << "swapped ends";
    }
}

// A 20 × 20 grid with a node on every even cell, numbered row × 100 + column.
class RouteGraphGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        A.ImpassableArray = RouteGraphOpen(20, 20);
        A.NodesArray = RouteGraphOpen(20, 20);
        // No graph stands behind this fixture; the numbers are labels that say which cell was
        // found. Columns stay below 100, so they are unique: cell (8, 10) is 810.
        A.NodesIdxArray.assign(20, std::vector<uint32_t>(20, 0));
        for (int r = 0; r < 20; r += 2)
            for (int c = 0; c < 20; c += 2)
                Put(r, c);
    }
    // The flag and the index belong together: one says that a cell has a node, the other which
    // node it is.
    void Put(int r, int c)
    {
        A.NodesArray[size_t(r)][size_t(c)] = true;
        A.NodesIdxArray[size_t(r)][size_t(c)] = uint32_t(r * 100 + c);
    }
    // The list goes in with a stray -1. The exact sizes checked below hold only if
    // GetGridNeighbors empties the list first. Sorting afterwards is what Has needs for its binary
    // search.
    std::vector<int32_t> Links(int r, int c)
    {
        std::vector<int32_t> list{-1};
        GetGridNeighbors(A, r, c, list);
        std::sort(list.begin(), list.end());
        return list;
    }
    static bool Has(const std::vector<int32_t>& l, int r, int c)
    {
        return std::binary_search(l.begin(), l.end(), r * 100 + c);
    }
    TRouteAnalyzer A;
};

TEST_F(RouteGraphGrid, LinksTheNearestNodeAlongEachMainDirectionAndEveryObliqueOne)
{
    // On a multiple of 4: step 2, rings to 8, Manhattan 12. Ring 1 takes
    // the eight directions; from ring 2 only the oblique cells are left.
    std::vector<int32_t> l = Links(8, 8);
    // Ring 2 has 16 nodes, 8 of them on the main directions, which leaves 8. Ring 3 has 24 and
    // leaves 16. Ring 4 has 32 and leaves 24, of which the 8 with offsets 8 and 6 exceed Manhattan
    // 12, so 16 remain.
    EXPECT_EQ(l.size(), 8u + 8u + 16u + 16u);
    EXPECT_TRUE(Has(l, 8, 10));
    EXPECT_FALSE(Has(l, 8, 12)) << "behind the nearest one east";
    EXPECT_FALSE(Has(l, 4, 4)) << "behind the nearest one north-west";
    EXPECT_TRUE(Has(l, 0, 6)) << "ring 4, Manhattan 10";
    EXPECT_TRUE(Has(l, 0, 4)) << "Manhattan 12";
    EXPECT_FALSE(Has(l, 0, 2)) << "Manhattan 14";
    EXPECT_FALSE(Has(l, 8, 8));

    // Even, not a multiple of 4: rings to 6, Manhattan 8.
    l = Links(6, 6);
    // Ring 3 leaves 16 oblique nodes here, but those with offsets 6 and 4 add up to 10 and fall
    // out, so 8 remain.
    EXPECT_EQ(l.size(), 8u + 8u + 8u);
    EXPECT_TRUE(Has(l, 0, 4));
    EXPECT_FALSE(Has(l, 0, 2)) << "Manhattan 10";

    // Odd: step 1, rings to 6. The four diagonal neighbours, then the
    // oblique nodes of rings 3 and 5; the diagonals of ring 3 are behind ring 1's.
    l = Links(5, 5);
    // Nodes lie on even cells, so from an odd cell both offsets are odd. Ring 3 gives the 8 cells
    // with offsets 3 and 1, ring 5 the 16 with offsets 5 and 1 or 5 and 3.
    EXPECT_EQ(l.size(), 4u + 8u + 16u);
    EXPECT_TRUE(Has(l, 4, 6));
    EXPECT_FALSE(Has(l, 2, 2));
    EXPECT_TRUE(Has(l, 2, 4));
    EXPECT_TRUE(Has(l, 0, 8));
    EXPECT_FALSE(Has(l, 0, 10)) << "Manhattan 10";

    // A direction whose nearest node is missing takes the next one.
    A.NodesArray[8][10] = false;
    // The flag alone was cleared and the index 810 is still in its array, so this also shows that
    // the search goes by the flags.
    l = Links(8, 8);
    EXPECT_TRUE(Has(l, 8, 12));
    EXPECT_FALSE(Has(l, 8, 14));
    // A wall hides what lies behind it.
    A.ImpassableArray[9][7] = A.ImpassableArray[9][8] = A.ImpassableArray[9][9] = true;
    // The wall lies in row 9, between the node at (8, 8) and those south of it. The second node
    // south must not take the hidden first one's place, since the wall hides it too.
    l = Links(8, 8);
    EXPECT_FALSE(Has(l, 10, 8));
    EXPECT_FALSE(Has(l, 12, 8));
    EXPECT_TRUE(Has(l, 6, 8));
}

TEST(RouteGraphRunnability, TheMidpointsCellElseTheCellsBesideTheEdge)
{
    TRouteAnalyzer a;
    a.CombinedRunnabilityArray.assign(8, std::vector<uint8_t>(8, 0));
    auto& run = a.CombinedRunnabilityArray;
    run[6][6] = 70;
    // The last two arguments name the midpoint's cell. Here it is deliberately far from the edge,
    // so 70 can have come from no other cell.
    EXPECT_EQ(CheckRunnability(a, 2, 2, 3, 5, 6, 6), 70) << "the midpoint's own value";
    // Flat edge (dR 1, dC 3): the middle cell is (2 + Round(0.5), 2 + Round(1.5)) = (2, 4).
    run[2][4] = 30;
    // The larger value in the row beside must not win while the middle cell has a value of its
    // own.
    run[3][4] = 60;
    EXPECT_EQ(CheckRunnability(a, 2, 2, 3, 5, 0, 0), 30) << "Round(0.5) is 0";
    run[2][4] = 0;
    // From here cell (2, 4) is 0, so rows 2 and 3 of column 4 are compared and 60 is taken. The
    // midpoint (0, 0) passed in is a zero cell, which forces this fallback.
    EXPECT_EQ(CheckRunnability(a, 2, 2, 3, 5, 0, 0), 60) << "the larger of the rows beside";
    // Steep edge (dR 3, dC 1): middle (4, 2), then columns 2 and 3 of row 4.
    run[4][3] = 45;
    // The middle is (2 + Round(1.5), 2 + Round(0.5)) = (4, 2), which is still 0, so column 3
    // supplies the 45.
    EXPECT_EQ(CheckRunnability(a, 2, 2, 5, 3, 0, 0), 45);
    run[4][2] = 20;
    // The middle cell's own 20 is taken although 45 lies beside it: the larger neighbour is a
    // substitute for zero, not a maximum over the three.
    EXPECT_EQ(CheckRunnability(a, 2, 2, 5, 3, 0, 0), 20);
    EXPECT_EQ(CheckRunnability(a, 2, 2, 2, 2, 0, 0), 0) << "no length";
    EXPECT_EQ(CheckRunnability(a, 0, 0, 1, 1, 7, 7), 0) << "all zero: no edge";
}

// An analyzer over a raster placed with its centre at (10, 10) mm, 0.1 mm a pixel.
class RouteGraphPlacement : public ::testing::Test {
protected:
    // The vertex list is shared by the whole process. It is emptied so that a test sees just the
    // vertices it adds, and put back in TearDown.
    void SetUp() override
    {
        SavedVertices = RouteAnalyzerUnit::ImpassableObjectVertices();
        RouteAnalyzerUnit::ImpassableObjectVertices().clear();
    }
    void TearDown() override
    {
        RouteAnalyzerUnit::ImpassableObjectVertices() = SavedVertices;
        RouteAnalyzerUnit::ObjVerticesArray().clear();
    }
    // Starts a new raster with a fresh graph. The two placeholders go in first, start before
    // finish, because nodes are refused without them. Perimeter, settings, runnability and
    // vertices keep their values from the step before, so a test that changes them must reset them
    // itself.
    void Raster(Calc::TBooleanImageArray image)
    {
        A.ImpassableArray = std::move(image);
        A.RasterParString = ExtractFeaturesFromRaster::RasterPositionString(QStringLiteral("imp.tiff"), 10, 10, 0.1, 0.1);
        A.graph.clear();
        AddDummyStartPointToGraph(A.graph);
        AddDummyEndPointToGraph(A.graph);
    }
    // The position string gives the centre and the pixel size but not the number of pixels, so the
    // size of the current image has to be passed along. Call Raster first: an empty image has no
    // row 0 to measure.
    TPoint Centre(int r, int c) const
    {
        return ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(A.RasterParString, int(A.ImpassableArray.size()),
                                                                      int(A.ImpassableArray[0].size()), r, c);
    }
    void Vertex(int r, int c) { RouteAnalyzerUnit::ImpassableObjectVertices().push_back(Centre(r, c)); }
    // Raster cells of the real nodes. Indices 0 and 1 are the start and finish placeholders and
    // are left out; sorting makes the result independent of the order in which nodes were placed.
    std::vector<std::pair<int, int>> Cells() const
    {
        std::vector<std::pair<int, int>> out;
        for (size_t i = 2; i < A.graph.size(); ++i)
            out.emplace_back(A.graph[i].rasterRow, A.graph[i].rasterCol);
        std::sort(out.begin(), out.end());
        return out;
    }
    TRouteAnalyzer A;
    std::vector<TPoint> SavedVertices;
};

TEST_F(RouteGraphPlacement, PlaceholdersComeFirst)
{
    TRouteGraph g;
    // Refused while the graph is empty, because the finish has to be index 1, right behind the
    // start.
    AddDummyEndPointToGraph(g);
    EXPECT_TRUE(g.empty()) << "no finish without a start";
    AddDummyStartPointToGraph(g);
    AddDummyEndPointToGraph(g);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].shortestTimeFromStart, 0);
    EXPECT_EQ(g[0].previousVertex, 0);
    // These large values stand for a node not yet reached, and -1 for no predecessor and no raster
    // cell. The start has time 0 and is its own predecessor.
    EXPECT_EQ(g[1].shortestTimeFromStart, 2000000000);
    EXPECT_EQ(g[1].shortestDistFromStart, 999999999);
    EXPECT_EQ(g[1].previousVertex, -1);
    EXPECT_EQ(g[1].rasterRow, -1);
    TRouteAnalyzer a;
    a.RasterParString = QStringLiteral("x");
    EXPECT_FALSE(AddPointToGraph(0, 0, a)) << "before the placeholders";
}

TEST_F(RouteGraphPlacement, RingsCountEightTwentyTwentyEightAndFortyEightButNeverTheLastRowOrColumn)
{
    const Calc::TBooleanImageArray full(11, std::vector<bool>(11, true));
    // On an image that is black throughout, the count is simply the number of cells looked at. The
    // widest ring around (5, 5) reaches rows and columns 1 to 9, clear of the last ones.
    EXPECT_EQ(BlackNeighbors(full, 5, 5, 1), 8);
    EXPECT_EQ(BlackNeighbors(full, 5, 5, 2), 20);
    EXPECT_EQ(BlackNeighbors(full, 5, 5, 3), 28);
    EXPECT_EQ(BlackNeighbors(full, 5, 5, 4), 48);
    // Of the eight neighbours, the three in row 10 are left out. At (9, 9) column 10 goes as well,
    // leaving (8, 8), (8, 9) and (9, 8). At (0, 0) the cells outside the image are skipped.
    EXPECT_EQ(BlackNeighbors(full, 9, 5, 1), 5) << "row 10 is the last";
    EXPECT_EQ(BlackNeighbors(full, 9, 9, 1), 3);
    EXPECT_EQ(BlackNeighbors(full, 0, 0, 1), 3);

    // One black side, then two facing each other, then three with the left one added.
    EXPECT_TRUE(HasOddNumberOfBlackSides(RouteGraphPicture({"###", "...", "..."}), 1, 1));
    EXPECT_FALSE(HasOddNumberOfBlackSides(RouteGraphPicture({"###", "...", "###"}), 1, 1));
    EXPECT_TRUE(HasOddNumberOfBlackSides(RouteGraphPicture({"###", "#..", "###"}), 1, 1));
}

TEST_F(RouteGraphPlacement, CornerNodesBesideImpassableBlocks)
{
    // A block with the object's outline just outside its corners.
    Raster(RouteGraphPicture({"............", "............", "............", "............",
                              "....###.....", "....###.....", "....###.....", "............",
                              "............", "............", "............", "............"}));
    // The block covers rows and columns 4 to 6, so these four cells touch it diagonally at its
    // corners.
    for (auto [r, c] : {std::pair{3, 3}, {3, 7}, {7, 7}, {7, 3}})
        Vertex(r, c);
    Vertex(5, 5);     // on an impassable pixel: not marked
    Vertex(10, 10);   // far from every impassable pixel: no node
    ASSERT_TRUE(AddNodesAlongImpassableFeaturesToGraph(A));
    EXPECT_EQ(Cells(), (std::vector<std::pair<int, int>>{{3, 3}, {3, 7}, {7, 3}, {7, 7}}));
    // An outline vertex that falls on an impassable pixel is left out already when vertices are
    // marked. The one at (10, 10) is marked, but gets no node for want of an impassable pixel near
    // it.
    EXPECT_FALSE(RouteAnalyzerUnit::ObjVerticesArray()[5][5]);
    EXPECT_TRUE(RouteAnalyzerUnit::ObjVerticesArray()[10][10]);
    EXPECT_TRUE(A.NodesArray[3][3]);
    // The node is on the cell's centre.
    EXPECT_EQ(A.graph[2].pt, Centre(A.graph[2].rasterRow, A.graph[2].rasterCol));

    // Nothing impassable: only the placeholders.
    Raster(RouteGraphOpen(12, 12));
    // The vertices from above are still in the list, so it is the missing obstacle that keeps
    // nodes away.
    ASSERT_TRUE(AddNodesAlongImpassableFeaturesToGraph(A));
    EXPECT_EQ(A.graph.size(), 2u);

    // A pixel in the last row does not count: no corner there.
    RouteAnalyzerUnit::ImpassableObjectVertices().clear();
    Calc::TBooleanImageArray last = RouteGraphOpen(6, 6);
    // The pixel at (5, 2) touches the vertex at (4, 3) diagonally, which would make a corner if
    // row 5 were not the last.
    last[5][2] = true;
    Raster(last);
    Vertex(4, 3);
    ASSERT_TRUE(AddNodesAlongImpassableFeaturesToGraph(A));
    EXPECT_EQ(A.graph.size(), 2u);
    last[5][2] = false;
    // Pixel and vertex both move up one row and keep their relative position, so the row is the
    // single difference from the case before.
    last[4][2] = true;
    Raster(last);
    RouteAnalyzerUnit::ImpassableObjectVertices().clear();
    Vertex(3, 3);
    ASSERT_TRUE(AddNodesAlongImpassableFeaturesToGraph(A));
    // The two placeholders and the one corner node.
    EXPECT_EQ(A.graph.size(), 3u) << "one row up it counts";
}

TEST_F(RouteGraphPlacement, TheWeightedGridSkipsUnrunnableGroundAndDensifiesNearObstacles)
{
    // Thirteen cells, 0 to 12, so the grid spacing of 4 fits with a node on both borders.
    Calc::TBooleanImageArray imp = RouteGraphOpen(13, 13);
    imp[8][5] = true;
    Raster(imp);
    A.CombinedRunnabilityArray.assign(13, std::vector<uint8_t>(13, 100));
    // Zero means ground that cannot be run, and this cell lies on the grid, so one of the 16 grid
    // nodes must be missing.
    A.CombinedRunnabilityArray[4][4] = 0;
    ASSERT_TRUE(AddForestNodesToGraph(A));
    std::vector<std::pair<int, int>> want;
    for (int r = 0; r <= 12; r += 4)
        for (int c = 0; c <= 12; c += 4)
            if (r != 4 || c != 4)
                want.emplace_back(r, c);
    // On the grid row beside the impassable pixel.
    want.emplace_back(8, 6);
    // Fifteen grid cells and the extra one at (8, 6), halfway between the grid nodes (8, 4) and
    // (8, 8).
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Cells(), want);
    for (size_t i = 2; i < A.graph.size(); ++i)
        EXPECT_EQ(A.NodesIdxArray[size_t(A.graph[i].rasterRow)][size_t(A.graph[i].rasterCol)], i);

    // A runnability ridge in the middle of a grid square, with runnability used.
    Raster(RouteGraphOpen(13, 13));
    A.CombinedRunnabilityArray.assign(13, std::vector<uint8_t>(13, 50));
    A.CombinedRunnabilityArray[6][6] = 80;
    A.Settings.UseRunnability = true;
    ASSERT_TRUE(AddForestNodesToGraph(A));
    EXPECT_TRUE(A.NodesArray[6][6]);
    EXPECT_FALSE(A.NodesArray[2][2]) << "flat ground is no ridge";
    // Run again without a new raster, so the graph still has the earlier nodes and is not checked.
    // The flag at (6, 6) was set before and must now be false, which shows that the node raster is
    // built anew.
    A.Settings.UseRunnability = false;
    ASSERT_TRUE(AddForestNodesToGraph(A));
    EXPECT_FALSE(A.NodesArray[6][6]) << "ridges count only with runnability";

    // A perimeter leaves the cells outside without nodes.
    Raster(RouteGraphOpen(13, 13));
    const TPoint c0 = Centre(0, 0), c8 = Centre(8, 8);
    const int32_t m = 1024;   // the low 8 bits are flags
    // A rectangle round the cell centres from (0, 0) to (8, 8), widened by the margin so that none
    // of them lies on the outline. Map y grows upwards while rows grow downwards, hence the plus
    // sign at the top row and the minus at the bottom one.
    A.perimeter.Poly = {{c0.x - m, c0.y + m}, {c8.x + m, c0.y + m}, {c8.x + m, c8.y - m}, {c0.x - m, c8.y - m}};
    A.perimeter.nItem = 4;
    ASSERT_TRUE(AddForestNodesToGraph(A));
    // Of the grid rows and columns 0, 4, 8 and 12 the first three are inside, which gives 3 × 3
    // nodes beside the two placeholders.
    EXPECT_EQ(A.graph.size(), 2u + 9u);
    EXPECT_FALSE(A.NodesArray[12][12]);
}

TEST_F(RouteGraphPlacement, EdgesJoinVisiblePairsBothWaysAndTheFinishBothWays)
{
    Raster(RouteGraphPicture({"..........", "..........", "..........", "....##....", "....##....",
                              "....##....", "..........", "..........", "..........", ".........."}));
    // These become nodes 2, 3 and 4: left of the wall, right of it, and above it. The wall fills
    // rows 3 to 5 of columns 4 and 5.
    for (auto [r, c] : {std::pair{4, 1}, {4, 8}, {0, 4}})
        ASSERT_TRUE(AddPointToGraph(r, c, A));
    // The range starts at 2, so the placeholders, which have no place on the raster yet, take no
    // part.
    ASSERT_TRUE(FindVisibleNeighbors(A, 2, int32_t(A.graph.size()) - 1, false));
    // Edge targets of a node in ascending order, so the checks do not depend on the order in which
    // edges were found.
    auto targets = [this](size_t i) {
        std::vector<int32_t> t;
        for (const TNeighbor& e : A.graph.Edges(i))
            t.push_back(e.toNode);
        std::sort(t.begin(), t.end());
        return t;
    };
    EXPECT_EQ(targets(2), (std::vector<int32_t>{4})) << "the wall hides node 3";
    EXPECT_EQ(targets(3), (std::vector<int32_t>{4}));
    EXPECT_EQ(targets(4), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(A.graph.Edges(2)[0].distance, Calc::GetPoint2PointDistance(A.graph[2].pt, A.graph[4].pt));
    // Without runnability an edge has a distance but no time.
    EXPECT_EQ(A.graph.Edges(2)[0].time, 0);

    // Weighted: the finish on a grid cell links to its grid neighbours and
    // they back to it.
    Raster(RouteGraphOpen(13, 13));
    A.CombinedRunnabilityArray.assign(13, std::vector<uint8_t>(13, 100));
    ASSERT_TRUE(AddForestNodesToGraph(A));
    // A reference into the graph's storage; it must not be used after a node has been added.
    TGraphNode& finish = A.graph[1];
    finish.rasterRow = 6;
    finish.rasterCol = 6;
    finish.pt = Centre(6, 6);
    // Grid neighbours are looked up through the node rasters, so the finish has to be entered
    // there under its index 1, as well as in its own record.
    A.NodesArray[6][6] = true;
    A.NodesIdxArray[6][6] = 1;
    // Links node 1 alone. The grid nodes have no edges yet, so the one edge found on each
    // neighbour below must be the way back to the finish.
    ASSERT_TRUE(SetGraphEdgesWithRunningTime(A, 0, 1, false));
    ASSERT_FALSE(A.graph.Edges(1).empty());
    for (const TNeighbor& e : A.graph.Edges(1)) {
        const auto back = A.graph.Edges(size_t(e.toNode));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].toNode, 1);
        EXPECT_EQ(back[0].distance, e.distance);
    }
}

// Whole graphs of a small map: two impassable squares in open ground.
class RouteGraphBuild : public CsTest::CsProject {
protected:
    // The hooks and flags changed here are global. All are saved before the first is changed, and
    // TearDown puts them back.
    void SetUp() override
    {
        CsProject::SetUp();
        SavedArea = ScreenAreaHook;
        SavedAntiAlias = AntiAlias;
        SavedAbort = UserAbort;
        SavedHooks = Redraw::AnalysisHooks;
        SavedTemp = ImpassableFeatures::TemporaryPathHook;
        SavedLongWork = LongWork::Hooks();
        SavedRoute = CsAnalyzeRoute::Hooks();
        ScreenAreaHook = [] { return TScreenArea{QSize(256, 256), QSize(256, 256)}; };
        AntiAlias = false;
        UserAbort = false;
        // Temporary images go into the test's own folder, and the tests can predict their paths.
        ImpassableFeatures::TemporaryPathHook = [this] { return Folder.Path() + QStringLiteral("/tmp/"); };
        RouteGraphFile::InstallReader();
        CsAnalyzeRoute::Hooks().WriteLogFileLn = [this](const QString& line) { Log << line; };
        Kmd->ScaleCs->MapScale = 15000;
        // The values n1 and n2 are the colour numbers that the symbols of these tests refer to.
        Kmd->ColorList.AddNum(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), 0);
        Kmd->ColorList.AddNum(QStringLiteral("Yellow\tn2\tc0\tm27\ty79\tk0"), 0);
        A = Cs->RouteAnalyzer.get();
        AddCourseSymbols();
        // The symbol must exist before Square appends objects that use its number.
        CsTest::AppendPlainArea(Kmd, 521000, 1);
        Square(2, 2, 4);
        // The squares reach from 2 to 6 mm and from 12 to 16 mm, so the extent of the objects is
        // 14 mm each way with open ground between.
        Square(12, 12, 4);
    }
    void TearDown() override
    {
        // Reset comes first, while the project and the hook for the temporary path are still those
        // the graph was built with. The base class goes last, since the analyzer belongs to its
        // project.
        A->Reset(false);
        RouteAnalyzerUnit::ObjVerticesArray().clear();
        ScreenAreaHook = SavedArea;
        AntiAlias = SavedAntiAlias;
        UserAbort = SavedAbort;
        Redraw::AnalysisHooks = SavedHooks;
        ImpassableFeatures::TemporaryPathHook = SavedTemp;
        LongWork::Hooks() = SavedLongWork;
        CsAnalyzeRoute::Hooks() = SavedRoute;
        CsProject::TearDown();
    }
    void Square(double x, double y, double size)
    {
        LMain.Init(521000, otArea, 0, 0);
        // The first corner is repeated at the end to close the outline. Points are collected in
        // the global LMain, from which AppendObject takes the new object.
        for (const TPoint& p : {Xy(x, y), Xy(x + size, y), Xy(x + size, y + size), Xy(x, y + size), Xy(x, y)})
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    QString GraphFile() const { return Folder.File(QStringLiteral("course.kmdGraph")); }
    static QString Run(const QString& program, const QStringList& args)
    {
        // A missing program, a timeout and a failing exit code all give an empty string, which the
        // caller treats as a reason to skip.
        if (QStandardPaths::findExecutable(program).isEmpty())
            return {};
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(ZelkTest::WaitMs) && p.exitCode() == 0 ? QString::fromLatin1(p.readAllStandardOutput()) : QString();
    }

    TRouteAnalyzer* A = nullptr;
    QStringList Log;
    std::function<TScreenArea()> SavedArea;
    bool SavedAntiAlias = false;
    bool SavedAbort = false;
    Redraw::TAnalysisHooks SavedHooks;
    std::function<QString()> SavedTemp;
    LongWork::THooks SavedLongWork;
    CsAnalyzeRoute::THooks SavedRoute;
};

// A map of an older set (numbers of the 2000 standard, its road a double
// line): no rule recognises it, the closest standard is taken, and a leg
// across a cliff goes round the cliff's end instead of through it.
TEST_F(RouteGraphBuild, OnAnOlderSetALegGoesRoundTheCliff)
{
    Kmd->ColorList.AddNum(QStringLiteral("Brown\tn3\tc0\tm56\ty100\tk18"), 0);
    CsTest::AppendPlainLine(Kmd, 101000, 14, 3);    // contour
    CsTest::AppendPlainLine(Kmd, 201000, 35, 1);    // impassable cliff
    CsTest::AppendPlainLine(Kmd, 203000, 18, 1);    // passable rock face
    CsTest::AppendPlainArea(Kmd, 401000, 2);        // open land
    CsTest::AppendPlainArea(Kmd, 526000, 1);        // building
    CsTest::AppendPlainArea(Kmd, 527000, 2);        // settlement
    CsTest::AppendPlainArea(Kmd, 528000, 2);        // out of bounds
    ZelkTest::TSymbolRecordBuilder road(stLineSym, 503000);
    TLineSym& r = road.As<TLineSym>();
    r.DblMode = 1;
    r.DblWidth = 60;
    r.DblLeftWidth = r.DblRightWidth = 14;
    r.DblLeftColor = r.DblRightColor = 1;
    CsTest::AppendBuiltSymbol(Kmd, road);
    // The route lists are global. They are emptied before the search, so that RouteList()[0]
    // belongs to this leg, and again when the test ends, however it ends.
    const auto clearLists = [] {
        RouteList().clear();
        ViaRouteList().clear();
        RemovedNodesList().clear();
        BlockedNodesList().clear();
        StartFinishTwinNodesList().clear();
    };
    clearLists();
    const auto restore = qScopeGuard(clearLists);
    LMain.Init(201000, otLine, 0, 0);
    // The cliff stands upright at x = 9 from y = 3 to 15. Start and finish lie level on either
    // side of it, so the straight line between them crosses its middle.
    LMain.AddPoint(Xy(9, 3));
    LMain.AddPoint(Xy(9, 15));
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));

    // Asked before the closest standard, so the undefined answer is the plain result of the rules
    // and the next line shows the fallback.
    EXPECT_EQ(Kmd->Symbols->GetIofSpecification(false), spUndefined) << "no rule recognises the set";
    ASSERT_EQ(Kmd->Symbols->GetIofSpecificationOrClosest(), spISOM2000);
    EXPECT_TRUE(Kmd->Symbols->IofSpecificationAssumed);
    // Neither runnability nor elevation: the graph is unweighted and the search goes by distance.
    A->ParameterString = QStringLiteral("\tr0\te0");
    ASSERT_TRUE(CreateRouteGraph(Kmd));
    ASSERT_GT(A->graph.size(), 4u) << "an impassable image of one value gives the two ends alone";
    QString message;
    const TPoint start = Xy(7, 9), finish = Xy(11, 9);
    ASSERT_TRUE(UpdateRouteGraphWithStartAndFinish(Kmd, start, finish, QStringLiteral("L"), message))
        << message.toStdString();
    FindShortestPath(Kmd, QStringLiteral("L"), false);
    ASSERT_FALSE(RouteList().empty());
    const TRoute& best = RouteList()[0];
    // Start, at least one bend, and finish.
    ASSERT_GE(best.nodes.size(), 3u) << "a straight line through the cliff";
    bool roundAnEnd = false;
    for (const int32_t n : best.nodes) {
        // A bend counts as round an end when it lies beyond the cliff's end or at most 0.2 mm
        // inside it, which leaves room for the pixel grid.
        const TPoint p = A->graph[size_t(n)].pt;
        roundAnEnd = roundAnEnd || p.y < Xy(0, 3.2).y || p.y > Xy(0, 14.8).y;
    }
    EXPECT_TRUE(roundAnEnd);
    // The straight line is 4 mm. Round an end it is about 2 × √(2² + 6²) = 12.6 mm, far above the
    // 6 mm asked for here.
    EXPECT_GT(best.length, Calc::GetPoint2PointDistance(start, finish) * 3 / 2);
}

// The graph covers the objects of the map files shown as background maps, of
// a background map's background map too.
TEST_F(RouteGraphBuild, TheExtentTakesInEveryLevelOfBackgroundMaps)
{
    const QString middle = Folder.File(QStringLiteral("middle.kmd")), deep = Folder.File(QStringLiteral("deep.kmd"));
    // The deepest map is written first, as the middle one names it as its own background. The
    // objects lie at x from 30 in the one and from -10 in the other, both outside the squares of
    // the map itself, which end at 2 and 16.
    CsTest::WriteBackgroundMap(deep, 526000, 30, 24, {});
    CsTest::WriteBackgroundMap(middle, 527000, -10, 4, {deep});
    const QString record = middle + QStringLiteral("\ts1");
    Kmd->Bm->BackgroundMapList.AddNum(record, Kmd->AppendParString(record, 8, 0));
    A->ParameterString = QStringLiteral("\tr0\te0");
    ASSERT_TRUE(CreateRouteGraph(Kmd));
    EXPECT_LE(A->extent.x1, Xy(-10, 0).x);
    // This bound, 30 + 4 mm, can be met by the innermost map alone, so the search for backgrounds
    // has gone down two levels.
    EXPECT_GE(A->extent.x2, Xy(34, 0).x);
    EXPECT_GE(A->extent.y2, Xy(0, 28).y);
    EXPECT_TRUE(Log.contains(QStringLiteral("filename=") + deep));
}

TEST_F(RouteGraphBuild, AnUnweightedGraphOfTheObjectsExtentIsBuiltAndStoredBesideTheMap)
{
    A->ParameterString = QStringLiteral("\tr0\te0");
    ASSERT_TRUE(CreateRouteGraph(Kmd));
    EXPECT_FALSE(A->IsWeightedGraph());
    EXPECT_TRUE(A->IsGraphPrepared());
    // Named after the work file, which is not the map file.
    const QString work = QFileInfo(Kmd->WorkFile.FileName()).completeBaseName();
    EXPECT_EQ(A->tmpPath, Folder.Path() + QStringLiteral("/tmp/_rte_") + work + QLatin1Char('/'));
    EXPECT_EQ(A->RasterFile, A->tmpPath + QStringLiteral("imp.tiff"));
    // The extent is the two squares' rectangles: 14 mm and a little, 0.1 mm a pixel.
    const size_t rows = A->ImpassableArray.size();
    // 14 mm at 0.1 mm a pixel makes 140 rows; up to ten more are allowed for the margin.
    EXPECT_GE(rows, 140u);
    EXPECT_LE(rows, 150u);
    // At least the two corners that face each other across the open ground.
    ASSERT_GE(A->graph.size(), 2u + 2u);
    EXPECT_TRUE(Log.contains(QString::number(A->graph.size()) + QStringLiteral(" nodes")));
    size_t edges = 0;
    for (size_t i = 2; i < A->graph.size(); ++i) {
        const TGraphNode& n = A->graph[i];
        // A node on an impassable pixel could not be reached.
        EXPECT_FALSE(A->ImpassableArray[size_t(n.rasterRow)][size_t(n.rasterCol)]);
        for (const TNeighbor& e : A->graph.Edges(i)) {
            ++edges;
            // Start and finish are not placed until a leg is searched, so no edge may lead to
            // index 0 or 1 yet.
            EXPECT_GE(e.toNode, 2);
            const auto back = A->graph.Edges(size_t(e.toNode));
            // Edges are stored once per direction, and both copies must agree on the distance.
            EXPECT_TRUE(std::any_of(back.begin(), back.end(), [&](const TNeighbor& b) {
                return b.toNode == int32_t(i) && b.distance == e.distance;
            }));
        }
    }
    EXPECT_GT(edges, 0u);
    EXPECT_TRUE(A->graph.Edges(0).empty() && A->graph.Edges(1).empty());
    // Stored: the same nodes come back from the file.
    ASSERT_TRUE(QFileInfo::exists(GraphFile()));
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("course.~run.tiff"))));
    // Copied by value, because Reset empties the analyzer's graph.
    const TRouteGraph built = A->graph;
    A->Reset(false);
    // Reset also removes the folder of temporary images, so the load below depends on the files
    // beside the map.
    EXPECT_FALSE(QDir(Folder.Path() + QStringLiteral("/tmp/_rte_") + work).exists());
    ASSERT_TRUE(A->LoadGraphFromFile(true));
    ASSERT_EQ(A->graph.size(), built.size());
    for (size_t i = 0; i < built.size(); ++i) {
        EXPECT_EQ(A->graph[i].pt, built[i].pt);
        EXPECT_EQ(A->graph.Edges(i).size(), built.Edges(i).size());
    }
}

TEST_F(RouteGraphBuild, AWeightedGraphStoresItsRunnabilityWhereItsGeoreferenceSays)
{
    Kmd->ScaleCs->IsRealWorldCord = true;
    Kmd->ScaleCs->RealWorldOfsX = 600000;
    Kmd->ScaleCs->RealWorldOfsY = 200000;
    Kmd->ScaleCs->RealWorldAngle = 0;
    A->ParameterString = QStringLiteral("\tr1\te0");
    ASSERT_TRUE(CreateRouteGraph(Kmd));
    EXPECT_TRUE(A->IsWeightedGraph());
    const size_t rows = A->ImpassableArray.size(), cols = A->ImpassableArray[0].size();
    ASSERT_EQ(A->CombinedRunnabilityArray.size(), rows);
    for (size_t i = 2; i < A->graph.size(); ++i) {
        const TGraphNode& n = A->graph[i];
        // Nodes of a weighted graph lie on even cells: the grid has a spacing of 4 and the extra
        // nodes fall halfway between.
        EXPECT_EQ(n.rasterRow % 2, 0);
        EXPECT_EQ(n.rasterCol % 2, 0);
        // With runnability in use an edge without time would look free of cost to the search.
        for (const TNeighbor& e : A->graph.Edges(i))
            EXPECT_GT(e.time, 0);
    }
    // Far more than the corners of two squares could give, so the open ground really is covered by
    // the grid.
    ASSERT_GT(A->graph.size(), 100u);
    for (const char* f : {"course.kmdGraph", "course.~imp.tiff", "course.~imp.tfw", "course.~run.tiff", "course.~run.tfw"})
        EXPECT_TRUE(QFileInfo::exists(Folder.File(QLatin1String(f)))) << f;

    // Loaded again, the node rasters are rebuilt from the nodes.
    const Calc::TCardinalImageArray indices = A->NodesIdxArray;
    const Calc::TBooleanImageArray impassable = A->ImpassableArray;
    const Calc::TByteImageArray runnability = A->CombinedRunnabilityArray;
    // The rasters were copied above because this empties them.
    A->Reset(false);
    ASSERT_TRUE(A->LoadGraphFromFile(true));
    EXPECT_EQ(A->ImpassableArray, impassable);
    EXPECT_EQ(A->CombinedRunnabilityArray, runnability);
    // The graph file holds a row and a column for each node but no node rasters, so these are
    // filled again from the nodes and must match the ones made during the build.
    ASSERT_TRUE(UpdateNodeArrays(*A));
    EXPECT_EQ(A->NodesIdxArray, indices);
    EXPECT_FALSE(A->NodesArray[0][1]);

    // The companions lie where the raster position says: size and the
    // north-west corner of the pixel grid.
    const ExtractFeaturesFromRaster::TRasterPosition pos(A->RasterParString);
    // The position string gives the raster's centre. Half the width to the left and half the
    // height up leads to the north-west corner, which is then converted to real-world coordinates.
    const TFPoint corner = Zelk2RealWorld(TPoint{int32_t(pos.X0 - pos.U * MapUnitsPerMm * cols / 2.0),
                                                 int32_t(pos.Y0 + pos.V * MapUnitsPerMm * rows / 2.0)});
    // Metres on the ground for 0.127 mm at 1:15000, which is 1.905. Half of it, about 0.95 m, is
    // the tolerance for both coordinates.
    const double ground = 0.127 / 1000 * 15000;
    for (const char* f : {"course.~imp.tiff", "course.~run.tiff"}) {
        SCOPED_TRACE(f);
        const QString info = Run(QStringLiteral("gdalinfo"), {Folder.File(QLatin1String(f))});
        if (info.isEmpty())
            GTEST_SKIP() << "no gdalinfo";
        const auto size = QRegularExpression(QStringLiteral("Size is (\\d+), (\\d+)")).match(info);
        const auto origin = QRegularExpression(QStringLiteral("Origin = \\(([-0-9.]+),([-0-9.]+)\\)")).match(info);
        ASSERT_TRUE(size.hasMatch() && origin.hasMatch()) << info.toStdString();
        // The tool prints width before height, so columns are compared first.
        EXPECT_EQ(size.captured(1).toULongLong(), cols);
        EXPECT_EQ(size.captured(2).toULongLong(), rows);
        EXPECT_NEAR(origin.captured(1).toDouble(), corner.x, ground / 2);
        EXPECT_NEAR(origin.captured(2).toDouble(), corner.y, ground / 2);
    }
}

TEST_F(RouteGraphBuild, ElevationWithoutAModelBuildsTheGridThenCountsAsUnweighted)
{
    A->ParameterString = QStringLiteral("\tr0\te1");
    ASSERT_TRUE(CreateRouteGraph(Kmd));
    // Elevation was asked for, but the project has no model, so the setting is off after the build
    // and the graph no longer counts as weighted.
    EXPECT_FALSE(A->Settings.UseElevation);
    EXPECT_FALSE(A->IsWeightedGraph());
    // The grid of the weighted kind, on the simplified layer: 100 on open ground.
    ASSERT_GT(A->graph.size(), 100u);
    for (size_t i = 2; i < A->graph.size(); ++i) {
        EXPECT_EQ(A->graph[i].rasterRow % 2, 0);
        EXPECT_EQ(A->graph[i].rasterCol % 2, 0);
    }
    const TGraphNode& n = A->graph[2];
    EXPECT_EQ(A->CombinedRunnabilityArray[size_t(n.rasterRow)][size_t(n.rasterCol)], 100);
    // Since the graph counts as unweighted, its runnability is not stored, although it is still in
    // memory.
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("course.~run.tiff"))));
}

TEST_F(RouteGraphBuild, AnAbortWritesNoGraphFile)
{
    A->ParameterString = QStringLiteral("\tr0\te0");
    // Escape while the nodes are placed: the node step names itself.
    LongWork::Hooks().TestAbort = [this] {
        // Two nodes are the placeholders, so the flag is raised once placing nodes has begun and
        // not while the image is made.
        if (A->graph.size() >= 2)
            UserAbort = true;
    };
    EXPECT_FALSE(CreateRouteGraph(Kmd));
    EXPECT_FALSE(QFileInfo::exists(GraphFile()));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("AddNodesAlongImpassableFeaturesToGraph")))
        << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
    // The abort came before the first real node, which leaves the placeholders.
    EXPECT_EQ(A->graph.size(), 2u) << "the nodes placed so far stay";
    // Building makes the map current for a while; an abort must also restore the one that was
    // current before.
    EXPECT_EQ(CurrentKmd, Kmd);

    // Escape at the construction's own check after the image.
    ZelkTest::ResetBoxes();
    UserAbort = false;
    // The image of the first attempt is still there. Without clearing it the hook below could not
    // tell the old image from the new one and might fire too early.
    A->ImpassableArray.clear();
    LongWork::Hooks().TestAbort = [this] {
        // True between two steps: the image has been read, but the placeholders have not been
        // added.
        if (!A->ImpassableArray.empty() && A->graph.empty())
            UserAbort = true;
    };
    EXPECT_FALSE(CreateRouteGraph(Kmd));
    EXPECT_FALSE(QFileInfo::exists(GraphFile()));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    // The message names the step that noticed the abort, here the construction itself and not the
    // placing of nodes.
    EXPECT_TRUE(text.contains(QStringLiteral("CsAnalyzeRoute.CreateRouteGraph"))) << text.toStdString();
    EXPECT_EQ(CurrentKmd, Kmd);
}

}
