// The LAS reader: byte-built files of every version, their centimetres,
// returns and classes, the refusal of damaged files, the header alone, and
// the unpacking of LAZ files through an outside program and of RAR archives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "support/TestSupport.h"
#include "settings/Settings.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "terrain/DemLasSys.h"
#include "terrain/LasFileBytes.h"

using ZelkTest::TLasTestFile;
using ZelkTest::TLasTestPoint;

namespace {

// Reading adds to one shared result, which LasData() hands out, so each test starts from an empty
// one and leaves an empty one. Without the reset, points, headers and counts of an earlier test
// would add to the next one's.
class LasReading : public ::testing::Test {
protected:
    void SetUp() override { DemLasSys::ResetLasData(); }
    void TearDown() override { DemLasSys::ResetLasData(); }
    QString File(const char* name) const { return Folder.File(QString::fromLatin1(name)); }
    ZelkTest::TTempFolder Folder;
};

// A projected tile around 600 km / 200 km with points at the given raw values.
TLasTestFile ProjectedTile(uint8_t minor, uint8_t format, std::vector<TLasTestPoint> points)
{
    // The extent is part of what is tested: the reader drops a point that lies outside it. At a
    // scale of 0.01, raw x 60012345 is 600123.45 m and lies inside 600000 to 601000, so a test
    // that moves its points must move these limits too.
    TLasTestFile f;
    f.Minor = minor;
    f.Format = format;
    f.XMin = 600000;
    f.XMax = 601000;
    f.YMin = 200000;
    f.YMax = 201000;
    f.Points = std::move(points);
    return f;
}

}

