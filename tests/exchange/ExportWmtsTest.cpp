// ExportWmtsTest.cpp — the tile folder from a script command: required
// values, tile numbers from the grid's corner, the capabilities document
// (also read back by our WMTS client) and the page, locale-free numbers and
// escaped values, and the world-file setting put back.
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDirIterator>
#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>

#include "RasterExportFixture.h"
#include "background/WmsCapabilities.h"
#include "background/WmsWmts.h"
#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "exchange/ExportWmts.h"

namespace ExportTest {
namespace {

// Runs the tile export from XML commands on a map placed in a UTM grid and checks the tiles, the
// capabilities document and the page it writes. Command builds the XML, RunXml parses and runs it,
// and Written and Text read the results back from the folder Out. The map's origin lies on the
// lower left corner of the tile extent, so grid metres turn into map positions by scale alone.
// Tile rows are counted from the top of that extent and columns from its left. SetUp and TearDown
// save and restore the current coordinate system and reset the zone kept by the coordinate
// transformation around each test.
class WmtsExport : public TRasterExportFixture {
protected:
    void SetUp() override {
        TRasterExportFixture::SetUp();
        // Copied by value before the map gets its grid below, so that TearDown has the earlier
        // settings to put back.
        SavedCs = CurrentScaleCs();
        TheCooTransformation().OldGridZone = 0;
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(32632, Grid));
        Kmd->ScaleCs->IsRealWorldCord = true;
        Kmd->ScaleCs->GridZone = Grid;
        // With the map origin at 440000 / 5260000 and a scale of 1:10,000, one millimetre of map
        // is 10 m on the ground: easting 440016 lies 1.6 mm right of the origin.
        Kmd->ScaleCs->RealWorldOfsX = 440000;
        Kmd->ScaleCs->RealWorldOfsY = 5260000;
        Out = Folder.File(QStringLiteral("wmts"));
    }
    void TearDown() override {
        // One test switches the default locale to German; resetting it here covers that test even
        // when an assertion ends it early.
        QLocale::setDefault(QLocale::c());
        CurrentScaleCs() = SavedCs;
        TheCooTransformation().OldGridZone = 0;
        TRasterExportFixture::TearDown();
    }
    // A command with a 64 × 48 m tile grid of 16-pixel tiles at 1 m.
    QString Command(const QString& more, const QString& zooms = QStringLiteral("<MinZoom>0</MinZoom><MaxZoom>0</MaxZoom>")) {
        // The extent divides into 64 / 16 = 4 columns and 48 / 16 = 3 rows. The test of missing
        // values cuts and swaps elements by their exact text, so a change of spelling here would
        // leave its replacements without effect.
        return QStringLiteral("<File.ExportWmts><ExportPath>") + Out +
               QStringLiteral("</ExportPath><TileExtent><EastingMin>440000</EastingMin><EastingMax>440064</EastingMax>"
                              "<NorthingMin>5260000</NorthingMin><NorthingMax>5260048</NorthingMax></TileExtent>") +
               zooms + QStringLiteral("<PixelSize>1</PixelSize><TileSize>16</TileSize>") + more +
               QStringLiteral("</File.ExportWmts>");
    }
    bool RunXml(const QString& xml) {
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(xml));
        // Returns the command's own success. Malformed XML is reported as a test failure, but the
        // command still runs, on whatever element the document then has.
        return ExportWmts::CommandXml(doc.documentElement());
    }
    // The written files but the page's library files.
    QStringList Written() const {
        // Paths are relative to Out and sorted, so comparisons do not depend on the order in which
        // the file system lists them. Library files are left out because they depend on what is
        // installed.
        QStringList l;
        QDirIterator it(Out, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QDir(Out).relativeFilePath(it.next());
            if (!name.startsWith(QLatin1String("leaflet.")) && !name.startsWith(QLatin1String("L.Control.")))
                l << name;
        }
        l.sort();
        return l;
    }
    QString Text(const QString& name) const { return QString::fromUtf8(ReadAll(Out + QLatin1Char('/') + name)); }

