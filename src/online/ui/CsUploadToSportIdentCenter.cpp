/*
 * Runs the dialog that links a course setting project to an event on SPORTident Center and sends
 * course data, and maps if chosen, to it. Command opens a session: it creates the client sic,
 * tests the service, has the project saved, restores the stored choices and drops sic once the
 * modal dialog ends. Signing in leads to the event list, or straight to the linked event, and from
 * there to the manage page, where a check has to come before an upload. SelectedEventId is the id
 * the project is linked to, while Event holds the data last loaded for it. CheckKind goes back to
 * NotChecked when the upload choices change, which blocks uploading until the next check.
 */
#include "online/ui/CsUploadToSportIdentCenter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include "background/WmsWmts.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/CooSystemDlg.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include <QTimeZone>
#include "languages/Strings.h"
#include "online/CsSportIdentCenterPrepareData.h"
#include "online/Homepage.h"
#include "platform/PlatformMessages.h"
#include "print/Print.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"

namespace Upload = CsUploadToSportIdentCenter;

namespace {

// The help topic for both the form and its message boxes.
constexpr int HelpId = 1335;

// Shows the wait cursor for the lifetime of the object, so early returns and exceptions restore it
// too. Qt stacks override cursors, so nested objects are fine as long as they are destroyed in
// reverse order, which local variables guarantee.
struct TUploadBusy {
    TUploadBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TUploadBusy() { QApplication::restoreOverrideCursor(); }
};

// Entering and leaving the event's fields, which update the event on the service.
class TFieldWatch : public QObject {
public:
    // The dialog is the parent and deletes the watcher, so Dlg needs no ownership and no null
    // test.
    TFieldWatch(TUploadToSportIdentCenterDlg* dlg) : QObject(dlg), Dlg(dlg) {}
    // An event filter runs before the widget sees the event. EventFieldEnter can therefore note
    // the old value before the user is able to change it.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            Dlg->EventFieldEnter(static_cast<QWidget*>(o));
        else if (e->type() == QEvent::FocusOut)
            Dlg->EventFieldExit(static_cast<QWidget*>(o));
        // The event is passed on. Returning true would swallow it and the field would not react to
        // gaining or losing focus.
        return false;
    }
    TUploadToSportIdentCenterDlg* Dlg;
};

// Makes a label whose link is followed by mouse. The click goes through OpenUrlInBrowser, since a
// QLabel does not open external links by itself unless told to. The label is also the context of
// the connection, so the lambda goes away with it.
QLabel* Link(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QObject::connect(l, &QLabel::linkActivated, l, [](const QString& url) { OpenUrlInBrowser(url); });
    return l;
}

// Url and text are both escaped because the label renders rich text: an "&" between two query
// parameters becomes "&amp;" in the markup, and linkActivated still delivers the plain address.
// Without a text the address itself is shown.
void SetLink(QLabel* l, const QString& url, const QString& text = QString()) {
    l->setToolTip(url);
    l->setText(QStringLiteral("<a href=\"") + url.toHtmlEscaped() + QStringLiteral("\">") +
               (text.isEmpty() ? url : text).toHtmlEscaped() + QStringLiteral("</a>"));
}

// Event 512 named Sprint gives a blank, "Sprint, ", the start date and then the id 512 in
// brackets. This is display text; the selection code reads the id from the item data that
// AddEventItem sets.
QString EventItemText(const TSICenterEventObject& e) {
    return u' ' + e.eventName + QStringLiteral(", ") + e.startDate.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral("  ( ") + s_EventId + QStringLiteral(": ") + QString::number(e.eventID) + QStringLiteral(" )");
}

}  // namespace

