/*
 * Opens a file or address with the desktop's program for it. An installed handler takes over the
 * whole request, before the text is classified or a file looked up; otherwise addresses go to
 * QDesktopServices as they are and files must exist first.
 */
#include "platform/PlatformShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Platform {
namespace {

TOpenHandler& Handler() {
    static TOpenHandler handler;
    return handler;
}

// "https://…", "mailto:…" are addresses; "C:\…" and plain paths are files.
bool IsAddress(const QString& text) {
    const QUrl url(text);
    // The drive letter of "C:\a.txt" can pass for a one-letter scheme, so longer ones are
    // required.
    return url.isValid() && url.scheme().size() > 1 &&
           (text.contains(QStringLiteral("://")) || url.scheme() == u"mailto");
}

}  // namespace

void SetOpenHandler(TOpenHandler handler) { Handler() = std::move(handler); }

bool OpenWithAssociatedProgram(const QString& fileOrAddress, QString& error) {
    if (Handler())
        return Handler()(fileOrAddress, error);
    QUrl url;
    if (IsAddress(fileOrAddress)) {
        url = QUrl(fileOrAddress);
    } else {
        const QFileInfo info(fileOrAddress);
        if (!info.exists()) {
            error = QStringLiteral("The system cannot find the file specified.");
            return false;
        }
        // Made absolute, since a relative path would give a URL without its folder.
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    if (!QDesktopServices::openUrl(url)) {
        error = QStringLiteral("No program is associated with this file.");
        return false;
    }
    return true;
}

}
