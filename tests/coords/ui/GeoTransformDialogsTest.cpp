// The declination, magnetic-north and change-of-system dialogs as the Map
// menu and the scale dialog reach them; the web map page read back.
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include "coords/CooSystem.h"
#include "coords/MagneticDeclination.h"
#include "coords/ui/ChangeCoordinateSystemDlg.h"
#include "coords/ui/GeoTransformCommands.h"
#include "coords/ui/MagneticDeclinationDlg.h"
#include "coords/ui/RotateMapToMagneticNorthDlg.h"
#include "coords/ui/ScalesDlg.h"
#include "coords/ui/WebMapView.h"
#include "forms/ZelkUpDown.h"
#include "languages/Strings.h"
#include "online/support/FakeServer.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"
#include "wholemap/WholeMapFixture.h"
#include "support/TestSupport.h"

namespace {

// Fixture with a whole map in grid 2032 and the menu routines and hooks installed. A test sets a
// modal answerer, which plays the user in place of the dialog's modal loop, then starts the
// command and compares the map, the recorded message boxes and the values the answerer copied out.
class GeoTransformDialogs : public WholeMapTest::TWholeMap {
protected:
    void SetUp() override
    {
        // The base comes first because the next lines write to the scale settings of the map it
        // opens.
        TWholeMap::SetUp();
        Kmd->ScaleCs->GridZone = 2032;
        Kmd->ScaleCs->SaveDataInParameterStrings();
        GeoTransformCommands::Install();
        // The lambda reads Page when it is called, not when it is installed, so a test can still
        // set the address after SetUp has run.
        MagneticDeclination::SettingsHook = [this] {
            return MagneticDeclination::TSettings{Page, QString(), QString()};
        };
    }
    void TearDown() override
    {
        GeoTransformCommands::Uninstall();
        // The hook holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        MagneticDeclination::SettingsHook = nullptr;
        MagneticDeclination::WebServiceIsDown = false;
        CooSystem::CommandGetNewCoordinateSystemHook = nullptr;
        TWebMapView::ForceUnavailable = false;
        // The answerers capture local variables of the test body by reference; left in place, a
        // later dialog would write to variables that no longer exist.
        ZelkTest::InstallRecordingAnswerers();
        TWholeMap::TearDown();
    }
    QString Page;
};

TEST_F(GeoTransformDialogs, ChangeOfSystemRefusesNoChoiceThenTakesTheChosenGrid)
{
    CooSystem::CommandGetNewCoordinateSystemHook = [](int32_t& key) {
        key = 14002;
        return true;
    };
    bool refused = false;
    Platform::SetModalAnswerer([&](QDialog&) {
        TChangeCoordinateSystemDlg& d = ChangeCoordinateSystemDlg();
        // Asked before a grid is chosen, so the dialog has to refuse. The box this raises is the
        // first one recorded, which the checks on ShownBoxes()[0] read.
        refused = !d.FormCloseQuery();
        d.ChooseCooSysBtnClick();
        EXPECT_FALSE(d.ScaleUpDownSymbolsCb->isEnabled());   // two transverse Mercator grids
        // The proposed easting offset is a whole number of kilometres.
        EXPECT_EQ(d.NewEastingOffsetB->Value() % 1000, 0);
        // The close check decides the result, so a refusal after the choice would come back as
        // Rejected and not pass for an OK.
        return d.FormCloseQuery() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TChangeCoordinateSystemDlg.Command"));
    EXPECT_TRUE(refused);
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("Internal error")));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("Undefined grid")));
    EXPECT_EQ(Kmd->ScaleCs->GridZone, 14002);
}

