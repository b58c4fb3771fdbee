// Layers.h — colour and thematic layers of a document.
#pragma once


class TKmd;

class TLayers {
public:
    explicit TLayers(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool ShowColorLayers() const { return false; }
};
