// SymBoxTree.cpp — the symbol tree's nodes and their stored strings.
#include "symbols/SymBoxTree.h"

#include <algorithm>
#include <set>

#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"

namespace SymBox {

// Builds a flat list in which each node is followed by its descendants, with Level giving the
// depth. The other functions here depend on that order, on the top node being first at level 0 and
// on the other-symbols node being last at level 1.
std::vector<TTreeNode> NodesFromStrings(const TNumStringList& strings, const QString& allText, const QString& otherText)
{
    std::vector<TTreeNode> nodes;
    nodes.push_back(TTreeNode{allText, -1, 0, false});
    int n = 0;
    for (int k = 0; k < strings.Count(); ++k) {
        const QString& s = strings.Strings(k);
        const int id = GetIntField(s, QLatin1Char('g'), 1);
        if (id <= 0) {
            // The top node's own string keeps its expansion.
            if (id < 0 && k == 0)
                nodes[0].Expanded = GetBoolField(s, QLatin1Char('e'), false);
            continue;
        }
        // Entries either carry their level in i or mark the first and last child with f and l. For
        // A(f), B(f, l), C(l) the levels come out as 1, 2, 1: f steps down before the node is
        // added, l steps up after it.
        const bool levelled = HasField(s, QLatin1Char('i'));
        if (levelled)
            n = GetIntField(s, QLatin1Char('i'), 1);
        else if (GetBoolField(s, QLatin1Char('f'), false))
            ++n;
        // Level 0 belongs to the top node alone.
        n = std::max(n, 1);
        const int current = nodes.back().Level;
        // A node may be at most one level below the one before it, otherwise it would have no
        // parent. After level 1, level 2 is accepted and level 3 is reported and left out.
        if (n > current + 1) {
            InternalErrorMessage(QStringLiteral("SymBox.ResizeSymBox.AddNode: Incorrect node level in symbol tree"));
        } else {
            nodes.push_back(TTreeNode{GetFirstField(s), id, n, GetBoolField(s, QLatin1Char('e'), false)});
        }
        if (!levelled && GetBoolField(s, QLatin1Char('l'), false))
            --n;
    }
    nodes.push_back(TTreeNode{otherText, 0, 1, false});
    return nodes;
}

int StringsFromNodes(const std::vector<TTreeNode>& nodes, bool removeDuplicates, const QString& otherText,
                     TNumStringList& strings)
{
    strings.Clear();
    int leftOut = 0;
    std::set<QString> names;
    for (size_t k = 0; k < nodes.size(); ++k) {
        const TTreeNode& node = nodes[k];
        // Id 0 marks nodes that are no stored group. They are counted for the caller, unlike the
        // repeated names skipped below.
        if (node.Id == 0 && (node.Text == otherText || k + 1 == nodes.size() || removeDuplicates)) {
            ++leftOut;
            continue;
        }
        if (removeDuplicates && !names.insert(node.Text).second)
            continue;
        const bool first = k == 0 || nodes[k - 1].Level < node.Level;
        // A node is last when no sibling comes before the list returns to a shallower level. Under
        // one parent with children at levels 2, 3, 2, the first child is not last and the third
        // entry is.
        bool last = true;
        for (size_t j = k + 1; j < nodes.size() && nodes[j].Level >= node.Level; ++j)
            if (nodes[j].Level == node.Level) {
                last = false;
                break;
            }
        // The level is written beside the flags, and NodesFromStrings then goes by the level.
        strings.Add(node.Text + MakeIntField(QLatin1Char('g'), node.Id) + MakeBoolField(QLatin1Char('e'), node.Expanded) +
                    MakeBoolField(QLatin1Char('f'), first) + MakeBoolField(QLatin1Char('l'), last) +
                    MakeIntField(QLatin1Char('i'), node.Level));
    }
    return leftOut;
}

// Takes the lowest gap, so ids 1, 2 and 4 in use give 3, and the id of a removed group is handed
// out again. A result of 0 means failure and must not be given to a group, since it is the id of
// the other-symbols node.
int FreeSymbolTreeGroupId(const std::vector<TTreeNode>& nodes)
{
    std::set<int> used;
    for (const TTreeNode& node : nodes)
        used.insert(node.Id);
    for (int i = 1; i <= MaxSymbolTreeGroups; ++i)
        if (!used.count(i))
            return i;
    // Handing out 250 again would give two groups one set of members.
    InternalErrorMessage(QStringLiteral("SymBox.FreeSymbolTreeGroupId: ZELK is limited to 250 symbol tree groups"));
    return 0;
}

bool HasGroupDuplicates(const std::vector<TTreeNode>& nodes)
{
    std::set<QString> names;
    // The top node is left out of the comparison, but the other-symbols node is not, so a group
    // bearing its text counts as a duplicate.
    for (size_t k = 1; k < nodes.size(); ++k)
        if (!names.insert(nodes[k].Text).second)
            return true;
    return false;
}

// Returns the index just past the last descendant: for levels 0, 1, 2, 2, 1 and index 1 it is 4. A
// node without children gives index + 1.
int SubtreeEnd(const std::vector<TTreeNode>& nodes, int index)
{
    int end = index + 1;
    while (end < int(nodes.size()) && nodes[size_t(end)].Level > nodes[size_t(index)].Level)
        ++end;
    return end;
}

int ShownNodeCount(const std::vector<TTreeNode>& nodes)
{
    int shown = 0;
    int hiddenBelow = -1;   // nodes deeper than this level are under a collapsed one
    for (const TTreeNode& node : nodes) {
        if (hiddenBelow >= 0 && node.Level > hiddenBelow)
            continue;
        // Reached only by shown nodes, so an expanded node inside a collapsed branch cannot end
        // the hiding. Below a collapsed level 1, levels 2 and 3 are skipped until the next node at
        // level 1 or above.
        hiddenBelow = node.Expanded ? -1 : node.Level;
        ++shown;
    }
    return shown;
}

TTreeHeight SymTreeHeight(int storedP, int shownNodes, int panelHeight, int px6, int px16, int px22, int px30, int px45)
{
    TTreeHeight t;
    t.Content = px6 + px16 * shownNodes;
    if (storedP != 0) {
        t.Height = storedP;
        // In a panel of 300 a stored height of 273 is kept, while 274 becomes 27 and StoreAgain
        // tells the caller that the stored value has changed.
        if (storedP > panelHeight - 27) {
            t.Height = 27;
            t.StoreAgain = true;
        }
        return t;
    }
    // A panel too low for the rows gives the tree what is left of it.
    t.Height = t.Content;
    // With px values equal to their names, a panel of 100 and rows needing 200 leave 55, which is
    // above 22 and gives a height of 25. A panel of 60 leaves 15, taken as it is.
    if (panelHeight < t.Content) {
        const int h = panelHeight - px45;
        t.Height = h > px22 ? h - px30 : h;
    }
    return t;
}

}

