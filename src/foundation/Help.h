// Help.h — help-context numbers to pages of the help wiki, and opening a
// topic in the user's browser (or the offline help file when the help site
// does not answer).
#pragma once
#include <functional>
#include <QString>
#include <QUrl>

class QWidget;

// The wiki page title of a help context ("Symbol#Edit"); empty for a number
// without a row.
QString HelpPageTitle(int helpContext);

// Opens the topic of helpContext. Returns at once: whether the help site
// answers is found out in the background, then the online page or the
// offline file is opened. window is not used.
void HelpContextToPageName(const QWidget* window, int helpContext);

namespace Help {

// The help site's address (scheme and host), a setting bound by the settings
// store; empty: the offline help file is always used.
void SetHelpSiteAddress(const QString& address);
QString HelpSiteAddress();

// The online address of a page: the site, "/wiki/zelk/en/index.php?title=" and
// the page part of the title (encoded), its section as the fragment.
QUrl OnlineHelpAddress(const QString& pageTitle);
// The offline help file in the program's data folder.
QString OfflineHelpFile();

// Hands the address to the desktop's browser or viewer; tests install their own.
using TOpener = std::function<void(const QUrl& target)>;
void SetOpener(TOpener opener);   // empty: back to the desktop

// Asks whether the help site answers and calls answer(true/false) later on
// the GUI thread; the default sends a HEAD request. Tests install their own.
using TServerCheck = std::function<void(const QUrl& address, std::function<void(bool)> answer)>;
void SetServerCheck(TServerCheck check);   // empty: back to the network check

}
