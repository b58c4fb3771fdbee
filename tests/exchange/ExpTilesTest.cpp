// Tests of the tiled raster export: the tile layout and names, the size read
// from an edit, the Garmin tile count, and the run through the writers.
#include <gtest/gtest.h>

#include "RasterExportFixture.h"
#include "exchange/ExpTiles.h"
#include "languages/Strings.h"

using namespace ExpGlobal;
using namespace ExportTest;

TEST(TileLayout, RowsFromTheBottomFullSizeLastTiles) {
    // 1000 × 700 pixels at 254 dpi (2560 units a pixel), tiles of 512.
    const LRect rect{0, 0, 1000 * PixelUnits, 700 * PixelUnits};
    const auto tiles = ExpTiles::TileLayout(rect, 254, 512, 512);
    ASSERT_EQ(tiles.size(), 4u);
    const int32_t s = 512 * PixelUnits;
    // Tiles run along a row before the next row starts. 1000 pixels need two columns (512 + 488)
    // and 700 need two rows (512 + 188), and the last ones keep the full 512, so they reach 1024,
    // past the edges of the rectangle.
    const struct { int32_t column, row; LRect r; } expected[] = {
        {0, 0, {0, 0, s, s}}, {1, 0, {s, 0, 2 * s, s}}, {0, 1, {0, s, s, 2 * s}}, {1, 1, {s, s, 2 * s, 2 * s}},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i].Column, expected[i].column);
        EXPECT_EQ(tiles[i].Row, expected[i].row);
        EXPECT_EQ(tiles[i].Rect, expected[i].r);
    }
    // The suffix is column, then row, in front of the extension. In the second name the only dot
    // is in the folder, so the suffix goes to the end and the folder stays whole.
    EXPECT_EQ(ExpTiles::TileFileName(QStringLiteral("/maps/forest.tif"), 1, 0), QStringLiteral("/maps/forest_1_0.tif"));
    EXPECT_EQ(ExpTiles::TileFileName(QStringLiteral("/my.maps/forest"), 0, 2), QStringLiteral("/my.maps/forest_0_2"));
    EXPECT_TRUE(ExpTiles::TileLayout(rect, 0, 512, 512).empty());
}

