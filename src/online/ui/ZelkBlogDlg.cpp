/*
 * Shows blog posts as an HTML page in a modal form and connects the online services to their
 * dialogs. The form renders the HTML it is given and passes web links on to the system's browser.
 * Install fills the hooks through which the services ask for proxy credentials, an update choice,
 * a download, the blog or a login, and Uninstall empties them again.
 */
#include "online/ui/ZelkBlogDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "forms/MessageDialogs.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "online/DownloadUpdate.h"
#include "online/CsCommunicationAPISportIdentCenter.h"
#include "online/Homepage.h"
#include "online/Proxy.h"
#include "online/Updater.h"
#include "online/ZelkBlog.h"
#include "online/ui/CsSportIdentCenterLogin.h"
#include "online/ui/ProxyAuthorizationDlg.h"
#include "online/ui/ZelkUpdaterDlg.h"
#include "platform/PlatformMessages.h"

namespace {

// Answers every resource request with an empty value, so the text and links of a post are
// displayed while its images stay blank.
class TOfflineBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Images and style sheets of the posts stay where they are.
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

}

TZelkBlogForm::TZelkBlogForm(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ZelkBlogDlg"));
    resize(760, 560);
    WebBrowser = new TOfflineBrowser(this);
    // With both settings off the widget does not follow links itself and only emits anchorClicked,
    // so the handler below decides what happens to each one.
    WebBrowser->setOpenLinks(false);
    WebBrowser->setOpenExternalLinks(false);
    GoToZelkBlogOnWwwL = new QLabel(this);
    CloseBtn = new QPushButton(this);
    CloseBtn->setDefault(true);
    HelpBtn = new QPushButton(this);
    auto* panel = new QHBoxLayout;
    panel->addWidget(GoToZelkBlogOnWwwL);
    panel->addStretch();
    panel->addWidget(CloseBtn);
    panel->addWidget(HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(WebBrowser, 1);
    all->addLayout(panel);
    QObject::connect(WebBrowser, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        // Other schemes are ignored: a click on a file: or mailto: link does nothing.
        if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
            OpenUrlInBrowser(url.toString(QUrl::FullyEncoded));
    });
    QObject::connect(GoToZelkBlogOnWwwL, &QLabel::linkActivated, this, [] { OpenUrlInBrowser(ZelkBlog::BlogUrl()); });
    QObject::connect(CloseBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    QObject::connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TZelkBlogForm::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1018;
    setWindowTitle(s_NewestZelkBlogPosts);
    // The href is only there to make the label clickable. The address comes from
    // ZelkBlog::BlogUrl() at the moment of the click.
    GoToZelkBlogOnWwwL->setText(QStringLiteral("<a href=\"blog\">") + s_GoToZelkBlogOnWww.toHtmlEscaped() +
                                QStringLiteral("</a>"));
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
}

bool TZelkBlogForm::Command(const QString& html) {
    WebBrowser->setHtml(html);
    return ShowModal() == Platform::IDOK;
}

namespace OnlineUi {

void Install() {
    Proxy::ProxyAuthorizationHook = [](const QString& realm, QString& user, QString& password) {
        MessageDialogs::Instance<TProxyAuthorizationDlg>().Command(user, password, realm);
        // Either field is enough: a user name without a password counts as an answer, and only two
        // empty strings, as after cancel, return false.
        return !(user.isEmpty() && password.isEmpty());
    };
    TZelkUpdaterDlg::ShowHook = [](const TUpdateOffer& offer) {
        TZelkUpdaterForm dlg;
        const int r = dlg.Command(offer);
        // Any result other than IDOK and IdIgnore means later, including closing the window
        // without choosing.
        return r == Platform::IDOK       ? TUpdateChoice::Download
               : r == IdIgnore ? TUpdateChoice::Skip
                                         : TUpdateChoice::RemindLater;
    };
    DownloadUpdate::CommandHook = [](const QString& text) {
        TDownloadUpdateDlg dlg;
        dlg.Command(text);
    };
    TZelkBlogDlg::ShowHook = [](const QString& html) {
        TZelkBlogForm dlg;
        return dlg.Command(html);
    };
    SportIdentCenter::LoginDialogHook = [](const QString& username, QString& password) {
        return MessageDialogs::Instance<TCsSportIdentCenterLoginDlg>().Command(username, password);
    };
}

// Must match Install hook for hook; one left set would still open its dialog after the others are
// gone.
void Uninstall() {
    Proxy::ProxyAuthorizationHook = nullptr;
    TZelkUpdaterDlg::ShowHook = nullptr;
    DownloadUpdate::CommandHook = nullptr;
    TZelkBlogDlg::ShowHook = nullptr;
    SportIdentCenter::LoginDialogHook = nullptr;
}

}
