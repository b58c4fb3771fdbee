// RouteAnalyzer.h — the route analysis of a course-setting project as the
// course-setting model sees it: its settings string (type 1088), the leg it
// works on, and the entries the analysis installs. While the analysis is
// absent the entries do nothing and the climb of a course is 0.
#pragma once
#include <cstdint>
#include <functional>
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

class TRouteAnalyzer {
public:
    static void Reset(bool /*keepResults*/) {}
    bool IsReset() const { return currentLeg.nItem == 0; }
    QString ParameterString;
    TRouteAnalyzerLeg currentLeg;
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
};
inline THooks& Hooks()
{
    static THooks hooks;
    return hooks;
}

inline int32_t GetDemClimbing(int32_t courseIndex)
{
    return Hooks().GetDemClimbing ? Hooks().GetDemClimbing(courseIndex) : 0;
}

}
