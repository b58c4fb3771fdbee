// RouteGraph.h — building the route graph of a map: the impassable image and
// the runnability raster, the nodes (beside the corners of impassable
// features, or a grid over runnable ground), the edges between nodes that
// see each other with their distances and running times, then the graph
// file. Progress and Escape go through LongWork's hooks every 250 rows.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "course/RouteAnalyzer.h"

class TKmd;

namespace CsAnalyzeRoute {

// ---- Nodes ----------------------------------------------------------------
// The start (0) and finish (1) placeholders a leg fills in later.
void AddDummyStartPointToGraph(TRouteGraph& graph);
void AddDummyEndPointToGraph(TRouteGraph& graph);
// Appends a node on the centre of the cell; false outside the perimeter,
// without a raster position or before the placeholders.
bool AddPointToGraph(int32_t row, int32_t col, TRouteAnalyzer& analyzer);
bool IsRowColInsideImpassableArray(int32_t row, int32_t col, const TRouteAnalyzer& analyzer);
// Set cells on the ring of the radius; the raster's last row and column
// never count.
int32_t BlackNeighbors(const Calc::TBooleanImageArray& array, int32_t row, int32_t col, int32_t radius);
// One or three full sides of the 3 × 3 block around the cell.
bool HasOddNumberOfBlackSides(const Calc::TBooleanImageArray& array, int32_t row, int32_t col);
// The nearest marked object vertex within maxRadius that carries no node.
bool IsNearRelevantObjectVertex(const TRouteAnalyzer& analyzer, int32_t row, int32_t col, int32_t maxRadius,
                                int32_t& vRow, int32_t& vCol);
// The unweighted graph's nodes beside the corners of impassable objects.
bool AddNodesAlongImpassableFeaturesToGraph(TRouteAnalyzer& analyzer);
bool IsNearImpassableOnGridLine(const TRouteAnalyzer& analyzer, int32_t row, int32_t col, int32_t s);
bool IsRunnabilityLocalMaximum(const TRouteAnalyzer& analyzer, int32_t row, int32_t col, int32_t s);
// The weighted graph's grid: every 4th cell, every 2nd near obstacles and on
// runnability ridges.
bool AddForestNodesToGraph(TRouteAnalyzer& analyzer);

// ---- Edges ----------------------------------------------------------------
// The straight line between the cells passes unless, on a row (column) in
// between, both cells next to the line are impassable.
bool CheckVisibility(const TRouteAnalyzer& analyzer, int32_t row1, int32_t col1, int32_t row2, int32_t col2);
// Nodes from fromIndex whose cells lie within 1000 pixels of node nodeId's.
void GetNearestNodesWithinDistance(const TRouteAnalyzer& analyzer, int32_t fromIndex, int32_t nodeId,
                                   std::vector<int32_t>& list);
bool IsAlreadyNeighbor(const TRouteAnalyzer& analyzer, int32_t a, int32_t b);
// Unweighted edges, both ways, between every pair that sees each other.
bool FindVisibleNeighbors(TRouteAnalyzer& analyzer, int32_t fromNode, int32_t toNode, bool showProgress);
// The grid nodes a cell links to: square rings, the nearest visible node
// along each main direction, every visible one off them.
void GetGridNeighbors(const TRouteAnalyzer& analyzer, int32_t row, int32_t col, std::vector<int32_t>& list);
// The runnability of an edge: its midpoint's, else the cells beside it.
int32_t CheckRunnability(const TRouteAnalyzer& analyzer, int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                         int32_t midRow, int32_t midCol);
// Rebuilds one weighted node's edges; the finish's go both ways.
void AddNeighbors(TRouteAnalyzer& analyzer, int32_t nodeIndex);
bool SetGraphEdgesWithRunningTime(TRouteAnalyzer& analyzer, int32_t fromNode, int32_t toNode, bool showProgress);

// ---- The whole graph --------------------------------------------------------
// Builds the graph of the document's route analyzer and, when the build
// succeeded, writes the graph file.
bool CreateRouteGraph(TKmd* doc);
// The extent, the work folder and its image "imp.tiff".
bool PrepareImpassableFeaturesMap(TKmd* doc);
bool UpdateNodeArrays(TRouteAnalyzer& analyzer);
bool IsPerimeterUndefined(const TRouteAnalyzer& analyzer);
bool ArePointsInsidePerimeter(const TRouteAnalyzer& analyzer, TPoint p1, TPoint p2);
// "_rte_" and the work file's (or the file's) name without folder and extension.
QString GetRouteAnalysisTempFolderName(const TKmd* doc);
QString GetRouteAnalysisTempFolderName(const QString& fileName);

}
