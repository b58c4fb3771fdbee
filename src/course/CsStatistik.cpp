// CsStatistik.cpp — counting runners, courses and positions per control, the
// event's findings and the statistics export.
#include "course/CsStatistik.h"

#include <cmath>
#include <QFileInfo>
#include <QSaveFile>

#include "course/CourseFields.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "course/Utf8Lines.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace CsStatistik {

namespace {

// Turns an event's course list into statistics: weighted runner counts, course counts and
// positions per control, plus lists of short distances, opposite legs, identical courses and
// courses lacking a start or finish. Compute fills ControlStatistics, EventStatistic and the leg
// list of cs. ExportLines then formats those stored results as tab-separated text, so Compute has
// to run first, and ExportStatistics writes lines to a file. During Compute a shared pointer holds
// the outcome of the course checks, which the counting functions read instead of checking again.
// Called on their own, the same functions run the check themselves.
const QString Tab = QStringLiteral("\t");

using CourseFields::FieldsAfterName;
using CourseFields::TField;

// Start, control, marked and finish fields. Walk uses this for course fields and Compute for the
// kind of a course object, so both accept the same four kinds.
bool IsObjectLetter(QChar c) { return c == u's' || c == u'c' || c == u'm' || c == u'f'; }
// Covers the openers and closers of both variation types, since a branch ends where the next one
// opens or where its variation closes.
bool EndsBranch(QChar c) { return c == u'b' || c == u'p' || c == u'q' || c == u'v'; }

// Weighted visits of code from i on: every object field adds the multiplier;
// a team runs each team-variation branch once, a leg-variation branch is run
// by as many legs as its b field names.
int64_t Walk(const std::vector<TField>& fields, size_t& i, const QString& code, int64_t multiplier, bool branch)
{
    // Recursive descent over a flat field list; i is shared by reference, so the caller resumes
    // where a nested branch stopped. Example with L = 3: c40, l, b1-2, c41, b3, c42, p gives 3 for
    // code 40, 2 for 41 and 1 for 42.
    int64_t count = 0;
    while (i < fields.size()) {
        const TField& f = fields[i];
        // The marker is left unconsumed, because the caller must see whether another branch
        // follows or the variation closes. At the top level such a field is simply skipped.
        if (branch && EndsBranch(f.Code))
            return count;
        ++i;
        if (IsObjectLetter(f.Code)) {
            // Only the value is compared, not the letter, so a start or finish with the same code
            // counts too.
            if (f.Value == code)
                count += multiplier;
        } else if (f.Code == u'r' || f.Code == u'l') {
            const QChar first = f.Code == u'r' ? u'v' : u'b';
            const QChar last = f.Code == u'r' ? u'q' : u'p';
            // Skips whatever stands between the variation field and its first branch. f still
            // refers to the opening field while i moves on, so its code keeps selecting the right
            // markers.
            while (i < fields.size() && fields[i].Code != first && fields[i].Code != last)
                ++i;
            while (i < fields.size() && fields[i].Code == first) {
                const QString value = fields[i].Value;
                ++i;
                // The branch multiplier replaces the outer one rather than multiplying it. "1-3-4"
                // gives 3 legs, and an empty value gives 0, tested separately because splitting an
                // empty string would yield one part.
                const int64_t m = f.Code == u'r' ? 1 : value.isEmpty() ? 0 : value.split(QLatin1Char('-')).size();
                count += Walk(fields, i, code, m, true);
            }
            if (i < fields.size() && fields[i].Code == last)
                ++i;
        }
    }
    return count;
}

int64_t WeightedCount(const QString& course, const QString& code)
{
    const std::vector<TField> fields = FieldsAfterName(course);
    size_t i = 0;
    // Fields outside any variation are run by each leg. A missing L counts as one leg, and zero or
    // negative values are raised to 1.
    const int64_t legs = std::max<int64_t>(GetIntField(course, u'L', 1), 1);
    return Walk(fields, i, code, legs, false);
}

// Courses that can be set up; the check shows its messages once per computation.
std::vector<bool> UsableCourses(TCs& cs, bool checkOneClass)
{
    // One entry per course, in list order, so that a course index can be used directly as an index
    // here.
    std::vector<bool> usable;
    for (int i = 0; i < cs.CourseList.Count(); ++i)
        usable.push_back(CsPreview::CheckCourse(i, false, true, false, false, checkOneClass));
    return usable;
}

// Set by Compute so that each course is checked once.
const std::vector<bool>* Usable = nullptr;

bool IsUsable(int i, bool checkOneClass)
{
    // While Compute runs, the stored result decides and checkOneClass has no effect; it matters
    // only for calls from outside. An index beyond the stored results counts as not usable.
    if (Usable)
        return i < int(Usable->size()) && (*Usable)[size_t(i)];
    return CsPreview::CheckCourse(i, false, true, false, false, checkOneClass);
}

// Saturates instead of wrapping: a sum of 3,000,000,000 becomes 2,147,483,647.
int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}

