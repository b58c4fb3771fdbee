/*
 * Converts one unit at a time, so the result is as long as the input: 0x80..0x9F go through
 * High1252 one way and a hash built from it the other, while other codes below 0x100 keep their
 * value.
 */
#include "platform/PlatformAnsi.h"

#include <QHash>

namespace Platform {
namespace {

// 0x80..0x9F; the five bytes without a character map to the same code point,
// as the system's own conversion does.
constexpr char16_t High1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

const QHash<char16_t, char>& Reverse1252() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i)
            t.insert(High1252[i], char(0x80 + i));
        return t;
    }();
    return table;
}

}  // namespace

QString AnsiToString(const QByteArray& bytes) {
    QString text;
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? High1252[b - 0x80] : char16_t(b));
    }
    return text;
}

// A character beyond U+FFFF is two UTF-16 units here and so becomes two question marks.
QByteArray StringToAnsi(const QString& text) {
    QByteArray bytes;
    bytes.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // U+0080..U+009F must go through the table: U+0081 is in it and gives 0x81, but U+0080 is
        // not and gives "?", since byte 0x80 is U+20AC.
        if (c < 0x80 || (c >= 0xA0 && c < 0x100))
            bytes[i] = char(c);
        else
            bytes[i] = Reverse1252().value(c, '?');
    }
    return bytes;
}

}
