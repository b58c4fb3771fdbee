// Entry point of the program.
#include <cstdio>
#include <QApplication>
#include <QTimer>

#include "app/CommandLine.h"
#include "shell/Commands.h"
#include "shell/Config.h"
#include "shell/Cursors.h"
#include "app/FileCommands.h"
#include "app/MainFm.h"
#include "shell/RegistryZelk.h"
#include "app/Splash.h"
#include "coords/CooEpsg.h"
#include "course/Preview.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "forms/PaintSafety.h"
#include "forms/ZelkVcl.h"
#include "forms/Icons.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformVersion.h"
#include "render/KmdRenderDocument.h"
#include "platform/ui/PlatformMessageBox.h"
#include "wholemap/ModelHooks.h"

int main(int argc, char** argv) {
    RegistryZelk::KeepSettingsDefaults();
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", qPrintable(Platform::ProgramVersionText()));
            return 0;
        }
    // No OpenGL at start: the context the web pages share with the windows
    // is made when the web browser's module first loads.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelk"));
    QApplication::setWindowIcon(Icons::Picture(QStringLiteral("Program"), QStringLiteral("zelk")));
    QGuiApplication::setDesktopFileName(QStringLiteral("zelk"));
    InstallModelHooks();
    Preview::InstallPreviewHooks();
    Platform::InstallWidgetMessageBox();
    PaintSafety::InstallPaintSafeBoxes();
    if (CommandLine::IsHeadless())
        Platform::AnswerBoxesOnStandardError();
    ParsedCommandLine.Parse(QApplication::arguments());
    ParsedCommandLine.NoteNameNotUtf8(argc, argv);

    const int refused = Splash::StartupSequence(QApplication::arguments());
    if (refused >= 0)
        return refused;
    // Each dialog made from here on moves the splash's progress on.
    SetStartupProgressHook(&Splash::UpdateProgressbar);
    QApplication::setApplicationName(QStringLiteral("ZELK 2020"));
    CooEpsg::ImportEpsgDatabase();
    // One undo file for all document windows of this run.
    Undo::CreateUndoFile(Config::GetZelkTemporaryPath());
    // Black cursors of the standard size until the settings say otherwise.
    Cursors::LoadColorizedCursors(0, nullptr);

    // The main window loads the settings while it is created and stores them when it closes.
    TMainFm frame;
    // The feature dialogs come here, each once, in their fixed order.

    Splash::SetHandOverHandler([&frame](const QString& text) {
        FileCommands::OpenHandedOver(text);
        if (frame.isMinimized())
            frame.showNormal();
        frame.raise();
        frame.activateWindow();
    });
    frame.show();
    QTimer::singleShot(0, [] { Splash::CloseSplash(); });
    // Without a display no paint may come: the start-up files open once the loop runs.
    if (CommandLine::IsHeadless())
        QTimer::singleShot(0, &frame, [] { Commands::FirstPaint(); });
    const int result = app.exec();
    Undo::DeleteUndoFile();
    return CommandLine::HeadlessExitCode >= 0 ? CommandLine::HeadlessExitCode : result;
}
