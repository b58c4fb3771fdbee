// CsExportKml.h — one KML file per course of a course-setting project: a
// folder of placemarks for the starts, controls and finishes of a normal
// course in running order, an empty document for a relay.
#pragma once
#include <QString>
#include <QStringList>

namespace CsExportKml {

// The file of one course: the chosen name without its extension, a blank,
// the course name made one file-name component, " VIDA.kml".
QString CourseFileName(const QString& chosenFileName, const QString& courseName);

// The lines of the file of course index, without their line ends.
QStringList CourseKmlLines(int index);

// Writes every course's file (UTF-8 with byte-order mark, CR LF); a course
// that fails is reported and the next follows. The chosen name itself is not
// written. The number of files written.
int ExportFile(const QString& chosenFileName);

}
