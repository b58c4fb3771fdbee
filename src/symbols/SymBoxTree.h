// SymBoxTree.h — the symbol tree's groups without the widget: nodes in node
// order (depth first, parents first), read from and written to the map's
// parameter strings of type 15, and the rules of group ids and tree heights.
#pragma once
#include <vector>
#include <QString>

class TNumStringList;

namespace SymBox {

struct TTreeNode {
    QString Text;
    int Id = 0;          // -1 all symbols, 0 the symbols of no group, 1..250 a group
    int Level = 0;       // 0 the top node
    bool Expanded = false;
};

constexpr int MaxSymbolTreeGroups = 250;

// The top node, the stored groups below it and the other-symbols node as its
// last child. A string with a level more than one below the one before is
// reported and skipped, and so is one whose id is not a group.
std::vector<TTreeNode> NodesFromStrings(const TNumStringList& strings, const QString& allText,
                                        const QString& otherText);
// One string per node but the other-symbols node: name, g, e, f, l, i.
// removeDuplicates keeps the first node of each name. Returns the number of
// id-0 nodes left out.
int StringsFromNodes(const std::vector<TTreeNode>& nodes, bool removeDuplicates, const QString& otherText,
                     TNumStringList& strings);
// The smallest id 1..250 no node uses; none free: reported, and 0.
int FreeSymbolTreeGroupId(const std::vector<TTreeNode>& nodes);
// Two nodes (the top one aside) of the same name, compared exactly.
bool HasGroupDuplicates(const std::vector<TTreeNode>& nodes);
// The node at index and its descendants (the nodes after it of a greater level).
int SubtreeEnd(const std::vector<TTreeNode>& nodes, int index);
// Nodes that show: every ancestor expanded.
int ShownNodeCount(const std::vector<TTreeNode>& nodes);

// The tree's height: the stored height p when it fits the panel (a larger
// one becomes 27 and is to be stored again), else from the content.
struct TTreeHeight {
    int Height = 0;
    int Content = 0;      // the height the rows take
    bool StoreAgain = false;
};
TTreeHeight SymTreeHeight(int storedP, int shownNodes, int panelHeight, int px6, int px16, int px22, int px30,
                          int px45);

}

namespace SymBox {

// Where a dragged group is dropped: on a node (it becomes its last child),
// on no node (the last group below the top node) or on a node's indent
// (it goes before the node).
enum class TTreeDrop { OnItem, Nowhere, Indent };
// Whether the group at dragged may go onto target (-1 none) that way: never
// the fixed nodes, never into its own subtree, never onto its parent's item.
bool CanDropGroup(const std::vector<TTreeNode>& nodes, int dragged, int target, TTreeDrop where);
// Moves the group with its subtree; false (nothing moved) when it may not go there.
bool MoveGroup(std::vector<TTreeNode>& nodes, int dragged, int target, TTreeDrop where);

}
