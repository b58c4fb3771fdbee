// GeodataUnitedKingdom.h — the British step of the geodata chain: map-file
// zips of the open topographic map per 100 km square of the British National
// Grid, and 2 m terrain and surface tiles per 10 km square where LiDAR exists.
#pragma once
#include <cstdint>
#include <QString>

#include "exchange/GeodataProcessingData.h"

namespace GeodataUnitedKingdom {

// The two letters of the 100 km square; empty outside the grid.
QString GetBritishGridSquare(int64_t easting, int64_t northing);
// The 10 km tile's two digits inside its square ("17").
QString GetBritishGridTileDigits(int64_t easting, int64_t northing);
bool HasTopoData(const QString& square);
bool HasLidarData(const QString& square);

// Fills the lists of map types 40 and 41; true when the map-data part ran to its end.
bool Command(GeodataProcessingData::TNewMapSettings& s);

}  // namespace GeodataUnitedKingdom
