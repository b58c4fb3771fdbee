// ExportWmtsRenderTest.cpp — the tile folder drawn by the real renderer: the
// mosaic of a level's tiles shows what one direct PNG export of the same
// extent shows, up to the pixels along the seams.
#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "WebExportFixture.h"
#include "exchange/ExpPng.h"
#include "exchange/ExportWmts.h"
#include "support/TestSupport.h"

namespace ExportTest {
namespace {

class WmtsRendering : public TWebExportFixture {
protected:
    // Serves folder out on a loopback port the server picks itself (nothing
    // else can take it between a look and the start), then exports one level
    // of 2 x 2 tiles of 64 px at 1 m into it, its capabilities naming that
    // port; false when the server or the export failed. The server's output
    // (its log of requests among it) gathers in Said.
    bool ExportAndServe(const QString& out, quint16& port, QProcess& server) {
        if (!QDir().mkpath(out))
            return false;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                                 QStringLiteral("0"), QStringLiteral("--bind"),
                                                 QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), out});
        // It says where it listens once it does.
        static const QRegularExpression serving(QStringLiteral("Serving HTTP on \\S+ port (\\d+)"));
        QRegularExpressionMatch match;
        if (!ServerSays(server, [&] { return (match = serving.match(QString::fromUtf8(Said))).hasMatch(); }))
            return false;
        port = quint16(match.captured(1).toUInt());
        QDomDocument doc;
        return doc.setContent(QStringLiteral(
                   "<File.ExportWmts><ExportPath>%1</ExportPath><TileExtent><EastingMin>440000</EastingMin>"
                   "<EastingMax>440128</EastingMax><NorthingMin>5260000</NorthingMin><NorthingMax>5260128</NorthingMax>"
                   "</TileExtent><MinZoom>0</MinZoom><MaxZoom>0</MaxZoom><PixelSize>1</PixelSize><TileSize>64</TileSize>"
                   "<WmtsUrl>127.0.0.1:%2</WmtsUrl><WmtsIdentifier>forest</WmtsIdentifier></File.ExportWmts>")
                                  .arg(out)
                                  .arg(port)) &&
               ExportWmts::CommandXml(doc.documentElement());
    }
    // Gathers what the server says until the condition holds; false when it
    // ended first (or, on a hung run, after the longest wait).
    template <typename F>
    bool ServerSays(QProcess& server, F condition) {
        return QTest::qWaitFor([&] {
            Said += server.readAll();
            return condition() || server.state() == QProcess::NotRunning;
        }, ZelkTest::WaitMs) && condition();
    }
    QByteArray Said;
};

TEST_F(WmtsRendering, MosaicMatchesADirectExport) {
    // An area with a hole and a line across the 2 × 2 tiles of 64 px at 1 m.
    Add(AreaSym, otArea, {P(1, 1), P(11, 2), P(12, 11), P(2, 12), P(1, 1), P(4, 4, 0, HoleFlag), P(8, 4), P(6, 8)});
    Add(LineSym, otLine, {P(0, 6.5), P(12.8, 3)});
    const QString out = Folder.File(QStringLiteral("wmts"));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral(
        "<File.ExportWmts><ExportPath>%1</ExportPath><TileExtent><EastingMin>440000</EastingMin>"
        "<EastingMax>440128</EastingMax><NorthingMin>5260000</NorthingMin><NorthingMax>5260128</NorthingMax>"
        "</TileExtent><MinZoom>0</MinZoom><MaxZoom>0</MaxZoom><PixelSize>1</PixelSize><TileSize>64</TileSize>"
        "</File.ExportWmts>").arg(out)));
    ASSERT_TRUE(ExportWmts::CommandXml(doc.documentElement()));
    QImage mosaic(128, 128, QImage::Format_RGB32);
    QPainter painter(&mosaic);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const QImage tile(QStringLiteral("%1/0/%2/%3.png").arg(out).arg(row).arg(col));
            ASSERT_EQ(tile.size(), QSize(64, 64)) << row << "/" << col;
            painter.drawImage(col * 64, row * 64, tile);
        }
    painter.end();
    // 12.8 mm of map at 1:10,000 and 254 dpi: 128 px.
    const QString direct = Folder.File(QStringLiteral("direct.png"));
    ASSERT_TRUE(ExpPng::ExpPngFile(LRect{0, 0, int32_t(12.8 * 25600), int32_t(12.8 * 25600)}, 254, direct, true, true,
                                   false, 0));
    const QImage whole = QImage(direct).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(whole.size(), QSize(128, 128));
    int differ = 0, coloured = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb a = mosaic.pixel(x, y), b = whole.pixel(x, y);
            coloured += b != qRgb(255, 255, 255);
            const bool seam = x == 63 || x == 64 || y == 63 || y == 64;
            if (!seam && (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 ||
                          std::abs(qBlue(a) - qBlue(b)) > 8))
                ++differ;
        }
    EXPECT_GT(coloured, 128 * 128 / 3);
    EXPECT_EQ(differ, 0);
}

