// No terrain is invented outside the data: a raster turned into the map's
// grid leaves its frame's corners without heights, and no product draws
// there. The raster is written by gdal_translate and placed by gdaltransform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "platform/PlatformLocale.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemCalculateSlope.h"
#include "terrain/DemCreateHillshading.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemImportRawData.h"

namespace {

constexpr int32_t FootprintUtm32 = 2032;   // UTM zone 32 north on WGS84

bool FootprintHasTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

class DemFootprintRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedFormat = Platform::FormatSettings();
        Platform::FormatSettings().DecimalSeparator = QLatin1Char('.');
        SavedMapIsOpen = MapIsOpen;
        const QString name = Folder.File(QStringLiteral("footprint.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 400000;
        cs.RealWorldOfsY = 5100000;
        cs.GridZone = FootprintUtm32;
        DemImportAscii::ClearAsciiData();
    }
    void TearDown() override
    {
        DemImportAscii::ClearAsciiData();
        RawDataGrid().Clear();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        MapIsOpen = SavedMapIsOpen;
        Platform::FormatSettings() = SavedFormat;
        ZelkTest::ResetBoxes();
    }
    QString File(const char* name) const { return Folder.File(QString::fromLatin1(name)); }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    Platform::TFormatSettings SavedFormat;
    bool SavedMapIsOpen = false;
};

// The raster's outer corners in the map's zone, as GDAL places them.
std::vector<std::pair<double, double>> FootprintGdalCorners(const QString& tif, int width, int height)
{
    QProcess gdal;
    gdal.start(QStringLiteral("gdaltransform"), {QStringLiteral("-t_srs"), QStringLiteral("EPSG:32632"), tif});
    if (!gdal.waitForStarted(ZelkTest::WaitMs))
        return {};
    for (const auto& [px, py] : {std::pair{0, 0}, {width, 0}, {width, height}, {0, height}})
        gdal.write(QByteArray::number(px) + ' ' + QByteArray::number(py) + '\n');
    gdal.closeWriteChannel();
    if (!gdal.waitForFinished(ZelkTest::WaitMs) || gdal.exitCode() != 0)
        return {};
    std::vector<std::pair<double, double>> out;
    for (const QByteArray& line : gdal.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 2)
            out.emplace_back(f[0].toDouble(), f[1].toDouble());
    }
    return out;
}

// How far (e, n) lies inside the clockwise quadrilateral: its distance to the
// nearest edge, negative outside.
double FootprintInside(const std::vector<std::pair<double, double>>& q, double e, double n)
{
    double d = 1e300;
    for (size_t i = 0; i < q.size(); ++i) {
        const auto& [ax, ay] = q[i];
        const auto& [bx, by] = q[(i + 1) % q.size()];
        const double cross = (bx - ax) * (n - ay) - (by - ay) * (e - ax);
        d = std::min(d, -cross / std::hypot(bx - ax, by - ay));
    }
    return d;
}

