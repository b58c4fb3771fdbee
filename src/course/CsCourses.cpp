// CsCourses.cpp — the course and class strings of a course-setting project:
// their types, legs, runners and classes, the course objects they use and
// the changes that rewrite them.
#include "course/Cs.h"
#include "course/CsBox.h"
#include "course/CsOptions.h"

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"

namespace {

// The separator of course, class and preview strings: the name stands first, and each later field
// is one letter followed by its value, as in the course "A", "c31", "f1" joined by tabs. The
// helpers below look for a field with a tab on both sides, so "c3" is not found inside "c31".
const QString CoursesTab = QStringLiteral("\t");

// The letters are lower case on purpose: fields such as Y, L or R behind the name describe the
// course and must not count as course objects.
bool IsCourseObjectLetter(QChar c) { return c == u's' || c == u'c' || c == u'm' || c == u'f'; }

// Course strings count positions from 1, as the course box inserts by them.
int Position1(int zeroBasedIndex) { return CsPos::FromIndex(zeroBasedIndex); }

// Calls f(letter, value, position after the field, 1-based) for every field
// behind the course name.
template <class F>
void ForEachCourseField(const QString& course, F&& f)
{
    // The position is 1-based, so the last character sits at size() and the loop has to run while
    // p is less than or equal to it. ReadField returns where the next field begins its search, and
    // that value also goes to f, which uses it as the place behind the current field.
    QChar code;
    QString value;
    for (int32_t p = CsPos::FirstField(course); p <= course.size();) {
        p = CsPos::ReadField(course, p, code, value);
        f(code, value, p);
    }
}

// Replaces every whole field old by new in s followed by a tab; adjacent
// fields (c31 twice in a row) are each replaced.
QString ReplaceWholeFields(const QString& s, const QString& oldField, const QString& newField)
{
    // The extra tab gives the last field a closing tab too; without it a match at the end of the
    // string would be missed.
    QString t = s + CoursesTab;
    const QString from = CoursesTab + oldField + CoursesTab, to = CoursesTab + newField + CoursesTab;
    // The search goes on at the closing tab of the replacement, because that tab also opens the
    // next field. In "A", "c31", "c31" the first match is at index 1, and with "c45" as the new
    // field the next search starts at 1 + 5 - 1 = 5, the tab before the second c31. Going on
    // behind the new text also ends the loop when the new field equals the old one.
    for (qsizetype at = t.indexOf(from); at >= 0; at = t.indexOf(from, at + to.size() - 1))
        t.replace(at, from.size(), to);
    // Removes the tab added above, and with it any other blanks or control characters at the end,
    // so the result can differ from s even when no field matched.
    while (!t.isEmpty() && t.back().unicode() <= 32)
        t.chop(1);
    return t;
}

}

// Returns the 0-based index of the tab before the field, not of its letter, or -1 when there is
// none. For "A", "c31", "f1" the key "f1" gives 5. The name never matches, as no tab stands before
// it.
int CourseElementIndex(const QString& course, const QString& letterAndCode)
{
    return int((course + CoursesTab).indexOf(CoursesTab + letterAndCode + CoursesTab));
}

// Null stands for an index outside the list, which is how the index versions below turn such an
// index into a plain false or a default. The pointer leads to the list's own string, so don't keep
// it across a change of CourseList.
const QString* TCs::CourseAt(int courseIndex) const
{
    return CourseList.InRange(courseIndex) ? &CourseList.Strings(courseIndex) : nullptr;
}

// ---- Course types --------------------------------------------------------------

bool TCs::IsNormalCourse(const QString& course)
{
    // A course without a Y field is normal, and so is one with Y set to n. Any other value makes
    // it not normal, even one that neither relay test knows.
    const QString y = GetStrField(course, u'Y').trimmed();
    return y.isEmpty() || y == QLatin1String("n");
}

bool TCs::IsNormalCourse(int courseIndex) const { return CourseAt(courseIndex) && IsNormalCourse(*CourseAt(courseIndex)); }

bool TCs::IsRelayCourse(const QString& course) { return GetStrField(course, u'Y') == QLatin1String("s"); }

bool TCs::IsRelayCourse(int courseIndex) const { return CourseAt(courseIndex) && IsRelayCourse(*CourseAt(courseIndex)); }

bool TCs::IsOneManRelayCourse(const QString& course) { return GetStrField(course, u'Y') == QLatin1String("o"); }

