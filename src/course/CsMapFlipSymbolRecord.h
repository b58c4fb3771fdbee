// CsMapFlipSymbolRecord.h — the map-flip description symbol 15.006 added to
// the current document from its stored record, recoloured to the
// document's description colour and placed after 15.004.
#pragma once
#include <QString>

namespace CsMapFlipSymbolRecord {

// The stored point-symbol record of the pictogram, Base64 (standard
// alphabet, "=" padding); a text that does not decode to a sound record
// adds nothing.
extern QString MapFlipSymbolBase64;

// The colour the symbol is drawn in when the document has no symbol 101.
inline const QString MapFlipColorString = QStringLiteral("Black for control description\tn56\tk100\tsPurple\tp100");

// True when the symbol was added to the current document; false when it
// exists already, there is no valid record, or storing failed.
bool AddSymbol();

// Makes CsMapFlipSymbol::AddSymbol run AddSymbol.
void Install();
void Uninstall();

}
