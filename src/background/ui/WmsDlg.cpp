// WmsDlg.cpp — the WMS/WMTS window: servers, layers, and adding a layer.
#include "background/ui/WmsDlg.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "background/BackgroundMapSys.h"
#include "background/WmsHttp.h"
#include "background/WmsMap.h"
#include "background/WmtsTiles.h"
#include "background/ui/WmsServerDlg.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooSystemDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/FolderDialog.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "online/Proxy.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformShell.h"
#include "settings/Settings.h"
#include "shell/FeatureMenus.h"
#include "shell/ShortCut.h"

namespace {

// Working is raised while the server dialog runs inside this window.
struct TWmsWorking {
    // The former value is put back instead of false, so nesting inside other work leaves the flag
    // raised. Being a destructor, the reset also happens when the dialog throws.
    bool Saved = Working;
    TWmsWorking() { Working = true; }
    ~TWmsWorking() { Working = Saved; }
};

// What a reload of the server files keeps of a server connected before: its
// capabilities, as long as its address and kind stayed the same.
void WmsDlgKeepCapabilities(TWmsServer& to, TWmsServer& from) {
    // The lists are moved, not copied, so the old server is left without them and is good only for
    // being discarded. Fields not named here stay as they were freshly loaded.
    to.SrsList = std::move(from.SrsList);
    to.SrsIndex = from.SrsIndex;
    to.SrsString = from.SrsString;
    to.boundingBox = from.boundingBox;
    to.boundingBoxWgs84 = from.boundingBoxWgs84;
    to.ScaleMin = from.ScaleMin;
    to.ScaleMax = from.ScaleMax;
    to.MaxWidth = from.MaxWidth;
    to.MaxHeight = from.MaxHeight;
    to.LayerList = std::move(from.LayerList);
    to.FormatList = std::move(from.FormatList);
    to.Wmts = std::move(from.Wmts);
    to.TemporaryFolder = from.TemporaryFolder;
}

QString WmsDlgIntText(int32_t v) { return QString::number(v); }

// The window the requests report to: the one last shown.
TWmsDlg* ShownWmsDlg = nullptr;

// Accepts a whole number with blanks around it. Empty text or "12.5" gives false and sets v to 0,
// so callers must look at the result before using v.
bool WmsDlgReadInt(const QLineEdit* e, int32_t& v) {
    bool ok = false;
    v = e->text().trimmed().toInt(&ok);
    return ok;
}

}  // namespace