bool TCs::IsOneManRelayCourse(int courseIndex) const
{
    return CourseAt(courseIndex) && IsOneManRelayCourse(*CourseAt(courseIndex));
}

bool TCs::IsRelayOrOneManRelayCourse(const QString& course) { return IsRelayCourse(course) || IsOneManRelayCourse(course); }

bool TCs::IsRelayOrOneManRelayCourse(int courseIndex) const
{
    // Unlike the other index versions, this one reports an index outside the list before it
    // answers false.
    if (!CourseAt(courseIndex)) {
        InternalErrorMessage(QStringLiteral("TCs.IsRelayOrOneManRelayCourse.NotInRange(") + QString::number(courseIndex)
                             + QLatin1Char(')'));
        return false;
    }
    return IsRelayOrOneManRelayCourse(*CourseAt(courseIndex));
}

// ---- Legs, runners, classes ------------------------------------------------------

bool TCs::IsNumberOfLegsDefined(const QString& course)
{
    // Defined means that L holds a number; a missing or unreadable L leaves the legs undefined.
    // The value itself is not checked, so 0 counts as defined.
    int32_t legs = 0;
    return TryTextToInt(GetStrField(course, u'L'), legs);
}

bool TCs::IsNumberOfLegsDefined(int courseIndex) const
{
    return CourseAt(courseIndex) && IsNumberOfLegsDefined(*CourseAt(courseIndex));
}

int32_t TCs::GetNumberOfLegsByCourse(const QString& course)
{
    // One leg is the answer whenever L can't be read. It is returned explicitly, so the result
    // doesn't depend on what a failed conversion leaves in legs.
    int32_t legs = 1;
    return TryTextToInt(GetStrField(course, u'L'), legs) ? legs : 1;
}

int32_t TCs::GetNumberOfLegsByCourse(int courseIndex) const
{
    return CourseAt(courseIndex) ? GetNumberOfLegsByCourse(*CourseAt(courseIndex)) : 1;
}

int32_t TCs::GetRunnersOrTeamsPerCourse(const QString& course) const
{
    // The runners come from one of two places: the course's own R field when each course is its
    // own class, otherwise the sum of the r fields of the classes assigned to it.
    if (IsClassesCreatedAutomatically())
        return GetIntField(course, u'R', 0);
    return GetRunnersFromClassesAssignedToCourse(GetFirstField(course));
}

int32_t TCs::GetRunnersFromClassesAssignedToCourse(const QString& courseName) const
{
    QStringList classes;
    GetClassesAssignedToCourse(courseName, classes, QStringLiteral("|"));
    int32_t runners = 0;
    for (const QString& name : classes) {
        // A name that is not in ClassList adds nothing, and neither does a class without an r
        // field.
        const int i = ClassList.IndexOfFirst(name);
        if (i >= 0)
            runners += GetIntField(ClassList.Strings(i), u'r', 0);
    }
    return runners;
}

void TCs::GetClassesAssignedToCourse(const QString& course, QStringList& list, const QString& delimiter) const
{
    // The course may be given as a whole string or as its bare name. The list is emptied first, so
    // an unknown course leaves it empty, also when classes are created automatically.
    list.clear();
    const QString name = GetFirstField(course);
    if (GetCourseIndexByName(course) < 0)
        return;
    // Here one course name can stand for several classes: with the delimiter "|" the name "A|B"
    // yields A and B, while a name without the delimiter yields one entry.
    if (IsClassesCreatedAutomatically()) {
        // Every course is its own class.
        list = name.split(delimiter);
        return;
    }
    // The class points to its course by name in its c field. That is why a renamed course must
    // have these fields changed too, as CsCoursesTable::SaveName does.
    for (int i = 0; i < ClassList.Count(); ++i)
        if (GetStrField(ClassList.Strings(i), u'c') == name)
            list << GetFirstField(ClassList.Strings(i));
}

QString TCs::GetClassesAssignedToCourse(const QString& course, const QString& delimiter) const
{
    // The same delimiter splits and joins, so with automatic classes the result is the course name
    // unchanged.
    QStringList list;
    GetClassesAssignedToCourse(course, list, delimiter);
    return list.join(delimiter);
}

int TCs::GetNumberOfClassesAssignedToCourse(const QString& course) const
{
    // With automatic classes the count is 1 unless the name contains "|", in which case each part
    // counts.
    QStringList list;
    GetClassesAssignedToCourse(course, list, QStringLiteral("|"));
    return int(list.size());
}

