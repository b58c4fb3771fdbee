#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>

#include "foundation/TextFileReader.h"
#include "support/TestSupport.h"

namespace {

QString WriteFile(const ZelkTest::TTempFolder& dir, const QByteArray& bytes) {
    const QString name = dir.File(QStringLiteral("t.txt"));
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return name;
}

QStringList Lines(const QStringList& list) { return list; }
QStringList Lines(const TTextLines& list) { return list.toStringList(); }

// Every block's lines, until the end of the file or a failure, read into one
// list of either kind reused from block to block as the importers do.
template <class List>
std::vector<QStringList> ReadAll(const QString& name, uint32_t blockSize, bool& ok) {
    TTextFileReader reader(name, blockSize);
    std::vector<QStringList> blocks;
    List lines;
    ok = true;
    while (!reader.isEndOfFile() && ok) {
        ok = reader.GetNextBlock(lines);
        if (ok)
            blocks.push_back(Lines(lines));
        if (blocks.size() > 100)
            break;
    }
    return blocks;
}

// Both kinds of list must give the same lines.
std::vector<QStringList> ReadAll(const QString& name, uint32_t blockSize, bool& ok) {
    bool viewsOk = false;
    const std::vector<QStringList> views = ReadAll<TTextLines>(name, blockSize, viewsOk);
    const std::vector<QStringList> strings = ReadAll<QStringList>(name, blockSize, ok);
    EXPECT_EQ(views, strings);
    EXPECT_EQ(viewsOk, ok);
    return strings;
}

}  // namespace