TEST_F(WmtsRendering, AMapTurnedAgainstItsGridIsTiledOnTheGrid) {
    // A map turned by 4 degrees; a line along the grid easting 440,064 and one
    // along the grid northing 5,260,040, both 10 m wide... drawn as lines of the map.
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    cs.RealWorldAngle = 4;
    cs.SaveDataInParameterStrings();
    struct TRestoreAngle {
        TScaleAndCooSystem& cs;
        ~TRestoreAngle() {
            cs.RealWorldAngle = 0;
            cs.SaveDataInParameterStrings();
        }
    } restore{cs};
    Add(LineSym, otLine, {RealWorld2Zelk(cs, 440064, 5260000), RealWorld2Zelk(cs, 440064, 5260128)});
    Add(LineSym, otLine, {RealWorld2Zelk(cs, 440000, 5260040), RealWorld2Zelk(cs, 440128, 5260040)});
    const QString out = Folder.File(QStringLiteral("turned"));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral(
        "<File.ExportWmts><ExportPath>%1</ExportPath><TileExtent><EastingMin>440000</EastingMin>"
        "<EastingMax>440128</EastingMax><NorthingMin>5260000</NorthingMin><NorthingMax>5260128</NorthingMax>"
        "</TileExtent><MinZoom>0</MinZoom><MaxZoom>0</MaxZoom><PixelSize>1</PixelSize><TileSize>64</TileSize>"
        "</File.ExportWmts>").arg(out)));
    ASSERT_TRUE(ExportWmts::CommandXml(doc.documentElement()));
    // As many rows and columns as the tile matrix declares (2 x 2), no more.
    EXPECT_EQ(QDir(out + "/0").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    EXPECT_EQ(QDir(out + "/0/1").entryList({"*.png"}, QDir::Files).size(), 2);
    QImage mosaic(128, 128, QImage::Format_RGB32);
    QPainter painter(&mosaic);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const QImage tile(QStringLiteral("%1/0/%2/%3.png").arg(out).arg(row).arg(col));
            ASSERT_EQ(tile.size(), QSize(64, 64)) << row << "/" << col;
            painter.drawImage(col * 64, row * 64, tile);
        }
    painter.end();
    // The darkest column of each row band is the easting line's: column 64
    // all the way down, where a turned tile would stray 4 px over 64 rows.
    auto dark = [&](int x, int y) { return qGray(mosaic.pixel(x, y)) < 160; };
    for (int y = 4; y < 124; y += 8) {
        if (std::abs(y - 88) < 4)
            continue;   // the northing line crosses here
        int sum = 0, n = 0;
        for (int x = 0; x < 128; ++x)
            if (dark(x, y))
                sum += x, ++n;
        ASSERT_GT(n, 0) << y;
        EXPECT_NEAR(double(sum) / n, 63.5, 1.0) << y;
    }
    // The northing line: 88 rows below the top (5,260,128 - 5,260,040) on every column.
    for (int x = 4; x < 124; x += 8) {
        if (std::abs(x - 64) < 4)
            continue;
        int sum = 0, n = 0;
        for (int y = 0; y < 128; ++y)
            if (dark(x, y))
                sum += y, ++n;
        ASSERT_GT(n, 0) << x;
        EXPECT_NEAR(double(sum) / n, 87.5, 1.0) << x;
    }
}

