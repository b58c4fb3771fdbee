// The further elevation readers: SRTM tiles, GML coverages, float GeoTIFFs
// and LiDAR clouds, each alone (sizes, refusals, the positions of samples)
// and through the analysis and the builder into a written model.
#include <gtest/gtest.h>

#include <tiffio.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cmath>
#include <limits>
#include <algorithm>
#include <array>
#include <cstring>
#include <QRegularExpression>
#include <tuple>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "background/Tiff.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformLocale.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemImportGml.h"
#include "terrain/DemImportHgt.h"
#include "terrain/DemImportLas.h"
#include "terrain/DemImportRawData.h"
#include "terrain/DemImportTiff.h"
#include "terrain/DemImportWgs84.h"
#include "terrain/DemLasRasterMaps.h"
#include "terrain/DemLasSys.h"
#include "terrain/LasFileBytes.h"

namespace {

// The program's own key for the grid, as stored in `ScaleCs->GridZone`; it is not the EPSG code of
// the same zone, which is 32632. Tests that move the map into another zone get that zone's key
// from `CooSys::GetGridZoneFromEpsgCode` and put this one back afterwards.
constexpr int32_t SourcesUtm32 = 2032;   // UTM zone 32 north on WGS84

// Looks the program up on the search path, without starting it. Tests that compare against GDAL or
// PROJ skip themselves, or leave out that comparison, when the result is false, so the rest of the
// suite runs on machines without these tools.
bool SourcesHasTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// Replaces whatever an earlier case left under the same name, and writes the bytes unchanged,
// since no text mode is set. The file is closed when `f` goes out of scope, so a reader called
// next finds it complete. A failed assertion leaves only this helper: the calling test runs on and
// fails at its own checks.
void SourcesWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A 1201 x 1201 tile, big-endian, heights of h(row, col).
template <class F>
QByteArray HgtBytes(int32_t n, F h)
{
    // Two bytes a sample and no header: the length of a tile is the one thing that tells its side,
    // so the array has to hold exactly n x n x 2 bytes. For n = 1201 that is 2,884,802.
    QByteArray b(qsizetype(n) * n * 2, '\0');
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            // The way through int16_t keeps negative heights in two's complement: -32768 becomes
            // 0x8000, written as 80 00, and -12 becomes 0xFFF4, written as FF F4. The shift below
            // then works on an unsigned value.
            const uint16_t v = uint16_t(int16_t(h(r, c)));
            b[(qsizetype(r) * n + c) * 2] = char(v >> 8);
            b[(qsizetype(r) * n + c) * 2 + 1] = char(v & 0xFF);
        }
    return b;
}

// Varies with the row and the column, so that swapped or shifted indices show in the heights. The
// values run from 400 to 569, above sea level and well inside 16 bits: row 600, column 300 gives
// 400 + 0 + 30 = 430, row 17, column 900 gives 400 + 17 + 90 = 507.
int32_t HgtHeight(int32_t r, int32_t c) { return 400 + (r % 50) + c / 10; }

// A float TIFF written by libtiff: rows of width samples, the georeference
// as pixel scale and tie point of the north-west corner.
struct TFloatTiffLayout {
    // The defaults describe a file of 2 x 2 floats in strips, uncompressed, with pixels of 1 m. A
    // test that changes the size has to fill `Samples` or `Integers` with Width x Height values,
    // as the writer indexes them without checking.
    uint32_t Width = 2, Height = 2;
    // Row by row from the north, the west end of each row first.
    std::vector<float> Samples;
    // In place of Samples for 16-bit integer formats (strips only).
    std::vector<int32_t> Integers;
    // A libtiff compression constant. The codec decides whether the predictor below can be written
    // at all.
    uint16_t Compression = COMPRESSION_NONE;
    // TIFF's numbering: 1 is none, 2 differences neighbouring samples, 3 is the floating-point
    // predictor. It is left out of an uncompressed file.
    uint16_t Predictor = 1;
    // Tiles are 16 x 16 here and are filled from `Samples` alone; `RowsPerStrip`, `Integers` and
    // the 8-bit filler take no part then.
    bool Tiled = false;
    uint32_t RowsPerStrip = 1;
    // Both pixel sizes are given as positive numbers. Rows run southwards from `North`, and the
    // writer puts in the minus sign where the form of georeference needs one.
    double West = 0, North = 0, PixelX = 1, PixelY = 1;
    const char* NoData = nullptr;
    // Must fit the store that is filled: 32-bit floats for `Samples`, 16 bits for `Integers`. With
    // 8 bits the writer ignores both stores and fills the image with a constant.
    uint16_t Bits = 32, Format = SAMPLEFORMAT_IEEEFP;
    // False leaves a header whose width and height claim samples that the file does not hold.
    bool WriteData = true;
    // The georeference as the transformation matrix instead of tie point and scale.
    bool Matrix = false;
    // GeoKeys written where any is set: model type, raster type, projected system.
    uint16_t ModelType = 0, RasterType = 0, ProjectedCode = 0;
    // GDAL's metadata text (scale, offset, unit type), written where set.
    const char* GdalMetadata = nullptr;
};

// The extender that was installed before the test's own. It is kept both to be called in turn from
// `SourcesNoDataExtender` and to be put back once the file is written.
TIFFExtendProc SourcesParentExtender = nullptr;
void SourcesNoDataExtender(TIFF* tif)
{
    // `TIFFSetField` refuses a tag that libtiff does not know, so GDAL's two text tags are
    // declared here. The counts of -1 leave the length of the text open, and the last flag of 0
    // means that the caller passes just the string, with no count before it.
    static const TIFFFieldInfo field[] = {
        {42113, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GDALNoDataValue")},
        {42112, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GDALMetadata")}};
    TIFFMergeFieldInfo(tif, field, 2);
    // libtiff holds a single extender, so installing this one displaces the previous one. Calling
    // that one here keeps its tags known for the files opened in the meantime.
    if (SourcesParentExtender)
        SourcesParentExtender(tif);
}

// Writes the layout as a complete TIFF: the tags first, the samples as tiles or scanlines after
// them, as libtiff fixes the arrangement of the data at the first write. Georeference and GDAL
// tags are set by their numbers. Like the other void helpers, it returns early on a failed
// assertion without stopping the test that called it.
void WriteFloatTiff(const QString& path, const TFloatTiffLayout& s)
{
    // Both steps come before `TIFFOpen`, because libtiff runs the extender while it opens a file.
    // Set up later, the tags 33550, 33922, 34264, 34735, 42112 and 42113 would be unknown to the
    // open file.
    Tiff::InstallGeoTiffTags();
    SourcesParentExtender = TIFFSetTagExtender(SourcesNoDataExtender);
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.Width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.Height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.Bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, s.Format);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, s.Compression);
    // The predictor tag belongs to the codec: libtiff knows it only after a compression such as
    // LZW or deflate has been set. This is why the compression comes first and why an uncompressed
    // file gets no predictor.
    if (s.Compression != COMPRESSION_NONE)
        TIFFSetField(t, TIFFTAG_PREDICTOR, s.Predictor);
    // West and North are the reference point: the first pixel's corner, or
    // its centre for a point raster.
    if (s.Matrix) {
        // Four rows of four, mapping a pixel position (column, row) to the ground: x = PixelX *
        // column + West, y = -PixelY * row + North. With West 1000, North 2002 and pixels of 1 m,
        // the position (1, 1) goes to 1001 / 2001.
        const double m[16] = {s.PixelX, 0, 0, s.West, 0, -s.PixelY, 0, s.North, 0, 0, 0, 0, 0, 0, 0, 1};
        TIFFSetField(t, 34264, 16, m);
    } else {
        // The same placing in the other form. The tie point binds raster position (0, 0) to West /
        // North; the scale is positive in both directions, and rows are understood to run south
        // from it.
        const double scale[3] = {s.PixelX, s.PixelY, 0};
        const double tie[6] = {0, 0, 0, s.West, s.North, 0};
        TIFFSetField(t, 33550, 3, scale);
        TIFFSetField(t, 33922, 6, tie);
    }
    if (s.ModelType || s.RasterType || s.ProjectedCode) {
        // The GeoKey directory starts with version 1, revision 1.0 and the number of keys, which
        // is counted up as keys are added. Each key takes four more values: its number, 0 for a
        // value held in place, a count of 1 and the value. A model type of 1 alone gives 1, 1, 0,
        // 1, 1024, 0, 1, 1.
        std::vector<uint16_t> keys{1, 1, 0, 0};
        // The keys stand in rising order, as GeoTIFF requires of the directory. A value of 0 means
        // that the key is left out, so a test can write any subset of the three.
        for (const auto& [id, v] : {std::pair{uint16_t(1024), s.ModelType}, std::pair{uint16_t(1025), s.RasterType},
                                    std::pair{uint16_t(3072), s.ProjectedCode}})
            if (v) {
                keys.insert(keys.end(), {id, 0, 1, v});
                ++keys[3];
            }
        TIFFSetField(t, 34735, int(keys.size()), keys.data());
    }
    if (s.NoData)
        TIFFSetField(t, 42113, s.NoData);
    if (s.GdalMetadata)
        TIFFSetField(t, 42112, s.GdalMetadata);
    if (s.Tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
        if (s.WriteData)
            for (uint32_t y = 0; y < s.Height; y += 16)
                for (uint32_t x = 0; x < s.Width; x += 16) {
                    // Tiles at the right and lower edge reach past the image and are padded with
                    // 0. An image of 37 x 21 takes 3 x 2 tiles, of which the last column uses 5
                    // samples a row and the lower row 5 lines; the bounds in the two loops keep
                    // the reading inside `Samples`.
                    std::vector<float> tile(16 * 16, 0.0f);
                    for (uint32_t k = 0; k < 16 && y + k < s.Height; ++k)
                        for (uint32_t c = 0; c < 16 && x + c < s.Width; ++c)
                            tile[k * 16 + c] = s.Samples[(y + k) * s.Width + x + c];
                    ASSERT_GE(TIFFWriteTile(t, tile.data(), x, y, 0, 0), 0);
                }
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.RowsPerStrip);
        if (s.WriteData) {
            std::vector<uint8_t> bytes;
            // An 8-bit image is a plain grey of 7. Its content does not matter to the tests, which
            // want it refused for its type.
            if (s.Bits == 8)
                bytes.assign(size_t(s.Width) * s.Height, 7);
            const uint32_t rowBytes = s.Width * (s.Bits / 8);
            for (uint32_t y = 0; y < s.Height; ++y) {
                std::vector<uint8_t> row(rowBytes);
                if (!s.Integers.empty()) {
                    for (uint32_t x = 0; x < s.Width; ++x) {
                        // Keeps the low 16 bits, which serves both integer formats: 65535 and -1
                        // have the same bits, and the sample format tag tells a reader which one
                        // is meant.
                        const uint16_t v = uint16_t(s.Integers[y * s.Width + x]);
                        std::memcpy(row.data() + 2 * x, &v, 2);
                    }
                    ASSERT_GE(TIFFWriteScanline(t, row.data(), y, 0), 0);
                    continue;
                }
                // The 8-bit rows are all alike, so the first one serves every time; float rows are
                // taken from their own place in `Samples`.
                std::memcpy(row.data(), s.Bits == 8 ? bytes.data() : static_cast<const void*>(s.Samples.data() + y * s.Width),
                            rowBytes);
                ASSERT_GE(TIFFWriteScanline(t, row.data(), y, 0), 0);
            }
        }
    }
    // Writes the tags although no strip has been filled, which gives the file its false claim
    // about its size.
    if (!s.WriteData)
        TIFFWriteDirectory(t);
    TIFFClose(t);
    // The file is closed by now, so the test's tags are no longer needed. The code under test
    // opens its files with the extender it would have without this helper.
    TIFFSetTagExtender(SourcesParentExtender);
}

// A document at 1:10,000 in UTM zone 32 around 400 km / 5,100 km, the
// locale's decimal point pinned, every store of the readers emptied after.
class DemSources : public ::testing::Test {
protected:
    // Saves the process-wide settings before changing them, then makes a new map file and opens it
    // as the current document. The readers find the grid and the scale there. The stores of the
    // ASCII and LAS readers outlive a test, so they are emptied here as well as in `TearDown`: a
    // test cannot rely on the one before it having finished.
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SavedFormat = Platform::FormatSettings();
        Platform::FormatSettings().DecimalSeparator = QLatin1Char('.');
        SavedMapIsOpen = MapIsOpen;
        SavedUnattended = UnattendedRun;
        const QString name = Folder.File(QStringLiteral("sources.kmd"));
        // The file has to exist before it can be opened, and `Kmd` has to be set before it is made
        // current; the coordinate settings below reach through it.
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        // The scale decides how fine the proposed model is. Tests that build one set another scale
        // to get a model of a handy size.
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 400000;
        cs.RealWorldOfsY = 5100000;
        cs.GridZone = SourcesUtm32;
        DemImportAscii::ClearAsciiData();
        DemLasSys::ResetLasData();
    }
    // Empties the stores the tests fill, then takes the document away, then puts the saved
    // settings back. The document stops being the current one before it is released, so that
    // nothing reached through the current document points at freed memory.
    void TearDown() override
    {
        DemImportAscii::ClearAsciiData();
        DemLasSys::ResetLasData();
        RawDataGrid().Clear();
        LasCellPoints() = TLasCellPoints();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        MapIsOpen = SavedMapIsOpen;
        UnattendedRun = SavedUnattended;
        Platform::FormatSettings() = SavedFormat;
        ZelkTest::ResetBoxes();
    }
    QString File(const char* name) const { return Folder.File(QString::fromLatin1(name)); }
    // The grid position of a WGS84 position in centimetres.
    static void Expect(double lat, double lon, const TPointRecord& p)
    {
        // Compares with the program's own projection, which shows that a sample got the right
        // latitude and longitude, but not that the projection itself is right; the tests that call
        // `cs2cs` or GDAL see to that. The projector gives metres, records hold whole centimetres,
        // and 1 cm of tolerance leaves room for the rounding.
        DemImportWgs84::TProjector projector;
        double e = 0, n = 0;
        ASSERT_TRUE(projector.Project(lat, lon, e, n));
        EXPECT_NEAR(p.x, e * 100, 1) << lat << " " << lon;
        EXPECT_NEAR(p.y, n * 100, 1) << lat << " " << lon;
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    // What `SetUp` found in the process-wide settings; `TearDown` writes these values back.
    Platform::TFormatSettings SavedFormat;
    bool SavedMapIsOpen = false;
    bool SavedUnattended = false;
};

// ---------------------------------------------------------------- SRTM

TEST(DemImportHgtRules, SideFromLengthAndCornerFromName)
{
    struct Side {
        uint64_t bytes;
        int32_t n;
    };
    // A result of 0 means that the length is not that of a tile. One sample too few must give 0
    // and not the nearest side, since a file cut short would otherwise be read past its end or
    // with its rows shifted.
    const Side sides[] = {{1201ull * 1201 * 2, 1201}, {3601ull * 3601 * 2, 3601}, {4999999, 0},
                          {1201ull * 1201 * 2 - 2, 0}, {3601ull * 3601 * 2 - 2, 0}, {0, 0}};
    for (const Side& s : sides)
        EXPECT_EQ(DemImportHgt::SamplesPerSide(s.bytes), s.n) << s.bytes;
    struct Name {
        const char* name;
        bool ok;
        int32_t lat, lon;
    };
    // The letters are told apart by case: only the capitals N and E make a coordinate positive, so
    // n46e007 comes out as -46 / -7. The first name has a folder before it, which must not disturb
    // the reading; the last two are refused, one for its pattern and one for a letter among the
    // digits.
    const Name names[] = {{"/data/N46E007.hgt", true, 46, 7}, {"S12W077.hgt", true, -12, -77},
                          {"N00E000.hgt", true, 0, 0},        {"n46e007.hgt", true, -46, -7},
                          {"tile.hgt", false, 0, 0},          {"N4xE007.hgt", false, 0, 0}};
    for (const Name& c : names) {
        // Values that no case expects, so a reader that reports success without setting them is
        // caught. For a refused name they are not looked at.
        int32_t lat = 99, lon = 999;
        EXPECT_EQ(DemImportHgt::CornerOfName(QString::fromLatin1(c.name), lat, lon), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(lat, c.lat) << c.name;
            EXPECT_EQ(lon, c.lon) << c.name;
        }
    }
}

