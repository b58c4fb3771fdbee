/*
 * Looks for a newer program version on the maker's server and leads the user to the download page.
 * TZelkUpdaterDlg::Command fetches the update text, compares builds and hands an offer to
 * ShowHook; if there is nothing to offer it returns false without a word to the user.
 * DownloadUpdate::Command answers a menu command and explains its failures instead. Both read the
 * version with ServerVersionOf and do nothing until their hook is set. A skipped version is kept
 * in the Installation key, so it still counts at the next start.
 */
#include "online/Updater.h"

#include <QStringList>
#include <QUrlQuery>

#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "online/Homepage.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

namespace Updater {

QString UpdateTextUrl() {
    return Online::MakerSite.isEmpty() ? QString() : Online::MakerSite + QStringLiteral("/ZELK2018/ZELK_2018_Update.txt");
}

QString GetUpdateDownloadUrl() {
    if (Online::MakerSite.isEmpty())
        return QString();
    QUrl url(Online::MakerSite + QStringLiteral("/ZELK2018/ZELK_2018_Update.php"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("e"), EditionCode);
    q.addQueryItem(QStringLiteral("v"), GetZelkVersion());
    q.addQueryItem(QStringLiteral("s"), EditionCode);
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

QString WikiUrl() {
    return Online::MakerSite.isEmpty() ? QString()
                                       : Online::MakerSite + QStringLiteral("/wiki/zelk/en/index.php?title=What_is_New");
}

QString ServerVersionOf(const QString& notes) {
    QString text = notes;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return QString();
    const QStringList pieces = lines[1].split(QLatin1Char('='));
    if (pieces.size() < 2)
        return QString();
    // The text "ZELK\r\nversion= 18.0.0.1520 \r\nNews" gives "18.0.0.1520". If the line has a
    // second "=", what follows it is dropped.
    return pieces[1].trimmed();
}

// Example with 18.0.0.1500 installed and 18.0.0.1520 on the server: 1500 < 1520, so it is offered.
// With 18.0.0.1520 skipped the two builds are equal and it is not. Once the server names
// 18.0.0.1530 the offer comes back. The first three numbers land in a, b and c, which the next
// split overwrites and nothing reads.
bool IsUpdateOffered(const QString& installed, const QString& server, const QString& skipped) {
    int a, b, c, installedBuild, serverBuild;
    if (!SplitVersionString(installed, a, b, c, installedBuild) || !SplitVersionString(server, a, b, c, serverBuild))
        return false;
    int skippedBuild = 0;
    // Empty text means nothing was skipped. The reset to 0 drops whatever a failed split may have
    // left in skippedBuild, which could otherwise equal the server's build by chance.
    if (!skipped.isEmpty() && !SplitVersionString(skipped, a, b, c, skippedBuild))
        skippedBuild = 0;
    return serverBuild != skippedBuild && installedBuild < serverBuild;
}

// Reads the response code the last request left in HttpDlg, so call it before another request is
// sent. Without HttpDlg, or with a code below 400, the text says that the server does not answer.
QString ServerProblem() {
    if (Online::MakerSite.isEmpty())
        return QStringLiteral("No update address is set for this program.");
    const int code = HttpDlg ? HttpDlg->ResponseCode : 0;
    if (code >= 400)
        return s_ZelkCannotConnectToTheZelkServer + QStringLiteral("\r\n") +
               QStringLiteral("The server answered with the error %1.").arg(code);
    return s_ZelkCannotConnectToTheZelkServer + QStringLiteral("\r\n") +
           QStringLiteral("The server %1 does not answer.").arg(QUrl(Online::MakerSite).host());
}

QString UnexpectedReplyText() {
    return QStringLiteral("The ZELK server's reply is not the expected update information: no version can be read "
                          "from it.");
}

static QString InstallationKey() { return Settings::ProgramKey() + QStringLiteral("\\Installation"); }

QString ReadSkipUpdateVersion() {
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (reg.OpenKeyReadOnly(InstallationKey()))
        if (const auto v = reg.ReadString(QStringLiteral("SkipUpdateVersion")))
            return *v;
    return QString();
}

void WriteSkipUpdateVersion(const QString& version) {
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    // Unlike the reading side this one throws, so that the caller can report a choice that was not
    // stored.
    if (!reg.OpenKey(InstallationKey(), true))
        throw std::runtime_error("The key Installation cannot be opened");
    reg.WriteString(QStringLiteral("SkipUpdateVersion"), version);
}

}

bool TZelkUpdaterDlg::Command() {
    bool result = false;
    try {
        // ShowHook is tested first, so the server is not contacted when there is no dialog to show
        // an offer.
        if (!ShowHook || !Online::IsServerRunning(false, 60000))
            return false;
        TUpdateOffer offer;
        offer.ReleaseNotes = Online::HttpPostWithoutFields(Updater::UpdateTextUrl());
        offer.ServerVersion = Updater::ServerVersionOf(offer.ReleaseNotes);
        if (offer.ServerVersion.isEmpty())
            return false;
        const QString installed = GetZelkVersion();
        QString skipped;
        // A registry that cannot be read must not stop the offer: skipped stays empty and the
        // check goes on as if nothing had been skipped.
        try {
            skipped = Updater::ReadSkipUpdateVersion();
        } catch (const std::exception&) {
            FormInternalErrorMessage(QStringLiteral("ZelkUpdaterDlg"),
                                     QStringLiteral("Command: Can not write SkipVersion in Windows Registry"));
        }
        if (!Updater::IsUpdateOffered(installed, offer.ServerVersion, skipped))
            return false;
        // The gap names the version offered: the program carries no year in its name.
        offer.Title = MergeMessageParts(s_NewVersionOfZelkIsAvailable, offer.ServerVersion);
        offer.Text = FillSemicolonPlaceholders(s_ZelkIsNowAvailableYouHaveWouldYouLikeToDownloadItNow,
                                               offer.ServerVersion, installed);
        // Set before the dialog runs, so the result stays true even if storing the choice or
        // opening the page throws afterwards.
        result = true;
        switch (ShowHook(offer)) {
        case TUpdateChoice::Skip:
            try {
                Updater::WriteSkipUpdateVersion(offer.ServerVersion);
            } catch (const std::exception& e) {
                FormInternalErrorMessage(QStringLiteral("ZelkUpdaterDlg"), QStringLiteral("SkipThisVersionBtnClick"),
                                         QString::fromUtf8(e.what()));
            }
            break;
        case TUpdateChoice::Download:
            DownloadAndInstallUpdateBtnClick();
            break;
        // Nothing is stored, so the next check makes the same offer again.
        case TUpdateChoice::RemindLater:
            break;
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("ZelkUpdaterDlg"), QStringLiteral("Command"),
                                 QString::fromUtf8(e.what()));
    }
    return result;
}

void TZelkUpdaterDlg::DownloadAndInstallUpdateBtnClick() {
    // Nothing is downloaded or run by the program itself: the user takes the
    // new version from the download page, which the package system or the
    // user installs.
    const QString page = !Online::UpdateDownloadPage.isEmpty() ? Online::UpdateDownloadPage
                                                               : Online::HomepageAddress(false);
    if (!page.isEmpty())
        OpenUrlInBrowser(page);
}

#include "online/DownloadUpdate.h"
#include "document/Files.h"
#include "document/KmdParts.h"

namespace DownloadUpdate {

// The checks run in the order address, reachability, update text, version, and last whether a map
// is open. Builds are not compared and the skipped version is not read, so CommandHook gets its
// text whatever version is installed.
void Command() {
    try {
        if (!CommandHook)
            return;
        // A menu command that did nothing would look broken: each failure says what happened.
        if (Online::MakerSite.isEmpty()) {
            InfoMessage(Updater::ServerProblem(), QString(), 0);
            return;
        }
        if (!Online::IsServerRunning(false, 60000)) {
            ErrorMessage(Updater::ServerProblem(), QString(), 0);
            return;
        }
        const QString notes = Online::HttpPostWithoutFields(Updater::UpdateTextUrl());
        // Empty text counts as a server problem if the code shows no answer (0) or an error (400
        // and above). Empty text with code 200 goes on and ends at UnexpectedReplyText below.
        if (notes.isEmpty() && HttpDlg && (HttpDlg->ResponseCode == 0 || HttpDlg->ResponseCode >= 400)) {
            ErrorMessage(Updater::ServerProblem(), QString(), 0);
            return;
        }
        const QString server = Updater::ServerVersionOf(notes);
        int a, b, c, build;
        if (server.isEmpty() || !SplitVersionString(server, a, b, c, build)) {
            ErrorMessage(Updater::UnexpectedReplyText(), QString(), 0);
            return;
        }
        if (MapIsOpen) {
            InfoMessage(s_PleaseCloseAllOpenZelkFilesBeforeDownloadingTheUpdate, QString(), 1366);
            return;
        }
        CommandHook(FillSemicolonPlaceholders(s_ZelkIsNowAvailableYouHaveWouldYouLikeToDownloadItNow, server,
                                              GetZelkVersion()));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("DownloadUpdateDlg"), QStringLiteral("Command"),
                                 QString::fromUtf8(e.what()));
    }
}

}

void DownloadUpdate::InstallOpeningHook() { KmdParts::DownloadUpdateHook = &Command; }
