// CsBoxDlg.cpp — the course-setting box's panel and size rules.
#include "course/ui/CsBoxDlg.h"

#include <exception>

#include "app/RightBox.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

int TCsBoxDlg::GetMinSize() {
    try {
        if (!CurrentKmd)
            return 268;
        switch (GetIntField(CurrentKmd->DisplayPar, QLatin1Char('R'), 0)) {
        case 1: return 284;
        case 2: return 500;
        default: return 268;
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("CsBoxDlg.GetMinSize ") + QString::fromLocal8Bit(e.what()));
        return 268;
    }
}

int TCsBoxDlg::GetDpiAwareMinSize() { return RightBox::Scaled(GetMinSize()); }

void TCsBoxDlg::ResizeCsBoxDockPanel() {
    try {
        RightBox::SetDpiAwareRightDockPanelWidth(GetMinSize());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsBoxDlg.ResizeCsBoxDockPanel"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

QDockWidget* InstallCsBox(QWidget* mainWindow) {
    return RightBox::NewPanel(mainWindow, RightBox::CsBoxId, QString(), nullptr);
}