TEST_F(DemSources, HgtTileGivesProjectedSamplesVoidsAtZeroAndRefusesAShortFile)
{
    // The special samples sit next to each other at the start of the first row, where they become
    // records 0, 1 and 2: a plain height, a void and a depth.
    QByteArray bytes = HgtBytes(1201, [](int32_t r, int32_t c) {
        if (r == 0 && c == 1)
            return -32768;   // a void
        if (r == 0 && c == 2)
            return -12;      // below the sea
        return HgtHeight(r, c);
    });
    SourcesWrite(File("N46E007.hgt"), bytes);
    DemImportAscii::TReadOptions o;
    TDemAsciiData& dtm = DtmAsciiData();
    ASSERT_TRUE(DemImportHgt::CommandAnalyze(File("N46E007.hgt"), dtm, o));
    // Voids count too: the tile gives one record for each of its 1201 x 1201 samples. That makes
    // row x 1201 + column a valid index in the checks below.
    ASSERT_EQ(dtm.iImportedPoints, 1201u * 1201u);
    const TPointRecord* p = dtm.PointRecord.data();
    // The file name gives the south-west corner, 46 / 7, while the rows start in the north. The
    // first sample is therefore at 47 / 7. Samples lie on the degree lines themselves, 1200 steps
    // to the degree, so row 600 and column 300 are at 46.5 / 7.25.
    Expect(47, 7, p[0]);                                  // the first sample: north-west
    Expect(46, 8, p[1201 * 1201 - 1]);                    // the last: south-east
    Expect(47 - 600.0 / 1200, 7 + 300.0 / 1200, p[600 * 1201 + 300]);
    EXPECT_EQ(p[0].z, HgtHeight(0, 0) * 100);
    // Without the shift, a void and a height below the sea both end as 0, the value for no height.
    EXPECT_EQ(p[1].z, 0);
    EXPECT_EQ(p[2].z, 0);
    EXPECT_EQ(p[600 * 1201 + 300].z, HgtHeight(600, 300) * 100);
    {
        // The shift keeps the depth; a void stays without height.
        DemImportAscii::TReadOptions shift;
        // The shift adds 1,000 m, which is 100,000 in the records. The first sample of 400 m
        // becomes 140,000, and -12 m becomes 988 m, stored as 98,800. The void has to be
        // recognised before the shift, or it would turn into a height.
        shift.ShiftBelowSeaLevel = true;
        TDemAsciiData shifted;
        ASSERT_TRUE(DemImportHgt::CommandAnalyze(File("N46E007.hgt"), shifted, shift));
        ASSERT_EQ(shifted.iImportedPoints, 1201u * 1201u);
        EXPECT_EQ(shifted.PointRecord[0].z, HgtHeight(0, 0) * 100 + 100000);
        EXPECT_EQ(shifted.PointRecord[1].z, 0);
        EXPECT_EQ(shifted.PointRecord[2].z, 98800);
    }
    if (SourcesHasTool("cs2cs")) {
        // The chain against an independent projection of the same sample.
        QProcess cs2cs;
        // EPSG:4326 has the latitude first, so the input line is latitude, then longitude; the
        // answer is easting and northing in metres. Closing the input tells the tool that no more
        // lines follow, without which the wait would run out.
        cs2cs.start(QStringLiteral("cs2cs"), {QStringLiteral("-f"), QStringLiteral("%.3f"), QStringLiteral("EPSG:4326"),
                                               QStringLiteral("EPSG:32632")});
        ASSERT_TRUE(cs2cs.waitForStarted(ZelkTest::WaitMs));
        cs2cs.write("46.5 7.25\n");
        cs2cs.closeWriteChannel();
        ASSERT_TRUE(cs2cs.waitForFinished(ZelkTest::WaitMs));
        const QStringList f = QString::fromLatin1(cs2cs.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                                        Qt::SkipEmptyParts);
        ASSERT_GE(f.size(), 2);
        EXPECT_NEAR(p[600 * 1201 + 300].x, f[0].toDouble() * 100, 5);
        EXPECT_NEAR(p[600 * 1201 + 300].y, f[1].toDouble() * 100, 5);
    }

    // One sample short: refused before anything is read.
    bytes.chop(2);
    SourcesWrite(File("N46E008.hgt"), bytes);
    ZelkTest::ResetBoxes();
    TDemAsciiData other;
    EXPECT_FALSE(DemImportHgt::CommandAnalyze(File("N46E008.hgt"), other, o));
    EXPECT_EQ(other.iImportedPoints, 0u);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(DemSources, GdalMadeHgtTileReadsAsItsGrid)
{
    if (!SourcesHasTool("gdal_translate"))
        GTEST_SKIP() << "gdal_translate is not installed";
    // An ESRI grid of the tile's samples, turned into a tile by GDAL.
    QByteArray text = "ncols 1201\nnrows 1201\nxllcenter 7\nyllcenter 46\ncellsize 0.000833333333333333\n";
    for (int r = 0; r < 1201; ++r) {
        for (int c = 0; c < 1201; ++c)
            text += QByteArray::number(HgtHeight(r, c)) + ' ';
        text += '\n';
    }
    SourcesWrite(File("grid.asc"), text);
    QProcess gdal;
    // The output carries the name of its tile, because the reader takes the position from the name
    // alone.
    gdal.start(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("SRTMHGT"),
                                                   QStringLiteral("-a_srs"), QStringLiteral("EPSG:4326"),
                                                   QStringLiteral("-ot"), QStringLiteral("Int16"), File("grid.asc"),
                                                   File("N46E007.hgt")});
    ASSERT_TRUE(gdal.waitForFinished(ZelkTest::WaitMs));
    ASSERT_EQ(gdal.exitCode(), 0) << gdal.readAllStandardError().toStdString();
    TDemAsciiData& dtm = DtmAsciiData();
    ASSERT_TRUE(DemImportHgt::CommandAnalyze(File("N46E007.hgt"), dtm, DemImportAscii::TReadOptions()));
    ASSERT_EQ(dtm.iImportedPoints, 1201u * 1201u);
    // The two end samples and one in between. Row 17, column 900 lies at 47 - 17/1200 and 7.75
    // degrees and has 507 m, or 50,700 in the record.
    for (const auto& [r, c] : std::vector<std::pair<int, int>>{{0, 0}, {17, 900}, {1200, 1200}}) {
        const TPointRecord& p = dtm.PointRecord[size_t(r) * 1201 + size_t(c)];
        EXPECT_EQ(p.z, HgtHeight(r, c) * 100) << r << " " << c;
        Expect(47 - r / 1200.0, 7 + c / 1200.0, p);
    }
}

TEST_F(DemSources, HgtTileBuildsAModelThroughTheChain)
{
    SourcesWrite(File("N46E007.hgt"), HgtBytes(1201, [](int32_t, int32_t) { return 500; }));
    Kmd->ScaleCs->MapScale = 1000000;   // a cell of a kilometre keeps the model small
    // One object carries the whole chain: the analysis fills in the kind of source and the values
    // proposed to the wizard, the test stands in for the wizard by setting names, and
    // `DemCreateKmdDem::Command` builds from it.
    TDemCreateKmdDem b;
    ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File("N46E007.hgt")}, {}));
    EXPECT_EQ(b.GridTypeDtm, dgtSrtm);
    EXPECT_TRUE(b.Wizard.CellSizeRawEditable);
    EXPECT_EQ(b.Wizard.DataTypeItem, 1);
    // The file name has to be set before `SetFileNames`, and both before the build. Of the three
    // flags only the first is true here, so a terrain model is asked for, without a surface model
    // or a difference.
    b.KmdDemFileName = File("srtm.kmdDem");
    b.SetFileNames(true, false, false);
    ASSERT_TRUE(DemCreateKmdDem::Command(b));
    TDem dtm(nullptr);
    ASSERT_TRUE(DemFile::Read(File("srtm.kmdDem"), dtm.Header, dtm.Heights).isEmpty());
    // Reading fills just the header and the heights it is handed, so the test marks the model as
    // loaded itself before it asks for nodes.
    dtm.Loaded = true;
    // The middle of the model is well inside the tile, away from nodes at its rim that may have no
    // height. As all samples are 500 m, the result does not depend on how they are interpolated.
    EXPECT_EQ(dtm.At(dtm.Rows() / 2, dtm.Columns() / 2), 50000u);
}

// ---------------------------------------------------------------- GML

QByteArray GmlDocument(const QByteArray& tuples, const QByteArray& start, int columns = 10, int rows = 3,
                       const QByteArray& doctype = QByteArray())
{
    // The grid's high corner is the last index and not the count, so 10 x 3 is written as "9 2"
    // and a column count of 0 gives "-1 2", a broken grid. The envelope is 0.009 degrees wide and
    // 0.002 high, 9 and 2 steps of 0.001 degrees. With an empty `start`, the whole element naming
    // the start point is left out.
    return "<?xml version=\"1.0\"?>\n" + doctype +
           "<Dataset xmlns:gml=\"http://www.opengis.net/gml\"><DEM><coverage>"
           "<gml:boundedBy><gml:Envelope><gml:lowerCorner>46.0 7.0</gml:lowerCorner>"
           "<gml:upperCorner>46.002 7.009</gml:upperCorner></gml:Envelope></gml:boundedBy>"
           "<gml:gridDomain><gml:Grid><gml:limits><gml:GridEnvelope><gml:low>0 0</gml:low><gml:high>" +
           QByteArray::number(columns - 1) + " " + QByteArray::number(rows - 1) +
           "</gml:high></gml:GridEnvelope></gml:limits></gml:Grid></gml:gridDomain>"
           "<gml:rangeSet><gml:DataBlock><gml:tupleList>" +
           tuples + "</gml:tupleList></gml:DataBlock></gml:rangeSet>" +
           (start.isEmpty() ? QByteArray()
                            : "<gml:coverageFunction><gml:GridFunction><gml:startPoint>" + start +
                                  "</gml:startPoint></gml:GridFunction></gml:coverageFunction>") +
           "</coverage></DEM></Dataset>\n";
}

TEST_F(DemSources, GmlValuesLandOnTheirGridPositions)
{
    struct Case {
        const char* what;
        QByteArray tuples, start;
        bool shift;
        // (row, column, height cm) of every point, in order.
        std::vector<std::array<int32_t, 3>> points;
    };
    // The start point is written as column, then row, while the expected points list the row
    // first. A list shorter than the 30 grid positions yields points for the values it has and
    // nothing for the rest. A value of -9999 gives no point but still uses up its position, so the
    // 4 after it lands in column 1.
    const Case cases[] = {
        {"start (3, 0)", "1 2", "3 0", false, {{0, 3, 100}, {0, 4, 200}}},
        {"start (0, 2)", "7.5", "0 2", false, {{2, 0, 750}}},
        {"short list padded", "1 2 3", "", false, {{0, 0, 100}, {0, 1, 200}, {0, 2, 300}}},
        {"word,value tuples", "DEM,12.25 DEM,13", "", false, {{0, 0, 1225}, {0, 1, 1300}}},
        {"no data", "-9999 4 -9999", "", false, {{0, 1, 400}}},
        {"below the sea", "-5", "", false, {{0, 0, 0}}},
        {"below the sea, shifted", "-5", "", true, {{0, 0, 99500}}},
    };
    DemImportWgs84::TProjector projector;
    double nwE = 0, nwN = 0, neE = 0, neN = 0, swE = 0, swN = 0;
    ASSERT_TRUE(projector.Project(46.002, 7.0, nwE, nwN));
    ASSERT_TRUE(projector.Project(46.002, 7.009, neE, neN));
    ASSERT_TRUE(projector.Project(46.0, 7.0, swE, swN));
    // Ten columns make nine steps and three rows make two. The expected positions are spaced
    // evenly in the map's grid between the projected corners of the envelope, with the outer
    // values lying on its edges.
    const double dx = (neE - nwE) / 9, dy = (nwN - swN) / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourcesWrite(File("cov.gml"), GmlDocument(c.tuples, c.start));
        DemImportAscii::TReadOptions o;
        o.ShiftBelowSeaLevel = c.shift;
        TDemAsciiData data;
        ASSERT_TRUE(DemImportGml::CommandAnalyze(File("cov.gml"), data, o));
        ASSERT_EQ(data.iImportedPoints, c.points.size());
        for (size_t k = 0; k < c.points.size(); ++k) {
            // The x runs east from the north-west corner and the y south from the northing of the
            // north-east corner, both in metres here and in centimetres in the record.
            const auto [r, col, z] = c.points[k];
            EXPECT_NEAR(data.PointRecord[k].x, (nwE + dx * col) * 100, 1);
            EXPECT_NEAR(data.PointRecord[k].y, (neN - dy * r) * 100, 1);
            EXPECT_EQ(data.PointRecord[k].z, z);
        }
    }
}

TEST_F(DemSources, GmlTupleListsAcrossReadBlocksLoseNoValue)
{
    // 600 x 600 values (about 3 MB of text, read in blocks of 1 MiB), the
    // list's tag cut by the first block's end.
    QByteArray tuples;
    // The values repeat after 1,000, so a value lost or doubled at a block's end shifts all that
    // follow and shows at once in the comparison.
    for (int k = 0; k < 360000; ++k)
        tuples += QByteArray::number(k % 1000) + ".5 ";
    QByteArray doc = GmlDocument(tuples, "", 600, 600);
    const qsizetype at = doc.indexOf("<gml:rangeSet>");
    // Where the list's opening tag stands before the padding goes in. The comment added in front
    // of `rangeSet` is `pad` + 7 characters long and pushes the tag back by as much, so it ends up
    // 5 bytes before 1 MiB: the first block ends after "<gml:" and the second one starts with
    // "tupleList>".
    const qsizetype tag = at + qsizetype(strlen("<gml:rangeSet><gml:DataBlock>"));
    const qsizetype pad = (1 << 20) - 5 - tag - 7;   // "<!--" + pad + "-->"
    ASSERT_GT(pad, 0);
    doc.insert(at, "<!--" + QByteArray(pad, 'x') + "-->");
    // Guards the test itself: should the document's wording change, the tag might no longer be
    // cut, and the test would pass without trying anything.
    ASSERT_EQ(doc.indexOf("<gml:tupleList>"), (1 << 20) - 5);
    SourcesWrite(File("big.gml"), doc);
    TDemAsciiData data;
    ASSERT_TRUE(DemImportGml::CommandAnalyze(File("big.gml"), data, DemImportAscii::TReadOptions()));
    ASSERT_EQ(data.iImportedPoints, 360000u);
    // Value 1234 is 234.5 m and must come out as 23,450. This asserts and does not merely expect,
    // so one lost value stops the loop instead of reporting hundreds of thousands of failures.
    for (uint32_t k = 0; k < data.iImportedPoints; ++k)
        ASSERT_EQ(data.PointRecord[k].z, int32_t(k % 1000) * 100 + 50) << k;
}

