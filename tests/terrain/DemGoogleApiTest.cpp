// The coarse model from the web elevation service: grid and request
// arithmetic, the reading of sample lines, and whole runs against a loopback
// HTTPS service with a certificate the test makes and trusts.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>
#include <QUrlQuery>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "online/Http.h"
#include "online/support/FakeServer.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemGoogleApi.h"

namespace {

namespace WebDemGA = DemGoogleApi;
using ZelkTest::TFakeRequest;
using ZelkTest::TFakeResponse;
using ZelkTest::TFakeServer;
using ZelkTest::TTestCertificates;

// Checks the web elevation code from its pure helpers up to whole runs. The first three tests call
// GridFor, CheckedEndpoint, RequestUrl and ReadSamples directly, with no network. The WebDem
// fixture then opens a map, points the global endpoint and key at its own server and runs Command,
// while Answer builds each reply from the number of requests received so far. Tests steer Answer
// through DropAt, Refusal and Oversize, and look at the model, the boxes and the captured log.
// Those globals belong to the whole process, so SetUp saves them and TearDown puts them back.
TEST(WebDemGrid, SamplesStepAndNodes)
{
    struct Case {
        int32_t eMin, eMax, nMin, nMax, step;
        int32_t samples, columns, rows, cell;
    };
    // Extents and step are in metres, the cell size in centimetres. A row takes at most 510
    // samples: 10180 / 20 + 1 = 510 just fits, while 10200 / 20 + 1 = 511 does not, so the step
    // widens to 10200 / 509 = 20.04 m, a cell of 2004. The wider step also thins the rows: 20000 /
    // 509 = 39.29 m gives 14 rows over 500 m. A zero step, an empty or reversed extent and a step
    // too coarse for the width all give a grid of zeros.
    for (const Case& c : {Case{0, 1000, 0, 500, 20, 51, 51, 26, 2000}, Case{0, 20000, 0, 500, 20, 510, 510, 14, 3929},
                          Case{0, 10180, 0, 0, 20, 510, 510, 1, 2000}, Case{0, 10200, 0, 0, 20, 510, 510, 1, 2004},
                          Case{0, 1000, 0, 500, 0, 0, 0, 0, 0}, Case{1000, 1000, 0, 500, 20, 0, 0, 0, 0},
                          Case{0, 1000, 500, 0, 20, 0, 0, 0, 0}, Case{0, 1000, 0, 0, 700, 0, 0, 0, 0}}) {
        const WebDemGA::TWebDemGrid g = WebDemGA::GridFor(c.eMin, c.eMax, c.nMin, c.nMax, c.step);
        EXPECT_EQ(std::vector<int32_t>({g.Samples, g.Columns, g.Rows, g.Cellsize100}),
                  std::vector<int32_t>({c.samples, c.columns, c.rows, c.cell}))
            << c.eMax << " " << c.step;
    }
    // Step keeps the full fraction, 39.2927 m, where the cell size is rounded to 3929 cm.
    EXPECT_NEAR(WebDemGA::GridFor(0, 20000, 0, 0, 20).Step, 20000.0 / 509, 1e-12);
}

TEST(WebDemRequest, EndpointAndAddress)
{
    // Blanks around the address and a closing slash are dropped, as the request path is appended
    // straight to the result. Another scheme, a user name, a query or a missing host gives an
    // empty string, which stands for a refusal.
    for (const auto& [given, checked] :
         {std::pair{"https://elevation.test", "https://elevation.test"},
          std::pair{" https://127.0.0.1:4443/ ", "https://127.0.0.1:4443"},
          std::pair{"http://elevation.test", ""}, std::pair{"ftp://elevation.test", ""},
          std::pair{"https://user@elevation.test", ""}, std::pair{"https://elevation.test/?a=1", ""},
          std::pair{"https://", ""}, std::pair{"", ""}})
        EXPECT_EQ(WebDemGA::CheckedEndpoint(QString::fromLatin1(given)), QString::fromLatin1(checked)) << given;
    // Coordinates go out as latitude before longitude with eight decimals, so 7.123456789 is
    // rounded to 7.12345679. The ampersand in the key must be escaped, or the key would end at "k"
    // and the rest would start a new query item.
    EXPECT_EQ(WebDemGA::RequestUrl(QStringLiteral("https://e.test"), 46.5, 7.123456789, -46.25, -7.5, 51, QStringLiteral("k&y")),
              QStringLiteral("https://e.test/maps/api/elevation/json?path=46.50000000,7.12345679|-46.25000000,"
                             "-7.50000000&samples=51&key=k%26y"));
}

TEST(WebDemAnswer, SampleLinesAsWritten)
{
    const QString answer = QStringLiteral("{\n \"results\" : [\n  {\n   \"elevation\" : 5.5,\n"
                                          "   \"location\" : { \"lat\" : 1, \"lng\" : 2 },\n  },\n"
                                          "   \"elevation\" : -3.2,\n"
                                          "   \"elevation\" : high,\n"        // skipped, the column stays
                                          "   \"elevation\": 7,\n"            // not the key as written
                                          "   \"elevation\" : nan,\n"
                                          "   \"elevation\" : 1e300,\n"
                                          "\t\"elevation\" : 1,234.5\n"       // every \",\" goes
                                          "   \"elevation\" : 4000.004,\n"
                                          "   \"elevation\" : 9,\n"           // beyond the row
                                          " ],\n \"status\" : \"OK\"\n}");
    // The places start at 7, a value no line may deliver, so one left unwritten would show.
    uint32_t row[4] = {7, 7, 7, 7};
    EXPECT_EQ(WebDemGA::ReadSamples(answer, row, 4), 4);
    // Metres become centimetres: 5.5 gives 550, 1,234.5 gives 123450 and 4000.004 rounds to
    // 400000. The lines with -3.2, nan and 1e300 take only one place between them, and it holds 0,
    // the value for no height.
    EXPECT_EQ(std::vector<uint32_t>(row, row + 4), std::vector<uint32_t>({550, 0, 123450, 400000}));
    EXPECT_EQ(WebDemGA::ReadSamples(QString(), row, 4), 0);
}

// A georeferenced map in UTM 32N and the service on the loopback.
class WebDem : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Boxes are recorded for the whole process, so those of an earlier test would be counted
        // here.
        ZelkTest::ResetBoxes();
        if (!TTestCertificates::Get().Ok)
            GTEST_SKIP() << "openssl could not make the test certificates";
        SavedKey = GoogleApiKey;
        SavedEndpoint = ElevationApiEndpoint;
        SavedMapIsOpen = MapIsOpen;
        const QString name = Folder.File(QStringLiteral("web.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = true;
        cs.GridZone = 2032;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 5200000;
        Server = std::make_unique<TFakeServer>(TTestCertificates::Get().ServerPem, TTestCertificates::Get().ServerKeyPem);
        Trust = std::make_unique<ZelkTest::TTrustTestCa>();
        // The address can be read only once the server exists, so this follows its construction.
        ElevationApiEndpoint = QString::fromLatin1(Server->Url(""));
        GoogleApiKey = QStringLiteral("s3cr3t-k3y");
        InitHttp();
        // The handler captures this fixture; TearDown destroys the server before the fixture goes.
        Server->Handler = [this](const TFakeRequest& r) { return Answer(r); };
        // From here Qt's messages go to Capture, so that ExpectKeyNowhere can search what the run
        // logged.
        SavedLogHandler = qInstallMessageHandler(&WebDem::Capture);
        Log().clear();
    }
    void TearDown() override
    {
        // TearDown also runs after a skip or a failed assertion in SetUp. No handler was swapped
        // then, and installing the null SavedLogHandler would put Qt's default in place of
        // whatever was active.
        if (Server)
            qInstallMessageHandler(SavedLogHandler);
        GoogleApiKey = SavedKey;
        ElevationApiEndpoint = SavedEndpoint;
        MapIsOpen = SavedMapIsOpen;
        // The abort test leaves this flag set, and it would stop the runs of later tests.
        UserAbort = false;
        Trust.reset();
        Server.reset();
        // The current map is unset first, so that it never points to a released one.
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    // Static because a Qt message handler is a plain function without an object. The list outlives
    // each test, which is why SetUp clears it.
    static QStringList& Log()
    {
        static QStringList lines;
        return lines;
    }
    static void Capture(QtMsgType, const QMessageLogContext&, const QString& text) { Log() << text; }
    // The samples of a request: row number × 1 m + column × 1 cm + 5.5 m.
    TFakeResponse Answer(const TFakeRequest& r)
    {
        // From that row on every connection drops (the client resends a
        // request once on a dropped keep-alive connection).
        if (DropAt >= 0 && int(Server->Requests.size()) >= DropAt + 1) {
            // The request in hand is already counted. With DropAt 3 rows 0 to 2 are answered, the
            // fourth request makes the count 4 and is dropped, and its resend makes it 5 and is
            // dropped too.
            TFakeResponse drop;
            drop.Mode = TFakeResponse::Drop;
            return drop;
        }
        if (!Refusal.isEmpty())
            return TFakeResponse::Ok(Refusal);
        // The blanks alone pass the cap by one byte, before the sample line is reached.
        if (Oversize)
            return TFakeResponse::Ok(QByteArray(int(WebDemGA::MaxAnswerBytes) + 1, ' ') + "\"elevation\" : 1,\n");
        const QUrlQuery q(QString::fromLatin1(r.Target.mid(r.Target.indexOf('?') + 1)));
        const int samples = q.queryItemValue(QStringLiteral("samples")).toInt();
        // Counting from the requests ties the heights to the order of arrival, so a resend would
        // shift the later rows. Clearing Requests starts again at row 0.
        const int row = int(Server->Requests.size()) - 1;
        QByteArray body = "{\n   \"results\" : [\n";
        // The key is written with a blank on both sides of the colon and each height on a line of
        // its own, the form ReadSamples looks for.
        for (int i = 0; i < samples; ++i)
            body += "      {\n         \"elevation\" : " + QByteArray::number(5.5 + row + i * 0.01, 'f', 6) +
                    ",\n         \"location\" : { \"lat\" : 0, \"lng\" : 0 },\n         \"resolution\" : 9.5\n      },\n";
        return TFakeResponse::Ok(body + "   ],\n   \"status\" : \"OK\"\n}\n");
    }
    QString DemFileName() const { return Folder.File(QStringLiteral("web.kmdDem")); }
    // Neither a box nor a log line holds the key.
    void ExpectKeyNowhere()
    {
        for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
            EXPECT_FALSE(b.Request.Text.contains(GoogleApiKey)) << b.Request.Text.toStdString();
        for (const QString& line : Log())
            EXPECT_FALSE(line.contains(GoogleApiKey)) << line.toStdString();
    }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    std::unique_ptr<TFakeServer> Server;
    std::unique_ptr<ZelkTest::TTrustTestCa> Trust;
    QString SavedKey, SavedEndpoint;
    bool SavedMapIsOpen = false;
    QtMessageHandler SavedLogHandler = nullptr;
    // Index of the first row to drop; -1 answers all of them.
    int DropAt = -1;
    QByteArray Refusal;
    bool Oversize = false;
};

TEST_F(WebDem, OneRequestPerRowFromNorthToSouthSavedAndLoaded)
{
    ASSERT_TRUE(WebDemGA::Command(600000, 601000, 5200000, 5200500, 20));
    // One request for each row: 500 m / 20 m + 1 = 26, with 1000 / 20 + 1 = 51 samples in each.
    ASSERT_EQ(Server->Requests.size(), 26u);
    // Starts at the pole, so that the first row passes the test for falling latitudes.
    double lastLat = 90;
    for (const TFakeRequest& r : Server->Requests) {
        EXPECT_EQ(r.Method, "POST");
        EXPECT_EQ(r.Path, "/maps/api/elevation/json");
        const QUrlQuery q(QString::fromLatin1(r.Target.mid(r.Target.indexOf('?') + 1)));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("samples")), QStringLiteral("51"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), GoogleApiKey);
        const QStringList ends = q.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded).split(QLatin1Char('|'));
        ASSERT_EQ(ends.size(), 2);
        const double lat1 = ends[0].section(QLatin1Char(','), 0, 0).toDouble();
        const double lon1 = ends[0].section(QLatin1Char(','), 1, 1).toDouble();
        const double lon2 = ends[1].section(QLatin1Char(','), 1, 1).toDouble();
        EXPECT_EQ(ends[0].section(QLatin1Char(','), 0, 0).section(QLatin1Char('.'), 1).size(), 8);
        EXPECT_LT(lon1, lon2);   // west end first
        EXPECT_LT(lat1, lastLat);
        EXPECT_NEAR(lat1, 46.94, 0.03);
        lastLat = lat1;
    }
    const TDem& dem = *Kmd->Dem;
    ASSERT_TRUE(dem.Loaded);
    EXPECT_EQ(dem.Filename, DemFileName());
    EXPECT_EQ(dem.Header.EastingCount, 51);
    EXPECT_EQ(dem.Header.NorthingCount, 26);
    EXPECT_EQ(dem.Header.Cellsize100, 2000);
    // The header holds centimetres: 600000 m becomes 60000000, and the north edge 5200500 m
    // becomes 520050000.
    EXPECT_EQ(dem.Header.EastingMin100, 60000000);
    EXPECT_EQ(dem.Header.NorthingMax100, 520050000);
    EXPECT_EQ(dem.At(0, 0), 550u);          // 5.5 m, the north-west node
    EXPECT_EQ(dem.At(0, 50), 600u);
    // Row 25, column 3: 5.5 + 25 + 0.03 = 30.53 m. The highest node is the last one, 5.5 + 25 +
    // 0.50 = 31.00 m.
    EXPECT_EQ(dem.At(25, 3), 3053u);
    EXPECT_EQ(dem.Header.HeightMin100, 550);
    EXPECT_EQ(dem.Header.HeightMax100, 3100);
    ExpectKeyNowhere();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(WebDem, FailuresSaveNothingAndLeaveTheModel)
{
    struct Case {
        const char* what;
        int dropAt;
        bool oversize;
        QByteArray refusal;
        QString key, endpoint;
        size_t requests;
        const char* shown;
    };
    // Copies of the working values, since the loop overwrites both globals.
    const QString good = ElevationApiEndpoint;
    const QString key = GoogleApiKey;
    const QString plain = QString(good).replace(QStringLiteral("https:"), QStringLiteral("http:"));
    // The service's own message repeats the key, so a box that showed it unchanged would fail
    // ExpectKeyNowhere.
    const QByteArray refusal = "{\n   \"error_message\" : \"The provided API key s3cr3t-k3y is invalid.\",\n"
                               "   \"results\" : [],\n   \"status\" : \"REQUEST_DENIED\"\n}\n";
    for (const Case& c : {Case{"refused", -1, false, refusal, key, good, 1, "refused the request"},
                          Case{"dropped at row 3", 3, false, {}, key, good, 4, "did not answer (row 4 of 26)"},
                          Case{"answer beyond the cap", -1, true, {}, key, good, 1, "did not answer (row 1 of 26)"},
                          Case{"empty key", -1, false, {}, QString(), good, 0, "Google API key is empty"},
                          Case{"plain HTTP", -1, false, {}, key, plain, 0, "must begin with https://"},
                          Case{"no service", -1, false, {}, key, QString(), 0, "No web elevation service is set"}}) {
        ZelkTest::ResetBoxes();
        Server->Requests.clear();
        DropAt = c.dropAt;
        Oversize = c.oversize;
        Refusal = c.refusal;
        GoogleApiKey = c.key;
        ElevationApiEndpoint = c.endpoint;
        // A marker name: a failed run must leave it, where a finished one would put its own file
        // name there.
        Kmd->Dem->Filename = QStringLiteral("before.kmdDem");
        EXPECT_FALSE(WebDemGA::Command(600000, 601000, 5200000, 5200500, 20)) << c.what;
        // A resend carries the same target as the request it repeats, so the set counts rows, not
        // attempts: four for the drop at row 3, however often the client tried.
        QSet<QByteArray> rows;
        for (const TFakeRequest& r : Server->Requests)
            rows.insert(r.Target);
        EXPECT_EQ(size_t(rows.size()), c.requests) << c.what;
        EXPECT_FALSE(QFileInfo::exists(DemFileName())) << c.what;
        EXPECT_EQ(Kmd->Dem->Filename, QStringLiteral("before.kmdDem")) << c.what;
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u) << c.what;
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QString::fromLatin1(c.shown)))
            << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        // The key comes back before the search, because every text contains an empty string and
        // the case with the empty key would fail on its own box.
        GoogleApiKey = key;
        ExpectKeyNowhere();
    }
}

TEST_F(WebDem, TheAbortFlagEndsTheRunBetweenRows)
{
    // Set before the start, so the run must look at the flag before its first row and send
    // nothing.
    UserAbort = true;
    EXPECT_FALSE(WebDemGA::Command(600000, 601000, 5200000, 5200500, 20));
    EXPECT_TRUE(Server->Requests.empty());
    EXPECT_FALSE(QFileInfo::exists(DemFileName()));
}

}  // namespace