bool TCs::IsCourseUsedInClassList(int courseIndex, QString& names) const
{
    // Looks only at the c fields and ignores the automatic-classes option; a caller for whom that
    // matters tests it first, as CsCoursesTable::DeleteCourse does. On false, names is empty.
    names.clear();
    if (!CourseAt(courseIndex))
        return false;
    const QString course = GetFirstField(*CourseAt(courseIndex));
    QStringList classes;
    for (int i = 0; i < ClassList.Count(); ++i)
        if (GetStrField(ClassList.Strings(i), u'c') == course)
            classes << GetFirstField(ClassList.Strings(i));
    names = classes.join(QStringLiteral(", "));
    return !names.isEmpty();
}

bool TCs::AskDeleteCourseUsedInClasses(const QString& course, const QString& classes)
{
    // This only asks and changes nothing; any answer but OK means the course stays.
    return AskOkCancel(course + QStringLiteral(": ") + s_CsCourseUsedInClasses + QLatin1Char(' ') + classes
                           + QStringLiteral(". "),
                       s_CsObjectDeleteQuestionCourse, 1333)
           == Platform::IDOK;
}

// ---- Look-ups ----------------------------------------------------------------------

int TCs::GetCourseIndexByName(const QString& course) const { return CourseList.IndexOfFirst(GetFirstField(course)); }

// Accepts a whole class string or a bare name, and gives a negative index when the class is
// unknown.
int TCs::GetClassIndexByName(const QString& classString) const
{
    return ClassList.IndexOfFirst(GetFirstField(classString));
}

// The name is looked up as given, so a whole course string belongs in GetCourseIndexByName, which
// cuts off the fields first.
int TCs::GetCourseIndexByCourseName(const QString& name) const { return CourseList.IndexOfFirst(name); }

QString TCs::GetSelectedCoursePreviewName() const
{
    // The test for -3 must come before the one for negative values, which would otherwise answer
    // "<All>" for it too. An index past the end of the list gives an empty name.
    if (SelectedCourseIndex == -3)
        return QStringLiteral("<AllCourses>");
    if (SelectedCourseIndex < 0)
        return QStringLiteral("<All>");
    return CourseAt(SelectedCourseIndex) ? GetFirstField(*CourseAt(SelectedCourseIndex)) : QString();
}

// ---- Options -------------------------------------------------------------------------

bool TCs::IsCourseTitleClasses() const { return CsOptions::Read(OptionsPs).CourseTitle == 0; }
bool TCs::IsCourseTitleCourseAndClasses() const { return CsOptions::Read(OptionsPs).CourseTitle == 1; }
bool TCs::IsCourseTitleCourseOnly() const { return CsOptions::Read(OptionsPs).CourseTitle == 2; }
bool TCs::IsCourseTitleClassesOrCourseAndClasses() const { return IsCourseTitleClasses() || IsCourseTitleCourseAndClasses(); }
bool TCs::IsCourseTitleCourseAndClassesOrCourseOnly() const
{
    return IsCourseTitleCourseAndClasses() || IsCourseTitleCourseOnly();
}
// Like the title tests above, this reads OptionsPs anew at each call, so a changed option string
// takes effect at the next question.
bool TCs::IsClassesCreatedAutomatically() const { return CsOptions::Read(OptionsPs).ClassesCreatedAutomatically; }

// ---- Course objects in courses ---------------------------------------------------------

bool TCs::IsStartUsedInCourse(int courseIndex, const QString& code) const
{
    // The letter is part of the match: code 31 as a start is the field s31 and has nothing to do
    // with the control c31. The three functions below work the same way with their own letters.
    return CourseAt(courseIndex) && CourseElementIndex(*CourseAt(courseIndex), QStringLiteral("s") + code) >= 0;
}

bool TCs::IsControlUsedInCourse(int courseIndex, const QString& code) const
{
    return CourseAt(courseIndex) && CourseElementIndex(*CourseAt(courseIndex), QStringLiteral("c") + code) >= 0;
}

bool TCs::IsMarkedRouteUsedInCourse(int courseIndex, const QString& code) const
{
    return CourseAt(courseIndex) && CourseElementIndex(*CourseAt(courseIndex), QStringLiteral("m") + code) >= 0;
}