// Creates the controls mostly without texts, since FormLoader1LoadStrings supplies those in the
// user's language. Then come the layouts and the connections, and the form loader is set at the
// end, when everything it touches exists.
TWmsDlg::TWmsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("WmsDlg"));
    WmsServerGroup = new QGroupBox(this);
    WmsServerListB = new QListWidget(WmsServerGroup);
    AddBtn = new QPushButton(WmsServerGroup);
    EditBtn = new QPushButton(WmsServerGroup);
    ConnectBtn = new QPushButton(WmsServerGroup);
    ConnectBtn->setObjectName(QStringLiteral("ConnectBtn"));
    RemoveBtn = new QPushButton(WmsServerGroup);
    WmsLayerGroup = new QGroupBox(this);
    // The same five columns serve both kinds of service; LoadLayerData changes the headings.
    // Column 1 holds the name in both, which CurrentLayerRow relies on.
    WmsLayerGrid = new QTableWidget(0, 5, WmsLayerGroup);
    WmsLayerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    WmsLayerGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    WmsLayerGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WmsLayerGrid->verticalHeader()->hide();
    WmsLayerGrid->horizontalHeader()->setStretchLastSection(true);
    WmsLayerGrid->setMinimumHeight(260);
    WmsSearchSb = new QLineEdit(WmsLayerGroup);
    WmsSearchSb->setClearButtonEnabled(true);
    WmsSearchLb = new QListWidget(this);
    // The window flag makes the result list a window of its own that can lie over the grid. It
    // therefore needs global coordinates and has to be hidden explicitly.
    WmsSearchLb->setWindowFlags(Qt::ToolTip);
    WmsSearchLb->hide();
    WmsLayerImageFormatL = new QLabel(WmsLayerGroup);
    WmsLayerImageFormatB = new QComboBox(WmsLayerGroup);
    WmsLayerSrsL = new QLabel(WmsLayerGroup);
    SrsEpsgL = new QLabel(WmsLayerGroup);
    ScaleRangeErrorL = new QLabel(WmsLayerGroup);
    ScaleRangeErrorL->setStyleSheet(QStringLiteral("color: red"));
    DownloadGroup = new QGroupBox(this);
    // The three radio buttons share one parent, which makes them exclusive. The online choice is
    // the default.
    LayerAsWmsOnlineRb = new QRadioButton(DownloadGroup);
    LayerAsWmsOnlineRb->setChecked(true);
    LayerAsBackgroundMapOfflineRb = new QRadioButton(DownloadGroup);
    LayerUserDefinedExtentAsBackgroundMapOfflineRb = new QRadioButton(DownloadGroup);
    OfflineFolderL = new QLabel(DownloadGroup);
    WmsOfflineFolderE = new QLineEdit(DownloadGroup);
    WmsOfflineFolderE->setReadOnly(true);
    WmsOfflineFolderBtn = new QPushButton(QStringLiteral("..."), DownloadGroup);
    WmsOfflineFolderDeleteBtn = new QPushButton(QStringLiteral("×"), DownloadGroup);
    ResolutionL = new QLabel(DownloadGroup);
    ResolutionB = new QLineEdit(DownloadGroup);
    mL = new QLabel(QStringLiteral("m"), DownloadGroup);
    ExtentMinimumEastingL = new QLabel(DownloadGroup);
    ExtentMinimumEastingE = new QLineEdit(DownloadGroup);
    ExtentMinimumNorthingL = new QLabel(DownloadGroup);
    ExtentMinimumNorthingE = new QLineEdit(DownloadGroup);
    ExtentMaximumEastingL = new QLabel(DownloadGroup);
    ExtentMaximumEastingE = new QLineEdit(DownloadGroup);
    ExtentMaximumNorthingL = new QLabel(DownloadGroup);
    ExtentMaximumNorthingE = new QLineEdit(DownloadGroup);
    SetExtentToCurrentViewBtn = new QPushButton(DownloadGroup);
    AddLayerBtn = new QPushButton(this);
    HttpPanel = new QWidget(this);
    WmsUrlL = new QLabel(HttpPanel);
    WmsUrlL->setCursor(Qt::PointingHandCursor);
    // Plain text keeps characters in an address from being read as markup.
    WmsUrlL->setTextFormat(Qt::PlainText);
    // A QLabel has no clicked signal, so eventFilter watches it for the release of the mouse
    // button.
    WmsUrlL->installEventFilter(this);
    DnsPanel = new QWidget(this);
    DnsServerL = new QLabel(QStringLiteral("DNS Server:"), DnsPanel);
    DnsIpE = new QLineEdit(DnsPanel);
    DnsPanel->hide();
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* servers = new QVBoxLayout(WmsServerGroup);
    servers->addWidget(WmsServerListB, 1);
    auto* serverButtons = new QGridLayout;
    serverButtons->addWidget(AddBtn, 0, 0);
    serverButtons->addWidget(EditBtn, 0, 1);
    serverButtons->addWidget(ConnectBtn, 1, 0);
    serverButtons->addWidget(RemoveBtn, 1, 1);
    servers->addLayout(serverButtons);

    auto* layers = new QGridLayout(WmsLayerGroup);
    layers->addWidget(WmsSearchSb, 0, 0, 1, 4);
    layers->addWidget(WmsLayerGrid, 1, 0, 1, 4);
    layers->addWidget(WmsLayerImageFormatL, 2, 0);
    layers->addWidget(WmsLayerImageFormatB, 2, 1);
    layers->addWidget(WmsLayerSrsL, 2, 2);
    layers->addWidget(SrsEpsgL, 2, 3);
    layers->addWidget(ScaleRangeErrorL, 3, 0, 1, 4);
    layers->setColumnStretch(3, 1);

    auto* download = new QGridLayout(DownloadGroup);
    download->addWidget(LayerAsWmsOnlineRb, 0, 0, 1, 6);
    download->addWidget(LayerAsBackgroundMapOfflineRb, 1, 0, 1, 6);
    download->addWidget(LayerUserDefinedExtentAsBackgroundMapOfflineRb, 2, 0, 1, 6);
    download->addWidget(OfflineFolderL, 3, 0);
    download->addWidget(WmsOfflineFolderE, 3, 1, 1, 3);
    download->addWidget(WmsOfflineFolderBtn, 3, 4);
    download->addWidget(WmsOfflineFolderDeleteBtn, 3, 5);
    download->addWidget(ResolutionL, 4, 0);
    download->addWidget(ResolutionB, 4, 1);
    download->addWidget(mL, 4, 2);
    download->addWidget(ExtentMinimumEastingL, 5, 0);
    download->addWidget(ExtentMinimumEastingE, 5, 1);
    download->addWidget(ExtentMinimumNorthingL, 5, 2);
    download->addWidget(ExtentMinimumNorthingE, 5, 3);
    download->addWidget(ExtentMaximumEastingL, 6, 0);
    download->addWidget(ExtentMaximumEastingE, 6, 1);
    download->addWidget(ExtentMaximumNorthingL, 6, 2);
    download->addWidget(ExtentMaximumNorthingE, 6, 3);
    download->addWidget(SetExtentToCurrentViewBtn, 7, 1, 1, 3);

    auto* http = new QHBoxLayout(HttpPanel);
    http->setContentsMargins(0, 0, 0, 0);
    http->addWidget(WmsUrlL, 1);
    auto* dns = new QHBoxLayout(DnsPanel);
    dns->setContentsMargins(0, 0, 0, 0);
    dns->addWidget(DnsServerL);
    dns->addWidget(DnsIpE);

    auto* right = new QVBoxLayout;
    right->addWidget(WmsLayerGroup, 1);
    right->addWidget(DownloadGroup);
    auto* addRow = new QHBoxLayout;
    addRow->addStretch();
    addRow->addWidget(AddLayerBtn);
    right->addLayout(addRow);
    auto* top = new QHBoxLayout;
    top->addWidget(WmsServerGroup, 1);
    top->addLayout(right, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(HttpPanel, 1);
    bottom->addWidget(DnsPanel);
    bottom->addWidget(CloseBtn);
    bottom->addWidget(HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);
    // Equal minimum and maximum fix the width, while the height can still be changed.
    setMinimumWidth(960);
    setMaximumWidth(960);

    // The folder picker is held as a function, so it can be exchanged without touching
    // WmsOfflineFolderBtnClick.
    ChooseFolder = [this](const QString& start, QString& folder) {
        return FolderDialog::Choose(this, QString(), start, folder);
    };

    connect(WmsServerListB, &QListWidget::itemClicked, this, [this] { WmsServerListBClick(); });
    connect(WmsServerListB, &QListWidget::itemDoubleClicked, this, [this] { WmsServerListBDblClick(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(EditBtn, &QPushButton::clicked, this, [this] { EditBtnClick(); });
    connect(ConnectBtn, &QPushButton::clicked, this, [this] { ConnectBtnClick(); });
    connect(RemoveBtn, &QPushButton::clicked, this, [this] { RemoveBtnClick(); });
    // This signal also comes from selectRow in code, so a choice by keyboard, mouse or program
    // takes the same path. The scale warning belonged to the former layer and is cleared here.
    connect(WmsLayerGrid, &QTableWidget::itemSelectionChanged, this, [this] {
        WmsLayerGridClick();
        ScaleRangeErrorL->clear();
        UpdateEnable();
    });
    // textEdited is sent for typing only. With textChanged, the clear calls in the other handlers
    // would open the result list again.
    connect(WmsSearchSb, &QLineEdit::textEdited, this, [this] { WmsSearchSbChange(); });
    connect(WmsSearchLb, &QListWidget::itemDoubleClicked, this, [this] { WmsSearchLbDblClick(); });
    // One change of choice sends toggled twice, for the button going off and the one going on.
    // UpdateEnable works out everything afresh, so the second run does no harm.
    for (QRadioButton* rb : {LayerAsWmsOnlineRb, LayerAsBackgroundMapOfflineRb, LayerUserDefinedExtentAsBackgroundMapOfflineRb})
        connect(rb, &QRadioButton::toggled, this, [this] { UpdateEnable(); });
    connect(WmsOfflineFolderBtn, &QPushButton::clicked, this, [this] { WmsOfflineFolderBtnClick(); });
    connect(WmsOfflineFolderDeleteBtn, &QPushButton::clicked, this, [this] { WmsOfflineFolderDeleteBtnClick(); });
    connect(SetExtentToCurrentViewBtn, &QPushButton::clicked, this, [this] { SetExtentToCurrentViewBtnClick(); });
    connect(AddLayerBtn, &QPushButton::clicked, this, [this] { AddLayerBtnClick(); });
    connect(DnsIpE, &QLineEdit::textChanged, this, [this] { DnsIpEChange(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The handler is set before SetFormLoader, so the loader already has it when it is handed
    // over.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), ExceptionText(e));
    }
}

TWmsDlg::~TWmsDlg() {
    // The hooks set by InstallWmsDlg reach the window through this pointer and would otherwise use
    // a destroyed one.
    if (ShownWmsDlg == this) ShownWmsDlg = nullptr;
}

void TWmsDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1304;
    SetFormFontByLanguage(this);
    setWindowTitle(s_WmsWmts);
    WmsServerGroup->setTitle(s_WmsWmtsName);
    AddBtn->setText(s_Add + QStringLiteral("..."));
    EditBtn->setText(s_Edit + QStringLiteral("..."));
    ConnectBtn->setText(s_Connect);
    RemoveBtn->setText(s_Remove);
    WmsLayerGroup->setTitle(s_WmsLayer);
    WmsLayerImageFormatL->setText(s_ImageFormat + u':');
    WmsLayerSrsL->setText(s_SpatialReferenceSystem + u':');
    DownloadGroup->setTitle(s_Add);
    LayerAsWmsOnlineRb->setText(s_AddSelectedLayersAsWms);
    LayerAsBackgroundMapOfflineRb->setText(s_AddSelectedLayersAsBackgroundMap);
    LayerUserDefinedExtentAsBackgroundMapOfflineRb->setText(s_AddUserDefinedExtentOfSelectedLayersAsBackgroundMap);
    OfflineFolderL->setText(s_OfflineFolder + u':');
    WmsOfflineFolderDeleteBtn->setToolTip(s_Delete);
    ResolutionL->setText(s_Resolution + u':');
    ExtentMinimumEastingL->setText(s_MinimumEasting + u':');
    ExtentMinimumNorthingL->setText(s_MinimumNorthing + u':');
    ExtentMaximumEastingL->setText(s_MaximumEasting + u':');
    ExtentMaximumNorthingL->setText(s_MaximumNorthing + u':');
    SetExtentToCurrentViewBtn->setText(s_SetExtentToCurrentView);
    AddLayerBtn->setText(s_Add);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
    // These are the WMS headings; for a WMTS server LoadLayerData replaces two of them.
    WmsLayerGrid->setHorizontalHeaderLabels({s_Id, s_Name, s_Title, s_Summary, s_ScaleRange});
    SetUrlLabel(QString());
    ScaleRangeErrorL->clear();
}

// Opens the window only for a map with real-world coordinates and a grid. If they are missing, the
// user gets one chance to set them in the coordinate system dialog, and the command ends quietly
// when they are still missing afterwards.
void TWmsDlg::Command() {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !MapIsOpen || !kmd->ScaleCs) return;
    if (!kmd->ScaleCs->IsRealWorldAndGridDefined()) {
        CooSystemDlg().Command(false);
        // The current document may have changed while the dialog was open. The pointers are
        // compared first, so a kmd that is no longer current is not used.
        if (kmd != CurrentKmd || !kmd->ScaleCs) return;
        // A grid zone was chosen but real-world coordinates are still off. They are switched on
        // here and written to the document's parameter strings, since the check below needs both.
        if (kmd->ScaleCs->GridZone != 0 && !kmd->ScaleCs->IsRealWorldCord) {
            kmd->ScaleCs->IsRealWorldCord = true;
            kmd->ScaleCs->SaveDataInParameterStrings();
        }
        if (!kmd->ScaleCs->IsRealWorldAndGridDefined()) return;
    }
    // A window that is already open gets its data read again and comes to the front; its layer
    // grid is left as it is.
    if (isVisible()) {
        LoadData();
        raise();
        activateWindow();
        return;
    }
    show();
    raise();
    activateWindow();
}

void TWmsDlg::FormShow() {
    // Set before anything is loaded, so that requests made from here on can already report to this
    // window.
    ShownWmsDlg = this;
    try {
        LoadData();
        // Rows of an earlier showing are removed. If ServerIndex still points to a server,
        // WmsServerListBClick fills the grid again.
        WmsLayerGrid->setRowCount(0);
        if (ServerIndex >= 0 && ServerIndex < WmsServerListB->count()) {
            WmsServerListB->setCurrentRow(ServerIndex);
            WmsServerListBClick();
        }
        {
            // The signal is blocked because filling the field is no input of the user; DnsServer
            // is set directly below instead of through DnsIpEChange.
            const QSignalBlocker quiet(DnsIpE);
            DnsIpE->setText(WmsDns);
        }
        WmsHttp::DnsServer = WmsDns;
        // The panel depends on the proxy bypass list at each showing. ShowDnsPanelHook can bring
        // it up later as well.
        DnsPanel->setVisible(!Proxy::ProxyBypassList.isEmpty());
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), QStringLiteral("\n") + ExceptionText(e));
    }
}

// Reads the server files again and refreshes everything that depends on them. It also puts the
// extent fields back to the current view and the resolution to 0.25, so values typed there do not
// survive a reload.
void TWmsDlg::LoadData() {
    try {
        // The files are read again; servers connected before keep their layers.
        std::vector<std::unique_ptr<TWmsServer>> old = std::move(WmsWmts.ServiceList);
        // The old list has been moved to a local variable by now, which keeps its servers alive
        // for the comparison. ActServer may still point into it until RefreshServerList sets it
        // anew.
        TWmsWmts::LoadIniFiles(false);
        for (auto& s : WmsWmts.ServiceList)
            for (auto& o : old)
                if (o && o->Name == s->Name && o->url == s->url && o->version == s->version &&
                    o->serviceType == s->serviceType) {
                    // Name, address, version and kind must all be equal. A server with a changed
                    // address counts as new and has to be connected again.
                    WmsDlgKeepCapabilities(*s, *o);
                    break;
                }
        RefreshServerList();
        if (CurrentKmd) WmsOfflineFolderE->setText(WmsMap::GetOfflinePath(*CurrentKmd));
        SetExtentToCurrentViewBtnClick();
        ResolutionB->setText(QStringLiteral("0.25"));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadData"), ExceptionText(e));
    }
}

// Rebuilds the visible list from ServiceList in the same order, so a row number is also an index
// into ServiceList. ServerIndex and ActServer are brought into line with it: with ServerIndex 2
// and two servers left, the index becomes -1 and there is no active server.
void TWmsDlg::RefreshServerList() {
    const QSignalBlocker quiet(WmsServerListB);
    WmsServerListB->clear();
    for (const auto& s : WmsWmts.ServiceList) WmsServerListB->addItem(s->Name);
    if (ServerIndex >= 0 && ServerIndex < WmsServerListB->count()) WmsServerListB->setCurrentRow(ServerIndex);
    else ServerIndex = -1;
    // The active server is always one of the list, or none.
    if (ServerIndex < 0) WmsWmts.ActServer = nullptr;
    else WmsWmts.ActServer = WmsWmts.ServiceList[size_t(ServerIndex)].get();
    UpdateEnable();
}

// Works out all enabled states from the present data, so it can be called at any time. Each
// condition builds on the one before: a server, its layers, a chosen layer, an offline choice, a
// user-defined extent.
void TWmsDlg::UpdateEnable() {
    try {
        const bool hasServer = WmsServerListB->count() > 0 && ServerIndex >= 0;
        AddBtn->setEnabled(true);
        ConnectBtn->setEnabled(hasServer);
        EditBtn->setEnabled(hasServer);
        RemoveBtn->setEnabled(hasServer);
        const TWmsServer* s = hasServer ? WmsWmts.ActServer : nullptr;
        bool group = false, formats = false;
        // Negative for a row without a name as well, so a WMS group layer enables neither the
        // format nor the Add button.
        const bool dataRow = CurrentLayerRow() >= 0;
        if (s && s->serviceType == stWMTS) {
            // For WMTS the first layer stands for the whole list: without a title the group stays
            // off, and without a format nothing can be added.
            group = !s->Wmts.Layers.empty() && !s->Wmts.Layers.front().Title.isEmpty();
            formats = !s->Wmts.Layers.empty() && !s->Wmts.Layers.front().Format.isEmpty() && dataRow;
        } else if (s) {
            group = !s->LayerList.empty();
            formats = group && dataRow;
        }
        WmsLayerGroup->setEnabled(group);
        WmsLayerImageFormatB->setEnabled(formats);
        // For WMS the search is open as soon as there are layers, because it is itself a way to
        // choose one. Otherwise a chosen row is required.
        WmsSearchSb->setEnabled(formats || (group && s && s->serviceType == stWMS));
        AddLayerBtn->setEnabled(formats);
        for (QRadioButton* rb : {LayerAsWmsOnlineRb, LayerAsBackgroundMapOfflineRb, LayerUserDefinedExtentAsBackgroundMapOfflineRb})
            rb->setEnabled(formats);
        const bool offline = formats && !LayerAsWmsOnlineRb->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{OfflineFolderL, WmsOfflineFolderE, WmsOfflineFolderBtn, WmsOfflineFolderDeleteBtn})
            w->setEnabled(offline);
        // Resolution and extent are needed by the user-defined choice alone; the other offline
        // choice uses the folder but not these fields.
        const bool extent = offline && LayerUserDefinedExtentAsBackgroundMapOfflineRb->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{ResolutionL, ResolutionB, mL, ExtentMinimumEastingL, ExtentMinimumEastingE,
                                                          ExtentMinimumNorthingL, ExtentMinimumNorthingE, ExtentMaximumEastingL,
                                                          ExtentMaximumEastingE, ExtentMaximumNorthingL, ExtentMaximumNorthingE,
                                                          SetExtentToCurrentViewBtn})
            w->setEnabled(extent);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("UpdateEnable"), ExceptionText(e));
    }
}

