// Typing into a text object: the key rules on the working text (CR LF line
// breaks, selections, the length limit, right-to-left keyboards), the
// clipboard, the conversion of right-to-left text, a seeded random-key run,
// and typing into stored objects: one undo step, emptied texts deleted, the
// click after a double click.
#include <gtest/gtest.h>

#include <random>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "render/TextObjects.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/DrText.h"
#include "tools/InsertGlyphsDlg.h"
#include "tools/ToolTestObjects.h"
#include "tools/WrText.h"
#include "support/TestSupport.h"

namespace {

// Lies above 0xffff, so it cannot be mistaken for a character code. Keys must test for it before
// it passes large values on as cursor keys.
constexpr int Shift = 0x7fff0001;   // toggles the Shift state
// Sums of these letters are in the order of the string's indexes: Bet + Alef has Bet at index 0,
// whatever way an editor displays it.
const QString Alef = QString(QChar(0x05D0)), Bet = QString(QChar(0x05D1)), Gimel = QString(QChar(0x05D2)),
              Dalet = QString(QChar(0x05D3));

// Replaces the keyboard direction and the clock by the members Rtl and Now, so a test can switch
// the one and advance the other without a real keyboard layout or waiting.
class Typing : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        WrText::Reset();
        Rtl = false;
        // The hooks capture this fixture and read its members at each call, so a test can change
        // Rtl in the middle of typing. They must be removed in TearDown, before the fixture is
        // gone.
        WrText::RtlInputHook = [this] { return Rtl; };
        Now = 1000;
        WrText::TickHook = [this] { return Now; };
        SavedRedraw = RedrawBackground;
    }
    void TearDown() override
    {
        // An open text is closed while the hooks still work; only then are the state and the hooks
        // cleared.
        if (IsTextWriting)
            WrText::WrTextClose();
        WrText::Reset();
        WrText::RtlInputHook = nullptr;
        WrText::TickHook = nullptr;
        RedrawBackground = SavedRedraw;
        ShiftDown = false;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // Typing in LMain as a text of a type, not stored, the caret at caret.
    void Begin(uint8_t otp, const QString& text, int32_t caret)
    {
        // A formatted text gets 4 points and the other types 5, lying in a row 256000 apart.
        LMain.Init(symGraphicObject, otp, otp == otFormattedText ? 4 : 5, 0);
        for (uint32_t i = 0; i < LMain.nItem; ++i)
            LMain.Poly[i] = TPoint{int32_t(i) * 256000, 0};
        LMain.Text = text;
        // Index 0 means no stored object, as objects are counted from 1.
        ActObjIndex = 0;
        WrText::WrTextInit();
        // Set after WrTextInit, so that the caret of the case is the one that holds. Caret and
        // anchor are equal, which means that nothing is selected.
        WrText::CaretPos() = WrText::AnchorPos() = caret;
    }
    void Keys(const std::vector<int>& keys)
    {
        // The order of the tests matters: Shift and Delete are also above 0xffff and would
        // otherwise go to the cursor routine. Backspace, Tab and Enter are given as 8, 9 and 13
        // and take the same way as letters.
        for (int k : keys) {
            if (k == Shift)
                ShiftDown = !ShiftDown;
            else if (k == Qt::Key_Delete)
                WrText::WrTextDelete();
            else if (k > 0xffff)
                WrText::WrTextCursorPosition(k);
            else
                WrText::WrTextAddChar(uint16_t(k));
        }
    }
    void Type(const QString& s)
    {
        for (QChar c : s)
            WrText::WrTextAddChar(c.unicode());
    }
    static bool OffLineBreak(const QString& t, int32_t c)
    {
        // True for a position inside the text that does not split a CR LF pair. In "ab\r\nc" the
        // positions 2 and 4 pass and 3 fails. The range is tested first, so the two characters are
        // read only where both exist.
        return c >= 0 && c <= t.size() && !(c > 0 && c < t.size() && t[c - 1] == u'\r' && t[c] == u'\n');
    }
    uint32_t Live() { return ToolTests::LiveObjects(*CurrentKmd); }

    bool Rtl = false;
    uint32_t Now = 1000;
    bool SavedRedraw = false;
};

