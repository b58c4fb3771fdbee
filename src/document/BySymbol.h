// BySymbol.h — selecting the objects of one class: those of the selected
// symbols, the unsymbolized or image objects of an import layer, the
// unsymbolized, unknown-symbol, wrong-type, graphic or image objects.
#pragma once
#include <cstdint>
#include <QString>

class TKmd;
struct TObjectIndex;

namespace BySymbol {

// The classes, in the order of the dialog's radio group.
enum TSelectClass {
    scSelectedSymbols, scObjectsInLayer, scUnsymbolized, scUnknownSymbol, scInvalidSymbolType, scGraphic, scImage,
};

bool IsFunctionSelectObjectsBySymbolEnabled();
bool IsFunctionSelectObjectsBySymbolNumberEnabled();
// Whether a live entry belongs to the class; layer is an import layer number.
bool IsInClass(TKmd& kmd, const TObjectIndex& entry, int selectClass, int32_t layer);
// Replaces the selection by the objects of the class (layerName for the
// layer class); the number selected.
uint32_t SelectObjects(int selectClass, const QString& layerName);
// The find commands' state after a selection by symbol or date.
void UpdateFindState(TKmd& kmd);
// When one symbol is active in the symbol box it becomes the only selected one.
void SelectActiveSymbolOnly(TKmd& kmd);
// Map > Delete Objects by Selected Symbols: changes nothing.
inline void DeleteObjectsBySelectedSymbols() {}

}