// Shows what is already known about the chosen server. It does not ask for the capabilities, which
// ConnectBtnClick does, so a server not yet connected shows an empty grid.
void TWmsDlg::WmsServerListBClick() {
    const int index = WmsServerListB->currentRow();
    try {
        if (index < 0 || index >= int(WmsWmts.ServiceList.size())) return;
        ServerIndex = index;
        if (!TWmsWmts::SetActServer(index)) return;
        LoadLayerData();
        QString label;
        WmsMap::UpdateWmsSrs(*WmsWmts.ActServer, CurrentKmd, label);
        // Replaces the text that LoadLayerData has just put there, so this assignment has to come
        // after that call.
        SrsEpsgL->setText(label);
        SetUrlLabel(QString());
        UpdateEnable();
        WmsSearchSb->clear();
        WmsSearchLb->clear();
        WmsSearchLb->hide();
    } catch (const std::exception&) {
        FormInternalErrorMessage(this, QStringLiteral("WmsServerListBClick.ItemIndex: ") + QString::number(index));
    }
}

void TWmsDlg::WmsServerListBDblClick() {
    // Selects first, so that the state of ConnectBtn tested below belongs to the double-clicked
    // server.
    WmsServerListBClick();
    if (ConnectBtn->isEnabled()) ConnectBtnClick();
}

