/*
 * Uploads the courses and map of the open course setting project to Livelox. Command checks the
 * preconditions, obtains an access token and shows the dialog; FormShow fills the fields from the
 * shared LiveloxData(), and CheckData writes them back. The user first runs a check, which
 * prepares the files in a temporary folder, and then the upload, which sends them and asks the
 * service for its validation result. SetStatus holds the two steps together, because it alone
 * decides when the upload button, the event options and the event link are enabled. Install makes
 * the dialog reachable through the routine table.
 */
#include "online/ui/CsUploadToLivelox.h"

#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooSystemDlg.h"
#include "course/Cs.h"
#include "course/ui/CsBoxDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "online/CsCommunicationApiLivelox.h"
#include "online/CsLiveloxPrepareData.h"
#include "online/CsLiveloxSys.h"
#include "online/Homepage.h"
#include "online/ui/CsLiveloxAuthorization.h"
#include "platform/PlatformMessages.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"

namespace {

const char* const CommandRoutine = "TUploadToLiveloxDlg.Command";

// Qt keeps override cursors on a stack, so each one set needs exactly one restore. Doing this in
// the destructor covers early returns and exceptions as well.
struct TBusy {
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
};

QLineEdit* ReadOnlyEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

// Read-only state and background change together. Grey takes the edit's own window colour; going
// back takes the base colour from the application palette, because the edit's own base colour may
// already have been overwritten.
void SetGrey(QLineEdit* e, bool grey) {
    e->setReadOnly(grey);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, grey ? e->palette().color(QPalette::Window) : QApplication::palette().color(QPalette::Base));
    e->setPalette(p);
}

// An invalid time, as Command sets before it asks for the event, gives an empty field.
QString TimeText(const QDateTime& t) {
    return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : QString();
}

}

