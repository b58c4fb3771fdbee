/*
 * Each function fetches the clipboard anew through one helper and reports failure when that gives
 * null, so callers need no check of their own for a running GUI application.
 */
#include "platform/PlatformClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Platform {

namespace {

QClipboard* Clipboard()
{
    // A plain QCoreApplication has no clipboard, so the cast must succeed before QGuiApplication
    // is asked for one.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}

bool SetClipboardBlock(const QString& mimeType, const QByteArray& block)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    auto* mime = new QMimeData;
    mime->setData(mimeType, block);
    // The clipboard takes ownership of mime here; it must not be deleted or used afterwards.
    clipboard->setMimeData(mime);
    return true;
}

bool ClipboardBlock(const QString& mimeType, QByteArray& block)
{
    QClipboard* clipboard = Clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasFormat(mimeType))
        return false;
    // Written only on success: after a false return the caller's block is unchanged.
    block = mime->data(mimeType);
    return true;
}

bool ClipboardHasFormat(const QString& mimeType)
{
    QClipboard* clipboard = Clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && mime->hasFormat(mimeType);
}

bool SetClipboardText(const QString& text)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setText(text);
    return true;
}

}