bool TCs::IsFinishUsedInCourse(int courseIndex, const QString& code) const
{
    return CourseAt(courseIndex) && CourseElementIndex(*CourseAt(courseIndex), QStringLiteral("f") + code) >= 0;
}

bool TCs::IsStartUsedInCourse(int courseIndex) const { return IsCsObjTypeUsedInCourse(courseIndex, QStringLiteral("s")); }
bool TCs::IsControlUsedInCourse(int courseIndex) const { return IsCsObjTypeUsedInCourse(courseIndex, QStringLiteral("c")); }
bool TCs::IsMarkedRouteUsedInCourse(int courseIndex) const
{
    return IsCsObjTypeUsedInCourse(courseIndex, QStringLiteral("m"));
}
bool TCs::IsFinishUsedInCourse(int courseIndex) const { return IsCsObjTypeUsedInCourse(courseIndex, QStringLiteral("f")); }

// Goes through ObjectList and asks for each object of this type whether the course holds its
// letter and code. A field in the course whose object is not in ObjectList therefore doesn't
// count, in contrast to IsCourseEmpty, which reads the string alone.
bool TCs::IsCsObjTypeUsedInCourse(int courseIndex, const QString& letter) const
{
    // A wrong letter is a mistake in the calling code, so it is reported instead of being answered
    // quietly.
    if (letter.size() != 1 || !IsCourseObjectLetter(letter.front())) {
        InternalErrorMessage(QStringLiteral("TCs.IsCsObjTypeUsedInCourse: Unknown ObjType (") + letter + QLatin1Char(')'));
        return false;
    }
    const QString* course = CourseAt(courseIndex);
    if (!course)
        return false;
    for (int i = 0; i < ObjectList.Count(); ++i) {
        const QString& s = ObjectList.Strings(i);
        if (GetStrField(s, u'Y') == letter && CourseElementIndex(*course, letter + GetStrField(s, u'a')) >= 0)
            return true;
    }
    return false;
}

bool TCs::IsStartAndFinishUsedInCourse(int courseIndex) const
{
    return IsStartUsedInCourse(courseIndex) && IsFinishUsedInCourse(courseIndex);
}

bool TCs::IsCourseEmpty(int courseIndex) const
{
    const QString* course = CourseAt(courseIndex);
    // False is also the answer for an index outside the list, so it doesn't prove that the course
    // has objects.
    if (!course)
        return false;
    for (const char* letter : {"\ts", "\tc", "\tm", "\tf"})
        if (course->contains(QLatin1String(letter)))
            return false;
    return true;
}

// The code comes without its letter, so a start, control, marked route or finish with this code
// all count.
bool TCs::IsCourseObjectUsedInCourse(int courseIndex, const QString& code) const
{
    return IsStartUsedInCourse(courseIndex, code) || IsControlUsedInCourse(courseIndex, code)
           || IsMarkedRouteUsedInCourse(courseIndex, code) || IsFinishUsedInCourse(courseIndex, code);
}

bool TCs::IsCourseObjectUsedInAnyCourse(const QString& code) const
{
    for (int i = 0; i < CourseList.Count(); ++i)
        if (IsCourseObjectUsedInCourse(i, code))
            return true;
    return false;
}

bool TCs::IsCsElementInCourseString(const QString& course, const QString& code)
{
    // Works on a string that need not be in CourseList. The walk has no early exit, so found keeps
    // its value once it is true.
    bool found = false;
    ForEachCourseField(course, [&](QChar letter, const QString& value, int) {
        found = found || (IsCourseObjectLetter(letter) && value == code);
    });
    return found;
}

// The key is letter and code together, such as "c31". A negative SelectedCourseIndex equals no i,
// so usedInSelected stays false then.
bool TCs::CsCheckObjectInCourses(const QString& key, QString& courses, bool& usedInSelected) const
{
    QStringList names;
    usedInSelected = false;
    for (int i = 0; i < CourseList.Count(); ++i) {
        if (CourseElementIndex(CourseList.Strings(i), key) < 0)
            continue;
        names << GetFirstField(CourseList.Strings(i));
        if (i == SelectedCourseIndex)
            usedInSelected = true;
    }
    courses = names.join(QStringLiteral(", "));
    return !names.isEmpty();
}