TEST_F(GeoTransformDialogs, WithoutTheBrowserTheDeclinationDialogStillOpensWithAngleZero)
{
    TWebMapView::ForceUnavailable = true;
    ASSERT_NE(Scales::MagneticDeclinationHook, nullptr);
    QString angle;
    Platform::SetModalAnswerer([&](QDialog&) {
        angle = MagneticDeclinationDlg().AngleE->text();
        return int(QDialog::Rejected);
    });
    // Starts at 5 so that the 0 expected below proves the hook wrote the value, although the
    // dialog was cancelled and the hook returned false.
    double d = 5;
    EXPECT_FALSE(Scales::MagneticDeclinationHook(d, true));
    EXPECT_EQ(d, 0);
    EXPECT_EQ(angle, QStringLiteral("0"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);   // the missing browser, said once
}

TEST_F(GeoTransformDialogs, MagneticNorthTakesATypedAngleBeyondTheArrowsRange)
{
    TWebMapView::ForceUnavailable = true;
    Platform::SetModalAnswerer([](QDialog&) {
        TRotateMapToMagneticNorthDlg& d = RotateMapToMagneticNorthDlg();
        EXPECT_EQ(d.RotateByE->text(), QStringLiteral("0.0"));
        d.RotateByE->setText(QStringLiteral("60"));
        return int(QDialog::Accepted);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TRotateMapToMagneticNorthDlg.Command"));
    EXPECT_NEAR(Kmd->ScaleCs->RealWorldAngle, 60, 1e-9);
    EXPECT_TRUE(Undo::CanUndo());
}

TEST_F(GeoTransformDialogs, TheAngleFieldFollowsThePagesAddress)
{
    if (!TWebMapView::IsAvailable())
        GTEST_SKIP() << "built without the web browser";
    // Chromium, on which the web engine is built, does not start as root while its sandbox is on,
    // so this case is skipped unless the variable is set.
    const bool root = geteuid() == 0;
    if (root && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        GTEST_SKIP() << "the browser runs as root only with QTWEBENGINE_DISABLE_SANDBOX=1";
    ZelkTest::TFakeServer server;
    // After 300 ms the script changes just the part of the address behind the #, so the page is
    // not loaded again and the dialog has to notice the change of address itself.
    ZelkTest::TFakeResponse page = ZelkTest::TFakeResponse::Ok(
        "<!doctype html><html><body>map<script>setTimeout(function(){location.hash='#map=14/46.9480/7.4474';},300);"
        "</script></body></html>");
    page.Headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    server.Routes["/"] = page;
    Page = QString::fromLatin1(server.Url(""));
    QString angle, info, url;
    Platform::SetModalAnswerer([&](QDialog&) {
        TMagneticDeclinationDlg& d = MagneticDeclinationDlg();
        d.show();   // the answerer stands in for the modal loop: the page runs in a shown window
        QEventLoop loop;
        QTimer poll;
        // Looks every 50 ms whether the latitude has reached the address label. The loop is the
        // context object, so the connection ends with it.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (d.UrlL->text().contains(QStringLiteral("46.9480")))
                loop.quit();
        });
        poll.start(50);
        // Upper limit for the wait: if the address never arrives, the loop still ends and the
        // checks fail instead of the test hanging.
        QTimer::singleShot(ZelkTest::WaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        angle = d.AngleE->text();
        url = d.UrlL->text();
        info = d.InfoRichEdit->toPlainText();
        d.hide();
        return int(QDialog::Accepted);
    });
    double d = 0;
    Scales::MagneticDeclinationHook(d, true);
    // No service is set: the convergence alone, west of the zone's meridian.
    EXPECT_FALSE(server.Requests.empty());
    EXPECT_TRUE(url.contains(QStringLiteral("46.9480"))) << url.toStdString();
    EXPECT_NE(angle, QStringLiteral("0"));
    // Zone 32 has its meridian at 9 degrees east. The page's 7.4474 lies 1.5526 degrees west of
    // it; times the sine of 46.948 degrees (0.731) that makes about 1.13, inside the tolerance of
    // 0.05 around 1.1.
    EXPECT_NEAR(angle.toDouble(), 1.1, 0.05);
    EXPECT_TRUE(info.contains(s_GridConvergence));
}

}
