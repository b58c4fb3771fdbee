// GeodataProcessingDataTest.cpp — the whole geodata chain against a local
// server: a Swiss run from index files to contours, shapes, the base area and
// the saves; and every failure that skips an item or ends the chain, with the
// script flag cleared and the record's lists freed on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <QDirIterator>

#include "exchange/GeodataFixture.h"
#include "exchange/GeodataSwitzerland.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"

using namespace GeodataTest;
using namespace GeodataProcessingData;

namespace {

// Serves both as the route offered and as the path expected in the request list, so the two cannot
// drift apart.
const QByteArray LandscapeModel =
    "/ch.swisstopo.swisstlm3d/swisstlm3d_2023-03/swisstlm3d_2023-03_2056_5728.shp.zip";

// Supplies the extent, packed terrain and shape data, and a Run that tells a complete chain from
// one that ended early. Tests put their files on the local server or in Folder, fill the settings
// and then inspect the objects, the requests and the files left behind.
class GeodataChain : public TGeodataFixture {
protected:
    void TearDown() override
    {
        // This table is shared by the whole process and is filled by the tests that read a
        // municipality index, so it is emptied for the next one.
        GeodataSwitzerland::GemeindeTable().clear();
        TGeodataFixture::TearDown();
    }

    // The map's origin is 500,000 / 6,000,000; the extent is about 100 m square.
    TNewMapSettings Settings(int32_t type)
    {
        // The corners have fractions on purpose: 500000.3 and 500100.2 have to widen to 500000 and
        // 500101.
        TNewMapSettings s;
        s.Init();
        s.MapType = type;
        s.UpperLeftMeter = {500000.3, 6000100.7};
        s.UpperRightMeter = {500100.2, 6000100.7};
        s.LowerLeftMeter = {500000.3, 6000000.4};
        s.LowerRightMeter = {500100.2, 6000000.4};
        return s;
    }

    // A regular grid of heights at 0.5 m, a plane rising to the east.
    QByteArray TerrainZip(const QString& name)
    {
        QByteArray xyz;
        for (int j = 0; j <= 230; ++j)
            for (int i = 0; i <= 230; ++i) {
                // 231 points each way reach from 499995 to 500110 and from 5999995 to 6000110, so
                // the grid overlaps the extent on all sides. Heights go from 400.00 in the west to
                // 411.50 in the east.
                const double e = 499995 + i * 0.5, n = 5999995 + j * 0.5;
                xyz += QByteArray::number(e, 'f', 1) + ' ' + QByteArray::number(n, 'f', 1) + ' ' +
                       QByteArray::number(400 + (e - 499995) * 0.1, 'f', 2) + '\n';
            }
        const QString file = Folder.File(QStringLiteral("tile.xyz"));
        Write(file, xyz);
        const QString zip = Folder.File(name);
        // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(MakeZip(zip, {{QStringLiteral("tile.xyz"), file}}));
        return GeodataTest::ReadAll(zip);
    }

    // Lines in the layers "Wald" and "Weg" of the field OBJEKTART, one closed.
    QByteArray ShapeZip(const QStringList& foldersInZip)
    {
        using namespace ShapeTest;
        // The second line repeats its first point as its last, which closes it; the other two stay
        // open. The last field holds the OBJEKTART value that becomes the layer.
        const auto shape = MakeShape(
            {TShp(3, {0}, {{500010, 6000010}, {500050, 6000050}}, 0, 0, {"Wald"}),
             TShp(3, {0}, {{500020, 6000020}, {500040, 6000020}, {500040, 6000040}, {500020, 6000020}}, 0, 0, {"Wald"}),
             TShp(3, {0}, {{500010, 6000090}, {500090, 6000090}}, 0, 0, {"Weg"})},
            {{"OBJEKTART", 20}});
        const QString base = Folder.File(QStringLiteral("shp/lines"));
        QDir().mkpath(Folder.File(QStringLiteral("shp")));
        WriteShape(base, shape);
        const QString zip = Folder.File(QStringLiteral("shapes.zip"));
        std::vector<std::pair<QString, QString>> entries;
        // Each folder gets the same three files, so tests can tell which folder was imported only
        // by the number of lines. "data/de/" yields "data/de/lines.shp" and its two companions.
        for (const QString& f : foldersInZip)
            for (const char* ext : {".shp", ".shx", ".dbf"})
                entries.push_back({f + "lines" + ext, base + ext});
        EXPECT_TRUE(MakeZip(zip, entries));
        return GeodataTest::ReadAll(zip);
    }

