// CsImportIofXml.h — reading IOF XML 2.0.3 and 3.0 course data and class
// lists, and merging their starts, controls, finishes, courses and classes
// into the current course-setting project. The dialog is in ui/.
#pragma once
#include <cstdint>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

class TCs;

namespace CsImportIofXml {

// Bigger files are refused before they are read.
constexpr qint64 MaxFileSize = qint64(64) << 20;
constexpr int HelpContext = 1353;

enum TIofXmlControlType { ctControl = 0, ctStart = 1, ctFinish = 2, ctCrossingPoint = 3, ctEndOfMarkedRoute = 4 };

struct TIofXmlControl {
    QString Code;
    QString PunchingUnitIds;   // joined by ";", 3.0 files only
    TPoint MapPosition{};
};

struct TIofXmlCourseControl {
    QString Code;
    TIofXmlControlType ControlType = ctControl;
};

struct TIofXmlV2Course {
    QString CourseName, ClassShortName;
    int32_t CourseClimb = 0;
    QString StartPointCode;
    std::vector<TIofXmlCourseControl> CourseControls;
    QString FinishPointCode;
};

struct TIofXmlV3Course {
    QString Name, ClassShortName;
    int32_t Climb = 0;
    std::vector<TIofXmlCourseControl> CourseControls;
};

struct TIofXmlV3Class {
    QString Name, ShortName;
};

struct TIofXmlV3ClassCourseAssignment {
    QString ClassName, CourseName, CourseFamily;
    int32_t numberOfCompetitors = 0;   // kept as the class's runners
};

// What one file gave.
struct TIofXmlData {
    QString IofVersion;
    double IofMapScale = 0;   // 0: the file gives none
    QString IofMapScaleText;
    std::vector<TIofXmlControl> IofStartPoints, IofControls, IofFinishPoints;
    std::vector<TIofXmlV2Course> IofV2Courses;
    std::vector<TIofXmlV3Course> IofV3Courses;
    std::vector<TIofXmlV3Class> IofV3Classes;
    std::vector<TIofXmlV3ClassCourseAssignment> IofV3ClassCourseAssignments;

    bool IsV2() const { return IofVersion.startsWith(u'2'); }
    bool IsV3() const { return IofVersion.startsWith(u'3'); }
};

// The quick test: a ".xml" name and a line holding "iofversion" (any case).
// A file bigger than MaxFileSize is reported and refused.
bool CheckIofXml(const QString& fileName);

// Parses the bytes and reads what the readers know. No document type
// definition or external entity is loaded. False with error when the bytes
// are not well-formed XML; an unknown document element or version reads
// nothing (the version is reported) and gives true.
bool ReadIofXml(const QByteArray& bytes, TIofXmlData& data, QString& error);

// True when the file gives no scale or the map's; otherwise the warning is shown.
bool CheckMapScale(const TIofXmlData& data, double mapScale);

// Every start, control and finish code of the file is a code of the project.
bool CheckIfAllUsedCourseObjectsExist(const TCs& cs, const TIofXmlData& data);

// The rows of the dialog's three lists.
QStringList CourseObjectsLines(const TIofXmlData& data);
QStringList CoursesLines(const TIofXmlData& data);
QStringList ClassesLines(const TIofXmlData& data);

// A 3.0 course control's kind: the last course that uses the code decides,
// by its first use; a code no course uses is a control.
TIofXmlControlType GetIofXmlV3ControlType(const TIofXmlData& data, const QString& code);

// Creates or updates the course objects; the objects written, by index.
void IofXmlControls2Zelk(TCs& cs, const TIofXmlData& data, std::vector<uint32_t>& written);
void IofXmlCourses2Zelk(TCs& cs, const TIofXmlData& data, bool courseObjectsImported);
void IofXmlClasses2Zelk(TCs& cs, const TIofXmlData& data);

// The three steps in order, as one undo step (objects changed, objects
// added); the objects written end selected. False when nothing was written
// to objects.
bool Import(TCs& cs, const TIofXmlData& data, bool courseObjects, bool courses, bool classes);

}
