/*
 * Drives the WMS map functions from query building to the finished background map, against a
 * loopback server that paints ground position into pixels. A test adjusts the server and the view,
 * calls WmsMap, then checks the recorded requests, the image with its world file, and the map's
 * record. The fixture's view of 1000 × 700 m in a 100 × 70 pixel window makes a pixel 10 m, which
 * explains the 10 m steps and 5 m offsets in the checks. The HTTP client, proxy variables, work
 * area, log name and rules are process-wide, so TearDown restores them.
 */
#include "background/WmsMap.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QTextStream>

#include "BackgroundMapFixture.h"
#include "WmsLoopServer.h"
#include "background/WmsWmts.h"
#include "coords/CooSys.h"
#include "online/Http.h"
#include "platform/PlatformFolders.h"

using namespace ZelkTest;

namespace {

// A georeferenced map with a view of 1000 × 700 m, a 100 × 70 pixel window
// and one WMS server on the loopback interface.
class WmsMapTest : public BgTest::TBackgroundMapTest {
protected:
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        SavedClient = std::move(HttpDlg);
        HttpDlg = std::make_unique<THttpClient>();
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy"}) {
            SavedEnv.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        SavedWorkArea = ActiveWorkAreaHook;
        // The window size is fixed here, so the expected WIDTH and HEIGHT do not depend on the
        // screen.
        ActiveWorkAreaHook = [] { return QSize(100, 70); };
        SavedLog = WmsWmts.LogFilename;
        WmsWmts.LogFilename = Folder.File("wms_log.txt");
        SavedRules = WmsMap::Rules();
        Kmd = MakeMap("maps/map.kmd");
        ASSERT_NE(Kmd, nullptr);
        SetGrid(32632);
        if (!Kmd->View) Kmd->View = std::make_unique<TView>(Kmd);
        Kmd->View->DrawingAreaRealWorld = LRect{500000, 5200000, 501000, 5200700};
        // Answer is looked up at the time of the request, so a test can change it between calls,
        // and setting it to nullptr brings the ground image back.
        Server.Handler = [this](const QString& path) {
            TLoopAnswer a;
            if (Answer) return Answer(path);
            a.Body = GetMapImage(path);
            return a;
        };
        auto s = std::make_unique<TWmsServer>(ServerName, Server.Base() + "/wms?", "", "1.3.0", "", "", "", "", stWMS);
        s->SrsList = {QStringLiteral("EPSG:4326"), QStringLiteral("EPSG:32632")};
        // Index 1 picks EPSG:32632, the system SetGrid gave the map; the entry at index 0 would be
        // the wrong one.
        s->SrsIndex = 1;
        TWmsLayer layer;
        layer.name = QStringLiteral("roads");
        layer.boundingBox = TIntRect{400000, 5100000, 600000, 5300000};
        s->LayerList.push_back(layer);
        WmsWmts.ServiceList.push_back(std::move(s));
        WmsWmts.ActServer = WmsWmts.ServiceList.back().get();
    }
    void TearDown() override {
        // The path is copied before the server that holds it is destroyed.
        const QString temp = WmsWmts.ActServer ? WmsWmts.ActServer->TemporaryFolder : QString();
        // Removal is recursive, so it is done only for a non-empty path that begins with the
        // platform's temporary folder.
        if (!temp.isEmpty() && temp.startsWith(Platform::TempFolder())) QDir(temp).removeRecursively();
        WmsWmts.ActServer = nullptr;
        WmsWmts.ServiceList.clear();
        WmsWmts.LogFilename = SavedLog;
        WmsMap::Rules() = SavedRules;
        ActiveWorkAreaHook = SavedWorkArea;
        HttpDlg = std::move(SavedClient);
        for (const auto& [name, value] : SavedEnv)
            if (!value.isNull()) qputenv(name.constData(), value);
        TBackgroundMapTest::TearDown();
    }