    std::vector<TObj> LiveObjects() { return Objects(); }
    size_t CountSym(int32_t sym)
    {
        size_t n = 0;
        for (const TObj& o : Objects())
            n += o.Sym == sym;
        return n;
    }
    // A complete run removes its download folder; an early end leaves it.
    void Run(TNewMapSettings& s)
    {
        // Folders left by earlier runs are noted first, so only a download folder that is new
        // after this run counts as an early end. That matters where one test makes several runs.
        const QStringList before = RunFolders();
        GeodataProcessingData::Command(s);
        // Starts from true, and the loop can only take it back: one new download folder is enough.
        Completed = true;
        for (const QString& f : RunFolders())
            if (!before.contains(f) && f.startsWith(QLatin1String("_DownloadGeodata")))
                Completed = false;
    }
    bool Finished() const { return Completed; }
    // Tells nothing before the first Run, and afterwards describes the latest run only.
    bool Completed = false;
};

TEST_F(GeodataChain, TheExtentWidensToWholeMetresOutwards) {
    TNewMapSettings s = Settings(10);
    ComputeWholeMetreExtent(s);
    // Minimums are rounded down and maximums up: 500000.3 gives 500000, 500100.2 gives 500101 and
    // 6000100.7 gives 6000101.
    EXPECT_EQ(s.EastingMin, 500000);
    EXPECT_EQ(s.EastingMax, 500101);
    EXPECT_EQ(s.NorthingMin, 6000000);
    EXPECT_EQ(s.NorthingMax, 6000101);
    // Builds on the whole-metre extent, so ComputeWholeMetreExtent has to come first. The
    // rectangle starts at the map's origin, where the extent's lower left corner lies.
    ComputeCroppingRectangle(s);
    // 1:10,000: a metre is 0.1 mm on the map.
    EXPECT_EQ(s.CroppingRectangle.x1, 0);
    EXPECT_EQ(s.CroppingRectangle.y1, 0);
    // 101 m at 0.1 mm each are 10.1 mm. Multiplying before dividing keeps integer division from
    // dropping part of the product.
    EXPECT_EQ(s.CroppingRectangle.x2, 101 * ZelkTest::Mm / 10);
    EXPECT_EQ(s.CroppingRectangle.y2, 101 * ZelkTest::Mm / 10);
}

TEST_F(GeodataChain, ASwissRunBuildsContoursShapesAndTheBaseArea) {
    // The index is a plain list of addresses, one to a line. It names the zip served next, so the
    // tile is found through the index and not through the settings.
    Serve("/geodata/CH/swissALTI3D.txt", (Url("/t/swissalti3d_2023_500-6000_0.5_2056_5728.zip") + "\n").toUtf8());
    Serve("/t/swissalti3d_2023_500-6000_0.5_2056_5728.zip", TerrainZip(QStringLiteral("t.zip")));
    Serve(LandscapeModel, ShapeZip({QString()}));
    const QString crt = Folder.File(QStringLiteral("tlm.crt"));
    // Symbol -1 keeps the layer "Weg" out. "Wald" is not named here and therefore comes in without
    // a symbol.
    Write(crt, "-1 Weg\n");
    TNewMapSettings s = Settings(20);
    s.CH_ImportSwissAlti3D = true;
    s.CH_ImportSwissTlm3DAmtlicheVermessung = true;
    s.CrtFilename = crt;
    Run(s);

    // The order counts as well: the index first, by POST, then the tile it lists, then the
    // landscape model.
    EXPECT_EQ(RequestedPaths(), (QStringList{"POST /geodata/CH/swissALTI3D.txt",
                                             "GET /t/swissalti3d_2023_500-6000_0.5_2056_5728.zip",
                                             "GET " + QString::fromLatin1(LandscapeModel)}));
    EXPECT_TRUE(Finished()) << RunReports().join('\n').toStdString();
    // Contours of the plane, the two "Wald" lines (the closed one stays a line
    // without a symbol), no "Weg", and the base area over the extent.
    EXPECT_GT(CountSym(10050000) + CountSym(101000), 0u);
    // Exactly one, so the base area is neither missing nor laid down twice.
    EXPECT_EQ(CountSym(401000), 1u);
    size_t imported = 0;
    for (const TObj& o : Objects())
        if (o.Sym == -1) {
            ++imported;
            EXPECT_EQ(LayerName(o.Layer), "Wald");
        }
    EXPECT_EQ(imported, 2u);
    // Every object within the extent.
    for (const TObj& o : Objects())
        for (const TPoint& p : o.Points) {
            // The mask removes the flag bits kept in the coordinates, so that only the position is
            // compared. The upper limit allows a slack of 256 units beyond the edge.
            EXPECT_GE(p.x & CoordinateMask, 0);
            EXPECT_LE(p.x & CoordinateMask, 101 * ZelkTest::Mm / 10 + 256);
        }
    // The model is detached, the terrain model stays beside the map, no download stays.
    EXPECT_TRUE(Kmd->Dem->Filename.isEmpty());
    EXPECT_FALSE(Kmd->Dem->Loaded);
    // The model takes its name from the downloaded zip with _DTM added. Only terrain was served,
    // so there must be no _DSM file.
    EXPECT_TRUE(QFileInfo::exists(Folder.File(QStringLiteral("swissalti3d_2023_500-6000_0.5_2056_5728_DTM.kmdDem"))));
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("swissalti3d_2023_500-6000_0.5_2056_5728_DSM.kmdDem"))));
    EXPECT_TRUE(s.DtmZipFileList.isEmpty());   // freed
    EXPECT_TRUE(Status.contains(s_CropMap + QStringLiteral("|") + s_Done));
    // No surface partner: no vegetation raster; no intermediate model left.
    const QStringList beside = QDir(Folder.Path()).entryList(QDir::Files);
    EXPECT_TRUE(beside.filter(QStringLiteral("Classify Vegetation Height")).isEmpty());
    EXPECT_TRUE(beside.filter(QStringLiteral("_filter_")).isEmpty()) << beside.join(' ').toStdString();
    EXPECT_TRUE(beside.filter(QStringLiteral("_combine_")).isEmpty()) << beside.join(QLatin1Char(' ')).toStdString();
}

