/*
 * Exchanges map data with the ZelkSketchApp: it exports the map for a transfer project, passes it
 * on by cloud, exchange folder or cable, and brings sketches and GPS logs back. Command checks and
 * saves the map, loads the projects and shows the dialog; ShowPage then picks the panel from the
 * page number and TransferDirection. Status carries the progress of a step, and SetStatus turns it
 * into labels and visible groups. ProjectList.prjIdx names the project that nearly all handlers
 * work on, so they test it with CheckPrjIndexRange before calling Project(). Defining an extent
 * closes the dialog and opens it again, with isDefineExtent bridging the gap.
 */
#include "online/ui/ZelkSketchAppDataTransferDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooSystemDlg.h"
#include "devices/GpsImportFromFile.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ui/OptimizeDlg.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpSetupPartOfMap.h"
#include "exchange/ui/ExpPartOfMapDlg.h"
#include "forms/MessageDialogs.h"
#include "forms/MessageOkCancelDoNotAskAgain.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "online/ZelkMobileDataTransferSys.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformShell.h"
#include "print/QrCodeGenerator.h"
#include "print/ui/MapGraticuleDlg.h"
#include "settings/Settings.h"
#include "shell/Commands.h"
#include "sketch/SketchLayerSys.h"
#include "window/Work.h"

using namespace ZelkSketchAppDataTransfer;

namespace {

constexpr int HelpSketchApp = 1370;
constexpr int BackgroundMapRecType = 8;
// More than a colour: a background map row in this grey cannot be exported, and the click handler,
// LoadExportSettings and UpdateBmSelectionByExportExtent all test for it. Changing a row's colour
// for looks alone would change what can be selected.
const QColor Grey(0x80, 0x80, 0x80);

const QString FormName = QStringLiteral("ZelkSketchAppDataTransferDlg");

QPushButton* Button(QWidget* parent) { return new QPushButton(parent); }

// The cloud service's reachability, asked without waiting: the answer comes
// through the event loop, so the dialog never stops for the network.
void ProbeOnline(const QString& url, std::function<void(TZelkSketchAppDataTransferDlg::TOnline)> done) {
    using O = TZelkSketchAppDataTransferDlg::TOnline;
    if (url.isEmpty()) {
        // Even this immediate answer goes through the event loop, so the callback never runs
        // before ProbeOnline has returned, just as with a real request.
        QTimer::singleShot(0, [done] { done(O::ServerNotAvailable); });
        return;
    }
    // One manager serves all probes. It is created on first use and belongs to the application
    // object, so it outlives the single dialog.
    static QNetworkAccessManager* manager = new QNetworkAccessManager(qApp);
    QNetworkRequest r(QUrl(url + QStringLiteral("/api/v1/public/info?app=desktop")));
    // Ten seconds, in milliseconds. A request cut off by this limit without an HTTP status ends in
    // the last branch below, as no internet.
    r.setTransferTimeout(10000);
    QNetworkReply* reply = manager->get(r);
    // The callback gets exactly one of three answers. Status 200 gives Online; 404 or 500 proves
    // that something answered, so it gives ServerNotAvailable, as does a refused connection.
    // Without a status, any other error, such as a failed name lookup, gives NoInternet.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const auto error = reply->error();
        // The reply is still emitting its signal here, so it may only be deleted later, from the
        // event loop. Status and error were read before.
        reply->deleteLater();
        if (status > 0 && status < 400)
            done(O::Online);
        else if (status > 0 || error == QNetworkReply::ConnectionRefusedError)
            done(O::ServerNotAvailable);
        else
            done(O::NoInternet);
    });
}

}