TEST_F(LasReading, RecordsGiveTheirCentimetresReturnsAndClasses)
{
    // Each file that is read through holds one point, so first, last and kept are 0 or 1. A row
    // with a null fault and kept 0 is a file read without complaint whose point was left out.
    struct Case {
        const char* what;
        TLasTestFile file;
        DemLasSys::TReadOptions options;
        const char* fault;   // start of the refusal, or null
        int32_t x, y, z;
        uint8_t ret, returns, cls;
        uint32_t first, last, kept;
    };
    // The flag byte 0x09 is 00 001 001 in the older formats: the low three bits give return 1, the
    // next three give 1 return in all. The class 2 comes next; the last value is the class byte of
    // formats 6 and up.
    TLasTestPoint plain{60012345, 20054321, 41230, 77, 0x09, 0x02, 0};
    // Only x gets the finer scale: raw 500 times 0.001 is 0.5 m, or 50 cm. The x limits shrink to
    // 0 and 1 because the point would otherwise lie outside the header's extent and be dropped.
    TLasTestFile milli = ProjectedTile(2, 1, {{500, 20000000, 1000, 0, 0x09, 2, 0}});
    milli.Scale[0] = 0.001;
    milli.XMin = 0;
    milli.XMax = 1;
    // A format 3 record has 34 bytes of its own; a file may declare longer ones, and the fields in
    // front must still be found.
    TLasTestFile extraBytes = ProjectedTile(3, 3, {plain});
    extraBytes.RecordLength = 34 + 6;
    // Raw 43210000 is 432100 m, and the offset makes it 25432100 m. That is 2543210000 cm, above
    // the int32_t limit of 2147483647; without the leading 25 the result is 43210000 cm, which
    // fits.
    TLasTestFile gk25 = ProjectedTile(2, 1, {{43210000, 20000000, 1000, 0, 0x09, 2, 0}});
    gk25.Offset[0] = 25000000;
    gk25.XMin = 25432000;
    gk25.XMax = 25433000;
    DemLasSys::TReadOptions gk25Options;
    gk25Options.TargetGridKey = 6012;   // ETRS89 / GK25FIN
    // Format 1 needs 28 bytes, so 20 cannot hold its fields and the file is refused before a point
    // is read from it.
    TLasTestFile shortRecord = ProjectedTile(2, 1, {plain});
    shortRecord.RecordLength = 20;
    // Damage at the end costs the whole file: the complete records in front of the cut are not
    // kept either.
    TLasTestFile truncated = ProjectedTile(2, 1, {plain, plain, plain});
    truncated.Cut = 5;
    // 2 to the power of 32 is one more than a 32-bit count can hold. Cut down to 32 bits it would
    // become 0, and the file would pass for an empty one.
    TLasTestFile huge = ProjectedTile(4, 6, {plain});
    huge.Count = int64_t(1) << 32;
    // The largest count that still fits 32 bits passes the test for too many points, so the
    // comparison with the file's length has to catch it. At 30 bytes a record this is about 129
    // GB, a product that needs 64-bit arithmetic.
    TLasTestFile overCounted = ProjectedTile(4, 6, {plain});
    overCounted.Count = 0xFFFFFFFFll;
    TLasTestFile notLas = ProjectedTile(2, 1, {plain});
    notLas.Signature = "LASX";
    // Raw 70000000 is 700000 m, east of the limit of 601000. Such a point is skipped in silence
    // and is no reason to refuse the file.
    TLasTestFile outside = ProjectedTile(2, 1, {{70000000, 20054321, 100, 0, 0x09, 2, 0}});
    // MGA zone 59 without offsets into zone 58: the zero offsets stay zero, the
    // point lands where cs2cs puts EPSG 7859's 500123.45 / 5000543.21 in 7858.
    TLasTestFile mga59 = ProjectedTile(2, 1, {{50012345, 500054321, 1000, 0, 0x09, 2, 0}});
    // The header's limits are in the source grid, so they enclose 500123.45 / 5000543.21 and not
    // the transformed position.
    mga59.XMin = 500000;
    mga59.XMax = 501000;
    mga59.YMin = 5000000;
    mga59.YMax = 5001000;
    DemLasSys::TReadOptions mgaOptions;
    mgaOptions.Transform = true;
    mgaOptions.SourceGridKey = 20026;   // GDA2020 / MGA zone 59
    mgaOptions.TargetGridKey = 20025;   // GDA2020 / MGA zone 58
    // These options are tried on the plain point with z 41230, and x and y stay as they are. Feet
    // give 41230 * 0.3048 = 12566.9, rounded to 12567; millimetres give 41.23, rounded to 41; the
    // shift adds 1000 cm.
    DemLasSys::TReadOptions feet, mm, shift, extentAll, extentOneZero, extentAway;
    feet.ConvertFeetToMetres = true;
    mm.ConvertMillimetresToMetres = true;
    shift.ShiftBelowSeaLevel = true;
    // The values run x1, y1, x2, y2 in metres, and this box holds the plain point at 600123.45 /
    // 200543.21.
    extentAll.Extent = {600100, 200500, 600200, 200600};
    // The point lies outside this box as well, but the 0 in it switches the filter off and the
    // point stays. The next box has the same upper limits and no zero, and there the point is
    // dropped.
    extentOneZero.Extent = {0, 200000, 600050, 200100};
    extentAway.Extent = {600000, 200000, 600050, 200100};
    // Return 1 of 1 counts as first and as last. 0x12 is 00 010 010, return 2 of 2, so last only.
    // Format 6 has four bits for each number: 0x23 is return 3 of 2, which is neither, since a
    // last return must equal the number of returns. In 0xE7 only the low five bits, 00111, are the
    // class 7.
    const Case cases[] = {
        {"1.2 format 1, scale 0.01", ProjectedTile(2, 1, {plain}), {}, nullptr, 60012345, 20054321, 41230, 1, 1, 2, 1, 1, 1},
        {"scale 0.001: raw 500 is 50 cm", milli, {}, nullptr, 50, 20000000, 1000, 1, 1, 2, 1, 1, 1},
        {"1.3 format 3 with extra bytes", extraBytes, {}, nullptr, 60012345, 20054321, 41230, 1, 1, 2, 1, 1, 1},
        {"1.4 format 6, class byte 40 is 18", ProjectedTile(4, 6, {{60012345, 20054321, 41230, 5, 0x11, 0, 40}}), {},
         nullptr, 60012345, 20054321, 41230, 1, 1, 18, 1, 1, 1},
        {"1.4 format 10", ProjectedTile(4, 10, {{60012345, 20054321, 41230, 5, 0x11, 0, 9}}), {}, nullptr, 60012345,
         20054321, 41230, 1, 1, 9, 1, 1, 1},
        {"format 1 class bits 7", ProjectedTile(2, 1, {{60012345, 20054321, 41230, 5, 0x09, 0xE7, 0}}), {}, nullptr,
         60012345, 20054321, 41230, 1, 1, 7, 1, 1, 1},
        {"00010010: return 2 of 2, last only", ProjectedTile(2, 1, {{60012345, 20054321, 41230, 5, 0x12, 2, 0}}), {},
         nullptr, 60012345, 20054321, 41230, 2, 2, 2, 0, 1, 1},
        {"0x23 in format 6: 3 of 2, neither", ProjectedTile(4, 6, {{60012345, 20054321, 41230, 5, 0x23, 0, 2}}), {},
         nullptr, 60012345, 20054321, 41230, 3, 2, 2, 0, 0, 1},
        {"GK25FIN drops the zone digits", gk25, gk25Options, nullptr, 43210000, 20000000, 1000, 1, 1, 2, 1, 1, 1},
        {"MGA 59 without offsets into MGA 58", mga59, mgaOptions, nullptr, 97178690, 498299374, 1000, 1, 1, 2, 1, 1, 1},
        {"feet", ProjectedTile(2, 1, {plain}), feet, nullptr, 60012345, 20054321, 12567, 1, 1, 2, 1, 1, 1},
        {"millimetres", ProjectedTile(2, 1, {plain}), mm, nullptr, 60012345, 20054321, 41, 1, 1, 2, 1, 1, 1},
        {"shift adds 10 m", ProjectedTile(2, 1, {plain}), shift, nullptr, 60012345, 20054321, 42230, 1, 1, 2, 1, 1, 1},
        {"extent keeps its points", ProjectedTile(2, 1, {plain}), extentAll, nullptr, 60012345, 20054321, 41230, 1, 1, 2,
         1, 1, 1},
        {"extent with a zero is ignored", ProjectedTile(2, 1, {plain}), extentOneZero, nullptr, 60012345, 20054321, 41230,
         1, 1, 2, 1, 1, 1},
        {"extent drops the rest", ProjectedTile(2, 1, {plain}), extentAway, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"outside the header's extent", outside, {}, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"record shorter than its format", shortRecord, {}, "its point records of 20 bytes", 0, 0, 0, 0, 0,
         0, 0, 0, 0},
        {"data past the end", truncated, {}, "the points its header declares reach past", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"1.4 count above 32 bits", huge, {}, "it declares more than", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"1.4 count past the file", overCounted, {}, "the points its header declares reach past", 0, 0, 0, 0, 0, 0, 0,
         0, 0},
        {"not a LAS file", notLas, {}, DemLasSys::NoSignature, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one file name and one result, so the result must be emptied here for the
        // counts below to be those of this case alone.
        DemLasSys::ResetLasData();
        ASSERT_TRUE(c.file.Write(File("case.las")));
        const QString fault = DemLasSys::ReadLasFile(File("case.las"), c.options);
        const TLasData& d = LasData();
        // The header is listed even when the file is refused, and also when it has no LAS
        // signature.
        ASSERT_EQ(d.HeaderList.size(), 1u);
        if (c.fault) {
            EXPECT_TRUE(fault.contains(QString::fromLatin1(c.fault))) << fault.toStdString();
            if (fault != QLatin1String(DemLasSys::NoSignature)) {
                // A fault that is shown speaks in words; the key of a file that is no LAS is never shown.
                EXPECT_FALSE(fault.contains(QStringLiteral("DemLasSys."))) << fault.toStdString();
                EXPECT_TRUE(fault.contains(File("case.las"))) << "the file is named";
            }
            EXPECT_EQ(d.PointRecord.size(), 0u);
            continue;
        }
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
        // This must be an ASSERT: the code below takes the first record, and there is none if the
        // count is wrong.
        ASSERT_EQ(d.iImportedPoints, c.kept);
        ASSERT_EQ(d.PointRecord.size(), c.kept);
        EXPECT_EQ(d.iFirstReturn, c.first);
        EXPECT_EQ(d.iLastReturn, c.last);
        if (c.kept == 0)
            continue;
        // The unary plus hands EXPECT_EQ a promoted copy in place of the member, so that narrow
        // fields are compared and printed as numbers and not as characters.
        const TLasPointRecord& p = d.PointRecord[0];
        EXPECT_EQ(+p.x, c.x);
        EXPECT_EQ(+p.y, c.y);
        EXPECT_EQ(+p.z, c.z);
        EXPECT_EQ(+p.ReturnNumber, c.ret);
        EXPECT_EQ(+p.NumberOfReturns, c.returns);
        EXPECT_EQ(+p.Classification, c.cls);
        // The count goes to the class as stored: the file's class byte 40 is counted under 18.
        EXPECT_EQ(d.classificationArray[c.cls], 1u);
        // Reading leaves the height above ground at 0.
        EXPECT_EQ(+p.HeightAboveGound, 0);
    }
}

TEST_F(LasReading, TwoFilesGiveTwoHeadersAndTheSecondPointsAfterTheFirst)
{
    // The two files differ in version and record format, so the second must be read by its own
    // header and not by what the first one set. Nothing is reset between the reads.
    ASSERT_TRUE(ProjectedTile(2, 1, {{60000100, 20000100, 100, 1}, {60000200, 20000200, 200, 2}}).Write(File("a.las")));
    ASSERT_TRUE(ProjectedTile(4, 6, {{60000300, 20000300, 300, 3, 0x11, 0, 5}}).Write(File("b.las")));
    EXPECT_TRUE(DemLasSys::ReadLasFile(File("a.las"), {}).isEmpty());
    EXPECT_TRUE(DemLasSys::ReadLasFile(File("b.las"), {}).isEmpty());
    const TLasData& d = LasData();
    ASSERT_EQ(d.HeaderList.size(), 2u);
    EXPECT_EQ(d.HeaderList[1].VersionMinor, 4);
    ASSERT_EQ(d.iImportedPoints, 3u);
    // Index 2 is the first free place after the two points of a.las.
    EXPECT_EQ(+d.PointRecord[2].x, 60000300);
    EXPECT_EQ(+d.PointRecord[2].Intensity, 3);
    // The points of a.las name no class and get the test point's default, 2.
    EXPECT_EQ(d.classificationArray[2], 2u);
    EXPECT_EQ(d.classificationArray[5], 1u);
}

TEST_F(LasReading, GeographicExtentsAreTransformedIntoTheDocumentsGrid)
{
    const QString cs2cs = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
    if (cs2cs.isEmpty())
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    // 8.3 E 47.5 N in degrees of 1e-7, read into UTM 32N without asking.
    TLasTestFile f;
    // Raw 3000000 times 1e-7 plus 8 is 8.3 degrees, and 5000000 times 1e-7 plus 47 is 47.5. Only x
    // and y are in degrees; z keeps its usual scale.
    f.Scale[0] = f.Scale[1] = 1e-7;
    f.Offset[0] = 8;
    f.Offset[1] = 47;
    f.XMin = 8.29;
    f.XMax = 8.31;
    f.YMin = 47.49;
    f.YMax = 47.51;
    f.Points = {{3000000, 5000000, 41230, 1}};
    ASSERT_TRUE(f.Write(File("geo.las")));
    DemLasSys::TReadOptions o;
    // Only the target is given. The source grid is left open, and the reader has to see from the
    // extent that these are degrees.
    o.TargetGridKey = 2032;
    ASSERT_TRUE(DemLasSys::ReadLasFile(File("geo.las"), o).isEmpty());
    ASSERT_EQ(LasData().iImportedPoints, 1u);
    QProcess p;
    // Between two plain proj strings cs2cs takes longitude first, then latitude, and answers with
    // easting, northing and height.
    p.start(cs2cs, {QStringLiteral("-f"), QStringLiteral("%.4f"), QStringLiteral("+proj=longlat"),
                    QStringLiteral("+datum=WGS84"), QStringLiteral("+to"), QStringLiteral("+proj=utm"),
                    QStringLiteral("+zone=32"), QStringLiteral("+datum=WGS84")});
    ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
    // The point, then the corners north-west, north-east, south-east, south-west.
    p.write("8.3 47.5\n8.29 47.51\n8.31 47.51\n8.31 47.49\n8.29 47.49\n");
    // cs2cs reads until its input ends; with the channel left open it would not finish and the
    // wait below would run out.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One answer for each line sent, which also guards the indexes 0 to 4 used below.
    ASSERT_EQ(lines.size(), 5);
    // The answer separates its columns with tabs and spaces; simplified() turns each run of them
    // into one space, so that the split gives easting at 0 and northing at 1.
    const auto e = [&](int line) { return lines[line].simplified().split(QLatin1Char(' '))[0].toDouble(); };
    const auto n = [&](int line) { return lines[line].simplified().split(QLatin1Char(' '))[1].toDouble(); };
    const TLasPointRecord& pt = LasData().PointRecord[0];
    // Points are whole centimetres, so up to half a centimetre is lost to rounding; 0.02 m leaves
    // room for that.
    EXPECT_NEAR(pt.x / 100.0, e(0), 0.02);
    EXPECT_NEAR(pt.y / 100.0, n(0), 0.02);
    // West from the west corners, north from the north corners, and so on.
    const TLasHeader& h = LasData().HeaderList[0];
    // The west corners have different eastings. The tile lies west of the zone's central meridian
    // at 9 E, and meridians converge to the north, so the south-west corner lies further west than
    // the north-west one. An extent made of just two opposite corners could cut off part of the
    // tile.
    EXPECT_NEAR(h.xMin, std::min(e(1), e(4)), 0.02);
    EXPECT_NEAR(h.xMax, std::max(e(2), e(3)), 0.02);
    EXPECT_NEAR(h.yMin, std::min(n(3), n(4)), 0.02);
    EXPECT_NEAR(h.yMax, std::max(n(1), n(2)), 0.02);
}

TEST_F(LasReading, HeaderAloneAndNameTests)
{
    TLasTestFile f = ProjectedTile(3, 1, {{60000100, 20000100, 100, 1}});
    ASSERT_TRUE(f.Write(File("h.las")));
    const TLasHeader h = DemLasSys::GetLasHeader(File("h.las"));
    EXPECT_TRUE(DemLasSys::CheckLasSignature(h));
    EXPECT_EQ(h.VersionMinor, 3);
    // 235 bytes is the header of version 1.3; version 1.2 has 227 and 1.4 has 375.
    EXPECT_EQ(h.HeaderSize, 235);
    EXPECT_EQ(h.NumberOfPointRecords, 1u);
    EXPECT_EQ(h.xMin, 600000);
    // A file that cannot be opened gives back the header passed in, shown by a value that no
    // reading would have put there.
    TLasHeader unchanged;
    unchanged.FileSourceId = 9;
    EXPECT_EQ(DemLasSys::GetLasHeader(File("missing.las"), unchanged).FileSourceId, 9);
    // The name alone decides, by its last extension and in either case; none of these files
    // exists. A RAR archive counts as a LAS file here because it may hold one.
    EXPECT_TRUE(DemLasSys::IsLasFile(QStringLiteral("TILE.LAS")));
    EXPECT_TRUE(DemLasSys::IsLasFile(QStringLiteral("tile.rar")));
    EXPECT_FALSE(DemLasSys::IsLasFile(QStringLiteral("tile.las.bak")));
    EXPECT_TRUE(DemLasSys::IsCompressedLasFile(QStringLiteral("a.ZLAS")));
    EXPECT_FALSE(DemLasSys::IsCompressedLasFile(QStringLiteral("a.las")));
    // A tile without points still has an extent, since it comes from the header.
    ASSERT_TRUE(ProjectedTile(2, 1, {}).Write(File("g.las")));
    // The missing file must add nothing. If an empty header were joined to the others, x1 would
    // fall to 0.
    const LRect r = DemLasSys::GetExtentOfLasFiles({File("h.las"), File("g.las"), File("missing.las")});
    EXPECT_EQ(r.x1, 600000);
    EXPECT_EQ(r.y2, 201000);
}

// ---- LAZ through an outside program, RAR through the archive library --------

namespace {

// A fake decompressor on PATH whose behaviour the script's body gives; PATH
// and the decompressor setting are restored after.
class LasUnpacking : public LasReading {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the shared result is empty on both
        // sides of the changes made here.
        LasReading::SetUp();
        SavedPath = qgetenv("PATH");
        SavedCommand = LazDecompressorCommand;
        SavedTimeout = DemLasSys::LazDecompressorTimeoutMs;
        QDir().mkpath(File("bin"));
        // The bin folder goes in front, so that the fake is found before an installed laszip. The
        // old path stays behind it because the scripts need cp, head, tail and sleep.
        qputenv("PATH", QFile::encodeName(File("bin")) + ':' + SavedPath);
        // Short enough for the hanging script to be given up quickly, and long enough for the
        // script that sleeps 0.4 s.
        DemLasSys::LazDecompressorTimeoutMs = 3000;
    }
    void TearDown() override
    {
        qputenv("PATH", SavedPath);
        LazDecompressorCommand = SavedCommand;
        DemLasSys::LazDecompressorTimeoutMs = SavedTimeout;
        LasReading::TearDown();
    }
    // The script sees -i as $1, the input as $2, -o as $3 and the output as $4, so a body makes
    // its result by writing to "$4". A second call replaces the script of the first.
    void FakeLaszip(const QByteArray& body)
    {
        QFile f(File("bin/laszip"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n# laszip -i IN -o OUT\n" + body);
        // Closing writes out the buffer, and it has to come before the script is run: the system
        // can refuse to execute a file that is still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QByteArray SavedPath;
    QString SavedCommand;
    int SavedTimeout = 0;
};

}

TEST_F(LasUnpacking, LazCountsOnlyAfterExitZeroWithALasFile)
{
    ASSERT_TRUE(ProjectedTile(2, 1, {{60000100, 20000100, 100, 1}}).Write(File("good.las")));
    const QByteArray good = "cp \"" + QFile::encodeName(File("good.las")) + "\" \"$4\"\n";
    struct Case {
        const char* what;
        QByteArray body;
        const char* fault;
    };
    // The exit 1 script first copies a perfect file, so the exit code alone must condemn it. The
    // half output is bytes 50 to 99 of the good file: it exists and the exit code is 0, but it
    // does not start with the signature. The sleep of 30 s outlasts the limit of 3 s.
    const Case cases[] = {
        {"good", good, nullptr},
        {"exit 1", good + "exit 1\n", "exit code 1"},
        {"no output", "exit 0\n", "left no LAS file"},
        {"half output", "head -c 100 \"" + QFile::encodeName(File("good.las")) + "\" | tail -c 50 > \"$4\"\n",
         "left no LAS file"},
        {"hang", "sleep 30\n", "did not finish in time"},
    };
    // The content does not matter, as no script reads it. The space in the name matters: the path
    // must reach the program as one argument.
    QFile(File("in tile.laz")).open(QIODevice::WriteOnly);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLaszip(c.body);
        QString fault;
        const QString out = DemLasSys::DecrompressLazFile(File("in tile.laz"), fault);
        if (!c.fault) {
            ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
            // The result keeps the archive's base name and takes the extension las.
            EXPECT_TRUE(out.endsWith(QLatin1String("/in tile.las")));
            EXPECT_TRUE(DemLasSys::ReadLasFile(out, {}).isEmpty());
            // Whoever unpacks must call this when done with the file; it removes the folder made
            // for it too, as the next line checks.
            DemLasSys::RemoveUnpackedFile(out);
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(out).absolutePath()));
            continue;
        }
        EXPECT_TRUE(out.isEmpty());
        EXPECT_TRUE(fault.contains(QString::fromLatin1(c.fault))) << fault.toStdString();
        // Each reason names both the file and the program, so the user can tell which of them to
        // look at.
        EXPECT_TRUE(fault.contains(File("in tile.laz")) && fault.contains(QLatin1String("laszip")));
    }
    // Without the program at all, and zLAS always, the message names the file.
    LazDecompressorCommand = QStringLiteral("no-such-laszip -i %IN% -o %OUT%");
    QString fault;
    EXPECT_TRUE(DemLasSys::DecrompressLazFile(File("in tile.laz"), fault).isEmpty());
    EXPECT_TRUE(fault.contains(QLatin1String("cannot be started")) && fault.contains(QLatin1String("no-such-laszip")));
    EXPECT_TRUE(DemLasSys::DecompressZlasFile(File("x.zlas"), fault).isEmpty());
    EXPECT_TRUE(fault.contains(File("x.zlas")));
    // The fault still holds the zLAS message from the call before, so an empty one here shows that
    // the call clears it.
    EXPECT_TRUE(DemLasSys::DecrompressLazFile(File("x.las"), fault).isEmpty());
    EXPECT_TRUE(fault.isEmpty()) << "another extension is no unpacking";
}

