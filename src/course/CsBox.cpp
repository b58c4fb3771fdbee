// CsBox.cpp — composing the selected course at the insert position.
#include "course/CsBox.h"

#include <exception>

#include "course/Cs.h"
#include "course/CsBoxScheme.h"
#include "course/CsCompose.h"
#include "course/CsPreview.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "platform/PlatformMessages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

namespace CsPos {

namespace {
// Edits the selected course, a string of TAB-separated fields, each a letter followed by its
// value. Positions are 1-based and name a field's letter; the CsPos helpers do this arithmetic,
// and InsertPos, LastInsertPos and SelectedItemPos are the state the CsBox functions share. An
// edit hides the mark, builds a new string, stores it with SaveCourse, moves the position with
// SetInsertPos and then redraws through PreviewOrMark. That order matters, as SetInsertPos clears
// the selected item. The last functions give the course's length and climb as label text.
constexpr QChar Tab = u'\t';
}

// Outside the string the result is a null character, which equals no field letter, so callers can
// probe past either end.
QChar At(const QString& s, int32_t p) { return p >= 1 && p <= s.size() ? s[p - 1] : QChar(); }

// True only right behind a TAB, so a letter inside a value is never taken for a field. In
// "A<TAB>c31" position 3 qualifies; 4 and 5 do not.
bool IsLetterPos(const QString& s, int32_t p) { return p >= 2 && p <= s.size() && s[p - 2] == Tab; }

QString Left(const QString& s, int32_t n) { return n <= 0 ? QString() : s.left(n); }

// Pairs with Left to cut a string in front of a field: for a field at p, Left(s, p - 2) ends
// before its TAB and From(s, p - 1) begins with that TAB.
QString From(const QString& s, int32_t p) { return p < 1 ? s : p > s.size() ? QString() : s.mid(p - 1); }

int32_t FirstField(const QString& s) { return FirstFieldEnd(s) + 1; }

// Returns the position of the next field's letter, or length + 1 at the end, so a loop can run
// while p <= size. In "A<TAB>c31<TAB>f1" reading at 3 finds the next TAB at 6, gives letter c and
// value 31, and returns 7. Reading at 7 gives f and 1 and returns 9, one past the eight
// characters.
int32_t ReadField(const QString& s, int32_t p, QChar& letter, QString& value)
{
    letter = At(s, p);
    const qsizetype tab = p >= 1 && p <= s.size() ? s.indexOf(Tab, p - 1) : -1;
    const int32_t end = tab < 0 ? int32_t(s.size()) + 1 : int32_t(tab) + 1;   // 1-based TAB or length + 1
    value = p >= 1 && p < end ? s.mid(p, end - p - 1) : QString();
    return end + 1 > s.size() + 1 ? int32_t(s.size()) + 1 : end + 1;
}

// Unlike ReadField this is not limited to length + 1: without a further TAB it gives length + 2. A
// caller that needs the limit must apply it.
int32_t PastNextTab(const QString& s, int32_t p)
{
    const qsizetype tab = p >= 1 && p <= s.size() ? s.indexOf(Tab, p - 1) : -1;
    return (tab < 0 ? int32_t(s.size()) + 1 : int32_t(tab) + 1) + 1;
}

bool IsItemLetter(QChar c)
{
    // Variation starts, ends and branches are not in this list; removal handles them separately
    // because they enclose other fields.
    switch (c.unicode()) {
    case u'c': case u'd': case u'f': case u'g': case u'k': case u'm':
    case u'n': case u'o': case u's': case u't': case u'w': case u'x':
        return true;
    default:
        return false;
    }
}

}

