// GpsImportFromGpsDlg.cpp — the GPS device import, its settings and progress dialogs.
#include "devices/ui/GpsImportFromGpsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "devices/ui/GpsDataListMenu.h"
#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsComPort.h"
#include "devices/ui/GpsRealTimeDlg.h"
#include "document/Kmd.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "shell/RegistryZelk.h"
#include "symbols/CrtFile.h"

// ---- Progress window ---------------------------------------------------------

TGpsImportPBDlg::TGpsImportPBDlg(QWidget* parent) : TOForm(parent) {
    setObjectName(QStringLiteral("GpsImportPBDlg"));
    TransferPB = new QProgressBar(this);
    TransferPB->setTextVisible(false);
    StatusL = new QLabel(this);
    PercentL = new QLabel(this);
    PercentL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CancelBtn = new QPushButton(this);
    auto* row = new QHBoxLayout;
    row->addWidget(StatusL, 1);
    row->addWidget(PercentL);
    auto* all = new QVBoxLayout(this);
    all->addWidget(TransferPB);
    all->addLayout(row);
    all->addWidget(CancelBtn, 0, Qt::AlignRight);
    // The owner's OnCancel runs first, when one is set, and the window hides after it; the import
    // dialog uses the handler to stop the transfer and to take input again.
    QObject::connect(CancelBtn, &QPushButton::clicked, this, [this] {
        if (OnCancel)
            OnCancel();
        hide();
    });
    setWindowTitle(s_GpsDataImport);
    CancelBtn->setText(s_Cancel);
}

// An upper bound below Min is raised to Min, so the range is never reversed: SetMinMax(5, 2) gives
// 5 to 5. The clamp in SetCounter relies on this order.
void TGpsImportPBDlg::SetMinMax(int Min, int Max) { TransferPB->setRange(Min, std::max(Min, Max)); }

void TGpsImportPBDlg::SetCounter(int Counter) {
    // QProgressBar ignores a value outside its range, so the position is held inside it: with a
    // range of 0 to 50, a counter of 60 shows a full bar instead of leaving the old position.
    TransferPB->setValue(std::clamp(Counter, TransferPB->minimum(), TransferPB->maximum()));
    // With a maximum of 0 there is nothing to divide by, and the percentage text stays as it was.
    if (TransferPB->maximum() != 0)
        PercentL->setText(FloatToFixedStr((Counter - 1) * 100.0 / TransferPB->maximum(), 0) + QStringLiteral(" %"));
}

void TGpsImportPBDlg::ShowStatus(const QString& text) { StatusL->setText(text); }

// ---- Settings ----------------------------------------------------------------

namespace {

// The speeds offered in the settings, each one both the text and the data of its list item. 9600
// must stay among them, because FormShow falls back to that item.
const int32_t GpsImportSpeeds[] = {2400, 4800, 9600, 19200, 38400};

}

