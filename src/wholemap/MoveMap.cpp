// MoveMap.cpp — the move of the whole map.
#include "wholemap/MoveMap.h"

#include <cmath>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/View.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "print/Layout.h"
#include "sketch/SketchLayerSys.h"
#include "wholemap/RotateMap.h"

namespace MoveMap {

namespace {

// The record types under which ShiftLists saves its lists. Each must go with its own list, or the
// entries would be stored as records of another kind.
constexpr int BackgroundMapRecType = 8;
constexpr int LayoutObjectsRecType = 27;
constexpr int BookmarkRecType = 18;

// A map without a ScaleCs counts as a paper map, so callers may dereference ScaleCs once this has
// returned true.
bool Georeferenced(const TKmd& kmd) { return kmd.ScaleCs && kmd.ScaleCs->IsRealWorldCord; }

// Adds the shift to x and y of every entry that passes, stores the list and its step.
void ShiftList(TKmd& kmd, TNumStringList& list, int recType, int32_t undoCode, double mmX, double mmY,
               bool (*passes)(const QString&))
{
    // Copied before the loop edits the list in place, because the undo step takes both the old and
    // the new state.
    const TNumStringList old = list;
    for (int i = 0; i < list.Count(); ++i) {
        QString s = list.Strings(i);
        if (!passes(s))
            continue;
        // A missing field counts as 0, so an entry without x gets the shift itself. With x at 12.5
        // and a shift of -2.5 the new x is 10.
        SetFloatField(s, QLatin1Char('x'), GetFloatField(s, QLatin1Char('x'), 0) + mmX, 6);
        SetFloatField(s, QLatin1Char('y'), GetFloatField(s, QLatin1Char('y'), 0) + mmY, 6);
        list.SetStrings(i, s);
    }
    kmd.SavePStringList(list, recType);
    Undo::StoreUndoParameterStringList(undoCode, old, list);
}

}

int32_t ShiftFromValue(const TKmd& kmd, double value)
{
    if (Georeferenced(kmd))
        return RealWorldDistance2Zelk(*kmd.ScaleCs, value);
    return Mm2Zelk(value);
}

void TurnedShift(const TKmd& kmd, int32_t dx, int32_t dy, double& tx, double& ty)
{
    // A paper map has angle 0 and keeps its shift. At 30 degrees the shift (1000, 0) becomes (866,
    // 500).
    const double a = Georeferenced(kmd) ? kmd.ScaleCs->RealWorldAngle * M_PI / 180 : 0;
    tx = double(Calc::RoundEven(dx * std::cos(a) - dy * std::sin(a)));
    ty = double(Calc::RoundEven(dy * std::cos(a) + dx * std::sin(a)));
}

bool MoveAllObjects(TKmd& kmd, int32_t dx, int32_t dy, const LRect& rc)
{
    // The sums are formed in 64 bits, since an extent edge plus a large shift could overflow
    // int32_t and wrap to a value that looks inside.
    const auto outside = [](int64_t v) { return std::llabs(v) > MaxCoord; };
    const bool leaves = outside(int64_t(rc.x1) + dx) || outside(int64_t(rc.x2) + dx) || outside(int64_t(rc.y1) + dy)
                        || outside(int64_t(rc.y2) + dy);
    if (leaves && !ConfirmOutOfArea())
        return false;
    try {
        double tx = 0, ty = 0;
        // The turned shift is for the undo step only. The operation below gets the plain dx and
        // dy, because MoveObject turns them itself and would otherwise turn them twice.
        TurnedShift(kmd, dx, dy, tx, ty);
        RotateMap::TObjectPassRow row;
        // The numbers-and-shift step cannot bring back objects the move
        // deletes: when some may leave the area, the full copy is kept.
        row.SnapshotCode = leaves ? Undo::u_SaveAll : Undo::u_MoveAll;
        // The mask clears the bits that hold flags in a stored coordinate, so the step carries a
        // pure shift.
        row.dx = int32_t(int64_t(tx)) & CoordinateMask;
        row.dy = int32_t(int64_t(ty)) & CoordinateMask;
        row.Caption = s_ObjMoved;
        row.Operation = [dx, dy](TZelkObject& o, const TBaseSym*) { return o.MoveObject(dx, dy); };
        row.DbUpdateSpecialFields = true;
        RotateMap::WholeMapObjectPass(kmd, row);
        // Comes after the object pass, which opened the undo group that this step belongs to.
        RotateMap::ChangeSketchLayer(kmd, [&] { kmd.SketchLayer->MoveAllFeatures(dx, dy); });
        RotateMap::AfterWholeMapChange(kmd);
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMoveMapDlg.MoveAllObjects"), QString::fromLocal8Bit(e.what()));
    }
    return true;
}

void ShiftLists(TKmd& kmd, double mmX, double mmY)
{
    // Each part may be absent, and its list is then left out without a word. Background maps that
    // are themselves map files do not pass the test and stay.
    if (kmd.Bm)
        ShiftList(kmd, kmd.Bm->BackgroundMapList, BackgroundMapRecType, Undo::u_BackgroundMap, mmX, mmY,
                  [](const QString& s) { return !BackgroundMapOptions::IsKmdBackgroundMap(s); });
    // Layout entries move only when their r field is true; a missing field counts as false.
    if (kmd.Layout)
        ShiftList(kmd, kmd.Layout->ObjectList, LayoutObjectsRecType, Undo::u_LayoutImage, mmX, mmY,
                  [](const QString& s) { return GetBoolField(s, QLatin1Char('r'), false); });
    if (kmd.View) {
        // The zoom history is emptied and saved without an undo step, while every bookmark moves
        // and can be undone.
        kmd.View->ZoomList.Clear();
        kmd.SavePStringList(kmd.View->ZoomList, View::ZoomListRecType);
        ShiftList(kmd, kmd.View->BookmarkList, BookmarkRecType, Undo::u_Bookmark, mmX, mmY,
                  [](const QString&) { return true; });
    }
}

bool Move(TKmd& kmd, int32_t dx, int32_t dy, bool moveAlsoLists)
{
    try {
        LRect rc;
        // An empty map ends here as a success, before the lists, which therefore stay even with
        // moveAlsoLists set.
        if (!kmd.MapExtent(rc, true))
            return true;
        if (!MoveAllObjects(kmd, dx, dy, rc))
            return false;
        if (moveAlsoLists) {
            double tx = 0, ty = 0;
            // Computed from the same dx and dy as in MoveAllObjects, so the lists follow the
            // objects by the same rounded shift before it is converted to millimetres.
            TurnedShift(kmd, dx, dy, tx, ty);
            ShiftLists(kmd, Zelk2Mm(int32_t(tx)), Zelk2Mm(int32_t(ty)));
        }
        if (BackgroundMapOptions::Hooks().ShowEntireMap)
            BackgroundMapOptions::Hooks().ShowEntireMap();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMoveMapDlg.Command"), QString::fromLocal8Bit(e.what()));
    }
    return true;
}

}
