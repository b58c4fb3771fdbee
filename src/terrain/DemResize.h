// DemResize.h — cutting an elevation model down to a rectangle of whole
// cells (DEM > Resize) and cropping every tile of a folder to a centred
// square ("Dem.CropTiles").
#pragma once
#include <cstdint>
#include <QString>

#include "terrain/Dem.h"

struct TCropTilesSettings {
    QString InputFolder;
    QString OutputFolder;
    int32_t TileSizeMeter = 5000;
};

namespace DemResize {

// The dialog's new extent in centimetres, snapped onto the model's grid.
struct TResizeExtent {
    int32_t MinEasting100 = 0;
    int32_t MaxEasting100 = 0;
    int32_t MinNorthing100 = 0;
    int32_t MaxNorthing100 = 0;
};

// Rounds the four values (metres) to whole metres, puts them onto the grid
// of h in whole cells and inside its extent. False with the reason when the
// minimum and maximum of an axis meet.
bool SnapExtent(const TDemHeader& h, double minEasting, double maxEasting, double minNorthing, double maxNorthing,
                TResizeExtent& extent, QString& fault);

// Cuts the current document's loaded model to x1..x2, y1..y2 (centimetres,
// clipped to the model; cells outside it read 0), saves the cut under
// fileName (a save dialog when empty) and loads it as the document's model.
// With skipEmpty a cut without any height inside its border cells is not
// saved.
enum class TResizeResult { Written, Empty, Failed };
TResizeResult ResizeDem(int32_t x1, int32_t x2, int32_t y1, int32_t y2, bool skipEmpty, const QString& fileName);

// Cuts every "*.kmdDem" of the input folder to the square of TileSizeMeter
// around its centre, into the output folder under its own name. False
// without an open document or when a tile fails.
bool CropTilesCommand(const TCropTilesSettings& settings);

}  // namespace DemResize
