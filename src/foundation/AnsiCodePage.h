// AnsiCodePage.h — the 8-bit "ANSI" code page of the program's files and
// texts: Windows-1252, whatever the locale of the running system.
#pragma once
#include <QByteArray>
#include <QString>

namespace AnsiCodePage {

// One character per byte. The five bytes Windows-1252 leaves undefined come
// back as the control characters of the same code, as Windows gives them.
QString ToUnicode(const char* bytes, qsizetype length);
QString ToUnicode(const QByteArray& bytes);

// One byte per character; a character the code page lacks becomes "?", and a
// character outside the basic plane (two UTF-16 units) becomes one "?".
QByteArray FromUnicode(const QString& text);

}
