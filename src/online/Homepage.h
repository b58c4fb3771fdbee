// Homepage.h — the maker's home page, opened in the user's web browser.
#pragma once
#include <functional>
#include <QString>

namespace Online {

// The address of the home page: the settings "Homepage" and "HomepageGerman"
// under the program key's "Settings", else the maker's site with "/de/" or
// "/en/"; empty when neither is set.
QString HomepageAddress(bool german);

}

// Opens the German home page when the interface is German, else the English
// one; says so when no home page is set.
void OpenZelkHomepage();
// Opens an address or a file with the desktop's program for it; failures are reported.
void OpenUrlInBrowser(const QString& address);
// Takes every hand-over to the desktop while set (tests see the addresses).
inline std::function<void(const QString&)> OpenUrlInBrowserHook;
