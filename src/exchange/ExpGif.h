// ExpGif.h — a map extent as a GIF87a image with one global table of 256
// colours, and the median-cut palette that the GIF and the 256-colour TIFF
// exports share: a coarse histogram of the rendered colours, cut into boxes
// whose mean colours form the palette, then turned into an index table.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

namespace ExpGif {

constexpr int32_t MaxGifSize = 65535;

// Set by the SVG writer while it draws its raster part through the GIF writer.
inline bool SvgRasterPart = false;

// ---- Median-cut palette (one at a time) ------------------------------------
struct TBox {
    int32_t r0 = 0, r1 = 31, g0 = 0, g1 = 31, b0 = 0, b1 = 31;
    uint64_t count = 0;
    int32_t volume = 0;
};
struct TRgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const TRgb&) const = default;
};

// Sets the histogram, the box list and the palette to zero.
void ClearPalette();
// Adds 1 to the cell (R div 8, G div 8, B div 8).
void CountColor(uint8_t R, uint8_t G, uint8_t B);
// Counts the pixels of the tile the renderer has just drawn into raster 0.
void CountTileColors(int32_t width, int32_t height);
// Builds the boxes and the palette and turns the histogram into the index table.
void MedianCut();
// The palette index of a colour's cell; 0 for a cell never counted.
uint8_t PaletteIndex(uint8_t R, uint8_t G, uint8_t B);
// Index of the entry with the least sum of channel differences, lowest on ties.
uint8_t NearestPaletteIndex(int32_t R, int32_t G, int32_t B);
const TRgb* Palette();     // 256 entries
int32_t BoxCount();
const TBox& Box(int32_t i);

// Writes FileName; true when the whole file was written. An old file of that
// name stays unless the new one is complete.
bool ExpGifFile(const LRect& Extent, double Resolution, const QString& FileName, bool DoubleSize,
                bool ColourCorrection, bool ShowProgress);

}
