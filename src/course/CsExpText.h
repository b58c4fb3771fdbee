// CsExpText.h — the course text exports: one tab-separated line per course,
// class or relay leg with length, climb, controls and the sequence ("Courses
// (Text)"); the version-8 class layout ("Courses Version 8 (Text)"); and the
// variation each relay team runs on each leg ("Relay Variations (Text)").
// Every file is UTF-8 with a byte-order mark, each line ending in CR LF.
#pragma once
#include <QString>
#include <QStringList>

namespace CsExpText {

// The course text export's choices, kept in the project's string of type
// 1037: C classes ("1") or courses, L climb column, N number of controls.
struct TExpTextOptions {
    bool Classes = false;
    bool Climb = true;
    bool NumberOfControls = true;
};
TExpTextOptions ReadOptions(const QString& exportCoursesTextPs);
void WriteOptions(QString& exportCoursesTextPs, const TExpTextOptions& options);

// What the dialog checks before it closes with OK: there are courses (or
// classes) and each passes the course check. False after the message.
bool CheckExport(const TExpTextOptions& options);

// The lines of the course text file, without their line ends. With automatic
// classes only courses are written.
QStringList CourseTextLines(const TExpTextOptions& options);
// The control sequence of the current course's leg (0: the whole course),
// as "S1-31-(32-33/34-35)-36-F1".
QString ControlSequence(int32_t leg);

// The version-8 lines: class;course;variation;length;climb;start;{leg;code}.
QStringList Version8Lines();
// The ";"-led leg lengths and codes of the current leg, from the leg lengths.
QString GetCourseStringForTextExport(bool finalLeg);

// The relay-variation lines: per relay course or class a title, a line per
// team and leg (one per team for a one-man relay) and an empty line.
QStringList RelayVariationLines();

// Write the lines (beside the file, then renamed into place), add the file to
// the recently exported documents and, with openAfter, open it. False after
// a reported failure.
bool CsExpTextFile(const QString& fileName, const TExpTextOptions& options, bool openAfter);
bool CsExpTextVersion8File(const QString& fileName, bool openAfter);
bool CsExpRelayVariationsFile(const QString& fileName, bool openAfter);

// The map's file name with ending (".Courses.txt", ".ClassesV8.txt",
// ".Variations.txt") in place of its extension; for an untitled map the
// ending without its dot ("Courses.kml" for a bare extension).
QString DefaultFileName(const QString& mapFileName, const QString& ending);

}
