#include "online/Homepage.h"

#include "foundation/Misc.h"
#include "languages/Language.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

namespace Online {

QString HomepageAddress(bool german) {
    const QString name = german ? QStringLiteral("HomepageGerman") : QStringLiteral("Homepage");
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (reg.OpenKey(Settings::ProgramKey() + QStringLiteral("\\Settings"), false))
        if (const auto address = reg.ReadString(name); address && !address->trimmed().isEmpty())
            return address->trimmed();
    return german ? QStringLiteral("https://zelk.example.org/de/") : QStringLiteral("https://zelk.example.org/en/");
}

}

void OpenZelkHomepage() { OpenUrlInBrowser(Online::HomepageAddress(IsLanguageGerman())); }

void OpenUrlInBrowser(const QString& address) {
    if (OpenUrlInBrowserHook)
        OpenUrlInBrowserHook(address);
    else
        OpenExternalFile(address, 1);
}
