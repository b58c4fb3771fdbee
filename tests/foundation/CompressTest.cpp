#include <gtest/gtest.h>

#include <cerrno>
#include <vector>
#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "foundation/Compress.h"
#include "foundation/FileClass.h"
#include "platform/PlatformFile.h"
#include "support/TestSupport.h"

namespace {

QByteArray CompressReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Bytes that compress but are not trivial.
QByteArray Sample(int size)
{
    QByteArray b(size, '\0');
    uint32_t x = 12345;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char("map data "[i % 9] + ((x >> 16) & 1));
    }
    return b;
}

// Runs a tool of the machine; the test is skipped when it is not installed.
struct TTool {
    bool Found = false;
    int Exit = -1;
    QByteArray Out;
};
TTool RunTool(const QString& program, const QStringList& args, const QByteArray& input = QByteArray())
{
    TTool t;
    if (QStandardPaths::findExecutable(program).isEmpty())
        return t;
    t.Found = true;
    QProcess p;
    p.start(program, args);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(ZelkTest::WaitMs);
    t.Exit = p.exitCode();
    t.Out = p.readAllStandardOutput();
    return t;
}

class CompressTest : public ::testing::Test {
protected:
    void SetUp() override { ZelkTest::ResetBoxes(); }
    void TearDown() override { ZelkTest::ResetBoxes(); }
    QString LastBox() const
    {
        return ZelkTest::ShownBoxes().empty() ? QString() : ZelkTest::ShownBoxes().back().Request.Text;
    }
    ZelkTest::TTempFolder Dir;
};

TEST_F(CompressTest, GzipFilesAreReadByAnyGzipReader)
{
    const QByteArray data = Sample(300000);
    WriteAll(Dir.File("in.svg"), data);
    ASSERT_TRUE(Compress::CompressFileToGZip(Dir.File("in.svg"), Dir.File("out.svgz")));
    const QByteArray packed = CompressReadAll(Dir.File("out.svgz"));
    ASSERT_GE(packed.size(), 10);
    EXPECT_EQ(packed.left(3), QByteArray("\x1f\x8b\x08"));
    EXPECT_LT(packed.size(), data.size());
    const TTool test = RunTool(QStringLiteral("gzip"), {QStringLiteral("-t"), Dir.File("out.svgz")});
    const TTool cat = RunTool(QStringLiteral("zcat"), {Dir.File("out.svgz")});
    if (!test.Found || !cat.Found)
        GTEST_SKIP() << "gzip or zcat is not installed";
    EXPECT_EQ(test.Exit, 0);
    EXPECT_EQ(cat.Out, data);
}

TEST_F(CompressTest, ZlibStreamsGoBothWays)
{
    const QByteArray data = Sample(3 * 1024 * 1024 + 17);   // more than one block
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    source.seek(100);   // the whole content is used whatever the position
    ASSERT_TRUE(Compress::CompressStreamToZip(source, Dir.File("dem.z")));
    const QByteArray packed = CompressReadAll(Dir.File("dem.z"));
    EXPECT_EQ(packed.left(2), QByteArray("\x78\x9c"));

    QBuffer back;
    back.open(QIODevice::WriteOnly);
    back.write("head");
    ASSERT_TRUE(Compress::DecompressZipFileToStream(Dir.File("dem.z"), back));
    EXPECT_EQ(back.data(), QByteArray("head") + data);

    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    ASSERT_TRUE(Compress::CompressStreamToZip(source, memory));
    EXPECT_EQ(memory.data(), packed);
    QBuffer inflated;
    inflated.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Compress::DecompressZippedStreamToStream(memory, inflated));
    EXPECT_EQ(inflated.data(), data);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    const TTool flate = RunTool(QStringLiteral("zlib-flate"), {QStringLiteral("-uncompress")}, packed);
    if (!flate.Found)
        GTEST_SKIP() << "zlib-flate (qpdf) is not installed";
    EXPECT_EQ(flate.Out, data);
}

