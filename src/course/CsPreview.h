// CsPreview.h — selecting, checking and resolving one course, class or
// pseudo course, the shared first step of every course output: the course
// info, the resolved sequence of objects, the variation state and the
// course length.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include <QPoint>
#include <QRect>
#include <QString>

class TZelkObject;

namespace CsPreview {

// At most this many team-variation forks per course.
constexpr int MaxForks = 256;

struct TCourseInfo {
    QString sCourse;   // the course string, or "<AllCourses>" / "<All>"
    QString sName;     // course name; for a class, the class name
    QString sSingle;   // title on one line
    QString sMulti;    // title with line breaks
    int32_t CourseType = 0;   // 0 normal, 1 relay, 2 one-man relay
    int32_t nLegs = 0;
    bool LegVar = false;
    int32_t FromLeg = 0, ToLeg = 0;
    int32_t FromNum = 0, ToNum = 0;
    std::vector<int32_t> OneManRelayPreviousLegLastControl;
    bool MapChange = false;
    bool MapFlip = false;
};

using TForkBytes = std::array<uint8_t, MaxForks>;

inline TCourseInfo CourseInfo;
inline QString ResolvedCourse;
inline int32_t FirstControlNumber = 1;
inline int32_t ForkCount = 0;
inline TForkBytes BranchCount{};
inline TForkBytes SelectedBranch{};
inline TForkBytes MaxBranches{};
inline TForkBytes ForkLeg{};
// The same state under the names the relay-variation code uses.
inline TForkBytes& ForkBranchCount = MaxBranches;
inline TForkBytes& ForkBranchCountOnLeg = BranchCount;
inline TForkBytes& ForkLegPlace = ForkLeg;
inline TForkBytes& ForkSelection = SelectedBranch;
// The current print or export lists classes rather than courses.
inline bool ClassesSelected = false;

// Written by CalcCourseLength.
inline QString CourseLengthText;     // metres rounded to tens: 5.234 km gives "5230"
inline QString CourseLengthKmText;   // km with one decimal, locale format
inline QString LegLengths;           // "\t" letter code, "\td" metres before all but the first
inline QString FinishLegLength;      // metres of the leg into the finish
inline int32_t CourseControlCount = 0;

void ClearCourseInfo();
// Index: a course (or class with isClass) list index; -3 "<AllCourses>",
// -2 and -1 "<All>". False after a reported problem.
bool CheckCourse(int32_t index, bool isClass, bool checkObjects, bool checkStartNumbers, bool checkVariations,
                 bool checkOneClass);
// True for a normal course or one with its number of legs; else false, and
// with showMessage the error box.
bool CheckLegsDefined(const QString& course, bool showMessage);
// Resolves CourseInfo.sCourse into ResolvedCourse: leg 0 every branch, else
// what that leg runs; part -1 the whole course, else that part only.
void DoCourse(int32_t leg, int32_t part, bool recordForks, bool showMarkers);
// Leg number (with leg variations) and a letter per fork of several branches
// (a blank per one-branch fork unless compact).
QString GetVariationString(int32_t leg, bool compact);
int32_t VariationCheckSum(int32_t leg);
inline int32_t GetVariationCheckSum(int32_t leg) { return VariationCheckSum(leg); }
// Fills the length globals; variation is a one-man relay runner's (e.g. "1AB2BA").
void CalcCourseLength(int32_t leg, const QString& variation);
// Metres of a line object, 0 for any other.
double MarkedRouteLength(const TZelkObject& obj);

}

namespace CsPreview {

// A number or connection line moved by hand in the previewed course, carried
// over to every other course with the same control or leg.
bool IsMoveNumberForAllCoursesEnabled();
void CsMoveNumberForAllCourses();
bool IsEditConnectionLineForAllCoursesEnabled();
void CsEditConnectionLineForAllCourses();
// The object index of the control that preview object l labels (its field
// d; under "<All>" with counts the text before " ["); 0 when none.
uint32_t FindControlOfNumber(uint32_t l);
// While a number is marked: a red line from the number to its control's
// circle, put on the edit surface by the window (the hook, in screen pixels
// and pen width); nothing is drawn while no window installed it.
inline void (*DrawMarkedNumberLineHook)(const QPoint& from, const QPoint& to, int32_t penWidth) = nullptr;
// The pixels per inch of the main window the pen width scales by.
inline int32_t MainWindowPpi = 96;
void DrawConnectionLineBetweenControlCircleAndControlNumber();
// The screen rectangle of the last line drawn, widened by the number's box;
// empty when no control was found.
inline QRect MarkedNumberLineRect;

}