TEST_F(DemSources, GmlRefusesDocumentTypesAndBrokenGridsAndSkipsOtherDocuments)
{
    struct Case {
        const char* what;
        QByteArray doc;
        bool ok;
        int boxes;
    };
    // A refusal returns false with one box. Well-formed XML that is simply another kind of
    // document is not a fault: it returns true, with no box and no points. The UTF-16 case has the
    // byte order mark FF FE and two bytes for each character, and the deep nesting must end in a
    // refusal instead of exhausting the stack.
    const Case cases[] = {
        {"an entity of the document type", GmlDocument("&h;", "", 10, 3, "<!DOCTYPE Dataset [<!ENTITY h \"5 5 5\">]>\n"),
         false, 1},
        {"no grid size", GmlDocument("1", "").replace("<gml:low>0 0</gml:low>", ""), false, 1},
        {"a negative grid", GmlDocument("1", "", 0, 3), false, 1},
        {"a start point outside", GmlDocument("1", "-1 0"), false, 1},
        {"broken XML", GmlDocument("1", "").left(200), false, 1},
        {"another document", "<?xml version=\"1.0\"?><Other><DEM/></Other>", true, 0},
        {"a GML 3.2 grid coverage",
         "<?xml version=\"1.0\"?><gml:RectifiedGridCoverage xmlns:gml=\"http://www.opengis.net/gml/3.2\" gml:id=\"c\">"
         "<gml:rangeSet><gml:DataBlock><gml:tupleList>1 2 3 4</gml:tupleList></gml:DataBlock></gml:rangeSet>"
         "</gml:RectifiedGridCoverage>",
         false, 1},
        {"a start point past the grid", GmlDocument("1 2 3", "99999999 0"), false, 1},
        {"UTF-16", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(GmlDocument("1 2 3", "")).utf16()),
                                                 GmlDocument("1 2 3", "").size() * 2),
         false, 1},
        {"nested 100,000 deep", "<Dataset><DEM>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
                                    + "</DEM></Dataset>", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        SourcesWrite(File("cov.gml"), c.doc);
        TDemAsciiData data;
        EXPECT_EQ(DemImportGml::CommandAnalyze(File("cov.gml"), data, DemImportAscii::TReadOptions()), c.ok);
        EXPECT_EQ(data.iImportedPoints, 0u);
        EXPECT_EQ(int(ZelkTest::ShownBoxes().size()), c.boxes);
        // The box names the file and speaks in words.
        for (const auto& box : ZelkTest::ShownBoxes()) {
            EXPECT_TRUE(box.Request.Text.contains(QStringLiteral("cov.gml"))) << box.Request.Text.toStdString();
            EXPECT_FALSE(box.Request.Text.contains(QStringLiteral("DemImportGml"))) << box.Request.Text.toStdString();
        }
    }
}

TEST_F(DemSources, GeographicSourcesOnAMapWithoutGridFailWithAMessageInAScript)
{
    SourcesWrite(File("N46E007.hgt"), HgtBytes(1201, [](int32_t, int32_t) { return 500; }));
    SourcesWrite(File("cov.gml"), GmlDocument("1 2 3", ""));
    // With this key the map has no coordinate system onto which degrees could be projected, and
    // the message expected below says so. The files themselves are valid, so the refusal is due to
    // the map alone.
    Kmd->ScaleCs->GridZone = 1000;
    // Set for this process as a whole; `TearDown` puts the former value back, even when an
    // assertion ends the test early.
    UnattendedRun = true;   // no chooser
    for (const char* name : {"N46E007.hgt", "cov.gml"}) {
        SCOPED_TRACE(name);
        ZelkTest::ResetBoxes();
        TDemAsciiData data;
        const QString file = File(name);
        const bool ok = file.endsWith(QStringLiteral(".hgt"))
                            ? DemImportHgt::CommandAnalyze(file, data, DemImportAscii::TReadOptions())
                            : DemImportGml::CommandAnalyze(file, data, DemImportAscii::TReadOptions());
        EXPECT_FALSE(ok);
        EXPECT_EQ(data.iImportedPoints, 0u);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("no coordinate system")));
    }
}

// ---------------------------------------------------------------- GeoTIFF

TEST_F(DemSources, GeoTiffTwoByTwoExampleAndTheCellSize)
{
    TFloatTiffLayout s;
    s.Samples = {10.5f, 11.f, 12.f, 13.25f};
    s.West = 999.5;   // centre at 1,000.5 / 2,000.5
    s.North = 2001.5;
    WriteFloatTiff(File("dem.tif"), s);
    TDemAsciiData data;
    int32_t cell = 0;
    bool projected = false;
    ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("dem.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
    EXPECT_TRUE(projected);
    EXPECT_EQ(cell, 100);
    ASSERT_EQ(data.iImportedPoints, 4u);
    // West is 999.5 and a pixel is 1 m, so the first centre is at 1,000.0 / 2,001.0, in
    // centimetres 100,000 / 200,100. The second pixel lies 1 m further east, the second row 1 m
    // further south. The heights are exact in a float, so they can be compared without tolerance.
    const int32_t want[4][3] = {{100000, 200100, 1050}, {100100, 200100, 1100}, {100000, 200000, 1200},
                                {100100, 200000, 1325}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(data.PointRecord[k].x, want[k][0]) << k;
        EXPECT_EQ(data.PointRecord[k].y, want[k][1]) << k;
        EXPECT_EQ(data.PointRecord[k].z, want[k][2]) << k;
    }
}

TEST_F(DemSources, GeoTiffLayoutsDecodeAlikeAndNoDataGivesNoPoint)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Neither side is a multiple of 16 and the strips do not divide 21 evenly in all cases, so
    // partly filled tiles and strips are read as well. The heights are steps of 0.25 m, exact in a
    // float, and differ between neighbours.
    std::vector<float> samples(37 * 21);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = 300.0f + float(k % 37) * 0.25f + float(k / 37);
    // The three pixels without a height follow each other in the first row. Pixel 8 is the first
    // one after them and shows whether positions are still counted in pixels and not in points.
    samples[5] = nan;
    samples[6] = -9999.0f;
    samples[7] = -32767.0f;   // the no-data value of the files that name one
    struct Case {
        const char* what;
        uint16_t compression, predictor;
        bool tiled;
        uint32_t rowsPerStrip;
        const char* noData;
    };
    // The strip of 1,000 rows is longer than the image, so its nominal size must not be taken for
    // its content. The tiled cases give 0 rows a strip, as the writer does not use the value
    // there.
    const Case cases[] = {
        {"none, one row a strip", COMPRESSION_NONE, 1, false, 1, nullptr},
        {"none, strip beyond the image", COMPRESSION_NONE, 1, false, 1000, "-32767"},
        {"LZW, predictor 2", COMPRESSION_LZW, 2, false, 4, "-32767"},
        {"LZW, predictor 3", COMPRESSION_LZW, 3, false, 5, "-32767"},
        {"deflate, predictor 1", COMPRESSION_ADOBE_DEFLATE, 1, false, 21, "-32767"},
        {"deflate, predictor 3, tiles", COMPRESSION_ADOBE_DEFLATE, 3, true, 0, "-32767"},
        {"none, tiles", COMPRESSION_NONE, 1, true, 0, "-32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFloatTiffLayout s;
        s.Width = 37;
        s.Height = 21;
        s.Samples = samples;
        s.Compression = c.compression;
        s.Predictor = c.predictor;
        s.Tiled = c.tiled;
        s.RowsPerStrip = c.rowsPerStrip;
        s.NoData = c.noData;
        s.West = 500000;
        s.North = 5100000;
        s.PixelX = s.PixelY = 2;
        WriteFloatTiff(File("layout.tif"), s);
        DemImportTiff::TFloatRaster r;
        ASSERT_EQ(DemImportTiff::ReadFloatTiff(File("layout.tif"), r), QString());
        ASSERT_EQ(r.Samples.size(), samples.size());
        // Starts after the three gaps: NaN is not equal to itself, and how a gap is held in the
        // raster is not fixed by this test. All that follows must match bit for bit, since none of
        // these compressions loses anything.
        for (size_t k = 8; k < samples.size(); ++k)
            ASSERT_EQ(r.Samples[k], samples[k]) << k;
        TDemAsciiData data;
        int32_t cell = 0;
        bool projected = false;
        ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("layout.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
        EXPECT_EQ(cell, 200);
        // Without a no-data value -32767 is a height below sea level, which
        // the model cannot hold either.
        EXPECT_EQ(data.iImportedPoints, samples.size() - 3);
        // The pixel after the gaps keeps its place.
        const TPointRecord& p = data.PointRecord[5];
        // Record 5 is pixel 8, since pixels 5 to 7 gave no point. Its centre is 8 pixels of 2 m
        // and half a pixel from the west edge, 500,017 m, and its height is 302.00 m, or 30,200.
        EXPECT_EQ(p.x, (500000 + 8 * 2 + 1) * 100);
        EXPECT_EQ(p.z, int32_t(std::lround(samples[8] * 100)));
    }
}

// The pixels become the model's nodes however the build is handed the
// kind: as analysed, as the wizard hands it over (a regular grid), and as
// raw data, where the pixels are interpolated as points.
TEST_F(DemSources, ProjectedGeoTiffPixelsBecomeTheModelsCells)
{
    TFloatTiffLayout s;
    s.Width = 5;
    s.Height = 4;
    // Pixel 7, the one without a height, is row 1, column 2. The others rise by 1 m from 400 m at
    // pixel 0 to 419 m at pixel 19, which gives the smallest and the largest height in the header.
    for (int k = 0; k < 20; ++k)
        s.Samples.push_back(k == 7 ? std::numeric_limits<float>::quiet_NaN() : 400.0f + float(k));
    s.Compression = COMPRESSION_LZW;
    s.Predictor = 3;
    s.West = 400000;
    s.North = 5100020;
    s.PixelX = s.PixelY = 5;
    WriteFloatTiff(File("model.tif"), s);
    Kmd->ScaleCs->MapScale = 1000;
    for (const uint8_t kind : {uint8_t(dgtGeoTiffProjected), uint8_t(dgtRegularXyz), uint8_t(dgtScatteredXyz)}) {
        SCOPED_TRACE(int(kind));
        TDemCreateKmdDem b;
        ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File("model.tif")}, {}));
        EXPECT_EQ(b.GridTypeDtm, dgtGeoTiffProjected);
        EXPECT_EQ(b.Dtm->Header.Cellsize100, 500);
        EXPECT_TRUE(b.Wizard.DataTypeFixed);
        // Replaces what the analysis found, as the wizard does when it hands the build another
        // kind. `IsGrid` has to agree with the kind, so it is false for scattered points only.
        b.GridTypeDtm = kind;
        b.IsGrid = kind != dgtScatteredXyz;
        b.KmdDemFileName = File("tif.kmdDem");
        b.SetFileNames(true, false, false);
        // Twice from one analysis: heights lent to the first build are back for the second.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            ASSERT_TRUE(DemCreateKmdDem::Command(b));
            TDem m(nullptr);
            ASSERT_TRUE(DemFile::Read(File("tif.kmdDem"), m.Header, m.Heights).isEmpty());
            m.Loaded = true;
            EXPECT_EQ(m.Header.HeightMin100, 40000);
            EXPECT_EQ(m.Header.HeightMax100, 41900);
            if (kind == dgtScatteredXyz)
                continue;   // raw data: a grid of whole cells around the points, interpolated
            ASSERT_EQ(m.Columns(), 5);
            ASSERT_EQ(m.Rows(), 4);
            EXPECT_EQ(m.At(0, 0), 40000u);
            // Row 1, column 3 is pixel 8, hence 408 m. Its neighbour in column 2 is the NaN and
            // stays 0, which shows that a gap is not filled from the pixels around it when the
            // pixels themselves become the nodes.
            EXPECT_EQ(m.At(1, 3), 40800u);
            EXPECT_EQ(m.At(1, 2), 0u);   // the pixel without height
            EXPECT_EQ(m.At(3, 4), 41900u);
            // The first node lies on the centre of the first pixel, 2.5 m inside the west edge at
            // 400,000 m.
            EXPECT_EQ(m.Header.EastingMin100, 40000250);
#if defined(__linux__) && defined(MADV_POPULATE_READ)
            // Back as the written file's pages, not held beside the document's model.
            ASSERT_EQ(DtmAsciiData().Rasters.size(), 1u);
            EXPECT_TRUE(DtmAsciiData().Rasters[0].Heights100.IsMapped());
#endif
        }
    }
}

// Heights at or below 0 m: the model holds none, so without the shift they
// are left out, counted, and the warning names the shift, which keeps every
// depth (-3.2 m becomes 996.8 m, 0 m 1,000 m); no data gives nothing either way.
TEST_F(DemSources, GeoTiffHeightsBelowSeaLevel)
{
    TFloatTiffLayout s;
    // One height below the sea, one exactly at it, one above and one missing: the middle boundary
    // is the delicate one, since 0 is also the model's mark for no height.
    s.Samples = {-3.2f, 0.0f, 10.0f, std::numeric_limits<float>::quiet_NaN()};
    s.West = 400000;
    s.North = 5100002;
    WriteFloatTiff(File("sea.tif"), s);
    const QString savedText = s_ShiftElevationsBelowSeaLevel;
    // The tests load no language file, so the option's name is supplied here. The warning is
    // expected to quote this very text; the old text is put back at the end because the string is
    // global.
    s_ShiftElevationsBelowSeaLevel = QStringLiteral("Shift elevations below sea level");
    struct Case {
        bool grid, shift;
        std::vector<uint32_t> heights;   // the grid raster's, or the points' in order
    };
    // The grid form keeps a place for each pixel and writes 0 where there is no height. The point
    // form drops such pixels, so its lists are shorter. Without the shift, -3.2 m and 0 m are lost
    // in both.
    const Case cases[] = {
        {true, false, {0, 0, 1000, 0}},
        {false, false, {1000}},
        {true, true, {99680, 100000, 101000, 0}},
        {false, true, {99680, 100000, 101000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid ? "grid" : "points") + (c.shift ? ", shifted" : ""));
        ZelkTest::ResetBoxes();
        TDemAsciiData data;
        DemImportAscii::TReadOptions options;
        options.ShiftBelowSeaLevel = c.shift;
        int32_t cell = 0;
        bool projected = false;
        // The last argument selects the form: true puts the heights into `Rasters` as a grid,
        // false makes a point record of each pixel.
        ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("sea.tif"), data, options, cell, projected, c.grid));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), c.shift ? 0u : 1u);
        if (!c.shift) {
            const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
            // Both the -3.2 and the 0 count as nodes left out, but the NaN does not, hence 2. The
            // message must also name the file and the option that would keep these heights.
            EXPECT_TRUE(text.contains(QStringLiteral("the lowest -3.20 m) at 2 nodes")) && text.contains(QStringLiteral("sea.tif")) &&
                        text.contains(s_ShiftElevationsBelowSeaLevel))
                << text.toStdString();
        }
        std::vector<uint32_t> got;
        if (c.grid) {
            ASSERT_EQ(data.Rasters.size(), 1u);
            got.assign(data.Rasters[0].Heights100.begin(), data.Rasters[0].Heights100.end());
        } else {
            for (uint32_t k = 0; k < data.iImportedPoints; ++k)
                got.push_back(uint32_t(data.PointRecord[k].z));
        }
        EXPECT_EQ(got, c.heights);
    }
    s_ShiftElevationsBelowSeaLevel = savedText;
}

// A point file's block whose first point lies in degrees is projected onto
// the map's grid; one in metres is taken as it stands.
TEST_F(DemSources, PointFilesInDegreesAreProjected)
{
    // Each line has the longitude first, then the latitude and the height, whereas `Expect` takes
    // the latitude first.
    SourcesWrite(File("deg.xyz"), "7.0000 46.0000 400.00\n7.00125 46.0015 401.5\n");
    SourcesWrite(File("m.xyz"), "400000.00 5100000.00 400.00\n");
    TDemAsciiData deg, m;
    ASSERT_TRUE(DemImportAscii::CommandAnalyze(false, File("deg.xyz"), deg, {}));
    ASSERT_TRUE(DemImportAscii::CommandAnalyze(false, File("m.xyz"), m, {}));
    ASSERT_EQ(deg.iImportedPoints, 2u);
    Expect(46.0, 7.0, deg.PointRecord[0]);
    Expect(46.0015, 7.00125, deg.PointRecord[1]);
    EXPECT_EQ(deg.PointRecord[1].z, 40150);
    ASSERT_EQ(m.iImportedPoints, 1u);
    // Metres become whole centimetres and nothing else happens: 5,100,000.00 m is 510,000,000,
    // which still fits a 32-bit integer.
    EXPECT_EQ(std::make_tuple(m.PointRecord[0].x, m.PointRecord[0].y), std::make_tuple(40000000, 510000000));
}

