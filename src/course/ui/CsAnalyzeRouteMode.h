// CsAnalyzeRouteMode.h — work mode 49: the user draws the analysis
// perimeter, marks a leg (from a course object or a free point to another)
// whose route is then analysed, or drags via points off an existing route;
// the marks are XOR drawings on the edit surface, drawn again after every paint.
#pragma once
#include <cstdint>

namespace CsAnalyzeRoute {

void CsAnalyzerRouteInit(int32_t type);
void AnalyzeRouteLDown();
void AnalyzeRouteMove1();
void AnalyzeRouteMove2();
void AnalyzeRouteLUp();
void AnalyzeRouteChar(uint16_t key);
void AnalyzeRouteClose();
void AnalyzeRouteTerminatePerimeter();
void AnalyzeRouteResetPerimeter();
void AnalyzeRouteResetCurrentLeg();
void AnalyzeRouteMarkPerimeter();
void AnalyzeRouteMarkCurrentLeg();
// what: 0 start circle, 1 end circle, 2 line, 3 all three.
void AnalyzeRouteMarkLeg(int what);
void AnalyzeRouteMarkViaPoints();

// The tool of work mode 49, the analysis hooks, the commands and the marks
// after every paint, for the running program.
void InstallAnalyzeRouteMode();
void UninstallAnalyzeRouteMode();

}