TZelkSketchAppDataTransferDlg::TZelkSketchAppDataTransferDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(FormName);
    // Scale factor against 96 dpi, with 1.0 if the system reports nothing usable. At 144 dpi it is
    // 1.5, and the fixed size becomes 1392 by 900 pixels.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() / 96.0 : 1.0;
    setFixedSize(int(928 * dpi), int(600 * dpi));
    auto* side = new QVBoxLayout;
    for (auto*& b : MenuBtns) {
        b = Button(this);
        b->setCheckable(true);
        b->setMinimumHeight(int(40 * dpi));
        side->addWidget(b);
    }
    side->addStretch();
    auto* main = new QWidget(this);
    // ShowPage fetches this layout again through Panel1's parent and casts it to QStackedLayout,
    // so the four panels must stay direct children of this widget and the layout must keep its
    // type.
    auto* stack = new QStackedLayout(main);
    Panel1 = new QWidget(main);
    Panel2Put = new QWidget(main);
    Panel2Get = new QWidget(main);
    Panel3 = new QWidget(main);
    for (QWidget* p : {Panel1, Panel2Put, Panel2Get, Panel3})
        stack->addWidget(p);

    // Page 0: projects and direction.
    ProjectsGb = new QGroupBox(Panel1);
    ProjectsLb = new QListWidget(ProjectsGb);
    CreateProjectBtn = Button(ProjectsGb);
    RenameProjectBtn = Button(ProjectsGb);
    DeleteProjectBtn = Button(ProjectsGb);
    auto* pg = new QGridLayout(ProjectsGb);
    pg->addWidget(ProjectsLb, 0, 0, 4, 1);
    pg->addWidget(CreateProjectBtn, 0, 1);
    pg->addWidget(RenameProjectBtn, 1, 1);
    pg->addWidget(DeleteProjectBtn, 2, 1);
    TransferDirectionGb = new QGroupBox(Panel1);
    PutDataToAppBtn = Button(TransferDirectionGb);
    GetDataFromAppBtn = Button(TransferDirectionGb);
    auto* dg = new QHBoxLayout(TransferDirectionGb);
    dg->addWidget(PutDataToAppBtn);
    dg->addWidget(GetDataFromAppBtn);
    auto* p1 = new QVBoxLayout(Panel1);
    p1->addWidget(ProjectsGb, 1);
    p1->addWidget(TransferDirectionGb);

    // Export page.
    BackgroundMapsGb = new QGroupBox(Panel2Put);
    BackgroundMapL = new QLabel(BackgroundMapsGb);
    BackgroundMapsLB = new QListWidget(BackgroundMapsGb);
    // Each click toggles one row without touching the others, so several maps can be exported
    // together. The itemClicked handler further down corrects clicks that are not allowed.
    BackgroundMapsLB->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* bg = new QVBoxLayout(BackgroundMapsGb);
    bg->addWidget(BackgroundMapL);
    bg->addWidget(BackgroundMapsLB);
    ExportExtentGb = new QGroupBox(Panel2Put);
    SizeEntireMapRb = new QRadioButton(ExportExtentGb);
    SizePartOfMapRb = new QRadioButton(ExportExtentGb);
    ExtentDefineBtn = Button(ExportExtentGb);
    ExtentDefineStatusL = new QLabel(ExportExtentGb);
    auto* eg = new QGridLayout(ExportExtentGb);
    eg->addWidget(SizeEntireMapRb, 0, 0);
    eg->addWidget(SizePartOfMapRb, 1, 0);
    eg->addWidget(ExtentDefineBtn, 1, 1);
    eg->addWidget(ExtentDefineStatusL, 2, 1, Qt::AlignRight);
    ResolutionL = new QLabel(Panel2Put);
    ResolutionB = new QComboBox(Panel2Put);
    ExecuteExportBtn = Button(Panel2Put);
    ExportStatusL = new QLabel(Panel2Put);
    ErrorMemo = new QPlainTextEdit(Panel2Put);
    ErrorMemo->setReadOnly(true);
    // Hidden until there is something to read: SetStatus shows the memo when an export has written
    // errors to it.
    ErrorMemo->hide();
    auto* resolution = new QHBoxLayout;
    resolution->addWidget(ResolutionL);
    resolution->addWidget(ResolutionB, 1);
    auto* run = new QHBoxLayout;
    run->addWidget(ExecuteExportBtn);
    run->addWidget(ExportStatusL, 1);
    auto* p2 = new QVBoxLayout(Panel2Put);
    p2->addWidget(BackgroundMapsGb, 1);
    p2->addLayout(resolution);
    p2->addWidget(ExportExtentGb);
    p2->addLayout(run);
    p2->addWidget(ErrorMemo);

    // Transfer panel.
    DataTransferOptionsRg = new QGroupBox(Panel3);
    auto* og = new QVBoxLayout(DataTransferOptionsRg);
    for (auto*& rb : OptionRb) {
        rb = new QRadioButton(DataTransferOptionsRg);
        og->addWidget(rb);
    }
    FolderGb = new QGroupBox(Panel3);
    TransferFolderE = new QLineEdit(FolderGb);
    // Read-only because CloudDriveFolder holds the real value; the field only mirrors it and
    // changes through the two buttons beside it.
    TransferFolderE->setReadOnly(true);
    ChooseFolderBtn = Button(FolderGb);
    ChooseFolderBtn->setText(QStringLiteral("..."));
    FolderResetBtn = Button(FolderGb);
    FolderResetBtn->setText(QStringLiteral("X"));
    auto* fg = new QHBoxLayout(FolderGb);
    fg->addWidget(TransferFolderE, 1);
    fg->addWidget(ChooseFolderBtn);
    fg->addWidget(FolderResetBtn);
    UploadOrCopyGb = new QGroupBox(Panel3);
    UploadBtn = Button(UploadOrCopyGb);
    CopyOrUploadStatusL = new QLabel(UploadOrCopyGb);
    CopyFromUsbL = new QLabel(UploadOrCopyGb);
    CopyFromUsbL->setWordWrap(true);
    CopyFromUsbL->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* ug = new QGridLayout(UploadOrCopyGb);
    ug->addWidget(UploadBtn, 0, 0);
    ug->addWidget(CopyOrUploadStatusL, 0, 1);
    ug->addWidget(CopyFromUsbL, 1, 0, 1, 2);
    ShareGb = new QGroupBox(Panel3);
    QrCodeImage = new QLabel(ShareGb);
    QrCodeImage->setFixedSize(int(160 * dpi), int(160 * dpi));
    QrCodeImage->setScaledContents(true);
    QrCodeScanHintL = new QLabel(ShareGb);
    QrCodeScanHintL->setWordWrap(true);
    TransferLinkE = new QLineEdit(ShareGb);
    TransferLinkE->setReadOnly(true);
    CopyQrCodeBtn = Button(ShareGb);
    CopyLinkBtn = Button(ShareGb);
    FilesRemovedAfterL = new QLabel(ShareGb);
    auto* sg = new QGridLayout(ShareGb);
    sg->addWidget(QrCodeImage, 0, 0, 4, 1);
    sg->addWidget(QrCodeScanHintL, 0, 1, 1, 2);
    sg->addWidget(TransferLinkE, 1, 1, 1, 2);
    sg->addWidget(CopyQrCodeBtn, 2, 1);
    sg->addWidget(CopyLinkBtn, 2, 2);
    sg->addWidget(FilesRemovedAfterL, 3, 1, 1, 2);
    GetImportableFilesBtn = Button(Panel3);
    auto* p3 = new QVBoxLayout(Panel3);
    p3->addWidget(DataTransferOptionsRg);
    p3->addWidget(FolderGb);
    p3->addWidget(UploadOrCopyGb);
    p3->addWidget(ShareGb);
    p3->addWidget(GetImportableFilesBtn, 0, Qt::AlignLeft);
    p3->addStretch();

    // Import page.
    FilesForImportGb = new QGroupBox(Panel2Get);
    KmdFilesLb = new QListWidget(FilesForImportGb);
    KmdFilesLb->setSelectionMode(QAbstractItemView::MultiSelection);
    (new QVBoxLayout(FilesForImportGb))->addWidget(KmdFilesLb);
    GpsLogImportSettingsGb = new QGroupBox(Panel2Get);
    GpsTrackAssignSymbolCb = new QCheckBox(GpsLogImportSettingsGb);
    GpsTrackAddLineSymbolSelector = new QComboBox(GpsLogImportSettingsGb);
    LineSymbolNameL = new QLabel(GpsLogImportSettingsGb);
    auto* gg = new QHBoxLayout(GpsLogImportSettingsGb);
    gg->addWidget(GpsTrackAssignSymbolCb);
    gg->addWidget(GpsTrackAddLineSymbolSelector);
    gg->addWidget(LineSymbolNameL, 1);
    ImportDataBtn = Button(Panel2Get);
    ImportStatusL = new QLabel(Panel2Get);
    auto* imp = new QHBoxLayout;
    imp->addWidget(ImportDataBtn);
    imp->addWidget(ImportStatusL, 1);
    auto* p4 = new QVBoxLayout(Panel2Get);
    p4->addWidget(FilesForImportGb, 1);
    p4->addWidget(GpsLogImportSettingsGb);
    p4->addLayout(imp);

    OnlineStatusL = new QLabel(this);
    CloseBtn = Button(this);
    CloseBtn->setDefault(true);
    HelpBtn = Button(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(OnlineStatusL, 1);
    bottom->addWidget(CloseBtn);
    bottom->addWidget(HelpBtn);
    auto* top = new QHBoxLayout;
    top->addLayout(side);
    top->addWidget(main, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);

    CheckIfOnlineTimer = new QTimer(this);
    CheckIfOnlineTimer->setInterval(10000);
    QObject::connect(CheckIfOnlineTimer, &QTimer::timeout, this, [this] { CheckIfOnlineTimerTimer(); });

    // Connects a button to a method and catches standard exceptions there, since Qt does not
    // support exceptions leaving a slot. It listens to clicked, which setChecked does not emit, so
    // loading settings into the radio buttons and check boxes does not start these handlers.
    auto on = [this](QAbstractButton* b, void (TZelkSketchAppDataTransferDlg::*f)()) {
        QObject::connect(b, &QAbstractButton::clicked, this, [this, f] {
            try {
                (this->*f)();
            } catch (const std::exception& e) {
                FormInternalErrorMessage(this, QStringLiteral("Click"), ExceptionText(e));
            }
        });
    };
    on(MenuBtns[0], &TZelkSketchAppDataTransferDlg::actManageProjectsExecute);
    on(MenuBtns[1], &TZelkSketchAppDataTransferDlg::actArrangeExportOrImportExecute);
    on(MenuBtns[2], &TZelkSketchAppDataTransferDlg::actTransferAndShareExecute);
    on(CreateProjectBtn, &TZelkSketchAppDataTransferDlg::CreateProjectBtnClick);
    on(RenameProjectBtn, &TZelkSketchAppDataTransferDlg::RenameProjectBtnClick);
    on(DeleteProjectBtn, &TZelkSketchAppDataTransferDlg::DeleteProjectBtnClick);
    on(PutDataToAppBtn, &TZelkSketchAppDataTransferDlg::PutDataToAppBtnClick);
    on(GetDataFromAppBtn, &TZelkSketchAppDataTransferDlg::GetDataFromAppBtnClick);
    on(SizeEntireMapRb, &TZelkSketchAppDataTransferDlg::ExportRangeRbClick);
    on(SizePartOfMapRb, &TZelkSketchAppDataTransferDlg::ExportRangeRbClick);
    on(ExtentDefineBtn, &TZelkSketchAppDataTransferDlg::ExtentDefineBtnClick);
    on(ExecuteExportBtn, &TZelkSketchAppDataTransferDlg::ExecuteExportBtnClick);
    for (auto* rb : OptionRb)
        on(rb, &TZelkSketchAppDataTransferDlg::DataTransferOptionsRgClick);
    on(ChooseFolderBtn, &TZelkSketchAppDataTransferDlg::ChooseFolderBtnClick);
    on(FolderResetBtn, &TZelkSketchAppDataTransferDlg::FolderResetBtnClick);
    on(UploadBtn, &TZelkSketchAppDataTransferDlg::UploadBtnClick);
    on(CopyLinkBtn, &TZelkSketchAppDataTransferDlg::CopyLinkBtnClick);
    on(CopyQrCodeBtn, &TZelkSketchAppDataTransferDlg::CopyQrCodeBtnClick);
    on(GetImportableFilesBtn, &TZelkSketchAppDataTransferDlg::GetImportableFilesBtnClick);
    on(ImportDataBtn, &TZelkSketchAppDataTransferDlg::ImportDataBtnClick);
    on(GpsTrackAssignSymbolCb, &TZelkSketchAppDataTransferDlg::UpdateEnable);
    QObject::connect(KmdFilesLb, &QListWidget::itemSelectionChanged, this, [this] { UpdateEnable(); });
    // The click has already moved the list's current row, but prjIdx still names the previous
    // project. The form is therefore saved into that one first, and only then does
    // UpdateSelectedProject switch the index and load the new project's values.
    QObject::connect(ProjectsLb, &QListWidget::itemClicked, this, [this] {
        if (CheckPrjIndexRange(false)) {
            SaveExportSettings();
            SaveImportSettings();
        }
        UpdateSelectedProject();
    });
    // Visible background maps are exported whenever they can be.
    QObject::connect(BackgroundMapsLB, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int i = BackgroundMapsLB->row(item);
        // The list has already toggled the row when this runs. A grey row is switched off again at
        // once. A visible map that the user has just switched off is checked against the extent
        // and selected again if it may be exported, so only maps that are not visible can be left
        // out by hand.
        if (item->foreground().color() == Grey)
            item->setSelected(false);
        else if (!item->isSelected() && CurrentKmd &&
                 GetBoolField(CurrentKmd->Bm->BackgroundMapList.Strings(i), u's', false))
            UpdateBmSelectionByExportExtent(i);
    });
    // Command stores the projects only after IDOK, so this button is the way out that keeps the
    // settings.
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // When the dialog closes for the define-extent tool, the timer keeps running, because the same
    // session goes on when the dialog opens again.
    QObject::connect(this, &QDialog::finished, this, [this] {
        if (!isDefineExtent)
            CheckIfOnlineTimer->stop();
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TZelkSketchAppDataTransferDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = HelpSketchApp;
    setWindowTitle(s_ZelkSketchAppDataExchange);
    ProjectsGb->setTitle(s_SelectTransferProject);
    CreateProjectBtn->setText(s_Create + QStringLiteral("..."));
    RenameProjectBtn->setText(s_Rename + QStringLiteral("..."));
    DeleteProjectBtn->setText(s_Delete);
    TransferDirectionGb->setTitle(s_TransferDirection);
    PutDataToAppBtn->setText(s_ExportDataToApp);
    GetDataFromAppBtn->setText(s_ImportDataFromToApp);
    ExportExtentGb->setTitle(s_Extent);
    SizeEntireMapRb->setText(s_EntireMap);
    SizePartOfMapRb->setText(s_PartOfMap);
    ExtentDefineBtn->setText(s_DefineExtent + QStringLiteral("..."));
    BackgroundMapsGb->setTitle(s_BackgroundMaps);
    BackgroundMapL->setText(s_ChooseBackgroundMapsForExport);
    ResolutionL->setText(s_MapResolution + u':');
    ResolutionB->setToolTip(s_ResolutionShouldBeBetterThanThinnestLinesOrSpaces);
    ExecuteExportBtn->setText(s_ExecuteDataProcessing);
    FilesForImportGb->setTitle(s_ChooseFilesForImport);
    GpsLogImportSettingsGb->setTitle(s_GpsLogImportSettings);
    GpsTrackAssignSymbolCb->setText(s_AssignSymbols);
    ImportDataBtn->setText(s_ImportDataCommand);
    DataTransferOptionsRg->setTitle(s_DataTransferOptions);
    OptionRb[0]->setText(s_ZelkCloudTransfer);
    OptionRb[1]->setText(s_DataExchangeFolder);
    OptionRb[2]->setText(s_UsbCableDataTransfer);
    FolderGb->setTitle(s_TransferFolder);
    GetImportableFilesBtn->setText(s_GetImportableFiles);
    ShareGb->setTitle(s_Share);
    QrCodeImage->setToolTip(s_ScanQRcodeWithMobileDeviceToDownloadProjectToZelkSketchApp);
    QrCodeScanHintL->setText(s_ScanQRcodeWithMobileDeviceToDownloadProjectToZelkSketchApp);
    CopyQrCodeBtn->setText(s_CopyQRcode);
    CopyLinkBtn->setText(s_CopyLink);
    FilesRemovedAfterL->setText(s_TheFilesWillBeRemovedFromZelkCloudTransferAfter7Days);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// Both Command and the menu entry ask this, so the rest of the dialog can start with an open map.
bool TZelkSketchAppDataTransferDlg::IsFunctionEnabled() { return MapIsOpen && CurrentKmd; }

// Runs one session. A fresh start prepares the map, resets the state and loads the projects; a
// return from the define-extent tool skips all of that, so unsaved project edits survive. The
// number passed in is not used.
void TZelkSketchAppDataTransferDlg::Command(int) {
    try {
        if (!IsFunctionEnabled())
            return;
        TKmd* kmd = CurrentKmd;
        if (!isDefineExtent) {
            if (!Files::EnsureFileSaved())
                return;
            // Zones 1000 and 0 are not accepted. The user gets one chance to choose a coordinate
            // system, and if the zone is still one of the two afterwards the dialog does not open.
            if (kmd->ScaleCs->GridZone == 1000 || kmd->ScaleCs->GridZone == 0) {
                CooSystemDlg().Command(false);
                if (kmd->ScaleCs->GridZone == 1000 || kmd->ScaleCs->GridZone == 0)
                    return;
            }
            int32_t epsg = 0;
            // A chosen grid is not enough: without a positive EPSG code the transfer is refused
            // with a message that names the grid id.
            if (!CooSys::GetGridEpsgCode(kmd->ScaleCs->GridZone, epsg) || epsg <= 0) {
                ErrorMessage(s_ZelkSketchAppRequiresMapGridWithEpsgCode + QStringLiteral(" Grid ID = ") +
                                 QString::number(kmd->ScaleCs->GridZone),
                             QString(), 1222);
                return;
            }
            // The size below is read from the work file on disk, so pending changes have to be
            // written first or NeedsOptimize would judge an outdated size.
            kmd->FlushWork();
            bool justSaved = false;
            const int64_t size = QFileInfo(kmd->WorkFile.FileName()).size();
            if (NeedsOptimize(size, ObjectIteration::CountDeletedObjects(*kmd))) {
                if (AskYesNo(s_FileSavedAndOptimizedToReduceFileSizeContinue, QString(), HelpSketchApp) != Platform::IDYES)
                    return;
                OptimizeDlg().Command(false);
                if (!Files::SaveFile(false))
                    return;
                // The file was written after optimizing, so the next block must not ask the user
                // about saving a second time.
                justSaved = true;
            }
            if (kmd->FileChanged && !justSaved) {
                // Only the answer 1 goes on; any other result leaves before the file is saved and
                // before the dialog opens.
                if (MessageOkCancelDoNotAskAgainDlg().Command(s_ZelkSketchAppDataExchange,
                                                              s_FileSavedWhenTransferringToZelkSketchApp, QString(),
                                                              HelpSketchApp, ShowFileSavedWhileTransferMessage) != 1)
                    return;
                if (!Files::SaveFile(false))
                    return;
            }
            TZelkAppExport::CheckOriExtent(TZelkAppExportSettings(), true);
            Status = 0;
            Api = TZelkMobileDataTransferAPIClass();
            Api.Create();
            // Zero means not yet known, so the first successful probe of this session asks the
            // service for its required build.
            minimumRequiredBuild = 0;
            ProbeRunning = false;
            IsOnline = false;
            // Only this probe may show messages. The ones started by the timer stay silent, or the
            // user could be interrupted every ten seconds.
            CheckIfOnlineAndMinimumRequiredVersion(true);
            CheckIfOnlineTimer->start();
            ResetDataTransferOption();
            ProjectList = TZelkAppTransferProjectList();
            ProjectList.LoadDataFromParameterStrings(*kmd);
            LoadDataToForm();
        }
        int r = 0;
        {
            // The map behind is painted while the dialog waits.
            Work::TPaintWhileDialogWaits paint;
            r = ShowModal();
        }
        // Also covers a map that was closed or changed while the dialog was open: the projects
        // belong to kmd and must not be written into another map.
        if (r != Platform::IDOK || CurrentKmd != kmd)
            return;   // left for the define-extent tool: nothing is stored
        // Only the pages of the direction in use hold the user's choices. With no direction
        // chosen, neither set is read from the form, but the project list is still saved.
        if (TransferDirection == TTransferDirection::tdPut)
            SaveExportSettings();
        else if (TransferDirection == TTransferDirection::tdGet)
            SaveImportSettings();
        ProjectList.SaveDataInParameterStrings(*kmd);
        Files::SaveFile(false);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), ExceptionText(e));
    }
}

