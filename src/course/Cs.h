// Cs.h — the course-setting model of a document; so far only what the document asks of it.
#pragma once
#include <cstdint>
#include <QString>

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
    TCsSymbolNumbers SymbolNumbers;

    // Courses are not built yet: there are none and none can be chosen.
    int CourseCount() const { return 0; }
    bool IsCourseSelected() const { return false; }
    void AddCourse() {}
    void SelectCourse() {}
    // Fills SymbolNumbers for the document's standard; the course-setting
    // symbols are not built yet, so all stay 0.
    void InitIsomSymbolNumbers() {}
    // At least one symbol of the document is a course-setting symbol (a
    // course map exported to plain symbols has none).
    bool IsNotExportedCourseMap() const;

    // Deleting in a project goes through the course checks; none exist yet, so
    // the entry is marked deleted (status 0).
    void DeleteObject(uint32_t objectIndex);
    bool IsObjectFromPreviewCourse(const QString& /*objectString*/, uint8_t /*viewType*/) const { return true; }
    void RestoreLoadCourseSettingAndPreviewObjects(uint32_t /*objectIndex*/) {}
};
