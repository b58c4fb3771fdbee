// BackgroundMap.h — the background maps of a document.
#pragma once
#include <QString>

#include "foundation/StringLists.h"

class TKmd;

class TBackgroundMap {
public:
    explicit TBackgroundMap(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool IsBackgroundMap = false;   // this document is itself a background map of another
    bool Hide = false;
    QString DefaultBackgroundMapsPs;   // type 1028
    TNumStringList BackgroundMapList;  // type 8
};
