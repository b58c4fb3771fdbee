// GeodataOsmTest.cpp — the worldwide step against a local server: tiles of
// 0.01° with their exact bbox texts, empty answers retried and skipped, an
// unreachable server reported once, Escape after a tile, no server set; the
// extent in grid metres; the corners of the crop taken out of covering areas;
// and the step in the chain. Waits go through the step's hook: no sleeping.
#include <gtest/gtest.h>

#include <map>
#include <QTcpServer>
#include <QUrlQuery>

#include "coords/CooTransformation.h"
#include "coords/GpsOffset.h"
#include "document/Act.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "exchange/GeodataFixture.h"
#include "exchange/GeodataOsm.h"
#include "languages/Strings.h"
#include "symbols/CrtFile.h"
#include "terrain/Dem.h"
#include "terrain/DemGoogleApi.h"

using namespace GeodataTest;
using namespace GeodataProcessingData;

namespace {

// The map's origin, 500,000 / 6,000,000 in UTM 32N, lies near 9° E 54.14° N.
constexpr double Lon0 = 9.0, Lat0 = 54.14;

// Everything the step reads from process-wide state (settings, hooks, the symbol table, undo, Act)
// is saved in SetUp, replaced for the test and put back in TearDown. A test builds its rectangle
// with Settings, calls Run, and then judges the step by three records: the requests the server
// saw, the pauses in Waits and the lines in Status.
class GeodataOsm_ : public TGeodataFixture {
protected:
    void SetUp() override
    {
        TGeodataFixture::SetUp();
        SavedOsm = GeodataOsm::Settings();
        SavedWait = GeodataOsm::WaitHook;
        SavedOffset = GpsOffset::CommandHook;
        SavedAsk = CrtFile::AskSaveCrtFileName();
        SavedTable = CrtFile::CrtTable;
        SavedUndo = Undo::UndoEnabled;
        SavedAct = Act;
        // All saves stand above this point. A replacement moved ahead of its save would make
        // TearDown restore the test's value and carry it into the next test.
        GeodataOsm::Settings().ApiServer = Url("");
        GeodataOsm::WaitHook = [this](int32_t ms) { Waits.push_back(ms); };
        GpsOffset::CommandHook = [] {};
        // Answers yes and leaves the file name as it was passed in, so a run never stops at a
        // question.
        CrtFile::AskSaveCrtFileName() = [](QString&) { return true; };
        CrtFile::CrtTable.clear();
        Undo::UndoEnabled = true;
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        Act = Ring.get();
        // A fatal failure here makes gtest skip the test body but still run TearDown, which is why
        // the values TearDown restores are already saved by now.
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
        // Every tile answers one bench at its centre.
        Server.Handler = [this](const ZelkTest::TFakeRequest& r) {
            // Read anew at each request, so a handler wrapped round this one can switch between
            // empty and filled answers within a single run.
            if (Empty)
                return ZelkTest::TFakeResponse::Ok({});
            // Takes everything after the first equals sign. "bbox=9.0000,54.1400,9.0100,54.1500"
            // gives four numbers in the order west, south, east, north, and the bench then lands
            // at 9.005, 54.145.
            const QString box = QUrl(QString::fromLatin1(r.Target)).query().section('=', 1);
            const QStringList v = box.split(',');
            const double lon = (v.value(0).toDouble() + v.value(2).toDouble()) / 2;
            const double lat = (v.value(1).toDouble() + v.value(3).toDouble()) / 2;
            // Counts on across all tiles, so no two benches share an id.
            ++NodeId;
            return ZelkTest::TFakeResponse::Ok(
                QStringLiteral("<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n"
                               " <node id=\"%1\" lat=\"%2\" lon=\"%3\"><tag k=\"amenity\" v=\"bench\"/></node>\n"
                               "</osm>\n")
                    .arg(NodeId)
                    .arg(lat, 0, 'f', 7)
                    .arg(lon, 0, 'f', 7)
                    .toUtf8());
        };
    }
    void TearDown() override
    {
        // Deselecting and removing the undo file come while Act still points to Ring; only
        // afterwards does Act go back to its former target. Ring itself is freed later, with the
        // fixture.
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = SavedAct;
        Undo::UndoEnabled = SavedUndo;
        CrtFile::CrtTable = SavedTable;
        CrtFile::AskSaveCrtFileName() = SavedAsk;
        GpsOffset::CommandHook = SavedOffset;
        GeodataOsm::WaitHook = SavedWait;
        GeodataOsm::Settings() = SavedOsm;
        // Checked after every test of this fixture, so runs that skip, fail or are stopped must
        // remove their tile folder just like complete ones.
        EXPECT_TRUE(QDir(Platform::TempFolder()).entryList({QStringLiteral("_OsmTiles*")}, QDir::Dirs).isEmpty());
        TGeodataFixture::TearDown();
    }