void Clear()
{
    // Resets the stored results only; the leg list belongs to cs and is cleared in Compute.
    ControlStatistics.clear();
    EventStatistic = TEventStatistic();
}

int32_t GetControlStatistic(TCs& cs, const QString& sCode)
{
    // Summed in 64 bits and narrowed only at the end. A course with 10 teams and 3 legs adds 30
    // for a control outside the variations, but 10 for one in a single team-variation branch.
    int64_t sum = 0;
    try {
        for (int i = 0; i < cs.CourseList.Count(); ++i) {
            if (!IsUsable(i, false))
                continue;
            const QString& course = cs.CourseList.Strings(i);
            sum += int64_t(cs.GetRunnersOrTeamsPerCourse(course)) * WeightedCount(course, sCode);
        }
    } catch (...) {
        // The error is only logged, so the caller receives the sum of the courses handled before
        // it.
        SilentErrorLog(QStringLiteral("CsStatDlg.GetControlStatistic\r\n") + CurrentExceptionReason());
    }
    return Clamp32(sum);
}

QString ClassesOfCourses(const TCs& cs, const QStringList& courseNames)
{
    QStringList lists;
    for (const QString& name : courseNames) {
        const int i = cs.GetCourseIndexByCourseName(name);
        // Names that match no course are left out. Classes within one course are parted by ";",
        // the courses by "; ".
        if (i >= 0)
            lists << cs.GetClassesAssignedToCourse(cs.CourseList.Strings(i), QStringLiteral(";"));
    }
    return lists.join(QStringLiteral("; "));
}

QString GetClassesFromControl(TCs& cs, const QString& sControl)
{
    if (sControl.isEmpty())
        return QString();
    QStringList lists;
    for (int i = 0; i < cs.CourseList.Count(); ++i)
        if (cs.IsCourseObjectUsedInCourse(i, sControl))
            lists << cs.GetClassesAssignedToCourse(cs.CourseList.Strings(i), QStringLiteral(";"));
    return lists.join(QStringLiteral("; "));
}

int32_t GetNumberOfCoursesFromControl(TCs& cs, const QString& sControl)
{
    if (sControl.isEmpty())
        return 0;
    QStringList names;
    // Unlike the runner count, this takes in courses that fail the check.
    for (int i = 0; i < cs.CourseList.Count(); ++i)
        if (TCs::IsCsElementInCourseString(cs.CourseList.Strings(i), sControl))
            names << GetFirstField(cs.CourseList.Strings(i));
    // Besides returning the count, this stores the course names in each entry with this code,
    // which the export reads later. The entry must therefore already be in ControlStatistics when
    // this is called.
    for (TControlStatistics& e : ControlStatistics)
        if (e.controlCode == sControl)
            e.Courses = names;
    return int32_t(names.size());
}

static int32_t CountKind(const TCs& cs, const char* kind)
{
    int32_t n = 0;
    for (int i = 0; i < cs.ObjectList.Count(); ++i)
        if (GetStrField(cs.ObjectList.Strings(i), u'Y') == QLatin1String(kind))
            ++n;
    return n;
}

