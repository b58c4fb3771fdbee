/*
 * Converts between text and numbers, and reads and edits parameter strings: a first field without
 * a code, then fields made of a tab, a one-character code and a value. Number readers trim the
 * text and end in ParseReal or ParseInteger; real numbers are written by FormatFixed. Field
 * getters locate a field with FindField, cut it out and pass it to those readers, falling back to
 * a default; field setters write the text back in place. Decimal and thousand separators come from
 * the platform settings, but fields are written with a point. Token, file-name and SQL table-name
 * helpers complete the set.
 */
#include "foundation/StringX.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <QDir>
#include <QFileInfo>

#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/AnsiCodePage.h"
#include "foundation/TrimControlChars.h"
#include "platform/PlatformLocale.h"

namespace {

const QChar Tab(u'\t');
const QString CrLfText = QStringLiteral("\r\n");

// Asked for at each call instead of being kept here, so the readers and writers below hold no copy
// of the platform's separators.
QChar DecimalSep() { return Platform::FormatSettings().DecimalSeparator; }
QChar ThousandSep() { return Platform::FormatSettings().ThousandSeparator; }

// Cuts blanks, tabs, line breaks and other characters up to code 32, at the right end only;
// leading ones stay, so indentation survives.
QString TrimControlsRight(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s[end - 1].unicode() <= 32)
        --end;
    return s.left(end);
}

// Takes s by value because remove works in place: the caller's string stays as it was.
QString WithoutChar(QString s, QChar c) {
    s.remove(c);
    return s;
}

// sign, digits, one decimal separator, digits, exponent; at least one digit.
bool ParseReal(const QString& s, QChar decimalSeparator, double& value) {
    // The number is rebuilt in plain ASCII with a point, because std::from_chars ignores the
    // locale and knows no other decimal separator.
    std::string ascii;
    ascii.reserve(size_t(s.size()));
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ascii += char(s[i++].unicode());
    int digits = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        ascii += char(s[i++].unicode());
        ++digits;
    }
    if (i < n && s[i] == decimalSeparator) {
        ascii += '.';
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            ascii += char(s[i++].unicode());
            ++digits;
        }
    }
    // Digits on either side of the separator count, so "5." and ".5" pass while "." alone does
    // not.
    if (digits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ascii += char(s[i++].unicode());
        int expDigits = 0;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            ascii += char(s[i++].unicode());
            ++expDigits;
        }
        // An "e" must be followed by digits: "1e" is refused rather than read as 1.
        if (expDigits == 0)
            return false;
    }
    // Whatever is left over, such as a unit or a second separator, makes the whole text invalid.
    if (i != n)
        return false;
    double v = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // A number too large for a double, such as 1e999, fails here. The caller's value is written
    // only after this test, so it is untouched on failure.
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Decimal, or hexadecimal after "$" or "0x", as the integer conversion of the
// platform reads it; hexadecimal takes the full 32-bit pattern.
bool ParseInteger(const QString& s, int64_t minValue, int64_t maxValue, bool hexWraps32, int64_t& value) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    bool hex = false;
    if (i < n && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Refuses empty text, a lone sign and a bare "$" or "0x".
    if (i == n)
        return false;
    uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + uint64_t(digit);
        // Checked after each digit, so the magnitude never exceeds 2^32 when the next digit is
        // added and the 64-bit product cannot overflow, however long the text is.
        if (magnitude > 0xFFFFFFFFull + 1)
            return false;
    }
    int64_t v;
    // With hexWraps32 the digits are a bit pattern: "$FFFFFFFF" becomes -1. Without it the same
    // text stays 4294967295.
    if (hex && hexWraps32) {
        if (magnitude > 0xFFFFFFFFull)
            return false;
        v = int64_t(int32_t(uint32_t(magnitude)));
    } else {
        v = int64_t(magnitude);
    }
    // The sign is applied in 64 bits, so "-2147483648" passes through +2147483648 without overflow
    // before the range test.
    if (negative)
        v = -v;
    if (v < minValue || v > maxValue)
        return false;
    value = v;
    return true;
}