namespace SymBox {

namespace {
// The nearest earlier node of a lower level is the parent, given the list order; the top node has
// none and gives -1.
int ParentOf(const std::vector<TTreeNode>& nodes, int index)
{
    for (int k = index - 1; k >= 0; --k)
        if (nodes[size_t(k)].Level < nodes[size_t(index)].Level)
            return k;
    return -1;
}
}

bool CanDropGroup(const std::vector<TTreeNode>& nodes, int dragged, int target, TTreeDrop where)
{
    const int count = int(nodes.size());
    if (dragged <= 0 || dragged >= count - 1)
        return false;   // the top node and the other-symbols node stay
    if (where == TTreeDrop::Nowhere)
        return true;
    if (target <= 0 || target >= count - 1)
        return false;
    // A group cannot go onto itself or into its own subtree, because the target would be cut out
    // together with the block.
    if (target >= dragged && target < SubtreeEnd(nodes, dragged))
        return false;
    if (where == TTreeDrop::OnItem && target == ParentOf(nodes, dragged))
        return false;
    return true;
}

bool MoveGroup(std::vector<TTreeNode>& nodes, int dragged, int target, TTreeDrop where)
{
    if (!CanDropGroup(nodes, dragged, target, where))
        return false;
    const int end = SubtreeEnd(nodes, dragged);
    std::vector<TTreeNode> block(nodes.begin() + dragged, nodes.begin() + end);
    const int baseLevel = block.front().Level;
    int newLevel = 1;
    int at = 0;   // index in the list without the block
    const int moved = end - dragged;
    // Converts an index of the full list to one after the cut. With nodes 2 and 3 moving, index 5
    // becomes 3 and 1 stays 1. CanDropGroup has made sure that the target is not inside the block.
    auto without = [&](int index) { return index >= end ? index - moved : index; };
    switch (where) {
    case TTreeDrop::OnItem:
        newLevel = nodes[size_t(target)].Level + 1;
        // The end of the target's subtree makes the group its last child.
        at = without(SubtreeEnd(nodes, target));
        break;
    case TTreeDrop::Indent:
        newLevel = nodes[size_t(target)].Level;
        at = without(target);
        break;
    case TTreeDrop::Nowhere:
        at = int(nodes.size()) - 1 - moved;   // before the other-symbols node
        break;
    }
    // Must come after the switch, which still reads target and subtree ends by their old indexes.
    nodes.erase(nodes.begin() + dragged, nodes.begin() + end);
    // The whole block shifts by one amount and so keeps its shape: levels 2 and 3 dropped on a
    // node of level 2 become 3 and 4.
    for (TTreeNode& node : block)
        node.Level += newLevel - baseLevel;
    nodes.insert(nodes.begin() + at, block.begin(), block.end());
    return true;
}

}