// Builds the widgets and layouts and connects them once. Texts are left to FormLoader1LoadStrings
// and the contents of the lists to FormShow and the sign-in, so nothing here depends on an open
// project.
TUploadToSportIdentCenterDlg::TUploadToSportIdentCenterDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("UploadToSportIdentCenterDlg"));
    lblTitle = new QLabel(this);
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblTitle->setFont(big);
    StatusUserNameL = new QLabel(this);
    actAccount = new QPushButton(this);
    actSelectEvent = new QPushButton(this);
    actManageEvent = new QPushButton(this);
    // A button group is exclusive by default, so checking one page button releases the other two.
    // ShowPage relies on this to keep the buttons in step with the visible page.
    auto* side = new QButtonGroup(this);
    for (QPushButton* b : {actAccount, actSelectEvent, actManageEvent}) {
        b->setCheckable(true);
        side->addButton(b);
    }
    StatusMemo = new QListWidget(this);
    Pages = new QStackedWidget(this);

    // Account
    SportIdentCenterAccountGb = new QGroupBox(this);
    SportIdentCenterL = Link(SportIdentCenterAccountGb);
    UsernameL = new QLabel(SportIdentCenterAccountGb);
    UsernameE = new QLineEdit(SportIdentCenterAccountGb);
    PasswordL = new QLabel(SportIdentCenterAccountGb);
    PasswordE = new QLineEdit(SportIdentCenterAccountGb);
    PasswordE->setEchoMode(QLineEdit::Password);
    RememberMeCb = new QCheckBox(SportIdentCenterAccountGb);
    SignInBtn = new QPushButton(SportIdentCenterAccountGb);
    SignOutBtn = new QPushButton(SportIdentCenterAccountGb);
    ForgotYourPasswordL = Link(SportIdentCenterAccountGb);
    RegisterL = Link(SportIdentCenterAccountGb);
    {
        auto* g = new QGridLayout(SportIdentCenterAccountGb);
        g->addWidget(SportIdentCenterL, 0, 0, 1, 2);
        g->addWidget(UsernameL, 1, 0);
        g->addWidget(UsernameE, 1, 1);
        g->addWidget(PasswordL, 2, 0);
        g->addWidget(PasswordE, 2, 1);
        g->addWidget(RememberMeCb, 3, 1);
        auto* b = new QHBoxLayout;
        b->addWidget(SignInBtn);
        b->addWidget(SignOutBtn);
        b->addStretch();
        g->addLayout(b, 4, 1);
        g->addWidget(ForgotYourPasswordL, 5, 1);
        g->addWidget(RegisterL, 6, 1);
        g->setRowStretch(7, 1);
    }
    // Select event
    SelectEventGb = new QGroupBox(this);
    ManageEventsLinkL = new QLabel(SelectEventGb);
    ManageEventsLinkE = Link(SelectEventGb);
    EventsLb = new QListWidget(SelectEventGb);
    HidePastEventsCb = new QCheckBox(SelectEventGb);
    NewEventBtn = new QPushButton(SelectEventGb);
    SelectBtn = new QPushButton(SelectEventGb);
    {
        auto* v = new QVBoxLayout(SelectEventGb);
        auto* l = new QHBoxLayout;
        l->addWidget(ManageEventsLinkL);
        l->addSpacing(5);
        l->addWidget(ManageEventsLinkE);
        l->addStretch();
        v->addLayout(l);
        v->addWidget(EventsLb);
        auto* b = new QHBoxLayout;
        b->addWidget(HidePastEventsCb);
        b->addStretch();
        b->addWidget(NewEventBtn);
        b->addWidget(SelectBtn);
        v->addLayout(b);
    }
    // Manage event
    ManageEventGb = new QGroupBox(this);
    EventNameL = new QLabel(ManageEventGb);
    EventStartDateL = new QLabel(ManageEventGb);
    EventEndDateL = new QLabel(ManageEventGb);
    EventIdL = new QLabel(ManageEventGb);
    EventTimezoneL = new QLabel(ManageEventGb);
    ManageEventLinkL = new QLabel(ManageEventGb);
    ManageEventLinkE = Link(ManageEventGb);
    EventNameE = new QLineEdit(ManageEventGb);
    EventIdE = new QLineEdit(ManageEventGb);
    // Must stay read-only: CreateEventBtnClick takes the id to send from this field, so a typed
    // number would address another event.
    EventIdE->setReadOnly(true);
    EventStartDateE = new QDateEdit(ManageEventGb);
    EventEndDateE = new QDateEdit(ManageEventGb);
    // EventFieldEnter and EventFieldExit use this same date format when they store and compare the
    // dates as text.
    for (QDateEdit* d : {EventStartDateE, EventEndDateE}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    EventTimeZoneCb = new QComboBox(ManageEventGb);
    CreateEventBtn = new QPushButton(ManageEventGb);
    // The three step boxes are children of this one, so hiding UploadEventGb for a new event hides
    // the whole upload part.
    UploadEventGb = new QGroupBox(ManageEventGb);
    SelectGb = new QGroupBox(UploadEventGb);
    CheckGb = new QGroupBox(UploadEventGb);
    UploadGb = new QGroupBox(UploadEventGb);
    // The two radio buttons exclude each other because they share the parent SelectGb. The rest of
    // the code can therefore test just one of them.
    CourseDataOnlyRb = new QRadioButton(SelectGb);
    CourseDataAndMapRb = new QRadioButton(SelectGb);
    UploadKmdFilesAsBackupCb = new QCheckBox(SelectGb);
    UploadPdfCourseMapsCb = new QCheckBox(SelectGb);
    SettingsGb = new QGroupBox(SelectGb);
    ResolutionL = new QLabel(SettingsGb);
    ExportExtentL = new QLabel(SettingsGb);
    ResolutionDpiCb = new QComboBox(SettingsGb);
    ExportExtentCb = new QComboBox(SettingsGb);
    CheckBtn = new QPushButton(CheckGb);
    StatusE = new QLabel(CheckGb);
    UploadBtn = new QPushButton(UploadGb);
    LastUploadGb = new QGroupBox(ManageEventGb);
    LastUploadStatusE = new QLabel(LastUploadGb);
    {
        auto* s = new QGridLayout(SettingsGb);
        s->addWidget(ResolutionL, 0, 0);
        s->addWidget(ResolutionDpiCb, 0, 1);
        s->addWidget(ExportExtentL, 1, 0);
        s->addWidget(ExportExtentCb, 1, 1);
        auto* sel = new QVBoxLayout(SelectGb);
        for (QWidget* w : std::initializer_list<QWidget*>{CourseDataOnlyRb, CourseDataAndMapRb, UploadKmdFilesAsBackupCb,
                                                          UploadPdfCourseMapsCb, SettingsGb})
            sel->addWidget(w);
        auto* chk = new QVBoxLayout(CheckGb);
        chk->addWidget(CheckBtn);
        chk->addWidget(StatusE);
        chk->addStretch();
        auto* up = new QVBoxLayout(UploadGb);
        up->addWidget(UploadBtn);
        up->addStretch();
        auto* steps = new QHBoxLayout(UploadEventGb);
        steps->addWidget(SelectGb, 2);
        steps->addWidget(CheckGb, 1);
        steps->addWidget(UploadGb, 1);
        (new QVBoxLayout(LastUploadGb))->addWidget(LastUploadStatusE);
        auto* g = new QGridLayout(ManageEventGb);
        g->addWidget(EventNameL, 0, 0);
        g->addWidget(EventNameE, 0, 1, 1, 3);
        g->addWidget(EventStartDateL, 1, 0);
        g->addWidget(EventStartDateE, 1, 1);
        g->addWidget(EventEndDateL, 1, 2);
        g->addWidget(EventEndDateE, 1, 3);
        g->addWidget(EventIdL, 2, 0);
        g->addWidget(EventIdE, 2, 1);
        g->addWidget(EventTimezoneL, 2, 2);
        g->addWidget(EventTimeZoneCb, 2, 3);
        g->addWidget(CreateEventBtn, 3, 3);
        auto* l = new QHBoxLayout;
        l->addWidget(ManageEventLinkL);
        l->addSpacing(5);
        l->addWidget(ManageEventLinkE);
        l->addStretch();
        g->addLayout(l, 4, 0, 1, 4);
        g->addWidget(UploadEventGb, 5, 0, 1, 4);
        g->addWidget(LastUploadGb, 6, 0, 1, 4);
        g->setRowStretch(7, 1);
    }
    // The order fixes the page numbers: 0 account, 1 select event, 2 manage event. ShowPage and
    // its array of buttons depend on it.
    Pages->addWidget(SportIdentCenterAccountGb);
    Pages->addWidget(SelectEventGb);
    Pages->addWidget(ManageEventGb);

    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    {
        auto* top = new QHBoxLayout;
        top->addWidget(lblTitle);
        top->addStretch();
        top->addWidget(StatusUserNameL);
        auto* sideBox = new QVBoxLayout;
        sideBox->addWidget(actAccount);
        sideBox->addWidget(actSelectEvent);
        sideBox->addWidget(actManageEvent);
        sideBox->addWidget(StatusMemo, 1);
        sideBox->addStretch();
        auto* middle = new QHBoxLayout;
        middle->addLayout(sideBox);
        middle->addWidget(Pages, 1);
        auto* bottom = FormButtons::Row({CloseBtn, HelpBtn});
        auto* all = new QVBoxLayout(this);
        all->addLayout(top);
        all->addLayout(middle, 1);
        all->addLayout(bottom);
    }

    // These four fields are sent to the service when the focus leaves them, so an existing event
    // needs no save button.
    auto* watch = new TFieldWatch(this);
    for (QWidget* w : std::initializer_list<QWidget*>{EventNameE, EventStartDateE, EventEndDateE, EventTimeZoneCb})
        w->installEventFilter(watch);

    connect(actAccount, &QPushButton::clicked, this, [this] { actAccountExecute(); });
    connect(actSelectEvent, &QPushButton::clicked, this, [this] { actSelectEventExecute(); });
    connect(actManageEvent, &QPushButton::clicked, this, [this] { actManageEventExecute(); });
    // True means that the typed name and password are to be used. Command passes false after a
    // successful Relogin, when there is nothing to type.
    connect(SignInBtn, &QPushButton::clicked, this, [this] { SignInBtnClick(true); });
    connect(SignOutBtn, &QPushButton::clicked, this, [this] { SignOutBtnClick(); });
    connect(PasswordE, &QLineEdit::returnPressed, this, [this] { SignInBtnClick(true); });
    // Reloads the list from the service, as the filter is an argument of GetEvents and not applied
    // to the rows already shown.
    connect(HidePastEventsCb, &QCheckBox::clicked, this, [this] { actSelectEventExecute(); });
    connect(EventsLb, &QListWidget::itemSelectionChanged, this,
            [this] { SelectBtn->setEnabled(EventsLb->count() > 0 && EventsLb->currentRow() >= 0); });
    connect(EventsLb, &QListWidget::itemDoubleClicked, this, [this] { SelectBtnClick(); });
    connect(SelectBtn, &QPushButton::clicked, this, [this] { SelectBtnClick(); });
    connect(NewEventBtn, &QPushButton::clicked, this, [this] { NewEventBtnClick(); });
    connect(CreateEventBtn, &QPushButton::clicked, this, [this] { CreateEventBtnClick(); });
    // The clicked signal comes from the user and not from setChecked, so restoring the stored
    // choice in LoadDataFromParameterStrings does not run this handler.
    for (QRadioButton* r : {CourseDataOnlyRb, CourseDataAndMapRb})
        connect(r, &QRadioButton::clicked, this, [this] {
            SetStatus(Upload::NotChecked);
            EnableControls();
        });
    // A change of these extras makes the last check stale, so the upload button goes off until
    // CheckBtnClick has run again. When CheckBtnClick itself unchecks the PDF box by setChecked,
    // no clicked signal is sent and this handler stays out of the way.
    for (QCheckBox* c : {UploadKmdFilesAsBackupCb, UploadPdfCourseMapsCb})
        connect(c, &QCheckBox::clicked, this, [this] {
            UploadBtn->setEnabled(false);
            CheckKind = Upload::NotChecked;
            EnableControls();
        });
    // The activated signal reports a choice by the user, not setCurrentIndex. FormShow can thus
    // fill both lists without side effects, but has to call ExportExtentCbChange itself.
    connect(ResolutionDpiCb, &QComboBox::activated, this, [this] { SetStatus(Upload::NotChecked); });
    connect(ExportExtentCb, &QComboBox::activated, this, [this] { ExportExtentCbChange(); });
    connect(CheckBtn, &QPushButton::clicked, this, [this] { CheckBtnClick(); });
    connect(UploadBtn, &QPushButton::clicked, this, [this] { UploadBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // Set before the form receives the loader, so the callback is in place however early the
    // strings are loaded.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

// Defined here, where the type of the client held in sic is complete.
TUploadToSportIdentCenterDlg::~TUploadToSportIdentCenterDlg() = default;

// The tests run from left to right, so each pointer is checked before it is used. Command and the
// methods it calls use CurrentKmd->Cs without a further test and rely on this one.
bool TUploadToSportIdentCenterDlg::IsFunctionEnabled() {
    return MapIsOpen && CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting;
}

// Keeps scheme, host and port of LiveUrl and drops the path. The result has no trailing slash, so
// callers append paths that begin with one. It does not need sic, because the strings can be
// loaded while no session exists.
QString TUploadToSportIdentCenterDlg::ServiceSite() const {
    const QUrl live(SportIdentCenter::LiveUrl);
    return live.scheme() + QStringLiteral("://") + live.authority();
}

// The fixed links are built here as well, because their captions are translated. ManageEventLinkE
// is left out: its address needs an event id, and actManageEventExecute sets it.
void TUploadToSportIdentCenterDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = HelpId;
    setWindowTitle(s_UploadToSPORTidentCenter);
    lblTitle->setText(s_UploadToSPORTidentCenter);
    actAccount->setText(s_Account);
    actSelectEvent->setText(s_SelectEvent);
    actManageEvent->setText(s_ManageEvent);
    SportIdentCenterAccountGb->setTitle(s_SPORTidentCenterAccount);
    UsernameL->setText(s_UserName);
    PasswordL->setText(s_Password);
    RememberMeCb->setText(s_RememberMe);
    SignOutBtn->setText(s_SignOut);
    SignInBtn->setText(s_SignIn);
    const QString site = ServiceSite();
    SetLink(SportIdentCenterL, site + u'/', QStringLiteral("SPORTident Center"));
    SetLink(ForgotYourPasswordL, site + QStringLiteral("/admin/password-reset-request"), s_ForgotYourPassword);
    SetLink(RegisterL, site + QStringLiteral("/admin/register"), s_Register);
    SelectEventGb->setTitle(s_SelectEventForThisCourseSettingProject);
    ManageEventsLinkL->setText(s_ManageEventsInSportIdentCenter + u':');
    SetLink(ManageEventsLinkE, site + QStringLiteral("/admin/events/"));
    HidePastEventsCb->setText(s_HidePastEvents);
    NewEventBtn->setText(s_New);
    SelectBtn->setText(s_Select);
    ManageEventGb->setTitle(s_ManageEvent);
    EventNameL->setText(s_Name + u':');
    EventStartDateL->setText(s_StartDate + u':');
    EventEndDateL->setText(s_EndDate + u':');
    EventIdL->setText(s_Id + u':');
    EventTimezoneL->setText(s_Timezone + u':');
    CreateEventBtn->setText(s_Create);
    ManageEventLinkL->setText(s_ManageEventInSportIdentCenter + u':');
    LastUploadGb->setTitle(s_LastUpload);
    UploadEventGb->setTitle(s_Upload);
    UploadBtn->setText(s_Upload);
    SelectGb->setTitle(s_Step1Select);
    CheckGb->setTitle(s_Step2Check);
    UploadGb->setTitle(s_Step3Upload);
    CourseDataOnlyRb->setText(s_CourseDataOnly);
    CourseDataAndMapRb->setText(s_CourseDataAndMap);
    UploadKmdFilesAsBackupCb->setText(s_UploadKmdFilesAsBackup);
    UploadPdfCourseMapsCb->setText(s_UploadPdfCourseMaps);
    SettingsGb->setTitle(s_Settings);
    ResolutionL->setText(s_Resolution + u':');
    ExportExtentL->setText(s_ExportExtent + u':');
    CheckBtn->setText(s_Check);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

// Runs one session from start to end. Every early return drops sic, and the reset after the try
// block covers both the normal end and an exception, so no client survives into the next call.
void TUploadToSportIdentCenterDlg::Command() {
    if (!IsFunctionEnabled())
        return;
    try {
        sic = std::make_unique<TCsCommunicationAPISportIdentCenterClass>();
        QString message;
        int32_t version = 0, build = 0;
        // RequiredVersion is asked only if the service was reachable, so message holds the text of
        // the test that failed.
        if (!sic->IsInternetConnectionAndSPORTidentCenterAvailable(message) || !sic->RequiredVersion(version, build, message)) {
            InfoMessage(message, QString(), HelpId);
            sic.reset();
            return;
        }
        // The service names the lowest build it accepts: if it asks for 500, build 499 stops here
        // and build 500 goes on.
        if (GetZelkBuildNumber() < build) {
            InfoMessage(s_NotCompatibleVersion, QString(), HelpId);
            sic.reset();
            return;
        }
        CurrentKmd->Cs->SetPreview(false);
        // With unsaved changes the command goes on only after OK and a successful save; Cancel
        // skips SaveFile altogether. An unchanged project passes without a question.
        if (CurrentKmd->FileChanged &&
            (AskOkCancel(s_SaveBeforeUploadSportIdentCenter, QString(), HelpId) != Platform::IDOK || !Files::SaveFile(false))) {
            sic.reset();
            return;
        }
        // The one dialog object is reused for every session, so what the last project left behind
        // has to go. An old Event.eventID, for instance, would make SelectBtnClick ask about a
        // link that this project does not have.
        SelectedEventId = 0;
        Event = TSICenterEventObject();
        EventsLb->clear();
        EventNameE->clear();
        EventIdE->setText(QStringLiteral("0"));
        LastUploadStatusE->clear();
        SetSignedInStatus(false);
        // Comes after the reset, because it sets SelectedEventId from the settings of the project.
        LoadDataFromParameterStrings();
        // Without a remembered name no Relogin is tried and the account page opens. After a
        // successful one, SignInBtnClick(false) does the rest of the sign-in: time zones, event
        // list and linked event.
        if (!UsernameRegistry.isEmpty() && sic->Relogin(message)) {
            SetSignedInStatus(true);
            SignInBtnClick(false);
        } else {
            if (!message.isEmpty())
                InfoMessage(message, QString(), HelpId);
            actAccountExecute();
        }
        // The pages are filled before the dialog is shown; FormShow then adds the temporary folder
        // and the resolution and extent lists. sic has to live until this call returns, since the
        // button handlers use it.
        ShowModal();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), QString::fromUtf8(e.what()));
    }
    sic.reset();
}

// Prepares what belongs to one showing of the dialog. The lists are rebuilt from scratch because
// the same object is shown again and again.
void TUploadToSportIdentCenterDlg::FormShow() {
    Closing = false;
    // Grows a smaller window to 800 by 640 but leaves a larger one alone: 1000 by 500 becomes 1000
    // by 640.
    resize(std::max(width(), 800), std::max(height(), 640));
    // The log is displayed only while the client works with the staging service. The check and the
    // upload add their lines to it in either case.
    StatusMemo->setVisible(sic && sic->IsSportIdentStagingNotLive);
    // The folder belongs to this showing: CheckBtnClick prepares the files there, UploadBtnClick
    // sends them and hideEvent deletes them.
    prepareUploadPath = Config::GetUniqueZelkTemporaryPathSubfolderName(QStringLiteral("_siupload"));
    if (!prepareUploadPath.endsWith(u'/'))
        prepareUploadPath += u'/';
    ResolutionDpiCb->clear();
    // The number goes into the item data and is what the code reads back, so the captions can be
    // translated freely.
    const std::pair<QString, int> dpis[] = {{s_LowQuality + QStringLiteral(" (150 dpi)"), 150},
                                            {s_MediumQuality + QStringLiteral(" (300 dpi)"), 300},
                                            {s_HighQuality + QStringLiteral(" (600 dpi)"), 600},
                                            {s_VeryHighQuality + QStringLiteral(" (1200 dpi)"), 1200}};
    for (const auto& [text, dpi] : dpis)
        ResolutionDpiCb->addItem(text, dpi);
    // A stored value that is not in the list, such as 200, gives -1 and then row 2, which is 600
    // dpi.
    const int stored = ResolutionDpiCb->findData(Stored.ResolutionDpi);
    ResolutionDpiCb->setCurrentIndex(stored >= 0 ? stored : 2);

    ExportExtentCb->clear();
    // The item data tells ExportExtentCbChange where the extent comes from: -3 the entire map, -1
    // the previous upload, -2 the print rectangle, and 0 or more an index into
    // PrintAndExportRectangleList. The entire map is added first, so row 0 exists whatever else is
    // missing.
    ExportExtentCb->addItem(s_EntireMap, -3);
    if (Stored.Extent.x1 != 0 && Stored.Extent.x2 != 0)
        ExportExtentCb->addItem(s_UseExtentFromPreviousUpload, -1);
    // Kept in a member, so that choosing the print extent later uses the rectangle as it was when
    // the dialog opened. A zero in x1 or x2 counts as no rectangle, as it does for the stored
    // extent.
    PrintRectangle = CurrentKmd && CurrentKmd->Print ? CurrentKmd->Print->GetPrintRectangle() : LRect{};
    if (PrintRectangle.x1 != 0 && PrintRectangle.x2 != 0)
        ExportExtentCb->addItem(s_UsePrintExportExtent, -2);
    if (CurrentKmd)
        for (int i = 0; i < CurrentKmd->PrintAndExportRectangleList.Count(); ++i)
            ExportExtentCb->addItem(GetFirstField(CurrentKmd->PrintAndExportRectangleList.Strings(i)), i);
    // The extent of the previous upload is preferred, then the print extent. If neither is listed,
    // pick stays -1 and becomes row 0, the entire map.
    int pick = ExportExtentCb->findData(-1);
    if (pick < 0)
        pick = ExportExtentCb->findData(-2);
    ExportExtentCb->setCurrentIndex(std::max(pick, 0));
    InitUploadFiles();
    // Needed because setCurrentIndex does not trigger the handler; without this call ExportExtent
    // would not match the row shown.
    ExportExtentCbChange();
    EnableControls();
}

// The test for an empty path matters: a QDir made from an empty string stands for the current
// directory, and removeRecursively would delete that. Clearing the path afterwards makes a second
// hide event do nothing.
void TUploadToSportIdentCenterDlg::hideEvent(QHideEvent* event) {
    // Every way of closing: the prepared files go.
    if (!prepareUploadPath.isEmpty())
        QDir(prepareUploadPath).removeRecursively();
    prepareUploadPath.clear();
    PasswordE->clear();
    TOForm::hideEvent(event);
}

// Most choices come from the project, but the remembered user name comes from the secret store of
// the program. That name decides in Command whether Relogin is tried, and here whether the
// remember box is checked. The event id is taken over without asking the service; SignInBtnClick
// tests it after the sign-in.
void TUploadToSportIdentCenterDlg::LoadDataFromParameterStrings() {
    Stored = Upload::ReadSettings(CurrentKmd->Cs->SportIdentCenterPs);
    SelectedEventId = Stored.SelectedEventId;
    UsernameE->setText(Stored.Username);
    UsernameRegistry = TWmsWmts::Secrets().Read(SportIdentCenter::UsernameSecret).value_or(QString());
    CourseDataOnlyRb->setChecked(Stored.CourseDataOnly);
    CourseDataAndMapRb->setChecked(!Stored.CourseDataOnly);
    UploadKmdFilesAsBackupCb->setChecked(Stored.Backup);
    UploadPdfCourseMapsCb->setChecked(Stored.PdfCourseMaps);
    RememberMeCb->setChecked(!UsernameRegistry.isEmpty());
}

// Starts from the settings already in the project, so that values this dialog does not set are
// kept. The password is not among what is written.
void TUploadToSportIdentCenterDlg::SaveDataInParameterStrings() {
    Upload::TSettings s = Upload::ReadSettings(CurrentKmd->Cs->SportIdentCenterPs);
    s.SelectedEventId = SelectedEventId;
    s.Username = UsernameE->text().trimmed();
    s.Extent = ExportExtent;
    s.ResolutionDpi = ResolutionDpiCb->currentData().toInt();
    // Without a current row the data converts to 0; 600 is also the resolution that FormShow falls
    // back to.
    if (s.ResolutionDpi <= 0)
        s.ResolutionDpi = 600;
    s.CourseDataOnly = CourseDataOnlyRb->isChecked();
    s.Backup = UploadKmdFilesAsBackupCb->isChecked();
    s.PdfCourseMaps = UploadPdfCourseMapsCb->isChecked();
    CurrentKmd->Cs->SportIdentCenterPs = Upload::WriteSettings(s);
    CurrentKmd->SavePStringType(CurrentKmd->Cs->SportIdentCenterPs, 1087);
}

// Stores the choices in the project and saves it. The call to done stands outside the try block,
// so the dialog closes even if saving throws.
void TUploadToSportIdentCenterDlg::CloseBtnClick() {
    try {
        SaveDataInParameterStrings();
        Files::SaveFile(false);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SaveDataInParameterStrings"), QString::fromUtf8(e.what()));
    }
    done(Platform::IDOK);
}

// The single place where the page changes, which keeps page, checked button and enabled controls
// together. Handlers that end on another page than the one clicked, such as the account page when
// not signed in, move the check mark this way.
void TUploadToSportIdentCenterDlg::ShowPage(int page) {
    Pages->setCurrentIndex(page);
    QPushButton* buttons[] = {actAccount, actSelectEvent, actManageEvent};
    // setChecked does not send clicked, so this does not start the handler of the button again.
    buttons[std::clamp(page, 0, 2)]->setChecked(true);
    EnableControls();
}

// After a sign-in the field takes the name that the client reports; after a sign-out the last name
// stays for the next try. The enabled state is not touched here, so callers follow up with
// EnableControls or ShowPage where it has to change.
void TUploadToSportIdentCenterDlg::SetSignedInStatus(bool signedIn) {
    IsSignedIn = signedIn;
    if (signedIn && sic) {
        StatusUserNameL->setText(s_UserName + QStringLiteral(": ") + sic->Username);
        UsernameE->setText(sic->Username);
    } else {
        StatusUserNameL->setText(s_NotSignedIn);
    }
}

// The account fields are locked while signed in, so another account needs a sign-out first.
// Backup, PDF maps and image settings apply only together with the map. Disabling leaves their
// check marks as they are, which is why CheckBtnClick tests CourseDataAndMapRb as well before its
// PDF question.
void TUploadToSportIdentCenterDlg::EnableControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{UsernameL, UsernameE, PasswordL, PasswordE, RememberMeCb, SignInBtn})
        w->setEnabled(!IsSignedIn);
    SignOutBtn->setEnabled(IsSignedIn);
    const bool map = CourseDataAndMapRb->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{UploadKmdFilesAsBackupCb, UploadPdfCourseMapsCb, SettingsGb})
        w->setEnabled(map);
}

