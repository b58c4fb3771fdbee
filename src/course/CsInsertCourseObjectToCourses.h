// CsInsertCourseObjectToCourses.h — one course element put into several
// courses at once: after, before or between given course objects, or at the end.
#pragma once
#include <vector>
#include <QString>
#include <QStringList>

class TCs;

namespace CsInsertCourseObjectToCourses {

// Where the element goes; the delete dialog adds Everywhere.
enum TCondition : int { cdNone = -1, cdAfter = 0, cdBefore = 1, cdBetween = 2, cdEverywhere = 3 };

// What the insert and the delete dialog hand over on OK.
struct TChoice {
    // The item chosen in the course-object box (none when the project offers none).
    bool HasObject = false;
    QString ObjectText, ObjectString;
    // A course object is to be handled; otherwise Marker (k, w, g or x).
    bool FromMap = true;
    QString Marker;
    std::vector<int> Courses;   // CourseList indexes, in list order
    int Condition = cdNone;
    bool HasAfter = false;
    QString AfterText, AfterString;
    bool HasBefore = false;
    QString BeforeText, BeforeString;
};

// The object strings the dialogs offer: starts, controls, finishes, marked
// routes and text blocks of ObjectList, in list order.
QStringList OfferedCourseObjects(const TCs& cs);
// Type letter and code of an object string (c31, s1 ...).
QString ElementText(const QString& objectString);
// The element the choice handles: a course object's element text or the marker.
QString ChosenElement(const TChoice& choice);

// course with element inserted by condition; after and before are element texts.
QString InsertIntoCourse(const QString& course, const QString& element, int condition, const QString& after,
                         const QString& before);

// The first refusal of OK, in the dialog's order: false with the box's text
// and detail; true when the dialog may close.
bool CheckInsertChoice(const TChoice& choice, QString& text, QString& detail);

// Inserts into every chosen course, saves the course list and refreshes the
// preview (or the insert mark) and the course scheme.
void InsertCommand(TCs& cs, const TChoice& choice);

// Saves the course list and shows the change: shared with the delete dialog.
void StoreCoursesAndRefresh(TCs& cs);

}
