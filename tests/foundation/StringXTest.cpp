/*
 * Checks the text helpers of StringX with tables of inputs and expected results: number parsing
 * and formatting, symbol numbers, escapes, tokens, file names, SQL table names and tab-separated
 * parameter strings. Several results depend on process-wide state, namely the locale's separators
 * and the current map connection. Tests that rely on particular separators set them through a
 * scope guard, and the SQL test takes its connection source away again at the end. Cases run under
 * SCOPED_TRACE, so a failure names the input that caused it.
 */
#include <gtest/gtest.h>
#include <QFile>

#include "languages/Strings.h"
#include "foundation/StringX.h"
#include "platform/PlatformLocale.h"
#include "reports/DbActDb.h"
#include "support/TestSupport.h"

namespace {

// Puts the user's number format in place for one test and back afterwards.
class TLocaleSeparators {
public:
    // Copies the current settings first and then overwrites them through the returned reference,
    // so the whole process sees the new separators until this object is destroyed.
    TLocaleSeparators(char16_t decimal, char16_t thousands) : Saved(Platform::FormatSettings()) {
        Platform::FormatSettings() = {QChar(decimal), QChar(thousands)};
    }
    // Runs on every way out of the scope, a failed ASSERT included. Nested guards unwind in
    // reverse order, so an inner one brings back the separators of the outer one.
    ~TLocaleSeparators() { Platform::FormatSettings() = Saved; }
private:
    Platform::TFormatSettings Saved;
};


}  // namespace

// ---- Conversions ----------------------------------------------------------

TEST(TextToFloat, ReadsPointOrCommaUnderEitherLocale) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"1.5", 1.5}, {"1,5", 1.5}, {"  1.5 ", 1.5}, {"-0,25", -0.25}, {"", 0},
        {"   ", 0}, {".5", 0.5}, {"12", 12}, {"1e3", 1000},
    };
    for (char16_t decimal : {u'.', u','}) {
        // The thousand separator is set to the other character, so "1.5" and "1,5" must both read
        // as 1.5 even where their separator is the grouping one.
        TLocaleSeparators locale(decimal, decimal == u'.' ? u',' : u'.');
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_DOUBLE_EQ(TextToFloat(QString::fromLatin1(c.text)), c.value);
        }
        // Two different separators in one text are refused under both locales, as are a bare sign
        // and an exponent without digits. The throwing and the Try form must agree on these.
        for (const char* bad : {"1.234,5", "1,234.5", "abc", "1.5x", "-", "1e"}) {
            SCOPED_TRACE(bad);
            EXPECT_THROW(TextToFloat(QString::fromLatin1(bad)), EConvertError);
            double v;
            EXPECT_FALSE(TryTextToFloat(QString::fromLatin1(bad), v));
        }
    }
}