    int32_t Grid = 0;
    QString Out;
    TScaleAndCooSystem SavedCs;
};

// Each case damages one element of an otherwise valid command: three are removed, one zoom is no
// number and one tile size is no whole number. Out must still not exist after each run, so the
// values have to be checked before the folder is made. No message box may appear either.
TEST_F(WmtsExport, RequiredValuesMissingOrNoNumberWriteNothing) {
    const QString base = Command(QString());
    const QString broken[] = {
        QString(base).replace(QStringLiteral("<PixelSize>1</PixelSize>"), QString()),
        QString(base).replace(QStringLiteral("<MaxZoom>0</MaxZoom>"), QStringLiteral("<MaxZoom>x</MaxZoom>")),
        QString(base).replace(QStringLiteral("<EastingMax>440064</EastingMax>"), QString()),
        QString(base).replace(QStringLiteral("<TileSize>16</TileSize>"), QStringLiteral("<TileSize>1.5</TileSize>")),
        QString(base).replace(QStringLiteral("<ExportPath>") + Out + QStringLiteral("</ExportPath>"), QString()),
    };
    for (const QString& xml : broken) {
        SCOPED_TRACE(xml.toStdString());
        EXPECT_FALSE(RunXml(xml));
        EXPECT_FALSE(QFileInfo::exists(Out));
    }
    EXPECT_TRUE(BoxTexts().isEmpty());
}

