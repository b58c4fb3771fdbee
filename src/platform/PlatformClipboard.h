// PlatformClipboard.h — our own blocks on the system clipboard, each under a
// MIME type of ours, so that other running instances read and write them too.
#pragma once
#include <QByteArray>
#include <QString>

namespace Platform {

// Replaces the clipboard's content by one block; false when there is no
// clipboard (no application running).
bool SetClipboardBlock(const QString& mimeType, const QByteArray& block);
// The block of that type; false when the clipboard holds none.
bool ClipboardBlock(const QString& mimeType, QByteArray& block);
bool ClipboardHasFormat(const QString& mimeType);
// Replaces the clipboard's content by plain text, for other programs.
bool SetClipboardText(const QString& text);

}
