// Damaged elevation and point-cloud files through the readers a user's import
// runs: files cut at every tenth, a byte flipped at every tenth, counts far
// beyond the file and empty files. Each ends in a result or in one message,
// and a refused model leaves nothing loaded.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QFile>
#include <QScopeGuard>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "platform/PlatformLocale.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemImportRawData.h"
#include "terrain/DemLasSys.h"
#include "terrain/LasFileBytes.h"

namespace {

// Feeds damaged files to the importers and checks how each attempt ends. Forms turns one good file
// into a list of broken ones, and ExpectModelOrOneMessage writes each to disk, analyses it and, if
// that succeeds, builds a model from it. Tests for point text, grids, point clouds and GeoTIFFs go
// through that pair; the others call the analysis or the model loader themselves to check exact
// messages, kept points or a stop. Imported points and shown boxes are held for the whole process,
// so both are cleared before each form as well as around each test.
void HostileWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed assertion leaves only this helper; the calling test goes on, marked as failed. The
    // file closes on return, so its bytes are on disk before a reader opens it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A box speaks of the file in words: no "Unit.Routine" and no internal error.
void ExpectNoRoutineName(const QString& text)
{
    // Both sides of the dot must begin with a capital and a small letter, so "Dem.Load" matches
    // but a file name such as "edge.las" does not.
    static const QRegularExpression routine(QStringLiteral("[A-Z][a-z][A-Za-z0-9]*\\.[A-Z][a-z][A-Za-z0-9]*"));
    EXPECT_FALSE(routine.match(text).hasMatch()) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Internal error"))) << text.toStdString();
}

// A file that can't be opened gives the same empty array as an empty one, so callers check the
// size before they use the bytes.
QByteArray HostileRead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A map at 1:1000 in UTM zone 32 around 400 km / 5,100 km.
class DemHostileInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedFormat = Platform::FormatSettings();
        // The test files write their numbers with a point, so the separator must not depend on the
        // machine's locale.
        Platform::FormatSettings().DecimalSeparator = QLatin1Char('.');
        SavedMapIsOpen = MapIsOpen;
        const QString name = Folder.File(QStringLiteral("hostile.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 1000;
        cs.RealWorldOfsX = 400000;
        cs.RealWorldOfsY = 5100000;
        cs.GridZone = 2032;
        // Points from an earlier import would be added to the counts and models of this test.
        DemImportAscii::ClearAsciiData();
        DemLasSys::ResetLasData();
    }
    void TearDown() override
    {
        DemImportAscii::ClearAsciiData();
        DemLasSys::ResetLasData();
        RawDataGrid().Clear();
        // The map is released only after it has ceased to be the current one.
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        MapIsOpen = SavedMapIsOpen;
        Platform::FormatSettings() = SavedFormat;
        ZelkTest::ResetBoxes();
    }
    QString File(const QString& name) const { return Folder.File(name); }

    // Every damaged form of good: empty, cut at each tenth, a byte flipped
    // at each tenth, and the extra forms given.
    static std::vector<std::pair<QString, QByteArray>> Forms(const QByteArray& good,
                                                             const std::vector<std::pair<QString, QByteArray>>& extra)
    {
        // Twenty forms come from the good file, one empty, nine cut and ten flipped, before the
        // extra ones are appended.
        std::vector<std::pair<QString, QByteArray>> forms{{QStringLiteral("empty"), QByteArray()}};
        for (int k = 1; k <= 9; ++k)
            forms.emplace_back(QStringLiteral("cut at %1/10").arg(k), good.left(good.size() * k / 10));
        // The flipped places start at byte 0, where formats keep their signature, and end at nine
        // tenths, so the index stays inside any file that isn't empty. For 1000 bytes they are 0,
        // 100 and so on up to 900. The exclusive or with 0xFF inverts all eight bits, so the byte
        // is sure to change.
        for (int k = 0; k <= 9; ++k) {
            QByteArray b = good;
            b[good.size() * k / 10] = char(b[good.size() * k / 10] ^ 0xFF);
            forms.emplace_back(QStringLiteral("flipped at %1/10").arg(k), b);
        }
        forms.insert(forms.end(), extra.begin(), extra.end());
        return forms;
    }

    // Each form through the wizard's analysis and the model's build: true
    // with a model, or false with exactly one box.
    void ExpectModelOrOneMessage(const QString& fileName, const std::vector<std::pair<QString, QByteArray>>& forms)
    {
        for (const auto& [what, bytes] : forms) {
            SCOPED_TRACE((fileName + QStringLiteral(": ") + what).toStdString());
            // Each form starts without boxes or points; otherwise a message or a point from the
            // form before would count for this one.
            ZelkTest::ResetBoxes();
            DemImportAscii::ClearAsciiData();
            DemLasSys::ResetLasData();
            HostileWrite(File(fileName), bytes);
            TDemCreateKmdDem b;
            bool made = DemAnalyzeFiles::AnalyzeDemFiles(b, {File(fileName)}, {});
            // A build follows only an accepted analysis, so a form refused there must already have
            // shown its one box.
            if (made) {
                // The data type the analysis left in the wizard is taken as it is, item 0 being a
                // grid. It has to be set before Command, along with the output name.
                b.IsGrid = b.Wizard.DataTypeItem == 0;
                b.KmdDemFileName = File(QStringLiteral("hostile.kmdDem"));
                b.SetFileNames(true, false, false);
                made = DemCreateKmdDem::Command(b);
            }
            QString said;
            for (const auto& box : ZelkTest::ShownBoxes()) {
                said += box.Request.Text + QLatin1Char('\n');
                ExpectNoRoutineName(box.Request.Text);
            }
            // A finished model may come with one notice. A failure needs exactly one box: none
            // would leave the user without a reason, and two would report the same fault twice.
            if (made)
                EXPECT_LE(ZelkTest::ShownBoxes().size(), 1u) << said.toStdString();
            else
                EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u) << said.toStdString();
        }
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    Platform::TFormatSettings SavedFormat;
    bool SavedMapIsOpen = false;
};

TEST_F(DemHostileInput, PointTextAndGridFilesEndInAModelOrOneMessage)
{
    QByteArray xyz;
    // 400 points 1 m apart, the northern row first, rising from 300.00 m in the south to 304.75 m
    // in the north.
    for (int r = 19; r >= 0; --r)
        for (int c = 0; c < 20; ++c)
            xyz += QByteArray::number(400000 + c) + ".00 " + QByteArray::number(5100000 + r) + ".00 " +
                   QByteArray::number(300 + 0.25 * r, 'f', 2) + '\n';
    // 1e300 is a valid double but far beyond any 32-bit count of centimetres, so the readers must
    // check the range before they convert.
    ExpectModelOrOneMessage(QStringLiteral("points.xyz"),
                            Forms(xyz, {{QStringLiteral("a height of 1e300"), xyz + "400000.50 5100000.50 1e300\n"},
                                        {QStringLiteral("a coordinate of 1e300"), xyz + "1e300 5100000.50 300\n"}}));

    QByteArray asc = "ncols 20\nnrows 20\nxllcorner 400000\nyllcorner 5100000\ncellsize 1\nNODATA_value -9999\n";
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 20; ++c)
            asc += QByteArray::number(300 + r * 0.5 + c * 0.25) + ' ';
        asc += '\n';
    }
    // Two thousand million still fits a signed 32-bit integer, but times 20 rows it makes
    // 40,000,000,000 nodes, which does not. The file holds only 400 values.
    QByteArray hugeAsc = asc;
    hugeAsc.replace("ncols 20", "ncols 2000000000");
    QByteArray hugeRows = asc;
    hugeRows.replace("nrows 20", "nrows 2000000000");
    // Each corner breaks at a different point. 2e9 m fits 32 bits until it becomes centimetres,
    // 1e308 overflows even a double when multiplied by 100, and 30000000 m is 3,000,000,000 cm,
    // above the signed limit of 2,147,483,647 but below the unsigned one.
    QByteArray farCorner = asc, hugeCorner = asc, farAway = asc;
    farCorner.replace("xllcorner 400000", "xllcorner 2e9");
    hugeCorner.replace("xllcorner 400000", "xllcorner 1e308");
    farAway.replace("xllcorner 400000", "xllcorner 30000000");
    QByteArray badCols = asc;
    badCols.replace("ncols 20", "ncols twenty");
    ExpectModelOrOneMessage(QStringLiteral("grid.asc"), Forms(asc, {{QStringLiteral("two thousand million columns"), hugeAsc},
                                                                  {QStringLiteral("two thousand million rows"), hugeRows},
                                                                  {QStringLiteral("xllcorner 2e9"), farCorner},
                                                                  {QStringLiteral("xllcorner 1e308"), hugeCorner},
                                                                  {QStringLiteral("xllcorner 3e7"), farAway},
                                                                  {QStringLiteral("ncols twenty"), badCols}}));
}

