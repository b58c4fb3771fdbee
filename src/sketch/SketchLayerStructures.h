// SketchLayerStructures.h — the records of the sketch layer: the sketch area's
// file records byte for byte, one pen stroke and one layer in memory, and the
// geometric operations the whole-map commands apply to a stroke.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class TKmd;

#pragma pack(push, 1)

// Sketch header, 22 bytes at the file header's SketchLayerHeaderPosition.
struct TKmdSketchHeader {
    uint8_t isVisible = 0;
    uint8_t Version = 0;               // 1 is the only layout
    uint32_t CurrentPenWidth100 = 0;   // 0.01 screen pixel at 96 DPI; 1 … 14 are whole pixels
    uint32_t CurrentPenColor = 0;      // 0x00BBGGRR
    uint32_t Res1 = 0;
    uint32_t Res2 = 0;
    uint32_t FirstSketchLayerBlock = 0;

    void Reset() { *this = TKmdSketchHeader(); }
    // Version, pen and visibility from the document's sketch layer; the
    // first layer block stays as it is.
    void CopyFromMemorySketchLayer(const TKmd& kmd);
};
static_assert(sizeof(TKmdSketchHeader) == 22);
static_assert(offsetof(TKmdSketchHeader, CurrentPenWidth100) == 2);
static_assert(offsetof(TKmdSketchHeader, CurrentPenColor) == 6);
static_assert(offsetof(TKmdSketchHeader, FirstSketchLayerBlock) == 18);

constexpr int SketchLayerNameUnits = 256;

// Layer block, 550 bytes.
struct TSketchLayerBlock {
    uint32_t nextSketchLayerBlock = 0;
    uint32_t SketchLayerId = 0;              // 1 … 256
    char16_t layerName[SketchLayerNameUnits] = {};   // padded with spaces
    int64_t creationDate = 0;
    int64_t modificationDate = 0;
    uint8_t isVisibleHidden = 0;             // 1 visible
    uint8_t isDeleted = 0;
    uint32_t res1 = 0;
    uint32_t res2 = 0;
    uint32_t FirstFeatureBlock = 0;
};
static_assert(sizeof(TSketchLayerBlock) == 550);
static_assert(offsetof(TSketchLayerBlock, layerName) == 8);
static_assert(offsetof(TSketchLayerBlock, creationDate) == 520);
static_assert(offsetof(TSketchLayerBlock, modificationDate) == 528);
static_assert(offsetof(TSketchLayerBlock, isVisibleHidden) == 536);
static_assert(offsetof(TSketchLayerBlock, isDeleted) == 537);
static_assert(offsetof(TSketchLayerBlock, res1) == 538);
static_assert(offsetof(TSketchLayerBlock, res2) == 542);
static_assert(offsetof(TSketchLayerBlock, FirstFeatureBlock) == 546);

constexpr uint32_t SketchFeaturesPerBlock = 256;

// One entry of a feature block: where a stroke record lies and its size.
struct TSketchFeatureInfo {
    uint32_t Position = 0;
    uint32_t Size = 0;
};
static_assert(sizeof(TSketchFeatureInfo) == 8);

// Feature block, 2,060 bytes.
struct TKmdSketchFeatureBlock {
    uint32_t nextFeaturesBlock = 0;
    uint32_t BlockId = 0;                    // place in the layer's chain, 0 first
    uint32_t nFeatureInfos = 0;              // 0 … 256
    TSketchFeatureInfo SketchFeatureInfoBlock[SketchFeaturesPerBlock] = {};
};
static_assert(sizeof(TKmdSketchFeatureBlock) == 2060);
static_assert(offsetof(TKmdSketchFeatureBlock, nFeatureInfos) == 8);
static_assert(offsetof(TKmdSketchFeatureBlock, SketchFeatureInfoBlock) == 12);

// The 56-byte head of a stored stroke; 8 × nPoints bytes of points follow it.
struct TKmdSketchFeatureHead {
    uint32_t color = 0;
    uint32_t width = 0;                      // 0.01 mm on the map
    int64_t creationDate = 0;
    int64_t modificationDate = 0;
    LRect rc;
    uint32_t nPoints = 0;
    uint8_t Status = 0;
    uint8_t res1a = 0;
    uint16_t res1b = 0;
    uint32_t res2 = 0;
    uint32_t res3 = 0;
};
static_assert(sizeof(TKmdSketchFeatureHead) == 56);
static_assert(offsetof(TKmdSketchFeatureHead, creationDate) == 8);
static_assert(offsetof(TKmdSketchFeatureHead, rc) == 24);
static_assert(offsetof(TKmdSketchFeatureHead, nPoints) == 40);
static_assert(offsetof(TKmdSketchFeatureHead, Status) == 44);
static_assert(offsetof(TKmdSketchFeatureHead, res1b) == 46);
static_assert(offsetof(TKmdSketchFeatureHead, res3) == 52);

