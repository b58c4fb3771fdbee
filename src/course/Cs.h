// Cs.h — the course-setting model of a document; so far only what the document asks of it.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringLists.h"

class TKmd;

class TCs {
public:
    explicit TCs(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool IsCourseSetting = false;
    bool IsPreview = false;
    bool IsObjectsLocked = false;
    bool IsCoursesLocked = false;
    bool IsAutoControlDescription = false;
    QString OptionsPs;   // type 1031
    QString CdPrintPs;             // type 1027
    QString ExportCoursesTextPs;   // type 1037
    QString SportIdentCenterPs;    // type 1087
    QString LiveloxPs;             // type 1090
    QString RouteAnalyzerPs;       // type 1088, the route analyser's settings
    QString CanvasesPs;            // type 1093
    TNumStringList CourseList;     // type 2
    TNumStringList ClassList;      // type 3
    TNumStringList TextBlockList;  // type 31
    // Type 59, the route analyser's user-defined symbol runnability: loaded
    // with the document, saved by the route-analysis settings.
    TNumStringList UserDefinedSymbolRunnabilityList;

    // Deleting in a project goes through the course checks; none exist yet, so
    // the entry is marked deleted (status 0).
    void DeleteObject(uint32_t objectIndex);
    bool IsObjectFromPreviewCourse(const QString& /*objectString*/, uint8_t /*viewType*/) const { return true; }
    void RestoreLoadCourseSettingAndPreviewObjects(uint32_t /*objectIndex*/) {}
};