TEST_F(CompressTest, DecompressingWhatIsNoZlibStreamFailsWithItsReport)
{
    WriteAll(Dir.File("in"), Sample(1000));
    ASSERT_TRUE(Compress::CompressFileToGZip(Dir.File("in"), Dir.File("in.gz")));
    struct Case { const char* What; QByteArray Bytes; };
    QBuffer full;
    full.setData(Sample(5000));
    full.open(QIODevice::ReadOnly);
    QBuffer z;
    z.open(QIODevice::ReadWrite);
    ASSERT_TRUE(Compress::CompressStreamToZip(full, z));
    const Case cases[] = {
        {"a gzip file", CompressReadAll(Dir.File("in.gz"))},
        {"a stream cut short", z.data().left(z.data().size() / 2)},
        {"text", "plain text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ZelkTest::ResetBoxes();
        WriteAll(Dir.File("bad.z"), c.Bytes);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_FALSE(Compress::DecompressZipFileToStream(Dir.File("bad.z"), out));
        EXPECT_TRUE(LastBox().contains(QStringLiteral("Compress.DecompressZipFileToStream\r\nInputFileName: '") +
                                       Dir.File("bad.z") + QLatin1Char('\'')));
    }
}

TEST_F(CompressTest, ZipArchivesHoldOneFileOrAFolder)
{
    WriteAll(Dir.File("data/map.kmd"), Sample(200000));
    WriteAll(Dir.File("old.zip"), "an archive that is replaced");
    ASSERT_TRUE(Compress::CompressFileToZip(Dir.File("data/map.kmd"), Dir.File("old.zip")));
    WriteAll(Dir.File("tree/a.txt"), "a");
    WriteAll(Dir.File("tree/sub/b.txt"), "b");
    QDir().mkpath(Dir.File("tree/empty"));
    ASSERT_TRUE(Compress::CompressDirectoryToZip(Dir.File("tree"), Dir.File("tree.zip")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    EXPECT_FALSE(Compress::CompressDirectoryToZip(Dir.File("missing"), Dir.File("none.zip")));
    EXPECT_TRUE(LastBox().contains(QStringLiteral("Compress.CompressDirectoryToZip.FolderNotExists\r\nInputFolderName: '")));
    EXPECT_FALSE(QFileInfo::exists(Dir.File("none.zip")));

    // Our own reader sees the entries and their bytes.
    QString entry;
    ASSERT_TRUE(Compress::ExtractSingleFile(Dir.File("old.zip"), Dir.File("x"), entry));
    EXPECT_EQ(entry, QStringLiteral("map.kmd"));
    EXPECT_EQ(CompressReadAll(Dir.File("x/map.kmd")), CompressReadAll(Dir.File("data/map.kmd")));
    ASSERT_TRUE(Compress::ExtractZipFile(Dir.File("tree.zip"), Dir.File("y")));
    EXPECT_EQ(CompressReadAll(Dir.File("y/a.txt")), "a");
    EXPECT_EQ(CompressReadAll(Dir.File("y/sub/b.txt")), "b");
    EXPECT_FALSE(QFileInfo::exists(Dir.File("y/empty")));

    const TTool one = RunTool(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), Dir.File("old.zip")});
    const TTool tree = RunTool(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), Dir.File("tree.zip")});
    const TTool check = RunTool(QStringLiteral("unzip"), {QStringLiteral("-t"), Dir.File("tree.zip")});
    const TTool method = RunTool(QStringLiteral("unzip"), {QStringLiteral("-v"), Dir.File("old.zip")});
    if (!one.Found || !check.Found)
        GTEST_SKIP() << "bsdtar or unzip is not installed";
    EXPECT_EQ(one.Out, "map.kmd\n");
    EXPECT_EQ(tree.Out, "a.txt\nsub/b.txt\n");
    EXPECT_EQ(check.Exit, 0);
    EXPECT_TRUE(method.Out.contains("Defl:")) << method.Out.toStdString();
}