TEST_F(GeodataChain, FailuresSkipTheItemOrEndTheChainAsTheyShould) {
    // Each case fills fresh settings, names a text that has to appear in the reports and says
    // whether the chain must reach its end.
    struct Case {
        const char* what;
        int32_t type;
        std::function<void(TNewMapSettings&)> fill;
        const char* report;
        bool finished;
    };
    const QString crt;
    // The number in "No data available" tells the stages apart: 1 for shape zips, 2 for map-file
    // zips, 3 for downloaded and 4 for local background maps. The same text does not mean the same
    // outcome: with number 1, type 20 ends the chain while a cancelled choice in type 21 lets it
    // go on.
    const std::vector<Case> cases = {
        {"a shape zip that does not come ends the chain", 20,
         [&](TNewMapSettings& s) { s.CH_ImportSwissTlm3DAmtlicheVermessung = true; },
         "No data available (1)!", false},
        {"type 21 asks for the zip; Cancel skips it", 21,
         [&](TNewMapSettings& s) {
             s.CH_ImportSwissTlm3DAmtlicheVermessung = true;
             s.CH_Gemeinde = QStringLiteral("Bern");
         },
         "No data available (1)!", true},
        {"the Swedish FTP host is empty: no data, the chain ends", 50,
         [&](TNewMapSettings& s) { s.ShapeZipFileList << QStringLiteral("/topo/sheet.zip"); },
         "No data available (1)!", false},
        {"a map-file zip that does not come ends the chain", 11,
         [&](TNewMapSettings& s) { s.KmdZipFileList << Url("/maps/missing.zip"); }, "No data available (2)!", false},
        {"an empty background map ends the chain", 11,
         [&](TNewMapSettings& s) { s.BackgroundMapsDownloadFileList << Url("/bg/missing.tif"); },
         "No data available (3)!", false},
        {"a missing local background map is passed over", 11,
         [&](TNewMapSettings& s) { s.BackgroundMapsLocalFileList << QStringLiteral("/no/such.tif"); },
         "No data available (4)!", true},
        {"an index that stalls lists nothing", 20, [&](TNewMapSettings& s) { s.CH_ImportSwissAlti3D = true; },
         "timed out", true},
        {"a terrain tile that does not come is passed over", 20,
         [&](TNewMapSettings& s) { s.CH_ImportSwissSurface3D = false, s.CreateContoursFromDtm = true,
                                   s.DtmZipFileList << Url("/t/missing_500-6000_.zip"); },
         "status 404", true},
    };
    QStringList asked;
    // Returning false stands for Cancel. Every call is noted, so the check at the end also shows
    // that only one case opened the dialog.
    Hooks().OpenZipFileDialog = [&](const QString& title, const QString& filter, const QString& mask, QString&) {
        asked << title + '|' + filter + '|' + mask;
        return false;
    };
    Server.Routes["/geodata/CH/swissALTI3D.txt"] = ZelkTest::TFakeResponse::Ok("");
    // The server takes the request and then stalls, so the run gets out only through its own
    // timeout, which is shortened to 300 ms below to keep the test quick.
    Server.Routes["/geodata/CH/swissALTI3D.txt"].Mode = ZelkTest::TFakeResponse::StallHead;
    Servers().TimeoutMs = 300;
    QStringList g, b, k;
    // A heading line and one row, separated by tabs, make "Bern" known for the type 21 case.
    GeodataSwitzerland::ReadGemeindeIndex(QStringLiteral("h\th\th\th\th\th\th\th\nBE\t1\t351\tBern\tx\tMitte\tBern\ty\n"), g, b, k);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Status.clear();
        // Built anew for each case, since the chain empties the lists of the settings it was
        // given.
        TNewMapSettings s = Settings(c.type);
        c.fill(s);
        Run(s);
        // These two checks stand before the outcome is looked at and hold for both kinds: the flag
        // and the lists must be cleared even when the chain ends early.
        EXPECT_FALSE(XmlScriptRunning);
        EXPECT_TRUE(s.ShapeZipFileList.isEmpty() && s.KmdZipFileList.isEmpty() && s.BackgroundMapsDownloadFileList.isEmpty());
        EXPECT_TRUE(ReportsContain(QString::fromLatin1(c.report))) << RunReports().join('\n').toStdString();
        EXPECT_EQ(Finished(), c.finished);
    }
    // Comparing the whole list checks the title, the filter and the mask, and that the dialog came
    // up exactly once.
    EXPECT_EQ(asked, QStringList{"Load zip file|zip files (*.zip)|*.zip"});
}

