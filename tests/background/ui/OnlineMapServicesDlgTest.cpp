/*
 * Tests the online map window, from the addresses it builds for the current map to a picture of
 * its web view placed as a background map. The fixture gives the map a Swiss grid position and a
 * scale, which the addresses are worked out from. A navigation hook collects addresses where no
 * page is needed, while the capture test loads a page from a loopback server. Tests that need a
 * web view, an image tool or the superuser skip themselves where these are lacking. Service hosts,
 * hooks and the sandbox variable belong to the process and are put back afterwards.
 */
#include "background/ui/OnlineMapServicesDlg.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <unistd.h>

#include "background/BackgroundMapSys.h"
#include "background/OnlineMapServices.h"
#include "background/GeorefRaster.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/View.h"
#include "forms/FileSys.h"
#include "forms/MessageDialogs.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "background/WmsLoopServer.h"
#include "support/ui/WorkWindowFixture.h"
#include "support/TestSupport.h"

namespace {

class OnlineMapServicesDlgTest : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override {
        // Chromium's sandbox refuses to start for the superuser, as CI runs;
        // the web view starts with the first dialog of any test here.
        HadSandboxSetting = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        // A value that was set from outside is respected, here and in TearDown.
        if (!HadSandboxSetting && geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        TWorkWindowFixture::SetUp();
        // The capture test points one service at its own server, and the hosts are global.
        for (int i = 0; i < 8; ++i)
            SavedHosts[i] = OnlineMapServiceHost[i];
        InstallOnlineMapServicesDlg();
        CurrentKmd->ScaleCs->GridZone = OnlineMapServices::SwissGridKey;
        CurrentKmd->ScaleCs->IsRealWorldCord = true;
        // The origin of the map in Swiss coordinates. The first address repeats it as E=2600000.00
        // and N=1200000.00.
        CurrentKmd->ScaleCs->RealWorldOfsX = 2600000;
        CurrentKmd->ScaleCs->RealWorldOfsY = 1200000;
        CurrentKmd->ScaleCs->MapScale = 10000;
    }
    void TearDown() override {
        delete MessageDialogs::Existing<TOnlineMapServicesDlg>();
        UninstallOnlineMapServicesDlg();
        ZelkTest::ResetBoxes();
        TOnlineMapServicesDlg::NavigateHook = nullptr;
        // The hook accepts georeferencing unasked and would do so in later tests as well.
        GeorefRaster::GeorefRasterDlgHook = nullptr;
        for (int i = 0; i < 8; ++i)
            OnlineMapServiceHost[i] = SavedHosts[i];
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        FreeLoadedRasters();
        TWorkWindowFixture::TearDown();
        // Takes out what SetUp put in; for an ordinary user nothing was set, and removing an
        // absent variable does no harm.
        if (!HadSandboxSetting)
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    }
    QString SavedHosts[8];
    bool HadSandboxSetting = false;
};

}

TEST_F(OnlineMapServicesDlgTest, OpeningListsTheServicesAndShowsTheView) {
    QStringList navigated;
    TOnlineMapServicesDlg::NavigateHook = [&](const QString& a) { navigated << a; };
    FeatureMenus::CallRoutine(QStringLiteral("TOnlineMapServicesDlg.Command"));
    TOnlineMapServicesDlg* dlg = MessageDialogs::Existing<TOnlineMapServicesDlg>();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    // The LiDAR map has no host by default and is not offered.
    EXPECT_EQ(dlg->ServiceCb->count(), 5);
    EXPECT_EQ(dlg->SelectedService(), OnlineMapServices::GeoportalOrthophoto);
    ASSERT_EQ(navigated.size(), 1);
    // The text ends at the zoom, whose value is left open.
    EXPECT_TRUE(navigated[0].startsWith(QStringLiteral(
        "https://map.geo.admin.ch/?lang=de&topic=ech&bgLayer=ch.swisstopo.swissimage&E=2600000.00&N=1200000.00&zoom=")))
        << navigated[0].toStdString();
    dlg->ServiceCb->setCurrentIndex(1);
    // Selecting an entry in code does not navigate by itself. The handler is called as for a
    // user's choice, and the count of two shows one navigation for it.
    dlg->ServiceCbChange();
    ASSERT_EQ(navigated.size(), 2);
    // The same origin, turned from the Swiss grid into degrees: its latitude is about 46.95.
    EXPECT_TRUE(navigated[1].startsWith(QStringLiteral("https://www.openstreetmap.org/#map=16/46.95")))
        << navigated[1].toStdString();
    dlg->hide();
}

TEST_F(OnlineMapServicesDlgTest, CourseSettingHasNoOnlineMaps) {
    MapIsOpen = false;
    EXPECT_FALSE(TOnlineMapServicesDlg::IsFunctionEnabled());
}

