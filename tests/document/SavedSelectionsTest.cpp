// Saved selections: free index and name, the limit, counting and reloading
// with deleted and unreadable indices, and the edit list's renaming.
#include "document/CheckFixture.h"

#include "document/SaveSelection.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"

using namespace CheckTest;
using namespace ObjectIteration;

namespace {

// Six lines form the map of each test, and most tests save selections of them through
// SaveSelection::Command. The results are read from Kmd->SelectionList, whose records are
// tab-separated: the name, then n with the selection's index, then o with the object indices.
class SavedSelections : public TCheckFixture {
protected:
    // The lines stand side by side at x = 0 to 5 and get the object indices 1 to 6, which the
    // tests use as plain numbers.
    void SetUp() override
    {
        TCheckFixture::SetUp();
        for (int k = 0; k < 6; ++k)
            AddObject(-1, otLine, {{double(k), 0}, {double(k), 5}});
    }
    // Hooks outlive a test, while their lambdas capture its local variables by reference. Clearing
    // them keeps a later test from calling into a dead stack frame.
    void TearDown() override
    {
        SaveSelection::Hooks() = {};
        TCheckFixture::TearDown();
    }
    // Toggling selects an object only if it is not selected yet, hence the clearing first. An
    // index given twice would end up unselected.
    void Select(std::initializer_list<uint32_t> list)
    {
        DeselectAllObjects();
        for (uint32_t l : list)
            ToggleObjectSelection(l);
    }
    // Takes the zero-based position in the list, not the n index: after three saves, position 0
    // holds n1.
    QString Stored(int i) { return Kmd->SelectionList.Strings(i); }
};

TEST_F(SavedSelections, IndexAndNameTakeTheLowestFreeOnes)
{
    Select({1, 3, 5});
    EXPECT_EQ(SaveSelection::Command(false, false, QStringLiteral("Roads")), 1);
    EXPECT_EQ(SaveSelection::Command(false, false, QStringLiteral("Roads")), 2);
    EXPECT_EQ(SaveSelection::Command(false, false, QStringLiteral("Roads")), 3);
    ASSERT_EQ(Kmd->SelectionList.Count(), 3);
    EXPECT_EQ(Stored(0), QStringLiteral("Roads\tn1\to;1;3;5;"));
    EXPECT_EQ(GetFirstField(Stored(1)), QStringLiteral("Roads 2"));
    EXPECT_EQ(GetFirstField(Stored(2)), QStringLiteral("Roads 3"));
    // The gap a deleted selection leaves is used again.
    Kmd->SelectionList.Delete(0);
    // Indices 2 and 3 remain in the list, so the lowest unused one is 1, not 4.
    EXPECT_EQ(SaveSelection::GetNextFreeSelectionIndex(*Kmd), 1);
    // The list was stored with the map: it reads back as saved.
    TNumStringList back;
    // The deletion above changed the list in memory alone. The stored list dates from the third
    // save, so it still has three entries.
    ASSERT_TRUE(Kmd->LoadPStringList(back, 19));
    EXPECT_EQ(back.Count(), 3);
}

TEST_F(SavedSelections, TheDialogsNameIsTrimmedAndAnEmptyOneIsTheUntranslatedDefault)
{
    struct Case { const char* typed; bool ok; const char* stored; };
    const Case cases[] = {
        {"  Fences ", true, "Fences"},
        {"   ", true, "Selection 2"},
        {"ignored", false, nullptr},
    };
    QString offered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        // Stands in for the dialog: the name arrives as the suggestion and leaves as the typed
        // text, and false means cancelled. It is set anew in each pass because it captures that
        // pass's variables.
        SaveSelection::Hooks().AskName = [&](QString& name) {
            offered = name;
            name = typed;
            return c.ok;
        };
        Select({2, 4});
        const int before = Kmd->SelectionList.Count();
        const int32_t k = SaveSelection::Command(false, true, QString());
        // The list has no gaps here, so its count plus one is the next free index: with one entry
        // stored, "Selection 2" is offered.
        EXPECT_EQ(offered, QStringLiteral("Selection ") + QString::number(before + 1));
        if (!c.ok) {
            EXPECT_EQ(k, 0);
            EXPECT_EQ(Kmd->SelectionList.Count(), before);
            // Nothing was appended, so there is no entry at position before to read.
            continue;
        }
        EXPECT_EQ(GetFirstField(Stored(before)), QString::fromUtf8(c.stored));
    }
}

