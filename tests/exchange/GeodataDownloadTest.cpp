// GeodataDownloadTest.cpp — downloads of the geodata chain as hostile input:
// names from addresses, the hosts of the settings, size caps and time-outs,
// and archives that try to write outside their folder or to fill the disk.
#include <gtest/gtest.h>

#include <QDirIterator>

#include "exchange/GeodataDownload.h"
#include "exchange/GeodataFixture.h"

using namespace GeodataTest;
using namespace GeodataProcessingData;

namespace {

// Tests may change Servers() and Hooks() freely, because the base fixture saves both in SetUp and
// puts them back in TearDown. Each test starts with the local Server as geodata host, a time-out
// of 1500 ms and no abort hook. TearDown also fails a test that leaves a new folder named
// _ImportWizard behind, so scratch folders have to be removed in the test itself.
class GeodataDownload_ : public TGeodataFixture {};

TEST_F(GeodataDownload_, TheLastPathPartBecomesAPlainName) {
    struct Case { const char* url; const char* name; };
    // An empty name means that the address gives no usable file name. Percent escapes count as the
    // characters they stand for, so "x%2Fy.zip" is cut at the decoded slash to "y.zip", and
    // "%2e%2e" is refused just like "..". A backslash separates parts as a slash does, and query
    // and fragment are dropped first.
    const Case cases[] = {
        {"https://h/geodata/CH/tile_2681-1247_.zip", "tile_2681-1247_.zip"},
        {"https://h/a/b.zip?x=1#f", "b.zip"},
        {"https://h/a/%2e%2e", ""},
        {"https://h/a/..", ""},
        {"https://h/a/", ""},
        {"https://h/a/x%2Fy.zip", "y.zip"},
        {"https://h/a/x%5Cy.zip", "y.zip"},
        {"https://h/a\\b\\c.zip", "c.zip"},
        {"https://h/a/x%0Ay.zip", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(SafeBaseNameOfUrl(QString::fromLatin1(c.url)), QString::fromLatin1(c.name));
    }
}

TEST_F(GeodataDownload_, OnlyAddressesOnAHostOfTheSettingsAreTaken) {
    Servers().GeodataServer = QStringLiteral("https://geo.example:8443");
    // The fixture had set this to the local server; emptied, it leaves geo.example as the host
    // under test.
    Servers().FederalServer = QString();
    struct Case { const char* url; bool taken; };
    const Case cases[] = {
        {"https://geo.example:8443/x.zip", true},
        {"https://GEO.example:8443/x.zip", true},
        {"http://geo.example:8443/x.zip", false},
        {"https://geo.example/x.zip", false},
        {"https://other.example:8443/x.zip", false},
        {"https://user@geo.example:8443/x.zip", false},
        {"ftp://geo.example:8443/x.zip", false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsUrlOfConfiguredHost(QString::fromLatin1(c.url)), c.taken);
    }
    // With the setting empty, the very address taken in the first case is refused: an empty
    // setting must match nothing rather than everything.
    Servers().GeodataServer = QString();
    EXPECT_FALSE(IsUrlOfConfiguredHost(QStringLiteral("https://geo.example:8443/x.zip")));
}

TEST_F(GeodataDownload_, FailedRequestsNameHostReasonAndAddress) {
    // The body of /big has 1536 * 1024 = 1,572,864 bytes, half as much again as the limit of 1 MB.
    Servers().MaxDownloadMb = 1;
    Serve("/big", QByteArray(1536 * 1024, 'x'));
    Server.Routes["/stall"] = ZelkTest::TFakeResponse::Ok("late");
    // This route has no answer in time, so the request runs into the fixture's 1500 ms.
    Server.Routes["/stall"].Mode = ZelkTest::TFakeResponse::StallHead;
    Server.Routes["/drop"] = ZelkTest::TFakeResponse::Ok("");
    Server.Routes["/drop"].Mode = ZelkTest::TFakeResponse::Drop;
    // An empty reason is contained in every string, so /drop checks only that host and address are
    // reported.
    struct Case { const char* path; const char* reason; };
    const Case cases[] = {
        {"/missing", "status 404"},
        {"/big", "larger than the limit"},
        {"/stall", "timed out"},
        {"/drop", ""},
    };
    ZelkTest::TTempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Reports pile up over the cases, so each case counts from here. Exactly one more report
        // also proves that last() below belongs to this request.
        const qsizetype before = RunReports().size();
        EXPECT_FALSE(GeodataDownload::DownloadToFile(Url(c.path), folder.File(QStringLiteral("f"))));
        ASSERT_EQ(RunReports().size(), before + 1);
        const QString report = RunReports().last();
        EXPECT_TRUE(report.contains(QStringLiteral("127.0.0.1"))) << report.toStdString();
        EXPECT_TRUE(report.contains(Url(c.path))) << report.toStdString();
        EXPECT_TRUE(report.contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive)) << report.toStdString();
    }
    // Escape (the abort hook) ends a request that would wait for its time-out.
    Servers().TimeoutMs = 60000;
    // The hook is set only after the loop, as it would abort the earlier requests too. With the
    // time-out raised to a minute, the word "aborted" can only come from the hook.
    Hooks().Aborted = [] { return true; };
    EXPECT_FALSE(GeodataDownload::DownloadToFile(Url("/stall"), folder.File(QStringLiteral("f"))));
    EXPECT_TRUE(RunReports().last().contains(QStringLiteral("aborted")));
}