TEST_F(GeodataChain, AHandChosenCadastralZipIsImportedFromItsGermanFolders) {
    // The same set outside a "de" folder is not imported.
    const QByteArray zip = ShapeZip({QStringLiteral("data/de/"), QStringLiteral("data/fr/"), QStringLiteral("deutsch/")});
    const QString chosen = Folder.File(QStringLiteral("chosen.zip"));
    Write(chosen, zip);
    // Returning true stands for OK; the choice is handed back through the reference.
    Hooks().OpenZipFileDialog = [&](const QString&, const QString&, const QString&, QString& file) {
        file = chosen;
        return true;
    };
    QStringList g, b, k;
    GeodataSwitzerland::ReadGemeindeIndex(QStringLiteral("h\th\th\th\th\th\th\th\nBE\t1\t351\tBern\tx\tMitte\tBern\ty\n"), g, b, k);
    TNewMapSettings s = Settings(21);
    s.CH_ImportSwissTlm3DAmtlicheVermessung = true;
    s.CH_Gemeinde = QStringLiteral("Bern");
    Run(s);
    EXPECT_TRUE(Finished()) << RunReports().join('\n').toStdString();
    // Imported with the layer field "GENRE_TXT", which the set lacks: the
    // lines come in, unsymbolized objects stay shown.
    size_t imported = 0;
    for (const TObj& o : Objects())
        imported += o.Sym == -1;
    // One copy holds three lines. Had the other two folders been imported as well, there would be
    // nine.
    EXPECT_EQ(imported, 3u);
    // The value 2 is what the Swedish run further down ends with, where objects without a symbol
    // are hidden. Here they must stay visible, because all the imported lines lack one.
    EXPECT_NE(GetIntField(Kmd->DisplayPar, QLatin1Char('i'), 0), 2);
}

}  // namespace

#include "terrain/LasFileBytes.h"

