// CsExportXmlIof3.h — the controls, courses and course assignments of a
// course-setting project as an IOF XML 3.0 course-data document.
#pragma once
#include <QString>
#include <QStringList>

struct LRect;

namespace CsExportXmlIof3 {

extern const QString IofNamespace;
extern const QString XsiNamespace;
// Our own elements: control descriptions and the corners of a raster map.
extern const QString ZelkNamespace;
// The runners the export could not assign are listed in this file of the temporary folder.
extern const QString ReportFileName;

// A course-setting project with course objects is open.
bool IsFunctionEnabled();

// The document's lines, two blanks of indent per level. extent: the map
// rectangle of the Map element. Runners left unassigned are added to
// reportLines as "bib \t course name".
QStringList CourseDataLines(const LRect& extent, bool withExtensions, QStringList& reportLines);

// Writes the file (UTF-8 with byte-order mark, written beside it and renamed
// into place) and the report of unassigned runners into reportFolder; with
// openAfter the written file is opened. False after a reported failure.
bool CsExportXmlIof3File(const LRect& extent, const QString& fileName, bool openAfter, bool withExtensions,
                         const QString& reportFolder);

// The map's file name with ".Courses.xml" in place of its extension;
// "Courses.xml" for an untitled map.
QString DefaultFileName(const QString& mapFileName);

}
