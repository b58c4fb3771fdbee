// CsAnalyzeRouteSettingsDlg.h — the "Route Analyzer Settings" dialog and the
// route-analysis entries the program installs at start.
#pragma once

// The climb of a course by the elevation model and the settings dialog as
// the analyzer's entries.
void InstallCsAnalyzeRouteSettingsDlg();
void UninstallCsAnalyzeRouteSettingsDlg();