namespace CsBox {

using namespace CsPos;

namespace {

TCs* Cs() { return MapIsOpen && CurrentKmd ? CurrentKmd->Cs.get() : nullptr; }

// Checks the index too, so callers can read CourseList at SelectedCourseIndex without a test of
// their own.
TCs* SelectedCs()
{
    TCs* cs = Cs();
    return cs && cs->IsCourseSelected() && cs->CourseList.InRange(cs->SelectedCourseIndex) ? cs : nullptr;
}

void Repaint()
{
    if (CsBoxListener)
        CsBoxListener->RepaintCoursePaint();
}

}

// Called before the course changes; PreviewOrMark is the counterpart afterwards. In preview there
// is no mark to hide.
void HideMark(TCs& cs)
{
    if (!cs.IsPreview)
        CsCompose::Entries().HideMarkCs(cs.InsertIndex);
}

void PreviewOrMark(TCs& cs)
{
    if (cs.IsPreview)
        UpdateCsPreview();
    else
        CsCompose::Entries().ShowMarkCs(cs.InsertIndex);
}

namespace {

void CoursesLocked()
{
    ErrorMessage(s_CoursesLocked, QString(), 1333);
}

}

void ResetState()
{
    // Position 0 means not yet known. InsertCsObjectToCourse then resolves the pending click
    // before it inserts.
    InsertPos = 0;
    LastInsertPos = 0;
    SelectedItemPos = -1;
    IsClickPending = true;
    ClickPoint = QPoint(32000, 32000);
    InsertLegCount = 1;
    InsertLegs.clear();
}

QString SelectedCourse()
{
    TCs* cs = SelectedCs();
    return cs ? cs->CourseList.Strings(cs->SelectedCourseIndex) : QString();
}

int32_t GetInsertPos() { return InsertPos; }

void SetInsertPos(int32_t pos)
{
    // Both positions move together, so a later return to LastInsertPos lands here. The selected
    // item is dropped, so a caller that still needs it must copy it first.
    InsertPos = LastInsertPos = pos;
    SelectedItemPos = -1;
    IsClickPending = false;
    Repaint();
}

void SetClickPoint(int32_t x, int32_t y)
{
    // Only the point is recorded; which field it belongs to is settled when the pending click is
    // resolved.
    ClickPoint = QPoint(x, y);
    IsClickPending = true;
    Repaint();
}

int32_t GetSelectedObjectCodeByInsertPos(int32_t pos, QString& code)
{
    code.clear();
    try {
        // The item meant is the one that ends before pos. With "A<TAB>c31<TAB>f1" and pos 7 the
        // text in front is "A<TAB>c31<TAB>"; without its last TAB the last field starts at 3, so
        // the code is 31 and 3 is returned.
        const QString s = Left(SelectedCourse(), pos - 1);
        QString t = s;
        while (t.endsWith(u'\t'))
            t.chop(1);
        // The course name is no field.
        if (!t.contains(u'\t'))
            return -1;
        const int32_t p = int32_t(t.lastIndexOf(u'\t')) + 2;
        QChar letter;
        QString value;
        ReadField(s, p, letter, value);
        if (!IsItemLetter(letter))
            return -1;
        code = value;
        return p;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.GetSelectedObjectCodeByInsertPos %1").arg(pos),
                             QString::fromLocal8Bit(e.what()));
        return -1;
    }
}

