// SymBoxDlgMenu.h — the symbol box's pop-up menu, which runs the Symbol
// menu's commands, and what the box does when its panel docks, floats or
// changes size.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include "settings/Settings.h"
#include "forms/QtClassDeclarations.h"

namespace SymBoxMenu {

// The menu of both grids, made by Install; nullptr before.
QMenu* SymPopUp();
// One of its items (of its submenus too) by object name; nullptr when none.
QAction* SymPopUpItem(const char* name);
// What opening sets: the status items from the selection, the check marks,
// and which items can be used; favorites: opened from the favourites grid.
void SymPopUpPopup(bool favorites);
// The delayed layout of the floating box after a size change.
QTimer* SymBoxResizeTimer();

// The stored place of a floating panel: its origin kept so that the whole
// panel lies on the desktop, its size in 96-dpi pixels.
TScreenRect FloatingBoxPos(QPoint origin, QSize panelSize, int ppi, const QRect& desktop);
// The panel was docked or floated: the settings follow, the box is laid out.
void SymDockPanelEndDock();

// Makes the menu, installs the box's pop-up hook and watches its panel.
void Install(QMainWindow* mainWindow);
void Uninstall();

}
