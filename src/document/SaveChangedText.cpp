/*
 * The stored object replaces LMain before the buttons and the screen are refreshed; a refused save
 * skips all of these steps.
 */
#include "document/SaveChangedText.h"

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/WorkState.h"

namespace SaveChangedText {

bool Save(TKmd& kmd, uint32_t l)
{
    if (!kmd.SaveObject(l, true, true))
        return false;
    kmd.GetObject(l, LMain, false);
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    RedrawScreen();
    return true;
}

}  // namespace SaveChangedText
