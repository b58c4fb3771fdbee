// DrFillBoundedArea.h — the fill-bounded-area tool: one click stores a line or
// area that runs round the region bounded by the visible lines and areas (or
// the view's edge) along the bounding objects' own coordinates.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "geometry/CalcColors.h"
#include "render/RenderDocument.h"

class TKmd;
struct TBaseSym;
struct TLineSym;

enum TReverseState : uint8_t { rsUndefined = 0, rsNormal = 1, rsReverse = 2 };

// One outline vertex that lies along a bounding object.
struct TFollowTraceObj {
    uint32_t iPolyIndex = 0;
    TPoint followPt{};
    uint32_t iNearestObjIndex = 0;   // 0: the drawing-area rectangle
    uint32_t iC = 0;                 // nearest segment
    double tC = 0;                   // foot on it, 0..1
    int32_t sym = 0;
    int32_t symExtent = 0;           // half the drawn width, map units
    int32_t otp = 0;
    bool isClosedPoly = false;
    TReverseState isReverse = rsUndefined;
};

struct TObjPolyPart {
    int32_t FollowTraceListIdx = 0;
    uint32_t ObjIndex = 0;
    TDPoly PartPoly;
    uint32_t partItems = 0;
};

// A crossing links the part before it (1) with the part after it (2); -1 / 0 absent.
struct TFollowCrossPt {
    TPoint Coords{};
    int32_t flwListIdx1 = -1, flwListIdx2 = -1;
    uint32_t iObjIndex1 = 0, iObjIndex2 = 0;
};

// The working state of one click.
class TFillBoundedArea {
public:
    explicit TFillBoundedArea(TKmd& kmd);

    TKmd& Kmd;
    LRect rc{};
    TZelkObject drawingAreaObj{TZelkObject::TGrowOnDemand{8}};
    TZelkObject traceObj{TZelkObject::TGrowOnDemand{8}};
    std::vector<uint32_t> IndexList;
    std::vector<TFollowTraceObj> FollowTraceObjectList;
    std::vector<TFollowCrossPt> FollowCrossPtsList;
    std::vector<TObjPolyPart> PolyPartsArray;
    // Numbers of the bounding-feature symbols.
    std::vector<int32_t> SymListAreaBoundingFeatures;
    // The objects of the view that may be hit (the view object list).
    std::vector<uint32_t> ViewObjects;

    // The bounding-features image, 0 black, 255 white, and its georeference.
    Calc::TByteImageArray Image;
    QString RasterPosition;
    int32_t PixelUnits = 512;   // map units per pixel

    // Stage 1.
    void UpdateAreaBoundingFeaturesSymbolsList();
    bool IsSymbolRelevantForAreaBoundingFeaturesMap(const TBaseSym& s);
    bool IsSymbolInAreaBoundingFeaturesSymList(int32_t symNum);
    int32_t GetMinimumUsedLineWidth();
    // Renders rc into Image; false when it failed or was stopped.
    bool PrepareAreaBoundingFeaturesImage();
    void SetAreaBoundingFeaturesMapRendering(TZelkObject& o, const TRenderSymbol*& s, TCmyk& colour);
    // Stage 3.
    void UpdateRelevantIndexList();
    void FillByFollowingTracingObject();
    bool CheckFollowTraceObjectListHasMultipleNearestObjects() const;
    void SortFollowTraceObjectList();
    void CleanupFollowTraceObjectList();
    bool CheckFollowTraceObjectInsideHole();
    // Stage 4.
    void GetFollowObjectPolyParts();
    void UpdateCrossPoints();
    void FollowCrossPoints();
    void CheckAndAddCrossPoint(size_t a, size_t b);
    void FollowCrossPoint(size_t a, size_t b);

    // Objects read for the click, closed or extended in memory.
    bool LoadFollowObject(uint32_t index, TZelkObject& o);
    bool GetFollowObject(uint32_t index, bool test, TPoint p, TZelkObject& o);
    int32_t ObjectExtent(const TZelkObject& o);
    void ExtendDottedLinePoly(TZelkObject& o);

private:
    TZelkObject FollowObject{TZelkObject::TGrowOnDemand{64}};
    TZelkObject ScratchObject{TZelkObject::TGrowOnDemand{64}};
    std::vector<uint8_t> tmpLineSym, tmpAreaSym;
    TRenderSymbol LineRender, AreaRender;
    int32_t FollowDirectionEntry = -1;   // the entry whose direction the walk takes

    struct TEntryInfo {
        bool Read = false, Ok = false, Dotted = false;
        LRect rc{};
        int32_t DotDistance = 0;
    };
    std::vector<std::pair<uint32_t, TEntryInfo>> Entries;
    TEntryInfo& Entry(uint32_t index);
    void SetLineSymbol(const TZelkObject& o, const TBaseSym* s, const TRenderSymbol*& out);
    void SetAreaSymbol(const TZelkObject& o, const TBaseSym* s, const TRenderSymbol*& out);
    bool CheckRelativeAngle(const TObjPolyPart& A, const TObjPolyPart& B);
    bool GetObjectPolyPart(uint32_t index, uint32_t s, TDPoly& poly, uint32_t& count);
    bool CheckFollowByThreshold(TPoint p, int32_t t, uint32_t& segment, double& parameter);
    void StepFollowIndex(uint32_t& i);
    int32_t GetNearestEndOfFollowObject(int32_t dFirst, int32_t dLast, int32_t t);
};

namespace DrFillBoundedArea {

// The click's working state while a command runs; the renderer's hooks reach it here.
inline TFillBoundedArea* FillBoundedArea = nullptr;
// 1 between the press and the release.
inline int32_t FillPressed = 0;
inline TPoint FillClickPt{};
// A test option: when set, each click also writes its bounding-features
// image there as a one-bit TIFF with a world file.
inline QString BoundingFeaturesImageFile;

void DrFillBoundedAreaInit();
void DrFillBoundedAreaClose();
void DrFillBoundedAreaLDown();
void DrFillBoundedAreaLUp();
void DrFillBoundedAreaCommand(TPoint p);
bool IsFunctionEnabled();
// The folder the image of the document would go to (the georeferencing of
// rasters keeps away from it). Nothing is written there: the image stays in memory.
QString GetAreaBoundingFeaturesTemporaryImagePath(const TKmd& kmd);

// The symbol and dot tests of the bounding features.
int32_t GetLineSymbolExtent(TKmd& kmd, const TLineSym& s);
bool IsDottedLineWithoutMainLine(const TLineSym& s);
int32_t GetDottedLineWithoutMainLineWidth(const TLineSym& s);
// 512, 768 or 1024 map units (0.02, 0.03, 0.04 mm) for the thinnest line width (0.01 mm).
int32_t PixelUnitsForLineWidth(int32_t w);

// Stage 2 on the byte image.
void ImageFloodFill(int32_t& row, int32_t& col, Calc::TByteImageArray& image);
void IsolateFilledRegion(Calc::TByteImageArray& image, const QString& sTemp);

// A one-bit TIFF (black 1, white 0) of the rendered image (set: black) and its world file.
bool WriteBoundingFeaturesTiff(const QString& fileName, const Calc::TBooleanImageArray& image, int32_t pixelUnits,
                               const LRect& rc);

// Puts the tool's routines into slot 52.
void Install();

}