    // A failed assertion in here marks the test as failed but returns from this function alone, so
    // the caller goes on.
    void SetGrid(int32_t epsg) {
        int32_t key = 0;
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(epsg, key));
        Kmd->ScaleCs->GridZone = key;
        Kmd->ScaleCs->IsRealWorldCord = true;
        // An offset already set: the world files place the images unasked.
        Kmd->ScaleCs->RealWorldOfsX = 500000;
        Kmd->ScaleCs->RealWorldOfsY = 5200000;
    }
    TWmsServer& S() { return *WmsWmts.ActServer; }
    // Compared without case, because requests from other programs, such as GDAL's own client, are
    // counted here too.
    std::vector<QString> GetMaps() const {
        std::vector<QString> out;
        for (const QString& r : Server.Requests)
            if (r.contains("REQUEST=GetMap", Qt::CaseInsensitive)) out.push_back(r);
        return out;
    }
    // Without a question mark indexOf() gives -1, and mid(0) returns the whole path.
    static QString Query(const QString& path) { return path.mid(path.indexOf(u'?') + 1); }
    // Gives the lines of the .pgw beside the image, or an empty list when there is none; the
    // caller's check for six lines then fails.
    static QStringList WorldFile(const QString& image) {
        QFile f(QFileInfo(image).path() + u'/' + QFileInfo(image).completeBaseName() + ".pgw");
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        for (const QString& l : QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) lines << l.trimmed();
        return lines;
    }
    // Every sampled pixel of the image, placed by its world file, has the
    // colour of the ground there.
    static void ExpectPlacedByWorldFile(const QString& image) {
        const QStringList w = WorldFile(image);
        ASSERT_EQ(w.size(), 6) << image.toStdString();
        // World file order is pixel width, two rotation terms (not read here), pixel height,
        // negative as rows run south, then the easting and northing of the centre of the
        // upper-left pixel.
        const double A = w[0].toDouble(), E = w[3].toDouble(), C = w[4].toDouble(), F = w[5].toDouble();
        QImage img(image);
        ASSERT_FALSE(img.isNull());
        // For a 100 × 70 image the steps give 10 × 10 samples. With A = 10, E = -10, C = 500005
        // and F = 5200695, pixel (11, 7) lies at 500115, 5200625, which is red 91, green 126, blue
        // 7.
        for (int j = 0; j < img.height(); j += 7)
            for (int i = 0; i < img.width(); i += 11) {
                const double e = C + i * A, n = F + j * E;
                ASSERT_EQ(img.pixel(i, j) & 0xFFFFFF, GroundColour(e, n) & 0xFFFFFF) << i << "," << j;
            }
    }

    TKmd* Kmd = nullptr;
    TMapLoopServer Server;
    TMapLoopServer::THandler Answer;
    const QString ServerName = QStringLiteral("Loop WMS test");

private:
    std::unique_ptr<THttpClient> SavedClient;
    std::vector<std::pair<QByteArray, QByteArray>> SavedEnv;
    std::function<QSize()> SavedWorkArea;
    QString SavedLog;
    WmsMap::TRequestRules SavedRules;
};

TEST_F(WmsMapTest, GetMapQueryIsBuiltInOrderWithTheSeparatorAndAxes) {
    TWmsServer& s = S();
    s.LayerList[0].name = QStringLiteral("a+b");
    s.SrsString = QStringLiteral("CRS");
    struct Case {
        const char* base;
        const char* version;
        bool northingFirst;
        const char* expected;
    } cases[] = {
        {"http://h/wms?", "1.3.0", false,
         "http://h/wms?SERVICE=WMS&REQUEST=GetMap&VERSION=1.3.0&LAYERS=a%20b&STYLES=&CRS=EPSG:21781&FORMAT=image/png"
         "&BBOX=0,0,1000,1000&WIDTH=800&HEIGHT=600"},
        {"http://h/cgi?map=x", "1.3.0", false,
         "http://h/cgi?map=x&SERVICE=WMS&REQUEST=GetMap&VERSION=1.3.0&LAYERS=a%20b&STYLES=&CRS=EPSG:21781"
         "&FORMAT=image/png&BBOX=0,0,1000,1000&WIDTH=800&HEIGHT=600"},
        {"http://h/wms?", "1.3.0", true,
         "http://h/wms?SERVICE=WMS&REQUEST=GetMap&VERSION=1.3.0&LAYERS=a%20b&STYLES=&CRS=EPSG:21781&FORMAT=image/png"
         "&BBOX=0,0,1000,1000&WIDTH=800&HEIGHT=600"},
    };
    // The separator depends on the base: after "wms?" SERVICE follows directly, after "cgi?map=x"
    // an & comes first. The box 0,0,1000,1000 reads the same in both axis orders, so the order is
    // tested further down.
    for (const Case& c : cases) {
        s.url = QString::fromLatin1(c.base);
        s.version = QString::fromLatin1(c.version);
        EXPECT_EQ(WmsMap::BuildGetMapUrl(s, 0, 800, 600, "", "EPSG:21781", ".png",
                                         WmsMap::OrderBBoxAxes(s, TIntRect{0, 0, 1000, 1000}, c.northingFirst)),
                  QString::fromLatin1(c.expected));
    }
    // Axes: northing first for such grids, unless the server speaks 1.1.1.
    const TIntRect b{10, 20, 30, 40};
    s.version = "1.3.0";
    const TIntRect swapped = WmsMap::OrderBBoxAxes(s, b, true);
    EXPECT_EQ((std::vector<int>{swapped.x1, swapped.y1, swapped.x2, swapped.y2}), (std::vector<int>{20, 10, 40, 30}));
    s.version = "1.1.1";
    const TIntRect kept = WmsMap::OrderBBoxAxes(s, b, true);
    EXPECT_EQ((std::vector<int>{kept.x1, kept.y1, kept.x2, kept.y2}), (std::vector<int>{10, 20, 30, 40}));
    // The GetMap address of the capabilities goes first, unless rule 2 names it.
    s.getMapBaseUrl = "http://other/map?";
    EXPECT_TRUE(WmsMap::BuildGetMapUrl(s, 0, 1, 1, "", "x", ".png", b).startsWith("http://other/map?SERVICE=WMS"));
    WmsMap::Rules().DirectGetMapUrl = "http://other/map?";
    EXPECT_TRUE(WmsMap::BuildGetMapUrl(s, 0, 1, 1, "", "x", ".png", b).startsWith("http://h/wms?SERVICE=WMS"));
    // Building the URL under the rule also empties the address stored in the server, so the call
    // changes s and the next one starts from url.
    EXPECT_TRUE(s.getMapBaseUrl.isEmpty());
}

