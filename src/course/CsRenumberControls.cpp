// CsRenumberControls.cpp — renumbering the controls of a course-setting project.
#include "course/CsRenumberControls.h"

#include <algorithm>
#include <QSet>

#include "course/Cs.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace CsRenumberControls {

namespace {

// False for a code that is no integer; such a control keeps its code in a renumbering.
bool IntegerCode(const QString& s, int32_t& value) { return TryTextToInt(GetStrField(s, u'a'), value); }

bool IsControl(const QString& s) { return GetStrField(s, u'Y') == QLatin1String("c"); }

}  // namespace

void TCodeMap::Add(const QString& oldText, const QString& newText, int listIndex)
{
    // The three lists grow together: entry k of each belongs to the same control, and Renumber
    // walks them by that one index.
    Old << oldText;
    New << newText;
    ListIndexes.push_back(listIndex);
    // The first control of a code decides, as a walk through the lists would.
    ByOld.insert(oldText.toLower(), ByOld.value(oldText.toLower(), newText));
}

const QString* TCodeMap::Find(const QString& oldText) const
{
    // The pointer leads into the hash, so it holds only until the map is next changed. Callers
    // copy the text at once.
    const auto hit = ByOld.constFind(oldText.toLower());
    return hit == ByOld.constEnd() ? nullptr : &*hit;
}

int32_t FirstUsedControlCode(const TCs& cs)
{
    // Tells a found code from the default of 31. Without it a project whose controls are 45 and 52
    // would answer 31 instead of 45.
    bool any = false;
    int32_t first = 31;
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        int32_t code = 0;
        const QString& s = cs.ObjectList.Strings(i);
        if (IsControl(s) && IntegerCode(s, code) && (!any || code < first)) {
            first = code;
            any = true;
        }
    }
    return first;
}

bool PlanRenumbering(const TCs& cs, int32_t shift, bool closeGaps, TCodeMap& map, QString& refusal)
{
    // Emptied first, so nothing of an earlier plan remains. After a refusal the map may be partly
    // filled and must not be applied.
    map = TCodeMap();
    refusal.clear();
    struct TControl {
        int32_t Code;
        int ListIndex;
    };
    std::vector<TControl> controls;
    // Codes that stay as they are, trimmed and in lower case. A new code equal to one of them
    // would make two objects share a code.
    QSet<QString> kept;
    for (int i = 0; i < cs.ObjectList.Count(); ++i) {
        const QString& s = cs.ObjectList.Strings(i);
        int32_t code = 0;
        // The size test in the other branch is needed because contains() would also accept an
        // empty type or a run such as "cf".
        if (IsControl(s) && IntegerCode(s, code))
            controls.push_back({code, i});
        else if (GetStrField(s, u'Y').size() == 1 && QStringLiteral("cfms").contains(GetStrField(s, u'Y')))
            kept.insert(GetStrField(s, u'a').trimmed().toLower());
    }
    // The sort key orders codes of up to three digits only: 1000 would come before 999.
    std::stable_sort(controls.begin(), controls.end(), [](const TControl& a, const TControl& b) { return a.Code < b.Code; });
    int32_t smallest = 0;
    int32_t renumbered = 0;
    for (const TControl& c : controls) {
        smallest = smallest == 0 ? c.Code : std::min(smallest, c.Code);
        // Counts the unused numbers between the smallest code and this one. Codes 31, 33, 40 with
        // shift 69 have gaps 0, 1 and 7 and become 100, 101 and 102. Numeric order is essential,
        // since renumbered stands for the codes already placed below.
        const int64_t gap = closeGaps ? int64_t(c.Code) - smallest - renumbered : 0;
        // Reckoned in 64 bits so that a code pushed past the 32-bit range is caught by the next
        // test instead of wrapping.
        const int64_t code = int64_t(c.Code) + shift - gap;
        const QString newText = QString::number(code);
        if (code <= 0 || code > INT32_MAX) {
            refusal = s_InvalidValue + QStringLiteral(": ") + newText;
            return false;
        }
        if (kept.contains(newText)) {
            refusal = s_CodeExists + QStringLiteral(": ") + newText;
            return false;
        }
        // The stored text goes in, not c.Code written out again, because courses and routes are
        // matched by that text.
        map.Add(GetStrField(cs.ObjectList.Strings(c.ListIndex), u'a'), newText, c.ListIndex);
        ++renumbered;
    }
    return true;
}

