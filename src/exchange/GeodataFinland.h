// GeodataFinland.h — the Finnish step of the geodata chain: point clouds of
// the 3 km sheets and shape zips of the 12 km half sheets of the national
// topographic database, both found by the ETRS-TM35FIN map-sheet division.
#pragma once
#include <cstdint>
#include <QString>
#include <vector>

#include "exchange/GeodataProcessingData.h"

namespace GeodataFinland {

// The 3 km sheet and the 12 km half sheet of a point (metres, ETRS-TM35FIN).
void GetMapSheetName(int32_t easting, int32_t northing, QString& sheet, QString& halfSheet);

// South-west corners of the tiles of size step (aligned to origin) over
// [minimum, maximum]: a minimum on a tile line takes the tile before it too.
std::vector<int32_t> TileStarts(int32_t minimum, int32_t maximum, int32_t origin, int32_t step);

// The shape zip of a half sheet on the open-data mirror; empty without a host.
QString ShapeZipUrl(const QString& halfSheet);

// The point-cloud index shipped with the program.
QString LasIndexFileName();

// Fills the lists of map types 30 to 32; true when it completed.
bool Command(GeodataProcessingData::TNewMapSettings& s);

}  // namespace GeodataFinland