// Opens on the project page, or, after the define-extent tool, on the export page with the new
// extent taken over.
void TZelkSketchAppDataTransferDlg::FormShow() {
    if (isDefineExtent) {
        if (CheckPrjIndexRange(false)) {
            // The tool leaves its result in the global rectangle that printing and exporting
            // share. It is copied into the project first, and only then does the global get back
            // the value ExtentDefineBtnClick had put aside; the other order would lose the new
            // extent.
            Project().ExpSettings.PartOfMapRect = ExpGlobal::PartOfMapRectangle;
            ExpGlobal::PartOfMapRectangle = SavePrintRect;
            UpdateExtentDefineStatus();
            // The new extent may cover other maps than the old one, so all rows are tested again.
            UpdateBmSelectionByExportExtent(-1);
            ShowPage(1);
        }
    } else {
        LoadSymbolsToSelector(GpsTrackAddLineSymbolSelector, LineSymbolNameL, 2);
        actManageProjectsExecute();
    }
    // Cleared only after the branch above has used it. The next closing then stops the timer, and
    // the next Command starts a fresh session.
    isDefineExtent = false;
    UpdateEnable();
}

// Sets IsOnline together with the label, so that what ApplyDataTransferOption allows agrees with
// what the user sees.
void TZelkSketchAppDataTransferDlg::ShowOnline(TOnline state) {
    IsOnline = state == TOnline::Online;
    QPalette p = OnlineStatusL->palette();
    p.setColor(QPalette::WindowText, state == TOnline::Online ? Qt::darkGreen : Qt::red);
    OnlineStatusL->setPalette(p);
    OnlineStatusL->setText(state == TOnline::Online              ? QStringLiteral("Online")
                           : state == TOnline::ServerNotAvailable ? s_ZelkServerNotAvailable
                                                                  : s_NoInternetConnection);
}

void TZelkSketchAppDataTransferDlg::CheckIfOnlineAndMinimumRequiredVersion(bool showMessages) {
    // One probe at a time; its answer arrives later, so nothing waits here.
    if (ProbeRunning)
        return;
    ProbeRunning = true;
    // A hook, if set, takes the place of the network request; both deliver their answer through
    // the same callback.
    auto probe = OnlineProbeHook ? OnlineProbeHook : ProbeOnline;
    // The answer may arrive up to ten seconds later, when the dialog may be gone. The guarded
    // pointer is null then and the callback does nothing.
    QPointer<TZelkSketchAppDataTransferDlg> self(this);
    probe(Api.URL, [self, showMessages](TOnline state) {
        if (!self)
            return;
        self->ProbeRunning = false;
        // The build is asked for only until it is known. If the request fails it stays 0, so the
        // comparison below reports no outdated program and the next probe tries again.
        if (state == TOnline::Online && self->minimumRequiredBuild == 0) {
            int32_t version = 0, build = 0;
            QString error;
            if (self->Api.RequiredVersion(version, build, error))
                self->minimumRequiredBuild = build;
            else if (showMessages)
                InfoMessage(error, QString(), HelpSketchApp);
            if (showMessages && GetZelkBuildNumber() < self->minimumRequiredBuild)
                InfoMessage(s_NotCompatibleVersionZelkCloudTransfer, QString(), HelpSketchApp);
        }
        self->ShowOnline(state);
    });
}