TEST(TextFileReader, BlocksEndOnLineEnds) {
    using L = QStringList;
    struct Case { const char* what; QByteArray bytes; uint32_t block; std::vector<QStringList> blocks; };
    const Case cases[] = {
        {"smaller than the block, no end", "a\r\nb\nc", 64, {L{"a", "b", "c"}}},
        {"cut after the last line end", "AAAA\r\nBBBB\r\nCCCCCCCC", 16, {L{"AAAA", "BBBB"}, L{"CCCCCCCC"}}},
        {"CR LF split between blocks", QByteArray("AAAAAAAAAAAAAAA\r\nB"), 16, {L{"AAAAAAAAAAAAAAA"}, L{"", "B"}}},
        {"blank lines and lone CR", "a\r\n\r\nb\rc\n\nd\n", 64, {L{"a", "", "b", "c", "", "d"}}},
        {"exact multiple of the block", "abc\ndef\n", 4, {L{"abc"}, L{"def"}}},
        {"zero byte ends the text", QByteArray("ab\0cd\nef\n", 9), 7, {L{"ab"}, L{"ef"}}},
        {"CR at the end of a 64-byte chunk", QByteArray(63, 'a') + "\r\nb\r" + QByteArray(62, 'c') + "\r\rd", 256,
         {L{QString(63, u'a'), "b", QString(62, u'c'), "", "d"}}},
        {"zero byte in the second chunk", QByteArray(70, 'a') + "\n" + QByteArray("b\0c\n", 4), 256,
         {L{QString(70, u'a'), "b"}}},
        // Long enough for the sixteen-byte search, with ends on its seams.
        {"ends on chunk seams", "0123456789abcde\r\n0123456789abcd\r\r\n\n0123456789abcdefghij\rx", 64,
         {L{"0123456789abcde", "0123456789abcd", "", "", "0123456789abcdefghij", "x"}}},
        {"zero byte after sixteen", QByteArray("0123456789abcdef\nghi\0jk\nlm", 26), 64,
         {L{"0123456789abcdef", "ghi"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::TTempFolder dir;
        ZelkTest::ResetBoxes();
        bool ok = false;
        EXPECT_EQ(ReadAll(WriteFile(dir, c.bytes), c.block, ok), c.blocks);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
}

TEST(TextFileReader, SplitsRandomTextsAsAPlainSplitDoes) {
    // Byte by byte: up to the first zero, CR LF, CR and LF each end a line.
    auto plainSplit = [](const QByteArray& bytes) {
        const QByteArray text = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
        QStringList lines;
        QString line;
        bool open = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                lines.append(line);
                line.clear();
                open = false;
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            } else {
                line += QLatin1Char(text[i]);
                open = true;
            }
        }
        if (open)
            lines.append(line);
        return lines;
    };
    uint32_t seed = 7;
    ZelkTest::TTempFolder dir;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int length = round % 211;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t r = (seed >> 16) % 100;
            bytes += r < 15 ? '\r' : r < 30 ? '\n' : r < 31 ? '\0' : char('a' + r % 26);
        }
        SCOPED_TRACE(bytes.toPercentEncoding().constData());
        bool ok = false;
        const std::vector<QStringList> blocks = ReadAll(WriteFile(dir, bytes), uint32_t(length + 1), ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(blocks.empty() ? QStringList() : blocks.front(), plainSplit(bytes));
    }
}

TEST(TextFileReader, EmptyFileLeavesTheListAlone) {
    ZelkTest::TTempFolder dir;
    TTextFileReader reader(WriteFile(dir, QByteArray()), 16);
    EXPECT_TRUE(reader.isEndOfFile());
    QStringList lines{QStringLiteral("kept")};
    EXPECT_TRUE(reader.GetNextBlock(lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
}

TEST(TextFileReader, LineViewsKeepTheirBlockUntilTheNext) {
    ZelkTest::TTempFolder dir;
    ZelkTest::ResetBoxes();
    TTextFileReader reader(WriteFile(dir, "ab\ncd\n\xe9" "f\n0123456789\n"), 9);
    TTextLines lines;
    ASSERT_TRUE(reader.GetNextBlock(lines));
    ASSERT_EQ(lines.count(), 3);
    EXPECT_EQ(lines.bytes(1), QByteArrayView("cd"));
    EXPECT_EQ(lines[2], QStringLiteral("\u00e9f"));
    // A copy taken now keeps this block's lines while the list moves on.
    const TTextLines first = lines;
    EXPECT_FALSE(reader.GetNextBlock(lines));
    EXPECT_EQ(lines.toStringList(), (QStringList{"ab", "cd", QStringLiteral("\u00e9f")}));
    EXPECT_EQ(first.bytes(0), QByteArrayView("ab"));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST(TextFileReader, FailuresAreReportedAndEndTheLoop) {
    ZelkTest::TTempFolder dir;
    ZelkTest::ResetBoxes();
    {
        TTextFileReader reader(dir.File(QStringLiteral("missing.txt")), 16);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("TTextFileReader.Create")));
        EXPECT_TRUE(reader.isEndOfFile());
        QStringList lines;
        EXPECT_FALSE(reader.GetNextBlock(lines));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    }
    // A line longer than the block cannot be cut: false, nothing delivered.
    ZelkTest::ResetBoxes();
    TTextFileReader reader(WriteFile(dir, "0123456789\nab\n"), 8);
    QStringList lines{QStringLiteral("kept")};
    EXPECT_FALSE(reader.GetNextBlock(lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("TTextFileReader.GetNextBlock")));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("line longer than the block")));
    EXPECT_FALSE(reader.isEndOfFile());
}

TEST(TextFileReader, HighBytesDecodeAsTheCodePage) {
    // Every byte Windows-1252 defines, in lines of 16, read in small blocks.
    QByteArray bytes;
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b == 0x7F)
            continue;
        bytes += char(b);
        if (bytes.size() % 17 == 16)
            bytes += '\n';
    }
    bytes += '\n';
    ZelkTest::TTempFolder dir;
    const QString name = WriteFile(dir, bytes);
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1252"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), name});
    ASSERT_TRUE(iconv.waitForFinished(10000));
    ASSERT_EQ(iconv.exitCode(), 0);
    const QStringList expected =
        QString::fromUtf8(iconv.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    bool ok = false;
    QStringList got;
    for (const QStringList& block : ReadAll(name, 40, ok))
        got += block;
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, expected);
}
