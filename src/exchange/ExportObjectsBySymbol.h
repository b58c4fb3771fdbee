// ExportObjectsBySymbol.h — the selected objects, or every object of the
// symbols selected in the symbol box, whole and unchanged into a new map
// file; course-setting data stays behind.
#pragma once
#include <functional>
#include <QString>

class TKmd;

namespace ExportObjectsBySymbol {

// The map-file save dialog with its title; false when cancelled.
inline std::function<bool(const QString& title, QString& fileName)> SaveKmdFileDialogHook;

// Asks for the file and writes it; false when nothing was written.
bool Command(bool bySymbols);
// Writes the objects into fileName (no dialog); false, after a message, when
// the file could not be written completely: nothing is then left there.
bool ExportObjects(TKmd& kmd, const QString& fileName, bool bySymbols);
// "Export Selected Objects...": a document, no course preview, no symbol
// editor and a selection.
bool IsFunctionEnabled();

}