// While the outside program unpacks, the status bar's hint names the file
// and the program's own events go on; the hint goes when the file is there.
TEST_F(LasUnpacking, TheHintShowsAndEventsRunWhileUnpacking)
{
    // Timers and the outside process's signals need an application object, and without it the
    // timer below would not fire.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    ASSERT_TRUE(ProjectedTile(2, 1, {{60000100, 20000100, 100, 1}}).Write(File("good.las")));
    // The pause of 0.4 s leaves time for the timer at 50 ms to fire while the script is still
    // running.
    FakeLaszip("sleep 0.4\ncp \"" + QFile::encodeName(File("good.las")) + "\" \"$4\"\n");
    QFile(File("slow.laz")).open(QIODevice::WriteOnly);
    const LongWork::THooks kept = LongWork::Hooks();
    // The guard also runs when an ASSERT leaves the test early. The hooks hold references to local
    // variables and must not outlive them.
    const auto back = qScopeGuard([&] { LongWork::Hooks() = kept; });
    QStringList hints;
    bool shown = false;
    LongWork::Hooks().ShowHint = [&](const QString& text) {
        hints << text;
        shown = true;
    };
    LongWork::Hooks().ClearHint = [&] { shown = false; };
    bool firedWhileShown = false;
    // The test runs no event loop of its own. The timer can fire only if the unpacking handles
    // events while it waits, and it then notes whether the hint was up at that moment.
    QTimer::singleShot(50, [&] { firedWhileShown = shown; });
    QString fault;
    const QString out = DemLasSys::DecrompressLazFile(File("slow.laz"), fault);
    ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_TRUE(firedWhileShown);
    EXPECT_FALSE(shown);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_TRUE(hints.front().contains(QLatin1String("LAZ")) && hints.front().contains(File("slow.laz")))
        << hints.front().toStdString();
    DemLasSys::RemoveUnpackedFile(out);
}

