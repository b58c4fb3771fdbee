// The real-time GPS settings dialog on its stored settings, what Connect
// stores, and the connection test dialog fed by a receiver scripted over a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "devices/GpsComPort.h"
#include "devices/GpsImportFixture.h"
#include "devices/GpsRealTime.h"
#include "devices/ui/GpsRealTimeSettingsDlg.h"
#include "devices/ui/GpsTestDlg.h"
#include "document/Files.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "shell/RegistryZelk.h"
#include "support/TestSupport.h"

using namespace GpsImportTest;

namespace GpsSettingsTest {

// Runs the settings dialog and the connection test against a registry file in the test's own
// folder. The answerer plays the user inside Command, and the tests then compare the global
// settings, the stored values and the message boxes. The connection test adds a pseudo-terminal:
// sentences built here are written to its master end, the port source reads them from the slave
// end, and the event loop must run before the dialog's labels change.
QByteArray TestNmea(const QByteArray& body) {
    // The checksum is the XOR of the bytes between "$" and "*", written as two upper-case hex
    // digits: for "AB" it is 41 xor 42 = 3, padded to "03". The cast to uchar keeps a byte above
    // 127 from being sign-extended.
    int sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

class GpsRealTimeSettings : public TGpsImportFixture {
protected:
    void SetUp() override {
        TGpsImportFixture::SetUp();
        // The registry file is switched before the settings are reset, so what a test stores lands
        // in its own folder and does not reach the next test.
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
        RegistryZelk::ResetSettingsToDefaults();
        SavedMapIsOpen = MapIsOpen;
        // The dialog is tested as on an open map; the real state comes back in TearDown.
        MapIsOpen = true;
        SavedCooHook = CooSystem::CommandHook;
        GpsRealTime::ResetRealTimeData();
        InstallGpsRealTimeSettingsDlg();
    }
    void TearDown() override {
        UninstallGpsRealTimeSettingsDlg();
        GpsRealTime::ResetRealTimeData();
        Platform::SetModalAnswerer(nullptr);
        CooSystem::CommandHook = SavedCooHook;
        MapIsOpen = SavedMapIsOpen;
        RegistryZelk::ResetSettingsToDefaults();
        Platform::SetRegistryFile(QString());
        TGpsImportFixture::TearDown();
    }
    // The settings as the store gives them back after a start.
    static void StoreAndReload() {
        // Resetting between saving and loading wipes the globals, so a value that is there
        // afterwards must have come through the store.
        RegistryZelk::SaveConfigRegistry();
        RegistryZelk::ResetSettingsToDefaults();
        RegistryZelk::LoadRegistry2Config();
    }
    static int32_t StoredInteger(const char* name) {
        // -1 stays when the value is not in the registry, so callers can tell "never written" from
        // a stored 0.
        int32_t n = -1;
        RegistryZelk::OpenKeyAndReadInteger(Platform::TRegRoot::CurrentUser,
                                            RegistryZelk::ProgramKey() + QStringLiteral("\\Gps"),
                                            QString::fromLatin1(name), n);
        return n;
    }
    bool SavedMapIsOpen = false;
    std::function<void(bool)> SavedCooHook;
};

}

using namespace GpsSettingsTest;

TEST_F(GpsRealTimeSettings, NoStoredSettingsShowTheDefaults) {
    TGpsRealTimeSettingsDlg& d = GpsRealTimeSettingsDlg();
    // The expectations sit inside the answerer. Without this flag the test would also pass if the
    // routine never opened the dialog.
    bool asked = false;
    Platform::SetModalAnswerer([&](QDialog&) {
        asked = true;
        EXPECT_TRUE(d.ComRb->isChecked());
        EXPECT_EQ(d.ComPortB->currentText(), QStringLiteral("ttyS0")) << "port 1";
        EXPECT_EQ(d.SpeedB->currentText(), QStringLiteral("4800"));
        EXPECT_FALSE(d.DgpsB->isChecked());
        EXPECT_FALSE(d.Min4SatB->isChecked());
        EXPECT_FALSE(d.HDopB->isChecked());
        EXPECT_EQ(d.HdopValB->currentText(), QStringLiteral("6"));
        EXPECT_FALSE(d.HdopValB->isEnabled());
        // The entry's data is compared rather than its text, because the text also carries the
        // word for the default.
        EXPECT_EQ(d.FilterLengthB->currentData().toInt(), 5);
        EXPECT_TRUE(d.FilterLengthB->currentText().contains(s_Default));
        EXPECT_EQ(d.TailLengthE->text(), QStringLiteral("100"));
        EXPECT_EQ(d.AntennaHeightE->text(), QStringLiteral("0.0"));
        EXPECT_FALSE(d.LocationApiRb->isEnabled()) << "no location service here";
        EXPECT_EQ(d.OkBtn->text(), s_Connect);
        EXPECT_EQ(d.CancelBtn->text(), s_Disconnect);
        return int(Platform::IDCANCEL);
    });
    // Goes through the routine's name as a menu would, which also checks that the installer in
    // SetUp registered it.
    FeatureMenus::CallRoutine(QStringLiteral("TGpsRealTimeSettingsDlg.Command"));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(RealTime);
    EXPECT_EQ(Boxes(), 0);
}

TEST_F(GpsRealTimeSettings, ConnectStoresAFilterLengthOfTheList) {
    FilterLength = 11;
    GpsHdopSetting = 2;
    StoreAndReload();
    // 11 survives the store, so the fall back to 5 seen below is made by the dialog and not by
    // loading.
    ASSERT_EQ(FilterLength, 11);
    TGpsRealTimeSettingsDlg& d = GpsRealTimeSettingsDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        EXPECT_EQ(d.FilterLengthB->currentData().toInt(), 5) << "11 is not offered";
        EXPECT_TRUE(d.HDopB->isChecked());
        // The list index is the setting less one: setting 2 selects entry 1, and setting 0, no
        // requirement, selects nothing (-1).
        EXPECT_EQ(d.HdopComboB->currentIndex(), 1);
        d.ComPortB->setEditText(QStringLiteral("ttyUSB0"));
        d.SpeedB->setCurrentIndex(d.SpeedB->findData(9600));
        // click() emits clicked as a user's press does, and that is what enables the length list;
        // setChecked() would not emit it.
        d.FilterB->click();
        EXPECT_TRUE(d.FilterLengthB->isEnabled());
        // A decimal comma is accepted, and the height is kept in hundredths: "1,25" becomes 125.
        d.AntennaHeightE->setText(QStringLiteral("1,25"));
        return int(Platform::IDOK);
    });
    d.Command();
    EXPECT_TRUE(RealTime);
    EXPECT_EQ(FilterLength, 5);
    // The filter's buffer must have the new length too, not just the setting.
    EXPECT_EQ(TheCooTransformation().aFilter.size(), 5u);
    EXPECT_TRUE(Filter);
    EXPECT_EQ(PortName, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(Speed, 9600);
    EXPECT_EQ(GpsAntennaHeight100, 125);
    EXPECT_EQ(GpsHdopSetting, 2);
    // Connect writes to the registry itself; no separate save is called here.
    EXPECT_EQ(StoredInteger("FilterLength"), 5);
    EXPECT_EQ(StoredInteger("Speed"), 9600);
}

