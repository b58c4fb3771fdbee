// ExportWmts.h — the map as a folder a web server can publish as a tiled
// map: PNG tiles by zoom level, row and column, a WMTS 1.0.0 capabilities
// document and a stand-alone Leaflet page. Run from XML scripts only.
#pragma once
#include <cstdint>
#include <QString>

class QDomElement;

namespace ExportWmts {

struct TGeoRect {
    double EastingMin = 0, EastingMax = 0, NorthingMin = 0, NorthingMax = 0;
};

struct TExportWmtsParameter {
    QString ExportPath;   // ends with "/"
    QString WebmapTitle, WmtsTitle, WmtsUrl, WmtsIdentifier, WmtsAbstract;
    TGeoRect TileExtent, MapExtent;
    int32_t MinZoom = 0, MaxZoom = 0;
    double PixelSizeLowestZoomLevel = 0;   // metres per pixel at MaxZoom
    int32_t TileSize = 256;
};

// Page defaults; settings of the product.
inline QString DefaultPageTitle = QStringLiteral("ZELK Web Map");
inline QString Attribution = QStringLiteral("Map &copy; ZELK");
// Where the page's Leaflet files are copied from (style sheet and script,
// then the mouse-position plug-in's); empty names are skipped.
inline QString LeafletFolder = QStringLiteral("/usr/share/javascript/leaflet");
QString& MousePositionFolder();

// Metres per pixel at zoom level z.
double Resolution(const TExportWmtsParameter& p, int32_t z);
// The two documents as text.
QString IndexHtml(const TExportWmtsParameter& p);
QString Capabilities(const TExportWmtsParameter& p, int32_t epsg, bool northingFirst);

// Reads the script command's children and runs the export; false when a
// required value is missing or no number.
bool CommandXml(const QDomElement& node);
bool Command(const TExportWmtsParameter& Parameter);

}
