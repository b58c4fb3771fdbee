// CsBoxDlg.h — the course-setting box, a panel of the right dock site. Its
// controls are not built yet: the panel is empty and keeps its size rules.
#pragma once

class QDockWidget;
class QWidget;

class TCsBoxDlg {
public:
    // The main window moved to a screen of another pixel density.
    static void wmDpiChanged() {}
    // The box's narrowest width at 96 dpi, by field R of the current map's
    // display parameters: 284 route panel closed, 500 open, else 268.
    static int GetMinSize();
    static int GetDpiAwareMinSize();
    // Lays the panel out: the site becomes at least as wide as the box.
    static void ResizeCsBoxDockPanel();
};

// The box's panel in the main window ("CsBoxDlg.CSBoxDockPanel").
QDockWidget* InstallCsBox(QWidget* mainWindow);
