/*
 * Puts the symbol editing commands and the two symbol description file commands into the command
 * table. The editing entries forward straight to the Symbols functions, while the file entries
 * first ask for a file name and report exceptions as internal errors. Install also sets hooks
 * through which non-dialog code reaches the icon dialog, the status bar and the hidden symbols
 * check. Uninstall erases the same entries and clears the hooks, so the two have to be changed
 * together.
 */
#include "symbols/ui/SymbolsCommandsUi.h"

#include <QPointer>
#include <QWidget>

#include "shell/Commands.h"
#include "shell/Config.h"
#include "exchange/ExpGlobal.h"
#include "forms/FileSys.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "reports/Reports.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolsCommands.h"
#include "symbols/SymbolsQueries.h"
#include "symbols/ui/SymbolIconDlg.h"

namespace SymbolsCommandsUi {

namespace {

// Parent of the file dialogs; the QPointer turns null by itself if the widget is destroyed first.
QPointer<QWidget> Owner;

// Uninstall erases by this list, so a command added in Install needs its name here too.
const char* const Items[] = {"SymbolEdit",      "SymbolIcon",     "SymbolCopy",
                             "SymbolPaste",     "SymbolDelete",   "SymbolDuplicate",
                             "MapLoadSymbolDescriptionsFromFile", "MapSaveSymbolDescriptionsToFile"};

QString TextFilter() { return s_TextFiles + QStringLiteral(" (*.txt)"); }

void LoadDescriptionsFromFile()
{
    try {
        // Serves as the dialog's starting folder and, once the dialog is accepted, as the file to
        // read.
        QString fileName = Config::GetProgramPath() + QStringLiteral("Symbols/");
        if (!FileSysDlg().OpenFileDialog(s_Load, TextFilter(), QStringLiteral("*.txt"), fileName, Owner))
            return;
        // The symbol box is redrawn only if the descriptions were taken over; a false result
        // leaves it as it is.
        if (Symbols::GetSymbolDescriptionsFromFile(fileName))
            SymBox::RefreshSymbolBox();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.LoadDescriptionsFromFile"), QString::fromUtf8(e.what()));
    }
}

void SaveDescriptionsToFile()
{
    try {
        QString fileName = Config::GetDefaultFileName(QStringLiteral(".txt"), false, QString(), false);
        if (!FileSysDlg().SaveFileDialog(s_Save, TextFilter(), QStringLiteral("*.txt"), fileName, Owner))
            return;
        // Reached only after the dialog was accepted, so cancelling writes no report.
        Reports::CommandSymbolDescriptions(fileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Symbols.SaveDescriptionsToFile"), QString::fromUtf8(e.what()));
    }
}

}

void Install(QWidget* owner)
{
    Owner = owner;
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("SymbolEdit")] = [] { Symbols::EditSymbol(); };
    c[QStringLiteral("SymbolIcon")] = [] { Symbols::EditSymbolIcon(); };
    c[QStringLiteral("SymbolCopy")] = [] { Symbols::CopySymbolsToClipboard(); };
    c[QStringLiteral("SymbolPaste")] = [] { Symbols::PasteSymbolsFromClipboard(); };
    c[QStringLiteral("SymbolDelete")] = [] { Symbols::DeleteSymbols(); };
    c[QStringLiteral("SymbolDuplicate")] = [] { Symbols::DuplicateSymbols(); };
    c[QStringLiteral("MapLoadSymbolDescriptionsFromFile")] = [] { LoadDescriptionsFromFile(); };
    c[QStringLiteral("MapSaveSymbolDescriptionsToFile")] = [] { SaveDescriptionsToFile(); };
    Symbols::IconEditorHook = [](TBaseSym* sm) { return SymbolIconDlg().Command(sm, true); };
    // An empty text is the signal to clear the symbol info, not a text to show.
    Symbols::SymbolInfoOnStatusBarHook = [](const QString& text) {
        if (text.isEmpty())
            ClearSymbolInfoOnStatusBar();
        else
            ShowSymbolInfoOnStatusBar(text);
    };
    ExpGlobal::CheckHooks().CheckHiddenSymbolsBeforeOutput = [] { return Symbols::CheckHiddenSymbolsBeforeOutput(); };
}

void Uninstall()
{
    for (const char* item : Items)
        Commands::FeatureCommands().erase(QString::fromLatin1(item));
    Symbols::IconEditorHook = nullptr;
    Symbols::SymbolInfoOnStatusBarHook = nullptr;
    ExpGlobal::CheckHooks().CheckHiddenSymbolsBeforeOutput = nullptr;
    Owner = nullptr;
}

}
