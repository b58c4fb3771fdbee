// RouteSearch.h — the routes of one leg over the route graph: the leg's start
// and finish put in as nodes 0 and 1, the best-first search from the start to
// the finish, the route records it leaves and the alternatives around the
// best route's bulges.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "course/RouteAnalyzer.h"

class TKmd;

// One route found: node indices from the start (0) to the finish (1),
// length in map units, ascent in metres, time in seconds.
struct TRoute {
    std::vector<int32_t> nodes;
    int32_t length = 0;
    int32_t ascend = 0;
    int32_t time = 0;
};

namespace CsAnalyzeRoute {

// The search's lists, one set for the program. RouteList[0] is the best
// route of the leg in hand.
std::vector<TRoute>& RouteList();
std::vector<TRoute>& ViaRouteList();
std::vector<int32_t>& RemovedNodesList();
std::vector<int32_t>& BlockedNodesList();
// Graph nodes on the start's or the finish's cell: the search skips them.
std::vector<int32_t>& StartFinishTwinNodesList();

// ---- Start and finish ----------------------------------------------------------
// Puts the leg's ends in as nodes 0 and 1 and links them; message is set only
// when an end cannot be moved out of impassable ground.
bool UpdateRouteGraphWithStartAndFinish(TKmd* doc, TPoint start, TPoint finish, const QString& legName,
                                        QString& message);
void ResetStartFinishNeighbors(TRouteAnalyzer& analyzer);
// The nearest acceptable cell centre of the first square ring that has one,
// within maxDistance map units; pt itself when it is passable.
bool MovePt(TPoint pt, int32_t maxDistance, const TRouteAnalyzer& analyzer, TPoint& newPt);
bool IsPointInsideImpassableFeatures(TPoint pt, const TRouteAnalyzer& analyzer);
bool AddStartPointToGraph(int32_t row, int32_t col, TRouteAnalyzer& analyzer);
bool AddEndPointToGraph(int32_t row, int32_t col, TRouteAnalyzer& analyzer);
bool IsStartFinishNodeAccessible(const TRouteAnalyzer& analyzer, int32_t node);
// Empty when both ends have usable edges.
QString GetStartFinishAccessibilityText(const TRouteAnalyzer& analyzer);
// Why no route joins the leg's ends, in words, from the cells each end can
// reach: an end whose ground runs out to the edge of the analysed area while
// the other's is closed in lies outside the mapped area (in the margin
// beyond the map's closing features). Empty when the raster says nothing.
QString GetNoRouteReason(const TRouteAnalyzer& analyzer);
// "No route found" and why: an end the graph cannot link, or the reason above.
QString GetNoRouteFoundText(const TRouteAnalyzer& analyzer);

// ---- Route records ---------------------------------------------------------------
void AddRouteToList(TRouteAnalyzer& analyzer, std::vector<TRoute>& routeList, bool force);
void UpdateRoute(const TRouteAnalyzer& analyzer, TRoute& route);
bool IsNewRouteDifferent(TRouteAnalyzer& analyzer, TRoute& route, int32_t minDifference);
// How far route 1 strays from route 2, in map units.
int32_t GetRouteMaxDifference(const TRouteGraph& graph, const std::vector<int32_t>& nodes1,
                              const std::vector<int32_t>& nodes2, int32_t& i1, int32_t& j2);
bool IsImpassableFeatureBetweenRoute(const TRouteAnalyzer& analyzer, const std::vector<int32_t>& nodes1,
                                     const std::vector<int32_t>& nodes2, int32_t i, int32_t j);
bool AreNodesOnOppositeSidesOfBeeline(const TRouteGraph& graph, TPoint p, TPoint q);

// ---- Path search -------------------------------------------------------------------
// Leaves the best route as the previousVertex chain from node 1 back to 0;
// false when Escape stopped it.
bool FindPath(TRouteAnalyzer& analyzer, const QString& legName);
void FindShortestPath(TKmd* doc, const QString& legName, bool force);
void FindAlternativePaths(TKmd* doc, const QString& legName);
void UpdateRemovedNodesList(const TRouteAnalyzer& analyzer, int32_t node, bool checkOutward);
bool IsNodeExcluded(int32_t node);

}