// Fetches the capabilities of the chosen server and fills the grid from them. The same steps as in
// WmsServerListBClick follow the request.
void TWmsDlg::ConnectBtnClick() {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Qt stacks override cursors, so each one set needs one restore. The local object does
        // this on every return and when the request throws.
        struct TCursor {
            ~TCursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        const int index = WmsServerListB->currentRow();
        if (index < 0 || index >= int(WmsWmts.ServiceList.size())) return;
        ServerIndex = index;
        if (!TWmsWmts::SetActServer(index)) return;
        WmsMap::GetActWmsWmtsServerCapabilities(true);
        // Tested again because the request lies between setting the active server and using it.
        if (!WmsWmts.ActServer) return;
        LoadLayerData();
        QString label;
        WmsMap::UpdateWmsSrs(*WmsWmts.ActServer, CurrentKmd, label);
        SrsEpsgL->setText(label);
        const QString& rule1 = WmsMap::Rules().GridTopRowServerUrl;
        // One is added for the header row. With 174 layers 175 > 174 holds and row 173 exists;
        // with 173 layers the test fails, so the index below stays inside the grid.
        if (!rule1.isEmpty() && WmsWmts.ActServer->url.startsWith(rule1) && WmsLayerGrid->rowCount() + 1 > 174) {
            // Row 174 counts the header row, which this grid keeps apart.
            WmsLayerGrid->selectRow(173);
            WmsLayerGrid->scrollToItem(WmsLayerGrid->item(173, 0), QAbstractItemView::PositionAtTop);
        }
        WmsLayerGridClick();
        UpdateEnable();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ConnectBtnClick"), QStringLiteral("\n") + ExceptionText(e));
    }
}

