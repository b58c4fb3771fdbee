// FileCommands.cpp — the File menu's commands on the file layer.
#include "app/FileCommands.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkScript.h"
#include "app/CommandLine.h"
#include "app/SendFileByEmail.h"
#include "app/XmlScriptMainDlg.h"
#include "shell/Commands.h"
#include "shell/Config.h"
#include "shell/RegistryZelk.h"
#include "shell/RightBox.h"
#include "app/Splash.h"
#include "shell/Toolbar.h"
#include "document/Backup.h"
#include "document/Files.h"
#include "document/OlderVersionWriter.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ui/FilesUi.h"
#include "document/ui/NewFileDlg.h"
#include "forms/FolderDialog.h"
#include "forms/Status.h"
#include "settings/Settings.h"
#include "platform/PlatformModal.h"
#include "symbols/SymbolSys.h"

namespace FileCommands {

QString CommandLineFileName(const QStringList& arguments)
{
    for (qsizetype i = arguments.size() - 1; i >= 1; --i) {
        const QString& a = arguments[i];
        if (a.compare(QLatin1String("/NewInstance"), Qt::CaseInsensitive) == 0 || a.startsWith(QLatin1Char('-')))
            continue;
        return a;
    }
    return QString();
}

QString FileNameNotUtf8Text(const QString& shownName)
{
    return QStringLiteral("The file cannot be opened: its name is not in UTF-8, which is the only encoding of "
                          "file names this program reads. Rename it and open it again.") +
           QStringLiteral("\n") + InDoubleQuotes(shownName);
}

void OpenStartupFiles()
{
    // Without a display nobody could answer for left-over work: it waits
    // for the next start with a screen.
    const bool headless = CommandLine::IsHeadless();
    const bool noOther = !headless && (FirstInstance || QApplication::arguments().join(QLatin1Char(' ')).contains(
                                                            QLatin1String("/NewInstance")));
    const TCommandLine& c = ParsedCommandLine;
    // The name the system gave has lost bytes on its way here: say so
    // rather than "File not found" for a file that is there.
    if (!c.FileNameNotUtf8.isEmpty() && !CommandLine::NamesScript(c)) {
        ErrorMessage(FileNameNotUtf8Text(c.FileNameNotUtf8), QString(), 0, false);
        Files::InitFiles(QString(), noOther, ::File, AutoLoad);
        return;
    }
    Files::InitFiles(c.FileName, noOther, ::File, AutoLoad);
    if (CommandLine::NamesScript(c)) {
        XmlScriptMainDlg().Command(c.FileName.trimmed());
        if (headless) {
            // The run ends with the script, whatever its last command was.
            CommandLine::HeadlessExitCode = XmlScriptMainDlg().ExitCode();
            QTimer::singleShot(0, [] {
                UnattendedRun = true;
                Work::ZelkClose();
                UnattendedRun = false;
                QCoreApplication::exit(CommandLine::HeadlessExitCode);
            });
            return;
        }
    }
    if (MapIsOpen && c.ViewPortXyFound && c.ViewPortScaleFound)
        View::SetViewPort(QString::number(c.ViewPortX), QString::number(c.ViewPortY), QString::number(c.ViewPortScale));
}

void OpenHandedOver(const QString& text)
{
    // A busy program drops it: the second start has ended already.
    if (Main::IsBusy())
        return;
    Work::TWorkingScope working;
    TCommandLine& c = ParsedCommandLine;
    c.Init();
    const Splash::THandOver h = Splash::ParseHandOver(text);
    if (h.Kind == Splash::THandOver::Map) {
        if (!h.CenterText.isEmpty())
            c.SplitViewPortCenter(h.CenterText);
        if (!h.ScaleText.isEmpty())
            c.SplitScale(h.ScaleText);
        TKmd* before = MapIsOpen ? CurrentKmd : nullptr;
        if (!Files::GetFile(h.FileName) && before)
            SetCurrentKmd(before);
    } else if (h.Kind == Splash::THandOver::Script) {
        Work::TWorkingScope script;
        XmlScriptMainDlg().Command(h.FileName);
    }
    if (MapIsOpen && c.ViewPortXyFound && c.ViewPortScaleFound)
        View::SetViewPort(QString::number(c.ViewPortX), QString::number(c.ViewPortY), QString::number(c.ViewPortScale));
}

void Install(QMainWindow* mainWindow, QMdiArea* area)
{
    FilesUi::Install(area);
    // Opening a map lists it where the File menu and the settings store read it.
    Status::BindRecentFiles(Status::TRecentFiles(Cfg.HistFile));
    Files::TFilesHooks& h = Files::FilesHooks();
    h.AddToRecentFiles = [](const QString& name) { AddToRecentFiles(name); };
    h.RecentFile = [](int index) {
        const auto files = Status::RecentFiles();
        return index >= 1 && size_t(index) <= files.size() ? files[size_t(index - 1)] : QString();
    };
    h.InitOpenedDocument = [](TKmd& kmd, bool quiet) {
        Dispatcher().DeselectAllObjects();
        Toolbar::UpdateToolBar();
        // The update above still sees no open map: the buttons follow again
        // once the open has ended and the map counts as open.
        QTimer::singleShot(0, [] { Toolbar::UpdateToolBar(); });
        if (quiet)
            return;
        RemoveFromRecentFiles(kmd.FileName);
        RedrawScreen();
        // Once the open has ended and the map counts as open.
        QTimer::singleShot(0, [] {
            RightBox::SetupRightPanel(0);
            RightBox::CheckRightDockingPanels();
            // The panels' layout the map stores may be brought up to date
            // here; that is no work of the user's to recover.
            if (MapIsOpen && CurrentKmd && !CurrentKmd->FileChanged)
                Files::MarkWorkFileUnchanged(*CurrentKmd);
        });
    };
    h.AutoBackup = [] { return Backup::AutoBackupCommand(); };

    // Long work of the model (old map files converted) shows its progress
    // on the status bar and stops on Escape.
    LongWork::THooks& w = LongWork::Hooks();
    w.ShowProgress = [](const QString& caption, const QString& label, int total, int step, bool escapeHint) {
        ShowProgressOnStatusBar(caption, label, total, step, escapeHint);
    };
    w.Progress = [](int counter, int position) { Progress(counter, position); };
    w.CloseProgress = [] { CloseProgress(); };
    w.TestAbort = [] { Work::TestAbort(); };
    w.ForgetAbort = [] { Work::ResetUserAbort(); };
    w.ShowHint = [](const QString& text) { ShowHintOnStatusBar(text); };
    w.ClearHint = [] { ClearHintOnStatusBar(); };

    Backup::TBackupHooks& b = Backup::BackupHooks();
    b.ChooseFolder = [](const QString& start, QString& folder) {
        return FolderDialog::Choose(QApplication::activeWindow(), QString(), start, folder);
    };
    b.StatusHint = [](const QString& text) {
        if (text.isEmpty())
            ClearHintOnStatusBar();
        else
            ShowHintOnStatusBar(text);
    };
    b.SaveSettings = [] { RegistryZelk::SaveConfigRegistry(); };

    auto& commands = Commands::FeatureCommands();
    commands[QStringLiteral("FileOpen")] = [] { Files::OpenFile(); };
    commands[QStringLiteral("FileOpenSampleMap")] = [] { Files::OpenSampleMap(); };
    commands[QStringLiteral("FileSave")] = [] { Files::SaveFile(false); };
    commands[QStringLiteral("FileSaveAs")] = [] { Files::SaveFile(true); };
    InstallSendFileByEmailDlg();
    InstallNewFileDlg();
    commands[QStringLiteral("FileExecuteXmlScript")] = [] {
        if (!(MapIsOpen && CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor))
            XmlScriptMainDlg().Command(QString());
    };
    commands[QStringLiteral("FileCreateBackup")] = [] {
        if (MapIsOpen && CurrentKmd && !CurrentKmd->Symbols->SymEditor)
            Backup::BackupFile();
    };

    // A hook already there (a test's) stays.
    if (!Commands::InitFilesHook)
        Commands::InitFilesHook = [] { OpenStartupFiles(); };
    // The scratch files go when the main window does (work files go with
    // their documents), and so do the hooks into its windows.
    QObject::connect(mainWindow, &QObject::destroyed, [] {
        Files::DeleteAllTemporaryFiles(Config::GetZelkTemporaryPath());
        Files::FilesHooks() = Files::TFilesHooks{};
        Status::BindRecentFiles(std::nullopt);
        Convert12::MessageFormHook() = nullptr;
        Backup::BackupHooks() = Backup::TBackupHooks{};
        LongWork::Hooks() = LongWork::THooks{};
        Work::MdiAreaHook = nullptr;
        Work::SaveFileHook = nullptr;
        Work::CloseDocumentHook = nullptr;
        UninstallNewFileDlg();
        for (const char* item : {"FileOpen", "FileOpenSampleMap", "FileSave", "FileSaveAs", "FileCreateBackup",
                                 "FileSendFileByEmail", "FileExecuteXmlScript"})
            Commands::FeatureCommands().erase(QString::fromLatin1(item));
    });
}

}
