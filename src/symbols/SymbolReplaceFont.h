// SymbolReplaceFont.h — a new font name for many text and line-text symbols at once.
#pragma once
#include <QString>

class TSymbolHost;

namespace SymbolReplaceFont {

// Whether a symbol counts as selected for the replacements: its flag, or it
// is the active symbol.
bool CountsAsSelected(const TSymbolHost* doc, int i);
// Option 0: every text and line-text symbol whose font is exactly oldFont
// (case-sensitive); option 1: every selected one, whatever its font. The new
// name is stored in the record's 31 Windows-1252 characters; each changed
// symbol is checked, stored, and the extents of its objects follow.
// Returns the number of symbols changed.
int ReplaceFont(TSymbolHost* doc, int option, const QString& oldFont, const QString& newFont);

}
