/*
 * Feeds capabilities answers held in memory to WmsCapabilities::ReadWms and ReadWmts, then checks
 * the fields they fill in a TWmsServer, so no network is involved. Each answer mixes ordinary
 * entries with odd ones, such as padding, duplicates, decimal commas and missing parts, and the
 * assertions fix what becomes of them. The call's result and the count of message boxes together
 * tell a clean read, a reported problem and a user stop apart. Those boxes and the UserAbort flag
 * outlive a single read, so tests reset or restore them around their calls.
 */
#include "background/WmsCapabilities.h"

#include <gtest/gtest.h>

#include "document/WorkState.h"

#include "background/WmsWmts.h"
#include "support/TestSupport.h"

using namespace ZelkTest;

namespace {

// GoogleTest builds a new fixture object for each test, so Server starts out unfilled every time.
// The recorded boxes are not part of that object and have to be cleared by hand, before the test
// so that counts start at zero and after it so that nothing leaks into the next one.
class WmsCapabilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetBoxes(); }
    void TearDown() override { ResetBoxes(); }
    TWmsServer Server;
};

// The oddities here are deliberate: padded version and link, two GetMap links, a repeated SRS, a
// decimal comma, two boxes for one layer, and layers with a Name, an Identifier or both. The first
// assertions depend on their order, so moving an element can change an expected value.
const char* const Wms111 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE WMT_MS_Capabilities SYSTEM "http://schemas.opengis.net/wms/1.1.1/WMS_MS_Capabilities.dtd">
<WMT_MS_Capabilities version=" 1.1.1 ">
 <Service><Name>OGC:WMS</Name></Service>
 <Capability>
  <Request><GetMap>
   <Format>image/png</Format><Format>image/png; mode=8bit</Format><Format>image/jpeg</Format>
   <Format>image/vnd.jpeg-png</Format>
   <DCPType><HTTP><Get><OnlineResource xlink:href=" https://maps.example/first? "/></Get></HTTP></DCPType>
   <DCPType><HTTP><Get><OnlineResource xlink:href="https://maps.example/wms?"/></Get></HTTP></DCPType>
  </GetMap></Request>
  <Layer>
   <Title>Root</Title>
   <SRS>EPSG:21781</SRS><SRS>EPSG:4326</SRS><SRS>EPSG:21781</SRS>
   <BoundingBox SRS="EPSG:4326" minx="5" miny="45" maxx="11" maxy="48"/>
   <BoundingBox SRS="EPSG:21781" minx="480000.5" miny="70000,5" maxx="840000.4" maxy="300000"/>
   <Layer>
    <Name>ortho</Name><Title>Orthophoto</Title><Abstract>Aerial</Abstract>
    <ScaleHint min="0.5" max="50"/>
    <BoundingBox SRS="EPSG:21781" minx="1" miny="2" maxx="3" maxy="4"/>
    <BoundingBox SRS="EPSG:21781" minx="10" miny="20" maxx="30" maxy="40"/>
   </Layer>
   <Layer><Identifier>only-id</Identifier><Title>Id layer</Title></Layer>
   <Layer><Name>named</Name><Identifier>ignored</Identifier></Layer>
  </Layer>
 </Capability>
</WMT_MS_Capabilities>)";

// The wms prefix is not bound to a namespace, so reading this answer at all requires a reader that
// takes element names as written. The root layer has no box of its own, and no element gives a
// GetMap link.
const char* const Wms130 = R"(<?xml version="1.0"?>
<WMS_Capabilities version="1.3.0" xmlns="http://www.opengis.net/wms">
 <Service><MaxWidth>4096</MaxWidth><MaxHeight>3000</MaxHeight></Service>
 <Capability>
  <Request><GetMap><Format>image/gif</Format><Format>image/tiff</Format></GetMap></Request>
  <Layer>
   <CRS>EPSG:2056</CRS>
   <Layer>
    <Name>a</Name>
    <MinScaleDenominator>1000.5</MinScaleDenominator><MaxScaleDenominator>x</MaxScaleDenominator>
    <BoundingBox CRS="EPSG:2056" minx="2485000" miny="1075000" maxx="2834000" maxy="1296000"/>
   </Layer>
   <wms:Layer><wms:Name>prefixed</wms:Name></wms:Layer>
  </Layer>
 </Capability>
</WMS_Capabilities>)";

}  // namespace

