// WrText.cpp — typing into a text object.
#include "tools/WrText.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>
#include <QMimeData>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "foundation/StringX.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "render/EditObjectFeedback.h"
#include "render/Redraw.h"
#include "render/TextObjects.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "window/Work.h"

// Edits the text of the object in LMain through a working copy, TextBuf, with the caret and the
// anchor held as offsets into it. WrTextInit must run first, as it fills the copy and places the
// caret. An editing key opens a burst with BeginTextEntry, changes TextBuf and ends in
// AfterChange; ProcessTextEntry later writes the copy to LMain, saves the object and redraws it.
// The mouse handlers place the caret at once by a layout pass, with the mark taken off before and
// put back after. WrTextClose applies what is still pending, then saves the object, or deletes it
// if only blanks are left.
TZelkObject WrText::TextBackupObject{TZelkObject::TGrowOnDemand{16}};

namespace WrText {

namespace {

constexpr QChar CR(u'\r'), LF(u'\n');

void Report(const char* where, const std::exception& e)
{
    InternalErrorMessage(QString::fromLatin1(where), ExceptionText(e));
}

int32_t Length() { return int32_t(TextBuf.size()); }
// Outside the text this gives the null character, which equals neither CR nor LF, so Before at
// offset 0 and After at the end need no bounds check of their own.
QChar At(int32_t i) { return i >= 0 && i < Length() ? TextBuf[i] : QChar(); }
// The character before and after the caret.
QChar Before() { return At(CaretPos() - 1); }
QChar After() { return At(CaretPos()); }

bool TypedText() { return LMain.Otp == otUnformattedText || LMain.Otp == otFormattedText; }

uint32_t Tick()
{
    if (TickHook)
        return TickHook();
    using namespace std::chrono;
    // Cut to 32 bits, so the count wraps after about 49.7 days; WrTextLUp compares by unsigned
    // difference for that reason.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The layout of LMain with the working text: the caret's line and place.
void Layout(int32_t mode)
{
    TRenderDocument* d = CurrentRenderDocument;
    if (!d)
        return;
    // The pointer position is handed over through this global, so it must be set before the layout
    // runs.
    if (mode == Texts::tmCursorAtPoint)
        Texts::TextClickPoint = CursorPosMap;
    Texts::ProcessTextObject(*d, LMain, TextBuf, mode, false);
}

// A caret placed by the layout never rests between a CR and its LF.
void KeepOffLineBreak()
{
    int32_t& c = CaretPos();
    c = std::clamp(c, 0, Length());
    // In a, CR, LF, b a caret at 2 goes back to 1, in front of the break, while 1 and 3 stay.
    if (c > 0 && c < Length() && At(c - 1) == CR && At(c) == LF)
        --c;
}

void Mark() { EditSys::MarkObject(); }
void Unmark() { EditSys::UnmarkObject(); }

// What every change of the text ends with.
void AfterChange()
{
    Texts::SaveTextCursorState();
    Texts::CaretFound = false;
    // Tells ProcessTextEntry that the text itself changed; a burst that only moves the caret
    // leaves this false and stores nothing.
    TextTyped = true;
}

// Removes n characters after the caret.
void DeleteAfter(int32_t n)
{
    // The count is cut to what is left, so at the end of the text nothing is removed.
    n = std::min(n, Length() - CaretPos());
    if (n > 0)
        TextBuf.remove(CaretPos(), n);
}

// The anchor may lie on either side of the caret; equal offsets mean that nothing is selected.
int32_t SelectionLength() { return std::abs(CaretPos() - AnchorPos()); }

// Line breaks of a pasted text as the typing keeps them: CR LF.
QString WithLineBreaks(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // CR LF counts as one break, and a lone CR or LF also becomes CR LF. So CR, LF, LF gives
        // two breaks, not three.
        if (s[i] == CR) {
            r += QStringLiteral("\r\n");
            if (i + 1 < s.size() && s[i + 1] == LF)
                ++i;
        } else if (s[i] == LF) {
            r += QStringLiteral("\r\n");
        } else {
            r += s[i];
        }
    }
    return r;
}

bool IsRtlLetter(QChar c) { return c.unicode() >= 1424 && c.unicode() <= 1791; }

void SelectWholeText()
{
    Unmark();
    // Both ends are first laid out and saved at offset 0. The caret then goes to the end without
    // another save, which leaves the start of the text as the other end of the selection.
    AnchorPos() = CaretPos() = 0;
    TextBuf = LMain.Text;
    Layout(Texts::tmCursorFromObject);
    Layout(Texts::tmMeasure);
    Texts::CalcTextCursor(LMain);
    Texts::SaveTextCursorState();
    AnchorPos() = 0;
    CaretPos() = Length();
    Layout(Texts::tmCursorFromObject);
    // Set once more because the layout pass works on the same caret, and the measuring after it
    // needs the end of the text.
    CaretPos() = Length();
    Layout(Texts::tmMeasure);
    Texts::CalcTextCursor(LMain);
    Mark();
}

}

// These return references to the text engine's own variables, so an assignment through them moves
// its caret or selection end directly.
int32_t& AnchorPos() { return Texts::SelPos; }
int32_t& CaretPos() { return Texts::CaretPos; }

void Reset()
{
    TextBuf.clear();
    TextMouseState = 0;
    LastKeyboardLayout = -1;
    KeyboardCodePage = 0;
    RtlInput = false;
    TextEntryPending = false;
    TextTyped = false;
    EntryTextLength = EntryCaretLine = EntryLineStart = EntryLineEnd = 0;
    TextChanged = false;
    TextBackupObject.Init(0, 0, 0, 0);
    TextBackupObject.Text.clear();
    TextBackupEntry = TMainObjectIndex{};
    DblClickTick = 0;
    CaretPos() = AnchorPos() = 0;
    IsTextWriting = false;
}

void WrTextInit()
{
    try {
        Work::WorkCursor(41);
        IsTextWriting = true;
        TextMouseState = 0;
        LastKeyboardLayout = -1;
        TextChanged = false;
        TextEntryPending = false;
        TextBuf = LMain.Text;
        // Typing starts behind the last character; the anchor is set to the same offset further
        // down, so nothing is selected at first.
        CaretPos() = Length();
        Layout(Texts::tmMeasure);
        Texts::SaveTextCursorState();
        Texts::CalcTextCursor(LMain);
        // The mark of the selected object gives way to the typing's mark.
        Unmark();
        Mark();
        AnchorPos() = CaretPos();
        DblClickTick = 0;
        Work::FocusActiveWorkWindow();
    } catch (const std::exception& e) {
        Report("WrText.WrTextInit", e);
    }
}

void WrTextClose()
{
    try {
        // Keys not yet applied belong to the typing.
        if (TextEntryPending && TextTyped)
            ProcessTextEntry();
        TextEntryPending = false;
        Unmark();
        TKmd* kmd = CurrentKmd;
        // Tested only after the pending keys are applied, since they may just have emptied
        // LMain.Text or put something into it.
        const bool emptied = LMain.Text.trimmed().isEmpty();
        if (kmd && emptied && (LMain.Otp == otUnformattedText || LMain.Otp == otFormattedText)) {
            const uint32_t l = ActObjIndex;
            if (l != 0) {
                if (TextChanged && !TextBackupObject.Text.trimmed().isEmpty())
                    Undo::StoreUndo(Undo::ukChanged, l, 0, 0);
                // Read before the delete, because the rectangle comes from the object's index
                // entry and is needed afterwards to redraw the place where the text stood.
                const LRect rc = kmd->GetObjectIndex(l, false) ? MainObjectIndex.rc : LRect{};
                ObjectIteration::DeselectAllObjects();
                kmd->DeleteObject(l);
                EditSys::UpdateRect(rc);
            }
            ActObjIndex = 0;
        } else if (kmd && TextChanged && ActObjIndex != 0 && kmd->GetObjectIndex(ActObjIndex, false)) {
            kmd->SaveObject(ActObjIndex, true, true);
        }
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        TextChanged = false;
        IsTextWriting = false;
    } catch (const std::exception& e) {
        Report("WrText.WrTextClose", e);
    }
}

void WrTextLdown()
{
    try {
        Unmark();
        Layout(Texts::tmCursorAtPoint);
        KeepOffLineBreak();
        Layout(Texts::tmMeasure);
        Texts::SaveTextCursorState();
        Texts::CalcTextCursor(LMain);
        Mark();
        // Arms the drag: WrTextMove2 returns at once unless this is 1, so a move without a press
        // here leaves the selection alone.
        TextMouseState = 1;
    } catch (const std::exception& e) {
        Report("WrText.WrTextLdown", e);
    }
}

void WrTextMove2()
{
    try {
        if (TextMouseState != 1)
            return;
        // The layout passes share the engine's globals with the selection. The anchor's offset,
        // line and position are therefore kept here and put back after measuring, so that the drag
        // holds the end where it began.
        const int32_t anchor = AnchorPos(), before = CaretPos();
        const int32_t selLine = Texts::SelLine, selX = Texts::SelX, selY = Texts::SelY;
        Layout(Texts::tmCursorAtPoint);
        KeepOffLineBreak();
        // While the pointer stays over the same character, the mark is neither taken off nor drawn
        // again.
        if (CaretPos() == before)
            return;
        Unmark();
        Layout(Texts::tmMeasure);
        AnchorPos() = anchor;
        Texts::SelLine = selLine;
        Texts::SelX = selX;
        Texts::SelY = selY;
        Texts::CalcTextCursor(LMain);
        Mark();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("WrText.WrTextMove2\n") + ExceptionText(e));
    }
}

