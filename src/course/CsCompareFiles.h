// CsCompareFiles.h — the differences between course-setting project files as
// an HTML report: for every pair of listed files their course objects,
// courses, classes, moved preview objects, options and the other map
// objects. Each file is opened read-only as a further document for the run
// and released again in every case.
#pragma once
#include <functional>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TKmd;

namespace CsCompareFiles {

// The option texts of the options dialog (course title t, numbering c,
// horizontal lines h) for a value; empty for a value they do not know.
struct TOptionTexts {
    std::function<QString(int)> CourseTitle, ControlNumbering, CdHorLine;
};
TOptionTexts& OptionTexts();

// A section: line 1 its heading, line 2 the tab-separated header cells, then
// one line per finding. name1 and name2 are the files' names as shown.
QStringList CompareCsObjects(TKmd& k1, TKmd& k2, const QString& name1, const QString& name2);
QStringList CompareCourses(TKmd& k1, TKmd& k2, const QString& name1, const QString& name2);
QStringList CompareClasses(TKmd& k1, TKmd& k2, const QString& name1, const QString& name2);
QStringList CompareCsPreviewObjects(TKmd& k1, TKmd& k2);
QStringList CompareCsOptions(TKmd& k1, TKmd& k2);
// False, section empty, when Escape stopped it.
bool CompareObjectsNotCs(TKmd& k1, TKmd& k2, const QString& name1, const QString& name2, QStringList& section);

// The section as HTML lines.
void CompareFunc(QStringList& html, const QStringList& section);

// The switch that keeps the font check quiet while the files are opened for
// the run; the checks install it. Without them no font check runs anyway.
inline bool* SkipCheckFontsSwitch = nullptr;

// The whole report of the listed files. False after the box of files that
// cannot be compared: html is then not to be shown.
bool CompareFiles(const QStringList& files, const QDateTime& now, QStringList& html);

// The name a saved comparison is offered under; empty when no file is listed.
QString DefaultReportFileName(const QStringList& files);

}
