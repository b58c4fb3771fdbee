#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "shell/Config.h"
#include "shell/FormSaver.h"
#include "shell/RegistryZelk.h"
#include "languages/Strings.h"
#include "document/Kmd.h"
#include "foundation/FileClass.h"
#include "support/TestSupport.h"

namespace {

mode_t ModeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

struct TSettingsGuard {
    ~TSettingsGuard() { RegistryZelk::ResetSettingsToDefaults(); }
};

}  // namespace

TEST(Folders, UserAndTemporaryFoldersArePrivate) {
    TSettingsGuard guard;
    const QString app = Config::GetZelkUserApplicationDataPath();
    ASSERT_TRUE(app.endsWith(QLatin1String("/ZELK 2018/")));
    EXPECT_EQ(ModeOf(app), 0700u);
    const QString tmp = Config::GetZelkTemporaryPath();
    EXPECT_EQ(tmp, app + QStringLiteral("Tmp/"));
    EXPECT_EQ(ModeOf(tmp), 0700u);

    // A chosen folder that exists (trimmed) gets a private folder of ours
    // inside; a deleted one is not taken, nor one whose place a link holds.
    ZelkTest::TTempFolder chosen;
    TemporaryZelkFolder = QStringLiteral("  ") + chosen.Path() + QStringLiteral(" ");
    EXPECT_EQ(Config::GetZelkTemporaryPath(), chosen.Path() + QStringLiteral("/ZelkTemp/"));
    EXPECT_EQ(ModeOf(chosen.Path() + QStringLiteral("/ZelkTemp")), 0700u);
    ZelkTest::TTempFolder planted;
    ASSERT_TRUE(QFile::link(chosen.Path(), planted.Path() + QStringLiteral("/ZelkTemp")));
    TemporaryZelkFolder = planted.Path();
    EXPECT_EQ(Config::GetZelkTemporaryPath(), tmp);
    TemporaryZelkFolder = chosen.Path() + QStringLiteral("/gone");
    EXPECT_EQ(Config::GetZelkTemporaryPath(), tmp);
}

TEST(Folders, UniqueTemporaryNamesAreTakenExclusively) {
    const QString a = Config::GetUniqueTemporaryFileName(QStringLiteral(".tmp"));
    const QString b = Config::GetUniqueTemporaryFileName(QStringLiteral(".tmp"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).isFile());
    EXPECT_EQ(ModeOf(a), 0600u);
    EXPECT_EQ(QFileInfo(a).fileName().size(), 32 + 4);

    const QString tmp = Config::GetZelkTemporaryPath();
    QDir().mkpath(tmp + QStringLiteral("Mail0000"));
    QDir().mkpath(tmp + QStringLiteral("Mail0001"));
    const QString sub = Config::GetUniqueZelkTemporaryPathSubfolderName(QStringLiteral("Mail"));
    EXPECT_EQ(sub, tmp + QStringLiteral("Mail0002/"));
    EXPECT_TRUE(QFileInfo(sub).isDir());
}

TEST(Folders, MapFolderLosesOneTrailingSeparator) {
    TSettingsGuard guard;
    MapFolder = QStringLiteral("/maps//");
    EXPECT_EQ(Config::GetMapPath(), QStringLiteral("/maps//"));
    EXPECT_EQ(MapFolder, QStringLiteral("/maps/"));
    MapFolder.clear();
    EXPECT_EQ(Config::GetMapPath(), QDir::homePath() + QLatin1Char('/'));
    s_Untitled = QStringLiteral("Untitled");
    EXPECT_EQ(Config::GetExportFileName(QStringLiteral(".pdf")), QDir::homePath() + QStringLiteral("/Untitled.pdf"));
    EXPECT_EQ(Config::GetDefaultFileName(QStringLiteral(".kmd"), false, QString(), false),
              Config::GetZelkUserApplicationDataPath() + QStringLiteral("Untitled.kmd"));
}

TEST(Folders, VersionCaptionFollowsTheFlags) {
    s_Version = QStringLiteral("Version");
    struct Case { int flags; const char* text; };
    const Case cases[] = {{0, "Version 1.2.3.4"}, {1, "Test 1.2.3 Test 4"}, {2, "BETA 1.2.3 Build 4"},
                          {32, "Version 1.2.3  Special Build 4"}};
    for (const Case& c : cases) {
        Config::SetVersionCaption(1, 2, 3, 4, c.flags);
        EXPECT_EQ(VersionText, QLatin1String(c.text));
        EXPECT_EQ(VersionBuild, QStringLiteral("4"));
    }
}

TEST(Folders, LogLinesAreAppended) {
    const auto log = Config::CreateLogFile(QStringLiteral("RouteLogFile.txt"));
    ASSERT_TRUE(log);
    WriteLogFileLn(*log, QStringLiteral("second"));
    QFile f(log->FileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("\tRouteLogFile.txt created\r"));
    EXPECT_TRUE(lines[1].endsWith("\tsecond\r"));
}

class WindowPositionTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini"))); }
    void TearDown() override {
        Platform::SetRegistryFile(QString());
        RegistryZelk::ResetSettingsToDefaults();
    }
    ZelkTest::TTempFolder Folder;
};

TEST_F(WindowPositionTest, RestoredOnlyOntoAVisibleScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        QWidget w;
        w.setObjectName(QStringLiteral("MainFm"));
        w.setGeometry(screen.x() + 10, screen.y() + 20, 300, 200);
        TFormSaver saver(&w);  // first start: nothing stored yet
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        w.setWindowState(Qt::WindowNoState);
        w.setGeometry(screen.x() + 10, screen.y() + 20, 300, 200);
    }
    {
        QWidget w;
        w.setObjectName(QStringLiteral("MainFm"));
        TFormSaver saver(&w);
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w.geometry(), QRect(screen.x() + 10, screen.y() + 20, 300, 200));
    }
    // A monitor that is gone: the stored place lies off every screen.
    {
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RegistryZelk::ProgramKey() + QStringLiteral("\\Window_MainFm"), false));
        reg.WriteInteger(QStringLiteral("WindowX"), screen.right() + 500);
    }
    QWidget w;
    w.setObjectName(QStringLiteral("MainFm"));
    TFormSaver saver(&w);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowPositionTest, FloatingPanelsAreTrimmedToTheDesktop) {
    const QRect d = FormSaver::DesktopRect();
    QWidget w;
    SymBoxFloating = true;
    Cfg.SymBoxDlgPosition = {d.left() + 10, d.top() + 10, d.left() + 20, d.top() + 200};
    GPSBoxFloating = true;
    const int bottom = d.top() + d.height();
    Cfg.GPSBoxDlgPosition = {d.left() + 100, bottom - 10, d.left() + 340, bottom + 230};
    FormSaver::CheckFloatingPanelPositions(&w);
    EXPECT_EQ(Cfg.SymBoxDlgPosition.Width(), 320);   // width 10 is below 50
    EXPECT_EQ(Cfg.SymBoxDlgPosition.Height(), 190);
    EXPECT_EQ(Cfg.GPSBoxDlgPosition.Top, bottom - 20 - 240);
    SymBoxFloating = false;
    Cfg.SymBoxDlgPosition = {1, 2, 3, 4};
    FormSaver::CheckFloatingPanelPositions(&w);
    EXPECT_EQ(Cfg.SymBoxDlgPosition, (TScreenRect{1, 2, 3, 4}));
}

TEST_F(WindowPositionTest, DialogPositionKeepsWhatLiesOffTheDesktop) {
    const QRect d = FormSaver::DesktopRect();
    QWidget dialog;
    dialog.setGeometry(d.left() + 30, d.top() + 40, 200, 100);
    RegistryZelk::SaveDialogSettingsInRegistry(&dialog, QStringLiteral("BackgroundMapOptions"));
    {
        Platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(RegistryZelk::ProgramKey() + QStringLiteral("\\Dialogs\\BackgroundMapOptions"), false));
        reg.WriteInteger(QStringLiteral("Left"), d.left() + d.width() + 100);
        reg.WriteInteger(QStringLiteral("Top"), d.top() + 50);
    }
    dialog.setGeometry(d.left() + 5, d.top() + 5, 150, 80);
    RegistryZelk::LoadDialogSettingsFromRegistry(&dialog, QStringLiteral("BackgroundMapOptions"));
    EXPECT_EQ(dialog.geometry(), QRect(d.left() + 5, d.top() + 50, 200, 100));
}

TEST(Folders, ExportNamesFollowTheCurrentDocument) {
    TSettingsGuard guard;
    TKmd kmd;
    kmd.FileName = QStringLiteral("/maps/forest.kmd");
    TKmd* previous = CurrentKmd;
    CurrentKmd = &kmd;
    EXPECT_EQ(Config::GetExportFileName(QStringLiteral(".pdf")), QStringLiteral("/maps/forest.pdf"));
    Config::SetExportFolder(QStringLiteral("/exports/forest.pdf"));
    EXPECT_EQ(ExportFolder, QStringLiteral("/exports"));
    EXPECT_EQ(Config::GetExportFileName(QStringLiteral(".png")), QStringLiteral("/exports/forest.png"));
    Config::SetExportFolder(QStringLiteral("/maps/forest.svg"));  // beside the map again
    EXPECT_TRUE(ExportFolder.isEmpty());
    EXPECT_EQ(Config::GetBackgroundMapPath(), QStringLiteral("/maps/"));
    CurrentKmd = previous;
}
