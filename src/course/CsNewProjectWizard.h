// CsNewProjectWizard.h — a new course-setting project made from a filled
// settings record: symbol set, language, scale, options, courses and classes
// taken over from another project, the map underneath, the file name.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

namespace CsNewProjectWizard {

enum TDiscipline : int { dFootO = 0, dMtbO = 1, dSkiO = 2, dTrailO = 3 };

// A map file of the current format whose header marks a course-setting project.
bool IsCourseSettingFile(const QString& fileName);
// The program's own symbol sets are filtered by discipline in their names.
bool FitsDiscipline(const QString& fileName, int discipline);
// The course-setting files directly in folder (names without folder, sorted);
// in the program's own Symbol folder only those that fit the discipline.
QStringList ListSymbolSets(const QString& folder, int discipline);
// The symbol set a map of mapScale preselects among sets of scales: the first
// of equal scale, else for 6000 < scale < 10000 the first of 10000, for a
// scale below 4000 the first of 4000; -1 when none.
int PreselectSymbolSet(const std::vector<int32_t>& scales, int32_t mapScale);
// The scale of a map file as an integer; 0 when it cannot be read.
int32_t FileScale(const QString& fileName);

// The options a source project hands over, each with its default when absent;
// B only with b. The letters e, t, p, g, l, u, a, o and q stay as they are.
QString TakeOverOptions(const QString& options, const QString& source);

// What the wizard's pages chose.
struct TProjectSettings {
    QString Template;          // the symbol set to start from
    QString TranslationPs;     // the chosen language; empty: the set's own
    QString ScaleText;         // the map scale when it differs from the set's; empty: the set's
    QString EventTitle;
    bool LoadOptions = false;
    QString SourceOptions;     // options string of the source project
    bool WhiteOutline = false;
    bool WhiteOutlineEnabled = true;
    double LineDistance = 1.0; // mm
    bool LoadCourses = false;  // a source project is chosen
    QStringList SourceCourses, SourceClasses;
    QString MapFile;           // the map put underneath; empty: none
    QString FileName;          // empty: the project stays untitled
};

enum class TResult { Created, CreateFailed, SaveFailed };

// Makes the project as the current document. CreateFailed leaves no new
// document; SaveFailed keeps it, untitled, for the wizard to try again.
TResult CreateProject(const TProjectSettings& settings);

}
