// RightBoxDocks.cpp — a panel docked on the right for a while.
#include "app/RightBoxDocks.h"

#include <QDockWidget>
#include <QMainWindow>

#include "forms/DpiSys.h"

namespace RightBox {

namespace {
// One layout for the whole program: a second save overwrites the first.
QByteArray SavedDocks;
}

void SaveCurrentDocks(QMainWindow* mainWindow) { SavedDocks = mainWindow ? mainWindow->saveState() : QByteArray(); }

// Restores at most once per save, because the state is cleared even when there is no window. A
// reload without a save changes nothing.
void ReloadCurrentDocks(QMainWindow* mainWindow) {
    if (mainWindow && !SavedDocks.isEmpty())
        mainWindow->restoreState(SavedDocks);
    SavedDocks.clear();
}

void DockRightPanel(QMainWindow* mainWindow, QDockWidget* panel, const QString& id, int height) {
    if (!panel)
        return;
    // Qt's saveState and restoreState recognise a dock by its object name, so the id must be set
    // and unique.
    panel->setObjectName(id);
    if (mainWindow) {
        // A panel already docked, on whichever side, stays where it is; only a floating or
        // unplaced one goes right.
        if (mainWindow->dockWidgetArea(panel) == Qt::NoDockWidgetArea || panel->isFloating()) {
            panel->setFloating(false);
            mainWindow->addDockWidget(Qt::RightDockWidgetArea, panel);
        }
        panel->show();
        mainWindow->resizeDocks({panel}, {TDpiAware::GetScaledPixelsByMonitor(height, mainWindow)}, Qt::Vertical);
        return;
    }
    panel->show();
}

void SetDpiAwareRightDockPanelWidth(QMainWindow* mainWindow, QDockWidget* panel, int pixels) {
    if (mainWindow && panel)
        mainWindow->resizeDocks({panel}, {TDpiAware::GetScaledPixelsByMonitor(pixels, mainWindow)}, Qt::Horizontal);
}

}
