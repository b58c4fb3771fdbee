#include "background/WmtsTiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QUrlQuery>
#include <zlib.h>

#include "BackgroundMapFixture.h"
#include "WmsLoopServer.h"
#include "background/WmsMap.h"
#include "coords/CooSys.h"
#include "online/Http.h"
#include "platform/PlatformFolders.h"

using namespace ZelkTest;

namespace {

TTileMatrix WmtsTestMatrix(const char* id, double resolution, int side = 16, int width = 1000, int height = 1000) {
    TTileMatrix m;
    m.Identifier = QString::fromLatin1(id);
    m.ResolutionMeter = resolution;
    m.TileWidth = m.TileHeight = side;
    m.MatrixWidth = width;
    m.MatrixHeight = height;
    m.TopLeftEasting = 500000;
    m.TopLeftNorthing = 5300000;
    return m;
}

TEST(WmtsTiles, MatrixIsChosenForTheResolution) {
    const std::vector<TTileMatrix> set = {WmtsTestMatrix("4", 4), WmtsTestMatrix("2", 2), WmtsTestMatrix("1", 1), WmtsTestMatrix("0.5", 0.5)};
    struct Case {
        double q;
        double offline, online;
    } cases[] = {{1.5, 1, 2}, {2, 2, 2}, {0.2, 0.5, 0.5}, {10, 4, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(set[size_t(WmtsTiles::ChooseTileMatrix(set, c.q, false))].ResolutionMeter, c.offline) << c.q;
        EXPECT_EQ(set[size_t(WmtsTiles::ChooseTileMatrix(set, c.q, true))].ResolutionMeter, c.online) << c.q;
    }
    EXPECT_EQ(WmtsTiles::ChooseTileMatrix({}, 1, false), -1);
}

TEST(WmtsTiles, WalkStaysInsideTheExtentTheMatrixAndTheLimits) {
    const TTileMatrix tm = WmtsTestMatrix("m", 1, 16, 10, 8);   // tiles of 16 m
    TWmtsLayer layer;
    // West edge on a tile edge starts there; a tile whose west edge is MaxE,
    // or whose north edge is MinN, is not asked for.
    auto walk = WmtsTiles::WalkTiles(tm, layer, "set", 500016, 5300000 - 48, 500048, 5300000 - 16);
    EXPECT_EQ(walk.c0, 1);
    EXPECT_EQ(walk.r0, 1);
    EXPECT_EQ(walk.nCols, 2);
    EXPECT_EQ(walk.nRows, 2);
    EXPECT_EQ(walk.Tiles.size(), 4u);
    // Outside the matrix: negative and beyond its width or height.
    walk = WmtsTiles::WalkTiles(tm, layer, "set", 500000 - 20, 5300000 - 200, 500000 + 200, 5300000 + 5);
    EXPECT_EQ(walk.c0, -2);
    EXPECT_EQ(walk.r0, -1);
    for (const auto& t : walk.Tiles) {
        EXPECT_GE(t.Col, 0);
        EXPECT_LT(t.Col, 10);
        EXPECT_GE(t.Row, 0);
        EXPECT_LT(t.Row, 8);
    }
    EXPECT_EQ(walk.Tiles.size(), 80u);
    // Limits of this set and matrix decide; all-0 limits are ignored.
    TTileMatrixSetLink link;
    link.TileMatrixSetIdentifier = "set";
    link.TileMatrixLimits.push_back({"m", 0, 0, 0, 0});
    link.TileMatrixLimits.push_back({"m", 2, 3, 4, 5});
    link.TileMatrixLimits.push_back({"m", 0, 9, 0, 9});
    layer.TileMatrixSetLink.push_back(link);
    walk = WmtsTiles::WalkTiles(tm, layer, "set", 500000 - 20, 5300000 - 200, 500000 + 200, 5300000 + 5);
    ASSERT_EQ(walk.Tiles.size(), 4u);
    for (const auto& t : walk.Tiles) {
        EXPECT_TRUE(t.Col >= 4 && t.Col <= 5 && t.Row >= 2 && t.Row <= 3);
    }
    walk = WmtsTiles::WalkTiles(tm, layer, "other", 500000, 5300000 - 32, 500032, 5300000);
    EXPECT_EQ(walk.Tiles.size(), 4u);
}

TEST(WmtsTiles, BlocksAreAtMost20000Pixels) {
    const auto blocks = WmtsTiles::MergeBlocks(3, 7, 100, 10, 256, 256);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].nx, 78);
    EXPECT_EQ(blocks[1].Col, 81);
    EXPECT_EQ(blocks[1].nx, 22);
    EXPECT_EQ(blocks[0].ny, 10);
}

