// CsCoursesTable.h — the rules of the course table: what a course row
// shows, the checks and saves of an edited cell, and adding, duplicating,
// moving and deleting courses. The courses dialog shows them; they work on
// the document's CourseList, ClassList and PreviewList at once.
#pragma once
#include <QString>
#include <QStringList>

#include "course/ReportTable.h"

class TCs;

namespace CsCoursesTable {

// The nine columns of the table.
enum TColumn : int {
    colName = 0, colLength, colExtra, colClimbCalculated, colClimbUsed, colControls, colType, colLegs, colRunners,
    ColumnCount
};

// Header texts (each with ":") and unit texts of the two fixed rows.
QStringList HeaderTexts();
QStringList UnitTexts();

struct TRowTexts {
    QStringList Cells;         // one per column
    int TypeIndex = 0;         // 0 normal, 1 relay, 2 one-man relay
    bool LegsMissing = false;  // a relay without its number of legs: the cell shows light red
};
// The row of course i as the grid shows it; forReport gives the report's
// forms (locale decimals, the computed climb and legs for every course).
TRowTexts RowTexts(TCs& cs, int courseIndex, bool forReport);
Reports::TReportTable Report(TCs& cs);

// The course has a team or leg variation.
bool HasVariations(const QString& course);

// Checks of an edited cell; false with the message to show.
bool CheckName(const TCs& cs, int courseIndex, const QString& name, QString& message, QString& detail);
bool CheckType(const TCs& cs, int courseIndex, int typeIndex, QString& message);
bool CheckLegs(const TCs& cs, int courseIndex, int legs, QString& message);

// Saves of an edited cell.
void SaveName(TCs& cs, int courseIndex, const QString& name);
void SaveExtraLength(TCs& cs, int courseIndex, double km);
void SaveClimb(TCs& cs, int courseIndex, double metres);
void SaveType(TCs& cs, int courseIndex, int typeIndex);
void SaveLegs(TCs& cs, int courseIndex, int legs);

// "Course n" (the bare n in Norwegian) for the first n not yet used.
QString DefaultCourseName(const TCs& cs);
// The base name before its first " (" and " (n)" for the first free n from 2.
QString DuplicateName(const TCs& cs, const QString& name);
// The new course's index: after courseIndex, or appended to an empty list.
int AddCourse(TCs& cs, int courseIndex, const QString& name);
// The copy's index; the user-moved previews of the course are copied too.
int DuplicateCourse(TCs& cs, int courseIndex);
void MoveCourse(TCs& cs, int from, int to);
// Asks first when classes use the course; false when the user keeps it.
bool DeleteCourse(TCs& cs, int courseIndex);

// The course that lacks its number of legs, -1 when every one may close the table.
int FirstCourseWithoutLegs(const TCs& cs, bool report);
// Closing: both lists written to the map file and the model reloaded.
void WriteBack(TCs& cs);

}
