// DemMergingKmdDemTiles.h — a folder of elevation tiles joined into new
// square tiles of a chosen size, each widened by 1 km and framed in the
// current map ("Dem.MergeTiles"), or into one model.
#pragma once
#include <cstdint>
#include <QString>

#include "terrain/Dem.h"

namespace DemMergingKmdDemTiles {

// The symbol of the frame line drawn around each written tile (705.000).
constexpr int32_t FrameSymbol = 705000;

// Merges the "*.kmdDem" files of inputFolder into tiles of tileSize metres
// named "<west km>_<south km>.kmdDem" in outputFolder, or into one model
// when tileSize <= 0. A size between 0 and 1,000 m is refused (two tiles
// would share a name). False when refused or when a tile failed.
bool Command(const QString& inputFolder, const QString& outputFolder, int32_t tileSize);

// Fills dem with the merge of all entries over their joint extent; true
// also for an empty index.
bool MergeDemFiles(const TKmdDemIndexArray& index, TDem& dem);

}  // namespace DemMergingKmdDemTiles