TEST_F(DemHostileInput, PointCloudsEndInAModelOrOneMessage)
{
    ZelkTest::TLasTestFile las;
    las.Format = 1;
    las.XMin = 400000;
    las.XMax = 400019.99;
    las.YMin = 5100000;
    las.YMax = 5100019.99;
    // A square of 20 by 20 points: the remainder of k gives the column and the quotient the row.
    // Coordinates are in hundredths, so a step of 100 is 1 m.
    for (int k = 0; k < 400; ++k) {
        ZelkTest::TLasTestPoint p;
        p.X = 40000000 + (k % 20) * 100;
        p.Y = 510000000 + (k / 20) * 100;
        p.Z = 30000 + k;
        las.Points.push_back(p);
    }
    const QByteArray good = las.Bytes();
    // In a LAS header the point count stands at byte 107 and the length of one record at byte 105.
    // Either value promises far more data than the file has.
    QByteArray hugeCount = good;
    ZelkTest::TLasTestFile::Put<uint32_t>(hugeCount, 107, 0xFFFFFFFFu);
    QByteArray hugeLength = good;
    ZelkTest::TLasTestFile::Put<uint16_t>(hugeLength, 105, 0xFFFF);
    ExpectModelOrOneMessage(QStringLiteral("cloud.las"), Forms(good, {{QStringLiteral("4,294,967,295 points"), hugeCount},
                                                                    {QStringLiteral("records of 65,535 bytes"), hugeLength}}));
}

