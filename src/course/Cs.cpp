// Cs.cpp — the course-setting model of a document.
#include "course/Cs.h"

#include "document/Index.h"
#include "document/Kmd.h"

void TCs::DeleteObject(uint32_t objectIndex)
{
    if (!Kmd->GetObjectIndex(objectIndex, false))
        return;
    MainObjectIndex.Status = isDeleted;
    Kmd->SaveObjectIndex(objectIndex);
}
