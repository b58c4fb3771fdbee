// Layers.h — colour and thematic layers of a document.
#pragma once

#include "foundation/StringLists.h"

class TKmd;

class TLayers {
public:
    explicit TLayers(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool ShowColorLayers() const { return false; }
    TNumStringList LayerList;   // type 35
};