TEST_F(WmsCapabilitiesTest, Wms111ReadsFormatsSrsBoxesAndScaleHints) {
    ASSERT_TRUE(WmsCapabilities::ReadWms(Wms111, Server, 21781));
    EXPECT_EQ(Server.version, "1.1.1");
    EXPECT_EQ(Server.getMapBaseUrl, "https://maps.example/wms?");  // the last one found
    // Four formats are offered and two remain: the png variant with a mode parameter adds no
    // second entry, and vnd.jpeg-png adds none either.
    EXPECT_EQ(Server.FormatList, QStringList({"png", "jpeg"}));
    EXPECT_EQ(Server.SrsString, "SRS");
    EXPECT_EQ(Server.SrsList, QStringList({"EPSG:21781", "EPSG:4326"}));
    // The first box in the map's code: halves to even, "," as decimal point.
    EXPECT_EQ(Server.boundingBox.x1, 480000);
    // The text 70000,5 is read as 70000.5. It lies halfway, and 70000 is the even neighbour,
    // whereas rounding halves up would give 70001.
    EXPECT_EQ(Server.boundingBox.y1, 70000);
    EXPECT_EQ(Server.boundingBox.x2, 840000);
    // The enclosing root layer counts too and comes first, followed by its three children in
    // document order, so ortho has index 1.
    ASSERT_EQ(Server.LayerList.size(), 4u);
    const TWmsLayer& ortho = Server.LayerList[1];
    EXPECT_EQ(ortho.id, 1);
    EXPECT_EQ(ortho.name, "ortho");
    EXPECT_EQ(ortho.title, "Orthophoto");
    EXPECT_EQ(ortho.summary, "Aerial");
    // A ScaleHint is the diagonal of a pixel in metres. A diagonal of 0.5 gives a side of 0.5 /
    // sqrt(2) = 0.35355 m; divided by a 96 dpi pixel of 0.0254 / 96 m, that is 1336.26, kept as
    // 1336. The maximum of 50 gives 133626.48 in the same way.
    EXPECT_EQ(ortho.ScaleMin, 1336u);
    EXPECT_EQ(ortho.ScaleMax, 133626u);
    EXPECT_EQ(ortho.boundingBox.x1, 10);  // each layer keeps its last box
    EXPECT_EQ(ortho.spatialReferenceSystem, "EPSG:21781");
    EXPECT_EQ(Server.LayerList[0].boundingBox.x2, 0);  // the boxes before set nowhere
    // Without a Name, the Identifier serves as the layer's name. In the next layer the Name comes
    // first and the Identifier after it does not replace it.
    EXPECT_EQ(Server.LayerList[2].name, "only-id");
    EXPECT_EQ(Server.LayerList[3].name, "named");
    EXPECT_TRUE(ShownBoxes().empty());
}

