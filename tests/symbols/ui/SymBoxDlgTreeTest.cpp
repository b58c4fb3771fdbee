// The symbol box's tree of groups on a map: built from the stored strings,
// a collapsed group shown, groups made and deleted through the tree's menu.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTreeWidget>

#include "foundation/StringX.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/ui/SymBoxDlg.h"
#include "symbols/ui/SymBoxDlgTree.h"
#include "symbols/ui/SymbolDlgFixture.h"

namespace {

// Sets up a map with three point symbols and a small stored tree, then opens the symbol box on it.
// The tests drive the tree through its widget and menu functions and compare what it shows with
// the strings and group ids kept in the map.
class SymBoxTreeDialog : public ZelkTest::TSymbolDlgFixture {
protected:
    void SetUp() override
    {
        TSymbolDlgFixture::SetUp();
        // The two names are globals, so their old values are kept here and put back in TearDown.
        SavedAll = s_AllSymbols;
        SavedOther = s_OtherSymbols;
        s_AllSymbols = QStringLiteral("All");
        s_OtherSymbols = QStringLiteral("Other");
        for (int32_t n : {1000, 2000, 3000}) {
            const QByteArray b = SymTest::PointSymbol(n, {});
            AddSymbol(std::vector<uint8_t>(b.begin(), b.end()));
        }
        // A (id 1) with its subgroup A1 (id 2), and B (id 3); symbol 1 in A, 2 in A1 and B.
        TSymbols& s = *Kmd->Symbols;
        // In each string g is the group id, e the expanded state and i the level. No string is
        // stored for Other, although the tree shows it.
        for (const char* line : {"All\tg-1\te1\tf1\tl1\ti0", "A\tg1\te1\tf1\tl0\ti1", "A1\tg2\te0\tf1\tl1\ti2",
                                 "B\tg3\te0\tf0\tl1\ti1"})
            s.SymTreeList.Add(QString::fromLatin1(line));
        s.SymList.GetSym(0)->AddSymbolTreeGroup(1);
        s.SymList.GetSym(1)->AddSymbolTreeGroup(2);
        s.SymList.GetSym(1)->AddSymbolTreeGroup(3);
        SetBoolField(Kmd->DisplayPar, QLatin1Char('t'), true);
        InstallSymBox(nullptr);
        Box = &SymBoxDlg();
        Box->PpiOverride = 96;
        Box->resize(120, 400);
        Box->ResizeSymbolBox();
    }
    void TearDown() override
    {
        // The box goes first, while the map it shows still exists; the base class ends last.
        UninstallSymBox();
        s_AllSymbols = SavedAll;
        s_OtherSymbols = SavedOther;
        TSymbolDlgFixture::TearDown();
    }
    QStringList Texts() const
    {
        // Each node becomes text and level, as in "A1:2". A group without a name gives ":2".
        QStringList out;
        for (const SymBox::TTreeNode& n : SymBoxTree::TreeNodes(*Box))
            out << QStringLiteral("%1:%2").arg(n.Text).arg(n.Level);
        return out;
    }
    void Select(int node)
    {
        // Nodes are counted from 0, parents before their children: at the start 0 is All, 1 A, 2
        // A1, 3 B and 4 Other. The number must be that of an existing node.
        QTreeWidgetItem* item = Box->SymTree->topLevelItem(0);
        std::vector<QTreeWidgetItem*> all;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
            all.push_back(i);
            for (int c = 0; c < i->childCount(); ++c)
                walk(i->child(c));
        };
        walk(item);
        Box->SymTree->setCurrentItem(all[size_t(node)]);
    }
    static void Settle() { QCoreApplication::processEvents(); }

    TSymBoxDlg* Box = nullptr;
    QString SavedAll, SavedOther;
};

TEST_F(SymBoxTreeDialog, BuiltFromTheStoredStringsAndACollapsedGroupIsShown)
{
    EXPECT_EQ(Texts(), (QStringList{"All:0", "A:1", "A1:2", "B:1", "Other:1"}));
    // Qt reports a child as not visible while its parent is hidden, so the tree is only judged
    // when the box itself shows.
    EXPECT_TRUE(Box->SymTree->isVisible() || !Box->isVisible());
    QTreeWidgetItem* a = Box->SymTree->topLevelItem(0)->child(0);
    ASSERT_TRUE(a->isExpanded());
    a->setExpanded(false);
    Settle();
    EXPECT_EQ(Kmd->Symbols->SymTreeGroup, 1);
    // Only symbol 1 counts: symbol 2 is in subgroup A1 and in B, not in A itself.
    EXPECT_EQ(SymBox::ShownCount(*Kmd->Symbols), 1);
    // The new expansion state is stored.
    EXPECT_EQ(Kmd->Symbols->SymTreeList.Strings(1), QStringLiteral("A\tg1\te0\tf1\tl0\ti1"));
}

TEST_F(SymBoxTreeDialog, GroupsMadeAndDeletedThroughTheMenu)
{
    Select(3);   // B
    SymBoxTree::NewSubgroup(*Box);
    Settle();
    EXPECT_EQ(Texts(), (QStringList{"All:0", "A:1", "A1:2", "B:1", ":2", "Other:1"}));
    EXPECT_EQ(Kmd->Symbols->SymTreeGroup, 4);   // the smallest free id, now shown
    Select(0);
    SymBoxTree::NewSubgroup(*Box);
    Settle();
    EXPECT_EQ(Texts().value(5), QStringLiteral(":1"));   // top level, before the other symbols

    // Deleting A takes its id and A1's from every symbol.
    Select(1);
    SymBoxTree::DeleteGroup(*Box);
    Settle();
    // Both unnamed groups stay, since neither was below A.
    EXPECT_EQ(Texts(), (QStringList{"All:0", "B:1", ":2", ":1", "Other:1"}));
    const TSymList& list = Kmd->Symbols->SymList;
    EXPECT_EQ(list.GetSym(0)->GetFirstSymbolTreeGroup(), 0);
    // Symbol 2 loses id 2 but keeps B, which is now its first group. Symbol 1 was in A alone and
    // is left with 0, no group.
    EXPECT_EQ(list.GetSym(1)->GetFirstSymbolTreeGroup(), 3);
    EXPECT_FALSE(list.GetSym(1)->IsInSymbolTreeGroupNew(2));
}

}