// Python's zipfile writes what a hostile server could send.
TEST_F(GeodataDownload_, HostileArchivesWriteNothingOutsideTheScratchFolder) {
    ZelkTest::TTempFolder work;
    const QString outside = work.File(QStringLiteral("outside"));
    // The folder has to exist, since two of the archives aim at it. If it were missing, a write
    // into it could fail for that reason alone and the check for emptiness would prove nothing.
    QDir().mkpath(outside);
    bool made = false;
    // Four archives are made. In dotdot.zip a harmless entry comes before "../x", so ok.txt may
    // already be unpacked when the bad entry is met. In symlink.zip the mode 0o120777 in the upper
    // 16 bits marks the first entry as a symbolic link to "outside", and "link/y" would then be
    // written through it. In bomb.zip 1024 blocks of 1 MiB of zeros unpack to 1 GiB from a small
    // file.
    RunPython(QStringLiteral(
                  "import sys, zipfile, os\n"
                  "d = sys.argv[1]\n"
                  "def z(name, entries):\n"
                  "    with zipfile.ZipFile(os.path.join(d, name), 'w', zipfile.ZIP_DEFLATED) as f:\n"
                  "        for n, data in entries: f.writestr(n, data)\n"
                  "z('dotdot.zip', [('ok.txt', 'a'), ('../x', 'evil')])\n"
                  "z('absolute.zip', [(os.path.join(d, 'outside', 'abs'), 'evil')])\n"
                  "i = zipfile.ZipInfo('link')\n"
                  "i.external_attr = (0o120777 << 16)\n"
                  "with zipfile.ZipFile(os.path.join(d, 'symlink.zip'), 'w') as f:\n"
                  "    f.writestr(i, os.path.join(d, 'outside'))\n"
                  "    f.writestr('link/y', 'evil')\n"
                  "with zipfile.ZipFile(os.path.join(d, 'bomb.zip'), 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as f:\n"
                  "    with f.open('zeros', 'w', force_zip64=True) as e:\n"
                  "        block = bytes(1 << 20)\n"
                  "        for _ in range(1024): e.write(block)\n"),
              {work.Path()}, &made);
    if (!made)
        GTEST_SKIP() << "python3 could not write the archives";
    // The limit is far below the 1 GiB of bomb.zip but far above the few bytes in the other three,
    // which must therefore fail for their entries and not for their size.
    Servers().MaxExtractedMb = 4;
    for (const char* name : {"dotdot.zip", "absolute.zip", "symlink.zip", "bomb.zip"}) {
        SCOPED_TRACE(name);
        // A new folder for each archive keeps the remains of one from being blamed on the next.
        const QString scratch = GeodataDownload::NewPrivateFolder(QStringLiteral("_ImportWizard"));
        ASSERT_FALSE(scratch.isEmpty());
        const qsizetype before = RunReports().size();
        EXPECT_FALSE(GeodataDownload::ExtractArchive(work.File(QString::fromLatin1(name)), scratch));
        EXPECT_EQ(RunReports().size(), before + 1);
        EXPECT_TRUE(RunReports().last().contains(QString::fromLatin1(name)));
        // Nothing stays to be imported, nothing lies beside the archives.
        QDirIterator in(scratch, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        // The message calls next() only when the check fails, and then there is a file to name.
        EXPECT_FALSE(in.hasNext()) << in.next().toStdString();
        EXPECT_TRUE(QDir(outside).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(work.File(QStringLiteral("x"))));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(scratch).absolutePath() + QStringLiteral("/x")));
        // ExtractArchive leaves the folder to its caller; without this TearDown would report it as
        // left over.
        GeodataDownload::RemoveFolder(scratch);
    }
}

TEST_F(GeodataDownload_, RunFoldersArePrivateAndNumbered) {
    const QString a = GeodataDownload::NewPrivateFolder(QStringLiteral("_DownloadGeodata"));
    // The second folder is asked for while the first still exists, so the name has to move on to
    // another number.
    const QString b = GeodataDownload::NewPrivateFolder(QStringLiteral("_DownloadGeodata"));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(QDir(Platform::TempFolder()).absolutePath() + QStringLiteral("/_DownloadGeodata")));
    // The exact number holds only if the temp folder had no such folders before; otherwise it is
    // enough that the second name sorts after the first.
    EXPECT_TRUE(b.endsWith(QStringLiteral("_DownloadGeodata0001/")) || b > a);
    // The path ends in a slash, which is cut off so that QFileInfo looks at the folder by its
    // name.
    EXPECT_EQ(QFileInfo(a.chopped(1)).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    GeodataDownload::RemoveFolder(a);
    GeodataDownload::RemoveFolder(b);
}

}  // namespace

namespace {

TEST_F(GeodataDownload_, IndexFilesAreReadPlainOrFromTheirZipsOneMember) {
    ZelkTest::TTempFolder work;
    const QString plain = work.File(QStringLiteral("index.txt"));
    // The three bytes EF BB BF are the UTF-8 byte order mark, which must not appear in the text
    // that comes back; C3 A4 is "ä" in UTF-8.
    Write(plain, "\xEF\xBB\xBFline_2681-1247_\nzweite Zeile \xC3\xA4\n");
    EXPECT_EQ(GetIndexFile(plain), QStringLiteral("line_2681-1247_\nzweite Zeile ä\n"));
    const QString zip = work.File(QStringLiteral("index.zip"));
    // The member is named differently from the archive, so it cannot be found by deriving its name
    // from "index.zip".
    ASSERT_TRUE(MakeZip(zip, {{QStringLiteral("swissALTI3D.txt"), plain}}));
    // The list is taken after the zip is made and just before it is read, so a difference
    // afterwards comes from the reading.
    const QStringList before = QDir(Platform::TempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(GetIndexFile(zip), QStringLiteral("line_2681-1247_\nzweite Zeile ä\n"));
    // The extracted copy is gone again.
    EXPECT_EQ(QDir(Platform::TempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(GetIndexFile(work.File(QStringLiteral("missing.txt"))).isEmpty());
}

}  // namespace
