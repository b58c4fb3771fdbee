// CsCoursesTable.cpp — the course table's rows, checks, saves and list changes.
#include "course/CsCoursesTable.h"

#include "course/Cs.h"
#include "course/CsPreview.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Language.h"
#include "languages/Strings.h"

namespace CsCoursesTable {

namespace {

// The comparison is exact, including letter case. A course being renamed passes its own index as
// except, so keeping its name is no clash; the default -1 leaves out no course.
bool IsNameUsed(const TCs& cs, const QString& name, int except = -1)
{
    for (int i = 0; i < cs.CourseList.Count(); ++i)
        if (i != except && GetFirstField(cs.CourseList.Strings(i)) == name)
            return true;
    return false;
}

// Such a course can't be measured yet: RowTexts skips the length calculation for it and sets
// LegsMissing.
bool IsRelayWithoutLegs(const QString& course)
{
    return TCs::IsRelayOrOneManRelayCourse(course) && !TCs::IsNumberOfLegsDefined(course);
}

// The index 0, 1 or 2 is shared by TypeText and by the letters n, s and o in SaveType, so the
// three must stay in step. A Y value that is neither s nor o gives 0.
int TypeIndexOf(const QString& course)
{
    if (TCs::IsRelayCourse(course))
        return 1;
    if (TCs::IsOneManRelayCourse(course))
        return 2;
    return 0;
}

QString TypeText(int typeIndex)
{
    switch (typeIndex) {
    case 1: return s_NormalRelay;
    case 2: return s_OneManRelay;
    default: return s_NormalCourse;
    }
}

// These fields are dropped wherever a course is normal, by SaveType on the change to normal and by
// SaveLegs when it meets a normal course.
void DeleteRelayFields(QString& course)
{
    for (QChar code : {u'F', u'T', u'L'})
        DeleteField(course, code);
}

// Changes the list only; the course strings reach the document through WriteBack.
void SetCourse(TCs& cs, int courseIndex, const QString& s) { cs.CourseList.SetStrings(courseIndex, s); }

}

// The nine texts follow the order of the columns, and UnitTexts has one entry for each of them; a
// new column needs both, and a cell in RowTexts.
QStringList HeaderTexts()
{
    QStringList headers;
    for (const QString* key : {&s_Course, &s_Length, &s_ExtraLength, &s_HeightClimbCalculated, &s_HeightClimbUsed,
                               &s_NumberOfControls, &s_CourseType, &s_NumLegs, &s_NumOfRunners})
        headers << *key + QLatin1Char(':');
    return headers;
}

QStringList UnitTexts()
{
    const QString km = QStringLiteral("[km]"), m = QStringLiteral("[m]");
    return {QString(), km, km, m, m, QString(), QString(), QString(), QString()};
}

// Builds one row for the table or for the report. The two differ in how the length is formatted,
// in the climb of a relay without legs and in the legs column.
TRowTexts RowTexts(TCs& cs, int courseIndex, bool forReport)
{
    TRowTexts row;
    // All cells exist from the start, so an index outside the list still gives a full row of empty
    // texts.
    row.Cells = QStringList(ColumnCount, QString());
    if (!cs.CourseList.InRange(courseIndex))
        return row;
    const QString course = cs.CourseList.Strings(courseIndex);
    const bool withoutLegs = IsRelayWithoutLegs(course);
    const int decimalsOf2 = 2;
    auto number = [forReport](double v, int decimals) {
        return forReport ? FloatToFixedStr(v, decimals) : FloatToPointStr(v, decimals);
    };
    double km = 0;
    bool setUp = false;
    // CheckCourse has to succeed before the length is calculated. The results lie in CsPreview's
    // shared variables, which the next course overwrites, so they are taken within this call. A
    // length text of 5230 becomes 5.23 km; without a successful check the length stays 0 and the
    // controls show "-".
    if (!withoutLegs && CsPreview::CheckCourse(courseIndex, false, true, false, false, false)) {
        CsPreview::CalcCourseLength(1, QString());
        km = CsPreview::CourseLengthText.toDouble() / 1000;
        setUp = true;
    }
    row.Cells[colName] = GetFirstField(course);
    row.Cells[colLength] = number(km, decimalsOf2);
    row.Cells[colExtra] = FloatToFixedStr(GetFloatField(course, u'E', 0), decimalsOf2);
    // The calculated climb is divided by 100 to get metres, so 12500 shows as 125. The table shows
    // 0 for a relay without legs, while the report calculates it even then.
    const double climb = (withoutLegs && !forReport) ? 0 : CsAnalyzeRoute::GetDemClimbing(courseIndex) / 100.0;
    row.Cells[colClimbCalculated] = FloatToFixedStr(climb, 0);
    row.Cells[colClimbUsed] = FloatToFixedStr(GetFloatField(course, u'C', 0), 0);
    row.Cells[colControls] = setUp ? QString::number(CsPreview::CourseControlCount) : QStringLiteral("-");
    row.TypeIndex = TypeIndexOf(course);
    row.Cells[colType] = TypeText(row.TypeIndex);
    // The report gives a number for each course, 1 where no legs are defined. The table fills the
    // cell only for relays with a readable L and leaves it empty otherwise.
    if (forReport)
        row.Cells[colLegs] = QString::number(TCs::GetNumberOfLegsByCourse(course));
    else if (row.TypeIndex != 0 && !withoutLegs)
        row.Cells[colLegs] = GetStrField(course, u'L');
    row.LegsMissing = withoutLegs;
    row.Cells[colRunners] = QString::number(cs.GetRunnersOrTeamsPerCourse(course));
    return row;
}

Reports::TReportTable Report(TCs& cs)
{
    Reports::TReportTable table;
    table.Title = s_Courses;
    table.Headers = HeaderTexts();
    // The units form the first row below the headers, so the course with index i stands in row i +
    // 1.
    table.Rows.push_back(UnitTexts());
    for (int i = 0; i < cs.CourseList.Count(); ++i)
        table.Rows.push_back(RowTexts(cs, i, true).Cells);
    return table;
}

// Variations are fields that begin with a lower-case r or l. The search minds letter case, so the
// L field with the number of legs doesn't count as one.
bool HasVariations(const QString& course) { return course.contains(QStringLiteral("\tr")) || course.contains(QStringLiteral("\tl")); }

// Tests the name without surrounding blanks. On false, message says why, and detail holds the name
// only when another course already has it.
bool CheckName(const TCs& cs, int courseIndex, const QString& name, QString& message, QString& detail)
{
    message.clear();
    detail.clear();
    if (name.trimmed().isEmpty()) {
        message = s_NoCourseName;
        return false;
    }
    if (IsNameUsed(cs, name.trimmed(), courseIndex)) {
        message = s_CourseExists;
        detail = name.trimmed();
        return false;
    }
    return true;
}

bool CheckType(const TCs& cs, int courseIndex, int typeIndex, QString& message)
{
    message.clear();
    // An index outside the list is refused with an empty message, so false doesn't promise a text
    // to show. CheckLegs does the same.
    if (!cs.CourseList.InRange(courseIndex))
        return false;
    const QString& course = cs.CourseList.Strings(courseIndex);
    // A course can't become normal while its string still holds variations.
    if (typeIndex == 0 && HasVariations(course)) {
        message = s_SwitchOffRelay;
        return false;
    }
    // Only the step from normal to a relay type is tested against the classes: a course with two
    // or more is refused, and the message lists them. Changing between the two relay types passes,
    // as the course is not normal then.
    if (typeIndex != 0 && TCs::IsNormalCourse(course) && cs.GetNumberOfClassesAssignedToCourse(course) >= 2) {
        const QString name = GetFirstField(course);
        message = s_Course + QLatin1Char(' ') + name + QLatin1Char(' ') + s_IsAssignedTo + QLatin1Char(' ') + s_Classes
                  + QLatin1Char(' ') + cs.GetClassesAssignedToCourse(course, QStringLiteral(",")) + QLatin1Char('\n')
                  + s_OneClassRelayCourse;
        return false;
    }
    return true;
}

bool CheckLegs(const TCs& cs, int courseIndex, int legs, QString& message)
{
    message.clear();
    if (!cs.CourseList.InRange(courseIndex))
        return false;
    const QString& course = cs.CourseList.Strings(courseIndex);
    // With variations in the course only its present number of legs is accepted. A course without
    // a readable L counts as having 1, so 1 passes there and 3 does not.
    if (HasVariations(course) && legs != TCs::GetNumberOfLegsByCourse(course)) {
        message = s_ChangeLegs;
        return false;
    }
    return true;
}

// Previews and classes refer to their course by name, so a rename has to run through all three
// lists. It makes no check of its own; empty and duplicate names are CheckName's part.
void SaveName(TCs& cs, int courseIndex, const QString& name)
{
    if (!cs.CourseList.InRange(courseIndex))
        return;
    QString course = cs.CourseList.Strings(courseIndex);
    // The old name must be read before SetFirstField overwrites it, as the loops below search for
    // it.
    const QString oldName = GetFirstField(course);
    SetFirstField(course, name);
    SetCourse(cs, courseIndex, course);
    // An empty old name ends here because it would match every preview without a name and every
    // class without a course.
    if (oldName == name || oldName.isEmpty())
        return;
    for (int i = 0; i < cs.PreviewList.Count(); ++i) {
        QString s = cs.PreviewList.Strings(i);
        if (GetFirstField(s) != oldName)
            continue;
        SetFirstField(s, name);
        cs.PreviewListSaveObject(i, s);
    }
    for (int i = 0; i < cs.ClassList.Count(); ++i) {
        QString s = cs.ClassList.Strings(i);
        if (GetStrField(s, u'c') != oldName)
            continue;
        SetStrField(s, u'c', name);
        cs.ClassList.SetStrings(i, s);
    }
}

void SaveExtraLength(TCs& cs, int courseIndex, double km)
{
    if (!cs.CourseList.InRange(courseIndex))
        return;
    QString course = cs.CourseList.Strings(courseIndex);
    // RowTexts reads E back with 0 as the default, so a course without the field shows no extra
    // length.
    SetStrField(course, u'E', FloatToPointStr(km, 2));
    SetCourse(cs, courseIndex, course);
}

void SaveClimb(TCs& cs, int courseIndex, double metres)
{
    if (!cs.CourseList.InRange(courseIndex))
        return;
    QString course = cs.CourseList.Strings(courseIndex);
    // The climb is kept in metres without decimals, the same precision RowTexts shows.
    SetStrField(course, u'C', FloatToPointStr(metres, 0));
    SetCourse(cs, courseIndex, course);
}

void SaveType(TCs& cs, int courseIndex, int typeIndex)
{
    if (!cs.CourseList.InRange(courseIndex))
        return;
    QString course = cs.CourseList.Strings(courseIndex);
    static const char* letters[] = {"n", "s", "o"};
    // The clamp keeps the array access in range: -1 is stored as n and 5 as o.
    SetStrField(course, u'Y', QLatin1String(letters[std::clamp(typeIndex, 0, 2)]));
    // Only the change to normal drops the relay fields; a change between the relay types keeps the
    // number of legs.
    if (typeIndex == 0)
        DeleteRelayFields(course);
    SetCourse(cs, courseIndex, course);
}

void SaveLegs(TCs& cs, int courseIndex, int legs)
{
    if (!cs.CourseList.InRange(courseIndex))
        return;
    QString course = cs.CourseList.Strings(courseIndex);
    // A normal course has no legs, so the number passed in is ignored and left-over relay fields
    // are removed instead.
    if (TCs::IsNormalCourse(course))
        DeleteRelayFields(course);
    else
        SetStrField(course, u'L', QString::number(legs));
    SetCourse(cs, courseIndex, course);
}

QString DefaultCourseName(const TCs& cs)
{
    try {
        // Takes the lowest free number, so gaps are filled: with 1 and 3 in use the new course
        // gets 2. The loop ends because the list holds a finite number of names.
        for (int i = 1;; ++i) {
            const QString name = IsLanguageNorwegian() ? QString::number(i) : s_Course + QLatin1Char(' ') + QString::number(i);
            if (!IsNameUsed(cs, name))
                return name;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsCoursesDlg.AddBtnClick.GetDefaultCourseName"), QString::fromUtf8(e.what()));
        return QString();
    }
}

QString DuplicateName(const TCs& cs, const QString& name)
{
    // Cuts at the first " (", so copying a copy doesn't pile up brackets: "Long (2)" goes back to
    // "Long", and with (2) taken the result is "Long (3)".
    const qsizetype bracket = name.indexOf(QStringLiteral(" ("));
    const QString base = bracket >= 0 ? name.left(bracket) : name;
    for (int n = 2;; ++n) {
        const QString candidate = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        if (!IsNameUsed(cs, candidate))
            return candidate;
    }
}

int AddCourse(TCs& cs, int courseIndex, const QString& name)
{
    // The new course goes behind courseIndex. The clamp lets -1 insert at the top and an index
    // past the end append.
    const int at = cs.CourseList.Count() == 0 ? 0 : std::clamp(courseIndex + 1, 0, cs.CourseList.Count());
    cs.CourseList.InsertNum(at, name, 0);
    return at;
}

// Returns the index of the copy, which stands directly behind its source, or the given index when
// that is outside the list.
int DuplicateCourse(TCs& cs, int courseIndex)
{
    if (!cs.CourseList.InRange(courseIndex))
        return courseIndex;
    int at = courseIndex;
    try {
        const QString course = cs.CourseList.Strings(courseIndex);
        const QString oldName = GetFirstField(course);
        const QString newName = DuplicateName(cs, oldName);
        QString copy = course;
        SetFirstField(copy, newName);
        at = courseIndex + 1;
        cs.CourseList.InsertNum(at, copy, 0);
        // The previews have their own try block: if copying one fails, the new course stays in the
        // list and its index is still returned.
        try {
            TKmd* kmd = cs.o;
            // Counted before the loop because the loop appends to the same list, and the appended
            // copies need no visit.
            const int previews = cs.PreviewList.Count();
            for (int i = 0; i < previews; ++i) {
                const uint32_t n = uint32_t(cs.PreviewList.GetNum(i));
                const TObjectIndex* e = n > 0 ? kmd->Entry(n) : nullptr;
                // GetObject stands last because it fills the shared LMain, so entries of other
                // courses, deleted objects and other kinds are passed over without loading.
                // Whatever LMain held before this function is lost.
                if (GetFirstField(cs.PreviewList.Strings(i)) != oldName || !e || !e->IsLive()
                    || e->ViewType != vtCsPreview || !kmd->GetObject(n, LMain, false))
                    continue;
                // The copy differs from the loaded object only in the course name in its string;
                // the rest of LMain is appended as loaded.
                QString s = LMain.ObjectString;
                SetFirstField(s, newName);
                LMain.ObjectString = s;
                LMain.ObjectStringType = ostCsPreview;
                // The list gets the new preview only after the append succeeded, and
                // MainObjectIndex is read straight after it for the object's number.
                if (kmd->AppendObject(vtCsPreview, 0, isNormal, true, true))
                    cs.PreviewList.AddNum(s, int32_t(MainObjectIndex.Index));
            }
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("CsCoursesDlg.DuplicateBtnClick1"), QString::fromUtf8(e.what()));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsCoursesDlg.DuplicateBtnClick2"), QString::fromUtf8(e.what()));
    }
    return at;
}

void MoveCourse(TCs& cs, int from, int to)
{
    // The two courses change places and those between them stay put, so this equals a move only
    // for neighbours: moving 0 to 3 also brings course 3 to 0.
    if (cs.CourseList.InRange(from) && cs.CourseList.InRange(to))
        cs.CourseList.Exchange(from, to);
}

bool DeleteCourse(TCs& cs, int courseIndex)
{
    try {
        if (!cs.CourseList.InRange(courseIndex))
            return false;
        // The name is taken before the deletion, since the previews are found by it afterwards.
        const QString name = GetFirstField(cs.CourseList.Strings(courseIndex));
        QString classes;
        // The question comes only when classes are kept separately and at least one uses the
        // course. Declining leaves the lists as they were and returns false.
        if (!cs.IsClassesCreatedAutomatically() && cs.IsCourseUsedInClassList(courseIndex, classes)
            && !TCs::AskDeleteCourseUsedInClasses(name, classes))
            return false;
        cs.CourseList.Delete(courseIndex);
        cs.PreviewDeleteCourse(name);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsCoursesDlg.DeleteBtnClick"), QString::fromUtf8(e.what()));
        return false;
    }
}

int FirstCourseWithoutLegs(const TCs& cs, bool report)
{
    // Stops at the first course that fails, so with report set the later ones are not checked or
    // reported; -1 means that no course failed.
    for (int i = 0; i < cs.CourseList.Count(); ++i)
        if (!CsPreview::CheckLegsDefined(cs.CourseList.Strings(i), report))
            return i;
    return -1;
}

void WriteBack(TCs& cs)
{
    if (!cs.o)
        return;
    // The edits of courses and classes made above live only in the two lists until they are saved
    // here. Loading comes last, because loading before the saves would bring back the strings from
    // before the edits.
    cs.o->SavePStringList(cs.CourseList, 2);
    cs.o->SavePStringList(cs.ClassList, 3);
    cs.LoadCourseSettingAndPreviewObjects(QString());
}

}
