#include <gtest/gtest.h>

#include <cerrno>

#include <QBuffer>
#include <QDir>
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
    p.waitForFinished(60000);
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
    EXPECT_TRUE(LastBox().contains(QStringLiteral("Compress.ExtractZipFile.InvalidZipFile\r\nFilename: '")));
    EXPECT_FALSE(QFileInfo::exists(Dir.File("never")));
    name.clear();
    EXPECT_FALSE(Compress::ExtractSingleFile(Dir.File("fake.zip"), Dir.File("never"), name));
    EXPECT_TRUE(LastBox().contains(QStringLiteral("Compress.ExtractSingleFile.InvalidZipFile")));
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
    for (const char* kind : {"dotdot", "deep", "absolute", "symlink"}) {
        SCOPED_TRACE(kind);
        ZelkTest::ResetBoxes();
        const QString zip = Dir.File(QStringLiteral("%1.zip").arg(QLatin1String(kind)));
        const TTool made = RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script),
                                                         QString::fromLatin1(kind), zip});
        ASSERT_EQ(made.Exit, 0);
        const QString out = Dir.File(QStringLiteral("out/%1").arg(QLatin1String(kind)));
        QDir().mkpath(out);
        EXPECT_FALSE(Compress::ExtractZipFile(zip, out));
        EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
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