void WrTextLUp()
{
    try {
        TextMouseState = 0;
        const uint32_t now = Tick();
        // The unsigned difference stays right when the counter wraps: a double click at 4294967290
        // and a release at 5 are 11 ms apart. A stored 0 means that no double click is waiting.
        if (DblClickTick != 0 && now != DblClickTick && now - DblClickTick < WholeTextClickMs) {
            SelectWholeText();
            DblClickTick = 0;
        }
    } catch (const std::exception& e) {
        Report("WrText.WrTextLUp", e);
    }
}

void WrTextDblClick()
{
    try {
        Unmark();
        TextBuf = LMain.Text;
        AnchorPos() = 0;
        // Seen from the right a line break ends in LF, seen from the left it begins with CR, hence
        // two stop sets. In "ab cd" before a CR LF, a caret at 4 goes left to 3 and then right to
        // 5, which selects "cd".
        auto stopLeft = [](QChar c) { return c == u' ' || c == u'\t' || c == LF; };
        auto stopRight = [](QChar c) { return c == u' ' || c == u'\t' || c == CR; };
        CaretPos() = std::clamp(CaretPos(), 0, Length());
        while (CaretPos() > 0 && !stopLeft(Before()))
            --CaretPos();
        const int32_t start = CaretPos();
        Layout(Texts::tmMeasure);
        Texts::SaveTextCursorState();
        Texts::CalcTextCursor(LMain);
        AnchorPos() = start;
        while (CaretPos() < Length() && !stopRight(After()))
            ++CaretPos();
        Layout(Texts::tmMeasure);
        Texts::CalcTextCursor(LMain);
        Mark();
        DblClickTick = Tick();
        // Zero is kept for "no double click", so a tick that happens to be 0 is stored as 1.
        if (DblClickTick == 0)
            DblClickTick = 1;
    } catch (const std::exception& e) {
        Report("WrText.WrTextDblClick", e);
    }
}