// Escape while the outside program unpacks stops it there: no file, no
// folder of it, no reason to tell (the user's own stop).
TEST_F(LasUnpacking, EscapeStopsTheUnpacking)
{
    // exec puts sleep in the place of the shell, so that stopping the process stops the sleep
    // itself and leaves no child running for ten minutes.
    FakeLaszip("exec sleep 600\n");
    QFile(File("long.laz")).open(QIODevice::WriteOnly);
    const LongWork::THooks kept = LongWork::Hooks();
    const auto back = qScopeGuard([&] {
        LongWork::Hooks() = kept;
        UserAbort = false;
    });
    int looks = 0;
    // The first look lets the work go on and the second one stops it. The count is checked below:
    // after the stop nobody looks again.
    LongWork::Hooks().TestAbort = [&] { UserAbort = ++looks == 2; };
    // Unpacking works in folders of this name pattern. The list is compared before and after
    // because folders of other runs may be there already.
    const QStringList before = QDir(QDir::tempPath()).entryList({QStringLiteral("zelk-las-*")}, QDir::Dirs);
    // Filled on purpose: a stop by the user must clear the text, while running into the time limit
    // would leave a reason in it.
    QString fault = QStringLiteral("not cleared");
    EXPECT_TRUE(DemLasSys::DecrompressLazFile(File("long.laz"), fault).isEmpty());
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral("zelk-las-*")}, QDir::Dirs), before);
}

