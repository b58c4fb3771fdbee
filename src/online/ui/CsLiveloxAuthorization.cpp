/*
 * Waits in a modal dialog until an access token turns up, the user cancels or the time runs out.
 * Command starts the local server, opens the authorization page and then shows the dialog; Timer1
 * polls the shared LiveloxAuthorization() for the token. The timer and the Cancel button only end
 * the dialog, and Command judges success by the token alone.
 */
#include "online/ui/CsLiveloxAuthorization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "online/CsCommunicationApiLivelox.h"
#include "online/CsLiveloxSys.h"
#include "platform/PlatformMessages.h"

TLiveloxAuthorizationDlg::TLiveloxAuthorizationDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("LiveloxAuthorizationDlg"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    AI = new QProgressBar(this);
    // An empty range makes Qt show a busy bar without a percentage, as the length of the wait is
    // unknown.
    AI->setRange(0, 0);
    AI->setTextVisible(false);
    CancelBnt = new QPushButton(this);
    CancelBnt->setDefault(true);
    HelpBtn = new QPushButton(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    auto* all = new QVBoxLayout(this);
    all->addWidget(Label1);
    all->addWidget(AI);
    all->addLayout(FormButtons::Row({CancelBnt, HelpBtn}));
    setMinimumWidth(420);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    QObject::connect(CancelBnt, &QPushButton::clicked, this, [this] {
        AuthorizationCancelled = true;
        done(Platform::IDCANCEL);
    });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TLiveloxAuthorizationDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = Livelox::HelpContext;
    setWindowTitle(QStringLiteral("Livelox Authorization"));
    Label1->setText(s_LiveloxAuthorizationText);
    CancelBnt->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TLiveloxAuthorizationDlg::Timer1Timer() {
    ++TimerLoop;
    // The limit is passed on tick 601, so the wait ends after about 300.5 s.
    if (TimerLoop > MaxTimerLoops || AuthorizationCancelled || !LiveloxAuthorization().AccessToken.isEmpty()) {
        Timer1->stop();
        if (isVisible())
            done(LiveloxAuthorization().AccessToken.isEmpty() ? Platform::IDCANCEL : Platform::IDOK);
    }
}

bool TLiveloxAuthorizationDlg::Command() {
    TCommunicationApiLivelox& api = CommunicationApiLivelox();
    try {
        TimerLoop = 0;
        // The page is opened only once the server has started, as the browser's redirect needs a
        // listener; if either step fails, the dialog isn't shown.
        if (api.StartServer() && api.LaunchAuthorizeEndPointUri()) {
            Timer1->start();
            AuthorizationCancelled = false;
            ShowModal();
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("Command"), ExceptionText(e));
    }
    // Also reached after an exception, so no tick arrives later.
    Timer1->stop();
    // Nothing listens once the waiting is over, whatever ended it.
    api.StopServer();
    return !LiveloxAuthorization().AccessToken.isEmpty();
}

TLiveloxAuthorizationDlg& LiveloxAuthorizationDlg() {
    static TLiveloxAuthorizationDlg* dialog = new TLiveloxAuthorizationDlg;
    return *dialog;
}
