// The laser rangefinder's connection dialog and its test, with the
// rangefinder scripted on the far end of a pseudo-terminal.
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "devices/GpsComPort.h"
#include "devices/GpsRealTime.h"
#include "devices/GpsImportFixture.h"
#include "devices/LaserDistanceMeter.h"
#include "devices/ui/LaserDistanceMeterDlg.h"
#include "devices/ui/LaserDistanceMeterSettingsDlg.h"
#include "document/Files.h"
#include "forms/MessageDialogs.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "shell/RegistryZelk.h"
#include "tools/FeatureMarks.h"
#include "window/WorkModes.h"
#include "support/TestSupport.h"

using namespace GpsImportTest;

namespace LaserDialogTest {

// Plays both the user and the rangefinder. The answerer edits the dialogs, while Write sends
// sentences into a pseudo-terminal whose slave path is typed or stored as the port name. The
// measurements travel through the serial port and the event loop before labels, list or traverse
// change, so the tests wait for a visible effect instead of reading at once. The drawing tool
// builds on the same fixture and follows a line from the station to the stored object.
class LaserDialogs : public TGpsImportFixture {
protected:
    void SetUp() override {
        TGpsImportFixture::SetUp();
        Platform::SetRegistryFile(Folder.File(QStringLiteral("registry.ini")));
        RegistryZelk::ResetSettingsToDefaults();
        ASSERT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(Slave, &t);
        // Raw mode keeps the terminal from altering or echoing the sentences.
        cfmakeraw(&t);
        tcsetattr(Slave, TCSANOW, &t);
        Pty = QString::fromLocal8Bit(ttyname(Slave));
        // The measurement data is a global, so it starts fresh here and is cleared again in
        // TearDown.
        LaserDistanceMeterData = TLaserDistanceMeter();
        InstallLaserDistanceMeterSettingsDlg();
    }
    void TearDown() override {
        UninstallLaserDistanceMeterSettingsDlg();
        // The port may still be open when a test ends early; it is closed before the
        // pseudo-terminal's own descriptors go.
        GpsComPort().CloseLaserComPort();
        LaserDistanceMeterData = TLaserDistanceMeter();
        Platform::SetModalAnswerer(nullptr);
        ::close(Master);
        ::close(Slave);
        RegistryZelk::ResetSettingsToDefaults();
        Platform::SetRegistryFile(QString());
        TGpsImportFixture::TearDown();
    }
    void Write(const QByteArray& bytes) {
        ASSERT_EQ(::write(Master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    template <typename F>
    static bool WaitFor(F&& condition) {
        // Handles events in short slices until the condition holds or the time limit is reached,
        // because the port's data arrives through the event loop.
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < ZelkTest::WaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    int Master = -1, Slave = -1;
    QString Pty;
};

}

using namespace LaserDialogTest;

TEST_F(LaserDialogs, ConnectOpensThePortByNameAndAnyOtherCloseDisconnects) {
    LaserDistanceMeterBaudRate = 57600;
    TLaserDistanceMeterSettingsDlg& d = LaserDistanceMeterSettingsDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        // 57600 is not in the list, so the dialog starts at 4800.
        EXPECT_EQ(d.BaudRateB->currentText(), QStringLiteral("4800")) << "a speed not offered";
        EXPECT_EQ(d.ConnectionStatusL->text(), s_Disconnected);
        d.PortB->setEditText(Pty);
        d.BaudRateB->setCurrentIndex(d.BaudRateB->findData(9600));
        return int(Platform::IDOK);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TLaserDistanceMeterSettingsDlg.Command"));
    // The port stays open after the dialog has closed, ready for the drawing tool.
    EXPECT_TRUE(GpsComPort().IsLaserComPortOpen());
    EXPECT_TRUE(LaserDistanceMeterConnected);
    EXPECT_EQ(LaserDistanceMeterPortName, Pty);
    EXPECT_EQ(LaserDistanceMeterBaudRate, 9600);
    // The window's close box is no Connect.
    Platform::SetModalAnswerer([&](QDialog&) {
        EXPECT_EQ(d.ConnectionStatusL->text(), s_Connected);
        return int(Platform::IDCANCEL);
    });
    // The second run finds the port open and leaves by Cancel, which must close the port and clear
    // the connected flag.
    d.Command();
    EXPECT_FALSE(GpsComPort().IsLaserComPortOpen());
    EXPECT_FALSE(LaserDistanceMeterConnected);
}

TEST_F(LaserDialogs, APortOutsideDevChangesNothing) {
    TLaserDistanceMeterSettingsDlg& d = LaserDistanceMeterSettingsDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        d.PortB->setEditText(QStringLiteral("../../tmp/x"));
        d.BaudRateB->setCurrentIndex(d.BaudRateB->findData(2400));
        return int(Platform::IDOK);
    });
    d.Command();
    EXPECT_EQ(Boxes(), 1);
    EXPECT_TRUE(BoxText().contains(QStringLiteral("No COM port found!")));
    // The port is checked before anything is stored, so the rate is still the default 4800 and not
    // the 2400 chosen in the dialog.
    EXPECT_EQ(LaserDistanceMeterBaudRate, 4800);
    EXPECT_FALSE(LaserDistanceMeterConnected);
    EXPECT_FALSE(GpsComPort().IsLaserComPortOpen());
}

TEST_F(LaserDialogs, TheTestShowsEachSentenceAndClosesThePortAfter) {
    LaserDistanceMeterPortName = Pty;
    TLaserDistanceMeterTestDlg& t = LaserDistanceMeterTestDlg();
    Platform::SetModalAnswerer([&](QDialog&) {
        // The test dialog opens the port by itself from the stored name; no Connect came before
        // it.
        EXPECT_TRUE(GpsComPort().IsLaserComPortOpen());
        Write("$PLTIT,HV,100.0,F,45.0,D,0.0,D,100.0,F*00\r\n");
        EXPECT_TRUE(WaitFor([&] { return t.SerialDataB->count() == 1; }));
        // 100 feet are 30.48 m, shown rounded to one decimal with the measured value behind it.
        EXPECT_EQ(t.HorizontalDistanceValueL->text(), QStringLiteral("30.5 m (100.0 feet)"));
        EXPECT_EQ(t.AzimutValueL->text(), QStringLiteral("45.0 \u00B0"));
        EXPECT_EQ(t.ObjectHeightValueL->text(), QString());
        // A height: the vector's labels empty, the height shown.
        Write("$PLTIT,HT,12.0,Y*00\r\n");
        EXPECT_TRUE(WaitFor([&] { return t.SerialDataB->count() == 2; }));
        EXPECT_EQ(t.HorizontalDistanceValueL->text(), QString());
        // 12 yards are 10.97 m, rounded to 11.0.
        EXPECT_EQ(t.ObjectHeightValueL->text(), QStringLiteral("11.0 m (12.0 yards)"));
        // The list keeps the sentence without its line end.
        EXPECT_EQ(t.SerialDataB->item(1)->text(), QStringLiteral("$PLTIT,HT,12.0,Y*00"));
        return int(Platform::IDOK);
    });
    t.Command();
    EXPECT_FALSE(GpsComPort().IsLaserComPortOpen());
}

namespace LaserDialogTest {

// The drawing tool with the rangefinder on the pseudo-terminal.
class LaserTool : public LaserDialogs {
protected:
    void SetUp() override {
        // The base class first: it resets the settings and creates the pseudo-terminal, so the
        // port name below can be set to its path.
        LaserDialogs::SetUp();
        InstallLaserDistanceMeterDlg();
        SavedMapIsOpen = MapIsOpen;
        MapIsOpen = true;
        TSymbols& s = *Kmd->Symbols;
        // The tool stores its line with the active symbol, so a line symbol is chosen here.
        s.ActSym = s.FindSymbol(LineSym);
        s.SymIndex = 0;
        LaserDistanceMeterPortName = Pty;
    }
    void TearDown() override {
        // The tool is closed while its panel and the port still exist; the base class takes the
        // port away at the end.
        Work::Tools()[31].Close();
        // Hides the panel if one was made, without creating it just for this.
        if (auto* p = MessageDialogs::Existing<TLaserDistanceMeterPanel>())
            p->hide();
        UninstallLaserDistanceMeterDlg();
        ActTool = 0;
        MapIsOpen = SavedMapIsOpen;
        LMain.nItem = 0;
        LaserDialogs::TearDown();
    }
    bool SavedMapIsOpen = false;
};

}

TEST_F(LaserTool, StartsOnlyConnectedAndDrawsEachMeasurementFromTheClickedStation) {
    Work::Tools()[31].Init(0, false);
    EXPECT_EQ(ActTool, 0) << "not connected: the tool refuses";
    LaserDistanceMeterConnected = true;
    // Opening a map opens the port of the connected rangefinder.
    ASSERT_TRUE(Files::FilesHooks().MapOpened);
    // Calls the hook directly, as the opening of a map would, since the fixture's map is already
    // there.
    Files::FilesHooks().MapOpened();
    ASSERT_TRUE(GpsComPort().IsLaserComPortOpen());
    ASSERT_TRUE(TLaserDistanceMeterDlg::IsFunctionEnabled());
    Work::Tools()[31].Init(0, false);
    ASSERT_EQ(ActTool, 31);
    TLaserDistanceMeterPanel& p = LaserDistanceMeterPanel();
    ASSERT_TRUE(p.isVisible());
    EXPECT_TRUE(p.AutomaticallyUseGpsPositionCb->isChecked()) << "the default, on a map with real-world coordinates";
    EXPECT_FALSE(p.ReferencePointBx->isEnabled());
    ASSERT_TRUE(GpsRealTime::Hooks().LaserReference);
    GpsRealTime::Hooks().LaserReference(E0 + 5, N0 - 5);
    EXPECT_EQ(p.ReferencePointBy->text(), LaserDistanceMeter::FieldText(N0 - 5, 2)) << "a GPS fix is the station";
    // Without automatic GPS the station's fields become editable; with it they are locked so that
    // a typed value cannot compete with the next fix.
    p.AutomaticallyUseGpsPositionCb->click();
    EXPECT_TRUE(p.ReferencePointBx->isEnabled());
    // The GPS button takes the receiver's position once.
    EXPECT_FALSE(p.GetPositionFromGpsBtn->isEnabled()) << "no real-time GPS";
    const bool savedRealTime = RealTime;
    RealTime = true;
    GpsRealTime::RealTimeData().Panel.X = QStringLiteral("462,810.00");
    // 25600 map units are 10 m on this map, which is why the button is expected to give E0 + 10.
    GpsRealTime::RealTimeData().GpsPoint = TPoint{25600, 0};
    // The globals were changed by hand, so the button's state has to be worked out again.
    p.UpdateLaserEnable();
    EXPECT_TRUE(p.GetPositionFromGpsBtn->isEnabled());
    p.GetPositionFromGpsBtn->click();
    EXPECT_EQ(p.ReferencePointBx->text(), LaserDistanceMeter::FieldText(E0 + 10, 2));
    RealTime = savedRealTime;
    GpsRealTime::ResetRealTimeData();
    p.LinearTraverseB->click();
    p.AutoDrawB->setChecked(true);
    // setChecked() does not emit clicked, so the panel's option handler is called here.
    p.UpdateOptionsClick();
    // The click on the map's origin is the station.
    CursorPosMap = TPoint{0, 0};
    // LDown takes no position; it reads CursorPosMap, which must be set first.
    Work::Tools()[31].LDown();
    EXPECT_EQ(p.ReferencePointBx->text(), LaserDistanceMeter::FieldText(E0, 2));
    EXPECT_EQ(p.ReferencePointBy->text(), LaserDistanceMeter::FieldText(N0, 2));
    EXPECT_TRUE(EditSys::NumericMarked) << "the station is marked";
    // Two sentences arrive in one write and both must be used. From the station at (0, 0), 10 m at
    // azimuth 90 lead east to (25600, 0), and 10 m at azimuth 0 lead from there north to (25600,
    // 25600).
    Write("$PLTIT,HV,10.0,M,90.0,D,0.0,D,10.0,M*64\r\n$PLTIT,HV,10.0,M,0.0,D,0.0,D,10.0,M*00\r\n");
    // Three vertices are the station and the two measured points.
    ASSERT_TRUE(WaitFor([] { return LaserDistanceMeter::Drawing().Traverse.Vertices.size() == 3; }));
    EXPECT_GT(LaserDistanceMeter::Drawing().PreviewIndex, 0u);
    EXPECT_TRUE(p.HorizontalDistanceB->text().isEmpty()) << "each measurement went in at once";
    // Closing the tool stores the line.
    Work::Tools()[31].Close();
    EXPECT_EQ(ActTool, 0);
    EXPECT_FALSE(EditSys::NumericMarked);
    const std::vector<TZelkObject> made = Made();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Sym, LineSym);
    // Just the first nItem points belong to the line, so the comparison stops there.
    EXPECT_EQ((std::vector<TPoint>{made[0].Poly.begin(), made[0].Poly.begin() + made[0].nItem}),
              (std::vector<TPoint>{{0, 0}, {25600, 0}, {25600, 25600}}));
    EXPECT_EQ(Boxes(), 0) << BoxText().toStdString();
}