// The widgets get no captions here: FormLoader1LoadStrings sets those, and FormShow fills in the
// port, the speed and the grid name.
TGpsImportSettingsDlg::TGpsImportSettingsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("GpsImportSettingsDlg"));
    PortL = new QLabel(this);
    PortB = new QComboBox(this);
    // Editable, so a port that is missing from the list of available ones can still be typed;
    // done() checks the name on OK.
    PortB->setEditable(true);
    SpeedDataImportL = new QLabel(this);
    SpeedB = new QComboBox(this);
    Bps1L = new QLabel(this);
    CooSysGB = new QGroupBox(this);
    CooSysB = new QLabel(CooSysGB);
    CooSysB->setWordWrap(true);
    ChangeCooSysBtn = new QPushButton(CooSysGB);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* grid = new QGridLayout;
    grid->addWidget(PortL, 0, 0);
    grid->addWidget(PortB, 0, 1);
    grid->addWidget(SpeedDataImportL, 1, 0);
    grid->addWidget(SpeedB, 1, 1);
    grid->addWidget(Bps1L, 1, 2);
    auto* coo = new QHBoxLayout(CooSysGB);
    coo->addWidget(CooSysB, 1);
    coo->addWidget(ChangeCooSysBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(CooSysGB);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    for (int32_t s : GpsImportSpeeds)
        SpeedB->addItem(QString::number(s), s);
    // OK ends in done() with IDOK like any other close, which lets the port check there refuse it.
    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    // The chooser works apart from this dialog's OK and Cancel, so the grid can be different after
    // either. SettingsBtnClick therefore compares the grid zone whatever Command returns.
    QObject::connect(ChangeCooSysBtn, &QPushButton::clicked, this, [this] {
        CooSystem::Command(true);
        CooSysB->setText(CooSys::GetGridNameText(CurrentScaleCs().GridZone));
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TGpsImportSettingsDlg.FormCreate"));
}

void TGpsImportSettingsDlg::FormLoader1LoadStrings(TFormLoader*) {
    // The same help number goes with the port error that done() shows.
    HelpContext = 1324;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ImportFromGpsSettings);
    PortL->setText(s_Port + QLatin1Char(':'));
    Bps1L->setText(s_Bps);
    SpeedDataImportL->setText(s_SpeedDataImport + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    CooSysGB->setTitle(s_CoordinateSystem);
    ChangeCooSysBtn->setText(s_Change + QStringLiteral("..."));
}

// Read again at each showing, since the grid, the available ports and the configured values can
// change between two showings.
void TGpsImportSettingsDlg::FormShow() {
    CooSysB->setText(CooSys::GetGridNameText(CurrentScaleCs().GridZone));
    PortB->clear();
    PortB->addItems(TGpsComPort::LoadAvailableComPorts());
    // This must follow addItems: the first item added to an empty combo box becomes the current
    // one and would overwrite the text. The configured port is thus shown even when it is not in
    // the list.
    PortB->setEditText(TGpsComPort::ConfiguredPortName());
    // findData gives -1 for a speed that is not offered. A SpeedGarmin of 4800 selects index 1,
    // while 57600 is not found and selects 9600 at index 2.
    const int speed = SpeedB->findData(SpeedGarmin);
    SpeedB->setCurrentIndex(speed >= 0 ? speed : SpeedB->findData(9600));
    PortB->setFocus();
}

// Only IDOK is checked, so Cancel closes the dialog whatever the port box holds.
void TGpsImportSettingsDlg::done(int result) {
    // A name that is no device under /dev keeps the dialog open.
    if (result == Platform::IDOK && GpsPortDevicePath(PortB->currentText()).isEmpty()) {
        ErrorMessage(QStringLiteral("No COM port found!\r\nPort: ") +
                         PortB->currentText(),
                     QString(), HelpContext);
        return;
    }
    TOForm::done(result);
}

bool TGpsImportSettingsDlg::Command() {
    // The widgets keep their contents after the modal loop ends, so the values are read from them
    // here. Any result but IDOK leaves the stored settings untouched.
    if (ShowModal() != Platform::IDOK)
        return false;
    PortName = PortB->currentText().trimmed();
    const QVariant speed = SpeedB->currentData();
    // The item data is invalid when no speed is selected, and 9600 is stored then.
    SpeedGarmin = speed.isValid() ? speed.toInt() : 9600;
    RegistryZelk::SaveConfigRegistry();
    return true;
}

// ---- The import dialog ---------------------------------------------------------

TGPSImportFromGpsDlg::TGPSImportFromGpsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("GPSImportFromGpsDlg"));
    PollTimer = new QTimer(this);
    // The link is polled ten times a second, but only between the start in Command and the stop in
    // FormClose.
    PollTimer->setInterval(100);
    ConnectGpsBtn = new QPushButton(this);
    SettingsBtn = new QPushButton(this);
    idL = new QLabel(this);
    idB = new QLabel(this);
    VersionL = new QLabel(this);
    StatusL = new QLabel(this);
    StatusB = new QLabel(this);
    GpsDataGB = new QGroupBox(this);
    GetWaypointsBtn = new QPushButton(GpsDataGB);
    GetTracksBtn = new QPushButton(GpsDataGB);
    TestMm = new QPlainTextEdit(this);
    TestMm->setReadOnly(true);
    // The log keeps its newest 2000 lines; Qt drops the oldest ones beyond that, so a long session
    // does not fill the memory.
    TestMm->setMaximumBlockCount(2000);
    TestMm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DataLB = new QListWidget(this);
    DataLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DataLB->setContextMenuPolicy(Qt::CustomContextMenu);
    ZelkObjectsGB = new QGroupBox(this);
    CreateZelkObjectsBtn = new QPushButton(ZelkObjectsGB);
    SetLabelsCB = new QCheckBox(ZelkObjectsGB);
    CrtOpenBtn = new QPushButton(ZelkObjectsGB);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    // A child of this dialog, yet a window of its own: disabling the dialog during a transfer does
    // not disable this window, and its Cancel button stays usable.
    ProgressDlg = new TGpsImportPBDlg(this);

    auto* top = new QGridLayout;
    top->addWidget(idL, 0, 0);
    top->addWidget(idB, 0, 1);
    top->addWidget(ConnectGpsBtn, 0, 2);
    top->addWidget(VersionL, 1, 1);
    top->addWidget(SettingsBtn, 1, 2);
    top->addWidget(StatusL, 2, 0);
    top->addWidget(StatusB, 2, 1);
    top->setColumnStretch(1, 1);
    auto* data = new QHBoxLayout(GpsDataGB);
    data->addWidget(GetWaypointsBtn);
    data->addWidget(GetTracksBtn);
    auto* objects = new QHBoxLayout(ZelkObjectsGB);
    objects->addWidget(SetLabelsCB);
    objects->addWidget(CrtOpenBtn);
    objects->addStretch();
    objects->addWidget(CreateZelkObjectsBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(GpsDataGB);
    all->addWidget(TestMm, 1);
    all->addWidget(DataLB, 2);
    all->addWidget(ZelkObjectsGB);
    all->addLayout(FormButtons::Row({CloseBtn, HelpBtn}));

    // The clear entry empties the link's list first and then shows it, which keeps the widget in
    // step with the model. The other callback does the same as the Make button.
    DataPM = GpsDataListMenu::Make(
        this, DataLB, true,
        [this] {
            Link.ClearList();
            ShowList();
        },
        [this] { CreateZelkObjectsBtnClick(); });

    QObject::connect(PollTimer, &QTimer::timeout, this, [this] { Link.Poll(); });
    QObject::connect(ConnectGpsBtn, &QPushButton::clicked, this, [this] { ConnectGpsBtnClick(); });
    QObject::connect(SettingsBtn, &QPushButton::clicked, this, [this] { SettingsBtnClick(); });
    QObject::connect(GetWaypointsBtn, &QPushButton::clicked, this, [this] { GetWaypointsBtnClick(); });
    QObject::connect(GetTracksBtn, &QPushButton::clicked, this, [this] { GetTracksBtnClick(); });
    QObject::connect(CrtOpenBtn, &QPushButton::clicked, this, [this] { CrtOpenBtnClick(); });
    QObject::connect(CreateZelkObjectsBtn, &QPushButton::clicked, this, [this] { CreateZelkObjectsBtnClick(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });

    // ShowDownload disabled the dialog, so a cancelled transfer has to enable it again, or it
    // would stay blocked. The transfer is switched off before the track is listed, and the
    // progress window hides itself after this handler.
    ProgressDlg->OnCancel = [this] {
        Link.SetGpsDataTransfer(false);
        Link.ListCurrentTrack();
        setEnabled(true);
        Link.ShowStatus(15, false);
    };
    // The link reports through these hooks and touches no widget itself. They capture this dialog,
    // which is fine because the link is its member and ends with it.
    GpsImportFromGps::TLinkHooks& h = Link.Hooks;
    h.StatusText = [this](const QString& s) { StatusB->setText(s); };
    h.ProgressRange = [this](int min, int max) { ProgressDlg->SetMinMax(min, max); };
    h.Progress = [this](int position, const QString& text) {
        ProgressDlg->SetCounter(position);
        ProgressDlg->ShowStatus(text);
    };
    h.ProgressClose = [this] { ProgressDlg->hide(); };
    // Enabling also activates the dialog, because the focus may have gone to the progress window
    // while the dialog was disabled.
    h.EnableDialog = [this](bool on) {
        setEnabled(on);
        if (on)
            activateWindow();
    };
    h.Reopen = [this] { ApplyPortSettings(); };
    h.Log = [this](const QString& line) { TestMm->appendPlainText(line); };
    h.Identification = [this](const QString& id, const QString& version) {
        idB->setText(id);
        VersionL->setText(version);
    };
    h.ListChanged = [this] { ShowList(); };
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TGPSImportFromGpsDlg.FormCreate"));
}

TGPSImportFromGpsDlg::~TGPSImportFromGpsDlg() = default;

void TGPSImportFromGpsDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1324;
    SetFormFontByLanguage(this);
    setWindowTitle(s_GpsImportDataFromGPSDevice);
    idL->setText(s_Gps + QLatin1Char(':'));
    ConnectGpsBtn->setText(s_ConnectGps);
    CloseBtn->setText(s_Close);
    SettingsBtn->setText(s_Settings + QStringLiteral("..."));
    HelpBtn->setText(s_Help);
    GpsDataGB->setTitle(s_GpsData);
    GetWaypointsBtn->setText(s_GetWaypoints);
    GetTracksBtn->setText(s_GetTracks);
    ZelkObjectsGB->setTitle(s_ZelkObjects);
    SetLabelsCB->setText(s_SetLabels);
    CrtOpenBtn->setText(s_Crt);
    CrtOpenBtn->setToolTip(s_CrtFiles);
    CreateZelkObjectsBtn->setText(s_Make);
    GpsDataListMenu::LoadStrings(DataPM);
}

// Name and speed are taken from the settings on each call, so a change made in the settings dialog
// counts from the next opening. The parameters are set before the port is enabled.
void TGPSImportFromGpsDlg::ApplyPortSettings() {
    Comm.SetParams(TGpsComPort::ConfiguredPortName(), SpeedGarmin, 8, 0, 1);
    Comm.SetEnabled(true);
}

// Rebuilds the widget so that row i is element i of Link.DataLB, which TakeSelection relies on.
// The selection comes from the model too: one made in the widget is lost unless TakeSelection ran
// before.
void TGPSImportFromGpsDlg::ShowList() {
    DataLB->clear();
    for (const GpsImportFromGps::TDeviceLine& l : Link.DataLB) {
        // The item is put into the list by its constructor, as setSelected has an effect only on
        // an item that already belongs to a list.
        auto* item = new QListWidgetItem(l.Text, DataLB);
        item->setSelected(l.Selected);
    }
    DataLB->scrollToBottom();
}

void TGPSImportFromGpsDlg::TakeSelection() {
    // The shorter of the two lists sets the limit: with 5 rows and 3 lines in the link, only the
    // first 3 selections are copied.
    for (int i = 0; i < DataLB->count() && size_t(i) < Link.DataLB.size(); ++i)
        Link.DataLB[size_t(i)].Selected = DataLB->item(i)->isSelected();
}

void TGPSImportFromGpsDlg::ConnectGpsBtnClick() {
    ConnectGpsBtn->setEnabled(false);
    // The port is closed first, so that it opens anew with the current settings even when it was
    // open already.
    Comm.SetEnabled(false);
    ApplyPortSettings();
    // The dialog takes no input from here until the link enables it through the EnableDialog hook.
    setEnabled(false);
    Link.GpsDataTransfer = true;
    // Cleared before the request goes out, so that an earlier connection does not pass for the new
    // one.
    Link.IsGpsConnected = false;
    Link.RequestString(GpsImportFromGps::mtConnect);
    ConnectGpsBtn->setEnabled(true);
}

void TGPSImportFromGpsDlg::SettingsBtnClick() {
    // Kept from before the settings open, to tell afterwards whether the grid zone was changed
    // there.
    const int32_t grid = CurrentScaleCs().GridZone;
    if (GpsImportSettingsDlg().Command())
        ConnectGpsBtnClick();
    // Lines already listed belong to the former grid, so they are calculated again and the list is
    // rebuilt.
    if (CurrentScaleCs().GridZone != grid) {
        Link.CalculateObjectWithNewGrid();
        ShowList();
    }
}

void TGPSImportFromGpsDlg::ShowDownload(bool started) {
    if (!started)
        return;
    ShowList();
    // The bar and the status text still hold the end of the previous transfer, so both are reset
    // before the window appears.
    ProgressDlg->SetCounter(0);
    ProgressDlg->ShowStatus(QString());
    ProgressDlg->show();
    setEnabled(false);
}

void TGPSImportFromGpsDlg::GetWaypointsBtnClick() {
    // This clears only the widget; the Selected flags in the link stay. When the download starts,
    // ShowDownload rebuilds the rows from those flags.
    DataLB->clearSelection();
    ShowDownload(Link.GetWaypoints());
}

void TGPSImportFromGpsDlg::GetTracksBtnClick() {
    DataLB->clearSelection();
    ShowDownload(Link.GetTracks());
}

void TGPSImportFromGpsDlg::CrtOpenBtnClick() {
    QString file;
    CrtFile::LoadCrtFileText(file);
}

void TGPSImportFromGpsDlg::CreateZelkObjectsBtnClick() {
    try {
        // The link works from its own Selected flags, so the widget's selection must be copied
        // there first. ShowList afterwards shows what the call left in the list.
        TakeSelection();
        Link.CreateZelkObjects(SetLabelsCB->isChecked());
        ShowList();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("CreateZelkObjectsBtnClick"), ExceptionText(e));
    }
}

