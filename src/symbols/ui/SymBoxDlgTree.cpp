// SymBoxDlgTree.cpp — the symbol box's tree of groups.
#include "symbols/ui/SymBoxDlgTree.h"

#include <algorithm>
#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "shell/RightBox.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymBoxDlg.h"
#include "window/WorkModes.h"

namespace SymBoxTree {

using SymBox::TTreeNode;

namespace {

// Shows the map's stored symbol groups as a tree and writes the user's changes back. A flat list
// of nodes in depth-first order stands between the stored strings and the widget, and a node's
// index is also its item's place in that order. Commands and drops copy the nodes, change the copy
// and hand it to StoreAndLayOut, which saves it and schedules a new layout. Renaming, expanding
// and collapsing change the widget first, and SaveSymTree reads it back. SymTreeGroup holds the id
// of the group shown, and BuildSymTree makes that item current. Signals raised while the widget is
// being filled must not be saved, which Building prevents.
constexpr int SymbolTreeRecType = 15;
constexpr int DisplayParRecType = 1024;
// The group's id travels with the item, because its text can be edited and so cannot identify the
// group.
constexpr int IdRole = Qt::UserRole;

QPointer<QMenu> Menu;
QPointer<QObject> Filter;
// Also tells whether Install has run: as long as it is not empty, no second set of connections is
// made.
std::vector<QMetaObject::Connection> Connections;
bool Building = false;   // the widget is being filled: its signals are ours
// The mouse's screen height and the tree's height at the press; the drag measures from these.
int SplitterStartY = 0, SplitterStartHeight = 0;

TKmd* Document() { return MapIsOpen ? CurrentKmd : nullptr; }
// A borrowed pointer that the open map owns, null without a map or its symbols. Ask again at each
// use and don't keep it.
TSymbols* Symbols() { return Document() && CurrentKmd->Symbols ? CurrentKmd->Symbols.get() : nullptr; }
// True while items open and close by the program's hand, so the expand and collapse handlers don't
// store that as the user's choice.
bool Restoring() { return SymBox::LayoutInProgress || RightBox::DockLayoutChanging || Building; }

// Parent first, then its children, each one level deeper. A top with A, A's child A1, and B gives
// the levels 0, 1, 2, 1.
void Walk(QTreeWidgetItem* item, int level, std::vector<TTreeNode>& nodes)
{
    nodes.push_back(TTreeNode{item->text(0), item->data(0, IdRole).toInt(), level, item->isExpanded()});
    for (int i = 0; i < item->childCount(); ++i)
        Walk(item->child(i), level + 1, nodes);
}

// The widget's items in node order.
std::vector<QTreeWidgetItem*> Items(const TSymBoxDlg& box)
{
    // Must visit in the same order as Walk: FillWidget, SelectedNode and the drop target all take
    // items[k] and nodes[k] as one and the same group.
    std::vector<QTreeWidgetItem*> items;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        items.push_back(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < box.SymTree->topLevelItemCount(); ++i)
        walk(box.SymTree->topLevelItem(i));
    return items;
}

// Queues the layout for the next turn of the event loop. The box is the timer's context, so the
// call is dropped if the box is gone by then.
void LayOutLater(TSymBoxDlg& box)
{
    // The widget's own signal must end before its items are rebuilt.
    QTimer::singleShot(0, &box, [&box] { box.ResizeSymbolBox(); });
}

// Also true without symbols, so commands that pass this test can dereference Symbols().
bool Busy() { return Main::IsBusy() || !Symbols(); }

// The group commands close the work mode before they change anything and call this at their end.
void StartTool() { Work::InitWorkMode(); }

void FillWidget(TSymBoxDlg& box, const std::vector<TTreeNode>& nodes, int shownGroup)
{
    // setText, setData and setFlags raise itemChanged, whose handler would otherwise save a
    // half-filled tree over the stored one.
    Building = true;
    QTreeWidget* tree = box.SymTree;
    tree->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (size_t k = 0; k < nodes.size(); ++k) {
        const TTreeNode& node = nodes[k];
        // Cuts the chain of ancestors down to this node's parents. After the levels 0, 1, 2 it
        // holds three items; a node of level 1 shortens it to the top item, which becomes the
        // parent. A level may be at most one deeper than the node before, since resize would fill
        // a gap with null parents.
        parents.resize(size_t(node.Level));
        auto* item = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
        item->setText(0, node.Text);
        item->setData(0, IdRole, node.Id);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        // The top and the other-symbols nodes keep their names.
        if (k > 0 && k + 1 < nodes.size())
            flags |= Qt::ItemIsEditable;
        // With five nodes, those at 1 to 3 can be renamed, while 0 and 4 cannot.
        item->setFlags(flags);
        parents.push_back(item);
    }
    // Expanded once all exist, so that a parent is not shown closed over its children.
    const std::vector<QTreeWidgetItem*> items = Items(box);
    for (size_t k = 0; k < items.size() && k < nodes.size(); ++k)
        items[k]->setExpanded(nodes[k].Expanded);
    // The stored group becomes the current item, so the selection survives a rebuild. An id that
    // no item carries selects nothing.
    for (QTreeWidgetItem* item : items)
        if (item->data(0, IdRole).toInt() == shownGroup)
            tree->setCurrentItem(item);
    Building = false;
}

QAction* MenuItem(const char* name)
{
    // A plain search of the children is enough, because the actions are made by menu->addAction
    // and so belong to the menu.
    return Menu ? Menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

// The code applies unless the action carries data of its own, which then takes its place; MakeMenu
// sets none.
void ChangeGroupStatus(TSymBoxDlg& box, const char* item, int code)
{
    if (Main::IsBusy() || SelectedNode(box) < 0 || !Symbols())
        return;
    int tag = code;
    if (QAction* a = MenuItem(item); a && a->data().isValid())
        tag = a->data().toInt();
    // The id is captured and not the index, because an index loses its meaning once the tree is
    // rebuilt.
    const int id = TreeNodes(box)[size_t(SelectedNode(box))].Id;
    Commands::RunCommand(QStringLiteral("TSymBoxDlg.SymTreeStatusPopClick"),
                         [tag, id] { Symbols()->ChangeStatusSymbolTreeGroup(tag, id); });
}

// The actions capture the box by reference. The menu is the box's child and also the context of
// the connections, so they end with it.
QMenu* MakeMenu(TSymBoxDlg& box)
{
    auto* menu = new QMenu(&box);
    menu->setObjectName(QStringLiteral("SymTreePop"));
    auto add = [menu](const char* name, std::function<void()> work) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, menu, work);
        return a;
    };
    add("SymTreeNewPopUpMenuItem", [&box] { NewSubgroup(box); });
    add("SymTreeInsertPopUpMenuItem", [&box] { InsertGroup(box); });
    add("SymTreeDeletePopUpMenuItem", [&box] { DeleteGroup(box); });
    // The layout runs directly here: the signal comes from the menu and not from the tree whose
    // items are replaced.
    add("SymTreeRemoveDuplicatesPopUpMenuItem", [&box] {
        SaveSymTree(box, true);
        box.ResizeSymbolBox();
        StartTool();
    });
    menu->addSeparator();
    add("SymTreeAddSelectedPopUpMenuItem", [&box] { AddSelectedSymbols(box); });
    // Runs the shell's handler for the same command as the symbol menu's own item for removing
    // from the tree.
    add("SymTreeRemoveSelectedPopUpMenuItem", [] {
        if (TShellWindow* fm = ShellWindow())
            if (std::function<void()> h = fm->Handler(QStringLiteral("SymbolRemoveFromSymbolTree")))
                h();
    });
    menu->addSeparator();
    add("SymTreeNormalPopUpMenuItem", [&box] { ChangeGroupStatus(box, "SymTreeNormalPopUpMenuItem", 0); });
    add("SymTreeProtectObjectPopUpMenuItem", [&box] { ChangeGroupStatus(box, "SymTreeProtectObjectPopUpMenuItem", 3); });
    add("SymTreeHideObjectPopUpMenuItem", [&box] { ChangeGroupStatus(box, "SymTreeHideObjectPopUpMenuItem", 5); });
    // Always hidden and disabled, as in the form.
    QAction* edit = add("SymTreeEditSymbolsPopUpMenuItem", [] {});
    edit->setVisible(false);
    edit->setEnabled(false);
    // Sets captions and enabled states just before showing, when the selection is known.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&box] { SymTreePopPopup(box); });
    return menu;
}

void LoadCaptions()
{
    const std::pair<const char*, const QString*> captions[] = {
        {"SymTreeNewPopUpMenuItem", &s_NewSubgroup},
        {"SymTreeInsertPopUpMenuItem", &s_InsertGroup},
        {"SymTreeDeletePopUpMenuItem", &s_DeleteGroup},
        {"SymTreeRemoveDuplicatesPopUpMenuItem", &s_RemoveGroupDuplicatesFromSymbolTree},
        {"SymTreeAddSelectedPopUpMenuItem", &s_AddSelectedSymbol},
        {"SymTreeRemoveSelectedPopUpMenuItem", &s_RemoveSelectedSymbol},
        {"SymTreeNormalPopUpMenuItem", &s_SymbolNormalVisibleAndSelectable},
        {"SymTreeProtectObjectPopUpMenuItem", &s_SymbolProtected},
        {"SymTreeHideObjectPopUpMenuItem", &s_SymbolHidden},
    };
    for (const auto& [name, text] : captions)
        if (QAction* a = MenuItem(name))
            a->setText(*text);
}

// Drag and drop inside the tree, by the rules of the groups.
class TTreeFilter : public QObject {
public:
    // A child of the tree, so it lives as long as the widget it reads.
    explicit TTreeFilter(TSymBoxDlg& box) : QObject(box.SymTree), Box(box) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Both events can be read as QDragMoveEvent, since QDragEnterEvent derives from it.
        if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter) {
            auto* e = static_cast<QDragMoveEvent*>(event);
            // Drags that start elsewhere are refused, as their content is no group of this tree.
            if (e->source() != Box.SymTree) {
                e->ignore();
                return true;
            }
            SymBox::TTreeDrop where;
            int target = -1;
            // Target has to come first, because it fills the place and the index that CanDropGroup
            // is asked about.
            const bool ok = Target(e->position().toPoint(), where, target) &&
                            SymBox::CanDropGroup(TreeNodes(Box), SelectedNode(Box), target, where);
            if (ok)
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            try {
                SymBox::TTreeDrop where;
                int target = -1;
                // MoveGroup works on a copy, which is stored when the move succeeds; a refused
                // move leaves the tree untouched.
                std::vector<TTreeNode> nodes = TreeNodes(Box);
                if (e->source() == Box.SymTree && Target(e->position().toPoint(), where, target) &&
                    SymBox::MoveGroup(nodes, SelectedNode(Box), target, where))
                    StoreAndLayOut(Box, nodes);
            } catch (const std::exception& ex) {
                InternalErrorMessage(QStringLiteral("SymBox.SymTreeDragDrop"), QString::fromUtf8(ex.what()));
            }
            // The widget's own move would break the levels' rules.
            e->setDropAction(Qt::IgnoreAction);
            // With a move action the view that started the drag would remove its dragged rows
            // afterwards. The ignore action prevents that, and the tree is rebuilt from the stored
            // nodes instead.
            e->accept();
            return true;
        }
        return false;
    }