TEST_F(GpsRealTimeSettings, ARequirementTickedStartsAtNotSavedAndUntickedStoresZero) {
    TGpsRealTimeSettingsDlg& d = GpsRealTimeSettingsDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        EXPECT_EQ(d.HdopComboB->currentIndex(), -1);
        d.HDopB->click();
        EXPECT_TRUE(d.HdopValB->isEnabled());
        EXPECT_TRUE(d.HdopComboB->isEnabled());
        // Ticking selects the first entry, so a ticked requirement is never left without an
        // action. That entry is stored as setting 1.
        EXPECT_EQ(d.HdopComboB->currentText(), s_PositionIsNotSaved);
        d.HdopValB->setCurrentIndex(d.HdopValB->findData(3));
        d.ComPortB->setEditText(QStringLiteral("ttyUSB0"));
        return int(Platform::IDOK);
    });
    d.Command();
    EXPECT_EQ(GpsHdopSetting, 1);
    EXPECT_EQ(GpsHdopValue, 3);
    Platform::SetModalAnswerer([&](QDialog&) {
        // The second run has to show what the first one stored. The click below therefore unticks
        // the box, and the empty selection (-1) is stored as 0.
        EXPECT_TRUE(d.HDopB->isChecked());
        d.HDopB->click();
        EXPECT_EQ(d.HdopComboB->currentIndex(), -1);
        return int(Platform::IDOK);
    });
    d.Command();
    EXPECT_EQ(GpsHdopSetting, 0);
}