TEST_F(Typing, KeysChangeTheTextAndCaretAsTheRulesSay)
{
    struct Case {
        const char* what;
        uint8_t otp;
        QString text;
        int32_t caret, anchor;
        std::vector<int> keys;
        QString result;
        int32_t caretAfter, anchorAfter;
    };
    const QString abc = QStringLiteral("ab\r\nc");
    // Positions in abc: 2 is before the CR, 4 after the LF and 5 at the end. Enter adds two
    // characters, which is why the first case ends at 5 after four keys. The selection lies
    // between caret and anchor in either order: 3 and 1 in "hello" select "el", and X in its place
    // leaves the caret at 2, while 1 and 4 select "ell".
    const Case cases[] = {
        {"ab, Enter, c", otUnformattedText, "", 0, 0, {'a', 'b', 13, 'c'}, abc, 5, 5},
        {"Backspace after the LF takes the pair", otUnformattedText, abc, 4, 4, {8}, "abc", 2, 2},
        {"Delete before the CR takes the pair", otUnformattedText, abc, 2, 2, {Qt::Key_Delete}, "abc", 2, 2},
        {"Backspace at the start does nothing", otUnformattedText, "ab", 0, 0, {8}, "ab", 0, 0},
        {"Delete at the end does nothing", otUnformattedText, "ab", 2, 2, {Qt::Key_Delete}, "ab", 2, 2},
        {"Right over a line break stops after the LF", otUnformattedText, abc, 2, 2, {Qt::Key_Right}, abc, 4, 4},
        {"Right into the next line goes one character", otUnformattedText, abc, 4, 4, {Qt::Key_Right}, abc, 5, 5},
        {"Home stops after the LF", otUnformattedText, abc, 5, 5, {Qt::Key_Home}, abc, 4, 4},
        {"End stops before the CR", otUnformattedText, abc, 0, 0, {Qt::Key_End}, abc, 2, 2},
        {"Left over a line break lands before the CR", otUnformattedText, abc, 4, 4, {Qt::Key_Left}, abc, 2, 2},
        {"Shift+Right extends the selection", otUnformattedText, "abc", 0, 0, {Shift, Qt::Key_Right, Qt::Key_Right, Shift},
         "abc", 2, 0},
        {"Right without Shift collapses it", otUnformattedText, "abc", 0, 0,
         {Shift, Qt::Key_Right, Shift, Qt::Key_Right}, "abc", 2, 2},
        {"a character replaces the selection at its start", otUnformattedText, "hello", 3, 1, {'X'}, "hXlo", 2, 2},
        {"Backspace deletes the selection", otFormattedText, "hello", 1, 4, {8}, "ho", 1, 1},
        {"Enter in a line text is ignored", otLineText, "ab", 2, 2, {13}, "ab", 2, 2},
        {"Tab in a line text is ignored", otLineText, "ab", 2, 2, {9}, "ab", 2, 2},
        {"Tab in a formatted text is typed", otFormattedText, "ab", 1, 1, {9}, "a\tb", 2, 2},
        {"other control characters are ignored", otUnformattedText, "ab", 1, 1, {1, 27}, "ab", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(c.otp, c.text, c.caret);
        // Begin has put the anchor on the caret, so a selection can be made only after it.
        WrText::AnchorPos() = c.anchor;
        Keys(c.keys);
        EXPECT_EQ(WrText::TextBuf, c.result);
        EXPECT_EQ(WrText::CaretPos(), c.caretAfter);
        EXPECT_EQ(WrText::AnchorPos(), c.anchorAfter);
        // Shift in a key list toggles, so each case has to begin with it released.
        ShiftDown = false;
        // This text has no stored object, so the pending entry is dropped before the text is
        // closed.
        WrText::TextEntryPending = false;
        WrText::WrTextClose();
    }
}

TEST_F(Typing, RightToLeftKeyboardsBuildLeftwardAndBreakAtTheLineEnd)
{
    Rtl = true;
    struct Case {
        const char* what;
        QString text;
        int32_t caret;
        std::vector<int> keys;
        QString result;
        int32_t caretAfter;
    };
    // The caret stays in front of what is typed: Alef at 0, then Bet at 0, gives Bet + Alef with
    // the caret still at 0. Backspace and Delete change sides, so Delete at 3 in "a\r\nb" takes
    // positions 1 and 2 and leaves the caret at 1. Enter at 1 in "abc\r\nd" first goes to the line
    // end at 3; the new pair takes 3 and 4, and the caret stops at 5, before the old pair.
    const Case cases[] = {
        {"letters go left of the caret", "", 0, {0x05D0, 0x05D1}, Bet + Alef, 0},
        {"Backspace takes the letter after the caret", Bet + Alef, 0, {8}, Alef, 0},
        {"Backspace before a line break takes the pair", "a\r\nb", 1, {8}, "ab", 1},
        {"Delete takes the letter before the caret", "ab", 2, {Qt::Key_Delete}, "a", 1},
        {"Delete after a line break takes the pair", "a\r\nb", 3, {Qt::Key_Delete}, "ab", 1},
        {"Enter breaks at the line end", "abc\r\nd", 1, {13}, "abc\r\n\r\nd", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(otUnformattedText, c.text, c.caret);
        Keys(c.keys);
        EXPECT_EQ(WrText::TextBuf, c.result);
        EXPECT_EQ(WrText::CaretPos(), c.caretAfter);
        EXPECT_TRUE(OffLineBreak(WrText::TextBuf, WrText::CaretPos()));
        WrText::TextEntryPending = false;
        WrText::WrTextClose();
    }
}

TEST_F(Typing, TheLengthLimitHoldsForKeysAndPaste)
{
    // Room for exactly one character: the b fits and the c is refused.
    const QString full(WrText::MaxTypedLength - 1, QLatin1Char('a'));
    Begin(otUnformattedText, full, int32_t(full.size()));
    Type(QStringLiteral("bc"));
    EXPECT_EQ(WrText::TextBuf.size(), WrText::MaxTypedLength);
    EXPECT_TRUE(WrText::TextBuf.endsWith(QLatin1Char('b')));
    // At the limit neither the two characters of a line break nor the single Tab may get in.
    Keys({13, 9});
    EXPECT_EQ(WrText::TextBuf.size(), WrText::MaxTypedLength);

    // A paste takes what still fits and never half a line break.
    WrText::TextEntryPending = false;
    WrText::WrTextClose();
    Begin(otUnformattedText, QString(WrText::MaxTypedLength - 4, QLatin1Char('a')), 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz\nq"));
    WrText::WrTextPaste();
    // Four characters are free. The pasted text becomes xyz, CR, LF, q; after xyz one place is
    // left, too few for the pair. The paste ends there, leaves that place empty and does not go on
    // to the q.
    EXPECT_EQ(WrText::TextBuf.size(), WrText::MaxTypedLength - 1);
    EXPECT_TRUE(WrText::TextBuf.startsWith(QStringLiteral("xyza")));
    EXPECT_EQ(WrText::CaretPos(), 3);
}

TEST_F(Typing, RightToLeftRunsTurnInPlaceAndBackAgain)
{
    struct Case {
        const char* what;
        QString in, out;
    };
    const QString space = QStringLiteral(" ");
    // In a text without Latin words or digits even the blank at the end takes part and comes out
    // in front. Beside Latin words or digits the outer blanks stay and only the run between them
    // turns. The CR LF between two lines keeps its order and its place.
    const Case cases[] = {
        {"a pure text is reversed whole", Alef + Bet + space + Gimel + space, space + Gimel + space + Bet + Alef},
        {"a run between Latin words turns in place", "abc " + Alef + Bet + Gimel + " xyz",
         "abc " + Gimel + Bet + Alef + " xyz"},
        {"blanks inside a run turn with it", "1 " + Alef + Bet + space + Gimel + Dalet + " 2",
         "1 " + Dalet + Gimel + space + Bet + Alef + " 2"},
        {"each line is a run of its own", Alef + Bet + "\r\n" + Gimel + Dalet, Bet + Alef + "\r\n" + Dalet + Gimel},
        {"Latin text stays", "left to right", "left to right"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WrText::CheckAndConvertRtlText(c.in), c.out);
        // The conversion must be its own inverse, as Copy and Paste both depend on it.
        EXPECT_EQ(WrText::CheckAndConvertRtlText(c.out), c.in);
    }
}

TEST_F(Typing, CopyGivesReadingOrderAndPasteGivesTheTypedTextBack)
{
    Rtl = true;
    Begin(otUnformattedText, QString(), 0);
    const QString word = Alef + Bet + Gimel;
    // Typed in reading order, the letters are kept in the order seen from left to right, so the
    // buffer holds them reversed.
    Type(word);
    const QString shown = WrText::TextBuf;
    EXPECT_EQ(shown, Gimel + Bet + Alef);
    WrText::AnchorPos() = 0;
    WrText::CaretPos() = int32_t(shown.size());
    WrText::WrTextCopy();
    // The clipboard gets the reading order, as other programs expect it, not the order of the
    // buffer.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), word);
    // The whole text is still selected, so the paste replaces it. The word is turned once more on
    // the way in, which gives the same buffer as before.
    WrText::WrTextPaste();
    EXPECT_EQ(WrText::TextBuf, shown);

    // Cut leaves nothing of the selection; without one Copy and Cut do nothing.
    Rtl = false;
    // Selects the first character only, so the cut must leave everything from index 1 on.
    WrText::AnchorPos() = 0;
    WrText::CaretPos() = 1;
    WrText::WrTextCut();
    EXPECT_EQ(WrText::TextBuf, shown.mid(1));
    // After the cut nothing is selected. A marker text in the clipboard shows whether Copy or Cut
    // writes to it all the same.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    WrText::WrTextCopy();
    WrText::WrTextCut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    // Pasted line breaks become CR LF.
    QGuiApplication::clipboard()->setText(QStringLiteral("p\nq"));
    WrText::CaretPos() = WrText::AnchorPos() = 0;
    WrText::WrTextPaste();
    EXPECT_TRUE(WrText::TextBuf.startsWith(QStringLiteral("p\r\nq")));
}

TEST_F(Typing, RightToLeftTypingGivesTheVisualOrderOfTheBidiAlgorithm)
{
    const QString fribidi = QStandardPaths::findExecutable(QStringLiteral("fribidi"));
    // The comparison needs an outside program; where it is missing the test is skipped and does
    // not fail.
    if (fribidi.isEmpty())
        GTEST_SKIP() << "fribidi is not installed";
    const QString lines[] = {
        Alef + Bet + Gimel,
        Alef + Bet + " " + Gimel + Dalet,
        // Hebrew only: the tool shapes Arabic letters into presentation forms.
        Dalet + " " + Gimel + Alef + " " + Bet + Bet + Alef,
    };
    Rtl = true;
    for (const QString& logical : lines) {
        SCOPED_TRACE(logical.toStdString());
        QProcess p;
        // Padding and line breaking are switched off, so the output is only the reordered line.
        p.start(fribidi, {QStringLiteral("--nopad"), QStringLiteral("--nobreak")});
        ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
        p.write(logical.toUtf8() + "\n");
        // The end of the input lets the program finish; without it the wait below could run out.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        // Trimming removes the line feed of the output. None of the lines begins or ends with a
        // blank, so nothing that belongs to the comparison is lost.
        const QString visual = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        Begin(otUnformattedText, QString(), 0);
        Type(logical);
        EXPECT_EQ(WrText::TextBuf, visual);
        // Turning the buffer back must give the typed line, so the order on the screen loses
        // nothing.
        EXPECT_EQ(WrText::CheckAndConvertRtlText(WrText::TextBuf), logical);
        WrText::TextEntryPending = false;
        WrText::WrTextClose();
    }
}

TEST_F(Typing, RandomKeysKeepTheLimitAndTheCaretOffLineBreaks)
{
    // A fixed seed gives the same keys in every run, so the step number in a failure message leads
    // to the same state again.
    std::mt19937 random(56);
    QString start(32700, QLatin1Char('x'));
    // Each replacement puts two characters in the place of two, so the length stays 32700. The
    // breaks begin at 100, 800, 1500 and so on.
    for (int i = 100; i < start.size(); i += 700)
        start.replace(i, 2, QStringLiteral("\r\n"));
    Begin(otUnformattedText, start, 0);
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete, 8, 13, 9, 'k', 0x05D0};
    for (int step = 0; step < 20000; ++step) {
        // One number decides on the direction, Shift and the kind of step; the key comes from its
        // higher bits. Direction and Shift can therefore change in the same step that types,
        // pastes or cuts.
        const uint32_t r = random();
        if (r % 97 == 0)
            Rtl = !Rtl;
        if (r % 53 == 0)
            ShiftDown = !ShiftDown;
        if (r % 401 == 0) {
            // The LF before the CR is on purpose: they are not a pair in this order, and each must
            // become a full line break. The number of letters may be 0, so a paste can consist of
            // the breaks alone.
            QGuiApplication::clipboard()->setText(QString(int(random() % 40), QLatin1Char('p')) + "\n\r");
            WrText::WrTextPaste();
        } else if (r % 409 == 0) {
            WrText::WrTextCut();
        } else {
            // Bursts of typing, so the text reaches its limit now and then.
            const int k = keys[(r >> 8) % std::size(keys)];
            Keys({k});
            // Up to 29 more letters follow the first one.
            if (k == 'k')
                Type(QString(int(random() % 30), QLatin1Char('k')));
        }
        // Checked after every step, and with ASSERT, so the run ends at the first step that breaks
        // a rule. Caret and anchor are checked apart, as either may end up inside a pair.
        const QString& t = WrText::TextBuf;
        ASSERT_LE(t.size(), WrText::MaxTypedLength) << "step " << step;
        ASSERT_TRUE(OffLineBreak(t, WrText::CaretPos())) << "step " << step << " caret " << WrText::CaretPos();
        ASSERT_TRUE(OffLineBreak(t, WrText::AnchorPos())) << "step " << step << " anchor " << WrText::AnchorPos();
    }
    // Every line break is still a pair.
    const QString& t = WrText::TextBuf;
    // Looks at pairs from both sides: a CR needs an LF after it and an LF needs a CR before it, so
    // half a pair is found whichever half is left.
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r') {
            ASSERT_TRUE(i + 1 < t.size() && t[i + 1] == u'\n') << i;
        }
        if (t[i] == u'\n') {
            ASSERT_TRUE(i > 0 && t[i - 1] == u'\r') << i;
        }
    }
    WrText::TextEntryPending = false;
}

