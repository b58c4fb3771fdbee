// RotateMap.cpp — the rotation of the whole map and the object pass of the
// whole-map commands.
#include "wholemap/RotateMap.h"

#include <cmath>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "sketch/SketchLayerSys.h"
#include "symbols/Config.h"

namespace RotateMap {

namespace {

constexpr int32_t ScaleCsRecType = 1039;
constexpr int32_t LayoutSymbol = -4;

// Recording off and the progress shown for the pass's life; both back on
// every exit, the copy-all record closed, the batch's held writes flushed.
struct TPassGuard {
    // Built only after the group start and the snapshot are stored, since from here on recording
    // is off.
    explicit TPassGuard(TKmd& kmd) : Batch(kmd) { Undo::UndoEnabled = false; }
    ~TPassGuard()
    {
        // This body runs before the member Batch is destroyed, so the held writes are flushed
        // after recording is back on and the progress is closed. The copy-all end is called for
        // both kinds of snapshot.
        Undo::StoreUndoSaveAllEnd();
        Undo::UndoEnabled = true;
        LongWork::CloseProgress();
    }
    TKmd::TObjectBatch Batch;
};

// The rotatable flag of a symbol number, asked once per number in a row.
class TRotatableCache {
public:
    // Only the last number is kept, which pays when neighbouring objects share a symbol: the
    // sequence 5, 5, 7, 5 asks three times. The caller must cope with a null result.
    const TBaseSym* Symbol(TKmd& kmd, int32_t sym)
    {
        // Graphic, image, layout and thematic objects have no symbol: the
        // record made for them never turns with the map.
        if (sym >= symThematicObject && sym <= symGraphicObject)
            return nullptr;
        if (!Valid || sym != Sym) {
            // Cleared first, so that a lookup that sets nothing gives null and not the record of
            // the previous symbol.
            Record = nullptr;
            kmd.GetSymInfo(sym, Record);
            Sym = sym;
            Valid = sym >= 0;   // the special numbers' records are made from the object
        }
        return Record;
    }

private:
    bool Valid = false;
    int32_t Sym = 0;
    const TBaseSym* Record = nullptr;
};

}

void WholeMapObjectPass(TKmd& kmd, const TObjectPassRow& row)
{
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    // The copy of every object is taken as the pass reads it.
    const bool copyAll = row.SnapshotCode == Undo::u_SaveAll;
    // Either snapshot must be taken before the guard turns recording off. Copy-all only opens its
    // record here and is filled object by object in the loop; the other kind is complete at once
    // with its shift.
    if (copyAll)
        Undo::StoreUndoSaveAllBegin();
    else
        Undo::StoreUndo(row.SnapshotCode, 0, row.dx, row.dy);
    TPassGuard guard(kmd);
    TRotatableCache symbols;
    ObjectIteration::DeselectAllObjects();
    // Read once, so entries appended while the pass runs are not visited. Entries count from 1.
    const uint32_t n = kmd.nIndex;
    LongWork::ShowProgressOnStatusBar(row.Caption, row.Caption, int(n), row.Step, false);
    for (uint32_t i = 1; i <= n; ++i) {
        // The order of the tests matters: GetObjectIndex fills MainObjectIndex, which Skip judges,
        // and only an entry that is kept has its object loaded into LMain.
        if (kmd.GetObjectIndex(i, false) && !(row.Skip && row.Skip(MainObjectIndex.Sym))
            && kmd.GetObject(i, LMain, false)) {
            // Must precede the operation, which changes LMain in place; afterwards the original
            // would be gone. Skipped entries are not copied, as they do not change.
            if (copyAll)
                Undo::StoreUndoSaveAllObject(kmd, i, LMain);
            const TBaseSym* symbol = row.NeedsSymbol ? symbols.Symbol(kmd, LMain.Sym) : nullptr;
            if (row.Operation(LMain, symbol))
                kmd.SaveObject(i, row.DbUpdateSpecialFields, row.UpdateModificationDate);
            else
                kmd.DeleteObject(i);
        }
        LongWork::Progress(int(i), int(i));
    }
}

void ChangeSketchLayer(TKmd& kmd, const std::function<void()>& change)
{
    if (!kmd.SketchLayer)
        return;
    // Stored before recording goes off and before the change, so the step holds the layer as it
    // was. Without a layer there is no step and the change is not called.
    Undo::StoreUndo(Undo::u_SketchSaveAll, 0, 0, 0);
    // The earlier state is put back, not simply true, so a caller that had recording off keeps it
    // off. The local object does this even when the change throws.
    const bool was = Undo::UndoEnabled;
    Undo::UndoEnabled = false;
    struct TBack {
        bool On;
        ~TBack() { Undo::UndoEnabled = On; }
    } back{was};
    change();
}

void AfterWholeMapChange(TKmd& kmd)
{
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    if (kmd.Cs && kmd.Cs->IsCourseSetting)
        RestoreFromCoursePreview();
}

bool RotatedExtentInside(const LRect& rc, double angle)
{
    // All four corners are needed, because a turn can push a corner out although each edge was
    // inside. With M as MaxCoord, the corner (M, M) turned by 45 degrees lands at about (0, 1.41
    // M).
    const double a = angle / 180 * M_PI, s = std::sin(a), c = std::cos(a);
    const double corners[4][2] = {{double(rc.x1), double(rc.y1)}, {double(rc.x2), double(rc.y1)},
                                  {double(rc.x2), double(rc.y2)}, {double(rc.x1), double(rc.y2)}};
    for (const auto& p : corners)
        if (std::abs(p[0] * c - p[1] * s) > MaxCoord || std::abs(p[0] * s + p[1] * c) > MaxCoord)
            return false;
    return true;
}

bool Rotate(TKmd& kmd, double angle, bool rotateNorthSymbols, bool rotateLayoutObjects)
{
    TRotateChoice choice;
    // Left empty when layout objects turn too, which makes the pass skip nothing.
    if (!rotateLayoutObjects)
        choice.Skip = [](int32_t sym) { return sym == LayoutSymbol; };
    choice.RotateNorthSymbols = rotateNorthSymbols;
    return RotateWith(kmd, angle, choice);
}

bool RotateWith(TKmd& kmd, double angle, const TRotateChoice& choice)
{
    LRect rc;
    kmd.MapExtent(rc, true);   // an empty map is turned too
    // Asked before anything is stored or changed, so a refusal needs no undoing.
    if (!RotatedExtentInside(rc, angle) && !ConfirmOutOfArea())
        return false;
    try {
        TObjectPassRow row;
        row.SnapshotCode = Undo::u_SaveAll;
        row.Caption = s_ObjRotated;
        row.Step = choice.Step;
        row.Skip = choice.Skip;
        row.NeedsSymbol = true;
        // Sine and cosine are worked out once and captured by value, as the operation runs for
        // every object that is not skipped.
        const double a = angle * M_PI / 180, sinA = std::sin(a), cosA = std::cos(a);
        const bool rotateNorthSymbols = choice.RotateNorthSymbols;
        // A null symbol counts as not rotatable. A false result from RotateByAngle makes the pass
        // delete the object, which is why the snapshot is a full copy.
        row.Operation = [angle, sinA, cosA, rotateNorthSymbols](TZelkObject& o, const TBaseSym* sym) {
            return o.RotateByAngle(angle, sinA, cosA, sym && sym->IsRotatedSymbol(), rotateNorthSymbols);
        };
        WholeMapObjectPass(kmd, row);
        ChangeSketchLayer(kmd, [&] { kmd.SketchLayer->RotateAllFeatures(angle); });
        if (kmd.ScaleCs) {
            // The stored string is read before the angle changes, since the undo step needs the
            // text from before and after. The map's angle grows by the same turn as the objects.
            QString old;
            kmd.LoadPString(old, ScaleCsRecType);
            kmd.ScaleCs->RealWorldAngle = Calc::NormalizeAngleDeg180(kmd.ScaleCs->RealWorldAngle + angle);
            kmd.ScaleCs->SaveDataInParameterStrings();
            Undo::StoreUndoParameterString(Undo::u_Scale, 0, old, kmd.ScaleCs->ParameterString);
        }
        // The steps of AfterWholeMapChange are written out here because the background maps turn
        // between them, before the course preview is restored.
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        if (kmd.Bm && kmd.Bm->BackgroundMapList.Count() > 0)
            BackgroundMapOptions::RotateBackgroundMaps(angle, false);
        if (kmd.Cs && kmd.Cs->IsCourseSetting)
            RestoreFromCoursePreview();
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(choice.Where, QString::fromLocal8Bit(e.what()));
    }
    return true;
}

}
