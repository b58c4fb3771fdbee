// LayoutUi.cpp — what the layout asks of the interface: the picture dialogs,
// the width box, the status bar's hide cells, and Layout > Hide.
#include "print/ui/LayoutUi.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QDir>

#include "background/BackgroundMapOptions.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/Status.h"
#include "print/Layout.h"
#include "print/LayoutImageObjects.h"
#include "print/LayoutTransfer.h"
#include "print/ui/LayoutEditDlg.h"
#include "render/ConvertIntoGraphicObject.h"
#include "shell/Commands.h"
#include "shell/Config.h"
#include "shell/MenuState.h"

// Connects the layout model to Qt's dialogs and the program's command tables. It first installs
// the separate layout and map dialogs, then fills the hook tables of LayoutTransfer and
// LayoutImageObjects and registers commands and a menu query under string names. Nothing is opened
// or changed by the layout lambdas at this point: they run later, when a command or the model
// calls them, and so read CurrentKmd at that moment.
void InstallLayoutUi() {
    InstallLayoutEditDlg();
    InstallLayoutAddMarksDlg();
    InstallQrCodeGeneratorDlg();
    InstallMapGridDlg();
    InstallMapLegendDlg();
    LayoutTransfer::THooks& t = LayoutTransfer::Hooks();
    const QString maps = QStringLiteral("*.kmd *.ekmd");
    // The filter is captured by value because the lambda outlives this function. A relative
    // proposal is put behind the program path with no separator added; an empty one counts as
    // relative and opens the program path itself. Cancel returns an empty string.
    t.ChooseMapToOpen = [maps](const QString& caption, const QString& proposal) {
        const QString folder = QDir::isRelativePath(proposal) ? Config::GetProgramPath() + proposal : proposal;
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, maps);
    };
    t.ChooseMapToSave = [maps](const QString& caption) {
        QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, QString(), maps);
        // A cancelled dialog must stay an empty string, or it would come back as a file called
        // ".kmd". "plan" becomes "plan.kmd", while "plan.ekmd" keeps its suffix.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".kmd");
        return file;
    };
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("LayoutImport")] = [] { LayoutTransfer::ImportCommand(); };
    c[QStringLiteral("LayoutSave")] = [] { LayoutTransfer::SaveCommand(); };
    c[QStringLiteral("LayoutAddNorthArrowOrScaleBar")] = [] { LayoutTransfer::AddNorthArrowOrScaleBarCommand(); };
    c[QStringLiteral("ObjectConvertIntoLayoutObject")] = [] {
        // The document pointer is tested here because it is dereferenced below.
        if (!ConvertIntoLayoutObject::IsFunctionEnabled() || !CurrentKmd)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ConvertIntoLayoutObject::Command(*CurrentKmd);
        // Override cursors stack in Qt, so each set needs its own restore.
        QApplication::restoreOverrideCursor();
        RedrawScreen();
    };
    MenuState::FeatureQueries()[QStringLiteral("ConvertIntoLayoutObject.IsFunctionEnabled")] =
        ConvertIntoLayoutObject::IsFunctionEnabled;
    LayoutImageObjects::THooks& h = LayoutImageObjects::Hooks();
    // The same file dialogs as the background maps'.
    h.ChooseFiles = [](const QString& title, const QString& folder,
                       const std::vector<std::pair<QString, QString>>& filters) {
        // The background map hooks are looked up at each call, so they may be installed after this
        // function has run. An unset hook gives an empty list, which reads as nothing chosen.
        const auto& bm = BackgroundMapOptions::Hooks();
        return bm.ChooseFiles ? bm.ChooseFiles(title, folder, filters) : QStringList();
    };
    h.ChooseFile = [](const QString& title, const QString& proposal,
                      const std::vector<std::pair<QString, QString>>& filters) {
        const auto& bm = BackgroundMapOptions::Hooks();
        return bm.ChooseFile ? bm.ChooseFile(title, proposal, filters) : QString();
    };
    // The value goes both ways: it is the preset text, and it is replaced only on OK. After Cancel
    // it is unchanged and the result is false.
    h.InputBox = [](const QString& caption, const QString& prompt, QString& value) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = answer;
        return ok;
    };
    h.HideStatusChanged = [] { ShowHideStatusOnStatusBar(); };
    Commands::FeatureCommands()[QStringLiteral("LayoutHide")] = [] {
        // The item's frame has set Working: a test of it here would refuse every click.
        if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Layout)
            return;
        CurrentKmd->Layout->ToggleHide();
    };
}
