// Layout.h — the layout of a document and its list of layout objects.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringLists.h"

class TKmd;

class TLayout {
public:
    explicit TLayout(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool Hide = false;
    TNumStringList ObjectList;   // type 27

    // One value per code: the first field, then the codes A-Z and a-z in
    // that order with the value of their first occurrence; empty values go.
    static QString FixDoubleValuesInParameterString(const QString& s);
};

namespace LayoutObjects {

// Keep the layout-object list in step with appended, deleted and restored objects.
inline void AddObjectToLayoutObjectsList(TKmd* /*kmd*/, uint32_t /*objectIndex*/) {}
inline void DeleteObjectFromLayoutObjectsList(TKmd* /*kmd*/, uint32_t /*objectIndex*/) {}

}
