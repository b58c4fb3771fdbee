// SymbolsCommands.h — the Symbol menu's commands on the symbols of the current
// document (edit, icon, copy, paste, duplicate, delete), the symbol block of
// the clipboard and the symbol descriptions file.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

struct TBaseSym;
class TSymbols;

namespace Symbols {

// List indexes a command acts on: the active symbol, else every symbol
// marked selected, in list order.
std::vector<int> CommandTargets(const TSymbols& symbols);

// The clipboard block of the targets: their whole records in list order, then
// an Int32 0. Empty when there is nothing to copy.
QByteArray SymbolClipboardBlock(const TSymbols& symbols);
// Offsets of the records a paste takes from a block any program may have
// offered: records of a known type, at least its fixed part long, with their
// elements inside Size and lying wholly in the block. The walk ends at the
// end mark, at the end of the block or before the first record that fails.
std::vector<int32_t> PastableSymbolRecords(const QByteArray& block);

// Symbol > Edit...: the editor of the active symbol's type; true when it stored the symbol.
bool EditSymbol();
// Symbol > Icon...: the icon editor on the active symbol, written back in place.
void EditSymbolIcon();
// Symbol > Copy: false when there is nothing to copy or no clipboard.
bool CopySymbolsToClipboard();
// Symbol > Paste.
void PasteSymbolsFromClipboard();
// The paste of one block into the current document; the symbols pasted.
int PasteSymbols(const QByteArray& block);
// Symbol > Duplicate.
void DuplicateSymbols();
// Symbol > Delete, after the question.
void DeleteSymbols();

// Sets the descriptions a text file gives, one line per symbol ("101.000",
// a tab or a blank, the text). Changes nothing unless every line parses.
bool GetSymbolDescriptionsFromFile(const QString& fileName);
// The lines the descriptions file is written with: the number, a tab, the
// description, in list order.
QStringList SymbolDescriptionLines(const TSymbols& symbols);

// The icon editor on a record; true when it changed the record's icon. The
// interface installs it.
inline std::function<bool(TBaseSym* sm)> IconEditorHook;
// Shows the number and description of the active symbol on the status bar;
// an empty text clears it. The interface installs it.
inline std::function<void(const QString& numberAndDescription)> SymbolInfoOnStatusBarHook;

}
