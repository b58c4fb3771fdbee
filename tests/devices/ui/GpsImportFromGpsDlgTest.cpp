// The GPS device import's dialogs: the settings dialog's speed and port
// checks, a transfer refused without a connection, and the menu routine.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "devices/GpsImportFixture.h"
#include "devices/ui/GpsImportFromGpsDlg.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"

using namespace GpsImportTest;

namespace {

// Drives the GPS import dialogs through scripted answers: a modal run is handed to the answerer,
// which edits the fields and returns the result the user's button would give. Speed and port name
// are globals that outlive a test, so the fixture saves them before a test changes them and puts
// them back afterwards, clearing the answerer first. Refusals are read from the number and text of
// the message boxes.
class GpsDeviceDialogs : public TGpsImportFixture {
protected:
    void SetUp() override {
        TGpsImportFixture::SetUp();
        SavedSpeed = SpeedGarmin;
        SavedPortName = PortName;
    }
    void TearDown() override {
        Platform::SetModalAnswerer(nullptr);
        SpeedGarmin = SavedSpeed;
        PortName = SavedPortName;
        TGpsImportFixture::TearDown();
    }
    int32_t SavedSpeed = 9600;
    QString SavedPortName;
};

TEST_F(GpsDeviceDialogs, TheSettingsSpeedAndPort) {
    SpeedGarmin = 57600;
    TGpsImportSettingsDlg& d = GpsImportSettingsDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        // 57600 is not in the list, so the dialog falls back to 9600, and OK then stores that
        // shown speed in SpeedGarmin.
        EXPECT_EQ(d.SpeedB->currentText(), QStringLiteral("9600")) << "a speed not offered shows 9600";
        d.PortB->setEditText(QStringLiteral("../etc/passwd"));
        d.OkBtn->click();
        EXPECT_EQ(Boxes(), 1) << "a name outside /dev keeps the dialog open";
        d.PortB->setEditText(QStringLiteral("ttyUSB3"));
        return int(Platform::IDOK);
    });
    EXPECT_TRUE(d.Command());
    EXPECT_EQ(SpeedGarmin, 9600);
    EXPECT_EQ(PortName, QStringLiteral("ttyUSB3"));
}

TEST_F(GpsDeviceDialogs, NoTransferWithoutAConnection) {
    TGPSImportFromGpsDlg& d = GPSImportFromGpsDlg();
    d.GetTracksBtnClick();
    ASSERT_EQ(Boxes(), 1);
    EXPECT_EQ(BoxText(), GetGpsStatus(12));
    // A refused transfer must leave no progress window and no disabled dialog behind, or the user
    // could not try again.
    EXPECT_FALSE(d.ProgressDlg->isVisible());
    EXPECT_TRUE(d.isEnabled());
}

TEST_F(GpsDeviceDialogs, TheMenuRoutine) {
    InstallGpsImportFromGpsDlg();
    EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TGPSImportFromGpsDlg.Command")));
    UninstallGpsImportFromGpsDlg();
    EXPECT_FALSE(FeatureMenus::HasRoutine(QStringLiteral("TGPSImportFromGpsDlg.Command")));
}

}
