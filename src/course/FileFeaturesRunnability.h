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

    TKmd* Kmd;
    TKmd* oKmd = nullptr;
    std::vector<TSymbolsByColor> relevantSymbolsByColorArray;
    std::vector<TAreaSymbolBorderWidth> areaSymbolsBorderWidthArray;
    std::unique_ptr<TZelkObject> CrossingSectionArea;
    int32_t DenseBoulderFieldAreaSym = 209000, StonyGroundSlowRunningAreaSym = 210000,
            StonyGroundWalkAreaSym = 211000, StonyGroundFightAreaSym = 212000;
    std::vector<TDPoly> DenseBoulderFieldAreaObjList, StonyGroundSlowRunningAreaObjList, StonyGroundWalkAreaObjList,
        StonyGroundFightAreaObjList;
};