void BeginTextEntry()
{
    // Later keys of a burst keep the values noted at its first key. The call must come before
    // AfterChange, because opening a burst clears TextTyped and would hide the change from
    // ProcessTextEntry.
    if (TextEntryPending)
        return;
    EntryTextLength = Length();
    EntryCaretLine = Texts::CaretLine;
    EntryLineStart = Texts::CaretLineStart;
    EntryLineEnd = Texts::CaretLineEnd;
    TextTyped = false;
    TextEntryPending = true;
}

void WrTextAddChar(uint16_t ch)
{
    try {
        // Escape ends the typing as a press outside the text does: the text
        // is kept, its caret goes off the screen.
        if (ch == 27) {
            WrTextClose();
            return;
        }
        BeginTextEntry();
        ChangeText(ch);
    } catch (const std::exception& e) {
        Report("WrText.WrTextAddChar", e);
    }
}

void DeleteMarked(QString& text)
{
    try {
        int32_t& c = CaretPos();
        int32_t& a = AnchorPos();
        const int32_t n = int32_t(text.size());
        a = std::clamp(a, 0, n);
        c = std::clamp(c, 0, n);
        // With the anchor at 2 and the caret at 5, offsets 2 to 4 go and the caret drops to 2;
        // with the two swapped, the caret already stands at 2. In both cases the anchor then joins
        // it, so no selection is left.
        if (a < c) {
            text.remove(a, c - a);
            c = a;
        } else if (c < a) {
            text.remove(c, a - c);
        }
        a = c;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("WrText.DeleteMarked: ") + text, ExceptionText(e));
    }
}

