// MapNameIndexDlg.cpp — the name index's grid values.
#include "print/MapNameIndexDlg.h"

#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"

namespace MapNameIndex {

TGridValues GridValues(const TScaleAndCooSystem& cs, const LRect& rc) {
    TGridValues v;
    if (cs.IsRealWorldCord) {
        const double d = cs.RealWorldGridDistance;
        const TFPoint p = Zelk2RealWorld(cs, TPoint{rc.x1, rc.y2});
        v.RealWorld = true;
        // Without a positive distance the offsets stay 0, which also avoids dividing by zero.
        if (d > 0) {
            // Floor moves the left edge outwards and ceil the top edge. The grid origin is taken
            // off first and added back: with origin 500 and distance 1000, x = 2300 gives 1500.
            v.HorOfs = std::floor((p.x - cs.RealWorldOfsX) / d) * d + cs.RealWorldOfsX;
            v.VerOfs = std::ceil((p.y - cs.RealWorldOfsY) / d) * d + cs.RealWorldOfsY;
        }
        v.HorDist = v.VerDist = d;
        return v;
    }
    const double d = cs.GridDistance;
    if (d > 0) {
        v.HorOfs = std::floor(Zelk2Mm(rc.x1) / d) * d;
        v.VerOfs = std::ceil(Zelk2Mm(rc.y2) / d) * d;
    }
    v.HorDist = v.VerDist = d;
    return v;
}

}