TEST_F(WmsMapTest, SizeIsFittedIntoTheServersMaximum) {
    struct Case {
        int mx, my, w, h, ew, eh;
    } cases[] = {
        {800, 800, 1000, 700, 800, 560},  {0, 1000, 600, 1200, 500, 1000}, {2000, 800, 1200, 900, 1200, 900},
        {0, 0, 3000, 2000, 3000, 2000},   {800, 0, 600, 1200, 600, 1200},
    };
    // A maximum of 0 means no limit. 1000 × 700 against 800 × 800 is scaled by 0.8 to 800 × 560;
    // 600 × 1200 against a height of 1000 becomes 500 × 1000, so the shape is kept.
    for (const Case& c : cases) {
        S().MaxWidth = c.mx;
        S().MaxHeight = c.my;
        int32_t w = c.w, h = c.h;
        WmsMap::ReduceWidthHeightToWmsMaxWidthHeight(S(), w, h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

TEST_F(WmsMapTest, TypedExtentBecomesAGridOfRequests) {
    // At 2 m per pixel 4000 pixels cover 8000 m. The first request takes 0 to 8000, the second the
    // remaining 2000 m with 1000 pixels; the height of 6000 m needs 3000 pixels and fits in one
    // row.
    auto grid = WmsMap::UserExtentRequests(TIntRect{0, 0, 10000, 6000}, 2, 4000, 4000);
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0].Width, 4000);
    EXPECT_EQ(grid[0].Height, 3000);
    EXPECT_EQ(grid[0].Rect.x2, 8000);
    EXPECT_EQ(grid[0].Rect.y2, 6000);
    EXPECT_EQ(grid[1].Width, 1000);
    EXPECT_EQ(grid[1].Rect.x1, 8000);
    EXPECT_EQ(grid[1].Rect.x2, 10000);
    // A strip narrower than one step is not asked for.
    grid = WmsMap::UserExtentRequests(TIntRect{0, 0, 10001, 6000}, 2, 4000, 4000);
    // The last 2001 m hold 1000 whole steps of 2 m, so the second box ends at 10000 and one metre
    // is left out.
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[1].Rect.x2, 10000);
    // Rows go south to north; the last is cut at the north edge.
    grid = WmsMap::UserExtentRequests(TIntRect{0, 0, 100, 250}, 1, 100, 100);
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[2].Rect.y1, 200);
    EXPECT_EQ(grid[2].Rect.y2, 250);
    EXPECT_EQ(grid[2].Height, 50);
    int32_t mw = 0, mh = 0;
    WmsMap::GridRequestLimits(S(), mw, mh);
    EXPECT_EQ(mw, 4000);
    // The rule names just the beginning of the stored address and still applies: the width limit
    // drops from 4000 to 2000, and the height limit is 2000 too.
    S().getMapBaseUrl = "http://slow/wms?x";
    WmsMap::Rules().DirectGetMapUrl = "http://slow/wms";
    WmsMap::GridRequestLimits(S(), mw, mh);
    EXPECT_EQ(mw, 2000);
    EXPECT_EQ(mh, 2000);
}