void TZelkSketchAppDataTransferDlg::CheckIfOnlineTimerTimer() {
    // No probe starts while an export, copy or upload is marked as running in Status; the next
    // tick comes ten seconds later.
    if (!IsStepRunning(Status))
        CheckIfOnlineAndMinimumRequiredVersion(false);
}

QString TZelkSketchAppDataTransferDlg::ProjectListCaption(const TZelkDataTransferProject& p) const {
    if (!p.IsZelkCloudTransferProject)
        return p.Name;
    return p.Name + QStringLiteral("  [CreationDate=") + p.CreationDate + u']';
}

void TZelkSketchAppDataTransferDlg::LoadDataToForm() {
    // The service's own project list changes nothing here; asking for it
    // would hold the opening for the network, so it is not asked.
    ProjectsLb->clear();
    for (TZelkDataTransferProject& p : ProjectList.Projects) {
        // A project counts as a cloud project once the service has given it an id. The flag is
        // derived again from the id at each loading, whatever was stored.
        p.IsZelkCloudTransferProject = !p.Id.isEmpty();
        if (!p.Name.isEmpty())
            ProjectsLb->addItem(ProjectListCaption(p));
    }
    if (ProjectsLb->count() > 0)
        ProjectsLb->setCurrentRow(0);
    UpdateSelectedProject();
}

// Guards Project(): prjIdx is -1 without a selection and may lie past the end after a deletion.
// Handlers started by the user pass true to get a message, while display code passes false and
// stays quiet.
bool TZelkSketchAppDataTransferDlg::CheckPrjIndexRange(bool showMessage) {
    const bool ok = ProjectList.prjIdx >= 0 && ProjectList.prjIdx < int(ProjectList.Projects.size());
    if (!ok && showMessage)
        ErrorMessage(s_NoProjectSelected, QString(), HelpSketchApp);
    return ok;
}

void TZelkSketchAppDataTransferDlg::UpdateSelectedProject() {
    // The list row is used directly as the index into ProjectList.Projects, so both must keep the
    // same order. An empty list gives -1, which the range check turns down.
    ProjectList.prjIdx = ProjectsLb->currentRow();
    if (CheckPrjIndexRange(false)) {
        LoadExportSettings();
        LoadImportSettings();
    }
    UpdateEnable();
}

// Leaves name unchanged on cancel and returns false; on OK it holds the new text, possibly an
// empty one, so the callers have to check it.
bool TZelkSketchAppDataTransferDlg::AskName(const QString& caption, QString& name) {
    if (InputNameHook)
        return InputNameHook(caption, s_Name + u':', name);
    bool ok = false;
    const QString answer = QInputDialog::getText(this, caption, s_Name + u':', QLineEdit::Normal, name, &ok);
    if (ok)
        name = answer;
    return ok;
}

void TZelkSketchAppDataTransferDlg::CreateProjectBtnClick() {
    TZelkDataTransferProject p;
    p.Init();
    QString name = QFileInfo(CurrentKmd ? CurrentKmd->FileName : QString()).completeBaseName();
    // Asks until the name is long enough, unused and fit for a file name, or the user cancels. A
    // rejected name stays in the variable, so the user can correct it and need not type it again.
    for (;;) {
        if (!AskName(s_Create, name))
            return;
        if (ProjectList.CheckNameMinLength(name) && ProjectList.CheckNameNotAlreadyExists(name) &&
            ProjectList.CheckFilenameCompatibility(name))
            break;
    }
    p.Name = name;
    ProjectList.AppendProject(p);
    ProjectsLb->addItem(ProjectListCaption(p));
    ProjectsLb->setCurrentRow(ProjectsLb->count() - 1);
    UpdateSelectedProject();
}

void TZelkSketchAppDataTransferDlg::RenameProjectBtnClick() {
    if (!CheckPrjIndexRange(true))
        return;
    const QString old = Project().Name;
    QString name = old;
    for (;;) {
        // An unchanged name ends the renaming like a cancel, before the checks and without a
        // request to the service.
        if (!AskName(s_Rename, name) || name == old)
            return;
        if (ProjectList.CheckNameMinLength(name) && ProjectList.CheckNameNotAlreadyExists(name) &&
            ProjectList.CheckFilenameCompatibility(name))
            break;
    }
    TZelkDataTransferProject& p = Project();
    p.Name = name;
    // A project known to the service is renamed there as well. If that fails, the old name is put
    // back, so map and service keep the same one; if it succeeds, the map is saved at once and
    // does not wait for the dialog to close.
    if (!p.Id.isEmpty()) {
        QString error;
        if (!Api.UpdateProject(p, error)) {
            p.Name = old;
            ErrorMessage(QStringLiteral("Cannot rename project"), error, HelpSketchApp);
            return;
        }
        ProjectList.SaveDataInParameterStrings(*CurrentKmd);
        Files::SaveFile(false);
    }
    ProjectsLb->item(ProjectList.prjIdx)->setText(ProjectListCaption(p));
}

void TZelkSketchAppDataTransferDlg::DeleteProjectBtnClick() {
    if (!CheckPrjIndexRange(true))
        return;
    // Only projects with an id are confirmed; one that was never created on the service goes
    // without a question.
    if (!Project().Id.isEmpty() && AskYesNo(s_DeleteProjectWarning, QString(), HelpSketchApp) != Platform::IDYES)
        return;
    const int i = ProjectList.prjIdx;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ProjectsLb->takeItem(i);
    ProjectList.DeleteProject(i);
    // Selects the project that moved into the gap, or the new last one. With three projects,
    // deleting index 2 leaves two rows and selects row 1; deleting the only project sets -1,
    // meaning none.
    ProjectsLb->setCurrentRow(i < ProjectsLb->count() ? i : ProjectsLb->count() - 1);
    UpdateSelectedProject();
}

void TZelkSketchAppDataTransferDlg::actManageProjectsExecute() {
    TransferDirection = TTransferDirection::tdUndefined;
    ShowPage(0);
}

void TZelkSketchAppDataTransferDlg::actArrangeExportOrImportExecute() {
    if (!CheckPrjIndexRange(true)) {
        // The menu buttons are checkable, so the click has already toggled this one. Showing the
        // current page again puts all three marks right.
        ShowPage(CurrentPage);
        return;
    }
    // Page 1 means something different for each direction, so without a direction the dialog stays
    // where it is.
    ShowPage(TransferDirection == TTransferDirection::tdUndefined ? CurrentPage : 1);
}

void TZelkSketchAppDataTransferDlg::actTransferAndShareExecute() {
    if (!CheckPrjIndexRange(true)) {
        ShowPage(CurrentPage);
        return;
    }
    // The last page opens only when LastPageOffered allows it for the direction and status;
    // otherwise the current page is drawn again, which also corrects the button marks.
    ShowPage(LastPageOffered(TransferDirection, Status) ? 2 : CurrentPage);
}

void TZelkSketchAppDataTransferDlg::PutDataToAppBtnClick() {
    // Set before ShowPage, which needs the direction to decide which panel page 1 is.
    TransferDirection = TTransferDirection::tdPut;
    if (CheckPrjIndexRange(true))
        ShowPage(1);
}

void TZelkSketchAppDataTransferDlg::GetDataFromAppBtnClick() {
    TransferDirection = TTransferDirection::tdGet;
    if (CheckPrjIndexRange(true))
        ShowPage(1);
}

// The one place that switches pages. PageShown may replace the wanted page depending on whether a
// project is selected, and PanelOf maps the number to a panel: the transfer panel is page 2 when
// exporting and page 1 when importing.
void TZelkSketchAppDataTransferDlg::ShowPage(int page) {
    page = PageShown(page, CheckPrjIndexRange(false));
    CurrentPage = page;
    auto* stack = static_cast<QStackedLayout*>(Panel1->parentWidget()->layout());
    switch (PanelOf(page, TransferDirection)) {
    case TPanel::Projects: stack->setCurrentWidget(Panel1); break;
    case TPanel::ExportPage:
        // Errors of an earlier export are dropped whenever the export page opens. SetStatus reads
        // a filled memo as a failed export, so old text must not stay.
        ErrorMemo->clear();
        ErrorMemo->hide();
        stack->setCurrentWidget(Panel2Put);
        break;
    case TPanel::ImportPage: stack->setCurrentWidget(Panel2Get); break;
    case TPanel::Transfer:
        stack->setCurrentWidget(Panel3);
        ShowTransferPanel();
        break;
    }
    const QStringList captions = SideMenuCaptions(TransferDirection, Status);
    for (int i = 0; i < 3; ++i) {
        MenuBtns[i]->setText(captions[i]);
        MenuBtns[i]->setChecked(i == page);
    }
    UpdateEnable();
}

void TZelkSketchAppDataTransferDlg::SetStatusLabel(QLabel* label, bool success, const QString& text) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, success ? Qt::darkGreen : Qt::red);
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setText(text);
}