#pragma pack(pop)

constexpr uint32_t SketchHeaderSize = sizeof(TKmdSketchHeader);
constexpr uint32_t SketchLayerBlockSize = sizeof(TSketchLayerBlock);
constexpr uint32_t SketchFeatureBlockSize = sizeof(TKmdSketchFeatureBlock);
constexpr uint32_t SketchFeatureHeadSize = sizeof(TKmdSketchFeatureHead);
// A stored stroke of n points.
constexpr uint64_t SketchFeatureFileSize(uint64_t nPoints) { return SketchFeatureHeadSize + 8 * nPoints; }

// A stored stroke: its head and the points.
struct TKmdSketchFeatureFile {
    TKmdSketchFeatureHead Head;
    std::vector<TPoint> SketchPoints;
};

// Stroke status.
enum : uint8_t { skNone = 0, skNormal = 1, skHidden = 2, skDeleted = 3 };

// Bit 0 of a point's x: the point starts a part of its stroke.
constexpr int32_t SketchPartStartFlag = 1;

// One pen stroke, a value record.
struct TSketchFeature {
    uint32_t color = 0;        // 0x00BBGGRR
    uint32_t width = 0;        // 0.01 mm on the map
    int64_t creationDate = 0, modificationDate = 0;
    uint32_t fileposition = 0; // 0: not stored yet
    uint32_t sizeInFile = 0;
    bool modified = false;
    uint8_t Status = skNone;
    uint32_t nPoints = 0;      // only the first nPoints of sketchpoints count
    LRect rc;                  // extent grown by half the width
    std::vector<TPoint> sketchpoints;

    // rc from the points grown by width × 128; left as it is without points.
    void UpdateRect();
    // The view shows rc grown by 5 mm.
    void ZoomToSelectedFeature() const;
    bool HasPointsAndIsVisible() const { return nPoints != 0 && Status == skNormal; }
    bool HasPointsAndIsVisibleOrHidden() const { return nPoints != 0 && (Status == skNormal || Status == skHidden); }
    // Shifts the stroke (turned first by minus the document's real-world
    // angle); false when a point would leave the drawing area.
    bool Move(const TKmd& kmd, int32_t dx, int32_t dy);
    // Turns the stroke counter-clockwise about (xC, yC); false when a point
    // would leave the drawing area.
    bool RotateCCW(int32_t xC, int32_t yC, double rSin, double rCos);
    // Into another grid through the current document's coordinate system.
    bool Transform(int32_t newGridZone, int32_t newEastingOffset, int32_t newNorthingOffset);
    // Scales about the origin, dropping points that leave the drawing area;
    // false when none is left.
    bool Enlarge(double rSx, double rSy);
    // Into the current map when the document kmd is drawn as its background.
    bool AdjustToForegroundMapOffset(const TKmd& kmd);
    void CopyToFileStructure(TKmdSketchFeatureFile& out) const;
    // The 56-byte head of the stored record.
    TKmdSketchFeatureHead FileHead() const;
    // Takes the fields a head holds; its place in the file stays.
    void TakeFileHead(const TKmdSketchFeatureHead& head);
};

using TSketchFeatureList = std::vector<TSketchFeature>;

// One layer, a value record; copies share the stroke list.
struct TSketchLayerRecord {
    uint32_t pFilePosition = 0;      // the layer block; 0 not stored yet
    uint32_t pFirstFeatureBlock = 0;
    uint32_t layerId = 0;            // 1 … 256
    QString name;
    bool isVisible = true;
    bool isDeleted = false;
    int64_t creationDate = 0, modificationDate = 0;
    std::shared_ptr<TSketchFeatureList> SketchFeaturesList = std::make_shared<TSketchFeatureList>();
};

// A coordinate is valid in ±2,000 mm.
inline bool InsideSketchDrawingArea(int64_t x, int64_t y) {
    return x >= DrawingAreaMin && x <= DrawingAreaMax && y >= DrawingAreaMin && y <= DrawingAreaMax;
}

// The view's zoom to a map rectangle (normalised, at most maxZoom); the
// document window installs it.
inline std::function<void(const LRect& rc, double maxZoom)> SketchZoomToRectHook;

// "Now" as the date-time double's bit pattern the records keep.
int64_t SketchDateNow();
