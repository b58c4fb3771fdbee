// StretchMap.cpp — stretching, shrinking and mirroring the whole map.
#include "wholemap/StretchMap.h"

#include <cmath>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "languages/Strings.h"
#include "sketch/SketchLayerSys.h"
#include "wholemap/RotateMap.h"

namespace StretchMap {

// A percentage of 120 gives 1.2, or -1.2 when mirrored. A mirrored 100 gives -1, which flips the
// axis without changing sizes.
double Factor(double percent, bool mirror) { return mirror ? -percent / 100 : percent / 100; }

bool Stretch(TKmd& kmd, double sx, double sy)
{
    LRect rc;
    // Without an extent nothing is done, not even to the sketch layer, and the command counts as
    // carried out.
    if (!kmd.MapExtent(rc, true))
        return true;
    // Each axis is scaled on its own, so testing the four edges covers all corners. The absolute
    // value makes the test hold for mirrored edges too.
    const auto outside = [](double v) { return std::abs(v) > MaxCoord; };
    if ((outside(rc.x1 * sx) || outside(rc.x2 * sx) || outside(rc.y1 * sy) || outside(rc.y2 * sy)) && !ConfirmOutOfArea())
        return false;
    try {
        RotateMap::TObjectPassRow row;
        // Objects for which Enlarge returns false are deleted by the pass, so only full copies can
        // bring them back.
        row.SnapshotCode = Undo::u_SaveAll;
        row.Caption = s_ObjStretched;
        row.Operation = [sx, sy](TZelkObject& o, const TBaseSym*) { return o.Enlarge(sx, sy); };
        RotateMap::WholeMapObjectPass(kmd, row);
        RotateMap::AfterWholeMapChange(kmd);
        // Stored in the group too, so that Undo takes the sketch back with the objects.
        RotateMap::ChangeSketchLayer(kmd, [&] { kmd.SketchLayer->EnlargeAllFeatures(sx, sy); });
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TStretchOrShrinkMapDlg.Command"), QString::fromLocal8Bit(e.what()));
    }
    return true;
}

}
