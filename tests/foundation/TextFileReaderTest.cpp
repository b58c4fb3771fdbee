#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "foundation/AnsiCodePage.h"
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
std::vector<QStringList> TextFileReaderReadAll(const QString& name, uint32_t blockSize, bool& ok) {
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

// Every block's lines as streamed, numbered from 0 in each block, with at
// least the line's own bytes readable.
std::vector<QStringList> TextFileReaderStreamAll(const QString& name, uint32_t blockSize, bool& ok) {
    TTextFileReader reader(name, blockSize);
    std::vector<QStringList> blocks;
    ok = true;
    while (!reader.isEndOfFile() && ok) {
        QStringList lines;
        ok = reader.StreamNextBlock([&](QByteArrayView line, qsizetype index, const char* readable) {
            EXPECT_EQ(index, lines.size());
            EXPECT_GE(readable, line.data() + line.size());
            lines.append(AnsiCodePage::DecodesAsLatin1(line.data(), line.size())
                             ? QString::fromLatin1(line.data(), line.size())
                             : AnsiCodePage::ToUnicode(line.data(), line.size()));
        });
        if (ok)
            blocks.push_back(lines);
        if (blocks.size() > 100)
            break;
    }
    return blocks;
}

// Both kinds of list, and the lines streamed, must give the same lines.
std::vector<QStringList> TextFileReaderReadAll(const QString& name, uint32_t blockSize, bool& ok) {
    bool viewsOk = false, streamedOk = false;
    const std::vector<QStringList> views = TextFileReaderReadAll<TTextLines>(name, blockSize, viewsOk);
    const std::vector<QStringList> streamed = TextFileReaderStreamAll(name, blockSize, streamedOk);
    const std::vector<QStringList> strings = TextFileReaderReadAll<QStringList>(name, blockSize, ok);
    EXPECT_EQ(views, strings);
    EXPECT_EQ(viewsOk, ok);
    EXPECT_EQ(streamed, strings);
    EXPECT_EQ(streamedOk, ok);
    return strings;
}

// Byte by byte: up to the first zero, CR LF, CR and LF each end a line.
QStringList PlainSplit(const QByteArray& bytes) {
    const QByteArray text = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    QStringList lines;
    qsizetype start = 0;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.append(QString::fromLatin1(text.constData() + start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
            open = false;
        } else {
            open = true;
        }
    }
    if (open)
        lines.append(QString::fromLatin1(text.constData() + start, text.size() - start));
    return lines;
}

// The same lines as views into the bytes, for texts of megabytes.
std::vector<QByteArrayView> PlainSplitViews(const QByteArray& bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    const qsizetype size = zero < 0 ? bytes.size() : zero;
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.emplace_back(bytes.constData() + start, i - start);
            if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        lines.emplace_back(bytes.constData() + start, size - start);
    return lines;
}

// Every block's lines as views, joined.
bool ReadsAsPlainSplit(const QString& name, const QByteArray& bytes, uint32_t blockSize, size_t& blocks) {
    TTextFileReader reader(name, blockSize);
    TTextLines list;
    const std::vector<QByteArrayView> expected = PlainSplitViews(bytes);
    size_t at = 0;
    bool same = true;
    for (blocks = 0; !reader.isEndOfFile() && blocks < 100; ++blocks) {
        if (!reader.GetNextBlock(list))
            return false;
        for (qsizetype i = 0; i < list.count(); ++i, ++at)
            same = same && at < expected.size() && list.bytes(i) == expected[at];
    }
    return same && at == expected.size();
}

// The same, streamed.
bool StreamsAsPlainSplit(const QString& name, const QByteArray& bytes, uint32_t blockSize, size_t& blocks) {
    TTextFileReader reader(name, blockSize);
    const std::vector<QByteArrayView> expected = PlainSplitViews(bytes);
    size_t at = 0;
    bool same = true;
    for (blocks = 0; !reader.isEndOfFile() && blocks < 100; ++blocks) {
        const bool ok = reader.StreamNextBlock([&](QByteArrayView line, qsizetype, const char*) {
            same = same && at < expected.size() && line == expected[at];
            ++at;
        });
        if (!ok)
            return false;
    }
    return same && at == expected.size();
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
        EXPECT_EQ(TextFileReaderReadAll(WriteFile(dir, c.bytes), c.block, ok), c.blocks);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
}

TEST(TextFileReader, SplitsRandomTextsAsAPlainSplitDoes) {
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
        const std::vector<QStringList> blocks = TextFileReaderReadAll(WriteFile(dir, bytes), uint32_t(length + 1), ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(blocks.empty() ? QStringList() : blocks.front(), PlainSplit(bytes));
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
    // A line longer than the block cannot be cut: false, nothing delivered,
    // and the file's fault told once in words, not as an internal error.
    ZelkTest::ResetBoxes();
    const QString name = WriteFile(dir, "0123456789\nab\n");
    TTextFileReader reader(name, 8);
    QStringList lines{QStringLiteral("kept")};
    EXPECT_FALSE(reader.GetNextBlock(lines));
    EXPECT_TRUE(reader.LineTooLong());
    EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString box = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(box.contains(QStringLiteral("holds a line longer than")) && box.contains(QFileInfo(name).fileName()))
        << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("TTextFileReader")) || box.contains(QStringLiteral("Internal error")))
        << box.toStdString();
    EXPECT_FALSE(reader.isEndOfFile());
}