// The page of a loopback server: 55 rows of red over green. The capture cuts
// the red, writes the rest as JPEG with its world file and loads it placed.
TEST_F(OnlineMapServicesDlgTest, TheViewsPixelsBecomeAPlacedBackgroundMap) {
    if (!TOnlineMapServicesDlg::HasWebView())
        GTEST_SKIP() << "built without a web view";
    // Looked up before anything is opened, as the pixel check at the end depends on this tool.
    const QString compare = QStandardPaths::findExecutable(QStringLiteral("compare"));
    if (compare.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    ZelkTest::TMapLoopServer server;
    // Any path gets the same page, so the position in the address does not matter to the picture.
    server.Handler = [](const QString&) {
        return ZelkTest::TLoopAnswer{"200 OK", "text/html",
                                     "<html><body style=\"margin:0;background:#00c000;overflow:hidden\">"
                                     "<div style=\"height:55px;background:#ff0000\"></div></body></html>",
                                     0};
    };
    OnlineMapServiceHost[OnlineMapServices::OpenStreetMap] = server.Base();
    OnlineMapServicesDlg().Command();
    TOnlineMapServicesDlg& dlg = OnlineMapServicesDlg();
    dlg.ServiceCb->setCurrentIndex(1);
    ASSERT_EQ(dlg.SelectedService(), OnlineMapServices::OpenStreetMap);
    // Read before the service changes, so that loads already finished are not taken for the one
    // awaited.
    const int before = dlg.LoadsFinished;
    dlg.ServiceCbChange();
    QElapsedTimer clock;
    clock.start();
    // The page loads through the event loop, so waiting means running it, with a time limit in
    // case nothing comes.
    while (dlg.LoadsFinished == before && clock.elapsed() < ZelkTest::WaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_GT(dlg.LoadsFinished, before) << "the loopback page did not load";
    clock.restart();
    // A finished load does not mean that the page is painted. This waits until the red band is
    // really in the captured pixels.
    while (clock.elapsed() < ZelkTest::WaitMs && dlg.Capture(0).pixelColor(5, 5) != QColor(255, 0, 0))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(dlg.CurrentAddress().startsWith(server.Base() + QStringLiteral("/#map=16/")));

    const QString target = Folder.File(QStringLiteral("captured.jpg"));
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(target);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    // Accepts the proposed position as it stands, in place of the georeference dialog.
    GeorefRaster::GeorefRasterDlgHook = [](const GeorefRaster::TProposal&, GeorefRaster::TAnswer&) { return true; };
    dlg.LoadAsBackgroundMapBtnClick();
    const QImage full = dlg.Capture(0);
    ASSERT_TRUE(QFileInfo::exists(target));
    ASSERT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("captured.jgw"))));
    QImage jpeg(target);
    EXPECT_EQ(jpeg.width(), full.width());
    // The red rows at the top are cut away: a view 600 pixels high gives a picture of 545. The
    // width stays.
    EXPECT_EQ(jpeg.height(), full.height() - 55);
    EXPECT_EQ(CurrentKmd->Bm->BackgroundMapList.Count(), 1);
    EXPECT_EQ(CurrentKmd->View->ViewMode, 2);
    QProcess magick;
    // AE counts the pixels that differ from a plain green picture of the same size. The fuzz of
    // 12% lets through the small colour changes of JPEG, but not a leftover red row. The null:
    // output drops the difference picture.
    magick.start(compare, {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"),
                           QStringLiteral("12%"), target,
                           QStringLiteral("-size"), QStringLiteral("%1x%2").arg(jpeg.width()).arg(jpeg.height()),
                           QStringLiteral("xc:#00c000"), QStringLiteral("null:")});
    ASSERT_TRUE(magick.waitForFinished(ZelkTest::WaitMs));
    // The tool prints its count on the error channel, not on standard output.
    EXPECT_EQ(QString::fromUtf8(magick.readAllStandardError()).trimmed(), QStringLiteral("0"))
        << "every pixel of the capture is the page's green";
    // A second capture while the window stays open: the same name, replaced unasked.
    QString proposed;
    // Starts with the value that fails, so the check below also notices when no file dialog came
    // up.
    bool asksBeforeReplacing = true;
    Platform::SetModalAnswerer([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            proposed = files->selectedFiles().value(0);
            asksBeforeReplacing = !files->testOption(QFileDialog::DontConfirmOverwrite);
            files->selectFile(proposed);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    dlg.LoadAsBackgroundMapBtnClick();
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("captured.jpg"));
    EXPECT_FALSE(asksBeforeReplacing);
    // Still one record: the second capture replaced the first and was not added beside it.
    EXPECT_EQ(CurrentKmd->Bm->BackgroundMapList.Count(), 1);
    // The question before replacing is off for this one save; other users of the shared file
    // dialog must get it again.
    EXPECT_TRUE(FileSysDlg().FileSaveDialog.ConfirmOverwrite) << "switched on again";
    dlg.hide();
}

// The superuser without the renderer's sandbox switched off has no web view:
// a warning, then the window opens empty, with nothing to load.
TEST_F(OnlineMapServicesDlgTest, WithoutAWebViewTheWindowOpensEmpty) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser is refused the web view";
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // SetUp may have set the variable for the superuser. It has to be absent while the window
    // opens, as that is when the web view is refused.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    TOnlineMapServicesDlg::NavigateHook = [](const QString&) {};
    OnlineMapServicesDlg().Command();
    // Put back at once, before the checks, so that a failed assertion cannot leave the process
    // without it.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
    TOnlineMapServicesDlg& dlg = OnlineMapServicesDlg();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_FALSE(dlg.LoadAsBackgroundMapBtn->isEnabled());
    EXPECT_TRUE(dlg.CurrentAddress().isEmpty());
    dlg.hide();
}
