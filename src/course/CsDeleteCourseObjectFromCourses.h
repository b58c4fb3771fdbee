// CsDeleteCourseObjectFromCourses.h — one course element taken out of several
// courses at once: everywhere, or after, before or between given course objects.
#pragma once
#include <QString>

#include "course/CsInsertCourseObjectToCourses.h"

class TCs;

namespace CsDeleteCourseObjectFromCourses {

using CsInsertCourseObjectToCourses::TChoice;

// course without element where condition holds; after and before are element
// texts. Everywhere removes every occurrence, also one directly behind another.
QString DeleteFromCourse(const QString& course, const QString& element, int condition, const QString& after,
                         const QString& before);

// The first refusal of OK, in the dialog's order.
bool CheckDeleteChoice(const TChoice& choice, QString& text, QString& detail);

// Deletes from every chosen course, saves the course list and refreshes.
void DeleteCommand(TCs& cs, const TChoice& choice);

}
