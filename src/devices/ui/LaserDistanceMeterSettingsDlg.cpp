// LaserDistanceMeterSettingsDlg.cpp — the laser rangefinder's connection and test dialogs.
#include "devices/ui/LaserDistanceMeterSettingsDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/GpsComPort.h"
#include "devices/GpsSys.h"
#include "devices/ui/PortTestRun.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "shell/RegistryZelk.h"

namespace {

// Builds and runs the two dialogs through which a laser rangefinder is connected and tried out.
// The settings dialog fills itself from the stored settings when it is shown, writes the choices
// back in SaveDataToRegistry, and Command then opens or closes the laser port to match the button
// that ended it. Its Test button stores the same choices first and runs the test dialog, which
// takes the port over for its modal run and leaves it closed. Readings reach the test dialog
// through the hooks set by the install function, guarded by its Showing flag.
const int32_t LaserSpeeds[] = {2400, 4800, 9600};

// One decimal, "." as decimal point.
QString One(double v) { return QString::number(v, 'f', 1); }

// The device-unit value in brackets for feet and yards.
QString DeviceUnitText(TLaserDistanceUnits u, double value) {
    // Only feet and yards get a bracket; a reading in any other unit yields an empty string, so
    // the caller can append the result without a test and the line shows metres alone.
    if (u == uFeet)
        return QStringLiteral(" (") + One(value) + QStringLiteral(" feet)");
    if (u == uYards)
        return QStringLiteral(" (") + One(value) + QStringLiteral(" yards)");
    return QString();
}

}

// ---- Test ------------------------------------------------------------------------

TLaserDistanceMeterTestDlg::TLaserDistanceMeterTestDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("LaserDistanceMeterTestDlg"));
    SDataL = new QLabel(this);
    SerialDataB = new QListWidget(this);
    SerialDataB->setMinimumSize(360, 120);
    auto* grid = new QGridLayout;
    int row = 0;
    // Takes the label pointers by reference because it creates the labels and stores them in the
    // members passed in. The shared row counter moves on after each pair, so the order of the five
    // calls below is the order on screen, rows 0 to 4.
    const auto pair = [&](QLabel*& caption, QLabel*& value) {
        caption = new QLabel(this);
        value = new QLabel(this);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    pair(HorizontalDistanceL, HorizontalDistanceValueL);
    pair(AzimutL, AzimutValueL);
    pair(InclinationL, InclinationValueL);
    pair(HeightDifferenceL, HeightDifferenceValueL);
    pair(ObjectHeightL, ObjectHeightValueL);
    grid->setColumnStretch(1, 1);
    OkBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* all = new QVBoxLayout(this);
    all->addWidget(SDataL);
    all->addWidget(SerialDataB, 1);
    all->addLayout(grid);
    all->addLayout(FormButtons::Row({OkBtn, HelpBtn}));
    FormButtons::ConnectOkHelp(this, OkBtn, HelpBtn);
    // The handler is set before the loader is registered, so it is already in place whenever the
    // registration asks for the texts. The labels it fills must exist by then, which is why both
    // lines come last.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TLaserDistanceMeterTestDlg.FormCreate"));
}

// HelpContext is more than the Help button's target here: PortTestRun::Show passes it on with its
// "No COM port found!" message.
void TLaserDistanceMeterTestDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1326;
    SetFormFontByLanguage(this);
    setWindowTitle(s_LaserRangefinderConnectionTest);
    SDataL->setText(s_SerialData + QLatin1Char(':'));
    HorizontalDistanceL->setText(s_HorizontalDistance + QLatin1Char(':'));
    AzimutL->setText(s_Azimut + QLatin1Char(':'));
    InclinationL->setText(s_Inclination + QLatin1Char(':'));
    HeightDifferenceL->setText(s_HeightDifference + QLatin1Char(':'));
    ObjectHeightL->setText(s_ObjectHeight + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    HelpBtn->setText(s_Help);
}

