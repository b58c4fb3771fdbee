// GpsRealTimeSettingsDlg.cpp — the real-time GPS settings dialog.
#include "devices/ui/GpsRealTimeSettingsDlg.h"

#include <cmath>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsComPort.h"
#include "devices/GpsLogger.h"
#include "devices/GpsRealTime.h"
#include "devices/GpsSys.h"
#include "devices/ui/GpsRealTimeDlg.h"
#include "devices/ui/GpsTestDlg.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "shell/RegistryZelk.h"
#include "shell/RightBox.h"

namespace {

// Each speed is also stored as its item's data, so lookups go by value. The position matters once:
// FormShow preselects index 1, which is 4800, so an entry inserted before it would change that
// fallback.
const int32_t RealTimeSpeeds[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
// Two values are tied to other code: 5 must stay in the list because it is the marked default and
// the fallback of UpdateFilterLengthBox, and SaveDataToRegistry resizes the filter only for
// lengths up to 30.
const int32_t FilterLengths[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 25, 30};

// The system offers no location service to this program: positions come from a serial receiver.
const char* const NoLocationService =
    "The location service is not available on this system: real-time GPS takes its positions from a "
    "receiver on a serial port (COM).";

// A requirement's setting: 0 while its box is off, else 1 + the chosen entry.
int32_t RequirementValue(const QCheckBox* box, const QComboBox* list) {
    // The inverse of SetRequirementCombo: a ticked box with the second entry chosen gives 1 + 1 =
    // 2. A ticked box whose list has no selection (index -1) also gives 0, the same as an unticked
    // one.
    return box->isChecked() ? list->currentIndex() + 1 : 0;
}

// Metres with "." or "," as decimal point.
bool ReadMetres(const QString& text, double& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value) && std::fabs(value) < 1e6;
}

// The open flag and the pointer are both required, so code behind this test does not run on a flag
// without a map object.
bool HasMap() { return MapIsOpen && CurrentKmd; }

}

