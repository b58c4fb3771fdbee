// SymbolEditFlow.h — what the symbol dialogs share: the editor copy of the
// symbol, the number of a new symbol, the references that follow a changed
// number, and the element data taken back from the symbol element editor.
#pragma once
#include <cstdint>
#include <vector>

struct TBaseSym;
class TSymbols;
class TSymbolHost;

namespace SymbolEditFlow {

// The first number from 1.000 upward that no symbol of the set uses.
int32_t NewSymbolNumber(TSymbols& symbols);

// A new editor copy of type otp (point, line or area): the fixed part zeroed,
// the first free number, a white icon. It replaces EditorSym.
TBaseSym* StartNewCopy(TSymbols& symbols, int otp);
// A copy of the active symbol as editor copy; nullptr (and EditorSym left
// empty) when there is no active symbol or it is shorter than its contents.
TBaseSym* StartCopyOfActive(TSymbols& symbols, int otp);
// Drops the editor copy.
void ReleaseCopy(TSymbols& symbols);

// Units of 8 bytes of element data the record announces (point and area
// symbols their DataSize, line symbols their five groups); 0 for the others.
int32_t AnnouncedElementUnits(const TBaseSym* sm);

// Symbols that name the number fromNumber of a symbol of type otp take
// toNumber: area symbols with a border (line symbols) and text symbols with
// a framing point symbol (point symbols). The changed records are stored;
// the count of records changed.
int RenumberReferences(TSymbolHost* doc, int otp, int32_t fromNumber, int32_t toNumber);

// Stores the editor copy: references to originalNumber follow the copy's
// number first, so a dialog that is cancelled leaves every reference alone.
bool SaveCopy(TSymbolHost* doc, int32_t originalNumber);

// The element data of a point or area copy becomes the given elements (the
// record grows when it is too small); false when the copy is of another type.
// Elements beyond what the 16-bit unit count holds are left out.
bool ReplaceElements(TSymbols& symbols, const std::vector<uint8_t>& elements);
// A line copy gets a new block in which only the element group (0 main,
// 1 secondary, 2 corner, 3 start, 4 end) is the given elements; the fixed
// part and the other four groups keep their bytes. False for another type.
bool ReplaceLineGroup(TSymbols& symbols, int group, const std::vector<uint8_t>& elements);

}