// A wrong field stores nothing at all: not even the fields before it.
TEST_F(GpsRealTimeSettings, AWrongFieldStoresNothing) {
    TGpsRealTimeSettingsDlg& d = GpsRealTimeSettingsDlg();
    struct Case { const char* what; const char* port; const char* antenna; const char* tail; };
    // Each case has one wrong field and valid values in the other two, so the single box expected
    // below belongs to that field.
    const Case cases[] = {
        {"a port outside /dev", "../etc/passwd", "0", "100"},
        {"an antenna height that is no number", "ttyUSB0", "1.5m", "100"},
        {"an empty tail length", "ttyUSB0", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box count adds up over runs, so it starts again at zero for each case.
        ZelkTest::ResetBoxes();
        Platform::SetModalAnswerer([&](QDialog&) {
            d.ComPortB->setEditText(QString::fromLatin1(c.port));
            d.AntennaHeightE->setText(QString::fromLatin1(c.antenna));
            // click() toggles. The boxes are off at the start of each case because the case before
            // stored nothing, so these clicks switch them on; the checks below would fail if any
            // of them had been stored before the wrong field was found.
            d.ShowTailCb->click();
            d.CutTailByLengthCb->click();
            d.TailLengthE->setText(QString::fromLatin1(c.tail));
            d.FilterB->click();
            d.MovingMapB->click();
            return int(Platform::IDOK);
        });
        d.Command();
        ASSERT_EQ(Boxes(), 1);
        EXPECT_FALSE(BoxText().contains(QStringLiteral("Dlg."))) << "no routine name in a box";
        EXPECT_FALSE(Filter);
        EXPECT_FALSE(GpsMovingMap);
        EXPECT_FALSE(GpsPositionsShowTail);
        EXPECT_FALSE(RealTime);
        // -1 is StoredInteger's answer for a missing value. A default written by mistake would
        // show here as well.
        EXPECT_EQ(StoredInteger("GpsPositionsTailLength"), -1) << "nothing written";
    }
}

// Any typed path is taken: a pseudo-terminal's, or a link to one anywhere.
TEST_F(GpsRealTimeSettings, ATypedDevicePathIsTaken) {
    int master = -1, slave = -1;
    // The slave end stays open to the end of the test, so the device path that ttyname returns
    // stays valid while the dialog checks it.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const QString pts = QString::fromLocal8Bit(ttyname(slave));
    // The link lies in the test's folder, not under /dev. It has to be accepted and stored as
    // typed, not replaced by the device it points to.
    const QString link = Folder.File(QStringLiteral("receiver"));
    ASSERT_TRUE(QFile::link(pts, link));
    TGpsRealTimeSettingsDlg& d = GpsRealTimeSettingsDlg();
    for (const QString& typed : {pts, link}) {
        SCOPED_TRACE(typed.toStdString());
        ZelkTest::ResetBoxes();
        // Cleared for each path, otherwise the second round would pass on the connection of the
        // first.
        RealTime = false;
        Platform::SetModalAnswerer([&](QDialog&) {
            d.ComPortB->setEditText(typed);
            return int(Platform::IDOK);
        });
        d.Command();
        EXPECT_EQ(Boxes(), 0);
        EXPECT_EQ(PortName, typed);
        EXPECT_TRUE(RealTime);
        EXPECT_TRUE(CheckComPort(PortName));
    }
    // Ends the connection state before the pseudo-terminal behind it goes away.
    RealTime = false;
    ::close(master);
    ::close(slave);
}

// A stored location-sensor choice: told there is none, and picking the serial
// port ends the running connection at once.
TEST_F(GpsRealTimeSettings, NoLocationServiceTheSerialPortInstead) {
    // Stands for the stored choice of the location sensor, with a connection marked as running.
    Interface = 1;
    RealTime = true;
    TGpsRealTimeSettingsDlg& d = GpsRealTimeSettingsDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        // The box was already shown when the answerer starts, so the message comes before the user
        // can touch the dialog.
        EXPECT_EQ(Boxes(), 1);
        EXPECT_TRUE(BoxText().contains(QStringLiteral("location service is not available")));
        EXPECT_TRUE(d.ComRb->isChecked());
        EXPECT_FALSE(d.SensorB->isEnabled());
        EXPECT_TRUE(RealTime);
        // The button is already checked, so its state does not change, but click() still emits
        // clicked. The disconnect therefore hangs on the click and not on a toggle.
        d.ComRb->click();
        EXPECT_FALSE(RealTime) << "disconnected before Connect";
        return int(Platform::IDCANCEL);
    });
    // The answer is Cancel, so nothing from Connect can be the cause of the disconnect.
    d.Command();
    EXPECT_FALSE(RealTime);
}