void SaveCourse(const QString& courseString, bool startUndo)
{
    TCs* cs = SelectedCs();
    if (!cs)
        return;
    const int32_t index = cs->SelectedCourseIndex;
    const QString old = cs->CourseList.Strings(index);
    // An unchanged course is neither written nor recorded, so it leaves no empty undo step.
    if (old == courseString)
        return;
    cs->CourseList.SetStrings(index, courseString);
    if (cs->o)
        cs->o->SavePString(cs->CourseList.GetNum(index), courseString);
    // Remembered because the second branch below switches recording on to add its entry; the old
    // state is put back afterwards.
    const bool recording = Undo::UndoEnabled;
    if (startUndo) {
        if (recording) {
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            Undo::StoreUndoParameterString(Undo::u_Course, uint32_t(index), old, courseString);
        }
    } else {
        // The step belongs to the action in progress (a course object being drawn).
        Undo::UndoEnabled = true;
        Undo::StoreUndoParameterString(Undo::u_Course, uint32_t(index), old, courseString);
    }
    Undo::UndoEnabled = recording;
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

bool InsertObjectString(const QString& objectString, int32_t pos)
{
    const QString y = GetStrField(objectString, u'Y');
    if (y == QLatin1String("d"))
        return false;
    // Letter and code form the field: Y "c" with a "31" gives "<TAB>c31".
    const QString f = QLatin1Char('\t') + y + GetStrField(objectString, u'a');
    if (pos > 0)
        InsertPos = pos;
    const QString s = SelectedCourse();
    const int32_t len = int32_t(s.size());
    // The same object twice in a row is refused. The leading TAB is part of the comparison, so the
    // match cannot begin in the middle of another value.
    const QString front = InsertPos > len ? s : Left(s, InsertPos - 2);
    if (front.endsWith(f))
        return false;
    QString changed;
    // Behind the end the field is appended; otherwise it goes in front of the TAB before
    // InsertPos. "A<TAB>c31<TAB>f1" with position 7 and "<TAB>c32" becomes
    // "A<TAB>c31<TAB>c32<TAB>f1", and the position moves by 4 to 11, again the letter f.
    if (InsertPos > len)
        changed = s + f;
    else if (InsertPos < 3 || At(s, InsertPos - 1) != u'\t')
        return false;   // no field starts there: nothing to insert in front of
    else
        changed = Left(s, InsertPos - 2) + f + From(s, InsertPos - 1);
    // A given pos means that an object is being drawn, so the change joins that action's undo
    // step; otherwise it starts its own.
    SaveCourse(changed, pos <= 0);
    SetInsertPos(InsertPos + int32_t(f.size()));
    return true;
}

void InsertCsObjectToCourse(int32_t pos)
{
    try {
        TCs* cs = SelectedCs();
        if (!cs || cs->CourseCount() == 0)
            return;
        if (cs->IsCoursesLocked) {
            if (CloseToolHook)
                CloseToolHook();
            CoursesLocked();
            return;
        }
        HideMark(*cs);
        const int row = cs->GetSelectedItemIndexFromListBox();
        if (!cs->ObjectList.InRange(row))
            return;
        // The place of a course change not yet painted comes from the scheme's layout.
        if (pos <= 0 && InsertPos == 0)
            ResolvePendingClick();
        InsertObjectString(cs->ObjectList.Strings(row), pos);
        PreviewOrMark(*cs);
        if (CsBoxListener)
            CsBoxListener->LoadDataFromParameterStrings();
        Repaint();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.InsertCsObjectToCourse"), QString::fromLocal8Bit(e.what()));
    }
}

bool IsAfterVariationEnd(const QString& s, int32_t pos)
{
    // Looks back only as far as the nearest c field. Together with IsBeforeVariationStart this
    // tells whether two variations would meet without a c field between them.
    for (int32_t p = pos - 1; p >= 2; --p) {
        if (!IsLetterPos(s, p))
            continue;
        const QChar c = At(s, p);
        if (IsVariationEnd(c))
            return true;
        if (c == u'c')
            return false;
    }
    return false;
}

bool IsBeforeVariationStart(const QString& s, int32_t pos)
{
    // Starts at pos itself, so a variation starting exactly there counts.
    for (int32_t p = pos; p <= s.size(); ++p) {
        if (!IsLetterPos(s, p))
            continue;
        const QChar c = At(s, p);
        if (IsVariationStart(c))
            return true;
        if (c == u'c')
            return false;
    }
    return false;
}

void RemoveCsObjectFromCourse()
{
    try {
        TCs* cs = SelectedCs();
        if (!cs)
            return;
        if (cs->IsCoursesLocked) {
            CoursesLocked();
            return;
        }
        if (SelectedItemPos < 0)
            return;
        // Kept so that the old place can be restored when nothing is removed.
        const int32_t a = SelectedItemPos;
        InsertPos = a;
        HideMark(*cs);
        const QString s = SelectedCourse();
        const int32_t len = int32_t(s.size());
        if (InsertPos > len + 1)
            InsertPos = len + 1;
        int32_t b = InsertPos - 1;
        // Counts the variations whose end has been passed but whose start has not yet been
        // reached. While it is above 0, the items met lie inside a variation that goes as a whole.
        int32_t n = 0;
        bool target = false, stop = false;
        // The item to remove lies in front of the position, so the search runs backwards. Position
        // 3 is the earliest a field letter can have behind a one-character course name.
        while (!target && !stop && b > 3) {
            --b;
            if (!IsLetterPos(s, b))
                continue;
            const QChar c = At(s, b);
            if (IsItemLetter(c)) {
                if (n != 0)
                    continue;
                // Removing the only c field between two variations would leave them adjoining, so
                // this is refused.
                if (c == u'c' && IsAfterVariationEnd(s, b) && IsBeforeVariationStart(s, b + 1)) {
                    ErrorMessage(s_ControlBetweenVar, QString(), 0);
                    stop = true;
                } else {
                    target = true;
                }
            } else if (IsVariationEnd(c)) {
                // Asked only for the outermost variation; ends of nested ones just raise the
                // count.
                if (n <= 0 && AskOkCancel(s_RemoveSplit, QString(), 0) != Platform::IDOK) {
                    stop = true;
                    continue;
                }
                ++n;
            } else if (IsVariationStart(c)) {
                // The count returns to 0 at the start that matches the first end, so the removal
                // covers everything between them.
                if (--n == 0)
                    target = true;
            } else if (IsBranchStart(c) && n == 0) {
                // A branch stands for its whole variation: go behind its end.
                n = 1;
                // Finds the matching end; nested starts raise the count so that their ends are not
                // mistaken for it. The backward search then begins again behind that end, which
                // brings up the question about removing the variation.
                int32_t k = b;
                while (n > 0 && k <= len) {
                    ++k;
                    if (!IsLetterPos(s, k))
                        continue;
                    if (IsVariationStart(At(s, k)))
                        ++n;
                    else if (IsVariationEnd(At(s, k)))
                        --n;
                }
                SetInsertPos(std::min(PastNextTab(s, k), len + 1));
                b = InsertPos - 1;
            }
        }
        if (target) {
            // With "A<TAB>c31<TAB>f1", position 7 and b = 3, the removed text is "c31", the rest
            // "A<TAB>f1", and the new position 3. PreviewDeleteObjects gets the text without its
            // leading letter.
            const QString removed = s.mid(b - 1, InsertPos - b).trimmed();
            const QString changed = Left(s, b - 2) + (InsertPos > len ? QString() : From(s, InsertPos - 1));
            SaveCourse(changed, true);
            SetInsertPos(b);
            cs->PreviewDeleteObjects(removed.mid(1), changed);
        } else {
            SetInsertPos(a);
        }
        PreviewOrMark(*cs);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.RemoveCsObjectFromCourse"), QString::fromLocal8Bit(e.what()));
    }
}

void SelectCourseObjectInCoursePaintPanel()
{
    // Remembers the place before the selection moves InsertPos, so that ObjectListDblClick can
    // still insert there.
    LastInsertPos = InsertPos;
    TCs* cs = SelectedCs();
    if (!cs)
        return;
    const QString o = cs->GetParameterStringFromSelectedIndexFromListBox();
    if (o.isEmpty())
        return;
    const QString key = GetStrField(o, u'Y') + GetStrField(o, u'a');
    const QString s = SelectedCourse();
    QChar letter;
    QString value;
    // The loop goes on after a match, so the last occurrence in the course is selected. The
    // position stored is the one behind the item, which is what RemoveCsObjectFromCourse expects.
    for (int32_t p = FirstField(s); p <= s.size();) {
        p = ReadField(s, p, letter, value);
        if (letter + value != key)
            continue;
        InsertPos = SelectedItemPos = p;
        IsClickPending = false;
        Repaint();
    }
}

QString BuildLegVariationProposal(const QString& legs)
{
    // Legs "1-2" give "<TAB>l<TAB>b1<TAB>b2<TAB>p": a start, one b field for each leg and the end.
    QString s = QStringLiteral("\tl\tb") + legs;
    s.replace(u'-', QStringLiteral("\tb"));
    return s + QStringLiteral("\tp");
}

void InsertBtnClick()
{
    try {
        TCs* cs = SelectedCs();
        if (!cs || cs->CourseCount() == 0)
            return;
        QString text = BuildLegVariationProposal(InsertLegs);
        if (!InsertDialogHook || !InsertDialogHook(text, InsertLegCount))
            return;
        const QString s = SelectedCourse();
        const int32_t len = int32_t(s.size());
        // Position 2 is the letter behind the leading TAB of the text. A variation directly beside
        // another one is refused, as in removal.
        if (IsVariationStart(At(text, 2)) && (IsAfterVariationEnd(s, InsertPos) || IsBeforeVariationStart(s, InsertPos))) {
            ErrorMessage(s_ControlBetweenVar, QString(), 0);
            return;
        }
        HideMark(*cs);
        QString changed;
        if (InsertPos > len) {
            // The letter of the first appended field: its TAB takes len + 1.
            InsertPos = len + 2;
            changed = s + text;
        } else {
            changed = Left(s, InsertPos - 2) + text + From(s, InsertPos - 1);
        }
        SaveCourse(changed, true);
        // Two fields on from the start, so for the usual proposal the position ends behind the
        // first branch. "A<TAB>c31" with legs "1-2" starts at 7, goes to 9 and then to 12, the
        // letter of the second branch; the next object inserted falls into the first branch.
        SetInsertPos(PastNextTab(changed, PastNextTab(changed, InsertPos)));
        PreviewOrMark(*cs);
        if (MainObjectIndex.Index != 0 && UnmarkCurrentObjectHook)
            UnmarkCurrentObjectHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsBoxDlg.InsertBtnClick"), QString::fromLocal8Bit(e.what()));
    }
}

void ObjectListDblClick()
{
    // Selecting an entry in the list may have moved InsertPos to an existing item; the insertion
    // belongs at the place held before that.
    InsertPos = LastInsertPos;
    InsertCsObjectToCourse(0);
}

void WorkWindowDblClick(bool boxVisible)
{
    TCs* cs = Cs();
    if (!cs || !cs->IsCourseSetting)
        return;
    InsertPos = LastInsertPos;
    if (boxVisible && MainObjectIndex.Index != 0 && LMain.IsCsObject())
        InsertCsObjectToCourse(0);
}

int32_t GetCourseClimbing(int32_t courseIndex)
{
    TCs* cs = Cs();
    if (!cs || !cs->IsCourseSetting || !cs->IsCourseSelected() || !cs->CourseList.InRange(courseIndex))
        return 0;
    // A course without the field counts as 0, like an index out of range.
    return GetIntField(cs->CourseList.Strings(courseIndex), u'C', 0);
}

QString CourseLengthLabel(int32_t leg)
{
    // Must run first, as it leaves the length in CourseLengthText.
    CsPreview::CalcCourseLength(leg, QString());
    const double km = TextToFloat(CsPreview::CourseLengthText) / 1000.0;
    // Rounded to 10 m, with a fixed 0 as third decimal: 5237 shows as 5.240 km.
    return s_Length + QStringLiteral(": ") + QString::number(km, 'f', 2) + QStringLiteral("0 km");
}

QString CourseClimbLabel()
{
    TCs* cs = Cs();
    // Without a course the index -1 is out of range, and the label shows 0.
    return s_Climb + QStringLiteral(": ") + QString::number(GetCourseClimbing(cs ? cs->SelectedCourseIndex : -1)) +
           QStringLiteral("m");
}

}
