// SymBoxDlgMenu.cpp — the symbol box's pop-up menu and its docking.
#include "symbols/ui/SymBoxDlgMenu.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "shell/RightBox.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectClipboard.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymBoxDlg.h"

namespace SymBoxMenu {

namespace {

// Builds the symbol box's context menu from static tables and keeps the docking panel's place and
// layout up to date. Install makes the menu, the resize timer and the panel watch, and later calls
// work on these shared guarded pointers. A menu entry runs the shell handler registered under its
// command name, while the status entries go through Commands instead. Opening the menu passes
// through SymPopUpPopup, which refreshes captions, visibility and check marks from the open map.
// When the panel floats, docks, moves or changes size, its place goes to Cfg, and ResizeSymbolBox
// lays the box out again.
QPointer<QMenu> Popup;
QPointer<QTimer> ResizeTimer;
// Doubles as the mark that the panel is already watched: while it is set, Install adds neither a
// second event filter nor a second topLevelChanged connection.
QPointer<QObject> PanelWatch;
// Kept because the connection's context is the panel and not PanelWatch, so deleting the watch
// would not cut it; Uninstall disconnects it by this handle.
QMetaObject::Connection FloatChange;

// One item: its object name, caption key, "..." after it, help, and the main
// window's command it runs (nullptr: the status command with the item's tag).
struct TItem {
    const char* Name;
    // A pointer to the language string and not a copy, so LoadCaptions picks up whatever text the
    // string holds at that moment.
    const QString* Caption;
    bool Dots;
    int Help;
    const char* Command;
};
// The order here is the order in the menu. Name is the key by which LoadCaptions and SymPopUpPopup
// find the action again, so a renamed entry must be renamed there too.
const TItem Items[] = {
    {"SymbolNewPopUpMenuItem", &s_SymbolNew, true, 1076, "SymbolNew"},
    {"SymbolEditPopUpMenuItem", &s_SymbolEdit, true, 1077, "SymbolEdit"},
    {"SymbolIconPopUpMenuItem", &s_SymbolIcon, true, 1078, "SymbolIcon"},
    {"SymbolEnlargePopUpMenuItem", &s_SymbolEnlarge, true, 1079, "SymbolEnlargeReduce"},
    {"SymbolCopyPopUpMenuItem", &s_SymbolCopy, false, 1080, "SymbolCopy"},
    {"SymbolPastePopUpMenuItem", &s_SymbolPaste, false, 1081, "SymbolPaste"},
    {"SymbolDeletePopUpMenuItem", &s_SymbolDelete, false, 1082, "SymbolDelete"},
    {"SymbolDuplicatePopUpMenuItem", &s_SymbolDuplicate, false, 1083, "SymbolDuplicate"},
};
// Some captions here are shared with SelectItems, which is why actions are looked up by object
// name and not by text.
const TItem SortItems[] = {
    {"SortByNumberPopUpMenuItem", &s_SymbolBySymbolNumber, false, 1091, "SymbolSortByNumber"},
    {"SortByColorPopUpMenuItem", &s_SymbolByColor, false, 1091, "SymbolSortByColor"},
    {"SortBySymbolTypePopUpMenuItem", &s_SymbolBySymbolType, false, 1091, "SymbolSortBySymbolType"},
    {"SortByStatusPopUpMenuItem", &s_SymbolByStatusNormalProtectHide, false, 1091, "SymbolSortByStatus"},
    {"SortByUsagePopUpMenuItem", &s_SymbolByUsageFrequency, false, 1091, "SymbolSortByUsageFrequency"},
};
// MakeMenu puts a separator after index 3, SelectAllPopUpMenuItem; an entry inserted before it
// shifts that line.
const TItem SelectItems[] = {
    {"SelectUsedPopUpMenuItem", &s_SymbolSelectUsed, false, 0, "SymbolSelectUsed"},
    {"SelectUnusedPopUpMenuItem", &s_SymbolSelectUnused, false, 0, "SymbolSelectUnused"},
    {"SelectInvertPopUpMenuItem", &s_SymbolSelectInvert, false, 0, "SymbolSelectInvert"},
    {"SelectAllPopUpMenuItem", &s_SymbolSelectAll, false, 0, "SymbolSelectAll"},
    {"SelectBySymbolNumberPopUpMenuItem", &s_SymbolBySymbolNumber, false, 0, "SymbolSelectBySymbolNumber"},
    {"SelectBySymbolTypePopUpMenuItem", &s_SymbolBySymbolType, false, 0, "SymbolSelectBySymbolType"},
    {"SelectByStatusPopUpMenuItem", &s_SymbolByStatusNormalProtectHide, false, 0, "SymbolSelectByStatus"},
    {"SelectByColorPopUpMenuItem", &s_SymbolByColor, false, 0, "SymbolSelectByColor"},
    {"SelectByFontPopUpMenuItem", &s_SymbolByFont, false, 0, "SymbolSelectByFont"},
};
const TItem ReplaceItems[] = {
    {"ReplaceFontPopUpMenuItem", &s_Font, true, 0, "SymbolReplaceFont"},
    {"ReplaceColorPopUpMenuItem", &s_Color, true, 0, "SymbolReplaceColor"},
};
// The status items keep their code in the tag; the symbol grid's have F2-F4.
struct TStatusItem {
    const char* Name;
    const QString* Caption;
    int Help;
    int Tag;
    Qt::Key Key;
};
const TStatusItem StatusItems[] = {
    {"SymbolNormalPopUpMenuItem", &s_SymbolNormalVisibleAndSelectable, 1086, 0, Qt::Key_F2},
    {"SymbolProtectObjectsPopUpMenuItem", &s_SymbolProtected, 1087, 3, Qt::Key_F3},
    {"SymbolHideObjectsPopUpMenuItem", &s_SymbolHidden, 1088, 5, Qt::Key_F4},
};
const TItem TailItems[] = {
    {"SelectObjectsBySymbolPopUpMenuItem", &s_MapSelectSym, true, 1049, "SelectObjectsBySymbol"},
    {"ShowSymbolFavoritesPopUpMenuItem", &s_SymbolShowSymbolFavorites, false, 1093, "SymbolShowSymbolFavorites"},
    {"AddToFavoritesPopUpMenuItem", &s_AddToFavorites, false, 1093, "SymbolAddToFavorites"},
    {"RemoveFromFavoritesPopUpMenuItem", &s_RemoveFromFavorites, false, 0, "SymbolRemoveFromFavorites"},
    {"ShowSymbolTreePopUpMenuItem", &s_SymbolShowSymbolTree, false, 1094, "SymbolShowSymbolTree"},
    {"RemoveFromSymbolTreePopUpMenuItem", &s_RemoveFromSymbolTree, false, 0, "SymbolRemoveFromSymbolTree"},
};

// The handler is looked up when the item is triggered and not when the menu is built, so a handler
// registered later is still found. Without a shell window or a handler of that name, nothing
// happens.
void RunMainCommand(const QString& command)
{
    if (TShellWindow* fm = ShellWindow())
        if (std::function<void()> h = fm->Handler(command))
            h();
}

QAction* AddItem(QMenu* menu, const TItem& item)
{
    // Made without text; LoadCaptions fills it in by object name, so the name must be set for the
    // item to get a caption.
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(item.Name));
    a->setProperty("HelpContext", item.Help);
    const QString command = QString::fromLatin1(item.Command);
    QObject::connect(a, &QAction::triggered, a, [command] { RunMainCommand(command); });
    return a;
}

template <size_t N> void AddItems(QMenu* menu, const TItem (&items)[N])
{
    for (const TItem& item : items)
        AddItem(menu, item);
}

// An item of the menu or of its submenus (the status items belong to the grid).
QAction* FindItem(QMenu* menu, const QString& name)
{
    // Searches depth first through actions() and not through findChild, because the status actions
    // are children of the grid and a search of the menu's children would miss them.
    for (QAction* a : menu->actions()) {
        if (a->objectName() == name)
            return a;
        if (a->menu())
            if (QAction* found = FindItem(a->menu(), name))
                return found;
    }
    return nullptr;
}

QAction* Item(const char* name) { return Popup ? FindItem(Popup, QString::fromLatin1(name)) : nullptr; }

// Runs at Install and again at each opening, so a change of language shows the next time the menu
// opens.
void LoadCaptions()
{
    if (!Popup)
        return;
    auto caption = [](const TItem& item) { return *item.Caption + (item.Dots ? QStringLiteral("...") : QString()); };
    auto apply = [&](const TItem* first, const TItem* last) {
        for (const TItem* it = first; it != last; ++it)
            if (QAction* a = Item(it->Name))
                a->setText(caption(*it));
    };
    apply(std::begin(Items), std::end(Items));
    apply(std::begin(SortItems), std::end(SortItems));
    apply(std::begin(SelectItems), std::end(SelectItems));
    apply(std::begin(ReplaceItems), std::end(ReplaceItems));
    apply(std::begin(TailItems), std::end(TailItems));
    for (const TStatusItem& s : StatusItems)
        if (QAction* a = Item(s.Name))
            a->setText(*s.Caption);
    // Submenus are named on the QMenu and not on its action, so Item cannot find them and their
    // titles are set through findChild.
    for (auto [name, text] : {std::pair{"SymbolSortPopUpMenu", &s_SymbolSort}, {"SymbolSelectPopUpMenu", &s_SymbolSelect},
                              {"SymbolReplacePopUpMenu", &s_SymbolReplace}})
        if (QMenu* m = Popup->findChild<QMenu*>(QString::fromLatin1(name)))
            m->setTitle(*text);
}

// Builds the menu in display order: the symbol items, three submenus, the status items, the tail.
// The grid may be null; the status actions then belong to the menu and F2-F4 are not bound to a
// grid.
QMenu* MakeMenu(QWidget* owner, QWidget* grid)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("SymPopUp"));
    AddItems(menu, Items);
    menu->addSeparator();
    // Inside the tuple the arrays become plain pointers, so the count has to travel along; the
    // same pointer identifies SelectItems below.
    for (auto [name, items, count] : {std::tuple{"SymbolSortPopUpMenu", SortItems, std::size(SortItems)},
                                      {"SymbolSelectPopUpMenu", SelectItems, std::size(SelectItems)},
                                      {"SymbolReplacePopUpMenu", ReplaceItems, std::size(ReplaceItems)}}) {
        QMenu* sub = menu->addMenu(QString());
        sub->setObjectName(QString::fromLatin1(name));
        for (size_t i = 0; i < count; ++i) {
            AddItem(sub, items[i]);
            if (items == SelectItems && i == 3)
                sub->addSeparator();
        }
    }
    menu->addSeparator();
    for (const TStatusItem& s : StatusItems) {
        // Parented to the grid, so that F2-F4 work while it has the focus.
        auto* a = new QAction(grid ? static_cast<QObject*>(grid) : menu);
        a->setObjectName(QString::fromLatin1(s.Name));
        a->setProperty("HelpContext", s.Help);
        a->setData(s.Tag);
        a->setShortcut(QKeySequence(s.Key));
        // Together with addAction on the grid this limits the keys to the focused widget. A wider
        // context would also catch F2 in the group tree, where the platform's edit key, F2 on
        // most, starts a rename.
        a->setShortcutContext(Qt::WidgetShortcut);
        if (grid)
            grid->addAction(a);
        menu->addAction(a);
        // The status command is chosen by name: tag 0 gives SymbolNormalMenuItem, while tag 3
        // passes the item's own name, SymbolProtectObjectsPopUpMenuItem.
        const QString item = QString::fromLatin1(s.Tag == 0 ? "SymbolNormalMenuItem" : s.Name);
        QObject::connect(a, &QAction::triggered, a, [item] {
            Commands::RunCommand(QStringLiteral("TMainFm.SymbolChangeStatusMenuItemClick"),
                                 [item] { Commands::FeatureCommand(item); });
        });
    }
    menu->addSeparator();
    AddItems(menu, TailItems);
    // Items of the form that are always hidden and disabled.
    for (const char* hidden : {"SymbolCheckoutPopUpMenuItem", "LoadObjectsBySymbolPopUpMenuItem"}) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(hidden));
        a->setVisible(false);
        a->setEnabled(false);
    }
    // Covers openings that do not come through PopupHook. On the hook's path the state is set
    // twice, first with the hook's argument and then here, so PopupShowsGridItems has the last
    // word.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [] {
        if (SymBoxDlgExists())
            SymPopUpPopup(!SymBoxDlg().PopupShowsGridItems);
    });
    return menu;
}

