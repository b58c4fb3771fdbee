/*
 * Checks the small helpers for versions and titles, dates, sizes, colours, sorting, characters,
 * file locks and opening files. Many of them depend on process-wide state: the version resource,
 * format settings, interface strings, system language id, open handler and conversion hook. A test
 * that changes such state sets it back before it ends, since later tests run in the same process
 * may read it. Failures that reach the user are checked through the recorded boxes.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <sys/file.h>

#include "languages/Strings.h"
#include "foundation/Misc.h"
#include "foundation/StringX.h"
#include "platform/PlatformLocale.h"
#include "platform/PlatformShell.h"
#include "platform/PlatformVersion.h"
#include "support/TestSupport.h"

namespace {

// A version resource for one test; the built one comes back afterwards.
class TVersionResource {
public:
    // An empty optional stands for a program without version information. Being an object, the
    // replacement ends with its scope, even when a failed ASSERT or an exception leaves the test
    // early.
    explicit TVersionResource(std::optional<Platform::TFileVersion> version) {
        Platform::SetVersionResourceForTests(version);
    }
    ~TVersionResource() { Platform::ResetVersionResource(); }
};

}  // namespace

TEST(Version, TitleAndBuildNumberComeFromTheFileVersion) {
    TVersionResource resource(Platform::TFileVersion{1, 2, 3, 100});
    // The build number is the third part times 65536 plus the fourth: 3 * 65536 + 100 = 196708.
    // The first two parts, 1 and 2, don't enter into it.
    EXPECT_EQ(GetZelkBuildNumber(), 196708);
    EXPECT_EQ(GetZelkVersion(), QStringLiteral("1.2.3.100"));
    EXPECT_EQ(GetProgramTitle(), QStringLiteral("ZELK 1.2.3.100 - Ruzadidazazo 64-bit"));
    EXPECT_EQ(GetProgramTitleAndBuildDate(false), QStringLiteral("ZELK 1.2.3.100  -  Build Date 2023-11-27"));
    EXPECT_EQ(GetProgramTitleAndBuildDate(true),
              QStringLiteral("ZELK 1.2.3.100  -  Build Date 2023-11-27  -  ") +
                  GetExeVersionInfo(1).section(u',', 0, 0));
    EXPECT_EQ(GetExeVersionInfo(0), Platform::ProgramCompanyName);
    EXPECT_EQ(GetExeVersionInfo(1), Platform::ProgramLegalCopyright);
    EXPECT_EQ(GetExeVersionInfo(2), QString());
}

TEST(Version, MissingVersionInformationGivesEmptyValues) {
    TVersionResource resource(std::nullopt);
    EXPECT_EQ(GetZelkVersion(), QString());
    EXPECT_EQ(GetZelkBuildNumber(), 0);
    EXPECT_EQ(GetProgramTitle(), QStringLiteral("ZELK  - Ruzadidazazo 64-bit"));
    // Asking for a version text directly throws here, while the title with build date copes with
    // the same lack and ends after its last separator.
    EXPECT_THROW(GetExeVersionInfo(0), std::exception);
    EXPECT_EQ(GetProgramTitleAndBuildDate(true), QStringLiteral("ZELK   -  Build Date 2023-11-27  -  "));
}

// The count of parts must be exactly four and each must be a number: "1..3.4" has four parts, but
// its second is empty. The output values are checked on success alone, so nothing is promised
// about them after a failure.
TEST(Version, SplitNeedsFourIntegers) {
    struct Case { const char* text; bool ok; };
    for (const Case& c : {Case{"1.2.3", false}, Case{"1.2.3.x", false}, Case{"1.2.3.4.5", false},
                          Case{"", false}, Case{"1..3.4", false}, Case{"1.2.3.4", true}}) {
        SCOPED_TRACE(c.text);
        int a = 0, b = 0, r = 0, d = 0;
        EXPECT_EQ(SplitVersionString(QString::fromLatin1(c.text), a, b, r, d), c.ok);
        if (c.ok) {
            EXPECT_EQ(a, 1);
            EXPECT_EQ(b, 2);
            EXPECT_EQ(r, 3);
            EXPECT_EQ(d, 4);
        }
    }
}

TEST(Helpers, DatesSizesAndColours) {
    EXPECT_EQ(DateToStrYMD(QDate(2023, 11, 7)), QStringLiteral("2023-11-07"));
    EXPECT_EQ(StrToDateYMD("2023-11-07"), QDate(2023, 11, 7));
    // Blanks around the date and a month of one digit are accepted, and 29 February passes because
    // 2024 is a leap year. "2023-02-30" below has the right form but names no real day, so it
    // throws too.
    EXPECT_EQ(StrToDateYMD(" 2024-2-29 "), QDate(2024, 2, 29));
    for (const char* bad : {"2023-02-30", "07.11.2023", "", "2023-11"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToDateYMD(QString::fromLatin1(bad)), EConvertError);
    }

    // The separators are global and decide how sizes are written, so they are saved here and put
    // back below. The first member is the decimal separator: 1572864 / 1048576 = 1.5 gives "1.50
    // MB", and a comma there gives "1,00 MB".
    const Platform::TFormatSettings saved = Platform::FormatSettings();
    Platform::FormatSettings() = {u'.', u','};
    EXPECT_EQ(BytesToMBStr(1048576), QStringLiteral("1.00 MB"));
    EXPECT_EQ(BytesToMBStr(1572864), QStringLiteral("1.50 MB"));
    Platform::FormatSettings() = {u',', u'.'};
    EXPECT_EQ(BytesToMBStr(1048576), QStringLiteral("1,00 MB"));
    Platform::FormatSettings() = saved;

    // Each of the three low bytes is taken from 0xFF, so 10, 20, 30 become EF, DF, CF. The top
    // byte comes out as 0 whatever it was, as the second check shows.
    EXPECT_EQ(InvertColor(0x00102030u), 0x00EFDFCFu);
    EXPECT_EQ(InvertColor(0xFF000000u), 0x00FFFFFFu);
    int32_t a = 1, b = 2;
    SwapIntegers(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

// Both bounds are zero-based and inclusive. Sorting 1 to 3 of {5, 3, 9, 1, 3, -7} turns 3, 9, 1
// into 1, 3, 9 and leaves the rest in place. The case with INT32_MIN and INT32_MAX would go wrong
// if values were compared by subtracting them, as the difference overflows.
TEST(Helpers, QuickSortSortsTheGivenRange) {
    struct Case { std::vector<int32_t> values; int left, right; std::vector<int32_t> sorted; };
    const Case cases[] = {
        {{5, 3, 9, 1, 3, -7}, 0, 5, {-7, 1, 3, 3, 5, 9}},
        {{5, 3, 9, 1, 3, -7}, 1, 3, {5, 1, 3, 9, 3, -7}},
        {{2, 1}, 0, 1, {1, 2}},
        {{INT32_MAX, INT32_MIN, 0}, 0, 2, {INT32_MIN, 0, INT32_MAX}},
        {{3, 2, 1}, 0, 9, {1, 2, 3}},  // a range past the end stops at the end
        {{}, 0, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> values = c.values;
        QuickSortIntegers(values, c.left, c.right);
        EXPECT_EQ(values, c.sorted);
    }
}

TEST(Helpers, CharacterTests) {
    struct Case { char16_t c; bool digit, upper, lower, backspace, blank, minus, clipboard; };
    const Case cases[] = {
        {u'7', true, false, false, false, false, false, false},
        {u'Q', false, true, false, false, false, false, false},
        {u'q', false, false, true, false, false, false, false},
        {u'\u00E4', false, false, false, false, false, false, false},
        {8, false, false, false, true, false, false, false},
        {127, false, false, false, true, false, false, false},
        {u' ', false, false, false, false, true, false, false},
        {u'-', false, false, false, false, false, true, false},
        {3, false, false, false, false, false, false, true},
        {22, false, false, false, false, false, false, true},
        {24, false, false, false, false, false, false, true},
        {26, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.c));
        const QChar ch(c.c);
        EXPECT_EQ(IsDigitChar(ch), c.digit);
        EXPECT_EQ(IsUpperCaseLetter(ch), c.upper);
        EXPECT_EQ(IsLowerCaseLetter(ch), c.lower);
        EXPECT_EQ(IsBackspaceOrDelete(ch), c.backspace);
        EXPECT_EQ(IsBlankChar(ch), c.blank);
        EXPECT_EQ(IsMinusChar(ch), c.minus);
        EXPECT_EQ(IsClipboardControlChar(ch), c.clipboard);
    }
    EXPECT_TRUE(AlwaysTrue());
    EXPECT_FALSE(AlwaysFalse());
}

TEST(Helpers, ObjectTypeTextsFromTheInterfaceStrings) {
    // The order of this list matters, because the strings are put back by index at the end of the
    // test.
    const QString saved[] = {s_Point, s_Line, s_Text, s_Object, s_LineTextObject, s_Circle, s_Dot};
    s_Point = "Point";
    s_Line = "Line";
    s_Text = "Text";
    s_Object = "Object";
    s_LineTextObject = "Line text object";
    s_Circle = "Circle";
    s_Dot = "Dot";
    // With true, type 6 gives a name without blanks instead of s_LineTextObject. Types 11 and 12
    // carry no "_Object", and numbers such as 0 and 8 give an empty text.
    EXPECT_EQ(GetObjectTypeText(6, true), QStringLiteral("LineText_Object"));
    EXPECT_EQ(GetObjectTypeText(6, false), QStringLiteral("Line text object"));
    EXPECT_EQ(GetObjectTypeText(1, true), QStringLiteral("Point_Object"));
    EXPECT_EQ(GetObjectTypeText(5, true), QStringLiteral("Text_Object"));
    EXPECT_EQ(GetObjectTypeText(11, true), QStringLiteral("Circle"));
    EXPECT_EQ(GetObjectTypeText(12, false), QStringLiteral("Dot"));
    EXPECT_EQ(GetObjectTypeText(8, false), QString());
    EXPECT_EQ(GetObjectTypeText(0, true), QString());
    s_Point = saved[0];
    s_Line = saved[1];
    s_Text = saved[2];
    s_Object = saved[3];
    s_LineTextObject = saved[4];
    s_Circle = saved[5];
    s_Dot = saved[6];
}

TEST(Helpers, ConfirmOutOfAreaAsksOkCancel) {
    ZelkTest::ResetBoxes();
    ZelkTest::QueueAnswers({Platform::IDOK, Platform::IDCANCEL});
    EXPECT_TRUE(ConfirmOutOfArea());
    EXPECT_FALSE(ConfirmOutOfArea());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1235);
    // The low byte holds the buttons and the icon; masking leaves out higher bits such as
    // MB_TOPMOST.
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Style & 0xFF, Platform::MB_OKCANCEL | Platform::MB_ICONQUESTION);
}

TEST(Helpers, PreferFirstAlternativeBySystemLanguage) {
    // The answer is false only for certain pairs of language and system id: 2057 gives false with
    // "English", but true with "German" and with "english", so case matters.
    struct Case { const char* language; int system; bool first; };
    const Case cases[] = {
        {"German", 2057, true},  {"English", 1033, true},  {"English", 2057, false},
        {"English (UK)", 3081, false}, {"English", 4105, true}, {"English", 18441, false},
        {"english", 2057, true}, {"English", 1031, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + std::to_string(c.system));
        Platform::SetSystemDefaultLanguageIdForTests(c.system);
        EXPECT_EQ(PreferFirstAlternative(QString::fromLatin1(c.language)), c.first);
    }
    // An id of 0 ends the override, after which the real system language is reported again.
    Platform::SetSystemDefaultLanguageIdForTests(0);
    EXPECT_GT(Platform::SystemDefaultLanguageId(), 0);
}

TEST(Helpers, IsFileInUseSeesMissingAndLockedFiles) {
    ZelkTest::TTempFolder temp;
    EXPECT_FALSE(IsFileInUse(temp.File("missing.kmd")));
    QFile file(temp.File("map.kmd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    EXPECT_FALSE(IsFileInUse(file.fileName()));
    QFile holder(file.fileName());
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    // An flock lock belongs to the open file, not to the process, so a second opening in this same
    // test meets it as another program would. LOCK_NB makes a conflict fail at once instead of
    // hanging. Closing the holder releases the lock.
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(IsFileInUse(file.fileName()));
    holder.close();
    EXPECT_FALSE(IsFileInUse(file.fileName()));
}

TEST(Helpers, OpenExternalFileReportsFailures) {
    QStringList opened;
    Platform::SetOpenHandler([&](const QString& name, QString& error) {
        opened << name;
        // The error text is set on success too, which shows that the return value alone decides
        // whether a box appears.
        error = "no program";
        return name.startsWith("https:");
    });
    ZelkTest::ResetBoxes();
    OpenExternalFile("https://example.org/help", 1);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    OpenExternalFile("/tmp/a.pdf", 1);
    // The handler refers to a local list, so it must be removed before the test returns.
    Platform::SetOpenHandler(nullptr);
    EXPECT_EQ(opened, (QStringList{"https://example.org/help", "/tmp/a.pdf"}));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              s_InternalError + ": Misc.OpenExternalFile: /tmp/a.pdf\r\nno program");
}

namespace {
TWgs84Conversion FailingConversion(int32_t, int32_t, double&, double&) { return TWgs84Conversion::Failed; }
TWgs84Conversion NoSystem(int32_t, int32_t, double&, double&) { return TWgs84Conversion::NoCoordinateSystem; }
}

TEST(Helpers, DiagnosticHooksShowOnlyAFailedConversion) {
    ZelkTest::ResetBoxes();
    DebugOutput("x");
    DebugObjectMessage(3, "x");
    DebugStep();
    DebugStart();
    WritePointWgs84ToDebugFile(1, 2);
    // A point without a coordinate system is no failure and stays silent, just like the call above
    // made before this test sets a hook.
    SetWgs84ConversionHook(NoSystem);
    WritePointWgs84ToDebugFile(1, 2);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    SetWgs84ConversionHook(FailingConversion);
    WritePointWgs84ToDebugFile(1, 2);
    SetWgs84ConversionHook(nullptr);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_InternalError + ": WritePointWgs84ToDebugFile");
}
