#include "foundation/AnsiCodePage.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <iconv.h>

namespace AnsiCodePage {
namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A code page other than 1252 as a table of its 256 bytes, made once through
// iconv when the setting changes; a text then costs no iconv call.
struct TTable {
    QByteArray Name = DefaultCodePage;
    bool BuiltIn = true;
    std::array<char16_t, 256> ToUnicode{};
};

TTable& Current()
{
    static TTable table;
    return table;
}

bool IsBuiltIn(const QByteArray& name)
{
    const QByteArray n = name.toUpper();
    return n == "CP1252" || n == "WINDOWS-1252";
}

// Each byte alone through iconv; undefined bytes keep their own code.
bool MakeTable(const QByteArray& name, std::array<char16_t, 256>& table)
{
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        return false;
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char16_t out[2] = {};
        char* inp = &in;
        size_t inLeft = 1;
        char* outp = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        const size_t units = (sizeof out - outLeft) / 2;
        // A byte that starts a longer sequence: no single-byte code page.
        if (r == size_t(-1) && errno != EILSEQ) {
            iconv_close(cd);
            return false;
        }
        // A byte that gives two units is no single-byte code page.
        if (units > 1) {
            iconv_close(cd);
            return false;
        }
        table[size_t(b)] = units == 1 && inLeft == 0 ? out[0] : char16_t(b);
    }
    iconv_close(cd);
    return true;
}

char FromChar(char16_t c)
{
    const TTable& t = Current();
    if (t.BuiltIn) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            return char(c);
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == c)
                return char(0x80 + i);
        return '?';
    }
    if (c < 0x80 && t.ToUnicode[c] == c)
        return char(c);
    for (int b = 0; b < 256; ++b)
        if (t.ToUnicode[size_t(b)] == c)
            return char(b);
    return '?';
}

}  // namespace

bool SetCodePage(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    if (IsBuiltIn(name)) {
        Current() = TTable{name, true, {}};
        return true;
    }
    TTable t{name, false, {}};
    if (!MakeTable(name, t.ToUnicode))
        return false;
    Current() = t;
    return true;
}

QByteArray CodePage() { return Current().Name; }

QString ToUnicode(const char* bytes, qsizetype length)
{
    const TTable& t = Current();
    QString out(length, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (t.BuiltIn)
            d[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
        else
            d[i] = QChar(t.ToUnicode[b]);
    }
    return out;
}

QString ToUnicode(const QByteArray& bytes) { return ToUnicode(bytes.constData(), bytes.size()); }

bool DecodesAsLatin1(const char* bytes, qsizetype length)
{
    if (!Current().BuiltIn)
        return false;
    // Eight bytes at a time: a byte of 0x80 to 0x9F has 100 in its top bits.
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        const uint64_t x = (w & 0xE0E0E0E0E0E0E0E0ull) ^ highs;   // 0 where the top bits are 100
        if ((x - ones) & ~x & highs)
            return false;
    }
    for (; i < length; ++i)
        if ((uint8_t(bytes[i]) & 0xE0) == 0x80)
            return false;
    return true;
}

namespace {

// A code page named by number: a table for single-byte ones, made once each;
// none for multi-byte ones (they go through iconv text by text) and for names
// iconv does not know.
struct TNumberedCodePage {
    bool Known = false;
    bool SingleByte = false;
    std::array<char16_t, 256> Table{};
};

const TNumberedCodePage& NumberedCodePage(int32_t codePage)
{
    static std::map<int32_t, TNumberedCodePage> pages;
    auto it = pages.find(codePage);
    if (it != pages.end())
        return it->second;
    TNumberedCodePage page;
    const QByteArray name = "CP" + QByteArray::number(codePage);
    if (MakeTable(name, page.Table)) {
        page.Known = page.SingleByte = true;
    } else if (iconv_t cd = iconv_open("UTF-16LE", name.constData()); cd != iconv_t(-1)) {
        iconv_close(cd);
        page.Known = true;
    }
    return pages.emplace(codePage, page).first->second;
}

// A multi-byte text through iconv; a byte sequence it cannot read becomes U+FFFD.
QString ThroughIconv(const char* bytes, qsizetype length, int32_t codePage)
{
    const QByteArray name = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1))
        return ToUnicode(bytes, length);
    QString out;
    out.reserve(length);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = size_t(length);
    while (inLeft > 0) {
        char16_t buffer[256];
        char* outp = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        out.append(reinterpret_cast<const QChar*>(buffer), qsizetype((sizeof buffer - outLeft) / 2));
        if (r == size_t(-1) && errno != E2BIG) {
            // A bad or cut sequence: one replacement character for its first byte.
            out.append(QChar(0xFFFD));
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

QString ToUnicode(const char* bytes, qsizetype length, int32_t codePage)
{
    if (codePage <= 0)
        return ToUnicode(bytes, length);
    if (codePage == 1252) {
        QString out(length, Qt::Uninitialized);
        for (qsizetype i = 0; i < length; ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            out[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
        }
        return out;
    }
    const TNumberedCodePage& page = NumberedCodePage(codePage);
    if (!page.Known)
        return ToUnicode(bytes, length);
    if (!page.SingleByte)
        return ThroughIconv(bytes, length, codePage);
    QString out(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        out[i] = QChar(page.Table[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray FromUnicode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += '?';
            ++i;
            continue;
        }
        out += FromChar(c.unicode());
    }
    return out;
}

int32_t CharsetToCodePage(int32_t charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 42;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

int32_t CodePageToCharset(int32_t codePage)
{
    for (int32_t c = 0; c < 256; ++c)
        if (CharsetToCodePage(c) == codePage && codePage != 0)
            return c;
    return 0;
}

}
