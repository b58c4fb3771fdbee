// DemLasRasterMaps.h — the intensity and classification rasters of the LiDAR
// points that fell into the cells of a new surface model.
#pragma once
#include <cstdint>
#include <vector>
#include <QColor>
#include <QString>

#include "geometry/CalcColors.h"

class QImage;
class TDem;

// One point of a cell, 20 bytes.
struct TLasCellPoint {
    int32_t x = 0, y = 0, z = 0;   // centimetres
    uint32_t Reserved = 0;
    uint16_t Intensity = 0;        // scaled to 0..255 by the import
    uint8_t Classification = 0;
    uint8_t Reserved2 = 0;
};
static_assert(sizeof(TLasCellPoint) == 20);

// The points per cell of the surface model, row 0 at the north edge.
struct TLasCellPoints {
    int32_t Rows = 0, Columns = 0;
    std::vector<std::vector<TLasCellPoint>> Cells;   // Rows x Columns, row by row
    void Resize(int32_t rows, int32_t columns);
    std::vector<TLasCellPoint>& At(int32_t row, int32_t column) { return Cells[size_t(row) * size_t(Columns) + size_t(column)]; }
    const std::vector<TLasCellPoint>& At(int32_t row, int32_t column) const
    {
        return Cells[size_t(row) * size_t(Columns) + size_t(column)];
    }
};
// The one grid the LAS import of the DEM creation fills.
TLasCellPoints& LasCellPoints();

namespace DemLasRasterMaps {

// Per cell the rounded mean intensity of its points (0 without points).
Calc::TByteImageArray CellMeans(const TLasCellPoints& cells, int32_t rows, int32_t columns);
// Fills the gaps (zeros) pass by pass from the weighted neighbours; the
// number of passes made. Stops when no gap is left or every cell is a gap.
int FillGaps(Calc::TByteImageArray& grid);
// The contrast by the ratio of median to maximum; false when the maximum is 0.
bool AdaptContrast(Calc::TByteImageArray& grid);
// The classification pixels: the largest class of a cell, overlap points
// (12) left out, 255 for none.
Calc::TByteImageArray CellClasses(const TLasCellPoints& cells, int32_t rows, int32_t columns);
// The 256 colours of the classification map.
std::vector<QRgb> ClassificationPalette();

// Write the TIFF with its ".tfw" on the DEM's grid; false after a reported failure.
bool CreateIntensityMap(const TDem& dem, const QString& fileName);
bool CreateClassificationMap(const TDem& dem, const QString& fileName);

}
