// ExpCourseMaps.h — one export file per course of a course-setting project:
// the chosen courses are checked first, each is previewed and exported
// through the dispatcher with its name put into the file name
// (forest.Course A.pdf, forest.Course A_1.pdf for the parts of a course with
// map changes, forest.All.pdf and forest.AllCourses.pdf for the pseudo
// courses). The course-setting model answers through the hooks.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

class TKmd;

namespace ExpCourseMaps {

// Pseudo courses of the chooser.
constexpr int32_t AllControls = -1, AllCourses = -2;

struct TCourseEntry {
    bool Selected = false;
    int32_t Course = 0;   // course or class number, or a pseudo course
};

struct TCourseInfo {
    QString Name;
    int32_t CourseType = 0;   // 1 relay, 2 one-man relay
    bool MapChangeOrFlip = false;
};

struct THooks {
    // The course chooser (classes flag set, route option shown); false: cancelled.
    std::function<bool(std::vector<TCourseEntry>& entries)> CourseSelect;
    // The course check, which makes the course current and shows its own message.
    std::function<bool(int32_t course)> CheckCourse;
    // Resolves the current course string.
    std::function<TCourseInfo(int32_t course)> DoCourse;
    // Previews part `part` (from 1) of the current course; false when there is none.
    std::function<bool(int32_t part)> MakeCoursePreview;
    // The preview of every course object, for the pseudo courses.
    std::function<void()> PreviewAllCourseObjects;
    // The canvas dialog's status list; false when the user stopped the run there.
    std::function<bool(const QString& line)> AddExportStatus;
    // The control descriptions at the cell size of the map's course options.
    std::function<void(const TKmd& kmd)> InitControlDescriptionSize;
    // Relay courses: the relay export dialog with the base name without extension.
    std::function<bool(const QString& baseName)> RelayExport;
    // The map must have a file name; false when the save-as was cancelled.
    std::function<bool()> EnsureFileSaved;
    // End of the run: the chooser's classes flag cleared, the preview objects
    // back to normal and the preview rebuilt from the course box.
    std::function<void()> ClearClassFlag;
    std::function<void()> RestoreFromCoursePreview;
    std::function<void()> UpdateCsPreview;
    std::function<void()> ProcessIdle;
    // The dispatcher with the file name and the dialog flag; false when cancelled or failed.
    std::function<bool(QString& fileName, bool showDialog)> Export;
    // Escape was pressed.
    std::function<bool()> UserAbort;
};
THooks& Hooks();

// The Export button of a course-setting project; baseFile is the map's name
// with ".kmd". False when the run was cancelled, a check failed or an
// export failed.
bool ExportCourseMaps(TKmd& kmd, const QString& baseFile);
bool DoExportCourseMap(TKmd& kmd, QString& sFile, bool isFirstCourse, int32_t course);

// Inserts prefix after the last "." of the file name.
QString InsertCoursePrefix(const QString& sFile, const QString& prefix);
// Takes the prefix out again, and with it whatever followed it (a spot
// colour), keeping the extension; a prefix not found leaves the name and logs it.
void ResetCoursePrefix(QString& sFile, const QString& prefix);

}