TEST_F(GpsRealTimeSettings, ConnectWaitsForTheMapsGrid) {
    Kmd->ScaleCs->GridZone = GRID_KEY_UNDEFINED;
    int chooser = 0;
    // Counts the runs: the first, before the dialog, leaves the grid undefined like a Cancel, and
    // the second, from the Connect button, sets one.
    CooSystem::CommandHook = [&](bool) {
        // The second run of the chooser picks a grid.
        if (++chooser == 2)
            Kmd->ScaleCs->GridZone = 2032;
    };
    TGpsRealTimeSettingsDlg& d = GpsRealTimeSettingsDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        EXPECT_EQ(chooser, 1) << "the chooser runs before the dialog";
        d.ComPortB->setEditText(QStringLiteral("ttyUSB0"));
        // Clears a result left by an earlier run, so that the check after the click reads what
        // this click did.
        d.setResult(0);
        d.OkBtn->click();
        EXPECT_EQ(chooser, 2);
        EXPECT_NE(d.result(), int(Platform::IDOK)) << "the dialog stays open";
        // Now the grid is defined, so the same button goes through and closes the dialog with
        // IDOK.
        d.OkBtn->click();
        EXPECT_EQ(d.result(), int(Platform::IDOK));
        return int(Platform::IDOK);
    });
    d.Command();
    EXPECT_TRUE(RealTime);
}

