// Groups.cpp — object groups of a document.
#include "document/Groups.h"

#include <exception>

#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

void DeleteGroupById(TKmd& kmd, int32_t iGroup)
{
    if (kmd.GroupList.IsEmpty())
        return;
    try {
        // The current entry belongs to the caller's object: keep it.
        const TMainObjectIndex keep = MainObjectIndex;
        for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
            const TObjectIndex* e = kmd.Entry(l);
            if (!e || e->Len == 0 || e->Group != iGroup)
                continue;
            kmd.GetObjectIndex(l, true);
            MainObjectIndex.Group = 0;
            kmd.SaveObjectIndex(l);
        }
        MainObjectIndex = keep;
        for (int i = kmd.GroupList.Count() - 1; i >= 0; --i) {
            if (GetIntField(kmd.GroupList.Strings(i), QLatin1Char('n'), -1) != iGroup)
                continue;
            kmd.GroupList.Delete(i);
            kmd.SavePStringList(kmd.GroupList, 23);
        }
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("DeleteGroupById: Id='%1'").arg(iGroup));
    }
}
