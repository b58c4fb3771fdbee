// RotateMap.h — Map > Transform > Rotate: the whole map turns about the map
// origin with its sketch layer, background maps and angle setting; and the
// object pass the whole-map commands share.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "document/MatrixPolyRect.h"

class TKmd;
class TZelkObject;
struct TBaseSym;

namespace RotateMap {

// One whole-map command's row of the shared pass.
struct TObjectPassRow {
    int32_t SnapshotCode = 8;          // 8 a copy of every live object, 9 their numbers and a shift
    int32_t dx = 0, dy = 0;            // the shift a code-9 step undoes
    QString Caption;                   // progress caption
    int Step = 10;                     // progress hint step
    // Entries judged by their index entry's symbol number; none skipped without it.
    std::function<bool(int32_t sym)> Skip;
    // Changes the loaded object; false: it left the drawing area and is deleted.
    std::function<bool(TZelkObject& object, const TBaseSym* symbol)> Operation;
    bool NeedsSymbol = false;          // the operation reads the object's symbol record
    bool DbUpdateSpecialFields = false;
    bool UpdateModificationDate = true;
};

// Stores the group start and the row's snapshot, then with recording off
// changes (or deletes) every live object; selection cleared, progress shown
// and closed on every exit. Recording is on again afterwards.
void WholeMapObjectPass(TKmd& kmd, const TObjectPassRow& row);

// The sketch layer changed with its own undo step (code 15) before it.
void ChangeSketchLayer(TKmd& kmd, const std::function<void()>& change);

// After a whole-map change: the undo buttons brought up to date and, in
// course setting, the course preview back.
void AfterWholeMapChange(TKmd& kmd);

// The four corners of rc turned by angle degrees about the origin stay inside.
bool RotatedExtentInside(const LRect& rc, double angle);

// The rotation itself, once the dialog closed with OK: false when the user
// cancelled the out-of-area question (nothing changed).
bool Rotate(TKmd& kmd, double angle, bool rotateNorthSymbols, bool rotateLayoutObjects);

// The same turn with the choices of a caller: which entries stay, whether
// every object's angle turns, the progress step and the report's name.
struct TRotateChoice {
    std::function<bool(int32_t sym)> Skip;
    bool RotateNorthSymbols = true;
    int Step = 10;
    QString Where = QStringLiteral("TRotateMapDlg.Command");
};
bool RotateWith(TKmd& kmd, double angle, const TRotateChoice& choice);

}