// Looks just at the format on offer, without reading the data, so it is cheap enough for each
// opening of the menu.
bool SymbolsOnClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(Func::SymbolClipboardFormat);
}

// Watches the panel's size while it floats.
void RememberFloatingPlace(const QDockWidget& panel)
{
    // The virtual geometry spans all the screens of the desktop, so a box on a second screen is
    // not pulled back to the first. The fixed rectangle serves when there is no screen at all.
    const QScreen* screen = panel.screen() ? panel.screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1920, 1080);
    Cfg.SymBoxDlgPosition = FloatingBoxPos(panel.geometry().topLeft(), panel.size(), SymBoxDlg().Ppi(), desktop);
}

// An observer on the dock panel and its child, so it goes when the panel goes. It does two
// separate things: a resize starts the delayed layout, and a move or resize by the user stores the
// place.
class TPanelWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* panel = qobject_cast<QDockWidget*>(watched);
        // Starting a running timer begins its interval again, so a stream of resize events leads
        // to one layout after the last of them.
        if (event->type() == QEvent::Resize && panel && panel->isFloating() && ResizeTimer)
            ResizeTimer->start();
        // Where the user moves or sizes the floating box is where it comes back.
        // The program's own placing of the panel (before a map is open, while
        // the site is laid out) is no move of the user's.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && panel && panel->isFloating() &&
            panel->isVisible() && SymBoxFloating && SymBoxDlgExists() && MapIsOpen && !RightBox::DockLayoutChanging)
            RememberFloatingPlace(*panel);
        // False lets the event go on to the panel; true would keep the panel from handling its own
        // moves and sizes.
        return false;
    }
};

}

