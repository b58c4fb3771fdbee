// DemImportEsri.h — the ESRI ASCII grid: a keyword header and heights row by
// row from the north-west, read into a point list of cell centres and placed
// into the model's cells without interpolation.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "terrain/DemImportAscii.h"

namespace DemImportEsri {

// cellsize100 receives the grid's cell size in centimetres.
bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options,
                    int32_t& cellsize100);
bool CommandImport(bool isDtm, TDem& dem, const TDemAsciiData& data, const std::function<void(int32_t)>& progress = {});

}
