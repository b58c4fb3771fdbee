// CsChecks.cpp — the consistency findings of a course-setting project: one
// line per finding, formatted by whoever reports them.
#include "course/Cs.h"

#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CourseFields.h"
#include "course/CsPunchingUnitIds.h"
#include "course/CsStatistik.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace {

// Checks the course setting by reading the field strings of its object and course lists and
// returns the findings as text, mostly with tabs between the columns. Each check walks the lists
// afresh and keeps no result between calls. The distance check gets its points from the stored map
// objects through a shared helper, while the others work on the strings alone. Several checks
// catch exceptions and log them silently, so a list may hold only the findings made up to that
// point.
const QString Tab = QStringLiteral("\t");
// Stands in the line as it is; the HTML encoder turns it into a two-headed arrow.
const QString Arrow = QStringLiteral(" U+02194 ");

// Halves to the even neighbour.
int64_t RoundEven(double v) { return int64_t(std::nearbyint(v)); }

using CourseFields::FieldsAfterName;
using CourseFields::TField;

// Looks at all fields with the letter, not just the first, so an empty start field followed by a
// filled one still counts.
bool HasNonEmptyField(const QString& course, QChar letter)
{
    for (const TField& f : FieldsAfterName(course))
        if (f.Code == letter && !f.Value.isEmpty())
            return true;
    return false;
}

// The course string without the first occurrence of its name.
QString CourseBody(const QString& course)
{
    // Two courses that differ only in name leave equal bodies, which is what the identical-course
    // check compares. Removing just the first occurrence keeps the same text intact where it
    // appears again in a later field.
    QString body = course;
    const QString name = GetFirstField(course);
    const qsizetype at = body.indexOf(name);
    if (at >= 0)
        body.remove(at, name.size());
    return body;
}

}

// Writes at most one line per course: the name, a tab, and the findings joined by commas. A
// missing climb field and a climb of 0 are treated alike, because 0 is the default when reading.
void TCs::CheckCourseMissingItems(QStringList& list) const
{
    list.clear();
    try {
        for (int i = 0; i < CourseList.Count(); ++i) {
            const QString& course = CourseList.Strings(i);
            QStringList findings;
            if (!HasNonEmptyField(course, u's'))
                findings << s_NoStart;
            if (!HasNonEmptyField(course, u'f'))
                findings << s_NoFinish;
            // A relay's climb differs by team, so a missing one is no fault.
            if (!IsRelayCourse(course) && GetDoubleField(course, u'C', 0) == 0)
                findings << s_NoClimbZero;
            if (!findings.isEmpty())
                list << GetFirstField(course) + Tab + findings.join(QStringLiteral(", "));
        }
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCs.ConsistencyCheckCourses: ") + CurrentExceptionReason());
    }
}

// Compares whole bodies, so any differing field, such as the climb, makes two courses distinct.
// Each course is compared only with later ones: if A, B and C are identical, the lines are "A, B,
// C" and then "B, C".
void TCs::GetIdenticalCourses(QStringList& list) const
{
    list.clear();
    for (int i = 0; i < CourseList.Count(); ++i) {
        const QString body = CourseBody(CourseList.Strings(i));
        QString line;
        for (int j = i + 1; j < CourseList.Count(); ++j) {
            if (CourseBody(CourseList.Strings(j)) != body)
                continue;
            if (line.isEmpty())
                line = GetFirstField(CourseList.Strings(i));
            line += QStringLiteral(", ") + GetFirstField(CourseList.Strings(j));
        }
        if (!line.isEmpty())
            list << line;
    }
}

