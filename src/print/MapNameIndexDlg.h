// MapNameIndexDlg.h — the grid a name index starts from: the range's top left
// corner moved outwards onto the map's grid, on paper or in the real world.
#pragma once
#include "document/MatrixPolyRect.h"

class TScaleAndCooSystem;

namespace MapNameIndex {

struct TGridValues {
    double HorOfs = 0, VerOfs = 0;     // mm on paper, else metres
    double HorDist = 0, VerDist = 0;
    bool RealWorld = false;
};
TGridValues GridValues(const TScaleAndCooSystem& cs, const LRect& rc);

}
