// The symbol tree's nodes: read from the stored strings, written back, the
// group ids, moving groups and the tree's height.
#include <gtest/gtest.h>

#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"
#include "symbols/SymBoxTree.h"

using SymBox::TTreeDrop;
using SymBox::TTreeNode;

namespace {

// The captions of the two fixed nodes that NodesFromStrings puts around the stored groups: All
// comes first with id -1 at level 0, Other comes last with id 0 at level 1.
const QString All = QStringLiteral("All"), Other = QStringLiteral("Other");

// Tabs separate the fields of a stored string. Writing them as | keeps the tables readable, so a
// group name passed through here cannot contain that character.
TNumStringList Strings(std::initializer_list<const char*> lines)
{
    TNumStringList list;
    for (const char* line : lines)
        list.Add(QString::fromLatin1(line).replace(QLatin1Char('|'), QLatin1Char('\t')));
    return list;
}

// "text:id:level" of each node.
QStringList Shape(const std::vector<TTreeNode>& nodes)
{
    QStringList out;
    for (const TTreeNode& n : nodes)
        out << QStringLiteral("%1:%2:%3").arg(n.Text).arg(n.Id).arg(n.Level);
    return out;
}

TEST(SymBoxTreeNodes, BuildFromStringsWithAndWithoutLevels)
{
    struct Case {
        const char* what;
        TNumStringList strings;
        QStringList shape;
        int messages;
    };
    // Without an i field the level follows from f and l: f1 goes one level deeper before its node,
    // l1 comes back up after it. A is at 1, A1 with f1 at 2, A2 with f0 stays at 2 and closes that
    // level with l1, so B is at 1 again. With i fields, Bad at 4 after a node at 2 is dropped, and
    // Zero is dropped for its id; together they cause one message.
    const Case cases[] = {
        {"nothing stored: the two fixed nodes", {}, {"All:-1:0", "Other:0:1"}, 0},
        {"levels given, a jump of two skipped, ids of 0 and below skipped",
         Strings({"All|g-1|e1|f1|l1|i0", "A|g1|e1|f1|l0|i1", "A1|g2|e0|f1|l1|i2", "Bad|g3|e0|f1|l1|i4",
                  "Zero|g0|e0|f0|l0|i1", "B|g4|e0|f0|l1|i1"}),
         {"All:-1:0", "A:1:1", "A1:2:2", "B:4:1", "Other:0:1"},
         1},
        {"no levels: a first child nests, a last child closes its level",
         Strings({"All|g-1|e1|f1|l1", "A|g1|e0|f1|l0", "A1|g2|e0|f1|l0", "A2|g3|e0|f0|l1", "B|g4|e0|f0|l1"}),
         {"All:-1:0", "A:1:1", "A1:2:2", "A2:3:2", "B:4:1", "Other:0:1"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes are counted per case, so those of the case before have to go first.
        ZelkTest::ResetBoxes();
        EXPECT_EQ(Shape(SymBox::NodesFromStrings(c.strings, All, Other)), c.shape);
        EXPECT_EQ(int(ZelkTest::ShownBoxes().size()), c.messages);
    }
    ZelkTest::ResetBoxes();
}

TEST(SymBoxTreeNodes, StringsSavedAndReloaded)
{
    const std::vector<TTreeNode> nodes = {{All, -1, 0, true},  {QStringLiteral("A"), 1, 1, true},
                                          {QStringLiteral("A1"), 2, 2, false}, {QStringLiteral("A2"), 3, 2, false},
                                          {QStringLiteral("B"), 4, 1, false}, {Other, 0, 1, false}};
    TNumStringList strings;
    EXPECT_EQ(SymBox::StringsFromNodes(nodes, false, Other, strings), 1);
    ASSERT_EQ(strings.Count(), 5);   // the other-symbols node is not stored
    EXPECT_EQ(strings.Strings(1), QStringLiteral("A\tg1\te1\tf1\tl0\ti1"));
    EXPECT_EQ(strings.Strings(3), QStringLiteral("A2\tg3\te0\tf0\tl1\ti2"));
    const std::vector<TTreeNode> back = SymBox::NodesFromStrings(strings, All, Other);
    EXPECT_EQ(Shape(back), Shape(nodes));
    EXPECT_TRUE(back[0].Expanded);
    EXPECT_TRUE(back[1].Expanded);
    EXPECT_FALSE(back[2].Expanded);

    // Without duplicates the first node of a name stays.
    std::vector<TTreeNode> twice = nodes;
    // B at level 1 takes the name of A1 at level 2, so names are compared across levels. Saving
    // then keeps All, A, A1 and A2; the count of 4 also shows that the list is started afresh, not
    // added to the five strings it held.
    twice[4].Text = QStringLiteral("A1");
    EXPECT_TRUE(SymBox::HasGroupDuplicates(twice));
    EXPECT_FALSE(SymBox::HasGroupDuplicates(nodes));
    SymBox::StringsFromNodes(twice, true, Other, strings);
    EXPECT_EQ(strings.Count(), 4);
}

TEST(SymBoxTreeNodes, TheTwoHundredAndFiftyFirstGroupIsRefused)
{
    std::vector<TTreeNode> nodes = {{All, -1, 0, false}, {Other, 0, 1, false}};
    EXPECT_EQ(SymBox::FreeSymbolTreeGroupId(nodes), 1);
    // The lowest unused id is handed out, so the gap at 3 wins over 5. Inserting before end() - 1
    // keeps the other-symbols node last.
    for (int id : {1, 2, 4})
        nodes.insert(nodes.end() - 1, TTreeNode{QStringLiteral("G"), id, 1, false});
    EXPECT_EQ(SymBox::FreeSymbolTreeGroupId(nodes), 3);
    for (int id = 3; id <= 250; ++id)
        if (id != 4)
            nodes.insert(nodes.end() - 1, TTreeNode{QStringLiteral("G"), id, 1, false});
    ZelkTest::ResetBoxes();
    // 0 is the id of the other-symbols node, so no group can have it and it can stand for a
    // refusal.
    EXPECT_EQ(SymBox::FreeSymbolTreeGroupId(nodes), 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("limited to 250")));
    ZelkTest::ResetBoxes();
}

TEST(SymBoxTreeNodes, GroupsMoveByTheDropRules)
{
    // All, A (A1, A2), B, Other.
    const std::vector<TTreeNode> start = {{All, -1, 0, true},
                                          {QStringLiteral("A"), 1, 1, true},
                                          {QStringLiteral("A1"), 2, 2, false},
                                          {QStringLiteral("A2"), 3, 2, false},
                                          {QStringLiteral("B"), 4, 1, false},
                                          {Other, 0, 1, false}};
    struct Case {
        const char* what;
        int dragged, target;
        TTreeDrop where;
        QStringList shape;   // empty: refused
    };
    // dragged and target are positions in start, with -1 for no target. OnItem makes the group the
    // last child of its target; Indent puts it in front of the target at the target's level. A
    // subtree shifts with its group: A goes from level 1 to 2, so A1 goes from 2 to 3.
    const Case cases[] = {
        {"A onto B: its last child, subtree along", 1, 4, TTreeDrop::OnItem,
         {"All:-1:0", "B:4:1", "A:1:2", "A1:2:3", "A2:3:3", "Other:0:1"}},
        {"B on A1's indent: before it", 4, 2, TTreeDrop::Indent,
         {"All:-1:0", "A:1:1", "B:4:2", "A1:2:2", "A2:3:2", "Other:0:1"}},
        {"A2 onto nothing: last group at level 1", 3, -1, TTreeDrop::Nowhere,
         {"All:-1:0", "A:1:1", "A1:2:2", "B:4:1", "A2:3:1", "Other:0:1"}},
        {"onto itself", 1, 1, TTreeDrop::OnItem, {}},
        {"into its own subtree", 1, 2, TTreeDrop::OnItem, {}},
        {"onto its parent's item", 2, 1, TTreeDrop::OnItem, {}},
        {"onto the top node", 4, 0, TTreeDrop::OnItem, {}},
        {"onto the other-symbols node", 4, 5, TTreeDrop::OnItem, {}},
        {"the other-symbols node dragged", 5, 4, TTreeDrop::Indent, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TTreeNode> nodes = start;
        // A row with an empty shape expects false here, and the next check then requires the nodes
        // to be unchanged.
        EXPECT_EQ(SymBox::MoveGroup(nodes, c.dragged, c.target, c.where), !c.shape.isEmpty());
        EXPECT_EQ(Shape(nodes), c.shape.isEmpty() ? Shape(start) : c.shape);
    }
}

TEST(SymBoxTreeNodes, HeightFromTheRowsOrTheStoredOne)
{
    struct Case {
        const char* what;
        int p, shown, panel;
        int height;
        bool storeAgain;
    };
    // p is the stored height, 0 for none. Without one, 40 rows would need 6 + 16 × 40 = 646, so
    // the height is cut to the 225 that a panel of 300 leaves. A stored 490 is more than 500 - 45
    // - 30 = 425, so 27 is used instead and StoreAgain is set.
    const Case cases[] = {
        {"rows", 0, 3, 500, 6 + 16 * 3, false},
        {"panel lower than the rows", 0, 40, 300, 300 - 45 - 30, false},
        {"stored", 120, 3, 500, 120, false},
        {"stored higher than the panel", 490, 3, 500, 27, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SymBox::TTreeHeight h = SymBox::SymTreeHeight(c.p, c.shown, c.panel, 6, 16, 22, 30, 45);
        EXPECT_EQ(h.Height, c.height);
        EXPECT_EQ(h.StoreAgain, c.storeAgain);
    }
    // Rows under a collapsed node do not show.
    const std::vector<TTreeNode> nodes = {{All, -1, 0, true}, {QStringLiteral("A"), 1, 1, false},
                                          {QStringLiteral("A1"), 2, 2, false}, {Other, 0, 1, false}};
    // The collapsed A hides only A1; Other has level 1 and hangs under All, so three nodes count.
    EXPECT_EQ(SymBox::ShownNodeCount(nodes), 3);
}

}
