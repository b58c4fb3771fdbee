// DbBoxDlg.h — the database box, a panel of the right dock site. Database
// links are off in this system: the panel is empty.
#pragma once

class QDockWidget;
class QWidget;

class TDbBoxDlg {
public:
    static void ResizeDbBoxDockPanel() {}
};

// The box's panel in the main window ("DbBoxDlg.DbBoxDockPanel", caption "Database Box").
QDockWidget* InstallDbBox(QWidget* mainWindow);