int32_t GetNumberOfControls(const TCs& cs) { return CountKind(cs, "c"); }
int32_t GetNumberOfStarts(const TCs& cs) { return CountKind(cs, "s"); }
int32_t GetNumberOfCourses(const TCs& cs) { return cs.CourseList.Count(); }

int32_t GetNumberOfClasses(const TCs& cs)
{
    // With automatic classes, each course stands for one class.
    return cs.IsClassesCreatedAutomatically() ? cs.CourseList.Count() : cs.ClassList.Count();
}

QString GetPositionOfControlInCourse(const TCs& cs, const QString& sControl, int courseIndex)
{
    if (sControl.isEmpty() || !cs.CourseList.InRange(courseIndex))
        return QString();
    const QString& course = cs.CourseList.Strings(courseIndex);
    // The code comes without its kind letter, so each kind is tried in turn: control, start,
    // marked, finish. The first match decides when one code occurs as several kinds.
    if (CourseElementIndex(course, QStringLiteral("c") + sControl) >= 0) {
        if (TCs::IsRelayOrOneManRelayCourse(course))
            return QStringLiteral("X");
        // Only control fields are numbered, so starts and marked objects don't shift the count. If
        // a control is visited more than once, the last visit wins: for c31, c32, c31 the position
        // of 31 is 3.
        int number = 0, last = 0;
        for (const TField& f : FieldsAfterName(course)) {
            if (f.Code != u'c')
                continue;
            ++number;
            if (f.Value == sControl)
                last = number;
        }
        return QString::number(last);
    }
    if (CourseElementIndex(course, QStringLiteral("s") + sControl) >= 0)
        return s_StartLetter;
    if (CourseElementIndex(course, QStringLiteral("m") + sControl) >= 0)
        return s_MarkedLetter;
    if (CourseElementIndex(course, QStringLiteral("f") + sControl) >= 0)
        return s_FinishLetter;
    return QStringLiteral("-");
}

void GetShortestDistances(TCs& cs, QStringList& lines)
{
    lines.clear();
    // Without a scale no distance can be converted, so the list stays empty, without even the
    // "none found" line.
    if (!cs.o || !cs.o->ScaleCs)
        return;
    const TScaleAndCooSystem& scale = *cs.o->ScaleCs;
    const std::vector<TCsControlPoint> controls =
        cs.GetStartAndControlPoints(QStringLiteral("CsStatDlg.GetShortestDistances"));
    const int32_t limit = cs.GetCsMinimumDistanceZelkBetweenControls(true);
    for (size_t i = 0; i < controls.size(); ++i) {
        // Starting at i + 1 gives each pair once and never compares a point with itself.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            // Rounded before the comparison, so a pair exactly at the limit after rounding is not
            // listed.
            const double d = std::nearbyint(Calc::GetPointDistance(controls[i].Point, controls[j].Point));
            if (d >= limit)
                continue;
            const int64_t metres = int64_t(std::nearbyint(Zelk2RealWorldDistance(scale, int32_t(d))));
            // The leading space pads one-digit distances for the text sort below: " 7m" comes
            // before "12m", whereas "7m" would come after it.
            lines << (metres <= 9 ? QStringLiteral(" ") : QString()) + QString::number(metres) + QStringLiteral("m:  ")
                         + controls[i].Code + QStringLiteral(" -> ") + controls[j].Code + QStringLiteral("    (")
                         + controls[i].Description + QStringLiteral(" -> ") + controls[j].Description
                         + QLatin1Char(')');
        }
    }
    lines.sort();
    // Added after the sort, and names the limit in real-world units.
    if (lines.isEmpty())
        lines << MergeMessageParts(s_NoDistanceBetweenControls, QString::number(Zelk2RealWorldDistance(scale, limit)));
}