TEST_F(DemHostileInput, GdalMadeGeoTiffsEndInAModelOrOneMessage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdal_translate")).isEmpty())
        GTEST_SKIP() << "gdal_translate is not installed";
    QByteArray asc = "ncols 20\nnrows 20\nxllcorner 400000\nyllcorner 5100000\ncellsize 1\n";
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 20; ++c)
            asc += QByteArray::number(300 + r * 0.5 + c * 0.25) + ' ';
        asc += '\n';
    }
    HostileWrite(File(QStringLiteral("source.asc")), asc);
    // The call waits for the tool and returns its exit code; a tool that fails to start or crashes
    // gives a negative value, which the assertion catches too.
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_translate"),
                                {QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"),
                                 QStringLiteral("-a_srs"), QStringLiteral("EPSG:32632"), QStringLiteral("-co"),
                                 QStringLiteral("COMPRESS=LZW"), File(QStringLiteral("source.asc")),
                                 File(QStringLiteral("source.tif"))}),
              0);
    const QByteArray good = HostileRead(File(QStringLiteral("source.tif")));
    ASSERT_FALSE(good.isEmpty());
    QByteArray hugeWidth = good;
    // The first directory's width entry (tag 256) set to 2^31 - 1.
    const uint32_t ifd = *reinterpret_cast<const uint32_t*>(good.constData() + 4);
    // A TIFF directory starts with a 16-bit count of entries, followed by entries of 12 bytes:
    // tag, type, value count and, from byte 8, the value. Offsets found in the good file hold for
    // the copy, which has the same bytes.
    const uint16_t entries = *reinterpret_cast<const uint16_t*>(good.constData() + ifd);
    for (uint16_t e = 0; e < entries; ++e) {
        char* entry = hugeWidth.data() + ifd + 2 + 12 * e;
        if (*reinterpret_cast<uint16_t*>(entry) == 256) {
            // Type 4 is a 32-bit value. With the 16-bit type left in place a reader would take
            // only the low half, 65,535, as the width.
            const uint16_t type = 4;
            const uint32_t value = 0x7FFFFFFF;
            std::memcpy(entry + 2, &type, 2);
            std::memcpy(entry + 8, &value, 4);
        }
    }
    ExpectModelOrOneMessage(QStringLiteral("raster.tif"), Forms(good, {{QStringLiteral("a width of 2^31"), hugeWidth}}));
}