// A folder that is gone or a disk that refuses the archive is the user's to
// mend: one plain box names the archive and why, and an old archive stays.
TEST_F(CompressTest, AnArchiveThatCannotBeWrittenIsSaidPlainly)
{
    WriteAll(Dir.File("map.kmd"), Sample(5000));
    WriteAll(Dir.File("old.zip"), "the archive of yesterday");
    struct Case {
        const char* What;
        const char* Target;
        bool RenameFails;
        int Error;
    };
    for (const Case& c : {Case{"missing folder", "gone/new.zip", false, ENOENT},
                          Case{"replacing refused", "old.zip", true, 0}}) {
        SCOPED_TRACE(c.What);
        ZelkTest::ResetBoxes();
        const QString target = Dir.File(c.Target);
        Platform::SetFileFaultHook([&](const Platform::TFileFault& f) -> int64_t {
            return c.RenameFails && f.Op == Platform::TFileFaultOp::Rename && f.Name == target ? 0 : -1;
        });
        EXPECT_FALSE(Compress::CompressFileToZip(Dir.File("map.kmd"), target));
        Platform::SetFileFaultHook({});
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u) << LastBox().toStdString();
        EXPECT_TRUE(LastBox().contains(target)) << LastBox().toStdString();
        EXPECT_FALSE(LastBox().contains(QStringLiteral("Internal error"))) << LastBox().toStdString();
        if (c.Error) {
            EXPECT_TRUE(LastBox().contains(PlainFileErrorText(c.Error))) << LastBox().toStdString();
        }
    }
    EXPECT_EQ(CompressReadAll(Dir.File("old.zip")), "the archive of yesterday");
    EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("map.kmd"), QStringLiteral("old.zip")}));
}

TEST_F(CompressTest, SingleEntriesAreExtractedBesideTheArchiveOrByName)
{
    WriteAll(Dir.File("src/dem.asc"), "ncols 2");
    WriteAll(Dir.File("src/other.txt"), "other");
    QDir().mkpath(Dir.File("in"));
    ASSERT_TRUE(Compress::CompressDirectoryToZip(Dir.File("src"), Dir.File("in/dem.zip")));
    QString written;
    ASSERT_TRUE(Compress::ExtractSingleZipFile(Dir.File("in/dem.zip"), written));
    EXPECT_EQ(written, Dir.File("in/dem.asc"));
    EXPECT_EQ(CompressReadAll(written), "ncols 2");

    QString name = QStringLiteral("other.txt");
    ASSERT_TRUE(Compress::ExtractSingleFile(Dir.File("in/dem.zip"), Dir.File("out"), name));
    EXPECT_EQ(CompressReadAll(Dir.File("out/other.txt")), "other");
    EXPECT_FALSE(QFileInfo::exists(Dir.File("out/dem.asc")));
    name = QStringLiteral("absent.txt");
    EXPECT_FALSE(Compress::ExtractSingleFile(Dir.File("in/dem.zip"), Dir.File("out"), name));
    EXPECT_TRUE(LastBox().contains(QStringLiteral("Compress.ExtractSingleFile\r\nZip filename: '")));

    // A text file that calls itself an archive.
    WriteAll(Dir.File("fake.zip"), "no archive");
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(Compress::ExtractZipFile(Dir.File("fake.zip"), Dir.File("never")));
    EXPECT_TRUE(LastBox().contains(QStringLiteral("fake.zip")) && LastBox().contains(QStringLiteral("not a ZIP archive")))
        << LastBox().toStdString();
    EXPECT_FALSE(LastBox().contains(QStringLiteral("Compress.")));
    EXPECT_FALSE(QFileInfo::exists(Dir.File("never")));
    name.clear();
    EXPECT_FALSE(Compress::ExtractSingleFile(Dir.File("fake.zip"), Dir.File("never"), name));
    EXPECT_TRUE(LastBox().contains(QStringLiteral("not a ZIP archive"))) << LastBox().toStdString();
}

