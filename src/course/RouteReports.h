// RouteReports.h — route lengths read back from route objects, and the
// course and all-legs route-length reports.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

class TKmd;
class TZelkObject;

namespace CsAnalyzeRoute {

// Metres, metres of climb and seconds.
struct TRouteLengths {
    int32_t Length = 0, Climb = 0, Time = 0;
};

// Metres of climb along a line in its direction, sampled about every 5 m; 0 without a model.
int32_t GetClimbAlongRouteObject(TKmd* doc, const TZelkObject& obj);
// The leg's best-route object; out is left alone when there is none.
bool GetLegShortestRouteLengthFromObj(TKmd* doc, const QString& fromCode, const QString& toCode, TRouteLengths& out);
bool GetLegShortestRouteLengthFromRoute(TKmd* doc, const QString& name, TRouteLengths& out);
// A course name as one file-name component: no folder separators, never "." or "..".
QString ReportFileNameComponent(const QString& name);
// The map's path without extension, or the work folder's when the map is locked or untitled.
void SetRouteLengthBaseFileName(TKmd* doc);
// Appends the course's block of the report.
void GetCourseRouteLength(TKmd* doc, int32_t courseIndex, QStringList& lines, TRouteLengths& total);
// Empty without a base name.
QString CourseReportFileName(TKmd* doc, int32_t courseIndex);
// UTF-8; opened with its program when asked.
bool SaveCourseRouteLengthToFile(TKmd* doc, int32_t courseIndex, const QStringList& lines, bool open);
bool SaveAllLegsRouteLengthToFile(TKmd* doc, const QStringList& lines, bool open);

}
