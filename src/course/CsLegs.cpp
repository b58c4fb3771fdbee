// CsLegs.cpp — the legs of the event and of one course; relays are expanded
// into every combination of their forks first, so each variation's legs count.
#include "course/Cs.h"

#include "course/CsPreview.h"
#include "course/CsVariation.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace {

const QString Tab = QStringLiteral("\t");

// One end of a leg: the object's type letter and its code.
struct TLegEnd {
    QString Letter, Code;
};

// Fields with other letters do not interrupt a leg: c31, k, c32 still gives the leg 31 to 32.
bool IsLegObject(QChar c) { return c == u's' || c == u'c' || c == u'm' || c == u'f'; }

// The course objects of a line behind its first field, in order.
std::vector<TLegEnd> LegObjects(const QString& line)
{
    std::vector<TLegEnd> ends;
    // Starting behind the first field keeps the course name from being read as a course object.
    // ReadNextField() moves position on, which is what ends the loop.
    int position = FirstFieldEnd(line);
    while (position < line.size()) {
        QChar code;
        QString value;
        ReadNextField(line, code, value, position);
        if (IsLegObject(code))
            ends.push_back({QString(code), value});
    }
    return ends;
}

// The lines whose legs count: the course itself, or every variation of a relay.
bool CourseLines(TCs& cs, int courseIndex, QStringList& lines)
{
    lines.clear();
    // This call also sets up CsPreview::CourseInfo for the course. The lines below,
    // ExpandCourseVariations() and the runner count in GetLegsByCourseIndex() all read that shared
    // state, so it has to come first.
    if (!CsPreview::CheckCourse(courseIndex, false, true, false, false, false))
        return false;
    const QString& course = CsPreview::CourseInfo.sCourse;
    if (TCs::IsRelayOrOneManRelayCourse(course))
        cs.ExpandCourseVariations(lines, GetFirstField(course));
    else
        lines << course;
    return true;
}

}

// Rebuilds LegList from empty. Each course is handled by a call that catches its own exceptions,
// so one failing course does not keep the others out. Sorting waits until the end because merging
// searches the list from the front and needs no order.
void TCs::GetAllLegs()
{
    try {
        LegList.clear();
        for (int i = 0; i < CourseList.Count(); ++i)
            GetLegsByCourseIndex(i);
        SortLegList();
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCs.GetAllLegs: ") + CurrentExceptionReason());
    }
}

void TCs::GetLegsByCourseIndex(int courseIndex)
{
    try {
        QStringList lines;
        if (!CourseLines(*this, courseIndex, lines))
            return;
        // Taken once per course, not per variation, and only after CourseLines() has put this
        // course into CourseInfo.
        const int32_t runners = GetRunnersOrTeamsPerCourse(CsPreview::CourseInfo.sCourse);
        for (const QString& line : lines) {
            // Expanded lines start with the name of their course, so each variation leads back to
            // the same CourseList entry.
            const int index = GetCourseIndexByCourseName(GetFirstField(line));
            const QString variation = GetStrField(line, u'K');
            const std::vector<TLegEnd> ends = LegObjects(line);
            // Counting from 1 pairs each object with the one before it and is also right for an
            // empty list, where size() - 1 would wrap round. Four objects give up to three legs.
            for (size_t k = 1; k < ends.size(); ++k)
                if (!ends[k - 1].Code.isEmpty())
                    AddLegToLegList(index, ends[k - 1].Letter, ends[k].Letter, ends[k - 1].Code, ends[k].Code,
                                    variation, runners);
        }
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCs.GetLegsByCourseIndex: ") + CurrentExceptionReason());
    }
}

// Unlike LegList, this list is neither merged nor sorted: legs stay in running order, and a leg
// shared by several variations appears once for each of them.
void TCs::GetCourseLegList(int courseIndex)
{
    try {
        CourseLegList.clear();
        QStringList lines;
        if (!CourseLines(*this, courseIndex, lines))
            return;
        for (const QString& line : lines) {
            const std::vector<TLegEnd> ends = LegObjects(line);
            for (size_t k = 1; k < ends.size(); ++k)
                if (!ends[k - 1].Code.isEmpty())
                    CourseLegList.push_back({ends[k - 1].Letter, ends[k].Letter, ends[k - 1].Code, ends[k].Code});
        }
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCs.GetLegsByCourseIndex: ") + CurrentExceptionReason());
    }
}