// ---- typing into stored texts

class TypingStored : public Typing {
protected:
    void SetUp() override
    {
        Typing::SetUp();
        // The text tool is started directly through its place in the tool table, after the old
        // work mode was closed. The symbol has to be set before, as a click makes its new text
        // from the active symbol.
        DrText::Install();
        TextSym = TBaseSym{};
        TextSym.SymNum = 701000;
        TextSym.Otp = otUnformattedText;
        // The document keeps only a pointer, so the symbol is a member of the fixture and stays
        // valid until the test is over.
        CurrentKmd->Symbols->ActSym = &TextSym;
        Work::CloseWorkMode();
        Work::Tools()[10].Init(0, false);
        ASSERT_EQ(ActTool, 10);
    }
    void TearDown() override
    {
        // The tool is closed before the base class removes the hooks, because ending a text still
        // belongs to the typing code.
        if (ActTool == 10)
            DrText::DrTextClose();
        DrText::TextToolState = 0;
        Typing::TearDown();
    }
    void At(QPoint p) { CursorPosMap = Map(p); }
    void Click(QPoint p)
    {
        // Both handlers take the position from CursorPosMap, so it has to be set before the button
        // goes down.
        At(p);
        DrText::DrTextLDown();
        DrText::DrTextLUp();
    }
    QString StoredText(uint32_t l) { return Stored(l).Text; }