void TUploadToSportIdentCenterDlg::actAccountExecute() { ShowPage(0); }

// Signs in with the typed data if withSender is true, then in both cases loads the time zones and
// opens the linked event or the event list. With false the client must already be signed in.
void TUploadToSportIdentCenterDlg::SignInBtnClick(bool withSender) {
    try {
        // Trimmed before the tests below, so a field with nothing but blanks counts as empty.
        UsernameE->setText(UsernameE->text().trimmed());
        PasswordE->setText(PasswordE->text().trimmed());
        if (withSender) {
            if (UsernameE->text().isEmpty()) {
                ::ErrorMessage(s_TheUsernameFieldIsEmpty, QString(), HelpId);
                UsernameE->setFocus();
                PasswordE->clear();
                return;
            }
            if (PasswordE->text().isEmpty()) {
                ::ErrorMessage(s_ThePasswordFieldIsEmpty, QString(), HelpId);
                PasswordE->setFocus();
                return;
            }
            TUploadBusy busy;
            // The field is emptied before the request starts, so the password is off the form
            // while the service answers. The local string is overwritten once Login has returned,
            // whether it succeeded or not.
            QString password = PasswordE->text();
            PasswordE->clear();
            const bool ok = sic->Login(UsernameE->text(), password, RememberMeCb->isChecked(), ErrorMessage);
            password.fill(u'\0');
            if (!ok) {
                SetSignedInStatus(false);
                ::ErrorMessage(ErrorMessage, QString(), HelpId);
                return;
            }
        }
        sic->ReloginRememberMe = RememberMeCb->isChecked();
        PasswordE->clear();
        SetSignedInStatus(true);
        EnableControls();
        // The zones have to be in the list before an event is opened, because
        // actManageEventExecute looks up the zone of the event there.
        std::vector<TSITimeZoneObject> zones;
        EventTimeZoneCb->clear();
        if (sic->GetTimeZones(zones, ErrorMessage)) {
            QStringList names;
            for (const TSITimeZoneObject& z : zones)
                names << z.olsonName;
            names.sort();
            EventTimeZoneCb->addItems(names);
        } else {
            FormInternalErrorMessage(this, QStringLiteral("Loading times zones failed!"), QStringLiteral("\r\n") + ErrorMessage);
        }
        // Keeps the list usable if loading failed or returned nothing. It is the same zone that
        // actManageEventExecute and NewEventBtnClick fall back to.
        if (EventTimeZoneCb->count() == 0)
            EventTimeZoneCb->addItem(QStringLiteral("Etc/GMT"));
        // The project already has a link, so its event is fetched first to see whether it is still
        // available.
        if (SelectedEventId != 0) {
            if (sic->GetEvent(SelectedEventId, Event, ErrorMessage)) {
                actSelectEventExecute();
                SelectBtnClick();
            } else {
                // Dropped before the list is loaded; otherwise actSelectEventExecute would look
                // for the unavailable event once more. With 0 it shows the list for a new choice.
                SelectedEventId = 0;
                WarningMessage(ErrorMessage, QString(), HelpId);
                actSelectEventExecute();
            }
        } else {
            actSelectEventExecute();
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SignInBtnClick"), QString::fromUtf8(e.what()));
    }
    // Also reached after an exception, so the typed password does not stay in the field.
    PasswordE->clear();
}

// SelectedEventId and Event are kept, so signing in again leads back to the linked event.
void TUploadToSportIdentCenterDlg::SignOutBtnClick() {
    TUploadBusy busy;
    if (sic)
        sic->Logout();
    SetSignedInStatus(false);
    EnableControls();
    PasswordE->clear();
}

// The list takes ownership of the item through the constructor, which also appends it.
void TUploadToSportIdentCenterDlg::AddEventItem(const TSICenterEventObject& e) {
    auto* item = new QListWidgetItem(EventItemText(e), EventsLb);
    item->setData(Qt::UserRole, qulonglong(e.eventID));
}

// Bold marks the event loaded in Event, which can differ from the highlighted row while the user
// is choosing another one. With an id of 0 no row is bold.
void TUploadToSportIdentCenterDlg::MarkLinkedEvent() {
    for (int i = 0; i < EventsLb->count(); ++i) {
        QListWidgetItem* item = EventsLb->item(i);
        QFont f = item->font();
        f.setBold(Event.eventID != 0 && item->data(Qt::UserRole).toULongLong() == Event.eventID);
        item->setFont(f);
    }
}

// Loads the events and looks for the linked one. If it is found, the manage page opens at once
// through SelectBtnClick; otherwise the list is shown. A failed request leaves the old rows in
// place, since the list is cleared after GetEvents.
void TUploadToSportIdentCenterDlg::actSelectEventExecute() {
    if (!IsSignedIn || !sic) {
        ShowPage(0);
        return;
    }
    try {
        std::vector<TSICenterEventObject> events;
        if (!sic->GetEvents(events, HidePastEventsCb->isChecked(), ErrorMessage)) {
            ::ErrorMessage(ErrorMessage, QString(), HelpId);
            return;
        }
        SetSignedInStatus(true);
        EventsLb->clear();
        bool linkedListed = false;
        for (const TSICenterEventObject& e : events) {
            // An id of 0 means "no event" throughout the dialog, so such an entry could not be
            // selected.
            if (e.eventID == 0)
                continue;
            AddEventItem(e);
            linkedListed = linkedListed || e.eventID == SelectedEventId;
        }
        // Off until a row is chosen; setCurrentRow below switches it on again through
        // itemSelectionChanged.
        SelectBtn->setEnabled(false);
        TSICenterEventObject linked;
        QString message;
        // The linked event may be absent from the list, for example because past events are
        // hidden. It is then fetched by its id and appended. If that fails the list simply goes
        // without it, and ErrorMessage is left alone.
        if (SelectedEventId != 0 && !linkedListed && sic->GetEvent(SelectedEventId, linked, message))
            AddEventItem(linked);
        MarkLinkedEvent();
        for (int i = 0; i < EventsLb->count(); ++i)
            if (SelectedEventId != 0 && EventsLb->item(i)->data(Qt::UserRole).toULongLong() == SelectedEventId) {
                EventsLb->setCurrentRow(i);
                SelectBtnClick();
                return;
            }
        ShowPage(1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("actSelectEventExecute"), QString::fromUtf8(e.what()));
    }
}

// Takes the chosen row as the new link. If Event is 512 and the row is 734, the user is asked
// first: No puts the row and SelectedEventId back to 512, Yes goes on with 734. Event still holds
// 512 at that point, until actManageEventExecute loads the new one.
void TUploadToSportIdentCenterDlg::SelectBtnClick() {
    QListWidgetItem* item = EventsLb->currentItem();
    if (!item)
        return;
    const uint32_t n = uint32_t(item->data(Qt::UserRole).toULongLong());
    if (n != 0 && Event.eventID != 0 && Event.eventID != n) {
        const QString current = u'\'' + Event.eventName + QStringLiteral(" (") + QString::number(Event.eventID) +
                                QStringLiteral(")'");
        const QString question = MergeMessageParts(S_TheCourseSettingProjectIsAlreadyLinkedTo, current) +
                                 QStringLiteral("\r\n") +
                                 MergeMessageParts(S_DoYouWantToLinkItToTheSelectedProject, QString::number(n));
        if (AskYesNo(question, QString(), HelpId) != Platform::IDYES) {
            for (int i = 0; i < EventsLb->count(); ++i)
                if (EventsLb->item(i)->data(Qt::UserRole).toULongLong() == Event.eventID)
                    EventsLb->setCurrentRow(i);
            SelectedEventId = Event.eventID;
            return;
        }
    }
    SelectedEventId = n;
    ManageEventLinkL->show();
    ManageEventLinkE->show();
    // A hidden CreateEventBtn means that the page edits an existing event. EventFieldEnter,
    // EventFieldExit and CreateEventBtnClick all test this, so it has to be hidden here after
    // NewEventBtnClick has shown it.
    CreateEventBtn->hide();
    LastUploadGb->show();
    UploadEventGb->show();
    actManageEventExecute();
}

// Loads the linked event afresh from the service on each call and fills the page with it. Without
// a link it goes back to the list, and after a failed request to the account page.
void TUploadToSportIdentCenterDlg::actManageEventExecute() {
    if (!IsSignedIn || !sic) {
        ShowPage(0);
        return;
    }
    try {
        if (SelectedEventId == 0 && Event.eventID == 0) {
            InfoMessage(s_NoEventLinked, QString(), HelpId);
            ShowPage(1);
            return;
        }
        if (SelectedEventId == 0)
            SelectedEventId = Event.eventID;
        if (!sic->GetEvent(SelectedEventId, Event, ErrorMessage)) {
            ::ErrorMessage(MergeMessageParts(s_LoadingEventWithIdFailed, QString::number(SelectedEventId)), QString(), HelpId);
            actAccountExecute();
            return;
        }
        EventNameE->setText(Event.eventName);
        EventStartDateE->setDate(Event.startDate);
        EventEndDateE->setDate(Event.endDate);
        EventIdE->setText(QString::number(Event.eventID));
        // A zone that the list does not have is shown as Etc/GMT.
        int zone = EventTimeZoneCb->findText(Event.timezone);
        if (zone < 0)
            zone = EventTimeZoneCb->findText(QStringLiteral("Etc/GMT"));
        EventTimeZoneCb->setCurrentIndex(zone);
        // Uses the address of the client rather than LiveUrl, so the link leads to the service
        // that the session works with. Slashes at the end are removed first, because the path
        // added below begins with one.
        QString center = sic->CenterURL;
        while (center.endsWith(u'/'))
            center.chop(1);
        SetLink(ManageEventLinkE, center + QStringLiteral("/admin/events/") + QString::number(Event.eventID));
        ManageEventLinkL->setEnabled(true);
        ManageEventLinkE->setEnabled(true);
        SelectBtn->setEnabled(true);
        MarkLinkedEvent();
        // An earlier check may belong to another event, so uploading needs a new one.
        SetStatus(Upload::NotChecked);
        StatusMemo->clear();
        SetLastUploadstatus();
        ShowPage(2);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("LoadEventToForm"), QString::fromUtf8(e.what()));
    }
}