TEST_F(WmsMapTest, GetMapToFileStreamRefusesShortAndXmlAnswers) {
    const QString image = Folder.File("out.png");
    S().key = "key=SECRET";
    struct Case {
        const char* name;
        QByteArray status, body;
        bool ok;
        bool txt;
        size_t boxes;
    } cases[] = {
        {"image", "200 OK", "\x89PNG\r\n\x1a\nrest", true, false, 0},
        {"five bytes", "200 OK", "12345", false, false, 1},
        {"xml", "200 OK", "<?xml version=\"1.0\"?><ServiceException>bad layer</ServiceException>", false, true, 1},
        {"upper xml", "200 OK", "<?XML version=\"1.0\"?><e/>", false, true, 1},
        {"404", "404 Not Found", "gone", false, false, 1},
    };
    for (const Case& c : cases) {
        QFile::remove(image);
        QFile::remove(Folder.File("out.txt"));
        ResetBoxes();
        // The content type is text/xml in each case, also for the accepted PNG, so the decision
        // has to come from the status and the bytes.
        Answer = [&c](const QString&) { return TLoopAnswer{c.status, "text/xml", c.body, 0}; };
        const QString url = Server.Base() + "/wms?REQUEST=GetMap&key=SECRET";
        EXPECT_EQ(WmsMap::GetMapToFileStream(S(), image, url), c.ok) << c.name;
        EXPECT_EQ(QFileInfo::exists(image), c.ok) << c.name;
        EXPECT_EQ(QFileInfo::exists(Folder.File("out.txt")), c.txt) << c.name;
        ASSERT_EQ(ShownBoxes().size(), c.boxes) << c.name;
        // A refusing server is told as an ordinary error, never as the program's own fault.
        for (const auto& box : ShownBoxes()) {
            EXPECT_TRUE(box.Request.Text.startsWith(s_ErrorWms + ": ")) << c.name << ": " << box.Request.Text.toStdString();
            EXPECT_FALSE(box.Request.Text.contains("SECRET")) << c.name;
        }
        if (c.txt) {
            QFile f(Folder.File("out.txt"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
            ASSERT_GE(lines.size(), 5);
            EXPECT_EQ(lines[0], "*** WMS Request");
            EXPECT_FALSE(lines[1].contains("SECRET")) << c.name;
            EXPECT_EQ(lines[3], "*** Error Message");
            EXPECT_TRUE(lines[4].startsWith("<?")) << c.name;
        }
    }
    // Each request is logged, the key masked.
    QFile log(WmsWmts.LogFilename);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(log.readAll());
    EXPECT_EQ(text.count("WMS.GetMapToFileStream: "), 5);
    EXPECT_FALSE(text.contains("SECRET"));
}

TEST_F(WmsMapTest, OnlineLayerIsFetchedForTheViewAndPlacedByItsWorldFile) {
    WmsMap::TAddOptions o;
    o.LayerIndex = 0;
    o.Kind = WmsMap::akOnline;
    o.Folder = S().MakeTemporaryFolder();
    ASSERT_FALSE(o.Folder.isEmpty());
    ASSERT_TRUE(WmsMap::AddWmsLayerAsBackgroundMap(o));
    const auto maps = GetMaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(Query(maps[0]), "SERVICE=WMS&REQUEST=GetMap&VERSION=1.3.0&LAYERS=roads&STYLES=&CRS=EPSG:32632"
                              "&FORMAT=image/png&BBOX=500000,5200000,501000,5200700&WIDTH=100&HEIGHT=70");
    const QString image = o.Folder + "roads.png";
    ExpectPlacedByWorldFile(image);
    const QStringList w = WorldFile(image);
    // 1000 m over 100 pixels gives 10 m. The position is the centre of the upper-left pixel, half
    // a pixel in from the view's corner: 500000 + 5 and 5200700 - 5.
    EXPECT_EQ(w[0], "10.000000000000");
    EXPECT_EQ(w[3], "-10.000000000000");
    EXPECT_EQ(w[4], "500005.0000");
    EXPECT_EQ(w[5], "5200695.0000");
    ASSERT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    const QString record = Kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_EQ(GetStrField(record, 'm'), "1");
    // The record carries the server's name in k and the layer's in l; a later renewal finds its
    // server by that name.
    EXPECT_EQ(GetStrField(record, 'k'), ServerName);
    EXPECT_EQ(GetStrField(record, 'l'), "roads");
    EXPECT_FALSE(GetStrField(record, 'x').isEmpty());
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(WmsMapTest, OfflineViewAndTypedExtentAreNamedByTheirCorners) {
    const QString offline = WmsMap::GetOfflinePath(*Kmd);
    EXPECT_EQ(offline, QFileInfo(Kmd->FileName).absolutePath() + u'/');
    WmsMap::TAddOptions o;
    o.LayerIndex = 0;
    o.Kind = WmsMap::akCurrentView;
    o.Folder = offline;
    ASSERT_TRUE(WmsMap::AddWmsLayerAsBackgroundMap(o));
    // The name takes the lower-left corner of the requested box, so images of different places can
    // lie in one folder.
    ExpectPlacedByWorldFile(offline + "roads_500000_5200000.png");
    // A typed extent: 10,000 × 6,000 m at 20 m, at most 400 px a request.
    S().MaxWidth = 400;
    S().MaxHeight = 400;
    o.Kind = WmsMap::akUserExtent;
    o.Resolution = 20;
    o.Extent = TIntRect{500000, 5200000, 510000, 5206000};
    Server.Requests.clear();
    ASSERT_TRUE(WmsMap::AddWmsLayerAsBackgroundMap(o));
    const auto maps = GetMaps();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_TRUE(maps[0].endsWith("BBOX=500000,5200000,508000,5206000&WIDTH=400&HEIGHT=300"));
    EXPECT_TRUE(maps[1].endsWith("BBOX=508000,5200000,510000,5206000&WIDTH=100&HEIGHT=300"));
    // The first file now holds the coarser grid image and must come with a matching world file, as
    // the earlier one with 10 m pixels would misplace it.
    ExpectPlacedByWorldFile(offline + "roads_500000_5200000.png");
    ExpectPlacedByWorldFile(offline + "roads_508000_5200000.png");
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 2);   // the first file was replaced by the grid's
}

TEST_F(WmsMapTest, NorthingFirstGridSendsNorthingFirstButNamesByEasting) {
    // This grid has its northing first, which changes the order in a version 1.3.0 request but
    // leaves the file name and the world file in easting, northing order.
    SetGrid(3006);
    S().SrsList = {QStringLiteral("EPSG:3006")};
    S().SrsIndex = 0;
    Kmd->View->DrawingAreaRealWorld = LRect{500000, 6200000, 501000, 6200700};
    WmsMap::TAddOptions o;
    o.LayerIndex = 0;
    o.Kind = WmsMap::akCurrentView;
    o.Folder = WmsMap::GetOfflinePath(*Kmd);
    // The ground painter takes the first BBOX value as easting, which is not so in this request,
    // so an image of the right size with no meaning in its pixels is sent.
    Answer = [](const QString&) { return TLoopAnswer{"200 OK", "image/png", PngBytes(QImage(100, 70, QImage::Format_RGB32)), 0}; };
    ASSERT_TRUE(WmsMap::AddWmsLayerAsBackgroundMap(o));
    ASSERT_EQ(GetMaps().size(), 1u);
    EXPECT_TRUE(GetMaps()[0].contains("BBOX=6200000,500000,6200700,501000"));
    EXPECT_TRUE(QFileInfo::exists(o.Folder + "roads_500000_6200000.png"));
    EXPECT_EQ(WorldFile(o.Folder + "roads_500000_6200000.png").value(4), "500005.0000");
    S().version = "1.1.1";
    Server.Requests.clear();
    ASSERT_TRUE(WmsMap::AddWmsLayerAsBackgroundMap(o));
    EXPECT_TRUE(GetMaps()[0].contains("BBOX=500000,6200000,501000,6200700"));
}

TEST_F(WmsMapTest, AddRefusesAServerWithoutTheMapsSystem) {
    // The list still holds EPSG:32632, so the refusal comes from the index: the add relies on it
    // and does not search the list itself.
    S().SrsIndex = -1;
    WmsMap::TAddOptions o;
    o.LayerIndex = 0;
    o.Folder = S().MakeTemporaryFolder();
    EXPECT_FALSE(WmsMap::AddWmsLayerAsBackgroundMap(o));
    EXPECT_TRUE(GetMaps().empty());
    ASSERT_EQ(ShownBoxes().size(), 1u);
    // A failed request ends the add with one report; nothing is added.
    S().SrsIndex = 1;
    ResetBoxes();
    Answer = [](const QString&) { return TLoopAnswer{"200 OK", "text/xml", "<?xml version=\"1.0\"?><x/>", 0}; };
    EXPECT_FALSE(WmsMap::AddWmsLayerAsBackgroundMap(o));
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 0);
    ASSERT_EQ(ShownBoxes().size(), 1u);   // the server's answer, told once
    EXPECT_TRUE(ShownBoxes()[0].Request.Text.contains("<x/>")) << ShownBoxes()[0].Request.Text.toStdString();
}

TEST_F(WmsMapTest, RenewalKeepsThePreviousImageUnlessAnImageArrives) {
    const QString folder = S().MakeTemporaryFolder();
    const QString image = folder + "roads.png";
    // Tab-separated fields: the image path, then values each led by a letter; the renewal looks up
    // the server by the k field.
    QString record = image + "\ts1\tm1\tk" + ServerName + "\tlroads";
    const TIntRect view{500000, 5200000, 501000, 5200700};
    ASSERT_TRUE(BgTest::WriteFile(image, "old image"));
    // An answer that is no image, and a failed request, keep the old file.
    for (const TLoopAnswer& a : {TLoopAnswer{"200 OK", "text/xml", "<?xml version=\"1.0\"?><ServiceException/>", 0},
                                 TLoopAnswer{"500 Server Error", "text/plain", "down", 0}}) {
        Answer = [a](const QString&) { return a; };
        EXPECT_FALSE(WmsMap::UpdateWmsBackgroundMapLayer(view, record));
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old image");
    }
    // Nothing is asked while a command runs, nor for a server not in the list.
    Server.Requests.clear();
    // The flag is process-wide and is reset right after the call; left on, it would make the
    // renewals below refuse too.
    Working = true;
    EXPECT_FALSE(WmsMap::UpdateWmsBackgroundMapLayer(view, record));
    Working = false;
    QString stranger = image + "\ts1\tm1\tkNo such server\tlroads";
    EXPECT_FALSE(WmsMap::UpdateWmsBackgroundMapLayer(view, stranger));
    EXPECT_TRUE(Server.Requests.empty());
    Answer = nullptr;
    ASSERT_TRUE(WmsMap::UpdateWmsBackgroundMapLayer(view, record));
    ExpectPlacedByWorldFile(image);
    QFile log(WmsWmts.LogFilename);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Two failed renewals and the successful one are logged; the two that were turned away before
    // a request are not.
    EXPECT_EQ(QString::fromLocal8Bit(log.readAll()).count("UpdateWmsBackgroundMapLayer: "), 3);
}

TEST_F(WmsMapTest, FixedWmsCTilesRenewBesideTheImageWhenTheRuleNamesTheServer) {
    WmsMap::Rules().FixedWmsCServerName = ServerName;
    const QString folder = S().MakeTemporaryFolder();
    const QString image = folder + "roads.png";
    ASSERT_TRUE(BgTest::WriteFile(image, "old image"));
    QString record = image + "\ts1\tm1\tk" + ServerName + "\tlroads";
    const TIntRect view{500000, 5200000, 501000, 5200700};
    // Without the present tile 0 nothing is asked: the refresh ends with its report.
    EXPECT_FALSE(WmsMap::UpdateWmsBackgroundMapLayer(view, record));
    EXPECT_TRUE(Server.Requests.empty());
    EXPECT_EQ(ShownBoxes().size(), 1u);
    // The tiles lie beside the map's image under its name plus a number, roads0.png to roads3.png,
    // and their count matches the four requests.
    for (int n = 0; n < 4; ++n) ASSERT_TRUE(BgTest::WriteFile(folder + QStringLiteral("roads%1.png").arg(n), "tile"));
    ASSERT_TRUE(WmsMap::UpdateWmsBackgroundMapLayer(view, record));
    const auto maps = GetMaps();
    ASSERT_EQ(maps.size(), 4u);
    // The box comes from a fixed tile grid and not from the view: it is 128 m wide and high, so
    // 256 pixels give 0.5 m each.
    EXPECT_TRUE(maps[3].endsWith("BBOX=190336,5432960,190464,5433088&WIDTH=256&HEIGHT=256&TILED=true"));
    QFile image3(folder + "roads3.png");
    ASSERT_TRUE(image3.open(QIODevice::ReadOnly));
    EXPECT_TRUE(image3.readAll().startsWith("\x89PNG"));
    QFile old(image);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old image");   // the map's own image is left as it was
}

TEST_F(WmsMapTest, MovedViewRenewsTheOnlineMapAndPlacesItAnew) {
    WmsMap::TAddOptions o;
    o.LayerIndex = 0;
    o.Folder = S().MakeTemporaryFolder();
    ASSERT_TRUE(WmsMap::AddWmsLayerAsBackgroundMap(o));
    Kmd->View->LastWmsDrawingAreaRealWorld = Kmd->View->DrawingAreaRealWorld;
    // SetActViewAsRectangle recomputes the area from the view's centre.
    const TPoint centre = Kmd->View->Offset;
    Kmd->View->SetActViewAsRectangle(false);
    // Set again because the recomputed area can differ from the one stored above, and a difference
    // would count as a move.
    Kmd->View->LastWmsDrawingAreaRealWorld = Kmd->View->DrawingAreaRealWorld;
    Server.Requests.clear();
    EXPECT_FALSE(WmsMap::RenewMovedOnlineMaps(*Kmd));
    EXPECT_TRUE(Server.Requests.empty());
    // Just the centre is moved, so the renewal has to work out the new area itself before it can
    // notice the move.
    Kmd->View->Offset = TPoint{centre.x + 100 * Mm, centre.y};
    // A successful renewal also remembers its view, or the repeated call below would fetch again.
    EXPECT_TRUE(WmsMap::RenewMovedOnlineMaps(*Kmd));
    ASSERT_EQ(GetMaps().size(), 1u);
    ExpectPlacedByWorldFile(o.Folder + "roads.png");
    const QString before = Kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_FALSE(GetStrField(before, 'x').isEmpty());
    EXPECT_FALSE(WmsMap::RenewMovedOnlineMaps(*Kmd));   // the same view again: nothing
    EXPECT_EQ(GetMaps().size(), 1u);
}

TEST_F(WmsMapTest, WmtsSetMatchesOnlyAnEqualCode) {
    S().serviceType = stWMTS;
    // 2632 is the tail of 32632, so a comparison by part of the text could pick index 1 and not
    // index 2.
    for (const int32_t crs : {0, 2632, 32632}) {
        TTileMatrixSet set;
        set.Identifier = QString::number(crs);
        set.SupportedCRS = crs;
        S().Wmts.TileMatrixSets.push_back(set);
    }
    WmsMap::TSrsCheck c = WmsMap::CheckWmsSrs(S(), Kmd);
    EXPECT_TRUE(c.Found);
    EXPECT_EQ(S().Wmts.TileMatrixSetIndex, 2);
    S().Wmts.TileMatrixSets.pop_back();
    // With the equal code gone the index is reset to -1, so the old choice does not stay in use,
    // and the codes on offer are listed as text.
    c = WmsMap::CheckWmsSrs(S(), Kmd);
    EXPECT_FALSE(c.Found);
    EXPECT_EQ(S().Wmts.TileMatrixSetIndex, -1);
    EXPECT_EQ(c.Supported, "0,2632");
    QString label;
    WmsMap::UpdateWmsSrs(S(), Kmd, label);
    EXPECT_TRUE(label.isEmpty());
    EXPECT_EQ(ShownBoxes().size(), 1u);
    // WMS: compared without case.
    S().serviceType = stWMS;
    S().SrsList = {QStringLiteral("epsg:32632")};
    // The check also writes SrsIndex, which the later requests rely on.
    EXPECT_TRUE(WmsMap::CheckWmsSrs(S(), Kmd).Found);
    EXPECT_EQ(S().SrsIndex, 0);
}

TEST_F(WmsMapTest, CapabilitiesAreAskedForAndKeptAsRequestXml) {
    const QByteArray caps =
        "<?xml version=\"1.0\"?><WMS_Capabilities version=\"1.3.0\"><Capability><Request><GetMap><Format>image/png"
        "</Format></GetMap></Request><Layer><CRS>EPSG:32632</CRS><Layer><Name>roads</Name><Title>Roads</Title>"
        "</Layer></Layer></Capability></WMS_Capabilities>";
    Answer = [&caps](const QString&) { return TLoopAnswer{"200 OK", "text/xml", caps, 0}; };
    S().LayerList.clear();
    // A stop left over from earlier work does not end this reading.
    const bool savedAbort = UserAbort;
    UserAbort = true;
    const bool got = WmsMap::GetActWmsWmtsServerCapabilities(true);
    // The flag is put back before the assertion, which would leave the test at once and let the
    // stop reach later tests.
    UserAbort = savedAbort;
    ASSERT_TRUE(got);
    ASSERT_EQ(Server.Requests.size(), 1u);
    EXPECT_EQ(Server.Requests[0], "/wms?Service=WMS&Version=1.3.0&Request=GetCapabilities");
    ASSERT_FALSE(S().LayerList.empty());
    EXPECT_EQ(WmsMap::GetWmsLayerIndex(S(), "roads"), int(S().LayerList.size()) - 1);
    EXPECT_EQ(WmsMap::GetWmsLayerIndex(S(), "none"), -1);
    // The reply is kept byte for byte in the server's temporary folder, which the reading itself
    // provides, as this test does not create it.
    QFile kept(S().TemporaryFolder + "request.xml");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), caps);
    // An address that asks for its capabilities already is sent as stored.
    S().url = Server.Base() + "/caps?REQUEST=GetCapabilities";
    Server.Requests.clear();
    WmsMap::GetActWmsWmtsServerCapabilities(true);
    ASSERT_EQ(Server.Requests.size(), 1u);
    EXPECT_EQ(Server.Requests[0], "/caps?REQUEST=GetCapabilities");
}