    TBaseSym TextSym{};
};

TEST_F(TypingStored, TheWholeTypingIsOneUndoStepStoredOnceABurst)
{
    // Both settings must store the same texts and the same undo steps. The second round works
    // beside what the first one left, so it compares with the count taken at its start.
    for (bool redraw : {true, false}) {
        SCOPED_TRACE(redraw ? "RedrawBackground on" : "RedrawBackground off");
        RedrawBackground = redraw;
        const uint32_t before = CurrentKmd->nIndex;
        Click(QPoint(100, 100));
        ASSERT_TRUE(IsTextWriting);
        // The click alone has already added an object with an empty text, and its number is the
        // last one.
        const uint32_t l = CurrentKmd->nIndex;
        ASSERT_EQ(l, before + 1);
        // These characters are in the working text only. ProcessTextEntry, called by hand here in
        // place of the idle time, writes them to the object.
        for (QChar c : QStringLiteral("ab"))
            DrText::DrTextChar(c.unicode());
        EXPECT_EQ(StoredText(l), QString()) << "stored only at idle";
        WrText::ProcessTextEntry();
        EXPECT_EQ(StoredText(l), QStringLiteral("ab"));
        DrText::DrTextChar(13);
        DrText::DrTextChar('c');
        WrText::ProcessTextEntry();
        EXPECT_FALSE(WrText::TextEntryPending);
        WrText::WrTextClose();
        EXPECT_FALSE(IsTextWriting);
        EXPECT_EQ(StoredText(l), QStringLiteral("ab\r\nc"));
        // After the close either no object is marked or the active one is still this text.
        EXPECT_TRUE(EditSys::ObjectMarked == false || ActObjIndex == l);
        // Typing was stored in two bursts, yet one undo takes both back and leaves the empty text
        // of the click alive. The second undo takes back the click itself, and then the index is
        // no longer found.
        Undo::MakeUndo();
        ASSERT_TRUE(CurrentKmd->GetObjectIndex(l, false));
        EXPECT_TRUE(MainObjectIndex.IsLive());
        EXPECT_EQ(StoredText(l), QString()) << "one step takes the whole typing back";
        Undo::MakeUndo();
        EXPECT_FALSE(CurrentKmd->GetObjectIndex(l, false)) << "the step before removes the text";
    }
}