// A raster is bound by the nodes a model can take, not by its file: just
// inside the limit it reads, one row more is refused, and a header that
// claims more than its file can hold says so; each in words.
TEST_F(DemSources, ARasterPastTheNodeLimitIsRefusedInWords)
{
    // The limit is a global that the test lowers, so the boundary can be tried on a raster of a
    // hundred samples instead of many millions. It is restored before the second half, which needs
    // the real limit.
    const uint64_t saved = DemImportTiff::MaxSamples;
    DemImportTiff::MaxSamples = 100;
    struct Case {
        uint32_t Width, Height;
        const char* Fault;   // nullptr: read
    };
    // 100 samples are exactly the limit and are read; 110 are refused. The text returned is the
    // fault itself, and an empty one means success. The product sign is not Latin-1-safe in a
    // UTF-8 source, hence `fromUtf8` below.
    for (const Case& c : {Case{10, 10, nullptr}, Case{10, 11, "it has 10 × 11 = 110 heights, more than the 100 an elevation model can take"}}) {
        SCOPED_TRACE(c.Height);
        TFloatTiffLayout s;
        s.Width = c.Width;
        s.Height = c.Height;
        s.Samples.assign(size_t(c.Width) * c.Height, 100.0f);
        WriteFloatTiff(File("nodes.tif"), s);
        DemImportTiff::TFloatRaster r;
        EXPECT_EQ(DemImportTiff::ReadFloatTiff(File("nodes.tif"), r), QString::fromUtf8(c.Fault ? c.Fault : ""));
    }
    DemImportTiff::MaxSamples = saved;
    // Headers over no data: 16,000² passes the limit of 150,000,000 nodes;
    // 12,000² is inside it but far more than the file holds.
    struct THuge {
        uint32_t Side;
        const char* Fault;
    };
    // Two different refusals. 16,000 squared is 256,000,000 and above the limit. 12,000 squared is
    // 144,000,000 and below it, but at 4 bytes each that makes 576,000,000 bytes, or 549.3 MB,
    // against a file of little more than 1 KB.
    for (const THuge h : {THuge{16000, "it has 16,000 × 16,000 = 256,000,000 heights, more than the 150,000,000"},
                          THuge{12000, "it declares 12,000 × 12,000 heights (549.3 MB), far more than its"}}) {
        SCOPED_TRACE(h.Side);
        {
            // One strip of 1 KB where the header declares the whole raster.
            TIFF* t = TIFFOpen(QFile::encodeName(File("huge.tif")).constData(), "w");
            ASSERT_NE(t, nullptr);
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, h.Side);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, h.Side);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h.Side);
            std::vector<uint8_t> strip(1024, 0);
            // The raw form writes the bytes as they are, without comparing them with the strip's
            // declared size. With all rows in one strip, this gives a file with data at the right
            // place and far too little of it.
            ASSERT_EQ(TIFFWriteRawStrip(t, 0, strip.data(), tmsize_t(strip.size())), tmsize_t(strip.size()));
            TIFFClose(t);
        }
        ZelkTest::ResetBoxes();
        TDemAsciiData data;
        int32_t cell = 0;
        bool projected = false;
        EXPECT_FALSE(DemImportTiff::CommandAnalyze(File("huge.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString box = ZelkTest::ShownBoxes()[0].Request.Text;
        // The box must hold the reason, the file's name and the statement that nothing was taken,
        // so that a user who imports several files can tell which one failed.
        EXPECT_TRUE(box.contains(QString::fromUtf8(h.Fault)) && box.contains(QStringLiteral("huge.tif")) &&
                    box.contains(QStringLiteral("Nothing was imported.")))
            << box.toStdString();
    }
}

TEST_F(DemSources, GeoTiffRefusalsAreCleanAndDegreesAreProjected)
{
    struct Case {
        const char* what;
        TFloatTiffLayout layout;
    };
    // Samples are assigned for completeness only; at 8 bits the writer puts its own constant into
    // the file.
    TFloatTiffLayout eightBit;
    eightBit.Bits = 8;
    eightBit.Format = SAMPLEFORMAT_UINT;
    eightBit.Samples.assign(4, 0);
    TFloatTiffLayout huge;   // a header that claims far more samples than the file holds
    // 60,000 squared is 3.6 thousand million samples, a number above the range of a signed 32-bit
    // integer, so the size has to be computed in a wider type before it can be refused.
    huge.Width = 60000;
    huge.Height = 60000;
    huge.RowsPerStrip = 60000;
    huge.WriteData = false;
    // The interface text as the language file has it (tests load none).
    const QString savedText = s_TiffHasNoElevationValues;
    // Supplied for the same reason as other interface texts in these tests, and restored after the
    // loop. The check below looks for its second half, which has no file name in it.
    s_TiffHasNoElevationValues = QStringLiteral("TIFF file ; has no elevation values.");
    for (const Case& c : {Case{"8-bit grey", eightBit}, Case{"a huge strip", huge}}) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        WriteFloatTiff(File("refused.tif"), c.layout);
        TDemAsciiData data;
        int32_t cell = 0;
        bool projected = false;
        EXPECT_FALSE(DemImportTiff::CommandAnalyze(File("refused.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
        EXPECT_EQ(data.iImportedPoints, 0u);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        // Only the 8-bit file is refused for its type. For the oversized one, a single box and no
        // points are all that is asked.
        if (c.layout.Bits == 8) {
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("has no elevation values")))
                << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        }
    }
    s_TiffHasNoElevationValues = savedText;

    DemImportTiff::TFloatRaster r;
    // The same raster three times: in degrees by position and pixel size, then with pixels of 1,
    // then with its west edge at 500,000. Changing either one alone must be enough for the raster
    // to be taken as projected.
    r.Width = r.Height = 10;
    r.West = 7;
    r.North = 46.001;
    r.XPixelSize = r.YPixelSize = 0.0001;
    EXPECT_TRUE(DemImportTiff::IsGeographic(r));
    r.XPixelSize = r.YPixelSize = 1;
    EXPECT_FALSE(DemImportTiff::IsGeographic(r));
    r.XPixelSize = r.YPixelSize = 0.0001;
    r.West = 500000;
    EXPECT_FALSE(DemImportTiff::IsGeographic(r));

    // A raster in degrees: each pixel centre through the chain.
    TFloatTiffLayout deg;
    deg.Width = 3;
    deg.Height = 2;
    deg.Samples = {1, 2, 3, 4, 5, 6};
    deg.West = 7;
    deg.North = 46.001;
    deg.PixelX = deg.PixelY = 0.0001;
    WriteFloatTiff(File("deg.tif"), deg);
    TDemAsciiData data;
    int32_t cell = 0;
    // Starts as true, the opposite of the expected answer, so that the reader has to set it.
    bool projected = true;
    ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("deg.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
    EXPECT_FALSE(projected);
    ASSERT_EQ(data.iImportedPoints, 6u);
    // Record 5 is row 1, column 2, the last pixel. Its centre is 1.5 pixels south and 2.5 pixels
    // east of the corner: 46.00085 / 7.00025.
    Expect(46.001 - 0.00015, 7 + 0.00025, data.PointRecord[5]);
    EXPECT_NEAR(cell, 940, 10);   // the mean of 0.0001°: about 7.7 m east and 11.1 m north
}

TEST_F(DemSources, GdalMadeGeoTiffsReadAsTheirGrid)
{
    if (!SourcesHasTool("gdal_translate"))
        GTEST_SKIP() << "gdal_translate is not installed";
    // The grid is placed by its lower left corner and is 30 rows of 2 m high, so its north edge is
    // at 5,100,060. The first centre is therefore 500,001 / 5,100,059, as checked below.
    QByteArray text = "ncols 40\nnrows 30\nxllcorner 500000\nyllcorner 5100000\ncellsize 2\nNODATA_value -9999\n";
    for (int r = 0; r < 30; ++r) {
        for (int c = 0; c < 40; ++c)
            text += (r == 3 && c == 4 ? QByteArray("-9999") : QByteArray::number(200 + r * 0.5 + c * 0.25)) + ' ';
        text += '\n';
    }
    SourcesWrite(File("grid.asc"), text);
    const QStringList options[] = {
        {QStringLiteral("COMPRESS=NONE")},
        {QStringLiteral("COMPRESS=LZW"), QStringLiteral("PREDICTOR=2")},
        {QStringLiteral("COMPRESS=DEFLATE"), QStringLiteral("PREDICTOR=3"), QStringLiteral("TILED=YES")},
    };
    for (const QStringList& o : options) {
        SCOPED_TRACE(o.join(QLatin1Char(' ')).toStdString());
        QStringList args{QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"), QStringLiteral("-a_srs"),
                         QStringLiteral("EPSG:32632"), QStringLiteral("-a_nodata"), QStringLiteral("-9999")};
        for (const QString& x : o)
            args << QStringLiteral("-co") << x;
        // The same output name is used for each set of options. Removing the old file makes sure
        // that a failed conversion cannot be mistaken for a good one by reading the previous
        // result.
        QFile::remove(File("gdal.tif"));
        QProcess gdal;
        gdal.start(QStringLiteral("gdal_translate"), args << File("grid.asc") << File("gdal.tif"));
        ASSERT_TRUE(gdal.waitForFinished(ZelkTest::WaitMs));
        ASSERT_EQ(gdal.exitCode(), 0) << gdal.readAllStandardError().toStdString();
        TDemAsciiData data;
        int32_t cell = 0;
        bool projected = false;
        ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("gdal.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
        EXPECT_TRUE(projected);
        EXPECT_EQ(cell, 200);
        // The single cell without data, row 3, column 4, gives no point. All other pixels do, so
        // the last record is still the last pixel, with 200 + 14.5 + 9.75 = 224.25 m.
        ASSERT_EQ(data.iImportedPoints, 40u * 30u - 1u);
        EXPECT_EQ(data.PointRecord[0].x, 50000100);
        EXPECT_EQ(data.PointRecord[0].y, 510005900);
        EXPECT_EQ(data.PointRecord[0].z, 20000);
        const TPointRecord& last = data.PointRecord[data.iImportedPoints - 1];
        EXPECT_EQ(last.z, int32_t(std::lround((200 + 29 * 0.5 + 39 * 0.25) * 100)));
    }
}

// GDAL's own placing of pixel centres (pixel, line) in EPSG 32632, the map's grid.
std::vector<std::pair<double, double>> GdalPixelCentres(const QString& tif, const std::vector<std::pair<double, double>>& at)
{
    QProcess gdal;
    // With just a target system given, the tool takes its input as pixel and line of the file and
    // places them by the file's own georeference. Pixel positions count from the outer corner, so
    // the centre of the first pixel is 0.5 0.5.
    gdal.start(QStringLiteral("gdaltransform"), {QStringLiteral("-t_srs"), QStringLiteral("EPSG:32632"), tif});
    if (!gdal.waitForStarted(ZelkTest::WaitMs))
        return {};
    for (const auto& [px, py] : at)
        gdal.write(QByteArray::number(px, 'f', 3) + ' ' + QByteArray::number(py, 'f', 3) + '\n');
    // The tool reads until its input ends, so it would not finish without this. An empty result on
    // failure is caught by the caller, which checks the number of positions.
    gdal.closeWriteChannel();
    if (!gdal.waitForFinished(ZelkTest::WaitMs) || gdal.exitCode() != 0)
        return {};
    std::vector<std::pair<double, double>> out;
    for (const QByteArray& line : gdal.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Each answer has easting, northing and a height; the height is not used. The empty piece
        // after the last line break has fewer than two fields and is dropped here.
        if (f.size() >= 2)
            out.emplace_back(f[0].toDouble(), f[1].toDouble());
    }
    return out;
}

// Rasters in the map's zone, in the next zone, and with pixels as points,
// each read as GDAL places its pixel centres; a system the program does not
// know is refused before any point is taken.
TEST_F(DemSources, GdalMadeGeoTiffsLandWhereGdalPlacesThem)
{
    if (!SourcesHasTool("gdal_translate") || !SourcesHasTool("gdaltransform"))
        GTEST_SKIP() << "gdal_translate or gdaltransform is not installed";
    struct Case {
        const char* what;
        const char* srs;
        double west, north;
        bool point;
        bool projected;   // the pixels stay the model's cells
    };
    // `projected` is expected only where the file's grid is the map's own, including ETRS89 in the
    // same zone. A raster from the next zone is turned against the map's grid, so its pixels
    // cannot be the model's cells and become single points.
    const Case cases[] = {
        {"the map's zone", "EPSG:32632", 700000, 5100060, false, true},
        {"the map's zone, pixel is point", "EPSG:32632", 700000, 5100060, true, true},
        {"ETRS89 in the map's zone", "EPSG:25832", 700000, 5100060, false, true},
        {"the next zone", "EPSG:32633", 268000, 5100060, false, false},
        {"the next zone, pixel is point", "EPSG:32633", 268000, 5100060, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        // The table names the north edge, while the grid format wants the south one, 30 rows of 2
        // m below it.
        QByteArray text = "ncols 40\nnrows 30\nxllcorner " + QByteArray::number(c.west, 'f', 1) + "\nyllcorner " +
                          QByteArray::number(c.north - 60, 'f', 1) + "\ncellsize 2\n";
        for (int r = 0; r < 30; ++r) {
            for (int col = 0; col < 40; ++col)
                text += QByteArray::number(200 + r * 0.5 + col * 0.25) + ' ';
            text += '\n';
        }
        SourcesWrite(File("grid.asc"), text);
        QStringList args{QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"), QStringLiteral("-a_srs"),
                         QString::fromLatin1(c.srs)};
        // GDAL turns this metadata item into the raster type of the GeoTIFF: the same ground is
        // then described by the first pixel's centre and not by its corner. The expected positions
        // must not depend on it.
        if (c.point)
            args << QStringLiteral("-mo") << QStringLiteral("AREA_OR_POINT=Point");
        QFile::remove(File("placed.tif"));
        QProcess gdal;
        gdal.start(QStringLiteral("gdal_translate"), args << File("grid.asc") << File("placed.tif"));
        ASSERT_TRUE(gdal.waitForFinished(ZelkTest::WaitMs));
        ASSERT_EQ(gdal.exitCode(), 0) << gdal.readAllStandardError().toStdString();
        // The centres of the four corner pixels of the 40 x 30 raster. A wrong shift, scale or
        // turn shows in at least one of them, so the pixels between need no check.
        const auto expected = GdalPixelCentres(File("placed.tif"), {{0.5, 0.5}, {39.5, 0.5}, {0.5, 29.5}, {39.5, 29.5}});
        ASSERT_EQ(expected.size(), 4u);
        TDemAsciiData data;
        int32_t cell = 0;
        // Preset to the wrong answer, so an output left untouched fails the check below.
        bool projected = !c.projected;
        ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("placed.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
        EXPECT_EQ(projected, c.projected);
        ASSERT_EQ(data.iImportedPoints, 1200u);
        // Rows of 40 points without gaps, so the corners are records 0, 39, 1160 and 1199.
        const size_t at[] = {0, 39, 29 * 40, 29 * 40 + 39};
        for (size_t k = 0; k < 4; ++k) {
            const TPointRecord& p = data.PointRecord[at[k]];
            EXPECT_NEAR(p.x, expected[k].first * 100, 2) << k;
            EXPECT_NEAR(p.y, expected[k].second * 100, 2) << k;
        }
        EXPECT_EQ(data.PointRecord[at[3]].z, int32_t(std::lround((200 + 29 * 0.5 + 39 * 0.25) * 100)));
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }

    // A system the program has no row for: refused with one message naming the file.
    int32_t unknown = 0;
    // Which systems the program's table knows may change, so the test looks for one it does not
    // have among several. If all are known, there is nothing to refuse and the rest is skipped.
    for (const int32_t code : {3413, 3031, 6933, 5070, 3577}) {
        int32_t key = 0;
        if (!CooSys::GetGridZoneFromEpsgCode(code, key)) {
            unknown = code;
            break;
        }
    }
    if (unknown == 0)
        GTEST_SKIP() << "the grid table knows every candidate system";
    ZelkTest::ResetBoxes();
    SourcesWrite(File("grid.asc"), "ncols 2\nnrows 2\nxllcorner 700000\nyllcorner 5100000\ncellsize 2\n1 2\n3 4\n");
    QFile::remove(File("unknown.tif"));
    QProcess gdal;
    gdal.start(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"),
                                                  QStringLiteral("-a_srs"), QStringLiteral("EPSG:%1").arg(unknown),
                                                  File("grid.asc"), File("unknown.tif")});
    ASSERT_TRUE(gdal.waitForFinished(ZelkTest::WaitMs));
    ASSERT_EQ(gdal.exitCode(), 0);
    TDemAsciiData data;
    int32_t cell = 0;
    bool projected = false;
    EXPECT_FALSE(DemImportTiff::CommandAnalyze(File("unknown.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
    EXPECT_EQ(data.iImportedPoints, 0u);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The code in the message lets a user see which system is meant. The file has been opened and
    // understood up to this point, so the refusal must come before any record is stored.
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("EPSG %1").arg(unknown)));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("unknown.tif")));
}

// ---------------------------------------------------------------- GeoTIFFs as GDAL reads them

// A GDAL tool's standard output for input, empty when it failed.
QByteArray GdalOutput(const QString& tool, const QStringList& args, const QByteArray& input = {})
{
    // Feeds the input, closes it and waits for the end. Qt takes up the output while it waits, so
    // a long answer does not block the tool. The wait is a fixed 120,000 ms and not `WaitMs`, as
    // whole rasters are passed through pixel by pixel.
    QProcess gdal;
    gdal.start(tool, args);
    if (!gdal.waitForStarted(ZelkTest::WaitMs))
        return {};
    gdal.write(input);
    gdal.closeWriteChannel();
    if (!gdal.waitForFinished(120000) || gdal.exitCode() != 0)
        return {};
    return gdal.readAllStandardOutput();
}

QStringList GdalArgs(std::initializer_list<const char*> list)
{
    // Turns plain literals into the string list that `QProcess` wants. Each literal stays one
    // argument even if it has spaces, as the PROJ definitions below do.
    QStringList out;
    for (const char* a : list)
        out << QString::fromLatin1(a);
    return out;
}

bool GdalMake(const QStringList& args)
{
    // The first entry is the program, the rest are its arguments, so a command can be put together
    // with `<<` in one expression. A tool that does not start makes the wait fail, which also
    // gives false.
    QProcess gdal;
    gdal.start(args.first(), args.mid(1));
    return gdal.waitForFinished(ZelkTest::WaitMs) && gdal.exitCode() == 0;
}

// One pixel as GDAL reads it: its centre in the map's grid and its value.
struct TGdalPixel {
    double X = 0, Y = 0, Value = 0;
};

// Every pixel of the file (stored columns and rows) as gdallocationinfo and
// gdaltransform into mapSrs give it; values from valuesFile (the file
// itself, or the lossless copy it was made from).
std::vector<TGdalPixel> GdalPixels(const QString& file, const QString& valuesFile, const QString& mapSrs, int w, int h)
{
    // The two tools count differently: `gdaltransform` takes positions, so a centre needs the
    // added 0.5, while `gdallocationinfo` takes whole column and row numbers.
    QByteArray centres, cells;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            centres += QByteArray::number(c + 0.5) + ' ' + QByteArray::number(r + 0.5) + '\n';
            cells += QByteArray::number(c) + ' ' + QByteArray::number(r) + '\n';
        }
    const QList<QByteArray> places =
        GdalOutput(QStringLiteral("gdaltransform"), {QStringLiteral("-t_srs"), mapSrs, file}, centres).split('\n');
    const QList<QByteArray> values =
        GdalOutput(QStringLiteral("gdallocationinfo"), {QStringLiteral("-valonly"), valuesFile}, cells).split('\n');
    std::vector<TGdalPixel> out;
    // Both answers end with an empty piece after the last line break, so the loop is bound by the
    // number of pixels as well as by both lists. An unreadable position or a missing line empties
    // the whole result, and the callers' check of the size then reports it.
    for (int k = 0; k < w * h && k < places.size() && k < values.size(); ++k) {
        const QList<QByteArray> f = places[k].simplified().split(' ');
        if (f.size() < 2)
            return {};
        out.push_back({f[0].toDouble(), f[1].toDouble(), values[k].trimmed().toDouble()});
    }
    return out.size() == size_t(w * h) ? out : std::vector<TGdalPixel>{};
}

// Every pixel's value as gdallocationinfo reads it, row by row.
std::vector<double> GdalValues(const QString& file, int w, int h)
{
    // The values without the positions, for files whose georeference is known to be the same.
    // Blank lines are skipped, and a count that differs from w x h gives an empty list, so values
    // cannot be assigned to the wrong pixels.
    QByteArray cells;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            cells += QByteArray::number(c) + ' ' + QByteArray::number(r) + '\n';
    std::vector<double> out;
    for (const QByteArray& line : GdalOutput(QStringLiteral("gdallocationinfo"), {QStringLiteral("-valonly"), file}, cells)
                                      .split('\n'))
        if (!line.trimmed().isEmpty())
            out.push_back(line.trimmed().toDouble());
    return out.size() == size_t(w * h) ? out : std::vector<double>{};
}

// An ESRI grid of w x h cells of 2 m at (west, south): base + r rstep + c cstep,
// one cell without data and one below base.
QByteArray GdalSourceGrid(int w, int h, double west, double south, double base, double rstep, double cstep)
{
    QByteArray text = "ncols " + QByteArray::number(w) + "\nnrows " + QByteArray::number(h) + "\nxllcorner " +
                      QByteArray::number(west, 'f', 6) + "\nyllcorner " + QByteArray::number(south, 'f', 6) +
                      "\ncellsize 2\nNODATA_value -9999\n";
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            // Row 2, column 3 has no data, and row 4, column 1 is 7.5 below the base. With a base
            // of -3.25 that cell is -10.75, among neighbours around 2, so a raster with heights on
            // both sides of 0 is easy to ask for. A grid of at least 5 rows and 4 columns has both
            // cells.
            const double v = r == 2 && c == 3 ? -9999 : r == 4 && c == 1 ? base - 7.5 : base + r * rstep + c * cstep;
            text += QByteArray::number(v) + ' ';
        }
        text += '\n';
    }
    return text;
}