int32_t TCs::GetPosAfterCourseObject(int courseIndex, const QString& letter, const QString& code) const
{
    const QString* course = CourseAt(courseIndex);
    // 0 means not found, as valid positions start at 1. When a control occurs more than once in
    // the course, the position behind its last occurrence wins, because the walk overwrites the
    // earlier ones.
    int32_t after = 0;
    if (!course || letter.size() != 1)
        return after;
    ForEachCourseField(*course, [&](QChar l, const QString& value, int position) {
        if (IsCourseObjectLetter(l) && l == letter.front() && value == code)
            after = position;
    });
    return after;
}

int32_t TCs::GetPosAfterLastCourseObject(int courseIndex) const
{
    const QString* course = CourseAt(courseIndex);
    if (!course)
        return 0;
    // Starts with the place behind the whole string, so a course "A" without objects gives 2. Once
    // there is an object, its position replaces this, and fields of other letters that follow the
    // last object stay behind the returned position.
    int32_t after = Position1(int(course->size()));
    ForEachCourseField(*course, [&](QChar l, const QString&, int position) {
        if (IsCourseObjectLetter(l))
            after = position;
    });
    return after;
}

bool TCs::IsCourseObjectUsedAtEndOfCourse(int courseIndex, const QString& letter, const QString& code) const
{
    const QString* course = CourseAt(courseIndex);
    if (!course)
        return false;
    // Remembers the last object as letter plus value; later fields that are not course objects
    // don't change the answer.
    QString last;
    ForEachCourseField(*course, [&](QChar l, const QString& value, int) {
        if (IsCourseObjectLetter(l))
            last = QString(l) + value;
    });
    return !last.isEmpty() && last == letter + code;
}

bool TCs::HasMapFlip() const
{
    if (!IsCourseSetting)
        return false;
    // A map flip is a field that consists of the letter x alone, since the whole field must match.
    for (int i = 0; i < CourseList.Count(); ++i)
        if (CourseElementIndex(CourseList.Strings(i), QStringLiteral("x")) >= 0)
            return true;
    return false;
}

// ---- Changes ---------------------------------------------------------------------------

void TCs::RemoveCsObjectFromSelectedCourse(const QString& key)
{
    try {
        const QString* course = CourseAt(SelectedCourseIndex);
        if (!course)
            return;
        // Only the first occurrence goes. With "A", "c31", "c32" and the key c31, at is 1: left(1)
        // keeps "A" and mid(5) keeps the tab and c32.
        const int at = CourseElementIndex(*course, key);
        if (at < 0)
            return;
        // The element and its leading tab go; the tab behind it stays.
        const QString changed = course->left(at) + course->mid(at + 1 + key.size());
        // The changed string was built before the save, so nothing reads through the course
        // pointer afterwards. The insert position is the first character behind the tab at index
        // at: for at = 1 that is 2 + 1 = 3, where the field after the removed one now starts.
        if (CsBoxListener) {
            CsBoxListener->SaveCourse(changed, false);
            CsBoxListener->SetInsertPos(Position1(at) + 1);
        }
        // The key loses its letter here, and the changed course goes along with the code. The box
        // loads its data again only after this, so that it shows the state after both changes.
        PreviewDeleteObjects(key.mid(1), changed);
        if (CsBoxListener) {
            CsBoxListener->LoadDataFromParameterStrings();
            CsBoxListener->RepaintCoursePaint();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsSys.RemoveCsObjectFromSelectedCourse: ") + key, QString::fromUtf8(e.what()));
    }
}

void TCs::UpdateCourseList(const QString& oldLetter, const QString& newLetter, const QString& oldCode,
                           const QString& newCode)
{
    try {
        for (int i = 0; i < CourseList.Count(); ++i) {
            const QString changed = ReplaceWholeFields(CourseList.Strings(i), oldLetter + oldCode, newLetter + newCode);
            // Courses that come back unchanged are neither set nor saved. As the helper also trims
            // the end, a course with trailing blanks counts as changed.
            if (changed == CourseList.Strings(i))
                continue;
            CourseList.SetStrings(i, changed);
            // Without a document the list alone is changed; otherwise the string is saved under
            // the number its list entry carries.
            if (o)
                o->SavePString(CourseList.GetNum(i), changed);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCs.UpdateCourseList"), QString::fromUtf8(e.what()));
    }
}

// Preview strings change their o, d, f and t fields the same way.
QString CsReplaceWholeFields(const QString& s, const QString& oldField, const QString& newField)
{
    // Makes the file-local helper reachable from outside, so that neighbouring equal fields and
    // trailing blanks are treated there as in courses.
    return ReplaceWholeFields(s, oldField, newField);
}
