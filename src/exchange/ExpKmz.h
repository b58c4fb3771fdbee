// ExpKmz.h — a map extent as JPEG ground overlays in a KMZ archive: one image
// or a grid of tiles (for devices that limit image sizes), each placed on the
// globe by its box in latitude and longitude and its rotation.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

class TKmd;

namespace ExpKmz {

// One image of the export: column from the west, row from the south.
struct TKmzTile {
    int32_t Column = 0, Row = 0;
    LRect Rect{};
};
// The tiles of Rect: w × h pixels at Resolution, neighbours overlapping by
// one pixel, the last column and row narrower.
std::vector<TKmzTile> KmzTiles(const LRect& Rect, double Resolution, int32_t w, int32_t h);

// The box and rotation of a tile, nine decimals each; false when a
// coordinate conversion failed.
struct TLatLonBox {
    double North = 0, South = 0, East = 0, West = 0, Rotation = 0;
};
bool LatLonBoxOf(TKmd& kmd, const LRect& rect, TLatLonBox& box);
// The ground overlay lines of one image.
QStringList GroundOverlayLines(const QString& imageName, int32_t Opacity, const TLatLonBox& box);

// The export entry; true when the archive was written. A failure leaves no
// archive and no work folder behind.
bool Command(const LRect& Rect, double Resolution, const QString& FileName, bool ExportAntiAliasing,
             bool ExportColorCorrection, bool Tiled, int32_t Opacity);

void InstallKmzWriter();
void UninstallKmzWriter();

}