TEST(WmtsTiles, TileAddressFromTemplateOrKeyValues) {
    TWmsServer s;
    s.Wmts.GetTileLink = "http://h/wmts";
    TWmtsLayer layer;
    layer.Identifier = "ortho";
    layer.DefaultStyle = "default";
    layer.Dimension.push_back({"Time", "2020"});
    TTileMatrixSet set;
    set.Identifier = "grid";
    const TTileMatrix tm = WmtsTestMatrix("12", 1);
    EXPECT_EQ(WmtsTiles::GetTileUrl(s, layer, set, tm, 3, 4, "png"),
              "http://h/wmts?SERVICE=WMTS&VERSION=1.0.0&REQUEST=GetTile&LAYER=ortho&FORMAT=image/png&Style=default"
              "&TileRow=4&TileCol=3&TileMatrixSet=grid&TileMatrix=12");
    layer.ResourceURLs.push_back({"image/jpeg", "http://t/{Time}/{style}/{TileMatrixSet}/{TileMatrix}/{TileRow}/{TileCol}.jpg"});
    layer.ResourceURLs.push_back({"image/png", "http://t/{Time}/{Style}/{TileMatrixSet}/{TileMatrix}/{TileRow}/{TileCol}.png"});
    s.key = "k=1";
    EXPECT_EQ(WmtsTiles::GetTileUrl(s, layer, set, tm, 3, 4, "png"), "http://t/2020/default/grid/12/4/3.png?k=1");
    const WmsMap::TRequestRules saved = WmsMap::Rules();
    WmsMap::Rules().WmtsTemplateUrl2 = "http://t/";
    EXPECT_TRUE(WmtsTiles::GetTileUrl(s, layer, set, tm, 3, 4, "png").startsWith("http://h/wmts?SERVICE=WMTS"));
    WmsMap::Rules() = saved;
}