TEST(TileSize, ReadFromAnEdit) {
    struct Case { const char* text; bool ok; int32_t value; };
    // Both limits, 10 and 32000, are allowed; their neighbours 9 and 32001 are not. An apostrophe
    // between digits is accepted as a thousands mark, so 1'024 reads as 1024.
    const Case cases[] = {
        {"10", true, 10}, {"32000", true, 32000}, {"9", false, 0}, {"32001", false, 0},
        {"1'024", true, 1024}, {"32'000", true, 32000}, {"abc", false, 0}, {"", false, 0}, {"-512", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t v = 0;
        EXPECT_EQ(ExpTiles::ReadTileSize(QString::fromUtf8(c.text), v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

class TTilesFixture : public TRasterExportFixture {};

TEST_F(TTilesFixture, TheTileSizeLivesInTheDocument) {
    int32_t w = 0, h = 0;
    Kmd->TilesPar.clear();
    ExpTiles::TileSize(*Kmd, w, h);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    ExpTiles::SetTileSize(*Kmd, 300, 200);
    EXPECT_EQ(Kmd->TilesPar, QStringLiteral("\tw300\th200"));
    ExpTiles::TileSize(*Kmd, w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

TEST_F(TTilesFixture, GarminTileCount) {
    TExpPanelValues v;
    // 254 × 254 mm.
    const LRect rect{0, 0, 254 * 25600, 254 * 25600};
    v.ResolutionDpiRb = true;
    v.PixelSizeRb = false;
    // 254 mm are 10 inches, so 1024 dpi give 10,240 pixels a side, and the 100 is 10 × 10 tiles of
    // 1024 pixels.
    v.ResolutionText = QStringLiteral("1024");
    EXPECT_EQ(ExpTiles::GetNumberOfGarminCustomMapsTiles(rect, v), 100);
    // 1 m pixels on 1:10,000: 2540 m give 3 columns and 3 rows.
    v.ResolutionDpiRb = false;
    v.PixelSizeRb = true;
    // Now the side is 2540 pixels, and 2540 / 1024 = 2.48 is rounded up to 3.
    v.PixelSizeText = QStringLiteral("1");
    EXPECT_EQ(ExpTiles::GetNumberOfGarminCustomMapsTiles(rect, v), 9);
    // Not valid, or no choice: 0, with the check's message for a bad value.
    ZelkTest::ResetBoxes();
    v.PixelSizeText = QStringLiteral("one");
    EXPECT_EQ(ExpTiles::GetNumberOfGarminCustomMapsTiles(rect, v), 0);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    v.PixelSizeRb = false;
    v.ResolutionDpiRb = true;
    // 49 and 2541 are refused just like text that is no number. Resetting the boxes for each value
    // ties the one message to that value.
    for (const char* bad : {"49", "2541", "x"}) {
        SCOPED_TRACE(bad);
        ZelkTest::ResetBoxes();
        v.ResolutionText = QString::fromUtf8(bad);
        EXPECT_EQ(ExpTiles::GetNumberOfGarminCustomMapsTiles(rect, v), 0);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    }
    v.ResolutionDpiRb = false;
    EXPECT_EQ(ExpTiles::GetNumberOfGarminCustomMapsTiles(rect, v), 0);
}

TEST_F(TTilesFixture, TilesGoThroughTheWritersInOrder) {
    // PDF gets a recorder too, so the empty list at the end shows that its writer was not called,
    // not that nobody was listening.
    RecordWriters({efTiff, efBmp, efPng, efGif, efJpeg, efPdf});
    const LRect rect{0, 0, 1000 * PixelUnits, 700 * PixelUnits};
    const QString file = Folder.File(QStringLiteral("forest.tif"));
    for (int32_t code : {efTiff, efBmp, efPng, efGif, efJpeg}) {
        SCOPED_TRACE(code);
        Written.clear();
        ExportFormat = code;
        ExportJpegQuality = 70;
        ASSERT_TRUE(ExpTiles::ExportTiles(rect, file, 254));
        ASSERT_EQ(Written.size(), 4u);
        // The names keep the .tif whatever the format code is: the extension comes from the file
        // name passed in, not from ExportFormat. The order is that of TileLayout, bottom row
        // first.
        const QStringList names = {"forest_0_0.tif", "forest_1_0.tif", "forest_0_1.tif", "forest_1_1.tif"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Written[i].FileName, Folder.File(names[qsizetype(i)]));
            EXPECT_EQ(Written[i].Code, code);
            EXPECT_EQ(Written[i].Resolution, 254);
            EXPECT_TRUE(Written[i].Progress);
        }
        EXPECT_EQ(Written[0].JpegQuality, 70);
        EXPECT_TRUE(Written[0].WorldFile);
    }
    // Other formats write no tiles.
    Written.clear();
    ExportFormat = efPdf;
    // A format without tiles counts as success, so a true result does not prove that files were
    // written.
    EXPECT_TRUE(ExpTiles::ExportTiles(rect, file, 254));
    EXPECT_TRUE(Written.empty());
}

TEST_F(TTilesFixture, AFailingTileStopsTheRun) {
    int calls = 0;
    // Succeeds on the first call and fails on the second (2 < 2 is false). The count of 2 at the
    // end shows that the remaining two of the four tiles were not tried.
    Writers()[efBmp] = [&calls](const TWriterArgs&) { return ++calls < 2; };
    ExportFormat = efBmp;
    EXPECT_FALSE(ExpTiles::ExportTiles(LRect{0, 0, 1000 * PixelUnits, 700 * PixelUnits},
                                       Folder.File(QStringLiteral("forest.bmp")), 254));
    EXPECT_EQ(calls, 2);
}

TEST_F(TTilesFixture, TiledExportThroughTheDispatcherWritesEveryTile) {
    ExpTiles::InstallRasterWriters();
    // The area set below is 100 × 61 pixels, so there are two columns (60 + 40) and two rows (40 +
    // 21). The partly covered edge tiles still give files of full size.
    ExpTiles::SetTileSize(*Kmd, 60, 40);
    TExpPanelValues v = Values(efBmp);
    ExportFormat = efBmp;   // as the panel's format list sets it
    v.Tiles = true;
    v.PartOfMap = true;
    v.ResolutionText = QStringLiteral("254");
    TExpRun run;
    ASSERT_TRUE(Check(*Kmd, v, run, false, true));
    PartOfMapRectangle = LRect{0, 0, 100 * PixelUnits, 61 * PixelUnits};
    QString sFile = Folder.File(QStringLiteral("forest.bmp"));
    const bool ok = DoUsualExport(*Kmd, v, run, sFile, false, -1);
    // Comes before the assertion on ok, which would end the test, so that a failed export also
    // reports the text of its boxes.
    for (const auto& b : ZelkTest::ShownBoxes())
        ADD_FAILURE() << b.Request.Text.toStdString();
    ASSERT_TRUE(ok);
    for (const char* name : {"forest_0_0.bmp", "forest_1_0.bmp", "forest_0_1.bmp", "forest_1_1.bmp"}) {
        SCOPED_TRACE(name);
        const QByteArray b = ReadAll(Folder.File(QString::fromLatin1(name)));
        ASSERT_EQ(b.size(), qsizetype(54 + ExpBmp::BmpRowBytes(60) * 40));
    }
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("forest_2_0.bmp"))));
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("forest_0_2.bmp"))));
}

TEST_F(TTilesFixture, EscapeInTileThreeKeepsItsOldFileAndStops) {
    ExpTiles::InstallRasterWriters();
    ExpTiles::SetTileSize(*Kmd, 40, 20);   // one drawn tile of the buffer each
    ExportFormat = efBmp;
    const QString old = Folder.File(QStringLiteral("forest_0_1.bmp"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old tile");
    }
    // The 80 × 40 pixels run as tiles 0_0, 1_0, 0_1, 1_1, so the third is the one with the old
    // file. The two finished before it stay on disk and the fourth is not drawn, which leaves
    // Tiles at 3.
    AbortAtTile = 3;
    EXPECT_FALSE(ExpTiles::ExportTiles(LRect{0, 0, 80 * PixelUnits, 40 * PixelUnits},
                                       Folder.File(QStringLiteral("forest.bmp")), 254));
    EXPECT_EQ(ReadAll(old), QByteArray("the old tile"));
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("forest_0_0.bmp"))));
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("forest_1_0.bmp"))));
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("forest_1_1.bmp"))));
    EXPECT_EQ(Tiles.size(), 3u);
}