QMenu* SymPopUp() { return Popup; }
QAction* SymPopUpItem(const char* name) { return Item(name); }
QTimer* SymBoxResizeTimer() { return ResizeTimer; }

void SymPopUpPopup(bool favorites)
{
    if (!Popup)
        return;
    // Caught here because this runs from a Qt signal, and an exception must not travel through
    // Qt's event handling.
    try {
        LoadCaptions();
        // These two items belong to the menu of the main grid and disappear when it is opened from
        // the favourites.
        for (const char* gridOnly : {"AddToFavoritesPopUpMenuItem", "RemoveFromSymbolTreePopUpMenuItem"})
            if (QAction* a = Item(gridOnly))
                a->setVisible(!favorites);
        TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
        // Without a map or symbols the captions and the two visibilities above are still set; the
        // enabled states and check marks stay as they are.
        if (!kmd || !kmd->Symbols || kmd->Symbols->SymList.IsEmpty())
            return;
        TSymbols& s = *kmd->Symbols;
        // The marks serve as input for SetStatusInMainMenu and are taken off right after it, so
        // the three calls must stay together in this order. SymTreePopPopup does the same with the
        // symbols of a group.
        s.SymList.MarkAllSelected();
        s.SetStatusInMainMenu();
        s.SymList.UnmarkAll();
        const bool showFavorites = GetBoolField(kmd->DisplayPar, QLatin1Char('f'), false);
        const bool showTree = GetBoolField(kmd->DisplayPar, QLatin1Char('t'), false);
        auto set = [](const char* name, bool enabled) {
            if (QAction* a = Item(name))
                a->setEnabled(enabled);
        };
        auto check = [](const char* name, bool on) {
            if (QAction* a = Item(name)) {
                // A click on a checkable action flips its mark at once; setting it from DisplayPar
                // at each opening brings it back in line with the map.
                a->setCheckable(true);
                a->setChecked(on);
            }
        };
        check("ShowSymbolFavoritesPopUpMenuItem", showFavorites);
        check("ShowSymbolTreePopUpMenuItem", showTree);
        set("SymbolPastePopUpMenuItem", SymbolsOnClipboard());
        set("AddToFavoritesPopUpMenuItem", showFavorites && !kmd->IsSymbolInSymbolFavorites(true));
        set("RemoveFromFavoritesPopUpMenuItem", showFavorites && kmd->IsSymbolInSymbolFavorites(false));
        set("RemoveFromSymbolTreePopUpMenuItem", showTree && kmd->IsSelectedSymbolInSymbolTree());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymBoxDlg.SymPopUpPopup"), QString::fromUtf8(e.what()));
    }
}

