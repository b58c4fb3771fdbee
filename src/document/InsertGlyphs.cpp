// InsertGlyphs.cpp — a character added to the text of the current text object.
#include "document/InsertGlyphs.h"

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/SaveChangedText.h"
#include "document/Undo.h"
#include "document/WorkState.h"

namespace InsertGlyphs {

// Adds characters to the single selected text object. The test of the selection stands alone for
// callers and is repeated by the append, which then reads the object into LMain, lengthens its
// text there and saves it.
bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || SingleSelectedObject == 0)
        return false;
    const TObjectIndex* e = kmd->Entry(SingleSelectedObject);
    if (!e || !e->IsLive())
        return false;
    const bool text = e->ObjType == otUnformattedText || e->ObjType == otFormattedText || e->ObjType == otLineText;
    // Layout texts (-4) take characters; texts without symbol (-2, -3) do not.
    return text && (e->Sym > 0 || e->Sym == -4);
}

bool AppendToText(const QString& text)
{
    TKmd* kmd = CurrentKmd;
    if (!IsFunctionEnabled() || text.isEmpty())
        return false;
    const uint32_t l = SingleSelectedObject;
    if (!kmd->GetObjectIndex(l, false) || !kmd->GetObject(l, LMain, false))
        return false;
    // Tested before PrepareObjectChange, so a text that would grow too long is refused with
    // LMain.Text and the undo state untouched. A sum of exactly MaxTextLength still passes.
    if (LMain.Text.size() + text.size() > TZelkObject::MaxTextLength)
        return false;
    PrepareObjectChange(l, 0);
    LMain.Text += text;
    return SaveChangedText::Save(*kmd, l);
}

}
