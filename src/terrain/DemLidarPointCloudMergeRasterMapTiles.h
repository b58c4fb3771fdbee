// DemLidarPointCloudMergeRasterMapTiles.h — joins the georeferenced PNG
// images of a folder (vegetation base maps, say) into square tiles of a fixed
// size on the ground, each written as PNG with its world file.
#pragma once
#include <cstdint>
#include <vector>
#include <QSize>
#include <QString>

struct TMergeRasterMapTilesSettings {
    bool Enabled = false;
    QString PngInputFolder;
    QString PngOutputFolder;
    int32_t TileSizeMeter = 10000;   // 0 means 10000
};

namespace DemLidarPointCloudMergeRasterMapTiles {

// One input image: its edges in whole metres.
struct TPngTileIndexEntry {
    int32_t North = 0, East = 0, South = 0, West = 0;
    QString FileName;
    QSize PixelSize;   // the image's own width and height
};

struct TPngTileIndex {
    std::vector<TPngTileIndexEntry> Entries;
    double PixelSizeMeter = 0;   // of the first usable world file; others are skipped
};

// The world files "*.pgw" of folder, by name, with their PNG beside them.
// False when no entry was made.
bool CreatePngIndex(const QString& folder, TPngTileIndex& index);
// Largest North and East, smallest South and West of all entries.
TPngTileIndexEntry GetIndexExtent(const TPngTileIndex& index);
// The name of the output tile whose south-west corner is (x, y) metres.
QString TileFileName(const QString& outputFolder, int64_t x, int64_t y);
// Merges; true when an input was indexed and every tile was made. Tile
// sizes below 1000 m are refused (neighbouring tiles would share a name).
bool Command(const TMergeRasterMapTilesSettings& settings);

inline constexpr const char* TileTooSmall =
    "DemLidarPointCloudMergeRasterMapTiles.Command: the tile size must be at least 1000 m";

}
