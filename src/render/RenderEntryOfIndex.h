// RenderEntryOfIndex.h — the renderer's entry of the object-index entry read
// last (MainObjectIndex).
#pragma once
#include <cstdint>

#include "document/Index.h"
#include "render/RenderDocument.h"

// Object l's entry as the renderer reads it, from MainObjectIndex.
inline TRenderEntry RenderEntryOfIndex(uint32_t l)
{
    TRenderEntry e;
    e.Index = l;
    e.Sym = MainObjectIndex.Sym;
    e.Otp = MainObjectIndex.ObjType;
    e.Status = MainObjectIndex.Status;
    e.Col = MainObjectIndex.Color;
    e.rc = MainObjectIndex.rc;
    return e;
}