TEST_F(TypingStored, EmptiedTextsAreDeletedAtTheEnd)
{
    // A new text left empty goes.
    Click(QPoint(100, 100));
    ASSERT_TRUE(IsTextWriting);
    // While it is being typed into, even an empty text counts as a live object; only closing
    // removes it.
    EXPECT_EQ(Live(), 1u);
    WrText::WrTextClose();
    EXPECT_EQ(Live(), 0u);

    // An old text emptied goes too, and undo gives it back.
    Click(QPoint(150, 100));
    const uint32_t l = CurrentKmd->nIndex;
    for (QChar c : QStringLiteral("abc"))
        DrText::DrTextChar(c.unicode());
    WrText::ProcessTextEntry();
    WrText::WrTextClose();
    ASSERT_EQ(StoredText(l), QStringLiteral("abc"));
    ObjectIteration::SelectSingleObject(l);
    ASSERT_TRUE(CurrentKmd->GetObject(l, LMain, false));
    // Opens a stored text for typing by hand: it is selected and loaded into LMain, and the change
    // is announced for undo before the first key. WrTextInit comes last, as it starts from the
    // text in LMain.
    PrepareObjectChange(l, 0);
    WrText::WrTextInit();
    // One Backspace for each of the three letters. The empty text is then stored, and the close
    // deletes the object.
    for (int i = 0; i < 3; ++i)
        WrText::WrTextAddChar(8);
    WrText::ProcessTextEntry();
    WrText::WrTextClose();
    EXPECT_EQ(Live(), 0u);
    // The change and the deletion are one step.
    Undo::MakeUndo();
    // One undo must lead straight back to "abc", not to the emptied text in between.
    ASSERT_TRUE(CurrentKmd->GetObjectIndex(l, false));
    EXPECT_TRUE(MainObjectIndex.IsLive());
    EXPECT_EQ(StoredText(l), QStringLiteral("abc"));
}

