#include "online/Homepage.h"

#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "languages/Language.h"
#include "online/Http.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

namespace Online {

QString HomepageAddress(bool german) {
    const QString name = german ? QStringLiteral("HomepageGerman") : QStringLiteral("Homepage");
    Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
    if (reg.OpenKey(Settings::ProgramKey() + QStringLiteral("\\Settings"), false))
        if (const auto address = reg.ReadString(name); address && !address->trimmed().isEmpty())
            return address->trimmed();
    // The maker's site, as the server probe and the updates use it; none set, no page.
    if (MakerSite.isEmpty())
        return QString();
    return MakerSite + (german ? QStringLiteral("/de/") : QStringLiteral("/en/"));
}

}

void OpenZelkHomepage() {
    const QString address = Online::HomepageAddress(IsLanguageGerman());
    if (address.isEmpty()) {
        // Opening nothing without a word would look like a fault.
        InfoMessage(QStringLiteral("No home page is set for this program."), QString(), 0);
        return;
    }
    OpenUrlInBrowser(address);
}

void OpenUrlInBrowser(const QString& address) {
    if (OpenUrlInBrowserHook)
        OpenUrlInBrowserHook(address);
    else
        OpenExternalFile(address, 1);
}
