// MainFm.h — the main window: menus, the eight toolbars, the status bar, the
// right dock area and the area that holds the document windows.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <QMainWindow>

class QAction;
class QActionGroup;
class QDockWidget;
class QMdiArea;
class QMenu;
class QToolBar;
class TFormSaver;
class TStatusBarControls;
namespace Toolbar { struct TToolbarState; }

class TMainFm : public QMainWindow {
public:
    explicit TMainFm(QWidget* parent = nullptr);
    ~TMainFm() override;

    // Captions, hints and help topics of the menus and buttons in the current language.
    void LoadMainMenuStrings();
    // The menu item or tool button of that name; nullptr when there is none.
    QAction* Action(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    QToolBar* ToolBarNamed(const QString& name) const;
    // Every menu item (not the menus) by name, in menu order.
    const std::vector<QAction*>& MenuItems() const { return ItemOrder; }
    // The handler that an item or button runs; empty when it has none.
    std::function<void()> Handler(const QString& name) const;
    // Writes a computed toolbar state into the buttons.
    void ApplyToolbarState(const Toolbar::TToolbarState& state);
    QMdiArea* MdiArea() const { return Mdi; }
    QDockWidget* RightDock() const { return DockSite; }
    void SetViewMode(int mode);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void BuildMenus();
    void BuildToolbars();
    void ConnectHandlers();
    QAction* ButtonAction(const QString& name);

    QMdiArea* Mdi = nullptr;
    QDockWidget* DockSite = nullptr;
    QMenu* WorkPopUp = nullptr;
    std::unique_ptr<TStatusBarControls> StatusControls;
    std::unique_ptr<TFormSaver> FormSaver1;
    std::map<QString, QAction*> Items;     // menu items and menus' own actions
    std::map<QString, QAction*> Buttons;   // tool buttons
    std::map<QString, QMenu*> Menus;
    std::map<QString, QToolBar*> Bars;
    std::map<QString, std::function<void()>> Handlers;
    std::vector<QAction*> ItemOrder;
    QActionGroup* WorkModeGroup = nullptr;
    bool Shown = false;
    bool IsHatchedAreaViewModeUsed = false;
};

// The main window while it exists.
TMainFm* MainFm();