// Collects code, description and position of starts and controls; other kinds are skipped. An
// object that cannot be read is logged under the caller's name and left out, so the result may be
// shorter than the list. Without an object store the result is empty.
std::vector<TCsControlPoint> TCs::GetStartAndControlPoints(const QString& where)
{
    std::vector<TCsControlPoint> controls;
    if (!o)
        return controls;
    for (int i = 0; i < ObjectList.Count(); ++i) {
        const QString& s = ObjectList.Strings(i);
        const QString kind = GetStrField(s, u'Y');
        if (kind != QLatin1String("s") && kind != QLatin1String("c"))
            continue;
        const QString code = GetStrField(s, u'a');
        const uint32_t n = uint32_t(ObjectList.GetNum(i));
        const TObjectIndex* e = n > 0 ? o->Entry(n) : nullptr;
        // The tests run in this order so that number 0 is never looked up and a missing or dead
        // entry is not read. GetObject loads into the shared CsObj, which the next round
        // overwrites, so the point is copied out within the same round.
        if (!e || !e->IsLive() || !o->GetObject(n, *CsObj, false) || CsObj->nItem == 0) {
            SilentErrorLog(where + QStringLiteral(": Course setting object ") + code + QStringLiteral(" not found!"));
            continue;
        }
        // The description falls back in steps: the name of the symbol in field d, then the free
        // text in field t, then the standard "no description" text. A dash stands for "nothing
        // found", both for an empty d and for a dash returned by the symbol lookup.
        QString description = GetStrField(s, u'd').isEmpty() ? QStringLiteral("-")
                                                               : o->GetSymDescription(GetIntField(s, u'd', -1));
        if (description == QLatin1String("-"))
            description = GetStrField(s, u't');
        if (description.isEmpty())
            description = s_NoControlDescription;
        controls.push_back({code, description, CsObj->Poly[0]});
    }
    return controls;
}

void TCs::GetShortestDistancesBetweenControls(QStringList& list, int32_t& limit)
{
    list.clear();
    // The value the caller gets when there is no object store or scale and nothing can be
    // measured.
    limit = 60;
    if (!o || !o->ScaleCs)
        return;
    const TScaleAndCooSystem& scale = *o->ScaleCs;
    const std::vector<TCsControlPoint> controls =
        GetStartAndControlPoints(QStringLiteral("TCs.GetShortestDistancesBetweenControls"));
    // The threshold is 30 m for scales above 5000 and 25 m otherwise, so exactly 5000 takes 25. It
    // is converted to map units so that pairs can be compared without converting each distance.
    const int32_t limitUnits = RealWorldDistance2Zelk(scale, scale.MapScale > 5000 ? 30 : 25);
    // Converted back from the rounded map units, so the reported limit matches the one applied.
    limit = int32_t(RoundEven(Zelk2RealWorldDistance(scale, limitUnits)));
    for (size_t i = 0; i < controls.size(); ++i) {
        // Starting behind i gives each pair once and never compares a control with itself.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const int64_t d = RoundEven(Calc::GetPointDistance(controls[i].Point, controls[j].Point));
            // A distance exactly at the limit is not reported.
            if (d >= limitUnits)
                continue;
            const int64_t metres = RoundEven(Zelk2RealWorldDistance(scale, int32_t(d)));
            // The leading space makes the text sort below follow the numbers: " 9 m" comes before
            // "12 m". One space is enough because the limit keeps all distances to two digits.
            list << (metres < 10 ? QStringLiteral(" ") : QString()) + QString::number(metres) + QStringLiteral(" m")
                        + Tab + controls[i].Code + Arrow + controls[j].Code + Tab + controls[i].Description + Arrow
                        + controls[j].Description;
        }
    }
    list.sort();
}

QString TCs::GetUnusedControls()
{
    QStringList codes;
    for (int i = 0; i < ObjectList.Count(); ++i) {
        const QString& s = ObjectList.Strings(i);
        const QString kind = GetStrField(s, u'Y');
        // The length test is needed because contains is a substring search: an empty kind would be
        // found in any text, and "sc" would match as well.
        if (kind.size() != 1 || !QStringLiteral("scmf").contains(kind))
            continue;
        const QString code = GetStrField(s, u'a');
        if (CsStatistik::GetNumberOfCoursesFromControl(*this, code) == 0)
            codes << code;
    }
    return codes.join(QStringLiteral(", "));
}

