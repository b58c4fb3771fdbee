// WmsServerDlg.cpp — a WMS or WMTS server's properties and its tile cache.
#include "background/ui/WmsServerDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "forms/FormButtons.h"
#include "forms/FormLoading.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformShell.h"
#include "shell/ShortCut.h"

namespace {

// Swallows the typed characters that allowed() refuses; pasting is not typing.
class TKeyFilter : public QObject {
public:
    // The filter is a child of the parent passed in, so Qt deletes it with the dialog. It keeps
    // nothing about the edit it watches, which lets one filter serve several edits.
    TKeyFilter(QObject* parent, bool (*allowed)(QChar)) : QObject(parent), Allowed(allowed) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Only a single printable character without Ctrl is tested, so Backspace, Return and
            // Ctrl+V still reach the edit. Typing "_" in the name meets all four conditions and is
            // swallowed; "-" passes on.
            if (text.size() == 1 && text[0].isPrint() && !(key->modifiers() & Qt::ControlModifier) && !Allowed(text[0]))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool (*Allowed)(QChar);
};

// The name becomes a file name.
bool NameCharacter(QChar c) {
    // Plain ASCII ranges rather than isLetter(), so an accented letter, a dot or a path separator
    // cannot be typed.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u'-';
}
bool UrlCharacter(QChar c) { return c != u' '; }

}  // namespace

TWmsServerDlg::TWmsServerDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("WmsServerDlg"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    WmsServerNameL = new QLabel(this);
    WmsServerNameE = new QLineEdit(this);
    WmsServerUrlL = new QLabel(this);
    WmsServerUrlE = new QLineEdit(this);
    TokenServerUrlL = new QLabel(this);
    WmsTokenServerUrlE = new QLineEdit(this);
    KeyL = new QLabel(this);
    WmsTokenServerKeyE = new QLineEdit(this);
    WmsServerVersionL = new QLabel(this);
    WmsServerVersionB = new QComboBox(this);
    WmsServerLoginL = new QLabel(this);
    WmsServerLoginE = new QLineEdit(this);
    WmsServerPwdL = new QLabel(this);
    WmsServerPwdE = new QLineEdit(this);
    WmsServerPwdE->setEchoMode(QLineEdit::Password);
    ServiceL = new QLabel(this);
    ServiceTypeB = new QComboBox(this);
    ServiceTypeB->addItems({QStringLiteral("WMS"), QStringLiteral("WMTS")});
    WmtsMemoryCacheGb = new QGroupBox(this);
    WmtsNumberOfTilesL = new QLabel(WmtsMemoryCacheGb);
    WmtsNumberOfTilesE = new QLabel(WmtsMemoryCacheGb);
    WmtsMemoryCacheSizeL = new QLabel(WmtsMemoryCacheGb);
    WmtsMemoryCacheSizeE = new QLabel(WmtsMemoryCacheGb);
    WmtsFolderL = new QLabel(WmtsMemoryCacheGb);
    WmtsFolderE = new QLabel(WmtsMemoryCacheGb);
    WmtsFolderE->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; the dialog watches the label itself and turns a mouse
    // release into WmtsFolderEClick.
    WmtsFolderE->installEventFilter(this);
    WmtsClearBtn = new QPushButton(WmtsMemoryCacheGb);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* grid = new QGridLayout;
    // The table order is the order on screen. In the loop below, row advances only after the field
    // is placed, so a label and its field share a row.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {WmsServerNameL, WmsServerNameE},       {WmsServerUrlL, WmsServerUrlE},
        {TokenServerUrlL, WmsTokenServerUrlE},  {KeyL, WmsTokenServerKeyE},
        {WmsServerVersionL, WmsServerVersionB}, {WmsServerLoginL, WmsServerLoginE},
        {WmsServerPwdL, WmsServerPwdE},         {ServiceL, ServiceTypeB}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    }
    WmsServerUrlE->setMinimumWidth(360);
    auto* cache = new QGridLayout(WmtsMemoryCacheGb);
    cache->addWidget(WmtsNumberOfTilesL, 0, 0);
    cache->addWidget(WmtsNumberOfTilesE, 0, 1);
    cache->addWidget(WmtsMemoryCacheSizeL, 1, 0);
    cache->addWidget(WmtsMemoryCacheSizeE, 1, 1);
    cache->addWidget(WmtsFolderL, 2, 0);
    cache->addWidget(WmtsFolderE, 2, 1);
    cache->addWidget(WmtsClearBtn, 3, 1, Qt::AlignRight);
    cache->setColumnStretch(1, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(WmtsMemoryCacheGb);
    all->addLayout(FormButtons::Row({OkBtn, CancelBtn, HelpBtn}));
    // Keeps the window at its layout's size hint: the user cannot resize it, and it grows when a
    // label such as the folder path gets longer.
    all->setSizeConstraint(QLayout::SetFixedSize);

    WmsServerNameE->installEventFilter(new TKeyFilter(this, NameCharacter));
    auto* urlFilter = new TKeyFilter(this, UrlCharacter);
    WmsServerUrlE->installEventFilter(urlFilter);
    WmsTokenServerUrlE->installEventFilter(urlFilter);

    // OK goes through the overridden done(), so the entries are checked before the dialog can
    // close.
    FormButtons::ConnectOkCancelHelp(this, OkBtn, CancelBtn, HelpBtn, [this] { done(Platform::IDOK); });
    // Connected only after the list was filled and the cache widgets made: adding the first item
    // already changes the index, and the handler uses those widgets.
    QObject::connect(ServiceTypeB, &QComboBox::currentIndexChanged, this, [this] { ServiceTypeBChange(); });
    QObject::connect(WmtsClearBtn, &QPushButton::clicked, this, [this] { WmtsClearBtnClick(); });
    FormLoading::Use(this, FormLoader1, [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); });
}

void TWmsServerDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1304;
    SetFormFontByLanguage(this);
    // Status is kept as a member so that loading the strings again gives the same title that
    // Command set.
    setWindowTitle(Status == stAddServer ? s_AddWms : s_EditWmsProperities);
    WmsServerNameL->setText(s_Name + ":");
    WmsServerUrlL->setText(s_Url + ":");
    TokenServerUrlL->setText(QStringLiteral("Token Server URL: "));
    KeyL->setText(QStringLiteral("Key:"));
    WmsServerVersionL->setText(s_Version + ":");
    WmsServerLoginL->setText(QStringLiteral("Login:"));
    WmsServerPwdL->setText(QStringLiteral("Password:"));
    ServiceL->setText(QStringLiteral("Service:"));
    WmtsMemoryCacheGb->setTitle(s_WMTSMemoryCache);
    WmtsNumberOfTilesL->setText(s_NumberOfTiles + ":");
    WmtsMemoryCacheSizeL->setText(s_MemoryCacheSize + ":");
    WmtsFolderL->setText(s_Folder + ":");
    WmtsClearBtn->setText(s_Clear);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Fills the edits from ws, runs the dialog modally and writes back only on OK; on false ws is
// unchanged. The version and the cache figures do not come from ws but from WmsWmts.ActServer,
// read while the form is being shown.
bool TWmsServerDlg::Command(TWmsServer& ws, TWmsServerStatus status) {
    if (!MapIsOpen) return false;
    // An empty name marks a new server, whatever status says; status only picks the title.
    IsAddingNewService = ws.Name.isEmpty();
    Status = status;
    setWindowTitle(status == stAddServer ? s_AddWms : s_EditWmsProperities);
    {
        // Setting the index would run ServiceTypeBChange, whose work FormShow does anyway. The
        // block ends the silence, so the user's own changes are handled again.
        const QSignalBlocker quiet(ServiceTypeB);
        ServiceTypeB->setCurrentIndex(ws.serviceType == stWMTS ? 1 : 0);
    }
    WmsServerNameE->setText(ws.Name);
    WmsServerUrlE->setText(ws.url);
    WmsServerLoginE->setText(ws.login);
    WmsServerPwdE->setText(ws.pwd);
    WmsTokenServerUrlE->setText(ws.tokenServerUrl);
    WmsTokenServerKeyE->setText(ws.key);
    const int result = ShowModal();
    // Both secrets are copied out before the edits are cleared, and the clearing comes before the
    // result is tested, so Cancel empties them too.
    const QString pwd = WmsServerPwdE->text(), key = WmsTokenServerKeyE->text();
    // The password stays in the dialog no longer than it is shown.
    WmsServerPwdE->clear();
    WmsTokenServerKeyE->clear();
    if (result != Platform::IDOK) return false;
    ws.Name = WmsServerNameE->text().trimmed();
    ws.url = WmsServerUrlE->text().trimmed();
    // Leaves the address ready for query parameters: "host/wms" becomes "host/wms?", while
    // "host/wms?map=a" stays as it is. The text cannot be empty here, since FormCloseQuery refused
    // that.
    if (!ws.url.contains(QLatin1String("Service=WMS")) && !ws.url.contains(u'?')) ws.url += u'?';
    ws.version = WmsServerVersionB->currentText();
    ws.login = WmsServerLoginE->text();
    ws.pwd = pwd;
    ws.tokenServerUrl = WmsTokenServerUrlE->text();
    ws.key = key;
    ws.serviceType = ServiceTypeB->currentIndex() == 1 ? stWMTS : stWMS;
    return true;
}

// The service type must already be set, because all three calls depend on it. The shortcuts
// removed here are put back in done().
void TWmsServerDlg::FormShow() {
    EnableWmtsCacheControls();
    FillVersionList();
    ShowWmtsCacheInfo();
    ShortCut::DeleteCutCopyPasteShortCuts();
}

