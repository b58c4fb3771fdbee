/*
 * Exercises the world files that place a raster on the ground, from naming and writing through
 * copying and moving to finding and reading them. Export tests set up a document and an extent
 * rectangle and compare the bytes written; reading tests put a file into a temporary folder and
 * look at the numbers left in the global GeorefRaster::Georef. Scale, extent, georeference and the
 * open-map flag are shared state, so the fixture saves and restores them around each test. Error
 * reports are checked through the recorded message boxes, counted from the last ResetBoxes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <QFile>

#include "exchange/ExpWorldFile.h"
#include "background/GeorefRaster.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/Export.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "terrain/DemWorldFile.h"
#include "support/TestSupport.h"

namespace {

class WorldFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        SavedCs = CurrentScaleCs();
        SavedRect = ExportExtentRect;
        SavedGeoref = GeorefRaster::Georef;
        SavedMapIsOpen = MapIsOpen;
    }
    void TearDown() override {
        // Tests make their TKmd on the stack, so it is already destroyed here. The pointer to it
        // is cleared before any other shared state is touched.
        SetCurrentKmd(nullptr);
        CurrentScaleCs() = SavedCs;
        ExportExtentRect = SavedRect;
        GeorefRaster::Georef = SavedGeoref;
        MapIsOpen = SavedMapIsOpen;
        ZelkTest::ResetBoxes();
    }
    static QByteArray Read(const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString& name, const QByteArray& bytes) {
        QFile f(name);
        // A fatal assertion leaves only this helper, not the test that called it, and needs a void
        // function.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reads a world file for a raster of w × h pixels, as a loader does.
    static GeorefRaster::TGeoreference ReadFor(const QString& name, int32_t w, int32_t h) {
        // A fresh value keeps results of an earlier read out. Width and height must be set before
        // reading, because the reader turns the file's top-left pixel into the raster's centre and
        // needs the size for it.
        GeorefRaster::Georef = GeorefRaster::TGeoreference();
        GeorefRaster::Georef.Width = w;
        GeorefRaster::Georef.Height = h;
        GeorefRaster::ReadWorldFile(name);
        return GeorefRaster::Georef;
    }

    ZelkTest::TTempFolder Folder;
    TScaleAndCooSystem SavedCs;
    LRect SavedRect;
    GeorefRaster::TGeoreference SavedGeoref;
    bool SavedMapIsOpen = false;
};

// Line order is A, D, B, E, C, F. A 2 m pixel at 30° gives 2·cos 30° = 1.732 and 2·sin 30° = 1.
// The last two lines are the centre of the top-left pixel, half a pixel along both turned axes
// from the corner: 600000 + 0.866 - 0.5 = 600000.366 and 5200000 - 0.5 - 0.866 = 5199998.634.
const QByteArray ExampleLines = "1.732050807569\r\n-1.000000000000\r\n-1.000000000000\r\n"
                                "-1.732050807569\r\n600000.3660\r\n5199998.6340\r\n";

}

TEST_F(WorldFiles, ExtensionTable) {
    struct Case { const char* raster; const char* world; };
    // The key is the extension with its dot, in any case; "bmp" without the dot is unknown.
    // Unknown kinds give an empty string, not an error.
    const Case cases[] = {
        {".bmp", ".bpw"}, {".gif", ".gfw"}, {".jpg", ".jgw"}, {".jpeg", ".jgw"}, {".jpgpng", ".jgw"},
        {".png", ".pgw"}, {".tif", ".tfw"}, {".tiff", ".tfw"},
        // Upper case too: the first form gave .TIF and .JPG exports no world file.
        {".TIF", ".tfw"}, {".JPG", ".jgw"}, {".Png", ".pgw"},
        {".ecw", ""}, {"", ""}, {"bmp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raster);
        EXPECT_EQ(ExpWorldFile::GetRasterWorldFileExtension(QString::fromLatin1(c.raster)), QString::fromLatin1(c.world));
    }
    EXPECT_EQ(ExpWorldFile::WorldFileName("/maps/a.b/scan.tif", ".tfw"), QStringLiteral("/maps/a.b/scan.tfw"));
    EXPECT_EQ(ExpWorldFile::WorldFileName("/maps/scan", ".tfw"), QStringLiteral("/maps/scan.tfw"));
    EXPECT_EQ(ExpWorldFile::WorldFileName("/maps/scan.ecw", ""), QStringLiteral("/maps/scan"));
}

// Pixel size 2 m, map angle 30°, the export rectangle's north-west corner at (600000, 5200000).
TEST_F(WorldFiles, ExportWritesTheSixLines) {
    TKmd kmd;
    SetCurrentKmd(&kmd);
    kmd.ExportPar = QStringLiteral("\ti2");
    kmd.ScaleCs->LoadFromParameterString(QStringLiteral("\tm10000\tr1\tx600000\ty5200000\ta30\ti2032"));
    // Left and top are 0, so the north-west corner falls on the point that has the x and y of the
    // parameter string. Turning the map does not move it, and only the half-pixel shift shows in
    // the last two lines.
    ExportExtentRect = LRect{0, -1000 * 256, 1000 * 256, 0};
    const QString raster = Folder.File("export.bmp");
    EXPECT_TRUE(ExpWorldFile::WriteWorldFile(raster, ".bpw"));
    EXPECT_EQ(Read(Folder.File("export.bpw")), ExampleLines);

    kmd.ScaleCs->RealWorldAngle = 0;
    EXPECT_TRUE(ExpWorldFile::WriteWorldFile(raster, ".bpw"));
    EXPECT_EQ(Read(Folder.File("export.bpw")),
              QByteArray("2.000000000000\r\n0.000000000000\r\n0.000000000000\r\n-2.000000000000\r\n"
                         "600001.0000\r\n5199999.0000\r\n"));   // no "-0"
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// On a feet grid the world file counts feet: a 2 m pixel is 6.5617 ft, and the
// corner stands in the grid's own feet.
TEST_F(WorldFiles, FeetGridsWritePixelsInFeet) {
    TKmd kmd;
    SetCurrentKmd(&kmd);
    kmd.ExportPar = QStringLiteral("\ti2");
    kmd.ScaleCs->LoadFromParameterString(QStringLiteral("\tm10000\tr1\tx700000\ty100000\ti66013"));
    ExportExtentRect = LRect{0, -1000 * 256, 1000 * 256, 0};
    const QString raster = Folder.File("export.png");
    ASSERT_TRUE(ExpWorldFile::WriteWorldFile(raster, ".pgw"));
    // Splitting at LF leaves a CR on each line, hence the trimmed() calls, and an empty piece
    // after the last line end, hence at least 6.
    const QList<QByteArray> lines = Read(Folder.File("export.pgw")).split('\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_NEAR(lines[0].trimmed().toDouble(), 2 / 0.3048, 1e-9);
    EXPECT_NEAR(lines[3].trimmed().toDouble(), -2 / 0.3048, 1e-9);
    // Half a pixel is 1 m or 3.2808 ft. The tolerance is wider than above because coordinates are
    // written with 4 decimals, pixel terms with 12.
    EXPECT_NEAR(lines[4].trimmed().toDouble(), 700000 + 1 / 0.3048, 1e-4);
    // Read back for a 100-pixel raster, the pixel is again 2 m on the paper's ground.
    const GeorefRaster::TGeoreference g = ReadFor(Folder.File("export.pgw"), 100, 100);
    EXPECT_NEAR(g.XPixelSize * 0.3048, 2, 1e-9);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(WorldFiles, NumberForm) {
    // Numbers are first cut to 15 significant digits: 1234.56789012345678 becomes 1234.56789012346
    // and is then filled up with a 0 to 12 decimals. Negative values that round to zero, such as
    // -1e-14 and -0.00001, must lose their sign.
    EXPECT_EQ(ExpWorldFile::WorldFileText(1234.56789012345678, -0.0, -1e-14, -0.5, -0.00001, 12345678901.123456),
              QStringLiteral("1234.567890123460\r\n0.000000000000\r\n0.000000000000\r\n-0.500000000000\r\n"
                             "0.0000\r\n12345678901.1235\r\n"));
}

TEST_F(WorldFiles, ElevationModelLines) {
    TDem dem(nullptr);
    // Header values are in hundredths: 100 is a cell of 1 and 60000000 an easting of 600000. They
    // go out as they are, without the half-pixel shift of a map export.
    dem.Header.Cellsize100 = 100;
    dem.Header.EastingMin100 = 60000000;
    dem.Header.NorthingMax100 = 520000000;
    EXPECT_TRUE(DemWorldFile::WriteDemWorldFile(Folder.File("dem.tif"), ".tfw", dem));
    EXPECT_EQ(Read(Folder.File("dem.tfw")),
              QByteArray("1.000000000000\r\n0.000000000000\r\n0.000000000000\r\n-1.000000000000\r\n"
                         "600000.0000\r\n5200000.0000\r\n"));
}

// A raster kind without world-file extension has its world file under the
// bare name; for a raster without extension that would be the raster itself.
TEST_F(WorldFiles, WorldFileNeverReplacesItsRaster) {
    const QString raster = Folder.File("scan");
    Write(raster, "raster bytes");
    // With an empty extension the world file name of "scan" is "scan" itself, so the writer must
    // refuse before it opens the file.
    EXPECT_FALSE(ExpWorldFile::WriteWorldFile(raster, "", 1, 0, 0, -1, 0, 0));
    EXPECT_EQ(Read(raster), QByteArray("raster bytes"));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("WorldFile.WriteWorldFile"));
}

TEST_F(WorldFiles, WriteIntoAMissingFolderIsReported) {
    EXPECT_FALSE(ExpWorldFile::WriteWorldFile(Folder.File("none/scan.png"), ".pgw", 1, 0, 0, -1, 0, 0));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("WorldFile.WriteWorldFile"));
}

TEST_F(WorldFiles, CopyAndMove) {
    TKmd kmd;
    kmd.FileName = Folder.File("map.kmd");
    SetCurrentKmd(&kmd);
    // A bare source name is found in the map's folder.
    Write(Folder.File("scan.jgw"), ExampleLines);
    // Both arguments are raster names; the world file names are derived from them, .jpg to .jgw
    // and .tif to .tfw.
    ExpWorldFile::CopyWorldFile("scan.jpg", Folder.File("copy.tif"));
    EXPECT_EQ(Read(Folder.File("copy.tfw")), ExampleLines);
    // No source world file: nothing happens, nothing is reported.
    ExpWorldFile::CopyWorldFile(Folder.File("none.jpg"), Folder.File("none.tif"));
    EXPECT_FALSE(QFile::exists(Folder.File("none.tfw")));
    // A move deletes only a world file this program has written itself.
    ExpWorldFile::MoveWorldFile(Folder.File("scan.jpg"), Folder.File("moved.png"));
    EXPECT_EQ(Read(Folder.File("moved.pgw")), ExampleLines);
    EXPECT_TRUE(QFile::exists(Folder.File("scan.jgw")));
    ASSERT_TRUE(ExpWorldFile::WriteWorldFile(Folder.File("temp.bmp"), ".bpw", 2, 0, 0, -2, 10, 20));
    ExpWorldFile::MoveWorldFile(Folder.File("temp.bmp"), Folder.File("export.png"));
    EXPECT_FALSE(QFile::exists(Folder.File("temp.bpw")));
    EXPECT_EQ(Read(Folder.File("export.pgw")),
              QByteArray("2.000000000000\r\n0.000000000000\r\n0.000000000000\r\n-2.000000000000\r\n"
                         "10.0000\r\n20.0000\r\n"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Written by our writer, read back, for 100 × 50 pixels. gdalinfo of a PNG of
// that size beside the same world file gives the geotransform
//   gdalinfo -json rot.png: [599999.9999745962, 1.732050807569, -1.0, 5200000.000025404, -1.0, -1.732050807569]
//   gdalinfo -json up.png:  [512345.0, 0.5, 0.0, 5204322.0, 0.0, -0.5]
// whose centre is GT0 + GT1·50 + GT2·25, GT3 + GT4·50 + GT5·25.
TEST_F(WorldFiles, ReadingAgreesWithGdal) {
    // Fields stand in file order, A, D, B, E, C, F, as WriteWorldFile takes them. GDAL's origin is
    // the pixel's corner, the world file's its centre: 512345.25 - 0.5 / 2 = 512345.0.
    struct Case { const char* what; double A, D, B, E, C, F; double gt[6]; double pixel, angle; };
    const Case cases[] = {
        {"30° turned", 1.732050807569, -1, -1, -1.732050807569, 600000.366, 5199998.634,
         {599999.9999745962, 1.732050807569, -1.0, 5200000.000025404, -1.0, -1.732050807569}, 2, 30},
        {"north up", 0.5, 0, 0, -0.5, 512345.25, 5204321.75, {512345.0, 0.5, 0.0, 5204322.0, 0.0, -0.5}, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString raster = Folder.File("raster.png");
        ASSERT_TRUE(ExpWorldFile::WriteWorldFile(raster, ".pgw", c.A, c.D, c.B, c.E, c.C, c.F));
        const GeorefRaster::TGeoreference g = ReadFor(Folder.File("raster.pgw"), 100, 50);
        EXPECT_NEAR(g.XCord, c.gt[0] + c.gt[1] * 50 + c.gt[2] * 25, 1e-6);
        EXPECT_NEAR(g.YCord, c.gt[3] + c.gt[4] * 50 + c.gt[5] * 25, 1e-6);
        EXPECT_NEAR(g.XPixelSize, c.pixel, 1e-9);
        EXPECT_NEAR(g.YPixelSize, c.pixel, 1e-9);
        EXPECT_NEAR(g.CordAngle, c.angle * 0.017453292519943295, 1e-9);
    }
    // The example's own figures.
    Write(Folder.File("example.pgw"), ExampleLines);
    const GeorefRaster::TGeoreference g = ReadFor(Folder.File("example.pgw"), 100, 50);
    EXPECT_NEAR(g.XCord, 600061.6025, 1e-4);
    EXPECT_NEAR(g.YCord, 5199906.6987, 1e-4);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// gdal_translate -of GTiff -co TFW=YES rot.png rotg.tif writes this .tfw (LF, 10 decimals).
TEST_F(WorldFiles, ReadsGdalsTfw) {
    Write(Folder.File("rotg.tfw"), "1.7320508076\n-1.0000000000\n-1.0000000000\n-1.7320508076\n"
                                   "600000.3660000000\n5199998.6339999996\n");
    const GeorefRaster::TGeoreference g = ReadFor(Folder.File("rotg.tfw"), 100, 50);
    EXPECT_NEAR(g.XCord, 600061.6025, 1e-4);
    EXPECT_NEAR(g.YCord, 5199906.6987, 1e-4);
    // The size comes from both terms, √(1.7320508076² + 1²), so ten decimals are enough for this
    // tolerance.
    EXPECT_NEAR(g.XPixelSize, 2, 1e-9);
}

TEST_F(WorldFiles, ReadingOddFiles) {
    struct Case { const char* what; QByteArray bytes; bool georeferenced; double xCord; };
    static const char16_t utf16Text[] = u"2\r\n0\r\n0\r\n-2\r\n1000\r\n2000\r\n";
    // Drops the terminating zero character, 2 bytes. The units are in the machine's byte order,
    // which fits the mark FF FE on a little-endian one.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char*>(utf16Text), qsizetype(sizeof utf16Text - 2));
    // Expected centres are C + A·(100 - 1) / 2, so 1000 + 2·49.5 = 1099. A comma may be the
    // decimal sign, but "1,000.5" with both signs is refused. The UTF-8 mark is a separate literal
    // because the "2" after it would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"comma decimals", "2,0\r\n0\r\n0\r\n-2,0\r\n1000,5\r\n2000\r\n", true, 1000.5 + 99},
        {"exponents, blanks, LF", "  2e0\n0\n0\n-2E+00 \n1.0005e3\n2000\n", true, 1000.5 + 99},
        {"UTF-8 mark", "\xEF\xBB\xBF" "2\r\n0\r\n0\r\n-2\r\n1000\r\n2000\r\n", true, 1000 + 99},
        {"UTF-16 mark", utf16, true, 1000 + 99},
        {"seventh line ignored", "2\n0\n0\n-2\n1000\n2000\nnonsense\n", true, 1000 + 99},
        {"five lines", "2\n0\n0\n-2\n1000\n", false, 0},
        {"blank first line", "\n2\n0\n0\n-2\n1000\n2000\n", false, 0},
        {"thousands separator", "2\n0\n0\n-2\n1,000.5\n2000\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(Folder.File("odd.pgw"), c.bytes);
        const GeorefRaster::TGeoreference g = ReadFor(Folder.File("odd.pgw"), 100, 50);
        // A pixel size of 0 means not georeferenced. Malformed content ends this way without a
        // message, as the empty box list below shows.
        EXPECT_EQ(g.XPixelSize != 0 && g.YPixelSize != 0, c.georeferenced);
        if (c.georeferenced) {
            EXPECT_NEAR(g.XCord, c.xCord, 1e-9);
        }
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(WorldFiles, DegreeSizedPixelsAreRefused) {
    Write(Folder.File("wgs.pgw"), "0.0001\n0\n0\n-0.0001\n8.5\n47.2\n");
    const GeorefRaster::TGeoreference g = ReadFor(Folder.File("wgs.pgw"), 100, 50);
    EXPECT_EQ(g.XPixelSize, 0);
    EXPECT_EQ(g.YPixelSize, 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(
        "GeorefRasterDlg.ReadWorldFile: Pixel size in world file is too small!"));
    // Without the reset the size message would be counted again. Unlike malformed content, a file
    // that cannot be opened is reported, with its name.
    ZelkTest::ResetBoxes();
    ReadFor(Folder.File("missing.pgw"), 100, 50);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(Folder.File("missing.pgw")));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_WorldFileError));
}

// An easting with the zone in front loses it in a northern UTM zone only.
TEST_F(WorldFiles, ZonePrefixIsStrippedInNorthernZones) {
    Write(Folder.File("zone.pgw"), "1\n0\n0\n-1\n32512345.6\n5200000\n");
    MapIsOpen = true;
    struct Case { int32_t key; double easting; };
    // The prefix 32 goes only for key 2032, giving 512345.6. It stays for the negative key, for
    // 2033, whose zone does not match, and for 1000. With no map open it stays even for 2032. The
    // 1 × 1 raster makes the centre equal to the file's coordinates.
    const Case cases[] = {{2032, 512345.6}, {-2032, 32512345.6}, {2033, 32512345.6}, {1000, 32512345.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CurrentScaleCs().GridZone = c.key;
        const GeorefRaster::TGeoreference g = ReadFor(Folder.File("zone.pgw"), 1, 1);
        EXPECT_NEAR(g.XCord, c.easting, 1e-6);
    }
    MapIsOpen = false;
    CurrentScaleCs().GridZone = 2032;
    EXPECT_NEAR(ReadFor(Folder.File("zone.pgw"), 1, 1).XCord, 32512345.6, 1e-6);
}

TEST_F(WorldFiles, LoadersLookInTheirOrder) {
    struct Case { const char* raster; std::vector<const char*> present; const char* found; };
    // Files stay in the folder between cases, so each case has its own base name. The three-letter
    // form wins over the longer one when both exist, and a .tfw is not accepted for a .png. An
    // empty result means that nothing was found.
    const Case cases[] = {
        {"a.tif", {"a.tifw", "a.tfw"}, "a.tfw"}, {"b.TIFF", {"b.tifw"}, "b.tifw"},
        {"c.jpg", {"c.jpgw", "c.jgw"}, "c.jgw"}, {"d.jpeg", {"d.jpgw"}, "d.jpgw"},
        {"e.bmp", {"e.bmpw"}, "e.bmpw"}, {"f.gif", {"f.gfw"}, "f.gfw"},
        {"g.png", {"g.pngw", "g.pgw"}, "g.pgw"}, {"h.png", {"h.tfw"}, ""}, {"i.ecw", {"i.tfw"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raster);
        for (const char* name : c.present)
            Write(Folder.File(QString::fromLatin1(name)), ExampleLines);
        const QString expected = *c.found ? Folder.File(QString::fromLatin1(c.found)) : QString();
        EXPECT_EQ(GeorefRaster::FindWorldFile(Folder.File(QString::fromLatin1(c.raster))), expected);
    }
}
