// GpsRealTimeDlg.h — the real-time GPS panel of the right dock site. The
// position display is not built yet: the panel is empty; closing it ends
// real-time GPS unless the site's clearing closed it.
#pragma once

class QDockWidget;
class QWidget;

class TGpsRealTimeDlg {
public:
    // Ends real-time GPS and lays the right panel out without the box.
    static void CloseCommand();
};

// The panel in the main window ("GpsRealTimeDlg.GPSDockPanel").
QDockWidget* InstallGpsRealTimeBox(QWidget* mainWindow);