// Fills the grid, and for WMS the format list, from the active server's data in memory. Without an
// active server nothing changes.
void TWmsDlg::LoadLayerData() {
    try {
        if (WmsWmts.ServiceList.empty() || !WmsWmts.ActServer) return;
        const TWmsServer& s = *WmsWmts.ActServer;
        // Filling and selecting would otherwise run the selection handler on a half-filled grid.
        // The block ends with the try, and WmsLayerGridClick and UpdateEnable are then called once
        // below.
        const QSignalBlocker quiet(WmsLayerGrid);
        WmsLayerGrid->clearContents();
        auto cell = [this](int row, int col, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setToolTip(text);
            // The grid takes ownership of the item and deletes the one it replaces. The tool tip
            // gives the whole text where the column is too narrow.
            WmsLayerGrid->setItem(row, col, item);
        };
        if (s.serviceType == stWMS) {
            WmsLayerGrid->setHorizontalHeaderLabels({s_Id, s_Name, s_Title, s_Summary, s_ScaleRange});
            // Row i shows LayerList[i]. The search and AddLayerBtnClick use the row as the layer's
            // index, so sorting or filtering the grid itself would pick wrong layers.
            WmsLayerGrid->setRowCount(int(s.LayerList.size()));
            // The first layer with a name is selected beforehand. For the names "", "roads",
            // "rivers" that is row 1, because row 0 is a group.
            int first = -1;
            for (size_t i = 0; i < s.LayerList.size(); ++i) {
                const TWmsLayer& l = s.LayerList[i];
                cell(int(i), 0, QString::number(l.id));
                cell(int(i), 1, l.name);
                cell(int(i), 2, l.title);
                cell(int(i), 3, l.summary);
                // A maximum of 0 means that no range is known and the cell stays empty. Limits of
                // 5000 and 25000 give "1:5000 - 1:25000".
                cell(int(i), 4, l.ScaleMax != 0 ? QStringLiteral("1:%1 - 1:%2").arg(l.ScaleMin).arg(l.ScaleMax) : QString());
                // A group layer without a name cannot be chosen.
                if (l.name.trimmed().isEmpty())
                    for (int c = 0; c < 5; ++c) WmsLayerGrid->item(int(i), c)->setFlags(Qt::ItemIsEnabled);
                else if (first < 0)
                    first = int(i);
            }
            if (first >= 0) WmsLayerGrid->selectRow(first);
            WmsLayerImageFormatB->clear();
            // WMS formats belong to the server as a whole, so they are filled once here. For WMTS
            // they differ by layer and WmsLayerGridClick fills them.
            WmsLayerImageFormatB->addItems(s.FormatList);
            if (WmsLayerImageFormatB->count() > 0) WmsLayerImageFormatB->setCurrentIndex(0);
            if (CurrentKmd && CurrentKmd->ScaleCs)
                SrsEpsgL->setText(QStringLiteral("EPSG ") + QString::number(WmsMap::MapEpsgCode(CurrentKmd)) +
                                  QStringLiteral(" (") + CooSys::GetGridNameText(CurrentKmd->ScaleCs->GridZone) + u')');
        } else {
            WmsLayerGrid->setHorizontalHeaderLabels({s_Id, s_LayerName, s_Title, s_Summary, s_TileMatrixSet});
            WmsLayerGrid->setRowCount(int(s.Wmts.Layers.size()));
            for (size_t k = 0; k < s.Wmts.Layers.size(); ++k) {
                const TWmtsLayer& l = s.Wmts.Layers[k];
                QString sets;
                for (const TTileMatrixSetLink& link : l.TileMatrixSetLink) sets += link.TileMatrixSetIdentifier;
                // The column shows the layer's index, counted from 0, which is also its row and
                // the number later passed to SetActLayer.
                cell(int(k), 0, QString::number(k));
                cell(int(k), 1, l.Identifier);
                cell(int(k), 2, l.Title);
                cell(int(k), 3, l.Abstract);
                cell(int(k), 4, sets);
            }
            if (!s.Wmts.Layers.empty()) WmsLayerGrid->selectRow(0);
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadLayerData"), ExceptionText(e));
    }
    // Also reached after an exception, so the controls match whatever was loaded.
    WmsLayerGridClick();
    UpdateEnable();
}

// Gives the chosen row, or -1 when nothing is chosen or the name in column 1 is blank. Callers can
// thus take any result from 0 up as a layer that can be requested.
int32_t TWmsDlg::CurrentLayerRow() const {
    const auto rows = WmsLayerGrid->selectionModel() ? WmsLayerGrid->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) return -1;
    const int row = rows.back().row();
    const QTableWidgetItem* name = WmsLayerGrid->item(row, 1);
    if (!name || name->text().trimmed().isEmpty()) return -1;
    return row;
}

// Brings the format list and coordinate system in line with the chosen WMTS layer. For a WMS
// server only the search is reset, since its formats do not depend on the layer.
void TWmsDlg::WmsLayerGridClick() {
    try {
        const TWmsServer* s = WmsWmts.ActServer;
        const int row = CurrentLayerRow();
        if (s && row >= 0 && s->serviceType == stWMTS && row < int(s->Wmts.Layers.size())) {
            const TWmtsLayer& l = s->Wmts.Layers[size_t(row)];
            WmsLayerImageFormatB->clear();
            // The loop variable is a copy because remove changes it. "image/png" is shown as
            // "png", and AddLayerBtnClick passes on this short form.
            for (QString f : l.Format) WmsLayerImageFormatB->addItem(f.remove(QStringLiteral("image/")));
            if (WmsLayerImageFormatB->count() > 0) WmsLayerImageFormatB->setCurrentIndex(0);
            // No usable code gives an empty label and not "EPSG 0".
            const int32_t c = s->GetSuportedCrs(l);
            SrsEpsgL->setText(c > 0 ? QStringLiteral("EPSG ") + QString::number(c) : QString());
        }
        // Choosing a layer ends a search. This also deletes the result list's items, which
        // WmsSearchLbDblClick has to allow for.
        WmsSearchSb->clear();
        WmsSearchLb->clear();
        WmsSearchLb->hide();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("WmsLayerGridClick"), ExceptionText(e));
    }
}

// Lists the WMS layers whose name or title contains the typed text; an empty field lists all of
// them. The grid stays unfiltered.
void TWmsDlg::WmsSearchSbChange() {
    WmsSearchLb->clear();
    const TWmsServer* s = WmsWmts.ActServer;
    if (!s || s->serviceType != stWMS) return;
    const QString q = WmsSearchSb->text().trimmed().toLower();
    struct TEntry {
        QString Text;
        // The layer's place in LayerList, kept because sorting separates the order of the results
        // from that of the grid.
        int Index;
    };
    std::vector<TEntry> found;
    for (size_t i = 0; i < s->LayerList.size(); ++i) {
        // Both sides are put in lower case, so "road" finds "12, Main Roads". As name and title
        // are joined, a search text may also run across the comma.
        const QString t = s->LayerList[i].name + QStringLiteral(", ") + s->LayerList[i].title;
        if (q.isEmpty() || t.toLower().contains(q)) found.push_back({t, int(i)});
    }
    // Entries with the same text keep the order of the layers. The comparison itself is
    // case-sensitive and puts capitals first.
    std::stable_sort(found.begin(), found.end(), [](const TEntry& a, const TEntry& b) { return a.Text < b.Text; });
    for (const TEntry& e : found) {
        auto* item = new QListWidgetItem(e.Text, WmsSearchLb);
        item->setData(Qt::UserRole, e.Index);
    }
    // The lower left corner of the search field in screen coordinates, because the list is a
    // window of its own and not placed inside this one.
    const QPoint at = WmsSearchSb->mapToGlobal(QPoint(0, WmsSearchSb->height()));
    WmsSearchLb->setGeometry(at.x(), at.y(), WmsSearchSb->width(), 175);
    WmsSearchLb->show();
}

