// Layers.h — colour and thematic layers of a document, and the style the
// renderer draws a layer's objects with.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringLists.h"
#include "foundation/StringX.h"

class TKmd;

// How the objects of one layer are drawn (lengths in 0.01 mm).
struct TLayerVisualizationProperties {
    TCmyk FillColor{0, 0, 0, 0};
    TCmyk StrokeColor{0, 0, 0, 255};
    int32_t StrokeWidth = 10;
    int32_t Opacity = 100;
};

class TLayers {
public:
    explicit TLayers(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    bool ShowColorLayers() const { return false; }
    TNumStringList LayerList;   // type 35
    // The style SetLayerStyle set last.
    TLayerVisualizationProperties DrawStyle;
    // The layer string's style: fill c, stroke d (CMYK texts), stroke width
    // e (default 10), opacity o (default 100). A text that is no colour is
    // reported with the string and leaves the style as it was.
    void SetLayerStyle(const QString& layer);
    // The thematic layer an object string names, and whether its objects may
    // be picked; with no layer model every layer is normal (status 0).
    int GetStatus(const QString& /*objectString*/) const { return 0; }
    bool IsSelectable(const QString& objectString) const { return GetStatus(objectString) == 0; }

    // Colour layers (field a 5: first field the colour number, b its name)
    // follow the colour table; each stores the list.
    void AddColorInLayerList(int32_t numberAbove, int32_t newNumber, const QString& name, bool fromImport);
    void RemoveColorFromLayerList(int32_t number);
    void MoveColorInLayerList(int32_t number, int offset);
    void UpdateColorNumberInLayerList(int32_t oldNumber, const QString& newNumber);
    void UpdateColorNameInLayerList(int32_t number, const QString& name);

private:
    bool IsColorLayer(int i, int32_t number) const;
    void SaveLayerList();
};