void TWmsServerDlg::ServiceTypeBChange() {
    EnableWmtsCacheControls();
    FillVersionList();
    ShowWmtsCacheInfo();
}

void TWmsServerDlg::EnableWmtsCacheControls() {
    WmtsMemoryCacheGb->setEnabled(!IsAddingNewService && ServiceTypeB->currentIndex() == 1);
}

void TWmsServerDlg::FillVersionList() {
    WmsServerVersionB->clear();
    const bool wmts = ServiceTypeB->currentIndex() == 1;
    if (wmts) WmsServerVersionB->addItem(QStringLiteral("1.0.0"));
    else WmsServerVersionB->addItems({QStringLiteral("1.1.1"), QStringLiteral("1.3.0")});
    const TWmsServer* act = WmsWmts.ActServer;
    // The stored version counts only while the box shows the server's own service type; otherwise
    // the last, highest entry is taken. A WMS server stored with "1.1.0" gets -1 from findText, so
    // nothing is selected and FormCloseQuery holds OK back until a version is picked.
    if (act && !act->version.isEmpty() && (act->serviceType == stWMTS) == wmts)
        WmsServerVersionB->setCurrentIndex(WmsServerVersionB->findText(act->version));
    else
        WmsServerVersionB->setCurrentIndex(WmsServerVersionB->count() - 1);
    WmsServerVersionB->setEnabled(WmsServerVersionB->count() > 1);
}

// The labels are emptied first, so an early return leaves no figures from an earlier server, and
// the empty folder text makes a click on it do nothing.
void TWmsServerDlg::ShowWmtsCacheInfo() {
    WmtsNumberOfTilesE->clear();
    WmtsMemoryCacheSizeE->clear();
    WmtsFolderE->clear();
    TWmsServer* act = WmsWmts.ActServer;
    // This tests the stored service type, not the one chosen in the box.
    if (IsAddingNewService || !act || act->serviceType != stWMTS) return;
    if (act->TemporaryFolder.isEmpty()) act->MakeTemporaryFolder();
    WmtsFolderE->setText(act->TemporaryFolder);
    WmtsNumberOfTilesE->setText(QString::number(TWmts::GetNumberOfTilesInMemoryCache()));
    // Bytes to MB by 1024 × 1024: 5242880 bytes show as "5.00 MB".
    WmtsMemoryCacheSizeE->setText(QString::number(double(TWmts::GetMemoryCacheSizeInByte()) / 1048576.0, 'f', 2) +
                                  QStringLiteral(" MB"));
}

void TWmsServerDlg::WmtsClearBtnClick() {
    TWmts::ClearMemoryCache();
    // Reads the figures again so the labels show the state after clearing.
    ShowWmtsCacheInfo();
}

void TWmsServerDlg::WmtsFolderEClick() {
    const QString folder = WmtsFolderE->text();
    if (folder.isEmpty()) return;
    QString error;
    if (!Platform::OpenWithAssociatedProgram(folder, error)) ErrorMessage(error, folder, 0);
}

// Stops at the first bad entry, names it by its label and moves the focus there. Texts are trimmed
// as Command trims them, so a name of blanks is refused.
bool TWmsServerDlg::FormCloseQuery() {
    const std::pair<QLineEdit*, QLabel*> required[] = {{WmsServerNameE, WmsServerNameL}, {WmsServerUrlE, WmsServerUrlL}};
    for (const auto& [edit, label] : required)
        if (edit->text().trimmed().isEmpty()) {
            ErrorMessage(s_InvalidValue + QStringLiteral(": ") + label->text(), QString(), 0);
            edit->setFocus();
            return false;
        }
    // A server needs one of the listed versions.
    if (WmsServerVersionB->currentIndex() < 0) {
        ErrorMessage(s_InvalidValue + QStringLiteral(": ") + WmsServerVersionL->text(), QString(), 0);
        WmsServerVersionB->setFocus();
        return false;
    }
    return true;
}

void TWmsServerDlg::done(int result) {
    // A refused OK returns before the shortcuts are restored, as the dialog stays open and its
    // edits still need them off. Other results skip the check, so Cancel works with empty fields.
    if (result == Platform::IDOK && !FormCloseQuery()) return;
    ShortCut::SetCutCopyPasteShortCuts();
    TOForm::done(result);
}

bool TWmsServerDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == WmtsFolderE && event->type() == QEvent::MouseButtonRelease) {
        WmtsFolderEClick();
        return true;
    }
    return TOForm::eventFilter(watched, event);
}

// The same dialog serves every call, so entries would linger from the last showing if Command did
// not refill the edits.
TWmsServerDlg& WmsServerDlg() { return MessageDialogs::Instance<TWmsServerDlg>(); }