// Each GeoTIFF GDAL writes, read by the import as GDAL reads it: every pixel
// with a height becomes one point where GDAL puts the pixel's centre, with
// the height GDAL reads; no data, NaN and -9999 give none; heights below 0
// stay below 0 in the points.
TEST_F(DemSources, GeoTiffsOfEveryLayoutAndTypeReadAsGdalReadsThem)
{
    for (const char* tool : {"gdal_translate", "gdaltransform", "gdallocationinfo"})
        if (!SourcesHasTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    // Neither side is a multiple of the 16 used for tiles and strips, so the last ones in each
    // direction are only partly filled.
    constexpr int W = 23, H = 17;
    struct Case {
        const char* what;
        const char* type;         // -ot of the lossless reference
        double base, rstep, cstep;
        QStringList options;      // the layout, -co each
        const char* nodata;
    };
    // `gdal_translate` wants the switch before each single creation option.
    const auto co = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* o : list)
            out << QStringLiteral("-co") << QString::fromLatin1(o);
        return out;
    };
    std::vector<TGdalPixel> places;   // every row has the same georeference
    std::vector<Case> cases;
    // Byte order x compression x predictor x strips or tiles, on Float32.
    for (const char* order : {"ENDIANNESS=LITTLE", "ENDIANNESS=BIG"})
        for (const char* tiles : {"TILED=NO", "TILED=YES"}) {
            cases.push_back({"none", "Float32", -3.25, 1.25, 0.5, co({order, tiles, "COMPRESS=NONE"}), "-9999"});
            for (const char* compress : {"COMPRESS=LZW", "COMPRESS=DEFLATE", "COMPRESS=ZSTD", "COMPRESS=LZMA"})
                for (const char* predictor : {"PREDICTOR=1", "PREDICTOR=2", "PREDICTOR=3"})
                    cases.push_back({"", "Float32", -3.25, 1.25, 0.5,
                                     co({order, tiles, compress, predictor, "BLOCKXSIZE=16", "BLOCKYSIZE=16"}), "-9999"});
        }
    // Sample types, each with its no-data value.
    cases.push_back({"Int8", "Int8", -20, 1, 2, co({"COMPRESS=NONE"}), "-128"});
    // The narrow types cannot all hold the source's -9999. The expected heights are therefore not
    // taken from the source but from what GDAL reads back, which includes whatever it stored for
    // that cell.
    cases.push_back({"Int16", "Int16", 95, 3, 2, co({"ENDIANNESS=BIG", "COMPRESS=LZW", "PREDICTOR=2"}), "-9999"});
    cases.push_back({"Int32", "Int32", 120000, 300, 25,
                     co({"ENDIANNESS=BIG", "COMPRESS=DEFLATE", "PREDICTOR=2", "TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"}),
                     "-9999"});
    cases.push_back({"UInt16", "UInt16", 900, 7, 3, co({"COMPRESS=LZW", "PREDICTOR=2", "TILED=YES", "BLOCKXSIZE=16",
                                                          "BLOCKYSIZE=16"}),
                     "0"});
    cases.push_back({"UInt32", "UInt32", 1500, 9, 4, co({"ENDIANNESS=BIG", "COMPRESS=NONE"}), "0"});
    cases.push_back({"Float64", "Float64", -3.125, 1.0625, 0.5, co({"ENDIANNESS=BIG", "COMPRESS=DEFLATE", "PREDICTOR=3"}),
                     "-9999"});
    cases.push_back({"Float64, NaN as no data", "Float64", 250.5, 1.0625, 0.5, co({"COMPRESS=LZW", "PREDICTOR=2"}), "nan"});
    for (const Case& c : cases) {
        const QString what = QString::fromLatin1(c.what) + QLatin1Char(' ') + QString::fromLatin1(c.type) +
                             QLatin1Char(' ') + c.options.join(QLatin1Char(' '));
        SCOPED_TRACE(what.toStdString());
        // libtiff may be built without these two codecs. Such a file could not be read, and the
        // layout is passed over without skipping the others.
        if (c.options.join(QLatin1Char(' ')).contains(QStringLiteral("ZSTD")) && !TIFFIsCODECConfigured(COMPRESSION_ZSTD))
            continue;
        if (c.options.join(QLatin1Char(' ')).contains(QStringLiteral("LZMA")) && !TIFFIsCODECConfigured(COMPRESSION_LZMA))
            continue;
        SourcesWrite(File("source.asc"), GdalSourceGrid(W, H, 700000, 5100000, c.base, c.rstep, c.cstep));
        QFile::remove(File("reference.tif"));
        QFile::remove(File("layout.tif"));
        QStringList type{QStringLiteral("-ot"), QString::fromLatin1(c.type)};
        if (QByteArray(c.type) == "Int8")   // GDAL before 3.7 writes signed bytes so
            type = QStringList{QStringLiteral("-ot"), QStringLiteral("Byte"), QStringLiteral("-co"),
                               QStringLiteral("PIXELTYPE=SIGNEDBYTE")};
        // Made in two steps: the reference fixes the sample type and the no-data value without any
        // compression, and the layout is then made from the reference. The two files must hold the
        // same values, which the comparison further down relies on.
        ASSERT_TRUE(GdalMake(QStringList{QStringLiteral("gdal_translate"), QStringLiteral("-q")}
                             << type << QStringLiteral("-a_srs") << QStringLiteral("EPSG:32632") << QStringLiteral("-a_nodata")
                             << QString::fromLatin1(c.nodata) << File("source.asc") << File("reference.tif")));
        ASSERT_TRUE(GdalMake(QStringList{QStringLiteral("gdal_translate"), QStringLiteral("-q")}
                             << c.options << File("reference.tif") << File("layout.tif")));
        // All files have the same size and georeference, so the positions are asked for once and
        // reused. Only the values are read anew for each file.
        if (places.empty())
            places = GdalPixels(File("layout.tif"), File("layout.tif"), QStringLiteral("EPSG:32632"), W, H);
        ASSERT_EQ(places.size(), size_t(W * H));
        std::vector<TGdalPixel> gdal = places;
        const std::vector<double> values = GdalValues(File("layout.tif"), W, H);
        ASSERT_EQ(values.size(), gdal.size());
        for (size_t k = 0; k < gdal.size(); ++k)
            gdal[k].Value = values[k];
        // GDAL 3.6 on libtiff 4.5 writes big-endian files with the
        // floating-point predictor off the standard and reads garbage back
        // itself; such a row says nothing (the byte-built files below do).
        const std::vector<double> reference = GdalValues(File("reference.tif"), W, H);
        bool gdalReadsItsOwn = reference.size() == gdal.size();
        // Two NaN count as equal here, since a plain comparison would call a correctly read gap a
        // difference.
        for (size_t k = 0; gdalReadsItsOwn && k < gdal.size(); ++k)
            gdalReadsItsOwn = (std::isnan(gdal[k].Value) && std::isnan(reference[k])) || gdal[k].Value == reference[k];
        if (!gdalReadsItsOwn) {
            // The exception is granted to this one combination. If GDAL misread its own file in
            // any other layout, the test would fail here and not quietly check less.
            EXPECT_TRUE(what.contains(QStringLiteral("ENDIANNESS=BIG")) && what.contains(QStringLiteral("PREDICTOR=3")));
            continue;
        }
        TDemAsciiData data;
        int32_t cell = 0;
        bool projected = false;
        ZelkTest::ResetBoxes();
        ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("layout.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
        EXPECT_TRUE(projected);
        EXPECT_EQ(cell, 200);
        // For the case with "nan" this becomes NaN, and comparing with it is false for all values.
        // Those pixels are caught by the separate NaN test in the loops.
        const double noData = QByteArray(c.nodata).toDouble();
        size_t want = 0;
        for (size_t k = 0; k < gdal.size(); ++k) {
            const TGdalPixel& g = gdal[k];
            // Decides on the rounded height, not on the raw one: a height that rounds to 0
            // centimetres cannot be told from no height and gives no point. `want` moves on with
            // accepted pixels only and so runs along the records, which come in the order of the
            // pixels.
            if (std::isnan(g.Value) || g.Value == noData || g.Value == -9999 || Calc::RoundEven(g.Value * 100) <= 0)
                continue;   // no data, or a height at or below 0 m the model cannot hold
            ASSERT_LT(want, data.iImportedPoints);
            const TPointRecord& p = data.PointRecord[want++];
            EXPECT_NEAR(p.x, g.X * 100, 1) << k;
            EXPECT_NEAR(p.y, g.Y * 100, 1) << k;
            // Halves go to the even neighbour, as in the reader. The Float64 case has such values:
            // row 4, column 0 is -3.125 + 4.25 = 1.125 m, or 112.5 cm, and must be 112.
            ASSERT_EQ(p.z, int32_t(Calc::RoundEven(g.Value * 100))) << k;
        }
        EXPECT_EQ(data.iImportedPoints, want);
        // Straight into the model: the same heights where they lie above 0.
        TDemAsciiData grid;
        ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("layout.tif"), grid, DemImportAscii::TReadOptions(), cell, projected,
                                                  true));
        ASSERT_EQ(grid.Rasters.size(), 1u);
        EXPECT_EQ(grid.iImportedPoints, 0u);
        const TDemGridRaster& g = grid.Rasters[0];
        // The raster's origin is the centre of its first pixel, not its corner.
        EXPECT_EQ(g.West100, int32_t(Calc::RoundEven(gdal[0].X * 100)));
        EXPECT_EQ(g.North100, int32_t(Calc::RoundEven(gdal[0].Y * 100)));
        // Here each pixel has its own place, so the index is the pixel's number and nothing is
        // skipped. No data and heights below 0 both come out as 0.
        for (size_t k = 0; k < gdal.size(); ++k) {
            const double v = gdal[k].Value;
            const int64_t z = std::isnan(v) || v == noData || v == -9999 ? 0 : Calc::RoundEven(v * 100);
            ASSERT_EQ(g.Heights100[k], uint32_t(std::max<int64_t>(z, 0))) << k;
        }
    }
}

