// CsStatistik.h — the statistics of a course-setting project: per control the
// courses, classes and runners that visit it, per leg its courses, the
// control-course diagram and the event's counts and findings, and the text
// export built from them. The statistics dialog only shows what this computes.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

class TCs;

namespace CsStatistik {

// One per start, control, marked route and finish, in ObjectList order.
struct TControlStatistics {
    QString controlCode;
    QStringList coursePositions;   // one per course
    int32_t numberOfCourses = 0;
    int32_t numberOfRunners = 0;
    QStringList Courses;
};

// What the last computation left.
struct TEventStatistic {
    QStringList CourseNames;
    int32_t NumberOfControls = 0, NumberOfCourses = 0, NumberOfClasses = 0;
    QStringList ShortestDistances, OppositeLegs, IdenticalCourses, CoursesWithoutStartOrFinish;
};

inline std::vector<TControlStatistics> ControlStatistics;
inline TEventStatistic EventStatistic;

// Everything the dialog and the export show; every course is checked once.
void Compute(TCs& cs);
void Clear();

int32_t GetControlStatistic(TCs& cs, const QString& sCode);
QString GetClassesFromControl(TCs& cs, const QString& sControl);
// Also rebuilds the Courses of the ControlStatistics entries with that code.
int32_t GetNumberOfCoursesFromControl(TCs& cs, const QString& sControl);
int32_t GetNumberOfControls(const TCs& cs);
int32_t GetNumberOfStarts(const TCs& cs);
int32_t GetNumberOfCourses(const TCs& cs);
int32_t GetNumberOfClasses(const TCs& cs);
QString GetPositionOfControlInCourse(const TCs& cs, const QString& sControl, int courseIndex);
// The classes of the named courses: each course's joined by ";", the lists by "; ".
QString ClassesOfCourses(const TCs& cs, const QStringList& courseNames);

void GetShortestDistances(TCs& cs, QStringList& lines);
void GetIdenticalCourses(TCs& cs, QStringList& lines);
void GetCoursesWithoutStartOrFinish(TCs& cs, QStringList& lines);

// The export's lines from the last computation and the model's leg list.
QStringList ExportLines(TCs& cs);
// The map's file name with ".Statistics.txt" in place of its extension.
QString DefaultExportFileName(const QString& mapFileName);
// UTF-8 with byte-order mark, CR LF; written beside the target and renamed,
// so a failed write leaves an older file as it was. False with error.
bool ExportStatistics(const QString& fileName, const QStringList& lines, QString& error);

}
