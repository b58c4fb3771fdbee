// SketchLayer.cpp — the sketch layer's strokes in memory.
#include "sketch/SketchLayer.h"

#include "foundation/Messages.h"

// Layer ids are list positions plus one: the first layer gets 1, the third gets 3. The new layer
// becomes the current one, and the other methods here turn currentLayerId back into an index by
// subtracting 1.
void TSketchLayer::AddLayer(const QString& name) {
    TSketchLayerRecord r;
    r.layerId = int32_t(SketchLayers.size()) + 1;
    r.name = name;
    SketchLayers.push_back(r);
    currentLayerId = r.layerId;
}

void TSketchLayer::AppendFeature(const TSketchFeature& feature) {
    if (SketchLayers.empty())
        AddLayer(QStringLiteral("Sketch-1"));
    // An id outside the list is pulled to its nearest end: with 3 layers, id 0 gives index 0 and
    // id 7 gives index 2. The clamp needs at least one layer, which the call above ensures.
    const int32_t i = std::clamp(currentLayerId - 1, 0, int32_t(SketchLayers.size()) - 1);
    TSketchFeature f;
    CopyFeature(feature, f);
    f.nPoints = uint32_t(f.sketchpoints.size());
    if (!f.sketchpoints.empty()) {
        const TPoint& p0 = f.sketchpoints.front();
        // The box starts from the first point, not from zeros, so it does not stretch to the
        // origin. Values are masked here because x can also carry SketchPartStartFlag; the stored
        // points keep their bits.
        f.rc = LRect{p0.x & CoordinateMask, p0.y & CoordinateMask, p0.x & CoordinateMask, p0.y & CoordinateMask};
        for (const TPoint& p : f.sketchpoints) {
            f.rc.x1 = std::min(f.rc.x1, p.x & CoordinateMask);
            f.rc.y1 = std::min(f.rc.y1, p.y & CoordinateMask);
            f.rc.x2 = std::max(f.rc.x2, p.x & CoordinateMask);
            f.rc.y2 = std::max(f.rc.y2, p.y & CoordinateMask);
        }
    }
    SketchLayers[size_t(i)].SketchFeaturesList->push_back(std::move(f));
}

void TSketchLayer::CopyFeature(const TSketchFeature& source, TSketchFeature& destination) {
    destination = source;
}

bool TSketchLayer::IsFirstPoint(int32_t iLayer, int32_t iFeature, int32_t iPoint) const {
    if (iLayer < 0 || size_t(iLayer) >= SketchLayers.size()) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.IsFirstPoint"));
        return false;
    }
    const TSketchFeatureList& list = *SketchLayers[size_t(iLayer)].SketchFeaturesList;
    if (iFeature < 0 || size_t(iFeature) >= list.size() || iPoint < 0 ||
        size_t(iPoint) >= list[size_t(iFeature)].sketchpoints.size()) {
        InternalErrorMessage(QStringLiteral("TSketchLayer.IsFirstPoint"));
        return false;
    }
    // A stroke may hold several parts. Point 0 starts the first one with or without the flag;
    // later starts are marked in x.
    return iPoint == 0 || (list[size_t(iFeature)].sketchpoints[size_t(iPoint)].x & SketchPartStartFlag) != 0;
}

// Looks in the current layer only and hands out the stored box without recomputing it. On false,
// rcFeature is left untouched.
bool TSketchLayer::GetFeatureExtent(int32_t iFeature, LRect& rcFeature) const {
    const int32_t layer = currentLayerId - 1;
    if (layer < 0 || size_t(layer) >= SketchLayers.size())
        return false;
    const TSketchFeatureList& list = *SketchLayers[size_t(layer)].SketchFeaturesList;
    if (iFeature < 0 || size_t(iFeature) >= list.size())
        return false;
    rcFeature = list[size_t(iFeature)].rc;
    return true;
}

void TSketchLayer::GetExtent(LRect& extent, const LRect& start) const {
    extent = start;
    if (isHidden)
        return;
    bool found = false;
    for (const TSketchLayerRecord& layer : SketchLayers)
        for (const TSketchFeature& f : *layer.SketchFeaturesList) {
            if (f.Status != 1)
                continue;
            // The first stroke with Status 1 replaces start instead of being joined to it; start
            // survives only when there is no such stroke or the sketch is hidden. Boxes with x
            // from 20 to 30 and 25 to 40 give 20 to 40, whatever start held.
            if (!found) {
                extent = f.rc;
                found = true;
                continue;
            }
            extent.x1 = std::min(extent.x1, f.rc.x1);
            extent.y1 = std::min(extent.y1, f.rc.y1);
            extent.x2 = std::max(extent.x2, f.rc.x2);
            extent.y2 = std::max(extent.y2, f.rc.y2);
        }
}

// Status 2 counts here too, unlike in GetExtent, and isHidden plays no part; strokes without
// points do not count.
bool TSketchLayer::HasFeatures() const {
    for (const TSketchLayerRecord& layer : SketchLayers)
        for (const TSketchFeature& f : *layer.SketchFeaturesList)
            if (f.nPoints > 0 && (f.Status == 1 || f.Status == 2))
                return true;
    return false;
}

int TSketchLayer::GetCurrentLayerVisibleFeaturesCount() const {
    const int32_t layer = currentLayerId - 1;
    if (layer < 0 || size_t(layer) >= SketchLayers.size())
        return 0;
    int count = 0;
    for (const TSketchFeature& f : *SketchLayers[size_t(layer)].SketchFeaturesList)
        if (f.Status == 1)
            ++count;
    return count;
}