// Rasters in the systems their files name (by parameters, on another
// datum), rotated and south-up: each pixel with a height is one point where
// GDAL puts the pixel's centre in the map's grid, with GDAL's height; a
// system the program cannot compute is refused before anything is placed.
TEST_F(DemSources, GeoTiffsInTheirOwnSystemsLandWhereGdalPutsThem)
{
    for (const char* tool : {"gdal_translate", "gdaltransform", "gdallocationinfo"})
        if (!SourcesHasTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    // At 2 m a pixel this is 42 x 26 m, which is the extent that the `-a_ullr` corners of the
    // projected cases span. In degrees, 0.021 x 0.013 gives pixels of 0.001.
    constexpr int W = 21, H = 13;
    struct Case {
        const char* what;
        int32_t mapEpsg;
        QStringList make;        // gdal_translate arguments before the two files
        const char* geoTransform; // a VRT's matrix over the base raster, or none
        double tolerance;         // centimetres
        bool projected;           // the pixels stay the model's cells
    };
    const auto args = &GdalArgs;
    // `projected` is true where the file's system is the map's own, even if it is given by
    // parameters instead of a code, and where the raster is merely mirrored against the usual
    // order. Turned rasters and other systems are false. The matrices read x origin, x per column,
    // x per row, y origin, y per column, y per row; in the rotated one a column step is 1.732 east
    // and 1 north, 2 m long at 30 degrees.
    const Case cases[] = {
        {"a transverse Mercator by its parameters", 32633,
         args({"-a_srs", "+proj=tmerc +lat_0=0 +lon_0=16 +k=0.9999 +x_0=500000 +y_0=-5000000 +ellps=GRS80 +units=m +no_defs",
               "-a_ullr", "480000", "150026", "480042", "150000"}),
         nullptr, 2, false},
        {"a transverse Mercator the map's own", 32633,
         args({"-a_srs", "+proj=tmerc +lat_0=0 +lon_0=15 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84 +units=m +no_defs",
               "-a_ullr", "480000", "5150026", "480042", "5150000"}),
         nullptr, 1, true},
        {"MGI in degrees", 32633, args({"-a_srs", "EPSG:4312", "-a_ullr", "16.0", "48.0", "16.021", "47.987"}), nullptr, 2,
         false},
        {"ETRS89 in degrees", 32633, args({"-a_srs", "EPSG:4258", "-a_ullr", "16.0", "48.0", "16.021", "47.987"}), nullptr,
         2, false},
        {"0.01 degree pixels", 32633, args({"-a_srs", "EPSG:4326", "-a_ullr", "15.5", "48.0", "15.71", "47.87"}), nullptr, 2,
         false},
        {"Lambert-93 by its parameters, into Lambert-93", 2154,
         args({"-a_srs", "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80 "
                         "+towgs84=0,0,0,0,0,0,0 +units=m +no_defs",
               "-a_ullr", "650000", "6860026", "650042", "6860000"}),
         nullptr, 1, true},
        {"Lambert-93 by its parameters, into UTM 31", 32631,
         args({"-a_srs", "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80 "
                         "+towgs84=0,0,0,0,0,0,0 +units=m +no_defs",
               "-a_ullr", "650000", "6860026", "650042", "6860000"}),
         nullptr, 2, false},
        {"rotated", 32632, {}, "700000, 1.7320508075688772, 1, 5100060, 1, -1.7320508075688772", 2, false},
        {"south-up", 32632, {}, "700000, 2, 0, 5100000, 0, 2", 1, true},
        {"east to west", 32632, {}, "700042, -2, 0, 5100026, 0, -2", 1, true},
    };
    SourcesWrite(File("source.asc"), GdalSourceGrid(W, H, 700000, 5100000, 300, 1.25, 0.5));
    ASSERT_TRUE(GdalMake(args({"gdal_translate", "-q", "-ot", "Float32", "-a_srs", "EPSG:32632", "-a_nodata", "-9999"})
                         << File("source.asc") << File("base.tif")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        int32_t key = 0;
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(c.mapEpsg, key));
        // The map changes its grid with each case, so that the file is read into the same system
        // into which GDAL is asked to project. The key is looked up from the EPSG code that is
        // also passed to the tool.
        Kmd->ScaleCs->GridZone = key;
        QFile::remove(File("system.tif"));
        if (c.geoTransform) {
            // `-a_ullr` can only describe an upright rectangle. For the other placings, a virtual
            // raster lays the matrix over the base file, and the conversion then writes it into a
            // real GeoTIFF.
            const QByteArray vrt = "<VRTDataset rasterXSize=\"" + QByteArray::number(W) + "\" rasterYSize=\"" +
                                   QByteArray::number(H) + "\"><SRS>EPSG:32632</SRS><GeoTransform>" + c.geoTransform +
                                   "</GeoTransform><VRTRasterBand dataType=\"Float32\" band=\"1\"><NoDataValue>-9999"
                                   "</NoDataValue><SimpleSource><SourceFilename>" +
                                   File("base.tif").toUtf8() +
                                   "</SourceFilename><SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>";
            SourcesWrite(File("system.vrt"), vrt);
            ASSERT_TRUE(GdalMake(args({"gdal_translate", "-q"}) << File("system.vrt") << File("system.tif")));
        } else {
            ASSERT_TRUE(GdalMake(args({"gdal_translate", "-q", "-ot", "Float32", "-a_nodata", "-9999"})
                                 << c.make << File("source.asc") << File("system.tif")));
        }
        std::vector<TGdalPixel> gdal =
            GdalPixels(File("system.tif"), File("system.tif"), QStringLiteral("EPSG:%1").arg(c.mapEpsg), W, H);
        ASSERT_EQ(gdal.size(), size_t(W * H));
        TDemAsciiData data;
        int32_t cell = 0;
        bool projected = !c.projected;
        ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("system.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
        EXPECT_EQ(projected, c.projected);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        size_t want = 0;
        for (const TGdalPixel& g : gdal) {
            // The source starts from 300 m and its lowest cell is 292.5 m, so no height is lost at
            // sea level: the no-data pixel is the only one that gives no point.
            if (g.Value == -9999)
                continue;
            ++want;
            // The nearest point: the order of the points need not be GDAL's.
            const TPointRecord* best = nullptr;
            // Takes the closest record for each pixel and then checks its distance and height. The
            // count after the loop completes this: the distance alone would not notice surplus
            // points.
            double d = 1e300;
            for (uint32_t k = 0; k < data.iImportedPoints; ++k) {
                const TPointRecord& p = data.PointRecord[k];
                const double dk = std::hypot(p.x - g.X * 100, p.y - g.Y * 100);
                if (dk < d) {
                    d = dk;
                    best = &p;
                }
            }
            ASSERT_NE(best, nullptr);
            ASSERT_LE(d, c.tolerance) << g.X << " " << g.Y;
            ASSERT_EQ(best->z, int32_t(Calc::RoundEven(g.Value * 100))) << g.X << " " << g.Y;
        }
        EXPECT_EQ(data.iImportedPoints, want);
    }
    // The refusals below are to come from the files' own systems, so the map goes back to a zone
    // that the program can compute.
    Kmd->ScaleCs->GridZone = SourcesUtm32;

    // A projection the program cannot compute, and a datum it does not know:
    // one message naming the file, nothing taken.
    const struct {
        const char* what;
        QStringList srs;
        const char* says;
    } refused[] = {
        {"equirectangular", args({"-a_srs", "+proj=eqc +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +ellps=GRS80 +units=m +no_defs"}),
         "cannot compute (equirectangular;"},
        {"AGD66 in degrees", args({"-a_srs", "EPSG:4202", "-a_ullr", "150.0", "-33.0", "150.021", "-33.013"}),
         "does not know"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        ZelkTest::ResetBoxes();
        QFile::remove(File("refused.tif"));
        ASSERT_TRUE(GdalMake(args({"gdal_translate", "-q", "-ot", "Float32"}) << r.srs << File("source.asc")
                                                                                << File("refused.tif")));
        TDemAsciiData data;
        int32_t cell = 0;
        bool projected = false;
        EXPECT_FALSE(DemImportTiff::CommandAnalyze(File("refused.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
        EXPECT_EQ(data.iImportedPoints, 0u);
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QString::fromLatin1(r.says)))
            << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("refused.tif")));
    }
}

// Pixel is point moves the reference from the corner to the first pixel's
// centre in both forms of the georeference; a geographic model type holds
// where the bounds alone would call the raster projected; a system without
// a code is taken as it stands.
TEST_F(DemSources, GeoTiffGeoreferenceFormsAndKeysAtTheirBoundaries)
{
    // Four files with the same reference numbers: both forms of georeference, each with pixels as
    // areas and as points. The form must not matter, the raster type must.
    for (const bool matrix : {false, true})
        for (const uint16_t rasterType : {uint16_t(1), uint16_t(2)}) {
            SCOPED_TRACE(std::string(matrix ? "matrix" : "tie point and scale") + (rasterType == 2 ? ", point" : ", area"));
            TFloatTiffLayout s;
            s.Samples = {10, 11, 12, 13};
            s.West = 1000;
            s.North = 2002;
            s.PixelX = s.PixelY = 1;
            s.Matrix = matrix;
            s.RasterType = rasterType;
            // Model type 1 means a projected system in GeoTIFF. Without it the reader would have
            // to judge by the coordinates, which is tried separately below.
            s.ModelType = 1;
            WriteFloatTiff(File("forms.tif"), s);
            TDemAsciiData data;
            int32_t cell = 0;
            bool projected = false;
            ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("forms.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
            ASSERT_EQ(data.iImportedPoints, 4u);
            // Area: the first centre half a pixel inside the corner; point: at the reference.
            const int32_t half = rasterType == 2 ? 0 : 50;
            EXPECT_EQ(data.PointRecord[0].x, 100000 + half);
            EXPECT_EQ(data.PointRecord[0].y, 200200 - half);
            EXPECT_EQ(data.PointRecord[3].x, 100100 + half);
        }

    // 0.01 degree pixels: projected by the bounds rule alone, geographic by the key.
    for (const uint16_t modelType : {uint16_t(0), uint16_t(2), uint16_t(1)}) {
        SCOPED_TRACE(modelType);
        TFloatTiffLayout s;
        s.Width = 3;
        s.Samples = {1, 2, 3, 4, 5, 6};
        s.West = 7;
        s.North = 46.02;
        s.PixelX = s.PixelY = 0.01;
        s.ModelType = modelType;
        WriteFloatTiff(File("deg.tif"), s);
        TDemAsciiData data;
        int32_t cell = 0;
        // Set to the opposite of what is expected two lines on.
        bool projected = modelType == 2;
        ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("deg.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
        EXPECT_EQ(projected, modelType != 2);
        ASSERT_EQ(data.iImportedPoints, 6u);
        if (modelType == 2)
            Expect(46.015, 7.005, data.PointRecord[0]);
        else
            EXPECT_EQ(data.PointRecord[0].x, 700);   // 7.005 m as it stands, halves to even
    }

    // GeoTIFF's "user-defined" system with no parameters: taken as it stands, no message.
    ZelkTest::ResetBoxes();
    TFloatTiffLayout s;
    s.Samples = {10, 11, 12, 13};
    s.West = 400000;
    s.North = 5100002;
    s.ModelType = 1;
    s.ProjectedCode = 32767;
    WriteFloatTiff(File("user.tif"), s);
    TDemAsciiData data;
    int32_t cell = 0;
    bool projected = false;
    ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("user.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
    EXPECT_TRUE(projected);
    EXPECT_EQ(data.iImportedPoints, 4u);
    // The centre of the first pixel, 0.5 m inside the west edge at 400,000 m. The coordinates are
    // used as they are, in the map's own grid.
    EXPECT_EQ(data.PointRecord[0].x, 40000050);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// A deflate TIFF of w x h samples with the floating-point predictor, built
// byte by byte as the standard has it: each row's bytes in planes, the most
// significant first whatever the file's byte order, then differenced.
QByteArray FloatPredictorTiff(bool bigEndian, int bits, int w, int h, double (*value)(int r, int c))
{
    const int bytes = bits / 8;
    QByteArray raw;
    for (int r = 0; r < h; ++r) {
        // A plane holds one byte of each sample in the row. With 37 samples of 32 bits, bytes 0 to
        // 36 are the top bytes, which hold the sign and most of the exponent, and bytes 37 to 73
        // are the next ones.
        QByteArray planes(w * bytes, '\0');
        for (int c = 0; c < w; ++c) {
            uint8_t be[8] = {};
            if (bits == 32) {
                const float f = float(value(r, c));
                uint32_t u = 0;
                std::memcpy(&u, &f, 4);
                // Shifting the value, and not copying its memory, yields the most significant byte
                // first on any machine.
                for (int b = 0; b < 4; ++b)
                    be[b] = uint8_t(u >> (8 * (3 - b)));
            } else {
                const double d = value(r, c);
                uint64_t u = 0;
                std::memcpy(&u, &d, 8);
                for (int b = 0; b < 8; ++b)
                    be[b] = uint8_t(u >> (8 * (7 - b)));
            }
            for (int b = 0; b < bytes; ++b)
                planes[b * w + c] = char(be[b]);
        }
        QByteArray diff = planes;
        // Each byte becomes the difference from its left neighbour, modulo 256, running on over
        // the borders between planes. The subtraction reads from `planes`, which stays unchanged;
        // done in place from the left, it would use differences as if they were bytes.
        for (int i = 1; i < planes.size(); ++i)
            diff[i] = char(uint8_t(planes[i]) - uint8_t(planes[i - 1]));
        raw += diff;
    }
    // `qCompress` puts four bytes of length before the stream, which a TIFF reader would take for
    // compressed data.
    const QByteArray packed = qCompress(raw).mid(4);   // zlib stream without Qt's length
    QByteArray out;
    // Writes the lowest n bytes of a number in the file's byte order. All header fields go through
    // it, so the two variants of the file differ in these fields only, while the compressed
    // samples are the same.
    const auto put = [&](uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            out += char(bigEndian ? uint8_t(v >> (8 * (n - 1 - i))) : uint8_t(v >> (8 * i)));
    };
    out += bigEndian ? "MM" : "II";
    put(42, 2);
    put(8, 4);
    // Tag, field type (3 for 16 bits, 4 for 32) and value, in rising order of the tags as TIFF
    // requires. 259 is 8 for deflate, 317 is 3 for the predictor and 339 is 3 for floats. All rows
    // are in one strip, so 278 is the height and 279 the length of the packed data.
    const struct {
        uint16_t tag, type;
        uint32_t value;
    } entries[] = {{256, 3, uint32_t(w)}, {257, 3, uint32_t(h)}, {258, 3, uint32_t(bits)}, {259, 3, 8}, {262, 3, 1},
                   {273, 4, 0},           {277, 3, 1},           {278, 3, uint32_t(h)},    {279, 4, uint32_t(packed.size())},
                   {317, 3, 3},           {339, 3, 3}};
    // 8 bytes of header, 2 for the number of entries, 12 for each of the 11 entries and 4 for the
    // link to a next directory: the data start at byte 146. The value goes into entry 273, whose 0
    // in the table is only a stand-by.
    const uint32_t dataAt = 8 + 2 + 12 * uint32_t(std::size(entries)) + 4;
    put(std::size(entries), 2);
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(1, 4);
        const uint32_t v = e.tag == 273 ? dataAt : e.value;
        // A 16-bit value sits at the front of its 4-byte field in both byte orders. Written as one
        // 32-bit number, it would land in the rear half of a big-endian file and be read as 0.
        if (e.type == 3) {
            put(v, 2);
            put(0, 2);
        } else {
            put(v, 4);
        }
    }
    // No further directory follows this one.
    put(0, 4);
    return out + packed;
}

// Made of eighths, so each value is exact in 32 as well as in 64 bits, and the test can compare
// for equality. The first row is partly negative; the last pixel of the 37 x 5 raster is -12.375 +
// 406 + 9 = 402.625.
double PredictorSample(int r, int c) { return -12.375 + r * 101.5 + c * 0.25; }

// Both byte orders with the floating-point predictor read alike, as the
// standard has them; GDAL reads the same values.
TEST_F(DemSources, FloatPredictorReadsInEitherByteOrder)
{
    constexpr int W = 37, H = 5;
    for (const bool big : {false, true})
        for (const int bits : {32, 64}) {
            SCOPED_TRACE(std::string(big ? "big-endian " : "little-endian ") + std::to_string(bits));
            SourcesWrite(File("predictor.tif"), FloatPredictorTiff(big, bits, W, H, PredictorSample));
            // The byte-built TIFF has no georeference of its own, so a world file beside it
            // supplies one: pixel width, two rotations, negative pixel height, then the centre of
            // the first pixel. The corner is thus 700,000 / 5,100,010.
            SourcesWrite(File("predictor.tfw"), "2\n0\n0\n-2\n700001\n5100009\n");
            DemImportTiff::TFloatRaster r;
            ASSERT_EQ(DemImportTiff::ReadFloatTiff(File("predictor.tif"), r), QString());
            ASSERT_EQ(r.Samples.size(), size_t(W * H));
            // Compares the samples as read, before heights below the sea are sorted out, so the
            // negative ones take part as well.
            for (int k = 0; k < W * H; ++k)
                ASSERT_EQ(r.Samples[size_t(k)], PredictorSample(k / W, k % W)) << k;
            if (SourcesHasTool("gdallocationinfo")) {
                const QList<QByteArray> gdal =
                    GdalOutput(QStringLiteral("gdallocationinfo"), {QStringLiteral("-valonly"), File("predictor.tif")},
                               "36 4\n").split('\n');
                // A second opinion on the file itself: if both this and the loop fail, the builder
                // is the likelier culprit. One pixel is enough, the last one, since the
                // differences add up along the row until there.
                EXPECT_EQ(gdal.value(0).trimmed().toDouble(), PredictorSample(4, 36));
            }
        }
}

// ---------------------------------------------------------------- LAS

TLasPointRecord LasPoint(int32_t x, int32_t y, int32_t z, uint8_t cls, uint8_t ret, uint8_t of, uint16_t intensity)
{
    // Positions and height are in centimetres, as in the grids these tests fill. Fields that are
    // not listed keep the defaults of the record.
    TLasPointRecord p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.Classification = cls;
    p.ReturnNumber = ret;
    p.NumberOfReturns = of;
    p.Intensity = intensity;
    return p;
}

TEST_F(DemSources, LasFiltersTakeTheTabledClassesAndReturns)
{
    TDem dem(nullptr);
    // A grid of 10 x 10 cells of 1 m, with its west edge at 0 and its north edge at 10 m. The
    // points at 150 / 150 lie well inside, so only class and return decide about them.
    ASSERT_TRUE(dem.SetGrid(0, 1000, 100, 10, 10, std::vector<uint32_t>(100, 0)));
    struct Case {
        const char* what;
        TLasPointRecord point;
        uint8_t returnType;
        bool ground, other;
        bool taken;
    };
    // The return types are 0 for first, 1 for last and 2 for all returns. A point whose return
    // number is 0 counts as a first return, and class 8 is taken only through `Other`. Class and
    // return both have to fit, which is why the first row is refused although ground is asked for.
    const Case cases[] = {
        {"ground, return 2 of 3, first returns", LasPoint(150, 150, 500, 2, 2, 3, 10), 0, true, false, false},
        {"ground, return 2 of 3, all returns", LasPoint(150, 150, 500, 2, 2, 3, 10), 2, true, false, true},
        {"ground, return 3 of 3, last returns", LasPoint(150, 150, 500, 2, 3, 3, 10), 1, true, false, true},
        {"class 8 without Other", LasPoint(150, 150, 500, 8, 1, 1, 10), 2, true, false, false},
        {"class 8 with Other", LasPoint(150, 150, 500, 8, 1, 1, 10), 2, false, true, true},
        {"return 0 is a first return", LasPoint(150, 150, 500, 2, 0, 0, 10), 0, true, false, true},
    };
    UnattendedRun = true;   // no box for a model without points
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        DemLasSys::ResetLasData();
        // Placed directly into the store from which the filter reads, without a file. The counter
        // has to be set with the list.
        LasData().PointRecord = {c.point};
        LasData().iImportedPoints = 1;
        TLasSettings s;
        s.Create = true;
        s.ReturnType = c.returnType;
        s.Classification.Ground = c.ground;
        s.Classification.Other = c.other;
        TDemAsciiData taken;
        // The result tells whether at least one point was taken. The store is reset for each case,
        // so a point of the previous one cannot make it true.
        EXPECT_EQ(DemImportLas::AddLasPointsToRawDataGrid(dem, s, taken, false), c.taken);
        EXPECT_EQ(taken.iImportedPoints, c.taken ? 1u : 0u);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
    // Settings with no class chosen let none of the 256 class numbers through, not all of them.
    const std::array<bool, 256> none = DemImportLas::ClassFilter({});
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}

TEST_F(DemSources, LasOutsidePointsAreReportedOnceAndIntensitiesScale)
{
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(0, 1000, 100, 10, 10, std::vector<uint32_t>(100, 0)));
    struct Case {
        const char* what;
        uint16_t a, b;
        uint16_t scaledA, scaledB;
    };
    // The largest intensity becomes 255 and the others follow in proportion: 40 of 100 gives 102.
    // With all at 0 there is no largest value to divide by, and the result must stay 0.
    const Case cases[] = {{"all intensities 0", 0, 0, 0, 0}, {"largest to 255", 100, 40, 255, 102}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        // Two points inside the grid and two beyond it, one on the far east side and one west of
        // 0. The outside ones must be counted together in a single message, and their intensity of
        // 7 must not take part in the scaling.
        LasData().PointRecord = {LasPoint(150, 950, 500, 2, 1, 1, c.a), LasPoint(250, 950, -40, 2, 1, 1, c.b),
                                 LasPoint(5000, 950, 500, 2, 1, 1, 7), LasPoint(-150, 950, 500, 2, 1, 1, 7)};
        LasData().iImportedPoints = 4;
        TLasSettings s;
        s.Classification.Ground = true;
        TDemAsciiData taken;
        ASSERT_TRUE(DemImportLas::AddLasPointsToRawDataGrid(dem, s, taken, true));
        EXPECT_EQ(taken.iImportedPoints, 2u);
        EXPECT_EQ(taken.PointRecord[1].z, 0);   // below 0 raised
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(QStringLiteral("2 points of the point cloud lie outside")))
            << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        // Asked for by row and column. A northing of 950 is in the top row, which reaches from 900
        // to 1,000, and the eastings 150 and 250 are in columns 1 and 2.
        ASSERT_EQ(LasCellPoints().At(0, 1).size(), 1u);
        EXPECT_EQ(LasCellPoints().At(0, 1)[0].Intensity, c.scaledA);
        EXPECT_EQ(LasCellPoints().At(0, 2)[0].Intensity, c.scaledB);
    }
    // Nothing taken: a box interactively, silence in a script.
    for (bool unattended : {false, true}) {
        ZelkTest::ResetBoxes();
        UnattendedRun = unattended;
        LasData().PointRecord = {LasPoint(150, 950, 500, 6, 1, 1, 0)};
        LasData().iImportedPoints = 1;
        TLasSettings s;
        s.Classification.Ground = true;
        TDemAsciiData taken;
        EXPECT_FALSE(DemImportLas::AddLasPointsToRawDataGrid(dem, s, taken, false));
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), unattended ? 0u : 1u);
    }
}

TEST_F(DemSources, LasFileBuildsTerrainAndSurfaceModels)
{
    // A 1.2 file of 10 x 10 m: ground at 400 m, a roof of 410 m as first returns in the east half.
    ZelkTest::TLasTestFile las;
    // Coordinates in the file are small whole numbers relative to this offset: X = 100 is 1 m east
    // of it. The header's bounds are set by hand and must enclose the points that follow.
    las.Offset[0] = 400000;
    las.Offset[1] = 5100000;
    las.XMin = 400000;
    las.XMax = 400010;
    las.YMin = 5100000;
    las.YMax = 5100010;
    for (int y = 0; y <= 10; ++y)
        for (int x = 0; x <= 10; ++x) {
            ZelkTest::TLasTestPoint g;
            g.X = x * 100;
            g.Y = y * 100;
            g.Z = 40000;
            // The low three bits are the return number and the next three the number of returns:
            // 0x12 is 2 of 2, 0x09 is 1 of 1 and 0x11, used for the roof, is 1 of 2. The next byte
            // is the class, 2 for ground and 6 for a building.
            g.Byte14 = x >= 5 ? 0x12 : 0x09;   // return 2 of 2 under the roof
            g.Byte15 = 2;
            las.Points.push_back(g);
            if (x >= 5) {
                ZelkTest::TLasTestPoint roof = g;
                roof.Z = 41000;
                roof.Byte14 = 0x11;   // return 1 of 2
                roof.Byte15 = 6;
                las.Points.push_back(roof);
            }
        }
    ASSERT_TRUE(las.Write(File("cloud.las")));
    Kmd->ScaleCs->MapScale = 1000;
    TDemCreateKmdDem b;
    ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File("cloud.las")}, {}));
    EXPECT_EQ(b.GridTypeDtm, dgtLas);
    EXPECT_TRUE(b.LasDtm.Create);
    EXPECT_FALSE(b.CreateAsciiDtm);
    // 11 x 11 ground points and 6 x 11 roof points, as x = 5 to 10 have a roof: 121 + 66 = 187.
    EXPECT_EQ(b.Wizard.Points, QStringLiteral("187"));
    EXPECT_EQ(b.Dtm->Header.EastingMin100, 40000000);
    // The terrain takes ground from all returns, since under the roof the ground is the second
    // return. The surface takes first returns of ground and building, so it follows the roof in
    // the east and the bare ground in the west.
    b.LasDtm.Classification.Ground = true;
    b.LasDtm.ReturnType = 2;
    b.LasDsm.Create = true;
    b.LasDsm.ReturnType = 0;
    // Clears what the analysis may have proposed, so that the two classes set next are the only
    // ones.
    DemCreateKmdDem::ClearLasClassification(b.LasDsm.Classification);
    b.LasDsm.Classification.Ground = b.LasDsm.Classification.Building = true;
    b.KmdDemFileName = File("cloud.kmdDem");
    // All three flags are on: terrain, surface and their difference each get a file name derived
    // from the one above.
    b.SetFileNames(true, true, true);
    ASSERT_TRUE(DemCreateKmdDem::Command(b));
    for (const auto& [name, east] : std::vector<std::pair<QString, uint32_t>>{{b.KmdDtmFilename, 40000u},
                                                                               {b.KmdDsmFilename, 41000u}}) {
        SCOPED_TRACE(name.toStdString());
        TDem m(nullptr);
        ASSERT_TRUE(DemFile::Read(name, m.Header, m.Heights).isEmpty());
        m.Loaded = true;
        // One column in from either side, away from the rim. The west is 400 m in both models; the
        // east is 400 m in the terrain and 410 m in the surface.
        EXPECT_EQ(m.At(5, 1), 40000u);
        EXPECT_EQ(m.At(5, m.Columns() - 2), east);
    }
    EXPECT_TRUE(QFile::exists(b.FileNameDiff));
}