private:
    // The node under the point and which part of it; false when none of the parts.
    bool Target(QPoint p, SymBox::TTreeDrop& where, int& target) const
    {
        QTreeWidgetItem* item = Box.SymTree->itemAt(p);
        if (!item) {
            where = SymBox::TTreeDrop::Nowhere;
            // Empty space is passed on as a place too: target stays -1 and the group rules decide
            // by Nowhere.
            return true;
        }
        const std::vector<QTreeWidgetItem*> items = Items(Box);
        target = int(std::find(items.begin(), items.end(), item) - items.begin());
        // The rectangle begins after the indentation, so a point left of it lies in the branch
        // area. With a left edge of 40, x 25 is Indent and x 60 is OnItem.
        const QRect r = Box.SymTree->visualItemRect(item);
        where = p.x() < r.left() ? SymBox::TTreeDrop::Indent : SymBox::TTreeDrop::OnItem;
        return true;
    }

    TSymBoxDlg& Box;
};

// The splitter below the tree: dragging sets the tree's height.
class TSplitterFilter : public QObject {
public:
    explicit TSplitterFilter(TSymBoxDlg& box) : QObject(box.SymTreeSplitter), Box(box) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The event is a mouse event only in the cases that read it as one.
        const auto e = [event] { return static_cast<QMouseEvent*>(event); };
        // The press stores the starting point, moves resize the tree on screen, and the release
        // writes the height to the map.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            SplitterStartY = int(e()->globalPosition().y());
            SplitterStartHeight = Box.SymTree->height();
            return true;
        case QEvent::MouseMove:
            if (e()->buttons() & Qt::LeftButton) {
                // Screen coordinates on both sides, so their difference is the distance dragged: a
                // start at 500 with height 200 and a mouse at 530 gives 230.
                const int h = SplitterStartHeight + int(e()->globalPosition().y()) - SplitterStartY;
                // A height outside the bounds is refused while dragging.
                if (Document() && h >= GetSymTreeMinHeight(Box) && h <= GetSymTreeMaxHeight(Box))
                    Box.SymTree->resize(Box.SymTree->width(), h);
            }
            return true;
        case QEvent::MouseButtonRelease:
            // The height is taken from the widget, so it is the last one accepted during the drag
            // and not the mouse position.
            SymTreeSplitterMoved(Box, Box.SymTree->height());
            return true;
        default:
            return false;
        }
    }

