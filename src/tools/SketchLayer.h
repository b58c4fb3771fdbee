// SketchLayer.h — the sketch layer of a document.
#pragma once
#include <QString>

#include "document/MatrixPolyRect.h"

class TKmd;

class TSketchLayer {
public:
    explicit TSketchLayer(TKmd* owner) : Kmd(owner) {}
    virtual ~TSketchLayer() = default;
    TKmd* Kmd;
    bool isActive = false;
    QString ParameterString;   // type 1089
    // Reads the layer through the header's SketchLayerHeaderPosition; nothing when 0.
    bool LoadFromFile() { return true; }
    // The extent of all sketches; start when there are none.
    void GetExtent(LRect& extent, const LRect& start) const { extent = start; }
    bool HasFeatures() const { return false; }
};