// Builds the widgets, layouts and connections only. Most texts come from FormLoader1LoadStrings
// and the current settings from FormShow, so a new control usually needs a line in each of the
// three, plus one in SaveDataToRegistry. Widgets belong to their Qt parents and are not deleted by
// hand.
TGpsRealTimeSettingsDlg::TGpsRealTimeSettingsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("GpsRealTimeSettingsDlg"));
    // Coordinate system.
    CooSysGB = new QGroupBox(this);
    CooSysB = new QLabel(CooSysGB);
    CooSysB->setWordWrap(true);
    ChangeCooSysBtn = new QPushButton(CooSysGB);
    auto* coo = new QHBoxLayout(CooSysGB);
    coo->addWidget(CooSysB, 1);
    coo->addWidget(ChangeCooSysBtn);
    // Requirements.
    GpsRequirementsGb = new QGroupBox(this);
    DgpsB = new QCheckBox(GpsRequirementsGb);
    DgpsComboB = new QComboBox(GpsRequirementsGb);
    Min4SatB = new QCheckBox(GpsRequirementsGb);
    MinSatComboB = new QComboBox(GpsRequirementsGb);
    HDopB = new QCheckBox(GpsRequirementsGb);
    HdopValB = new QComboBox(GpsRequirementsGb);
    HdopComboB = new QComboBox(GpsRequirementsGb);
    OtherwiseL = new QLabel(GpsRequirementsGb);
    auto* req = new QGridLayout(GpsRequirementsGb);
    req->addWidget(OtherwiseL, 0, 2);
    req->addWidget(DgpsB, 1, 0, 1, 2);
    req->addWidget(DgpsComboB, 1, 2);
    req->addWidget(Min4SatB, 2, 0, 1, 2);
    req->addWidget(MinSatComboB, 2, 2);
    req->addWidget(HDopB, 3, 0);
    req->addWidget(HdopValB, 3, 1);
    req->addWidget(HdopComboB, 3, 2);
    req->setColumnStretch(2, 1);
    // Connection.
    GpsConnectionSettingsGb = new QGroupBox(this);
    GpsInterfaceRadioGroup = new QGroupBox(GpsConnectionSettingsGb);
    ComRb = new QRadioButton(QStringLiteral("COM"), GpsInterfaceRadioGroup);
    LocationApiRb = new QRadioButton(QStringLiteral("Windows Location API"), GpsInterfaceRadioGroup);
    // The ids 0 and 1 are the same numbers that InterfaceIndex returns and that the Interface
    // setting stores.
    InterfaceGroup = new QButtonGroup(this);
    InterfaceGroup->addButton(ComRb, 0);
    InterfaceGroup->addButton(LocationApiRb, 1);
    auto* radios = new QVBoxLayout(GpsInterfaceRadioGroup);
    radios->addWidget(ComRb);
    radios->addWidget(LocationApiRb);
    PortL = new QLabel(GpsConnectionSettingsGb);
    ComPortB = new QComboBox(GpsConnectionSettingsGb);
    // A receiver's device by name ("ttyUSB0", "/dev/serial/by-id/...").
    ComPortB->setEditable(true);
    ComPortB->setMinimumContentsLength(16);
    SpeedRealTimeL = new QLabel(GpsConnectionSettingsGb);
    SpeedB = new QComboBox(GpsConnectionSettingsGb);
    bps1L = new QLabel(GpsConnectionSettingsGb);
    SensorL = new QLabel(GpsConnectionSettingsGb);
    SensorB = new QComboBox(GpsConnectionSettingsGb);
    ComTestBtn = new QPushButton(GpsConnectionSettingsGb);
    WindowsApiTestBtn = new QPushButton(GpsConnectionSettingsGb);
    auto* conn = new QGridLayout(GpsConnectionSettingsGb);
    conn->addWidget(GpsInterfaceRadioGroup, 0, 0, 1, 4);
    conn->addWidget(PortL, 1, 0);
    conn->addWidget(ComPortB, 1, 1, 1, 2);
    conn->addWidget(ComTestBtn, 1, 3);
    conn->addWidget(SpeedRealTimeL, 2, 0);
    conn->addWidget(SpeedB, 2, 1);
    conn->addWidget(bps1L, 2, 2);
    conn->addWidget(SensorL, 3, 0);
    conn->addWidget(SensorB, 3, 1, 1, 2);
    conn->addWidget(WindowsApiTestBtn, 3, 3);
    // Options.
    GpsOptionsGb = new QGroupBox(this);
    FilterB = new QCheckBox(GpsOptionsGb);
    FilterLengthB = new QComboBox(GpsOptionsGb);
    AccuracyCircleB = new QCheckBox(GpsOptionsGb);
    MovingMapB = new QCheckBox(GpsOptionsGb);
    SubtractAntennaHeightB = new QCheckBox(GpsOptionsGb);
    // There is no validator here because both decimal signs are allowed; ReadMetres judges the
    // text when the settings are saved.
    AntennaHeightE = new QLineEdit(QStringLiteral("0"), GpsOptionsGb);
    AntennaHeightE->setMaximumWidth(70);
    mL = new QLabel(QStringLiteral("m"), GpsOptionsGb);
    auto* opt = new QGridLayout(GpsOptionsGb);
    opt->addWidget(FilterB, 0, 0);
    opt->addWidget(FilterLengthB, 0, 1, 1, 2);
    opt->addWidget(AccuracyCircleB, 1, 0, 1, 3);
    opt->addWidget(MovingMapB, 2, 0, 1, 3);
    opt->addWidget(SubtractAntennaHeightB, 3, 0);
    opt->addWidget(AntennaHeightE, 3, 1);
    opt->addWidget(mL, 3, 2);
    // Tail.
    GpsPositionsTailGb = new QGroupBox(this);
    ShowTailCb = new QCheckBox(GpsPositionsTailGb);
    CutTailByLengthCb = new QCheckBox(GpsPositionsTailGb);
    TailLengthE = new QLineEdit(QStringLiteral("100"), GpsPositionsTailGb);
    // Nine digits at most, so the largest entry, 999999999, still fits int32_t. The pattern lets
    // an empty field through, which is why SaveDataToRegistry checks the number again.
    TailLengthE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")),
                                                              TailLengthE));
    TailLengthE->setMaximumWidth(70);
    mL2 = new QLabel(QStringLiteral("m"), GpsPositionsTailGb);
    auto* tail = new QGridLayout(GpsPositionsTailGb);
    tail->addWidget(ShowTailCb, 0, 0, 1, 3);
    tail->addWidget(CutTailByLengthCb, 1, 0);
    tail->addWidget(TailLengthE, 1, 1);
    tail->addWidget(mL2, 1, 2);
    // Buttons.
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    auto* left = new QVBoxLayout;
    left->addWidget(GpsConnectionSettingsGb);
    left->addWidget(GpsRequirementsGb);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(CooSysGB);
    right->addWidget(GpsOptionsGb);
    right->addWidget(GpsPositionsTailGb);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* all = new QVBoxLayout(this);
    all->addLayout(columns);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));

    for (int32_t s : RealTimeSpeeds)
        SpeedB->addItem(QString::number(s), s);
    // The value is kept as item data as well as text, so UpdateHdopValBox and SaveDataToRegistry
    // work with the number and not with its position (value 6 sits at index 5).
    ReportInternalErrors("GpsRealTimeSettingsDlg.InitHdopValBox", [this] {
        for (int32_t v = 1; v <= 10; ++v)
            HdopValB->addItem(QString::number(v), v);
    });

    // Connect passes through the done override, which can refuse to close the dialog.
    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    QObject::connect(ChangeCooSysBtn, &QPushButton::clicked, this, [this] { ChangeCooSysBtnClick(); });
    // idClicked comes from user clicks only. Setting a radio button from code, as FormShow does,
    // therefore does not reach the handler that may stop a running source.
    QObject::connect(InterfaceGroup, &QButtonGroup::idClicked, this, [this](int) { GpsInterfaceRadioGroupClick(); });
    // The clicked signal is not sent by setChecked, so FormShow can fill all boxes first and then
    // refresh the dependent controls with one UpdateControls call.
    for (QCheckBox* b : {FilterB, SubtractAntennaHeightB, ShowTailCb, CutTailByLengthCb})
        QObject::connect(b, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    // Joins a requirement's box to its list. UpdateControls has to run first, since
    // SetRequirementCombo looks at whether the list is enabled: ticking the box selects the first
    // entry (setting 1, index 0), and clearing it leaves the list blank (index -1).
    const auto requirement = [this](QCheckBox* box, QComboBox* list) {
        QObject::connect(box, &QCheckBox::clicked, this, [this, list] {
            UpdateControls();
            SetRequirementCombo(list, 1);
        });
    };
    requirement(DgpsB, DgpsComboB);
    requirement(Min4SatB, MinSatComboB);
    requirement(HDopB, HdopComboB);
    QObject::connect(ComTestBtn, &QPushButton::clicked, this, [this] { WindowsApiTestBtnClick(); });
    QObject::connect(WindowsApiTestBtn, &QPushButton::clicked, this, [this] { WindowsApiTestBtnClick(); });
    // Typing counts as well as choosing from the list, so the test button follows the text as soon
    // as it becomes empty or non-empty.
    QObject::connect(ComPortB, &QComboBox::editTextChanged, this, [this] { UpdateControls(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TGpsRealTimeSettingsDlg.FormCreate"));
}

// Can run more than once, for instance for another language: lists are cleared before they are
// refilled, and their selection is then restored from the stored settings. A list choice that was
// not yet saved is lost in that case.
void TGpsRealTimeSettingsDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1322;
    SetFormFontByLanguage(this);
    setWindowTitle(s_GpsRealTimeSettings);
    GpsConnectionSettingsGb->setTitle(s_ConnectionSettings);
    GpsInterfaceRadioGroup->setTitle(s_Interface);
    PortL->setText(s_Port + QLatin1Char(':'));
    bps1L->setText(s_Bps);
    SpeedRealTimeL->setText(s_BaudRate + QLatin1Char(':'));
    SensorL->setText(s_Sensor + QLatin1Char(':'));
    ComTestBtn->setText(s_Test + QStringLiteral("..."));
    WindowsApiTestBtn->setText(s_Test + QStringLiteral("..."));
    GpsRequirementsGb->setTitle(s_Requirements);
    Min4SatB->setText(s_Min4Sat);
    DgpsB->setText(s_Dgps + QStringLiteral(", ") + s_Rtk + QStringLiteral(", ") + s_FloatRtk);
    HDopB->setText(s_HDOP + QStringLiteral(" < "));
    OtherwiseL->setText(s_Otherwise);
    const std::pair<QComboBox*, int32_t> requirements[] = {
        {DgpsComboB, GpsDgpsSetting}, {MinSatComboB, GpsMin4SatSetting}, {HdopComboB, GpsHdopSetting}};
    for (auto [list, setting] : requirements) {
        list->clear();
        // The order of these entries fixes the meaning of the stored settings: the first is saved
        // as 1 (not saved), the second as 2 (not saved and not shown). Swapping them would reverse
        // existing settings.
        list->addItems({s_PositionIsNotSaved, s_PositionIsNotSavedAndNotShown});
        SetRequirementCombo(list, setting);
    }
    GpsOptionsGb->setTitle(s_Options);
    MovingMapB->setText(s_AutoScrollMovingMap);
    FilterB->setText(s_Filter);
    AccuracyCircleB->setText(s_AccuracyCircle);
    SubtractAntennaHeightB->setText(s_SubtractAntennaHeightFromZvalue);
    GpsPositionsTailGb->setTitle(s_GpsPositionsTail);
    ShowTailCb->setText(s_ShowTail);
    CutTailByLengthCb->setText(s_CutTailByLength);
    CooSysGB->setTitle(s_CoordinateSystem);
    ChangeCooSysBtn->setText(s_Change + QStringLiteral("..."));
    // The two buttons carry the meanings Connect and Disconnect, so leaving with Cancel is more
    // than dropping the input: Command then ends a running real-time session.
    OkBtn->setText(s_Connect);
    CancelBtn->setText(s_Disconnect);
    HelpBtn->setText(s_Help);
    ReportInternalErrors("GpsRealTimeSettingsDlg.InitFilterLengthBox", [this] {
        FilterLengthB->clear();
        for (int32_t n : FilterLengths) {
            QString text = QString::number(n) + QLatin1Char(' ') + s_Values;
            // The entry marked as default must be the same number that UpdateFilterLengthBox falls
            // back to.
            if (n == 5)
                text += QStringLiteral(" (") + s_Default + QLatin1Char(')');
            FilterLengthB->addItem(text, n);
        }
        // Qt selects the first entry when an empty list is filled, so without this call the box
        // would show 2 whatever the setting is.
        UpdateFilterLengthBox();
    });
    LocationApiRb->setToolTip(QString::fromLatin1(NoLocationService));
}

// Uses the numbering of the Interface setting: 1 for the location service, 0 for the serial port.
// Anything but a checked location button counts as serial.
int TGpsRealTimeSettingsDlg::InterfaceIndex() const { return LocationApiRb->isChecked() ? 1 : 0; }

// Setting 2 selects index 1 and setting 1 selects index 0; 0 is raised to index 0 too, so an
// enabled list never ends up blank. A disabled list shows nothing. Because the enabled state
// decides, UpdateControls must have run after the last change to the box.
void TGpsRealTimeSettingsDlg::SetRequirementCombo(QComboBox* list, int32_t setting) {
    list->setCurrentIndex(list->isEnabled() ? std::max(setting - 1, 0) : -1);
}

void TGpsRealTimeSettingsDlg::UpdateFilterLengthBox() {
    ReportInternalErrors("GpsRealTimeSettingsDlg.UpdateFilterLengthBox", [this] {
        // findData gives -1 for a length that is not offered. A stored 11, for example, shows as
        // 5, and saving the dialog then stores 5.
        const int i = FilterLengthB->findData(FilterLength);
        FilterLengthB->setCurrentIndex(i >= 0 ? i : FilterLengthB->findData(5));
    });
}

void TGpsRealTimeSettingsDlg::UpdateHdopValBox() {
    ReportInternalErrors("GpsRealTimeSettingsDlg.UpdateHdopValBox", [this] {
        // Works like the filter length: a stored value outside 1 to 10 shows as 6 and is replaced
        // by 6 on the next save.
        const int i = HdopValB->findData(GpsHdopValue);
        HdopValB->setCurrentIndex(i >= 0 ? i : HdopValB->findData(6));
    });
}

// Derives visibility and enabled state from the radio buttons and boxes alone, so it can be called
// at any time and as often as needed. It does not touch the selection of the requirement lists;
// callers that change those boxes follow it with SetRequirementCombo.
void TGpsRealTimeSettingsDlg::UpdateControls() {
    const int r = InterfaceIndex();
    PortL->setVisible(r != 1);
    for (QWidget* w : std::initializer_list<QWidget*>{ComPortB, SpeedRealTimeL, SpeedB, bps1L, ComTestBtn})
        w->setVisible(r == 0);
    for (QWidget* w : std::initializer_list<QWidget*>{SensorL, SensorB, WindowsApiTestBtn})
        w->setVisible(r == 1);
    ComTestBtn->setEnabled(r == 0 && !ComPortB->currentText().trimmed().isEmpty());
    WindowsApiTestBtn->setEnabled(r == 1 && SensorB->count() > 0);
    FilterLengthB->setEnabled(FilterB->isChecked());
    AntennaHeightE->setEnabled(SubtractAntennaHeightB->isChecked());
    // Must come before the next line, which reads this box's enabled state: the length can be
    // edited only while both the tail and its cutting are on. With the tail off, a ticked cut box
    // keeps its tick but the length is locked.
    CutTailByLengthCb->setEnabled(ShowTailCb->isChecked());
    TailLengthE->setEnabled(CutTailByLengthCb->isEnabled() && CutTailByLengthCb->isChecked());
    DgpsComboB->setEnabled(DgpsB->isChecked());
    MinSatComboB->setEnabled(Min4SatB->isChecked());
    HdopComboB->setEnabled(HDopB->isChecked());
    HdopValB->setEnabled(HDopB->isChecked());
}

// Copies the stored settings into the controls, so input left over from an earlier showing is
// overwritten. Nothing is written back here; that is left to SaveDataToRegistry.
void TGpsRealTimeSettingsDlg::FormShow() {
    CooSysB->setText(CooSys::GetGridNameText(CurrentScaleCs().GridZone));
    (Interface == 1 ? LocationApiRb : ComRb)->setChecked(true);
    ComPortB->clear();
    ComPortB->addItems(TGpsComPort::LoadAvailableComPorts());
    // Set after the list is filled, because filling selects an entry by itself. The configured
    // name stays in the edit field even when that port is not among those found now, such as an
    // unplugged receiver.
    ComPortB->setEditText(TGpsComPort::ConfiguredPortName());
    // Index 1 is 4800. It remains selected when the stored speed is not in the list, since the
    // lookup below then gives -1.
    SpeedB->setCurrentIndex(1);
    const int speed = SpeedB->findData(Speed);
    if (speed >= 0)
        SpeedB->setCurrentIndex(speed);
    // No location sensor can be listed here: the dialog offers the serial port only.
    SensorB->clear();
    SensorB->setCurrentIndex(-1);
    SensorB->setEnabled(false);
    LocationApiRb->setEnabled(false);
    // A stored location-service setting is explained to the user and the form then switches to the
    // serial port. The setting itself changes only when the form is saved.
    if (Interface == 1)
        InfoMessage(QString::fromLatin1(NoLocationService), QString(), HelpContext);
    ComRb->setChecked(true);
    // Any positive value ticks the box; which of the two entries it means is shown further down by
    // SetRequirementCombo.
    DgpsB->setChecked(GpsDgpsSetting > 0);
    Min4SatB->setChecked(GpsMin4SatSetting > 0);
    HDopB->setChecked(GpsHdopSetting > 0);
    UpdateHdopValBox();
    FilterB->setChecked(Filter);
    SubtractAntennaHeightB->setChecked(GpsSubtractAntennaHeight);
    AccuracyCircleB->setChecked(GpsAccCircle);
    MovingMapB->setChecked(GpsMovingMap);
    ShowTailCb->setChecked(GpsPositionsShowTail);
    CutTailByLengthCb->setChecked(GpsPositionsCutTailByLength);
    AntennaHeightE->setText(QString::number(GpsAntennaHeight100 / 100.0, 'f', 1));
    UpdateFilterLengthBox();
    TailLengthE->setText(QString::number(GpsPositionsTailLength));
    OkBtn->setFocus();
    // Runs after all boxes are set and before the requirement lists get their entries, because a
    // list that is still disabled would be given index -1.
    UpdateControls();
    const std::pair<QComboBox*, int32_t> requirements[] = {
        {DgpsComboB, GpsDgpsSetting}, {MinSatComboB, GpsMin4SatSetting}, {HdopComboB, GpsHdopSetting}};
    for (auto [list, setting] : requirements)
        SetRequirementCombo(list, setting);
}

void TGpsRealTimeSettingsDlg::GpsInterfaceRadioGroupClick() {
    // Another source: the running one stops at once.
    if (RealTime && InterfaceIndex() != Interface)
        TGpsRealTimeDlg::CloseCommand();
    UpdateControls();
}

void TGpsRealTimeSettingsDlg::ChangeCooSysBtnClick() {
    CooSystem::Command(true);
    // Read again from the map, as the chooser may have changed the grid.
    CooSysB->setText(CooSys::GetGridNameText(CurrentScaleCs().GridZone));
}

// Moves the form into the settings and the registry, for Connect as well as for the test buttons.
// False means a message was shown and no setting was touched; a new check therefore belongs above
// the first assignment.
bool TGpsRealTimeSettingsDlg::SaveDataToRegistry() {
    // Every field is checked before any setting changes.
    const int r = InterfaceIndex();
    const QString port = ComPortB->currentText().trimmed();
    // The port matters only for the serial interface. An empty device path means that the text
    // does not name a usable port, and the message repeats the text if there was one.
    if (r == 0 && GpsPortDevicePath(port).isEmpty()) {
        ErrorMessage(QStringLiteral("Please enter the receiver's serial port: a name in /dev such as ttyUSB0, or "
                                    "the full path of the device."),
                     port.isEmpty() ? QString() : QStringLiteral("Port: ") + port, HelpContext, false);
        return false;
    }
    double antenna = 0;
    if (!ReadMetres(AntennaHeightE->text(), antenna)) {
        ErrorMessage(s_NoNumber, AntennaHeightE->text(), HelpContext);
        AntennaHeightE->setFocus();
        return false;
    }
    bool tailOk = false;
    // toInt reports failure for an empty field, which the validator allows.
    const int32_t tailLength = TailLengthE->text().trimmed().toInt(&tailOk);
    if (!tailOk) {
        ErrorMessage(s_NoNumber, TailLengthE->text(), HelpContext);
        TailLengthE->setFocus();
        return false;
    }
    Interface = r;
    if (r == 0) {
        PortName = port;
        const QVariant speed = SpeedB->currentData();
        // Without a selected speed there is no item data, and 4800 is used, the same fallback as
        // in FormShow.
        Speed = speed.isValid() ? speed.toInt() : 4800;
    } else {
        LocationSensor = SensorB->currentText();
    }
    GpsDgpsSetting = RequirementValue(DgpsB, DgpsComboB);
    GpsMin4SatSetting = RequirementValue(Min4SatB, MinSatComboB);
    GpsHdopSetting = RequirementValue(HDopB, HdopComboB);
    // With nothing selected the data is invalid and the previous value stays, where toInt would
    // have stored 0.
    if (HdopValB->currentData().isValid())
        GpsHdopValue = HdopValB->currentData().toInt();
    Filter = FilterB->isChecked();
    if (FilterLengthB->currentData().isValid())
        FilterLength = FilterLengthB->currentData().toInt();
    // The length may still be an older stored value if nothing was selected above, so the range is
    // tested before it becomes a buffer size; a negative number cast to size_t would be enormous.
    if (FilterLength >= 1 && FilterLength <= 30)
        TheCooTransformation().aFilter.resize(size_t(FilterLength));
    GpsAccCircle = AccuracyCircleB->isChecked();
    GpsSubtractAntennaHeight = SubtractAntennaHeightB->isChecked();
    // Stored in hundredths of a metre. Rounding matters: 1.15 * 100 is slightly below 115 in
    // floating point, and a plain cast would store 114.
    GpsAntennaHeight100 = int32_t(std::lround(antenna * 100));
    GpsMovingMap = MovingMapB->isChecked();
    GpsPositionsShowTail = ShowTailCb->isChecked();
    GpsPositionsCutTailByLength = CutTailByLengthCb->isChecked();
    GpsPositionsTailLength = tailLength;
    // Comes after the new length and the filter switch are in place, so the reset works on the
    // buffer at its final size.
    TheCooTransformation().ResetGpsFilter();
    RegistryZelk::SaveConfigRegistry();
    return true;
}

// Serves both test buttons. The form is saved before the test dialog opens, and invalid input
// keeps it from opening. Leaving the settings with Disconnect afterwards does not bring the former
// values back.
void TGpsRealTimeSettingsDlg::WindowsApiTestBtnClick() {
    if (SaveDataToRegistry())
        GpsTestDlg().Command();
}

// Returning without calling the base method keeps the dialog open. After choosing a grid the user
// has to press Connect again; if the grid is still undefined, the chooser comes up once more.
// Other results, and Connect without a map, close the dialog as usual.
void TGpsRealTimeSettingsDlg::done(int result) {
    // Connect needs the map's grid: the chooser runs and the dialog stays.
    if (result == Platform::IDOK && HasMap() && CurrentScaleCs().GridZone == GRID_KEY_UNDEFINED) {
        ChangeCooSysBtnClick();
        return;
    }
    TOForm::done(result);
}

// Runs the whole sequence from grid to dialog to connection: the grid is settled first, the dialog
// decides between Connect and Disconnect, and only after the settings are stored does real-time
// GPS go on and the panel get refreshed. Without a map it does nothing.
void TGpsRealTimeSettingsDlg::Command() {
    // An exception from any step ends in a message. Steps already done are not undone: if
    // refreshing the panel throws, RealTime stays on.
    try {
        if (!HasMap())
            return;
        TScaleAndCooSystem& cs = CurrentScaleCs();
        cs.IsGridZoneValid(true);
        TheCooTransformation().ResetGpsFilter();
        // Offers the chooser before the dialog appears. If the grid remains undefined, the dialog
        // still opens and done asks again on Connect.
        if (cs.GridZone == GRID_KEY_UNDEFINED)
            CooSystem::Command(true);
        // Every result other than IDOK counts as Disconnect. A running session is then closed
        // together with its log, and the form's input is not saved.
        if (ShowModal() != Platform::IDOK) {
            if (RealTime) {
                TGpsRealTimeDlg::CloseCommand();
                GpsLogger().Close();
            }
            return;
        }
        // Written to the parameter strings only when the flag really changes.
        if (!CurrentScaleCs().IsRealWorldCord) {
            CurrentScaleCs().IsRealWorldCord = true;
            CurrentScaleCs().SaveDataInParameterStrings();
        }
        bool tailOk = false;
        const int32_t tailLength = TailLengthE->text().trimmed().toInt(&tailOk);
        // Has to be worked out before SaveDataToRegistry, which makes settings and form equal.
        // With 100 stored and 250 entered, this is true here and would be false afterwards.
        const bool tailChanged = ShowTailCb->isChecked() != GpsPositionsShowTail ||
                                 CutTailByLengthCb->isChecked() != GpsPositionsCutTailByLength ||
                                 (tailOk && tailLength != GpsPositionsTailLength);
        // The dialog has already closed at this point, so a rejected field ends the command with
        // RealTime and the tail left as they were.
        if (!SaveDataToRegistry())
            return;
        // Follows the save so that the tail is updated under the new settings, and is skipped when
        // none of its three settings changed.
        if (tailChanged)
            GpsRealTime::RealTimeData().UpdateGpsTailObject();
        RealTime = true;
        if (GpsLog)
            GpsLogger().GpsLogInit();
        // SaveDataToRegistry saved before RealTime was switched on; this second save comes after
        // that change.
        RegistryZelk::SaveConfigRegistry();
        // The panel may not be installed, in which case real-time GPS is on without a box to
        // refresh.
        if (TGpsRealTimeDlg* panel = GpsRealTimeDlg()) {
            panel->UpdateSettingsGpsRealTime();
            RightBox::SetupRightPanel(0);
            panel->FindGpsPosition();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GpsRealTimeSettingsDlg.Command"), ExceptionText(e));
    }
}

TGpsRealTimeSettingsDlg& GpsRealTimeSettingsDlg() { return MessageDialogs::Instance<TGpsRealTimeSettingsDlg>(); }

void InstallGpsRealTimeSettingsDlg() {
    // The dialog is fetched inside the lambda, so installing does not create it yet. The key must
    // match the one erased in UninstallGpsRealTimeSettingsDlg.
    FeatureMenus::Routines()[QStringLiteral("TGpsRealTimeSettingsDlg.Command")] = [](const QVariantList&) {
        GpsRealTimeSettingsDlg().Command();
    };
    InstallGpsTestDlg();
    // A missing log folder: the user may point the log at another one.
    TGpsLogger::RelinkFolderHook = [](const QString& oldFolder, QString& newFolder) {
        // Cancelling the folder dialog yields an empty string, so the hook returns false and
        // newFolder is left empty.
        newFolder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), s_GpsLogFolderRelink, oldFolder);
        return !newFolder.isEmpty();
    };
}

// Undoes the three steps of the install routine; anything added there needs its counterpart here.
void UninstallGpsRealTimeSettingsDlg() {
    FeatureMenus::Routines().erase(QStringLiteral("TGpsRealTimeSettingsDlg.Command"));
    UninstallGpsTestDlg();
    TGpsLogger::RelinkFolderHook = nullptr;
}