// Keeps one entry per pair of codes. Courses and CourseVariants run in parallel: the same index
// means the same course, so both must grow together.
void TCs::AddLegToLegList(int courseIndex, const QString& fromLetter, const QString& toLetter,
                          const QString& fromCode, const QString& toCode, const QString& variation, int32_t runners)
{
    try {
        const QString name = CourseList.InRange(courseIndex) ? GetFirstField(CourseList.Strings(courseIndex)) : QString();
        int l = -1;
        if (IsLegInLegList(fromCode, toCode, l)) {
            TLeg& leg = LegList[size_t(l)];
            const qsizetype c = leg.Courses.indexOf(name);
            if (c < 0) {
                leg.Courses << name;
                leg.CourseVariants << variation;
                // Runners are added once per course. A course with 60 runners using the leg in
                // variations A and B adds 60 and the text A|B; a second course with 30 brings the
                // total to 90.
                leg.NumberOfRunners += runners;
            } else if (!variation.isEmpty()) {
                // Another variation of the same course: its runners are counted already.
                leg.CourseVariants[c] += QLatin1Char('|') + variation;
            }
            return;
        }
        TLeg leg;
        // Both ends use the sort string of the object list, so legs are ordered by their first
        // object and then by their second.
        leg.sortCode = GetSortStringForObjectList(QStringLiteral("\tY") + fromLetter + QStringLiteral("\ta") + fromCode)
                       + QLatin1Char('_')
                       + GetSortStringForObjectList(QStringLiteral("\tY") + toLetter + QStringLiteral("\ta") + toCode);
        leg.fromCode = fromCode;
        leg.toCode = toCode;
        leg.NumberOfRunners = runners;
        leg.Courses << name;
        leg.CourseVariants << variation;
        LegList.push_back(std::move(leg));
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCs.AddLegToLegList") + QStringLiteral("\r\n") + CurrentExceptionReason());
    }
}

void TCs::SortLegList()
{
    // Stable, by character codes (not the locale).
    std::stable_sort(LegList.begin(), LegList.end(),
                     [](const TLeg& a, const TLeg& b) { return QString::compare(a.sortCode, b.sortCode) < 0; });
}

// Direction counts: 31 to 32 and 32 to 31 are different legs. legIndex is always written, with -1
// when nothing is found.
bool TCs::IsLegInLegList(const QString& fromCode, const QString& toCode, int& legIndex) const
{
    for (size_t i = 0; i < LegList.size(); ++i) {
        if (LegList[i].fromCode == fromCode && LegList[i].toCode == toCode) {
            legIndex = int(i);
            return true;
        }
    }
    legIndex = -1;
    return false;
}

bool TCs::IsLegInCourseLegList(const QString& fromCode, const QString& toCode, int& index) const
{
    for (size_t i = 0; i < CourseLegList.size(); ++i) {
        if (CourseLegList[i].fromCode == fromCode && CourseLegList[i].toCode == toCode) {
            index = int(i);
            return true;
        }
    }
    index = -1;
    return false;
}

bool TCs::IsCourseInLegListLeg(int legIndex, int courseIndex) const
{
    return GetLegListLegCourseIndex(legIndex, courseIndex) >= 0;
}

// The result is a position within the leg's Courses, and so in CourseVariants too, not a
// CourseList index. It is -1 for a bad index or a course that does not use the leg.
int TCs::GetLegListLegCourseIndex(int legIndex, int courseIndex) const
{
    if (legIndex < 0 || legIndex >= int(LegList.size()) || !CourseList.InRange(courseIndex))
        return -1;
    return int(LegList[size_t(legIndex)].Courses.indexOf(GetFirstField(CourseList.Strings(courseIndex))));
}

// 31-32 gives 31 and 32. The codes are set even when the result is false: 31 alone leaves toCode
// empty, and 31-32-33 still gives the first two.
bool TCs::SplitLegString(const QString& leg, QString& fromCode, QString& toCode)
{
    const QStringList parts = leg.split(QLatin1Char('-'));
    fromCode = parts.value(0);
    toCode = parts.value(1);
    return parts.size() == 2;
}

// Works on the course in CsPreview::CourseInfo, so CheckCourse() must have run for it; courseName
// only heads the lines.
void TCs::ExpandCourseVariations(QStringList& list, const QString& courseName)
{
    using namespace CsPreview;
    // Without leg variations one pass is enough; with them at least one is made even if nLegs is
    // 0.
    const int32_t last = CourseInfo.LegVar ? std::max<int32_t>(CourseInfo.nLegs, 1) : 1;
    for (int32_t leg = 1; leg <= last; ++leg) {
        // This first pass comes before ForkCount is read. The passes in the loop then resolve the
        // course for the current branch selection.
        DoCourse(leg, -1, true, false);
        const int forks = std::clamp(ForkCount, 0, MaxForks);
        while (true) {
            DoCourse(leg, -1, false, false);
            // The K field carries the variation's name to GetLegsByCourseIndex(), which reads it
            // back from the line.
            list << courseName + ResolvedCourse + QStringLiteral("\tK") + GetVariationString(leg, true);
            // The test stands behind the output, so a leg without forks still gives a line.
            if (!CsVariation::NextBranchSelection(forks))
                break;
        }
    }
}
