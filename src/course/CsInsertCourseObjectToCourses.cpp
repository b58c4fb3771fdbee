// CsInsertCourseObjectToCourses.cpp — inserting one course element into several courses.
#include "course/CsInsertCourseObjectToCourses.h"

#include "course/Cs.h"
#include "course/CsCompose.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace CsInsertCourseObjectToCourses {

namespace {

const QString Tab = QStringLiteral("\t");

// token (tab + element) stands at at as a whole element: a tab or the end behind it.
bool WholeAt(const QString& s, qsizetype at, const QString& token)
{
    // The test behind the token keeps c3 from matching the beginning of c31. The length is checked
    // first, so s[end] is read only inside the string.
    if (at < 0 || at + token.size() > s.size() || QStringView(s).mid(at, token.size()) != token)
        return false;
    const qsizetype end = at + token.size();
    return end == s.size() || s[end] == u'\t';
}

// The next whole occurrence of token at or behind from; -1 when none.
qsizetype FindWhole(const QString& s, const QString& token, qsizetype from)
{
    // After a partial match the search goes on one character further, so a c31 in front does not
    // hide a later c3.
    for (qsizetype at = s.indexOf(token, from); at >= 0; at = s.indexOf(token, at + 1))
        if (WholeAt(s, at, token))
            return at;
    return -1;
}

// With A c31 and N k, the elements s1, c31, c32 become s1, c31, k, c32. Every occurrence of A is
// served.
QString InsertAfter(QString s, const QString& a, const QString& n)
{
    for (qsizetype at = FindWhole(s, a, 0); at >= 0; at = FindWhole(s, a, at)) {
        at += a.size();
        // An N already standing there is not doubled, so repeating the command changes nothing.
        if (!WholeAt(s, at, n))
            s.insert(at, n);
        at += n.size();
    }
    return s;
}

QString InsertBefore(QString s, const QString& b, const QString& n)
{
    for (qsizetype at = FindWhole(s, b, 0); at >= 0; at = FindWhole(s, b, at)) {
        // N ends where B's tab begins and starts with a tab: a whole element.
        const bool already = at >= n.size() && QStringView(s).mid(at - n.size(), n.size()) == n;
        if (!already) {
            s.insert(at, n);
            // The insertion has pushed B to the right. Following it, and then stepping over it,
            // keeps the same B from being found again.
            at += n.size();
        }
        at += b.size();
    }
    return s;
}

// Only places where B directly follows A count. With A and B both c31 and N k, c31, c31, c31
// becomes c31, k, c31, k, c31: the middle element closes one pair and opens the next.
QString InsertBetween(QString s, const QString& a, const QString& b, const QString& n)
{
    const QString pair = a + b;
    for (qsizetype at = FindWhole(s, pair, 0); at >= 0; at = FindWhole(s, pair, at)) {
        at += a.size();
        s.insert(at, n);
        // B may be the A of the next place.
        at += n.size();
    }
    return s;
}

}  // namespace

QStringList OfferedCourseObjects(const TCs& cs)
{
    QStringList out;
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        const QString& s = cs.ObjectList.Strings(i);
        const QString y = GetStrField(s, u'Y');
        // The length test is needed because contains() is also true for an empty string and for a
        // run of letters such as cf.
        if (y.size() == 1 && QStringLiteral("cfmst").contains(y))
            out << s;
    }
    return out;
}

QString ElementText(const QString& objectString) { return GetStrField(objectString, u'Y') + GetStrField(objectString, u'a'); }

QString ChosenElement(const TChoice& choice) { return choice.FromMap ? ElementText(choice.ObjectString) : choice.Marker; }

// All elements are searched with their leading tab, so the course name, which has none, cannot
// match. If the given neighbours do not occur, the course comes back unchanged; any condition
// other than the three cases appends at the end.
QString InsertIntoCourse(const QString& course, const QString& element, int condition, const QString& after,
                         const QString& before)
{
    const QString n = Tab + element;
    switch (condition) {
    case cdAfter:
        return InsertAfter(course, Tab + after, n);
    case cdBefore:
        return InsertBefore(course, Tab + before, n);
    case cdBetween:
        return InsertBetween(course, Tab + after, Tab + before, n);
    default:
        return course + n;
    }
}

// Both neighbours are required whatever the condition, so the caller must set HasBefore and
// HasAfter even for an insertion at the end. text is written only on refusal, detail is cleared
// each time.
bool CheckInsertChoice(const TChoice& c, QString& text, QString& detail)
{
    detail.clear();
    const QString invalid = s_InvalidValue + QStringLiteral(": ");
    if (!c.HasObject)
        text = invalid + c.ObjectText;
    else if (c.Courses.empty())
        text = s_NoCoursesSelected;
    else if (!c.HasBefore)
        text = invalid + c.BeforeText;
    else if (!c.HasAfter)
        text = invalid + c.AfterText;
    else if (c.FromMap && (c.Condition == cdAfter || c.Condition == cdBetween) && c.ObjectString == c.AfterString)
        text = s_InvalidCourseObjectOrder + QStringLiteral(": ") + c.AfterText + QStringLiteral("-") + c.ObjectText;
    else if (c.FromMap && (c.Condition == cdBefore || c.Condition == cdBetween) && c.ObjectString == c.BeforeString)
        text = s_InvalidCourseObjectOrder + QStringLiteral(": ") + c.ObjectText + QStringLiteral("-") + c.BeforeText;
    else
        return true;
    return false;
}

// Expects the changed strings to be in CourseList already. Saving comes first, then either the
// preview or the insert mark is refreshed, and the listener is called only if there is one.
void StoreCoursesAndRefresh(TCs& cs)
{
    cs.o->SavePStringList(cs.CourseList, 2);
    if (cs.IsPreview)
        UpdateCsPreview();
    else
        CsCompose::Entries().ShowMarkCs(-1);
    if (CsBoxListener)
        CsBoxListener->RepaintCoursePaint();
}

void InsertCommand(TCs& cs, const TChoice& choice)
{
    const QString element = ChosenElement(choice);
    const QString after = ElementText(choice.AfterString);
    const QString before = ElementText(choice.BeforeString);
    // Indexes outside the list are passed over. The loop changes the list only; one save after it
    // covers all courses.
    for (int i : choice.Courses)
        if (cs.CourseList.InRange(i))
            cs.CourseList.SetStrings(i, InsertIntoCourse(cs.CourseList.Strings(i), element, choice.Condition, after, before));
    StoreCoursesAndRefresh(cs);
}

}
