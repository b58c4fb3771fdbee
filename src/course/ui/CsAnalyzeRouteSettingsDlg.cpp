// CsAnalyzeRouteSettingsDlg.cpp — the route-analysis settings dialog.
#include "course/ui/CsAnalyzeRouteSettingsDlg.h"

#include "course/CsClimbing.h"
#include "course/RouteAnalyzer.h"
#include "course/RunningTime.h"

void InstallCsAnalyzeRouteSettingsDlg()
{
    CsAnalyzeRoute::Hooks().GetDemClimbing = [](int32_t courseIndex) {
        return RunningTime::RoundToInt(CsClimbing::GetDemClimbing(courseIndex));
    };
}

void UninstallCsAnalyzeRouteSettingsDlg()
{
    CsAnalyzeRoute::Hooks().GetDemClimbing = nullptr;
}
