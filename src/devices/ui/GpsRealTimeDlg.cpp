// GpsRealTimeDlg.cpp — the real-time GPS panel and what its close does.
#include "devices/ui/GpsRealTimeDlg.h"

#include <QDockWidget>
#include <QEvent>

#include "shell/RightBox.h"
#include "settings/Settings.h"

namespace {

// The panel's close handler.
class TGpsCloseFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            auto* panel = static_cast<QWidget*>(watched);
            if (!panel->isHidden() && !RightBox::ClosingDockPanels)
                TGpsRealTimeDlg::CloseCommand();
        }
        return false;
    }
};

}

void TGpsRealTimeDlg::CloseCommand() {
    if (!RealTime)
        return;
    RealTime = false;
    RightBox::SetupRightPanel(0);
}

QDockWidget* InstallGpsRealTimeBox(QWidget* mainWindow) {
    QDockWidget* panel = RightBox::NewPanel(mainWindow, RightBox::GpsBoxId, QString(), nullptr);
    panel->installEventFilter(new TGpsCloseFilter(panel));
    return panel;
}