namespace GpsSettingsTest {

// The test dialog with a receiver on the far end of a pseudo-terminal.
class GpsConnectionTest : public GpsRealTimeSettings {
protected:
    void SetUp() override {
        // The base class comes first: it resets the settings, which would wipe a PortName set
        // before it.
        GpsRealTimeSettings::SetUp();
        ASSERT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(Slave, &t);
        // In its default mode the terminal would hold input back until a line end, echo it and
        // translate carriage returns. Raw mode passes the bytes on as they are, which the test
        // with no line end below depends on.
        cfmakeraw(&t);
        tcsetattr(Slave, TCSANOW, &t);
        PortName = QString::fromLocal8Bit(ttyname(Slave));
        InstallGpsComPortSource();
    }
    void TearDown() override {
        // The port source is taken out before its descriptors are closed, and the base class
        // restores the shared settings last.
        UninstallGpsComPortSource();
        ::close(Master);
        ::close(Slave);
        GpsRealTimeSettings::TearDown();
    }
    void Write(const QByteArray& bytes) {
        ASSERT_EQ(::write(Master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // Runs the event loop until the condition holds (or gives up after 5 s).
    template <typename F>
    static bool WaitFor(F&& condition) {
        // The condition is tested between slices of at most 20 ms of event handling, and once more
        // at the end. It may run many times, so it must have no side effects.
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < ZelkTest::WaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    int Master = -1, Slave = -1;
};

}

TEST_F(GpsConnectionTest, ShowsEachReadingAndFlagsWhatIsNoNmea) {
    TGpsTestDlg& d = GpsTestDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        EXPECT_TRUE(GpsComPort().IsGpsComPortOpen());
        // DGPS with 9 satellites.
        Write(TestNmea("GPGGA,123519.00,4717.1000,N,00830.5000,E,2,09,0.9,545.4,M,46.9,M,1.5,0120"));
        EXPECT_TRUE(WaitFor([&] { return !d.SDataB->toPlainText().isEmpty(); }));
        // The quality field 2 gives the DGPS prefix, and the count "09" loses its leading zero.
        EXPECT_EQ(d.NumberOfSatellitesB->text(), s_Dgps + QStringLiteral("9"));
        EXPECT_EQ(d.QualityIndicatorB->text(), QStringLiteral("2"));
        EXPECT_EQ(d.HdopB->text(), QStringLiteral("0.9"));
        EXPECT_EQ(d.AntennaAltitudeB->text(), QStringLiteral("545.40 m"));
        // The station's leading zero is dropped too: "0120" is shown as 120.
        EXPECT_EQ(d.ReferenceStationIdB->text(), QStringLiteral("120"));
        EXPECT_EQ(d.UtcOfPositionB->text(), UtcTimeText(QStringLiteral("123519")));
        EXPECT_EQ(d.UtcOfPositionL->text(), s_UtcOfPosition + QLatin1Char(':'));
        // No fix.
        Write(TestNmea("GPGGA,123520.00,,,,,0,00,,,M,,M,,"));
        // Waits for the text itself, since the data box is already filled from the sentence
        // before.
        EXPECT_TRUE(WaitFor([&] { return d.NumberOfSatellitesB->text() == GetGpsStatus(19); }));
        // A receiver that only sends RMC, with its warning: the RMC captions.
        // (read from the third reception on).
        for (int i = 0; i < 3; ++i) {
            Write(TestNmea("GPRMC,123521.00,V,4717.1000,N,00830.5000,E,0.0,0.0,191226,,"));
            // Waiting for the count after each write keeps the three sentences apart; written in
            // one go, they could arrive as one reception.
            EXPECT_TRUE(WaitFor([&] { return GpsRealTime::Fix.RmcWithoutGgaCount == i + 1; }));
        }
        // The status V in the sentence is what yields the warning. The labels that held GGA values
        // now carry RMC ones, so their captions have to change with them.
        EXPECT_EQ(d.UtcOfPositionB->text(), QStringLiteral("Navigation receiver warning"));
        EXPECT_EQ(d.UtcOfPositionL->text(), s_Status + QLatin1Char(':'));
        EXPECT_EQ(d.QualityIndicatorB->text(), QStringLiteral("19.12.26"));
        EXPECT_EQ(d.AgeOfDgpsDataL->text(), QString());
        // The wrong speed: bytes without "$" and without line end are flagged
        // after each reception until a line end comes.
        Write("\x81\x92\xA3 garbage");
        EXPECT_TRUE(WaitFor([&] { return d.UtcOfPositionB->text().startsWith(QStringLiteral("Data invalid")); }));
        Write("more");
        // The unfinished line is kept and shown again when "more" arrives, so "garbage" stands in
        // the box twice although it was sent once.
        EXPECT_TRUE(WaitFor([&] { return d.SDataB->toPlainText().count(QStringLiteral("garbage")) == 2; }));
        Write("\r\n");
        // The line end finishes the bad line, and the flag goes away without a valid sentence.
        EXPECT_TRUE(WaitFor([&] { return d.UtcOfPositionB->text().isEmpty(); }));
        return int(Platform::IDOK);
    });
    // Starts from no connection, so the last check shows that the test dialog does not turn
    // real-time GPS on.
    RealTime = false;
    d.Command();
    EXPECT_FALSE(GpsComPort().IsGpsComPortOpen()) << "closing the dialog closes the port";
    EXPECT_FALSE(RealTime);
}
