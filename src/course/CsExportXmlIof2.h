// CsExportXmlIof2.h — the starts, controls, finishes, courses with their
// variations and the relay team combinations of a course-setting project as
// an IOF XML 2.0.3 course-data file, with our document type definition
// copied beside it.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

struct LRect;

namespace CsExportXmlIof2 {

// The document type definition the file names; it lies in DtdFolder().
extern const QString DtdFileName;
// The program's "Ruzadidazazo" data folder.
QString DtdFolder();

// The file's lines without their line ends. extent: the map rectangle whose
// top-left corner the Map element gives; now: the modification time written.
QStringList CourseDataLines(const LRect& extent, const QDateTime& now);

// Writes the file (UTF-8 with byte-order mark, CR LF, written beside it and
// renamed into place), copies the document type definition from dtdFolder
// beside it and, with openAfter, opens it. False after a reported failure; a
// file that failed is not opened.
bool CsExportXmlIof2File(const LRect& extent, const QString& fileName, bool openAfter, const QString& dtdFolder);

}