// A map in UTM 32N and a WMTS server on the loopback interface whose tiles
// of 16 pixels (1 m each) show their column and row.
class WmtsTilesTest : public BgTest::TBackgroundMapTest {
protected:
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        SavedClient = std::move(HttpDlg);
        HttpDlg = std::make_unique<THttpClient>();
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy"}) {
            SavedEnv.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        Kmd = MakeMap("maps/map.kmd");
        ASSERT_NE(Kmd, nullptr);
        int32_t key = 0;
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(32632, key));
        Kmd->ScaleCs->GridZone = key;
        Kmd->ScaleCs->IsRealWorldCord = true;
        Kmd->ScaleCs->RealWorldOfsX = 500000;
        Kmd->ScaleCs->RealWorldOfsY = 5200000;
        if (!Kmd->View) Kmd->View = std::make_unique<TView>(Kmd);
        Server.Handler = [this](const QString& path) {
            if (path.startsWith("/caps.xml")) return TLoopAnswer{"200 OK", "text/xml", CapabilitiesXml(), 0};
            const QStringList parts = path.split(u'/');   // /tiles/m/row/col.png
            TLoopAnswer a;
            a.DelayMs = DelayMs;
            const int row = parts.value(3).toInt(), col = parts.value(4).section(u'.', 0, 0).toInt();
            if (Missing.contains(QPoint(col, row))) return TLoopAnswer{"404 Not Found", "text/plain", "none", DelayMs};
            a.ContentType = ContentType;
            a.Body = TileImage(col, row, col == 0 && row == 0 && BigFirst ? 32 : 16);
            if (col == 0 && row == 0 && !HostileTile.isEmpty()) a.Body = HostileTile;
            return a;
        };
        auto s = std::make_unique<TWmsServer>("Loop WMTS test", Server.Base() + "/caps.xml", "", "1.0.0", "", "", "", "",
                                              stWMTS);
        TWmtsLayer layer;
        layer.Identifier = "ortho";
        layer.Title = "Ortho";
        layer.Format = {"image/png"};
        layer.ResourceURLs.push_back({"image/png", Server.Base() + "/tiles/{TileMatrix}/{TileRow}/{TileCol}.png"});
        layer.TileMatrixSetLink.push_back({"utm", {}});
        TTileMatrixSet set;
        set.Identifier = "utm";
        set.SupportedCRS = 32632;
        set.TileMatrix = {WmtsTestMatrix("coarse", 4), WmtsTestMatrix("m", 1)};
        s->Wmts.Layers = {layer};
        s->Wmts.TileMatrixSets = {set};
        s->Wmts.SetActLayer(0);
        s->Wmts.SetActTileMatrixSet(0);
        WmsWmts.ServiceList.push_back(std::move(s));
        WmsWmts.ActServer = WmsWmts.ServiceList.back().get();
        ASSERT_FALSE(WmsWmts.ActServer->MakeTemporaryFolder().isEmpty());
    }
    void TearDown() override {
        const QString temp = WmsWmts.ActServer ? WmsWmts.ActServer->TemporaryFolder : QString();
        if (!temp.isEmpty() && temp.startsWith(Platform::TempFolder())) QDir(temp).removeRecursively();
        WmsWmts.ActServer = nullptr;
        WmsWmts.ServiceList.clear();
        HttpDlg = std::move(SavedClient);
        for (const auto& [name, value] : SavedEnv)
            if (!value.isNull()) qputenv(name.constData(), value);
        TBackgroundMapTest::TearDown();
    }
    // Adds the extent (tiles c0..c0+nx-1, rows r0..r0+ny-1 of matrix "m") offline.
    bool AddTiles(int c0, int r0, int nx, int ny, QString& folder) {
        folder = QFileInfo(Kmd->FileName).absolutePath() + u'/';
        WmtsTiles::TWmtsAddOptions o;
        o.Resolution = 1;
        o.Extent = TIntRect{500000 + 16 * c0, 5300000 - 16 * (r0 + ny), 500000 + 16 * (c0 + nx), 5300000 - 16 * r0};
        QString record;
        return WmtsTiles::AddOrUpdateWmtsLayerAsBackgroundMap(WmtsTiles::bmtUserDefinied, true, folder, record, &o);
    }
    // The same layer and set as capabilities, for GDAL's WMTS client.
    QByteArray CapabilitiesXml() const {
        return QStringLiteral(
                   "<?xml version=\"1.0\"?><Capabilities xmlns=\"http://www.opengis.net/wmts/1.0\" "
                   "xmlns:ows=\"http://www.opengis.net/ows/1.1\" version=\"1.0.0\"><Contents><Layer>"
                   "<ows:Title>Ortho</ows:Title><ows:Identifier>ortho</ows:Identifier><Style isDefault=\"true\">"
                   "<ows:Identifier>default</ows:Identifier></Style><Format>image/png</Format><TileMatrixSetLink>"
                   "<TileMatrixSet>utm</TileMatrixSet></TileMatrixSetLink><ResourceURL format=\"image/png\" "
                   "resourceType=\"tile\" template=\"%1/tiles/{TileMatrix}/{TileRow}/{TileCol}.png\"/></Layer>"
                   "<TileMatrixSet><ows:Identifier>utm</ows:Identifier><ows:SupportedCRS>"
                   "urn:ogc:def:crs:EPSG::32632</ows:SupportedCRS><TileMatrix><ows:Identifier>m</ows:Identifier>"
                   "<ScaleDenominator>%2</ScaleDenominator><TopLeftCorner>500000 5300000</TopLeftCorner>"
                   "<TileWidth>16</TileWidth><TileHeight>16</TileHeight><MatrixWidth>1000</MatrixWidth>"
                   "<MatrixHeight>1000</MatrixHeight></TileMatrix></TileMatrixSet></Contents></Capabilities>")
            .arg(Server.Base())
            .arg(1 / 0.00028, 0, 'g', 17)
            .toUtf8();
    }
    static QStringList WorldFile(const QString& image) {
        QFile f(QFileInfo(image).path() + u'/' + QFileInfo(image).completeBaseName() + ".pgw");
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines;
        for (const QString& l : QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) lines << l.trimmed();
        return lines;
    }

    TKmd* Kmd = nullptr;
    TMapLoopServer Server;
    int DelayMs = 0;
    bool BigFirst = false;
    QByteArray ContentType = "image/png";
    QList<QPoint> Missing;
    QByteArray HostileTile;   // answered for tile (0, 0) when set

private:
    std::unique_ptr<THttpClient> SavedClient;
    std::vector<std::pair<QByteArray, QByteArray>> SavedEnv;
};