TUploadToLiveloxDlg::TUploadToLiveloxDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("UploadToLiveloxDlg"));
    LiveloxL = new QLabel(this);
    LiveloxL->setWordWrap(true);
    EventInformationGb = new QGroupBox(this);
    auto* info = new QGridLayout(EventInformationGb);
    // Takes the member pointers by reference and so sets them while building the row. The edit
    // spans columns 1 and 2, because the scale row below puts its "1:" label into column 1 and its
    // edit into column 2.
    auto row = [&](int r, QLabel*& label, QLineEdit*& edit, QLineEdit* made) {
        label = new QLabel(EventInformationGb);
        edit = made;
        info->addWidget(label, r, 0);
        info->addWidget(edit, r, 1, 1, 2);
    };
    row(0, EventIdL, EventIdE, ReadOnlyEdit(EventInformationGb));
    SetGrey(EventIdE, true);
    row(1, EventNameL, EventNameE, new QLineEdit(EventInformationGb));
    row(2, MapNameL, MapNameE, new QLineEdit(EventInformationGb));
    MapScaleL = new QLabel(EventInformationGb);
    Label5 = new QLabel(QStringLiteral("1:"), EventInformationGb);
    MapScaleE = ReadOnlyEdit(EventInformationGb);
    info->addWidget(MapScaleL, 3, 0);
    info->addWidget(Label5, 3, 1);
    info->addWidget(MapScaleE, 3, 2);
    row(4, StartTimeL, StartTimeE, ReadOnlyEdit(EventInformationGb));
    row(5, EndTimeL, EndTimeE, ReadOnlyEdit(EventInformationGb));
    row(6, PublicationTimeL, PublicationTimeE, ReadOnlyEdit(EventInformationGb));
    row(7, OrganisingClubsL, OrganisingClubsE, ReadOnlyEdit(EventInformationGb));

    SettingsGb = new QGroupBox(this);
    auto* settings = new QFormLayout(SettingsGb);
    MapResolutionL = new QLabel(SettingsGb);
    ResolutionDpiCb = new QComboBox(SettingsGb);
    settings->addRow(MapResolutionL, ResolutionDpiCb);
    RememberMeCb = new QCheckBox(SettingsGb);
    RememberMeCb->setChecked(true);
    RememberMeCb->setToolTip(QStringLiteral("Uncheck to logout when closing this dialog"));
    settings->addRow(RememberMeCb);

    ExportToLiveloxGb = new QGroupBox(this);
    auto* exp = new QGridLayout(ExportToLiveloxGb);
    CheckBtn = new QPushButton(ExportToLiveloxGb);
    UploadBtn = new QPushButton(ExportToLiveloxGb);
    StatusE = new QLabel(ExportToLiveloxGb);
    MapPreviewL = new QLabel(ExportToLiveloxGb);
    MapPreviewImage = new QLabel(ExportToLiveloxGb);
    MapPreviewImage->setFixedSize(220, 160);
    MapPreviewImage->setAlignment(Qt::AlignCenter);
    MapPreviewImage->setFrameShape(QFrame::StyledPanel);
    // A QLabel has no clicked signal, so eventFilter turns mouse releases on this label and on the
    // event link into clicks.
    MapPreviewImage->installEventFilter(this);
    EventOptionRg = new QGroupBox(ExportToLiveloxGb);
    auto* options = new QVBoxLayout(EventOptionRg);
    CreateNewEventRb = new QRadioButton(EventOptionRg);
    UpdateExistingEventRb = new QRadioButton(EventOptionRg);
    options->addWidget(CreateNewEventRb);
    options->addWidget(UpdateExistingEventRb);
    CreateNewEventRb->setChecked(true);
    OpenEventInLiveloxL = new QLabel(ExportToLiveloxGb);
    OpenEventInLiveloxL->setCursor(Qt::PointingHandCursor);
    OpenEventInLiveloxL->setToolTip(Livelox::WebSiteUrl);
    OpenEventInLiveloxL->installEventFilter(this);
    exp->addWidget(CheckBtn, 0, 0);
    exp->addWidget(UploadBtn, 0, 1);
    exp->addWidget(StatusE, 1, 0, 1, 2);
    exp->addWidget(EventOptionRg, 2, 0, 1, 2);
    exp->addWidget(OpenEventInLiveloxL, 3, 0, 1, 2);
    exp->addWidget(MapPreviewL, 0, 2);
    exp->addWidget(MapPreviewImage, 1, 2, 3, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("Testing"), this);
    auto* testing = new QVBoxLayout(GroupBox1);
    Label4 = new QLabel(QStringLiteral("<a href=\"#\">Temp file folder</a>"), GroupBox1);
    TestingMemo = new QPlainTextEdit(GroupBox1);
    TestingMemo->setReadOnly(true);
    testing->addWidget(Label4);
    testing->addWidget(TestingMemo);
    // The group starts hidden, but AddTestingLine fills its memo all the same.
    GroupBox1->hide();

    CloseBtn = new QPushButton(this);
    CloseBtn->setDefault(true);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row({CloseBtn, HelpBtn});

    auto* all = new QVBoxLayout(this);
    all->addWidget(LiveloxL);
    all->addWidget(EventInformationGb);
    all->addWidget(SettingsGb);
    all->addWidget(ExportToLiveloxGb);
    all->addWidget(GroupBox1);
    all->addLayout(buttons);

    QObject::connect(CheckBtn, &QPushButton::clicked, this, [this] { CheckBtnClick(); });
    QObject::connect(UploadBtn, &QPushButton::clicked, this, [this] { UploadBtnClick(); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    QObject::connect(Label4, &QLabel::linkActivated, this, [this] { Label4Click(); });
    // Editing an event field asks for a new check.
    for (QLineEdit* e : {EventNameE, MapNameE, StartTimeE, EndTimeE, PublicationTimeE, OrganisingClubsE}) {
        // textEdited fires for typing only, not for setText, so filling the fields in FormShow or
        // Command doesn't pass through here. A change after a successful check goes back to status
        // 0 and disables the upload until the data is checked again.
        QObject::connect(e, &QLineEdit::textEdited, this, [this] {
            if (Status != 0)
                SetStatus(0);
        });
    }
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TUploadToLiveloxDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = Livelox::HelpContext;
    setWindowTitle(s_UploadToLivelox);
    LiveloxL->setText(s_LiveloxText);
    EventInformationGb->setTitle(s_EventInformation);
    EventIdL->setText(s_EventId + u':');
    EventNameL->setText(s_Name + u':');
    MapNameL->setText(s_MapName + u':');
    MapScaleL->setText(s_MapScale + u':');
    StartTimeL->setText(s_StartTime + u':');
    EndTimeL->setText(s_EndTime + u':');
    PublicationTimeL->setText(s_PublicationTime + u':');
    OrganisingClubsL->setText(s_OrganisingClubs + u':');
    SettingsGb->setTitle(s_Settings);
    MapResolutionL->setText(s_MapResolution + u':');
    RememberMeCb->setText(s_RememberMe);
    ExportToLiveloxGb->setTitle(s_ExportToLivelox);
    CheckBtn->setText(s_Check);
    UploadBtn->setText(s_Upload);
    MapPreviewL->setText(s_MapPreview + u':');
    EventOptionRg->setTitle(s_Option);
    CreateNewEventRb->setText(s_CreateNewEvent);
    UpdateExistingEventRb->setText(s_UpdateExistingEvent);
    // The text is escaped because the label shows it as HTML; a translation containing & or <
    // would otherwise be read as markup.
    OpenEventInLiveloxL->setText(QStringLiteral("<u>") + s_OpenEventInLivelox.toHtmlEscaped() + QStringLiteral("</u>"));
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// The order matters: each pointer is tested before it is followed. Once this returns true, Command
// can use CurrentKmd and its Cs without a further null test.
bool TUploadToLiveloxDlg::IsFunctionEnabled() {
    return MapIsOpen && CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting;
}

// Codes used here: 0 not checked, 1 checking, 2 check failed, 3 check passed, 5 validation errors,
// 6 validation warnings, 7 uploading, 8 uploaded, 9 upload failed. Everything is disabled first
// and a case enables what its state permits, so a new code starts with no action available. Only 3
// enables the upload button and only 8 the event link.
void TUploadToLiveloxDlg::SetStatus(int32_t n) {
    TLivelox& l = LiveloxData();
    Status = n;
    UploadBtn->setEnabled(false);
    OpenEventInLiveloxL->setEnabled(false);
    EventOptionRg->setEnabled(false);
    // Without an event id there is nothing to update, so the choice falls back to creating an
    // event.
    if (l.EventId.isEmpty())
        CreateNewEventRb->setChecked(true);
    struct TRow { const char* colour; bool bold; QString text; };
    // A code without a case of its own, such as 0, keeps this grey row.
    TRow row{"grey", false, s_StatusNotChecked};
    switch (n) {
    case 1: row = {"black", false, s_Checking + QStringLiteral("...")}; break;
    case 2: row = {"red", true, s_CheckFailed}; break;
    case 3:
        row = {"green", true, s_CheckSuccessfully};
        UploadBtn->setEnabled(true);
        EventOptionRg->setEnabled(!l.EventId.isEmpty());
        break;
    case 5: row = {"red", true, s_LiveloxValidationErrors}; break;
    case 6:
        row = {"#ff8c00", true, s_LiveloxValidationWarnings};
        EventOptionRg->setEnabled(!l.EventId.isEmpty());
        break;
    case 7: row = {"#ff8c00", true, s_Uploading + QStringLiteral("...")}; break;
    case 8:
        row = {"green", true, s_UploadSuccessfully};
        OpenEventInLiveloxL->setEnabled(true);
        break;
    case 9: row = {"red", true, s_UploadFailed}; break;
    default: break;
    }
    StatusE->setText(row.text);
    StatusE->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;")
                               .arg(QLatin1String(row.colour), row.bold ? QStringLiteral("bold") : QStringLiteral("normal")));
}

void TUploadToLiveloxDlg::AddTestingLine(const QString& text) {
    TestingMemo->appendPlainText(text);
    TestingMemo->repaint();
}

// Offers four steps that depend on the map scale: above 5000 they are 143, 286, 429 and 572 dpi,
// otherwise 127, 254, 381 and 508. The dpi value is stored as item data, from where CheckData
// reads it.
void TUploadToLiveloxDlg::FillResolutions(int32_t mapScale, int32_t selectedDpi) {
    ResolutionDpiCb->clear();
    const bool large = mapScale > 5000;
    const QString texts[] = {s_LowQuality, s_MediumQuality, s_HighQuality, s_VeryHighQuality};
    for (int i = 0; i < 4; ++i) {
        const int value = (large ? 143 : 127) * (i + 1);
        ResolutionDpiCb->addItem(texts[i] + QStringLiteral(" (%1 dpi)").arg(value), value);
    }
    // Medium is the fallback when the wanted value isn't in the list. With a scale of 10000 and a
    // stored 254, for example, findData returns -1 and 286 dpi stays selected.
    ResolutionDpiCb->setCurrentIndex(1);
    const int found = ResolutionDpiCb->findData(selectedDpi);
    if (found >= 0)
        ResolutionDpiCb->setCurrentIndex(found);
}

// With an event id present the name becomes read-only; without one it can be edited. Called on
// showing and again after an upload, since the id in LiveloxData() can differ by then.
void TUploadToLiveloxDlg::ShowEventId() {
    EventIdE->setText(LiveloxData().EventId);
    SetGrey(EventNameE, !EventIdE->text().isEmpty());
}

void TUploadToLiveloxDlg::ClearPreview() {
    MapPreviewImage->clear();
    MapPreviewImage->setCursor(Qt::ArrowCursor);
}

void TUploadToLiveloxDlg::FormShow() {
    try {
        TLivelox& l = LiveloxData();
        TKmd* kmd = CurrentKmd;
        l.TemporaryPath = Config::GetUniqueZelkTemporaryPathSubfolderName(QStringLiteral("_LiveloxUpload"));
        // File names are appended directly to this path later, as in TemporaryPath + "map.png", so
        // it has to end with a slash.
        if (!l.TemporaryPath.endsWith(u'/'))
            l.TemporaryPath += u'/';
        LRect extent{};
        // An L field in the print parameters selects the print area, given in millimetres, as the
        // export extent; sides that are missing count as -10 or 10. Without L the extent of the
        // background maps is used, and without a project it stays all zero.
        if (kmd && HasField(kmd->PrintPar, u'L')) {
            extent = LRect{Mm2Zelk(GetFloatField(kmd->PrintPar, u'L', -10)), Mm2Zelk(GetFloatField(kmd->PrintPar, u'B', -10)),
                           Mm2Zelk(GetFloatField(kmd->PrintPar, u'R', 10)), Mm2Zelk(GetFloatField(kmd->PrintPar, u'T', 10))};
        } else if (kmd) {
            BackgroundMapOptions::BackgroundMapExtent(*kmd, extent);
        }
        // The sides may be stored in reverse order. With x1 = 50 and x2 = 20 the swap gives 20 and
        // 50, so x1 <= x2 and y1 <= y2 hold for ExportExtent.
        if (extent.x1 > extent.x2)
            std::swap(extent.x1, extent.x2);
        if (extent.y1 > extent.y2)
            std::swap(extent.y1, extent.y2);
        l.ExportExtent = extent;
        SetStatus(0);
        CheckBtn->setFocus();
        ClearPreview();
        TestingMemo->clear();
        ShowEventId();
        // A name already held in LiveloxData() wins over the one from the course setting options.
        EventNameE->setText(!l.EventName.isEmpty() ? l.EventName
                                                   : (kmd && kmd->Cs ? GetStrField(kmd->Cs->OptionsPs, u'e') : QString()));
        if (!l.MapName.isEmpty()) {
            MapNameE->setText(l.MapName);
        } else if (kmd && kmd->Bm) {
            const TNumStringList& maps = kmd->Bm->BackgroundMapList;
            // The first background map that IsKmdBackgroundMap accepts gives the name.
            // completeBaseName removes just the last suffix, so "Forest.v2.abc" becomes
            // "Forest.v2".
            for (int i = 0; i < maps.Count(); ++i)
                if (BackgroundMapOptions::IsKmdBackgroundMap(maps.Strings(i))) {
                    MapNameE->setText(QFileInfo(BackgroundMapOptions::BackgroundMapFileName(*kmd, maps.Strings(i))).completeBaseName());
                    break;
                }
        }
        MapScaleE->setText(QString::number(l.MapScale));
        FillResolutions(l.MapScale, l.MapResolution);
        RememberMeCb->setChecked(l.RememberMe);
        // The tooltip is also where OpenEventInLiveloxLClick gets its address, so changing it
        // changes what a click opens.
        OpenEventInLiveloxL->setToolTip(l.ImportEventUrl.isEmpty() ? Livelox::WebSiteUrl : l.ImportEventUrl);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), ExceptionText(e));
    }
}