// Fixed notation as the platform writes it: the value cut to `precision`
// significant digits or `decimals` decimals, whichever is fewer, halves away
// from zero. thousands: QChar() for none.
QString FormatFixed(double value, int decimals, int precision, QChar decimalSeparator, QChar thousands) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    decimals = std::clamp(decimals, 0, 18);
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);

    // The value is held as decimal digits plus an exponent, so rounding and grouping work on
    // characters: 1234.5 is "12345" followed by zeros, with exponent 3.
    std::string digits;  // digit k stands for 10^(exponent - k)
    int exponent = 0;
    if (magnitude != 0) {
        char buffer[64];
        // 17 places after the point give 18 significant digits, as many as the largest precision
        // asked for in this unit.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude,
                                           std::chars_format::scientific, 17);
        *written.ptr = 0;
        const char* e = std::strchr(buffer, 'e');
        digits += buffer[0];
        digits.append(buffer + 2, size_t(e - (buffer + 2)));
        exponent = std::atoi(e + 1);
        // Number of digits that survive. 1234.5 with 0 decimals keeps min(15, 3 + 1 + 0) = 4; the
        // next digit is 5, so the result is 1235.
        const int keep = std::min(precision, exponent + 1 + decimals);
        // The first digit lies more than one place below the last decimal, so the value rounds to
        // zero: 0.04 with 0 decimals gives keep = -1.
        if (keep < 0) {
            digits.clear();
        } else {
            const bool up = size_t(keep) < digits.size() && digits[size_t(keep)] >= '5';
            digits.resize(size_t(keep));
            if (up) {
                int k = keep - 1;
                // Carries through trailing nines. 999.96 with 1 decimal keeps "9999", which turns
                // to "0000"; a 1 goes in front and the exponent rises to 3, giving 1000.0. With
                // keep = 0 the loop is skipped and the 1 stands alone, so 0.5 with 0 decimals
                // becomes 1.
                while (k >= 0 && digits[size_t(k)] == '9')
                    digits[size_t(k--)] = '0';
                if (k < 0) {
                    digits.insert(digits.begin(), '1');
                    ++exponent;
                } else {
                    ++digits[size_t(k)];
                }
            }
        }
    }
    // Digit for the power of ten `place`; positions before the first or after the last kept digit
    // read as 0, which fills up both small numbers and long decimals.
    auto digitAt = [&](int place) -> char {
        const int k = exponent - place;
        return k >= 0 && size_t(k) < digits.size() ? digits[size_t(k)] : '0';
    };
    std::string integer;
    for (int place = std::max(exponent, 0); place >= 0; --place)
        integer += digitAt(place);
    // When the integer part is all zeros, find_first_not_of returns npos and the minimum keeps the
    // last zero, so 0.25 does not lose its leading 0.
    const size_t firstDigit = std::min(integer.find_first_not_of('0'), integer.size() - 1);
    integer.erase(0, firstDigit);
    // Tested after rounding, so -0.004 with 2 decimals is written as 0.00 and not as -0.00.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    QString result;
    result.reserve(qsizetype(integer.size() + size_t(decimals) + 8));
    if (negative && !zero)
        result += u'-';
    for (size_t i = 0; i < integer.size(); ++i) {
        // A separator goes in wherever the digits still to come form whole groups of three: in
        // 1234567 before the 2 and before the 5.
        if (!thousands.isNull() && i > 0 && (integer.size() - i) % 3 == 0)
            result += thousands;
        result += QLatin1Char(integer[i]);
    }
    if (decimals > 0) {
        result += decimalSeparator;
        for (int place = -1; place >= -decimals; --place)
            result += QLatin1Char(digitAt(place));
    }
    return result;
}

// Inserts from the right, so the positions still to be visited do not shift. Stopping at the sign
// keeps "-123456" from getting a separator straight after the minus.
QString GroupedInteger(QString digits) {
    const qsizetype signLength = digits.startsWith(u'-') ? 1 : 0;
    for (qsizetype at = digits.size() - 3; at > signLength; at -= 3)
        digits.insert(at, ThousandSep());
    return digits;
}

// Drops trailing zeros down to minDecimals, then a separator left bare: "2.500" gives "2.5" for 1
// and "2.000" gives "2" for 0. Text without the separator, such as "100" or "NAN", is returned as
// it is, so whole numbers keep their zeros. The separator must be the one the text was written
// with.
QString TrimmedDecimals(QString text, int minDecimals, QChar separator) {
    const qsizetype point = text.indexOf(separator);
    if (point < 0)
        return text;
    while (text.size() - point - 1 > minDecimals && text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(separator))
        text.chop(1);
    return text;
}

// Looks for the tab and code together, so a letter inside a value or in the first field is not
// taken for a code. Codes are case-sensitive, and of several fields with one code the first is
// found.
qsizetype FindField(const QString& s, QChar code) {
    const QChar key[2] = {Tab, code};
    return s.indexOf(QStringView(key, 2));
}

// A value ends before the next tab, or at the end of the string for the last field.
qsizetype FieldValueEnd(const QString& s, qsizetype valueStart) {
    const qsizetype next = s.indexOf(Tab, valueStart);
    return next < 0 ? s.size() : next;
}

// Scales percent to 0 .. 255, so 20 becomes 51. A value outside 0 .. 100 becomes 0; it is not
// clamped to the nearer end.
uint8_t CmykByte(double percent) {
    if (percent < 0 || percent > 100)
        return 0;
    return uint8_t(std::nearbyint(percent * 2.55));
}

double CmykPercent(double percent) { return percent < 0 || percent > 100 ? 0 : percent; }

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

// ---- Reading numbers ------------------------------------------------------