// A big block maps the file's pages: a file cut short after opening must
// fail as a read would, not touch pages past its end (which ends the program).
TEST(TextFileReader, FileCutShortAfterOpeningFailsInABigBlock) {
    ZelkTest::TTempFolder dir;
    ZelkTest::ResetBoxes();
    const QString name = WriteFile(dir, QByteArray(64 * 1024, 'a') + "\n" + QByteArray(64 * 1024, 'b') + "\n");
    TTextFileReader reader(name, 4u << 20);
    ASSERT_TRUE(QFile::resize(name, 1000));
    TTextLines lines;
    EXPECT_FALSE(reader.GetNextBlock(lines));
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("the file got shorter")));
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
    ASSERT_TRUE(iconv.waitForFinished(ZelkTest::WaitMs));
    ASSERT_EQ(iconv.exitCode(), 0);
    const QStringList expected =
        QString::fromUtf8(iconv.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    bool ok = false;
    QStringList got;
    for (const QStringList& block : TextFileReaderReadAll(name, 40, ok))
        got += block;
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, expected);
}

// Big blocks are read and split in slices of a few megabytes on several
// threads: a 12 MB block is cut at its thirds, on 64-byte steps. Line ends,
// pairs, zero bytes and long lines put on the seams must split as one pass
// over the bytes does.
TEST(TextFileReader, BigBlocksSplitAsAPlainSplitDoes) {
    constexpr uint32_t kBlock = 12u * 1024 * 1024;
    const std::vector<qsizetype> seams{qsizetype(kBlock) / 3 / 64 * 64, qsizetype(kBlock) * 2 / 3 / 64 * 64};
    auto lines = [](qsizetype size, bool crlf) {
        QByteArray bytes;
        bytes.reserve(size);
        uint32_t seed = 99;
        while (bytes.size() < size) {
            seed = seed * 1664525u + 1013904223u;
            bytes += QByteArray(int(seed >> 27) + 1, char('a' + (seed >> 8) % 26));
            bytes += crlf ? "\r\n" : "\n";
        }
        bytes.truncate(size);
        return bytes;
    };
    auto around = [&](QByteArray bytes, const QByteArray& at, qsizetype shift) {
        for (qsizetype seam : seams)
            bytes.replace(seam + shift, at.size(), at);
        return bytes;
    };
    const QByteArray crlf = lines(kBlock, true), lf = lines(kBlock, false);
    struct Case { const char* what; QByteArray bytes; };
    const Case cases[] = {
        {"CR LF across every seam", around(crlf, "x\r\ny", -2)},
        {"LF on both sides of every seam", around(crlf, "\n\n", -1)},
        {"lone CR before every seam", around(lf, "\rz", -1)},
        {"line end on every seam", around(crlf, "\r\n", 0)},
        {"zero byte in the first slice", around(crlf, QByteArray("\0", 1), -(1 << 20))},
        {"zero byte in the last slice", [&] { QByteArray b = crlf; b[kBlock - 100] = 0; return b; }()},
        {"lines of megabytes over the seams", [&] {
             QByteArray b = crlf;
             for (qsizetype seam : seams)
                 b.replace(seam - (1 << 19), 1 << 20, QByteArray(1 << 20, 'm'));
             return b;
         }()},
    };
    ZelkTest::TTempFolder dir;
    ZelkTest::ResetBoxes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t blocks = 0, streamed = 0;
        const QString name = WriteFile(dir, c.bytes);
        EXPECT_TRUE(ReadsAsPlainSplit(name, c.bytes, kBlock, blocks));
        EXPECT_EQ(blocks, 1u);
        // Streaming has no slices; its pieces meet zero bytes and long lines.
        if (QByteArray(c.what).contains("zero") || QByteArray(c.what).contains("megabytes")) {
            EXPECT_TRUE(StreamsAsPlainSplit(name, c.bytes, kBlock, streamed));
            EXPECT_EQ(streamed, 1u);
        }
    }
    // A file of several blocks, LF only, so no pair is cut by a block's end.
    const QByteArray several = lines(3 * qsizetype(kBlock) - 1000, false);
    size_t blocks = 0, streamed = 0;
    const QString name = WriteFile(dir, several);
    EXPECT_TRUE(ReadsAsPlainSplit(name, several, kBlock, blocks));
    EXPECT_EQ(blocks, 3u);
    EXPECT_TRUE(StreamsAsPlainSplit(name, several, kBlock, streamed));
    EXPECT_EQ(streamed, 3u);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Lines read one by one, and a block at a time: every line end, a lone CR