// Settles the state of the current step and shows it. The tens digit names the step: 10 export, 20
// copying, 30 upload, 40 listing, 50 import. In the codes set here and by the handlers, an ending
// of 1 means failed and 2 done, so 31 is a failed upload and 32 a finished one.
void TZelkSketchAppDataTransferDlg::SetStatus() {
    // All three labels lose text, colour and bold type first, so the result of one step does not
    // remain beside the next. On page 0 nothing more is done.
    for (QLabel* l : {ExportStatusL, CopyOrUploadStatusL, ImportStatusL}) {
        l->setPalette(QPalette());
        l->setFont(QFont());
        l->clear();
    }
    if (CurrentPage == 0)
        return;
    if (Status == 10) {
        // Text in the memo is the sign of a failed export, whether the exporter or a caught
        // exception wrote it. With an empty memo, CheckProcessStatus decides from the export
        // folder.
        if (!ErrorMemo->toPlainText().isEmpty()) {
            ErrorMemo->show();
            Status = 11;
        } else if (CheckPrjIndexRange(false)) {
            CheckProcessStatus(10, Project().GetLocalProjectExportPath(), Status);
        }
    }
    if (Status == 20 && DataTransferOption == TDataTransferOption::dtoDataExchangeDrive && CheckPrjIndexRange(false))
        CheckProcessStatus(20, Project().GetCloudDriveProjectExportPath(), Status);
    // UploadProjectToServer sets 31 itself after a failure, so an upload that still stands at 30
    // here has succeeded.
    if (Status == 30)
        Status = 32;
    const TStatusText t = StatusTextOf(Status);
    QLabel* label = t.Label == TStatusLabel::Export         ? ExportStatusL
                    : t.Label == TStatusLabel::CopyOrUpload ? CopyOrUploadStatusL
                    : t.Label == TStatusLabel::Import       ? ImportStatusL
                                                            : nullptr;
    if (label)
        SetStatusLabel(label, t.Success, t.Text);
    SetPanel3ShareGroupVisibleHideByStatus();
}

// The pages run in opposite order: exporting goes from export page to transfer, importing from
// transfer to file list. The transfer panel is therefore page 2 in one direction and page 1 in the
// other.
bool TZelkSketchAppDataTransferDlg::TransferPanelIsCurrent() const {
    return (TransferDirection == TTransferDirection::tdPut && CurrentPage == 2) ||
           (TransferDirection == TTransferDirection::tdGet && CurrentPage == 1);
}

// Derives the state of the buttons anew from project, direction, option and Status. Handlers call
// it after changing one of these; it changes none of them itself.
void TZelkSketchAppDataTransferDlg::UpdateEnable() {
    const bool selected = CheckPrjIndexRange(false);
    RenameProjectBtn->setEnabled(selected);
    DeleteProjectBtn->setEnabled(selected);
    PutDataToAppBtn->setEnabled(selected);
    GetDataFromAppBtn->setEnabled(selected);
    // Everything below works on the selected project, and Project() must not be called without
    // one.
    if (!selected)
        return;
    TZelkDataTransferProject& p = Project();
    // Export page.
    UpdateExtentDefineStatus();
    const LRect& r = p.ExpSettings.PartOfMapRect;
    // An extent of four zeros stands for not defined; a single coordinate other than zero is
    // enough to count as defined.
    const bool defined = r.x1 || r.y1 || r.x2 || r.y2;
    ExtentDefineBtn->setEnabled(SizePartOfMapRb->isChecked());
    ExecuteExportBtn->setEnabled(!SizePartOfMapRb->isChecked() || defined);
    // Transfer panel.
    const bool folderOption = DataTransferOption == TDataTransferOption::dtoDataExchangeDrive ||
                              DataTransferOption == TDataTransferOption::dtoUsbCable;
    ChooseFolderBtn->setEnabled(folderOption);
    FolderResetBtn->setEnabled(folderOption);
    if (TransferPanelIsCurrent()) {
        if (TransferDirection == TTransferDirection::tdPut) {
            // The export folder must exist before anything can be uploaded or copied, and the
            // exchange folder option also needs a target path. The button is hidden as well as
            // disabled when that fails.
            bool can = QFileInfo(p.GetLocalProjectExportPath()).isDir();
            if (DataTransferOption == TDataTransferOption::dtoDataExchangeDrive)
                can = can && !p.GetCloudDriveProjectExportPath().isEmpty();
            UploadBtn->setEnabled(can);
            UploadBtn->setVisible(can);
        } else {
            const bool in = QFileInfo(p.GetLocalProjectImportPath()).isDir();
            // When importing, the button only opens the import folder, which is of use with the
            // cable alone.
            UploadBtn->setEnabled(DataTransferOption == TDataTransferOption::dtoUsbCable && in);
            UploadBtn->setVisible(UploadBtn->isEnabled());
            GetImportableFilesBtn->setEnabled(DataTransferOption != TDataTransferOption::dtoUndefined && in);
        }
    }
    // Needs the link as well as the status, so UpdateQrCodeAndLink has to run before this method;
    // SetPanel3ShareGroupVisibleHideByStatus keeps that order.
    const bool shared = Status == 32 && !TransferLinkE->text().isEmpty();
    CopyQrCodeBtn->setEnabled(shared);
    CopyLinkBtn->setEnabled(shared);
    // Import page.
    bool gps = false;
    for (QListWidgetItem* item : KmdFilesLb->selectedItems())
        gps = gps || item->text().contains(QStringLiteral(".db "));
    GpsTrackAssignSymbolCb->setEnabled(gps && GpsTrackAddLineSymbolSelector->count() > 0);
    GpsTrackAddLineSymbolSelector->setEnabled(GpsTrackAssignSymbolCb->isChecked());
    LineSymbolNameL->setEnabled(GpsTrackAssignSymbolCb->isChecked());
    ImportDataBtn->setEnabled(KmdFilesLb->count() > 0);
}

// --- Export page --------------------------------------------------------

void TZelkSketchAppDataTransferDlg::LoadExportSettings() {
    TZelkDataTransferProject& p = Project();
    TKmd* kmd = CurrentKmd;
    BackgroundMapsLB->clear();
    if (!kmd)
        return;
    const TNumStringList& list = kmd->Bm->BackgroundMapList;
    // Takes into account whether the project already has a stored selection. Visible maps are
    // preselected only when this yields true, and the stored indexes are applied after the loop in
    // either case.
    const bool automatic = AutoSelectBackgroundMaps(!p.ExpSettings.SelectedBackgroundMapsIndexList.empty(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const QString& s = list.Strings(i);
        const QString path = BackgroundMapOptions::BackgroundMapFileName(*kmd, s);
        QString note;
        if (!QFileInfo(path).isFile())
            note = QStringLiteral(" (") + s_NotFound + u')';
        else if (GetBoolField(s, u'm', false) || GetBoolField(s, u'z', false))
            note = QStringLiteral(" (") + s_OnlineWmsWmtsBackgroundMapsNotSupported + u')';
        auto* item = new QListWidgetItem(BackgroundMapCaption(path, note, BackgroundMapsLB->width()), BackgroundMapsLB);
        item->setToolTip(path);
        // Black or grey records whether the map can be exported: a missing file or an online map
        // gets a note and turns grey. The later tests rely on this colour.
        item->setForeground(note.isEmpty() ? QColor(Qt::black) : Grey);
        if (note.isEmpty())
            item->setFlags(item->flags() | Qt::ItemIsSelectable);
        if (automatic && note.isEmpty() && GetBoolField(s, u's', false))
            UpdateBmSelectionByExportExtent(i);
    }
    for (int32_t i : p.ExpSettings.SelectedBackgroundMapsIndexList)
        if (i >= 0 && i < BackgroundMapsLB->count() && BackgroundMapsLB->item(i)->foreground().color() != Grey)
            BackgroundMapsLB->item(i)->setSelected(true);
    SizePartOfMapRb->setChecked(p.ExpSettings.IsPartOfMap);
    SizeEntireMapRb->setChecked(!p.ExpSettings.IsPartOfMap);
    ResolutionB->clear();
    // The dpi value is stored with each entry, so the selection is found and saved by number,
    // independent of the caption's wording.
    for (int32_t dpi : ResolutionsDpi())
        ResolutionB->addItem(ResolutionCaption(dpi), dpi);
    const double scale = kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
    ResolutionB->setCurrentIndex(ResolutionB->findData(DefaultResolutionDpi(scale, p.ExpSettings.iMapAsPngResolution)));
}

// Copies the export page into the project's settings and also sets the callbacks through which the
// exporter reports. Returns false only when no project is selected.
bool TZelkSketchAppDataTransferDlg::SaveExportSettings() {
    if (!CheckPrjIndexRange(true))
        return false;
    TZelkAppExportSettings& e = Project().ExpSettings;
    e.TmpProjectExportPath = Project().GetLocalProjectExportPath();
    e.IsPartOfMap = SizePartOfMapRb->isChecked();
    // With no entry chosen, the earlier resolution is kept and not overwritten with 0.
    if (ResolutionB->currentIndex() >= 0)
        e.iMapAsPngResolution = ResolutionB->currentData().toInt();
    e.SelectedBackgroundMapsIndexList.clear();
    for (int i = 0; i < BackgroundMapsLB->count(); ++i)
        if (BackgroundMapsLB->item(i)->isSelected())
            e.SelectedBackgroundMapsIndexList.push_back(i);
    // The callbacks remain in the settings after this method returns, so they hold guarded
    // pointers and do nothing once the widgets are gone.
    QPointer<QLabel> progress(ExportStatusL);
    QPointer<QPlainTextEdit> memo(ErrorMemo);
    e.pExportProgressLabel = [progress](const QString& s) {
        if (progress) {
            progress->setText(s);
            // repaint draws at once; an ordinary update would wait for the event loop, which does
            // not run while the export keeps it busy.
            progress->repaint();
        }
    };
    e.pErrorMemo = [memo](const QString& s) {
        if (memo)
            memo->appendPlainText(s);
    };
    e.pDebugMemo = nullptr;
    return true;
}

// Tells whether a background map overlaps the chosen part of the map. Whatever cannot be judged
// counts as inside, so a map is ruled out only when its extent is known and lies outside: a KMD
// map, a map that does not load and one without a readable extent all return true.
bool TZelkSketchAppDataTransferDlg::CheckExtent(int index) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !Project().ExpSettings.IsPartOfMap)
        return true;
    // A local copy of the list entry, used for loading and for unloading again. The extent is read
    // between the two, while the map is loaded.
    QString s = kmd->Bm->BackgroundMapList.Strings(index);
    if (BackgroundMapOptions::IsKmdBackgroundMap(s) || !BackgroundMapOptions::LoadBackgroundMap(*kmd, s, 2))
        return true;
    LRect r;
    const bool known = BackgroundMapOptions::BackgroundMapExtentFromString(s, r);
    BackgroundMapOptions::UnloadBackgroundMap(*kmd, s);
    const LRect& part = Project().ExpSettings.PartOfMapRect;
    // Edges touching do not count as overlapping.
    return !known || (r.x1 < part.x2 && part.x1 < r.x2 && r.y1 < part.y2 && part.y1 < r.y2);
}