// Copies the fields into LiveloxData(). Both tests come before the first assignment, so a false
// result leaves the shared data as it was. Used by the check and again when the dialog is closed.
bool TUploadToLiveloxDlg::CheckData() {
    TLivelox& l = LiveloxData();
    bool scaleOk = false;
    const int32_t scale = MapScaleE->text().trimmed().toInt(&scaleOk);
    if (ResolutionDpiCb->currentIndex() < 0 || !scaleOk) {
        FormInternalErrorMessage(this, QStringLiteral("CheckData failed!"));
        return false;
    }
    l.EventId = EventIdE->text();
    l.EventName = EventNameE->text().trimmed();
    l.MapName = MapNameE->text().trimmed();
    l.MapScale = scale;
    l.MapResolution = ResolutionDpiCb->currentData().toInt();
    l.RememberMe = RememberMeCb->isChecked();
    return true;
}

void TUploadToLiveloxDlg::CheckBtnClick() {
    TBusy busy;
    try {
        if (!CheckData())
            return;
        TestingMemo->clear();
        // Leaves status 3 at once, so the upload button is disabled while the files are being
        // prepared.
        SetStatus(1);
        TLivelox& l = LiveloxData();
        l.CoursesSvgFilenames.clear();
        CsLiveloxPrepareData::PrepareUpload();
        l.CoursesSvgFilenames.clear();
        const QString png = l.TemporaryPath + QStringLiteral("map.png");
        QPixmap preview;
        // The check passes only when map.png exists and can be loaded as an image; this is what
        // unlocks the upload.
        if (QFileInfo::exists(png) && preview.load(png)) {
            // The image is fitted into the 220 x 160 label without distortion: 1100 x 400 pixels
            // become 220 x 80.
            MapPreviewImage->setPixmap(preview.scaled(MapPreviewImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            MapPreviewImage->setCursor(Qt::PointingHandCursor);
            SetStatus(3);
        } else {
            ClearPreview();
            SetStatus(2);
        }
    } catch (const std::exception& e) {
        // An exception during preparation counts as a failed check, so status 1 doesn't remain.
        // The status is set before the message appears.
        SetStatus(2);
        FormInternalErrorMessage(this, QStringLiteral("CheckBtnClick"), ExceptionText(e));
    }
}

// Runs in a fixed order: create or update the event, send the files, fetch the validation result,
// then publish or open the event page. The first step that fails ends the run, and since
// SetStatus(7) has disabled the button, another attempt needs a new check.
void TUploadToLiveloxDlg::UploadBtnClick() {
    TBusy busy;
    TLivelox& l = LiveloxData();
    TCommunicationApiLivelox& api = CommunicationApiLivelox();
    // Has to be read before SetStatus(7), which disables the option group and would make this
    // false every time.
    l.IsUpdatingEvent = EventOptionRg->isEnabled() && UpdateExistingEventRb->isChecked();
    SetStatus(7);
    if (!(l.IsUpdatingEvent ? api.UpdateEvent() : api.ImportEvent())) {
        SetStatus(9);
        return;
    }
    // The lambda lets each step below leave with a plain return and still reach ShowEventId at the
    // end.
    [&] {
        for (const char* name : {"courses.xml", "courses-svg.zip", "map.png", "map.pgw"})
            if (!api.ImportEventFile(l.TemporaryPath + QLatin1String(name))) {
                SetStatus(9);
                return;
            }
        QString errors, warnings;
        // Asked for only after all four files have been sent. A false result means that the query
        // itself failed; findings arrive in the two strings.
        if (!api.GetValidationErrors(errors, warnings)) {
            SetStatus(9);
            return;
        }
        // Errors end the upload without a question, whereas warnings leave the decision to the
        // user. Both ways of stopping call DeleteEventFiles.
        if (!errors.isEmpty()) {
            SetStatus(5);
            ErrorMessage(s_LiveloxValidationErrors + QStringLiteral(":\r\n") + errors, QString(), 0, true);
            api.DeleteEventFiles();
            return;
        }
        if (!warnings.isEmpty()) {
            SetStatus(6);
            // Any answer except Yes stops here with status 6 still shown; Yes continues with the
            // steps below.
            if (AskYesNo(s_LiveloxValidationWarnings + QStringLiteral(":\r\n") + warnings + QStringLiteral("\r\n") +
                             s_DoYouWantToContinue,
                         QString(), Livelox::HelpContext) != Platform::IDYES) {
                api.DeleteEventFiles();
                return;
            }
        }
        // An existing event is published from here through the api. For a new event there is no
        // publish call; its page is opened in the browser instead.
        if (l.IsUpdatingEvent) {
            if (!api.PublishUpdatedEvent()) {
                SetStatus(9);
                return;
            }
            OpenEventInLiveloxL->setToolTip(l.ImportEventUrl);
            SetStatus(8);
            return;
        }
        // Set before the scheme test, so the link's tooltip shows the address even when it isn't
        // opened.
        OpenEventInLiveloxL->setToolTip(l.ImportEventUrl);
        // The service's address is outside input: only a web page is handed to the browser.
        if (QUrl(l.ImportEventUrl, QUrl::StrictMode).scheme() == QLatin1String("https"))
            OpenUrlInBrowser(l.ImportEventUrl);
        else
            AddTestingLine(QStringLiteral("Not opened, not an https address: ") + l.ImportEventUrl);
        SetStatus(8);
    }();
    ShowEventId();
}

void TUploadToLiveloxDlg::OpenEventInLiveloxLClick() {
    const QString address = OpenEventInLiveloxL->toolTip();
    // StrictMode yields an empty scheme for a malformed address, so a click on one does nothing.
    if (QUrl(address, QUrl::StrictMode).scheme() == QLatin1String("https"))
        OpenUrlInBrowser(address);
}

// Opens the full-size file, not the scaled preview. Before map.png has been written a click has no
// effect.
void TUploadToLiveloxDlg::MapPreviewImagClick() {
    const QString png = LiveloxData().TemporaryPath + QStringLiteral("map.png");
    if (QFileInfo::exists(png))
        OpenUrlInBrowser(png);
}

void TUploadToLiveloxDlg::Label4Click() {
    if (!LiveloxData().TemporaryPath.isEmpty())
        OpenUrlInBrowser(LiveloxData().TemporaryPath);
}

bool TUploadToLiveloxDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // The enabled test ties the link to status 8, the one state in which SetStatus enables it.
        // Events are still passed to the base class, so the labels keep their normal handling.
        if (watched == OpenEventInLiveloxL && OpenEventInLiveloxL->isEnabled())
            OpenEventInLiveloxLClick();
        else if (watched == MapPreviewImage)
            MapPreviewImagClick();
    }
    return TOForm::eventFilter(watched, event);
}