// What the box says of a point cloud that is empty, cut in its header or
// none at all; and a millimetre cloud keeps the points on its header's edge.
TEST_F(DemHostileInput, PointCloudMessagesSayWhatIsWrongAndEdgePointsStay)
{
    ZelkTest::TLasTestFile las;
    // Raw coordinates count millimetres from the offset, so an X of 4 lies at 400000.004, exactly
    // on XMin. In centimetres it becomes 400000.00, just west of the header's extent, and 996
    // becomes 400001.00, just east of it.
    las.Scale[0] = las.Scale[1] = las.Scale[2] = 0.001;
    las.Offset[0] = 400000;
    las.Offset[1] = 5100000;
    las.XMin = 400000.004;
    las.XMax = 400000.996;
    las.YMin = 5100000.004;
    las.YMax = 5100000.996;
    // Points on the four edges: each lies within half a centimetre of its
    // edge, where the centimetre rounds beyond the header's extent.
    for (const auto& [x, y] : {std::pair{4, 500}, std::pair{996, 500}, std::pair{500, 4}, std::pair{500, 996},
                               std::pair{4, 4}, std::pair{996, 996}}) {
        ZelkTest::TLasTestPoint p;
        p.X = x;
        p.Y = y;
        p.Z = 300000;
        las.Points.push_back(p);
    }
    const QByteArray good = las.Bytes();
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;   // nullptr: read
    };
    // The first 100 bytes keep the signature but stop before the record length and the point
    // count. The grid text under a .las name must be known by its content.
    const Case cases[] = {
        {"empty", QByteArray(), "is empty"},
        {"cut in the header", good.left(100), "ends inside its header"},
        {"not a point cloud", QByteArray("ncols 2\nnrows 2\n"), "is not a LAS point-cloud file"},
        {"edge points", good, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        DemLasSys::ResetLasData();
        HostileWrite(File(QStringLiteral("edge.las")), c.bytes);
        TDemCreateKmdDem b;
        const bool read = DemAnalyzeFiles::AnalyzeDemFiles(b, {File(QStringLiteral("edge.las"))}, {});
        if (!c.says) {
            EXPECT_TRUE(read) << (ZelkTest::ShownBoxes().empty() ? std::string()
                                                                  : ZelkTest::ShownBoxes()[0].Request.Text.toStdString());
            // All six points must survive; a comparison of the rounded centimetres with the
            // header's edges would lose them.
            EXPECT_EQ(LasData().iImportedPoints, 6u);
            continue;
        }
        EXPECT_FALSE(read);
        // Stops the test when there is no box, since the next line reads the first one.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(text.contains(QLatin1String(c.says))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("edge.las"))) << text.toStdString();
        ExpectNoRoutineName(text);
    }
}

