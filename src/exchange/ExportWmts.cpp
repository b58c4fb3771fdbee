// ExportWmts.cpp — tiles rendered one by one through the PNG writer, named
// by the tile grid that counts rows southwards and columns eastwards from its
// north-west corner.
#include "exchange/ExportWmts.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QTemporaryDir>
#include <QTransform>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ExpPng.h"
#include "foundation/FileClass.h"
#include "foundation/Html.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "foundation/XmlNode.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFolders.h"

namespace ExportWmts {

namespace {

// Integers and reals for the documents, whatever the locale.
QString WmtsReal(double v) { return QString::number(v, 'g', 15); }
// Ten decimals and never an exponent, where the 'g' format of WmtsReal would write 0.00001 as
// 1e-05.
QString WmtsFixed10(double v) { return QString::number(v, 'f', 10); }

QString WmtsXml(const QString& s) { return EncodeStringForXML(s); }

// West, south, east, north: the page's script picks tileExtent[0] as the west edge and
// tileExtent[3] as the north edge, so this order must stay. TGeoRect declares its fields in
// another order, both eastings first.
QString WmtsExtentList(const TGeoRect& r) {
    return WmtsReal(r.EastingMin) + QLatin1Char(',') + WmtsReal(r.NorthingMin) + QLatin1Char(',') +
           WmtsReal(r.EastingMax) + QLatin1Char(',') + WmtsReal(r.NorthingMax);
}

// A corner in the grid's axis order.
QString WmtsCorner(double east, double north, bool northingFirst) {
    // For east 500000 and north 5600000 a northing-first grid gives "5600000 500000", any other
    // "500000 5600000".
    return northingFirst ? WmtsReal(north) + QLatin1Char(' ') + WmtsReal(east)
                         : WmtsReal(east) + QLatin1Char(' ') + WmtsReal(north);
}

// A failure whose box has been shown (the file and the plain reason): the export ends quietly.
struct EWmtsReported : std::runtime_error {
    // Being a std::exception too, it needs its handler in Command to stand before the general one,
    // which would otherwise show a second box for the same failure.
    EWmtsReported() : std::runtime_error("reported") {}
};

// Writes a file of the export; a failure is told with the file and why.
bool WmtsWrite(const QString& file, const QByteArray& bytes) {
    QString reason;
    int code = 0;
    if (Platform::WriteFileReplacing(file, bytes, reason, code))
        return true;
    // The reason text goes to the log only; the box is built from the numeric code.
    SilentErrorLog(QStringLiteral("ExportWmts: ") + file + QStringLiteral(": ") + reason);
    FileFailureMessage(s_CannotWrite, file, code);
    return false;
}

// Turns a failed write into an exception, so Command can write its documents one after another
// without testing each result. It never returns false.
bool WmtsSave(const QString& file, const QString& text) {
    if (!WmtsWrite(file, text.toUtf8()))
        throw EWmtsReported();
    return true;
}

// A required number of the script; false when missing or no number.
bool WmtsChildReal(const QDomElement& node, const QString& name, double& value) {
    // On a missing child the function leaves before touching value, which lets a caller preset a
    // default.
    QString text;
    if (!XmlGetChildValue(node, name, text))
        return false;
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The finite test also turns away texts that parse to infinity or NaN, which would spoil every
    // tile position computed from them.
    return ok && std::isfinite(value);
}

// The whole-number counterpart of WmtsChildReal: a text with a fraction, such as "5.5", is refused
// and not rounded.
bool WmtsChildInt(const QDomElement& node, const QString& name, int32_t& value) {
    QString text;
    if (!XmlGetChildValue(node, name, text))
        return false;
    bool ok = false;
    value = QLocale::c().toInt(text.trimmed(), &ok);
    return ok;
}

// The four children of an extent; each missing one keeps its value and
// clears ok (for the required extent).
bool WmtsChildExtent(const QDomElement& node, const QString& name, TGeoRect& r) {
    const QDomElement e = node.firstChildElement(name);
    if (e.isNull())
        return false;
    bool all = WmtsChildReal(e, QStringLiteral("EastingMin"), r.EastingMin);
    // The call stands left of && on purpose: with all first, one missing child would short-circuit
    // the rest and their values would never be read.
    all = WmtsChildReal(e, QStringLiteral("EastingMax"), r.EastingMax) && all;
    all = WmtsChildReal(e, QStringLiteral("NorthingMin"), r.NorthingMin) && all;
    all = WmtsChildReal(e, QStringLiteral("NorthingMax"), r.NorthingMax) && all;
    return all;
}

QString WmtsScriptText(const QString& s) {
    // For a JavaScript string literal inside the page's script element.
    QString out;
    for (QChar c : s) {
        // Backslash and both kinds of quote get a backslash in front, so the text fits a literal
        // in either quote style and cannot end it early.
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'') || c == QLatin1Char('"'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("\\x3c");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    // A '<' has become \x3c, so a "</script>" in the text cannot close the page's script element;
    // a line feed has become \x0a, as a raw one would break the literal. An entity such as &copy;
    // passes unchanged.
    return out;
}

void WmtsCopyLeafletFile(const QString& from, const QString& to) {
    // A source that is not installed is passed over without a message, and a copy already in the
    // target folder then stays.
    if (!QFileInfo::exists(from))
        return;
    // QFile::copy does not overwrite, so an earlier export's file has to go first.
    QFile::remove(to);
    QFile::copy(from, to);
}

// Map units of a real-world position, unrounded: the arithmetic of the
// real-world conversion, so a tile's pixels can be followed into the map.
QPointF WmtsMapPoint(const TScaleAndCooSystem& cs, double east, double north) {
    // Map units per grid unit: one metre on paper is 100000 steps of 0.01 mm with 256 units each,
    // which makes 2.56e7. With metres as grid unit and a scale of 1:25000, 2.5 m on the ground are
    // 0.1 mm on paper, or 2560 units.
    const double k = CooSys::GetGridUnitLength(cs.GridZone) / cs.MapScale * 2.56e7;
    const double dx = (east - cs.RealWorldOfsX) * k, dy = (north - cs.RealWorldOfsY) * k;
    // The offset is taken off before the turn, so the map's origin is the centre of rotation; the
    // angle is held in degrees.
    const double a = cs.RealWorldAngle * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
    return {dx * c - dy * s, dy * c + dx * s};
}

// A tile of a map turned against its grid: the map rectangle around the
// tile's four corners is drawn at the tile's resolution, and the tile's
// pixels are taken from it along the grid.
bool WmtsTurnedTile(const TScaleAndCooSystem& cs, double east, double north, double res, int32_t size, double dpi,
                    const QString& file) {
    // East and north name the tile's north-west corner, so the other corners lie at higher
    // eastings and lower northings. All four are needed, since after the turn any of them can be
    // the outermost one.
    const QPointF corner[4] = {WmtsMapPoint(cs, east, north), WmtsMapPoint(cs, east + size * res, north),
                               WmtsMapPoint(cs, east, north - size * res),
                               WmtsMapPoint(cs, east + size * res, north - size * res)};
    double x1 = corner[0].x(), x2 = x1, y1 = corner[0].y(), y2 = y1;
    for (const QPointF& q : corner) {
        x1 = std::min(x1, q.x());
        x2 = std::max(x2, q.x());
        y1 = std::min(y1, q.y());
        y2 = std::max(y2, q.y());
    }
    // Two pixels of margin, on the map's 0.01 mm.
    const double margin = 2 * (WmtsMapPoint(cs, east + res, north) - corner[0]).manhattanLength();
    const auto on = [](double v) { return int32_t(std::floor(v / 256) * 256); };
    // Rounded outwards to multiples of 256: a low edge of 1000 becomes 768, a high edge of 1000
    // becomes 768 + 256 = 1024.
    const LRect around{on(x1 - margin), on(y1 - margin), on(x2 + margin) + 256, on(y2 + margin) + 256};
    // The folder and the picture in it are deleted when the function returns, on every path.
    QTemporaryDir work(Platform::TempFolder() + QStringLiteral("/WmtsTile-XXXXXX"));
    if (!work.isValid())
        return false;
    const QString drawn = work.filePath(QStringLiteral("around.png"));
    if (!ExpPng::ExpPngFile(around, dpi, drawn, true, true, false, 0))
        return false;
    const QImage image(drawn);
    if (image.isNull())
        return false;
    // The scale comes from the picture's real size and not from dpi, so a width rounded to whole
    // pixels does not shift the tile's content.
    const double sx = image.width() / double(around.x2 - around.x1), sy = image.height() / double(around.y2 - around.y1);
    // Follows a tile pixel through the grid and the map into the drawn picture. Rows count
    // downwards while map y grows upwards, hence the subtraction from y2.
    const auto pixel = [&](double u, double v) {
        const QPointF m = WmtsMapPoint(cs, east + u * res, north - v * res);
        return QPointF((m.x() - around.x1) * sx, (around.y2 - m.y()) * sy);
    };
    // Every step in the lambda is linear, so three points fix the whole mapping: the origin, one
    // pixel to the right and one pixel down.
    const QPointF o = pixel(0, 0), du = pixel(1, 0) - o, dv = pixel(0, 1) - o;
    const QTransform tileToImage(du.x(), du.y(), dv.x(), dv.y(), o.x(), o.y());
    // The tile has no alpha channel, so the white fill decides what shows wherever the picture
    // leaves a pixel uncovered.
    QImage tile(size, size, QImage::Format_RGB32);
    tile.fill(Qt::white);
    {
        // The inner block ends the painter before the tile is encoded below; an image should not
        // be saved while it is still being painted on.
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The painter needs the way from the picture to the tile, the reverse of what was just
        // computed.
        painter.setTransform(tileToImage.inverted());
        painter.drawImage(0, 0, image);
    }
    // The PNG is built in memory first, so it reaches the disk through WmtsWrite with the same
    // error reporting as the documents.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !tile.save(&buffer, "PNG"))
        return false;
    return WmtsWrite(file, bytes);
}

}  // namespace

QString& MousePositionFolder() {
    // Set up on the first call, when the system folder is asked for, and kept from then on. The
    // reference lets a caller assign another folder, which later exports then use.
    static QString folder = Platform::SystemFolder() + QStringLiteral("/Leaflet");
    return folder;
}

double Resolution(const TExportWmtsParameter& p, int32_t z) {
    // PixelSizeLowestZoomLevel belongs to MaxZoom, and each level below it doubles the size: with
    // 0.5 m at MaxZoom 18, level 16 gets 0.5 * 2^2 = 2 m per pixel.
    return p.PixelSizeLowestZoomLevel * std::pow(2.0, p.MaxZoom - z);
}

QString IndexHtml(const TExportWmtsParameter& p) {
    // The page's coordinate system puts pixel 0,0 at the tile extent's north-west corner and lets
    // y grow southwards, so the {y} and {x} it asks for are the row and column Command names its
    // files by. With MaxZoom 3 and 2 m per pixel, zoom 0 has 16 m per pixel, and scale(3) = 8 / 16
    // gives half a pixel per metre.
    QString t = QStringLiteral(R"wmts(<!DOCTYPE html>
<html>
<head>
<title>TITLE</title>
<meta charset="utf-8">
<meta name="viewport" content="initial-scale=1.0, user-scalable=no">
<meta name="apple-mobile-web-app-capable" content="yes">
<link rel="stylesheet" href="leaflet.css">
<script src="leaflet.js"></script>
<link rel="stylesheet" href="L.Control.MousePosition.css">
<script src="L.Control.MousePosition.js"></script>
<style>
html, body, #map { width: 100%; height: 100%; margin: 0; padding: 0; z-index: 1; background: #ffffff; }
#slider { position: absolute; top: 10px; right: 10px; z-index: 5; }
</style>
</head>
<body>
<div id="map"></div>
<input id="slider" type="range" min="0" max="1" step="0.1" value="1" oninput="layer.setOpacity(this.value)">
<script>
var mapExtent = [MAPEXTENT];
var mapMinZoom = MINZOOM;
var mapMaxZoom = MAXZOOM;
var mapMaxResolution = MAXRESOLUTION;
var mapMinResolution = Math.pow(2, mapMaxZoom) * mapMaxResolution;
var tileExtent = [TILEEXTENT];
var crs = L.CRS.Simple;
crs.transformation = new L.Transformation(1, -tileExtent[0], -1, tileExtent[3]);
crs.scale = function(zoom) { return Math.pow(2, zoom) / mapMinResolution; };
crs.zoom = function(scale) { return Math.log(scale * mapMinResolution) / Math.LN2; };
var map = new L.Map('map', { maxZoom: mapMaxZoom, minZoom: mapMinZoom, crs: crs });
var layer = L.tileLayer('{z}/{y}/{x}.png', {
  tileSize: TILESIZE, minZoom: mapMinZoom, maxZoom: mapMaxZoom,
  attribution: 'ATTRIBUTION', noWrap: true, tms: false
}).addTo(map);
map.fitBounds([crs.unproject(L.point(mapExtent[2], mapExtent[3])), crs.unproject(L.point(mapExtent[0], mapExtent[1]))]);
L.control.mousePosition().addTo(map);
</script>
</body>
</html>
)wmts");
    // The title stands in HTML text and is encoded for that, while the attribution below stands
    // inside a script literal and needs the other escaping. The search is case-sensitive, so the
    // title tags around the word are untouched.
    t.replace(QStringLiteral("TITLE"), HtmlEncode(p.WebmapTitle.isEmpty() ? DefaultPageTitle : p.WebmapTitle));
    t.replace(QStringLiteral("ATTRIBUTION"), WmtsScriptText(Attribution));
    t.replace(QStringLiteral("MINZOOM"), QString::number(p.MinZoom));
    t.replace(QStringLiteral("MAXZOOM"), QString::number(p.MaxZoom));
    t.replace(QStringLiteral("TILESIZE"), QString::number(p.TileSize));
    t.replace(QStringLiteral("MAXRESOLUTION"), WmtsFixed10(p.PixelSizeLowestZoomLevel));
    t.replace(QStringLiteral("MAPEXTENT"), WmtsExtentList(p.MapExtent));
    t.replace(QStringLiteral("TILEEXTENT"), WmtsExtentList(p.TileExtent));
    return t;
}

// One operation of the service's metadata: its name and the address it is
// asked at, by key-value pairs.
QString WmtsOperation(const QString& name, const QString& href) {
    // Both values go in with a single arg call, so a percent sign followed by a digit in the name
    // is not taken for the second place. The address may still hold XXX.XXX, which Capabilities
    // replaces in the joined text.
    return QStringLiteral(R"wmts(		<ows:Operation name="%1">
			<ows:DCP>
				<ows:HTTP>
					<ows:Get xlink:href="%2">
						<ows:Constraint name="GetEncoding">
							<ows:AllowedValues>
								<ows:Value>KVP</ows:Value>
							</ows:AllowedValues>
						</ows:Constraint>
					</ows:Get>
				</ows:HTTP>
			</ows:DCP>
		</ows:Operation>
)wmts")
        .arg(name, href);
}

QString Capabilities(const TExportWmtsParameter& p, int32_t epsg, bool northingFirst) {
    // The words in capitals are placeholders, filled in near the end of the function. A new one
    // must not be part of another word in the template, because the replacement knows no word
    // borders.
    QString t = QStringLiteral(R"wmts(<?xml version="1.0" encoding="UTF-8"?>
<Capabilities xmlns="http://www.opengis.net/wmts/1.0" xmlns:ows="http://www.opengis.net/ows/1.1" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:gml="http://www.opengis.net/gml" xsi:schemaLocation="http://www.opengis.net/wmts/1.0 http://schemas.opengis.net/wmts/1.0/wmtsGetCapabilities_response.xsd" version="1.0.0">
	<ows:ServiceIdentification>
		<ows:Title>TITLE</ows:Title>
		<ows:Abstract>ABSTRACT</ows:Abstract>
		<ows:ServiceType>OGC WMTS</ows:ServiceType>
		<ows:ServiceTypeVersion>1.0.0</ows:ServiceTypeVersion>
		<ows:AccessConstraints>https://creativecommons.org/licenses/by/4.0/legalcode</ows:AccessConstraints>
	</ows:ServiceIdentification>
	<ows:ServiceProvider>
		<ows:ProviderName>XXX.XXX</ows:ProviderName>
		<ows:ProviderSite xlink:href="http://www.XXX.XXX"/>
		<ows:ServiceContact/>
	</ows:ServiceProvider>
	<ows:OperationsMetadata>
)wmts") +
        WmtsOperation(QStringLiteral("GetCapabilities"), QStringLiteral("http://XXX.XXX/1.0.0/WMTSCapabilities.xml")) +
        WmtsOperation(QStringLiteral("GetTile"), QStringLiteral("http://XXX.XXX/wmts.php")) + QStringLiteral(R"wmts(	</ows:OperationsMetadata>
	<Contents>
		<Layer>
			<ows:Title>TITLE</ows:Title>
			<ows:Identifier>IDENTIFIER</ows:Identifier>
			<ows:Abstract>ABSTRACT</ows:Abstract>
			<Style isDefault="true">
				<ows:Identifier>default</ows:Identifier>
			</Style>
			<Format>image/png</Format>
			<TileMatrixSetLink>
				<TileMatrixSet>EPSGID</TileMatrixSet>
			</TileMatrixSetLink>
			<ResourceURL format="image/png" resourceType="tile" template="http://XXX.XXX/{TileMatrix}/{TileRow}/{TileCol}.png"/>
		</Layer>
		<TileMatrixSet>
			<ows:Identifier>EPSGID</ows:Identifier>
			<ows:BoundingBox crs="urn:ogc:def:crs:EPSG:6.3:EPSGID">
				<ows:LowerCorner>LOWERCORNER</ows:LowerCorner>
				<ows:UpperCorner>UPPERCORNER</ows:UpperCorner>
			</ows:BoundingBox>
			<ows:SupportedCRS>urn:ogc:def:crs:EPSG:6.3:EPSGID</ows:SupportedCRS>
TILEMATRIX
		</TileMatrixSet>
	</Contents>
</Capabilities>
)wmts");
    QString matrices;
    for (int32_t z = p.MinZoom; z <= p.MaxZoom; ++z) {
        // Level numbers, resolution and tile span are worked out as in Command, so the declared
        // matrices fit the files written there; a change to one has to be made in the other.
        const double res = Resolution(p, z);
        const double span = p.TileSize * res;
        // Counts a tile that is only partly covered as a full one: 10000 m at 2.5 m per pixel and
        // 256 pixels give 10000 / 640 = 15.625, hence 16 tiles.
        const auto count = [span](double d) { return QString::number(int64_t(std::ceil(d / span))); };
        matrices += QStringLiteral("\t\t\t<TileMatrix>\n");
        matrices += QStringLiteral("\t\t\t\t<ows:Identifier>%1</ows:Identifier>\n").arg(z);
        // WMTS defines the scale by a standard pixel of 0.28 mm, whatever the screen: 2.5 m per
        // pixel gives 2.5 / 0.00028 = 8928.5714285714. The resolution has to be in metres for
        // this.
        matrices += QStringLiteral("\t\t\t\t<ScaleDenominator>") + WmtsFixed10(res / 0.00028) +
                    QStringLiteral("</ScaleDenominator>\n");
        // The same corner on every level, as all matrices start at the north-west corner of the
        // tile extent; the map extent plays no part here.
        matrices += QStringLiteral("\t\t\t\t<TopLeftCorner>") +
                    WmtsCorner(p.TileExtent.EastingMin, p.TileExtent.NorthingMax, northingFirst) +
                    QStringLiteral("</TopLeftCorner>\n");
        matrices += QStringLiteral("\t\t\t\t<TileWidth>%1</TileWidth>\n").arg(p.TileSize);
        matrices += QStringLiteral("\t\t\t\t<TileHeight>%1</TileHeight>\n").arg(p.TileSize);
        matrices += QStringLiteral("\t\t\t\t<MatrixWidth>") + count(p.TileExtent.EastingMax - p.TileExtent.EastingMin) +
                    QStringLiteral("</MatrixWidth>\n");
        matrices += QStringLiteral("\t\t\t\t<MatrixHeight>") +
                    count(p.TileExtent.NorthingMax - p.TileExtent.NorthingMin) + QStringLiteral("</MatrixHeight>\n");
        matrices += QStringLiteral("\t\t\t</TileMatrix>");
        if (z < p.MaxZoom)
            matrices += QLatin1Char('\n');
    }
    // In two of the markers the literal is split after \x01, because A and E are hexadecimal
    // digits and would otherwise be read as part of the escape.
    const QString markers[] = {QStringLiteral("\x01T\x01"), QStringLiteral("\x01U\x01"), QStringLiteral("\x01I\x01"),
                               QStringLiteral("\x01" "A\x01"), QStringLiteral("\x01" "E\x01"),
                               QStringLiteral("\x01L\x01"), QStringLiteral("\x01R\x01"), QStringLiteral("\x01M\x01")};
    // The four arrays belong together by index: marker, word, keep flag and value of one
    // placeholder stand at the same place. An entry added to one needs its partner in the others
    // and new loop limits below.
    const QString keys[] = {QStringLiteral("TITLE"), QStringLiteral("XXX.XXX"), QStringLiteral("IDENTIFIER"),
                            QStringLiteral("ABSTRACT"), QStringLiteral("EPSGID"), QStringLiteral("LOWERCORNER"),
                            QStringLiteral("UPPERCORNER"), QStringLiteral("TILEMATRIX")};
    // True lets an empty value leave the placeholder's word standing in the document; the code,
    // the corners and the matrices are always replaced.
    const bool keep[] = {true, true, true, true, false, false, false, false};
    const QString values[] = {
        p.WmtsTitle, p.WmtsUrl, p.WmtsIdentifier, p.WmtsAbstract, QString::number(epsg),
        WmtsCorner(p.TileExtent.EastingMin, p.TileExtent.NorthingMin, northingFirst),
        WmtsCorner(p.TileExtent.EastingMax, p.TileExtent.NorthingMax, northingFirst), QString()};
    // Placeholders first become markers no value can hold, so a value that
    // holds a placeholder's word is not replaced again.
    for (int i = 0; i < 8; ++i)
        if (!(keep[i] && values[i].isEmpty()))
            t.replace(keys[i], markers[i]);
    // A word that was kept has no marker in the text, so its turn changes nothing. Escaping
    // happens here, on the value alone, and so never touches the template's own tags.
    for (int i = 0; i < 7; ++i)
        t.replace(markers[i], WmtsXml(values[i]));
    // The tile matrices are ours: no escaping.
    t.replace(markers[7] + QLatin1Char('\n'), matrices.isEmpty() ? QString() : matrices + QLatin1Char('\n'));
    return t;
}

// Writes the page, its Leaflet files and the capabilities first and the tiles last. ExportPath
// must already end with a slash, as file names are simply appended. The first failure ends the
// run, and what was written until then stays on disk.
bool Command(const TExportWmtsParameter& P) {
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        return false;
    // Tiles get no world files; the user's choice comes back afterwards.
    const QString savedExportPar = kmd->ExportPar;
    // Puts the setting back in its destructor, so it is restored after success, after a failed
    // tile and after an exception alike.
    struct TRestore {
        TKmd* k;
        QString par;
        ~TRestore() { k->ExportPar = par; }
    } restore{kmd, savedExportPar};
    SetBoolField(kmd->ExportPar, QLatin1Char('w'), false);
    try {
        // Creates one level only and its result is not looked at: an existing folder is fine, and
        // a folder that could not be made shows itself when index.html is written.
        QDir().mkdir(P.ExportPath);
        WmtsSave(P.ExportPath + QStringLiteral("index.html"), IndexHtml(P));
        WmtsCopyLeafletFile(LeafletFolder + QStringLiteral("/leaflet.css"), P.ExportPath + QStringLiteral("leaflet.css"));
        WmtsCopyLeafletFile(LeafletFolder + QStringLiteral("/leaflet.js"), P.ExportPath + QStringLiteral("leaflet.js"));
        for (const char* f : {"L.Control.MousePosition.css", "L.Control.MousePosition.js"})
            WmtsCopyLeafletFile(MousePositionFolder() + QLatin1Char('/') + QLatin1String(f),
                            P.ExportPath + QLatin1String(f));
        // Starts at 0, the number the document carries if the lookup leaves it unset.
        int32_t epsg = 0;
        CooSys::GetGridEpsgCode(kmd->ScaleCs->GridZone, epsg);
        WmtsSave(P.ExportPath + QStringLiteral("WMTSCapabilities.xml"),
                 Capabilities(P, epsg, CooSys::IsNorthingFirstGrid(kmd->ScaleCs->GridZone)));
        const TScaleAndCooSystem& cs = *kmd->ScaleCs;
        for (int32_t z = P.MinZoom; z <= P.MaxZoom; ++z) {
            const QString level = P.ExportPath + QString::number(z) + QLatin1Char('/');
            QDir().mkdir(level);
            const double res = Resolution(P, z);
            const double span = P.TileSize * res;
            // Worked out once a level, so all its tiles have exactly the same size in map units.
            const int32_t T = RealWorldDistance2Zelk(cs, span);
            // Dots per inch on paper for one pixel per res metres on the ground: at 1:25000, 2.5 m
            // are 0.1 mm on paper, and 0.0254 / 2.5 * 25000 = 254.
            const double dpi = 0.0254 / res * cs.MapScale;
            const auto tileFile = [&level](int64_t row, int64_t col) {
                return level + QString::number(row) + QLatin1Char('/') + QString::number(col) + QStringLiteral(".png");
            };
            // The tiles lie on the grid the capabilities declare, whatever the map's angle.
            const int64_t firstCol = int64_t(std::floor((P.MapExtent.EastingMin - P.TileExtent.EastingMin) / span));
            // Only tiles that meet the map extent are drawn, yet they keep their numbers in the
            // full grid. With a span of 640, a grid top of 10000 and a map from 9000 down to 8000,
            // the first row is floor(1000 / 640) = 1; row 3 starts at 8080 and is the last, as row
            // 4 would start at 7440.
            const int64_t firstRow = int64_t(std::floor((P.TileExtent.NorthingMax - P.MapExtent.NorthingMax) / span));
            for (int64_t row = firstRow; P.TileExtent.NorthingMax - row * span > P.MapExtent.NorthingMin; ++row) {
                QDir().mkdir(level + QString::number(row));
                for (int64_t col = firstCol; P.TileExtent.EastingMin + col * span < P.MapExtent.EastingMax; ++col) {
                    // Computed from the index each time and not by adding up spans, so rounding
                    // errors do not grow across a wide level.
                    const double east = P.TileExtent.EastingMin + col * span, north = P.TileExtent.NorthingMax - row * span;
                    bool written = false;
                    if (cs.RealWorldAngle == 0) {
                        // Without a turn the tile is an upright rectangle on the map and can be
                        // drawn directly. The point is its top left corner, so the rectangle
                        // reaches T to the right and T down, towards smaller y.
                        const TPoint o = RealWorld2Zelk(cs, east, north);
                        written = ExpPng::ExpPngFile(LRect{o.x, o.y - T, o.x + T, o.y}, dpi, tileFile(row, col), true,
                                                     true, false, 0);
                    } else {
                        written = WmtsTurnedTile(cs, east, north, res, P.TileSize, dpi, tileFile(row, col));
                    }
                    // The tile's writer has told why.
                    if (!written)
                        throw EWmtsReported();
                }
            }
        }
        return true;
    } catch (const EWmtsReported&) {
        // Nothing is shown here, the box having come up where the failure arose.
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExportWmts.Command"), QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

// Checks the script's values and completes the parameters before Command creates anything, so a
// bad value leaves no folder behind.
bool CommandXml(const QDomElement& node) {
    try {
        TExportWmtsParameter p;
        if (!XmlGetChildValue(node, QStringLiteral("ExportPath"), p.ExportPath) || p.ExportPath.trimmed().isEmpty())
            return false;
        p.ExportPath = p.ExportPath.trimmed();
        // Scripts may give the path with backslashes; it is brought to the form with a closing
        // slash that Command relies on.
        p.ExportPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!p.ExportPath.endsWith(QLatin1Char('/')))
            p.ExportPath += QLatin1Char('/');
        if (!WmtsChildExtent(node, QStringLiteral("TileExtent"), p.TileExtent))
            return false;
        // All four are required, the tile size too, although the structure has a default for it.
        if (!WmtsChildInt(node, QStringLiteral("MinZoom"), p.MinZoom) ||
            !WmtsChildInt(node, QStringLiteral("MaxZoom"), p.MaxZoom) ||
            !WmtsChildReal(node, QStringLiteral("PixelSize"), p.PixelSizeLowestZoomLevel) ||
            !WmtsChildInt(node, QStringLiteral("TileSize"), p.TileSize))
            return false;
        // Rules out a zero or negative size, which would make the tile span useless as a divisor.
        // A MaxZoom below MinZoom passes and gives the documents without any tiles.
        if (!(p.PixelSizeLowestZoomLevel > 0) || p.TileSize <= 0 || p.MaxZoom - p.MinZoom > 30)
            return false;
        // Optional texts: a missing one stays empty, which gives the default page title or leaves
        // the placeholder in the capabilities.
        XmlGetChildValue(node, QStringLiteral("WebmapTitle"), p.WebmapTitle);
        XmlGetChildValue(node, QStringLiteral("WmtsTitle"), p.WmtsTitle);
        XmlGetChildValue(node, QStringLiteral("WmtsUrl"), p.WmtsUrl);
        XmlGetChildValue(node, QStringLiteral("WmtsIdentifier"), p.WmtsIdentifier);
        XmlGetChildValue(node, QStringLiteral("WmtsAbstract"), p.WmtsAbstract);
        // Set before reading, so an absent MapExtent means the whole tile extent, and a side
        // missing from it is taken from there. That is why the result of the next call is not
        // tested.
        p.MapExtent = p.TileExtent;
        WmtsChildExtent(node, QStringLiteral("MapExtent"), p.MapExtent);
        return Command(p);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ExportWmts.CommandXml"), QStringLiteral("\r\n") + ExceptionText(e));
        return false;
    }
}

}