    // Width and height are in degrees, measured from the south-west corner at Lon0, Lat0. Init
    // comes first so that the fields set below are not overwritten by its defaults.
    TNewMapSettings Settings(double width, double height)
    {
        TNewMapSettings s;
        s.Init();
        s.MapType = nmWorldIsom2017;
        s.OSM_ImportOsmData = true;
        s.LowerLeftWgs = {Lon0, Lat0};
        s.UpperRightWgs = {Lon0 + width, Lat0 + height};
        return s;
    }
    void Run(TNewMapSettings& s)
    {
        // The mark must be taken before the import, because ReportsWith counts from here. Import
        // is called directly, outside the chain, so reports of earlier runs are still in the list.
        FirstReport = RunReports().size();
        GeodataOsm::Import(s.UpperRightWgs, s.LowerLeftWgs, s);
    }
    QStringList Targets() const
    {
        QStringList t;
        for (const auto& r : Server.Requests)
            t << QString::fromLatin1(r.Target);
        return t;
    }
    // Index entries are numbered from 1 to nIndex inclusive. Deleted objects keep their entry, so
    // nIndex alone would count too many.
    int LiveObjects() const
    {
        int n = 0;
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            if (const TObjectIndex* e = Kmd->Entry(l); e && e->IsLive())
                ++n;
        return n;
    }
    int ReportsWith(const QString& text) const
    {
        // The list is the chain's: only a chain run empties it.
        int n = 0;
        // The smaller of mark and size keeps the start inside the list if it has become shorter
        // than the mark. Each report adds at most one, however often the text occurs in it.
        for (qsizetype k = std::min(FirstReport, RunReports().size()); k < RunReports().size(); ++k)
            n += RunReports()[k].contains(text);
        return n;
    }
    // Recomputes the lower left corner independently and checks that the extent encloses the
    // corners in whole metres. A failed ASSERT leaves only this helper, not the calling test.
    void ExpectExtentOf(const TNewMapSettings& s)
    {
        TCooTransformation t;
        double e = 0, n = 0, z = 0;
        // Latitude goes in first, whereas the Wgs points keep longitude in x and latitude in y,
        // hence y before x.
        ASSERT_TRUE(t.CalculateCoo(s.LowerLeftWgs.y, s.LowerLeftWgs.x, 0, e, n, z, 2032, false));
        EXPECT_DOUBLE_EQ(s.LowerLeftMeter.x, e);
        EXPECT_DOUBLE_EQ(s.LowerLeftMeter.y, n);
        // Both left corners are compared, since a line of constant longitude need not have a
        // constant easting in the grid. Minimums are rounded down and maximums up, so the extent
        // never cuts into the rectangle.
        EXPECT_EQ(s.EastingMin, int32_t(std::floor(std::min(s.LowerLeftMeter.x, s.UpperLeftMeter.x))));
        EXPECT_EQ(s.NorthingMax, int32_t(std::ceil(std::max(s.UpperLeftMeter.y, s.UpperRightMeter.y))));
        // The smallest rectangle used is 0.01° each way, about 650 m by 1,110 m at this latitude,
        // so 500 m holds for every caller and still catches swapped or collapsed sides.
        EXPECT_GT(s.EastingMax, s.EastingMin + 500);
        EXPECT_GT(s.NorthingMax, s.NorthingMin + 500);
    }
    // A free port: a server that listened there is gone.
    static quint16 ClosedPort()
    {
        QTcpServer probe;
        // Port 0 lets the system choose a free one. It has to be read before close, because a
        // QTcpServer that is not listening reports port 0.
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

    bool Empty = false;
    int NodeId = 0;
    qsizetype FirstReport = 0;
    std::vector<int32_t> Waits;

private:
    GeodataOsm::TOsmApiSettings SavedOsm;
    std::function<void(int32_t)> SavedWait;
    std::function<void()> SavedOffset;
    CrtFile::TAskFileName SavedAsk;
    std::vector<CrtFile::TCrt> SavedTable;
    bool SavedUndo = true;
    // Owns the object Act points to during a test.
    std::unique_ptr<TAct> Ring;
    TAct* SavedAct = nullptr;
};

TEST_F(GeodataOsm_, TilesAndBboxTexts) {
    // Steps are rounded up, so 0.025 needs 3, and a span that is zero or reversed gives 0. The
    // cases from 9.0 to 9.03 and 54.14 to 54.16 guard against binary rounding: their differences
    // need not be exactly 0.03 and 0.02, and a tiny excess must not add a tile.
    struct Case { double lo, hi; int32_t steps; };
    const Case cases[] = {{0, 0.025, 3}, {0, 0.015, 2}, {9.0, 9.03, 3}, {54.14, 54.16, 2}, {0, 0.01, 1},
                          {0, 0.0001, 1}, {1, 1, 0}, {2, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GeodataOsm::TileSteps(c.lo, c.hi), c.steps) << c.lo << " " << c.hi;
    // Four decimals, rounded rather than cut: 9.00006 becomes 9.0001 and -12.34564 becomes
    // -12.3456. Trailing zeros stay, as the requests are compared as text.
    EXPECT_EQ(GeodataOsm::BboxText(-0.5, 54.14, 9.00006, -12.34564), "-0.5000,54.1400,9.0001,-12.3456");
}

TEST_F(GeodataOsm_, SixTilesWithTheirBoxesEachImportedInWizardMode) {
    TNewMapSettings s = Settings(0.025, 0.015);
    Run(s);
    const QString p = QStringLiteral("/api/0.6/map?bbox=");
    // Three columns by two rows, each column from south to north before the next one east. Tiles
    // are always whole, so the last reaches 9.03 and 54.16 although only 9.025 and 54.155 were
    // asked for.
    EXPECT_EQ(Targets(), (QStringList{p + "9.0000,54.1400,9.0100,54.1500", p + "9.0000,54.1500,9.0100,54.1600",
                                      p + "9.0100,54.1400,9.0200,54.1500", p + "9.0100,54.1500,9.0200,54.1600",
                                      p + "9.0200,54.1400,9.0300,54.1500", p + "9.0200,54.1500,9.0300,54.1600"}));
    // One bench per answer, so six objects show that each tile was imported once.
    EXPECT_EQ(LiveObjects(), 6);
    EXPECT_TRUE(Status.contains(s_DownloadData + "...|6 / 6"));
    EXPECT_TRUE(Status.contains(s_ImportData + "...|6 / 6"));
    EXPECT_TRUE(Status.contains(s_ImportData + "|" + s_Done));
    // Wizard mode: no undo step, recording back on, a pause after each tile only.
    EXPECT_TRUE(Undo::UndoEnabled);
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_TRUE(Waits.empty());
    ExpectExtentOf(s);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(GeodataOsm_, AnEmptyTileIsTriedTenTimesThenSkipped) {
    // A value different from the retry wait, so that Waits shows which pauses belong to tiles and
    // which to retries.
    Servers().PauseMs = 100;
    Empty = true;
    TNewMapSettings s = Settings(0.01, 0.02);
    // The capture copies the fixture's handler before the assignment replaces it; the wrapper
    // would otherwise call itself. The current request is already in Requests when the handler
    // runs, so requests 1 to 10 are empty and the 11th has data.
    Server.Handler = [this, inner = Server.Handler](const ZelkTest::TFakeRequest& r) {
        // The first tile stays empty, the second has data.
        Empty = Server.Requests.size() <= 10;
        return inner(r);
    };
    Run(s);
    ASSERT_EQ(Server.Requests.size(), 11u);
    for (size_t k = 0; k < 10; ++k)
        EXPECT_EQ(Server.Requests[k].Target, Server.Requests[0].Target);
    EXPECT_EQ(LiveObjects(), 1);
    // Second attempt at once, then 5 s before each further one; 100 ms after each tile.
    std::vector<int32_t> expected(8, GeodataOsm::RetryWaitMs);
    // Ten attempts have nine gaps, the first without a wait, which leaves eight retry waits. Of
    // the two entries of 100, one belongs to the skipped tile and one to the imported tile.
    expected.insert(expected.end(), {100, 100});
    EXPECT_EQ(Waits, expected);
    EXPECT_TRUE(Status.contains(s_DownloadData + "...|1 / 2"));
    ExpectExtentOf(s);
}

TEST_F(GeodataOsm_, AnUnreachableServerEndsTheDownloadsWithOneMessage) {
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
    GeodataOsm::Settings().ApiServer = host;
    TNewMapSettings s = Settings(0.03, 0.01);
    Run(s);
    // Counted once without and once with the address: both being 1 means there is a single such
    // message and it names the server.
    EXPECT_EQ(ReportsWith(QStringLiteral("cannot be reached")), 1);
    EXPECT_EQ(ReportsWith(host + QStringLiteral(" cannot be reached")), 1);
    EXPECT_EQ(ReportsWith(QStringLiteral("Geodata\\OsmApiServer")), 1);
    // The first tile's attempts only; the later blocks still run.
    EXPECT_EQ(Waits, std::vector<int32_t>(8, GeodataOsm::RetryWaitMs));
    // One line for each of the ten attempts at the first tile. The rectangle is three tiles wide,
    // so trying the others as well would give 30.
    EXPECT_EQ(ReportsWith(QStringLiteral("GeodataDownload: 127.0.0.1")), 10);
    ExpectExtentOf(s);
}

TEST_F(GeodataOsm_, NoServerSetOrNoDataAskedDownloadsNothing) {
    // An empty setting, a scheme other than http and a path without a host all count as no server.
    // Run moves the report mark each time, so the count of 1 holds for each setting separately.
    for (const QString& server : {QString(), QStringLiteral("ftp://example.org"), QStringLiteral("/api")}) {
        GeodataOsm::Settings().ApiServer = server;
        TNewMapSettings s = Settings(0.02, 0.02);
        Run(s);
        EXPECT_EQ(ReportsWith(QStringLiteral("Geodata\\OsmApiServer")), 1) << server.toStdString();
        ExpectExtentOf(s);
    }
    // With a usable server set again, the missing requests below are due to the switched-off
    // import alone.
    GeodataOsm::Settings().ApiServer = Url("");
    TNewMapSettings s = Settings(0.02, 0.02);
    s.OSM_ImportOsmData = false;
    Run(s);
    EXPECT_TRUE(Server.Requests.empty());
    EXPECT_TRUE(Status.contains(s_ImportData + "|" + s_Done));
    ExpectExtentOf(s);
}

TEST_F(GeodataOsm_, EscapeStopsAfterTheCurrentTile) {
    bool escape = false;
    Hooks().Aborted = [&escape] { return escape; };
    // Replaces the recorder that fills Status, so it has to add the line itself, in the same form.
    // Escape is raised during the second tile, which is still finished: two requests and two
    // objects.
    Hooks().SetStatus = [&](const QString& f, const QString& d) {
        Status << f + '|' + d;
        if (f == s_DownloadData + "..." && d == "2 / 6")
            escape = true;
    };
    TNewMapSettings s = Settings(0.025, 0.015);
    Run(s);
    EXPECT_EQ(Server.Requests.size(), 2u);
    EXPECT_EQ(LiveObjects(), 2);
    ExpectExtentOf(s);
}

TEST_F(GeodataOsm_, TheContourBlockNeedsTheElevationService) {
    // The members copy the globals when the object is created and the destructor writes them back,
    // so they are restored even if an ASSERT leaves the test early.
    struct TRestore {
        QString Key = GoogleApiKey, Endpoint = ElevationApiEndpoint;
        ~TRestore() { GoogleApiKey = Key, ElevationApiEndpoint = Endpoint; }
    } restore;
    GoogleApiKey.clear();
    ElevationApiEndpoint = QStringLiteral("https://elevation.example");
    TNewMapSettings s = Settings(0.01, 0.01);
    s.OSM_ImportOsmData = false;
    s.OSM_CreatingContoursFromGoogleMapsApi = true;
    Run(s);
    // Only the start of the line is compared. The failure has to appear in the status and must not
    // open a message box.
    EXPECT_TRUE(std::any_of(Status.begin(), Status.end(), [](const QString& t) {
        return t.startsWith(s_CreateContourLinesCaption + "|no contour lines");
    }));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(GeodataOsm_, ContoursFromTheElevationServiceAreJoinedLines) {
    if (!ZelkTest::TTestCertificates::Get().Ok)
        GTEST_SKIP() << "openssl could not make the test certificates";
    ZelkTest::TFakeServer elevation(ZelkTest::TTestCertificates::Get().ServerPem,
                                    ZelkTest::TTestCertificates::Get().ServerKeyPem);
    ZelkTest::TTrustTestCa trust;
    // Every row rises 0.5 m a sample to the east, from 100 m.
    elevation.Handler = [](const ZelkTest::TFakeRequest& r) {
        // The number of results follows the samples parameter of the query, so each answer fits
        // the row asked for. Sample 0 is 100.00 m and sample 32 is 116.00 m.
        const int samples = QUrlQuery(QString::fromLatin1(r.Target.mid(r.Target.indexOf('?') + 1)))
                                .queryItemValue(QStringLiteral("samples"))
                                .toInt();
        QByteArray body = "{\n \"results\" : [\n";
        for (int i = 0; i < samples; ++i)
            body += "  {\n   \"elevation\" : " + QByteArray::number(100 + i * 0.5, 'f', 2) + ",\n  },\n";
        return ZelkTest::TFakeResponse::Ok(body + " ],\n \"status\" : \"OK\"\n}\n");
    };
    struct TRestore {
        QString Key = GoogleApiKey, Endpoint = ElevationApiEndpoint;
        ~TRestore() { GoogleApiKey = Key, ElevationApiEndpoint = Endpoint; }
    } restore;
    GoogleApiKey = QStringLiteral("k");
    ElevationApiEndpoint = QString::fromLatin1(elevation.Url(""));
    TNewMapSettings s = Settings(0.01, 0.01);
    s.OSM_ImportOsmData = false;
    s.OSM_CreatingContoursFromGoogleMapsApi = true;
    Run(s);
    ASSERT_FALSE(elevation.Requests.empty());
    ASSERT_TRUE(Kmd->Dem && Kmd->Dem->Loaded);
    // 100 m at the western edge to 116 m: 105, 110 and 115 m, each one joined
    // line; the index height 100 m lies on the edge and makes none.
    std::map<int32_t, int> bySymbol;
    for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
        if (const TObjectIndex* e = Kmd->Entry(l); e && e->IsLive())
            ++bySymbol[e->Sym];
    // The whole map is compared, so an object with any other symbol fails the test as surely as a
    // fourth contour piece.
    EXPECT_EQ(bySymbol, (std::map<int32_t, int>{{101000, 3}}));
    EXPECT_TRUE(Status.contains(s_CreateContourLinesCaption + "|" + s_Done));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Areas through the four corners of the rectangle in any order lose exactly those.
TEST_F(GeodataOsm_, TheCornersOfTheCropLeaveTheAreasThatCoverIt) {
    const LRect r{1000, 2000, 5000, 7000};
    // The corners a, b, c, d run round the rectangle; m1 to m4 lie on its edges without being
    // corners and must survive. HoleFlag in the y of h1 marks where the hole begins.
    const TPoint a{1000, 2000}, b{1000, 7000}, c{5000, 7000}, d{5000, 2000};
    const TPoint m1{3000, 2000}, m2{1000, 4000}, m3{5000, 5000}, m4{3000, 7000};
    const TPoint h1{2000, 3000 | HoleFlag}, h2{4000, 3000}, h3{3000, 5000};
    struct Case {
        uint8_t otp;
        std::vector<TPoint> in, out;
    };
    // In the first case a is both first and last point. With the corners gone, m2 takes over both
    // places, so nine coordinates become five and the ring is still closed. An outline that was
    // open, as in the fourth case, stays open.
    const Case cases[] = {
        {otArea, {a, m2, b, m4, c, m3, d, m1, a}, {m2, m4, m3, m1, m2}},  // closed from its new first point
        {otArea, {m1, d, m3, c, m4, b, m2, a, m1}, {m1, m3, m4, m2, m1}},
        {otArea, {a, m1, d, m3, c, m4, b, m2, a, h1, h2, h3, h1},
         {m1, m3, m4, m2, m1, h1, h2, h3, h1}},                           // the hole stays as it is
        {otArea, {c, a, b, d, m1, m2}, {m1, m2}},
        {otArea, {a, b, c, d, a}, {a, b, c, d, a}},                      // five coordinates
        {otArea, {a, b, c, m1, m2, m3, a}, {a, b, c, m1, m2, m3, a}},    // a corner missing
        {otLine, {a, b, c, d, m1, m2}, {a, b, c, d, m1, m2}},
    };
    std::vector<uint32_t> at;
    for (const Case& k : cases) {
        LMain.Init(symGraphicObject, k.otp, 0, 0);
        for (const TPoint& p : k.in)
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        // The index of each object is kept because the step runs once over all cases and the
        // results are fetched afterwards.
        at.push_back(Kmd->nIndex);
    }
    TNewMapSettings s = Settings(0.01, 0.01);
    s.CroppingRectangle = r;
    GeodataOsm::NextBtnClick(s);
    for (size_t k = 0; k < std::size(cases); ++k) {
        TZelkObject o;
        ASSERT_TRUE(Kmd->GetObject(at[k], o, false));
        // Only the first nItem points belong to the object, so the comparison ends there.
        EXPECT_EQ(std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem), cases[k].out) << k;
    }
    EXPECT_EQ(Waits, std::vector<int32_t>{500});
    EXPECT_TRUE(Status.contains(s_CropMap + "|" + s_Done));
}

TEST_F(GeodataOsm_, TheChainRunsTheStepAndCropsToTheExtent) {
    TNewMapSettings s = Settings(0.01, 0.01);
    s.MapType = nmOsm;
    // The wizard's corners: a 400 m square round the tile's centre.
    TCooTransformation t;
    double e = 0, n = 0, z = 0;
    ASSERT_TRUE(t.CalculateCoo(Lat0 + 0.005, Lon0 + 0.005, 0, e, n, z, 2032, false));
    // The square lies well inside the tile, which is about 650 m by 1,110 m, so the bench at its
    // centre survives the crop.
    s.LowerLeftMeter = {e - 200, n - 200}, s.UpperLeftMeter = {e - 200, n + 200};
    s.LowerRightMeter = {e + 200, n - 200}, s.UpperRightMeter = {e + 200, n + 200};
    Command(s);
    EXPECT_EQ(Targets(), QStringList{"/api/0.6/map?bbox=9.0000,54.1400,9.0100,54.1500"});
    EXPECT_EQ(LiveObjects(), 1);
    EXPECT_TRUE(Status.contains(s_CropMap + "|" + s_Done));
    // Asks only that the pause of the crop is among the waits, not that it is the only one.
    EXPECT_NE(std::find(Waits.begin(), Waits.end(), 500), Waits.end());
    EXPECT_TRUE(Undo::UndoEnabled);
}

}  // namespace
