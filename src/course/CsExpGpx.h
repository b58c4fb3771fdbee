// CsExpGpx.h — the starts, controls and finishes of a course-setting project
// as GPX waypoints, and every normal course as a track through them, for GPS
// devices. The map must have real-world coordinates with a grid.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

struct LRect;

namespace CsExpGpx {

// The map rectangle of the starts, controls and finishes (first points) and
// of every vertex of the marked routes; false when there is none.
bool GetCourseObjectsExtent(LRect& extent);

// The file's lines without their line ends; now is the time written.
QStringList CourseGpxLines(const QDateTime& now);

// Writes the file (UTF-8 with byte-order mark, CR LF; an old file is replaced
// only by a complete one) and adds it to the recently exported documents;
// with openAfter it is then opened. False after a reported failure.
bool CsExpGpxFile(const QString& fileName, bool openAfter);

}