TEST_F(TypingStored, AClickSoonAfterADoubleClickSelectsTheWholeText)
{
    struct Case {
        const char* what;
        uint32_t after;
        int32_t anchor, caret;
    };
    // The limit itself is already too late: 299 ms still selects everything, 300 ms does not. In
    // "one two" the word is 4 to 7 and the whole text 0 to 7.
    const Case cases[] = {
        {"within 300 ms: the whole text", 299, 0, 7},
        {"later: the word stays", 300, 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The remainders of 299 and 300 by 7 are 5 and 6, so the texts start at y 200 and y 220
        // and the second click does not use the same place as the first.
        Click(QPoint(100, 100 + int(c.after % 7) * 20));
        for (QChar ch : QStringLiteral("one two"))
            DrText::DrTextChar(ch.unicode());
        WrText::ProcessTextEntry();
        // The double click after the "t" of "two".
        WrText::CaretPos() = 5;
        WrText::WrTextDblClick();
        EXPECT_EQ(WrText::AnchorPos(), 4);
        EXPECT_EQ(WrText::CaretPos(), 7);
        // Only the time since the double click counts, so the clock may simply run on from one
        // case to the next.
        Now += c.after;
        // The release of the button is what widens the selection or leaves it.
        WrText::WrTextLUp();
        EXPECT_EQ(WrText::AnchorPos(), c.anchor);
        EXPECT_EQ(WrText::CaretPos(), c.caret);
        WrText::WrTextClose();
    }
}

}