void TCs::CheckControlDescriptionConsistency(QStringList& list)
{
    list.clear();
    try {
        // Must run before CdBetween is read on the next line.
        InitIsomSymbolNumbers();
        const QString between = QString::number(SymbolNumbers.CdBetween);
        for (int i = 0; i < ObjectList.Count(); ++i) {
            // An exception in one object is logged with its index and ends the whole check; lines
            // already added stay in the list.
            try {
                const QString& s = ObjectList.Strings(i);
                const QString kind = GetStrField(s, u'Y');
                if (kind != QLatin1String("s") && kind != QLatin1String("c"))
                    continue;
                const QString code = GetStrField(s, u'a');
                const QString d = GetStrField(s, u'd'), e = GetStrField(s, u'e'), f = GetStrField(s, u'f'),
                              g = GetStrField(s, u'g');
                // The rules below are independent, so one control can produce several lines. With
                // e empty, a crossing in column F and "between" in column G give two lines for
                // column E.
                auto add = [&](const char* column, const QString& message) {
                    list << code + Tab + QLatin1String(column) + Tab + message;
                };
                if (d.isEmpty())
                    add("D", s_ColumnDneedsAlwaysSymbol);
                if (f == QLatin1String("10001") && e.isEmpty())
                    add("E", s_BothColumnsDEneedSymbolIfCrossingInColumnsF);
                if (f == QLatin1String("10002") && e.isEmpty())
                    add("E", s_BothColumnsDEneedSymbolIfJunctionInColumnsF);
                if (g == between && e.isEmpty())
                    add("E", s_BothColumnsDEneedSymbolIfBetweenInColumnsG);
                int32_t feature = 0;
                // Text that is no number fails the conversion and counts as no feature. The range
                // includes 1001 and 7999 but not 8000.
                const bool isFeature = TryTextToInt(e, feature) && feature >= 1001 && feature < 8000;
                // Two features need something that relates them. With d filled and e = 1004, an
                // empty f and a g other than "between" give the F|G finding; with e = 8001 they do
                // not.
                if (!d.isEmpty() && !e.isEmpty() && isFeature && f.isEmpty() && g != between)
                    add("F|G", s_ColumnFGNeedCrossingJunctionBetweenIfBothColumnsDEcontainSymbol);
            } catch (...) {
                SilentErrorLog(QStringLiteral("TCs.CheckControlDescriptionConsistency ") + QString::number(i));
                return;
            }
        }
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCs.CheckControlDescriptionConsistency \r\n") + CurrentExceptionReason());
    }
}

// Keeps only the controls in course order; start, finish and other fields drop out. A course with
// controls 31 and 32 gives "c31", a tab and "c32".
QString TCs::GetCourseControlsString(const QString& course)
{
    QStringList controls;
    for (const TField& f : FieldsAfterName(course))
        if (f.Code == u'c')
            controls << QStringLiteral("c") + f.Value;
    return controls.join(Tab);
}

void TCs::GetOppositeDirectionLegs(QStringList& list, bool html) const
{
    list.clear();
    try {
        std::vector<QStringList> controls;
        for (int i = 0; i < CourseList.Count(); ++i) {
            const QString& course = CourseList.Strings(i);
            // Relays are not compared: their legs depend on the team.
            controls.push_back(IsNormalCourse(course) ? GetCourseControlsString(course).split(Tab, Qt::SkipEmptyParts)
                                                      : QStringList());
        }
        for (int i = 0; i < CourseList.Count(); ++i) {
            const QStringList& a = controls[size_t(i)];
            // Starts at the second control, so a course with no or one control has no leg to
            // compare.
            for (qsizetype k = 1; k < a.size(); ++k) {
                const QString& x = a[k - 1];
                const QString& y = a[k];
                for (int j = i + 1; j < CourseList.Count(); ++j) {
                    const QStringList& b = controls[size_t(j)];
                    bool found = false;
                    // Looks for the same two controls in swapped order: a leg 31 to 32 in course a
                    // matches 32 to 31 in course b. It stops at the first match, so a repeated leg
                    // in b adds no further line.
                    for (qsizetype m = 1; m < b.size() && !found; ++m)
                        found = b[m - 1] == y && b[m] == x;
                    if (!found)
                        continue;
                    const QString names =
                        GetFirstField(CourseList.Strings(i)) + QStringLiteral(", ") + GetFirstField(CourseList.Strings(j));
                    // Cuts off the leading "c" that GetCourseControlsString put before each code.
                    const QString xc = x.mid(1), yc = y.mid(1);
                    list << (html ? names + Tab + xc + Arrow + yc
                                  : names + QStringLiteral(": ") + Tab + xc + QStringLiteral(" <-> ") + yc);
                }
            }
        }
        // Relays were left out above, so each gets a note that its legs were not verified;
        // otherwise a missing finding could be read as a clean result.
        for (int i = 0; i < CourseList.Count(); ++i)
            if (IsRelayOrOneManRelayCourse(CourseList.Strings(i)))
                list << MergeMessageParts(s_LegsOppositeDirectionRelayNotVerified,
                                          GetFirstField(CourseList.Strings(i)) + Tab);
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCsStatDlg.GetOppositeDirectionLegs: ") + CurrentExceptionReason());
    }
}