// A stop the user asked for ends the walk: nothing more of the answer is read.
TEST_F(WmsCapabilitiesTest, WmsWalkEndsWhenTheUserStops) {
    // The flag is global, so its old value is put back right after the call, before any check.
    // Left set, it would cut short the reads of later tests.
    const bool saved = UserAbort;
    UserAbort = true;
    const bool read = WmsCapabilities::ReadWms(Wms111, Server, 21781);
    UserAbort = saved;
    // A stop counts as a successful read with nothing in it, so the caller gets true and no box is
    // shown.
    EXPECT_TRUE(read);
    EXPECT_TRUE(Server.LayerList.empty());
    EXPECT_TRUE(Server.FormatList.isEmpty());
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(WmsCapabilitiesTest, Wms130ReadsSizesCrsAndIgnoresPrefixedLayers) {
    ASSERT_TRUE(WmsCapabilities::ReadWms(Wms130, Server, 2056));
    EXPECT_EQ(Server.version, "1.3.0");
    EXPECT_EQ(Server.MaxWidth, 4096);
    EXPECT_EQ(Server.MaxHeight, 3000);
    EXPECT_EQ(Server.FormatList, QStringList({"gif", "tiff"}));
    EXPECT_EQ(Server.SrsString, "CRS");
    // This extent comes from the box of layer a, the only one in the answer: a box inside a child
    // layer can supply the server's extent when the root has none.
    EXPECT_EQ(Server.boundingBox.x2, 2834000);
    ASSERT_EQ(Server.LayerList.size(), 2u);  // wms:Layer is no layer
    EXPECT_EQ(Server.LayerList[1].ScaleMin, 1000u);
    EXPECT_EQ(Server.LayerList[1].ScaleMax, 0u);  // not a number: left as it was
    // The layer's reference system stays empty although its box names EPSG:2056, since that box
    // went to the server's extent.
    EXPECT_TRUE(Server.LayerList[1].spatialReferenceSystem.isEmpty());
    EXPECT_TRUE(Server.getMapBaseUrl.isEmpty());
}

// Neither code occurs in the answer: 0 names no system and 3857 is simply not offered. The read
// still succeeds. Checking x2 is enough, because every box in the document has a nonzero maxx, so
// a 0 shows that none was taken.
TEST_F(WmsCapabilitiesTest, WmsWithoutTheMapsCodeSetsNoExtentAndNoLayerBox) {
    for (int epsg : {0, 3857}) {
        TWmsServer s;
        ASSERT_TRUE(WmsCapabilities::ReadWms(Wms111, s, epsg));
        EXPECT_EQ(s.boundingBox.x2, 0) << epsg;
        for (const TWmsLayer& l : s.LayerList) EXPECT_EQ(l.boundingBox.x2, 0) << epsg;
    }
}

// The empty Name yields no text, so the reader is still waiting for one when it meets "late"
// inside Other. Changing how text is matched to elements would alter this result.
TEST_F(WmsCapabilitiesTest, WmsTextOfAnUnknownElementAfterAnEmptyKnownOneIsTakenForIt) {
    // The walk's quirk: Name is empty, so the text of the next element fills it.
    const char* doc = "<WMS_Capabilities><Layer><Name/><Other>late</Other></Layer></WMS_Capabilities>";
    ASSERT_TRUE(WmsCapabilities::ReadWms(doc, Server, 0));
    ASSERT_EQ(Server.LayerList.size(), 1u);
    EXPECT_EQ(Server.LayerList[0].name, "late");
}

TEST_F(WmsCapabilitiesTest, BadAnswersAreReportedOnceAndKeepTheServer) {
    struct Case { const char* name; QByteArray document; bool read; };
    // Entities b to f each repeat the one before about twenty times, so the single reference to f
    // stands for some 20^5 = 3.2 million copies of a, from less than a kilobyte of input. The
    // document is otherwise well formed, so its expansion is the reason for refusal.
    const QByteArray bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
        "<WMS_Capabilities><Layer><Title>&f;</Title></Layer></WMS_Capabilities>";
    // The tags are balanced, so only the depth can make this fail. A parser that recursed once per
    // level without a limit could exhaust the stack here.
    const QByteArray deep = QByteArray("<WMS_Capabilities>") + QByteArray("<a>").repeated(100000) +
                            QByteArray("</a>").repeated(100000) + "</WMS_Capabilities>";
    // The last row is the only one that reads successfully, yet it too must show exactly one box.
    // It holds several unusable numbers, so a box for each of them would break the count. The
    // oversized row is one byte above the limit.
    const Case cases[] = {
        {"empty", "", false},
        {"nested 100,000 deep", deep, false},
        {"malformed", "<WMS_Capabilities><Layer></WMS_Capabilities>", false},
        {"entity bomb", bomb, false},
        {"too large", QByteArray(int(WmsCapabilities::MaxCapabilitiesBytes) + 1, ' '), false},
        {"bad numbers", "<WMS_Capabilities><Service><MaxWidth>wide</MaxWidth><MaxHeight>1e99</MaxHeight></Service>"
                        "<Layer><BoundingBox SRS='EPSG:2056' minx='x' miny='0' maxx='1e300' maxy='0'/></Layer>"
                        "</WMS_Capabilities>", true},
    };
    for (const Case& c : cases) {
        // The fixture clears the boxes only once per test, so without this the second case would
        // already count two.
        ResetBoxes();
        TWmsServer s;
        // A layer is put in beforehand to show that reading does not clear the list: it must still
        // be in front after a failure, and also after the last case, which reads successfully.
        TWmsLayer kept;
        kept.name = "kept";
        s.LayerList.push_back(kept);
        // The code 2056 matches the box in the bad numbers case, so its coordinates are really
        // looked at.
        EXPECT_EQ(WmsCapabilities::ReadWms(c.document, s, 2056), c.read) << c.name;
        // This has to be an ASSERT, because the first box is indexed just below.
        ASSERT_EQ(ShownBoxes().size(), 1u) << c.name;
        // Plain words: no routine of ours in the box.
        const QString shown = ShownBoxes()[0].Request.Text;
        EXPECT_FALSE(shown.contains(QLatin1String("Internal")) || shown.contains(QLatin1String("XmlFile")))
            << c.name << ": " << shown.toStdString();
        EXPECT_EQ(s.LayerList.front().name, "kept") << c.name;
    }
}

namespace {

// Wraps the two variable parts in a valid frame. Both are inserted unescaped, so they must already
// be XML.
QByteArray WmtsDocument(const QByteArray& operations, const char* contents) {
    return QByteArray(R"(<?xml version="1.0"?>
<Capabilities xmlns="http://www.opengis.net/wmts/1.0" xmlns:ows="http://www.opengis.net/ows/1.1" version="1.0.0">
 <ows:ServiceIdentification><ows:Title>S</ows:Title></ows:ServiceIdentification>
 <ows:OperationsMetadata>)") + operations + "</ows:OperationsMetadata><Contents>" + contents +
           "</Contents></Capabilities>";
}

// Null values leave out the whole Constraint element, which is a different case from an encoding
// list that lacks KVP. The xlink prefix is not declared in the surrounding document, so the reader
// must take the attribute name as written.
QByteArray Operation(const char* name, const char* href, const char* values) {
    QByteArray constraint;
    if (values) constraint = QByteArray("<ows:Constraint name='GetEncoding'><ows:AllowedValues>") + values +
                             "</ows:AllowedValues></ows:Constraint>";
    return QByteArray("<ows:Operation name='") + name + "'><ows:DCP><ows:HTTP><ows:Get xlink:href='" + href + "'>" +
           constraint + "</ows:Get></ows:HTTP></ows:DCP></ows:Operation>";
}

// Layers come before the TileMatrixSets they link to by identifier, so a link can be resolved only
// after the whole answer is read. The four sets give their CRS in four notations, and the layers
// include one with no link and one with no title.
const char* const Layers = R"(
 <Layer><ows:Title>Map</ows:Title><ows:Identifier>map</ows:Identifier>
  <ows:WGS84BoundingBox><ows:LowerCorner>5.9 45.8</ows:LowerCorner><ows:UpperCorner>10.5 47.8</ows:UpperCorner></ows:WGS84BoundingBox>
  <Style><ows:Identifier>first</ows:Identifier></Style><Style isDefault="true"><ows:Identifier>second</ows:Identifier></Style>
  <Format>image/png</Format><Format> </Format><Format>image/jpeg</Format>
  <Dimension><ows:Identifier>Time</ows:Identifier><Default>2020</Default></Dimension>
  <Dimension><ows:Identifier>Other</ows:Identifier></Dimension>
  <TileMatrixSetLink><TileMatrixSet>2056</TileMatrixSet>
   <TileMatrixSetLimits><TileMatrixLimits><TileMatrix>0</TileMatrix><MinTileRow>1</MinTileRow><MaxTileRow>x</MaxTileRow>
    <MinTileCol>2</MinTileCol><MaxTileCol>3</MaxTileCol></TileMatrixLimits></TileMatrixSetLimits></TileMatrixSetLink>
  <ResourceURL resourceType=" tile " format="image/png" template=" https://t.example/{TileMatrix}/{TileRow}/{TileCol}.png "/>
  <ResourceURL resourceType="FeatureInfo" format="text/xml" template="https://t.example/info"/>
 </Layer>
 <Layer><ows:Identifier>untitled</ows:Identifier><TileMatrixSetLink><TileMatrixSet>lamb</TileMatrixSet></TileMatrixSetLink></Layer>
 <Layer><ows:Identifier>nolink</ows:Identifier></Layer>
 <TileMatrixSet><ows:Identifier>2056</ows:Identifier><ows:SupportedCRS>urn:ogc:def:crs:EPSG::2056</ows:SupportedCRS>
  <ows:BoundingBox><ows:LowerCorner>2420000 1030000.5</ows:LowerCorner><ows:UpperCorner>2900000 1350000</ows:UpperCorner></ows:BoundingBox>
  <TileMatrix><ows:Identifier>0</ows:Identifier><ScaleDenominator>559082264.0287178</ScaleDenominator>
   <TopLeftCorner>5500000 300000</TopLeftCorner><TileWidth>256</TileWidth><TileHeight>256</TileHeight>
   <MatrixWidth>1</MatrixWidth><MatrixHeight>2</MatrixHeight></TileMatrix>
  <TileMatrix><ows:Identifier>1</ows:Identifier><ScaleDenominator>1000,5</ScaleDenominator></TileMatrix>
 </TileMatrixSet>
 <TileMatrixSet><ows:Identifier>lamb</ows:Identifier><ows:SupportedCRS>IGNF:LAMB93</ows:SupportedCRS></TileMatrixSet>
 <TileMatrixSet><ows:Identifier>bare</ows:Identifier><ows:SupportedCRS>LAMB93</ows:SupportedCRS></TileMatrixSet>
 <TileMatrixSet><ows:Identifier>plain</ows:Identifier><ows:SupportedCRS>3857</ows:SupportedCRS></TileMatrixSet>
)";

}  // namespace