// A model file refused at load leaves the model unloaded with one box.
TEST_F(DemHostileInput, ModelFilesLoadOrAreRefusedWithOneMessage)
{
    TDem model(nullptr);
    std::vector<uint32_t> heights;
    for (int k = 0; k < 400; ++k)
        heights.push_back(uint32_t(30000 + k));
    // The north-west node is at 400000 m east and 5100019 m north, with cells of 1 m. Its 400
    // heights of four bytes make 1600 bytes, so a longer file also has its header.
    ASSERT_TRUE(model.SetGrid(40000000, 510001900, 100, 20, 20, heights));
    ASSERT_TRUE(model.SaveKmdDem(model, false, File(QStringLiteral("good.kmdDem"))));
    const QByteArray good = HostileRead(File(QStringLiteral("good.kmdDem")));
    ASSERT_GT(good.size(), 1600);
    TDemHeader h;
    std::memcpy(&h, good.constData(), sizeof h);
    // Copies the header out of the front of the file, lets the caller change it and copies it
    // back, leaving the heights and the good bytes untouched.
    const auto withHeader = [&good](const std::function<void(TDemHeader&)>& change) {
        QByteArray b = good;
        TDemHeader x;
        std::memcpy(&x, b.constData(), sizeof x);
        change(x);
        std::memcpy(b.data(), &x, sizeof x);
        return b;
    };
    const auto forms = Forms(
        good, {{QStringLiteral("cell size 0"), withHeader([](TDemHeader& x) { x.Cellsize100 = 0; })},
               {QStringLiteral("two thousand million columns"), withHeader([](TDemHeader& x) { x.EastingCount = 0x7FFFFFFF; })},
               {QStringLiteral("rows and columns wrapping in 32 bits"), withHeader([](TDemHeader& x) {
                    // 65,536 times 65,536 is 2^32, which is 0 in 32 bits, so a check on the
                    // wrapped product would find no nodes and let the header pass.
                    x.EastingCount = 0x10000;
                    x.NorthingCount = 0x10000;
                })}});
    for (const auto& [what, bytes] : forms) {
        SCOPED_TRACE(what.toStdString());
        ZelkTest::ResetBoxes();
        HostileWrite(File(QStringLiteral("model.kmdDem")), bytes);
        TDem& dem = *Kmd->Dem;
        dem.Filename = File(QStringLiteral("model.kmdDem"));
        dem.LoadKmdDem(false, false);
        // A flipped byte among the heights may still load, so either end is accepted. The same
        // model object serves all forms: a grid left over from the form before, with the new file
        // refused, would arrive here with a box and fail.
        if (dem.Loaded) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
            EXPECT_GT(dem.Header.Cellsize100, 0);
            EXPECT_TRUE(dem.GridMatchesHeader());
            continue;
        }
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
        // The file and what is wrong, in words; no routine name.
        EXPECT_TRUE(text.contains(QStringLiteral("model.kmdDem"))) << text.toStdString();
        ExpectNoRoutineName(text);
    }
}

}  // namespace

// A stop in the second of two point files keeps nothing of the first
// either: no half model can follow, and the user's own stop gets no box.
TEST_F(DemHostileInput, AStoppedAnalysisKeepsNoPoints)
{
    const LongWork::THooks saved = LongWork::Hooks();
    // Runs however the test ends, so neither the hook nor the abort flag reaches later tests.
    const auto restore = qScopeGuard([&] {
        LongWork::Hooks() = saved;
        UserAbort = false;
    });
    // Stands in for the user: the first time the running work polls for a stop, the flag goes up.
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    QByteArray ten;
    for (int i = 0; i < 10; ++i)
        ten += QByteArray::number(400000 + i) + ".00 5100000.00 100.00\n";
    HostileWrite(File(QStringLiteral("a.xyz")), ten);
    // 1,048,576 blank lines before the points make the second file long enough for a poll to come
    // while it is being read.
    HostileWrite(File(QStringLiteral("b.xyz")), QByteArray(1 << 20, '\n') + ten);
    TDemCreateKmdDem b;
    EXPECT_FALSE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File(QStringLiteral("a.xyz")), File(QStringLiteral("b.xyz"))}, {}));
    // The ten points of the first file had been read by then, so both the counter and the records
    // must be emptied.
    EXPECT_EQ(DtmAsciiData().iImportedPoints, 0u);
    EXPECT_TRUE(DtmAsciiData().PointRecord.empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}
