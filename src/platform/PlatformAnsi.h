// PlatformAnsi.h — 8-bit texts in the ANSI code page of the systems the map
// files come from (Windows-1252), to and from UTF-16.
#pragma once
#include <QByteArray>
#include <QString>

namespace Platform {

QString AnsiToString(const QByteArray& bytes);
// Characters without a byte in the code page become "?".
QByteArray StringToAnsi(const QString& text);

}
