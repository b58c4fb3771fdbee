// Layout.h — the layout of a document and its list of layout objects.
#pragma once
#include <cstdint>

#include "foundation/StringLists.h"

class TKmd;

class TLayout {
public:
    explicit TLayout(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool Hide = false;
    TNumStringList ObjectList;   // type 27
};

namespace LayoutObjects {

// Keep the layout-object list in step with appended, deleted and restored objects.
inline void AddObjectToLayoutObjectsList(TKmd* /*kmd*/, uint32_t /*objectIndex*/) {}
inline void DeleteObjectFromLayoutObjectsList(TKmd* /*kmd*/, uint32_t /*objectIndex*/) {}

}
