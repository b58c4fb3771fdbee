// RasterTransform.h — raster background maps and layout images placed on the
// map by their affine placement and resampled into the current raster.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

class TRaster;
class TRenderDocument;
struct TOffsetShift;

namespace Redraw {

// The parameter string of the background map or layout image being drawn.
extern thread_local QString CurBackgroundMapPs;

// Output tables of one drawing, one per channel, indexed by the source
// value (a palette index, or a channel byte of a 24-bit raster).
struct TChannelTables {
    uint8_t Red[256], Green[256], Blue[256];
    // A 24-bit raster's pixels are converted to the raster inks one by one
    // (an indexed raster's tables are converted as they are built).
    bool Inks = false;
    // A sketch image: its pixels of the marker 253 are left as they are.
    bool Sketch = false;
};

// Dim towards white by Factor, keep the sketch marker, then (unless in a
// separation mode) block-out or spot tint, as the placement string asks;
// while raster inks are set, the colours are painted in the inks they
// convert to.
void BuildChannelTables(const TRenderDocument& D, const TRaster& Raster, const QString& Ps, double Factor,
                        TChannelTables& Tables);

// The affine placement of a raster: its centre (map units) and the matrix
// taking (column, -row) pixel offsets to map offsets.
struct TRasterPlacement {
    double X0 = 0, Y0 = 0;
    double M11 = 0, M12 = 0, M21 = 0, M22 = 0;
    double Det() const { return M11 * M22 - M12 * M21; }
};
// From the fields x, y (mm), u, v (pixel size in mm, default 0.1), a, b
// (degrees), moved into the current map by Shift when the map is placed
// with an offset. False when the placement is degenerate (a pixel size 0,
// singular matrix).
bool RasterPlacementFromString(const QString& Ps, const TOffsetShift* Shift, TRasterPlacement& P);
// The map rectangle a raster of Width × Height pixels covers under P.
LRect RasterPlacementExtent(const TRasterPlacement& P, int32_t Width, int32_t Height);

// One destination row, 16.16 fixed point, nearest neighbour. Col and Row
// are whole source positions, the fractions in 1/65536.
struct TRowWalk {
    uint8_t* DestStart = nullptr;
    uint8_t* DestEnd = nullptr;
    int64_t Col = 0, Row = 0;
    int64_t ColFraction = 0, RowFraction = 0;
    int64_t ColStep = 0, RowStep = 0;
    int64_t SourceStride = 0;
};
bool Line1(const TRaster& R, const TChannelTables& T, TRowWalk W);
bool Line4(const TRaster& R, const TChannelTables& T, TRowWalk W);
bool Line8(const TRaster& R, const TChannelTables& T, TRowWalk W);
bool Line24(const TRaster& R, const TChannelTables& T, TRowWalk W);

// Resamples Raster into the current raster buffer over W × H pixels with the
// placement in CurBackgroundMapPs. Pixels mapping outside the source keep
// their bytes. False (after reporting) on a degenerate placement or a fault.
bool TransformRaster(const TRenderDocument& D, const TRaster& Raster, int32_t W, int32_t H, double Factor);

}