// The map extent selects tiles but does not shift their numbering. Eastings 20 to 50 m from the
// left edge fall in columns 20 / 16 = 1 to 50 / 16 = 3; northings 18 to 38 m below the top fall in
// rows 18 / 16 = 1 to 38 / 16 = 2. That makes the six tiles listed.
TEST_F(WmtsExport, InnerMapExtentNumbersTilesFromTheGridCorner) {
    Kmd->ExportPar = QStringLiteral("PNG\tw1");
    ASSERT_TRUE(RunXml(Command(QStringLiteral("<MapExtent><EastingMin>440020</EastingMin><EastingMax>440050</EastingMax>"
                                              "<NorthingMin>5260010</NorthingMin><NorthingMax>5260030</NorthingMax></MapExtent>"))));
    EXPECT_EQ(Written(), (QStringList{"0/1/1.png", "0/1/2.png", "0/1/3.png", "0/2/1.png", "0/2/2.png", "0/2/3.png",
                                      "WMTSCapabilities.xml", "index.html"}));
    // No world files beside the tiles, and the user's setting is back.
    EXPECT_EQ(Kmd->ExportPar, QStringLiteral("PNG\tw1"));
    const QByteArray png = ReadAll(Out + QStringLiteral("/0/1/1.png"));
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width stands at byte 16, high byte first. The size check keeps the read inside
    // the file.
    ASSERT_GT(png.size(), 24);
    EXPECT_EQ(qFromBigEndian<uint32_t>(png.constData() + 16), 16u);   // width
    const QString html = Text(QStringLiteral("index.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("var mapExtent = [440020,5260010,440050,5260030];")));
    EXPECT_TRUE(html.contains(QStringLiteral("var tileExtent = [440000,5260000,440064,5260048];")));
    EXPECT_TRUE(html.contains(QStringLiteral("var mapMaxResolution = 1.0000000000;")));
}

TEST_F(WmtsExport, EachTileRendersItsGridCell) {
    std::vector<LRect> extents;
    ExpRaster::SetDrawTile([&](const QRect&, bool) {
        // The drawing callback may run more than once for the same tile, so an extent is kept just
        // when it differs from the last one. The list then holds one entry per tile drawn in a
        // row.
        if (extents.empty() || !(extents.back() == ExportExtentRect))
            extents.push_back(ExportExtentRect);
    });
    ASSERT_TRUE(RunXml(Command(QStringLiteral("<MapExtent><EastingMin>440020</EastingMin><EastingMax>440030</EastingMax>"
                                              "<NorthingMin>5260020</NorthingMin><NorthingMax>5260030</NorthingMax></MapExtent>"))));
    // Row 1, column 1: east 440016 to 440032, north 5260016 to 5260032; 1.6 mm of map at 1:10,000.
    ASSERT_EQ(extents.size(), 1u);
    // Map units per millimetre. The tile's near edge is 16 m, or 1.6 mm, from the origin, which
    // gives 40,960 units; its far edge at 3.2 mm gives 81,920. Both axes have the same values
    // because the tile starts 16 m east and 16 m north.
    const int32_t mm = 25600;
    EXPECT_EQ(extents[0], (LRect{int32_t(1.6 * mm), int32_t(1.6 * mm), int32_t(3.2 * mm), int32_t(3.2 * mm)}));
}

TEST_F(WmtsExport, LevelsResolutionsAndTileMatrices) {
    // The given pixel size belongs to the highest zoom, and each level below it doubles the size.
    // At 2 m a 16-pixel tile covers 32 m, hence 64 / 32 = 2 columns.
    ASSERT_TRUE(RunXml(Command(QStringLiteral("<WmtsTitle>Forest &amp; &lt;lakes&gt;</WmtsTitle><WmtsUrl>maps.example.org/f</WmtsUrl>"
                                              "<WmtsIdentifier>forest</WmtsIdentifier>"),
                               QStringLiteral("<MinZoom>0</MinZoom><MaxZoom>1</MaxZoom>"))));
    // Level 1 at 1 m: 4 × 3 tiles; level 0 at 2 m: 2 × 2.
    const QStringList files = Written();
    EXPECT_EQ(files.filter(QRegularExpression(QStringLiteral("^1/"))).size(), 12);
    EXPECT_EQ(files.filter(QRegularExpression(QStringLiteral("^0/"))).size(), 4);
    const QString caps = Text(QStringLiteral("WMTSCapabilities.xml"));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(caps)) << caps.toStdString();
    EXPECT_TRUE(caps.contains(QStringLiteral("<ows:Title>Forest &amp; &lt;lakes&gt;</ows:Title>")));
    EXPECT_TRUE(caps.contains(QStringLiteral("template=\"http://maps.example.org/f/{TileMatrix}/{TileRow}/{TileCol}.png\"")));
    EXPECT_TRUE(caps.contains(QStringLiteral("<ows:Abstract>ABSTRACT</ows:Abstract>")));   // empty: kept
    // WMTS defines the scale denominator on a pixel of 0.28 mm: level 0 has 2 m pixels, and 2 /
    // 0.00028 = 7142.857.
    EXPECT_TRUE(caps.contains(QStringLiteral("<ScaleDenominator>7142.8571428571</ScaleDenominator>")));
    EXPECT_TRUE(caps.contains(QStringLiteral("<TopLeftCorner>440000 5260048</TopLeftCorner>")));
    EXPECT_TRUE(caps.contains(QStringLiteral("urn:ogc:def:crs:EPSG:6.3:32632")));
    // Our WMTS client reads it: two matrices, the corner and the sizes.
    TWmsServer server(QStringLiteral("t"), QString(), QString(), QStringLiteral("1.0.0"), QString(), QString(), QString(),
                      QString(), stWMTS);
    ASSERT_TRUE(WmsCapabilities::ReadWmts(caps.toUtf8(), server, false));
    ASSERT_EQ(server.Wmts.TileMatrixSets.size(), 1u);
    const auto& m = server.Wmts.TileMatrixSets[0].TileMatrix;
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].MatrixWidth, 4);
    EXPECT_EQ(m[1].MatrixHeight, 3);
    EXPECT_EQ(m[0].MatrixWidth, 2);
    // 48 m of height in tiles of 32 m: one and a half, so two rows.
    EXPECT_EQ(m[0].MatrixHeight, 2);
    // The top left corner pairs the smallest easting with the largest northing, because rows count
    // downwards.
    EXPECT_DOUBLE_EQ(m[1].TopLeftEasting, 440000);
    EXPECT_DOUBLE_EQ(m[1].TopLeftNorthing, 5260048);
}

