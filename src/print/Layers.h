// Layers.h — the layer list of a document (colour layers and the layers of
// the thematic map), and the style the renderer draws a layer's objects with.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringLists.h"
#include "foundation/StringX.h"

class TKmd;

enum TLayerType : int32_t {
    ltUndefined, ltThmThematicLayer, ltThmGeometryLayer, ltThmBasemapLayer, ltThmAdditionalFeatureLayer, ltColorLayer,
};

// How the objects of one layer are drawn (lengths in 0.01 mm).
struct TLayerVisualizationProperties {
    TCmyk FillColor{0, 0, 0, 0};
    TCmyk StrokeColor{0, 0, 0, 255};
    int32_t StrokeWidth = 10;
    int32_t Opacity = 100;
};

// A layer string (type 35): first field (colour number, theme identifier or
// layer name), a type, b source or colour name, v shown, p protected, and for
// geometry and base-map layers c fill, d stroke, e stroke width, o opacity.
// Position 0 is the top layer.
class TLayers {
public:
    explicit TLayers(TKmd* owner);
    TKmd* Kmd;
    TNumStringList LayerList;   // type 35
    // The style SetLayerStyle set last, and the one new geometry layers get.
    TLayerVisualizationProperties DrawStyle;
    TLayerVisualizationProperties DefaultDrawStyle;

    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();

    // A layer unless it exists (same first field and type); its position, -1
    // on error. index < 0 appends. The list is not written.
    int AddLayer(const QString& first, const QString& source, int32_t layerType, int index);
    void RemoveLayer(int i);
    void AddAllColorLayers();
    void RemoveAllColorLayers();
    void RemoveAllThematicLayers();
    int ColorLayerCount() const;
    bool LayerExists(int32_t layerType, const QString& themeIdent) const;
    int GetLayerIndex(const QString& layerName, int32_t layerType) const;

    // Some object with an existing symbol, or a graphic object, is in the
    // document; StartShowColorLayers: exactly one.
    bool ShowColorLayers() const;
    bool StartShowColorLayers() const;

    void SetDefaultLayerStyles();
    // The layer string's style: fill c, stroke d (colour texts), stroke width
    // e (default 10), opacity o (default 100).
    void SetLayerStyle(const QString& layer);
    // The layer status of a thematic object: 0 normal, 1 protected, 2 hidden,
    // 3 hidden and protected; 0 when its layer is not in the list.
    int GetStatus(const QString& objectString) const;
    bool IsSelectable(const QString& objectString) const { return GetStatus(objectString) == 0; }

    // Colour layers follow the colour table; each writes the list.
    void AddColorInLayerList(int32_t numberAbove, int32_t newNumber, const QString& name, bool fromImport);
    void RemoveColorFromLayerList(int32_t number);
    void MoveColorInLayerList(int32_t number, int offset);
    void UpdateColorNumberInLayerList(int32_t oldNumber, const QString& newNumber);
    void UpdateColorNameInLayerList(int32_t number, const QString& name);
    void UpdateThematicMapEditPanel() {}

private:
    bool IsColorLayer(int i, int32_t number) const;
    void SaveLayerList();
    int CountShownObjects(int enough) const;
};

// Makes every document's layers and connects their list; the colour table's
// edits follow into them (symbols/ColorTable.h).
void InstallLayersPart();
