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

// Every block's lines, until the end of the file or a failure.
std::vector<QStringList> ReadAll(const QString& name, uint32_t blockSize, bool& ok) {
    TTextFileReader reader(name, blockSize);
    std::vector<QStringList> blocks;
    ok = true;
    while (!reader.isEndOfFile() && ok) {
        QStringList lines;
        ok = reader.GetNextBlock(lines);
        if (ok)
            blocks.push_back(lines);
        if (blocks.size() > 100)
            break;
    }
    return blocks;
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

TEST(TextFileReader, EmptyFileLeavesTheListAlone) {
    ZelkTest::TTempFolder dir;
    TTextFileReader reader(WriteFile(dir, QByteArray()), 16);
    EXPECT_TRUE(reader.isEndOfFile());
    QStringList lines{QStringLiteral("kept")};
    EXPECT_TRUE(reader.GetNextBlock(lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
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