// Archives made by python's zipfile with names and links that lead outside
// the folder: refused whole, nothing written anywhere.
TEST_F(CompressTest, HostileArchivesAreRefused)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const char* script = R"(
import sys, zipfile
kind, path = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('fine.txt', 'fine')
    if kind == 'dotdot':
        z.writestr('../escaped.txt', 'evil')
    elif kind == 'deep':
        z.writestr('sub/../../escaped.txt', 'evil')
    elif kind == 'absolute':
        z.writestr(zipfile.ZipInfo('/tmp/zelk-absolute-escaped.txt'), 'evil')
    elif kind == 'symlink':
        info = zipfile.ZipInfo('link')
        info.create_system = 3
        info.external_attr = (0o120777 << 16)
        z.writestr(info, '..')
        z.writestr('link/escaped.txt', 'evil')
)";
    struct Case { const char* Kind; const char* Reason; };
    const Case cases[] = {{"dotdot", "leads outside the folder"},
                          {"deep", "leads outside the folder"},
                          {"absolute", "leads outside the folder"},
                          {"symlink", "is a link or a special file"}};
    for (const Case& c : cases) {
        const char* kind = c.Kind;
        SCOPED_TRACE(kind);
        ZelkTest::ResetBoxes();
        const QString zip = Dir.File(QStringLiteral("%1.zip").arg(QLatin1String(kind)));
        const TTool made = RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script),
                                                         QString::fromLatin1(kind), zip});
        ASSERT_EQ(made.Exit, 0);
        const QString out = Dir.File(QStringLiteral("out/%1").arg(QLatin1String(kind)));
        QDir().mkpath(out);
        EXPECT_FALSE(Compress::ExtractZipFile(zip, out));
        ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
        // The box says which file and why, not which routine.
        const QString box = ZelkTest::ShownBoxes().back().Request.Text;
        EXPECT_TRUE(box.contains(QFileInfo(zip).fileName()) && box.contains(QLatin1String(c.Reason)))
            << box.toStdString();
        EXPECT_FALSE(box.contains(QStringLiteral("Compress.")) || box.contains(QStringLiteral("Internal error")))
            << box.toStdString();
        QString entry;
        EXPECT_FALSE(Compress::ExtractSingleFile(zip, out, entry));
        EXPECT_TRUE(QDir(out).isEmpty()) << QDir(out).entryList().join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(Dir.File("out/escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(Dir.File("escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/zelk-absolute-escaped.txt")));
    }
}