// Everything that can stop the upload comes before the dialog is shown: connection, background
// maps, unsaved changes and sign-in. Nothing is stored until the dialog has been closed with its
// Close button.
void TUploadToLiveloxDlg::Command() {
    if (!IsFunctionEnabled())
        return;
    TKmd* kmd = CurrentKmd;
    QString message;
    TCommunicationApiLivelox& api = CommunicationApiLivelox();
    if (!api.IsInternetConnectionAndLiveloxAvailable(message)) {
        ErrorMessage(message, QString(), Livelox::HelpContext, true);
        return;
    }
    // Hidden or absent background maps don't rule out an upload; the user can confirm with OK and
    // go on.
    if (kmd->Bm && kmd->Bm->Hide &&
        AskOkCancel(s_TheBackgroundMapsAreHidden, QString(), Livelox::HelpContext) != Platform::IDOK)
        return;
    if ((!kmd->Bm || kmd->Bm->BackgroundMapList.Count() == 0) &&
        AskOkCancel(s_NoBackgroundMapLoaded, QString(), Livelox::HelpContext) != Platform::IDOK)
        return;
    // Ends a running course preview first: the button is unchecked, then its handler is called to
    // act on the new state.
    if (kmd->Cs && kmd->Cs->IsPreview) {
        if (TCsBoxDlg* box = CsBoxDlg()) {
            box->PreviewBtn->setChecked(false);
            box->PreviewBtnClick(nullptr);
        }
    }
    if (kmd->FileChanged) {
        // Goes on only if the user agrees and SaveFile reports success, so a save that fails or is
        // refused stops the command.
        if (AskOkCancel(s_SaveBeforeUploadToLivelox, QString(), Livelox::HelpContext) != Platform::IDOK || !Files::SaveFile(false))
            return;
    }
    TLivelox& l = LiveloxData();
    l.LoadDataFromParameterStrings();
    RememberMeCb->setChecked(l.RememberMe);
    TLiveloxAuthorization& a = LiveloxAuthorization();
    a.Init();
    a.LoadRefreshTokenFromRegistry();
    // A stored refresh token is tried first, which can spare the user the browser sign-in. The
    // result is judged by AccessToken, so if it is still empty the sign-in dialog follows.
    if (!a.RefreshToken.isEmpty())
        api.GetAccessToken();
    if (a.AccessToken.isEmpty() && !LiveloxAuthorizationDlg().Command()) {
        ErrorMessage(s_LiveloxAuthorizationCancelled, QString(), 0, true);
        return;
    }
    // Reached only with an access token present, whichever way it was obtained.
    a.DeleteSecretVars();
    // The dialog object is reused for each call, so times and clubs of an earlier event have to be
    // cleared from both the fields and the shared data.
    StartTimeE->clear();
    EndTimeE->clear();
    PublicationTimeE->clear();
    OrganisingClubsE->clear();
    l.StartTime = l.EndTime = l.PublicationTime = QDateTime();
    l.OrganisingClubs.clear();
    // The hook captures this dialog and stays set through the event query and the modal run; it is
    // removed as soon as ShowModal returns.
    Livelox::TestingLogHook = [this](const QString& line) { AddTestingLine(line); };
    // If the event can't be fetched, its id is dropped and the dialog offers only a new event.
    if (!l.EventId.isEmpty() && !api.GetEventInfo())
        l.EventId.clear();
    StartTimeE->setText(TimeText(l.StartTime));
    EndTimeE->setText(TimeText(l.EndTime));
    PublicationTimeE->setText(TimeText(l.PublicationTime));
    OrganisingClubsE->setText(l.OrganisingClubs);
    const int result = ShowModal();
    Livelox::TestingLogHook = nullptr;
    // CloseBtn ends with IDOK. After any other result, neither the settings nor the refresh token
    // are saved here.
    if (result != Platform::IDOK)
        return;
    // Reads the fields once more, so changes made after the last check are stored too, including
    // the RememberMe choice, which is up to date before the token is handled.
    if (CheckData())
        l.SaveDataInParameterStrings();
    a.SaveRefreshTokenInRegistry();
    ClearPreview();
    // The prepared files are needed only while the dialog is open, so the folder is deleted with
    // all its contents.
    if (!l.TemporaryPath.isEmpty())
        QDir(l.TemporaryPath).removeRecursively();
}

// Created on the first call and then shared, so field contents survive between calls until Command
// and FormShow refill them.
TUploadToLiveloxDlg& UploadToLiveloxDlg() {
    static TUploadToLiveloxDlg* dialog = new TUploadToLiveloxDlg;
    return *dialog;
}

namespace CsUploadToLiveloxUi {

// Registers the command under the name that Uninstall uses to remove it, so both have to keep
// using CommandRoutine. The hook lets the data preparation open the coordinate system dialog
// without calling it directly.
void Install() {
    FeatureMenus::Routines()[QLatin1String(CommandRoutine)] = [](const QVariantList&) { UploadToLiveloxDlg().Command(); };
    CsLiveloxPrepareData::CooSystemChooserHook = [] { CooSystemDlg().Command(false); };
}

void Uninstall() {
    FeatureMenus::Routines().erase(QLatin1String(CommandRoutine));
    CsLiveloxPrepareData::CooSystemChooserHook = nullptr;
}

}