// GDAL's scale and offset and the heights' declared unit: the model holds
// the height gdallocationinfo gives descaled, in metres (313.1 m each time,
// 10,000 feet in either foot); a no-data value is the value as stored,
// compared before the scale.
TEST_F(DemSources, GeoTiffScaleOffsetAndVerticalUnitAsGdalGivesThem)
{
    if (!SourcesHasTool("gdal_translate"))
        GTEST_SKIP() << "gdal_translate is not installed";
    struct Case {
        const char* what;
        const char* type;
        const char* stored;   // the first pixel as stored; the second is no data
        const char* noData;
        QStringList make;
        uint32_t height100;
    };
    const auto args = &GdalArgs;
    // The stored numbers are chosen to end at the same height: 3131 x 0.1, 6310 x 0.01 + 250,
    // 313100 x 0.001 and 13.1 + 300 are each 313.1 m. The US survey foot is 1200/3937 m, so 10,000
    // of them are 3,048.006 m, 1 cm more after rounding than the same number of international
    // feet.
    const Case cases[] = {
        {"Int16, scale 0.1", "Int16", "3131", "-9999", args({"-a_srs", "EPSG:32632", "-a_scale", "0.1"}), 31310},
        {"UInt16, scale 0.01 and offset 250", "UInt16", "6310", "0",
         args({"-a_srs", "EPSG:32632", "-a_scale", "0.01", "-a_offset", "250"}), 31310},
        {"Int32, scale 0.001", "Int32", "313100", "-9999", args({"-a_srs", "EPSG:32632", "-a_scale", "0.001"}), 31310},
        {"Float32, offset 300", "Float32", "13.1", "-9999", args({"-a_srs", "EPSG:32632", "-a_offset", "300"}), 31310},
        {"US survey feet", "Int16", "10000", "-9999", args({"-a_srs", "EPSG:32632+6360"}), 304801},
        {"international feet", "Int16", "10000", "-9999", args({"-a_srs", "EPSG:32632+8228"}), 304800},
        {"metres", "Int16", "3131", "-9999", args({"-a_srs", "EPSG:32632+5703"}), 313100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        // A raster of two pixels: the first has the stored value and the second the no-data value.
        // If that value were compared after the scale, the second pixel would no longer be
        // recognised.
        SourcesWrite(File("scaled.asc"), QByteArray("ncols 2\nnrows 1\nxllcorner 400000\nyllcorner 5100000\ncellsize 2\n"
                                                    "NODATA_value ") +
                                             c.noData + "\n" + c.stored + " " + c.noData + "\n");
        QFile::remove(File("scaled.tif"));
        ASSERT_TRUE(GdalMake(QStringList{QStringLiteral("gdal_translate"), QStringLiteral("-q"), QStringLiteral("-ot"),
                                         QString::fromLatin1(c.type), QStringLiteral("-a_nodata"),
                                         QString::fromLatin1(c.noData)}
                             << c.make << File("scaled.asc") << File("scaled.tif")));
        for (const bool grid : {true, false}) {
            SCOPED_TRACE(grid ? "grid" : "points");
            TDemAsciiData data;
            int32_t cell = 0;
            bool projected = false;
            ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("scaled.tif"), data, DemImportAscii::TReadOptions(), cell,
                                                      projected, grid));
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
            if (grid) {
                ASSERT_EQ(data.Rasters.size(), 1u);
                // The grid form has both pixels, the second as 0, while the point form below has
                // just the first.
                EXPECT_EQ(std::vector<uint32_t>(data.Rasters[0].Heights100.begin(), data.Rasters[0].Heights100.end()),
                          (std::vector<uint32_t>{c.height100, 0}));
            } else {
                ASSERT_EQ(data.iImportedPoints, 1u);
                EXPECT_EQ(data.PointRecord[0].z, int32_t(c.height100));
            }
        }
    }
}

