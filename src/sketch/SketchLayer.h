// SketchLayer.h — the sketch layer of a document: free-hand pen strokes in
// layers, kept in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class TKmd;

// One stroke: its head, then its points (map coordinates; bit 0 of x marks
// a point that starts a new part of the stroke).
struct TSketchFeature {
    uint32_t color = 0;        // RGB 0x00BBGGRR; 0 the default colour
    uint32_t width = 0;        // pen width, 0.01 mm on the map
    int64_t creationDate = 0, modificationDate = 0;
    uint32_t fileposition = 0, sizeInFile = 0;
    uint8_t modified = 0;
    uint8_t Status = 0;        // 1 normal, 2 hidden, 3 deleted, 0 none
    uint32_t nPoints = 0;
    LRect rc;
    std::vector<TPoint> sketchpoints;
};
// The stored head is 56 bytes, the points follow it.
static_assert(offsetof(TSketchFeature, rc) + sizeof(LRect) == 56);

constexpr int32_t SketchPartStartFlag = 1;

// The sketch eraser is erasing (work mode 51 with the button down); the
// eraser tool sets it, and drawing then skips pieces outside the view.
inline bool SketchEraserErasing = false;

using TSketchFeatureList = std::vector<TSketchFeature>;

// One layer; copies share the stroke list.
struct TSketchLayerRecord {
    int32_t layerId = 0;
    QString name;
    bool isVisible = true;
    bool isDeleted = false;
    std::shared_ptr<TSketchFeatureList> SketchFeaturesList = std::make_shared<TSketchFeatureList>();
};

class TSketchLayer {
public:
    explicit TSketchLayer(TKmd* owner) : Kmd(owner) {}
    virtual ~TSketchLayer() = default;
    TKmd* Kmd;
    bool isActive = false;
    bool isHidden = false;
    bool isAutoDetectByPattern = false;
    QString ParameterString;   // type 1089
    std::vector<TSketchLayerRecord> SketchLayers;
    int32_t currentLayerId = 0;

    // Reads the layer through the header's SketchLayerHeaderPosition; nothing when 0.
    bool LoadFromFile() { return true; }
    // Shows the layer when it is hidden.
    void MakeVisible() { isHidden = false; }
    // Appends a new empty layer, which becomes current.
    void AddLayer(const QString& name);
    // Appends a stroke to the current layer (the first layer made when there
    // is none); its point count and extent are taken from its points.
    void AppendFeature(const TSketchFeature& feature);
    // Copies a stroke with its points.
    static void CopyFeature(const TSketchFeature& source, TSketchFeature& destination);
    // Point iPoint (0-based) starts a part of stroke iFeature of layer iLayer.
    bool IsFirstPoint(int32_t iLayer, int32_t iFeature, int32_t iPoint) const;
    // The extent of stroke iFeature of the current layer.
    bool GetFeatureExtent(int32_t iFeature, LRect& rcFeature) const;
    // The extent of all shown strokes; start when there are none.
    void GetExtent(LRect& extent, const LRect& start) const;
    // Some layer holds a stroke with points (status 1 or 2).
    bool HasFeatures() const;
    // Strokes of the current layer that are shown (status 1).
    int GetCurrentLayerVisibleFeaturesCount() const;
    // Pen widths of the layer for the screen's pixel density.
    void SetDpiAwarePenWidth() {}
};
