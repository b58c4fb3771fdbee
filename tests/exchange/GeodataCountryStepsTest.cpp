// GeodataCountryStepsTest.cpp — the Swiss and Swedish steps: kilometre tiles
// of the extent, the municipality register, index files fetched by POST,
// cadastral addresses, closed lines made areas, and the Swedish lists and
// web-map position.
#include <gtest/gtest.h>

#include "exchange/GeodataFixture.h"
#include "exchange/GeodataSweden.h"
#include "exchange/GeodataSwitzerland.h"

using namespace GeodataTest;
using namespace GeodataProcessingData;

namespace {

// These tests run the Swiss and Swedish steps on a filled TNewMapSettings and then look at what
// the step left behind: the file lists and flags in the settings, the objects in the map, the
// messages in the report and the requests that reached the test server. Index and register files
// are put on that server with Serve before the step asks for them. The municipality table is state
// shared by the tests, as reading the register fills it and the cadastral step looks names up in
// it, so the register has to be read before that step runs.
class GeodataCountrySteps : public TGeodataFixture {
protected:
    // The table is reached through a static function and outlives a test, so it is emptied here;
    // otherwise the rows of one register would still be there when the next test starts.
    void TearDown() override
    {
        GeodataSwitzerland::GemeindeTable().clear();
        TGeodataFixture::TearDown();
    }
    // Both eastings come before both northings, in metres. Init runs first, because the fields set
    // after it must not be overwritten by the defaults.
    static TNewMapSettings Settings(int32_t type, int32_t e0, int32_t e1, int32_t n0, int32_t n1)
    {
        TNewMapSettings s;
        s.Init();
        s.MapType = type;
        s.EastingMin = e0, s.EastingMax = e1, s.NorthingMin = n0, s.NorthingMax = n1;
        return s;
    }
};

TEST_F(GeodataCountrySteps, TheExtentCoversWholeKilometreTiles) {
    struct Case { int32_t e0, e1, n0, n1; QStringList keys; };
    // Each bound is cut down to whole kilometres, and the upper bound itself is outside the
    // extent: 2682000 still ends in tile 2681, while 2682001 adds tile 2682. At the lower end
    // 2680999 already belongs to tile 2680.
    const Case cases[] = {
        {2681200, 2682000, 1247100, 1247900, {"_2681-1247_"}},
        {2681200, 2682001, 1247100, 1247900, {"_2681-1247_", "_2682-1247_"}},
        {2681000, 2682000, 1247900, 1248100, {"_2681-1247_", "_2681-1248_"}},
        {2680999, 2681001, 1247000, 1247001, {"_2680-1247_", "_2681-1247_"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e1);
        EXPECT_EQ(GeodataSwitzerland::TileKeys(Settings(20, c.e0, c.e1, c.n0, c.n1)), c.keys);
    }
}

TEST_F(GeodataCountrySteps, TheRegisterListsMunicipalitiesDistrictsAndCantonsOnce) {
    // The short line and the heading row come before the data and do not end the reading, although
    // the heading has no number either. The name with blanks around it must come out trimmed. The
    // second Bern row repeats its district and canton in small letters, which must not add a
    // second entry. Zug stands after the broken row and is therefore never read.
    const QString text = QStringLiteral(
        "a short line\n"
        "Kt\tNr\tBFS\tGemeinde\tx\tBezirk\tKanton\tmore\n"
        "ZH\t1\t261\t Zürich \tx\tZürich\tZürich\ty\n"
        "BE\t2\t351\tBern\tx\tBern-Mittelland\tBern\ty\n"
        "BE\t3\t356\tMuri\tx\tbern-mittelland\tbern\ty\n"
        "AG\t4\t4236\tMuri AG\tx\tMuri\tAargau\ty\n"
        "XX\tno number\t1\tBroken\tx\tB\tK\ty\n"
        "ZG\t5\t1711\tZug\tx\tZug\tZug\ty\n");
    QStringList g, b, k;
    GeodataSwitzerland::ReadGemeindeIndex(text, g, b, k);
    EXPECT_EQ(g, (QStringList{"Zürich", "Bern", "Muri", "Muri AG"}));   // reading ends at the broken number
    EXPECT_EQ(b, (QStringList{"Zürich", "Bern-Mittelland", "Muri"}));
    EXPECT_EQ(k, (QStringList{"Zürich", "Bern", "Aargau"}));
    ASSERT_EQ(GeodataSwitzerland::GemeindeTable().size(), 4u);
    EXPECT_EQ(GeodataSwitzerland::GemeindeTable()[3].GemeindeNumber, 4236);
    EXPECT_EQ(GeodataSwitzerland::GemeindeTable()[3].KantonCode, "AG");

    // From the geodata server, as the wizard loads it.
    Serve("/geodata/CH/Gemeindeverzeichnis.txt", text.toUtf8());
    // The three lists are still filled from the first reading, so four names here also show that a
    // second reading does not double them.
    GeodataSwitzerland::GetGemeindeIndex(g, b, k);
    EXPECT_EQ(g.size(), 4);
    ASSERT_FALSE(Server.Requests.empty());
    EXPECT_EQ(Server.Requests.back().Path, "/geodata/CH/Gemeindeverzeichnis.txt");
}

TEST_F(GeodataCountrySteps, CadastralZipsFollowTheChosenMunicipalityDistrictOrCanton) {
    QStringList g, b, k;
    // The district Mitte lies in two cantons and the canton Bern has two districts, so each kind
    // of choice selects a different set of rows.
    GeodataSwitzerland::ReadGemeindeIndex(QStringLiteral("h\th\th\th\th\th\th\th\n"
                                                         "BE\t1\t351\tBern\tx\tMitte\tBern\ty\n"
                                                         "SO\t2\t2401\tEgerkingen\tx\tMitte\tSolothurn\ty\n"
                                                         "BE\t3\t356\tMuri\tx\tOst\tBern\ty\n"),
                                          g, b, k);
    const QString cadastral = Url("/ch.swisstopo-vd.amtliche-vermessung/DM01AVCH24D/SHP/");
    struct Case { const char* what; QString gemeinde, bezirk, kanton; QStringList urls; };
    // The narrowest choice wins and the wider ones are ignored: Muri gives one file although Mitte
    // and Bern are set too, and Mitte brings in the Solothurn file although the canton is Bern.
    // Each address is built from the canton code and the number in the third column, such as
    // BE/356.zip.
    const Case cases[] = {
        {"municipality first", "Muri", "Mitte", "Bern", {cadastral + "BE/356.zip"}},
        {"a district of two cantons", "", "Mitte", "Bern", {cadastral + "BE/351.zip", cadastral + "SO/2401.zip"}},
        {"a canton", "", "", "Bern", {cadastral + "BE/351.zip", cadastral + "BE/356.zip"}},
        {"names compare exactly", "muri", "", "", {}},
        {"nothing chosen", "", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TNewMapSettings s = Settings(21, 2600000, 2600500, 1200000, 1200500);
        s.CH_ImportSwissTlm3DAmtlicheVermessung = true;
        s.CH_Gemeinde = c.gemeinde, s.CH_Berirk = c.bezirk, s.CH_Kanton = c.kanton;
        EXPECT_TRUE(GeodataSwitzerland::Command(s));
        EXPECT_EQ(s.ShapeZipFileList, c.urls);
        ASSERT_EQ(s.ShapeImportExclusive.size(), 7u);
        EXPECT_EQ(s.ShapeImportExclusive[1], (TShapeImportFieldName{"Ei_Flaechenelement.shp", "R1_ART_TXT"}));
        EXPECT_TRUE(s.ImportTemplateFileList.last().endsWith("CH-Amtliche Vermessung ISSprOM 2019.kmd"));
        EXPECT_TRUE(s.CreateContoursFromLidar);
    }
    // Without the federal host no address is made up; the log names the setting.
    Servers().FederalServer.clear();
    TNewMapSettings s = Settings(21, 2600000, 2600500, 1200000, 1200500);
    s.CH_ImportSwissTlm3DAmtlicheVermessung = true;
    s.CH_Kanton = QStringLiteral("Bern");
    GeodataSwitzerland::Command(s);
    EXPECT_TRUE(s.ShapeZipFileList.isEmpty());
    EXPECT_TRUE(ReportsContain(QStringLiteral("FederalGeodataServer")));
}

TEST_F(GeodataCountrySteps, IndexFilesAreFetchedByPostAndGiveOneLinePerTile) {
    // Tile 2681-1247 has two lines, and the 2019 one is taken because it stands first, not because
    // of its year. The extent reaches 2682500 and so needs tile 2682-1247 as well, whose only line
    // points to another host.
    Serve("/geodata/CH/swissALTI3D.txt",
          (Url("/t/swissalti3d_2019_2681-1247_0.5.zip") + "\n" + Url("/t/swissalti3d_2021_2681-1247_0.5.zip") + "\n" +
           "https://elsewhere.example/t/swissalti3d_2682-1247_.zip\n")
              .toUtf8());
    Serve("/geodata/CH/swissIMAGE10.txt", (Url("/i/swissimage_2681-1247_.tif") + "\n").toUtf8());
    TNewMapSettings s = Settings(20, 2681200, 2682500, 1247100, 1247900);
    s.CH_ImportSwissAlti3D = true;
    s.CH_LoadSwissImage = true;
    GeodataSwitzerland::Command(s);
    QStringList methods;
    for (const auto& r : Server.Requests)
        methods << QString::fromLatin1(r.Method + ' ' + r.Path);
    // Only the two index files are requested, heights before images; the tile addresses found in
    // them are just put in the lists.
    EXPECT_EQ(methods, (QStringList{"POST /geodata/CH/swissALTI3D.txt", "POST /geodata/CH/swissIMAGE10.txt"}));
    // The first line of a tile; an address on a foreign host is refused.
    EXPECT_EQ(s.DtmZipFileList, QStringList{Url("/t/swissalti3d_2019_2681-1247_0.5.zip")});
    EXPECT_TRUE(ReportsContain(QStringLiteral("elsewhere.example")));
    EXPECT_EQ(s.BackgroundMapsDownloadFileList, QStringList{Url("/i/swissimage_2681-1247_.tif")});
    EXPECT_EQ(s.DtmDsmCellSize100, 50);
    EXPECT_TRUE(s.CreateContoursFromDtm);
    EXPECT_FALSE(s.CreateContoursFromLidar);
    EXPECT_TRUE(s.ImportTemplateFileList.last().endsWith("Template DEM Contour Lines.kmd"));

    // Only aerial images: no contour template, contours from the point clouds.
    TNewMapSettings images = Settings(20, 2681200, 2682000, 1247100, 1247900);
    images.CH_LoadSwissImage = true;
    GeodataSwitzerland::Command(images);
    EXPECT_TRUE(images.ImportTemplateFileList.isEmpty());
    EXPECT_TRUE(images.CreateContoursFromLidar);

    // An empty geodata host asks nothing and says which setting is empty.
    Servers().GeodataServer.clear();
    // The server has already counted the requests of the commands above, so the number is compared
    // with this one and not with zero.
    const size_t asked = Server.Requests.size();
    TNewMapSettings none = Settings(20, 2681200, 2682000, 1247100, 1247900);
    none.CH_ImportSwissAlti3D = true;
    GeodataSwitzerland::Command(none);
    EXPECT_EQ(Server.Requests.size(), asked);
    EXPECT_TRUE(none.DtmZipFileList.isEmpty());
    EXPECT_TRUE(ReportsContain(QStringLiteral("setting GeodataServer is empty")));
}

TEST_F(GeodataCountrySteps, ClosedLinesOfOneSymbolBecomeAreas) {
    // LMain is one shared work object, so Init has to set it up anew before the points of each
    // line are added. A failed ASSERT leaves only this lambda, not the test; the object count
    // checked later catches a line that was not added.
    const auto add = [&](std::vector<TPoint> pts, int32_t sym) {
        LMain.Init(sym, otLine, 0, 0);
        for (const TPoint& p : pts)
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(vtNormal, 0, isNormal, true, true));
    };
    const TPoint a{0, 0}, b{25600, 0}, c{25600, 25600};
    // Only the first line may change. The second is closed but has just two equal points and
    // encloses nothing, the third does not return to its start, and the fourth is closed but has
    // another symbol.
    add({a, b, c, a}, 305000);
    add({a, a}, 305000);
    add({a, b, c}, 305000);
    add({a, b, c, a}, 306000);
    GeodataSwitzerland::ChangeClosedLineObjectsToAreaObjects(305000, 301000);
    const auto o = Objects();
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o[0].Sym, 301000);
    EXPECT_EQ(o[0].Otp, otArea);
    EXPECT_EQ(o[1].Otp, otLine);
    EXPECT_EQ(o[2].Otp, otLine);
    EXPECT_EQ(o[3].Sym, 306000);
}

TEST_F(GeodataCountrySteps, TheSwedishStepAddsItsListsAndPlacesTheWebMap) {
    TNewMapSettings s = Settings(50, 0, 0, 0, 0);
    s.CreateContoursFromLidar = true;
    s.LasFileList << QStringLiteral("/data/a.laz");
    EXPECT_FALSE(GeodataSweden::Command(s));
    // value(0) gives an empty string for an empty list, so a missing template fails the check
    // instead of reading past the end.
    EXPECT_TRUE(s.ImportTemplateFileList.value(0).endsWith("Templates/Template DEM Contour Lines.kmd"));
    EXPECT_EQ(s.SymbolHideList, (std::vector<int32_t>{401000, 403000, 406000}));
    EXPECT_EQ(s.SymbolToDeleteTopodata, (std::vector<int32_t>{101000, 102000, 103000}));

    // The contour flag is set but there is no point file, and the flag alone must not fill the
    // hide list.
    TNewMapSettings noClouds = Settings(51, 0, 0, 0, 0);
    noClouds.CreateContoursFromLidar = true;
    GeodataSweden::Command(noClouds);
    EXPECT_TRUE(noClouds.SymbolHideList.empty());

    TNewMapSettings off = Settings(50, 0, 0, 0, 0);
    GeodataSweden::Command(off);
    EXPECT_TRUE(off.ImportTemplateFileList.isEmpty());

    // No files, or names beyond the lists' rows: all of Sweden.
    EXPECT_EQ(GeodataSweden::GetOsmQueryFromData(0, {}, 0, {}), "#map=5/62.573/16.589");
    // The number before each list says how many of its names count; with 0 the names given are not
    // used.
    EXPECT_EQ(GeodataSweden::GetOsmQueryFromData(0, {"/none.laz"}, 0, {"/none.gpkg"}), "#map=5/62.573/16.589");
}

}  // namespace

