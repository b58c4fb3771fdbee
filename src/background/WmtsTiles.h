// WmtsTiles.h — a WMTS layer as background maps: the tile matrix for a
// ground resolution, the tiles over an extent within the layer's limits, a
// tile cache below the server's folder (no tile is fetched twice), the
// downloads with a bounded number of replies open, and the tiles merged into
// images of at most 20,000 pixels a side, each with its world file.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

#include "background/WmsWmts.h"

namespace WmtsTiles {

enum TWmtsBackgroundMapType { bmtOnline, bmtCurrentView, bmtUserDefinied };

// The index of the matrix for resolution q (metres a pixel) in a set listed
// coarse to fine: the coarsest at least as fine as q; online one level coarser
// unless it matches exactly.
int32_t ChooseTileMatrix(const std::vector<TTileMatrix>& matrices, double q, bool online);

struct TTile {
    int32_t Col = 0, Row = 0;
};
struct TTileWalk {
    int32_t c0 = 0, r0 = 0, nCols = 0, nRows = 0;
    std::vector<TTile> Tiles;   // inside the matrix and the layer's limits, column by column
};
// The tiles over (minE, minN)–(maxE, maxN) of matrix tm of the set setId.
TTileWalk WalkTiles(const TTileMatrix& tm, const TWmtsLayer& layer, const QString& setId, double minE, double minN,
                    double maxE, double maxN);

// The GetTile address of tile (c, r): the layer's template for the format,
// else the key-value form.
QString GetTileUrl(const TWmsServer& server, const TWmtsLayer& layer, const TTileMatrixSet& set,
                   const TTileMatrix& tm, int32_t c, int32_t r, const QString& format);

// The cache file of tile (c, r) below tileCacheFolder (ends with "/"): for
// "jpgpng" the ".png" when it exists, else the ".jpg".
QString TileCacheFile(const QString& tileCacheFolder, const TTileMatrix& tm, int32_t c, int32_t r,
                      const QString& format);

struct TMergeBlock {
    int32_t Col = 0, Row = 0, nx = 0, ny = 0;
};
std::vector<TMergeBlock> MergeBlocks(int32_t c0, int32_t r0, int32_t nCols, int32_t nRows, int32_t tileWidth,
                                     int32_t tileHeight);

// Fetches urls[i] into files[i] (extension after the content type), at most
// maxOpen replies open at once. Returns how many tiles were written; failed
// answers leave their tiles missing (reported once when no HTTP status came).
int32_t DownloadTiles(const QStringList& files, const QStringList& urls, const QString& reportFolder,
                      int32_t maxOpen = 8);
// The largest number of replies open at once during the last DownloadTiles.
extern int32_t LastPeakOpenReplies;

// One merged image: its file, its pixel size and north-west corner (grid
// metres), and what went wrong.
struct TMergedImage {
    QString File;
    double PixelSize = 0, West = 0, North = 0;
    bool Written = false;
    QString Error;
};
// Merges one block of cached tiles into outputFolder (ends with "/"). Safe on
// any thread: it writes only its own image and reports nothing.
TMergedImage MergeTiles(const TMergeBlock& block, TTileMatrix tm, const QString& tileFolder,
                        const QString& outputFolder, TWmtsBackgroundMapType type, const QString& layerId,
                        const QString& format, int32_t blockIndex);
// Merges every block at once as far as half the memory allows; then, on the
// calling thread, writes the world files and reports.
QStringList MergeAllBlocks(const std::vector<TMergeBlock>& blocks, const TTileMatrix& tm, const QString& tileFolder,
                           const QString& outputFolder, const QString& worldFileExtension,
                           TWmtsBackgroundMapType type, const QString& layerId, const QString& format);

// What the dialog hands over for a new layer.
struct TWmtsAddOptions {
    QString Format = QStringLiteral("png");
    double Resolution = 0.25;   // typed extent only
    TIntRect Extent;            // typed extent, whole metres
};
// Adds the active server's current layer (add) or renews the online record
// (add false; the record's k, l, e, j name server, layer, set and format).
bool AddOrUpdateWmtsLayerAsBackgroundMap(TWmtsBackgroundMapType type, bool add, const QString& folder,
                                         QString& record, const TWmtsAddOptions* options);

// More missing tiles than this ask the user first; the hook answers (true: go on).
constexpr int32_t AskAboveTiles = 10000;
inline std::function<bool(int32_t missing)> AskManyTilesHook;

}
