// MainFm.h — the main window: menus, the eight toolbars, the status bar, the
// right dock area and the area that holds the document windows.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>
#include <QPoint>
#include <QRect>

#include "shell/RightBox.h"
#include "shell/ShellWindow.h"
#include "forms/QtClassDeclarations.h"

class TFormSaver;
class TStatusBarControls;
namespace Platform { class TDockManager; }
namespace Toolbar { struct TToolbarState; }

class TMainFm : public TShellWindow {
public:
    explicit TMainFm(QWidget* parent = nullptr);
    ~TMainFm() override;

    // Captions, hints and help topics of the menus and buttons in the current language.
    void LoadMainMenuStrings() override;
    // The menu item or tool button of that name; nullptr when there is none.
    QAction* Action(const QString& name) const override;
    QMenu* Menu(const QString& name) const override;
    QToolBar* ToolBarNamed(const QString& name) const override;
    // Every menu item (not the menus) by name, in menu order.
    const std::vector<QAction*>& MenuItems() const { return ItemOrder; }
    // The handler that an item or button runs; empty when it has none.
    std::function<void()> Handler(const QString& name) const override;
    // A command that runs in a frame of its own replaces the item's handler.
    void SetHandler(const QString& name, std::function<void()> handler) override {
        Handlers[name] = std::move(handler);
    }
    // Writes a computed toolbar state into the buttons.
    void ApplyToolbarState(const Toolbar::TToolbarState& state);
    QMdiArea* MdiArea() const override { return Mdi; }
    QWidget* DraftSlider() const { return DraftSliderB; }
    void SetViewMode(int mode) override;
    // What a menu shows when it opens (File, View, Select, Object and
    // Topology menus, the work pop-up), set from the current document.
    void MenuOpening(const QString& menu);
    // Sets the state of the menu holding the item; whether the item may run.
    bool RefreshMenuOf(QAction* a);
    // Items and buttons greyed because no feature registered their command.
    const std::set<QString>& UnbuiltItems() const { return UnbuiltDisabled; }

    // F1: the topic of an open message box, else of the item of an open
    // menu, else the main window's; the number opened, 0 none.
    int HelpRequest();

    // Recomputes the pixel sizes, the button sizes and the screen-dependent mark pens.
    void SetPixelByDpi();
    // Sizes the buttons of one toolbar for the pixel density of its screen.
    void UpdateToolbarControlsByDpiAndState(QToolBar* bar);
    void RepaintToolbar(QToolBar* bar);
    // A toolbar's context menu: the bars and panels to show, and for the six
    // toolbars with a choice of buttons "Customize...".
    QMenu* ToolbarContextMenu(QToolBar* bar);
    // 1 standard, 2 editing and drawing, 3 edit functions, 4 view, 5 mobile,
    // 6 numeric keypad; 0 a toolbar without a choice of buttons.
    static int CustomizeToolbarNumber(const QToolBar* bar);
    void CheckFloatingToolbarPositionsWithinScreen() override;
    bool IsToolbarFloating(const QToolBar* bar) const;
    bool IsToolbarDockedVertically(const QToolBar* bar) const;
    // The window moved to a screen of another pixel density.
    void WMDpiChanged();
    // Whether the window may take this size: room for the top toolbars and
    // the right dock area.
    bool FormCanResize(int newWidth, int newHeight) const;
    // The toolbar positions of the four dock areas, kept in the settings store.
    void SaveToolbarPositions();
    void LoadToolbarPositions();

    // The width at 96 DPI of a tool button (names compare without case).
    static int ButtonWidth96(const QString& button, const QString& toolbar, bool hasCaption);
    // Where floating toolbars that left the desktop go: for each toolbar rect
    // (its top-left and width), the new top-left, or the same point when a
    // top corner, moved in by px20, still lies on the desktop.
    static std::vector<QPoint> FloatingToolbarPlaces(const QRect& desktop, QPoint mainWindow, int topDockHeight,
                                                     const std::vector<QRect>& toolbars, int px16, int px20,
                                                     int px100, int px200);

    // Gives every button and menu item its picture in the current ink.
    void LoadPictures();

    // The right dock site with its splitter, and the status bar's own events
    // (MainFmDocking.cpp). The dock manager's site is LMDDockSite1.
    Platform::TDockManager* ZELKMainFMDockmanager = nullptr;
    RightBox::TSymSplitter SymSplitter;
    QTimer* HideUnusedDockTimer = nullptr;
    QTimer* ViewTimer = nullptr;
    void StatusResize();
    // LeftStatus's width that centres the centre and view panels.
    static int LeftStatusWidth(int status, int center, int view);
    void HideStatusGridDrawCell(QPainter& canvas, int column);
    QString HideStatusGridGridHint(int column);
    void LMDDockSite1Change();
    void LMDDockSite1DockOver();
    void RightDockSiteUpdateHotSpots(unsigned& areas);
    bool SymSplitterCanResize(int& newSize);
    void SymSplitterMoved();
    void HideUnusedDockTimerTimer();
    void ViewTimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void BuildMenus();
    void BuildToolbars();
    void ConnectHandlers();
    // Items and buttons whose feature has not registered its command show disabled.
    void DisableUnbuiltItems();
    void ConnectViewModes();
    void ConnectMenuStates();
    void ConnectMobileToolbar();
    void ConnectNumericToolbar();
    void InstallApplicationHooks();
    void AppIdle();
    void AppOnActivate();
    void AppOnDeactivate();
    void ComposeCourse();
    int TopDockHeight() const;
    void UpdateMinimumSize();
    void CreateRightDockArea();
    void FreeRightDockArea();
    QAction* ButtonAction(const QString& name);
    void ReadShiftOfButton(QObject* watched, Qt::KeyboardModifiers modifiers);

    QMdiArea* Mdi = nullptr;
    QMenu* WorkPopUp = nullptr;
    QWidget* DraftSliderB = nullptr;
    std::unique_ptr<TStatusBarControls> StatusControls;
    std::unique_ptr<TFormSaver> FormSaver1;
    std::map<QString, QAction*> Items;     // menu items and menus' own actions
    std::map<QString, QAction*> Buttons;   // tool buttons
    std::map<QString, QMenu*> Menus;
    std::map<QString, QToolBar*> Bars;
    std::map<QString, std::function<void()>> Handlers;
    std::map<QString, QString> FeatureItems;   // item or button -> the feature command it runs
    std::set<QString> UnbuiltDisabled;
    std::vector<QAction*> ItemOrder;
    QActionGroup* WorkModeGroup = nullptr;
    QWidget* CurrentEditControl = nullptr;
    bool Shown = false;
    bool Destroyed = false;
    bool IsHatchedAreaViewModeUsed = false;
};

// The main window while it exists.
TMainFm* MainFm();
