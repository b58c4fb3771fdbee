/*
 * Drives the Window, Help, Sketch, Layout, DEM and GPS commands and the restoring of saved
 * settings, mostly through a real TMainFm whose message boxes and modal dialogs are answered by
 * the test. Window placement and the look-up of the guide are also checked as bare functions with
 * fixed input. The map tests share a fixture that opens a new map in a temporary folder, the
 * restore tests one that moves the registry into a file. Answers are queued before the command
 * that asks for them, and shared state such as WorkMode, TileHorizontal and the dialog answerer is
 * put back afterwards.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "shell/Commands.h"
#include "app/FurtherMenus.h"
#include "app/MainFm.h"
#include "shell/RegistryZelk.h"
#include "shell/ShortCut.h"
#include "app/ui/BackupAndRestoreOptionsDlg.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "terrain/Dem.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "print/Layout.h"
#include "sketch/SketchLayerSys.h"
#include "support/TestSupport.h"

namespace {

// The edges fall at size * i / n, rounded down, so the leftover pixels are spread and the last
// window ends flush with the area: 200 over 3 gives edges at 0, 66, 133 and 200, hence heights of
// 66, 67 and 67. True stacks the windows, false sets them side by side. No windows give an empty
// list, not a division by zero.
TEST(WindowTiling, RectanglesShareTheArea) {
    const QRect area(10, 20, 300, 200);
    const auto across = FurtherMenus::TileRects(area, 3, true);
    ASSERT_EQ(across.size(), 3u);
    EXPECT_EQ(across[0], QRect(10, 20, 300, 66));
    EXPECT_EQ(across[1], QRect(10, 86, 300, 67));
    EXPECT_EQ(across[2], QRect(10, 153, 300, 67));
    const auto side = FurtherMenus::TileRects(area, 3, false);
    EXPECT_EQ(side[0], QRect(10, 20, 100, 200));
    EXPECT_EQ(side[2], QRect(210, 20, 100, 200));
    EXPECT_TRUE(FurtherMenus::TileRects(area, 0, true).empty());
}

TEST(WindowTiling, ThreeWindowsBothWays) {
    TMainFm fm;
    fm.show();
    std::vector<QMdiSubWindow*> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(fm.MdiArea()->addSubWindow(new QWidget));
        windows.back()->show();
    }
    // Read only after the window is shown and the children are added, so that it is the area the
    // command itself will divide.
    const QRect area = fm.MdiArea()->viewport()->rect();
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal);
        fm.Handler(horizontal ? QStringLiteral("WindowTileHorizontally") : QStringLiteral("WindowTileVertically"))();
        // The command also leaves its direction in this global, which outlives the window; the
        // test sets it back to true at its end.
        EXPECT_EQ(FurtherMenus::TileHorizontal, horizontal);
        const auto expected = FurtherMenus::TileRects(area, 3, horizontal);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(windows[i]->geometry(), expected[i]) << i;
    }
    FurtherMenus::TileHorizontal = true;
}

// Each window takes three quarters of the area, 300 x 150 of 400 x 200, and moves on by the step
// of 20 both ways. The third ends at 40 + 150 = 190 of 200 and fits; the fourth would end at 60 +
// 150 = 210.
TEST(WindowCascade, LargeWindowsOffsetByTheTitleBar) {
    const QRect area(10, 20, 400, 200);
    const auto rects = FurtherMenus::CascadeRects(area, 4, 20);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0], QRect(10, 20, 300, 150));
    EXPECT_EQ(rects[1], QRect(30, 40, 300, 150));
    EXPECT_EQ(rects[2], QRect(50, 60, 300, 150));
    // A fourth would leave the area at the bottom: it starts the run again.
    EXPECT_EQ(rects[3], QRect(10, 20, 300, 150));
    EXPECT_TRUE(FurtherMenus::CascadeRects(area, 0, 20).empty());

    // Maximized document windows, as they open, come out of the command large.
    TMainFm fm;
    // Large enough that the quarter of the height left free exceeds a title bar. In a low area the
    // second window would start the run again, and the offset checked below would be zero.
    fm.resize(1000, 700);
    fm.show();
    std::vector<QMdiSubWindow*> windows;
    for (int i = 0; i < 2; ++i) {
        windows.push_back(fm.MdiArea()->addSubWindow(new QWidget));
        windows.back()->showMaximized();
    }
    const QRect viewport = fm.MdiArea()->viewport()->rect();
    fm.Handler(QStringLiteral("WindowCascade"))();
    for (QMdiSubWindow* w : windows) {
        EXPECT_FALSE(w->isMaximized());
        EXPECT_TRUE(viewport.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
        EXPECT_GE(w->width(), viewport.width() / 2);
        EXPECT_GE(w->height(), viewport.height() / 2);
    }
    // The step depends on the title bar height of the style in use, so only its sign and its being
    // the same both ways are checked.
    const QPoint offset = windows[1]->pos() - windows[0]->pos();
    EXPECT_GT(offset.y(), 0);
    EXPECT_EQ(offset.x(), offset.y());
    EXPECT_EQ(fm.MdiArea()->activeSubWindow(), windows[1]);
}

TEST(HelpMenu, GettingStartedInTheLanguageElseEnglish) {
    ZelkTest::TTempFolder program;
    const QString folder = program.Path() + QStringLiteral("/");
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Getting Started")));
    // An empty file will do, since the look-up is only asked for a name. The English guide stays
    // in place when the Norwegian one is added, so the last check shows that the chosen language
    // wins over the fallback.
    auto make = [&](const char* language) {
        QFile f(folder + QStringLiteral("Getting Started/Getting Started_ZELK_") + QLatin1String(language) +
                QStringLiteral(".pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(FurtherMenus::GettingStartedFile(folder, QStringLiteral("Norwegian")), QString());
    make("English");
    EXPECT_TRUE(FurtherMenus::GettingStartedFile(folder, QStringLiteral("Norwegian")).endsWith(QStringLiteral("_English.pdf")));
    make("Norwegian");
    EXPECT_TRUE(FurtherMenus::GettingStartedFile(folder, QStringLiteral("Norwegian")).endsWith(QStringLiteral("_Norwegian.pdf")));
}

// Without the document the menu item says that the guide is not installed,
// and where one would be found, rather than reporting a missing file.
TEST(HelpMenu, AMissingGettingStartedIsNamed) {
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder program;
    // The slash at the end is needed, because names are appended to the folder directly.
    const QString folder = program.Path() + QStringLiteral("/");
    FurtherMenus::OpenGettingStarted(folder, QStringLiteral("Norwegian"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains(QStringLiteral("not part of this installation"))) << text.toStdString();
    // Norwegian was asked for, yet the message names the English file, the one that serves as
    // fallback for other languages.
    EXPECT_TRUE(text.contains(QStringLiteral("Getting Started_ZELK_English.pdf"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder + QStringLiteral("Getting Started")))) << text.toStdString();
    ZelkTest::ResetBoxes();
}

// Common ground for the tests that need an open map. Each test builds its own TMainFm and has to
// do so before Open, because opening a file goes through hooks that the main window installs.
// AutoBackup is off during a test, and TearDown resets WorkMode, which a test may leave on a
// drawing tool.
class MapMenus : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        KeptAutoBackup = AutoBackup;
        AutoBackup = false;
    }
    void TearDown() override {
        AutoBackup = KeptAutoBackup;
        WorkMode = wmSelectObjectAndEditVertex;
    }
    QAction* Open(TMainFm& fm) {
        const QString map = Folder.File(QStringLiteral("map.kmd"));
        // EXPECT and not ASSERT here, as ASSERT returns without a value and so compiles only in
        // void functions.
        EXPECT_TRUE(WriteNewMapFile(map, false));
        EXPECT_TRUE(Files::GetFile(map));
        return fm.Action(QStringLiteral("SketchMenu"));
    }
    static std::map<QString, bool> Enabled(TMainFm& fm) {
        // Emitting the signal stands in for the user opening the menu: the actions are brought up
        // to date at that moment, and without it isEnabled would report the state of an earlier
        // opening.
        fm.Menu(QStringLiteral("SketchMenu"))->aboutToShow();
        std::map<QString, bool> on;
        for (const char* n : {"SketchHide", "SketchImport", "SketchManageFeatures", "SketchDeleteAllSketchFeatures",
                              "SketchOptions"})
            on[QString::fromLatin1(n)] = fm.Action(QString::fromLatin1(n))->isEnabled();
        return on;
    }
    ZelkTest::TTempFolder Folder;
    bool KeptAutoBackup = false;
};

TEST_F(MapMenus, SketchMenuFollowsTheLayer) {
    TMainFm fm;
    fm.show();
    using M = std::map<QString, bool>;
    EXPECT_EQ(Enabled(fm), (M{{"SketchHide", false}, {"SketchImport", false}, {"SketchManageFeatures", false},
                             {"SketchDeleteAllSketchFeatures", false}, {"SketchOptions", true}}));
    Open(fm);
    ASSERT_TRUE(CurrentKmd && CurrentKmd->SketchLayer);
    EXPECT_EQ(Enabled(fm), (M{{"SketchHide", true}, {"SketchImport", true}, {"SketchManageFeatures", true},
                             {"SketchDeleteAllSketchFeatures", false}, {"SketchOptions", true}}));
    TSketchLayer& s = *CurrentKmd->SketchLayer;
    // A feature is built the way the pen does it: start a current feature, set its width, append
    // points, then append the whole to the layer. Until that last step the layer has nothing to
    // delete.
    s.CheckLayer();
    s.InitCurrentFeature();
    s.currentFeature.width = 50;
    s.AppendPoint(TPoint{0, 0});
    s.AppendPoint(TPoint{25600, 25600});
    s.AppendFeature();
    EXPECT_TRUE(Enabled(fm)[QStringLiteral("SketchDeleteAllSketchFeatures")]);

    // Hiding the layer while the pen draws goes back to vertex editing.
    WorkMode = wmSketchPen;
    fm.Handler(QStringLiteral("SketchHide"))();
    EXPECT_TRUE(s.isHidden);
    EXPECT_EQ(WorkMode, wmSelectObjectAndEditVertex);
    EXPECT_TRUE(fm.Action(QStringLiteral("SketchHide"))->isChecked());
    fm.Handler(QStringLiteral("SketchHide"))();
    EXPECT_FALSE(s.isHidden);

    // Delete all asks first (no undo); Cancel keeps the features.
    for (int answer : {int(Platform::IDCANCEL), int(Platform::IDOK)}) {
        SCOPED_TRACE(answer);
        ZelkTest::ResetBoxes();
        ZelkTest::QueueAnswers({answer});
        fm.Handler(QStringLiteral("SketchDeleteAllSketchFeatures"))();
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_DeleteAllSketchFeaturesQuestion));
        EXPECT_EQ(s.HasFeatures(), answer != int(Platform::IDOK));
    }
    // Closing a changed map asks whether to save; with the mark cleared, the map can go without a
    // question that nobody has queued an answer for.
    CurrentKmd->FileChanged = false;
}

// The question has to come before SetWorking, so that a cancelled delete never enters the working
// state. The test therefore counts the brackets: none after Cancel, one after OK.
TEST_F(MapMenus, LayoutDeleteAsksBeforeTheBracket) {
    TMainFm fm;
    fm.show();
    Open(fm);
    ASSERT_TRUE(CurrentKmd && CurrentKmd->Layout);
    // Counts the brackets in front of the document window's own.
    struct TCounting : TToolDispatcher {
        explicit TCounting(TToolDispatcher& inner) : Inner(inner) {}
        void CloseWorkMode() override { Inner.CloseWorkMode(); }
        void InitWorkMode() override { Inner.InitWorkMode(); }
        void SetWorking() override { ++Brackets; Inner.SetWorking(); }
        void ReleaseWorking() override { Inner.ReleaseWorking(); }
        // The dispatcher found in place is kept by reference; it does the real work and is the one
        // to put back afterwards.
        TToolDispatcher& Inner;
        int Brackets = 0;
    } counter(Dispatcher());
    // Installed after Open, since the document window brings a dispatcher of its own that would
    // otherwise not be the one wrapped.
    SetDispatcher(&counter);
    for (int answer : {int(Platform::IDCANCEL), int(Platform::IDOK)}) {
        SCOPED_TRACE(answer);
        ZelkTest::ResetBoxes();
        ZelkTest::QueueAnswers({answer});
        counter.Brackets = 0;
        fm.Handler(QStringLiteral("LayoutDelete"))();
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(counter.Brackets, answer == int(Platform::IDOK) ? 1 : 0);
    }
    // The counter lives on the stack and dies before fm does, so the window must have its own
    // dispatcher back by then.
    SetDispatcher(&counter.Inner);
    // Hide runs inside its bracket and toggles.
    const bool hidden = CurrentKmd->Layout->Hide;
    fm.Handler(QStringLiteral("LayoutHide"))();
    EXPECT_NE(CurrentKmd->Layout->Hide, hidden);
    CurrentKmd->FileChanged = false;
}

// Keeps the restore tests away from the user's settings by moving the registry into a file in a
// temporary folder. This happens in SetUp, before a test creates its main window, so the window
// already reads from that file.
class RestoreSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
    }
    void TearDown() override {
        // The answerer a test installs captures its local variables by reference, and they are
        // gone by now, so it has to be replaced before another dialog opens.
        ZelkTest::InstallInterfaceAnswerers();
        ShortCut::ShortcutList().clear();
        Platform::SetRegistryFile(QString());
        RegistryZelk::ResetSettingsToDefaults();
    }
    // Writes the text as a .reg file in UTF-16 with the byte order mark first and the low byte of
    // each character before the high one: W, 0x57, becomes 57 00. A second call overwrites the
    // first file.
    QString Write(const QString& text) {
        const QString name = Folder.File(QStringLiteral("restore.reg"));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xFE", 2);
        for (QChar c : text) {
            f.putChar(char(c.unicode() & 0xFF));
            f.putChar(char(c.unicode() >> 8));
        }
        return name;
    }
    // Gives the file header and one section. The lines passed in bring their own line ends, and a
    // further section is appended without the header, which stands only once at the top.
    static QString Block(const char* subkey, const QString& lines) {
        return QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\") +
               RegistryZelk::ProgramKey() + QLatin1Char('\\') + QLatin1String(subkey) + QStringLiteral("]\r\n") + lines;
    }
    ZelkTest::TTempFolder Folder;
};

TEST_F(RestoreSettings, AsksWithTheChangesThenReloads) {
    TMainFm fm;
    fm.show();
    const QString file = Write(Block("ShortCuts", QStringLiteral("\"ViewRedraw\"=\"Ctrl+Alt+R\"\r\n")) +
                               QStringLiteral("[HKEY_CURRENT_USER\\") + RegistryZelk::ProgramKey() +
                               QStringLiteral("\\Preferences]\r\n\"SelectTolerance\"=dword:00000009\r\n"));
    // Called in place of running the dialog, with the dialog built and ready. The cast holds
    // because the Command below opens just this dialog. Both restores run in here: the first uses
    // up Cancel and must leave isRestored false, the second uses up OK.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TBackupAndRestoreOptionsDlg&>(d);
        ZelkTest::QueueAnswers({Platform::IDCANCEL, Platform::IDOK});
        EXPECT_FALSE(dlg.RestoreFrom(file));
        EXPECT_FALSE(dlg.isRestored);
        EXPECT_TRUE(dlg.RestoreFrom(file));
        EXPECT_TRUE(dlg.isRestored);
        return int(QDialog::Accepted);
    });
    BackupAndRestoreOptionsDlg().Command();
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    // The question lists each change as key, old value and new value, so the user sees what would
    // be replaced. Two boxes in all means one question for each attempt.
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("ShortCuts\\ViewRedraw: F5 -> Ctrl+Alt+R")));
    // Checked on the running window's action and on the global, not in the registry: the restored
    // values must be in use without a restart.
    EXPECT_EQ(ShortCut::ShortCutToText(fm.Action(QStringLiteral("ViewRedraw"))->shortcut()), QStringLiteral("Ctrl+Alt+R"));
    EXPECT_EQ(SelectTolerance, 9);
}

TEST_F(RestoreSettings, RefusesAFileWithOtherValues) {
    TMainFm fm;
    fm.show();
    // The first line gives a known command a number where a text is kept, the second names a
    // command that does not exist.
    const char* const lines[] = {"\"ViewRedraw\"=dword:00000001\r\n", "\"NoSuchCommand\"=\"F5\"\r\n"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(BackupAndRestoreOptionsDlg().RestoreFrom(Write(Block("ShortCuts", QString::fromLatin1(line)))));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);   // the error, no question
    }
    EXPECT_FALSE(BackupAndRestoreOptionsDlg().RestoreFrom(
        Write(Block("Docking", QStringLiteral("\"Layout\"=\"x\"\r\n")))));
    // A refused file must change nothing, so the old F5 is still there. The test never wrote it;
    // the program stores its shortcuts itself.
    Platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(RegistryZelk::ProgramKey() + QStringLiteral("\\ShortCuts")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("ViewRedraw")), QStringLiteral("F5"));
}

}  // namespace

namespace {

// DEM > Resize and DEM > Merge reach their dialogs in the running program.
TEST_F(MapMenus, TheDemMenuOpensTheResizeAndMergeDialogs) {
    TMainFm fm;
    fm.show();
    Open(fm);
    ASSERT_TRUE(CurrentKmd && CurrentKmd->Dem);
    // A small model is made in memory, 5 x 5 points and so 25 heights, and written to a file,
    // because the document's own DEM is to be loaded from disk as in normal use.
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(60000000, 20000400, 100, 5, 5, std::vector<uint32_t>(25, 40000)));
    const QString file = Folder.File(QStringLiteral("model.kmdDem"));
    ASSERT_TRUE(DemFile::Write(file, dem.Header, dem.Heights).isEmpty());
    CurrentKmd->Dem->Filename = file;
    CurrentKmd->Dem->LoadKmdDem(false, false);
    ASSERT_TRUE(CurrentKmd->Dem->Loaded);
    fm.Menu(QStringLiteral("DemMenu"))->aboutToShow();
    QAction* contours = fm.Action(QStringLiteral("DemCreateContourLines"));
    EXPECT_TRUE(contours->isEnabled());
    EXPECT_FALSE(contours->toolTip().startsWith(QStringLiteral("No DEM"))) << "the tip goes with the model's opening";
    QStringList shown;
    Platform::SetModalAnswerer([&](QDialog& d) {
        shown << d.objectName();
        // Rejecting leaves the model as it was, so the Merge command starts from the same state as
        // Resize.
        return int(QDialog::Rejected);
    });
    fm.Handler(QStringLiteral("DemResize"))();
    fm.Handler(QStringLiteral("DemMerge"))();
    // Replaced before shown goes out of scope, since the answerer writes to it by reference.
    ZelkTest::InstallRecordingAnswerers();
    EXPECT_EQ(shown, QStringList({QStringLiteral("DemResizeDlg"), QStringLiteral("DemMergeDlg")}));
    CurrentKmd->FileChanged = false;
}

// On a map in paper coordinates the DEM and GPS menus offer what needs no
// loaded model, and a GPS command names the missing coordinate system first.
TEST_F(MapMenus, TheDemAndGpsMenusServeAMapWithoutRealWorldCoordinates) {
    // Declared before the main window, so that its menus and tips are built from the English texts
    // compared below.
    const ZelkTest::TEnglishTexts english;
    ASSERT_EQ(s_NoGridMsg, QStringLiteral("The map has no coordinate system."));
    TMainFm fm;
    fm.show();
    Open(fm);
    ASSERT_TRUE(CurrentKmd);
    ASSERT_FALSE(CurrentScaleCs().IsRealWorldCord);
    ASSERT_EQ(CurrentScaleCs().GridZone, GRID_KEY_UNDEFINED);
    fm.Menu(QStringLiteral("DemMenu"))->aboutToShow();
    for (const char* n : {"DemImport", "DemOpen", "DemMerge", "DemCalculateDifferenceBetween2Dems"})
        EXPECT_TRUE(fm.Action(QString::fromLatin1(n))->isEnabled()) << n;
    // What waits for a model says so, with the commands that open one.
    QAction* contours = fm.Action(QStringLiteral("DemCreateContourLines"));
    EXPECT_FALSE(contours->isEnabled());
    EXPECT_EQ(contours->toolTip(), QStringLiteral("No DEM is open: DEM > Open... or DEM > Import Wizard... opens one."));
    // A QMenu does not display the tool tips of its actions by default, so the explanation would
    // stay unseen without this setting.
    EXPECT_TRUE(fm.Menu(QStringLiteral("DemMenu"))->toolTipsVisible());
    fm.Menu(QStringLiteral("GpsMenu"))->aboutToShow();
    for (const char* n : {"GpsStartGpsRealTime", "GpsImportDataFromGpsDevice", "GpsImportFromFile"})
        EXPECT_TRUE(fm.Action(QString::fromLatin1(n))->isEnabled()) << n;
    QStringList shown, said;
    Platform::SetModalAnswerer([&](QDialog& d) {
        shown << d.objectName();
        // isHidden is true only for a label that was hidden itself, while isVisible would also be
        // false for one whose dialog is not on the screen. Labels the dialog has switched off are
        // thus left out.
        for (QLabel* l : d.findChildren<QLabel*>())
            if (!l->isHidden() && l->text() == s_NoGridMsg)
                said << l->text();
        return int(QDialog::Rejected);
    });
    fm.Handler(QStringLiteral("GpsStartGpsRealTime"))();
    ZelkTest::InstallRecordingAnswerers();
    // Stops here if no dialog came up, as shown[0] needs an entry.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0], QStringLiteral("CooSystemDlg"));
    EXPECT_EQ(said, QStringList({s_NoGridMsg}));
    EXPECT_FALSE(CurrentScaleCs().IsRealWorldCord) << "nothing chosen, nothing set";
    CurrentKmd->FileChanged = false;
}

}  // namespace