// A 2 km raster in zone 33, 230 km west of its meridian, is turned by some
// four degrees in zone 32: the model is its frame, and the wedges between
// frame and raster stay without heights where the gap filling once filled
// them; hill shading and slope leave them white.
TEST_F(DemFootprintRun, ARasterTurnedIntoTheMapsGridGivesNoTerrainOutsideItsOutline)
{
    if (!FootprintHasTool("gdal_translate") || !FootprintHasTool("gdaltransform"))
        GTEST_SKIP() << "gdal_translate or gdaltransform is not installed";
    constexpr int Side = 100;
    QByteArray text = "ncols 100\nnrows 100\nxllcorner 268000\nyllcorner 5100000\ncellsize 20\n";
    for (int r = 0; r < Side; ++r) {
        for (int c = 0; c < Side; ++c)
            text += QByteArray::number(300 + r * 0.5 + c * 0.25) + ' ';
        text += '\n';
    }
    {
        QFile f(File("grid.asc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdal_translate"),
                                {QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"),
                                 QStringLiteral("-a_srs"), QStringLiteral("EPSG:32633"), File("grid.asc"), File("turned.tif")}),
              0);
    const auto corners = FootprintGdalCorners(File("turned.tif"), Side, Side);
    ASSERT_EQ(corners.size(), 4u);

    TDemCreateKmdDem b;
    ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File("turned.tif")}, {}));
    ASSERT_EQ(b.GridTypeDtm, dgtGeoTiffGeographic);
    b.KmdDemFileName = File("turned.kmdDem");
    b.SetFileNames(true, false, false);
    ASSERT_TRUE(DemCreateKmdDem::Command(b));
    TDem dtm(nullptr);
    ASSERT_TRUE(DemFile::Read(File("turned.kmdDem"), dtm.Header, dtm.Heights).isEmpty());
    dtm.Loaded = true;

    TDemCreateHillShadingRecord shading;
    shading.Dem = &dtm;
    Calc::TByteImageArray greys, slopes;
    ASSERT_TRUE(DemCreateHillshading::ShadeGrid(shading, greys));
    ASSERT_TRUE(DemCalculateSlope::GetSlopeGradientArray(dtm, true, 45, 45, slopes, {}));

    const double cell = dtm.Header.Cellsize100 / 100.0;
    int outside = 0, inside = 0;
    for (int32_t r = 0; r < dtm.Rows(); ++r)
        for (int32_t c = 0; c < dtm.Columns(); ++c) {
            const double e = dtm.Header.EastingMin100 / 100.0 + c * cell;
            const double n = dtm.Header.NorthingMax100 / 100.0 - r * cell;
            const double d = FootprintInside(corners, e, n);
            // Within a cell of the edge either is right.
            if (d < -cell) {
                ++outside;
                EXPECT_EQ(dtm.At(r, c), 0u) << r << ", " << c;
                EXPECT_EQ(greys[size_t(r)][size_t(c)], 255) << r << ", " << c;
                EXPECT_EQ(slopes[size_t(r)][size_t(c)], 255) << r << ", " << c;
            } else if (d > cell) {
                ++inside;
                EXPECT_GT(dtm.At(r, c), 30000u) << r << ", " << c;
                // The plane rises 0.5 m in 20 m: far below the slope's 45 degrees.
                EXPECT_GT(slopes[size_t(r)][size_t(c)], 200) << r << ", " << c;
            }
        }
    // The wedges are some 150 m wide at their open ends.
    EXPECT_GT(outside, 200);
    EXPECT_GT(inside, 5000);
}

}  // namespace

namespace {

// Beside a node without a height the shading and the slope take the side
// with heights: the edge of the data is no cliff, and the empty node stays white.
TEST(DemNoDataProducts, TheEdgeOfTheDataShadesAsItsInside)
{
    TDem dem(nullptr);
    std::vector<uint32_t> heights(25);
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c)
            heights[size_t(r * 5 + c)] = c == 4 ? 0u : uint32_t(40000 + 150 * c + 50 * r);
    ASSERT_TRUE(dem.SetGrid(0, 400, 100, 5, 5, heights));
    TDemCreateHillShadingRecord shading;
    shading.Dem = &dem;
    Calc::TByteImageArray greys, slopes;
    ASSERT_TRUE(DemCreateHillshading::ShadeGrid(shading, greys));
    ASSERT_TRUE(DemCalculateSlope::GetSlopeGradientArray(dem, true, 60, 60, slopes, {}));
    for (int32_t r = 1; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(greys[size_t(r)][3], greys[size_t(r)][2]);
        EXPECT_EQ(slopes[size_t(r)][3], slopes[size_t(r)][2]);
        EXPECT_EQ(greys[size_t(r)][4], 255);
        EXPECT_EQ(slopes[size_t(r)][4], 255);
    }
    // Without the empty column the plane shades alike everywhere.
    EXPECT_NE(slopes[2][2], 0);
}

}  // namespace
