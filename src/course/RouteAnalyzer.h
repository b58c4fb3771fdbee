// RouteAnalyzer.h — the route analysis of a course-setting project as the
// course-setting model sees it: its settings string (type 1088), the leg it
// works on, and the entries the analysis installs. While the analysis is
// absent the entries do nothing and the climb of a course is 0.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class TKmd;
class TZelkObject;

enum TRouteAnalyzerStatus : int32_t {
    st_AnalyzeRouteInit = 0,
    st_AnalyzeRoutePerimeter = 1,
    st_AnalyzeRouteAddLeg = 2,
    st_AnalyzeRouteAddViaPoint = 3,
};

// The leg the analysis marks and computes; nItem counts its end points.
struct TRouteAnalyzerLeg {
    TPoint fromPt{}, toPt{};
    QString fromCode, toCode;
    int32_t nItem = 0;
};

// The analysis perimeter: a polygon needs at least 3 points.
struct TRouteAnalyzerPerimeter {
    std::vector<TPoint> Poly;
    uint32_t nItem = 0;
};

class TRouteAnalyzer {
public:
    // Clears the route graph, its rasters and symbol choices; with the flag
    // also its work files.
    void Reset(bool bCleanUpFiles);
    // Neither a runnability nor an impassable raster is prepared.
    bool IsReset() const { return !GraphPrepared; }
    // Loads the graph file the parameter string names; false when there is none.
    bool LoadGraphFromFile(bool IsLoadFromParameterStrings);
    QString ParameterString;
    TRouteAnalyzerLeg currentLeg;
    TRouteAnalyzerPerimeter perimeter;
    bool GraphPrepared = false;
};

namespace CsAnalyzeRoute {

struct THooks {
    std::function<void(int32_t state)> CsAnalyzerRouteInit;
    std::function<void()> AnalyzeRouteResetPerimeter, AnalyzeRouteResetCurrentLeg, AnalyzeRouteMarkCurrentLeg;
    std::function<void()> AnalyzeSelectedCourseShortestRouteCommand, AnalyzeAllLegsRouteCommand;
    // Places a route text beside its line: position in and out, angle in radians.
    std::function<bool(TKmd& kmd, const TZelkObject& line, uint32_t textIndex, TPoint& position, double& angle)>
        GetRouteLengthTextPositionAndAngle;
    // Centimetres of climb along the course's legs.
    std::function<int32_t(int32_t courseIndex)> GetDemClimbing;
    // The view shows the map rectangle (the window installs it).
    std::function<void(const LRect& rc)> ZoomToRectangle;
    // The analyzer's graph: reset, loading from its file, the settings dialog
    // (true on OK). Until route analysis installs them the graph stays reset.
    std::function<void(TRouteAnalyzer& analyzer, bool cleanUpFiles)> Reset;
    std::function<bool(TRouteAnalyzer& analyzer, bool fromParameterStrings)> LoadGraphFromFile;
    std::function<bool()> SettingsCommand;
};
inline THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

// TCsAnalyzeRouteSettingsDlg.Command: true on OK.
inline bool AnalyzeRouteSettingsCommand() { return Hooks().SettingsCommand && Hooks().SettingsCommand(); }

inline int32_t GetDemClimbing(int32_t courseIndex)
{
    return Hooks().GetDemClimbing ? Hooks().GetDemClimbing(courseIndex) : 0;
}

}

inline void TRouteAnalyzer::Reset(bool bCleanUpFiles)
{
    if (CsAnalyzeRoute::Hooks().Reset)
        CsAnalyzeRoute::Hooks().Reset(*this, bCleanUpFiles);
    GraphPrepared = false;
}

inline bool TRouteAnalyzer::LoadGraphFromFile(bool IsLoadFromParameterStrings)
{
    return CsAnalyzeRoute::Hooks().LoadGraphFromFile
           && CsAnalyzeRoute::Hooks().LoadGraphFromFile(*this, IsLoadFromParameterStrings);
}
