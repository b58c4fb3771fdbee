// Colour swatch files: the line rules, encodings, hostile files, and
// carrying swatch values onto colours.
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"
#include "symbols/MapColorSwatch.h"

using namespace MapColorSwatch;

TEST(ColorSwatchLines, TheLineRules)
{
    struct Case { const char* line; const char* entry; };
    const Case cases[] = {
        {"10;Black;0;0;0;100", "Black\tn10\tc0.0\tm0.0\ty0.0\tk100.0"},
        {"Layer A;5;Brown 50%;0;28;50;0;1;80", "Brown 50%\tn5\tc0.0\tm28.0\ty50.0\tk0.0\to1\tt80"},
        {"5;Brown;0;28;50;0;2;80", "Brown\tn5\tc0.0\tm28.0\ty50.0\tk0.0\tt80"},
        {"3;Blue 100%;100;0;0;0;0;100", "Blue 100%\tn3\tc100.0\tm0.0\ty0.0\tk0.0\to0\tt100"},
        {"3\tBlue\t100\t0\t0\t0", "Blue\tn3\tc100.0\tm0.0\ty0.0\tk0.0"},
        {"3\tBlue;x\t100\t0\t0\t0", ""},   // split at the semicolon
        {"4;Green;50,5;0;60;0", "Green\tn4\tc50.5\tm0.0\ty60.0\tk0.0"},
        {"7;Hot;150;0;0;0;0;101", "Hot\tn7\tc150.0\tm0.0\ty0.0\tk0.0\to0"},
        {"Number;Name;Cyan;Magenta;Yellow;Black", ""},
        {"1;Black;0;0", ""},
        {"no separator at all", ""},
        {"1;;0;0;0;100", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QString entry;
        const bool parsed = ParseSwatchLine(QString::fromUtf8(c.line), entry);
        EXPECT_EQ(parsed, *c.entry != 0);
        if (parsed) {
            EXPECT_EQ(entry, QString::fromUtf8(c.entry));
        }
    }
    // A tab inside a field of a semicolon line would add fields to the entry.
    QString entry;
    ASSERT_TRUE(ParseSwatchLine(QStringLiteral("3;Bl\tue;100;0;0;0"), entry));
    EXPECT_EQ(GetFirstField(entry), "Blue");
}

TEST(ColorSwatchFiles, EncodingsAndHostileFiles)
{
    const QByteArray line = "1;Gr\xC3\xBCn;50;0;60;0\r\n";
    struct Case { const char* what; QByteArray bytes; int entries; QString firstName; };
    QByteArray utf16 = "\xFF\xFE";
    const QString text = QString::fromUtf8(line);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 37) & 0xFF);
    const Case cases[] = {
        {"utf-8", line, 1, QStringLiteral("Grün")},
        {"utf-8 with mark", "\xEF\xBB\xBF" + line, 1, QStringLiteral("Grün")},
        {"utf-16", utf16, 1, QStringLiteral("Grün")},
        {"windows-1252", "1;Gr\xFCn;50;0;60;0\n2;Blau;100;0;0;0", 2, QStringLiteral("Grün")},
        {"binary", binary, 0, QString()},
        {"a huge line", QByteArray(4 << 20, ';') + "\n1;Black;0;0;0;100", 1, QStringLiteral("Black")},
    };
    ZelkTest::TTempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = folder.File(QStringLiteral("swatch.txt"));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        TNumStringList list;
        EXPECT_TRUE(LoadColorSwatchFromFile(name, list));
        ASSERT_EQ(list.Count(), c.entries);
        if (c.entries > 0) {
            EXPECT_EQ(GetFirstField(list.Strings(0)), c.firstName);
        }
    }
    ZelkTest::ResetBoxes();
    TNumStringList list;
    list.AddNum(QStringLiteral("old"), 0);
    EXPECT_FALSE(LoadColorSwatchFromFile(folder.File(QStringLiteral("missing.txt")), list));
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("File does not exist!")));
    // The shipped default reads.
    EXPECT_TRUE(LoadColorSwatchFromFile(DefaultColorSwatch(), list));
    EXPECT_GT(list.Count(), 5);
}

TEST(ColorSwatchRows, ReplaceAllDropAndTwins)
{
    auto row = [](const char* s) { return RowFromColorString(QString::fromUtf8(s)); };
    std::vector<TSwatchRow> colors = {row("Old\tn3\tc10\tm0\ty0\tk0\to1\tt50"), row("Keep\tn9\tc1")};
    const std::vector<TSwatchRow> swatch = {row("Blue\tn3\tc100.0\tm0.0\ty0.0\tk0.0"),
                                            row("Other\tn3\tc50.0\tm0.0\ty0.0\tk0.0")};
    EXPECT_EQ(swatch[0].Overprint, "0");
    EXPECT_EQ(swatch[0].Opacity, "100");
    std::vector<TSwatchRow> dropped = colors;
    CarryOver(dropped[0], swatch[1], TOverwrite{false, false, false});
    EXPECT_EQ(dropped[0].Name, "Old");
    EXPECT_EQ(dropped[0].Cmyk[0], "50");
    EXPECT_EQ(dropped[0].Overprint, "1");
    EXPECT_EQ(dropped[0].Opacity, "50");

    EXPECT_FALSE(HasTwin(colors[0], swatch));
    ReplaceAll(colors, swatch, TOverwrite{});
    EXPECT_EQ(colors[0].Name, "Blue");
    EXPECT_EQ(colors[0].Cmyk[0], "100");
    EXPECT_EQ(colors[0].Overprint, "0");
    EXPECT_EQ(colors[0].Opacity, "100");
    EXPECT_EQ(colors[1].Name, "Keep");
    EXPECT_TRUE(HasTwin(colors[0], swatch));
    EXPECT_TRUE(HasTwin(swatch[0], colors));
    EXPECT_FALSE(HasTwin(swatch[1], colors));
}