TEST_F(WmtsTilesTest, TilesAreFetchedOnceCachedAndMergedInPlace) {
    QString folder;
    ASSERT_TRUE(AddTiles(2, 3, 5, 4, folder));
    EXPECT_EQ(Server.Requests.size(), 20u);
    const QString image = folder + "m_500032_5299952.png";
    QImage img(image);
    ASSERT_EQ(img.size(), QSize(80, 64));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(img.pixel(i * 16 + 8, j * 16 + 8) & 0xFFFFFF, qRgb(2 + i, 3 + j, 200) & 0xFFFFFF) << i << "," << j;
    const QStringList w = WorldFile(image);
    ASSERT_EQ(w.size(), 6);
    EXPECT_EQ(w[0], "1.000000000000");
    EXPECT_EQ(w[3], "-1.000000000000");
    EXPECT_EQ(w[4], "500032.5000");
    EXPECT_EQ(w[5], "5299951.5000");
    ASSERT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    // The same extent again: every tile comes from the cache.
    Server.Requests.clear();
    ASSERT_TRUE(AddTiles(2, 3, 5, 4, folder));
    EXPECT_TRUE(Server.Requests.empty());
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(TWmts::CountTiles(WmsWmts.ActServer->TemporaryFolder), 20u);
}

TEST_F(WmtsTilesTest, AtMostEightRepliesAreOpenAtOnce) {
    DelayMs = 30;
    QString folder;
    ASSERT_TRUE(AddTiles(0, 0, 8, 5, folder));
    EXPECT_EQ(Server.Requests.size(), 40u);
    EXPECT_LE(Server.Peak, 8);
    EXPECT_GT(Server.Peak, 1);
    EXPECT_LE(WmtsTiles::LastPeakOpenReplies, 8);
}

TEST_F(WmtsTilesTest, MissingAndForeignTilesLeaveBlankCellsWithoutABox) {
    Missing = {QPoint(1, 0)};
    QString folder;
    ASSERT_TRUE(AddTiles(0, 0, 2, 1, folder));
    QImage img(folder + "m_500000_5300000.png");
    ASSERT_EQ(img.size(), QSize(32, 16));
    EXPECT_EQ(img.pixel(8, 8) & 0xFFFFFF, qRgb(0, 0, 200) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(24, 8) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(ShownBoxes().empty());
    // A content type other than exactly image/png or image/jpeg is not cached.
    Missing.clear();
    ContentType = "image/PNG";
    Server.Requests.clear();
    ASSERT_TRUE(AddTiles(3, 0, 1, 1, folder));
    EXPECT_EQ(Server.Requests.size(), 1u);
    Server.Requests.clear();
    ASSERT_TRUE(AddTiles(3, 0, 1, 1, folder));
    EXPECT_EQ(Server.Requests.size(), 1u);   // asked again
}

// A tile with transparent parts shows the paper there, not the colour its
// transparent pixels happen to carry; its opaque parts stay as they are.
TEST_F(WmtsTilesTest, TransparentTilePartsShowThePaper) {
    QImage tile(16, 16, QImage::Format_ARGB32);
    tile.fill(QColor(0, 0, 0, 0));
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 16; ++y)
            tile.setPixel(x, y, qRgba(10, 120, 30, 255));
    tile.setPixel(12, 4, qRgba(0, 0, 0, 128));   // half transparent black: grey on paper
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(tile.save(&buffer, "PNG"));
    HostileTile = png;
    QString folder;
    ASSERT_TRUE(AddTiles(0, 0, 1, 1, folder));
    QImage img(folder + "m_500000_5300000.png");
    ASSERT_EQ(img.size(), QSize(16, 16));
    EXPECT_EQ(img.pixel(4, 8) & 0xFFFFFF, qRgb(10, 120, 30) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(14, 8) & 0xFFFFFF, 0xFFFFFFu);
    const QRgb half = img.pixel(12, 4);
    EXPECT_NEAR(qRed(half), 127, 2);
    EXPECT_EQ(qRed(half), qBlue(half));
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(WmtsTilesTest, LargerFirstTileHalvesThePixelSize) {
    BigFirst = true;
    QString folder;
    ASSERT_TRUE(AddTiles(0, 0, 2, 2, folder));
    const QString image = folder + "m_500000_5300000.png";
    QImage img(image);
    EXPECT_EQ(img.size(), QSize(64, 64));
    EXPECT_EQ(WorldFile(image).value(0), "0.500000000000");
    EXPECT_EQ(img.pixel(48, 48) & 0xFFFFFF, qRgb(1, 1, 200) & 0xFFFFFF);
}

TEST_F(WmtsTilesTest, OnlineLayerRenewsIntoTheServersFolder) {
    Kmd->View->DrawingAreaRealWorld = LRect{500000, 5299900, 500100, 5300000};
    QString record;
    WmtsTiles::TWmtsAddOptions o;
    ASSERT_TRUE(WmtsTiles::AddOrUpdateWmtsLayerAsBackgroundMap(WmtsTiles::bmtOnline, true,
                                                              WmsWmts.ActServer->TemporaryFolder, record, &o));
    ASSERT_EQ(Kmd->Bm->BackgroundMapList.Count(), 1);
    QString r = Kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_EQ(GetStrField(r, 'z'), "1");
    EXPECT_EQ(GetStrField(r, 'l'), "ortho");
    EXPECT_EQ(GetStrField(r, 'e'), "utm");
    EXPECT_EQ(GetStrField(r, 'j'), "png");
    const QString image = WmsWmts.ActServer->TemporaryFolder + "ortho_wmts.png";
    EXPECT_TRUE(QFileInfo::exists(image));
    // A record naming another folder is renewed into the server's own.
    SetFirstField(r, Folder.File("elsewhere/ortho_wmts.png"));
    Server.Requests.clear();
    ASSERT_TRUE(WmtsTiles::AddOrUpdateWmtsLayerAsBackgroundMap(WmtsTiles::bmtOnline, false, QString(), r, nullptr));
    EXPECT_EQ(GetFirstField(r), image);
    EXPECT_FALSE(QFileInfo::exists(Folder.File("elsewhere")));
    // A set the server no longer has ends the renewal with its report.
    SetStrField(r, 'e', "gone");
    ResetBoxes();
    EXPECT_FALSE(WmtsTiles::AddOrUpdateWmtsLayerAsBackgroundMap(WmtsTiles::bmtOnline, false, QString(), r, nullptr));
    EXPECT_EQ(ShownBoxes().size(), 1u);
}

TEST_F(WmtsTilesTest, OverTenThousandMissingTilesAskFirst) {
    int asked = 0;
    const auto saved = WmtsTiles::AskManyTilesHook;
    WmtsTiles::AskManyTilesHook = [&asked](int32_t missing) {
        asked = missing;
        return false;
    };
    QString folder;
    EXPECT_FALSE(AddTiles(0, 0, 101, 100, folder));
    WmtsTiles::AskManyTilesHook = saved;
    EXPECT_EQ(asked, 10100);
    EXPECT_TRUE(Server.Requests.empty());
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Count(), 0);
}

