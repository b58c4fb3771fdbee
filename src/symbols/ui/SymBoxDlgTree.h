// SymBoxDlgTree.h — the symbol box's tree of groups: built from the map's
// stored tree at every layout, stored again at every change, and its
// pop-up menu, drag and drop and splitter.
#pragma once
#include <vector>

#include "symbols/SymBoxTree.h"

class QMenu;
class TSymBoxDlg;

namespace SymBoxTree {

// The tree at the layout's running top, which grows by the tree's height.
void BuildSymTree(TSymBoxDlg& box, int& top);
// The nodes as the widget shows them.
std::vector<SymBox::TTreeNode> TreeNodes(const TSymBoxDlg& box);
// Stores the widget's tree as the map's strings of type 15.
void SaveSymTree(TSymBoxDlg& box, bool removeDuplicates);
// Stores nodes, lays the box out again (which rebuilds the tree).
void StoreAndLayOut(TSymBoxDlg& box, const std::vector<SymBox::TTreeNode>& nodes);

int GetSymTreeMinHeight(const TSymBoxDlg& box);
int GetSymTreeMaxHeight(const TSymBoxDlg& box);
// The splitter was let go with the tree at height: stored as field p.
void SymTreeSplitterMoved(TSymBoxDlg& box, int height);

// The tree's menu: opening sets its items; the items' work.
QMenu* SymTreePop();
void SymTreePopPopup(TSymBoxDlg& box);
void NewSubgroup(TSymBoxDlg& box);
void InsertGroup(TSymBoxDlg& box);
void DeleteGroup(TSymBoxDlg& box);
void AddSelectedSymbols(TSymBoxDlg& box);
// Index of the selected node; -1 none.
int SelectedNode(const TSymBoxDlg& box);

// Connects the tree's events and makes its menu.
void Install(TSymBoxDlg& box);
void Uninstall();

}