// Turns the manage page into a form for a new event. The upload boxes are hidden, as there is
// nothing to upload to until the event exists. SelectedEventId is not changed, so the old link
// holds until CreateEvent succeeds.
void TUploadToSportIdentCenterDlg::NewEventBtnClick() {
    EventNameE->setText(GetStrField(CurrentKmd->Cs->OptionsPs, u'e'));
    EventStartDateE->setDate(QDate::currentDate());
    EventEndDateE->setDate(QDate::currentDate());
    ManageEventLinkL->hide();
    ManageEventLinkE->hide();
    // CreateEventBtnClick sends this number, and 0 stands for an event that does not exist yet.
    EventIdE->setText(QStringLiteral("0"));
    LastUploadStatusE->clear();
    // Qt returns the IANA name of the system zone, the same kind of name that the list holds, so a
    // plain text search finds it.
    int zone = EventTimeZoneCb->findText(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    if (zone < 0)
        zone = EventTimeZoneCb->findText(QStringLiteral("Etc/GMT"));
    EventTimeZoneCb->setCurrentIndex(zone);
    CreateEventBtn->show();
    LastUploadGb->hide();
    UploadEventGb->hide();
    ShowPage(2);
}

// Serves two purposes: creating an event from the button, and updating the existing one when
// EventFieldExit finds a change.
void TUploadToSportIdentCenterDlg::CreateEventBtnClick() {
    EventNameE->setText(EventNameE->text().trimmed());
    if (EventNameE->text().isEmpty()) {
        ::ErrorMessage(s_EventNameIsEmpty, QString(), HelpId);
        EventNameE->setFocus();
        return;
    }
    TSICenterEventObject e;
    TCsCommunicationAPISportIdentCenterClass::ClearEventObject(e);
    e.eventID = EventIdE->text().toUInt();
    e.eventName = EventNameE->text();
    e.startDate = EventStartDateE->date();
    e.endDate = EventEndDateE->date();
    e.timezone = EventTimeZoneCb->currentText();
    // isHidden reports whether the button itself was hidden. isVisible would also be false
    // whenever a parent, such as the page, is not on screen, and a new event would be taken for an
    // update.
    const bool create = !CreateEventBtn->isHidden();
    TUploadBusy busy;
    if (create ? sic->CreateEvent(e, ErrorMessage) : sic->UpdateEvent(e, ErrorMessage)) {
        // The id is taken from e after the call, so a created event is linked under the number it
        // has by then. actManageEventExecute then reloads the page from the service.
        SelectedEventId = e.eventID;
        Event = e;
        actManageEventExecute();
        ManageEventLinkL->show();
        ManageEventLinkE->show();
        CreateEventBtn->hide();
        LastUploadGb->show();
        UploadEventGb->show();
        return;
    }
    // After a failed update the fields return to the values that EventFieldEnter kept in their
    // tooltips, so the form does not show data the service refused. After a failed creation the
    // typed values stay for another try.
    if (!create) {
        EventNameE->setText(EventNameE->toolTip());
        EventStartDateE->setDate(QDate::fromString(EventStartDateE->toolTip(), QStringLiteral("yyyy-MM-dd")));
        EventEndDateE->setDate(QDate::fromString(EventEndDateE->toolTip(), QStringLiteral("yyyy-MM-dd")));
        EventTimeZoneCb->setCurrentIndex(EventTimeZoneCb->findText(EventTimeZoneCb->toolTip()));
    }
    ::ErrorMessage(ErrorMessage, QString(), HelpId);
}

// Keeps the value in the tooltip of the field when the focus arrives. EventFieldExit compares with
// it, and CreateEventBtnClick restores from it. A new event needs none of this, as it is sent by
// its button.
void TUploadToSportIdentCenterDlg::EventFieldEnter(QWidget* field) {
    if (!CreateEventBtn->isHidden())
        return;
    if (field == EventNameE)
        EventNameE->setToolTip(EventNameE->text().trimmed());
    for (QDateEdit* d : {EventStartDateE, EventEndDateE})
        if (field == d)
            d->setToolTip(d->date().toString(QStringLiteral("yyyy-MM-dd")));
    if (field == EventTimeZoneCb)
        EventTimeZoneCb->setToolTip(EventTimeZoneCb->currentText());
}

// Sends an update if the value differs from the one kept by EventFieldEnter. The name is compared
// trimmed on both sides, so turning "Sprint" into "Sprint " sends nothing. Without a session, or
// for an event not yet created, leaving a field has no effect.
void TUploadToSportIdentCenterDlg::EventFieldExit(QWidget* field) {
    if (!CreateEventBtn->isHidden() || !IsSignedIn || !sic || Closing)
        return;
    bool changed = false;
    if (field == EventNameE)
        changed = EventNameE->text().trimmed() != EventNameE->toolTip();
    if (field == EventTimeZoneCb)
        changed = EventTimeZoneCb->currentText() != EventTimeZoneCb->toolTip();
    for (QDateEdit* d : {EventStartDateE, EventEndDateE}) {
        if (field != d)
            continue;
        changed = d->date().toString(QStringLiteral("yyyy-MM-dd")) != d->toolTip();
        // With an end on the 4th, a start moved from the 3rd to the 6th goes back to the 3rd and
        // nothing is sent. The date just edited is the one restored, whichever of the two it is.
        if (changed && EventStartDateE->date() > EventEndDateE->date()) {
            d->setDate(QDate::fromString(d->toolTip(), QStringLiteral("yyyy-MM-dd")));
            ::ErrorMessage(s_StartDateCannotBeAfterEndDate, QString(), HelpId);
            return;
        }
    }
    if (changed)
        CreateEventBtnClick();
}

// Shows the result of a check and sets the upload button to match. The order of the texts has to
// follow the numbering of the status constants. The table holds pointers, so strings loaded later
// for another language are picked up on the next call.
void TUploadToSportIdentCenterDlg::SetStatus(int32_t kind) {
    CheckKind = kind;
    static const QString* texts[] = {&s_StatusNotChecked, &s_NoUploadsYet, &s_NotUpToDate, &s_FailedToRetrieveFileList,
                                     &s_UpToDate};
    // Keeps the index inside the table; CheckKind still receives the number as it was passed.
    const int k = std::clamp(kind, 0, 4);
    StatusE->setText(*texts[k]);
    QFont f = StatusE->font();
    f.setBold(k != 0);
    StatusE->setFont(f);
    // Grey for 0, green for 4, and red for 1 to 3.
    StatusE->setStyleSheet(k == 0 ? QStringLiteral("color: grey") : k == 4 ? QStringLiteral("color: green")
                                                                           : QStringLiteral("color: red"));
    UploadBtn->setEnabled(Upload::UploadAllowed(k));
}

// sic may be null outside a session; the line then says that the status could not be retrieved.
void TUploadToSportIdentCenterDlg::SetLastUploadstatus() {
    LastUploadStatusE->setText(sic ? Upload::LastUploadText(*sic, SelectedEventId) : s_CouldNotRetrieveStatusInformation);
}

// Collects the current choices for the check and the upload. The extent is the one worked out by
// ExportExtentCbChange, not read from the list. If no resolution is selected the data converts to
// 0 and is raised to 150.
Upload::TSelection TUploadToSportIdentCenterDlg::Selection() const {
    Upload::TSelection s;
    s.CourseDataAndMap = CourseDataAndMapRb->isChecked();
    s.Backup = UploadKmdFilesAsBackupCb->isChecked();
    s.PdfCourseMaps = UploadPdfCourseMapsCb->isChecked();
    s.ResolutionDpi = std::max(ResolutionDpiCb->currentData().toInt(), 150);
    s.Extent = ExportExtent;
    return s;
}

// Prepares the files in the temporary folder, compares them with those of the event and shows the
// result. UploadBtnClick uses the same folder and the same Copies, so this has to run before it.
void TUploadToSportIdentCenterDlg::CheckBtnClick() {
    TUploadBusy busy;
    // Reset before anything else, so that a cancelled or failed check leaves the upload button
    // off.
    SetStatus(Upload::NotChecked);
    CheckBtn->setText(s_Checking + QStringLiteral("..."));
    CheckBtn->setEnabled(false);
    StatusMemo->clear();
    // The guard puts the button back on every way out, including the return after Cancel and an
    // exception.
    auto restore = qScopeGuard([this] {
        CheckBtn->setText(s_Check);
        CheckBtn->setEnabled(true);
    });
    try {
        // The question is asked only if PDF maps would really be made. One course of type "s" or
        // "o" is enough to raise it.
        if (UploadPdfCourseMapsCb->isChecked() && CourseDataAndMapRb->isChecked()) {
            const TNumStringList& courses = CurrentKmd->Cs->CourseList;
            bool relay = false;
            for (int i = 0; i < courses.Count(); ++i) {
                const QString type = GetStrField(courses.Strings(i), u'Y');
                relay = relay || type == QLatin1String("s") || type == QLatin1String("o");
            }
            if (relay) {
                const int answer = AskYesNoCancel(
                    s_UploadingRelayCourseMapsAsPdfFilesCanTakeVeryLongAreYouSureYouWantToUploadTheseFiles, QString(), HelpId);
                if (answer == Platform::IDCANCEL)
                    return;
                // No continues the check without the PDF maps. It works because Selection() reads
                // the box further down, after the answer.
                if (answer == Platform::IDNO)
                    UploadPdfCourseMapsCb->setChecked(false);
            }
        }
        QStringList log;
        Upload::PrepareUpload(Selection(), prepareUploadPath, Copies, log);
        const int kind = Upload::CheckDataOnServer(*sic, Event.eventID, Selection(), log, ErrorMessage);
        // This is the one result for which the reason is shown in a box; the status is still set
        // below.
        if (kind == Upload::FileListFailed && !ErrorMessage.isEmpty())
            ::ErrorMessage(ErrorMessage, QString(), HelpId);
        StatusMemo->addItems(log);
        SetStatus(kind);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("CheckBtnClick"), QString::fromUtf8(e.what()));
    }
}