#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

namespace {

// The GeoPackage fixtures of the GeoPackage tests, made once by ogr2ogr.
QString SwedishGpkg()
{
    // Both statics live until the program ends, so the files are made once and the folder stays as
    // long as a test may use it. The folder is declared first because the script needs its path. A
    // failed run is remembered too: the result is then an empty string and the caller skips its
    // test.
    static QTemporaryDir dir;
    static const bool made = [] {
        QProcess p;
        p.start(GeodataTest::Python(), {ZelkTest::FixturesFolder() + "/gpkg/make-gpkg.py", dir.path()});
        return p.waitForFinished(ZelkTest::WaitMs) && p.exitCode() == 0;
    }();
    return made ? dir.filePath(QStringLiteral("main.gpkg")) : QString();
}

TEST_F(GeodataCountrySteps, SwedishGeoPackagesPlaceTheWebMapAndKeepUnsymbolizedObjectsShown) {
    const QString gpkg = SwedishGpkg();
    if (gpkg.isEmpty())
        GTEST_SKIP() << "the GeoPackage fixtures need python3 and ogr2ogr (gdal-bin)";
    Kmd->ScaleCs->GridZone = 13002;   // SWEREF 99 TM
    // The count of 1 leaves out the second name, which does not exist. Falling back to all of
    // Sweden would give "#map=5/" and fail the next check.
    const QString query = GeodataSweden::GetOsmQueryFromData(0, {}, 1, {gpkg, QStringLiteral("/not/chosen.gpkg")});
    ASSERT_TRUE(query.startsWith("#map=11/")) << query.toStdString();
    // The prefix "#map=11/" is eight characters long, so what remains is latitude and longitude.
    // Easting 500000 is the central meridian of SWEREF 99 TM, 15 degrees east, which is why about
    // 15.0 is expected.
    const QStringList parts = query.mid(8).split('/');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_NEAR(parts[0].toDouble(), 58.6, 0.1);
    EXPECT_NEAR(parts[1].toDouble(), 15.0, 0.1);

    TNewMapSettings s;
    s.Init();
    s.MapType = 51;
    s.UpperLeftMeter = {500000, 6500600};
    s.UpperRightMeter = {500600, 6500600};
    s.LowerLeftMeter = {500000, 6500000};
    s.LowerRightMeter = {500600, 6500000};
    s.GpkgFileList << gpkg;
    // The offset equals the lower edge of the 600 m square, and it is saved to the parameter
    // strings before the import runs.
    Kmd->ScaleCs->RealWorldOfsY = 6500000;
    Kmd->ScaleCs->SaveDataInParameterStrings();
    Command(s);
    EXPECT_NE(GetIntField(Kmd->DisplayPar, QLatin1Char('i'), 0), 2);
    size_t imported = 0;
    // Imported objects carry symbol -1, as no symbol has been assigned to them; each match adds
    // one to the count.
    for (const TObj& o : Objects())
        imported += o.Sym == -1;
    EXPECT_GT(imported, 0u);
    EXPECT_TRUE(Server.Requests.empty());
}

}  // namespace