void ChangeText(uint16_t ch)
{
    try {
        UpdateKeyboard();
        int32_t& c = CaretPos();
        c = std::clamp(c, 0, Length());
        // The room a change needs once the selection is gone.
        const auto fits = [](int32_t added) { return Length() - SelectionLength() + added <= MaxTypedLength; };
        if (ch == 8) {
            if (SelectionLength() > 0) {
                DeleteMarked(TextBuf);
            } else if (RtlInput) {
                // Right to left the caret stays left of what was typed: the
                // character after it goes, a line break as a whole.
                if (c < Length())
                    DeleteAfter(After() == CR && At(c + 1) == LF ? 2 : 1);
            } else if (c > 0) {
                --c;
                if (After() == LF) {
                    DeleteAfter(1);
                    if (c > 0) {
                        --c;
                        DeleteAfter(1);
                    }
                } else {
                    DeleteAfter(1);
                }
            }
        } else if (ch == 13) {
            // A refused Enter returns before the selection is deleted, so the text stays as it
            // was. The break needs room for two characters.
            if (!TypedText() || !fits(2))
                return;
            DeleteMarked(TextBuf);
            // Right to left, Enter does not split the line: the caret first runs to the line's
            // end, and the break goes in there. With "abc" and the caret at 0, the break lands at
            // 3 and the caret at 5.
            if (RtlInput)
                while (c < Length() && After() != CR)
                    ++c;
            TextBuf.insert(c, QStringLiteral("\r\n"));
            c += 2;
        } else if ((ch == 9 && TypedText()) || ch >= 32) {
            // At 32766 characters with nothing selected, one more is refused. With 5 selected the
            // sum is 32762, and the key replaces them.
            if (!fits(1))
                return;
            DeleteMarked(TextBuf);
            TextBuf.insert(c, QChar(ch));
            // Right to left, the caret stays in front of the new character, so the next one lands
            // to its left: typing A and then B stores BA, which is display order.
            if (!RtlInput)
                ++c;
        } else {
            // Other control characters leave without AfterChange, so they do not count as typing.
            return;
        }
        AfterChange();
    } catch (const std::exception& e) {
        Report("WrText.ChangeText", e);
    }
}

void WrTextDelete()
{
    try {
        UpdateKeyboard();
        BeginTextEntry();
        int32_t& c = CaretPos();
        c = std::clamp(c, 0, Length());
        if (SelectionLength() > 0) {
            DeleteMarked(TextBuf);
        } else if (RtlInput) {
            // Right to left Delete takes the character before the caret.
            if (c > 0) {
                --c;
                if (After() == LF && c > 0 && Before() == CR) {
                    --c;
                    DeleteAfter(2);
                } else {
                    DeleteAfter(1);
                }
            }
        } else if (c < Length()) {
            // A break goes as one: in a, CR, LF, b a caret at 1 removes offsets 1 and 2 and leaves
            // "ab".
            DeleteAfter(After() == CR && At(c + 1) == LF ? 2 : 1);
        }
        AfterChange();
    } catch (const std::exception& e) {
        Report("WrText.WrTextDelete", e);
    }
}

void WrTextCursorPosition(int key)
{
    try {
        BeginTextEntry();
        int32_t& c = CaretPos();
        c = std::clamp(c, 0, Length());
        const int32_t before = c;
        switch (key) {
        case Qt::Key_End:
            while (c < Length() && After() != CR)
                ++c;
            break;
        case Qt::Key_Home:
            // Stops after the line break, not between its CR and LF.
            while (c > 0 && Before() != LF)
                --c;
            break;
        case Qt::Key_Left:
            if (c > 0) {
                // From behind a break the caret passes LF here and CR in the step below: in a, CR,
                // LF, b it goes from 3 over 2 to 1.
                while (c > 0 && Before() == LF)
                    --c;
                if (c > 0)
                    --c;
            }
            break;
        case Qt::Key_Right:
            if (c < Length()) {
                ++c;
                if (Before() == CR && c < Length() && After() == LF)
                    ++c;
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int32_t line = Texts::CaretLine + (key == Qt::Key_Up ? -1 : 1);
            if (line < 0)
                break;
            // The wanted line is handed over in CaretLine, and the layout turns it into an offset.
            // That offset may fall inside a break, so it is corrected afterwards.
            Texts::CaretLine = line;
            Layout(Texts::tmCursorOnLine);
            KeepOffLineBreak();
            break;
        }
        default: return;
        }
        if (c == before)
            return;
        Texts::CaretFound = false;
        // With Shift held the saved state is left alone, so the selection grows from where it
        // began.
        if (!ShiftDown)
            Texts::SaveTextCursorState();
    } catch (const std::exception& e) {
        Report("WrText.WrTextCursorPosition", e);
    }
}