// Sends the files made by CheckBtnClick, then compares with the server again, so the status shows
// what has really arrived and not just that sending ended.
void TUploadToSportIdentCenterDlg::UploadBtnClick() {
    TUploadBusy busy;
    UploadBtn->setText(s_Uploading + QStringLiteral("..."));
    UploadBtn->setEnabled(false);
    try {
        QStringList log, errors;
        QString index;
        // UploadData receives this question as a callback. It lists name, source and size of each
        // copy, such as "forest.png: /maps/forest.png (2048 bytes)", and returns true only for
        // Yes.
        auto confirm = [](const std::vector<Upload::TMapCopy>& first) {
            QString list;
            for (const Upload::TMapCopy& c : first)
                list += QStringLiteral("\r\n") + c.Filename + QStringLiteral(": ") + c.Source + QStringLiteral(" (") +
                        QString::number(c.Size) + QStringLiteral(" bytes)");
            return AskYesNo(QStringLiteral("Copies of these background map files go to the event as well:") + list,
                            QString(), HelpId) == Platform::IDYES;
        };
        Upload::UploadData(*sic, Event.eventID, Selection(), prepareUploadPath, Copies, confirm, log, errors, index);
        // Files that could not be sent are an ordinary failure: one box lists them.
        if (!errors.isEmpty())
            ::ErrorMessage(errors.join(QStringLiteral("\r\n")), QString(), HelpId);
        QString message;
        // Replaces the status from before the upload and also decides whether the upload button
        // comes back on.
        SetStatus(Upload::CheckDataOnServer(*sic, Event.eventID, Selection(), log, message));
        StatusMemo->addItems(log);
        SetLastUploadstatus();
        // Reads the stored settings again and changes the extent alone; the other choices are
        // written by CloseBtnClick. Stored gets the extent too, because the entry with code -1
        // takes its rectangle from there.
        Upload::TSettings s = Upload::ReadSettings(CurrentKmd->Cs->SportIdentCenterPs);
        s.Extent = ExportExtent;
        CurrentKmd->Cs->SportIdentCenterPs = Upload::WriteSettings(s);
        CurrentKmd->SavePStringType(CurrentKmd->Cs->SportIdentCenterPs, 1087);
        Stored.Extent = ExportExtent;
        // Row 1, directly after the entire map, is also where FormShow puts this entry, so index 1
        // is right whether it existed or is new. Selecting it does not send activated, so the
        // status just found is kept.
        if (ExportExtentCb->findData(-1) < 0)
            ExportExtentCb->insertItem(1, s_UseExtentFromPreviousUpload, -1);
        ExportExtentCb->setCurrentIndex(1);
    } catch (const std::exception& e) {
        // SetStatus may not have been reached, so the button is switched on here for another try.
        UploadBtn->setEnabled(true);
        FormInternalErrorMessage(this, QStringLiteral("UploadBtnClick"), QString::fromUtf8(e.what()));
    }
    UploadBtn->setText(s_Upload);
}