TEST(CompressEntryNames, OnlyNamesInsideTheFolderAreSafe)
{
    struct Case { const char* Name; bool Safe; };
    const Case cases[] = {
        {"a.txt", true}, {"sub/b.txt", true}, {"sub/..x/c", true}, {"", false}, {"/etc/passwd", false},
        {"..", false}, {"../a", false}, {"a/../../b", false}, {"a\\..\\b", false}, {"C:/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compress::IsSafeEntryName(QString::fromLatin1(c.Name)), c.Safe) << c.Name;
}

}

namespace {

// zlib (or gzip) of n zero bytes, made in pieces: a few KB for many MB.
QByteArray ZerosPacked(qint64 n, int windowBits = 15)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::vector<char> zeros(size_t(1) << 20, 0);
    std::vector<char> out(size_t(1) << 16);
    QByteArray packed;
    qint64 left = n;
    int r = Z_OK;
    do {
        if (z.avail_in == 0 && left > 0) {
            const qint64 piece = std::min<qint64>(left, qint64(zeros.size()));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            z.avail_in = uInt(piece);
            left -= piece;
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        r = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        packed.append(out.data(), qsizetype(out.size() - z.avail_out));
    } while (r != Z_STREAM_END);
    deflateEnd(&z);
    return packed;
}

// The ceiling every expansion is held to while a test runs, put back after.
struct TCeiling {
    explicit TCeiling(int64_t bytes) : Saved(Compress::ExpansionCeiling) { Compress::ExpansionCeiling = bytes; }
    ~TCeiling() { Compress::ExpansionCeiling = Saved; }
    int64_t Saved;
};

// Patches the uncompressed size of a one-entry archive's local and central
// headers: the archive now declares an entry of size bytes.
void DeclareEntrySize(QByteArray& zip, uint32_t size)
{
    const qsizetype local = zip.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GE(local, 0);
    ASSERT_GT(central, local);
    for (const qsizetype at : {local + 22, central + 24})
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((size >> (8 * i)) & 0xFF);
}

}  // namespace

// Bombs made of a few bytes: every decompressing service stops at its bound
// before the memory or the disk is taken, and the box names the file, the
// size and the limit.
TEST_F(CompressTest, ExpansionsStopAtTheirBound)
{
    const TCeiling ceiling(4 << 20);
    const QByteArray zeros = ZerosPacked(64 << 20);
    ASSERT_LT(zeros.size(), 200 << 10);
    WriteAll(Dir.File("zeros.z"), zeros);

    // A stream just inside the bound comes back whole.
    QByteArray out;
    EXPECT_TRUE(Compress::InflateBounded(ZerosPacked(4 << 20), out, {4 << 20, Compress::TBoundKind::Content}, QStringLiteral("inside")));
    EXPECT_EQ(out.size(), 4 << 20);
    // One byte past it is refused, with nothing kept.
    try {
        Compress::InflateBounded(ZerosPacked((4 << 20) + 1), out, {4 << 20, Compress::TBoundKind::Content}, QStringLiteral("outside.ai"));
        ADD_FAILURE() << "no bound";
    } catch (const Compress::TTooLarge& e) {
        EXPECT_TRUE(e.Text.contains(QStringLiteral("outside.ai")) && e.Text.contains(QStringLiteral("4.0 MB")))
            << e.Text.toStdString();
        EXPECT_TRUE(out.isEmpty());
    }
    // gzip is bounded the same way.
    EXPECT_THROW(Compress::InflateBounded(ZerosPacked(64 << 20, 31), out, {4 << 20, Compress::TBoundKind::Memory}, QString(), 31),
                 Compress::TTooLarge);

    // A zlib file into a stream.
    {
        QBuffer dest;
        dest.open(QIODevice::WriteOnly);
        EXPECT_FALSE(Compress::DecompressZipFileToStream(Dir.File("zeros.z"), dest));
        EXPECT_LE(dest.size(), 4 << 20);
        EXPECT_TRUE(LastBox().contains(QStringLiteral("zeros.z")) && LastBox().contains(QStringLiteral("limit")))
            << LastBox().toStdString();
    }

    // An archive whose one entry is 64 MB of zeros, and the same archive
    // declaring 2 GiB: neither is written out.
    WriteAll(Dir.File("src/big.xyz"), QByteArray(64 << 20, '\0'));
    ASSERT_TRUE(Compress::CompressFileToZip(Dir.File("src/big.xyz"), Dir.File("big.zip")));
    QByteArray declared = CompressReadAll(Dir.File("big.zip"));
    DeclareEntrySize(declared, 0x80000000u);
    WriteAll(Dir.File("declared.zip"), declared);
    for (const char* zip : {"big.zip", "declared.zip"}) {
        SCOPED_TRACE(zip);
        ZelkTest::ResetBoxes();
        const QString out = Dir.File(QStringLiteral("out-%1").arg(QLatin1String(zip)));
        QString entry;
        EXPECT_FALSE(Compress::ExtractSingleFile(Dir.File(zip), out, entry));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/big.xyz")));
        EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(LastBox().contains(QLatin1String(zip)) && LastBox().contains(QStringLiteral("big.xyz")) &&
                    LastBox().contains(QStringLiteral("the limit is 4.0 MB")))
            << LastBox().toStdString();
        EXPECT_FALSE(LastBox().contains(QStringLiteral("Compress.")));
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(Compress::ExtractZipFile(Dir.File(zip), out));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/big.xyz")));
    }
    // The declared size itself is shown.
    EXPECT_TRUE(LastBox().contains(QStringLiteral("2.0 GB"))) << LastBox().toStdString();
}

// The bound follows the packed size, the ceiling and the free memory.
TEST(CompressLimits, BoundsFollowThePackedSizeAndTheCeiling)
{
    const int64_t saved = Compress::ExpansionCeiling;
    Compress::ExpansionCeiling = 0;
    EXPECT_GT(Compress::MemoryLimit(), 0);
    EXPECT_EQ(Compress::StreamLimit(1000), std::min(Compress::MemoryLimit(), Compress::RatioFloor));
    const int64_t big = int64_t(10) << 20;
    EXPECT_EQ(Compress::StreamLimit(big), std::min(Compress::MemoryLimit(), big * Compress::MaxRatio));
    Compress::ExpansionCeiling = 1 << 20;
    EXPECT_EQ(Compress::MemoryLimit(), 1 << 20);
    EXPECT_EQ(Compress::DiskLimit(QDir::tempPath()), 1 << 20);
    EXPECT_EQ(Compress::StreamLimit(big), 1 << 20);
    Compress::ExpansionCeiling = saved;
}

// An entry that holds more than it declares is refused the moment it passes
// its declared size (not at the disk's or the ratio's bound): one byte past
// it is refused, the declared size itself is unpacked; nothing is left
// behind for the refused one.
TEST_F(CompressTest, AnEntryIsRefusedOnceItPassesItsDeclaredSize)
{
    WriteAll(Dir.File("src/e.xyz"), QByteArray(8 << 20, '\0'));
    ASSERT_TRUE(Compress::CompressFileToZip(Dir.File("src/e.xyz"), Dir.File("e.zip")));
    const QByteArray honest = CompressReadAll(Dir.File("e.zip"));
    struct TCase { const char* Name; uint32_t Declared; bool Unpacked; };
    for (const TCase c : {TCase{"honest.zip", 8u << 20, true}, TCase{"lying.zip", (8u << 20) - 1, false},
                          TCase{"tiny.zip", 1024u, false}}) {
        SCOPED_TRACE(c.Name);
        QByteArray zip = honest;
        DeclareEntrySize(zip, c.Declared);
        WriteAll(Dir.File(c.Name), zip);
        const QString out = Dir.File(QStringLiteral("out-%1").arg(QLatin1String(c.Name)));
        ZelkTest::ResetBoxes();
        QString entry;
        EXPECT_EQ(Compress::ExtractSingleFile(Dir.File(c.Name), out, entry), c.Unpacked);
        EXPECT_EQ(QFileInfo(out + QStringLiteral("/e.xyz")).size(), c.Unpacked ? 8 << 20 : 0);
        if (c.Unpacked) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
            continue;
        }
        EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        // The archive library may tell the excess first, in its own words.
        EXPECT_TRUE(LastBox().contains(QLatin1String(c.Name)) && LastBox().contains(QStringLiteral("damaged")))
            << LastBox().toStdString();
        if (c.Declared == 1024u) {
            EXPECT_TRUE(LastBox().contains(QStringLiteral("says its entry \"e.xyz\" holds 1 KB, but it holds more")))
                << LastBox().toStdString();
        }
        EXPECT_FALSE(LastBox().contains(QStringLiteral("Compress.")));
    }
}