void WrTextCopy()
{
    try {
        const int32_t n = SelectionLength();
        if (n <= 0)
            return;
        const int32_t from = std::clamp(std::min(CaretPos(), AnchorPos()), 0, Length());
        const QString text = CheckAndConvertRtlText(TextBuf.mid(from, n));
        if (QClipboard* cb = QGuiApplication::clipboard())
            cb->setText(text);
    } catch (const std::exception& e) {
        Report("WrText.WrTextCopy", e);
    }
}

void WrTextCut()
{
    try {
        if (SelectionLength() <= 0)
            return;
        // The copy must come first, since the delete takes the selected text out of TextBuf.
        WrTextCopy();
        WrTextDelete();
    } catch (const std::exception& e) {
        Report("WrText.WrTextCut", e);
    }
}

void WrTextPaste()
{
    try {
        QClipboard* cb = QGuiApplication::clipboard();
        if (!cb || cb->mimeData() == nullptr || !cb->mimeData()->hasText())
            return;
        WrTextInsert(WithLineBreaks(CheckAndConvertRtlText(cb->text())));
    } catch (const std::exception& e) {
        Report("WrText.WrTextPaste", e);
    }
}

void WrTextInsert(const QString& inserted)
{
    try {
        QString text = inserted;
        BeginTextEntry();
        // The selection goes before the room is worked out, so its length counts as free.
        DeleteMarked(TextBuf);
        // The paste keeps the limit typing keeps, and never splits a line break.
        const int32_t room = std::max(0, MaxTypedLength - Length());
        // With room for 3, the text a, b, CR, LF is cut to a, b, CR, and the CR left alone is then
        // dropped too.
        if (text.size() > room) {
            text.truncate(room);
            if (!text.isEmpty() && text.back() == CR)
                text.chop(1);
        }
        int32_t& c = CaretPos();
        c = std::clamp(c, 0, Length());
        TextBuf.insert(c, text);
        c += int32_t(text.size());
        AfterChange();
    } catch (const std::exception& e) {
        Report("WrText.WrTextInsert", e);
    }
}

void UpdateKeyboard()
{
    try {
        if (RtlInputHook) {
            RtlInput = RtlInputHook();
            KeyboardCodePage = RtlInput ? 1255 : 0;
            return;
        }
        const QInputMethod* im = QGuiApplication::inputMethod();
        const QLocale locale = im ? im->locale() : QLocale();
        // The language sits in the upper and the script in the lower 16 bits, so a change of
        // either is noticed. An unchanged value spares the font lookup below on each key.
        const int32_t layout = int32_t(locale.language()) << 16 | int32_t(locale.script());
        if (layout == LastKeyboardLayout)
            return;
        int32_t codePage = 0;
        QFontDatabase::WritingSystem script = QFontDatabase::Any;
        if (locale.script() == QLocale::HebrewScript) {
            codePage = 1255;
            script = QFontDatabase::Hebrew;
        } else if (locale.script() == QLocale::ArabicScript) {
            codePage = 1256;
            script = QFontDatabase::Arabic;
        }
        // A font without the keyboard's script types in its own direction.
        if (script != QFontDatabase::Any) {
            const QString family = Texts::TextSym ? ShortStringToText(Texts::TextSym->FontName, 32) : QString();
            if (family.isEmpty() || !QFontDatabase::writingSystems(family).contains(script))
                codePage = 0;
        }
        const bool rtlDirection = im && im->inputDirection() == Qt::RightToLeft;
        KeyboardCodePage = codePage;
        LastKeyboardLayout = layout;
        // Both are needed: the input method must run right to left, and the code page must have
        // survived the font check above.
        RtlInput = rtlDirection && (codePage == 1255 || codePage == 1256);
    } catch (const std::exception& e) {
        Report("WrText.UpdateKeyboard", e);
    }
}

