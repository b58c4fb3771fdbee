// DemImportLas.h — LiDAR points into the terrain and surface models: the
// cloud read into the program's LAS store, then per model the points of the
// chosen returns and classes sorted into the raw-data cells and
// interpolated, with the intensity and classification rasters of the DSM.
#pragma once
#include <array>
#include <cstdint>
#include <QString>

#include "terrain/DemImport.h"
#include "terrain/DemLasSys.h"

class TDem;

namespace DemImportLas {

// Per class value 0..255: whether the settings take it.
std::array<bool, 256> ClassFilter(const DemCreateKmdDem::TLasClassification& c);
// 0 first returns (return number 0 or 1), 1 last returns, 2 every point.
bool PassesReturn(uint8_t returnType, const TLasPointRecord& p);

// Reads one LAS file into LasData() with the builder's options.
bool CommandAnalyze(const QString& fileName, const TDemCreateKmdDem& builder);

// The points of LasData() the settings take, binned for dem; intensities
// scaled to 0..255 into the cell points when keepCells (the DSM rasters).
// Points off the model are reported once; no point taken is false, silent
// in unattended runs.
bool AddLasPointsToRawDataGrid(TDem& dem, const TLasSettings& settings, TDemAsciiData& taken, bool keepCells);

// One model from LasData(): binning, node, gap and zero passes, heights'
// range, the data-point raster and, for the DSM, its two rasters.
bool CommandImport(TDemCreateKmdDem& builder, TDem& dem, const TLasSettings& settings, bool isDsm);

// The frame of the analysis from every loaded point: extent to the nearest
// metre, heights to whole metres outwards, the intensities clipped; false
// without points.
bool FrameOfLasData(TDemHeader& header, double& spacingMetres);

}