// A PNG whose header claims 100,000 × 100,000 pixels and holds none.
QByteArray HugePngHeader() {
    QByteArray ihdr("IHDR");
    for (uint32_t v : {100000u, 100000u}) {
        for (int k = 3; k >= 0; --k) ihdr += char((v >> (8 * k)) & 0xFF);
    }
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size()));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += QByteArray("\x00\x00\x00\x0d", 4) + ihdr;
    for (int k = 3; k >= 0; --k) png += char((crc >> (8 * k)) & 0xFF);
    return png;
}

TEST_F(WmtsTilesTest, TileClaimingAHugeSizeIsABlankCellAndOneReport) {
    HostileTile = HugePngHeader();
    QString folder;
    ASSERT_TRUE(AddTiles(0, 0, 2, 1, folder));
    QImage img(folder + "m_500000_5300000.png");
    ASSERT_EQ(img.size(), QSize(32, 16));
    EXPECT_EQ(img.pixel(8, 8) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(24, 8) & 0xFFFFFF, qRgb(1, 0, 200) & 0xFFFFFF);
    ASSERT_EQ(ShownBoxes().size(), 1u);
}

// GDAL's WMTS client reads the same tiles from the same server: its mosaic
// of the extent equals our merged image.
TEST_F(WmtsTilesTest, GdalsMosaicOfTheSameTilesEqualsTheMergedImage) {
    if (QStandardPaths::findExecutable("gdal_translate").isEmpty()) GTEST_SKIP() << "GDAL is not installed";
    QString folder;
    ASSERT_TRUE(AddTiles(2, 3, 5, 4, folder));
    const QString ours = folder + "m_500032_5299952.png", out = Folder.File("gdal_wmts.png");
    const QString source = QStringLiteral("WMTS:%1/caps.xml,layer=ortho,tilematrixset=utm,tilematrix=m").arg(Server.Base());
    ASSERT_EQ(RunWhileServing("gdal_translate", {"-q", "-of", "PNG", "-projwin", "500032", "5299952", "500112", "5299888",
                                                 "-outsize", "80", "64", source, out},
                              nullptr, Folder.Path()),
              0);
    const QImage a = QImage(ours).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(out).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++differing;
    EXPECT_EQ(differing, 0);
}

}
