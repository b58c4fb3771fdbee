// RightBoxDocks.h — docking one panel into the main window's right dock area
// for a while: the layout before is saved and comes back afterwards.
#pragma once
#include <QByteArray>
#include <QString>

class QDockWidget;
class QMainWindow;

namespace RightBox {

// The dock layout of the main window (none without one).
void SaveCurrentDocks(QMainWindow* mainWindow);
void ReloadCurrentDocks(QMainWindow* mainWindow);
// Docks the panel on the right under its id (form name, a point and the panel name) at that height.
void DockRightPanel(QMainWindow* mainWindow, QDockWidget* panel, const QString& id, int height);
// The right dock's width: pixels at 96 dpi, scaled for the monitor.
void SetDpiAwareRightDockPanelWidth(QMainWindow* mainWindow, QDockWidget* panel, int pixels);

}
