// The sketch app's transfer set: map tiles and overview, the cleanup of the
// export folder, the copy of the map with its placement list and sketch
// mark, and the steps that size and place the images.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QRegularExpression>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/GeorefRaster.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/ZelkObject.h"
#include "exchange/RasterExportFixture.h"
#include "foundation/StringX.h"
#include "online/ZelkMobileDataTransferSys.h"
#include "print/Layout.h"
#include "sketch/SketchLayerSys.h"

using namespace ExportTest;

namespace {

// Exports small maps through TZelkAppExport and checks the files, the placement records and the
// state of the document afterwards. A test draws a line to give the map its extent, adjusts
// Settings, runs DoExport and compares the returned paths with what lies in the export folder. The
// callbacks in Settings collect progress and error texts in Debug and Errors. Tile size, tiling
// threshold and the keeping of world files are static members of the exporter, so tests that
// change them restore them through a local object's destructor.
class SketchAppExport : public TRasterExportFixture {
protected:
    void SetUp() override
    {
        TRasterExportFixture::SetUp();
        Pattern = [](int32_t, int32_t) { return TRgbPixel{255, 255, 255}; };
        // Ends in a slash because file names are appended to it directly.
        Settings.TmpProjectExportPath = Folder.File(QStringLiteral("export")) + u'/';
        Settings.iMapAsPngResolution = 254;   // 0.1 mm a pixel: a tile is 250 mm
        // The callbacks hold a pointer to the fixture, so a test that wants other behaviour
        // replaces them in Settings.
        Settings.pDebugMemo = [this](const QString& s, bool clear) {
            if (clear)
                Debug.clear();
            Debug << s;
        };
        Settings.pErrorMemo = [this](const QString& s) { Errors << s; };
    }
    // A graphic line from (0, 0) to (w, h) mm.
    void Line(int32_t wMm, int32_t hMm)
    {
        // The line is built in the shared object LMain, and AppendObject then puts it into the
        // map. Init has to come first, as it clears what an earlier use left there.
        LMain.Init(symGraphicObject, otLine, 0, 0);
        LMain.Col = 0;
        LMain.AddPoint({0, 0});
        LMain.AddPoint({wMm * ZelkTest::Mm, hMm * ZelkTest::Mm});
        // A failed assertion leaves only this helper; the calling test runs on and is reported as
        // failed.
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    QStringList ExportFolderFiles() const
    {
        QStringList files;
        QDirIterator it(Settings.TmpProjectExportPath, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(Settings.TmpProjectExportPath).relativeFilePath(it.next());
        // Sorted, since the iterator promises no order. This list shows what is on disk, while
        // Names shows what DoExport returned.
        files.sort();
        return files;
    }
    QStringList Names(const QStringList& paths) const
    {
        QStringList names;
        // Keeps the order of the paths, so a test can check the sequence in which files are
        // reported.
        for (const QString& p : paths)
            names << QDir(Settings.TmpProjectExportPath).relativeFilePath(p);
        return names;
    }

    TZelkAppExportSettings Settings;
    QStringList Debug, Errors;
};

TEST_F(SketchAppExport, ASmallMapIsOneWholeTile)
{
    // At 254 dpi 20 × 10 mm are about 200 × 100 pixels, far less than one tile of 2,500.
    Line(20, 10);
    // An earlier export's files, a world file of ours among them.
    ASSERT_TRUE(QDir().mkpath(Settings.TmpProjectExportPath + QStringLiteral("back/sub")));
    for (const char* old : {"map_2500_0.png", "map_0_0.pgw", "back/old.jpg", "back/sub/x.txt"}) {
        QFile f(Settings.TmpProjectExportPath + QLatin1String(old));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString before = Kmd->FileName;
    const bool hideMap = Kmd->HideMap;
    QStringList files;
    TZelkAppExport().DoExport(Settings, files);
    EXPECT_EQ(Names(files), (QStringList{"map.kmd", "map_0_0.png", "mapls.png"}));
    EXPECT_EQ(ExportFolderFiles(), (QStringList{"map.kmd", "map_0_0.png", "mapls.png"})) << "left-overs gone";
    // The tile has its full size although the drawing fills a small part of it. The overview is a
    // tenth: 2,500 / 10 = 250.
    EXPECT_EQ(QImageReader(Settings.TmpProjectExportPath + QStringLiteral("map_0_0.png")).size(), QSize(2500, 2500));
    EXPECT_EQ(QImageReader(Settings.TmpProjectExportPath + QStringLiteral("mapls.png")).size(), QSize(250, 250))
        << "the overview covers the tile";
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Debug.value(0), "*** Export started ***");
    EXPECT_EQ(Debug.value(Debug.size() - 1), "*** Export Successful");
    // The document as it was, saved, with the transfer's two records.
    EXPECT_EQ(Kmd->FileName, before);
    EXPECT_EQ(Kmd->HideMap, hideMap);
    EXPECT_FALSE(Kmd->Bm->Hide);
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 0);
    // The copy for the app and the user's own file have to hold the same two records.
    for (const QString& file : {Settings.TmpProjectExportPath + QStringLiteral("map.kmd"), before}) {
        SCOPED_TRACE(file.toStdString());
        TNumStringList placement;
        ASSERT_TRUE(Files::GetParStringListFromFile(file, 57, placement));
        ASSERT_EQ(placement.Count(), 1);
        const QString& s = placement.Strings(0);
        // The record names map.png, which is no file in the folder; the tiles are called
        // map_0_0.png and so on. Field g gives the size of all tiles together.
        EXPECT_EQ(GetFirstField(s), "map.png");
        EXPECT_EQ(GetStrField(s, u'g'), "2500x2500");
        EXPECT_EQ(GetStrField(s, u't'), "1");
        EXPECT_TRUE(GetStrField(s, u'c').isEmpty());
        // 25.4 mm / 254 = 0.1 mm. A pixel of the overview would measure 1 mm.
        EXPECT_NEAR(GetFloatField(s, u'u', 0), 0.1, 1e-9) << "full-resolution pixel size";
        QString sketch;
        ASSERT_TRUE(Files::GetParStringFromFile(file, 1089, sketch));
        EXPECT_EQ(GetStrField(sketch, u'm'), "1");
    }
}

TEST_F(SketchAppExport, TilesInRowsFromTheTop)
{
    // Tiles of 250 pixels (25 mm) keep the test fast; the rule is the same.
    struct TEdge {
        ~TEdge() { TZelkAppExport::TileEdge = 2500; }
    } edge;
    TZelkAppExport::TileEdge = 250;
    Line(59, 29);   // 590 × 290 pixels and the line's width: 3 × 2 tiles
    QStringList files;
    QStringList progress;
    Settings.pExportProgressLabel = [&](const QString& s) { progress << s; };
    TZelkAppExport().DoExport(Settings, files);
    // A tile's name holds the pixel offset of its left and upper edge. The three tiles of the
    // upper row come first, then those of the row that starts at 250.
    EXPECT_EQ(Names(files), (QStringList{"map.kmd", "map_0_0.png", "map_250_0.png", "map_500_0.png",
                                         "map_0_250.png", "map_250_250.png", "map_500_250.png", "mapls.png"}));
    EXPECT_EQ(QImageReader(Settings.TmpProjectExportPath + QStringLiteral("map_500_250.png")).size(), QSize(250, 250));
    // A tenth of all tiles together: 3 × 250 / 10 = 75 and 2 × 250 / 10 = 50.
    EXPECT_EQ(QImageReader(Settings.TmpProjectExportPath + QStringLiteral("mapls.png")).size(), QSize(75, 50));
    EXPECT_TRUE(progress.contains(QStringLiteral("forest (6/6)")));
}

TEST_F(SketchAppExport, RasterBackgroundMapsAsJpegImages)
{
    struct TEdge {
        ~TEdge() { TZelkAppExport::TileEdge = 2500; }
    } edge;
    TZelkAppExport::TileEdge = 250;   // small map tiles keep the test fast
    Settings.iMapAsPngResolution = 25;   // and few: a tile is 254 mm
    Line(20, 10);
    // u: millimetres a pixel. Above 1,000,000 pixels a tenth is written too.
    struct Case { const char* name; int w, h; double u; QStringList files; QString g; };
    // 1000 × 900 = 900,000 pixels stay below the limit and 1200 × 900 = 1,080,000 exceed it. The
    // thin image has 600,000 despite its width, and 60,000 still fits the 65,535 pixels a JPEG
    // side may have.
    const Case cases[] = {
        {"small.png", 1000, 900, 0.1, {"back/small.jpg"}, QStringLiteral("1000x900")},
        {"large.png", 1200, 900, 0.1, {"back/large.jpg", "back/largels.jpg"}, QStringLiteral("1200x900")},
        {"thin.png", 60000, 10, 0.001, {"back/thin.jpg"}, QStringLiteral("60000x10")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString image = Folder.File(QString::fromLatin1(c.name));
        QImage pixels(c.w, c.h, QImage::Format_RGB32);
        pixels.fill(Qt::gray);
        ASSERT_TRUE(pixels.save(image));
        // Placed at the origin, 0.1 mm a pixel (254 dpi), dimmed by the user.
        const QString record = QString::fromLatin1(c.name) + QStringLiteral("\ts1\tx0\ty0\tu%1\tv%1\ta0\tb0\td40\tc1").arg(c.u);
        // The record goes into the file as type 8, and the index returned for it is kept with the
        // entry in the list, so that list and file stay linked.
        Kmd->Bm->BackgroundMapList.AddNum(record, Kmd->AppendParString(record, 8, 0));
        Settings.SelectedBackgroundMapsIndexList = {0};
        QStringList files;
        TZelkAppExport().DoExport(Settings, files);
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        EXPECT_EQ(ExportFolderFiles().filter(QRegularExpression(QStringLiteral("^back/"))), c.files);
        EXPECT_TRUE(ExportFolderFiles().contains(QStringLiteral("map.kmd")));
        const QSize size = QImageReader(Settings.TmpProjectExportPath + c.files[0]).size();
        // Both sides have to be multiples of 10, or the tenth would not cover exactly the same
        // area: 1200 × 900 gives 120 × 90.
        EXPECT_EQ(size.width() % 10, 0);
        EXPECT_EQ(size.height() % 10, 0);
        if (c.files.size() > 1) {
            EXPECT_EQ(QImageReader(Settings.TmpProjectExportPath + c.files[1]).size(), size / 10) << "exactly a tenth";
        }
        const TNumStringList& placement = Kmd->BackgroundMapMobileList;
        // Entry 0 is the map itself, and the selected background maps follow.
        ASSERT_EQ(placement.Count(), 2);
        const QString& entry = placement.Strings(1);
        EXPECT_EQ(GetFirstField(entry), QStringLiteral("back\\") + QFileInfo(c.files[0]).fileName());
        EXPECT_EQ(GetStrField(entry, u'd'), "40") << "the user's dimming";
        // The record was added with c1, but its entry for the app has no c field.
        EXPECT_TRUE(GetStrField(entry, u'c').isEmpty());
        EXPECT_EQ(GetStrField(entry, u'g'), c.g);
        // The user's list as it was.
        EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
        EXPECT_EQ(GetStrField(Kmd->Bm->BackgroundMapList.Strings(0), u'd'), "40");
        // Empties the list in memory and in the file. Otherwise index 0 would still select the
        // first image in the next case.
        Kmd->Bm->BackgroundMapList.Clear();
        Kmd->SavePStringList(Kmd->Bm->BackgroundMapList, 8);
    }
}

TEST_F(SketchAppExport, LargeAndRotatedRasters)
{
    // At a tenth of the scale: tiles of 250 pixels above 1,000,000 pixels.
    struct TScaled {
        ~TScaled()
        {
            TZelkAppExport::TileEdge = 2500;
            TZelkAppExport::TilingThreshold = 100000000;
        }
    } scaled;
    TZelkAppExport::TileEdge = 250;
    TZelkAppExport::TilingThreshold = 1000000;
    Settings.iMapAsPngResolution = 25;
    Line(20, 10);
    auto add = [&](const char* name, int w, int h, const QString& placement) {
        QImage pixels(w, h, QImage::Format_RGB32);
        pixels.fill(Qt::gray);
        ASSERT_TRUE(pixels.save(Folder.File(QString::fromLatin1(name))));
        const QString record = QString::fromLatin1(name) + placement;
        Kmd->Bm->BackgroundMapList.AddNum(record, Kmd->AppendParString(record, 8, 0));
    };
    // 2000 × 600 = 1,200,000 pixels lie above the lowered threshold, so this image is cut into
    // tiles. The turned one has 400 × 300 = 120,000 and stays in one piece.
    add("wide.png", 2000, 600, QStringLiteral("\ts1\tx0\ty0\tu0.1\tv0.1\ta0\tb0"));
    add("turned.png", 400, 300, QStringLiteral("\ts1\tx10\ty0\tu0.1\tv0.1\ta30\tb30"));
    Settings.SelectedBackgroundMapsIndexList = {0, 1};
    QStringList files;
    TZelkAppExport().DoExport(Settings, files);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    // 2,000 × 600 pixels: 8 × 3 tiles, rows from the top, and the tenth.
    QStringList expected;
    // The rows are the outer loop, as the files are reported row by row. The 600 pixels of height
    // need three rows, with offsets 0, 250 and 500.
    for (int y = 0; y < 750; y += 250)
        for (int x = 0; x < 2000; x += 250)
            expected << QStringLiteral("back/wide_%1_%2.jpg").arg(x).arg(y);
    expected << QStringLiteral("back/widels.jpg");
    EXPECT_EQ(Names(files).filter(QStringLiteral("back/wide")), expected);
    EXPECT_EQ(QImageReader(Settings.TmpProjectExportPath + QStringLiteral("back/wide_1750_500.jpg")).size(),
              QSize(250, 250));
    const TNumStringList& placement = Kmd->BackgroundMapMobileList;
    ASSERT_EQ(placement.Count(), 3);
    EXPECT_EQ(GetStrField(placement.Strings(1), u'g'), "2000x750") << "height extended to whole tiles";
    // The turned raster lies axis-parallel in its own frame; its entry keeps
    // the angle and a centre in the map's frame.
    const QString& turned = placement.Strings(2);
    EXPECT_EQ(GetFirstField(turned), "back\\turned.jpg");
    EXPECT_NEAR(GetFloatField(turned, u'a', 0), 30, 1e-9);
    EXPECT_NEAR(GetFloatField(turned, u'b', 0), 30, 1e-9);
    // The tolerance of 0.2 mm equals two pixels of this raster.
    EXPECT_NEAR(GetFloatField(turned, u'x', 0), 10, 0.2);
    EXPECT_NEAR(GetFloatField(turned, u'y', 0), 0, 0.2);
    // The image keeps its own 400 × 300 pixels. Drawn at 30 degrees in the map's frame it would
    // need a box of about 496 × 460.
    EXPECT_EQ(QImageReader(Settings.TmpProjectExportPath + QStringLiteral("back/turned.jpg")).size(), QSize(400, 300));
}

TEST_F(SketchAppExport, WorldFilesPlaceTilesAndOverviewAlike)
{
    // A null result means the tool could not be run; the test is then skipped instead of failing.
    if (Run(QStringLiteral("gdalinfo"), {QStringLiteral("--version")}).isNull())
        GTEST_SKIP() << "gdalinfo is not installed";
    struct TKeep {
        ~TKeep()
        {
            TZelkAppExport::KeepWorldFilesForTest = false;
            TZelkAppExport::TileEdge = 2500;
        }
    } keep;
    // An export normally leaves no world files in the folder. Here they have to stay, because
    // gdalinfo takes the position of an image from the world file beside it.
    TZelkAppExport::KeepWorldFilesForTest = true;
    TZelkAppExport::TileEdge = 250;
    Line(20, 10);
    QStringList files;
    TZelkAppExport().DoExport(Settings, files);
    // At 254 dpi and 1:10,000 a pixel is 1 m, in the overview 10 m.
    auto info = [&](const char* name) {
        const QByteArray json = Run(QStringLiteral("gdalinfo"), {QStringLiteral("-json"),
                                                                  Settings.TmpProjectExportPath + QLatin1String(name)});
        // Output that is not valid JSON gives an empty object, which the assertions below catch
        // before any value is read.
        return QJsonDocument::fromJson(json).object();
    };
    const QJsonObject tile = info("map_0_0.png"), overview = info("mapls.png");
    ASSERT_FALSE(tile.isEmpty());
    ASSERT_FALSE(overview.isEmpty());
    // Of the six numbers, 0 and 3 are the upper-left corner, 1 is the pixel width and 5 the pixel
    // height, negative because rows run downwards.
    const QJsonArray t = tile.value(QStringLiteral("geoTransform")).toArray();
    const QJsonArray o = overview.value(QStringLiteral("geoTransform")).toArray();
    ASSERT_EQ(t.size(), 6);
    ASSERT_EQ(o.size(), 6);
    EXPECT_NEAR(t[1].toDouble(), 1, 1e-9);
    EXPECT_NEAR(t[5].toDouble(), -1, 1e-9);
    EXPECT_NEAR(o[1].toDouble(), 10, 1e-9);
    EXPECT_NEAR(o[5].toDouble(), -10, 1e-9);
    // The same upper-left corner and, one tile of 250 m on, the same right edge.
    EXPECT_NEAR(t[0].toDouble(), o[0].toDouble(), 1e-6);
    EXPECT_NEAR(t[3].toDouble(), o[3].toDouble(), 1e-6);
    // 250 pixels of 1 m and 25 pixels of 10 m both span 250 m.
    EXPECT_NEAR(t[0].toDouble() + 250 * t[1].toDouble(), o[0].toDouble() + 25 * o[1].toDouble(), 1e-6);
}

TEST_F(SketchAppExport, AnEscapingExceptionStillRestoresTheDocument)
{
    Line(20, 10);
    const QString before = Kmd->FileName;
    // Taken before the export, which changes these settings while it draws and has to put them
    // back even when it is left by an exception.
    const bool layoutHidden = Kmd->Layout->Hide, sketchHidden = Kmd->SketchLayer->isHidden;
    const QString exportPar = Kmd->ExportPar;
    // A sink that fails as the map images begin.
    Settings.pDebugMemo = [](const QString& s, bool) {
        // The text has to match the exporter's message exactly, including the two leading spaces;
        // otherwise nothing is thrown.
        if (s == QLatin1String("  Export Map file"))
            throw std::runtime_error("sink failed");
    };
    QStringList files;
    EXPECT_THROW(TZelkAppExport().DoExport(Settings, files), std::runtime_error);
    EXPECT_EQ(Kmd->FileName, before);
    EXPECT_FALSE(Kmd->HideMap);
    EXPECT_EQ(Kmd->Layout->Hide, layoutHidden);
    EXPECT_EQ(Kmd->SketchLayer->isHidden, sketchHidden);
    EXPECT_FALSE(Kmd->Bm->Hide);
    EXPECT_EQ(Kmd->ExportPar, exportPar);
    // The list is passed by reference, so it holds the map copy even though DoExport did not
    // return normally. No image was finished, hence the single entry.
    EXPECT_EQ(Names(files), QStringList{"map.kmd"}) << "the map copy is still written";
    EXPECT_EQ(ExportFolderFiles(), QStringList{"map.kmd"});
}

TEST_F(SketchAppExport, SizingAndPlacementSteps)
{
    // 2,500 pixels of 0.1 mm are 250 mm, or 25,000 hundredths of a millimetre at 256 map units
    // each. At 1270 dpi a pixel is 0.02 mm and the tile 50 mm. The numbers assume the default tile
    // edge.
    EXPECT_EQ(TZelkAppExport::TileSizeInMapUnits(254), 25000 * 256);
    EXPECT_EQ(TZelkAppExport::TileSizeInMapUnits(1270), 5000 * 256);
    struct Case { int32_t w, h; double dpi; };
    for (const Case& c : {Case{1003, 999, 254}, Case{1000, 900, 254}, Case{777, 131, 1016}}) {
        // 2,560 map units are 0.1 mm, one pixel at 254 dpi. At 1016 dpi a pixel has 640 units, so
        // 777 × 131 becomes 3,108 × 524 pixels before the adaptation.
        LRect r{0, 0, c.w * 2560, c.h * 2560};
        TZelkAppExport::AdaptExportExtent(r, c.dpi);
        EXPECT_EQ(ExpRaster::ExportPixels(r.x2 - r.x1, c.dpi) % 10, 0);
        EXPECT_EQ(ExpRaster::ExportPixels(r.y2 - r.y1, c.dpi) % 10, 0);
        // The left edge and y2, the upper one, stay fixed, so the upper-left corner from which the
        // tiles are counted does not move.
        EXPECT_EQ(r.x1, 0);
        EXPECT_EQ(r.y2, c.h * 2560) << "grows right and down only";
    }
    // Rotating a placement by 90 degrees about the origin.
    const QString s = QStringLiteral("a.tif\tx10.00000000\ty0.00000000\ta170.00000000\tb170.00000000");
    // The point (10, 0) turned by 30 degrees lies at about (8.66, 5.00). The angle 170 + 30 = 200
    // is brought back into range as 200 - 360 = -160.
    const QString r = TZelkAppExport::RotateBackgroundMapParString(s, 30);
    EXPECT_NEAR(GetFloatField(r, u'x', 0), 10 * std::cos(M_PI / 6), 0.011);
    EXPECT_NEAR(GetFloatField(r, u'y', 0), 10 * std::sin(M_PI / 6), 0.011);
    EXPECT_NEAR(GetFloatField(r, u'a', 0), -160, 1e-9) << "normalised into -180..180";
    // Turning back rounds a second time, hence about twice the tolerance used above.
    EXPECT_NEAR(GetFloatField(TZelkAppExport::RotateBackgroundMapParString(r, -30), u'x', 0), 10, 0.021) << "to 0.01 mm, the grid of map units";
    QString low = QStringLiteral("map.png\tu2.5");
    // The values are those of the overview: the pixel size is divided by 10 (2.5 to 0.25) and the
    // size multiplied by 10 (250 × 90 to 2500 × 900). Field v is missing, so its default of 0.1
    // becomes 0.01.
    TZelkAppExport::ReplaceLowResParStringWithOriginalRes(low, 250, 90);
    EXPECT_NEAR(GetFloatField(low, u'u', 0), 0.25, 1e-12);
    EXPECT_NEAR(GetFloatField(low, u'v', 0), 0.01, 1e-12) << "default 0.1";
    EXPECT_EQ(GetStrField(low, u'g'), "2500x900");
}

TEST_F(SketchAppExport, CheckSettingsRefusesAnUnusableSelection)
{
    // No file of this name is created, so the entry is in the list but cannot be exported.
    Kmd->Bm->BackgroundMapList.AddNum(QStringLiteral("missing.tif\ts1"), 1);
    Settings.SelectedBackgroundMapsIndexList = {0};
    EXPECT_FALSE(TZelkAppExport::CheckSettings(Settings));
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.contains(QStringLiteral("missing.tif")));
    ZelkTest::ResetBoxes();
    // With nothing selected the missing file no longer matters; unselected entries do not block an
    // export.
    Settings.SelectedBackgroundMapsIndexList.clear();
    EXPECT_TRUE(TZelkAppExport::CheckSettings(Settings));
    Settings.IsPartOfMap = true;
    EXPECT_FALSE(TZelkAppExport::CheckSettings(Settings)) << "part of the map not defined";
    // 25,600 map units are 1 mm. The height is valid here, so the refusal is due to the width
    // alone.
    Settings.PartOfMapRect = LRect{0, 0, 0, 25600};
    EXPECT_FALSE(TZelkAppExport::CheckSettings(Settings)) << "width 0";
    Settings.PartOfMapRect = LRect{0, 0, 25600, 25600};
    EXPECT_TRUE(TZelkAppExport::CheckSettings(Settings));
}

}

// Placing the overview by its world file leaves the map's coordinates as the
// user had them: the window keeps its grid and rulers.
TEST_F(SketchAppExport, TheMapKeepsItsCoordinateMode)
{
    Line(20, 10);
    Kmd->ScaleCs->IsRealWorldCord = false;
    // Stores the mode too, so that memory and the stored record agree before the export and a
    // change to either one can be noticed.
    Kmd->ScaleCs->SaveDataInParameterStrings();
    QStringList files;
    TZelkAppExport().DoExport(Settings, files);
    EXPECT_FALSE(Kmd->ScaleCs->IsRealWorldCord);
    // Sets the opposite value in memory first. Only a record that still says false can turn it
    // back, which shows that the export left the stored mode alone.
    Kmd->ScaleCs->IsRealWorldCord = true;
    Kmd->ScaleCs->LoadDataFromParameterStrings();
    EXPECT_FALSE(Kmd->ScaleCs->IsRealWorldCord) << "as stored";
}

// Placing the overview reads its world file into the georeference the raster
// loaders share: the background map's own is there again afterwards.
TEST_F(SketchAppExport, TheBackgroundMapKeepsItsGeoreference)
{
    Line(20, 10);
    const GeorefRaster::TGeoreference before = GeorefRaster::Georef;
    // The guard holds a copy of the earlier values and puts them back on every way out, including
    // a failed assertion.
    const auto restore = qScopeGuard([before] { GeorefRaster::Georef = before; });
    // Values unlike those this map's overview would get, so a georeference left over from the
    // export would show in the comparison.
    GeorefRaster::TGeoreference own;
    own.GridZoneBackgroundMap = 32;
    own.XCord = 600123;
    own.YCord = 200456;
    own.XPixelSize = 0.5;
    own.YPixelSize = -0.5;
    own.CordAngle = 0.01;
    own.Width = 640;
    own.Height = 480;
    GeorefRaster::Georef = own;
    QStringList files;
    TZelkAppExport().DoExport(Settings, files);
    // Without exported files the comparison would prove nothing, because the overview might never
    // have been placed.
    ASSERT_FALSE(files.isEmpty());
    // A reference to the shared object, so the checks read its state after the export and not the
    // copy assigned before it.
    const GeorefRaster::TGeoreference& g = GeorefRaster::Georef;
    EXPECT_EQ(g.GridZoneBackgroundMap, own.GridZoneBackgroundMap);
    EXPECT_EQ(g.XCord, own.XCord);
    EXPECT_EQ(g.YCord, own.YCord);
    EXPECT_EQ(g.XPixelSize, own.XPixelSize);
    EXPECT_EQ(g.YPixelSize, own.YPixelSize);
    EXPECT_EQ(g.CordAngle, own.CordAngle);
    EXPECT_EQ(g.Width, own.Width);
    EXPECT_EQ(g.Height, own.Height);
}