// GDAL's unit type where no GeoKey names one: feet are converted, a unit the
// program cannot convert is refused by its name with nothing taken.
// 16-bit samples straight into the model: every value of the type, its ends
// included, gets the height a sample's value gives, as a point file of the
// same raster has it: no data before the scale, heights at or below 0 m
// left out and told with the lowest.
TEST_F(DemSources, SixteenBitGeoTiffValuesGiveTheirHeightsToTheEnds)
{
    // Scale 0.1 and offset 1000 in the form in which GDAL writes them: the item's role tells what
    // it is, and sample 0 is the first band.
    const char* scaled = "<GDALMetadata>\n  <Item name=\"SCALE\" sample=\"0\" role=\"scale\">0.1</Item>\n"
                         "  <Item name=\"OFFSET\" sample=\"0\" role=\"offset\">1000</Item>\n</GDALMetadata>";
    struct Case {
        const char* what;
        uint16_t format;
        const char* metadata;
        std::vector<int32_t> values;
        std::vector<uint32_t> heights;
        const char* told;   // the below-sea box's lowest and count, or none
    };
    // The files name no no-data value, yet -9999 gives no height and is not counted as below the
    // sea. In the scaled case it would otherwise be 0.1 m, just as -9998 is 0.2 m, or 20. There
    // -10000 is exactly 0 and -32768 is -2,276.80 m, so with -10001 three nodes are left out and
    // told.
    const Case cases[] = {
        {"Int16", SAMPLEFORMAT_INT, nullptr, {-32768, -9999, -1, 0, 1, 12345, 32766, 32767},
         {0, 0, 0, 0, 100, 1234500, 3276600, 3276700}, "the lowest -32768.00 m) at 3 nodes"},
        {"Int16 scaled", SAMPLEFORMAT_INT, scaled, {-32768, -9999, -10001, -10000, -9998, 0, 1, 32767},
         {0, 0, 0, 0, 20, 100000, 100010, 427670}, "the lowest -2276.80 m) at 3 nodes"},
        {"UInt16", SAMPLEFORMAT_UINT, nullptr, {0, 1, 2, 500, 9999, 65534, 65535, 32768},
         {0, 100, 200, 50000, 999900, 6553400, 6553500, 3276800}, "the lowest 0.00 m) at 1 nodes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFloatTiffLayout s;
        s.Width = 4;
        s.Height = 2;
        s.Integers = c.values;
        s.Bits = 16;
        s.Format = c.format;
        s.GdalMetadata = c.metadata;
        s.Compression = COMPRESSION_ADOBE_DEFLATE;
        s.Predictor = 2;
        s.West = 400000;
        s.North = 5100002;
        WriteFloatTiff(File("int.tif"), s);
        for (const bool grid : {true, false}) {
            ZelkTest::ResetBoxes();
            TDemAsciiData data;
            int32_t cell = 0;
            bool projected = false;
            ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("int.tif"), data, DemImportAscii::TReadOptions(), cell,
                                                      projected, grid));
            std::vector<uint32_t> got;
            if (grid) {
                ASSERT_EQ(data.Rasters.size(), 1u);
                got.assign(data.Rasters[0].Heights100.begin(), data.Rasters[0].Heights100.end());
            } else {
                // Points exist only for pixels with a height, so they are compared with the
                // expected list without its zeros. The full list is then handed to the check that
                // both forms share.
                std::vector<uint32_t> points;
                for (uint32_t k = 0; k < data.iImportedPoints; ++k)
                    points.push_back(uint32_t(data.PointRecord[k].z));
                for (const uint32_t h : c.heights)
                    if (h != 0)
                        got.push_back(h);
                EXPECT_EQ(points, got) << "points";
                got = c.heights;
            }
            EXPECT_EQ(got, c.heights) << (grid ? "grid" : "points");
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.told))) << text.toStdString();
        }
    }
}

TEST_F(DemSources, GeoTiffUnitTypesAreConvertedOrRefusedByName)
{
    TFloatTiffLayout s;
    s.Samples = {100, 200, 300, 400};
    s.West = 400000;
    s.North = 5100002;
    // The scale is applied before the unit: 100 x 2 feet are 60.96 m and 400 x 2 feet are 243.84
    // m. The second scale belongs to another band, and a reader that took the last one found would
    // use 7 here.
    s.GdalMetadata = "<GDALMetadata>\n  <Item name=\"SCALE\" sample=\"0\" role=\"scale\">2</Item>\n"
                     "  <Item name=\"UNITTYPE\" sample=\"0\" role=\"unittype\">ft</Item>\n"
                     "  <Item name=\"SCALE\" sample=\"1\" role=\"scale\">7</Item>\n</GDALMetadata>";
    WriteFloatTiff(File("feet.tif"), s);
    TDemAsciiData data;
    int32_t cell = 0;
    bool projected = false;
    ASSERT_TRUE(DemImportTiff::CommandAnalyze(File("feet.tif"), data, DemImportAscii::TReadOptions(), cell, projected));
    ASSERT_EQ(data.iImportedPoints, 4u);
    EXPECT_EQ(data.PointRecord[0].z, 6096);   // 100 x 2 international feet
    EXPECT_EQ(data.PointRecord[3].z, 24384);

    // The same samples and place with another metadata text, so the unit is the only reason for
    // the refusal. Its name has to appear in the message, as it is all the user has to go by.
    s.GdalMetadata = "<GDALMetadata><Item name=\"UNITTYPE\" sample=\"0\" role=\"unittype\">furlong</Item></GDALMetadata>";
    WriteFloatTiff(File("furlong.tif"), s);
    ZelkTest::ResetBoxes();
    TDemAsciiData refused;
    EXPECT_FALSE(DemImportTiff::CommandAnalyze(File("furlong.tif"), refused, DemImportAscii::TReadOptions(), cell, projected));
    EXPECT_EQ(refused.iImportedPoints, 0u);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("furlong")))
        << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
}

// A 2.5 m raster whose pixels are mostly no data proposes its own 2.5 m,
// reprojected into zone 33 or taken as it stands in zone 32: the thinned
// density (about 4 m at 60 % left out) would give 5 m.
TEST_F(DemSources, AGeoTiffWithNoDataProposesItsOwnPixelSize)
{
    if (!SourcesHasTool("gdal_translate"))
        GTEST_SKIP() << "gdal_translate is not installed";
    constexpr int W = 40, H = 30;
    QByteArray text = "ncols 40\nnrows 30\nxllcorner 799000\nyllcorner 5100000\ncellsize 2.5\nNODATA_value -9999\n";
    for (int r = 0; r < H; ++r) {
        // Columns 16 to 39 are empty, 24 of 40, which leaves 40 % of the points. A pixel size
        // worked out from their density would be 2.5 / sqrt(0.4), close to 4 m.
        for (int c = 0; c < W; ++c)
            text += (c >= 16 ? QByteArray("-9999") : QByteArray::number(300 + 0.37 * c + 0.61 * r)) + ' ';
        text += '\n';
    }
    SourcesWrite(File("sparse.asc"), text);
    ASSERT_TRUE(GdalMake({QStringLiteral("gdal_translate"), QStringLiteral("-q"), QStringLiteral("-ot"),
                          QStringLiteral("Float32"), QStringLiteral("-a_srs"), QStringLiteral("EPSG:32632"),
                          QStringLiteral("-a_nodata"), QStringLiteral("-9999"), File("sparse.asc"), File("sparse.tif")}));
    int32_t zone33 = 0;
    ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(32633, zone33));
    struct Case {
        const char* what;
        int32_t grid;
        int type;
    };
    const Case cases[] = {
        {"reprojected", zone33, dgtGeoTiffGeographic},
        {"as it stands", SourcesUtm32, dgtGeoTiffProjected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kmd->ScaleCs->GridZone = c.grid;
        // The analysis fills the process-wide store, so the points of the first case would
        // otherwise still be there for the second.
        DemImportAscii::ClearAsciiData();
        TDemCreateKmdDem b;
        ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File("sparse.tif")}, {}));
        EXPECT_EQ(b.Wizard.GridType, c.type);
        // 2.5 m in centimetres, in both cases the size of the file's pixels.
        EXPECT_EQ(b.Dtm->Header.Cellsize100, 250);
    }
    Kmd->ScaleCs->GridZone = SourcesUtm32;
}

// A raster in UTM zone 32 into a map in zone 33, with a no-data rectangle
// inside, a bay open to its west edge and a polder down to -4.8 m at its
// south edge: every node takes the height of the pixel gdallocationinfo
// finds at the node's position, so a node in a hole or beyond the raster's
// edge has none and one beside it has its pixel's; no phase between the grids
// moves the terrain. Without the shift the polder's nodes are left without
// height and the warning counts exactly them; with it they keep their depth.
TEST_F(DemSources, ReprojectedGeoTiffNodesTakeThePixelAtTheirPosition)
{
    for (const char* tool : {"gdal_translate", "gdallocationinfo"})
        if (!SourcesHasTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    constexpr int W = 40, H = 30;
    QByteArray text = "ncols 40\nnrows 30\nxllcorner 799000\nyllcorner 5100000\ncellsize 2\nNODATA_value -9999\n";
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            // The first block is closed on all sides; the second begins at column 0 and so opens
            // to the west edge.
            const bool hole = (r >= 10 && r <= 14 && c >= 12 && c <= 21) || (r >= 20 && r <= 24 && c <= 5);
            // Columns 20 to 35 rise in steps of 0.8 m from -4.8 m through 0 at column 26 to 7.2 m.
            // The strip therefore has heights below, at and above the limit, next to terrain of
            // about 300 m.
            const bool polder = r >= 25 && c >= 20 && c <= 35;
            text += (hole     ? QByteArray("-9999")
                     : polder ? QByteArray::number((c - 26) * 0.8)
                              : QByteArray::number(300 + 0.37 * c + 0.61 * r + (r * c % 7) * 0.1)) +
                    ' ';
        }
        text += '\n';
    }
    SourcesWrite(File("zone32.asc"), text);
    ASSERT_TRUE(GdalMake({QStringLiteral("gdal_translate"), QStringLiteral("-q"), QStringLiteral("-ot"),
                          QStringLiteral("Float32"), QStringLiteral("-a_srs"), QStringLiteral("EPSG:32632"),
                          QStringLiteral("-a_nodata"), QStringLiteral("-9999"), File("zone32.asc"), File("zone32.tif")}));
    const QString savedText = s_ShiftElevationsBelowSeaLevel;
    s_ShiftElevationsBelowSeaLevel = QStringLiteral("Shift elevations below sea level");
    int32_t key = 0;
    ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(32633, key));
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "shifted" : "not shifted");
        // Set inside the loop, since the map goes back to zone 32 after each build.
        Kmd->ScaleCs->GridZone = key;
        DemImportAscii::ClearAsciiData();
        TDemCreateKmdDem b;
        // Has to be set before the analysis, which reads the heights and already decides there
        // what happens to those at or below 0.
        b.Wizard.ShiftElevationsBelowSeaLevel = shift;
        ASSERT_TRUE(DemAnalyzeFiles::AnalyzeDemFiles(b, {File("zone32.tif")}, {}));
        EXPECT_EQ(b.GridTypeDtm, dgtGeoTiffGeographic);
        b.GridTypeDtm = dgtScatteredXyz;   // as the wizard hands it over
        b.IsGrid = false;
        // Fixes the cell at 2 m instead of the proposed size, so the nodes can be counted and
        // placed by the numbers below.
        b.Dtm->Header.Cellsize100 = 200;
        b.KmdDemFileName = File("zone33.kmdDem");
        b.SetFileNames(true, false, false);
        // Messages of the analysis are dropped here. The warnings counted further down are those
        // of the build alone.
        ZelkTest::ResetBoxes();
        ASSERT_TRUE(DemCreateKmdDem::Command(b));
        Kmd->ScaleCs->GridZone = SourcesUtm32;
        TDem m(nullptr);
        ASSERT_TRUE(DemFile::Read(File("zone33.kmdDem"), m.Header, m.Heights).isEmpty());
        m.Loaded = true;
        ASSERT_EQ(m.Header.Cellsize100, 200);
        // Node (5, 7) at 334,332 / 5,095,024 lies at pixel (5.50, 4.83) of the
        // raster, between pixel centres; gdallocationinfo gives 304.890014648438 there.
        ASSERT_EQ(m.Header.EastingMin100, 33431800);
        ASSERT_EQ(m.Header.NorthingMax100, 509503400);
        // 304.89 m as 30,489, or 1,000 m more with the shift. The two positions asserted before it
        // pin the grid, without which this node would lie elsewhere and the number would mean
        // nothing.
        EXPECT_EQ(m.At(5, 7), shift ? 130489u : 30489u);
        // Node positions in metres, row by row from the north-west. The sums are made in 64 bits
        // and divided at the end, and two decimals hold a whole centimetre exactly.
        QByteArray places;
        for (int32_t r = 0; r < m.Rows(); ++r)
            for (int32_t c = 0; c < m.Columns(); ++c)
                places += QByteArray::number((m.Header.EastingMin100 + int64_t(c) * 200) / 100.0, 'f', 2) + ' ' +
                          QByteArray::number((m.Header.NorthingMax100 - int64_t(r) * 200) / 100.0, 'f', 2) + '\n';
        // The positions are given in zone 33 and the file is in zone 32; the tool converts them
        // and answers with the value of the pixel in which each one falls. An empty line means
        // that the position is outside the raster.
        const QList<QByteArray> values =
            GdalOutput(QStringLiteral("gdallocationinfo"),
                       {QStringLiteral("-valonly"), QStringLiteral("-geoloc"), QStringLiteral("-l_srs"),
                        QStringLiteral("EPSG:32633"), File("zone32.tif")},
                       places)
                .split('\n');
        ASSERT_GE(values.size(), qsizetype(m.Rows()) * m.Columns());
        int holeBesideHeight = 0, outsideBesideHeight = 0, heights = 0, belowSea = 0;
        for (int32_t r = 0; r < m.Rows(); ++r)
            for (int32_t c = 0; c < m.Columns(); ++c) {
                const QByteArray v = values[qsizetype(r) * m.Columns() + c].trimmed();
                const bool none = v.isEmpty() || v.toDouble() == -9999;
                // A node without a pixel must be 0. Otherwise the shift is added in metres before
                // the rounding, and whatever is still at or below 0 is counted and expected as 0.
                const int64_t z = none ? 0 : Calc::RoundEven((v.toDouble() + (shift ? 1000 : 0)) * 100);
                belowSea += !none && z <= 0;
                ASSERT_EQ(m.At(r, c), uint32_t(std::max<int64_t>(z, 0))) << r << ", " << c << ": " << v.toStdString();
                heights += !none;
                // Looks at the neighbour to the east to see that the borders were really met. An
                // empty answer is a node beyond the raster's edge, any other one without a height
                // is in a hole.
                if (none && c + 1 < m.Columns() && m.At(r, c + 1) != 0)
                    ++(v.isEmpty() ? outsideBesideHeight : holeBesideHeight);
            }
        // The holes and the edges were met: nodes without height beside nodes with.
        EXPECT_GT(holeBesideHeight, 0);
        EXPECT_GT(outsideBesideHeight, 0);
        // More than half as many nodes as the raster has pixels, 600, so the comparison cannot
        // pass on a model that lies mostly beside the raster.
        EXPECT_GT(heights, W * H / 2);
        // The shift lifts the lowest height, -4.8 m, to 995.2 m, so with it no node is left at or
        // below 0. Without it there must be some, or the warning below would go untested.
        EXPECT_EQ(belowSea > 0, !shift);
        int warnings = 0;
        for (const auto& box : ZelkTest::ShownBoxes())
            if (box.Request.Text.contains(QStringLiteral("at or below 0 m"))) {
                ++warnings;
                // The number in the warning has to be the number of nodes counted above from
                // GDAL's values, not the number of pixels in the raster, which differs as the two
                // grids do not coincide.
                EXPECT_TRUE(box.Request.Text.contains(QStringLiteral(") at %1 nodes").arg(belowSea)) &&
                            box.Request.Text.contains(s_ShiftElevationsBelowSeaLevel))
                    << box.Request.Text.toStdString();
            }
        EXPECT_EQ(warnings, shift ? 0 : 1);
    }
    s_ShiftElevationsBelowSeaLevel = savedText;
}

// What cannot be read says so: an empty file is no elevation raster without
// heights, it is a file that cannot be read.
TEST_F(DemSources, EmptyTiffCannotBeRead)
{
    // One file without any bytes and one whose content is plain text. Neither has a TIFF header,
    // so the name's ending is all that suggests an image.
    SourcesWrite(File("empty.tif"), QByteArray());
    SourcesWrite(File("text.tif"), QByteArray("no TIFF at all\n"));
    for (const char* name : {"empty.tif", "text.tif"}) {
        SCOPED_TRACE(name);
        ZelkTest::ResetBoxes();
        TDemAsciiData data;
        int32_t cell = 0;
        bool projected = false;
        EXPECT_FALSE(DemImportTiff::CommandAnalyze(File(name), data, DemImportAscii::TReadOptions(), cell, projected));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString shown = ZelkTest::ShownBoxes()[0].Request.Text;
        // Checks for the wording about reading, as the message for a file that opens but has no
        // elevations would send the user looking for the wrong fault.
        EXPECT_TRUE(shown.contains(QStringLiteral("cannot be read")) && shown.contains(QString::fromLatin1(name)))
            << shown.toStdString();
    }
}

}  // namespace
