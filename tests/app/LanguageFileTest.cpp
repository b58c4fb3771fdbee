/*
 * Checks how language files become the program's texts: the lookup of one key in a list of lines,
 * the loading of a whole file, the content of the shipped English.ini and the digest that detects
 * changes to it. The lookup removes the line it matches from the caller's list, so tests that
 * repeat it work on copies. GetStrings fills global strings such as s_Ok, and s_UsedLanguage
 * influences how later values are read, so tests set these globals before they depend on them.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

#include "languages/Strings.h"
#include "languages/ValidateStringFile.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"

namespace {

// Copies s_UsedLanguage on construction and puts it back on destruction, so the value is restored
// however the test ends. It must be declared before the test's first change to the global.
struct TSavedUsedLanguage {
    QString Used = s_UsedLanguage;
    ~TSavedUsedLanguage() { s_UsedLanguage = Used; }
};

QString ShippedEnglish() { return Platform::LanguagesFolder() + QStringLiteral("/English.ini"); }

}  // namespace

// Each row gives the lines, the key, the expected text and the number of lines left afterwards. A
// match takes its line out, so left is 0 for a single matching line and 1 when the key isn't
// found. A missing key and an empty value both return an empty text; only left tells them apart.
// The comment is cut before the value is split at the bar, so "A // B|C" gives "A". In "one
// NEWLINE NEWLINE two" both words share the middle blank, yet each must become a line break.
TEST(LanguageLine, LookupFollowsTheLineRules) {
    TSavedUsedLanguage saved;
    s_UsedLanguage = QStringLiteral("Deutsch");  // no "English": the left alternative
    struct Case { const char* what; QStringList lines; const char* key; const char* expected; int left; };
    const Case cases[] = {
        {"plain text", {"s_Ok=OK"}, "s_Ok", "OK", 0},
        {"empty value", {"s_Ok="}, "s_Ok", "", 0},
        {"further = stays", {"s_Ok=a=b"}, "s_Ok", "a=b", 0},
        {"blank before =", {"s_Ok =OK"}, "s_Ok", "", 1},
        {"other letter case", {"s_ok=OK"}, "s_Ok", "", 1},
        {"line starting with =", {"=s_Ok=OK"}, "s_Ok", "", 1},
        {"blanks kept without comment", {"s_Ok=  OK  "}, "s_Ok", "  OK  ", 0},
        {"comment cut and trimmed", {"s_Ok=  OK  // a note"}, "s_Ok", "OK", 0},
        {"address cut at //", {"s_Ok=see https://example"}, "s_Ok", "see https:", 0},
        {"left alternative", {"s_Ok= Colour | Color "}, "s_Ok", "Colour", 0},
        {"| after // ignored", {"s_Ok=A // B|C"}, "s_Ok", "A", 0},
        {"NEWLINE", {"s_Ok=one NEWLINE two"}, "s_Ok", "one\r\ntwo", 0},
        {"NEWLINE NEWLINE", {"s_Ok=one NEWLINE NEWLINE two"}, "s_Ok", "one\r\n\r\ntwo", 0},
        {"NEWLINE needs its blanks", {"s_Ok=oneNEWLINE two newline x"}, "s_Ok", "oneNEWLINE two newline x", 0},
        {"first duplicate wins", {"s_Ok=first", "s_Ok=second"}, "s_Ok", "first", 1},
        {"absent key", {"s_Cancel=Cancel"}, "s_Ok", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lookup changes the list it is given, and the row is const, so it gets a copy.
        QStringList lines = c.lines;
        EXPECT_EQ(Strings::ReadLanguageString(lines, QLatin1String(c.key)), QString::fromUtf8(c.expected));
        EXPECT_EQ(lines.size(), c.left);
    }
}

TEST(LanguageLine, RightAlternativeKeepsFurtherBars) {
    TSavedUsedLanguage saved;
    s_UsedLanguage.clear();
    // An empty s_UsedLanguage takes the whole value first; no "English" in it,
    // so the left side is chosen.
    QStringList lines{QStringLiteral("s_UsedLanguage=Deutsch|Other")};
    // Reading this key also sets the global: the call returns the left side, while s_UsedLanguage
    // keeps the whole value with its bar.
    EXPECT_EQ(Strings::ReadLanguageString(lines, QStringLiteral("s_UsedLanguage")), QStringLiteral("Deutsch"));
    EXPECT_EQ(s_UsedLanguage, QStringLiteral("Deutsch|Other"));
}

TEST(LanguageFile, GetStringsDropsBlankAndCommentLinesAndClearsMissingKeys) {
    ZelkTest::TTempFolder folder;
    QDir().mkpath(folder.File(QStringLiteral("Languages")));
    QFile f(folder.File(QStringLiteral("Languages/Test.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Mixes CR LF, LF and a lone CR as line ends. The lone CR must end the line, or s_UsedLanguage
    // would be more than "Testish". The line after it shows that a single slash is enough to have
    // a line dropped.
    f.write("// comment\r\n\r\n   \r\ns_Language=Language\ns_UsedLanguage=Testish\r/\ns_Ok=OK\n");
    f.close();
    qputenv("ZELK_DATA_DIR", QFile::encodeName(folder.Path()));
    // Test.ini has no s_Cancel line, so this earlier text must be gone after loading; starting
    // from an empty string would prove nothing.
    s_Cancel = QStringLiteral("left over");
    EXPECT_TRUE(GetStrings(QStringLiteral("Test")));
    EXPECT_EQ(s_UsedLanguage, QStringLiteral("Testish"));
    EXPECT_EQ(s_Ok, QStringLiteral("OK"));
    EXPECT_TRUE(s_Cancel.isEmpty());

    // A missing file is reported and leaves every string empty.
    ZelkTest::ResetBoxes();
    // The result is true even though there is no such file; the failure shows only in the message
    // box and the emptied strings.
    EXPECT_TRUE(GetStrings(QStringLiteral("Missing")));
    EXPECT_TRUE(s_Ok.isEmpty());
    // Stops the test here if no box was shown, because the next line reads element 0.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(QStringLiteral("GetStrings (Missing)\r\n")));
    // The variable applies to the whole process, and the tests below need the shipped files again.
    qunsetenv("ZELK_DATA_DIR");
}

TEST(EnglishFile, EveryKeyHasTextInLoadOrder) {
    QStringList lines;
    QString error;
    ASSERT_TRUE(Strings::ReadTextFileLines(ShippedEnglish(), lines, error)) << qPrintable(error);
    QStringList keys;
    // Collects keys in file order. A line without "=" is taken whole, since left(-1) returns the
    // full string, and then fails the comparison with the key table.
    for (const QString& line : lines)
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('/')))
            keys << line.left(line.indexOf(QLatin1Char('=')));
    // The counts must agree before the loop below may index keys by table position.
    ASSERT_EQ(keys.size(), Strings::LanguageKeyCount);
    for (int i = 0; i < Strings::LanguageKeyCount; ++i)
        ASSERT_EQ(keys[i], QLatin1String(Strings::LanguageKeys[i].Key)) << "line of key " << i;

    ASSERT_TRUE(GetStrings(QStringLiteral("English")));
    // Text points to the global string that GetStrings has just filled for this key.
    for (int i = 0; i < Strings::LanguageKeyCount; ++i)
        EXPECT_FALSE(Strings::LanguageKeys[i].Text->trimmed().isEmpty()) << Strings::LanguageKeys[i].Key;
    EXPECT_TRUE(s_UsedLanguage.contains(QLatin1String("English")));
}

TEST(EnglishFile, PassesTheIntegrityCheck) {
    ASSERT_TRUE(GetStrings(QStringLiteral("English")));
    LanguageName = QStringLiteral("English");
    // The check takes no arguments, so the strings and LanguageName have to be set first. An edit
    // to English.ini, even in a comment, fails here until the expected digest equals the one
    // printed.
    EXPECT_TRUE(IsValidStringFile())
        << "digest of the shipped file: "
        << qPrintable(ValidateStringFile::FileDigest(ShippedEnglish(), ValidateStringFile::DefaultSalt()));
    // Both English display names share the one digest.
    EXPECT_EQ(ValidateStringFile::ExpectedDigest(QStringLiteral("English (British)")),
              ValidateStringFile::ExpectedDigest(QStringLiteral("English (United States)")));
    EXPECT_TRUE(ValidateStringFile::ExpectedDigest(QStringLiteral("Klingon")).isEmpty());
}

TEST(IntegrityCheck, OneChangeFailsButLineEndsDoNot) {
    QFile shipped(ShippedEnglish());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray original = shipped.readAll();
    const QString salt = ValidateStringFile::DefaultSalt();
    const QString expected = ValidateStringFile::ExpectedDigest(QStringLiteral("English (British)"));
    ZelkTest::TTempFolder folder;
    struct Case { const char* what; QByteArray bytes; bool passes; };
    QByteArray crlf = original;
    // Counts on bare LF in the shipped file; an existing CR LF would turn into CR CR LF.
    crlf.replace("\n", "\r\n");
    QByteArray noFinalBreak = original;
    noFinalBreak.chop(1);
    QByteArray comment = original;
    // Only letter case changes and the length stays the same. The phrase must occur in the shipped
    // file, otherwise the bytes equal the original and the row fails.
    comment.replace("// ZELK", "// Zelk");
    // One final line break counts the same as none, but a second one adds an empty line and so
    // changes the digest.
    QByteArray extraLine = original + "\n";
    const Case cases[] = {
        {"as shipped", original, true},
        {"CR LF line ends", crlf, true},
        {"no final line break", noFinalBreak, true},
        {"changed comment", comment, false},
        {"added empty line", extraLine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(folder.File(QStringLiteral("English.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(ValidateStringFile::FileDigest(f.fileName(), salt) == expected, c.passes);
    }
}

// The status-bar choices of the preferences name what the status bar shows.
TEST(EnglishFile, StatusBarChoicesSayWhatTheyShow) {
    QStringList lines;
    QString error;
    ASSERT_TRUE(Strings::ReadTextFileLines(ShippedEnglish(), lines, error)) << error.toStdString();
    const struct { const char* key; const char* text; } cases[] = {
        {"s_ShowRealWorld_1", "Real world coordinates"},
        {"s_ShowRealWorld_2", "Real world coordinates and WGS 84 in decimal degrees"},
        {"s_ShowRealWorld_3", "Real world coordinates and WGS 84 in degrees and decimal minutes"},
        {"s_ShowRealWorld_4", "Real world coordinates and WGS 84 in degrees, minutes and seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh copy for each key keeps the full list intact for the next one.
        QStringList kept = lines;
        EXPECT_EQ(Strings::ReadLanguageString(kept, QString::fromLatin1(c.key)), QString::fromLatin1(c.text));
    }
}

// A value that only spells out its key ("s_FooBarText=Foo bar text") is a
// placeholder, never the text a dialog should show: for a text, a heading,
// and for the choices of a list named after its group ("s_TitleBoth=Title
// both" under "s_CourseTitle"). The keys listed name a
// text object or field, so their key's words are their text.
TEST(EnglishFile, NoTextOnlyRestatesItsKey) {
    QStringList lines;
    QString error;
    ASSERT_TRUE(Strings::ReadTextFileLines(ShippedEnglish(), lines, error)) << error.toStdString();
    const QStringList labels = {
        QStringLiteral("s_Text"),          QStringLiteral("s_CopyWellKnownText"), QStringLiteral("s_PastedText"),
        QStringLiteral("s_FindAndReplaceText"), QStringLiteral("s_FindText"),     QStringLiteral("s_HorizontalText"),
        QStringLiteral("s_RotatedText"),   QStringLiteral("s_LegendText"),
        QStringLiteral("s_ShowSymbolNumberInLegendText"), QStringLiteral("s_AddScaleText"),
        QStringLiteral("s_ScaleText"),     QStringLiteral("s_DifferentText"),     QStringLiteral("s_CoursesText")};
    // Choices of a list whose keys start with their group's word, and a
    // button's text named after its panel.
    const QStringList alsoChecked = {QStringLiteral("s_TitleClasses"), QStringLiteral("s_TitleBoth"),
                                     QStringLiteral("s_TitleCourseOnly"), QStringLiteral("s_SearchButtonGlobalSearchbox")};
    // Applied after lowercasing, so it strips blanks, punctuation and anything outside a-z and
    // 0-9.
    static const QRegularExpression notWord(QStringLiteral("[^a-z0-9]"));
    QStringList restated;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!line.startsWith(QLatin1String("s_")) || eq < 0)
            continue;
        const QString key = line.left(eq);
        const bool placeholderKind = key.endsWith(QLatin1String("Text")) || key.endsWith(QLatin1String("Heading"))
                                     || alsoChecked.contains(key);
        if (!placeholderKind || labels.contains(key))
            continue;
        QString words = line.mid(eq + 1).toLower();
        words.remove(notWord);
        // Without its "s_", "s_FooBarText" becomes "foobartext", and "Foo bar text" reduces to the
        // same letters, so that line is reported.
        if (words == key.mid(2).toLower())
            restated << line;
    }
    // Offending lines are gathered first, so one failure lists them all.
    EXPECT_TRUE(restated.isEmpty()) << qPrintable(restated.join(QLatin1Char('\n')));
}

TEST(EnglishFile, LiveloxAuthorizationSaysWhatItAsks) {
    ASSERT_TRUE(GetStrings(QStringLiteral("English")));
    // The two literals join into one string, so the blank that ends the first is part of the
    // expected text.
    EXPECT_EQ(s_LiveloxAuthorizationText,
              QStringLiteral("ZELK needs access to your Livelox account to publish course setting information. "
                             "Please log in and allow access."));
}