// A glyph chosen in the Insert glyphs window goes to the caret of the text being typed.
TEST_F(TypingStored, AGlyphGoesToTheCaretWhileTyping)
{
    Click(QPoint(100, 100));
    ASSERT_TRUE(IsTextWriting);
    const uint32_t l = CurrentKmd->nIndex;
    for (QChar c : QStringLiteral("ab"))
        DrText::DrTextChar(c.unicode());
    WrText::ProcessTextEntry();
    // Between the two letters, so a glyph added at the end or at the start would be noticed.
    WrText::CaretPos() = WrText::AnchorPos() = 1;
    // The text being typed must also be the single selected object before the button is used.
    ASSERT_EQ(SingleSelectedObject, l);
    TInsertGlyphsDlg& glyphs = InsertGlyphsDlg();
    glyphs.sCharacterString = QStringLiteral("°");
    glyphs.InsertBtnClick();
    EXPECT_EQ(WrText::TextBuf, QStringLiteral("a°b"));
    // The glyph is in the stored object at once, without a call of ProcessTextEntry as typed
    // letters need.
    EXPECT_EQ(StoredText(l), QStringLiteral("a°b"));
    EXPECT_EQ(WrText::CaretPos(), 2);
    // The window is shared by the whole program, so it is not left open for later tests.
    glyphs.hide();
}
