// The hypsometric map: greys, bands and ramp colours of chosen cells, a zero
// band interval, gdaldem color-relief on a plane, the written raster with its
// placement, and the settings string.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextStream>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemColorTable.h"
#include "terrain/DemCreateHypsometricMap.h"

namespace {

// The range is written into the header after SetGrid, so it replaces whatever SetGrid worked out
// and each test fixes its own scale. Heights are in hundredths of a metre, 10128 being 101.28 m.
// The grid call is checked with EXPECT_TRUE because an ASSERT macro cannot be used in a function
// that returns a value.
TDem HypsoDem(int32_t cols, int32_t rows, std::vector<uint32_t> heights, int32_t min, int32_t max)
{
    TDem dem(nullptr);
    EXPECT_TRUE(dem.SetGrid(100000, 500000, 100, cols, rows, std::move(heights)));
    dem.Header.HeightMin100 = min;
    dem.Header.HeightMax100 = max;
    return dem;
}

// Builds the whole image anew for each call and reads one pixel of its top row, so it suits models
// of a single row. For the ramp types the tests fill the shared colour table with InitColorTable
// beforehand.
QRgb HypsoPixel(const TDem& dem, int32_t type, int32_t col, bool white = false, int32_t interval = 100)
{
    QImage image;
    QString fault;
    EXPECT_TRUE(DemCreateHypsometricMap::BuildHypsometricImage(dem, type, interval, white, image, fault))
        << fault.toStdString();
    return image.pixel(col, 0);
}

// qRgb sets the alpha byte to opaque, which the image's pixel need not match; the callers
// therefore mask both sides with 0xFFFFFF and compare colour alone.
QRgb TableRgb(int32_t index)
{
    const Calc::TRgb& e = DemColorTable::ColorTable()[size_t(index)];
    return qRgb(e.red, e.green, e.blue);
}

TEST(DemHypsometricMap, CellsTakeTheirGreysBandsAndColours)
{
    // The colour table is shared by the whole program and InitColorTable rewrites it. The copy
    // taken here is put back by the scope guard on any way out, so later tests find the table as
    // it was.
    const DemColorTable::TColorTable saved = DemColorTable::ColorTable();
    const auto restore = qScopeGuard([&] { DemColorTable::ColorTable() = saved; });
    // Type 0: min 10000, max 10256 → 10128 is 128, the highest 256 → 255; 0 → 255.
    const TDem grey = HypsoDem(4, 1, {10000, 10128, 10256, 0}, 10000, 10256);
    const int32_t expected[] = {0, 128, 255, 255};
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(qGray(HypsoPixel(grey, crtGrayscale, c)), expected[c]) << c;
    // Type 7, 100 m bands over 350..620 m: four bands; height 0 below them → 255.
    const TDem bands = HypsoDem(6, 1, {35000, 39999, 40000, 55000, 62000, 0}, 35000, 62000);
    // Band edges lie on multiples of the interval and are not counted from the lowest height:
    // 399.99 m is still in the first band with 350 m, and 400 m opens the second. The greys fit
    // 255 · band / 4, rounded: 63.75 gives 64, 127.5 gives 128 and 191.25 gives 191.
    const int32_t bandGreys[] = {0, 0, 64, 128, 191, 255};
    for (int32_t c = 0; c < 6; ++c)
        EXPECT_EQ(qGray(HypsoPixel(bands, crtGrayscaleInterval, c)), bandGreys[c]) << c;
    // A level model: k = 1, grey 0 and the ramp's first colour.
    const TDem level = HypsoDem(2, 1, {5000, 5000}, 5000, 5000);
    // With the highest height equal to the lowest, scaling by their difference would divide by
    // zero. The fixed factor leaves (5000 − 5000) · 1 = 0.
    EXPECT_EQ(qGray(HypsoPixel(level, crtGrayscale, 1)), 0);
    DemColorTable::InitColorTable(crtRedYellowBlue);
    EXPECT_EQ(HypsoPixel(level, crtRedYellowBlue, 1) & 0xFFFFFF, TableRgb(0) & 0xFFFFFF);
    // Ramps: the highest cell maps to 1021 and stops at 1020; height 0 is
    // white only with UseWhiteColor.
    const TDem ramp = HypsoDem(3, 1, {20000, 30000, 0}, 20000, 30000);
    // The loop counts through the enumerators, so a further ramp type is covered only if its
    // number lies between these two.
    for (int32_t type = crtRedGreenBlue; type <= crtRedYellow; ++type) {
        SCOPED_TRACE(type);
        // Must come before both the image and TableRgb are asked, since the expected colours are
        // read from the same table.
        DemColorTable::InitColorTable(type);
        EXPECT_EQ(HypsoPixel(ramp, type, 1) & 0xFFFFFF, TableRgb(1020) & 0xFFFFFF);
        // Height 0 lies far below the minimum of 20000, so without the white option it has to be
        // held at entry 0 and not give a negative index.
        EXPECT_EQ(HypsoPixel(ramp, type, 2) & 0xFFFFFF, TableRgb(0) & 0xFFFFFF);
        EXPECT_EQ(HypsoPixel(ramp, type, 2, true) & 0xFFFFFF, 0xFFFFFFu);
    }
    // The greys show a cell without height as 255 with the option as well as without it; the first
    // check of this test had it off.
    EXPECT_EQ(qGray(HypsoPixel(ramp, crtGrayscale, 2, true)), 255);
}

// ImageMagick writes bare RGB to its standard output: three bytes a pixel, row by row from the
// top, with no header. A failed conversion gives too few bytes, which the caller's size check
// catches.
QByteArray HypsoRgbBytes(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("convert"), {file, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
    EXPECT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    return p.readAllStandardOutput();
}

// gdaldem color-relief, given the ramp's five stops at the heights of
// entries 0, 255, 510, 765 and 1020, colours a plane as we do.
TEST(DemHypsometricMap, GdaldemColorReliefAgreesOnAPlane)
{
    const QString gdaldem = QStandardPaths::findExecutable(QStringLiteral("gdaldem"));
    if (gdaldem.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "gdaldem or ImageMagick is not installed";
    const DemColorTable::TColorTable saved = DemColorTable::ColorTable();
    const auto restore = qScopeGuard([&] { DemColorTable::ColorTable() = saved; });
    ZelkTest::TTempFolder folder;
    constexpr int32_t N = 40;
    std::vector<uint32_t> heights;
    // A tilted plane from 200.00 m at the first cell to 20000 + 39 · 731 + 39 · 257 = 58532, or
    // 585.32 m, at the last. No cell is 0, so the colour for missing heights plays no part.
    for (int32_t r = 0; r < N; ++r)
        for (int32_t c = 0; c < N; ++c)
            heights.push_back(uint32_t(20000 + 731 * c + 257 * r));
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(100000, 500000, 100, N, N, heights));
    const double min = dem.Header.HeightMin100 / 100.0, max = dem.Header.HeightMax100 / 100.0;
    const QString grid = folder.File(QStringLiteral("plane.asc"));
    {
        // The inner block ends the stream and then the file, which flushes and closes the grid
        // before gdaldem opens it.
        QFile f(grid);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream out(&f);
        // Corner and cell size are arbitrary, as color-relief looks at the heights only. The first
        // line of an ASCII grid is its top row, which matches row 0 of our image.
        out << "ncols " << N << "\nnrows " << N << "\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
        for (int32_t r = 0; r < N; ++r) {
            for (int32_t c = 0; c < N; ++c)
                out << QString::number(dem.At(r, c) / 100.0, 'f', 2) << ' ';
            out << '\n';
        }
    }
    for (int32_t type : {crtRedGreenBlue, crtBrownYellow, crtRedYellowBlue}) {
        SCOPED_TRACE(type);
        DemColorTable::InitColorTable(type);
        const QString colours = folder.File(QStringLiteral("colours.txt"));
        {
            QFile f(colours);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QTextStream out(&f);
            for (int32_t i : {0, 255, 510, 765, 1020}) {
                const Calc::TRgb& e = DemColorTable::ColorTable()[size_t(i)];
                // Turns the index calculation round: entry i begins at min + (max − min) · i /
                // 1021. Entry 510 thus stands at 200 + 385.32 · 510 / 1021 = 392.47 m. gdaldem
                // interpolates linearly between the stops and keeps the last colour above the top
                // one.
                out << QString::number(min + (max - min) * i / 1021.0, 'f', 6) << ' ' << e.red << ' ' << e.green
                    << ' ' << e.blue << '\n';
            }
        }
        const QString theirs = folder.File(QStringLiteral("gdal.tif"));
        ASSERT_EQ(QProcess::execute(gdaldem, {QStringLiteral("color-relief"), QStringLiteral("-q"), grid, colours, theirs}), 0);
        QImage image;
        QString fault;
        ASSERT_TRUE(DemCreateHypsometricMap::BuildHypsometricImage(dem, type, 100, false, image, fault));
        const QByteArray b = HypsoRgbBytes(theirs);
        // Guards the pointer arithmetic below, which would run past the end of a shorter output;
        // 40 · 40 · 3 is 4800 bytes.
        ASSERT_EQ(b.size(), N * N * 3);
        int worst = 0;
        for (int32_t r = 0; r < N; ++r)
            for (int32_t c = 0; c < N; ++c) {
                const QRgb ours = image.pixel(c, r);
                // Three bytes a pixel, rows without padding: row 1, column 2 starts at byte (40 +
                // 2) · 3 = 126.
                const auto* p = reinterpret_cast<const uint8_t*>(b.constData()) + (size_t(r) * N + c) * 3;
                worst = std::max({worst, std::abs(qRed(ours) - p[0]), std::abs(qGreen(ours) - p[1]),
                                  std::abs(qBlue(ours) - p[2])});
            }
        // Our colours come from whole table entries while gdaldem interpolates at the exact
        // height, so a channel may differ by a rounding step or two.
        EXPECT_LE(worst, 2);
    }
}

// A georeferenced map whose model is a 3 × 2 grid; the record may name another model.
class DemHypsometricOnMap : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, but TearDown still follows.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("hypso.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        // The first node is given in hundredths of a metre and falls on the map's real world
        // offset, 500000 m and 6000000 m. The cells are 2 m wide.
        ASSERT_TRUE(Kmd->Dem->SetGrid(50000000, 600000000, 200, 3, 2, {10000, 20000, 30000, 40000, 50000, 60000}));
        // Borrowed: the map keeps ownership of its model, so the record must not be run once
        // TearDown has released the map.
        Record.Dem = Kmd->Dem.get();
        // The blank in the name is deliberate test data; it has to survive into the name of the
        // world file.
        Record.Filename = Folder.File(QStringLiteral("hypso map.tif"));
    }
    // The current map is cleared first, so that it never points at a released one.
    void TearDown() override
    {
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TDemCreateHypsometricMapRecord Record;
};

TEST_F(DemHypsometricOnMap, TheRasterIsPlacedByTheRecordsModelAndShownOnce)
{
    const DemColorTable::TColorTable saved = DemColorTable::ColorTable();
    const auto restore = qScopeGuard([&] { DemColorTable::ColorTable() = saved; });
    // Another grid than the document's: tags and world file both follow it.
    TDem other(Kmd);
    // Upper left node at 500100 m and 6000200 m, cells of 5 m, all heights 70 m. Position, cell
    // size and raster size all differ from the document's model, so a mix-up shows in the checks
    // below.
    ASSERT_TRUE(other.SetGrid(50010000, 600020000, 500, 4, 3, std::vector<uint32_t>(12, 7000)));
    Record.Dem = &other;
    std::vector<int> percents;
    Record.Progress = [&](int32_t p) { percents.push_back(p); };
    ASSERT_TRUE(Record.Command());
    // The second run meets its own file and its own list entry. It must succeed again without
    // adding another background map, hence the count of 1 below.
    ASSERT_TRUE(Record.Command());
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
    EXPECT_EQ(percents.back(), 100);
    ASSERT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    QFile world(Folder.File(QStringLiteral("hypso map.tfw")));
    ASSERT_TRUE(world.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(world.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6);
    EXPECT_DOUBLE_EQ(lines[0].toDouble(), 5.0);
    // A world file gives the centre of the upper left pixel, which is the first node itself. The
    // document's own model would give 500000 here.
    EXPECT_DOUBLE_EQ(lines[4].toDouble(), 500100.0);
    EXPECT_DOUBLE_EQ(lines[5].toDouble(), 6000200.0);
    const QString gdalinfo = QStandardPaths::findExecutable(QStringLiteral("gdalinfo"));
    if (gdalinfo.isEmpty())
        return;
    QProcess p;
    p.start(gdalinfo, {Record.Filename});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    const QString info = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QStringLiteral("Size is 4, 3"))) << info.toStdString();
    // GDAL names the outer corner of the first pixel, half a cell from the node: 500100 − 2.5 and
    // 6000200 + 2.5.
    EXPECT_TRUE(info.contains(QStringLiteral("Origin = (500097.500000000000000,6000202.500000000000000)")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Pixel Size = (5.000000000000000,-5.000000000000000)")))
        << info.toStdString();
}

TEST_F(DemHypsometricOnMap, AZeroBandIntervalIsToldAndWritesNothing)
{
    Record.ColorRampType = crtGrayscaleInterval;
    // The interval divides the height range into bands, so zero has to be refused before any band
    // is computed.
    Record.GrayScaleInterval = 0;
    EXPECT_FALSE(Record.Command());
    // An ASSERT, because the next lines read the first box.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_HypsometricBandIntervalMustBeAboveZero));
    EXPECT_FALSE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_InternalError));
    EXPECT_FALSE(QFile::exists(Record.Filename));
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 0);
}