void GetIdenticalCourses(TCs& cs, QStringList& lines)
{
    lines.clear();
    std::vector<std::pair<QString, QString>> courses;   // name, text behind it
    for (int i = 0; i < cs.CourseList.Count(); ++i) {
        if (!IsUsable(i, true))
            continue;
        const QString& s = cs.CourseList.Strings(i);
        // The name is kept apart so that it doesn't affect the comparison. The remaining text must
        // match exactly, so a difference in any other field makes two courses distinct.
        courses.emplace_back(GetFirstField(s), s.mid(FirstFieldEnd(s)));
    }
    // Reports pairs, not groups: three equal courses A, B and C give the lines A / B, A / C and B
    // / C.
    for (size_t i = 0; i < courses.size(); ++i)
        for (size_t j = i + 1; j < courses.size(); ++j)
            if (courses[i].second == courses[j].second)
                lines << s_Course + QLatin1Char(' ') + courses[i].first + QStringLiteral(" / ") + s_Course
                             + QLatin1Char(' ') + courses[j].first;
    if (lines.isEmpty())
        lines << s_NoIdenticalCourses;
}

void GetCoursesWithoutStartOrFinish(TCs& cs, QStringList& lines)
{
    lines.clear();
    for (int i = 0; i < cs.CourseList.Count(); ++i) {
        if (!IsUsable(i, true))
            continue;
        const QString& s = cs.CourseList.Strings(i);
        bool start = false, finish = false;
        for (const TField& f : FieldsAfterName(s)) {
            start = start || f.Code == u's';
            finish = finish || f.Code == u'f';
        }
        if (start && finish)
            continue;
        QString line = s_Course + QLatin1Char(' ') + GetFirstField(s);
        if (!start)
            line += QStringLiteral(": no start");
        // The separator depends on whether "no start" was already written: "X: no finish" alone,
        // or "X: no start, no finish" for both.
        if (!finish)
            line += start ? QStringLiteral(": no finish") : QStringLiteral(", no finish");
        lines << line;
    }
    if (lines.isEmpty())
        lines << s_NoCoursesWithoutStartOrFinish;
}

void Compute(TCs& cs)
{
    try {
        Clear();
        // One check per course, so its message shows once; the relay's
        // one-class rule is left out, as runners of every class count.
        const std::vector<bool> usable = UsableCourses(cs, false);
        Usable = &usable;
        // Clears the pointer on every way out, exceptions included. Being declared after usable,
        // the guard is destroyed first, so the pointer never outlives the vector it points to.
        struct TReset {
            ~TReset() { Usable = nullptr; }
        } reset;
        // Takes every course, usable or not, in list order. The positions per control below use
        // the same order, so names and positions line up as columns in the export.
        for (int i = 0; i < cs.CourseList.Count(); ++i)
            EventStatistic.CourseNames << GetFirstField(cs.CourseList.Strings(i));
        for (int i = 0; i < cs.ObjectList.Count(); ++i) {
            const QString& s = cs.ObjectList.Strings(i);
            const QString kind = GetStrField(s, u'Y');
            if (kind.size() != 1 || !IsObjectLetter(kind.front()))
                continue;
            TControlStatistics e;
            e.controlCode = GetStrField(s, u'a');
            for (int c = 0; c < cs.CourseList.Count(); ++c)
                e.coursePositions << GetPositionOfControlInCourse(cs, e.controlCode, c);
            // Pushed before counting because GetNumberOfCoursesFromControl looks the entry up by
            // its code to store the names. From here e is a separate copy, so the counts go to
            // back().
            ControlStatistics.push_back(e);
            ControlStatistics.back().numberOfCourses = GetNumberOfCoursesFromControl(cs, e.controlCode);
            ControlStatistics.back().numberOfRunners = GetControlStatistic(cs, e.controlCode);
        }
        // The legs of the courses that passed: a failed course shows its message once.
        cs.LegList.clear();
        for (int i = 0; i < cs.CourseList.Count(); ++i)
            if (usable[size_t(i)])
                cs.GetLegsByCourseIndex(i);
        cs.SortLegList();
        // Counts objects of kind c only, so this can be smaller than the number of entries in
        // ControlStatistics, which also holds starts, marked objects and finishes.
        EventStatistic.NumberOfControls = GetNumberOfControls(cs);
        EventStatistic.NumberOfCourses = GetNumberOfCourses(cs);
        EventStatistic.NumberOfClasses = GetNumberOfClasses(cs);
        GetShortestDistances(cs, EventStatistic.ShortestDistances);
        cs.GetOppositeDirectionLegs(EventStatistic.OppositeLegs, false);
        GetIdenticalCourses(cs, EventStatistic.IdenticalCourses);
        GetCoursesWithoutStartOrFinish(cs, EventStatistic.CoursesWithoutStartOrFinish);
    } catch (...) {
        // Whatever was computed before the exception stays in the stored results.
        SilentErrorLog(QStringLiteral("TCsStatDlg.Command: ") + CurrentExceptionReason());
    }
}

