/*
 * Runs TFileClass and the free file-name helpers on real files in a temporary folder. A test
 * writes raw bytes with QFile, drives the class, then compares what it returned, where its
 * position stands, what the disk holds and which message boxes were recorded. The fixture swaps
 * the global message strings for known texts and clears the recorded boxes, so expected reports
 * can be spelled out in full. Line reads go through a read-ahead, so the logical position that
 * fPos gives is checked apart from how far the file has been read. The copy tests also put a
 * process-wide fault hook between the class and the disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "languages/Strings.h"
#include "foundation/FileClass.h"
#include "foundation/StringX.h"
#include "platform/PlatformFile.h"
#include "support/TestSupport.h"

namespace {

// An ASSERT in here leaves just this helper, so a failed write is recorded but the calling test
// runs on. The QFile closes on return, which puts the bytes on disk before the test opens the same
// path.
void FileClassWriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that can't be opened gives a marker text instead of an empty array, so a missing file
// can't pass for an empty one in a comparison.
QByteArray FileClassReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// Every line fReadLnAnsi gives until fEof.
std::vector<QByteArray> AnsiLines(TFileClass& f) {
    std::vector<QByteArray> lines;
    // The cap of 10000 lines ends the loop if fEof never turns true, so a broken reader fails a
    // comparison instead of hanging the run.
    while (!f.fEof() && lines.size() < 10000) {
        QByteArray s;
        EXPECT_TRUE(f.fReadLnAnsi(s));
        lines.push_back(s);
    }
    return lines;
}

// The interface strings are empty until a language loads; give the file
// messages texts with a gap so the tests see how the name is merged in.
class FileClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown puts these back by index, so the order here and there must stay the same.
        Saved = {s_CannotCreate, s_CannotOpen, s_CannotWrite, s_CannotRead, s_DiskFull, s_FileOrFolderNotFound};
        s_CannotCreate = "Cannot create ;.";
        s_CannotOpen = "Cannot open ;.";
        s_CannotWrite = "Cannot write ;.";
        // The gap stands at the end here because the place number goes into it along with the
        // name: "Cannot read;" becomes "Cannot read (2)" followed by the quoted file name on the
        // next line.
        s_CannotRead = "Cannot read;";
        s_DiskFull = "The disk is full.";
        s_FileOrFolderNotFound = "No such file or folder.";
        ZelkTest::ResetBoxes();
    }
    void TearDown() override {
        s_CannotCreate = Saved[0];
        s_CannotOpen = Saved[1];
        s_CannotWrite = Saved[2];
        s_CannotRead = Saved[3];
        s_DiskFull = Saved[4];
        s_FileOrFolderNotFound = Saved[5];
    }
    // Joins the recorded boxes in the order shown, so one comparison checks their number, order
    // and wording together.
    QString Texts() const {
        QStringList t;
        for (const auto& b : ZelkTest::ShownBoxes())
            t << b.Request.Text;
        return t.join(QStringLiteral(" | "));
    }
    ZelkTest::TTempFolder Dir;
    std::vector<QString> Saved;
};

}  // namespace

TEST_F(FileClassTest, ReadsLinesEndedByCrLfCrOrLf) {
    // With 127 bytes before it, the CR is byte 128 and its LF byte 129, so the pair is split
    // between two refills. The 300 and 1000 byte lines each need several refills to come together.
    const QByteArray x127(127, 'x'), y300(300, 'y'), z1000(1000, 'z');
    struct Case { const char* what; QByteArray bytes; std::vector<QByteArray> lines; };
    const Case cases[] = {
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR is two line ends", "\n\r", {"", ""}},
        {"mixed ends", "a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"last line without end", "one\r\ntwo", {"one", "two"}},
        {"single LF at the end adds no line", "one\n", {"one"}},
        {"single CR at the end adds no line", "one\r", {"one"}},
        {"CR LF at the end adds no line", "one\r\n", {"one"}},
        {"empty line before the end", "one\n\n", {"one", ""}},
        {"CR as the last byte of a refill meets its LF", x127 + "\r\nnext", {x127, "next"}},
        {"long lines", y300 + "\r\n" + z1000 + "\nend", {y300, z1000, "end"}},
        {"long last line", "a\n" + z1000, {"a", z1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileClassWriteBytes(Dir.File("lines.txt"), c.bytes);
        TFileClass f;
        ASSERT_TRUE(f.fOpenReadOnly(Dir.File("lines.txt")));
        EXPECT_EQ(AnsiLines(f), c.lines);
        // Line ends count in the position, including the LF of a CR LF pair and an end that closes
        // the last line, so after the last line it equals the file size.
        EXPECT_EQ(f.fPos(), uint32_t(c.bytes.size()));
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(FileClassTest, LogicalPositionFollowsTheLinesNotTheReadAhead) {
    FileClassWriteBytes(Dir.File("a.txt"), "first\r\nsecond\r\nthird");
    TFileClass f;
    f.fOpen(Dir.File("a.txt"));
    QByteArray s;
    f.fReadLnAnsi(s);
    // "first" and its CR LF make 5 + 2 = 7 bytes. Eof below tells that reading ahead met the end
    // of the file, while fEof() asks whether lines are still to be handed out.
    EXPECT_EQ(f.fPos(), 7u);
    // The whole file sits in the read-ahead: the end was seen, yet lines remain.
    EXPECT_TRUE(f.Eof);
    EXPECT_FALSE(f.fEof());
    // Block access after line reads starts where the lines stopped.
    f.fSeek(f.fPos());
    char six[6];
    ASSERT_TRUE(f.fRead(six, 6));
    EXPECT_EQ(QByteArray(six, 6), QByteArray("second"));
}

TEST_F(FileClassTest, DecodesAnsiAndUtf8Lines) {
    // In Windows-1252 these bytes are €, é and Ÿ. Latin-1 has control characters at 0x80 and 0x9F,
    // so the test tells the two code pages apart.
    FileClassWriteBytes(Dir.File("ansi.txt"), "\x80\xE9\x9F\r\n");
    TFileClass f;
    f.fOpenReadOnly(Dir.File("ansi.txt"));
    QString s;
    f.fReadLn(s);
    EXPECT_EQ(s, QString::fromUtf8("€éŸ"));

    // U+FEFF goes wherever it stands, not only at the start.
    FileClassWriteBytes(Dir.File("utf8.txt"), "\xEF\xBB\xBF" "a\xC3\xA9\xEF\xBB\xBF" "b\r\nc\xEF\xBB\xBF");
    // The object is still open on ansi.txt. Opening the next file without fClose must start
    // afresh, with nothing left of the old read-ahead.
    f.fOpenReadOnly(Dir.File("utf8.txt"));
    f.fReadLnUtf8(s);
    EXPECT_EQ(s, QString::fromUtf8("aéb"));
    f.fReadLnUtf8(s);
    EXPECT_EQ(s, QStringLiteral("c"));
    EXPECT_TRUE(f.fEof());
}

TEST_F(FileClassTest, WritesLinesInThreeEncodings) {
    TFileClass f;
    f.fCreate(Dir.File("out.txt"));
    f.fWriteLn(QByteArray("abc"));
    f.fWriteLnAnsi(QByteArray("\x80"));
    // € is 0x80 and é is 0xE9 in the ANSI code page; ā has no place there and is written as a
    // question mark.
    f.fWriteLnAnsi(QString::fromUtf8("€é ā"));
    f.fWriteLnUtf8(QString::fromUtf8("é"));
    // The four lines take 5 + 3 + 6 + 4 bytes with their CR LF. The last has one character but two
    // bytes of UTF-8.
    EXPECT_EQ(f.fPos(), 18u);
    f.fClose();
    EXPECT_EQ(FileClassReadBytes(Dir.File("out.txt")), QByteArray("abc\r\n\x80\r\n\x80\xE9 ?\r\n\xC3\xA9\r\n"));
}

TEST_F(FileClassTest, ReadsLinesBackwardsFromTheEnd) {
    // The bool in each pair is the call's result: true when a line end stopped the scan, false
    // when it ran to the start of the file, as for "one" in "one\ntwo". A line comes back in both
    // cases. With macLf a CR ends the line and an LF stays in the text, giving "b\n"; without it
    // an LF ends the line and a CR is dropped, giving "ab".
    struct Case { const char* what; QByteArray bytes; bool macLf; std::vector<std::pair<QByteArray, bool>> calls; };
    const Case cases[] = {
        {"CR LF file", "a\r\nb\r\n", false, {{"", true}, {"", true}, {"b", true}, {"a", false}}},
        {"LF file", "one\ntwo", false, {{"two", true}, {"one", false}}},
        {"CR without LF is no line end", "a\rb", false, {{"ab", false}}},
        {"Mac line ends", "a\rb\n\r", true, {{"", true}, {"b\n", true}, {"a", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileClassWriteBytes(Dir.File("back.txt"), c.bytes);
        TFileClass f;
        f.fOpenReadOnly(Dir.File("back.txt"));
        // Backward reading starts at the logical position, so the caller has to seek to the end
        // first.
        f.fSeek(f.fSize());
        for (const auto& [line, result] : c.calls) {
            QByteArray s;
            EXPECT_EQ(f.fReadLnBackward(s, c.macLf), result);
            EXPECT_EQ(s, line);
            EXPECT_TRUE(f.fEof());  // shorter than the window: the start is in reach
        }
        EXPECT_EQ(f.fPos(), uint32_t(c.bytes.size()));  // the logical position stays
    }
}

TEST_F(FileClassTest, BackwardReadingOfALongFileReachesTheStartLate) {
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes += "line " + QByteArray::number(i) + "\n";  // 270 bytes
    bytes.replace(3, 1, QByteArray(1, '\0'));              // zero bytes read as blanks
    FileClassWriteBytes(Dir.File("long.txt"), bytes);
    TFileClass f;
    f.fOpenReadOnly(Dir.File("long.txt"));
    f.fSeek(f.fSize());
    QByteArray s;
    EXPECT_TRUE(f.fReadLnBackward(s, false));
    EXPECT_EQ(s, "");
    // The file is longer than one window, so the first window doesn't reach its start and Eof
    // stays false. When reading backwards, Eof stands for the start of the file.
    EXPECT_FALSE(f.Eof);
    EXPECT_TRUE(f.fReadLnBackward(s, false));
    EXPECT_EQ(s, "line 39");
    std::vector<QByteArray> lines;
    while (f.fReadLnBackward(s, false))
        if (!s.isEmpty())
            lines.push_back(s);
    lines.push_back(s);
    EXPECT_TRUE(f.Eof);
    ASSERT_EQ(lines.size(), 39u);
    EXPECT_EQ(lines.front(), "line 38");
    EXPECT_EQ(lines.back(), "lin  0");
}

TEST_F(FileClassTest, KeepsTextsInFixedUtf8Slots) {
    TFileClass f;
    f.fCreate(Dir.File("slots.bin"));
    const QByteArray fill(30, '#');
    // The slot under test covers bytes 10 to 15. The # signs around it show any write that strays
    // outside, and the file size shows one that runs past the end.
    f.fWrite(fill.constData(), 30);
    struct Case { QString text; QByteArray slot; QString readBack; };
    const Case cases[] = {
        {QString::fromUtf8("ab"), QByteArray("ab\0\0\0\0", 6), QStringLiteral("ab")},
        {QString::fromUtf8("abcdefgh"), "abcdef", QStringLiteral("abcdef")},
        // Cut inside a character: the slot holds the bytes, reading gives what decodes.
        {QString::fromUtf8("ééé"), "\xC3\xA9\xC3\xA9\xC3\xA9", QString::fromUtf8("ééé")},
        {QString::fromUtf8("éééé"), "\xC3\xA9\xC3\xA9\xC3\xA9", QString::fromUtf8("ééé")},
        {QString::fromUtf8("x \t"), QByteArray("x \t\0\0\0", 6), QStringLiteral("x")},
    };
    // All cases write to the same slot, so "x \t" lands on the six bytes left by "éééé" and must
    // clear the rest with zeros. Three é fill the slot exactly, with no room for a closing zero.
    // Reading back trims the blank and the tab at the end, though the slot keeps them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(f.WriteUTF8Buffer(10, 6, c.text));
        EXPECT_EQ(f.ReadAnsiBuffer(10, 6), c.slot);
        EXPECT_EQ(f.ReadUTF8Buffer(10, 6), c.readBack);
        EXPECT_EQ(f.fSize(), 30u);
        EXPECT_EQ(f.ReadAnsiBuffer(4, 6), QByteArray(6, '#'));
        EXPECT_EQ(f.ReadAnsiBuffer(16, 14), QByteArray(14, '#'));
    }
    // "éééé" cut after 7 bytes ends in half a character.
    f.WriteUTF8Buffer(10, 7, QString::fromUtf8("éééé"));
    EXPECT_EQ(f.ReadAnsiBuffer(10, 7), QByteArray("\xC3\xA9\xC3\xA9\xC3\xA9\xC3"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(FileClassTest, FailuresShowTheFileAndTravelOn) {
    const QString missing = Dir.File("no such.kmd");
    TFileClass f;
    EXPECT_THROW(f.fOpen(missing), EFileError);
    EXPECT_FALSE(f.IsOpen);
    EXPECT_THROW(f.fOpenReadOnly(missing), EFileError);
    EXPECT_THROW(f.fCreate(Dir.File("no folder/it's.kmd")), EFileError);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 3u);
    // What failed, on which file, and why in plain words.
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, "Cannot open " + missing + ".\r\nNo such file or folder.");
    // The mask keeps the icon bits of the style, so the check doesn't depend on which buttons the
    // box has.
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Style & 0xF0, Platform::MB_ICONERROR);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 0);
    // The create report puts the name in quotes and doubles a quote inside it, so it's becomes
    // it''s. The open report above has the bare name.
    EXPECT_EQ(ZelkTest::ShownBoxes()[2].Request.Text,
              "Cannot create '" + Dir.File("no folder/it''s.kmd") + "'.\r\nNo such file or folder.");

    ZelkTest::ResetBoxes();
    FileClassWriteBytes(Dir.File("short.bin"), "12345");
    f.fOpenReadOnly(Dir.File("short.bin"));
    char buf[10];
    try {
        // The file has 5 bytes and 10 are asked for. A short read is a failure and not a smaller
        // count, and the report gives 0 as the result of the read.
        f.fRead(buf, 10);
        ADD_FAILURE() << "a short read must raise";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(Dir.File("short.bin")));
    }
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              "Cannot read (2)\r\n'" + Dir.File("short.bin") + "'\r\nfRead: 0\r\nfCount: 10");
    // Writing to a read-only open fails at the system.
    ZelkTest::ResetBoxes();
    // A write on a descriptor opened for reading fails with EBADF, which is where the system's
    // text below comes from.
    EXPECT_THROW(f.fWrite(buf, 1), EFileError);
    // A cause without words of our own keeps the system's.
    EXPECT_EQ(Texts(), "Cannot write " + Dir.File("short.bin") + ".\r\n" + Platform::FileErrorText(EBADF));
}

TEST_F(FileClassTest, AClosedObjectRefusesQuietlyExceptForWrites) {
    TFileClass f;
    // The name is set by hand with no open, so the reports have a file to show while the object
    // stays closed.
    f.FileName = Dir.File("x.bin");
    char buf[4] = {};
    EXPECT_FALSE(f.fRead(buf, 4));
    EXPECT_EQ(f.fSize(), 0u);
    QByteArray s;
    EXPECT_FALSE(f.fReadLnAnsi(s));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // A write on a closed object shows a box and returns false without throwing. Reads and fSize
    // above give false or 0 with no box, and fSeek below throws.
    EXPECT_FALSE(f.fWrite(buf, 4));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.endsWith(
        "TFileClass.fWrite: File is not open!\r\n'" + Dir.File("x.bin") + "'"));
    ZelkTest::ResetBoxes();
    EXPECT_THROW(f.fSeek(3), EFileError);
    EXPECT_EQ(Texts(), "Cannot read(1)\r\n'" + Dir.File("x.bin") + "'Seek: \r\n0");
}

TEST_F(FileClassTest, AFailedRefillShowsWhichLineReaderFailed) {
    const QString name = Dir.File("lines.txt");
    FileClassWriteBytes(name, "line\r\n");
    // places lists the boxes expected for one failed call, in order. The UTF-8 reader gives two:
    // the byte reader's (6) comes first, then its own (7) as the failure passes through it.
    struct Case { const char* what; std::function<void(TFileClass&)> read; QStringList places; };
    const Case cases[] = {
        {"ANSI text", [](TFileClass& f) { QString s; f.fReadLn(s); }, {" (5)"}},
        {"bytes", [](TFileClass& f) { QByteArray s; f.fReadLnAnsi(s); }, {" (6)"}},
        {"UTF-8", [](TFileClass& f) { QString s; f.fReadLnUtf8(s); }, {" (6)", " (7)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        TFileClass f;
        f.fOpenReadOnly(name);
        // Swap in a handle that cannot read, so the refill fails at the system.
        ::close(f.iFileHandle);
        // A write-only descriptor opens without trouble but refuses read(), so the object still
        // counts as open and fails at its first refill. The handle now belongs to f in place of
        // the closed one.
        f.iFileHandle = ::open(QFile::encodeName(name).constData(), O_WRONLY);
        ASSERT_GE(f.iFileHandle, 0);
        EXPECT_THROW(c.read(f), EFileError);
        QStringList expected;
        for (const QString& place : c.places)
            expected << "Cannot read" + place + "\r\n'" + name + "'";
        EXPECT_EQ(Texts(), expected.join(" | "));
    }
}

TEST_F(FileClassTest, SharingKeepsWritersApart) {
    const QString name = Dir.File("shared.kmd");
    FileClassWriteBytes(name, "contents");
    {
        TFileClass writer, other;
        // fOpen keeps out everyone else, readers included, until the object closes. fOpenReadOnly
        // lets other readers in and keeps writers out, as the second block shows.
        writer.fOpen(name);
        EXPECT_THROW(other.fOpenReadOnly(name), EFileError);
        EXPECT_FALSE(other.fTryOpen(name));
        // Creating over a held file must not empty it.
        EXPECT_THROW(other.fCreate(name), EFileError);
        EXPECT_TRUE(IsFileLocked(name));
    }
    EXPECT_EQ(FileClassReadBytes(name), "contents");
    {
        TFileClass reader1, reader2, writer;
        reader1.fOpenReadOnly(name);
        EXPECT_TRUE(reader2.fOpenReadOnly(name));
        EXPECT_THROW(writer.fOpen(name), EFileError);
    }
    // The objects above were never closed by hand; leaving their scope has to release the file. A
    // file that doesn't exist counts as not locked.
    EXPECT_FALSE(IsFileLocked(name));
    EXPECT_FALSE(IsFileLocked(Dir.File("missing")));
    ZelkTest::ResetBoxes();
    TFileClass f;
    EXPECT_TRUE(f.fTryOpen(name));
    EXPECT_TRUE(f.IsOpen);
    f.fClose();
    EXPECT_EQ(FileClassReadBytes(name), "contents");
    FileClassWriteBytes(Dir.File("tiny"), "abc");
    // Three bytes are too few for fTryOpen, even though the file exists and nobody holds it; the 8
    // bytes of "contents" were enough. Each refusal is quiet and leaves the object closed.
    EXPECT_FALSE(f.fTryOpen(Dir.File("tiny")));
    EXPECT_FALSE(f.fTryOpen(Dir.File("missing")));
    EXPECT_FALSE(f.IsOpen);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(FileClassTest, SizeBeyond4GiBIsCaughtWhereItWrapsBelowThePosition) {
    const QString name = Dir.File("huge.bin");
    {
        QFile big(name);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        if (!big.resize((int64_t(1) << 32) + 10))  // sparse: nothing is written
            GTEST_SKIP() << "no sparse 4 GiB file here";
    }
    TFileClass f;
    f.fOpenReadOnly(name);
    EXPECT_EQ(f.fSize(), 10u);  // the low 32 bits
    // The size is 2^32 + 10, which leaves 10 in 32 bits. At position 0 that looks possible, but
    // position 100 lies beyond it, and this contradiction raises the error. The report then gives
    // the full 64-bit size.
    f.fSeek(100);
    EXPECT_THROW(f.fSize(), EFileError);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              "Cannot read (3)\r\n'" + name + "'\r\nProblem with 4GB file size!\r\nFile size:4294967306");
    f.fClose();
    QFile::remove(name);
}

TEST_F(FileClassTest, MovesDataToAndFromMemoryStreams) {
    FileClassWriteBytes(Dir.File("data.bin"), "0123456789");
    TFileClass f;
    f.fOpen(Dir.File("data.bin"));
    QByteArray s;
    f.fReadLnAnsi(s);  // reads ahead: the transfer must start at the logical position
    f.fSeek(2);
    QByteArray memory("xy");
    QBuffer stream(&memory);
    stream.open(QIODevice::ReadWrite);
    stream.seek(2);
    // Both sides work from their current positions: 5 bytes from file offset 2 go in at stream
    // offset 2, after "xy", and leave the file at 7.
    f.fReadToStream(stream, 5);
    EXPECT_EQ(memory, "xy23456");
    EXPECT_EQ(f.fPos(), 7u);

    stream.seek(0);
    // Takes "xy2" from the start of the stream and writes it at file position 7, over "789", so
    // the file keeps its 10 bytes.
    ASSERT_TRUE(f.fWriteFromStream(stream, 3));
    f.fClose();
    EXPECT_EQ(FileClassReadBytes(Dir.File("data.bin")), "0123456xy2");
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    // A stream shorter than the count asked is a failure for the caller.
    f.fOpen(Dir.File("data.bin"));
    QByteArray few("ab");
    QBuffer shortStream(&few);
    shortStream.open(QIODevice::ReadOnly);
    EXPECT_THROW(f.fWriteFromStream(shortStream, 3), EFileError);
}

TEST_F(FileClassTest, FindsTextForwardOrComesBack) {
    QByteArray bytes(40000, '.');
    bytes.replace(16383, 4, "MARK");  // across the first chunk boundary
    bytes += "tail";
    FileClassWriteBytes(Dir.File("find.bin"), bytes);
    TFileClass f;
    f.fOpenReadOnly(Dir.File("find.bin"));
    f.fSeek(100);
    QByteArray got;
    ASSERT_TRUE(f.fReadToFindStr(got, "MARK"));
    // On a hit the bytes passed over are returned, 16383 - 100 = 16283 of them, and the position
    // stops at the mark itself, so the next read starts with it.
    EXPECT_EQ(got, QByteArray(16283, '.'));
    EXPECT_EQ(f.fPos(), 16383u);
    char four[4];
    f.fRead(four, 4);
    EXPECT_EQ(QByteArray(four, 4), "MARK");

    f.fSeek(20000);
    EXPECT_FALSE(f.fReadToFindStr(got, "MARK"));
    EXPECT_EQ(f.fPos(), 20000u);
    // Without a hit the caller still gets all bytes up to the end of the file, while the position
    // returns to where the search began.
    EXPECT_EQ(got, bytes.mid(20000));
}

TEST_F(FileClassTest, CopiesTheOpenFileAndChecksTheDisk) {
    for (int size : {0, 1, 4096, 10000}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        FileClassWriteBytes(Dir.File("work.~cd"), bytes);
        TFileClass f;
        f.fOpen(Dir.File("work.~cd"));
        ASSERT_TRUE(f.CopyOpenFile(Dir.File("map.kmd")));
        EXPECT_EQ(FileClassReadBytes(Dir.File("map.kmd")), bytes);
        EXPECT_TRUE(f.IsOpen);
        // The copy leaves the position at the end of the source, so a caller that goes on reading
        // must seek first.
        EXPECT_EQ(f.fPos(), uint32_t(size));
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << Texts().toStdString();
}

// A copy that runs out of space, or that the disk does not hold as written
// (its tail lost or changed behind the copy's back before the check), is
// refused with its report; the map it was to replace stays, and no temporary
// file is left beside it.
TEST_F(FileClassTest, ACopyTheDiskDoesNotHoldIsRefused) {
    struct Case {
        const char* what;
        Platform::TFileFaultOp op;
        // The hook's answer decides what happens to one operation: -1 lets it run as usual,
        // another value takes the place of the normal course. The Flush faults damage the copy
        // themselves and then answer -1, so the copy seems to succeed and the later check has to
        // find the damage.
        std::function<int64_t(const Platform::TFileFault&)> fault;
        const char* report;
    };
    const int size = 10000;
    // The first fault gives 10000 / 2 - Pos: 5000 at the start and 0 from byte 5000 on. The second
    // cuts the copy to 9900 bytes. The third changes one byte and keeps the length; offset 8192
    // holds 0, since 8192 * 7 is a multiple of 256, so "x" does differ.
    const Case cases[] = {
        {"disk full halfway", Platform::TFileFaultOp::Write,
         [](const Platform::TFileFault& x) { return std::max<int64_t>(0, size / 2 - x.Pos); },
         "map.kmd'.\r\nThe disk is full."},
        {"tail lost on the disk", Platform::TFileFaultOp::Flush,
         [](const Platform::TFileFault& x) -> int64_t { return ::ftruncate(x.Handle, size - 100) == 0 ? -1 : 0; },
         "Check for saved file ("},
        {"tail changed on the disk", Platform::TFileFaultOp::Flush,
         [](const Platform::TFileFault& x) -> int64_t { return ::pwrite(x.Handle, "x", 1, 8192) == 1 ? -1 : 0; },
         "Check for saved file ("},
    };
    // The hook outlives the test and refers to locals of the loop. The destructor removes it even
    // when an exception leaves the test before the call that clears it below.
    struct TFaultGuard {
        ~TFaultGuard() { Platform::SetFileFaultHook({}); }
    } guard;
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7);
    FileClassWriteBytes(Dir.File("work.~cd"), bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        FileClassWriteBytes(Dir.File("map.kmd"), "the map as it was");
        TFileClass f;
        f.fOpen(Dir.File("work.~cd"));
        bool hit = false;
        Platform::SetFileFaultHook([&](const Platform::TFileFault& x) -> int64_t {
            // The source file is spared, so the faults strike the copy alone and the comparison
            // still reads good source bytes.
            if (x.Op != c.op || x.Handle == f.iFileHandle)
                return -1;
            hit = true;
            return c.fault(x);
        });
        EXPECT_FALSE(f.CopyOpenFile(Dir.File("map.kmd")));
        Platform::SetFileFaultHook({});
        // Without this check a refusal for some other reason would pass as a fault that was
        // caught.
        EXPECT_TRUE(hit);
        EXPECT_EQ(FileClassReadBytes(Dir.File("map.kmd")), "the map as it was");
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show
        // up here.
        EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("map.kmd"), QStringLiteral("work.~cd")}));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u) << Texts().toStdString();
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String(c.report))) << Texts().toStdString();
    }
}

TEST_F(FileClassTest, DiskCheckFindsACopyThatDiffers) {
    FileClassWriteBytes(Dir.File("src"), QByteArray(5000, 'a'));
    TFileClass f;
    f.fOpen(Dir.File("src"));
    FileClassWriteBytes(Dir.File("same"), QByteArray(5000, 'a'));
    // The same length with a different last byte: a check of the size, or of the first blocks
    // alone, would miss it. The next file matches in all its bytes but is one shorter.
    FileClassWriteBytes(Dir.File("other tail"), QByteArray(4999, 'a') + "b");
    FileClassWriteBytes(Dir.File("shorter"), QByteArray(4999, 'a'));
    EXPECT_TRUE(f.CheckIfWrittenToDisk(Dir.File("same")));
    EXPECT_FALSE(f.CheckIfWrittenToDisk(Dir.File("other tail")));
    EXPECT_FALSE(f.CheckIfWrittenToDisk(Dir.File("shorter")));
    EXPECT_FALSE(f.CheckIfWrittenToDisk(Dir.File("missing")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(FileClassTest, RefusesToCopyOntoItself) {
    const QString name = Dir.File("map.kmd");
    FileClassWriteBytes(name, "precious map");
    TFileClass f;
    f.fOpen(name);
    EXPECT_FALSE(f.CopyOpenFile(name));
    EXPECT_FALSE(f.CopyOpenFile(Dir.Path() + "/./map.kmd"));  // the same file by another name
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.endsWith(
        "TFileClass.CopyOpenFile: Destination file name is current file name!"));
    f.fClose();
    EXPECT_EQ(FileClassReadBytes(name), "precious map");
}

TEST_F(FileClassTest, CopyIntoAFolderThatIsMissingReportsAndFails) {
    FileClassWriteBytes(Dir.File("work"), "data");
    TFileClass f;
    f.fOpen(Dir.File("work"));
    EXPECT_FALSE(f.CopyOpenFile(Dir.File("missing/map.kmd")));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The report uses the write text and not the create text, though it is the folder that is
    // missing. The copy must not make that folder either.
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              "Cannot write '" + Dir.File("missing/map.kmd") + "'.\r\nNo such file or folder.");
    EXPECT_FALSE(QFileInfo::exists(Dir.File("missing")));
}

TEST_F(FileClassTest, AppendsAnotherFile) {
    FileClassWriteBytes(Dir.File("part"), "tail");
    TFileClass f;
    f.fCreate(Dir.File("whole"));
    f.fWriteLn(QByteArray("head"));
    ASSERT_TRUE(f.fCopyFrom(Dir.File("part")));
    // "head" with its CR LF takes 6 bytes and "tail" 4 more, so appending moves the position on.
    // The failed append after it adds nothing to the file.
    EXPECT_EQ(f.fPos(), 10u);
    EXPECT_FALSE(f.fCopyFrom(Dir.File("no part")));
    f.fClose();
    EXPECT_EQ(FileClassReadBytes(Dir.File("whole")), "head\r\ntail");
    // The failed open says so, naming the file and why; no second report.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text,
              "Cannot open " + Dir.File("no part") + ".\r\nNo such file or folder.");
}

TEST_F(FileClassTest, DeletesItsFile) {
    TFileClass f;
    f.fCreate(Dir.File("gone"));
    // Called while the file is open: it closes the object as well as removing the file.
    f.fDelete();
    EXPECT_FALSE(f.IsOpen);
    EXPECT_FALSE(QFile::exists(Dir.File("gone")));
}

TEST(FileNameHelpers, ReplaceCharacters) {
    // The tab is replaced like the separators and brackets, while * and ? stay, so a search
    // pattern comes through whole.
    EXPECT_EQ(ReplaceInvalidFileNameChars(QString::fromUtf8("a/b\\c:d<e>f|g\"h\ti*?é.kmd")),
              QString::fromUtf8("a_b_c_d_e_f_g_h_i*?é.kmd"));
    // Minus and underscore are kept. The blank, the dot and é each become an underscore, so a
    // letter outside ASCII doesn't count as alphanumeric here.
    EXPECT_EQ(ReplaceNonAlphanumericChars(QString::fromUtf8("Map 1-a_b.é")), QStringLiteral("Map_1-a_b__"));
}

namespace {
QString TestMapFile() { return QStringLiteral("/maps/forest/map.kmd"); }
}

TEST(FileNameHelpers, ExpandAndShortenAgainstTheMapFolder) {
    EXPECT_EQ(ExpandToFileFolder("bg.tif", "/data/x.kmd"), QStringLiteral("/data/bg.tif"));
    // Any separator in the name, a backslash included, leaves it unchanged; just a bare name gets
    // the folder of the second file.
    EXPECT_EQ(ExpandToFileFolder("sub/bg.tif", "/data/x.kmd"), QStringLiteral("sub/bg.tif"));
    EXPECT_EQ(ExpandToFileFolder("bg.tif", "x.kmd"), QStringLiteral("bg.tif"));
    EXPECT_EQ(ExpandToFileFolder("C:\\maps\\bg.tif", "/data/x.kmd"), QStringLiteral("C:\\maps\\bg.tif"));
    SetCurrentMapFileNameHook(TestMapFile);
    EXPECT_EQ(ExpandToMapFolder("bg.tif"), QStringLiteral("/maps/forest/bg.tif"));
    EXPECT_EQ(RelativeToMapFolder("/maps/forest/bg.tif"), QStringLiteral("bg.tif"));
    EXPECT_EQ(RelativeToMapFolder("bg.tif"), QStringLiteral("bg.tif"));
    // The folder must match in case as well, and the next check shows that a file in a subfolder
    // keeps its full path. Shortening it to "sub/bg.tif" would not come back, since expanding
    // leaves names with a separator alone.
    EXPECT_EQ(RelativeToMapFolder("/maps/Forest/bg.tif"), QStringLiteral("/maps/Forest/bg.tif"));
    EXPECT_EQ(RelativeToMapFolder("/maps/forest/sub/bg.tif"), QStringLiteral("/maps/forest/sub/bg.tif"));
    // The hook is shared by the whole program, so it is cleared for the tests that follow.
    SetCurrentMapFileNameHook(nullptr);
}

TEST(FileNameHelpers, FoldersDrivesAndSizes) {
    ZelkTest::TTempFolder dir;
    ZelkTest::ResetBoxes();
    // The write test leaves a user's own tmp.txt alone.
    FileClassWriteBytes(dir.File("tmp.txt"), "mine");
    EXPECT_TRUE(CanWriteToFolder(dir.Path() + "/", true));
    // The trial file must be gone again, with the user's tmp.txt still there and unchanged.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"tmp.txt"});
    EXPECT_EQ(FileClassReadBytes(dir.File("tmp.txt")), "mine");
    EXPECT_FALSE(CanWriteToFolder(dir.File("missing") + "/", false));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // The second argument decides whether a refusal is shown: the same folder gave no box with
    // false just before.
    EXPECT_FALSE(CanWriteToFolder(dir.File("missing") + "/", true));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);

    EXPECT_EQ(GetFileSize64(dir.File("tmp.txt")), 4);
    // A missing file gives -1, which keeps it apart from an empty one.
    EXPECT_EQ(GetFileSize64(dir.File("missing")), -1);

    const QString before = QDir::currentPath();
    EXPECT_TRUE(CanChangeToFileFolder(dir.File("tmp.txt")));
    // The system reports the current folder with symbolic links resolved, so the temporary path
    // has to be resolved before comparing.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(dir.Path()).canonicalFilePath());
    // The current folder does hold a tmp.txt at this point; the call is refused because the name
    // has no folder part.
    EXPECT_FALSE(CanChangeToFileFolder("tmp.txt"));
    EXPECT_FALSE(CanChangeToFileFolder(dir.File("missing/x")));
    // The current folder belongs to the whole process, so it is put back for the other tests.
    QDir::setCurrent(before);

    EXPECT_TRUE(DriveExists('\\'));
    EXPECT_FALSE(DriveExists('C'));
    // A character that can't be a drive letter raises an error, unlike "C", which is a proper
    // letter with no drive behind it.
    EXPECT_THROW(DriveExists('1'), EConvertError);
}