TEST_F(WmsMapTest, OfflineFolderIsTheChosenOneWhileItExists) {
    const QString chosen = Folder.File("offline");
    QDir().mkpath(chosen);
    WmsMap::SetOfflineFolder(*Kmd, chosen + u'/');
    EXPECT_EQ(GetFirstField(Kmd->WmsPar), chosen + u'/');
    EXPECT_EQ(WmsMap::GetOfflinePath(*Kmd), chosen + u'/');
    QDir(chosen).removeRecursively();
    // The setting was not changed, but its folder is gone, so the map's own folder is used again.
    EXPECT_EQ(WmsMap::GetOfflinePath(*Kmd), QFileInfo(Kmd->FileName).absolutePath() + u'/');
    WmsMap::SetOfflineFolder(*Kmd, QString());
    const QString file = Kmd->FileName;
    // With neither a chosen folder nor a map file name there is no place to offer, and the path is
    // empty.
    Kmd->FileName.clear();
    EXPECT_TRUE(WmsMap::GetOfflinePath(*Kmd).isEmpty());
    Kmd->FileName = file;
}

}


namespace {

// GDAL's own WMS client asks the same loopback server for the same view: its
// request has the same box in the same axis order, its image equals ours, and
// it reads our world file as the same placement.
TEST_F(WmsMapTest, GdalAsksTheSameBoxAndReadsTheSamePlacement) {
    if (QStandardPaths::findExecutable("gdal_translate").isEmpty() || QStandardPaths::findExecutable("gdalinfo").isEmpty())
        GTEST_SKIP() << "GDAL is not installed";
    struct Case {
        int32_t epsg;
        LRect view;
    } cases[] = {{32632, LRect{500000, 5200000, 501000, 5200700}}, {3006, LRect{500000, 6200000, 501000, 6200700}}};
    for (const Case& c : cases) {
        SetGrid(c.epsg);
        S().SrsList = {QStringLiteral("EPSG:%1").arg(c.epsg)};
        S().SrsIndex = 0;
        Kmd->View->DrawingAreaRealWorld = c.view;
        // The list is emptied for each grid so that index 0 is our request and index 1 GDAL's.
        Server.Requests.clear();
        WmsMap::TAddOptions o;
        o.LayerIndex = 0;
        o.Folder = S().MakeTemporaryFolder();
        ASSERT_TRUE(WmsMap::AddWmsLayerAsBackgroundMap(o));
        const QString ours = o.Folder + "roads.png";
        const QString xml = Folder.File("gdal_wms.xml"), out = Folder.File("gdal.png");
        QFile f(xml);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A block as large as the window makes GDAL fetch the view in one request. North is up, so
        // the upper-left corner takes y2 and the lower-right y1. arg() fills the lowest marker
        // left, so %7 takes the last value although it stands before %3.
        f.write(QStringLiteral("<GDAL_WMS><Service name=\"WMS\"><Version>1.3.0</Version><ServerUrl>%1/wms?</ServerUrl>"
                               "<CRS>EPSG:%2</CRS><ImageFormat>image/png</ImageFormat><Layers>roads</Layers>%7</Service>"
                               "<DataWindow><UpperLeftX>%3</UpperLeftX><UpperLeftY>%4</UpperLeftY><LowerRightX>%5"
                               "</LowerRightX><LowerRightY>%6</LowerRightY><SizeX>100</SizeX><SizeY>70</SizeY>"
                               "</DataWindow><BlockSizeX>100</BlockSizeX><BlockSizeY>70</BlockSizeY>"
                               "<BandsCount>3</BandsCount></GDAL_WMS>")
                    .arg(Server.Base())
                    .arg(c.epsg)
                    .arg(c.view.x1)
                    .arg(c.view.y2)
                    .arg(c.view.x2)
                    .arg(c.view.y1)
                    // GDAL is told the northing-first order; it must then ask what we ask.
                    .arg(CooSys::IsNorthingFirstGrid(Kmd->ScaleCs->GridZone) ? "<BBoxOrder>yxYX</BBoxOrder>" : "")
                    .toUtf8());
        f.close();
        QFile::remove(out);
        // The server lives in this thread, so the event loop must run while GDAL works; a blocking
        // wait would leave its request unanswered.
        ASSERT_EQ(RunWhileServing("gdal_translate", {"-q", "-of", "PNG", xml, out}), 0) << c.epsg;
        const auto maps = GetMaps();
        ASSERT_EQ(maps.size(), 2u) << c.epsg;
        auto bbox = [](const QString& path) {
            std::vector<double> values;
            for (const auto& [k, v] : QUrlQuery(path.mid(path.indexOf(u'?') + 1)).queryItems())
                if (k.compare("BBOX", Qt::CaseInsensitive) == 0)
                    for (const QString& n : v.split(u',')) values.push_back(n.toDouble());
            return values;
        };
        EXPECT_EQ(bbox(maps[0]), bbox(maps[1])) << c.epsg;
        // Both are brought to one pixel format, as the files can differ in that. For the
        // northing-first grid the server paints with exchanged axes for both clients alike, so the
        // images are compared with each other and not with the ground.
        const QImage a = QImage(ours).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(out).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << c.epsg;
        QByteArray info;
        ASSERT_EQ(RunWhileServing("gdalinfo", {"-json", ours}, &info), 0);
        const QJsonArray gt = QJsonDocument::fromJson(info).object().value("geoTransform").toArray();
        ASSERT_EQ(gt.size(), 6);
        // GDAL reports the outer corner of the upper-left pixel, and the world file its centre:
        // 500005 minus half of 10 m gives 500000.
        EXPECT_DOUBLE_EQ(gt[0].toDouble(), c.view.x1);
        EXPECT_DOUBLE_EQ(gt[1].toDouble(), 10);
        EXPECT_DOUBLE_EQ(gt[3].toDouble(), c.view.y2);
        EXPECT_DOUBLE_EQ(gt[5].toDouble(), -10);
    }
}

}