// Adapts the rows to the extent: an index of -1 goes through all of them, any other value handles
// that row only. A visible map outside the part is deselected, marked and greyed; one inside
// becomes available again.
void TZelkSketchAppDataTransferDlg::UpdateBmSelectionByExportExtent(int index) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !CheckPrjIndexRange(false))
        return;
    const bool part = Project().ExpSettings.IsPartOfMap;
    for (int i = index < 0 ? 0 : index; i < BackgroundMapsLB->count() && (index < 0 || i == index); ++i) {
        QListWidgetItem* item = BackgroundMapsLB->item(i);
        const QString& s = kmd->Bm->BackgroundMapList.Strings(i);
        auto restore = [item] {
            // Grey has several causes, and the note at the end of the text tells them apart. Only
            // a row that ends in the extent note gets its old caption and colour back. A row
            // marked as not found or online ends in another note, and the lambda returns without
            // changing it.
            if (item->foreground().color() == Grey && item->text().endsWith(u')')) {
                // Only the extent note comes back; missing and online maps stay grey.
                const QString outside = QStringLiteral(" (") + s_BackgroundMapExtentOutsideExportExtent + u')';
                if (!item->text().endsWith(outside))
                    return;
                item->setText(item->text().left(item->text().size() - outside.size()));
            }
            item->setForeground(QColor(Qt::black));
        };
        // With a partial extent, maps that are not visible are not tested, so their selection and
        // colour stay as they are.
        if (part && !GetBoolField(s, u's', false))
            continue;
        if (!part || CheckExtent(i)) {
            restore();
            // Selects only when called for one row. A run over all rows makes maps available again
            // without selecting them, so the user's own choice is not overruled. The colour is
            // tested again because restore may have left the row grey.
            if (index >= 0 && item->foreground().color() != Grey)
                item->setSelected(true);
        } else {
            item->setSelected(false);
            // A caption that already ends in a bracket keeps its text, so repeated runs do not add
            // the note twice.
            if (!item->text().endsWith(u')'))
                item->setText(item->text() + QStringLiteral(" (") + s_BackgroundMapExtentOutsideExportExtent + u')');
            item->setForeground(Grey);
        }
    }
}

void TZelkSketchAppDataTransferDlg::UpdateExtentDefineStatus() {
    if (!SizePartOfMapRb->isChecked()) {
        ExtentDefineStatusL->hide();
        return;
    }
    const LRect& r = Project().ExpSettings.PartOfMapRect;
    const bool defined = r.x1 || r.y1 || r.x2 || r.y2;
    ExtentDefineStatusL->show();
    SetStatusLabel(ExtentDefineStatusL, defined, defined ? s_ExtentDefined : s_ExtentNotDefined);
}

void TZelkSketchAppDataTransferDlg::ExportRangeRbClick() {
    if (!CheckPrjIndexRange(true))
        return;
    TZelkAppExportSettings& e = Project().ExpSettings;
    e.IsPartOfMap = SizePartOfMapRb->isChecked();
    const LRect& r = e.PartOfMapRect;
    // Choosing part of the map without a defined extent leads straight to the tool. The handler
    // returns at once, because the dialog is closing and is updated when it comes back.
    if (e.IsPartOfMap && !(r.x1 || r.y1 || r.x2 || r.y2)) {
        ExtentDefineBtnClick();
        return;
    }
    UpdateBmSelectionByExportExtent(-1);
    UpdateEnable();
}

// Leaves the modal dialog so that the user can work in the map window. Later the hook set by
// InstallZelkSketchAppDataTransferDlg calls Command again, and FormShow collects the extent.
void TZelkSketchAppDataTransferDlg::ExtentDefineBtnClick() {
    if (!CheckPrjIndexRange(true))
        return;
    // Stores the form before it closes, so that the project already holds the current choices when
    // the dialog opens again.
    SaveExportSettings();
    // Must be set before done, because the handler for finished reads it to decide whether the
    // timer goes on.
    isDefineExtent = true;
    SavePrintRect = ExpGlobal::PartOfMapRectangle;
    const LRect def = DefaultPartOfMapRect(ProjectList.Projects, ProjectList.prjIdx);
    // A cancel result keeps Command from saving the projects and the file in the middle of the
    // session.
    done(Platform::IDCANCEL);
    if (!TDefineExtentDlg::CommandNonModal(DefineExtent::SketchAppDataTransfer, def, Project().ExpSettings.PartOfMapRect)) {
        isDefineExtent = false;
        ExpGlobal::PartOfMapRectangle = SavePrintRect;
    }
}

void TZelkSketchAppDataTransferDlg::ExecuteExportBtnClick() {
    if (!SaveExportSettings())
        return;
    TZelkDataTransferProject& p = Project();
    if (!TZelkAppExport::CheckSettings(p.ExpSettings))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the cursor back on every way out of the method, including the early ones and
    // exceptions.
    struct TRestore { ~TRestore() { QApplication::restoreOverrideCursor(); } } restore;
    // Has to be empty before the export starts, since any text left in it would make SetStatus
    // report a failure.
    ErrorMemo->clear();
    ErrorMemo->hide();
    ProjectList.SaveDataInParameterStrings(*CurrentKmd);
    Status = 10;
    ExportedFilesList.clear();
    try {
        TZelkAppExport().DoExport(p.ExpSettings, ExportedFilesList);
    } catch (const std::exception& e) {
        // Text in the memo turns Status 10 into 11 in SetStatus, so an exception is shown as a
        // failed export as well as in the message.
        ErrorMemo->appendPlainText(ExceptionText(e));
        FormInternalErrorMessage(this, QStringLiteral("ExecuteExportBtnClick"), ExceptionText(e));
    }
    SetStatus();
    UpdateEnable();
    // Only a finished export moves on to the transfer panel; after a failure the page stays, with
    // the errors in view.
    if (Status == 12)
        ShowPage(2);
}

// --- Transfer panel -----------------------------------------------------

void TZelkSketchAppDataTransferDlg::ResetDataTransferOption() {
    DataTransferOption = TDataTransferOption::dtoUndefined;
    for (auto* rb : OptionRb) {
        // A radio button in an exclusive group cannot be unchecked by code while it is the chosen
        // one. Exclusivity is therefore switched off for a moment, so that all three end up
        // unchecked.
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
    }
}

void TZelkSketchAppDataTransferDlg::ShowTransferPanel() {
    // A cloud project always opens with the cloud option. If that option is left over from another
    // project, it is withdrawn, while a chosen folder or cable stays when the project changes.
    if (CheckPrjIndexRange(false) && Project().IsZelkCloudTransferProject) {
        OptionRb[0]->setChecked(true);
        DataTransferOption = TDataTransferOption::dtoZelkCloud;
    } else if (DataTransferOption == TDataTransferOption::dtoZelkCloud) {
        ResetDataTransferOption();
    }
    SetVisibleHideByTransferOption();
    SetStatus();
}

void TZelkSketchAppDataTransferDlg::DataTransferOptionsRgClick() {
    ApplyDataTransferOption();
    SetVisibleHideByTransferOption();
    UpdateEnable();
}

// Turns the checked radio button into DataTransferOption and prepares what the choice needs: a
// project on the service for a cloud export, or the local import folder for an import.
void TZelkSketchAppDataTransferDlg::ApplyDataTransferOption() {
    if (CurrentPage <= 0)
        return;
    int chosen = -1;
    for (int i = 0; i < 3; ++i)
        if (OptionRb[i]->isChecked())
            chosen = i;
    // The cloud needs the service: the last probe's answer is shown in the label.
    if (chosen == 0 && !IsOnline)
        ResetDataTransferOption();
    else if (chosen >= 0)
        DataTransferOption = TDataTransferOption(chosen + 1);
    if (!CheckPrjIndexRange(false))
        return;
    TZelkDataTransferProject& p = Project();
    p.IsZelkCloudTransferProject = DataTransferOption == TDataTransferOption::dtoZelkCloud;
    if (TransferDirection == TTransferDirection::tdPut) {
        if (p.IsZelkCloudTransferProject && !CreateProjectOnServer())
            p.IsZelkCloudTransferProject = false;
    } else {
        TZelkDataTransferProject::CheckIfExistsOrCreate(p.GetLocalProjectImportPath());
    }
}

