// AnsiCodePage.h — the 8-bit "ANSI" code page of the program's files and
// texts: Windows-1252 unless the code-page setting names another.
#pragma once
#include <cstdint>
#include <QByteArray>
#include <QString>

namespace AnsiCodePage {

// One character per byte. Bytes the code page leaves undefined come back as
// the control characters of the same code, as Windows gives them.
QString ToUnicode(const char* bytes, qsizetype length);
QString ToUnicode(const QByteArray& bytes);
// The bytes in the Windows code page of that number (1250, 1251, 1253, 932,
// ...); 0, or a code page iconv does not know, means the code-page setting.
QString ToUnicode(const char* bytes, qsizetype length, int32_t codePage);

// True when the code page turns these bytes into the characters of the same
// codes (Windows-1252 outside 0x80 to 0x9F), so a Latin-1 decoder may read them.
bool DecodesAsLatin1(const char* bytes, qsizetype length);

// One byte per character; a character the code page lacks becomes "?", and a
// character outside the basic plane (two UTF-16 units) becomes one "?".
QByteArray FromUnicode(const QString& text);

// The code-page setting: an iconv name of a single-byte code page ("CP1252",
// "CP1250", ...). False (the setting unchanged) for a name iconv does not
// know or that is not single-byte. Code pages other than 1252 go through
// iconv; 1252 keeps its built-in table.
bool SetCodePage(const QByteArray& name);
QByteArray CodePage();
inline const QByteArray DefaultCodePage = QByteArrayLiteral("CP1252");

// The Windows code page of a font's character set and back (GDI's charset
// numbers: 0 Western, 238 Central European, 204 Cyrillic, ...); 0 when unknown.
int32_t CharsetToCodePage(int32_t charset);
int32_t CodePageToCharset(int32_t codePage);

}
