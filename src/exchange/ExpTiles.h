// ExpTiles.h — the tiled raster export: an extent cut into tiles of a fixed
// pixel size, each written by its format's writer as base_column_row; the
// tile size a document keeps; the number of tiles of a KMZ for Garmin custom
// maps; and the table that puts the raster writers into the export dispatcher.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "document/MatrixPolyRect.h"

class TKmd;
namespace ExpGlobal { struct TExpPanelValues; }

namespace ExpTiles {

constexpr int32_t MinTileSize = 10, MaxTileSize = 32000;

// The tile size of TilesPar ("w" and "h", 512 each by default).
void TileSize(const TKmd& kmd, int32_t& width, int32_t& height);
void SetTileSize(TKmd& kmd, int32_t width, int32_t height);
// An edit's tile size: apostrophes (thousands separators) dropped, an integer
// within 10..32000.
bool ReadTileSize(const QString& text, int32_t& value);

struct TTile {
    LRect Rect;
    int32_t Column = 0, Row = 0;   // from 0 at the lower left
};
// Rows from the bottom edge up, columns from the left; the last row and
// column keep the full size and may reach beyond rect.
std::vector<TTile> TileLayout(const LRect& rect, double resolution, int32_t width, int32_t height);
// base_column_row with the extension of fileName: forest.tif → forest_0_0.tif.
QString TileFileName(const QString& fileName, int32_t column, int32_t row);

// Writes the tiles of rect for ExportFormat through the dispatcher's writers;
// true when every tile was written. The first failing tile stops the run (the
// tiles written so far stay).
bool ExportTiles(const LRect& rect, const QString& fileName, double resolution);

// Tiles of 1024 × 1024 pixels a KMZ for Garmin custom maps of rect will have:
// at the panel's resolution or at its pixel size. 0 (with the check's message)
// when the value is not valid or no choice is made.
int32_t GetNumberOfGarminCustomMapsTiles(const LRect& rect, const ExpGlobal::TExpPanelValues& v);

// Puts the BMP, PNG, GIF, JPEG and TIFF writers and the tiled export into the
// export dispatcher.
void InstallRasterWriters();
// Takes them out again (the interface's uninstall, tests).
void UninstallRasterWriters();

}