// Makes sure the project exists on the service and can be called repeatedly: a project that has an
// id returns true without a request. Failures go to the log and come back as false.
bool TZelkSketchAppDataTransferDlg::CreateProjectOnServer() {
    TZelkDataTransferProject& p = Project();
    if (!p.Id.isEmpty())
        return true;
    QString error;
    // A reported success without an id counts as a failure too, because later calls recognize the
    // project on the service by its id.
    if (!Api.CreateProject(p, error) || p.Id.isEmpty()) {
        SilentErrorLog(FormName + QStringLiteral(".CreateProjectOnServer: Could not create project! ") + error);
        return false;
    }
    // The new id is written to the map file at once. If it waited for the dialog to close, a
    // cancel would lose it and the next transfer would create a second project.
    ProjectList.SaveDataInParameterStrings(*CurrentKmd);
    Files::SaveFile(false);
    return true;
}

void TZelkSketchAppDataTransferDlg::SetVisibleHideByTransferOption() {
    if (!TransferPanelIsCurrent() || !CheckPrjIndexRange(false))
        return;
    TZelkDataTransferProject& p = Project();
    const bool put = TransferDirection == TTransferDirection::tdPut;
    const auto o = DataTransferOption;
    FolderGb->setVisible(o == TDataTransferOption::dtoDataExchangeDrive);
    TransferFolderE->setText(CloudDriveFolder);
    // The group appears only when the option can do something: the cloud when exporting a project
    // created on the service, the folder when exporting with a folder set, the cable in both
    // directions.
    const bool show = (o == TDataTransferOption::dtoZelkCloud && put && p.IsZelkCloudTransferProject) ||
                      (o == TDataTransferOption::dtoDataExchangeDrive && put && !p.GetCloudDriveRoot().isEmpty()) ||
                      o == TDataTransferOption::dtoUsbCable;
    UploadOrCopyGb->setVisible(show);
    if (show) {
        CopyFromUsbL->setVisible(o == TDataTransferOption::dtoUsbCable);
        if (o == TDataTransferOption::dtoZelkCloud) {
            UploadOrCopyGb->setTitle(s_Upload);
            UploadBtn->setText(s_UploadToZelkDataCloud);
        } else if (o == TDataTransferOption::dtoDataExchangeDrive) {
            UploadOrCopyGb->setTitle(s_Copy);
            UploadBtn->setText(s_CopyToDataExchangeFolder);
        } else {
            UploadOrCopyGb->setTitle(s_Copy);
            QPalette pal = CopyFromUsbL->palette();
            pal.setColor(QPalette::WindowText, Qt::red);
            CopyFromUsbL->setPalette(pal);
            if (put) {
                UploadBtn->setText(s_OpenExportFolder);
                CopyFromUsbL->setText(s_CopyExportFolderToMobileDevice + u'\n' +
                                      QDir(p.GetLocalProjectExportPath()).dirName());
            } else {
                UploadBtn->setText(s_OpenImportFolder);
                CopyFromUsbL->setText(s_CopyFilesFromMobileDeviceToImportFolder + u'\n' +
                                      QDir::toNativeSeparators(p.GetLocalProjectImportPath()));
            }
        }
        // A new choice starts from a clean state: 12 means exported but not yet passed on, and 0
        // that nothing has been fetched. The result of an earlier upload therefore disappears,
        // along with its QR code, when the option changes or the panel opens again.
        Status = put ? 12 : 0;
        SetStatus();
    }
    SetPanel3ShareGroupVisibleHideByStatus();
    GetImportableFilesBtn->setVisible(!put);
}

void TZelkSketchAppDataTransferDlg::SetPanel3ShareGroupVisibleHideByStatus() {
    // A link is worth sharing only after an upload to the cloud has succeeded, hence 32 and not
    // just the option.
    const bool visible = TransferDirection == TTransferDirection::tdPut &&
                         DataTransferOption == TDataTransferOption::dtoZelkCloud && Status == 32;
    ShareGb->setVisible(visible);
    if (visible)
        UpdateQrCodeAndLink();
    UpdateEnable();
}

// Writes the QR code to a file in the project's folder and loads the picture from there. If the
// status, id, file name or code generation fails, link and picture are emptied together, so an old
// code is never left beside a missing link.
void TZelkSketchAppDataTransferDlg::UpdateQrCodeAndLink() {
    TZelkDataTransferProject& p = Project();
    const QString link = p.GetProjectQrUrl();
    const QString file = p.GetLocalProjectQrFilename();
    if (Status == 32 && !p.Id.isEmpty() && !file.isEmpty() && QrCode::GetQrCodeByText(link, file)) {
        TransferLinkE->setText(link);
        QPixmap pm;
        if (!pm.load(file))
            FormInternalErrorMessage(this, QStringLiteral("UpdateQrCodeAndLink (1)"));
        QrCodeImage->setPixmap(pm);
        QrCodeScanHintL->show();
        return;
    }
    TransferLinkE->clear();
    QrCodeImage->clear();
    QrCodeScanHintL->hide();
}

void TZelkSketchAppDataTransferDlg::ChooseFolderBtnClick() {
    if (DataTransferOption != TDataTransferOption::dtoDataExchangeDrive) {
        TransferFolderE->clear();
        return;
    }
    const QString dir = QFileDialog::getExistingDirectory(this, s_TransferFolder, CloudDriveFolder);
    // An empty path means the selection was cancelled, and the folder chosen before stays in use.
    if (dir.isEmpty())
        return;
    CloudDriveFolder = dir;
    TransferFolderE->setText(dir);
    // The choice of folder decides whether the copy group is shown at all, so visibility is worked
    // out again before the buttons are enabled.
    SetVisibleHideByTransferOption();
    UpdateEnable();
}

void TZelkSketchAppDataTransferDlg::FolderResetBtnClick() {
    TransferFolderE->clear();
    if (DataTransferOption == TDataTransferOption::dtoDataExchangeDrive)
        CloudDriveFolder.clear();
    SetVisibleHideByTransferOption();
    UpdateEnable();
}

void TZelkSketchAppDataTransferDlg::OpenFolder(const QString& folder) {
    // A folder that does not exist is passed over silently; only a failed attempt to open an
    // existing one gives a message.
    if (!QFileInfo(folder).isDir())
        return;
    QString error;
    if (!Platform::OpenWithAssociatedProgram(QDir::toNativeSeparators(folder), error))
        ErrorMessage(error, QString(), HelpSketchApp);
}

// One button with three tasks: uploading to the service, copying to or opening a folder when
// exporting, and opening the import folder when importing.
void TZelkSketchAppDataTransferDlg::UploadBtnClick() {
    if (!CheckPrjIndexRange(true))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore { ~TRestore() { QApplication::restoreOverrideCursor(); } } restore;
    if (TransferDirection == TTransferDirection::tdPut) {
        if (Project().IsZelkCloudTransferProject)
            UploadProjectToServer();
        else
            CopyExportToTransferFolder();
        return;
    }
    const QString in = Project().GetLocalProjectImportPath();
    CopyFromUsbL->setText(QStringLiteral("Copy files from mobile device to: ") + QDir::toNativeSeparators(in));
    OpenFolder(in);
}

void TZelkSketchAppDataTransferDlg::UploadProjectToServer() {
    // Normally the project was created when the option was chosen, and this returns at once. The
    // upload must not start without an id.
    if (!CreateProjectOnServer())
        return;
    // Marks the upload as running. Progress messages let the event loop run, so the probe timer
    // can fire in the middle of it and looks at this status.
    Status = 30;
    CopyOrUploadStatusL->clear();
    const bool ok = UploadExportedFiles(
        Api, Project(), ExportedFilesList,
        [this](const QString& s) {
            CopyOrUploadStatusL->setText(s);
            CopyOrUploadStatusL->repaint();
            QCoreApplication::processEvents();
        },
        [](const QString& s) { SilentErrorLog(FormName + QStringLiteral(": ") + s); });
    // Has to be set before SetStatus, which turns a status still at 30 into success.
    if (!ok)
        Status = 31;
    SetStatus();
    // Comes after SetStatus, because the QR code is made only at Status 32; after a failure the
    // same call empties link and picture.
    UpdateQrCodeAndLink();
    UpdateEnable();
}

void TZelkSketchAppDataTransferDlg::CopyExportToTransferFolder() {
    TZelkDataTransferProject& p = Project();
    if (DataTransferOption == TDataTransferOption::dtoDataExchangeDrive) {
        // Not yet a result: SetStatus compares the status with the target folder through
        // CheckProcessStatus.
        Status = 20;
        const QString target = p.GetCloudDriveProjectExportPath();
        if (!target.isEmpty())
            CopyTree(p.GetLocalProjectExportPath(), target, true);
        p.GetCloudDriveProjectImportPath();
        const QString in = p.GetCloudDriveProjectImportPath();
        if (!in.isEmpty())
            TZelkDataTransferProject::CheckIfExistsOrCreate(in);
        SetStatus();
        return;
    }
    // Cable: the user copies the "_DesktopToApp" folder by hand.
    OpenFolder(QFileInfo(QDir::cleanPath(p.GetLocalProjectExportPath())).path());
}