TEST(TextToFloat, EmptyTextsDifferBetweenTheTryForms) {
    double v = 7;
    // TextToFloat reads an empty text as 0, but this Try form refuses it.
    // TryTextToFloatNoThousands accepts it and sets 0, overwriting the 7.
    EXPECT_FALSE(TryTextToFloat("", v));
    EXPECT_TRUE(TryTextToFloatNoThousands("", v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(TryCommaTextToFloat("", v));
    int32_t i;
    EXPECT_FALSE(TryTextToInt1000("", i));
    EXPECT_TRUE(TryTextToInt1000("1,0005", i));  // 1000.5 rounds to even
    EXPECT_EQ(i, 1000);
    // 2.5015 times 1000 is 2501.5, and here the even neighbour is the upper one, 2502.
    EXPECT_TRUE(TryTextToInt1000("2.5015", i));
    EXPECT_EQ(i, 2502);
}

TEST(TryTextToInt, DropsTheLocaleThousandSeparatorAndReadsHex) {
    struct Case { char16_t thousands; const char* text; bool ok; int32_t value; };
    // Decimal text must fit a signed 32-bit integer, so 2147483648 fails, while eight hex digits
    // fill the bit pattern and $FFFFFFFF becomes -1. "1.000" is a thousand only where the point
    // groups digits. The value of a failing row is not compared.
    const Case cases[] = {
        {u'.', "1.000", true, 1000},
        {u',', "1.000", false, 0},
        {u',', "1,000", true, 1000},
        {u',', "$1F", true, 31},
        {u',', "0x10", true, 16},
        {u',', " -5 ", true, -5},
        {u',', "2147483647", true, 2147483647},
        {u',', "2147483648", false, 0},
        {u',', "-2147483648", true, INT32_MIN},
        {u',', "$FFFFFFFF", true, -1},
        {u',', "", false, 0},
        {u',', "12a", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TLocaleSeparators locale(c.thousands == u'.' ? u',' : u'.', c.thousands);
        int32_t value = 0;
        EXPECT_EQ(TryTextToInt(QString::fromLatin1(c.text), value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    uint32_t cardinal = 0;
    // Here the full unsigned range is valid. One above it and -1 are refused and do not wrap
    // around.
    EXPECT_TRUE(TryTextToCardinal("4294967295", cardinal));
    EXPECT_EQ(cardinal, 4294967295u);
    EXPECT_FALSE(TryTextToCardinal("4294967296", cardinal));
    EXPECT_FALSE(TryTextToCardinal("-1", cardinal));
}

TEST(FloatToPointStr, WritesAPointInEveryLocale) {
    // With a comma as the locale's decimal sign, a point in the results shows that FloatToPointStr
    // ignores the locale, while FloatToFixedStr below follows it.
    TLocaleSeparators locale(u',', u'.');
    struct Case { double value; int decimals; const char* text; };
    // -0.0001 rounds to zero and must lose its minus sign. 9.999 carries into a new digit and
    // gives "10.00".
    const Case cases[] = {
        {2.5, 2, "2.50"}, {0.5, 2, "0.50"}, {2.25, 0, "2"}, {-1.125, 3, "-1.125"},
        {0, 3, "0.000"}, {1234567.5, 1, "1234567.5"}, {0.1 + 0.2, 17, "0.30000000000000000"},
        {-0.0001, 2, "0.00"}, {9.999, 2, "10.00"}, {123.456, 1, "123.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToPointStr(c.value, c.decimals), QString::fromLatin1(c.text));
    }
    EXPECT_FALSE(FloatToPointStr(2.5, 0).contains(u'.'));
    EXPECT_FALSE(FloatToPointStr(2.5, 0).contains(u','));
    // 18 significant digits keep what 15 round away.
    EXPECT_EQ(FloatToPointStr(0.1 + 0.2, 17), QStringLiteral("0.30000000000000000"));
    EXPECT_EQ(FloatToPointStr18(0.1 + 0.2, 17), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(FloatToFixedStr(2.5, 2), QStringLiteral("2,50"));
    EXPECT_EQ(FloatToNumberStr(1234567.891, 2), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(IntToThousandsStr(-1234567), QStringLiteral("-1.234.567"));
    EXPECT_EQ(CardinalToThousandsStr(4294967295u), QStringLiteral("4.294.967.295"));
    // The sign is not counted as a digit: three digits after a minus get no separator in front of
    // them.
    EXPECT_EQ(IntToThousandsStr(-123), QStringLiteral("-123"));
}

TEST(FloatToTrimmedStr, DropsZerosDownToTheMinimum) {
    TLocaleSeparators locale(u',', u'.');
    EXPECT_EQ(FloatToTrimmedStr(1.5, 0, 3), QStringLiteral("1,5"));
    EXPECT_EQ(FloatToTrimmedStr(2.0, 0, 3), QStringLiteral("2"));
    EXPECT_EQ(FloatToTrimmedStr(2.0, 1, 3), QStringLiteral("2,0"));
    // Only zeros after the decimal separator may go. With no decimals there is none, and the zero
    // of 20 has to stay.
    EXPECT_EQ(FloatToTrimmedStr(20.0, 0, 0), QStringLiteral("20"));
    EXPECT_EQ(FloatToTrimmedPointStr(1.5, 0, 3), QStringLiteral("1.5"));
    EXPECT_EQ(FloatToTrimmedPointStr(100.0, 0, 2), QStringLiteral("100"));
}

TEST(SmallConversions, FollowTheirRules) {
    // The text "-5" is padded as it is to three characters, so the zero lands before the minus
    // sign. Longer texts are not cut, as 12345 shows.
    EXPECT_EQ(IntToStrLeadingZeros(-5, 3), QStringLiteral("0-5"));
    EXPECT_EQ(IntToStrLeadingZeros(42, 5), QStringLiteral("00042"));
    EXPECT_EQ(IntToStrLeadingZeros(12345, 3), QStringLiteral("12345"));
    struct Decimals { const char* text; int count; };
    // Counting starts after the first separator and takes in all that follows: in "1.2.3" that is
    // "2.3", three characters.
    for (const Decimals& c : {Decimals{"12", 0}, Decimals{"1,50", 2}, Decimals{".5", 1}, Decimals{"5", 0},
                              Decimals{"1.2.3", 3}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountDecimals(QString::fromLatin1(c.text)), c.count);
    }
    // The 12 comes from "12abc", so digits at the start of a line count even when letters follow.
    // CR LF, LF and CR all separate lines, and the result never drops below 0 for negative lines.
    EXPECT_EQ(MaxIntOfLines("3\r\n12abc\n-20\rx"), 12);
    EXPECT_EQ(MaxIntOfLines("-5\n-2"), 0);
    EXPECT_EQ(HexStrToInt("ff"), 255);
    EXPECT_EQ(HexStrToInt(""), 0);
    // Nine digits exceed 32 bits. The leading 1 is shifted out and the low eight digits remain.
    EXPECT_EQ(HexStrToInt("123456789"), 0x23456789);
    try {
        HexStrToInt("G1");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "No Hex-Number");
    }
    // The second argument chooses between word and digit. TextToBool reads "1" as true but not the
    // word "true", so only the digit form can be read back.
    EXPECT_EQ(BoolToText(true, true), QStringLiteral("true"));
    EXPECT_EQ(BoolToText(false, false), QStringLiteral("0"));
    EXPECT_TRUE(TextToBool("1"));
    EXPECT_FALSE(TextToBool("true"));
    // The count steps from 8 to 16 between 31 and 32 characters, and an empty text still gets 8.
    EXPECT_EQ(GetTextCoordCount(""), 8);
    EXPECT_EQ(GetTextCoordCount(QString(31, u'a')), 8);
    EXPECT_EQ(GetTextCoordCount(QString(32, u'a')), 16);
    EXPECT_EQ(RemoveTrailingColon("Width:"), QStringLiteral("Width"));
    EXPECT_EQ(RemoveTrailingColon("Width::"), QStringLiteral("Width:"));
    int32_t port = 0;
    EXPECT_TRUE(ComPortNumber(" COM3", port));
    EXPECT_EQ(port, 3);
    EXPECT_TRUE(ComPortNumber("COM12", port));
    EXPECT_EQ(port, 12);
    EXPECT_FALSE(ComPortNumber("COM", port));
}

TEST(SeparatorHelpers, UseTheLocaleSeparators) {
    TLocaleSeparators locale(u',', u'.');
    EXPECT_EQ(RemoveThousandSeparators("1.234.567,8"), QStringLiteral("1234567,8"));
    EXPECT_EQ(DecimalSeparatorToPoint("1234,8"), QStringLiteral("1234.8"));
    // Does three steps at once: trims the blanks, drops the locale's thousand separators and turns
    // its decimal separator into a point.
    EXPECT_EQ(NormalizeNumberText(" 1.234,8 "), QStringLiteral("1234.8"));
    EXPECT_EQ(CommaToPoint("1,2,3"), QStringLiteral("1.2.3"));
    EXPECT_EQ(PointOrCommaToDecimalSeparator("1.5;2,5"), QStringLiteral("1,5;2,5"));
}

TEST(SymbolNumbers, ReadAndWriteWithThreeDecimals) {
    struct Case { const char* text; int32_t number; };
    // The number is the first word's value times 1000. " 101" begins with a blank, so its first
    // word is empty and gives 0. 0.0005 and 0.0015 scale to 0.5 and 1.5, and these halves go to
    // the even 0 and 2.
    const Case cases[] = {
        {"101.5 Contour", 101500}, {"101,005", 101005}, {"0", 0}, {" 101", 0}, {"", 0},
        {"1999999.999", 1999999999}, {"0.0005", 0}, {"0.0015", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToSym(QString::fromLatin1(c.text)), c.number);
    }
    // Numbers out of range raise EAbort, whereas text that is no number raises EConvertError, so
    // callers can tell the two apart.
    for (const char* bad : {"-1", "2000000", "1e20"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToSym(QString::fromLatin1(bad)), EAbort);
    }
    EXPECT_THROW(StrToSym("abc"), EConvertError);
    int32_t number = 5;
    EXPECT_FALSE(TryStrToSym("  ", number));
    EXPECT_FALSE(TryStrToSym("-1", number));
    EXPECT_TRUE(TryStrToSym("102.001 x", number));
    EXPECT_EQ(number, 102001);

    struct Text { int32_t number; const char* text; };
    // -5 divided by 1000 has the whole part 0, which carries no sign, so the minus must be written
    // separately to get "-0.005".
    for (const Text& t : {Text{0, "0.000"}, Text{101005, "101.005"}, Text{5, "0.005"}, Text{-1500, "-1.500"},
                          Text{-5, "-0.005"}, Text{1999999999, "1999999.999"}}) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(SymToStr(t.number), QString::fromLatin1(t.text));
    }
}

TEST(UnicodeEscapes, RoundTripAndRefuseBadDigits) {
    const QString text = QStringLiteral("Ä-b\u20ACz");
    EXPECT_EQ(EncodeUnicodeEscapes(text), QStringLiteral("\\U+00C4-b\\U+20ACz"));
    // The encoded text is pure ASCII, so toLatin1 loses nothing before decoding.
    EXPECT_EQ(DecodeUnicodeEscapes(EncodeUnicodeEscapes(text).toLatin1()), text);
    EXPECT_EQ(DecodeUnicodeEscapes("a\\U+00e9"), QStringLiteral("a\u00E9"));
    EXPECT_EQ(DecodeUnicodeEscapes("\\U+00E"), QStringLiteral("\\U+00E"));  // too short: kept
    EXPECT_EQ(DecodeUnicodeEscapes("\x80"), QStringLiteral("\u20AC"));       // ANSI byte
    EXPECT_EQ(DecodeUnicodeEscapes(""), QString());
    // Four characters follow the prefix here, but one is no hex digit. That throws, while an
    // escape that is too short stays in the text.
    EXPECT_THROW(DecodeUnicodeEscapes("\\U+00G1"), EConvertError);
}

TEST(Tokens, SplitAndReadPieces) {
    QStringList all, nonEmpty;
    // The last argument matches the separator's length in these calls. A separator at the end
    // yields one more, empty piece.
    SplitString("a,,b,", ",", &all, 1);
    EXPECT_EQ(all, (QStringList{"a", "", "b", ""}));
    SplitStringNonEmpty("a,,b,", ",", &nonEmpty);
    // Drops the empty piece in the middle but still keeps the empty one after the last separator.
    EXPECT_EQ(nonEmpty, (QStringList{"a", "b", ""}));
    QStringList wide;
    SplitString("x<>y<>", "<>", &wide, 2);
    EXPECT_EQ(wide, (QStringList{"x", "y", ""}));
    // An empty text, an empty separator and a null list are all accepted without effect: the three
    // pieces in the list are neither cleared nor added to.
    SplitString("", ",", &wide, 1);
    SplitString("a,b", "", &wide, 1);
    SplitString("a,b", ",", nullptr, 1);
    EXPECT_EQ(wide.size(), 3);
    EXPECT_EQ(CountParts("a,,b,", ","), 4);
    EXPECT_EQ(CountParts("", ","), 0);
    EXPECT_EQ(CountParts("abc", ","), 1);

    EXPECT_EQ(FirstWord("101.000 Word"), QStringLiteral("101.000"));
    EXPECT_EQ(FirstWord(" lead"), QString());
    EXPECT_EQ(FirstWord("single"), QStringLiteral("single"));

    // The position counts from 0 and moves past the separator: "ab" ends at 2 and leaves 3. The
    // last token leaves it at 5, the length of the text, and a further call returns an empty
    // string.
    int position = 0;
    EXPECT_EQ(ReadToken("ab;cd", u';', position), QStringLiteral("ab"));
    EXPECT_EQ(position, 3);
    EXPECT_EQ(ReadToken("ab;cd", u';', position), QStringLiteral("cd"));
    EXPECT_EQ(position, 5);
    EXPECT_EQ(ReadToken("ab;cd", u';', position), QString());
    int ansiPosition = 1;
    EXPECT_EQ(ReadAnsiToken("ab;cd", ';', ansiPosition), QByteArray("b"));
}

TEST(CharArrays, TrimBlanksAndZeros) {
    // The zero byte ends the text, so "xyz" behind it is ignored, and the blanks on both sides of
    // "ab" are trimmed.
    const char field[8] = {' ', 'a', 'b', ' ', '\0', 'x', 'y', 'z'};
    EXPECT_EQ(AnsiStrFromCharArray(field, 8), QByteArray("ab"));
    // This array is full and has no terminating zero, so the given size alone must stop the
    // reading.
    const char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(AnsiStrFromCharArray(full, 4), QByteArray("abcd"));
    const char ansi[3] = {'\xE9', 't', '\xE9'};
    EXPECT_EQ(StrFromCharArray(ansi, 3), QStringLiteral("\u00E9t\u00E9"));
    EXPECT_EQ(PadAnsiWithNulls("ab", 4), QByteArray("ab\0\0", 4));
    // Padding only lengthens: a text already longer than the width comes back whole.
    EXPECT_EQ(PadWithNulls("abc", 2), QStringLiteral("abc"));
    EXPECT_EQ(PadWithNulls("a", 3).size(), 3);
}

TEST(FileNames, ReplaceTestAndInsert) {
    // The pair ":\" becomes a single underscore, while each of the five characters after "b" gets
    // its own.
    EXPECT_EQ(ValidFileNameFromText("C:\\maps\\a<b>?\"|*.kmd"), QStringLiteral("C_maps_a_b_____.kmd"));
    EXPECT_EQ(ValidFileNameFromText("50%"), QStringLiteral("50%"));
    EXPECT_EQ(InvalidFileNameChars(), QStringLiteral("\\ / ? % * : | < >"));
    // The check and the replacement follow different rules: "%" is refused here though
    // ValidFileNameFromText keeps it, and quotation marks pass here though it replaces them.
    EXPECT_FALSE(IsValidFileName("50%"));
    EXPECT_TRUE(IsValidFileName("say \"hi\" now"));
    EXPECT_TRUE(IsValidFileName("plain name.kmd"));

    struct Case { const char* name; const char* text; const char* result; };
    // The text goes in right after the last dot of the name, which is why "Black." brings its own
    // dot. Without a dot in the name it goes in front, and the dot in the folder "v1.2" does not
    // count. "<" and ">" turn into underscores, but "*" and "?" stay.
    const Case cases[] = {
        {"map.tif", "Black.", "map.Black.tif"},
        {"map.tif", "", "map.tif"},
        {"map.tif", "<>", "map.__tif"},
        {"noext", "x.", "x.noext"},
        {"/data/v1.2/map", "x.", "/data/v1.2/x.map"},
        {"map.tif", "a*?", "map.a*?tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString name = QString::fromLatin1(c.name);
        InsertIntoFileName(name, QString::fromLatin1(c.text));
        EXPECT_EQ(name, QString::fromLatin1(c.result));
    }
}

TEST(FileNames, CombinedNameClimbsFromTheBaseFolder) {
    ZelkTest::TTempFolder temp;
    QDir(temp.Path()).mkpath("maps/sub");
    QFile file(temp.File("maps/bg.tif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString full;
    EXPECT_TRUE(ExistsCombinedFileName(temp.File("maps/sub/"), "..\\bg.tif", full));
    // The combined name may still contain "..", so both paths are compared in canonical form.
    EXPECT_EQ(QFileInfo(full).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    EXPECT_TRUE(ExistsCombinedFileName(temp.File("maps/"), "bg.tif", full));
    EXPECT_FALSE(ExistsCombinedFileName(temp.File("maps/sub/"), "bg.tif", full));
    // The previous call left a path in this variable, so being empty shows that a failure clears
    // it.
    EXPECT_TRUE(full.isEmpty());
    EXPECT_FALSE(ExistsCombinedFileName(temp.File("maps/"), "sub", full));  // a folder is no file
    EXPECT_FALSE(ExistsCombinedFileName(temp.File("maps/"), QString(QChar(u'\0')), full));
}

namespace {
TActDb TestLink;
// Hands out the address of the shared object, so the test can change the fields of TestLink after
// registering this function and the next call sees them.
const TActDb* TestLinkSource() { return &TestLink; }
}

TEST(SqlTableName, QuotesForTheMapsLink) {
    // Without a connection source the name is trimmed and put in square brackets, and a closing
    // bracket inside it is doubled.
    DbActDb::SetCurrentMapConnectionSource(nullptr);
    EXPECT_EQ(SqlTableName(" roads "), QStringLiteral("[roads]"));
    EXPECT_EQ(SqlTableName("a]b"), QStringLiteral("[a]]b]"));
    DbActDb::SetCurrentMapConnectionSource(TestLinkSource);
    TestLink.ConnectionType = 2;
    EXPECT_EQ(SqlTableName("roads"), QStringLiteral("[roads]"));
    TestLink.ConnectionType = TActDb::ctOdbc;
    TestLink.DataSource = "PostgreSQL35W";
    // For a PostgreSQL source over ODBC a plain name stays unquoted, and one with a schema gets an
    // alias appended. A quotation mark in the name forces quoting, with the inner mark doubled.
    // The data source is recognised regardless of case.
    EXPECT_EQ(SqlTableName(" public.roads "), QStringLiteral("public.roads AS TABLE_NAME "));
    EXPECT_EQ(SqlTableName("ro\"ads"), QStringLiteral("\"ro\"\"ads\""));
    TestLink.DataSource = "postgresql";
    EXPECT_EQ(SqlTableName(" roads"), QStringLiteral("roads"));
    // The source is global, so leaving it set would change the quoting for later tests.
    DbActDb::SetCurrentMapConnectionSource(nullptr);
}

// ---- Parameter strings ------------------------------------------------------

TEST(ParameterStrings, FirstFieldAndAbsentFields) {
    EXPECT_EQ(GetFirstField("name"), QStringLiteral("name"));
    // The first field has no code, so the "n" that begins "name" is not taken for one.
    EXPECT_FALSE(HasField("name", u'n'));
    EXPECT_EQ(GetFirstField("\tafoo"), QString());
    EXPECT_EQ(GetStrField("\tafoo", u'a'), QStringLiteral("foo"));
    EXPECT_EQ(GetStrFieldDef("x\ta1", u'b', "def"), QStringLiteral("def"));
    EXPECT_TRUE(HasField("x\tb", u'b'));
    // A field that is present but empty returns its empty value. The default applies only when the
    // code is absent.
    EXPECT_EQ(GetStrFieldDef("x\tb", u'b', "def"), QString());
    EXPECT_FALSE(HasField("x\ta1", u'A'));  // codes are case-sensitive

    QString s = "\tafoo";
    SetFirstField(s, "name");
    EXPECT_EQ(s, QStringLiteral("name\tafoo"));
    SetFirstField(s, "other");
    EXPECT_EQ(s, QStringLiteral("other\tafoo"));
    QString plain = "old";
    SetFirstField(plain, "new");
    EXPECT_EQ(plain, QStringLiteral("new"));
}

TEST(ParameterStrings, RepeatedCodeActsOnItsFirstOccurrence) {
    QString s = "n\ta1\tb2\ta3";
    EXPECT_EQ(GetStrField(s, u'a'), QStringLiteral("1"));
    SetStrField(s, u'a', "x");
    EXPECT_EQ(s, QStringLiteral("n\tax\tb2\ta3"));
    // Deleting the first "a" uncovers the second, so the next read returns "3".
    DeleteField(s, u'a');
    EXPECT_EQ(s, QStringLiteral("n\tb2\ta3"));
    EXPECT_EQ(GetStrField(s, u'a'), QStringLiteral("3"));
    DeleteField(s, u'z');
    EXPECT_EQ(s, QStringLiteral("n\tb2\ta3"));
    DeleteField(s, u'a');
    EXPECT_EQ(s, QStringLiteral("n\tb2"));
}

TEST(ParameterStrings, SetKeepsOrderAndEmptyValues) {
    QString s = "n\ta1\tb2";
    SetStrField(s, u'a', "long value");
    EXPECT_EQ(s, QStringLiteral("n\talong value\tb2"));
    SetStrField(s, u'c', "3");
    EXPECT_EQ(s, QStringLiteral("n\talong value\tb2\tc3"));
    // An existing field keeps its place and code when its value becomes empty, so HasField stays
    // true afterwards.
    SetStrField(s, u'b', "");
    EXPECT_EQ(s, QStringLiteral("n\talong value\tb\tc3"));
    EXPECT_TRUE(HasField(s, u'b'));
    EXPECT_EQ(GetStrFieldDef(s, u'b', "def"), QString());
    SetStrField(s, u'd', "");  // the empty value of an absent field: nothing to add
    EXPECT_EQ(s, QStringLiteral("n\talong value\tb\tc3"));

    QString t = "x";
    SetIntField(t, u'i', -12);
    SetBoolField(t, u'b', true);
    SetFloatField(t, u'f', 0.5, 2);
    // With 0 decimals 2.5 is written as "3", and below 1.25 with one decimal gives "1.3", so these
    // halves round up.
    SetFloatField(t, u'g', 2.5, 0);
    SetFloatField18(t, u'h', 0.1 + 0.2, 17);
    EXPECT_EQ(t, QStringLiteral("x\ti-12\tb1\tf0.50\tg3\th0.30000000000000004"));
    // The Make functions return each field with its leading tab, so the pieces can simply be
    // joined to an existing string.
    EXPECT_EQ(t + MakeStrField(u'z', "v") + MakeIntField(u'j', 7) + MakeBoolField(u'k', false) +
                  MakeFloatField(u'l', 1.25, 1),
              t + QStringLiteral("\tzv\tj7\tk0\tl1.3"));
}

TEST(ParameterStrings, NumbersReadWithEitherSeparator) {
    TLocaleSeparators locale(u',', u'.');
    // Blanks alone read as 0, whereas an empty, absent or unreadable value gives the caller's
    // default.
    const QString s = "n\ta1,5\tb1.5\tc  \td\te1.000\tfx\tg$10\th0,125";
    EXPECT_DOUBLE_EQ(GetFloatField(s, u'a', 9), 1.5);
    EXPECT_DOUBLE_EQ(GetFloatField(s, u'b', 9), 1.5);
    EXPECT_DOUBLE_EQ(GetFloatField(s, u'c', 9), 0);  // blanks only
    EXPECT_DOUBLE_EQ(GetFloatField(s, u'd', 9), 9);  // empty
    EXPECT_DOUBLE_EQ(GetFloatField(s, u'z', 9), 9);  // absent
    EXPECT_DOUBLE_EQ(GetFloatField(s, u'f', 9), 9);
    EXPECT_DOUBLE_EQ(GetDoubleField(s, u'a', 9), 1.5);
    EXPECT_EQ(GetIntField(s, u'e', -1), 1000);  // "." is the thousand separator here
    EXPECT_EQ(GetIntField(s, u'g', -1), 16);
    EXPECT_EQ(GetIntField(s, u'f', -1), -1);
    EXPECT_EQ(GetCardinalField(s, u'e', 3), 1000u);
    EXPECT_EQ(GetCardinalField(s, u'z', 3), 3u);
    int decimals = 0;
    EXPECT_DOUBLE_EQ(GetFloatFieldAndDecimals(s, u'h', 9, 4, decimals), 0.125);
    EXPECT_EQ(decimals, 3);
    // When the value cannot be read, the default 4 is also returned as the number of decimals,
    // replacing the 3 from the call before.
    EXPECT_DOUBLE_EQ(GetFloatFieldAndDecimals(s, u'f', 9, 4, decimals), 9);
    EXPECT_EQ(decimals, 4);
    {
        // The inner guard ends with this block, so the comma is the decimal separator again for
        // the calls after it.
        TLocaleSeparators pointLocale(u'.', u',');
        EXPECT_EQ(GetIntField(s, u'e', -1), -1);  // "1.000" is no integer where "," groups
    }

    QString t = "n";
    // The digits are kept as typed, final zero included, and only the separator becomes a point.
    // Text that is no number leaves the field as it was.
    SetFloatFieldFromText(t, u'w', "1,250");
    EXPECT_EQ(t, QStringLiteral("n\tw1.250"));
    SetFloatFieldFromText(t, u'w', "abc");
    EXPECT_EQ(t, QStringLiteral("n\tw1.250"));
}

TEST(ParameterStrings, BooleansKeepTheirDefaultUnlessExact) {
    struct Case { const char* s; bool def; bool result; };
    // Only "0" and "1" override the default. Each other value is tried with both defaults, to show
    // that it is the default that comes back.
    const Case cases[] = {
        {"n", true, true}, {"n", false, false}, {"n\tbyes", true, true}, {"n\tbyes", false, false},
        {"n\tb0", true, false}, {"n\tb1", false, true}, {"n\tb", true, true}, {"n\tb", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(GetBoolField(QString::fromLatin1(c.s), u'b', c.def), c.result);
    }
}

TEST(ParameterStrings, CmykRoundsHalvesToEven) {
    struct Case { const char* value; uint8_t byte; double percent; };
    // Percentages are scaled to bytes: 12,5 gives 31.875 and so 32, and 100 gives 255. Values
    // outside 0 to 100 become 0 and are not clamped to the nearer end, so 101 does not give 255.
    const Case cases[] = {
        {"10", 26, 10}, {"30", 76, 30}, {"50", 127, 50}, {"100", 255, 100}, {"101", 0, 0},
        {"-1", 0, 0}, {"0", 0, 0}, {"12,5", 32, 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString v = QString::fromLatin1(c.value);
        const QString s = "\tc" + v + "\tm" + v + "\ty" + v + "\tk" + v;
        const TCmyk cmyk = GetCmykField(s);
        EXPECT_EQ(cmyk.cyan, c.byte);
        EXPECT_EQ(cmyk.magenta, c.byte);
        EXPECT_EQ(cmyk.yellow, c.byte);
        EXPECT_EQ(cmyk.black, c.byte);
        EXPECT_DOUBLE_EQ(GetCmykFloatField(s).Black, c.percent);
    }
    // The absent channels, magenta and black, come out as 0.
    const TCmyk mixed = GetCmykField("\tc100\ty50");
    EXPECT_EQ(mixed.cyan, 255);
    EXPECT_EQ(mixed.magenta, 0);
    EXPECT_EQ(mixed.yellow, 127);
    const TCmyk made = MakeCmyk(1, 2, 3, 4);  // cyan, yellow, magenta, black
    EXPECT_EQ(made.magenta, 3);
    EXPECT_EQ(made.yellow, 2);
    EXPECT_EQ(made.black, 4);
}

TEST(ParameterStrings, TextFieldsCarryLineBreaksThroughAPlaceholder) {
    QString s = "n";
    // Blanks and line breaks at the end are cut before the remaining CR LF becomes the
    // placeholder, so no "|" is left at the end.
    SetTextField(s, u't', "line 1\r\nline 2\r\n  ", "|");
    EXPECT_EQ(s, QStringLiteral("n\ttline 1|line 2"));
    EXPECT_EQ(GetTextField(s, u't', "", "|"), QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(GetTextField("n\tta|", u't', "", "|"), QStringLiteral("a"));
    // The default goes through the same trimming as a stored value.
    EXPECT_EQ(GetTextField(s, u'x', "dflt \r\n", "|"), QStringLiteral("dflt"));
}

TEST(ParameterStrings, CharFieldReportsAPresentEmptyValue) {
    ZelkTest::ResetBoxes();
    EXPECT_EQ(GetCharField("n\tcXY", u'c'), QChar(u'X'));
    // An absent field gives a blank silently. A field that is present but empty gives the same
    // blank and also puts up one box.
    EXPECT_EQ(GetCharField("n", u'c'), QChar(u' '));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(GetCharField("n\tc\td1", u'c'), QChar(u' '));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              s_InternalError + ": StringX.GetCharField (1)\r\nString: n\tc\td1\r\nCharacter: c\r\n");
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1362);
}

TEST(ParameterStrings, FieldsIterateInOrder) {
    const QString s = "first\ta1\tbtwo\t\tcz";
    // The result is the index just behind the first tab, where the first code stands: "first"
    // takes 0 to 4 and the tab 5. Without a tab it is the length of the string.
    EXPECT_EQ(FirstFieldEnd(s), 6);
    EXPECT_EQ(FirstFieldEnd("abc"), 3);
    int position = FirstFieldEnd(s);
    QString seen;
    QChar code;
    QString value;
    // The loop relies on ReadNextField moving the position forward. The two tabs in a row form a
    // field without a code, reported as a blank code with an empty value.
    while (position < s.size()) {
        const QChar result = ReadNextField(s, code, value, position);
        EXPECT_EQ(result, code);
        seen += code + QStringLiteral("=") + value + QStringLiteral(";");
    }
    EXPECT_EQ(seen, QStringLiteral("a=1;b=two; =;c=z;"));
    EXPECT_EQ(ReadNextField(s, code, value, position), QChar(u' '));
    EXPECT_TRUE(value.isEmpty());
    // A position far behind the end is accepted too, and gives the same blank code and empty value
    // as one exactly at the end.
    position = 100;
    EXPECT_EQ(ReadNextField(s, code, value, position), QChar(u' '));
    EXPECT_TRUE(value.isEmpty());
}