private:
    TSymBoxDlg& Box;
};

}

// A snapshot of the widget. Changing the returned nodes does nothing on screen until they are
// stored and the box is laid out.
std::vector<TTreeNode> TreeNodes(const TSymBoxDlg& box)
{
    std::vector<TTreeNode> nodes;
    for (int i = 0; i < box.SymTree->topLevelItemCount(); ++i)
        Walk(box.SymTree->topLevelItem(i), 0, nodes);
    return nodes;
}

// The index fits the result of TreeNodes as long as the widget has not changed between the two
// calls; -1 means no current item.
int SelectedNode(const TSymBoxDlg& box)
{
    QTreeWidgetItem* current = box.SymTree->currentItem();
    if (!current)
        return -1;
    const std::vector<QTreeWidgetItem*> items = Items(box);
    const auto it = std::find(items.begin(), items.end(), current);
    return it == items.end() ? -1 : int(it - items.begin());
}

// Stores what the widget shows, including names and expanded states. It starts no layout, so
// callers that need one ask for it themselves.
void SaveSymTree(TSymBoxDlg& box, bool removeDuplicates)
{
    TKmd* kmd = Document();
    // During a layout the widget may be in between two states, and saving then would overwrite the
    // stored groups with it.
    if (!kmd || !kmd->Symbols || SymBox::LayoutInProgress || RightBox::DockLayoutChanging)
        return;
    try {
        TNumStringList& list = kmd->Symbols->SymTreeList;
        const int leftOut = SymBox::StringsFromNodes(TreeNodes(box), removeDuplicates, s_OtherSymbols, list);
        // One node left out is accepted in silence; from two on it is reported, and the list is
        // saved all the same.
        if (leftOut > 1)
            InternalErrorMessage(QStringLiteral("SymBoxDlg.SaveSymTree: %1x GroupIndex = 0").arg(leftOut));
        kmd->SavePStringList(list, SymbolTreeRecType);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymBoxDlg.SaveSymTree\n") + QString::fromUtf8(e.what()));
    }
}