// Appends to the list without clearing it, unlike the other list checks here.
void TCs::CheckPunchingUnitIds(QStringList& list) const
{
    try {
        QHash<QString, QStringList> ids;
        for (int i = 0; i < ObjectList.Count(); ++i) {
            const QString& s = ObjectList.Strings(i);
            const QString code = GetStrField(s, u'a');
            // Field i reads as its own dialog and the exports read it.
            QStringList mine;
            // Only controls with a code and an ID field accepted by the parser enter the table.
            // The rest count as having no IDs in the checks below.
            if (GetStrField(s, u'Y') == QLatin1String("c") && !code.isEmpty()
                && CsPunchingUnitIds::CheckAndGetPunchingUnitIdList(GetStrField(s, u'i'), mine))
                ids.insert(code, mine);
        }
        if (ids.isEmpty())
            return;
        // Takes the list by value, so sorting does not reorder the caller's IDs. Equal IDs become
        // neighbours, and one found three times is returned twice.
        auto duplicates = [](QStringList l) {
            l.sort();
            QStringList d;
            for (qsizetype k = 1; k < l.size(); ++k)
                if (l[k] == l[k - 1])
                    d << l[k];
            return d;
        };
        for (int c = 0; c < CourseList.Count(); ++c) {
            const QString& course = CourseList.Strings(c);
            const QString name = GetFirstField(course);
            QStringList all;
            QString previous;
            bool hasPrevious = false;
            int pair = 0;
            for (const TField& f : FieldsAfterName(course)) {
                if (f.Code != u'c')
                    continue;
                // A control missing from the table yields an empty list. It still becomes the
                // previous control and advances the pair number, so the leg text counts controls
                // along the course: the first pair reads "1-2", the next "2-3".
                const QStringList mine = ids.value(f.Value);
                all << mine;
                if (hasPrevious) {
                    ++pair;
                    const QString legText = QString::number(pair) + QLatin1Char('-') + QString::number(pair + 1);
                    // Joins the IDs of two neighbouring controls, so an ID shared by both is
                    // found, as is one listed twice at either of them.
                    for (const QString& id : duplicates(ids.value(previous) + mine))
                        list << FillSemicolonPlaceholders(QString(s_ErrorPunchingUnitIDs).replace(QStringLiteral("XXX"), legText),
                                                          id, name);
                }
                previous = f.Value;
                hasPrevious = true;
            }
            // Covers the whole course. With IDs 101, 102 and 101 at three controls in a row, no
            // pair gives an error, but 101 gives this warning. An ID shared by neighbours gets
            // both lines.
            for (const QString& id : duplicates(all))
                list << FillSemicolonPlaceholders(s_WarningPunchingUnitIDs, id, name);
        }
    } catch (...) {
        SilentErrorLog(QStringLiteral("TCs.CheckPunchingUnitIds()\r\n") + CurrentExceptionReason());
    }
}