// Starts every showing blank, so that lines and values of an earlier run are not taken for
// readings of the device now being tested.
void TLaserDistanceMeterTestDlg::FormShow() {
    SerialDataB->clear();
    for (QLabel* l : {HorizontalDistanceValueL, AzimutValueL, InclinationValueL, HeightDifferenceValueL,
                      ObjectHeightValueL})
        l->clear();
    OkBtn->setFocus();
}

// Lists the raw sentence even when it yields no usable value, then rewrites the value labels from
// d. When the 501st line arrives the first one goes: takeItem only hands the row over, so it must
// be deleted here.
void TLaserDistanceMeterTestDlg::UpdateLaserDistanceMeterTest(const QString& sentence, const TLaserDistanceMeter& d) {
    SerialDataB->addItem(sentence);
    // A sender without end: the list keeps its newest lines.
    while (SerialDataB->count() > 500)
        delete SerialDataB->takeItem(0);
    SerialDataB->scrollToBottom();
    // A horizontal distance of exactly 0 counts as no distance reading, and then all four values
    // that belong to it are emptied together. With HorizontalDistanceM 30.48 and
    // HorizontalDistance 100 in feet the label reads "30.5 m (100.0 feet)".
    if (d.HorizontalDistance != 0) {
        HorizontalDistanceValueL->setText(One(d.HorizontalDistanceM) + QStringLiteral(" m") +
                                          DeviceUnitText(d.HorizontalDistanceUnit, d.HorizontalDistance));
        // The height difference has no unit of its own here; its bracket uses the unit of the
        // horizontal distance.
        HeightDifferenceValueL->setText(One(d.HeightDifferenceM) + QStringLiteral(" m") +
                                        DeviceUnitText(d.HorizontalDistanceUnit, d.HeightDifference));
        AzimutValueL->setText(One(d.Azimut) + QStringLiteral(" \u00B0"));
        InclinationValueL->setText(One(d.Inclination) + QStringLiteral(" \u00B0"));
    } else {
        for (QLabel* l : {HorizontalDistanceValueL, AzimutValueL, InclinationValueL, HeightDifferenceValueL})
            l->clear();
    }
    // Tested apart from the distance, because a reading may carry an object height without a
    // distance or the other way round; each part is shown or cleared on its own.
    if (d.ObjectHeight == 0)
        ObjectHeightValueL->clear();
    else
        ObjectHeightValueL->setText(One(d.ObjectHeightM) + QStringLiteral(" m") +
                                    DeviceUnitText(d.ObjectHeightUnit, d.ObjectHeight));
}

// Hands Showing over by reference: PortTestRun::Show sets it just before the modal run, and its
// guard clears it and closes the port even when an exception leaves the run. If the port cannot be
// opened, the form is still shown, with an empty list.
void TLaserDistanceMeterTestDlg::Command() {
    try {
        PortTestRun::Show(
            *this, Showing, [] { return GpsComPort().OpenLaserComPort(); },
            [] { return TGpsComPort::ConfiguredLaserPortName(); }, [] { GpsComPort().CloseLaserComPort(); });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LaserDistanceMeterTestDlg.Command"), ExceptionText(e));
    }
}

// ---- Settings ------------------------------------------------------------------