// The counterpart of SaveSymTree for nodes changed in memory: the widget is still the old one here
// and is not read. The list is filled in place and saved before the layout that reads it.
void StoreAndLayOut(TSymBoxDlg& box, const std::vector<TTreeNode>& nodes)
{
    TKmd* kmd = Document();
    if (!kmd || !kmd->Symbols)
        return;
    TNumStringList& list = kmd->Symbols->SymTreeList;
    SymBox::StringsFromNodes(nodes, false, s_OtherSymbols, list);
    kmd->SavePStringList(list, SymbolTreeRecType);
    LayOutLater(box);
}

// Places the tree at top and moves top on past it, so the caller can put the next part below.
// Without symbols, top stays as it is.
void BuildSymTree(TSymBoxDlg& box, int& top)
{
    TSymbols* s = Symbols();
    if (!s)
        return;
    try {
        const std::vector<TTreeNode> nodes = SymBox::NodesFromStrings(s->SymTreeList, s_AllSymbols, s_OtherSymbols);
        FillWidget(box, nodes, s->SymTreeGroup);
        TKmd& kmd = *CurrentKmd;
        const SymBox::TTreeHeight h =
            SymBox::SymTreeHeight(GetIntField(kmd.DisplayPar, QLatin1Char('p'), 0), SymBox::ShownNodeCount(nodes),
                                  box.height(), box.DpiAwarePx6, box.DpiAwarePx16, box.DpiAwarePx22, box.DpiAwarePx30,
                                  box.DpiAwarePx45);
        // The height is written back just when SymTreeHeight asks for it, so an ordinary layout
        // does not touch the map's record.
        if (h.StoreAgain) {
            SetIntField(kmd.DisplayPar, QLatin1Char('p'), h.Height);
            kmd.SavePStringType(kmd.DisplayPar, DisplayParRecType);
        }
        // The vertical bar is allowed when the nodes need more height than the tree has got.
        box.SymTree->setVerticalScrollBarPolicy(h.Height < h.Content ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        box.SymTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.SymTree->setGeometry(0, top, box.width(), h.Height);
        box.SymTree->show();
        box.SymTreeSplitter->setGeometry(0, top + h.Height, box.width(), box.DpiAwarePx10);
        box.SymTreeSplitter->show();
        // With top 0, a height of 200 and a splitter of 10, the splitter lies at 200 and the next
        // part begins at 210.
        top += h.Height + box.DpiAwarePx10;
    } catch (const std::exception& e) {
        // FillWidget clears the flag at its normal end; left set after an exception, it would stop
        // renames and expansions from being saved.
        Building = false;
        SilentErrorMessage(QStringLiteral("SymBoxDlg.ResizeSymbolBox: SymTree\n") + QString::fromUtf8(e.what()), QString(), 0);
    }
}

int GetSymTreeMinHeight(const TSymBoxDlg& box)
{
    // Depends on what is visible: a shown tree keeps at least its own scaled minimum, otherwise
    // the favourites' minimum counts, or 0 without them.
    if (box.SymTree->isVisible())
        return SymBox::Scaled(27, box.Ppi());
    return box.FavorB->isVisible() ? box.FavorBoxMinHeight : 0;
}

int GetSymTreeMaxHeight(const TSymBoxDlg& box)
{
    // A strip below stays free, and the favourites keep their minimum when both are shown. If
    // Scaled gives 50, a box of 800 with a favourites minimum of 60 leaves 690.
    int h = box.height() - SymBox::Scaled(50, box.Ppi());
    if (box.SymTree->isVisible() && box.FavorB->isVisible())
        h -= box.FavorBoxMinHeight;
    return h;
}

void SymTreeSplitterMoved(TSymBoxDlg& box, int height)
{
    TKmd* kmd = Document();
    if (!kmd)
        return;
    try {
        // std::clamp needs a lower bound that is not above the upper one. In a very low box the
        // maximum can fall below the minimum, say 10 against 27; the inner max then raises it, and
        // the height becomes 27.
        const int h = std::clamp(height, GetSymTreeMinHeight(box), std::max(GetSymTreeMinHeight(box), GetSymTreeMaxHeight(box)));
        SetIntField(kmd->DisplayPar, QLatin1Char('p'), h);
        kmd->SavePStringType(kmd->DisplayPar, DisplayParRecType);
        LayOutLater(box);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymBoxDlg.SymTreeSplitterMoved"), QString::fromUtf8(e.what()));
    }
}

QMenu* SymTreePop() { return Menu; }

void SymTreePopPopup(TSymBoxDlg& box)
{
    LoadCaptions();
    TSymbols* s = Symbols();
    const int k = SelectedNode(box);
    // Without a selected node the captions are fresh, but the enabled states stay as they were.
    if (!s || k < 0 || !Menu)
        return;
    const std::vector<TTreeNode> nodes = TreeNodes(box);
    // The first and last nodes are fixed. Of five nodes, 0 allows a new subgroup but no insertion
    // before it, 4 the reverse, and 1 to 3 allow both.
    const bool top = k == 0, other = k + 1 == int(nodes.size());
    auto set = [](const char* name, bool on) {
        if (QAction* a = MenuItem(name))
            a->setEnabled(on);
    };
    set("SymTreeNewPopUpMenuItem", !other);
    set("SymTreeInsertPopUpMenuItem", !top);
    // Deleting, adding and removing need an ordinary group, so neither fixed node will do.
    for (const char* name : {"SymTreeDeletePopUpMenuItem", "SymTreeAddSelectedPopUpMenuItem", "SymTreeRemoveSelectedPopUpMenuItem"})
        set(name, !top && !other);
    if (QAction* a = MenuItem("SymTreeRemoveDuplicatesPopUpMenuItem"))
        a->setVisible(SymBox::HasGroupDuplicates(nodes));
    // Marks the group's symbols as input for SetStatusInMainMenu and clears the marks afterwards;
    // the order matters.
    s->SymList.MarkAllSymbolFromSymbolTreeGroup(nodes[size_t(k)].Id);
    s->SetStatusInMainMenu();
    s->SymList.UnmarkAll();
}

void NewSubgroup(TSymBoxDlg& box)
{
    if (Busy())
        return;
    const int k = SelectedNode(box);
    std::vector<TTreeNode> nodes = TreeNodes(box);
    // The last node takes no subgroups, and without a selection there is no parent to add to.
    if (k < 0 || k + 1 == int(nodes.size()))
        return;
    Work::CloseWorkMode();
    const int id = SymBox::FreeSymbolTreeGroupId(nodes);
    // An id of 0 or less means none is free: the tree stays as it is, but the work mode closed
    // above is still started again.
    if (id > 0) {
        // On the top node a new group at level 1 before the other symbols; else the node's last child.
        const int at = k == 0 ? int(nodes.size()) - 1 : SymBox::SubtreeEnd(nodes, k);
        // For the levels 0, 1, 2, 1, 1 and k 1, the subtree ends at 3, so the new group goes there
        // with level 2. With k 0 it goes to 4 with level 1.
        nodes.insert(nodes.begin() + at, TTreeNode{s_NewGroup, id, nodes[size_t(k)].Level + 1, false});
        // The insertion lies behind k, so the index still means the parent. It is opened so that
        // the new group can be seen.
        nodes[size_t(k)].Expanded = true;
        // Set before the layout, which then makes the new group the current item.
        Symbols()->SymTreeGroup = id;
        StoreAndLayOut(box, nodes);
    }
    StartTool();
}

// Adds a group of the same level directly before the selected one. The last node is allowed, and
// the new group then comes before it; the top node is not, as nothing may precede it.
void InsertGroup(TSymBoxDlg& box)
{
    if (Busy())
        return;
    const int k = SelectedNode(box);
    std::vector<TTreeNode> nodes = TreeNodes(box);
    if (k <= 0)
        return;
    Work::CloseWorkMode();
    const int id = SymBox::FreeSymbolTreeGroupId(nodes);
    if (id > 0) {
        nodes.insert(nodes.begin() + k, TTreeNode{s_NewGroup, id, nodes[size_t(k)].Level, false});
        Symbols()->SymTreeGroup = id;
        StoreAndLayOut(box, nodes);
    }
    StartTool();
}

void DeleteGroup(TSymBoxDlg& box)
{
    if (Busy())
        return;
    const int k = SelectedNode(box);
    std::vector<TTreeNode> nodes = TreeNodes(box);
    if (k <= 0 || k + 1 >= int(nodes.size()))
        return;
    Work::CloseWorkMode();
    // One past the last descendant, so the range k to end covers the group with its subgroups and
    // nothing of the next one.
    const int end = SymBox::SubtreeEnd(nodes, k);
    // The group's and its subgroups' ids go from every symbol.
    for (int j = k; j < end; ++j)
        Symbols()->DeleteSymTreeGroupInAllSymbols(nodes[size_t(j)].Id);
    // Comes after the loop, which still reads the ids from these nodes.
    nodes.erase(nodes.begin() + k, nodes.begin() + end);
    StoreAndLayOut(box, nodes);
    StartTool();
}

void AddSelectedSymbols(TSymBoxDlg& box)
{
    if (Busy())
        return;
    const int k = SelectedNode(box);
    const std::vector<TTreeNode> nodes = TreeNodes(box);
    if (k <= 0 || k + 1 >= int(nodes.size()))
        return;
    Work::CloseWorkMode();
    TSymbols& s = *Symbols();
    const int id = nodes[size_t(k)].Id;
    // The target group becomes the one shown, so the added symbols are seen after the layout.
    s.SymTreeGroup = id;
    for (int i = 0; i < s.SymList.Count(); ++i) {
        PBaseSym sm = s.SymList.GetSym(i);
        // A SymIndex of 0 or more names a single symbol, and the Selected flags are ignored: with
        // 4, just i 4 passes. When it is negative, the selected symbols are taken.
        if (s.SymIndex >= 0 ? i != s.SymIndex : !sm->Selected)
            continue;
        sm->AddSymbolTreeGroup(id);
        s.oldSymSize = sm->Size;
        // Before the double colon the name means the namespace and not the helper function
        // Symbols() above.
        Symbols::SaveSymbol(CurrentKmd, i, false);
    }
    // The list of groups has not changed, so a layout is enough and the tree is not stored.
    LayOutLater(box);
    StartTool();
}

void Install(TSymBoxDlg& box)
{
    QTreeWidget* tree = box.SymTree;
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setDragEnabled(true);
    tree->setAcceptDrops(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Renaming starts with the edit key or a click on the selected item, which leaves the double
    // click free for opening and closing a group.
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    if (!Menu)
        Menu = MakeMenu(box);
    if (!Filter) {
        Filter = new TTreeFilter(box);
        // In an item view, drag and drop events arrive at the viewport, so a filter on the tree
        // itself would miss them.
        tree->viewport()->installEventFilter(Filter);
        // Belongs to the splitter and is guarded by Filter, so a second Install does not add
        // another one.
        box.SymTreeSplitter->installEventFilter(new TSplitterFilter(box));
        box.SymTreeSplitter->setCursor(Qt::SizeVerCursor);
    }
    if (!Connections.empty())
        return;   // installed already
    // itemClicked comes from the user's mouse and not from setCurrentItem, so filling the widget
    // does not end up here. A click on the group already shown causes no layout.
    Connections.push_back(QObject::connect(tree, &QTreeWidget::itemClicked, &box, [&box](QTreeWidgetItem* item) {
        TSymbols* s = Symbols();
        if (!s || !item)
            return;
        const int id = item->data(0, IdRole).toInt();
        if (id == s->SymTreeGroup)
            return;
        s->SymTreeGroup = id;
        LayOutLater(box);
    }));
    Connections.push_back(QObject::connect(tree, &QTreeWidget::itemCollapsed, &box, [&box](QTreeWidgetItem* item) {
        if (Restoring() || !Symbols())
            return;
        try {
            // A collapsed group is the one shown.
            Symbols()->SymTreeGroup = item->data(0, IdRole).toInt();
            // Collapsing is saved because the expanded state is part of the stored nodes;
            // otherwise the next rebuild would open the group again.
            SaveSymTree(box, false);
            LayOutLater(box);
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("SymBoxDlg.SymTreeCollapsed"), QString::fromUtf8(e.what()));
        }
    }));
    Connections.push_back(QObject::connect(tree, &QTreeWidget::itemExpanded, &box, [&box](QTreeWidgetItem*) {
        if (Restoring() || !Symbols())
            return;
        SaveSymTree(box, false);
        LayOutLater(box);
    }));
    // Saves a rename. The widget already shows the new text, so no layout follows.
    Connections.push_back(QObject::connect(tree, &QTreeWidget::itemChanged, &box, [&box](QTreeWidgetItem*, int) {
        if (!Building)
            SaveSymTree(box, false);
    }));
    Connections.push_back(QObject::connect(tree, &QTreeWidget::customContextMenuRequested, &box, [&box](QPoint p) {
        // The press selects the node under the mouse, whatever the button.
        if (QTreeWidgetItem* item = box.SymTree->itemAt(p))
            box.SymTree->setCurrentItem(item);
        // The position is relative to the viewport, so it is mapped from there and not from the
        // tree.
        if (Menu)
            Menu->popup(box.SymTree->viewport()->mapToGlobal(p));
    }));
    LoadCaptions();
}

// With the connections cleared and the menu pointer null, a later Install makes both again. The
// event filters stay with their widgets and are reused.
void Uninstall()
{
    for (const QMetaObject::Connection& c : Connections)
        QObject::disconnect(c);
    Connections.clear();
    delete Menu;
    Building = false;
}

}
