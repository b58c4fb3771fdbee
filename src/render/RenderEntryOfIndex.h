// RenderEntryOfIndex.h — the renderer's entry of an object-index entry.
#pragma once
#include <cstdint>

#include "document/Index.h"
#include "render/RenderDocument.h"

// Object l's entry as the renderer reads it from its index entry e.
inline TRenderEntry RenderEntryOf(uint32_t l, const TObjectIndex& e)
{
    TRenderEntry entry;
    entry.Index = l;
    entry.Sym = e.Sym;
    entry.Otp = e.ObjType;
    entry.Status = e.Status;
    entry.Col = e.Color;
    entry.rc = e.rc;
    return entry;
}

// The same from the index entry read last (MainObjectIndex).
inline TRenderEntry RenderEntryOfIndex(uint32_t l) { return RenderEntryOf(l, MainObjectIndex); }