TEST_F(DemHypsometricOnMap, SettingsGoThroughTheirString)
{
    // Nothing has been saved in this new map yet, so the load has to leave the defaults.
    Record.LoadDataFromParameterStrings();
    EXPECT_EQ(Record.ColorRampType, crtRedYellowBlue);
    EXPECT_EQ(Record.GrayScaleInterval, 100);
    EXPECT_FALSE(Record.UseWhiteColor);
    EXPECT_TRUE(Record.LoadAsBackgroundMap);
    Record.ColorRampType = crtBrownYellow;
    Record.GrayScaleInterval = 25;
    Record.UseWhiteColor = true;
    Record.LoadAsBackgroundMap = false;
    Record.SaveDataToParameterStrings();
    // Each setting is a tab, a letter and a number. The ramp type is stored as its enumerator's
    // value, 5 here, so renumbering the types would change what saved maps load.
    EXPECT_EQ(Kmd->Dem->HypsometricMapPs, QStringLiteral("\tc5\ti25\tw1\tl0"));
    QString stored;
    // Saving also hands the string to the map, under this number, and both copies must agree.
    Kmd->LoadPString(stored, 1067);
    EXPECT_EQ(stored, Kmd->Dem->HypsometricMapPs);
    TDemCreateHypsometricMapRecord again;
    again.Dem = Kmd->Dem.get();
    // The file name is not among the stored settings, so loading must leave it alone.
    again.Filename = QStringLiteral("kept");
    again.LoadDataFromParameterStrings();
    EXPECT_EQ(again.ColorRampType, crtBrownYellow);
    EXPECT_EQ(again.GrayScaleInterval, 25);
    EXPECT_TRUE(again.UseWhiteColor);
    EXPECT_FALSE(again.LoadAsBackgroundMap);
    EXPECT_EQ(again.Filename, QStringLiteral("kept"));
}

}  // namespace
