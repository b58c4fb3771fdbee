#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "app/FileCommands.h"
#include "app/MainFm.h"
#include "shell/RegistryZelk.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

namespace {

TEST(FileCommands, TheCommandLinesMapIsItsLastArgumentThatIsNoSwitch)
{
    struct Case { QStringList Args; QString File; };
    const Case cases[] = {
        {{"zelk"}, ""},
        {{"zelk", "/maps/forest.kmd"}, "/maps/forest.kmd"},
        {{"zelk", "/maps/a.kmd", "/NewInstance"}, "/maps/a.kmd"},
        {{"zelk", "/maps/my map.kmd", "--verbose"}, "/maps/my map.kmd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileCommands::CommandLineFileName(c.Args), c.File) << c.Args.join(' ').toStdString();
}

// An open map gets a document window; closing a changed one asks first.
TEST(FileCommands, DocumentWindowsHoldTheirMapAndAskBeforeDroppingChanges)
{
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder dir;
    const QString path = dir.File(QStringLiteral("forest.kmd"));
    ASSERT_TRUE(WriteNewMapFile(path, false));
    const bool autoBackup = AutoBackup;
    AutoBackup = false;
    {
        TMainFm fm;
        ASSERT_TRUE(Files::GetFile(path));
        ASSERT_EQ(fm.MdiArea()->subWindowList().size(), 1);
        TKmd* kmd = CurrentKmd;
        ASSERT_NE(kmd, nullptr);
        EXPECT_TRUE(MapIsOpen);
        const QString work = kmd->WorkFile.FileName();
        // The same file again: the window comes forward, no second one.
        ASSERT_TRUE(Files::GetFile(path));
        EXPECT_EQ(fm.MdiArea()->subWindowList().size(), 1);

        kmd->FileChanged = true;
        ZelkTest::QueueAnswers({Platform::IDCANCEL});
        fm.MdiArea()->subWindowList().front()->close();
        EXPECT_EQ(fm.MdiArea()->subWindowList().size(), 1);
        EXPECT_EQ(CurrentKmd, kmd);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Style & 0xF, Platform::MB_YESNOCANCEL);

        ZelkTest::QueueAnswers({Platform::IDNO});
        fm.MdiArea()->subWindowList().front()->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(fm.MdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(CurrentKmd, nullptr);
        EXPECT_FALSE(MapIsOpen);
        EXPECT_FALSE(QFileInfo::exists(work));
        EXPECT_TRUE(OpenDocumentList().empty());
    }
    // The hooks into the windows went with the main window.
    EXPECT_FALSE(Files::FilesHooks().CreateNewChild);
    AutoBackup = autoBackup;
    ZelkTest::ResetBoxes();
}

// File > Close closes the active document window: the command's working
// bracket once made the window's close query refuse.
TEST(FileCommands, FileCloseFromTheMenuClosesTheActiveWindow)
{
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder dir;
    const QString path = dir.File(QStringLiteral("forest.kmd"));
    ASSERT_TRUE(WriteNewMapFile(path, false));
    const bool autoBackup = AutoBackup;
    AutoBackup = false;
    {
        TMainFm fm;
        fm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
        fm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fm));
        ASSERT_TRUE(Files::GetFile(path));
        ASSERT_EQ(fm.MdiArea()->subWindowList().size(), 1);
        ASSERT_NE(fm.MdiArea()->activeSubWindow(), nullptr);
        fm.Action(QStringLiteral("FileClose"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(fm.MdiArea()->subWindowList().isEmpty());
        EXPECT_FALSE(MapIsOpen);
        EXPECT_FALSE(Working);
    }
    AutoBackup = autoBackup;
    ZelkTest::ResetBoxes();
}

constexpr int32_t MmUnits = 25600;   // map units in a millimetre

// A second start hands its command line over: the map opens and is centred
// and scaled as asked; a name the program cannot open changes nothing.
TEST(FileCommands, AHandedOverMapOpensCentredAndScaled)
{
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder dir;
    const QString path = dir.File(QStringLiteral("my forest.kmd"));
    ASSERT_TRUE(WriteNewMapFile(path, false));
    const bool autoBackup = AutoBackup;
    AutoBackup = false;
    {
        TMainFm fm;
        FileCommands::OpenHandedOver(QStringLiteral("  -c 10,-20 -s 5000 ") + path + QStringLiteral("\n"));
        ASSERT_TRUE(MapIsOpen);
        TKmd* kmd = CurrentKmd;
        ASSERT_NE(kmd, nullptr);
        EXPECT_EQ(fm.MdiArea()->subWindowList().size(), 1);
        const double zoom = kmd->ScaleCs->MapScale / 5000.0;
        EXPECT_EQ(kmd->View->Zoom, std::min(64.0, zoom));
        EXPECT_EQ(kmd->View->Offset, (TPoint{10 * MmUnits, -20 * MmUnits}));
        // Neither a missing map nor another kind of file takes the document away.
        FileCommands::OpenHandedOver(dir.File(QStringLiteral("gone.kmd")));
        FileCommands::OpenHandedOver(dir.File(QStringLiteral("notes.txt")));
        EXPECT_EQ(CurrentKmd, kmd);
        EXPECT_EQ(fm.MdiArea()->subWindowList().size(), 1);
        kmd->FileChanged = false;
        fm.MdiArea()->subWindowList().front()->close();
        QCoreApplication::processEvents();
    }
    AutoBackup = autoBackup;
    ZelkTest::ResetBoxes();
}

}