TEST(LasDecompressorSetting, CommandLineSplitsWithoutAShell)
{
    // The quotes keep the space inside the program's path and are themselves removed. The
    // placeholders stay separate arguments, so a path put in for one of them later remains one
    // argument even with spaces in it.
    const DemLasSys::TDecompressor d =
        DemLasSys::DecompressorFromSetting(QStringLiteral("\"/opt/las tools/laszip\" -i %IN% -o %OUT%"));
    EXPECT_EQ(d.Program, QStringLiteral("/opt/las tools/laszip"));
    EXPECT_EQ(d.Arguments, (QStringList{QStringLiteral("-i"), QStringLiteral("%IN%"), QStringLiteral("-o"),
                                        QStringLiteral("%OUT%")}));
    // Without a setting the program is laszip, looked up on PATH, which is the name the fake
    // script has.
    EXPECT_EQ(DemLasSys::DecompressorFromSetting(QString()).Program, QStringLiteral("laszip"));
}

namespace {

// A RAR 4 archive of stored entries (method 0x30), after the public format
// note: the marker block, the archive header, one file header per entry and
// the end block; the CRCs are those of zlib.
QByteArray StoredRar4(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    // Block headers carry the low 16 bits of the ordinary CRC-32. The term 0u - (c & 1u) is all
    // ones when the lowest bit is set and 0 otherwise, so the polynomial is applied without a
    // branch.
    const auto crc16 = [](const QByteArray& b) {
        uint32_t c = 0xFFFFFFFFu;
        for (char ch : b) {
            c ^= uint8_t(ch);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return uint16_t(~c & 0xFFFF);
    };
    const auto crc32 = [](const QByteArray& b) {
        uint32_t c = 0xFFFFFFFFu;
        for (char ch : b) {
            c ^= uint8_t(ch);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // Numbers are stored with the low byte first: le(13, 2) gives the bytes 0D 00.
    const auto le = [](uint64_t v, int n) {
        QByteArray b;
        for (int k = 0; k < n; ++k)
            b += char((v >> (8 * k)) & 0xFF);
        return b;
    };
    // The length is given because the marker ends in a zero byte, at which a plain string would
    // stop.
    QByteArray out("Rar!\x1a\x07\x00", 7);
    {
        // The size 13 counts the whole block: 2 bytes of CRC, 1 of type, 2 of flags, 2 for the
        // size itself and 6 reserved.
        const QByteArray body = QByteArray(1, char(0x73)) + le(0, 2) + le(13, 2) + le(0, 2) + le(0, 4);
        out += le(crc16(body), 2) + body;
    }
    for (const auto& [name, data] : entries) {
        QByteArray body = QByteArray(1, char(0x74)) + le(0x8000, 2);
        // Packed and unpacked size are equal, as the data are stored as they are.
        const QByteArray rest = le(uint32_t(data.size()), 4) + le(uint32_t(data.size()), 4) + QByteArray(1, char(3)) +
                                le(crc32(data), 4) + le(0x50210000, 4) + QByteArray(1, char(20)) +
                                QByteArray(1, char(0x30)) + le(uint16_t(name.size()), 2) + le(0x81A4, 4) + name;
        // The 7 stands for CRC, type, flags and size in front of the rest. For readme.txt the rest
        // is 25 bytes plus a name of 10, so the header is 42 bytes long. The data follow it and
        // count neither in this size nor in the header's CRC.
        body += le(uint16_t(7 + rest.size()), 2) + rest;
        out += le(crc16(body), 2) + body + data;
    }
    {
        const QByteArray body = QByteArray(1, char(0x7B)) + le(0x4000, 2) + le(7, 2);
        out += le(crc16(body), 2) + body;
    }
    return out;
}

}

TEST_F(LasReading, RarArchivesAreExtractedIntoAFolderOfTheirOwn)
{
    const QByteArray las = ProjectedTile(2, 1, {{60000100, 20000100, 100, 1}}).Bytes();
    struct Case {
        const char* what;
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        const char* entry;   // the file handed back, or null for a refusal
    };
    const Case cases[] = {
        {"the archive's own name", {{"readme.txt", "x"}, {"tile.las", las}}, "tile.las"},
        {"another LAS name", {{"other.las", las}}, "other.las"},
        {"a path that climbs out", {{"../../evil.las", las}}, nullptr},
        {"no LAS inside", {{"readme.txt", "x"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(File("tile.rar"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(StoredRar4(c.entries));
        f.close();
        // Where lsar is installed it checks the builder above, so that a failure below can be laid
        // to the reader and not to a malformed archive.
        const QString lsar = QStandardPaths::findExecutable(QStringLiteral("lsar"));
        if (!lsar.isEmpty() && c.entry) {
            QProcess p;
            p.start(lsar, {File("tile.rar")});
            ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
            // The LAS entry is the last one of each list, so back() names the file that matters.
            EXPECT_TRUE(p.readAllStandardOutput().contains(c.entries.back().first)) << "lsar reads the archive";
        }
        QString fault;
        const QString out = DemLasSys::DecrompressRarFile(File("tile.rar"), fault);
        if (!c.entry) {
            EXPECT_TRUE(out.isEmpty());
            EXPECT_TRUE(fault.contains(File("tile.rar"))) << fault.toStdString();
            // An entry whose path leads upwards is refused as a whole and must leave nothing
            // outside the folder.
            EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("../evil.las"))));
            continue;
        }
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
        EXPECT_EQ(QFileInfo(out).fileName(), QString::fromLatin1(c.entry));
        // The file goes into a folder of its own and not beside the archive, where it could
        // overwrite a tile of the same name.
        EXPECT_NE(QFileInfo(out).absolutePath(), QFileInfo(File("tile.rar")).absolutePath());
        EXPECT_TRUE(DemLasSys::ReadLasFile(out, {}).isEmpty());
        DemLasSys::RemoveUnpackedFile(out);
    }
}

TEST_F(LasReading, LargeBlocksKeepRecordOrderWhenPointsAreLeftOut)
{
    // Enough records for the block to be converted in slices side by side;
    // every third point lies outside the header's extent.
    std::vector<TLasTestPoint> points;
    // Of the numbers 0 to 150000 those with remainder 2 are left out, 50000 in all, so 100001
    // remain. Odd records are return 1 of 1 and even ones 2 of 2.
    for (int32_t i = 0; i < 150001; ++i)
        points.push_back({i % 3 == 2 ? 70000000 : 60000000 + i / 2, 20000000 + i % 1000, 100 + i % 7, uint16_t(i),
                          uint8_t(i % 2 ? 0x09 : 0x12), uint8_t(i % 32), 0});
    ASSERT_TRUE(ProjectedTile(2, 1, points).Write(File("big.las")));
    ASSERT_TRUE(DemLasSys::ReadLasFile(File("big.las"), {}).isEmpty());
    const TLasData& d = LasData();
    ASSERT_EQ(d.iImportedPoints, 100001u);
    ASSERT_EQ(d.PointRecord.size(), 100001u);
    uint32_t perClass5 = 0;
    for (size_t k = 0; k < d.PointRecord.size(); ++k) {
        // Turns the place k among the kept points back into the record number. The kept ones run
        // 0, 1, 3, 4, 6, 7, so k = 5 gives 5 / 2 * 3 + 1 = 7.
        const int32_t i = int32_t(k / 2 * 3 + k % 2);
        ASSERT_EQ(+d.PointRecord[k].x, 60000000 + i / 2) << k;
        // Two neighbours can share the same x, as i / 2 is equal for both, and the intensity tells
        // them apart. It wraps at 65536, so x is needed as well.
        ASSERT_EQ(+d.PointRecord[k].Intensity, uint16_t(i)) << k;
        perClass5 += i % 32 == 5;
    }
    EXPECT_EQ(d.iLastReturn, 100001u) << "1 of 1 and 2 of 2 are both last returns";
    EXPECT_EQ(d.iFirstReturn, 50000u) << "the odd records kept";
    EXPECT_EQ(d.classificationArray[5], perClass5);
}

// The program's reading of a cloud shows how far it has come between blocks
// of a million records and stops at an Escape seen there: one record past
// the first block is read whole without Escape, and with an Escape at the
// second look it gives nothing, keeps no point and says nothing.
TEST_F(LasReading, EscapeStopsTheReadingOfACloudBetweenBlocks)
{
    const LongWork::THooks saved = LongWork::Hooks();
    const auto restore = qScopeGuard([&] {
        LongWork::Hooks() = saved;
        UserAbort = false;
    });
    std::vector<TLasTestPoint> points(1000001);
    // The points fill 10 m by 10 m at the tile's south-west corner, so none is lost to the
    // header's extent.
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {int32_t(60000000 + i % 1000), int32_t(20000000 + i / 1000), 100, 0, 0x09, 2, 0};
    ASSERT_TRUE(ProjectedTile(2, 0, points).Write(File("two-blocks.las")));
    // The run without Escape comes first because UserAbort, once set, stays set until the guard
    // clears it.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        DemLasSys::ResetLasData();
        ZelkTest::ResetBoxes();
        int looks = 0;
        std::vector<int> bar;
        // The second look follows the first million records, when the position is 1000000 of
        // 1000001; in thousandths, rounded down, that is 999.
        LongWork::Hooks().Progress = [&](int, int position) { bar.push_back(position); };
        LongWork::Hooks().TestAbort = [&] {
            if (++looks == 2 && escape)
                UserAbort = true;
        };
        // Returns false after a stop, and the million points already read are thrown away with it.
        // No message box appears in either run.
        EXPECT_EQ(DemLasSys::LoadLasFile(File("two-blocks.las"), {0, 0, 0, 0}, false, false, false, false, 0), !escape);
        EXPECT_EQ(LasData().iImportedPoints, escape ? 0u : 1000001u);
        EXPECT_EQ(LasData().PointRecord.size(), escape ? 0u : 1000001u);
        EXPECT_EQ(bar, (std::vector<int>{0, 999}));
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
}