TEST_F(SavedSelections, CountingAndReloadingSkipWhatNoLongerNamesAnObject)
{
    Kmd->DeleteObject(2);
    // Of these fields, 2 is deleted, x1 is no number, one is empty, 99 lies beyond the six objects
    // and -1 is negative. That leaves 3 and 5, a count of 2.
    Kmd->SelectionList.Add(QStringLiteral("Mixed\tn4\to;2;x1;3;;99;5;-1;"));
    Kmd->SelectionList.Add(QStringLiteral("Gone\tn7\to;2;"));
    EXPECT_EQ(SelectionSys::GetNumberOfObjects(4), 2u);
    EXPECT_EQ(SelectionSys::GetNumberOfObjects(7), 0u);
    // No selection has index 8. It counts 0, just like index 7, whose one object is deleted.
    EXPECT_EQ(SelectionSys::GetNumberOfObjects(8), 0u);
    QString name;
    std::vector<uint32_t> listed;
    ASSERT_TRUE(ReloadSelection::SelectSaved(4, name, listed));
    EXPECT_EQ(name, QStringLiteral("Mixed"));
    // The first listed object was deleted: the list starts with the next one.
    EXPECT_EQ(listed, (std::vector<uint32_t>{3, 5}));
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{3, 5}));
    EXPECT_EQ(EditSelection::RowText(Stored(1)), QStringLiteral("Gone  (0 ") + s_Objects + QLatin1Char(')'));
}

TEST_F(SavedSelections, FiftyThousandObjectsAreSavedOneMoreIsRefused)
{
    {
        TKmd::TObjectBatch batch(*Kmd);
        // The six lines of SetUp count too, so 49,995 points are added to reach 50,001 objects.
        while (Kmd->nIndex < SaveSelection::MaxObjects + 1)
            AddObject(-1, otPoint, {{1, 1}});
    }
    for (const uint32_t count : {SaveSelection::MaxObjects, SaveSelection::MaxObjects + 1}) {
        SCOPED_TRACE(count);
        DeselectAllObjects();
        for (uint32_t l = 1; l <= count; ++l)
            ToggleObjectSelection(l);
        // Boxes are collected across commands. Without the reset, the size check below could count
        // older ones.
        ZelkTest::ResetBoxes();
        const int before = Kmd->SelectionList.Count();
        const int32_t k = SaveSelection::Command(false, false, QStringLiteral("Big"));
        if (count <= SaveSelection::MaxObjects) {
            EXPECT_GT(k, 0);
            EXPECT_EQ(SelectionSys::GetNumberOfObjects(k), count);
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        } else {
            EXPECT_EQ(k, 0);
            EXPECT_EQ(Kmd->SelectionList.Count(), before);
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("50001")));
            // An ordinary limit of the user's selection, no internal error.
            EXPECT_FALSE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("Internal")));
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("50001 objects are selected. A saved")))
                << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        }
    }
}

TEST_F(SavedSelections, SavingWithReloadListsTheObjectsAgain)
{
    int32_t reloaded = 0;
    // The hook receives the index of the selection just saved, the same number that Command
    // returns.
    SaveSelection::Hooks().Reload = [&](int32_t k) { reloaded = k; };
    Select({1, 6});
    const int32_t k = SaveSelection::Command(true, false, QStringLiteral("Crossings"));
    EXPECT_EQ(reloaded, k);
}

TEST_F(SavedSelections, RenamingKeepsTheOtherFieldsAndAnEmptyNameTakesTheInterfaceString)
{
    TNumStringList copy;
    copy.Add(QStringLiteral("Old\tn3\to;1;"));
    EditSelection::Rename(copy, 0, QStringLiteral(" New "));
    EXPECT_EQ(copy.Strings(0), QStringLiteral("New\tn3\to;1;"));
    EditSelection::Rename(copy, 0, QString());
    // The number comes from the field n3, not from list position 0. The word is the translated
    // s_Selection, unlike the fixed English default used when saving.
    EXPECT_EQ(copy.Strings(0), s_Selection + QStringLiteral(" 3\tn3\to;1;"));
    // The document keeps its list until the edit is confirmed.
    Kmd->SelectionList.Add(QStringLiteral("Kept\tn1\to;2;"));
    TNumStringList empty;
    EXPECT_EQ(Kmd->SelectionList.Count(), 1);
    // Store replaces the whole list of the document, so an empty list removes the entry "Kept".
    ASSERT_TRUE(EditSelection::Store(*Kmd, empty));
    EXPECT_EQ(Kmd->SelectionList.Count(), 0);
}

}