TEST_F(WmsCapabilitiesTest, WmtsReadsLayersAndTileMatrixSets) {
    const QByteArray doc = WmtsDocument(Operation("GetTile", "https://t.example/kvp?", "<ows:Value>KVP</ows:Value>"), Layers);
    // With true, the first number of TopLeftCorner is the northing: 5500000 300000 gives northing
    // 5500000 and easting 300000. The last test reads the same grid with false.
    ASSERT_TRUE(WmsCapabilities::ReadWmts(doc, Server, true));
    EXPECT_EQ(Server.Wmts.GetTileLink, "https://t.example/kvp?");
    ASSERT_EQ(Server.Wmts.Layers.size(), 2u);  // a layer without a link is dropped
    const TWmtsLayer& map = Server.Wmts.Layers[0];
    EXPECT_EQ(map.Title, "Map");
    // The first style listed wins, even though the second is marked isDefault.
    EXPECT_EQ(map.DefaultStyle, "first");
    // The blank entry is dropped, and the full MIME type is kept, unlike the short names of the
    // WMS list.
    EXPECT_EQ(map.Format, QStringList({"image/png", "image/jpeg"}));
    // The second dimension has no Default and is left out.
    ASSERT_EQ(map.Dimension.size(), 1u);
    EXPECT_EQ(map.Dimension[0].Identifier, "Time");
    EXPECT_EQ(map.Dimension[0].Default, "2020");
    ASSERT_EQ(map.TileMatrixSetLink.size(), 1u);
    ASSERT_EQ(map.TileMatrixSetLink[0].TileMatrixLimits.size(), 1u);
    const TTileMatrixLimits& limits = map.TileMatrixSetLink[0].TileMatrixLimits[0];
    EXPECT_EQ(limits.MinTileRow, 1);
    // The text x is not a number, so this limit stays 0 while its neighbours are still read.
    EXPECT_EQ(limits.MaxTileRow, 0);
    EXPECT_EQ(limits.MaxTileCol, 3);
    // Only the tile resource is kept. Its type is padded with spaces, so it must be trimmed before
    // it is compared, as is the template.
    ASSERT_EQ(map.ResourceURLs.size(), 1u);
    EXPECT_EQ(map.ResourceURLs[0].Template, "https://t.example/{TileMatrix}/{TileRow}/{TileCol}.png");
    EXPECT_TRUE(map.WGS84BoundingBox.Valid);
    EXPECT_DOUBLE_EQ(map.WGS84BoundingBox.LatMax, 47.8);
    const TWmtsLayer& untitled = Server.Wmts.Layers[1];
    EXPECT_EQ(untitled.Title, "untitled");
    ASSERT_EQ(untitled.Dimension.size(), 1u);  // always one entry
    EXPECT_TRUE(untitled.Dimension[0].Identifier.isEmpty());

    ASSERT_EQ(Server.Wmts.TileMatrixSets.size(), 4u);
    const TTileMatrixSet& swiss = Server.Wmts.TileMatrixSets[0];
    // The code is the last part of the URN. IGNF:LAMB93 is translated to 2154, but the bare LAMB93
    // and the bare 3857 both give 0, so a name or number without an authority is not recognised.
    EXPECT_EQ(swiss.SupportedCRS, 2056);
    EXPECT_EQ(Server.Wmts.TileMatrixSets[1].SupportedCRS, 2154);
    EXPECT_EQ(Server.Wmts.TileMatrixSets[2].SupportedCRS, 0);
    EXPECT_EQ(Server.Wmts.TileMatrixSets[3].SupportedCRS, 0);
    // The box has the easting first, 2420000 1030000.5, even though the flag puts the northing
    // first for TopLeftCorner.
    EXPECT_DOUBLE_EQ(swiss.BoundingBox.NorthingMin, 1030000.5);
    EXPECT_EQ(swiss.BoundingBox.Rect.y1, 1030000);
    ASSERT_EQ(swiss.TileMatrix.size(), 2u);
    const TTileMatrix& m0 = swiss.TileMatrix[0];
    // Scale times the standard pixel of 0.00028 m: 559082264.0287178 * 0.00028 =
    // 156543.03392804097. The comparison is exact, so reordering the arithmetic could fail it in
    // the last digit.
    EXPECT_EQ(m0.ResolutionMeter, 156543.03392804097);
    EXPECT_EQ(m0.TopLeftNorthing, 5500000);
    EXPECT_EQ(m0.TopLeftEasting, 300000);
    EXPECT_EQ(m0.TileWidth, 256);
    EXPECT_EQ(m0.MatrixHeight, 2);
    EXPECT_EQ(swiss.TileMatrix[1].TopLeftEasting, 0);
    EXPECT_DOUBLE_EQ(swiss.TileMatrix[1].ScaleDenominator, 1000.5);
    // The layer leads to its CRS through its link: map links to set 2056, untitled to lamb and so
    // to 2154. A layer without links gives 0.
    EXPECT_EQ(Server.GetSuportedCrs(map), 2056);
    EXPECT_EQ(Server.GetSuportedCrs(untitled), 2154);
    EXPECT_EQ(Server.GetSuportedCrs(TWmtsLayer{}), 0);
}