void TZelkSketchAppDataTransferDlg::CopyLinkBtnClick() {
    QApplication::clipboard()->setText(TransferLinkE->text());
}

void TZelkSketchAppDataTransferDlg::CopyQrCodeBtnClick() {
    QApplication::clipboard()->setPixmap(QrCodeImage->pixmap());
}

// --- Import page ----------------------------------------------------------

void TZelkSketchAppDataTransferDlg::LoadImportSettings() {
    // The settings are worked out from all projects and the current index, not read from this
    // project alone, so they can differ from its ImpSettings.
    const TZelkAppImportSettings s = EffectiveImportSettings(ProjectList.Projects, ProjectList.prjIdx);
    QComboBox* sel = GpsTrackAddLineSymbolSelector;
    int item = s.GpsLogSymNum > 0 ? sel->findData(s.GpsLogSymNum) : -1;
    // A stored symbol that is no longer in the selector falls back to the first entry. Only an
    // empty selector leaves the index at -1, and then the check box is switched off as well.
    if (item < 0 && sel->count() > 0)
        item = 0;
    sel->setCurrentIndex(item);
    if (sel->count() == 0) {
        GpsTrackAssignSymbolCb->setChecked(false);
        GpsTrackAssignSymbolCb->setEnabled(false);
    } else {
        GpsTrackAssignSymbolCb->setEnabled(true);
        GpsTrackAssignSymbolCb->setChecked(s.GpsLogAssignSymbol);
    }
}

bool TZelkSketchAppDataTransferDlg::SaveImportSettings() {
    if (!CheckPrjIndexRange(true))
        return false;
    TZelkAppImportSettings& s = Project().ImpSettings;
    s.GpsLogAssignSymbol = GpsTrackAssignSymbolCb->isChecked();
    // Without a chosen entry -1 is stored, which LoadImportSettings and ImportGpsLogFile both take
    // as no symbol, since they accept numbers above 0 only.
    s.GpsLogSymNum = GpsTrackAddLineSymbolSelector->currentIndex() >= 0
                         ? GpsTrackAddLineSymbolSelector->currentData().toInt()
                         : -1;
    return true;
}

// Fills the list for the import page. The files come from the service or from the local import
// folder, which is first filled from the exchange folder if that is the option. Each row carries
// an index into ServerFileList, so the import does not have to take captions apart.
void TZelkSketchAppDataTransferDlg::GetImportableFilesBtnClick() {
    if (!CheckPrjIndexRange(true))
        return;
    Status = 40;
    TZelkDataTransferProject& p = Project();
    KmdFilesLb->clear();
    if (DataTransferOption == TDataTransferOption::dtoUndefined) {
        FormInternalErrorMessage(this, QStringLiteral("GetProjectImportableFiles: onknown transfer method."));
    } else if (DataTransferOption == TDataTransferOption::dtoZelkCloud) {
        QString error;
        if (!p.Id.isEmpty() && Api.GetFiles(p, error)) {
            for (int i = 0; i < int(p.ServerFileList.size()); ++i)
                if (IsImportableName(p.ServerFileList[i].Filename)) {
                    auto* item = new QListWidgetItem(CloudImportCaption(p.ServerFileList[i]), KmdFilesLb);
                    // The index in the full server list, not the row number: with files 0 and 2
                    // importable, the second row carries 2.
                    item->setData(Qt::UserRole, i);
                }
        } else {
            SilentErrorLog(FormName + QStringLiteral(": GetProjectFilelist failed\n") + error);
        }
    } else {
        const QString local = p.GetLocalProjectImportPath();
        if (DataTransferOption == TDataTransferOption::dtoDataExchangeDrive) {
            const QString drive = p.GetCloudDriveProjectImportPath();
            if (!drive.isEmpty())
                CopyTree(drive, local, false);
        }
        const QStringList offered = ListImportFolder(local, p.ServerFileList);
        for (const QString& file : offered) {
            auto* item = new QListWidgetItem(FolderImportCaption(QFileInfo(file).fileName()), KmdFilesLb);
            // The caption holds the bare file name only, so the entry is found by its full name
            // and its index stored, the same as for the cloud.
            for (int i = 0; i < int(p.ServerFileList.size()); ++i)
                if (p.ServerFileList[i].Filename == file)
                    item->setData(Qt::UserRole, i);
        }
    }
    Status = 42;
    SetStatus();
    ShowPage(2);
}

void TZelkSketchAppDataTransferDlg::ImportGpsLogFile(const QString& path) {
    bool isSym = false;
    int32_t sym = -1;
    if (GpsTrackAssignSymbolCb->isChecked() && GpsTrackAddLineSymbolSelector->currentIndex() >= 0)
        sym = GpsTrackAddLineSymbolSelector->currentData().toInt(&isSym);
    // Assigns a symbol only if the selector's value is really a number above 0. Otherwise the log
    // is still imported, just without a symbol.
    if (isSym && sym > 0)
        GpsImportFromFile::ImportGpsPositionsLogFromSketchApp(path, true, sym);
    else
        GpsImportFromFile::ImportGpsPositionsLogFromSketchApp(path, false, -1);
}

// Imports the selected rows one after another. A row that fails is skipped and remembered, the
// rest still run, and one failure is enough to end with 51 instead of 52.
void TZelkSketchAppDataTransferDlg::ImportDataBtnClick() {
    if (!CheckPrjIndexRange(true))
        return;
    Status = 50;
    SetStatus();
    SaveImportSettings();
    TZelkDataTransferProject& p = Project();
    bool failed = false;
    auto import = [this](const QString& path) {
        // The ending decides the target: .kmd goes into the sketch layer, if the map has one, and
        // .db is read as a GPS log. Any other ending is passed over.
        if (path.endsWith(QStringLiteral(".kmd")) && CurrentKmd && CurrentKmd->SketchLayer)
            CurrentKmd->SketchLayer->ImportFromFile(path);
        else if (path.endsWith(QStringLiteral(".db")))
            ImportGpsLogFile(path);
    };
    for (int row = 0; row < KmdFilesLb->count(); ++row) {
        QListWidgetItem* item = KmdFilesLb->item(row);
        if (!item->isSelected())
            continue;
        const int i = item->data(Qt::UserRole).toInt();
        if (i < 0 || i >= int(p.ServerFileList.size()))
            continue;
        // A copy, because the project is handed to the service call below, and the name and
        // revision must stay the same whatever happens to the list.
        const TProjectFilesObject f = p.ServerFileList[i];
        // For folder and cable the entry's name is the path of a file already on this computer, so
        // it is imported directly, without download or renaming.
        if (DataTransferOption != TDataTransferOption::dtoZelkCloud) {
            import(f.Filename);
            continue;
        }
        p.DownloadFilelist.push_back(f);
        QString error;
        if (!Api.GetFile(p, i, error)) {
            failed = true;
            continue;
        }
        // The fetched file keeps its revision in its name; every part goes
        // through the same check as the download itself.
        const QString folder = p.GetLocalProjectImportPath();
        const QString fetched = TZelkMobileDataTransferAPIClass::SafeLocalPath(folder, f.Filename);
        const QString versioned =
            TZelkMobileDataTransferAPIClass::SafeLocalPath(folder, VersionedName(f.Filename, f.RevisionId));
        // An empty path means that a name from the server was not accepted for the import folder.
        // The row is skipped before any file is removed or copied.
        if (fetched.isEmpty() || versioned.isEmpty()) {
            failed = true;
            continue;
        }
        // QFile::copy does not overwrite, so a copy left by an earlier import of the same revision
        // has to go first or the import would fail.
        QFile::remove(versioned);
        if (!QFile::copy(fetched, versioned)) {
            failed = true;
            continue;
        }
        // Removed only after the copy has succeeded, so the download is kept if copying fails. The
        // import then reads the versioned file.
        QFile::remove(fetched);
        import(versioned);
    }
    Status = failed ? 51 : 52;
    SetStatus();
}

TZelkSketchAppDataTransferDlg& ZelkSketchAppDataTransferDlg() {
    // The menu command and the reopening hook must reach the same object, because isDefineExtent,
    // the project list and the status live in it between two openings.
    return MessageDialogs::Instance<TZelkSketchAppDataTransferDlg>();
}

void InstallZelkSketchAppDataTransferDlg() {
    Commands::FeatureCommands()[QStringLiteral("FileZelkSketchAppDataTransfer")] = [] {
        // Tested before the dialog is asked for, so the command does not even create it while no
        // map is open.
        if (TZelkSketchAppDataTransferDlg::IsFunctionEnabled())
            ZelkSketchAppDataTransferDlg().Command(-1);
    };
    DefineExtent::Hooks().ReopenSketchAppDataTransfer = [] {
        // Opens the dialog from the event loop, not inside the tool's own call. The tool can
        // finish first, and the modal dialog does not block it.
        QTimer::singleShot(0, [] { ZelkSketchAppDataTransferDlg().Command(-1); });
    };
}
