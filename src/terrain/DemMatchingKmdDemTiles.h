// DemMatchingKmdDemTiles.h — making the shared borders of neighbouring
// elevation tiles agree: each border cell becomes the mean of its own value
// and the neighbours' values at the same place ("Dem.MatchTiles").
#pragma once
#include <QString>

#include "terrain/Dem.h"

namespace DemMatchingKmdDemTiles {

// Matches the "*.kmdDem" tiles of inputFolder into outputFolder (each under
// its own name; in place when empty). False when a tile failed.
bool Command(const QString& inputFolder, const QString& outputFolder);

// Matches the tiles of index in index order. Into an output folder every
// tile reads only the unmatched inputs; in place a tile processed later sees
// the borders matched before it. True when every tile was matched and saved.
bool MatchDemFiles(const TKmdDemIndexArray& index, const QString& outputFolder);

}  // namespace DemMatchingKmdDemTiles
