// GeoPackageTest.cpp — the GeoPackage catalogue and reader on files made by
// ogr2ogr and on hostile blobs, against ogrinfo, with the user's file left
// byte for byte as it was and no copy left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <QDir>
#include <QProcess>

#include "support/ProgressRecorder.h"
#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "exchange/ConvertLayers.h"
#include "exchange/GeoPackage.h"
#include "exchange/GeoPackageSys.h"
#include "exchange/ImpShape.h"
#include "exchange/ShapeFixture.h"
#include "platform/PlatformFolders.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"
#include "support/TestSupport.h"

using namespace ShapeTest;

namespace {

// Reads GeoPackage files generated once for the whole suite and compares the listing and the
// imported objects with known values or with the output of the GDAL tools. A test lists a file
// through Datasets, picks a table with Find, turns it into an import with Request and runs
// GeoPackage::Command; the objects then stand in the map and the messages in the recorded boxes.
// Later tests use the same files, so a test that needs a changed one works in a copy or a new
// file. TearDown checks after each test that the import left no temporary copy. The blob reader is
// tested separately on bytes built in memory, which needs no tools.
const QString Odd = QStringLiteral("it's \"odd\"");

// Gives back what the program wrote to standard output. The exit code becomes -1 when the program
// does not start, does not end in time or crashes, so 0 means a normal, successful end.
QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(ZelkTest::WaitMs)) {
        if (exitCode)
            *exitCode = -1;
        return QString();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// sha256sum prints the digest, then spaces and the file name; the first field is the digest alone.
QString Sha256(const QString& file) { return RunTool("sha256sum", {file}).section(' ', 0, 0); }

// Looks for both files and folders with the prefix, so a copy is found whichever way it was made.
QStringList CopiesLeft() {
    return QDir(Platform::TempFolder()).entryList({"zelk_gpkg_*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

// Shares one set of generated files between the tests but gives each test its own map. Fixtures
// and Made are static because the suite's set-up runs before any fixture object exists.
class GeoPackage_ : public TShapeFixture {
protected:
    static void SetUpTestSuite() {
        Fixtures = new QTemporaryDir();
        int rc = -1;
        RunTool("python3", {ZelkTest::FixturesFolder() + "/gpkg/make-gpkg.py", Fixtures->path()}, &rc);
        // Failure is just noted here; SetUp then skips each test, so a machine without the tools
        // reports skips and no failures.
        Made = rc == 0;
    }
    static void TearDownTestSuite() {
        delete Fixtures;
        Fixtures = nullptr;
    }
    void SetUp() override {
        TShapeFixture::SetUp();
        // A skip in SetUp keeps the test body from running, but TearDown still runs.
        if (!Made)
            GTEST_SKIP() << "the GeoPackage fixtures need python3 and ogr2ogr (gdal-bin)";
        // An empty map without a coordinate system, 1:1000.
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.MapScale = 1000;
        // Zone 0 without real-world coordinates lets an import into the empty map choose the grid
        // and the offsets itself, which several tests check.
        cs.GridZone = 0;
        cs.IsRealWorldCord = false;
        cs.RealWorldOfsX = cs.RealWorldOfsY = 0;
        // Writes the fields changed above into the map's parameter strings, so that both hold the
        // same system.
        cs.SaveDataInParameterStrings();
        // Copies that were already in the temporary folder are counted before the test, so they
        // are not blamed on it.
        LeftBefore = CopiesLeft();
    }
    void TearDown() override {
        // After a skip LeftBefore was never filled, and a comparison with it would mean nothing.
        if (Made) {
            EXPECT_EQ(CopiesLeft(), LeftBefore) << "a temporary copy was left";
        }
        TShapeFixture::TearDown();
    }
    static QString File(const char* name) { return Fixtures->filePath(QString::fromLatin1(name)); }
    static std::vector<TGeoPackageDataset> Datasets(const QString& file) {
        std::vector<TGeoPackageDataset> d;
        GeoPackageSys::GetDatsets(file, d);
        return d;
    }
    // The pointer leads into the caller's vector and is valid just as long as that vector lives
    // and stays unchanged. Null means the table is not listed.
    static const TGeoPackageDataset* Find(const std::vector<TGeoPackageDataset>& d, const QString& table) {
        for (const auto& s : d)
            if (s.TableName == table)
                return &s;
        return nullptr;
    }
    // The request the dialog makes of a dataset.
    static TGeoPackageImport Request(const QString& file, const TGeoPackageDataset& d, const QString& layer = {}) {
        // Carries the extent, system and type over from the listing, so the import is not asked to
        // find them out. An empty layer names no field to take layers from.
        TGeoPackageImport r;
        r.GpkgFilename = file;
        r.TableName = d.TableName;
        r.EastingMin = d.EastingMin, r.EastingMax = d.EastingMax;
        r.NorthingMin = d.NorthingMin, r.NorthingMax = d.NorthingMax;
        r.SrsId = d.SrsId;
        r.Datatype = d.Datatype;
        r.Layer = layer;
        return r;
    }

    static QTemporaryDir* Fixtures;
    static bool Made;
    QStringList LeftBefore;
};
QTemporaryDir* GeoPackage_::Fixtures = nullptr;
bool GeoPackage_::Made = false;

}  // namespace

// The seven tables cover the kinds of geometry, a table without records and a name containing both
// sorts of quotes. Listing must leave the file's digest as it was.
TEST_F(GeoPackage_, TheCatalogueListsTheFeatureTables) {
    const QString main = File("main.gpkg");
    const QString before = Sha256(main);
    QStringList tables;
    GeoPackageSys::GetTablesWithGeodata(main, tables);
    EXPECT_EQ(tables.size(), 7);
    EXPECT_TRUE(tables.contains(Odd));

    const auto sets = Datasets(main);
    ASSERT_EQ(sets.size(), 7u);
    struct Case { QString table; int32_t type; int32_t records; const char* name; };
    // The types are WKB codes: 1, 2 and 3 are point, line string and polygon, 4 and 6 their multi
    // forms of point and polygon. A thousand is added for heights and three thousand for heights
    // with measures, so 1001 is a point with height and 3006 a multi polygon with both. That 3006
    // has nothing to do with the EPSG code 3006 checked below.
    const Case cases[] = {
        {"points", 1001, 2, "POINT3D"},   {"lines", 2, 2, "LINESTRING"},   {"holes", 3, 1, "POLYGON"},
        {"mark", 3006, 1, "POLYGON3D"},   {"mpoints", 4, 1, "POINT"},      {"empty", 0, 0, "NOT SUPPORTED"},
        {Odd, 2, 1, "LINESTRING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const TGeoPackageDataset* d = Find(sets, c.table);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->DoImport);
        EXPECT_EQ(d->Datatype, c.type);
        EXPECT_EQ(d->NumberOfRecords, c.records);
        // The name shown drops the multi form: code 4 reads POINT and 3006 reads POLYGON3D.
        EXPECT_EQ(GeoPackageSys::WkbDataTypeToString(d->Datatype), QString::fromLatin1(c.name));
        EXPECT_EQ(d->SrsId, 3006);
        EXPECT_EQ(d->GeometryField, "geom");
        EXPECT_TRUE(d->FieldNames.contains("objekttyp"));
        EXPECT_TRUE(d->Layer.isEmpty());
    }
    const TGeoPackageDataset* lines = Find(sets, "lines");
    EXPECT_DOUBLE_EQ(lines->EastingMin, 500000);
    EXPECT_DOUBLE_EQ(lines->EastingMax, 501000);
    EXPECT_DOUBLE_EQ(lines->NorthingMax, 6500500.5);
    // The extent is the plain union of the numbers in both files, without conversion between their
    // grids: the smallest northing and largest easting come from the Swiss file, the other two
    // edges from main.gpkg.
    const LRect r = GeoPackageSys::GetExtentOfGpkgFiles({main, File("swiss.gpkg")});
    EXPECT_EQ(r, (LRect{500000, 1200000, 2600000, 6501000}));
    EXPECT_EQ(Sha256(main), before);
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
}

// A table of several kinds is listed with all of them, in order of first
// appearance; a table of one kind names none besides its type.
TEST_F(GeoPackage_, ATableOfSeveralKindsNamesThemAll) {
    const auto mixed = Datasets(File("mixed.gpkg"));
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0].NumberOfRecords, 3);
    EXPECT_EQ(mixed[0].MixedKinds, (QStringList{"POLYGON", "POINT", "LINESTRING"}));
    // Multi forms and heights alone do not make a table mixed: main.gpkg holds both, and its
    // tables must name no further kinds.
    for (const TGeoPackageDataset& d : Datasets(File("main.gpkg"))) {
        SCOPED_TRACE(d.TableName.toStdString());
        EXPECT_TRUE(d.MixedKinds.isEmpty());
    }
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
}

// A listing reads every table's first geometry from one copy; a view, which
// the import's blob column cannot be added to, is typed as alone.
TEST_F(GeoPackage_, AListingTypesTablesAndAViewAsEachAlone) {
    // The view is added to a copy in the test's own folder, because main.gpkg serves the other
    // tests too.
    const QString file = Folder.File("view.gpkg");
    ASSERT_TRUE(QFile::copy(File("main.gpkg"), file));
    {
        // The block closes the connection before the listing opens the file.
        GeoPackageSys::TConnection c;
        QString error;
        ASSERT_TRUE(c.OpenWritable(file, error));
        // A view shows up in the listing when it has a row in gpkg_contents and one in
        // gpkg_geometry_columns, so both are copied from those of the table lines under the name
        // v.
        ASSERT_TRUE(c.Exec("CREATE VIEW v AS SELECT * FROM lines; "
                           "INSERT INTO gpkg_contents (table_name, data_type, identifier, min_x, min_y, max_x, max_y, srs_id) "
                           "SELECT 'v', data_type, 'v', min_x, min_y, max_x, max_y, srs_id FROM gpkg_contents WHERE table_name = 'lines'; "
                           "INSERT INTO gpkg_geometry_columns SELECT 'v', column_name, geometry_type_name, srs_id, z, m "
                           "FROM gpkg_geometry_columns WHERE table_name = 'lines'",
                           error))
            << error.toStdString();
    }
    ZelkTest::ResetBoxes();
    // The view's type and messages are first taken from a single query and then serve as the
    // expected result. The test thus demands that the listing agrees with the single query,
    // whatever that answers.
    const int32_t alone = GeoPackageSys::GetDataType(file, "v", "geom");
    const QStringList aloneBoxes = BoxTexts();
    ZelkTest::ResetBoxes();
    const auto sets = Datasets(file);
    // The seven tables of main.gpkg and the view.
    ASSERT_EQ(sets.size(), 8u);
    for (const auto& [table, type] : std::vector<std::pair<QString, int32_t>>{
             {"points", 1001}, {"lines", 2}, {"holes", 3}, {"empty", 0}, {Odd, 2}, {"v", alone}}) {
        const TGeoPackageDataset* d = Find(sets, table);
        ASSERT_NE(d, nullptr) << table.toStdString();
        EXPECT_EQ(d->Datatype, type) << table.toStdString();
    }
    EXPECT_EQ(BoxTexts(), aloneBoxes);
}

TEST_F(GeoPackage_, AFileWithoutContentsIsReportedOnce) {
    const QString plain = Folder.File("plain.gpkg");
    {
        // Opening a path that does not exist yet creates the database. With one ordinary table in
        // it the file is valid SQLite, but has none of the GeoPackage tables.
        GeoPackageSys::TConnection c;
        QString error;
        ASSERT_TRUE(c.OpenWritable(plain, error));
        ASSERT_TRUE(c.Exec("CREATE TABLE t (a INTEGER)", error));
    }
    EXPECT_TRUE(Datasets(plain).empty());
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_EQ(BoxTexts()[0], "\"" + plain + "\" is no GeoPackage or is damaged: it has no table of contents "
                             "(gpkg_contents). Nothing can be imported from it.");
    // Rows of other kinds or of missing tables are passed over without a word.
    ZelkTest::ResetBoxes();
    const auto sets = Datasets(File("hostile.gpkg"));
    // Of all the rows in that file's table of contents just one names a feature table that exists.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].TableName, "bad");
    EXPECT_EQ(sets[0].SrsId, 3006) << "srs_id 99 stands for EPSG:3006 in gpkg_spatial_ref_sys";
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
}

// A file that is no database is bad input: an ordinary error box naming the
// file, not an internal error, and nothing listed.
TEST_F(GeoPackage_, AFileThatIsNoDatabaseIsAnOrdinaryError) {
    const QString junk = Folder.File("junk.gpkg");
    // The text is 15 characters long. A real SQLite header has a zero as its sixteenth byte, and
    // here a filling byte stands in its place, so the file resembles a database just at the start.
    ShapeTest::WriteBytes(junk, QByteArray("SQLite format 3").append(4000, char(0x5A)));
    EXPECT_TRUE(Datasets(junk).empty());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const auto& box = ZelkTest::ShownBoxes()[0].Request;
    EXPECT_TRUE(box.Text.contains(junk)) << box.Text.toStdString();
    EXPECT_EQ(box.HelpContext, 0) << "not the internal-error report";
}

TEST_F(GeoPackage_, QuotingKeepsNamesInsideTheirQuotes) {
    // SQL doubles a quote inside quotes of the same kind: single quotes for values, double quotes
    // for names of tables and columns.
    EXPECT_EQ(GeoPackageSys::SqlLiteral("it's"), "'it''s'");
    EXPECT_EQ(GeoPackageSys::SqlIdentifier("a\"b"), "\"a\"\"b\"");
    // A name made to end the statement only names a table that does not exist.
    TGeoPackageImport r;
    r.GpkgFilename = File("main.gpkg");
    // Put between single quotes without doubling, this text would turn the condition into one that
    // holds for every row. Quoted properly it is one long name that matches no table.
    r.TableName = "lines' OR '1'='1";
    GeoPackage::Command(r);
    EXPECT_EQ(r.ObjectsImported, 0);
    EXPECT_EQ(Kmd->nIndex, 0u);
    ASSERT_EQ(BoxTexts().size(), 1);
    // The message shows the name as it was given, not in its doubled form.
    EXPECT_TRUE(BoxTexts()[0].contains("names no geometry column for the table 'lines' OR")) << BoxTexts()[0].toStdString();
}

// Every table read into an empty map: the map takes the grid of the EPSG code
// and its centre, the objects lie where ogrinfo says, within a millimetre.
TEST_F(GeoPackage_, ObjectsAgreeWithOgrinfo) {
    // The seven imports go into one map one after the other, so the first sets the grid and the
    // rest are placed in it. The points read back are then compared with the coordinates ogrinfo
    // prints for the whole file.
    const QString main = File("main.gpkg");
    const QString before = Sha256(main);
    const auto sets = Datasets(main);
    ASSERT_EQ(sets.size(), 7u);
    struct Case { QString table; int objects; uint8_t otp; };
    // Objects are not records: the single record of mark is a multi polygon and becomes three
    // areas, while the one multi point gives none.
    const Case cases[] = {{"points", 2, otPoint}, {"lines", 2, otLine}, {"holes", 1, otArea},
                          {"mark", 3, otArea},    {"mpoints", 0, 0},     {"empty", 0, 0}, {Odd, 1, otLine}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        ZelkTest::ResetBoxes();
        // The map keeps filling up from table to table, so each import is measured by the growth
        // of the index.
        const uint32_t n0 = Kmd->nIndex;
        TGeoPackageImport r = Request(main, *Find(sets, c.table), "objekttyp");
        GeoPackage::Command(r);
        EXPECT_EQ(r.ObjectsImported, c.objects);
        EXPECT_EQ(Kmd->nIndex - n0, uint32_t(c.objects));
        if (c.table == "mpoints") {
            ASSERT_EQ(BoxTexts().size(), 1);
            EXPECT_EQ(BoxTexts()[0], "1 record of table 'mpoints' was left out: its geometry is a multi point, a "
                                     "kind the import cannot bring in (Unknown wkbType: 4 !). The other records were "
                                     "imported.");
        } else {
            EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
        }
    }
    int32_t sweref = 0;
    ASSERT_TRUE(TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(3006, sweref));
    const TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    EXPECT_EQ(cs.GridZone, sweref);
    // 500.2 km and 6,500.3 km both round down to the full kilometre.
    EXPECT_TRUE(cs.IsRealWorldCord);
    // The first table's centre (500,200.125 / 6,500,300.25) to the kilometre.
    EXPECT_EQ(cs.RealWorldOfsX, 500000);
    EXPECT_EQ(cs.RealWorldOfsY, 6500000);

    // ogrinfo's coordinates in its order: ours in the order appended.
    const QString out = RunTool("ogrinfo", {"-al", "-geom=YES", "-q", main});
    std::vector<std::pair<double, double>> theirs;
    for (const QString& line : out.split('\n')) {
        // MULTIPOINT lines match none of these beginnings and drop out, just as the import leaves
        // that table out; otherwise the two counts of points could not agree.
        const QString t = line.trimmed();
        if (!t.startsWith("POINT Z") && !t.startsWith("LINESTRING") && !t.startsWith("POLYGON") &&
            !t.startsWith("MULTIPOLYGON"))
            continue;
        QString nums = t.mid(t.indexOf('('));
        // Without the brackets, rings and parts run together into one list of points separated by
        // commas. Of each point the first two numbers count; heights and measures behind them are
        // ignored.
        nums.remove('(').remove(')');
        for (const QString& p : nums.split(',')) {
            const QStringList v = p.trimmed().split(' ');
            theirs.emplace_back(v[0].toDouble(), v[1].toDouble());
        }
    }
    const auto objs = Objects();
    std::vector<std::pair<double, double>> ours;
    for (const auto& o : objs)
        for (const TPoint& p : o.Points) {
            // The low bits of a stored coordinate carry flags such as the hole flag, so they are
            // masked off before the point is converted to metres.
            const TFPoint rw = Zelk2RealWorld(cs, TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
            ours.emplace_back(rw.x, rw.y);
        }
    // Equal counts matter because the search below just asks whether each point of ours has a
    // twin; a point missing on our side would go unnoticed there.
    ASSERT_EQ(ours.size(), theirs.size());
    // Each of ours has its twin among theirs (the tables' order is the file's).
    for (const auto& [x, y] : ours) {
        bool found = false;
        for (const auto& [tx, ty] : theirs)
            found = found || (std::fabs(tx - x) <= 0.001 && std::fabs(ty - y) <= 0.001);
        EXPECT_TRUE(found) << x << " " << y;
    }
    // The hole's first point carries the hole flag; heights come from the first z.
    int holes = 0, heights = 0;
    for (const auto& o : objs) {
        // The flag sits in the y value of a point. One hole in the whole file means exactly one
        // flagged point, not a flag on each point of the ring.
        for (size_t i = 0; i < o.Points.size(); ++i)
            holes += (o.Points[i].y & HoleFlag) ? 1 : 0;
        if (o.Otp == otPoint && std::fabs(o.HeightM - 123.5) < 0.01)
            ++heights;
        if (o.Otp == otArea && std::fabs(o.HeightM - 20) < 0.01)
            ++heights;
        // Without a cross-reference table the objects come in with no symbol, which is -1.
        EXPECT_EQ(o.Sym, -1);
    }
    EXPECT_EQ(holes, 1);
    EXPECT_EQ(heights, 2);
    EXPECT_EQ(LayerName(objs[0].Layer), "x");
    EXPECT_EQ(Sha256(main), before);
}

// The same two tables are read from files in three systems into one target grid and must land on
// the same points. The untouched system allows 1 mm, the two reprojected ones 5 cm.
TEST_F(GeoPackage_, OtherSystemsComeInThroughTheProgramsConversions) {
    // ogr2ogr reprojected the tables points and lines of main.gpkg: each comes
    // into a map in SWEREF 99 TM where main's own coordinates lie.
    int32_t sweref = 0;
    ASSERT_TRUE(TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(3006, sweref));
    struct Case { const char* file; double tolerance; };
    const Case cases[] = {{"crs-3006.gpkg", 0.001}, {"crs-4326.gpkg", 0.05}, {"crs-25832.gpkg", 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ZelkTest::ResetBoxes();
        // Object numbers start at 1, and nIndex is the last of them. Clearing the map makes the
        // points read back below belong to the present file alone.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        // The grid is set again in each round, so no case depends on what the import before it did
        // to the map.
        cs.GridZone = sweref;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6500000;
        cs.SaveDataInParameterStrings();
        const auto sets = Datasets(File(c.file));
        ASSERT_EQ(sets.size(), 2u);
        std::vector<std::pair<double, double>> ours;
        for (const char* table : {"points", "lines"}) {
            const TGeoPackageDataset* d = Find(sets, QString::fromLatin1(table));
            ASSERT_NE(d, nullptr);
            // As the dialog asks: WGS 84 has no grid row, and is placed all the same.
            TGeoPackageImport r = Request(File(c.file), *d);
            // EPSG:4326 is geographic and has no zone. Zone 0 is passed in its place, and the
            // import must still place the objects by the SrsId in the request.
            if (!CooSys::GetGridZoneFromEpsgCode(d->SrsId, r.GridZone))
                r.GridZone = 0;
            EXPECT_TRUE(GeoPackage::Command(r));
            EXPECT_EQ(r.ObjectsImported, 2);
        }
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
        for (const auto& o : Objects())
            for (const TPoint& p : o.Points) {
                const TFPoint rw = Zelk2RealWorld(cs, TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
                ours.emplace_back(rw.x, rw.y);
            }
        // Compared by position, so the order counts: the two points first, then the vertices of
        // the two lines, as the tables are imported above.
        const std::vector<std::pair<double, double>> main = {
            {500100.25, 6500200.5}, {500300, 6500400}, {500000, 6500000}, {500500.5, 6500250.25},
            {501000, 6500000},      {500000, 6500500}, {500000.5, 6500500.5}};
        ASSERT_EQ(ours.size(), main.size());
        // The map keeps 0.01 mm at 1:1000: 1 cm on the ground.
        for (size_t i = 0; i < main.size(); ++i) {
            // Half of the 1 cm step is added for rounding: a stored coordinate can lie up to 5 mm
            // from the exact one.
            EXPECT_NEAR(ours[i].first, main[i].first, c.tolerance + 0.005) << i;
            EXPECT_NEAR(ours[i].second, main[i].second, c.tolerance + 0.005) << i;
        }
    }
    // A system the program does not know is said before anything is placed.
    ZelkTest::ResetBoxes();
    // Taken before the import, to show that the refusal comes before any object is added and not
    // after some.
    const uint32_t n0 = Kmd->nIndex;
    const auto sets = Datasets(File("crs-9999.gpkg"));
    ASSERT_EQ(sets.size(), 1u);
    TGeoPackageImport r = Request(File("crs-9999.gpkg"), sets[0]);
    EXPECT_FALSE(CooSys::GetGridZoneFromEpsgCode(sets[0].SrsId, r.GridZone));
    // The command fails with it: a script's run ends in its error.
    EXPECT_FALSE(GeoPackage::Command(r));
    // The result, the counter, the map and the message are checked separately, as a failed import
    // could still leave traces in one of them.
    EXPECT_EQ(r.ObjectsImported, 0);
    EXPECT_EQ(Kmd->nIndex, n0);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains("crs-9999.gpkg")) << BoxTexts()[0].toStdString();
    EXPECT_TRUE(BoxTexts()[0].contains("coordinate system")) << BoxTexts()[0].toStdString();
}

// Eleven damaged versions of main.gpkg are each listed and then imported from: an empty file, one
// of zeros, and cuts at each tenth from 1/10 to 9/10. Any of them may bring in objects, but none
// may end without either objects or a message.
TEST_F(GeoPackage_, EveryDamagedFileEndsInObjectsOrInAMessage) {
    QFile f(File("main.gpkg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    // Copied out of the temporary listing, which lives until the end of this statement. Keeping
    // the pointer from Find would leave it dangling.
    const TGeoPackageDataset lines = *Find(Datasets(File("main.gpkg")), "lines");
    struct Case { std::string what; QByteArray bytes; };
    std::vector<Case> cases = {{"empty", QByteArray()}, {"zeros", QByteArray(whole.size(), '\0')}};
    for (int tenth = 1; tenth < 10; ++tenth)
        cases.push_back({"cut at " + std::to_string(tenth) + "/10", whole.left(whole.size() * tenth / 10)});
    const QString damaged = QDir(Fixtures->path()).filePath("damaged.gpkg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        // All cases use the same path, so the file of the round before is removed first.
        QFile::remove(damaged);
        WriteBytes(damaged, c.bytes);
        const uint32_t n0 = Kmd->nIndex;
        // The listing says what it cannot read; the import of a table it once listed too.
        Datasets(damaged);
        const int listed = int(BoxTexts().size());
        // Built from the listing of the undamaged file, so the import is tried even when the
        // damaged one lists no tables at all.
        TGeoPackageImport r = Request(damaged, lines);
        GeoPackage::Command(r);
        const QStringList boxes = BoxTexts();
        // Boxes from the listing do not count here: without new objects, the import must add a
        // message of its own.
        EXPECT_TRUE(Kmd->nIndex > n0 || boxes.size() > listed) << boxes.join('\n').toStdString();
        // Messages are meant for the user and may not contain unit names, column names or C++
        // scopes.
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains("GeoPackage.") || b.contains("GeoPackageSys") || b.contains("column_name") || b.contains("::")) << b.toStdString();
    }
    QFile::remove(damaged);
}

// Takes the same lines through the Shapefile import, first checking that Prepare recognises the
// system from the .prj file and then that the objects land where the GeoPackage ones do.
TEST_F(GeoPackage_, ShapefilesOfOtherSystemsComeInWhereOgrPutsThem) {
    // The lines of main.gpkg as Shapefiles by ogr2ogr, into a map in SWEREF 99 TM,
    // each in the system its .prj names.
    int32_t sweref = 0, utm32 = 0;
    ASSERT_TRUE(TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(3006, sweref));
    ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(25832, utm32));
    struct Case { const char* folder; int32_t system; double tolerance; };
    // -1 is the value expected for the geographic system, which has no grid zone; the other two
    // cases give the zone.
    const Case cases[] = {{"shp-3006", sweref, 0.001}, {"shp-4326", -1, 0.05}, {"shp-25832", utm32, 0.05}};
    const std::vector<std::pair<double, double>> main = {
        {500000, 6500000}, {500500.5, 6500250.25}, {501000, 6500000}, {500000, 6500500}, {500000.5, 6500500.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ZelkTest::ResetBoxes();
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.GridZone = sweref;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6500000;
        cs.SaveDataInParameterStrings();
        // The system the dialog proposes: that of the .prj ogr2ogr wrote.
        const QString shp = QDir(Fixtures->filePath(c.folder)).filePath("lines.shp");
        ImpShape::TPrepared prepared;
        ASSERT_TRUE(ImpShape::Prepare(shp, *Kmd, prepared));
        if (c.system == -1) {
            EXPECT_EQ(prepared.ShapeCoordinateSystem, -1);
        } else {
            // Zones are compared through their EPSG codes, so two different zone numbers for the
            // same system would count as equal.
            int32_t epsg = 0, expected = 0;
            EXPECT_TRUE(CooSys::GetGridEpsgCode(prepared.ShapeCoordinateSystem, epsg));
            EXPECT_TRUE(CooSys::GetGridEpsgCode(c.system, expected));
            EXPECT_EQ(epsg, expected);
        }
        ImpShape::TSettings s;
        // The proposal of Prepare is passed on unchanged, as a user would do who accepts it.
        s.ShapeCoordinateSystem = prepared.ShapeCoordinateSystem;
        const ImpShape::TFileResult r = ImpShape::ImportShapeMap(shp, *Kmd, s);
        EXPECT_EQ(r.Imported, 2);
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
        std::vector<std::pair<double, double>> ours;
        for (const auto& o : Objects())
            for (const TPoint& p : o.Points) {
                const TFPoint rw = Zelk2RealWorld(cs, TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
                ours.emplace_back(rw.x, rw.y);
            }
        ASSERT_EQ(ours.size(), main.size());
        // Point by point in order, so a line that came in reversed or out of turn fails as well.
        for (size_t i = 0; i < main.size(); ++i) {
            EXPECT_NEAR(ours[i].first, main[i].first, c.tolerance + 0.005) << i;
            EXPECT_NEAR(ours[i].second, main[i].second, c.tolerance + 0.005) << i;
        }
    }
}

// Both centres lie exactly on half a kilometre: (2,599,000 + 2,602,000) / 2 = 2,600,500 and
// (1,199,000 + 1,202,000) / 2 = 1,200,500. Halves go to the even kilometre, giving 2600 and 1200;
// rounding halves up would give 2601 and 1201.
TEST_F(GeoPackage_, TheCentreGoesToTheKilometreHalvesToEven) {
    TGeoPackageImport r;
    r.GpkgFilename = File("swiss.gpkg");
    r.TableName = "swiss";
    // System and extent are written by hand instead of taken from the listing, because the test
    // needs a centre exactly on the half.
    r.SrsId = 2056;
    r.EastingMin = 2599000, r.EastingMax = 2602000;      // 2,600.5 km
    r.NorthingMin = 1199000, r.NorthingMax = 1202000;    // 1,200.5 km
    GeoPackage::Command(r);
    EXPECT_EQ(r.ObjectsImported, 1);
    int32_t swiss = 0;
    ASSERT_TRUE(TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(2056, swiss));
    EXPECT_EQ(Kmd->ScaleCs->GridZone, swiss);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsX, 2600000);
    EXPECT_EQ(Kmd->ScaleCs->RealWorldOfsY, 1200000);
    // A map with objects keeps its grid.
    TGeoPackageImport again = r;
    again.SrsId = 3006;
    // The copied request still carries the count of the first import.
    again.ObjectsImported = 0;
    GeoPackage::Command(again);
    EXPECT_EQ(Kmd->ScaleCs->GridZone, swiss);
}

// The table mixes readable lines with broken blobs. The readable ones must all come in, and the
// six broken ones together produce one message instead of six.
TEST_F(GeoPackage_, HostileBlobsAreSkippedAndReportedOncePerTable) {
    const QString hostile = File("hostile.gpkg");
    const QString before = Sha256(hostile);
    const auto sets = Datasets(hostile);
    ASSERT_EQ(sets.size(), 1u);
    // 2 is the WKB line string, so the table gets a usable type in spite of its broken records.
    EXPECT_EQ(sets[0].Datatype, 2);
    // Clears what the listing may have shown, so that the single box counted below is the
    // import's.
    ZelkTest::ResetBoxes();
    TGeoPackageImport r = Request(hostile, sets[0], "name");
    GeoPackage::Command(r);
    // Envelopes 0, 32, 48, 64 and the big-endian line; the trigger that
    // refuses updates was dropped in the copy.
    EXPECT_EQ(r.ObjectsImported, 5);
    EXPECT_EQ(GeoPackage::LastSkipped().BadBlobs, 6);
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(BoxTexts()[0].contains("6 invalid geometry records in table 'bad'")) << BoxTexts()[0].toStdString();
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 5u);
    for (const auto& o : objs) {
        ASSERT_EQ(o.Points.size(), 2u);
        // The lines have the same width whatever the envelope size or byte order. A wrong offset
        // into the blob or swapped bytes would show as a different distance.
        EXPECT_EQ(o.Points[1].x - o.Points[0].x, objs[0].Points[1].x - objs[0].Points[0].x);
    }
    EXPECT_EQ(LayerName(objs[4].Layer), "bigendian");
    EXPECT_EQ(Sha256(hostile), before);
}

// Records without geometry: nothing comes in, and the box says why.
TEST_F(GeoPackage_, ATableOfNullGeometriesSaysWhyNothingCameIn) {
    const auto sets = Datasets(File("nulls.gpkg"));
    ASSERT_EQ(sets.size(), 1u);
    ZelkTest::ResetBoxes();
    // The table is listed even though it has no geometry to take a type from, so the import can be
    // requested and has to explain itself.
    TGeoPackageImport r = Request(File("nulls.gpkg"), sets[0]);
    GeoPackage::Command(r);
    EXPECT_TRUE(Objects().empty());
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(BoxTexts()[0].contains("5 of the 5 records of table 'nulls' have no geometry")
                && BoxTexts()[0].contains("Nothing was imported"))
        << BoxTexts()[0].toStdString();
}

// The bar counts the records read, a step every thousand, against the
// table's record count.
TEST_F(GeoPackage_, TheProgressBarRisesWithTheRecordsRead) {
    const auto sets = Datasets(File("many.gpkg"));
    ASSERT_EQ(sets.size(), 1u);
    TGeoPackageImport r = Request(File("many.gpkg"), sets[0]);
    {
        // The recorder lives just for the block around the command, so it sees the progress of
        // this import alone.
        ZelkTest::TProgressRecorder progress;
        GeoPackage::Command(r);
        EXPECT_EQ(progress.Totals, std::vector<int>{2500});
        // 2,500 records pass two full thousands; the last 500 add no further step.
        EXPECT_EQ(progress.Positions, (std::vector<int>{1000, 2000}));
    }
    EXPECT_EQ(r.ObjectsImported, 2500);
}

TEST_F(GeoPackage_, TheCrossReferenceTableConvertsOnlyThisImport) {
    // The symbol has to exist in the map before the import, as the table's row below refers to it.
    // Its number 211000 is written there with three decimals, as 211.000.
    PBaseSym s = NewSymbolRecord(stAreaSym);
    s->SymNum = 211000;
    Symbols::CheckSymbol(s);
    ASSERT_EQ(Symbols::AppendSymbol(Kmd, s), 211000);
    // An object of the same layer from before stays as it is.
    LMain.Init(-1, otArea, 0, 0);
    // A closed square of 1 mm, or 25,600 units, a side; the first point is repeated at the end to
    // close the area.
    for (TPoint p : {TPoint{0, 0}, TPoint{25600, 0}, TPoint{25600, 25600}, TPoint{0, 0}})
        LMain.AddPoint(p);
    // Put on the layer named Sankmark, the same name the table converts. Going by the layer alone
    // would therefore change this object too.
    ASSERT_TRUE(Kmd->AppendObject(0, int16_t(GetImpLayerNumber("Sankmark", true)), isNormal, true, true));
    const QString crt = Folder.File("se.kmdCrt");
    ASSERT_TRUE(ConvertLayer::SaveRows(crt, {{"Sankmark", "211.000"}}));
    const auto sets = Datasets(File("main.gpkg"));
    // The field objekttyp supplies the layer name of each new object, and that name is what the
    // table's rows are matched with.
    TGeoPackageImport r = Request(File("main.gpkg"), *Find(sets, "mark"), "objekttyp");
    r.CrtFilename = crt;
    GeoPackage::Command(r);
    EXPECT_EQ(r.ObjectsImported, 3);
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 4u);
    // The older object was appended first and so comes first; the three imported areas follow it.
    EXPECT_EQ(objs[0].Sym, -1);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(objs[i].Sym, 211000);
}

// The blob reader on bytes made here: counts beyond the blob never read past it.
TEST(GeoPackageBlob, CountsAreCheckedAgainstTheBytes) {
    // Appends a number low byte first: 1001, or 0x3E9, becomes E9 03 00 00.
    auto le32 = [](QByteArray& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(char(v >> (8 * i) & 0xFF));
    };
    // Builds the header: the letters GP, version 0, a flag byte, four bytes for the system and
    // then the envelope. Bit 0 of the flags means low byte first, and the envelope code starts at
    // bit 1; code 1 takes 32 bytes, 2 and 3 take 48, and 4 takes 64. Code 0 leaves a header of 8
    // bytes.
    auto head = [](int envelope) {
        // The length is given because the text contains a zero byte, where a plain C string would
        // end.
        QByteArray b("GP\0", 3);
        b.append(char(1 | envelope << 1));
        b.append(4 + (envelope == 1 ? 32 : envelope == 4 ? 64 : envelope ? 48 : 0), '\0');
        return b;
    };
    struct Case { const char* what; QByteArray blob; GeoPackageSys::TBlobResult result; size_t parts; };
    QByteArray point = head(0);
    point.append(char(1));
    le32(point, 1001);
    // Three doubles of 8 bytes: x, y and z.
    point.append(24, '\0');
    QByteArray polyEmptyRing = head(0);
    polyEmptyRing.append(char(1));
    le32(polyEmptyRing, 3);
    // One ring, and then a ring of zero points. This is well formed, so the blob counts as read
    // but yields no part.
    le32(polyEmptyRing, 1);
    le32(polyEmptyRing, 0);
    QByteArray multiWrongPart = head(0);
    multiWrongPart.append(char(1));
    le32(multiWrongPart, 6);
    le32(multiWrongPart, 1);
    multiWrongPart.append(char(1));
    // The single member of the multi polygon says it is a line string, which is not allowed there,
    // so the whole blob is refused.
    le32(multiWrongPart, 2);
    le32(multiWrongPart, 0);
    QByteArray badOrder = head(0);
    // WKB knows the byte orders 0 and 1; with 7 the type behind it cannot be interpreted.
    badOrder.append(char(7));
    le32(badOrder, 1);
    QByteArray emptyFlag = head(0);
    // Bit 4 of the flags marks an empty geometry. The blob ends after its header, and the reader
    // must accept that without looking for WKB bytes.
    emptyFlag[3] = char(emptyFlag[3] | 0x10);
    const Case cases[] = {
        {"point z", point, GeoPackageSys::TBlobResult::Read, 1},
        {"polygon with an empty ring", polyEmptyRing, GeoPackageSys::TBlobResult::Read, 0},
        {"multipolygon of a line", multiWrongPart, GeoPackageSys::TBlobResult::Bad, 0},
        {"byte order 7", badOrder, GeoPackageSys::TBlobResult::Bad, 0},
        {"empty geometry flag", emptyFlag, GeoPackageSys::TBlobResult::Read, 0},
        {"point z cut", point.left(point.size() - 1), GeoPackageSys::TBlobResult::Bad, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeoPackageSys::TWkbGeometry g;
        QString detail;
        EXPECT_EQ(GeoPackageSys::ReadGeometryBlob(reinterpret_cast<const uint8_t*>(c.blob.constData()),
                                                  size_t(c.blob.size()), g, detail),
                  c.result);
        // Checked for refused blobs too: a failed read must not leave half-read parts behind.
        EXPECT_EQ(g.Parts.size(), c.parts);
    }
}