// Turns the chosen entry into the rectangle in ExportExtent, following the codes set in FormShow.
// An empty list would give 0 and so mean the first stored rectangle, but FormShow adds the entire
// map before calling this.
void TUploadToSportIdentCenterDlg::ExportExtentCbChange() {
    if (!CurrentKmd)
        return;
    const int code = ExportExtentCb->currentData().toInt();
    if (code == -3) {
        CsSportIdentCenterPrepareData::SetExtent(*CurrentKmd, true, ExportExtent);
    } else if (code == -2) {
        ExportExtent = PrintRectangle;
    } else if (code == -1) {
        ExportExtent = Stored.Extent;
    } else if (code >= 0 && code < CurrentKmd->PrintAndExportRectangleList.Count()) {
        // The fields l, b, r and t become x1, y1, x2 and y2, and a missing one counts as 0. The
        // rectangle is then handed to SetExtent, with false because it is not the entire map.
        const QString& r = CurrentKmd->PrintAndExportRectangleList.Strings(code);
        ExportExtent.x1 = GetIntField(r, u'l', 0);
        ExportExtent.y1 = GetIntField(r, u'b', 0);
        ExportExtent.x2 = GetIntField(r, u'r', 0);
        ExportExtent.y2 = GetIntField(r, u't', 0);
        CsSportIdentCenterPrepareData::SetExtent(*CurrentKmd, false, ExportExtent);
    }
    // Files prepared for the old extent no longer match, so a new check is required.
    SetStatus(Upload::NotChecked);
}