// The buffer of a stream inflated to its bound has not grown past it, and
// the refusal names the bound that applied: the ratio to the packed size only
// where it was the tighter.
TEST_F(CompressTest, TheBufferStaysInsideItsBoundAndTheTextNamesIt)
{
    const int64_t bound = (3 << 20) + 12345;   // not a power of two, which doubling would pass
    QByteArray out;
    ASSERT_TRUE(Compress::InflateBounded(ZerosPacked(bound), out, {bound, Compress::TBoundKind::Content}, QString()));
    EXPECT_EQ(out.size(), bound);
    EXPECT_LE(out.capacity(), bound);
    // Refused at a bound of 48 MB, the stream took no more than its bound
    // (and the small blocks of the inflation) before it was stopped: a buffer
    // copied as it grows would hold 32 + 48 MB at once. The margin leaves room
    // for the pages a busy machine makes the process fault in again meanwhile
    // (56.5 MB was seen with every test program running at once; a copying
    // buffer measured 66 MB).
    if (!ZelkTest::Sanitized()) {
        const QByteArray bomb = ZerosPacked(int64_t(256) << 20);
        const int64_t growth = ZelkTest::PeakGrowth([&] {
            QByteArray to;
            try {
                Compress::InflateBounded(bomb, to, {int64_t(48) << 20, Compress::TBoundKind::Content}, QString());
            } catch (const Compress::TTooLarge&) {
            }
        });
        EXPECT_GE(growth, int64_t(40) << 20);   // the measure sees the buffer
        EXPECT_LT(growth, int64_t(64) << 20);
    }
    struct TCase { Compress::TBoundKind Kind; const char* Why; };
    for (const TCase c : {TCase{Compress::TBoundKind::Content, "(the most one drawing's content may hold)"},
                          TCase{Compress::TBoundKind::Memory, "(the memory the system can still give)"},
                          TCase{Compress::TBoundKind::Ratio, "(100 times the packed size)"}}) {
        const QString text = Compress::TooLargeText(QStringLiteral("a.ai"), -1, {1 << 20, c.Kind});
        EXPECT_TRUE(text.contains(QLatin1String(c.Why))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("times the packed size")), c.Kind == Compress::TBoundKind::Ratio);
    }
    // Without a ceiling a small stream's bound is the floor of the ratio, a
    // content's is the content bound, whatever the file's size.
    const TCeiling none(0);
    if (Compress::MemoryLimit() > Compress::MaxContent) {
        EXPECT_EQ(Compress::ContentBound().Kind, Compress::TBoundKind::Content);
        EXPECT_EQ(Compress::ContentBound().Bytes, int64_t(256) << 20);
    }
    // Past 25.6 MB packed a content may hold ten times its packed bytes.
    struct TContent { int64_t Packed; int64_t Bound; };
    for (const TContent c : {TContent{0, 268435456}, TContent{26843545, 268435456}, TContent{26843546, 268435460},
                             TContent{106186960, 1061869600}}) {
        SCOPED_TRACE(c.Packed);
        if (Compress::MemoryLimit() <= c.Bound)
            continue;
        EXPECT_EQ(Compress::ContentBound(c.Packed).Bytes, c.Bound);
        EXPECT_EQ(Compress::ContentBound(c.Packed).Kind, Compress::TBoundKind::Content);
    }
    EXPECT_EQ(Compress::ContentBound(INT64_MAX).Bytes, Compress::MemoryLimit());
    const TCeiling low(1 << 20);
    EXPECT_EQ(Compress::ContentBound(26843546).Bytes, 1 << 20);
    EXPECT_EQ(Compress::StreamBound(1000).Kind, Compress::TBoundKind::Memory);
    EXPECT_EQ(Compress::ContentBound().Bytes, 1 << 20);
}