QStringList ExportLines(TCs& cs)
{
    const TEventStatistic& e = EventStatistic;
    const bool automatic = cs.IsClassesCreatedAutomatically();
    // With automatic classes the column stays empty but is still written, which keeps the number
    // of columns the same.
    auto classes = [&](const QStringList& courses) { return automatic ? QString() : ClassesOfCourses(cs, courses); };
    QStringList l;
    auto separator = [&] { l << QString() << QStringLiteral("*****") << QString(); };
    l << s_NumberOfControls + QLatin1Char(' ') + QString::number(e.NumberOfControls);
    l << s_NumberOfCourses + QLatin1Char(' ') + QString::number(e.NumberOfCourses);
    l << s_NumberOfClasses + QLatin1Char(' ') + QString::number(e.NumberOfClasses);
    separator();
    l << QStringList{s_Code, s_NumberOfCourses, s_Runners, s_Courses, s_Classes}.join(Tab);
    for (const TControlStatistics& c : ControlStatistics)
        l << QStringList{c.controlCode, QString::number(c.numberOfCourses), QString::number(c.numberOfRunners),
                         c.Courses.join(QStringLiteral("; ")), classes(c.Courses)}
                 .join(Tab);
    separator();
    l << QStringList{s_Leg, s_NumberOfCourses, s_Courses, s_Classes}.join(Tab);
    for (const TLeg& leg : cs.LegList)
        l << QStringList{leg.fromCode + QLatin1Char('-') + leg.toCode, QString::number(leg.Courses.size()),
                         leg.Courses.join(QStringLiteral("; ")), classes(leg.Courses)}
                 .join(Tab);
    separator();
    l << s_ControlCourseDiagram << QString();
    QString row;
    // The tab before each name leaves the first cell empty, above the column of control codes: two
    // courses A and B give "\tA\tB".
    for (const QString& name : e.CourseNames)
        row += Tab + name;
    l << row << QString();
    for (const TControlStatistics& c : ControlStatistics)
        l << QStringList{c.controlCode, c.coursePositions.join(Tab)}.join(Tab);
    separator();
    l << s_ShortestDistances << e.ShortestDistances;
    separator();
    l << s_LegsOppositeDirection << e.OppositeLegs;
    separator();
    l << s_IdenticalCourses << e.IdenticalCourses;
    separator();
    l << s_CoursesWithoutStartOrFinish << e.CoursesWithoutStartOrFinish;
    return l;
}

QString DefaultExportFileName(const QString& mapFileName)
{
    const QFileInfo f(mapFileName);
    const QString suffix = f.suffix();
    QString base = mapFileName;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return base + QStringLiteral(".Statistics.txt");
}

bool ExportStatistics(const QString& fileName, const QStringList& lines, QString& error)
{
    // No 8-bit code page here: UTF-8 with a byte-order mark, which the
    // spreadsheet and editor programs read as such.
    if (!Utf8Lines::Save(fileName, lines, error)) {
        // The reason is logged here and also stays in error for the caller.
        SilentErrorLog(QStringLiteral("ExportStatistics\r\n") + error);
        return false;
    }
    return true;
}

}
