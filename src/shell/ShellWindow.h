// ShellWindow.h — the main window as feature dialogs, tools and document
// windows see it: its items, menus and toolbars by name, the help topic, the
// pixel sizes of its screen. The main window of the program is one; it makes
// itself the current one while it exists.
#pragma once
#include <functional>
#include <QMainWindow>
#include <QString>
#include "forms/QtClassDeclarations.h"

class TShellWindow : public QMainWindow {
public:
    using QMainWindow::QMainWindow;

    // The menu item or tool button of that name; nullptr when there is none.
    virtual QAction* Action(const QString& name) const = 0;
    virtual QMenu* Menu(const QString& name) const = 0;
    virtual QToolBar* ToolBarNamed(const QString& name) const = 0;
    // The handler that an item or button runs; empty when it has none.
    virtual std::function<void()> Handler(const QString& name) const = 0;
    // A command that runs in a frame of its own replaces the item's handler.
    virtual void SetHandler(const QString& name, std::function<void()> handler) = 0;
    virtual QMdiArea* MdiArea() const = 0;
    virtual void SetViewMode(int mode) = 0;
    // Captions, hints and help topics of the menus and buttons in the current language.
    virtual void LoadMainMenuStrings() = 0;
    virtual void CheckFloatingToolbarPositionsWithinScreen() = 0;

    // The topic F1 opens; tools and controls change it while they are active.
    int HelpContext() const { return MainHelpContext; }
    void SetHelpContext(int helpContext) { MainHelpContext = helpContext; }

    // Pixel sizes designed for 96 DPI, scaled for the main window's screen.
    int DpiAwarePx1 = 1, DpiAwarePx2 = 2, DpiAwarePx3 = 3, DpiAwarePx4 = 4, DpiAwarePx5 = 5, DpiAwarePx8 = 8,
        DpiAwarePx10 = 10, DpiAwarePx16 = 16, DpiAwarePx17 = 17, DpiAwarePx20 = 20, DpiAwarePx25 = 25,
        DpiAwarePx50 = 50, DpiAwarePx100 = 100, DpiAwarePx200 = 200, DpiAwarePx320 = 320, DpiAwarePx340 = 340,
        DpiAwarePx360 = 360, DpiAwarePx380 = 380, DpiAwarePx500 = 500, DpiAwarePx1000 = 1000,
        DpiAwarePx2000 = 2000, DpiAwarePx5000 = 5000, DpiAwarePx10000 = 10000, DpiAwarePx40000 = 40000,
        DpiAwarePx80000 = 80000;

    // A docked panel (symbol box, GPS box) is being dragged.
    bool CurrentlyTryingToDock = false;

protected:
    int MainHelpContext = 0;
};

// The main window while it exists; nullptr before and after.
TShellWindow* ShellWindow();
// The main window sets itself when it is made and clears itself when it goes.
void SetShellWindow(TShellWindow* window);

// The symbol box rescales itself after a change of pixel density; it installs
// itself here once it exists.
inline std::function<void()> SymBoxDpiChangedHook;