TLaserDistanceMeterSettingsDlg::TLaserDistanceMeterSettingsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("LaserDistanceMeterSettingsDlg"));
    ConnectionSettingsGroup = new QGroupBox(this);
    DeviceL = new QLabel(ConnectionSettingsGroup);
    DeviceB = new QComboBox(ConnectionSettingsGroup);
    PortL = new QLabel(ConnectionSettingsGroup);
    PortB = new QComboBox(ConnectionSettingsGroup);
    // The rangefinder's device by name ("ttyUSB1", "/dev/serial/by-id/...").
    PortB->setEditable(true);
    PortB->setMinimumContentsLength(16);
    BaudRateL = new QLabel(ConnectionSettingsGroup);
    BaudRateB = new QComboBox(ConnectionSettingsGroup);
    bps1L = new QLabel(ConnectionSettingsGroup);
    StatusL = new QLabel(ConnectionSettingsGroup);
    ConnectionStatusL = new QLabel(ConnectionSettingsGroup);
    TestBtn = new QPushButton(ConnectionSettingsGroup);
    auto* grid = new QGridLayout(ConnectionSettingsGroup);
    grid->addWidget(DeviceL, 0, 0);
    grid->addWidget(DeviceB, 0, 1, 1, 2);
    grid->addWidget(PortL, 1, 0);
    grid->addWidget(PortB, 1, 1, 1, 2);
    grid->addWidget(BaudRateL, 2, 0);
    grid->addWidget(BaudRateB, 2, 1);
    grid->addWidget(bps1L, 2, 2);
    grid->addWidget(StatusL, 3, 0);
    grid->addWidget(ConnectionStatusL, 3, 1);
    grid->addWidget(TestBtn, 3, 2);
    ConnectBtn = new QPushButton(this);
    DisconnectBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    ConnectBtn->setDefault(true);
    auto* all = new QVBoxLayout(this);
    all->addWidget(ConnectionSettingsGroup);
    all->addLayout(FormButtons::Row({ConnectBtn, DisconnectBtn, HelpBtn}));
    // The number 1 stored with the entry, not its text, is what SaveDataToRegistry writes as the
    // device.
    DeviceB->addItem(QStringLiteral("TruPulse 360/360B"), 1);
    // Each speed is also kept as the entry's data, so FormShow can find the stored speed by number
    // and saving needs no parsing of the text.
    for (int32_t s : LaserSpeeds)
        BaudRateB->addItem(QString::number(s), s);
    // The code given to done is what Command compares with IDOK after ShowModal; nothing is stored
    // or opened in the button handlers themselves. Test, in contrast, works while the dialog stays
    // open.
    QObject::connect(ConnectBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(DisconnectBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    QObject::connect(TestBtn, &QPushButton::clicked, this, [this] { TestBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TLaserDistanceMeterSettingsDlg.FormCreate"));
}

void TLaserDistanceMeterSettingsDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1326;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ConnectToLaserRangefinder);
    ConnectionSettingsGroup->setTitle(s_ConnectionSettings);
    DeviceL->setText(s_Device + QLatin1Char(':'));
    PortL->setText(s_Port + QLatin1Char(':'));
    BaudRateL->setText(s_BaudRate + QLatin1Char(':'));
    bps1L->setText(s_Bps);
    StatusL->setText(s_Status + QLatin1Char(':'));
    TestBtn->setText(s_Test + QStringLiteral("..."));
    ConnectBtn->setText(s_Connect);
    DisconnectBtn->setText(s_Disconnect);
    HelpBtn->setText(s_Help);
}

// Reloads the port list at each showing, so devices plugged in since the last time appear.
void TLaserDistanceMeterSettingsDlg::FormShow() {
    DeviceB->setCurrentIndex(0);
    PortB->clear();
    QStringList ports = TGpsComPort::LoadAvailableComPorts();
    const QString stored = TGpsComPort::ConfiguredLaserPortName();
    // The configured port may be absent from the list, for instance while the device is unplugged.
    // It is added so that opening the dialog does not silently swap it for another port.
    if (!ports.contains(stored))
        ports << stored;
    PortB->addItems(ports);
    PortB->setEditText(stored);
    // Selects 4800 first and lets the stored speed replace it only when it is in the list. A
    // stored 19200 gives findData -1, which would leave the box with no selection, so 4800 stays.
    BaudRateB->setCurrentIndex(BaudRateB->findData(4800));
    const int speed = BaudRateB->findData(LaserDistanceMeterBaudRate);
    if (speed >= 0)
        BaudRateB->setCurrentIndex(speed);
    // Needs both the flag and an open port. After a test run the port is closed although the flag
    // may still be set, and the flag alone would then report a connection that is gone.
    ConnectionStatusL->setText(LaserDistanceMeterConnected && GpsComPort().IsLaserComPortOpen() ? s_Connected
                                                                                               : s_Disconnected);
    ConnectBtn->setFocus();
}

// Checks the port before any setting is touched, so a refused port leaves device, port and speed
// as they were. Spaces around a typed name are dropped first, and the trimmed form is the one
// stored.
bool TLaserDistanceMeterSettingsDlg::SaveDataToRegistry() {
    const QString port = PortB->currentText().trimmed();
    if (GpsPortDevicePath(port).isEmpty()) {
        ErrorMessage(QStringLiteral("No COM port found!\r\nPort: ") +
                         port,
                     QString(), HelpContext);
        return false;
    }
    // Without a current entry the data is invalid and the device falls back to 1, just as the
    // speed below falls back to 4800.
    LaserDistanceMeterDevice = DeviceB->currentData().isValid() ? DeviceB->currentData().toInt() : 1;
    LaserDistanceMeterPortName = port;
    LaserDistanceMeterBaudRate = BaudRateB->currentData().isValid() ? BaudRateB->currentData().toInt() : 4800;
    RegistryZelk::SaveConfigRegistry();
    return true;
}

// The choices have to be stored first, since the test opens the port with no arguments and names
// it from the configured settings. They therefore stay stored even if the dialog is cancelled
// afterwards.
void TLaserDistanceMeterSettingsDlg::TestBtnClick() {
    if (SaveDataToRegistry())
        LaserDistanceMeterTestDlg().Command();
    // The test has closed the port by now, so the status is read again instead of keeping the text
    // from FormShow.
    ConnectionStatusL->setText(LaserDistanceMeterConnected && GpsComPort().IsLaserComPortOpen() ? s_Connected
                                                                                               : s_Disconnected);
}

void TLaserDistanceMeterSettingsDlg::Command() {
    try {
        // Any result other than IDOK takes the disconnect branch, closing the window included.
        const bool connect = ShowModal() == Platform::IDOK;
        if (!SaveDataToRegistry())
            return;
        if (connect) {
            if (!GpsComPort().IsLaserComPortOpen())
                GpsComPort().OpenLaserComPort();
            // Takes the flag from the port's real state, so a failed opening is recorded as not
            // connected.
            LaserDistanceMeterConnected = GpsComPort().IsLaserComPortOpen();
        } else {
            GpsComPort().CloseLaserComPort();
            LaserDistanceMeterConnected = false;
        }
        // Saves a second time because SaveDataToRegistry ran before the connected flag got its new
        // value.
        RegistryZelk::SaveConfigRegistry();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TLaserDistanceMeterSettingsDlg.Command"), ExceptionText(e));
    }
}

TLaserDistanceMeterSettingsDlg& LaserDistanceMeterSettingsDlg() {
    return MessageDialogs::Instance<TLaserDistanceMeterSettingsDlg>();
}
TLaserDistanceMeterTestDlg& LaserDistanceMeterTestDlg() { return MessageDialogs::Instance<TLaserDistanceMeterTestDlg>(); }

// Registers the command under the name by which it is called and fills the two test hooks.
// UninstallLaserDistanceMeterSettingsDlg must erase the same name.
void InstallLaserDistanceMeterSettingsDlg() {
    FeatureMenus::Routines()[QStringLiteral("TLaserDistanceMeterSettingsDlg.Command")] = [](const QVariantList&) {
        LaserDistanceMeterSettingsDlg().Command();
    };
    LaserDistanceMeter::TLaserHooks& h = LaserDistanceMeter::LaserHooks();
    // Asks for an existing dialog first, so that a mere query, which may come with every reading,
    // does not create the form.
    h.TestVisible = [] {
        return MessageDialogs::Existing<TLaserDistanceMeterTestDlg>() && LaserDistanceMeterTestDlg().Showing;
    };
    // Does not look at Showing itself; the caller is expected to ask TestVisible first.
    h.Test = [](const QString& s, const TLaserDistanceMeter& d) {
        LaserDistanceMeterTestDlg().UpdateLaserDistanceMeterTest(s, d);
    };
}

// Puts the whole hook structure back to its defaults, not just the two entries set above.
void UninstallLaserDistanceMeterSettingsDlg() {
    FeatureMenus::Routines().erase(QStringLiteral("TLaserDistanceMeterSettingsDlg.Command"));
    LaserDistanceMeter::LaserHooks() = LaserDistanceMeter::TLaserHooks();
}