TScreenRect FloatingBoxPos(QPoint origin, QSize panelSize, int ppi, const QRect& desktop)
{
    // Converts to 96-dpi pixels with integer division: a width of 300 at ppi 144 is stored as 200.
    // A ppi of 0 or less leaves the size as it is and avoids a division by zero.
    const int w = ppi > 0 ? panelSize.width() * 96 / ppi : panelSize.width();
    const int h = ppi > 0 ? panelSize.height() * 96 / ppi : panelSize.height();
    // The whole panel stays on the desktop; one larger than it keeps its left or top edge there.
    const int left = std::max(desktop.left(), std::min(origin.x(), desktop.left() + desktop.width() - w));
    // On a desktop from 0 to 1080, a top of 900 with h 400 becomes 680, so the bottom is 1080.
    // With h 1200 the inner min gives -120 and the outer max, applied last, lifts it to 0.
    const int top = std::max(desktop.top(), std::min(origin.y(), desktop.top() + desktop.height() - h));
    return TScreenRect{left, top, left + w, top + h};
}

void SymDockPanelEndDock()
{
    if (!SymBoxDlgExists())
        return;
    TSymBoxDlg& box = SymBoxDlg();
    QDockWidget* panel = box.SymDockPanel;
    if (!panel)
        return;
    try {
        const bool floating = panel->isFloating();
        // SymBoxFloating still holds the state before the change here, so this comparison must
        // come before the assignment below.
        if (floating != SymBoxFloating)
            box.SetPixelByDpi();
        SymBoxFloating = floating;
        const QScreen* screen = panel->screen() ? panel->screen() : QGuiApplication::primaryScreen();
        const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1920, 1080);
        // A docked panel's geometry is relative to its parent, so the origin is mapped to the
        // screen, which is right for both states.
        Cfg.SymBoxDlgPosition = FloatingBoxPos(panel->mapToGlobal(QPoint(0, 0)), panel->size(), box.Ppi(), desktop);
        RightBox::UpdateDockingPanelList();
        if (MapIsOpen && CurrentKmd)
            box.ResizeSymbolBox();
        RightBox::UpdateDockingPanelList();
        // The status keys F2-F4 act on the focused grid, so they work at once after docking or
        // floating.
        box.SymbolsB->setFocus();
        if (TShellWindow* fm = ShellWindow())
            fm->CurrentlyTryingToDock = false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymBoxDlg.SymDockPanelEndDock"), QString::fromUtf8(e.what()));
    }
}

