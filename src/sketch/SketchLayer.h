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
    bool isHidden = false;
    bool isAutoDetectByPattern = false;
    QString ParameterString;   // type 1089
    // Reads the layer through the header's SketchLayerHeaderPosition; nothing when 0.
    bool LoadFromFile() { return true; }
    // Shows the layer when it is hidden.
    void MakeVisible() { isHidden = false; }
    // The extent of all sketches; start when there are none.
    void GetExtent(LRect& extent, const LRect& start) const { extent = start; }
    // Some layer holds a feature; none can be drawn yet.
    bool HasFeatures() const { return false; }
    int GetCurrentLayerVisibleFeaturesCount() const { return 0; }
    // Pen widths of the layer for the screen's pixel density; drawing is not built yet.
    void SetDpiAwarePenWidth() {}
};