namespace {

// A ground cloud over the extent, 1 m apart, rising to the east.
bool WriteGroundCloud(const QString& file)
{
    ZelkTest::TLasTestFile las;
    // Points are stored as whole hundredths of a metre relative to this offset. For i = 0, X is
    // -500 and means 499995; for i = 110 it is 10500 and means 500105, which matches XMin and
    // XMax.
    las.Offset[0] = 500000, las.Offset[1] = 6000000;
    las.XMin = 499995, las.XMax = 500105, las.YMin = 5999995, las.YMax = 6000105, las.ZMin = 400, las.ZMax = 420;
    for (int j = 0; j <= 110; ++j)
        for (int i = 0; i <= 110; ++i) {
            ZelkTest::TLasTestPoint p;
            p.X = (i - 5) * 100;
            p.Y = (j - 5) * 100;
            // Rises 0.15 m a metre, from 400.00 to 416.50 m, and so stays inside the ZMin and ZMax
            // given above.
            p.Z = 40000 + i * 15;
            las.Points.push_back(p);
        }
    return las.Write(file);
}

TEST_F(GeodataChain, ASwedishLocalPointCloudIsUsedInPlaceAndKept) {
    // Lies in a subfolder, apart from the files the chain writes beside the map.
    const QString cloud = Folder.File(QStringLiteral("data/ground.las"));
    QDir().mkpath(Folder.File(QStringLiteral("data")));
    ASSERT_TRUE(WriteGroundCloud(cloud));
    // Read before the run, so that the comparison afterwards shows the user's own file was neither
    // changed nor removed.
    const QByteArray bytes = GeodataTest::ReadAll(cloud);
    TNewMapSettings s = Settings(50);
    s.CreateContoursFromLidar = true;
    s.LasFileList << cloud;
    Run(s);
    EXPECT_TRUE(Finished()) << RunReports().join('\n').toStdString();
    // All input is local, so the chain must not ask the server for anything.
    EXPECT_TRUE(Server.Requests.empty());
    EXPECT_EQ(GeodataTest::ReadAll(cloud), bytes);
    EXPECT_GT(CountSym(10050000) + CountSym(101000) + CountSym(102000), 0u);
    // Nothing of the elevation models stays beside the map; the map keeps no model.
    for (const char* left : {"ground_DTM.kmdDem", "ground.kmdLas", "ground_DTM_filter_0.kmdDem"})
        EXPECT_FALSE(QFileInfo::exists(Folder.File(QString::fromLatin1(left)))) << left;
    // An empty name and a cleared Loaded flag together mean that the map no longer refers to the
    // model whose files are gone.
    EXPECT_TRUE(Kmd->Dem->Filename.isEmpty());
    EXPECT_FALSE(Kmd->Dem->Loaded);
    // Hidden at the end: without a vegetation map nothing of the Swedish list
    // is in this symbol set, so only the display of unsymbolized objects changes.
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('i'), 0), 2);
}

}  // namespace


#include "exchange/GeodataStages.h"

namespace {

TEST_F(GeodataChain, TheShapeStageKeepsToItsListsAndDeletesOnlyItsOwnObjects) {
    // A set of two files, one not on the exclusive list, which names the other twice.
    {
        using namespace ShapeTest;
        // Both files are written from this same shape, so the exclusive list can tell them apart
        // by file name only.
        const auto shape = MakeShape({TShp(3, {0}, {{500010, 6000010}, {500050, 6000050}}, 0, 0, {"Wald"}),
                                      TShp(3, {0}, {{500010, 6000090}, {500090, 6000090}}, 0, 0, {"Weg"})},
                                     {{"OBJEKTART", 20}});
        QDir().mkpath(Folder.File(QStringLiteral("set")));
        const QString lines = WriteShape(Folder.File(QStringLiteral("set/lines")), shape);
        const QString other = WriteShape(Folder.File(QStringLiteral("set/other")), shape);
        std::vector<std::pair<QString, QString>> entries;
        for (const QString& base : {Folder.File(QStringLiteral("set/lines")), Folder.File(QStringLiteral("set/other"))})
            for (const char* ext : {".shp", ".shx", ".dbf"})
                entries.push_back({QFileInfo(base).fileName() + ext, base + ext});
        ASSERT_TRUE(MakeZip(Folder.File(QStringLiteral("set.zip")), entries));
        Serve("/shapes/set.zip", GeodataTest::ReadAll(Folder.File(QStringLiteral("set.zip"))));
    }
    const QString crt = Folder.File(QStringLiteral("set.crt"));
    // 10050.000 in this table is symbol 10050000 in the objects. "Weg" gets -1 and is kept out.
    Write(crt, "10050.000 Wald\n-1 Weg\n-1\n");
    // One object of the template's 10050.000 before the stage.
    LMain.Init(10050000, otLine, 0, 0);
    LMain.AddPoint(TPoint{2560, 2560});
    LMain.AddPoint(TPoint{25600, 2560});
    ASSERT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, true, true));
    // The second pass works on the map the first one left, with two objects of 10050000. Listing
    // that symbol for deletion must spare those older objects, so the count is 2 again.
    for (bool deleteTopodata : {false, true}) {
        SCOPED_TRACE(deleteTopodata);
        TNewMapSettings s = Settings(11);
        s.ImportTemplateFileList << Platform::ProgramDataFolder() + "/Templates/Template DEM Contour Lines.kmd";
        s.ShapeZipFileList << Url("/shapes/set.zip");
        // The entry is added twice on purpose: the file is then imported once per entry, which
        // gives two copies of its "Wald" line.
        s.AddShapeImportExclusiveList(QStringLiteral("lines.shp"), QStringLiteral("OBJEKTART"));
        s.AddShapeImportExclusiveList(QStringLiteral("lines.shp"), QStringLiteral("OBJEKTART"));
        s.CrtFilename = crt;
        if (deleteTopodata)
            s.SymbolToDeleteTopodata.push_back(10050000);
        Run(s);
        EXPECT_TRUE(Finished()) << RunReports().join('\n').toStdString();
        // "Wald" of lines.shp twice, converted; "Weg" kept out; other.shp not imported;
        // the worldwide step of map type 11 then deletes the second copy.
        EXPECT_EQ(CountSym(10050000), 2u);
        // An object without a symbol would show that "Weg" or a line from other.shp had slipped
        // in.
        EXPECT_EQ(CountSym(-1), 0u);
    }
}

