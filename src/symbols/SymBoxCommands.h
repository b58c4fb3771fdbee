// SymBoxCommands.h — the symbol box's Sort and Select commands on the symbol
// set of the current document: the order they leave is saved with the map.
#pragma once

class TSymbolHost;

namespace SymBox {

// With at least two symbols: by number, by colour (in the block of the
// highest colour of the table the symbol uses; symbols without colour last),
// by symbol type, by status (normal, protected, hidden, any other state) or
// by the number of objects that use each symbol (most first, ties in list
// order). The order is saved and the first symbol becomes the active one.
void SortSymbolsByNumber();
void SortSymbolsByColor();
void SortSymbolsBySymbolType();
void SortSymbolBySymbolStatus();
void SortSymbolsByUsageFrequency();
// The symbols used by objects, those not used, the others, or all become the
// selection; a selection of one makes that symbol the active one.
void SelectUsedSymbols();
void SelectUnusedSymbols();
void InvertSymbolSelection();
void SelectAllSymbols();

}
