// GeodataNewCountryStepsTest.cpp — the Finnish, British and Spanish steps:
// sheet names and tile ranges, grid squares and tile digits, and the
// Spanish feature answer, sound and hostile, from a local server.
#include <gtest/gtest.h>

#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "exchange/GeodataFinland.h"
#include "exchange/GeodataFixture.h"
#include "exchange/GeodataSpain.h"
#include "exchange/GeodataUnitedKingdom.h"
#include "languages/Strings.h"

using namespace GeodataTest;
using namespace GeodataProcessingData;

namespace {

// Runs the country steps against the local server and a document in UTM 32N. Tests build their
// input with Settings, run a step and then look at the file lists in the settings, at the reports
// and at the objects in Kmd.
class GeodataNewCountrySteps : public TGeodataFixture {
protected:
    void SetUp() override
    {
        // Has to come first: the base saves the servers here, and only what it saved before the
        // change below is put back in TearDown.
        TGeodataFixture::SetUp();
        Servers().FinnishServer = Servers().LidarTileServer = Servers().SpanishServer = Url("");
    }
    // Takes both eastings before the northings, unlike the bounding box of a request, which goes
    // corner by corner. Init runs first so that fields not named here have their defaults.
    static TNewMapSettings Settings(int32_t type, int32_t e0, int32_t e1, int32_t n0, int32_t n1)
    {
        TNewMapSettings s;
        s.Init();
        s.MapType = type;
        s.EastingMin = e0, s.EastingMax = e1, s.NorthingMin = n0, s.NorthingMax = n1;
        return s;
    }
    // Counts the points whose y carries HoleFlag. A hole of three points is expected to count as 1
    // below, so only one point of each hole may bear the flag.
    static int Holes(const std::vector<TPoint>& points)
    {
        int holes = 0;
        for (const TPoint& p : points)
            holes += (p.y & HoleFlag) ? 1 : 0;
        return holes;
    }
};

TEST_F(GeodataNewCountrySteps, FinnishSheetNamesFollowTheMapSheetDivision) {
    struct Case { int32_t e, n; const char* sheet; const char* half; };
    // The first two points are 12 km apart and share the number L4133, but lie in different
    // halves. The last two are one metre apart: at 6,954,000 row P begins, and just south of it
    // the row is N. A point on the line belongs to the northern row.
    const Case cases[] = {
        {385000, 6672000, "L4133B3", "L4133L"},
        {397000, 6672000, "L4133F3", "L4133R"},
        {385000, 6954000, "P4133A3", "P4133L"},   // no row O
        {385000, 6953999, "N4244B4", "N4244L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        QString sheet, half;
        GeodataFinland::GetMapSheetName(c.e, c.n, sheet, half);
        EXPECT_EQ(sheet, QString::fromLatin1(c.sheet));
        EXPECT_EQ(half, QString::fromLatin1(c.half));
    }
    // The folders are the first two and the first three characters of the half sheet's name.
    EXPECT_TRUE(GeodataFinland::ShapeZipUrl("L4133L").endsWith("/files/maastotietokanta/kaikki/etrs89/shp/L4/L41/L4133L.shp.zip"));
}

TEST_F(GeodataNewCountrySteps, FinnishTileRangesTakeOneMoreTileOnALine) {
    struct Case { int32_t min, max; std::vector<int32_t> starts; };
    const Case cases[] = {
        {384000, 385000, {383000}},
        {383000, 385000, {380000, 383000}},           // western edge on a tile line
        {384000, 386000, {383000}},                   // eastern edge on a line: no more
        {384000, 386001, {383000, 386000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        // Tiles begin at -460,000 plus multiples of 3,000; 281 steps give 383,000. A minimum
        // exactly on such a line also takes the tile before it, 380,000. A maximum on a line takes
        // nothing more, so 386,000 ends the list while 386,001 adds the next tile.
        EXPECT_EQ(GeodataFinland::TileStarts(c.min, c.max, -460000, 3000), c.starts);
    }
}

TEST_F(GeodataNewCountrySteps, TheFinnishStepListsShapeZipsAndWithoutAnIndexNoPointClouds) {
    TNewMapSettings s = Settings(30, 385500, 386000, 6672500, 6673000);
    // Asks for point clouds although there is no index. The step must still succeed, leave the
    // list empty and say so in a report.
    s.CreateContoursFromLidar = true;
    EXPECT_TRUE(GeodataFinland::Command(s));
    EXPECT_EQ(s.DatabaseFieldname, "LUOKKA");
    EXPECT_EQ(s.ShapeZipFileList, QStringList{Url("/files/maastotietokanta/kaikki/etrs89/shp/L4/L41/L4133L.shp.zip")});
    EXPECT_TRUE(s.LasFileList.isEmpty());
    EXPECT_EQ(s.ImportTemplateFileList.size(), 1);
    // Counted rather than just searched for, so that a report repeated for each tile would fail
    // the test.
    int reports = 0;
    for (const QString& r : RunReports())
        reports += r.contains("no point-cloud index") ? 1 : 0;
    EXPECT_EQ(reports, 1);

    // The same area with another map type: the shape zip is still listed, but no import template.
    TNewMapSettings without = Settings(32, 385500, 386000, 6672500, 6673000);
    EXPECT_TRUE(GeodataFinland::Command(without));
    EXPECT_TRUE(without.ImportTemplateFileList.isEmpty());
    EXPECT_EQ(without.ShapeZipFileList.size(), 1);
}

TEST_F(GeodataNewCountrySteps, BritishSquaresAndDigits) {
    // The digits are the tens of kilometres within the 100 km square, easting first: 312,000
    // leaves 12,000 and gives 1, while 278,000 leaves 78,000 and gives 7.
    EXPECT_EQ(GeodataUnitedKingdom::GetBritishGridSquare(312000, 278000), "SO");
    EXPECT_EQ(GeodataUnitedKingdom::GetBritishGridTileDigits(312000, 278000), "17");
    EXPECT_EQ(GeodataUnitedKingdom::GetBritishGridSquare(0, 0), "SV");
    // The last metre inside the grid of 700 by 1,300 km. One metre more in either direction gives
    // an empty name, as does a negative easting.
    EXPECT_EQ(GeodataUnitedKingdom::GetBritishGridSquare(699999, 1299999), "JM");
    EXPECT_EQ(GeodataUnitedKingdom::GetBritishGridSquare(700000, 500000), "");
    EXPECT_EQ(GeodataUnitedKingdom::GetBritishGridSquare(300000, 1300000), "");
    EXPECT_EQ(GeodataUnitedKingdom::GetBritishGridSquare(-1, 0), "");
    EXPECT_TRUE(GeodataUnitedKingdom::HasTopoData("HU"));
    // JM is a proper square of the grid, yet has no map data; a name alone does not mean that
    // there is a file.
    EXPECT_FALSE(GeodataUnitedKingdom::HasTopoData("JM"));
}

TEST_F(GeodataNewCountrySteps, TheBritishStepListsMapZipsAndWelshTiles) {
    struct Case { int32_t e0, e1, n0, n1; QStringList kmd; QStringList dtm; };
    const QByteArray m = "/geodata/GB/OS_Open_Map_Local_";
    // The edge at 400,000 is treated in two ways: the map list already takes SP, which begins
    // there, while the LiDAR list stops at SO97. Empty lists are a normal result, and the step
    // still returns true.
    const Case cases[] = {
        {312000, 318000, 278000, 279000, {Url(m + "SO.zip")}, {Url("/lidar/2m_res_SO17_dtm.zip")}},
        // the eastern edge on a 100 km line takes the square beyond it
        {390000, 400000, 278000, 279000, {Url(m + "SO.zip"), Url(m + "SP.zip")},
         {Url("/lidar/2m_res_SO97_dtm.zip")}},
        {530000, 531000, 180000, 181000, {Url(m + "TQ.zip")}, {}},   // London: no LiDAR
        {695000, 700000, 1295000, 1300000, {}, {}},                   // JM and beyond: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e0);
        TNewMapSettings s = Settings(40, c.e0, c.e1, c.n0, c.n1);
        // Both options are on in every case, so an empty list comes from the place and not from
        // the choice.
        s.GB_ImportOsOpenMapLocalData = s.CreateContoursFromDtm = true;
        EXPECT_TRUE(GeodataUnitedKingdom::Command(s));
        EXPECT_EQ(s.KmdZipFileList, c.kmd);
        EXPECT_EQ(s.DtmZipFileList, c.dtm);
        // The two lists are parallel, with the surface model at the same index as its terrain
        // model; the loop below relies on equal lengths.
        ASSERT_EQ(s.DsmZipFileList.size(), s.DtmZipFileList.size());
        for (qsizetype i = 0; i < s.DtmZipFileList.size(); ++i)
            EXPECT_EQ(s.DsmZipFileList[i], QString(s.DtmZipFileList[i]).replace("_dtm", "_dsm"));
        EXPECT_EQ(s.ImportTemplateFileList.size(), 1);
    }
}

TEST_F(GeodataNewCountrySteps, SpanishCodesFollowTheMapTypeAndTheMtbRules) {
    struct Case { int32_t code, type; TIofSpecification spec; int32_t expected; };
    // The result depends on the map type as well as the specification: 503000 with spISMTBOM2022
    // becomes 501012 for type 61 but 815000 for type 60. Codes without a rule, such as 406000,
    // come back unchanged.
    const Case cases[] = {
        {201100, 60, spISOM2017, 201001},  {521100, 60, spISOM2017, 521001},  {521100, 61, spISSprOM2019, 521000},
        {502200, 60, spISOM2017, 502002},  {502200, 61, spISSprOM2019, 501030}, {502990, 61, spISSprOM2019, 501032},
        {513000, 60, spISOM2017, 513100},  {513000, 61, spISSprOM2019, 513100}, {513000, 60, spISMTBOM2022, 513000},
        {523000, 61, spISSprOM2019, 513100}, {503000, 61, spISMTBOM2022, 501012}, {503000, 60, spISMTBOM2022, 815000},
        {301400, 60, spISMTBOM2022, 301000}, {406000, 60, spISOM2017, 406000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GeodataSpain::TranslateSymbol(c.code, c.type, c.spec), c.expected);
    }
    EXPECT_EQ(GeodataSpain::RequestSrid(1000), 25830);
    EXPECT_EQ(GeodataSpain::RequestSrid(2030), 32630);
    EXPECT_EQ(GeodataSpain::RequestSrid(63003), 25830);
    TNewMapSettings s = Settings(60, 440000, 441000, 4470000, 4471500);
    // The bounding box is west, south, east, north, so the values of Settings are reordered.
    EXPECT_EQ(GeodataSpain::RequestUrl(s, 25830), Url("/ZELK.ashx?srid=25830&bbox=440000,4470000,441000,4471500"));
}

// The code comes in three forms: with quotes inside the string, as a number and as a plain string.
// Without its dot, 513.000 is 513000, which TranslateSymbol turns into 513100. Each part of the
// MultiPolygon and each point of the MultiPoint makes an object of its own: 2 + 1 + 2 = 5. The
// feature of type "Other" and the GeometryCollection make none, and do not spoil the rest.
const char* const SpanishAnswer = R"({"type":"FeatureCollection","features":[
 {"type":"Feature","properties":{"isom_code":"\"513.000\""},"geometry":{"type":"MultiPolygon","coordinates":[
   [[[500000,6000000],[500100,6000000],[500100,6000100],[500000,6000000]],[[500010,6000010],[500020,6000010],[500020,6000020]]],
   [[[500200,6000000],[500300,6000000],[500300,6000100]],[[500210,6000010],[500220,6000010],[500220,6000020]]]]}},
 {"type":"Feature","properties":{"isom_code":201.100},"geometry":{"type":"LineString","coordinates":[[500000,6000000],[500050,6000050]]}},
 {"type":"Feature","properties":{"isom_code":"301.400"},"geometry":{"type":"MultiPoint","coordinates":[[500000,6000000],[500001,6000001]]}},
 {"type":"Other","properties":{"isom_code":"101.000"},"geometry":{"type":"Point","coordinates":[500000,6000000]}},
 {"type":"Feature","properties":{"isom_code":"101.000"},"geometry":{"type":"GeometryCollection","coordinates":[]}}
]})";

TEST_F(GeodataNewCountrySteps, SpanishFeaturesBecomeObjectsWithTheirHoles) {
    Serve("/ZELK.ashx", SpanishAnswer);
    TNewMapSettings s = Settings(60, 499000, 501000, 5999000, 6001000);
    const uint32_t before = Kmd->nIndex;
    // False because of the missing template, not because of the data: the five objects are made
    // all the same.
    EXPECT_FALSE(GeodataSpain::Command(s));
    // The Spanish templates are installation data this checkout does not have.
    EXPECT_TRUE(s.ImportTemplateFileList.isEmpty());
    EXPECT_TRUE(ReportsContain("GeodataSpain.Command: template not found\r\n" + GeodataSpain::TemplateFileName(60)));
    EXPECT_TRUE(GeodataSpain::TemplateFileName(60).endsWith("/Templates/ES-ISOM 2017.kmd"));
    const auto made = Objects();
    ASSERT_EQ(Kmd->nIndex - before, 5u);
    // Items are the points of all rings together: 4 + 3 = 7 for the first area and 3 + 3 = 6 for
    // the second. The repeated closing point is kept, and a ring without one is not closed.
    struct Expected { int32_t sym; uint8_t otp; uint32_t items; int holes; };
    const Expected expected[] = {
        {513100, otArea, 7, 1}, {513100, otArea, 6, 1}, {201001, otLine, 2, 0}, {301004, otPoint, 1, 0}, {301004, otPoint, 1, 0}};
    ASSERT_EQ(made.size(), std::size(expected));
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i].Sym, expected[i].sym);
        EXPECT_EQ(made[i].Otp, expected[i].otp);
        EXPECT_EQ(made[i].Points.size(), expected[i].items);
        EXPECT_EQ(Holes(made[i].Points), expected[i].holes);
    }
    EXPECT_TRUE(Status.contains(s_ImportData + "...|0 / 5"));
    ASSERT_EQ(Server.Requests.size(), 1u);
    // The srid follows the fixture's document in UTM 32N, not the map type.
    EXPECT_EQ(Server.Requests[0].Target, "/ZELK.ashx?srid=32632&bbox=499000,5999000,501000,6001000");
}