TEST_F(GeodataChain, OnlyNewContourPiecesOfTheThreeSymbolsAreSmoothed) {
    // The heights follow two cycles, of two and of three points, and so repeat every six: 0, 1792,
    // 1024, 1280, 512, 2304. So uneven a line cannot pass through smoothing unchanged.
    const auto zigzag = [&](int32_t sym) {
        LMain.Init(sym, otLine, 0, 0);
        for (int i = 0; i < 40; ++i)
            LMain.AddPoint(TPoint{i * 2560, (i % 2) * 1280 + (i % 3) * 512});
        EXPECT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, true, true));
    };
    zigzag(101000);
    // The index the next object will get. The line just added lies below it and must stay as it is
    // although its symbol is one of the three.
    const uint32_t first = Kmd->nIndex + 1;
    for (int32_t sym : {101000, 102000, 10050000, 103000, 10051000})
        zigzag(sym);
    const auto before = Objects();
    Stages::SmoothNewContours(*Kmd, first);
    const auto after = Objects();
    // Smoothing replaces points in place; with the number and order of objects unchanged, the two
    // lists can be compared position by position.
    ASSERT_EQ(after.size(), before.size());
    // In the order of creation: the older 101000, then the new 101000, 102000, 10050000, 103000
    // and 10051000.
    const bool smoothed[] = {false, true, true, true, false, false};
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i].Sym);
        EXPECT_EQ(after[i].Points != before[i].Points, smoothed[i]);
    }
}

}  // namespace

// The chain calls the Finnish and British steps for their map types: their
// downloads are asked of the hosts (the answers here are refusals).
TEST_F(GeodataChain, FinnishAndBritishRunsAskForTheirSquaresAndSheets) {
    // Both hosts are pointed at the local server, so the requests can be read back from it.
    Servers().FinnishServer = Servers().LidarTileServer = Url("");
    struct Case { int32_t type; const char* path; };
    const Case cases[] = {
        {30, "/files/maastotietokanta/kaikki/etrs89/shp/"},
        {40, "/geodata/GB/OS_Open_Map_Local_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Emptied for each type, so that a path asked for by the first run cannot satisfy the
        // check of the second.
        Server.Requests.clear();
        TNewMapSettings s = Settings(c.type);
        s.GB_ImportOsOpenMapLocalData = c.type == 40;
        s.UpperLeftMeter = {312000, 279000};
        s.UpperRightMeter = {313000, 279000};
        s.LowerLeftMeter = {312000, 278000};
        s.LowerRightMeter = {313000, 278000};
        // Type 30 needs a place of its own and replaces all four corners with a rectangle of 1,000
        // m by 500 m; type 40 keeps the square kilometre set above.
        if (c.type == 30) {
            s.UpperLeftMeter = {385000, 6673000};
            s.UpperRightMeter = {386000, 6673000};
            s.LowerLeftMeter = {385000, 6672500};
            s.LowerRightMeter = {386000, 6672500};
        }
        Run(s);
        // Only the requests are checked. Nothing is served under these paths, so whether the chain
        // reaches its end is left open here.
        EXPECT_FALSE(RequestedPaths().filter(QString::fromLatin1(c.path)).isEmpty()) << RequestedPaths().join(' ').toStdString();
    }
}
