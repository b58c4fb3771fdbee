// ToolTestObjects.h — what the tool tests read back from a document.
#pragma once
#include <cstdint>
#include <vector>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"

namespace ToolTests {

// The objects of the document that are not deleted.
inline uint32_t LiveObjects(TKmd& kmd)
{
    uint32_t n = 0;
    for (uint32_t l = 1; l <= kmd.nIndex; ++l)
        if (kmd.GetObjectIndex(l, false) && MainObjectIndex.IsLive())
            ++n;
    return n;
}

// The coordinates of o, in order.
inline std::vector<TPoint> Coordinates(const TZelkObject& o)
{
    return std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem);
}

}