QString CheckAndConvertRtlText(const QString& s)
{
    QString r = s;
    try {
        const qsizetype n = s.size();
        bool pure = n > 0;
        for (QChar c : s)
            if (!IsRtlLetter(c) && c != u' ') {
                pure = false;
                break;
            }
        // A text made up of such letters and blanks turns round with its outer blanks; an empty
        // text is not pure and comes back unchanged.
        if (pure) {
            std::reverse(r.begin(), r.end());
            return r;
        }
        qsizetype p = 0;
        while (p < n) {
            if (!IsRtlLetter(s[p])) {
                ++p;
                continue;
            }
            // A run: right-to-left letters and the blanks between them.
            qsizetype end = p + 1, last = p;
            while (end < n && (IsRtlLetter(s[end]) || s[end] == u' ')) {
                if (IsRtlLetter(s[end]))
                    last = end;
                ++end;
            }
            // The run ends at its last letter, so blanks behind it stay in place. With A, B, C for
            // right-to-left letters and x for any other, "AB Cx" becomes "C BAx", and "AB x"
            // becomes "BA x".
            std::reverse(r.begin() + p, r.begin() + last + 1);
            p = last + 1;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("WrText.CheckAndConvertRtlText: ") + s, ExceptionText(e));
    }
    return r;
}

void ProcessTextEntry()
{
    if (!TextEntryPending)
        return;
    try {
        TKmd* kmd = CurrentKmd;
        // A text that is not stored (none selected) only follows the keys.
        if (TextTyped && (!kmd || ActObjIndex == 0))
            LMain.Text = TextBuf;
        // Nothing is stored on this path: only the layout, the drawing and the mark are brought up
        // to date, which is enough when just the caret has moved.
        if (!TextTyped || TextMouseState == 3 || !kmd || ActObjIndex == 0) {
            Unmark();
            Layout(Texts::tmMeasure);
            if (!RedrawBackground && CurrentRenderDocument) {
                Work::ReleaseEditDC();
                Redraw::DrawEditObject();
            }
            Texts::CalcTextCursor(LMain);
            Mark();
            TextEntryPending = false;
            return;
        }
        // Runs at the first stored burst only. LMain still holds the text from before the typing
        // here, because the keys have gone to TextBuf alone, so the backup must be taken before
        // LMain.Text is assigned below.
        if (!TextChanged) {
            if (kmd->GetObjectIndex(ActObjIndex, false))
                TextBackupEntry = MainObjectIndex;
            TextBackupObject.CopyFrom(LMain);
            TextChanged = true;
            if (Undo::UndoRedoButtonsHook)
                Undo::UndoRedoButtonsHook();
        }
        // The old rectangle is read before the save and joined with the new one later, so a text
        // that shrinks or moves leaves no remains on the screen.
        LRect r = kmd->GetObjectIndex(ActObjIndex, false) ? MainObjectIndex.rc : LRect{};
        Layout(Texts::tmMeasure);
        // Recording is off while the burst is saved. The handler below switches it on again as
        // well, or an exception in the save would leave it off.
        Undo::UndoEnabled = false;
        if (RedrawBackground) {
            Unmark();
            LMain.Text = TextBuf;
            Texts::CalcTextCursor(LMain);
            kmd->SaveObject(ActObjIndex, true, true);
            LRectUnion(r, MainObjectIndex.rc);
            EditSys::UpdateRect(r);
            Mark();
        } else {
            Unmark();
            Work::ReleaseEditDC();
            if (CurrentRenderDocument)
                Redraw::EraseEditObject();
            // The erase above comes before this line, while LMain still holds the text that is on
            // the screen.
            LMain.Text = TextBuf;
            kmd->SaveObject(ActObjIndex, true, true);
            if (CurrentRenderDocument)
                Redraw::DrawEditObject();
            Texts::CalcTextCursor(LMain);
            Mark();
        }
        Undo::UndoEnabled = true;
        TextEntryPending = false;
    } catch (const std::exception& e) {
        Undo::UndoEnabled = true;
        TextEntryPending = false;
        Report("WrText.ProcessTextEntry", e);
    }
}

// State 3 sends ProcessTextEntry down the path that stores nothing, until a press, a release or a
// new start of typing sets another state.
void WrTextDeactivate() { TextMouseState = 3; }

}