// German writes a decimal comma, which would break both the script in the page and the numbers in
// the capabilities. A lowest zoom above the highest gives no levels, yet the command succeeds and
// still writes its two documents, with the resolution taken from the pixel size.
TEST_F(WmtsExport, NoLevelsEmptyTitleAndACommaLocale) {
    QLocale::setDefault(QLocale(QLocale::German));
    ASSERT_TRUE(RunXml(Command(QStringLiteral("<WebmapTitle>&lt;/title&gt;&lt;script&gt;</WebmapTitle>"),
                               QStringLiteral("<MinZoom>3</MinZoom><MaxZoom>2</MaxZoom>"))));
    EXPECT_EQ(Written(), (QStringList{"WMTSCapabilities.xml", "index.html"}));
    const QString caps = Text(QStringLiteral("WMTSCapabilities.xml"));
    EXPECT_FALSE(caps.contains(QStringLiteral("<TileMatrix>")));
    EXPECT_TRUE(caps.contains(QStringLiteral("<ows:Title>TITLE</ows:Title>")));
    EXPECT_TRUE(caps.contains(QStringLiteral("<ows:LowerCorner>440000 5260000</ows:LowerCorner>")));
    const QString html = Text(QStringLiteral("index.html"));
    // The title arrives as markup once the XML is parsed and has to be escaped again, or it would
    // close the title element and open a script.
    EXPECT_TRUE(html.contains(QStringLiteral("<title>&lt;/title&gt;&lt;script&gt;</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("var mapMaxResolution = 1.0000000000;")));
    EXPECT_FALSE(html.contains(QStringLiteral("1,0000")));
}

TEST_F(WmtsExport, ThePageLoadsNothingFromOutside) {
    // A lowest zoom of 1 above a highest of 0 writes no tiles, which keeps a test that looks at
    // the page alone short.
    ASSERT_TRUE(RunXml(Command(QString(), QStringLiteral("<MinZoom>1</MinZoom><MaxZoom>0</MaxZoom>"))));
    const QString html = Text(QStringLiteral("index.html"));
    EXPECT_FALSE(html.contains(QStringLiteral("http://")) || html.contains(QStringLiteral("https://")));
    static const QRegularExpression linked(QStringLiteral("(?:src|href)=\"([^\"]+)\""));
    QStringList names;
    for (auto it = linked.globalMatch(html); it.hasNext();)
        names << it.next().captured(1);
    EXPECT_EQ(names, (QStringList{"leaflet.css", "leaflet.js", "L.Control.MousePosition.css", "L.Control.MousePosition.js"}));
    // The checks of the page's links above run on any machine; the copied files can be checked
    // just where the library is installed.
    if (!QFileInfo::exists(ExportWmts::LeafletFolder + QStringLiteral("/leaflet.js")))
        GTEST_SKIP() << "libjs-leaflet is not installed";
    EXPECT_TRUE(QFileInfo::exists(Out + QStringLiteral("/leaflet.js")));
    EXPECT_TRUE(QFileInfo::exists(Out + QStringLiteral("/leaflet.css")));
}

// EPSG:3006 lists northing before easting, and the corners in the capabilities must follow the
// grid's axis order. The same extent that a UTM test writes as 440000 5260000 appears here as
// 5260000 440000.
TEST_F(WmtsExport, NorthingFirstGridWritesCornersNorthingFirst) {
    int32_t sweref = 0;
    ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(3006, sweref));
    ASSERT_TRUE(CooSys::IsNorthingFirstGrid(sweref));
    Kmd->ScaleCs->GridZone = sweref;
    ASSERT_TRUE(RunXml(Command(QString(), QStringLiteral("<MinZoom>1</MinZoom><MaxZoom>0</MaxZoom>"))));
    const QString caps = Text(QStringLiteral("WMTSCapabilities.xml"));
    EXPECT_TRUE(caps.contains(QStringLiteral("<ows:LowerCorner>5260000 440000</ows:LowerCorner>")));
    EXPECT_TRUE(caps.contains(QStringLiteral("<ows:UpperCorner>5260048 440064</ows:UpperCorner>")));
}

}  // namespace
}  // namespace ExportTest
