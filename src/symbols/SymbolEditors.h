#pragma once
// The symbol dialogs, one per symbol type, as the symbol commands reach them.
// The model opens an editor only through this table; the interface fills it
// with its dialogs when it starts.

#include <array>
#include <functional>

namespace SymbolEditors {

// Opens the editor of a symbol type (the record's Otp: 1 point, 2 line, 3 area,
// 4 text, 6 line text, 7 rectangle) on a copy of the active symbol, or on a new
// symbol when isNew is set. True when the editor stored a symbol.
using TEditorCommand = std::function<bool(bool isNew)>;

// Indexed by Otp; an empty entry means no editor for that type.
inline std::array<TEditorCommand, 8> EditorCommands;

// Runs the editor of the type; false when the type has none.
inline bool Command(int otp, bool isNew)
{
    if (otp < 0 || otp >= int(EditorCommands.size()) || !EditorCommands[size_t(otp)])
        return false;
    return EditorCommands[size_t(otp)](isNew);
}

}