void TWmsDlg::WmsSearchLbDblClick() {
    QListWidgetItem* item = WmsSearchLb->currentItem();
    if (item) {
        // Read before selectRow, whose signal runs WmsLayerGridClick and clears the list. The item
        // is deleted by that and must not be used afterwards.
        const int row = item->data(Qt::UserRole).toInt();
        WmsLayerGrid->selectRow(row);
        WmsLayerGrid->scrollToItem(WmsLayerGrid->item(row, 0), QAbstractItemView::PositionAtTop);
        // Called directly as well, since selectRow sends no signal when the row was already
        // selected.
        WmsLayerGridClick();
    }
    WmsSearchSb->clear();
    WmsSearchLb->clear();
    WmsSearchLb->hide();
}

bool TWmsDlg::AskWarning(const QString& detail) {
    // True for OK alone; any other answer stops the calling command.
    return AskOkCancel(s_Warning + QStringLiteral(": "), detail, 1304) == Platform::IDOK;
}

// Tells whether a background map of the current document names the active server in its field k.
// It looks at ActServer, so callers have to set that first. Without a document, and after an
// exception, the answer is false and no warning appears.
bool TWmsDlg::IsWmsServerUsed() {
    try {
        const TKmd* kmd = CurrentKmd;
        const TWmsServer* s = WmsWmts.ActServer;
        if (!kmd || !kmd->Bm || !s) return false;
        const TNumStringList& list = kmd->Bm->BackgroundMapList;
        for (int i = 0; i < list.Count(); ++i)
            if (GetStrField(list.Strings(i), QLatin1Char('k')) == s->Name) return true;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("IsWmsServerUsed"), ExceptionText(e));
    }
    return false;
}

// Carries a new server name into the current document. Just the records with field m or z set and
// the old name in field k are changed; the others keep their text.
void TWmsDlg::UpdateServiceNameInBackgroundMap(const QString& oldName, const QString& newName) {
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !kmd->Bm || oldName == newName) return;
        TNumStringList& list = kmd->Bm->BackgroundMapList;
        for (int i = 0; i < list.Count(); ++i) {
            QString r = list.Strings(i);
            const bool online = GetBoolField(r, QLatin1Char('m'), false) || GetBoolField(r, QLatin1Char('z'), false);
            if (!online || GetStrField(r, QLatin1Char('k')) != oldName) continue;
            SetStrField(r, QLatin1Char('k'), newName);
            // The record is changed as a copy, so it has to go back to two places: the list in
            // memory and the document's parameter string with the same number.
            list.SetStrings(i, r);
            kmd->SavePString(list.GetNum(i), r);
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("UpdateServiceNameInBackgroundMap"), ExceptionText(e));
    }
}

// Works on a separate server that joins the list only after OK and the name check. On each early
// return it is simply destroyed, and list and files stay as they were.
void TWmsDlg::AddBtnClick() {
    try {
        auto server = std::make_unique<TWmsServer>();
        bool ok = false;
        {
            TWmsWorking working;
            ok = WmsServerDlg().Command(*server, stAddServer);
        }
        if (!ok) return;
        const QString name = server->Name;
        for (const auto& s : WmsWmts.ServiceList)
            if (s->Name.compare(name, Qt::CaseInsensitive) == 0) {
                ErrorMessage(s_InvalidValue + QStringLiteral(": ") + name, QString(), 1304);
                return;
            }
        WmsWmts.ServiceList.push_back(std::move(server));
        ServerIndex = int32_t(WmsWmts.ServiceList.size()) - 1;
        // Taken from the list because server is empty after the move. The list holds pointers, so
        // its growth does not move the servers and this address stays valid.
        WmsWmts.ActServer = WmsWmts.ServiceList.back().get();
        TWmsWmts::SaveToIni();
        RefreshServerList();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("AddBtnClick"), ExceptionText(e));
    }
}

void TWmsDlg::EditBtnClick() {
    try {
        const int index = WmsServerListB->currentRow();
        if (index < 0 || index >= int(WmsWmts.ServiceList.size())) return;
        ServerIndex = index;
        if (!TWmsWmts::SetActServer(WmsServerListB->item(index)->text())) return;
        TWmsServer& s = *WmsWmts.ActServer;
        const QString oldName = s.Name;
        // Tidies joined query parts in both addresses: "a?&b&&c" becomes "a?b&c".
        for (QString* u : {&s.url, &s.getMapBaseUrl}) {
            u->replace(QLatin1String("?&"), QLatin1String("?"));
            u->replace(QLatin1String("&&"), QLatin1String("&"));
        }
        // Asked before the dialog opens, while the name still matches the records in the map.
        if (IsWmsServerUsed() && !AskWarning(s_ThereAreOpenConnectionsToLayersOfThisWms)) return;
        bool ok = false;
        {
            TWmsWorking working;
            ok = WmsServerDlg().Command(s, stEditServerProperties);
        }
        if (!ok) return;
        TWmsWmts::SaveToIni();
        if (s.Name != oldName) {
            // The server has been saved before the entry with the old name is deleted, so an
            // exception while saving does not cost both. The maps' records follow last.
            TWmsWmts::DeleteIni(oldName);
            UpdateServiceNameInBackgroundMap(oldName, s.Name);
        }
        RefreshServerList();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("EditBtnClick"), QStringLiteral("\n") + ExceptionText(e));
    }
}

void TWmsDlg::RemoveBtnClick() {
    try {
        const int index = WmsServerListB->currentRow();
        if (index < 0 || index >= int(WmsWmts.ServiceList.size())) return;
        // Set directly because IsWmsServerUsed judges the active server.
        WmsWmts.ActServer = WmsWmts.ServiceList[size_t(index)].get();
        if (IsWmsServerUsed() && !AskWarning(s_ThereAreOpenConnectionsToLayersOfThisWms)) return;
        // Copied, because the name is still needed while the server is being removed.
        const QString name = WmsWmts.ServiceList[size_t(index)]->Name;
        // The pointer must be gone before erase destroys the server it points to.
        WmsWmts.ActServer = nullptr;
        TWmsWmts::DeleteIni(name);
        WmsWmts.ServiceList.erase(WmsWmts.ServiceList.begin() + index);
        // The entry now at the same place becomes the selection, or none.
        ServerIndex = index;
        // Limits the index. Of three servers, removing number 1 selects the one that was number 2;
        // removing number 2 leaves two, so the index becomes -1.
        RefreshServerList();
        WmsLayerGrid->setRowCount(0);
        // Fills the grid for the server now selected; without one it stays empty.
        if (ServerIndex >= 0) WmsServerListBClick();
        UpdateEnable();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("RemoveBtnClick"), ExceptionText(e));
    }
}

