// CsPreviewAllCourses.cpp — control numbers and connection lines moved by
// hand in the previewed course, carried over to the other courses; the line
// from a marked number to its control.
#include "course/CsPreview.h"

#include <exception>
#include <vector>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "course/Preview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "symbols/SymbolSys.h"

namespace CsPreview {

namespace {

// Appended to a course string before searching it, so that the last field ends in a tab like the
// others. With both tabs in the search text, "\tc3\t" is not found in a course that only has
// "\tc31".
const QString AllCoursesTab = QStringLiteral("\t");

// Gate for the functions below: gives null unless a map is open and it is a course-setting
// project, and also while a symbol editor is open. The callers return at once on null, so they may
// use cs->o afterwards.
TCs* CourseSettingCs()
{
    if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Cs || !CurrentKmd->Cs->IsCourseSetting)
        return nullptr;
    if (CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor)
        return nullptr;
    return CurrentKmd->Cs.get();
}

void BusyCursor(bool busy)
{
    if (Preview::Hooks().SetBusyCursor)
        Preview::Hooks().SetBusyCursor(busy);
}

// Remembers the current object and makes it current again, loaded as edit
// object, on every way out; the cursor goes back to normal.
class TKeepCurrentObject {
public:
    TKeepCurrentObject() : Index(MainObjectIndex.Index) { BusyCursor(true); }
    ~TKeepCurrentObject()
    {
        Restore();
        BusyCursor(false);
    }
    // Does nothing if no object was current at construction or if that object is still the current
    // one. Otherwise it reloads LMain, which discards whatever the loops had put there.
    void Restore() const
    {
        TKmd* kmd = CurrentKmd;
        if (kmd && Index != 0 && Index <= kmd->nIndex && MainObjectIndex.Index != Index)
            kmd->GetObject(Index, LMain, false);
    }
    uint32_t Index;
};

// Tests LMain rather than the stored object, so the answer holds only while LMain still contains
// the marked object. The loops below overwrite LMain, which is why they take what they need from
// it first.
bool ObjectMarked(int otp)
{
    return SingleSelectedObject != 0 && MainObjectIndex.Index != 0 && LMain.Otp == otp;
}

// The entries of PreviewList equal to key, in list order.
std::vector<uint32_t> PreviewObjectsOf(const TCs& cs, const QString& key)
{
    // Several entries may share one string, as the pieces of a divided connection line do. List
    // order is kept because the line command pairs pieces by position.
    std::vector<uint32_t> found;
    for (int i = 0; i < cs.PreviewList.Count(); ++i)
        if (cs.PreviewList.Strings(i) == key)
            found.push_back(uint32_t(cs.PreviewList.GetNum(i)));
    return found;
}

// Object n takes the points of from, with its old state kept for undo, and
// stays hidden in its own course.
void TakePointsOf(TKmd& kmd, uint32_t n, const TZelkObject& from)
{
    // Works through LMain and moves the current index to n, so the caller's marked object is no
    // longer loaded on return. Symbol and string of object n stay as they are; only its points
    // change.
    if (!kmd.GetObject(n, LMain, false))
        return;
    // The old entry and geometry must be copied before the points are replaced, since LMain is the
    // only place where they are loaded.
    static_cast<TObjectIndex&>(OldMainObjectIndex) = MainObjectIndex;
    OldMainObjectIndex.Index = n;
    UndoMain.CopyFrom(LMain);
    LMain.CopyPolyFromTDPoly(from.Poly, from.nItem);
    if (kmd.SaveObject(n, false, true))
        Preview::HideObject(n);
}

// A new stored preview object of another course, hidden.
void AppendHidden(TKmd& kmd, TCs& cs, const QString& key)
{
    // The caller has already put symbol and points into LMain; only the string and its type are
    // added here.
    LMain.ObjectString = key;
    LMain.ObjectStringType = ostCsPreview;
    if (!kmd.AppendObject(vtCsPreviewUnmodified, 0, isNormal, true, true))
        return;
    // AppendObject leaves the new object current, so its index is taken from MainObjectIndex. The
    // list entry needs that index, or later lookups by key would not find the object.
    const uint32_t n = MainObjectIndex.Index;
    cs.PreviewList.AddNum(key, int32_t(n));
    Preview::HideObject(n);
}

// Reads object l into o; the current object index entry stays as it was.
bool ReadObject(TKmd& kmd, uint32_t l, TZelkObject& o)
{
    // GetObject also changes the current index entry. Putting it back lets the drawing and lookup
    // functions read other objects without disturbing the user's selection.
    const TMainObjectIndex keep = MainObjectIndex;
    const bool read = l != 0 && l <= kmd.nIndex && kmd.GetObject(l, o, false);
    MainObjectIndex = keep;
    return read;
}

void Reload(TCs& cs, const QString& code)
{
    // Both commands call this after their try block, so list and preview are read again from the
    // project even when a command stopped halfway.
    cs.LoadCourseSettingAndPreviewObjects(code);
    if (CsBoxListener)
        CsBoxListener->LoadDataFromParameterStrings();
}

}

