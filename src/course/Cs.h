// Cs.h — the course-setting model of a document; so far only what the document asks of it.
#pragma once
#include <cstdint>
#include <QString>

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

    // Deleting in a project goes through the course checks; none exist yet, so
    // the entry is marked deleted (status 0).
    void DeleteObject(uint32_t objectIndex);
    bool IsObjectFromPreviewCourse(const QString& /*objectString*/, uint8_t /*viewType*/) const { return true; }
    void RestoreLoadCourseSettingAndPreviewObjects(uint32_t /*objectIndex*/) {}
};
