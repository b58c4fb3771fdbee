/*
 * Shows an offered update with its release notes, and a smaller dialog that asks before the
 * download. The first form only returns the button chosen and leaves acting on it to its caller,
 * while the second starts the download itself once it is confirmed. Release notes arrive as plain
 * text, become escaped HTML with clickable addresses, and each click on a link passes through one
 * check of the scheme before a browser is opened. Both constructors build widgets without texts;
 * these come from the string loading callback.
 */
#include "online/ui/ZelkUpdaterDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "online/Homepage.h"
#include "online/Updater.h"
#include "platform/PlatformMessages.h"

namespace {

// Only web addresses leave the program, and only to the browser.
void OpenWebLink(const QUrl& url) {
    // Other schemes, such as file or mailto, and an empty address end here without a message.
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        OpenUrlInBrowser(url.toString(QUrl::FullyEncoded));
}

// Plain text with its web addresses as links.
QString NotesAsHtml(const QString& notes) {
    QString html;
    // Windows line ends become single ones first, so no carriage return stays at the end of a word
    // and gets into a link. "a\r\nb" gives "a<br/>b<br/>"; empty notes still give one "<br/>".
    for (const QString& line : QString(notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'))) {
        // Empty parts are kept by the split, so the join below puts back the same number of
        // spaces.
        QStringList words = line.split(QLatin1Char(' '));
        for (QString& w : words) {
            if (w.startsWith(QStringLiteral("http://")) || w.startsWith(QStringLiteral("https://")))
                w = QStringLiteral("<a href=\"") + w.toHtmlEscaped() + QStringLiteral("\">") + w.toHtmlEscaped() +
                    QStringLiteral("</a>");
            else
                w = w.toHtmlEscaped();
        }
        html += words.join(QLatin1Char(' ')) + QStringLiteral("<br/>");
    }
    return html;
}

}

// The widgets get the form as parent, so Qt deletes them with it and no destructor is needed here.
TZelkUpdaterForm::TZelkUpdaterForm(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ZelkUpdaterDlg"));
    setMinimumSize(560, 460);
    TitleL = new QLabel(this);
    QFont bold = TitleL->font();
    bold.setBold(true);
    TitleL->setFont(bold);
    UpdateAvailableL = new QLabel(this);
    UpdateAvailableL->setWordWrap(true);
    ReleaseNotesL = new QLabel(this);
    ReleaseNotesM = new QTextBrowser(this);
    // Otherwise the text browser would follow a clicked link itself and replace the notes;
    // anchorClicked is still sent and goes to OpenWebLink.
    ReleaseNotesM->setOpenLinks(false);
    ReleaseNotesM->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WikiL = new QLabel(this);
    SkipThisVersionBtn = new QPushButton(this);
    RemindMeLaterBtn = new QPushButton(this);
    DownloadAndInstallUpdateBtn = new QPushButton(this);
    DownloadAndInstallUpdateBtn->setDefault(true);
    auto* buttons = FormButtons::Row(SkipThisVersionBtn, {RemindMeLaterBtn, DownloadAndInstallUpdateBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(TitleL);
    all->addWidget(UpdateAvailableL);
    all->addWidget(ReleaseNotesL);
    // The stretch of 1 gives the notes the extra height when the form is enlarged.
    all->addWidget(ReleaseNotesM, 1);
    all->addWidget(WikiL);
    all->addLayout(buttons);
    QObject::connect(ReleaseNotesM, &QTextBrowser::anchorClicked, this, &OpenWebLink);
    // The link text handed over by the label is ignored; the address is asked for at the moment of
    // the click.
    QObject::connect(WikiL, &QLabel::linkActivated, this, [] { OpenWebLink(QUrl(Updater::WikiUrl())); });
    // The three buttons differ only in the result they close the form with, which Command passes
    // on.
    QObject::connect(SkipThisVersionBtn, &QPushButton::clicked, this, [this] { done(IdIgnore); });
    QObject::connect(RemindMeLaterBtn, &QPushButton::clicked, this, [this] { done(Platform::IDCANCEL); });
    QObject::connect(DownloadAndInstallUpdateBtn, &QPushButton::clicked, this, [this] { done(Platform::IDOK); });
    // Set before the loader is handed to the form, so the callback is in place whenever the
    // strings are loaded.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TZelkUpdaterForm::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1365;
    setWindowTitle(s_ZelkUpdater);
    // The href is a mere placeholder: without an anchor the label would send no linkActivated.
    // Only the translated text is escaped, as the tags around it must stay tags.
    WikiL->setText(QStringLiteral("<a href=\"wiki\">") + s_MoreInformationAboutTheNewsAreIntheZelkWiki.toHtmlEscaped() +
                   QStringLiteral("</a>"));
    ReleaseNotesL->setText(s_ReleaseNotes + QStringLiteral(":"));
    SkipThisVersionBtn->setText(s_SkipThisVersion);
    RemindMeLaterBtn->setText(s_RemindMeLater);
    DownloadAndInstallUpdateBtn->setText(s_DownloadAndInstallUpdate);
}

// Fills in every text that depends on the offer on each call, so a form shown again keeps nothing
// of an earlier offer.
int TZelkUpdaterForm::Command(const TUpdateOffer& offer) {
    TitleL->setText(offer.Title);
    UpdateAvailableL->setText(offer.Text);
    ReleaseNotesM->setHtml(NotesAsHtml(offer.ReleaseNotes));
    // Long notes open at their first line.
    ReleaseNotesM->moveCursor(QTextCursor::Start);
    return ShowModal();
}

TDownloadUpdateDlg::TDownloadUpdateDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("DownloadUpdateDlg"));
    ClosingWarningL = new QLabel(this);
    ClosingWarningL->setWordWrap(true);
    DownloadAndInstallUpdateBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* all = new QVBoxLayout(this);
    all->addWidget(ClosingWarningL);
    all->addLayout(FormButtons::Row({DownloadAndInstallUpdateBtn, CancelBtn, HelpBtn}));
    // Only the OK action is given here; closing with IDOK is what Command below waits for.
    FormButtons::ConnectOkCancelHelp(this, DownloadAndInstallUpdateBtn, CancelBtn, HelpBtn,
                                     [this] { done(Platform::IDOK); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    SetFormLoader(&FormLoader1);
}

void TDownloadUpdateDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1366;
    setWindowTitle(s_DownloadUpdate);
    // The program is not closed: the new version comes from the download
    // page, so the label names the version offered instead of warning.
    DownloadAndInstallUpdateBtn->setText(s_DownloadAndInstallUpdate);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// The download starts after the modal dialog has returned, not from within its button handler; any
// result other than IDOK does nothing.
void TDownloadUpdateDlg::Command(const QString& text) {
    ClosingWarningL->setText(text);
    if (ShowModal() == Platform::IDOK)
        TZelkUpdaterDlg::DownloadAndInstallUpdateBtnClick();
}