TEST_F(GeodataNewCountrySteps, HostileSpanishAnswersMakeNoObjects) {
    // In order: features that are no array, missing properties, a bad coordinate after a good
    // feature, a code that is an array, a code without digits, a polygon without rings, and JSON
    // that breaks off. The third shows that an answer counts as a whole: the good first feature
    // must not be left in the map.
    const char* const answers[] = {
        R"({"type":"FeatureCollection","features":{"a":1}})",
        R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]}}]})",
        (R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"isom_code":"201.100"},"geometry":{"type":"Point","coordinates":[1,2]}},)"
         R"({"type":"Feature","properties":{"isom_code":"201.100"},"geometry":{"type":"Point","coordinates":["a",2]}}]})"),
        R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"isom_code":[1]},"geometry":{"type":"Point","coordinates":[1,2]}}]})",
        R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"isom_code":"x"},"geometry":{"type":"Point","coordinates":[1,2]}}]})",
        R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"isom_code":"201.1"},"geometry":{"type":"Polygon","coordinates":[1]}}]})",
        R"({"type":"FeatureCollection","features":[)",
    };
    for (const char* a : answers) {
        SCOPED_TRACE(a);
        Serve("/ZELK.ashx", a);
        TNewMapSettings s = Settings(61, 499000, 501000, 5999000, 6001000);
        const uint32_t before = Kmd->nIndex;
        // Emptied for each answer, so that the status line looked for below is from this run.
        Status.clear();
        GeodataSpain::Command(s);
        EXPECT_EQ(Kmd->nIndex, before);
        EXPECT_TRUE(ReportsContain("GeodataSpain.Command: Download failed!\r\n" + Url("/ZELK.ashx?srid=32632")));
        EXPECT_FALSE(Status.filter("GeodataSpain.Command: Download failed!|" + Url("/ZELK.ashx?srid=32632")).isEmpty());
    }
    // A huge coordinate list is refused before any object is made.
    const qsizetype savedLimit = GeodataSpain::MaxObjectCoordinates;
    // The limit is a variable, lowered here so that a short list is enough to pass it. The fixture
    // does not restore it, hence the copy, which is put back right after the call.
    GeodataSpain::MaxObjectCoordinates = 1000;
    std::vector<GeodataSpain::TFeatureObject> objects;
    qsizetype n = 0;
    QString reason;
    QByteArray big = R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"isom_code":"1.0"},"geometry":{"type":"LineString","coordinates":[)";
    // Runs up to and including the limit, which gives 1,001 numbers, one more than allowed.
    for (qsizetype i = 0; i <= GeodataSpain::MaxObjectCoordinates; ++i)
        big += i ? ",0" : "0";
    big += "]}}]}";
    const bool read = GeodataSpain::ReadFeatures(big, 60, spISOM2017, objects, n, reason);
    GeodataSpain::MaxObjectCoordinates = savedLimit;
    EXPECT_FALSE(read);
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(reason, "a coordinate list is too long");
    // A root of another type: nothing, and no failure.
    EXPECT_TRUE(GeodataSpain::ReadFeatures(R"({"type":"Feature"})", 60, spISOM2017, objects, n, reason));
    EXPECT_TRUE(objects.empty());
}

TEST_F(GeodataNewCountrySteps, AClosedPortGivesTheLoggedFailureAndNoObjects) {
    // Nothing is expected to listen on port 1, so the connection itself fails. The report is the
    // same as for an unreadable answer, and the document stays as it was.
    Servers().SpanishServer = QStringLiteral("http://127.0.0.1:1");
    TNewMapSettings s = Settings(60, 499000, 501000, 5999000, 6001000);
    const uint32_t before = Kmd->nIndex;
    GeodataSpain::Command(s);
    EXPECT_EQ(Kmd->nIndex, before);
    // The text stops at "bbox=" because ReportsContain looks for a part of a report, and the
    // address goes on after it.
    EXPECT_TRUE(ReportsContain("GeodataSpain.Command: Download failed!\r\nhttp://127.0.0.1:1/ZELK.ashx?srid=32632&bbox="));
}

}  // namespace
