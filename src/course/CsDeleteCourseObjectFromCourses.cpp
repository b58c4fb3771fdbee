// CsDeleteCourseObjectFromCourses.cpp — deleting one course element from several courses.
#include "course/CsDeleteCourseObjectFromCourses.h"

#include "course/Cs.h"
#include "languages/Strings.h"

namespace CsDeleteCourseObjectFromCourses {

namespace {

using namespace CsInsertCourseObjectToCourses;

// Replaces every pattern by its replacement, going on behind each replaced
// occurrence: two occurrences that share their separating tab are not both
// served: of X X the second X stays.
QString ReplaceAllBehind(QString s, const QString& pattern, const QString& replacement)
{
    for (qsizetype at = s.indexOf(pattern); at >= 0; at = s.indexOf(pattern, at)) {
        s.replace(at, pattern.size(), replacement);
        at += replacement.size();
    }
    return s;
}

// Trim of blanks and control characters at both ends.
QString TrimControls(const QString& s)
{
    // Everything up to and including the blank character counts, so tabs and line breaks go too.
    // Text made of such characters alone moves from up to to and gives an empty string.
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] <= u' ')
        ++from;
    while (to > from && s[to - 1] <= u' ')
        --to;
    return s.mid(from, to - from);
}

}  // namespace

QString DeleteFromCourse(const QString& course, const QString& element, int condition, const QString& after,
                         const QString& before)
{
    const QString t = QStringLiteral("\t");
    // The added tab closes the last element as well, so each pattern can end in a tab. Deleting
    // c32 everywhere from "A", "c31", "c32" finds tab, c32, tab at the end, leaves one tab there,
    // and the final trim takes that off.
    const QString s = course + t;
    // The tabs make only whole elements match: c3 is not found inside c31. b has no leading tab
    // because the piece before it in a pattern already ends in one.
    const QString x = element + t, a = t + after + t, b = before + t;
    QString out;
    switch (condition) {
    case cdAfter:
        out = ReplaceAllBehind(s, a + x, a);
        break;
    case cdBefore:
        out = ReplaceAllBehind(s, t + x + b, t + b);
        break;
    case cdBetween:
        // The neighbours are part of the pattern and so must be put back. With c31, c32, c33 and
        // c32 to delete, the match covers all three and c31, c33 remain.
        out = ReplaceAllBehind(s, a + x + b, a + b);
        break;
    case cdEverywhere:
        out = ReplaceAllBehind(s, t + x, t);
        break;
    default:
        // An unknown condition deletes nothing; the course comes back only trimmed.
        out = s;
    }
    return TrimControls(out);
}

bool CheckDeleteChoice(const TChoice& c, QString& text, QString& detail)
{
    detail.clear();
    const QString invalid = s_InvalidValue + QStringLiteral(": ");
    // Between needs both neighbours, so it sets both flags; the before object is then refused
    // ahead of the after object.
    const bool before = c.Condition == cdBefore || c.Condition == cdBetween;
    const bool after = c.Condition == cdAfter || c.Condition == cdBetween;
    if (!c.HasObject)
        text = invalid + c.ObjectText;
    else if (c.Courses.empty())
        text = s_NoCoursesSelected;
    else if (c.Condition < cdAfter || c.Condition > cdEverywhere)
        text = s_NoConditionChosen;
    else if (before && !c.HasBefore)
        text = invalid + c.BeforeText;
    else if (after && !c.HasAfter)
        text = invalid + c.AfterText;
    else
        return true;
    // Reached only with text set by one of the branches; on success text keeps what the caller had
    // in it.
    return false;
}

void DeleteCommand(TCs& cs, const TChoice& choice)
{
    // The three texts are the same for every course, so they are made once ahead of the loop.
    // Indexes outside the course list are passed over, and storing waits until all courses are
    // changed.
    const QString element = ChosenElement(choice);
    const QString after = ElementText(choice.AfterString);
    const QString before = ElementText(choice.BeforeString);
    for (int i : choice.Courses)
        if (cs.CourseList.InRange(i))
            cs.CourseList.SetStrings(i, DeleteFromCourse(cs.CourseList.Strings(i), element, choice.Condition, after, before));
    StoreCoursesAndRefresh(cs);
}

}