// The entries of an archive are bound together, by what they declare,
// before any is written: three entries of 2 MB unpack within 6 MB, and
// are refused whole one byte below.
TEST_F(CompressTest, AnArchiveIsBoundByWhatItsEntriesDeclareTogether)
{
    for (const char* name : {"src3/a.xyz", "src3/b.xyz", "src3/c.xyz"})
        WriteAll(Dir.File(name), QByteArray(2 << 20, '\0'));
    ASSERT_TRUE(Compress::CompressDirectoryToZip(Dir.File("src3"), Dir.File("three.zip")));
    struct TCase { int64_t Ceiling; bool Unpacked; };
    for (const TCase c : {TCase{6 << 20, true}, TCase{(6 << 20) - 1, false}}) {
        SCOPED_TRACE(c.Ceiling);
        const TCeiling ceiling(c.Ceiling);
        const QString out = Dir.File(QStringLiteral("out3-%1").arg(c.Ceiling));
        ZelkTest::ResetBoxes();
        EXPECT_EQ(Compress::ExtractZipFile(Dir.File("three.zip"), out), c.Unpacked);
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), c.Unpacked ? 3 : 0);
        if (c.Unpacked)
            continue;
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(LastBox().contains(QStringLiteral("three.zip")) && LastBox().contains(QStringLiteral("would become 6.0 MB")) &&
                    LastBox().contains(QStringLiteral("the limit is 6.0 MB")))
            << LastBox().toStdString();
    }
}

