// CsImportXmlIof3.h — reading an IOF XML 3.0 course-data document into the
// current course-setting project: controls with their punching unit ids at
// their map positions, courses with their controls and climb, and classes.
#pragma once
#include <QByteArray>
#include <QString>

class TCs;

namespace CsImportXmlIof3 {

struct TImportCounts {
    int Controls = 0;
    int Courses = 0;
    int Classes = 0;
};

// Adds what the document holds to cs: a control whose code the project has
// already, and a course whose name it has, are left as they are. Controls
// need course symbols of their kind in the symbol set. False with error,
// nothing added, when the bytes are not IOF XML 3.0 course data.
bool ImportCourseData(TCs& cs, const QByteArray& bytes, TImportCounts& counts, QString& error);

}