// included, ends a line, also where a block ends between CR and LF, and a
// line past the cap keeps its start and skips the rest, also across blocks.
TEST(ReadLineCapped, EveryLineEndAndTheCap)
{
    struct Case { const char* What; QByteArray Bytes; qint64 Cap; QList<QByteArray> Lines; };
    const QByteArray longLine = QByteArray(10000, 'x') + "\nnext";
    const Case cases[] = {
        {"LF", "a\nbb\n\nc", 100, {"a", "bb", "", "c"}},
        {"CR LF", "a\r\nbb\r\n\r\nc\r\n", 100, {"a", "bb", "", "c"}},
        {"CR alone", "a\rbb\r\rc", 100, {"a", "bb", "", "c"}},
        {"cap just inside", "abcd\nz", 4, {"abcd", "z"}},
        {"cap just outside", "abcde\nz", 4, {"abcd", "z"}},
        {"a line longer than the buffer", longLine, 5000, {QByteArray(5000, 'x'), "next"}},
        {"CR LF across the block's end", QByteArray((1 << 20) - 1, 'y') + "\r\nz", 3, {"yyy", "z"}},
        {"empty lines of every kind", "\n\r\n\ra\n\n\r\r\nb", 100, {"", "", "", "a", "", "", "", "b"}},
        {"a line longer than the block", QByteArray((2 << 20) + 5, 'w') + "\rv\n", (1 << 20) + 2,
         {QByteArray((1 << 20) + 2, 'w'), "v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QBuffer b;
        b.setData(c.Bytes);
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        QList<QByteArray> got;
        while (!b.atEnd())
            got << ReadLineCapped(b, c.Cap);
        EXPECT_EQ(got, c.Lines);
        ASSERT_TRUE(b.seek(0));
        TCappedLines lines(b, qsizetype(c.Cap));
        QList<QByteArray> blockwise;
        for (QByteArrayView line; lines.Next(line);)
            blockwise << line.toByteArray();
        EXPECT_EQ(blockwise, c.Lines);
        // Passing the empty lines leaves the others as they were.
        ASSERT_TRUE(b.seek(0));
        TCappedLines skipping(b, qsizetype(c.Cap));
        QList<QByteArray> full, nonEmpty;
        for (QByteArrayView line; skipping.SkipEmptyLines(), skipping.Next(line);)
            full << line.toByteArray();
        for (const QByteArray& line : c.Lines)
            if (!line.isEmpty())
                nonEmpty << line;
        EXPECT_EQ(full, nonEmpty);
    }
}