// A stop while an archive unpacks takes away what the unpacking made,
// wherever it comes: the folders and files it made (no half-written entry,
// no temporary file), while a file that was in the folder before stays; no
// box is shown. Without a stop the progress reaches what the entries
// declare together.
TEST_F(CompressTest, AStoppedExtractionLeavesNothingBehind)
{
    WriteAll(Dir.File("src5/a.xyz"), Sample(3 << 20));
    WriteAll(Dir.File("src5/sub/b.xyz"), Sample(2 << 20));
    ASSERT_TRUE(Compress::CompressDirectoryToZip(Dir.File("src5"), Dir.File("five.zip")));
    const auto everything = [](const QString& folder) {
        QStringList names;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(folder).relativeFilePath(it.next());
        names.sort();
        return names;
    };
    struct TCase {
        const char* What;
        int64_t StopAt;   // the first progress at or past this many bytes stops; 0 never
        bool FolderThere;
        bool Single;
    };
    const TCase cases[] = {
        {"first block, new folder", 1, false, false},
        {"inside the second entry, new folder", (3 << 20) + 1, false, false},
        {"inside the second entry, folder with a file", (3 << 20) + 1, true, false},
        {"the one entry, new folders", 1, false, true},
        {"no stop", 0, true, false},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QString out = Dir.File(QStringLiteral("out5-%1").arg(++n)) + (c.Single ? QStringLiteral("/deep") : QString());
        if (c.FolderThere)
            WriteAll(out + QStringLiteral("/keep.txt"), "mine");
        int64_t lastDone = -1, lastTotal = -1;
        const Compress::TProgress progress = [&](int64_t done, int64_t total) {
            EXPECT_GT(done, lastDone);
            lastDone = done;
            lastTotal = total;
            return c.StopAt == 0 || done < c.StopAt;
        };
        ZelkTest::ResetBoxes();
        QString entry = QStringLiteral("sub/b.xyz");
        const bool unpacked = c.Single ? Compress::ExtractSingleFile(Dir.File("five.zip"), out, entry, progress)
                                       : Compress::ExtractZipFile(Dir.File("five.zip"), out, progress);
        EXPECT_EQ(unpacked, c.StopAt == 0);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << LastBox().toStdString();
        EXPECT_EQ(lastTotal, c.Single ? 2 << 20 : 5 << 20);
        if (c.StopAt == 0) {
            EXPECT_EQ(lastDone, 5 << 20);
            EXPECT_EQ(everything(out), QStringList({"a.xyz", "keep.txt", "sub", "sub/b.xyz"}));
        } else if (c.FolderThere) {
            EXPECT_EQ(everything(out), QStringList{"keep.txt"});
        } else {
            EXPECT_FALSE(QFileInfo::exists(c.Single ? QFileInfo(out).path() : out));
        }
    }
}