// Checks the input and then adds the chosen layer in one of three ways: online, offline for the
// current view, or offline for a typed extent. The values are gathered once and go to the WMS or
// WMTS routine. A refused input returns before anything is added.
void TWmsDlg::AddLayerBtnClick() {
    try {
        // The renewal of an online map may have made another server active.
        if (ServerIndex < 0 || ServerIndex >= int32_t(WmsWmts.ServiceList.size())) return;
        WmsWmts.ActServer = WmsWmts.ServiceList[size_t(ServerIndex)].get();
        TWmsServer& s = *WmsWmts.ActServer;
        const int32_t row = CurrentLayerRow();
        if (row < 0 || !CurrentKmd || !CurrentKmd->View) return;
        // Brings the view's real-world area up to date before it is used for the layer and stored
        // at the end.
        if (ActiveWorkAreaHook) CurrentKmd->View->SetActViewAsRectangle(false);
        const bool online = LayerAsWmsOnlineRb->isChecked();
        const bool userExtent = LayerUserDefinedExtentAsBackgroundMapOfflineRb->isChecked();
        // Online images go to a temporary folder of the server. The folder is made again if it was
        // never made or has disappeared since.
        if (online && (s.TemporaryFolder.isEmpty() || !QFileInfo(s.TemporaryFolder).isDir())) s.MakeTemporaryFolder();
        const QString offline = WmsMap::GetOfflinePath(*CurrentKmd);
        const QString format = WmsLayerImageFormatB->currentText();
        // A decimal comma is accepted: "0,25" is read as 0.25. Text that is no number gives 0,
        // which is refused below for a user-defined extent.
        double resolution = ResolutionB->text().trimmed().replace(u',', u'.').toDouble();
        TIntRect extent;
        if (userExtent) {
            // The four reads come before the comparisons, so these see only values read
            // successfully. Equal limits are refused too, as an extent from 500 to 500 has no
            // area.
            if (!WmsDlgReadInt(ExtentMinimumEastingE, extent.x1) || !WmsDlgReadInt(ExtentMinimumNorthingE, extent.y1) ||
                !WmsDlgReadInt(ExtentMaximumEastingE, extent.x2) || !WmsDlgReadInt(ExtentMaximumNorthingE, extent.y2) ||
                extent.x2 <= extent.x1 || extent.y2 <= extent.y1) {
                ErrorMessage(s_InvalidValue + QStringLiteral(": ") + s_MinimumEasting + QStringLiteral(" … ") +
                                 s_MaximumNorthing, QString(), 1304);
                return;
            }
            // Written as a negation so that a value that is not a number is refused along with 0
            // and negative ones.
            if (!(resolution > 0)) {
                ErrorMessage(s_InvalidValue + QStringLiteral(": ") + s_Resolution, ResolutionB->text(), 1304);
                return;
            }
        }
        if (!online && offline.isEmpty()) {
            // A map without a file and without a chosen folder has no place for the images.
            ErrorMessage(s_InvalidValue + QStringLiteral(": ") + s_OfflineFolder, QString(), 1304);
            return;
        }
        if (s.serviceType == stWMS) {
            WmsMap::TAddOptions o;
            o.LayerIndex = row;
            o.Format = format;
            o.Kind = online ? WmsMap::akOnline : userExtent ? WmsMap::akUserExtent : WmsMap::akCurrentView;
            o.Folder = online ? s.TemporaryFolder : offline;
            o.Resolution = resolution;
            o.Extent = extent;
            WmsMap::AddWmsLayerAsBackgroundMap(o);
        } else {
            // The former choice is cleared first, so that a negative index further down really
            // means that no set fits this layer. The layer comes next because its links are read
            // through ActLayer.
            s.Wmts.SetActTileMatrixSet(-1);
            s.Wmts.SetActLayer(row);
            const int32_t epsg = WmsMap::MapEpsgCode(CurrentKmd);
            int32_t candidate = -1;
            for (size_t i = 0; i < s.Wmts.TileMatrixSets.size(); ++i) {
                const TTileMatrixSet& set = s.Wmts.TileMatrixSets[i];
                // A code of 0 stands for none. Without this test a map without a code would match
                // every set without one.
                if (set.SupportedCRS == 0 || set.SupportedCRS != epsg) continue;
                for (const TTileMatrixSetLink& link : s.Wmts.ActLayer.TileMatrixSetLink)
                    if (link.TileMatrixSetIdentifier == set.Identifier) candidate = int32_t(i);
            }
            // Sets are activated by identifier: the first set with the candidate's identifier is
            // taken. If several sets fit the map, the loop above has kept the last of them.
            if (candidate >= 0)
                for (size_t i = 0; i < s.Wmts.TileMatrixSets.size(); ++i)
                    if (s.Wmts.TileMatrixSets[i].Identifier == s.Wmts.TileMatrixSets[size_t(candidate)].Identifier) {
                        s.Wmts.SetActTileMatrixSet(int32_t(i));
                        break;
                    }
            if (s.Wmts.TileMatrixSetIndex < 0) {
                // An ordinary limit of the server, not a fault: say which systems
                // it offers the layer in and which one the map has.
                QStringList offered;
                for (const TTileMatrixSetLink& link : s.Wmts.ActLayer.TileMatrixSetLink)
                    for (const TTileMatrixSet& set : s.Wmts.TileMatrixSets)
                        if (set.Identifier == link.TileMatrixSetIdentifier && set.SupportedCRS != 0) {
                            const QString code = QStringLiteral("EPSG:") + QString::number(set.SupportedCRS);
                            // Several sets may share a coordinate system; each code is named once
                            // in the message.
                            if (!offered.contains(code))
                                offered << code;
                        }
                const QString map = epsg != 0 ? QStringLiteral("EPSG:") + QString::number(epsg)
                                              : QStringLiteral("none with an EPSG code");
                ErrorMessage(s_ThisWmsDoesNotSupportTheCoordinateSystem + QLatin1Char(' ') +
                                 QStringLiteral("The layer is offered in %1; the map's coordinate system is %2. Its tiles "
                                                "can be placed only in the map's own coordinate system.")
                                     .arg(offered.isEmpty() ? QStringLiteral("no coordinate system with an EPSG code")
                                                            : offered.join(QStringLiteral(", ")),
                                          map),
                             QString(), 1304);
                return;
            }
            WmtsTiles::TWmtsAddOptions o;
            o.Format = format;
            o.Resolution = resolution;
            o.Extent = extent;
            QString record;
            WmtsTiles::AddOrUpdateWmtsLayerAsBackgroundMap(
                online ? WmtsTiles::bmtOnline : userExtent ? WmtsTiles::bmtUserDefinied : WmtsTiles::bmtCurrentView, true,
                online ? s.TemporaryFolder : offline, record, &o);
        }
        // Remembers the area for which the layer was just added. The document and its view are
        // tested again because the add lies in between. A refused input leaves the former area in
        // place.
        if (CurrentKmd && CurrentKmd->View) CurrentKmd->View->LastWmsDrawingAreaRealWorld = CurrentKmd->View->DrawingAreaRealWorld;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("AddLayerBtnClick"), ExceptionText(e));
    }
}

