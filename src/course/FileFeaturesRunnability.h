// FileFeaturesRunnability.h — what the runnability rasters work out per map
// document: the symbols worth imaging per colour, the area border widths an
// area grows by, and the virtual areas made from point clusters and
// crossing-section lines.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "document/MatrixPolyRect.h"
#include "symbols/ColorGroup.h"

class TKmd;
class TZelkObject;
struct TBaseSym;

struct TSymbolsByColor {
    int32_t colorNumber = 0;
    std::vector<int32_t> symNumArray;
};

// Widths in 0.01 mm on the map.
struct TAreaSymbolBorderWidth {
    int32_t SymNum = 0, BorderSym = 0, BorderWidth = 0;
};

// A point object of a cluster in its 10 mm cell.
struct TPointToArea {
    uint32_t ObjIndex = 0;
    int32_t Sym = 0;
    TPoint Pt{};   // the first coordinate, flags included
};
// Cells rows first, row 0 at the extent's top, column 0 at its left.
using TPointToAreaObjectsRasterArray = std::vector<std::vector<std::vector<TPointToArea>>>;

// A triangle by the object indexes of its points, ascending.
struct TTriple {
    int32_t i1 = 0, i2 = 0, i3 = 0;
    bool operator==(const TTriple&) const = default;
};

// A crossing-section line while the lines are chained into rings.
struct TLineToArea {
    uint32_t ObjIndex = 0;
    TPoint StartPt{}, EndPt{};
    int32_t tmpStartDist = 0, tmpEndDist = 0;
    int32_t AreaIndex = -1, AreaPartIndex = -1;   // from 1; -1 while unchained
    bool Reverse = false, Done1 = false, Done2 = false;
};

class TFileFeaturesRunnability {
public:
    explicit TFileFeaturesRunnability(TKmd* owner);
    ~TFileFeaturesRunnability();
    TFileFeaturesRunnability(const TFileFeaturesRunnability&) = delete;
    TFileFeaturesRunnability& operator=(const TFileFeaturesRunnability&) = delete;

    // One entry per colour of the document, top colour first; the symbols
    // to image in each, with the virtual area symbols the clusters give.
    void PrepareRelevantSymbolsByColorList();
    // Enters the imaged symbols, then the virtual ones, into the main
    // document's symbol list.
    void UpdateRelevantSymbolSemanticsList();
    void UpdateAreaSymbolsBorderWidthArray();
    // 0 when the symbol has no entry.
    int32_t GetAreaSymbolBorderWidth(int32_t symNum) const;
    bool IsSymbolInRelevantList(int32_t symNum) const;
    // The symbol counts for its colour (number range, drawing colour, kind).
    bool IsRunnabilityRelevantSymbol(const TBaseSym* s, int32_t colorNumber, TColorGroup group) const;

    // The conversions of point clusters and crossing-section lines into
    // virtual areas; false while a symbol gives none.
    void InitPointToAreaObjectsRasterList();
    bool UpdatePointToAreaObjects(const TBaseSym* s);
    bool UpdateLineToAreaObjects(const TBaseSym* s);
    // Adds the symbol's points inside the run's extent to their cells; true when any was added.
    bool PreparePointObjectsList(const TBaseSym* s, TPointToAreaObjectsRasterArray& raster);
    // Triangles within one cell whose sides lie between the two limits
    // (0.01 mm at 1:15,000) and whose angles are neither too sharp nor too flat.
    void CreateTrianglesFromPointObjects(const TPointToAreaObjectsRasterArray& raster, std::vector<TDPoly>& list,
                                         int32_t maximum, int32_t minimum);

    TKmd* Kmd;
    TKmd* oKmd = nullptr;
    std::vector<TSymbolsByColor> relevantSymbolsByColorArray;
    std::vector<TAreaSymbolBorderWidth> areaSymbolsBorderWidthArray;
    TPointToAreaObjectsRasterArray BoulderFieldPointsObjectsRasterList, StonyGroundPointObjectsRasterList;
    std::vector<TTriple> doneTripleList, doneImplicitTripleList;
    std::vector<TLineToArea> LineToAreaObjects;
    std::unique_ptr<TZelkObject> CrossingSectionArea;
    int32_t DenseBoulderFieldAreaSym = 209000, StonyGroundSlowRunningAreaSym = 210000,
            StonyGroundWalkAreaSym = 211000, StonyGroundFightAreaSym = 212000;
    std::vector<TDPoly> DenseBoulderFieldAreaObjList, StonyGroundSlowRunningAreaObjList, StonyGroundWalkAreaObjList,
        StonyGroundFightAreaObjList;
};

// Makes every document's runnability of its features.
void InstallFileFeaturesRunnabilityPart();
