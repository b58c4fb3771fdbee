// RouteCommands.h — the route-analysis commands: the routes of the selected
// course, of all legs, and of the leg the user marked in the work mode; each
// makes sure a graph exists, searches leg by leg and writes route objects,
// with the route log in the temporary folder.
#pragma once
#include <functional>
#include <QString>

#include "document/MatrixPolyRect.h"

class TKmd;
class TRouteAnalyzer;

namespace CsAnalyzeRoute {

// What the commands need of the window; installed with the work mode.
struct TCommandHooks {
    std::function<void()> CloseWorkMode, InitWorkMode, RedrawScreen;
    // The course box says the perimeter is the whole map.
    std::function<bool()> IsPerimeterEntireMap;
};
TCommandHooks& CommandHooks();

// The route log of the command running: "RouteLogFile.txt" in the temporary folder.
QString RouteLogFileName();

bool CheckIfRouteGraphPreparedOrPreparedRouteGraph(TKmd* doc, bool useCourseObjects);
void UpdateExtentByCurrentLeg(LRect& rc, const TRouteAnalyzer& analyzer);

void AnalyzeSelectedCourseShortestRouteCommand();
bool AnalyzeAllLegsRouteCommand();
void AnalyzeRouteBetweenSelectedObjectsCommand();
// One route from the leg's from point through its via points to its to
// point, drawn as a further route of the picked route object.
void AnalyzeRouteWithViaPointsCommand(const QString& objectString);

// Installs the two course commands and the route log in the analysis hooks.
void InstallCommands();
void UninstallCommands();

}
