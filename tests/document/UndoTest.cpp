/*
 * Runs undo and redo on a real map in a temporary folder and compares text snapshots of the
 * document, or the raw bytes of the undo file, before and after. Steps live in the ring of the
 * active TAct, between FirstUndo and LastUndo with ActUndo as the present position, and larger old
 * states are written to the undo file at a step's fUndoPos. A step that keeps old state must be
 * stored before the change, one for appended objects after it. Commands that touch several objects
 * switch recording off while they save, so that one step covers them. The code shares the globals
 * LMain, UndoMain, OldMainObjectIndex and Act, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "background/BackgroundMapSys.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "symbols/Colors.h"
#include "print/Layout.h"
#include "support/TestSupport.h"

namespace {

// What a user sees of the document: which objects exist, their symbol,
// coordinates and text, and the parameter-string lists undo covers.
struct TSnapshot {
    // Holds live objects alone, so a position is not an object number: with object 2 deleted,
    // Objects[1] describes object 3. The number is part of the text, so an object that comes back
    // under another number makes the snapshots differ.
    std::vector<QString> Objects;
    QStringList Backgrounds, Bookmarks, Layout;
    bool operator==(const TSnapshot&) const = default;
};

// GoogleTest finds this by name in the type's own namespace and uses it to print a snapshot when a
// comparison fails.
void PrintTo(const TSnapshot& s, std::ostream* os)
{
    for (const QString& o : s.Objects)
        *os << o.toStdString() << "\n";
    *os << s.Backgrounds.join(QLatin1Char('|')).toStdString() << " / " << s.Bookmarks.join(QLatin1Char('|')).toStdString()
        << " / " << s.Layout.join(QLatin1Char('|')).toStdString();
}

QStringList Strings(const TNumStringList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Strings(i);
    return out;
}

// Reads into a local object rather than LMain, so taking a snapshot does not disturb an object a
// test is working on. Coordinates are written as stored, so flag bits carried in them count as
// differences too.
TSnapshot Snapshot(TKmd& kmd)
{
    TSnapshot s;
    TZelkObject o;
    for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        if (!e->IsLive())
            continue;   // deleted for undo or never taken: not part of the map
        // EXPECT is needed because ASSERT can be used only in functions that return nothing.
        EXPECT_TRUE(kmd.GetObject(l, o, false));
        QString t = QStringLiteral("%1 sym %2:").arg(l).arg(o.Sym);
        for (uint32_t i = 0; i < o.nItem; ++i)
            t += QStringLiteral(" %1,%2").arg(o.Poly[i].x).arg(o.Poly[i].y);
        s.Objects.push_back(t + QStringLiteral(" '") + o.Text + QLatin1Char('\''));
    }
    s.Backgrounds = Strings(kmd.Bm->BackgroundMapList);
    s.Bookmarks = Strings(kmd.View->BookmarkList);
    s.Layout = Strings(kmd.Layout->ObjectList);
    return s;
}

// Fills LMain without saving it: a line when text is empty, otherwise a text object. The seed sets
// the place: seed 1 starts at (7 * 2560, 1 * 1280) = (17920, 1280), and each further vertex adds
// (2560, 1280).
void UndoMakeObject(uint32_t n, int32_t seed, const QString& text = QString())
{
    LMain.Init(text.isEmpty() ? 102000 : -2, text.isEmpty() ? otLine : otUnformattedText, 0, 0);
    for (uint32_t i = 0; i < n; ++i)
        LMain.AddPoint({int32_t((seed * 7 + i) * 2560), int32_t((seed + i) * 1280)});
    LMain.Text = text;
}

// Overwrites LMain. The object gets the next free number, and with recording on the append enters
// its own step into the action the caller has opened. A failed ASSERT leaves this helper but not
// the test that called it.
void Append(TKmd& kmd, uint32_t n, int32_t seed, const QString& text = QString())
{
    UndoMakeObject(n, seed, text);
    ASSERT_TRUE(kmd.AppendObject(0, 0, isNormal, false, false));
}

void Select(std::vector<uint32_t> list) { ObjectIteration::SelectObjectsFromList(list); }

// Several objects changed one by one under one step, as a command does it.
void WithoutRecording(const std::function<void()>& f)
{
    // SaveObject, AppendObject and DeleteObject would otherwise record steps of their own beside
    // the one that covers the whole group. The switch ends up on whatever it was before, so calls
    // must not be nested. An ASSERT failing in f returns from f alone, and recording still comes
    // back on.
    Undo::UndoEnabled = false;
    f();
    Undo::UndoEnabled = true;
}

// Shifts the object and also adds a vertex, so that undo has to restore a different record length
// and not just other coordinates.
void Change(TKmd& kmd, uint32_t l, int32_t dx)
{
    ASSERT_TRUE(kmd.GetObject(l, LMain, false));
    LMain.Shift(dx, 0, false);
    LMain.AddPoint({dx, dx});
    ASSERT_TRUE(kmd.SaveObject(l, false, false));
}

// Ring owns the step ring and the global Act merely points to it. SetUp and TearDown are also
// called directly by a test that needs a fresh map for each case, so the pair must be repeatable
// within one fixture.
class UndoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("undo.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        Ring = std::make_unique<TAct>();
        // Nothing is recorded unless the active window has a map, so this must be set before the
        // tests store steps.
        Ring->FileLoaded = true;
        Act = Ring.get();
        UndoFolder = Folder.File(QStringLiteral("tmp"));
        ASSERT_TRUE(Undo::CreateUndoFile(UndoFolder));
        // The tests rely on these numbers: 1 is a line of 4 vertices, 2 the text "Hut" with 5, 3 a
        // line of 6. The next object appended becomes 4.
        Append(*Kmd, 4, 1);
        Append(*Kmd, 5, 2, QStringLiteral("Hut"));
        Append(*Kmd, 6, 3);
        // The string goes into the map file first, and the number it gets there is kept with the
        // list entry. The layout strings below are made the same way, whereas the bookmarks exist
        // in their list alone.
        const int32_t n = Kmd->AppendParString(QStringLiteral("bg.png\tx1"), 8, 0);
        Kmd->Bm->BackgroundMapList.AddNum(QStringLiteral("bg.png\tx1"), n);
        Kmd->View->BookmarkList.Add(QStringLiteral("home\tx1"));
        Kmd->View->BookmarkList.Add(QStringLiteral("work\tx2"));
        for (const char* s : {"logo.png\tr0", "north.png\tr0"}) {
            const QString str = QString::fromLatin1(s);
            Kmd->Layout->ObjectList.AddNum(str, Kmd->AppendParString(str, 27, 0));
        }
        // Drops whatever the preparation above recorded, so every test starts with an empty ring
        // and position 0.
        Undo::ClearUndo();
    }
    void TearDown() override
    {
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        // A test that stopped early may have left either switch in the wrong state, so both are
        // set here regardless.
        Undo::UndoEnabled = true;
        Undo::UndoRedoRunning = false;
        // A change that was prepared but never saved leaves its old copy in these two globals.
        // Clearing them keeps it out of the next test's first step.
        UndoMain.ClearObjectHeader();
        OldMainObjectIndex = TMainObjectIndex();
        Act = nullptr;
        while (!OpenDocumentList().empty()) {
            TKmd* kmd = OpenDocumentList().front().Kmd;
            // A use count of 1 makes the next release the last one. Without it a document used
            // twice would stay at the front of the list and the loop would not move on.
            kmd->Usage = 1;
            ReleaseMap(kmd);
        }
        SetCurrentKmd(nullptr);
    }
    ZelkTest::TTempFolder Folder;
    QString UndoFolder;
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring;
};

}

TEST_F(UndoTest, EveryActionIsUndoneRedoneAndUndoneAgain) {
    struct Case {
        const char* name;
        // Each action does its own recording, just as a command would, and must form exactly one
        // action, since a single undo has to leave nothing more to undo.
        std::function<void(TKmd&)> act;
    };
    // StoreUndo(0, 0, 0, 0) opens an action, and the steps stored after it are undone together
    // with it. The cases that start with PrepareObjectChange do without it, because that call
    // opens the action itself.
    const std::vector<Case> cases = {
        {"append", [](TKmd& k) { Undo::StoreUndo(0, 0, 0, 0); Append(k, 3, 9); }},
        {"save one", [](TKmd& k) {
             ASSERT_TRUE(k.GetObject(2, LMain, false));
             // Comes after the read and before the first edit of LMain, since the old state is
             // kept at this point. SaveObject then uses it for the step.
             PrepareObjectChange(2, 1);
             LMain.Text = QStringLiteral("Barn");
             LMain.Shift(2560, 0, false);
             ASSERT_TRUE(k.SaveObject(2, false, false));
         }},
        {"delete one", [](TKmd& k) { Undo::StoreUndo(0, 0, 0, 0); k.DeleteObject(2); }},
        {"save several", [](TKmd& k) {
             Select({1, 3});
             // Object 0 with a count of 2 stands for the selection, which therefore has to be made
             // first.
             PrepareObjectChange(0, 2);
             WithoutRecording([&] { Change(k, 1, 256); Change(k, 3, 512); });
         }},
        {"delete several", [](TKmd& k) {
             Undo::StoreUndo(0, 0, 0, 0);
             Select({1, 2});
             // Must run while both objects are still live and selected, because the step needs
             // their old contents for undo.
             Undo::StoreUndo(Undo::u_DeleteMulti, 0, 0, 0);
             WithoutRecording([&] { k.DeleteObject(1); k.DeleteObject(2); });
         }},
        {"append several", [](TKmd& k) {
             Undo::StoreUndo(0, 0, 0, 0);
             WithoutRecording([&] { Append(k, 3, 11); Append(k, 2, 12, QStringLiteral("New")); });
             Select({4, 5});
             // Stored after the appends, since the numbers 4 and 5 exist and can be selected only
             // then.
             Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
         }},
        {"move several", [](TKmd& k) {
             Undo::StoreUndo(0, 0, 0, 0);
             Select({2, 3});
             // The step is given the offset, and the loop below must shift by the very same
             // amounts for undo to end at the old coordinates.
             Undo::StoreUndo(Undo::u_MoveMulti, 0, 2560, -1280);
             WithoutRecording([&] {
                 for (uint32_t l : {2u, 3u}) {
                     ASSERT_TRUE(k.GetObject(l, LMain, false));
                     LMain.Shift(2560, -1280, false);
                     ASSERT_TRUE(k.SaveObject(l, false, false));
                 }
             });
         }},
        {"save all", [](TKmd& k) {
             Undo::StoreUndo(0, 0, 0, 0);
             // One step stands for the whole map, so it covers two changed objects and a deleted
             // one alike.
             Undo::StoreUndo(Undo::u_SaveAll, 0, 0, 0);
             WithoutRecording([&] { Change(k, 1, 256); Change(k, 2, 256); k.DeleteObject(3); });
         }},
        {"move all", [](TKmd& k) {
             Undo::StoreUndo(0, 0, 0, 0);
             Undo::StoreUndo(Undo::u_MoveAll, 0, -2560, 2560);
             WithoutRecording([&] {
                 for (uint32_t l = 1; l <= 3; ++l) {
                     ASSERT_TRUE(k.GetObject(l, LMain, false));
                     LMain.Shift(-2560, 2560, false);
                     ASSERT_TRUE(k.SaveObject(l, false, false));
                 }
             });
         }},
        {"convert: delete several then append several", [](TKmd& k) {
             // Both steps belong to one action. A single undo has to remove the appended object 4
             // and bring back 1 and 3.
             Undo::StoreUndo(0, 0, 0, 0);
             Select({1, 3});
             Undo::StoreUndo(Undo::u_DeleteMulti, 0, 0, 0);
             WithoutRecording([&] { k.DeleteObject(1); k.DeleteObject(3); Append(k, 7, 13); });
             Select({4});
             Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
         }},
        {"background map string", [](TKmd& k) {
             Undo::StoreUndo(0, 0, 0, 0);
             const QString old = k.Bm->BackgroundMapList.Strings(0);
             const QString now = QStringLiteral("bg.png\tx2");
             Undo::StoreUndoParameterString(Undo::u_BackgroundMap, 0, old, now);
             k.Bm->BackgroundMapList.SetStrings(0, now);
         }},
        {"bookmark strings", [](TKmd& k) {
             Undo::StoreUndo(0, 0, 0, 0);
             // The three lists run in parallel: position, old string, new string. Position 1 is
             // the "work" bookmark.
             Undo::StoreUndoParameterStringArray(Undo::u_Bookmark, {1}, {k.View->BookmarkList.Strings(1)},
                                                 {QStringLiteral("work\tx9")});
             k.View->BookmarkList.SetStrings(1, QStringLiteral("work\tx9"));
         }},
        {"layout images by name", [](TKmd& k) {
             Undo::StoreUndo(0, 0, 0, 0);
             TNumStringList before, after;
             // This entry is at position 0 here but at position 1 in the map's own list, so undo
             // can find it by its name only, not by its position.
             before.Add(QStringLiteral("north.png\tr0"));
             after.Add(QStringLiteral("north.png\tr90"));
             Undo::StoreUndoParameterStringList(Undo::u_LayoutImage, before, after);
             k.Layout->ObjectList.SetStrings(1, QStringLiteral("north.png\tr90"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already called SetUp once for the whole test. Rebuilding here gives every
        // case the same three objects and an empty ring.
        TearDown();
        SetUp();
        const TSnapshot before = Snapshot(*Kmd);
        c.act(*Kmd);
        // With nothing selected, undo has to work from the selection kept with the step instead of
        // the current one.
        ObjectIteration::DeselectAllObjects();
        const TSnapshot after = Snapshot(*Kmd);
        // Guards the test itself: an action that changed nothing would pass every comparison
        // below.
        ASSERT_NE(before, after);
        ASSERT_TRUE(Undo::CanUndo());
        Undo::MakeUndo();
        EXPECT_EQ(Snapshot(*Kmd), before);
        EXPECT_FALSE(Undo::CanUndo());
        ASSERT_TRUE(Undo::CanRedo());
        Undo::MakeRedo();
        EXPECT_EQ(Snapshot(*Kmd), after);
        EXPECT_FALSE(Undo::CanRedo());
        // The second undo works with what redo left behind, so it fails if redo did not keep the
        // state it replaced.
        Undo::MakeUndo();
        EXPECT_EQ(Snapshot(*Kmd), before);
        EXPECT_TRUE(Undo::UndoEnabled);
        EXPECT_FALSE(Undo::UndoRedoRunning);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
}

TEST_F(UndoTest, SeveralActionsAreTakenBackInReverseOrder) {
    const TSnapshot s0 = Snapshot(*Kmd);
    Undo::StoreUndo(0, 0, 0, 0);
    Append(*Kmd, 3, 20);
    const TSnapshot s1 = Snapshot(*Kmd);
    ASSERT_TRUE(Kmd->GetObject(4, LMain, false));
    PrepareObjectChange(4, 1);
    LMain.Shift(2560, 2560, false);
    ASSERT_TRUE(Kmd->SaveObject(4, false, false));
    const TSnapshot s2 = Snapshot(*Kmd);
    // The third action is undone first. Two redos afterwards stop at s2 with this deletion still
    // waiting, which is what the last step of the test then discards.
    Undo::StoreUndo(0, 0, 0, 0);
    Kmd->DeleteObject(1);
    Undo::MakeUndo();
    EXPECT_EQ(Snapshot(*Kmd), s2);
    Undo::MakeUndo();
    EXPECT_EQ(Snapshot(*Kmd), s1);
    Undo::MakeUndo();
    EXPECT_EQ(Snapshot(*Kmd), s0);
    EXPECT_FALSE(Undo::CanUndo());
    Undo::MakeRedo();
    Undo::MakeRedo();
    EXPECT_EQ(Snapshot(*Kmd), s2);
    // A new action drops what could still be redone.
    Undo::StoreUndo(0, 0, 0, 0);
    EXPECT_FALSE(Undo::CanRedo());
}

// The ring has 1024 slots, and the slot at FirstUndo is a floor that cannot be undone, which
// leaves room for 1023 steps.
TEST_F(UndoTest, RingWrapsAtTheThousandTwentyFourthStepAndGivesUpTheFloor) {
    for (int i = 1; i <= 1023; ++i)
        Undo::StoreUndo(0, 0, 0, 0);
    EXPECT_EQ(Act->ActUndo, 1023);
    EXPECT_EQ(Act->FirstUndo, 0);
    // Step 1024 goes to slot (1023 + 1) % 1024 = 0, where the floor was, so the floor moves up to
    // slot 1 and the oldest step is given up.
    Undo::StoreUndo(0, 0, 0, 0);
    EXPECT_EQ(Act->ActUndo, 0);
    EXPECT_EQ(Act->FirstUndo, 1);
    EXPECT_EQ(Act->LastUndo, 0);
    Undo::StoreUndo(0, 0, 0, 0);
    EXPECT_EQ(Act->FirstUndo, 2);

    // One action of 1,024 steps: its beginning becomes the floor and it can
    // no longer be undone, not even in part.
    Undo::ClearUndo();
    // The opening takes slot 1 and the 1022 steps after it fill slots 2 to 1023. One more step
    // wraps to slot 0 and turns the opening into the floor.
    Undo::StoreUndo(0, 0, 0, 0);
    for (int i = 0; i < 1022; ++i)
        Undo::StoreUndo(Undo::u_SketchDelete, 0, 0, 0);
    EXPECT_TRUE(Undo::CanUndo());
    Undo::StoreUndo(Undo::u_SketchDelete, 0, 0, 0);
    EXPECT_EQ(Act->FirstUndo, 1);
    EXPECT_FALSE(Undo::CanUndo());
    // Must do nothing: undoing the steps without their opening would take back just a part of the
    // action.
    Undo::MakeUndo();
    EXPECT_EQ(Act->ActUndo, 0);

    Undo::ClearUndo();
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_FALSE(Undo::CanRedo());
}

TEST_F(UndoTest, AnEmptyActionCountsAndRecordingCanBeSwitchedOff) {
    Undo::StoreUndo(0, 0, 0, 0);
    EXPECT_TRUE(Undo::CanUndo());
    const TSnapshot s = Snapshot(*Kmd);
    Undo::MakeUndo();
    // Undo moves the position back but leaves LastUndo at 1; the gap between the two is what can
    // be redone.
    EXPECT_EQ(Act->ActUndo, 0);
    EXPECT_EQ(Act->LastUndo, 1);
    EXPECT_TRUE(Undo::CanRedo());
    Undo::MakeRedo();
    EXPECT_EQ(Act->ActUndo, 1);
    EXPECT_EQ(Snapshot(*Kmd), s);

    Undo::UndoEnabled = false;
    Undo::StoreUndo(0, 0, 0, 0);
    Undo::UndoEnabled = true;
    // Steps are also refused while undo or redo is running, since the changes these make are not
    // new actions.
    Undo::UndoRedoRunning = true;
    Undo::StoreUndoParameterString(Undo::u_BackgroundMap, 0, QStringLiteral("a"), QStringLiteral("b"));
    Undo::UndoRedoRunning = false;
    TNumStringList empty, one;
    one.Add(QStringLiteral("x"));
    // A list pair with one side empty records nothing, whichever side it is, so the position is
    // still 1 after both calls.
    Undo::StoreUndoParameterStringList(Undo::u_LayoutImage, empty, one);
    Undo::StoreUndoParameterStringList(Undo::u_LayoutImage, one, empty);
    EXPECT_EQ(Act->ActUndo, 1);
    EXPECT_EQ(Act->LastUndo, 1);

    // Nothing is recorded without an active window with a map.
    Act->FileLoaded = false;
    Undo::StoreUndo(0, 0, 0, 0);
    EXPECT_FALSE(Undo::CanUndo());
    Act->FileLoaded = true;
    EXPECT_EQ(Act->ActUndo, 1);
}

// Undo and redo are the same swap: the present state is appended to the undo file, the stored one
// is put into the map, and the step then points to the newly written record. Each further swap
// makes the file grow.
TEST_F(UndoTest, EachSwapAppendsARecordAndPointsAtTheNewest) {
    Select({1, 2});
    PrepareObjectChange(0, 2);
    WithoutRecording([&] { Change(*Kmd, 1, 256); Change(*Kmd, 2, 256); });
    // A reference to the slot, not a copy, so fUndoPos shows the new position after each swap in
    // the loop.
    TUndo& step = Act->aUndo[Act->ActUndo];
    ASSERT_EQ(step.Code, Undo::u_SaveMulti);
    for (int i = 0; i < 3; ++i) {
        const uint64_t size = Undo::UndoFileSize();
        if (i % 2 == 0)
            Undo::MakeUndo();
        else
            Undo::MakeRedo();
        EXPECT_EQ(step.fUndoPos, size);
        EXPECT_GT(Undo::UndoFileSize(), size);
    }
    // A sketch-layer step on a map without sketches is the end mark alone.
    const uint64_t size = Undo::UndoFileSize();
    Undo::StoreUndo(Undo::u_SketchSaveAll, 0, 0, 0);
    EXPECT_EQ(Undo::UndoFileSize(), size + 4);
}

// PrepareObjectChange keeps the old object in UndoMain for the next save, and that save must empty
// it. A copy left behind would be taken as the old state of a later, unrelated change.
TEST_F(UndoTest, OneChangeKeepsItsCopyForOneStepOnly) {
    const TSnapshot original = Snapshot(*Kmd);
    ASSERT_TRUE(Kmd->GetObject(1, LMain, false));
    PrepareObjectChange(1, 1);
    LMain.Shift(2560, 0, false);
    ASSERT_TRUE(Kmd->SaveObject(1, false, false));
    EXPECT_EQ(UndoMain.nItem, 0u);
    const TSnapshot changed = Snapshot(*Kmd);
    // A later save that was not prepared records no old state.
    Undo::StoreUndo(0, 0, 0, 0);
    ASSERT_TRUE(Kmd->GetObject(3, LMain, false));
    LMain.Shift(256, 0, false);
    ASSERT_TRUE(Kmd->SaveObject(3, false, false));
    // The step on top is still the bare opening, so the first undo below takes back an empty
    // action and object 3 keeps its shift. The second undo restores object 1.
    EXPECT_EQ(Act->aUndo[Act->ActUndo].Code, 0);
    const TSnapshot both = Snapshot(*Kmd);
    Undo::MakeUndo();
    EXPECT_EQ(Snapshot(*Kmd), both);
    Undo::MakeUndo();
    const TSnapshot back = Snapshot(*Kmd);
    EXPECT_EQ(back.Objects[0], original.Objects[0]);
    EXPECT_NE(back.Objects[0], changed.Objects[0]);
    EXPECT_EQ(back.Objects[2], both.Objects[2]);
    EXPECT_EQ(UndoMain.nItem, 0u);
}

// Object 4 shrinks from 50 vertices to 2 before undo, so the swap must not size the returning
// record by the object it replaces. Object 1 is selected only to make this a step over several
// objects, whose old state is kept in the undo file.
TEST_F(UndoTest, AStoredRecordLongerThanThePresentObjectComesBackWhole) {
    Append(*Kmd, 50, 30, QString());
    const TSnapshot big = Snapshot(*Kmd);
    Select({4, 1});
    PrepareObjectChange(0, 2);
    WithoutRecording([&] {
        UndoMakeObject(2, 31);
        ASSERT_TRUE(Kmd->SaveObject(4, false, false));
    });
    Undo::MakeUndo();
    EXPECT_EQ(Snapshot(*Kmd), big);
    ASSERT_TRUE(Kmd->GetObject(4, LMain, false));
    EXPECT_EQ(LMain.nItem, 50u);
}

TEST_F(UndoTest, ATruncatedUndoFileEndsTheSwapWithAReport) {
    Select({1, 2, 3});
    PrepareObjectChange(0, 3);
    WithoutRecording([&] { Change(*Kmd, 1, 256); Change(*Kmd, 2, 256); Change(*Kmd, 3, 256); });
    const TUndo& step = Act->aUndo[Act->ActUndo];
    const TSnapshot changed = Snapshot(*Kmd);
    // Cut into the second object's record.
    ASSERT_TRUE(QFile::resize(Undo::UndoFileName(), qint64(step.fUndoPos) + 4 + 40 + 56 + 4 * 8 + 30));
    // The cut keeps 4 + 40 + 56 + 4 * 8 = 132 bytes for object 1: its number, index entry, header
    // and four vertices. The 30 bytes after that end inside the index entry of object 2. Undo
    // therefore restores one object, reports the failure and leaves the other two as they were.
    Undo::MakeUndo();
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
    const TSnapshot after = Snapshot(*Kmd);
    EXPECT_NE(after.Objects[0], changed.Objects[0]);   // the whole first record came back
    EXPECT_EQ(after.Objects[1], changed.Objects[1]);
    EXPECT_EQ(after.Objects[2], changed.Objects[2]);
}

TEST_F(UndoTest, AStepWhoseRecordWasNotWrittenIsRefusedAndChangesNothing) {
    // With the file gone the old state cannot be written, and the step is marked as broken instead
    // of being left out.
    Undo::DeleteUndoFile();
    Select({1, 2});
    PrepareObjectChange(0, 2);
    WithoutRecording([&] { Change(*Kmd, 1, 256); Change(*Kmd, 2, 256); });
    EXPECT_TRUE(Act->aUndo[Act->ActUndo].RecordBroken);
    // Drops any message shown while the step was stored, so the check at the end sees those from
    // undo alone.
    ZelkTest::ResetBoxes();
    const TSnapshot changed = Snapshot(*Kmd);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(Snapshot(*Kmd), changed);
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
}

TEST_F(UndoTest, MoveStepsSkipObjectsThatAreNoLongerLive) {
    Undo::StoreUndo(0, 0, 0, 0);
    Select({1, 2});
    Undo::StoreUndo(Undo::u_MoveMulti, 0, 2560, 0);
    WithoutRecording([&] {
        for (uint32_t l : {1u, 2u}) {
            ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
            LMain.Shift(2560, 0, false);
            ASSERT_TRUE(Kmd->SaveObject(l, false, false));
        }
        // Done with recording off, so the step still lists object 2. Undo must shift object 1 back
        // and neither touch nor revive object 2.
        Kmd->DeleteObject(2);   // gone without a step of its own
    });
    const TSnapshot moved = Snapshot(*Kmd);
    Undo::MakeUndo();
    const TSnapshot back = Snapshot(*Kmd);
    // Objects 1 and 3 remain. The second entry is object 3, which was never selected and must not
    // move.
    ASSERT_EQ(back.Objects.size(), 2u);
    EXPECT_NE(back.Objects[0], moved.Objects[0]);
    EXPECT_EQ(back.Objects[1], moved.Objects[1]);
    EXPECT_FALSE(Kmd->Entry(2)->IsLive());
}

// A deleted object stays in the work file so that undo can bring it back. The wiping is therefore
// done on the copy, and the work file must keep its bytes.
TEST_F(UndoTest, SavedMapHoldsNoTraceOfDeletedObjectsWhileUndoStillRestoresThem) {
    Append(*Kmd, 2, 40, QStringLiteral("SecretCabin"));
    Kmd->FlushWork();
    const TSnapshot before = Snapshot(*Kmd);
    Undo::StoreUndo(0, 0, 0, 0);
    Kmd->DeleteObject(4);
    const QString saved = Folder.File(QStringLiteral("saved.kmd"));
    ASSERT_TRUE(Kmd->WorkFile.CopyTo(saved));
    ASSERT_TRUE(Kmd->WipeUndoDataInSavedCopy(saved));

    QFile work(Kmd->WorkFile.FileName());
    ASSERT_TRUE(work.open(QIODevice::ReadOnly));
    QFile copy(saved);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray workBytes = work.readAll(), savedBytes = copy.readAll();
    const QString secret = QStringLiteral("SecretCabin");
    // Searches for the text both as UTF-16 and as UTF-8, so the result does not depend on how the
    // file stores it.
    const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
    const bool inWork = workBytes.contains(utf16) || workBytes.contains(secret.toUtf8());
    EXPECT_TRUE(inWork);   // the search would find it
    EXPECT_FALSE(savedBytes.contains(utf16));
    EXPECT_FALSE(savedBytes.contains(secret.toUtf8()));

    TKmd* again = nullptr;
    ASSERT_TRUE(OpenKmd(saved, saved, true, false, again, true));
    // The index entry stays in the copy, marked as deleted, so the numbers of the other objects do
    // not shift.
    EXPECT_EQ(again->Entry(4)->Status, isDeleted);
    EXPECT_TRUE(again->Entry(3)->IsLive());
    // Undo has to act on the work map again, not on the copy that was just opened.
    SetCurrentKmd(Kmd);

    Undo::MakeUndo();
    EXPECT_EQ(Snapshot(*Kmd), before);
}

TEST_F(UndoTest, EachProcessGetsItsOwnFileAndLeavesRunningOnesAlone) {
    const QDir dir(UndoFolder);
    const QString mine = Undo::UndoFileName();
    EXPECT_TRUE(mine.endsWith(QStringLiteral("zelk_undo0000.tmp")));
    EXPECT_EQ(QFileInfo(UndoFolder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Another running instance holds its file; a crashed one left one behind.
    const QString held = dir.filePath(QStringLiteral("zelk_undo0001.tmp"));
    const QString stale = dir.filePath(QStringLiteral("zelk_undo0007.tmp"));
    // The lock on the open file, not the file's existence, marks an instance as running. The stale
    // file below has no lock and may be removed.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    QFile f(stale);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // A second process starting now.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The parent still holds 0000 and fd holds 0001, so the child must settle on 0002 and sweep
    // away the unlocked 0007.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit: a normal return would run the fixture's clean-up and
    // delete the folder the parent still uses.
    if (child == 0) {
        ::close(pipeFds[0]);
        const bool ok = Undo::CreateUndoFile(UndoFolder);
        const QByteArray name = ok ? QFile::encodeName(Undo::UndoFileName()) : QByteArray("failed");
        [[maybe_unused]] const ssize_t w = ::write(pipeFds[1], name.constData(), size_t(name.size()));
        ::_exit(0);   // no clean-up: its file stays for the check below
    }
    ::close(pipeFds[1]);
    char buffer[4096] = {};
    // The parent's write end is closed before this, so a child that dies without writing gives 0
    // here instead of a read that waits forever.
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer - 1);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_GT(got, 0);
    const QString theirs = QFile::decodeName(QByteArray(buffer, int(got)));
    EXPECT_TRUE(theirs.endsWith(QStringLiteral("zelk_undo0002.tmp"))) << theirs.toStdString();
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(held));
    EXPECT_FALSE(QFile::exists(stale));
    ::close(fd);

    // The file goes when the program ends.
    Undo::DeleteUndoFile();
    // The new file can be called 0000 again because this one has just been removed. Files 0001 and
    // 0002 survived until now, and creating the new file sweeps them.
    EXPECT_FALSE(QFile::exists(mine));
    EXPECT_TRUE(Undo::CreateUndoFile(UndoFolder));
    // Unlocked by now: the child's and the released holder's files are swept.
    EXPECT_FALSE(QFile::exists(theirs));
    EXPECT_FALSE(QFile::exists(held));
    EXPECT_TRUE(Undo::UndoFileName().endsWith(QStringLiteral("zelk_undo0000.tmp")));
    Undo::TruncateUndoFile();
    EXPECT_EQ(Undo::UndoFileSize(), 0u);
}

// A whole-map step writes each object as a full read of it gives it back,
// however the work file holds it: flags no stored object keeps, the index's
// colour, strings whose stored bytes do not pack back the same.
// The copy-all record of every live object as full reads give them.
std::vector<char> RecordsAsRead(TKmd& kmd)
{
    // Builds the expected bytes independently of the code under test: for each live object its
    // number (4 bytes), index entry (40), header (56) and the used vertex data, all in ascending
    // order of number.
    std::vector<char> expected;
    auto put = [&expected](const void* p, size_t n) {
        expected.insert(expected.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
    };
    TZelkObject o;
    for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
        if (!kmd.Entry(l)->IsLive())
            continue;
        // A copy, so the length adjusted below does not reach the map's own index.
        TObjectIndex e = *kmd.Entry(l);
        EXPECT_TRUE(kmd.GetObject(l, o, false));
        EXPECT_TRUE(o.AllStringsToPoly());
        const uint32_t bytes = 56 + 8 * o.GetUsedPolyLength();
        // Length is raised to fit but never lowered. Four vertices without strings need 56 + 4 * 8
        // = 88 bytes; if the entry says 120, it stays 120 and 32 zero bytes follow the data.
        e.Len = std::max(e.Len, bytes);
        const int32_t n = int32_t(l);
        put(&n, 4);
        put(&e, 40);
        put(&o.Header(), 56);
        put(o.Poly.data(), bytes - 56);
        expected.resize(expected.size() + (e.Len - bytes));
    }
    // Four zero bytes end the record. They cannot be mistaken for an object, as numbers start at
    // 1.
    expected.resize(expected.size() + 4);
    return expected;
}

// Reads from the step's position to the end of the file, so it is right just for the newest record
// and must be called before anything else is stored. A failure gives an empty array, which the
// callers' size checks catch.
QByteArray StepRecord(const TUndo& step)
{
    QFile file(Undo::UndoFileName());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(step.fUndoPos)))
        return {};
    return file.readAll();
}

TEST_F(UndoTest, AWholeMapStepRecordsEachObjectAsReadingItGives) {
    UndoMakeObject(5, 10);
    LMain.Poly[0].y |= HoleFlag;
    LMain.Poly[3].x |= Bez1Flag;
    LMain.Poly[4].x |= Bez1Flag;
    LMain.ObjectString = QStringLiteral("obj\tn1");
    LMain.DatabaseString = QStringLiteral("db\tk7");
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    Append(*Kmd, 3, 11);
    // Changed in the index entry alone, so a copy of the stored object bytes would miss it while a
    // full read picks it up.
    Kmd->Entry(5)->Color = 7;
    UndoMakeObject(4, 12);
    LMain.ObjectString = QStringLiteral("spaces  ");
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isHidden, false, false));
    UndoMakeObject(4, 13);
    LMain.ObjectString = QStringLiteral("tail");
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    const TObjectIndex tail = *Kmd->Entry(7);
    const char16_t stray = u'x';
    // Puts a stray character into the string area of object 7, past the end of "tail": 56 header
    // bytes, 4 * 8 for the vertices, then 20 characters of 2 bytes. Reading ignores it, so the
    // step must not copy it either.
    ASSERT_TRUE(Kmd->WorkFile.WriteAt(tail.Pos + 56 + 4 * 8 + 2 * 20, &stray, 2));
    Append(*Kmd, 2, 14);
    Kmd->DeleteObject(8);

    const std::vector<char> expected = RecordsAsRead(*Kmd);

    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndo(Undo::u_SaveAll, 0, 0, 0);
    const TUndo& step = Act->aUndo[Act->ActUndo];
    ASSERT_FALSE(step.RecordBroken);
    const QByteArray record = StepRecord(step);
    ASSERT_EQ(size_t(record.size()), expected.size());
    EXPECT_EQ(std::memcmp(record.data(), expected.data(), expected.size()), 0);

    // A step over a selection of all of them records the same.
    for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
        if (Kmd->Entry(l)->IsLive())
            ObjectIteration::ToggleObjectSelection(l);
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndo(Undo::u_SaveMulti, 0, 0, 0);
    ObjectIteration::DeselectAllObjects();
    const TUndo& multi = Act->aUndo[Act->ActUndo];
    ASSERT_FALSE(multi.RecordBroken);
    const QByteArray selected = StepRecord(multi);
    ASSERT_EQ(size_t(selected.size()), expected.size());
    EXPECT_EQ(std::memcmp(selected.data(), expected.data(), expected.size()), 0);

    // And so does the step a pass over the selection fills as it reads each object.
    const TMainObjectIndex keepOld = OldMainObjectIndex;
    // The pass below prepares a change that no save ever completes, so both globals are kept here
    // and put back afterwards.
    const bool keepPrepared = ObjectChangePrepared;
    std::vector<uint32_t> list;
    for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
        if (Kmd->Entry(l)->IsLive()) {
            ObjectIteration::ToggleObjectSelection(l);
            list.push_back(l);
        }
    // Opens the step without reading the objects. Each one is then handed over as it is read, and
    // StoreUndoSaveAllEnd finishes the record; the list is ascending, which the byte comparison
    // depends on.
    PrepareSelectionChangeAsRead(list);
    for (const uint32_t l : list) {
        ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
        Undo::StoreUndoSaveAllObject(*Kmd, l, LMain);
    }
    Undo::StoreUndoSaveAllEnd();
    ObjectIteration::DeselectAllObjects();
    OldMainObjectIndex = keepOld;
    ObjectChangePrepared = keepPrepared;
    const TUndo& asRead = Act->aUndo[Act->ActUndo];
    EXPECT_EQ(asRead.Code, Undo::u_SaveMulti);
    ASSERT_FALSE(asRead.RecordBroken);
    const QByteArray passed = StepRecord(asRead);
    ASSERT_EQ(size_t(passed.size()), expected.size());
    EXPECT_EQ(std::memcmp(passed.data(), expected.data(), expected.size()), 0);

    // Undo records what it replaces the same way: nothing changed, so the
    // record it swaps in holds the same bytes.
    const int32_t slot = Act->ActUndo;
    Undo::MakeUndo();
    const QByteArray swapped = StepRecord(Act->aUndo[slot]);
    ASSERT_EQ(size_t(swapped.size()), expected.size());
    EXPECT_EQ(std::memcmp(swapped.data(), expected.data(), expected.size()), 0);
}

// A step of many megabytes, written buffer by buffer, holds the same bytes,
// whether the step reads the map itself or a pass hands it each object;
// Undo brings back all.
TEST_F(UndoTest, AManyMegabyteWholeMapStepHoldsEveryRecordInOrder) {
    // Each object takes at least 4 + 40 + 56 + 40 * 8 = 420 bytes, so 24000 of them give about 10
    // million, above the 8 MB (8388608 bytes) asserted below.
    constexpr uint32_t Objects = 24000;
    for (uint32_t k = 0; k < Objects; ++k) {
        UndoMakeObject(40, int32_t(k % 5000));
        if (k % 7 == 0)
            LMain.ObjectString = QStringLiteral("n%1").arg(k);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    // Leaves a gap in the numbers, which both ways of recording have to skip.
    Kmd->DeleteObject(100);
    const std::vector<char> expected = RecordsAsRead(*Kmd);
    ASSERT_GT(expected.size(), size_t(8) << 20);
    const auto shapes = [this] {
        std::vector<std::pair<uint32_t, std::vector<TPoint>>> all;
        TZelkObject o;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (Kmd->Entry(l)->IsLive() && Kmd->GetObject(l, o, false))
                all.emplace_back(l, std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem));
        return all;
    };
    const auto before = shapes();

    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndo(Undo::u_SaveAll, 0, 0, 0);
    // Has to be read before the next step is stored, because StepRecord runs to the end of the
    // file.
    const QByteArray stored = StepRecord(Act->aUndo[Act->ActUndo]);
    ASSERT_FALSE(Act->aUndo[Act->ActUndo].RecordBroken);
    ASSERT_EQ(size_t(stored.size()), expected.size());
    EXPECT_EQ(std::memcmp(stored.data(), expected.data(), expected.size()), 0);

    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndoSaveAllBegin();
    const TUndo& passStep = Act->aUndo[Act->ActUndo];
    const uint64_t passAt = passStep.fUndoPos;
    // SaveObject must not add steps while the record is open. Handing over objects still works
    // with recording off.
    Undo::UndoEnabled = false;
    for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
        if (Kmd->GetObjectIndex(l, false) && Kmd->GetObject(l, LMain, false)) {
            // Goes before the shift, since LMain must still hold the old state when it is
            // recorded.
            Undo::StoreUndoSaveAllObject(*Kmd, l, LMain);
            LMain.Shift(2560, 0, false);
            Kmd->SaveObject(l, false, false);
        }
    Undo::StoreUndoSaveAllEnd();
    Undo::UndoEnabled = true;
    ASSERT_FALSE(passStep.RecordBroken);
    const QByteArray passed = StepRecord(passStep);
    // The step must still point to where its record began, however many buffers were written in
    // between.
    ASSERT_EQ(passStep.fUndoPos, passAt);
    ASSERT_EQ(size_t(passed.size()), expected.size());
    EXPECT_EQ(std::memcmp(passed.data(), expected.data(), expected.size()), 0);

    ASSERT_NE(shapes(), before);
    Undo::MakeUndo();
    EXPECT_EQ(shapes(), before);
}

namespace {

// A symbol-set step takes the colour tables back only when it was stored with
// them: an import's colours go with its Undo, while a colour added after a
// symbol edit stays when that edit is undone. Redo brings the import's back.
TEST_F(UndoTest, ASymbolSetStepTakesColoursBackOnlyWhenStoredWithThem) {
    // Inserts at position 0, which is why the loop below can remove leftovers by deleting entry 0.
    const auto addColor = [this](const char* name, int number) {
        Kmd->Colors->InsertColor(0, MakeColorString(QString::fromLatin1(name), number, 0, 100, 0, 0, false, 100));
    };
    const int before = Kmd->ColorList.Count();
    const struct { const char* What; uint32_t Index; int AfterUndo; } cases[] = {
        {"stored with the colours", Undo::SymbolSetWithColors, before},
        {"stored without them", 0, before + 1},
    };
    int number = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        while (Kmd->ColorList.Count() > before)
            Kmd->ColorList.Delete(0);
        // Brings the stored colour table in line with the list before the step is taken. The test
        // later checks the list in memory and the table in the file separately.
        ASSERT_TRUE(Kmd->SavePStringList(Kmd->ColorList, ColorRecType));
        Undo::ClearUndo();
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_SymbolSet, c.Index, 0, 0);
        addColor("Brought", ++number);
        ASSERT_EQ(Kmd->ColorList.Count(), before + 1);
        Undo::MakeUndo();
        EXPECT_EQ(Kmd->ColorList.Count(), c.AfterUndo);
        TNumStringList stored;
        ASSERT_TRUE(Kmd->LoadPStringList(stored, ColorRecType));
        EXPECT_EQ(stored.Count(), c.AfterUndo);
        // Both cases end at one colour more: in the first, redo brings it back; in the second,
        // undo had never removed it.
        Undo::MakeRedo();
        EXPECT_EQ(Kmd->ColorList.Count(), before + 1);
    }
}

}