// GDAL's WMTS driver reads the folder from a loopback web server and puts
// the level together as one image: the direct export's.
TEST_F(WmtsRendering, GdalReadsTheFolderFromALoopbackServer) {
    if (!Have("gdal_translate") || !Have("python3"))
        GTEST_SKIP() << "gdal-bin or python3 is not installed";
    Add(AreaSym, otArea, {P(1, 1), P(11, 2), P(12, 11), P(2, 12), P(1, 1)});
    quint16 port = 0;
    QProcess server;
    ASSERT_TRUE(ExportAndServe(Folder.File(QStringLiteral("served")), port, server));
    const QString mosaic = Folder.File(QStringLiteral("mosaic.png"));
    // GDAL keeps no tile cache of its own beside the test.
    QProcess gdal;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GDAL_ENABLE_WMS_CACHE"), QStringLiteral("NO"));
    env.insert(QStringLiteral("GDAL_DEFAULT_WMS_CACHE_PATH"), Folder.File(QStringLiteral("gdalcache")));
    gdal.setProcessEnvironment(env);
    gdal.setWorkingDirectory(Folder.Path());
    gdal.start(QStringLiteral("gdal_translate"),
               {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("PNG"),
                QStringLiteral("WMTS:http://127.0.0.1:%1/WMTSCapabilities.xml").arg(port), mosaic});
    const bool finished = gdal.waitForFinished(ZelkTest::WaitMs);
    const int rc = finished && gdal.exitStatus() == QProcess::NormalExit ? gdal.exitCode() : -1;
    server.kill();
    server.waitForFinished(ZelkTest::WaitMs);
    ASSERT_EQ(rc, 0);
    const QImage read = QImage(mosaic).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(read.size(), QSize(128, 128));
    const QString direct = Folder.File(QStringLiteral("direct.png"));
    ASSERT_TRUE(ExpPng::ExpPngFile(LRect{0, 0, int32_t(12.8 * 25600), int32_t(12.8 * 25600)}, 254, direct, true, true,
                                   false, 0));
    const QImage whole = QImage(direct).convertToFormat(QImage::Format_RGB32);
    int differ = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb a = read.pixel(x, y), b = whole.pixel(x, y);
            const bool seam = x == 63 || x == 64 || y == 63 || y == 64;
            if (!seam && (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 ||
                          std::abs(qBlue(a) - qBlue(b)) > 8))
                ++differ;
        }
    EXPECT_EQ(differ, 0);
}

// Headless chromium shows index.html from a loopback server: Leaflet builds
// its map, and every resource the page asked for came from that server (the
// page's own list of resources, read by a frame around it; other hosts do not
// resolve, so nothing reaches the network).
TEST_F(WmtsRendering, ChromiumShowsThePageWithEverythingFromItsServer) {
    if (!Have("chromium") || !Have("python3"))
        GTEST_SKIP() << "chromium or python3 is not installed";
    if (!QFileInfo::exists(ExportWmts::LeafletFolder + QStringLiteral("/leaflet.js")))
        GTEST_SKIP() << "libjs-leaflet is not installed";
    Add(AreaSym, otArea, {P(1, 1), P(11, 2), P(12, 11), P(2, 12), P(1, 1)});
    const QString out = Folder.File(QStringLiteral("page"));
    quint16 port = 0;
    QProcess server;
    ASSERT_TRUE(ExportAndServe(out, port, server));
    // Once the tile layer has loaded (or failed) every tile it asked for, the
    // frame sends what it saw to the server, whose log the test reads.
    {
        QFile frame(out + QStringLiteral("/frame-test.html"));
        ASSERT_TRUE(frame.open(QIODevice::WriteOnly));
        frame.write("<html><body><iframe id=\"f\" src=\"index.html\" width=\"400\" height=\"300\"></iframe>"
                    "<script>document.getElementById('f').onload = function () {"
                    " var w = document.getElementById('f').contentWindow;"
                    " (function look() {"
                    "  if (!w.layer || w.layer.isLoading() || !w.document.querySelector('.leaflet-tile')) {"
                    "   setTimeout(look, 50); return; }"
                    "  var seen = ['container:' + (w.document.querySelector('.leaflet-container') ? 'yes' : 'no')].concat("
                    "   w.performance.getEntriesByType('resource').map(function (e) { return e.name; }));"
                    "  fetch('report?' + encodeURIComponent(seen.join('\\n')));"
                    " })(); };</script></body></html>");
    }
    QProcess browser;
    // Its socket for a second start goes to a folder in the temporary folder,
    // and refuses a path too long for a socket address: the system's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    browser.setProcessEnvironment(env);
    browser.start(QStringLiteral("chromium"),
                  {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                   QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--user-data-dir=") + Folder.File(QStringLiteral("profile")),
                   QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"),
                   QStringLiteral("http://127.0.0.1:%1/frame-test.html").arg(port)});
    static const QRegularExpression report(QStringLiteral("\"GET /report\\?(\\S*) HTTP"));
    QRegularExpressionMatch match;
    bool reported = false;
    ServerSays(server, [&] {
        reported = (match = report.match(QString::fromUtf8(Said))).hasMatch();
        return reported || browser.state() == QProcess::NotRunning;
    });
    browser.kill();
    browser.waitForFinished(ZelkTest::WaitMs);
    server.kill();
    server.waitForFinished(ZelkTest::WaitMs);
    ASSERT_TRUE(reported) << Said.right(2000).toStdString() << browser.readAllStandardError().right(2000).toStdString();
    const QStringList seen =
        QUrl::fromPercentEncoding(match.captured(1).toUtf8()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(seen.value(0), QStringLiteral("container:yes"));
    ASSERT_GT(seen.size(), 2);   // the page's scripts and styles at least
    const QString here = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    for (const QString& url : seen.mid(1))
        EXPECT_TRUE(url.startsWith(here)) << url.toStdString();
}

}  // namespace
}  // namespace ExportTest