QString RenumberCourseString(const QString& course, const TCodeMap& map)
{
    QStringList fields = course.split(u'\t');
    // Starts at 1 to leave the first field, the name, alone. Each field is looked up once, so with
    // 31 to 32 and 32 to 33 the elements c31, c32 become c32, c33 and nothing is shifted twice.
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString& f = fields[i];
        if (f.startsWith(u'c'))
            if (const QString* to = map.Find(f.mid(1)))
                fields[i] = QStringLiteral("c") + *to;
    }
    return fields.join(u'\t').trimmed();
}

QString RenumberPreviewString(const QString& objectString, const TCodeMap& map)
{
    QStringList fields = objectString.split(u'\t');
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString& f = fields[i];
        const qsizetype bracket = f.indexOf(QLatin1String(" ["));
        // For "x31 [ab]" the bracket is at 3, so the code is "31"; with 31 to 100 the field
        // becomes "x100 [ab]".
        const QString code = bracket < 0 ? f.mid(1) : f.mid(1, bracket - 1);
        // Only a value that starts with a digit can be a code here, so fields holding words or
        // signs are passed over.
        if (code.isEmpty() || code[0] < u'0' || code[0] > u'9')
            continue;
        if (const QString* to = map.Find(code))
            fields[i] = f.left(1) + *to + (bracket < 0 ? QString() : f.mid(bracket));
    }
    return fields.join(u'\t').trimmed();
}

TOutcome Renumber(TCs& cs, const QString& oldText, const QString& newText, bool closeGaps)
{
    // With closeGaps set the codes may change even when the first one stays.
    if (!closeGaps && newText == oldText)
        return TOutcome::Unchanged;
    int32_t oldFirst = 0, newFirst = 0;
    if (!TryTextToInt(oldText, oldFirst) || !TryTextToInt(newText, newFirst)) {
        // A typing mistake, not a fault of the program: an ordinary box.
        ErrorMessage(s_InvalidValue + QStringLiteral(": ") + newText.trimmed(), QString(), 1333, false);
        return TOutcome::Refused;
    }
    TCodeMap map;
    QString refusal;
    if (!PlanRenumbering(cs, int32_t(int64_t(newFirst) - oldFirst), closeGaps, map, refusal)) {
        ErrorMessage(refusal, QString(), 1333, false);
        return TOutcome::Refused;
    }
    // Closing gaps in codes that are already consecutive changes nothing, so no undo action is
    // opened for it.
    if (map.Old == map.New)
        return TOutcome::Unchanged;
    TKmd* kmd = cs.o;
    try {
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        // Taken before the first edit, as the undo step at the end needs the old and the new
        // course list side by side.
        const TNumStringList oldCourses = cs.CourseList;
        for (qsizetype k = 0; k < map.Old.size(); ++k) {
            // The index was noted during planning, so the object list must keep its order until
            // this loop is done.
            const int i = map.ListIndexes[size_t(k)];
            QString s = cs.ObjectList.Strings(i);
            SetStrField(s, u'a', map.New[k]);
            // Derived from the string itself, so it must follow the new code; the other way round
            // the object would sort under its old one.
            SetFirstField(s, TCs::GetSortStringForObjectList(s));
            cs.ObjectListSaveObject(i, s);
        }
        // Every route end changes once, however the old and new codes overlap.
        cs.UpdateCodesInRoutes(map.ByOld);
        for (int i = 0; i < cs.CourseList.Count(); ++i) {
            const QString s = RenumberCourseString(cs.CourseList.Strings(i), map);
            // Courses without a renumbered control are not written again.
            if (s == cs.CourseList.Strings(i))
                continue;
            cs.CourseList.SetStrings(i, s);
            kmd->SavePString(cs.CourseList.GetNum(i), s);
        }
        for (int i = 0; i < cs.PreviewList.Count(); ++i)
            cs.PreviewListSaveObject(i, RenumberPreviewString(cs.PreviewList.Strings(i), map));
        Undo::StoreUndoParameterStringList(Undo::u_Course, oldCourses, cs.CourseList);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsRenumberControlsDlg.Command!"), QString::fromUtf8(e.what()));
    }
    // Runs after a caught exception as well, so lists and display are rebuilt from what was really
    // stored.
    cs.LoadCourseSettingAndPreviewObjects(QString());
    if (CsBoxListener) {
        CsBoxListener->LoadDataFromParameterStrings();
        CsBoxListener->UpdateRouteData();
    }
    if (cs.IsPreview)
        UpdateCsPreview();
    else
        RestoreFromCoursePreview();
    return TOutcome::Renumbered;
}

}