bool IsMoveNumberForAllCoursesEnabled()
{
    const TCs* cs = CourseSettingCs();
    // Needs one particular course to be chosen; the negative values of SelectedCourseIndex, such
    // as the -2 handled in FindControlOfNumber, do not qualify.
    return cs && cs->IsPreview && ObjectMarked(otUnformattedText) && cs->SelectedCourseIndex >= 0;
}

bool IsEditConnectionLineForAllCoursesEnabled()
{
    const TCs* cs = CourseSettingCs();
    return cs && cs->IsPreview && ObjectMarked(otLine);
}

// Copies the marked number's points to the number of the same control in the other courses that
// visit it. A course that already has a stored number gets it moved; otherwise a new hidden text
// object is appended.
void CsMoveNumberForAllCourses()
{
    TCs* cs = CourseSettingCs();
    if (!cs)
        return;
    QString code;
    try {
        // Declared inside the try block so that its destructor puts the marked object back before
        // Reload runs, also after an exception.
        TKeepCurrentObject keep;
        if (IsMoveNumberForAllCoursesEnabled()) {
            TKmd& kmd = *cs->o;
            TZelkObject number(TZelkObject::TGrowOnDemand{8});
            // A copy of its own is needed because LMain serves as the work buffer for each course
            // in the loop.
            number.CopyFrom(LMain);
            code = GetStrField(number.ObjectString, u'd');
            const QString visit = QStringLiteral("\tc") + code + AllCoursesTab;
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            for (int i = 0; i < cs->CourseList.Count(); ++i) {
                const QString& course = cs->CourseList.Strings(i);
                const QString name = GetFirstField(course);
                // The previewed course already has the moved number. For control 31, a course
                // "Long\tc31\tc32" contains "\tc31\t" and goes on to the key "Long\td31"; a course
                // without that field is skipped.
                if (name == cs->PreviewCourse || !(course + AllCoursesTab).contains(visit))
                    continue;
                const QString key = name + QStringLiteral("\td") + code;
                const std::vector<uint32_t> found = PreviewObjectsOf(*cs, key);
                if (!found.empty()) {
                    // Only the first entry with this key is moved; further entries with the same
                    // string keep their points.
                    TakePointsOf(kmd, found.front(), number);
                    continue;
                }
                LMain.NewTextObject(number.Sym, number.Poly[0], code);
                // The text object is first created at the anchor point alone; copying the full
                // point list gives it the same text box as the marked number.
                LMain.CopyPolyFromTDPoly(number.Poly, number.nItem);
                AppendHidden(kmd, *cs, key);
                keep.Restore();
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsPreview.CsMoveNumberForAllCourses"), QString::fromUtf8(e.what()));
    }
    Reload(*cs, code);
}

// Carries the shape of a whole leg, not just the marked piece, to the other courses that contain
// the same leg. LMain's string supplies the course and the two codes, for example
// "Long\tf31\tt32".
void CsEditConnectionLineForAllCourses()
{
    TCs* cs = CourseSettingCs();
    if (!cs)
        return;
    try {
        TKeepCurrentObject keep;
        cs->LegList.clear();
        if (IsEditConnectionLineForAllCoursesEnabled()) {
            TKmd& kmd = *cs->o;
            const QString leg = QStringLiteral("\tf") + GetStrField(LMain.ObjectString, u'f') + QStringLiteral("\tt")
                                + GetStrField(LMain.ObjectString, u't');
            // Read before the loop starts, because LMain is overwritten there.
            const QString from = GetStrField(LMain.ObjectString, u'f'), to = GetStrField(LMain.ObjectString, u't');
            const std::vector<uint32_t> pieces = PreviewObjectsOf(*cs, GetFirstField(LMain.ObjectString) + leg);
            cs->GetAllLegs();
            int legIndex = -1;
            if (cs->IsLegInLegList(from, to, legIndex) && legIndex >= 0 && size_t(legIndex) < cs->LegList.size()) {
                Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
                // A copy of the course names, so the loop does not depend on LegList staying
                // unchanged while objects are saved and appended.
                const QStringList courses = cs->LegList[size_t(legIndex)].Courses;
                TZelkObject piece(TZelkObject::TGrowOnDemand{64});
                for (const QString& name : courses) {
                    if (name == cs->PreviewCourse)
                        continue;
                    const QString key = name + leg;
                    // Collected before any piece is appended, so new pieces do not count as
                    // partners. With three moved pieces and two in the other course, the first two
                    // are overwritten and the third is appended.
                    const std::vector<uint32_t> others = PreviewObjectsOf(*cs, key);
                    // Pieces pair by their order; pieces beyond the moved ones stay.
                    for (size_t k = 0; k < pieces.size(); ++k) {
                        if (!kmd.GetObject(pieces[k], piece, false))
                            continue;
                        if (k < others.size()) {
                            TakePointsOf(kmd, others[k], piece);
                            continue;
                        }
                        LMain.Init(piece.Sym, otLine, 0, 0);
                        LMain.CopyPolyFromTDPoly(piece.Poly, piece.nItem);
                        AppendHidden(kmd, *cs, key);
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsPreview.CsEditConnectionLineForAllCourses"), QString::fromUtf8(e.what()));
    }
    Reload(*cs, QString());
}

// Returns the object index of the control whose code stands in the number's d field, or 0 if the
// object is out of range, unreadable, without a code or without a match.
uint32_t FindControlOfNumber(uint32_t l)
{
    TCs* cs = CourseSettingCs();
    if (!cs || l == 0 || l > cs->o->nIndex)
        return 0;
    TZelkObject number(TZelkObject::TGrowOnDemand{8});
    if (!ReadObject(*cs->o, l, number))
        return 0;
    QString code = GetStrField(number.ObjectString, u'd');
    // With this selection the text may continue after the code in brackets: "31 [2]" is cut to
    // "31" before the search.
    if (cs->SelectedCourseIndex == -2) {
        const int bracket = code.indexOf(QStringLiteral(" ["));
        if (bracket >= 0)
            code = code.left(bracket);
    }
    // An empty code names no control and might otherwise equal an entry that has no a field.
    if (code.isEmpty())
        return 0;
    // The rows of the box's object list are the entries of ObjectList.
    for (int row = 0; row < cs->ObjectList.Count(); ++row)
        if (GetStrField(cs->ObjectList.Strings(row), u'a') == code)
            return uint32_t(cs->GetObjectIndexFromListBox(row));
    return 0;
}

// Draws from the first point of the control to the first point of the marked number and records
// the covered screen area in MarkedNumberLineRect.
void DrawConnectionLineBetweenControlCircleAndControlNumber()
{
    TCs* cs = CourseSettingCs();
    if (!cs || !cs->IsPreview)
        return;
    try {
        const uint32_t current = MainObjectIndex.Index;
        TZelkObject number(TZelkObject::TGrowOnDemand{8}), circle(TZelkObject::TGrowOnDemand{8});
        const uint32_t control = FindControlOfNumber(current);
        if (control == 0 || !ReadObject(*cs->o, current, number) || !ReadObject(*cs->o, control, circle)
            || circle.nItem == 0 || number.nItem == 0) {
            // Cleared so that the rectangle of a previously marked number does not remain.
            MarkedNumberLineRect = QRect();
            return;
        }
        const QPoint a = Zelk2ScreenPoint(circle.Poly[0]), b = Zelk2ScreenPoint(number.Poly[0]);
        MarkedNumberLineRect = QRect(a, b).normalized();
        if (number.nItem < 4)
            return;
        // Points 1 and 3 are used as opposite corners of the text box, hence the test for at least
        // four points.
        const QRect box = QRect(Zelk2ScreenPoint(number.Poly[1]), Zelk2ScreenPoint(number.Poly[3])).normalized();
        // The line is drawn only if the box starts at one side of the line's rectangle. With the
        // control at x 100 and the number at x 180, a box whose left edge is 180 passes.
        if (box.left() != MarkedNumberLineRect.left() && box.left() != MarkedNumberLineRect.right())
            return;
        MarkedNumberLineRect = MarkedNumberLineRect.united(box);
        // The width follows the screen resolution: 2 at 96 ppi, 4 at 192 ppi.
        if (DrawMarkedNumberLineHook)
            DrawMarkedNumberLineHook(a, b, 2 * MainWindowPpi / 96);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsPreview.DrawConnectionLineBetweenControlCircleAndControlNumber"),
                             QString::fromUtf8(e.what()));
    }
}

}
