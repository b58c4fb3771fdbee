// Cs.h — the course-setting model of a document; so far only what the document asks of it.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "foundation/StringLists.h"

class TKmd;

// The course symbols of the document's symbol standard, numbers × 1000;
// 0 where the standard has none.
struct TCsSymbolNumbers {
    int32_t Start = 0, ControlPoint = 0, Finish = 0, MarkedRoute = 0, MapIssuePoint = 0,
            OutOfBoundsBoundary = 0, OutOfBoundsArea = 0, CrossingPoint = 0, ForbiddenRoute = 0,
            FirstAidPost = 0, RefreshmentPoint = 0, ControlDescription = 0, CourseTitle = 0;
};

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
    // In preview: the numbers of the objects the previewed course shows, and
    // the object string of the course preview object picked last.
    std::vector<uint32_t> PreviewList;
    QString PreviewPs;
    TNumStringList CourseList;     // type 2
    TNumStringList ClassList;      // type 3
    TNumStringList TextBlockList;  // type 31
    // Type 59, the route analyser's user-defined symbol runnability: loaded
    // with the document, saved by the route-analysis settings.
    TNumStringList UserDefinedSymbolRunnabilityList;
    TCsSymbolNumbers SymbolNumbers;

    // Courses cannot be chosen or added yet.
    int CourseCount() const { return CourseList.Count(); }
    bool IsCourseSelected() const { return false; }
    void AddCourse() {}
    void SelectCourse() {}
    // Fills SymbolNumbers for the document's standard; the course-setting
    // symbols are not built yet, so all stay 0.
    void InitStandardSymbolNumbers() {}
    // At least one symbol of the document is a course-setting symbol (a
    // course map exported to plain symbols has none).
    bool IsNotExportedCourseMap() const;
    // The 4-character sort key kept as the first field of a course-setting
    // object string: the kind's thousands (field Y), the code's last digits.
    static QString GetSortStringForObjectList(const QString& s);

    // Deleting in a project goes through the course checks; none exist yet, so
    // the entry is marked deleted (status 0).
    void DeleteObject(uint32_t objectIndex);
    bool IsObjectFromPreviewCourse(const QString& /*objectString*/, uint8_t /*viewType*/) const { return true; }
    void RestoreLoadCourseSettingAndPreviewObjects(uint32_t /*objectIndex*/) {}
};
