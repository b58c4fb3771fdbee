// Layers.h — colour and thematic layers of a document.
#pragma once

#include <QString>

#include "foundation/StringLists.h"

class TKmd;

class TLayers {
public:
    explicit TLayers(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool ShowColorLayers() const { return false; }
    TNumStringList LayerList;   // type 35
    // The thematic layer an object string names, and whether its objects may
    // be picked; with no layer model every layer is normal (status 0).
    int GetStatus(const QString& /*objectString*/) const { return 0; }
    bool IsSelectable(const QString& objectString) const { return GetStatus(objectString) == 0; }
};
