// StringX.h — number and text conversions, and the parameter strings: the
// text form of every settings record (first field, then TAB + code + value).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>


// A text that is not a number of the asked kind.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The silent abort: callers catch it and show nothing.
class EAbort : public std::runtime_error {
public:
    EAbort() : std::runtime_error("Operation aborted") {}
};

// Colour in four bytes, 0..255 for 0..100 percent.
struct TCmyk {
    uint8_t cyan, magenta, yellow, black;
};
static_assert(sizeof(TCmyk) == 4);

// Colour in four percentages.
struct TCmykFloat {
    double Cyan, Magenta, Yellow, Black;
};

// ---- Reading numbers ------------------------------------------------------
// "." and "," both count as decimal point; an empty text is 0; raises
// EConvertError on anything else (no thousand separators).
double TextToFloat(const QString& text);
double TextToDouble(const QString& text);
double AnsiTextToFloat(const QByteArray& text);
// False for an empty text or one TextToFloat refuses.
bool TryTextToFloat(const QString& text, double& value);
bool TryTextToDouble(const QString& text, double& value);
bool TryAnsiTextToFloat(const QByteArray& text, double& value);
// Locale thousand separators removed first; an empty text gives 0 and true.
bool TryTextToFloatNoThousands(const QString& text, double& value);
bool TryCommaTextToFloat(const QString& text, double& value);
// The number × 1000, rounded halves to even.
bool TryTextToInt1000(const QString& text, int32_t& value);
// Trimmed, locale thousand separators removed; decimal or hexadecimal after
// "$" or "0x".
bool TryTextToInt(const QString& text, int32_t& value);
bool TryAnsiTextToInt(const QByteArray& text, int32_t& value);
bool TryTextToCardinal(const QString& text, uint32_t& value);
// Digits after the first "." or ","; 0 for texts shorter than 2.
int CountDecimals(const QString& text);
// The largest integer among the lines (leading digits of other lines), at least 0.
int32_t MaxIntOfLines(const QString& text);
// Raises EConvertError "No Hex-Number" on a character that is no hex digit.
int32_t HexStrToInt(const QString& text);
int32_t AnsiHexStrToInt(const QByteArray& text);

