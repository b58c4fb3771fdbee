// Updater.h — the update check at start-up and the news of the program's blog.
#pragma once
#include <functional>
#include <QString>

#include "online/Http.h"

namespace Updater {

// The edition code sent with the download address.
inline const QString EditionCode = QStringLiteral("R");

QString UpdateTextUrl();
// The download address with its query: e, v (the installed version), s.
QString GetUpdateDownloadUrl();
QString WikiUrl();

// The version on the second line ("key=version") of the update text; empty
// when the text has fewer than two lines or the line has no "=".
QString ServerVersionOf(const QString& notes);
// Only build numbers count: offered when the server's build is greater than
// the installed one and is not the skipped build. A version that is not four
// integers gets no offer; a skipped version that is not is no skip.
bool IsUpdateOffered(const QString& installed, const QString& server, const QString& skipped);

QString ReadSkipUpdateVersion();
void WriteSkipUpdateVersion(const QString& version);

// Why the maker's server gave no usable answer to the last request, in the
// user's words: no address in this build, no answer, or the answer's code.
QString ServerProblem();
// The text the download command shows for a reply that holds no version.
QString UnexpectedReplyText();

}

// What the update dialog shows, and the user's answer.
struct TUpdateOffer {
    QString Title;
    QString Text;
    QString ReleaseNotes;
    QString ServerVersion;
};
enum class TUpdateChoice { Download, Skip, RemindLater };

class TZelkUpdaterDlg {
public:
    // True when it showed an update.
    static bool Command();
    // The dialog installs itself here; without it nothing is offered.
    static inline std::function<TUpdateChoice(const TUpdateOffer&)> ShowHook;
    // Opens the download page in the browser; the program goes on.
    static void DownloadAndInstallUpdateBtnClick();
};

class TZelkBlogDlg {
public:
    // Shows the blog's newest posts when there is something new.
    static void Command(int mode);
    // The dialog installs itself here: it shows the page and returns true
    // when it was closed with Close.
    static inline std::function<bool(const QString& html)> ShowHook;
};
