// DemMerge.h — two elevation models of one cell size joined into one grid
// over both extents (DEM > Merge).
#pragma once
#include <memory>
#include <QString>

#include "terrain/Dem.h"

// The result lies in the inherited grid; the inputs are read from their files.
class TDemMerge : public TDem {
public:
    TDemMerge();
    std::unique_ptr<TDem> Dem1;
    std::unique_ptr<TDem> Dem2;
};

namespace DemMerge {

// Loads both inputs and joins them: inside the first model's grid its cells
// win, its cells without height included; elsewhere the second's; 0 outside
// both. Saved under fileName (a save dialog proposing the map's name when
// empty) and, with loadResult, loaded as the document's model. False when an
// input does not load, the cell sizes differ, the save is cancelled or fails.
bool CalculateMergeDem(TDemMerge& merge, bool loadResult, const QString& fileName = QString());

}  // namespace DemMerge