// ---- Separator helpers ----------------------------------------------------
// text in double quotes, as messages name files and values.
inline QString InDoubleQuotes(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
// text in single quotes, a quote in it doubled.
inline QString InSingleQuotes(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}
QString RemoveThousandSeparators(const QString& text);
QString DecimalSeparatorToPoint(const QString& text);
QString NormalizeNumberText(const QString& text);
QString CommaToPoint(const QString& text);
QString PointOrCommaToDecimalSeparator(const QString& text);
// The field separator a data line shows: ';', else a tab, else ',' where the
// line also has a decimal point; none (a null QChar) otherwise.
QChar DataLineSeparator(const QString& line);

// ---- Writing numbers ------------------------------------------------------
// Fixed notation, 15 significant digits, "." whatever the locale: the form of
// the program's own files and parameter strings.
QString FloatToPointStr(double value, int decimals);
QString FloatToPointStr18(double value, int decimals);
QByteArray FloatToAnsiPointStr(double value, int decimals);
// Locale decimal separator.
QString FloatToFixedStr(double value, int decimals);
// Locale thousand and decimal separators.
QString FloatToNumberStr(double value, int decimals);
QString IntToThousandsStr(int32_t value);
QString CardinalToThousandsStr(uint32_t value);
// Trailing zeros dropped down to minDecimals, and a separator left at the end.
QString FloatToTrimmedStr(double value, int minDecimals, int decimals);
QString FloatToTrimmedPointStr(double value, int minDecimals, int decimals);
// Zeros in front, also before a minus sign.
QString IntToStrLeadingZeros(int32_t value, int width);
QByteArray IntToAnsiStr(int32_t value);

// ---- Symbol numbers (the number × 1000) -----------------------------------
namespace SymbolNumbers {
// A symbol number as stored lies in 1 .. 1,999,999,999.
inline constexpr int32_t Max = 1999999999;
inline constexpr bool IsValid(int32_t number) { return number > 0 && number <= Max; }
}
// Text before the first blank; 0 or a valid symbol number, else EAbort.
int32_t StrToSym(const QString& text);
bool TryStrToSym(const QString& text, int32_t& number);
// 101005 → "101.005", -1500 → "-1.500".
QString SymToStr(int32_t number);

// ---- Booleans ---------------------------------------------------------------
QString BoolToText(bool value, bool asWords);
bool TextToBool(const QString& text);

// ---- Unicode escapes of DXF texts (\U+00E9) --------------------------------
QString EncodeUnicodeEscapes(const QString& text);
QString DecodeUnicodeEscapes(const QByteArray& text);

// ---- Tokens and texts -------------------------------------------------------
// Positions are 0-based: the token runs from position to the next separator;
// position moves past it, or to the length when there is none.
QString ReadToken(const QString& text, QChar separator, int& position);
QByteArray ReadAnsiToken(const QByteArray& text, char separator, int& position);
QString FirstWord(const QString& text);
// Appends every piece between delimiters, empty ones and the last included;
// the next piece starts step characters after a match.
void SplitString(const QString& text, const QString& delimiter, QStringList* list, int step);
void SplitStringNonEmpty(const QString& text, const QString& delimiter, QStringList* list);
int CountParts(const QString& text, const QString& delimiter);
// The text of a fixed-size byte array: leading blanks skipped, up to the
// first zero byte, trailing blanks and zeros removed.
QByteArray AnsiStrFromCharArray(const char* characters, int count);
QString StrFromCharArray(const char* characters, int count);
QByteArray PadAnsiWithNulls(const QByteArray& text, int length);
QString PadWithNulls(const QString& text, int length);
// 8-byte units a map object's text takes: UTF-16 with a terminating zero,
// rounded up to 64 bytes.
int GetTextCoordCount(const QString& text);
QString RemoveTrailingColon(const QString& text);
// "COM12" → 12.
bool ComPortNumber(const QString& text, int32_t& number);

// ---- File names -------------------------------------------------------------
QString ValidFileNameFromText(const QString& text);
QString InvalidFileNameChars();
bool IsValidFileName(const QString& name);
// "Black." into "map.tif" gives "map.Black.tif".
void InsertIntoFileName(QString& fileName, const QString& text);
// relativeName may climb with "..\" (or "../") from baseFolder.
bool ExistsCombinedFileName(const QString& baseFolder, const QString& relativeName, QString& fullName);

// ---- SQL --------------------------------------------------------------------
// A table name quoted for the current map's database link.
QString SqlTableName(const QString& name);
// How the current map's database link names a table; the link's part installs
// the answer, and without one a name is quoted in brackets.
enum class TSqlTableNaming { Brackets, Plain, WithSchema, DoubleQuoted };
inline TSqlTableNaming (*SqlTableNamingHook)(const QString& table) = nullptr;

// ---- Parameter strings ------------------------------------------------------
// Fields are found by the first TAB followed by their code; a code that
// occurs twice is read, set and removed at its first occurrence only.
QString GetFirstField(const QString& s);
bool HasField(const QString& s, QChar code);
QString GetStrField(const QString& s, QChar code);
QString GetStrFieldDef(const QString& s, QChar code, const QString& def);
// The first field, then each code of A-Z and a-z that holds a value, once,
// with its first value, in that order: a parameter string written twice over
// made whole again.
QString FirstValueOfEachField(const QString& s);
// placeholder back to CR LF, trailing blanks and controls removed.
QString GetTextField(const QString& s, QChar code, const QString& def, const QString& placeholder);
// A blank when absent; a present empty field is reported as a fault.
QChar GetCharField(const QString& s, QChar code);
int32_t GetIntField(const QString& s, QChar code, int32_t def);
uint32_t GetCardinalField(const QString& s, QChar code, uint32_t def);
double GetFloatField(const QString& s, QChar code, double def);
double GetDoubleField(const QString& s, QChar code, double def);
double GetFloatFieldAndDecimals(const QString& s, QChar code, double def, int defDecimals, int& decimals);
// With default true only "0" is false; with default false only "1" is true.
bool GetBoolField(const QString& s, QChar code, bool def);
// Fields c, m, y, k in percent; a value outside 0..100 gives 0.
TCmyk GetCmykField(const QString& s);
TCmykFloat GetCmykFloatField(const QString& s);
// 0-based index just past the first field's TAB (the first code), or the length.
int FirstFieldEnd(const QString& s);
// Reads the field at position (0-based) and moves past it; a blank code when
// nothing is left. Loop while position < s.size().
QChar ReadNextField(const QString& s, QChar& code, QString& value, int& position);

void SetFirstField(QString& s, const QString& value);
void SetStrField(QString& s, QChar code, const QString& value);
void SetIntField(QString& s, QChar code, int32_t value);
void SetBoolField(QString& s, QChar code, bool value);
void SetFloatField(QString& s, QChar code, double value, int decimals);
void SetFloatField18(QString& s, QChar code, double value, int decimals);
// Keeps as many decimals as text has; s unchanged when text is no number.
void SetFloatFieldFromText(QString& s, QChar code, const QString& text);
void SetTextField(QString& s, QChar code, const QString& text, const QString& placeholder);
void DeleteField(QString& s, QChar code);

QString MakeStrField(QChar code, const QString& value);
QString MakeIntField(QChar code, int32_t value);
QString MakeBoolField(QChar code, bool value);
QString MakeFloatField(QChar code, double value, int decimals);
// Mind the order: yellow comes before magenta here, not in the record.
TCmyk MakeCmyk(uint8_t cyan, uint8_t yellow, uint8_t magenta, uint8_t black);
