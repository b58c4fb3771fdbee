// DbBoxDlg.cpp — the database box's empty panel.
#include "reports/ui/DbBoxDlg.h"

#include "shell/RightBox.h"

QDockWidget* InstallDbBox(QWidget* mainWindow) {
    return RightBox::NewPanel(mainWindow, RightBox::DbBoxId, QStringLiteral("Database Box"), nullptr);
}