void TWmsDlg::WmsOfflineFolderBtnClick() {
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !ChooseFolder) return;
        QString folder;
        // The dialog starts in the folder in use. Cancelling it or getting an empty name changes
        // nothing.
        if (!ChooseFolder(WmsMap::GetOfflinePath(*kmd), folder) || folder.isEmpty()) return;
        // The stored folder ends in a slash, so "/maps/wms" becomes "/maps/wms/".
        if (!folder.endsWith(u'/')) folder += u'/';
        WmsOfflineFolderE->setText(folder);
        WmsMap::SetOfflineFolder(*kmd, folder);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("WmsOfflineFolderBtnClick"), ExceptionText(e));
    }
}

// Forgets the chosen folder for this map; nothing on the disk is deleted. The field then shows the
// path that GetOfflinePath gives without a choice, which may be empty.
void TWmsDlg::WmsOfflineFolderDeleteBtnClick() {
    TKmd* kmd = CurrentKmd;
    if (!kmd) return;
    WmsOfflineFolderE->clear();
    WmsMap::SetOfflineFolder(*kmd, QString());
    WmsOfflineFolderE->setText(WmsMap::GetOfflinePath(*kmd));
}

void TWmsDlg::SetExtentToCurrentViewBtnClick() {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->View) return;
    // The area as the window shows it now: the coordinate system may have
    // been chosen since the last paint.
    if (ActiveWorkAreaHook) kmd->View->SetActViewAsRectangle(false);
    const LRect& v = kmd->View->DrawingAreaRealWorld;
    // The fields take x1, y1 as the minimum and x2, y2 as the maximum, the same order in which
    // AddLayerBtnClick reads them back.
    ExtentMinimumEastingE->setText(WmsDlgIntText(v.x1));
    ExtentMinimumNorthingE->setText(WmsDlgIntText(v.y1));
    ExtentMaximumEastingE->setText(WmsDlgIntText(v.x2));
    ExtentMaximumNorthingE->setText(WmsDlgIntText(v.y2));
}

void TWmsDlg::SetUrlLabel(const QString& url) {
    WmsUrlL->setText(url);
    // The tool tip shows the whole address when the label is too short for it.
    WmsUrlL->setToolTip(url);
}

void TWmsDlg::WmsUrlLClick() {
    const QString text = WmsUrlL->text();
    // Strict parsing refuses malformed text instead of repairing it. An empty label gives an
    // invalid address, so a click on it does nothing.
    const QUrl url(text, QUrl::StrictMode);
    // Only web addresses are handed to the desktop.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return;
    QString error;
    if (!Platform::OpenWithAssociatedProgram(text, error)) ErrorMessage(error, text, 0);
}

void TWmsDlg::DnsIpEChange() {
    // The setting and the value the requests use are changed together, with each character typed.
    WmsDns = DnsIpE->text();
    WmsHttp::DnsServer = WmsDns;
}

void TWmsDlg::closeEvent(QCloseEvent* event) {
    WmsDns = DnsIpE->text();
    // The result list is a separate window and is hidden explicitly with this one.
    WmsSearchLb->hide();
    // Puts back the shortcuts that changeEvent removes while the window is active, without waiting
    // for a change of activation.
    ShortCut::SetCutCopyPasteShortCuts();
    TOForm::closeEvent(event);
}

// While this window is active the program's cut, copy and paste shortcuts are off, which leaves
// the keys to the edit fields here. They return as soon as another window becomes active.
void TWmsDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) ShortCut::DeleteCutCopyPasteShortCuts();
        else ShortCut::SetCutCopyPasteShortCuts();
    }
    TOForm::changeEvent(event);
}

// Turns the release of a mouse button on the address label into a click and consumes the event.
// Everything else goes on to the base class.
bool TWmsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == WmsUrlL && event->type() == QEvent::MouseButtonRelease) {
        WmsUrlLClick();
        return true;
    }
    return TOForm::eventFilter(watched, event);
}

TWmsDlg& WmsDlg() { return MessageDialogs::Instance<TWmsDlg>(); }

// Registers the menu command and the hooks through which the request code talks to the window. The
// window hooks use ShownWmsDlg and not WmsDlg(), so they do nothing while no window has been
// shown.
void InstallWmsDlg() {
    FeatureMenus::Routines()[QStringLiteral("TWmsDlg.Command")] = [](const QVariantList&) { WmsDlg().Command(); };
    WmsHttp::ShowUrlHook = [](const QString& url) {
        if (TWmsDlg* d = ShownWmsDlg) {
            d->WmsUrlL->setText(url);
            d->WmsUrlL->setToolTip(url);
        }
    };
    WmsHttp::ShowDnsPanelHook = [] {
        if (TWmsDlg* d = ShownWmsDlg) d->DnsPanel->show();
    };
    WmsMap::ScaleRangeWarningHook = [](const QString& text) {
        // The warning is written only into a visible window; a hidden one would show it at its
        // next opening, when it no longer applies.
        if (TWmsDlg* d = ShownWmsDlg; d && d->isVisible()) d->ScaleRangeErrorL->setText(text);
    };
    // The result decides whether the download goes on: true for OK, with the number of missing
    // tiles in the question.
    WmtsTiles::AskManyTilesHook = [](int32_t missing) {
        return AskOkCancel(s_DownloadTiles + QStringLiteral(": %1").arg(missing), QString(), 1304) == Platform::IDOK;
    };
    // Makes the stored DNS server effective from the start, before the window has been shown.
    WmsHttp::DnsServer = WmsDns;
}

void UninstallWmsDlg() {
    FeatureMenus::Routines().erase(QStringLiteral("TWmsDlg.Command"));
    // An empty function marks a hook as not set. All four are cleared, so the request code keeps
    // no way into this window's code.
    WmsHttp::ShowUrlHook = nullptr;
    WmsHttp::ShowDnsPanelHook = nullptr;
    WmsMap::ScaleRangeWarningHook = nullptr;
    WmtsTiles::AskManyTilesHook = nullptr;
}
