// Cs.cpp — the course-setting model of a document.
#include "course/Cs.h"

#include "document/Index.h"
#include "document/Kmd.h"
#include "symbols/SymbolSys.h"

void TCs::DeleteObject(uint32_t objectIndex)
{
    if (!Kmd->GetObjectIndex(objectIndex, false))
        return;
    MainObjectIndex.Status = isDeleted;
    Kmd->SaveObjectIndex(objectIndex);
}

bool TCs::IsNotExportedCourseMap() const
{
    if (!Kmd || !Kmd->Symbols)
        return false;
    const TSymList& list = Kmd->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetSym(i) && list.GetSym(i)->CsMode != 0)
            return true;
    return false;
}
