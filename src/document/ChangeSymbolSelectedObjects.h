// ChangeSymbolSelectedObjects.h — giving map objects another symbol: which
// object types may take which symbol types, the change of one edit object for
// its new symbol, and the run over the selected objects.
#pragma once
#include <cstdint>

class TZelkObject;
struct TBaseSym;

namespace ChangeSymbolSelectedObjects {

// The state of the menu item and the tool button: one active symbol, objects
// selected and no hole, and in a course-setting project the course rules.
bool IsFunctionEnabled();
// Whether an object of type otp may take a symbol of type symOtp. Also false
// for an area while one of its holes is selected, and, while a single object
// is selected, for a line of fewer than 3 coordinates and an area symbol.
bool IsChangeAllowed(uint8_t otp, uint8_t symOtp);
// Changes the object in memory for the target symbol; false when nothing is
// to be saved (a line too short for an area, or a failure).
bool ChangeMain(TZelkObject& object, const TBaseSym& target);

// What a run over the selected objects did.
struct TResult {
    uint32_t Changed = 0;
    bool Aborted = false;
};
// Gives every selected object of the current document the target symbol, in
// index order, as one change-several undo step; Escape (UserAbort) stops it.
// Objects that cannot take the symbol are skipped. The per-object recording is
// back on at every exit.
TResult ChangeSelected(const TBaseSym& target);

}