TEST_F(WmsCapabilitiesTest, WmtsOperationsTable) {
    struct Case {
        const char* name;
        QByteArray operations;
        const char* capabilitiesLink;
        const char* tileLink;
    };
    const QByteArray caps = Operation("GetCapabilities", "https://t/caps?", nullptr);
    // In the RESTful then KVP row the first value decides, so the KVP after it does not yield a
    // link. No constraint at all counts as acceptance. A GetCapabilities without DCP ends the
    // reading of operations, so the GetTile behind it is lost, whereas an unrelated operation is
    // merely passed over.
    const Case cases[] = {
        {"KVP", caps + Operation("GetTile", "https://t/kvp?", "<ows:Value>KVP</ows:Value>"), "https://t/caps?", "https://t/kvp?"},
        {"RESTful then KVP",
         Operation("GetTile", "https://t/kvp?", "<ows:Value>RESTful</ows:Value><ows:Value>KVP</ows:Value>"), "", ""},
        {"no constraint", Operation("GetTile", "https://t/kvp?", nullptr), "", "https://t/kvp?"},
        {"capabilities without DCP first",
         QByteArray("<ows:Operation name='GetCapabilities'/>") + Operation("GetTile", "https://t/kvp?", nullptr), "", ""},
        {"other operations skipped",
         Operation("GetFeatureInfo", "https://t/info?", nullptr) + caps, "https://t/caps?", ""},
    };
    for (const Case& c : cases) {
        TWmsServer s;
        // Empty contents are no error: an answer without layers still reads as true.
        ASSERT_TRUE(WmsCapabilities::ReadWmts(WmtsDocument(c.operations, ""), s, false)) << c.name;
        EXPECT_EQ(s.Wmts.GetCapabilitiesLink, c.capabilitiesLink) << c.name;
        EXPECT_EQ(s.Wmts.GetTileLink, c.tileLink) << c.name;
    }
}

TEST_F(WmsCapabilitiesTest, WmtsEastingFirstGridAndBadRoots) {
    ASSERT_TRUE(WmsCapabilities::ReadWmts(WmtsDocument("", Layers), Server, false));
    // With false the same corner is read easting first, so 5500000 lands in the easting.
    EXPECT_EQ(Server.Wmts.TileMatrixSets[0].TileMatrix[0].TopLeftEasting, 5500000);

    // A prefixed root is refused even though its local name fits, as are a foreign root and one
    // that is never closed. Each is reported in a single box.
    for (const char* doc : {"<wmts:Capabilities/>", "<Other/>", "<Capabilities>"}) {
        ResetBoxes();
        TWmsServer s;
        EXPECT_FALSE(WmsCapabilities::ReadWmts(doc, s, false)) << doc;
        EXPECT_EQ(ShownBoxes().size(), 1u) << doc;
    }
}