// The dialog is built on the first call and then kept for the rest of the run. This is why Command
// and FormShow reset its state each time.
TUploadToSportIdentCenterDlg& UploadToSportIdentCenterDlg() {
    static TUploadToSportIdentCenterDlg* dialog = new TUploadToSportIdentCenterDlg;
    return *dialog;
}

namespace CsUploadToSportIdentCenterUi {

// Registers the command under the name that callers look up. The dialog is not created here but
// when the command first runs.
void Install() {
    FeatureMenus::Routines()[QStringLiteral("TUploadToSportIdentCenterDlg.Command")] =
        [](const QVariantList&) { UploadToSportIdentCenterDlg().Command(); };
    // Lets the preparation ask for a coordinate system without depending on the dialog itself. The
    // answer reflects the state of the project after the dialog, not how the dialog was closed;
    // without a project it is false.
    Upload::ChooseCoordinateSystemHook = [] {
        if (!CurrentKmd || !CurrentKmd->ScaleCs)
            return false;
        TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
        CooSystemDlg().Command(false);
        // A grid chosen there switches real-world coordinates on.
        if (!cs.IsRealWorldCord && CooSys::GridZoneToGridId(cs.GridZone) != int32_t(TGridId::GRID_UNDEFINED)) {
            // Saved at once, so the switch is kept in the project as well as in memory. A zone
            // that maps to GRID_UNDEFINED leaves the flag off.
            cs.IsRealWorldCord = true;
            cs.SaveDataInParameterStrings();
        }
        return cs.IsRealWorldAndGridDefined();
    };
}

// Takes back both registrations of Install. A dialog that was already created stays in memory.
void Uninstall() {
    FeatureMenus::Routines().erase(QStringLiteral("TUploadToSportIdentCenterDlg.Command"));
    Upload::ChooseCoordinateSystemHook = nullptr;
}

}
