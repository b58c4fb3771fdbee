// EditSys.h — the on-screen editing marks and the object commands the
// document window's keys run. The mark flags and routines live with the
// selection state in the model; the commands' entry points are installed by
// the editing tools.
#pragma once
#include <cstdint>
#include <functional>

#include "document/Marks.h"
#include "document/WorkState.h"

namespace EditSys {

struct TEditCommands {
    std::function<void()> CopyFunc, CutFunc, DeleteFunc, Paste, UpdateEditCursor;
    // An arrow key (Qt key code) for the edit and lasso tools.
    std::function<void(int key, bool shift)> EditKeyDown;
};
inline TEditCommands& EditCommands() {
    static TEditCommands commands;
    return commands;
}
inline void Run(const std::function<void()>& f) {
    if (f)
        f();
}

}

inline void CopyFunc() { EditSys::Run(EditSys::EditCommands().CopyFunc); }
inline void CutFunc() { EditSys::Run(EditSys::EditCommands().CutFunc); }
inline void DeleteFunc() { EditSys::Run(EditSys::EditCommands().DeleteFunc); }
inline void PasteCommand() { EditSys::Run(EditSys::EditCommands().Paste); }
inline void UpdateEditCursor() { EditSys::Run(EditSys::EditCommands().UpdateEditCursor); }
inline void EditKeyDown(int key, bool shift) {
    if (EditSys::EditCommands().EditKeyDown)
        EditSys::EditCommands().EditKeyDown(key, shift);
}