void TGPSImportFromGpsDlg::FormClose() {
    try {
        // The timer stops first, so that no poll runs while the port closes and the list is
        // emptied.
        PollTimer->stop();
        Comm.SetEnabled(false);
        // Both deadlines go to -1, the value Command also sets before connecting, so that none is
        // carried over to the next showing.
        Link.TimerDataDue = Link.TimerGpsConnectionDue = -1;
        ProgressDlg->hide();
        Link.ClearList();
        DataLB->clear();
        // Closes what GpsImportStart opened in Command; objects made in between form one undo
        // step.
        GpsImportEnd();
        if (FeatureMenus::ResizeSymbolBoxHook)
            FeatureMenus::ResizeSymbolBoxHook();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormClose"), ExceptionText(e));
    }
}

void TGPSImportFromGpsDlg::Command() {
    try {
        // Both use the same port.
        if (RealTime)
            TGpsRealTimeDlg::CloseCommand();
        CurrentScaleCs().IsGridZoneValid(true);
        // The link outlives a single showing, so its waiting state from the last one is reset
        // before the port opens.
        Link.IsWaitingForData = 0;
        Link.TimerGpsConnectionDue = -1;
        ApplyPortSettings();
        Link.GpsDataTransfer = true;
        Link.IsGpsConnected = false;
        Link.RequestString(GpsImportFromGps::mtConnect);
        GpsImportStart();
        // ShowModal returns only when the dialog closes, so the timer has to run before it; the
        // answer to the connection request is then polled while the dialog is open.
        PollTimer->start();
        ShowModal();
        // Called after the modal loop, so the same clean-up follows whichever way the dialog was
        // closed.
        FormClose();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), ExceptionText(e));
    }
}

TGPSImportFromGpsDlg& GPSImportFromGpsDlg() { return MessageDialogs::Instance<TGPSImportFromGpsDlg>(); }
TGpsImportSettingsDlg& GpsImportSettingsDlg() { return MessageDialogs::Instance<TGpsImportSettingsDlg>(); }

void InstallGpsImportFromGpsDlg() {
    // The routine is found by this text, and the uninstall erases the same key, so the two must
    // match. The dialog is asked for only when the command runs, not at installation.
    FeatureMenus::Routines()[QStringLiteral("TGPSImportFromGpsDlg.Command")] = [](const QVariantList&) {
        GPSImportFromGpsDlg().Command();
    };
}

void UninstallGpsImportFromGpsDlg() { FeatureMenus::Routines().erase(QStringLiteral("TGPSImportFromGpsDlg.Command")); }