double TextToFloat(const QString& text) {
    // Comma and point both become the decimal separator, so "1,5" and "1.5" read alike. Text with
    // grouping, such as "1.234,5", then has two separators and raises EConvertError. Text that is
    // empty after trimming counts as 0.
    QString s = TrimControlChars(text);
    const QChar separator = DecimalSep();
    s.replace(u',', separator);
    s.replace(u'.', separator);
    if (s.isEmpty())
        return 0;
    double value;
    if (!ParseReal(s, separator, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

double TextToDouble(const QString& text) { return TextToFloat(text); }

double AnsiTextToFloat(const QByteArray& text) { return TextToFloat(AnsiCodePage::ToUnicode(text)); }

// Empty text is a failure here, although TextToFloat takes it as 0; text that only becomes empty
// by trimming still gives 0 and true. On failure value keeps its old content.
bool TryTextToFloat(const QString& text, double& value) {
    if (text.isEmpty())
        return false;
    try {
        value = TextToFloat(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TryTextToDouble(const QString& text, double& value) { return TryTextToFloat(text, value); }

bool TryAnsiTextToFloat(const QByteArray& text, double& value) {
    return TryTextToFloat(AnsiCodePage::ToUnicode(text), value);
}

// Thousand separators go before the conversion, since TextToFloat would take a point or comma
// among them for a decimal separator. There is no test for empty text: it succeeds with 0.
bool TryTextToFloatNoThousands(const QString& text, double& value) {
    try {
        value = TextToFloat(WithoutChar(TrimControlChars(text), ThousandSep()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TryCommaTextToFloat(const QString& text, double& value) {
    if (text.isEmpty())
        return false;
    try {
        value = TextToFloat(CommaToPoint(text));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads a decimal number as thousandths: "1.234" gives 1234. Rounding is needed because the
// product can land just beside the whole number, and the range is tested before the cast because
// converting a double that does not fit is undefined.
bool TryTextToInt1000(const QString& text, int32_t& value) {
    if (text.isEmpty())
        return false;
    try {
        const double v = std::nearbyint(TextToFloat(text) * 1000);
        if (v < INT32_MIN || v > INT32_MAX)
            return false;
        value = int32_t(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Accepts grouped digits and hexadecimal with "$" or "0x"; "$FFFFFFFF" is -1. Unlike the
// real-number readers it fails without an exception, and empty text is a failure.
bool TryTextToInt(const QString& text, int32_t& value) {
    int64_t v;
    if (!ParseInteger(WithoutChar(TrimControlChars(text), ThousandSep()), INT32_MIN, INT32_MAX, true, v))
        return false;
    value = int32_t(v);
    return true;
}

bool TryAnsiTextToInt(const QByteArray& text, int32_t& value) {
    return TryTextToInt(AnsiCodePage::ToUnicode(text), value);
}

// Here hexadecimal is a plain unsigned number, so "$FFFFFFFF" is 4294967295, and the lower bound
// of 0 refuses negative numbers.
bool TryTextToCardinal(const QString& text, uint32_t& value) {
    int64_t v;
    if (!ParseInteger(WithoutChar(TrimControlChars(text), ThousandSep()), 0, UINT32_MAX, false, v))
        return false;
    value = uint32_t(v);
    return true;
}

int CountDecimals(const QString& text) {
    if (text.size() < 2)
        return 0;
    // Replacing character for character keeps the positions, so the index also fits the original
    // text. Everything after the first point or comma counts: "1,250" gives 3, zeros included.
    const qsizetype point = CommaToPoint(text).indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

int32_t MaxIntOfLines(const QString& text) {
    int32_t best = 0;
    // CR LF is joined first, then a lone CR becomes LF, so each kind of line break splits once.
    // The copy is needed because replace changes the string itself.
    const QStringList lines = QString(text).replace(CrLfText, QStringLiteral("\n")).replace(u'\r', u'\n').split(u'\n');
    for (const QString& line : lines) {
        // The leading sign and digits count, as the platform's conversion reads them.
        qsizetype i = 0;
        while (i < line.size() && line[i] == u' ')
            ++i;
        const qsizetype start = i;
        if (i < line.size() && (line[i] == u'-' || line[i] == u'+'))
            ++i;
        // isDigit also accepts decimal digits of other scripts; the limit to 128 keeps to 0 .. 9.
        // Scanning stops at the first other character, so "12 pieces" counts as 12.
        while (i < line.size() && line[i].isDigit() && line[i].unicode() < 128)
            ++i;
        bool ok = false;
        const qlonglong v = line.mid(start, i - start).toLongLong(&ok);
        // A number above the 32-bit range is capped at INT32_MAX; one too long even for 64 bits
        // leaves ok false and its line is skipped. As best starts at 0, negative numbers never
        // win.
        if (ok && v > best)
            best = v > INT32_MAX ? INT32_MAX : int32_t(v);
    }
    return best;
}

int32_t HexStrToInt(const QString& text) {
    uint32_t result = 0;
    for (QChar c : text) {
        const int digit = HexDigit(c.unicode());
        if (digit < 0)
            throw EConvertError(QStringLiteral("No Hex-Number"));
        // Shifting is done unsigned, so the top bit is harmless: "FFFFFFFF" gives -1. Beyond eight
        // digits the leading ones are shifted out, and empty text gives 0.
        result = (result << 4) | uint32_t(digit);
    }
    return int32_t(result);
}

int32_t AnsiHexStrToInt(const QByteArray& text) { return HexStrToInt(QString::fromLatin1(text)); }

// ---- Separator helpers ----------------------------------------------------

QString RemoveThousandSeparators(const QString& text) { return WithoutChar(text, ThousandSep()); }

QString DecimalSeparatorToPoint(const QString& text) { return QString(text).replace(DecimalSep(), u'.'); }

// The order matters. With "." for thousands and "," for decimals, "1.234,5" becomes "1234,5" and
// then "1234.5"; converting the decimal separator first would make both points, and both would be
// removed.
QString NormalizeNumberText(const QString& text) {
    return DecimalSeparatorToPoint(RemoveThousandSeparators(TrimControlChars(text)));
}

QString CommaToPoint(const QString& text) { return QString(text).replace(u',', u'.'); }

QString PointOrCommaToDecimalSeparator(const QString& text) {
    return QString(text).replace(u',', DecimalSep()).replace(u'.', DecimalSep());
}

QChar DataLineSeparator(const QString& line)
{
    if (line.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    if (line.contains(QLatin1Char('\t')))
        return QLatin1Char('\t');
    // A comma alone may be a decimal comma, so it counts as a separator only when the line also
    // has a point: "1.5,2.5" gives a comma, "1,5" gives the null character.
    if (line.contains(QLatin1Char(',')) && line.contains(QLatin1Char('.')))
        return QLatin1Char(',');
    return {};
}

// ---- Writing numbers ------------------------------------------------------

QString FloatToPointStr(double value, int decimals) { return FormatFixed(value, decimals, 15, u'.', QChar()); }

// Keeps up to 18 significant digits instead of 15, which also shows the binary remainder: 0.1 with
// 18 decimals gives 0.100000000000000006, where FloatToPointStr fills up with zeros.
QString FloatToPointStr18(double value, int decimals) {
    return FormatFixed(value, decimals, 18, u'.', QChar());
}

QByteArray FloatToAnsiPointStr(double value, int decimals) { return FloatToPointStr(value, decimals).toLatin1(); }

QString FloatToFixedStr(double value, int decimals) {
    return FormatFixed(value, decimals, 15, DecimalSep(), QChar());
}

QString FloatToNumberStr(double value, int decimals) {
    return FormatFixed(value, decimals, 15, DecimalSep(), ThousandSep());
}

QString IntToThousandsStr(int32_t value) { return GroupedInteger(QString::number(value)); }

QString CardinalToThousandsStr(uint32_t value) { return GroupedInteger(QString::number(value)); }

QString FloatToTrimmedStr(double value, int minDecimals, int decimals) {
    return TrimmedDecimals(FloatToFixedStr(value, decimals), minDecimals, DecimalSep());
}

QString FloatToTrimmedPointStr(double value, int minDecimals, int decimals) {
    return TrimmedDecimals(FloatToPointStr(value, decimals), minDecimals, u'.');
}

QString IntToStrLeadingZeros(int32_t value, int width) {
    QString text = QString::number(value);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), u'0'));
    return text;
}

QByteArray IntToAnsiStr(int32_t value) { return QByteArray::number(value); }

// ---- Symbol numbers -------------------------------------------------------

int32_t StrToSym(const QString& text) {
    // Declared outside the try block so that the handler can report the number reached before the
    // failure.
    int64_t number = 0;
    try {
        QString s = text;
        // Only the text before the first blank is read, so "12.345 name" gives 12345.
        const qsizetype blank = s.indexOf(u' ');
        if (blank >= 0)
            s.truncate(blank);
        const double v = std::nearbyint(TextToFloat(s) * 1000);
        // Beyond 32 bits the number cannot be a symbol number either.
        number = std::isfinite(v) && std::fabs(v) < 9e18 ? int64_t(v) : INT64_MAX;
        // 0 passes without asking SymbolNumbers. The upper limit is tested before the cast, so a
        // number that is too large is not cut to one that looks valid.
        if (number != 0 && (number > INT32_MAX || !SymbolNumbers::IsValid(int32_t(number))))
            throw EAbort();
        return int32_t(number);
    } catch (...) {
        // Reports the failure and then passes the same exception on, so callers still have to
        // handle it.
        SilentErrorMessage(QStringLiteral("StringX.StrToSym"),
                           QStringLiteral("s=") + text + QStringLiteral(" | iSymbolNumber=") + QString::number(number),
                           -999);
        throw;
    }
}

// Empty text is turned away first, because StrToSym would read it as 0 and succeed. Other failures
// are reported by StrToSym before false is returned.
bool TryStrToSym(const QString& text, int32_t& number) {
    if (TrimControlChars(text).isEmpty())
        return false;
    try {
        number = StrToSym(text);
        return true;
    } catch (...) {
        return false;
    }
}

QString SymToStr(int32_t number) {
    // A number between -999 and -1 keeps its sign although its quotient is 0.
    const QString sign = number < 0 && number > -1000 ? QStringLiteral("-") : QString();
    // The quotient carries the sign from -1000 downwards, and abs keeps it out of the last three
    // digits: -1234 gives "-1.234", -5 gives "-0.005", 12345 gives "12.345".
    return sign + QString::number(number / 1000) + u'.' +
           QStringLiteral("%1").arg(std::abs(number % 1000), 3, 10, QLatin1Char('0'));
}

// ---- Booleans ---------------------------------------------------------------

QString BoolToText(bool value, bool asWords) {
    if (asWords)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool TextToBool(const QString& text) { return text == u"1"; }

// ---- Unicode escapes ------------------------------------------------------

QString EncodeUnicodeEscapes(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        // Works on UTF-16 units, so a character outside the basic plane becomes two escapes. Four
        // digits are always written, as DecodeUnicodeEscapes reads exactly four: code 228 gives
        // \U+00E4.
        if (c.unicode() > 127)
            result += QStringLiteral("\\U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            result += c;
    }
    return result;
}

QString DecodeUnicodeEscapes(const QByteArray& text) {
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        // An escape is seven bytes long, so i + 6 must still lie inside the text; a shorter rest
        // is copied byte by byte through the code page.
        if (text[i] == '\\' && i + 6 < text.size() && text[i + 1] == 'U' && text[i + 2] == '+') {
            result += QChar(char16_t(AnsiHexStrToInt(text.mid(i + 3, 4))));
            i += 7;
        } else {
            result += AnsiCodePage::ToUnicode(text.mid(i, 1));
            ++i;
        }
    }
    return result;
}

// ---- Tokens and texts -----------------------------------------------------

QString ReadToken(const QString& text, QChar separator, int& position) {
    if (position < 0)
        position = 0;
    if (position >= text.size()) {
        // At the end the position stays at the length and the token is empty. An empty token
        // between two separators looks the same, so position tells the two apart.
        position = int(text.size());
        return QString();
    }
    const qsizetype next = text.indexOf(separator, position);
    const qsizetype end = next < 0 ? text.size() : next;
    const QString token = text.mid(position, end - position);
    // Continues after the separator: for "a;;b" successive calls give "a", "" and "b".
    position = int(next < 0 ? text.size() : next + 1);
    return token;
}

QByteArray ReadAnsiToken(const QByteArray& text, char separator, int& position) {
    if (position < 0)
        position = 0;
    if (position >= text.size()) {
        position = int(text.size());
        return QByteArray();
    }
    const qsizetype next = text.indexOf(separator, position);
    const qsizetype end = next < 0 ? text.size() : next;
    const QByteArray token = text.mid(position, end - position);
    position = int(next < 0 ? text.size() : next + 1);
    return token;
}

// Only a cut word is trimmed; text without a blank comes back unchanged, and text that starts with
// a blank gives an empty word.
QString FirstWord(const QString& text) {
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : TrimControlChars(text.left(blank));
}

// Appends to the list without clearing it; empty text adds nothing. After a match the search goes
// on `step` characters from the start of the delimiter, not from its end: "a--b" split at "--"
// gives "a", "b" with step 0, but "a", "-", "b"... only if the tail matched again, so with step 1
// the result is "a", "-b".
void SplitString(const QString& text, const QString& delimiter, QStringList* list, int step) {
    if (!list || text.isEmpty() || delimiter.isEmpty())
        return;
    // A step below 1 would find the same delimiter for ever.
    if (step < 1)
        step = int(delimiter.size());
    qsizetype start = 0;
    qsizetype found = text.indexOf(delimiter, start);
    while (found >= 0) {
        list->append(text.mid(start, found - start));
        start = found + step;
        found = start <= text.size() ? text.indexOf(delimiter, start) : -1;
    }
    // The rest after the last delimiter is appended even when empty, so "a;" gives "a" and "". A
    // large step can carry start past the end, which also gives an empty last piece.
    list->append(start <= text.size() ? text.mid(start) : QString());
}

void SplitStringNonEmpty(const QString& text, const QString& delimiter, QStringList* list) {
    if (!list)
        return;
    QStringList pieces;
    SplitString(text, delimiter, &pieces, 1);
    // Empty pieces are dropped except the last: "a,,b," gives "a", "b" and "", so a trailing
    // delimiter stays visible.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (!pieces[i].isEmpty() || i == pieces.size() - 1)
            list->append(pieces[i]);
}

int CountParts(const QString& text, const QString& delimiter) {
    QStringList pieces;
    SplitString(text, delimiter, &pieces, 1);
    return int(pieces.size());
}

// Reads a fixed-size character field that need not be terminated: skips leading blanks, stops at
// the first zero or at count, then drops trailing blanks. The result is a copy, so the buffer may
// be freed afterwards.
QByteArray AnsiStrFromCharArray(const char* characters, int count) {
    if (!characters || count <= 0)
        return QByteArray();
    int start = 0;
    while (start < count && characters[start] == ' ')
        ++start;
    int end = start;
    while (end < count && characters[end] != 0)
        ++end;
    while (end > start && (characters[end - 1] == ' ' || characters[end - 1] == 0))
        --end;
    return QByteArray(characters + start, end - start);
}

QString StrFromCharArray(const char* characters, int count) {
    return AnsiCodePage::ToUnicode(AnsiStrFromCharArray(characters, count));
}

// Only lengthens: text already longer than `length` is returned whole, so a caller copying into a
// fixed field has to limit it.
QByteArray PadAnsiWithNulls(const QByteArray& text, int length) {
    QByteArray padded = text;
    if (padded.size() < length)
        padded.append(QByteArray(length - padded.size(), '\0'));
    return padded;
}

QString PadWithNulls(const QString& text, int length) {
    QString padded = text;
    if (padded.size() < length)
        padded.append(QString(length - padded.size(), QChar(u'\0')));
    return padded;
}

// The integer division comes before the multiplication, so the result grows in steps of 8 for
// every 32 characters: 0 to 31 give 8, 32 gives 16.
int GetTextCoordCount(const QString& text) { return int((2 * text.size() + 64) / 64) * 8; }

QString RemoveTrailingColon(const QString& text) { return text.endsWith(u':') ? text.chopped(1) : text; }

bool ComPortNumber(const QString& text, int32_t& number) {
    const QString s = TrimControlChars(text);
    if (s.size() < 4)
        return false;
    // The first three characters are skipped without being compared: "COM3" gives 3, and so does
    // any other three-character prefix.
    return TryTextToInt(s.mid(3), number);
}

// ---- File names -------------------------------------------------------------

QString ValidFileNameFromText(const QString& text) {
    QString name = text;
    // Replaced as a pair first, so "C:\a" becomes "C_a"; the loop below would make two underscores
    // of it.
    name.replace(QStringLiteral(":\\"), QStringLiteral("_"));
    for (QChar& c : name)
        if (QStringView(u"<>?:|\\/*\"").contains(c))
            c = u'_';
    return name;
}

QString InvalidFileNameChars() { return QStringLiteral("\\ / ? % * : | < >"); }

// Tests the characters listed by InvalidFileNameChars; an empty name passes. The set differs from
// that of ValidFileNameFromText, which replaces the double quote but keeps "%".
bool IsValidFileName(const QString& name) {
    for (QChar c : name)
        if (QStringView(u"\\/?%*:|<>").contains(c))
            return false;
    return true;
}

void InsertIntoFileName(QString& fileName, const QString& text) {
    const QString safe = ReplaceInvalidFileNameChars(text);
    if (safe.isEmpty())
        return;
    // The last "." of the name itself, not of a folder above it.
    const qsizetype nameStart = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\')) + 1;
    const qsizetype point = fileName.lastIndexOf(u'.');
    fileName.insert(point >= nameStart ? point + 1 : nameStart, safe);
}

bool ExistsCombinedFileName(const QString& baseFolder, const QString& relativeName, QString& fullName) {
    // Cleared first, so every false result leaves fullName empty.
    fullName.clear();
    // Names written on Windows climb with "..\": both separators count.
    QString base = QString(baseFolder).replace(u'\\', u'/');
    QString relative = QString(relativeName).replace(u'\\', u'/');
    while (base.contains(u'/') && relative.contains(QStringLiteral("../")) && relative.size() > 3) {
        QString folder = base.endsWith(u'/') ? base.chopped(1) : base;
        // Each leading "../" takes one folder off the base, and the kept slash lets the next round
        // go on: "C:/a/b/" with "../x.txt" becomes "C:/a/" with "x.txt".
        base = folder.left(folder.lastIndexOf(u'/') + 1);
        relative.remove(0, 3);
    }
    if (base.contains(QChar(u'\0')) || relative.contains(QChar(u'\0'))) {
        SilentErrorLog(QStringLiteral("ExistsCombinedFileName \r\n") + baseFolder + CrLfText + relativeName);
        return false;
    }
    const QString joined = base.isEmpty() ? relative : QDir(base).filePath(relative);
    // A folder of that name does not count, only an existing file.
    if (!QFileInfo(joined).isFile())
        return false;
    fullName = joined;
    return true;
}

// ---- SQL --------------------------------------------------------------------

QString SqlTableName(const QString& name) {
    QString table = TrimControlChars(name);
    // Without a hook the name goes in brackets. The hook is given the trimmed name.
    switch (SqlTableNamingHook ? SqlTableNamingHook(table) : TSqlTableNaming::Brackets) {
    case TSqlTableNaming::WithSchema: return table + QStringLiteral(" AS TABLE_NAME ");
    case TSqlTableNaming::DoubleQuoted: return u'"' + table.replace(u'"', QStringLiteral("\"\"")) + u'"';
    case TSqlTableNaming::Plain: return table;
    case TSqlTableNaming::Brackets: break;
    }
    // A closing bracket inside the name is doubled so that it does not end the name: "a]b" becomes
    // "[a]]b]".
    return u'[' + table.replace(u']', QStringLiteral("]]")) + u']';
}

// ---- Parameter strings: reading ---------------------------------------------

QString GetFirstField(const QString& s) {
    const qsizetype tab = s.indexOf(Tab);
    return tab < 0 ? s : s.left(tab);
}

bool HasField(const QString& s, QChar code) { return FindField(s, code) >= 0; }

QString GetStrField(const QString& s, QChar code) { return GetStrFieldDef(s, code, QString()); }

QString GetStrFieldDef(const QString& s, QChar code, const QString& def) {
    const qsizetype at = FindField(s, code);
    // The default stands in only for a missing field; a field that is present but empty gives an
    // empty string.
    if (at < 0)
        return def;
    // Skips the tab and the code. In "Name", tab, "A12", tab, "B7" the code A is found at 4, so
    // the value runs from 6 to 8: "12".
    const qsizetype start = at + 2;
    return s.mid(start, FieldValueEnd(s, start) - start);
}

QString FirstValueOfEachField(const QString& s) {
    QString out = GetFirstField(s);
    auto take = [&](char16_t code) {
        const QChar c(code);
        if (!HasField(s, c))
            return;
        const QString value = GetStrField(s, c);
        if (!value.isEmpty())
            out += QLatin1Char('\t') + c + value;
    };
    // Fields come out sorted by code, A to Z before a to z, whatever their order in s. Empty
    // values and fields with other codes are left out.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        take(c);
    for (char16_t c = u'a'; c <= u'z'; ++c)
        take(c);
    return out;
}

QString GetTextField(const QString& s, QChar code, const QString& def, const QString& placeholder) {
    QString text = GetStrFieldDef(s, code, def);
    if (!placeholder.isEmpty())
        text.replace(placeholder, CrLfText);
    // Trimmed after the placeholders have become line breaks, so breaks at the end of the text
    // disappear too.
    return TrimControlsRight(text);
}

QChar GetCharField(const QString& s, QChar code) {
    const QString where = QStringLiteral("\r\nString: ") + s + QStringLiteral("\r\nCharacter: ") + code + CrLfText;
    try {
        if (!HasField(s, code))
            return u' ';
        const QString value = GetStrField(s, code);
        // A missing field quietly gives a blank, but a field without a value is reported as an
        // internal error before the blank is returned.
        if (value.isEmpty()) {
            InternalErrorMessage(QStringLiteral("StringX.GetCharField (1)") + where);
            return u' ';
        }
        return value.front();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("StringX.GetCharField") + where + QString::fromUtf8(e.what()));
        return u' ';
    }
}

// The default also covers a value that cannot be read. `value` is set only when the conversion
// succeeds, and the order of the tests keeps it from being read otherwise.
int32_t GetIntField(const QString& s, QChar code, int32_t def) {
    int32_t value;
    return HasField(s, code) && TryTextToInt(GetStrField(s, code), value) ? value : def;
}

uint32_t GetCardinalField(const QString& s, QChar code, uint32_t def) {
    uint32_t value;
    return HasField(s, code) && TryTextToCardinal(GetStrField(s, code), value) ? value : def;
}

double GetFloatField(const QString& s, QChar code, double def) {
    double value;
    return HasField(s, code) && TryTextToFloat(GetStrField(s, code), value) ? value : def;
}

double GetDoubleField(const QString& s, QChar code, double def) {
    double value;
    return HasField(s, code) && TryTextToDouble(GetStrField(s, code), value) ? value : def;
}

double GetFloatFieldAndDecimals(const QString& s, QChar code, double def, int defDecimals, int& decimals) {
    double value;
    const QString text = GetStrField(s, code);
    if (HasField(s, code) && TryTextToFloat(text, value)) {
        // Counted on the field's own text, so "1.50" returns 1.5 with 2 decimals and can be
        // written back in the same form.
        decimals = CountDecimals(text);
        return value;
    }
    decimals = defDecimals;
    return def;
}

bool GetBoolField(const QString& s, QChar code, bool def) {
    if (!HasField(s, code))
        return def;
    const QString value = GetStrField(s, code);
    // The default decides doubtful values: with true everything except "0" is true, with false
    // only "1" is.
    return def ? value != u"0" : value == u"1";
}

TCmyk GetCmykField(const QString& s) {
    return {CmykByte(GetFloatField(s, u'c', 0)), CmykByte(GetFloatField(s, u'm', 0)),
            CmykByte(GetFloatField(s, u'y', 0)), CmykByte(GetFloatField(s, u'k', 0))};
}

TCmykFloat GetCmykFloatField(const QString& s) {
    return {CmykPercent(GetFloatField(s, u'c', 0)), CmykPercent(GetFloatField(s, u'm', 0)),
            CmykPercent(GetFloatField(s, u'y', 0)), CmykPercent(GetFloatField(s, u'k', 0))};
}

// Gives the position after the first tab, where a loop over ReadNextField starts; without a tab it
// is the length, so such a loop finds nothing.
int FirstFieldEnd(const QString& s) {
    const qsizetype tab = s.indexOf(Tab);
    return int(tab < 0 ? s.size() : tab + 1);
}

QChar ReadNextField(const QString& s, QChar& code, QString& value, int& position) {
    code = u' ';
    value.clear();
    try {
        const QString field = ReadToken(s, Tab, position);
        // An empty field between two tabs gives a blank code, just as the end of the string does;
        // position shows which of them it was.
        if (field.isEmpty())
            return code;
        code = field.front();
        value = field.mid(1);
    } catch (...) {
        SilentErrorLog(QStringLiteral("StringX.ReadNextField: ") + CurrentExceptionReason());
        code = u' ';
        value.clear();
    }
    return code;
}

// ---- Parameter strings: writing ---------------------------------------------

void SetFirstField(QString& s, const QString& value) {
    if (GetFirstField(s) == value)
        return;
    const qsizetype tab = s.indexOf(Tab);
    // The rest is taken from the tab onwards, so the other fields stay as they are.
    s = tab < 0 ? value : value + s.mid(tab);
}

// Changes the first field with this code or appends a new one. The value must not contain a tab,
// as what follows it would be read as another field. A missing field reads as empty, so setting it
// to an empty value adds nothing, while an existing field keeps its tab and code with no value.
void SetStrField(QString& s, QChar code, const QString& value) {
    if (GetStrField(s, code) == value)
        return;
    const qsizetype at = FindField(s, code);
    if (at < 0) {
        s += MakeStrField(code, value);
        return;
    }
    const qsizetype start = at + 2;
    s.replace(start, FieldValueEnd(s, start) - start, value);
}

void SetIntField(QString& s, QChar code, int32_t value) { SetStrField(s, code, QString::number(value)); }

void SetBoolField(QString& s, QChar code, bool value) { SetStrField(s, code, BoolToText(value, false)); }

void SetFloatField(QString& s, QChar code, double value, int decimals) {
    SetStrField(s, code, FloatToPointStr(value, decimals));
}

void SetFloatField18(QString& s, QChar code, double value, int decimals) {
    SetStrField(s, code, FloatToPointStr18(value, decimals));
}

// Keeps as many decimals as were typed, so "2,50" is stored as "2.50". Text that is not a number
// leaves the string unchanged.
void SetFloatFieldFromText(QString& s, QChar code, const QString& text) {
    double value;
    if (TryTextToFloat(text, value))
        SetStrField(s, code, FloatToPointStr(value, CountDecimals(text)));
}

// Counterpart of GetTextField, which needs the same placeholder to restore the line breaks.
// Trimming comes first, so trailing breaks are not stored as placeholders.
void SetTextField(QString& s, QChar code, const QString& text, const QString& placeholder) {
    SetStrField(s, code, TrimControlsRight(text).replace(CrLfText, placeholder));
}

void DeleteField(QString& s, QChar code) {
    const qsizetype at = FindField(s, code);
    // Removes the tab, the code and the value up to the next tab, so the neighbours still join
    // correctly. Only the first field with the code goes; a missing one is no error.
    if (at >= 0)
        s.remove(at, FieldValueEnd(s, at + 2) - at);
}

// ---- Parameter strings: building --------------------------------------------

QString MakeStrField(QChar code, const QString& value) { return QString(Tab) + code + value; }

QString MakeIntField(QChar code, int32_t value) { return MakeStrField(code, QString::number(value)); }

QString MakeBoolField(QChar code, bool value) { return MakeStrField(code, BoolToText(value, false)); }

QString MakeFloatField(QChar code, double value, int decimals) {
    return MakeStrField(code, FloatToPointStr(value, decimals));
}

// Yellow comes before magenta in the parameters but after it in the result, so arguments must
// follow the order given here and not that of the record.
TCmyk MakeCmyk(uint8_t cyan, uint8_t yellow, uint8_t magenta, uint8_t black) {
    return {cyan, magenta, yellow, black};
}
