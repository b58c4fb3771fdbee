// Index.h — the program-wide current object entry and edit object through which
// objects are read and written, and the copies taken before a change.
#pragma once
#include <cstdint>
#include <vector>

#include "document/KmdFile.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"

// The current entry and its number.
struct TMainObjectIndex : TObjectIndex {
    uint32_t Index = 0;
};

extern TMainObjectIndex MainObjectIndex;
// The edit object.
extern TZelkObject LMain;
// The edit object and its entry as they were before a change.
extern TZelkObject UndoMain;
extern TMainObjectIndex OldMainObjectIndex;
extern bool ObjectChangePrepared;
// The extent of the selected objects (kept by the selection).
extern LRect SelectionExtent;
// Extent (0.01 mm) of the record that symbol look-up gives for unknown numbers.
constexpr int32_t UnknownSymbolExtent = 32;

// What every read of an object does to its record as it lies in the file:
// the entry's colour, and no flag that no stored object keeps.
void FinishObjectRecord(const TObjectIndex& entry, TZelkObjectHeader& record, TPoint* items);

// To be called before an object or a selection of count objects changes.
void PrepareObjectChange(uint32_t l, uint32_t count);
// PrepareObjectChange of a selection, for a pass that reads each selected
// object anyway: the change-several step stays open, the pass adds each
// object of selected (the selection in its order) with
// Undo::StoreUndoSaveAllObject before it changes it, and closes the step with
// Undo::StoreUndoSaveAllEnd. The step then holds what PrepareObjectChange
// would have read, with one read less.
void PrepareSelectionChangeAsRead(const std::vector<uint32_t>& selected);