// Can be called again: the menu, the timer and the watch are each made if they are missing, while
// the captions and the hook are set anew.
void Install(QMainWindow* mainWindow)
{
    TSymBoxDlg& box = SymBoxDlg();
    if (!Popup)
        Popup = MakeMenu(mainWindow ? static_cast<QWidget*>(mainWindow) : &box, box.SymbolsB);
    LoadCaptions();
    // The state is set before popup, so the menu is measured with its final captions and visible
    // items. Popup is tested at call time, since its owner may have deleted it by then.
    SymBox::PopupHook = [](QPoint pos, bool favorites) {
        if (!Popup)
            return;
        SymPopUpPopup(favorites);
        Popup->popup(pos);
    };
    if (!ResizeTimer) {
        ResizeTimer = new QTimer(&box);
        // Single shot with 200 ms: the layout waits until the size has been still for that long.
        ResizeTimer->setSingleShot(true);
        ResizeTimer->setInterval(200);
        // The box may have been docked during the delay, so the floating state is asked again
        // before the layout.
        QObject::connect(ResizeTimer, &QTimer::timeout, &box, [] {
            if (SymBoxDlgExists() && SymBoxDlg().SymDockPanel && SymBoxDlg().SymDockPanel->isFloating())
                SymBoxDlg().ResizeSymbolBox();
        });
    }
    if (box.SymDockPanel && !PanelWatch) {
        PanelWatch = new TPanelWatch(box.SymDockPanel);
        box.SymDockPanel->installEventFilter(PanelWatch);
        FloatChange = QObject::connect(box.SymDockPanel, &QDockWidget::topLevelChanged, box.SymDockPanel,
                                       [] { SymDockPanelEndDock(); });
    }
}

// Clears the hook before the menu it opens. The deleted watch and menu turn their guarded pointers
// null, so a later Install makes them again; the timer stays with the box and is reused.
void Uninstall()
{
    SymBox::PopupHook = nullptr;
    QObject::disconnect(FloatChange);
    delete PanelWatch;
    delete Popup;
}

}
