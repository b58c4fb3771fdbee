// PrintOnePageDlg.cpp — the one-page print rectangle.
#include "print/PrintOnePageDlg.h"

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "geometry/Calc.h"
#include "print/Print.h"
#include "print/PrintPartOfMapDlg.h"

namespace PrintOnePage {

void Apply(TKmd& kmd, double left, double bottom, bool realWorld) {
    TPrintState& s = PrintState();
    const TPoint corner = realWorld && kmd.ScaleCs ? RealWorld2Zelk(*kmd.ScaleCs, left, bottom)
                                                   : TPoint{Mm2Zelk(left), Mm2Zelk(bottom)};
    // Without a print scale the page is placed at the map scale, and the two scales cancel out in
    // k.
    const double printScale = s.PrintScale > 0 ? s.PrintScale : s.MapScale;
    // Map units covered by one millimetre of page: with a map scale of 10000 and a print scale of
    // 5000, k is 12800, so a page 200 mm wide spans 2560000 units.
    const double k = 25600.0 / s.MapScale * printScale;
    s.PrintRect = LRect{corner.x, corner.y, corner.x + Calc::RoundToInt32(s.PageWidthMm * k),
                        corner.y + Calc::RoundToInt32(s.PageHeightMm * k)};
    PrintPartOfMap::SetRectangleFields(kmd.PrintPar, s.PrintRect);
    kmd.SavePStringType(kmd.PrintPar, 1026);
}

}
