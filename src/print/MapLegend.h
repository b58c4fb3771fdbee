// MapLegend.h — a legend of the map's symbols made of ordinary objects: per
// symbol one sample drawn with it and its description one icon width to the
// right, one row per symbol going down from the window centre. The settings
// live in the document's legend string (type 1057).
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "document/MatrixPolyRect.h"

class TKmd;

namespace MapLegend {

constexpr int LegendRecType = 1057;

struct TSymbolText {
    int32_t SymNum = 0;
    QString Text;
};

struct TMapLegend {
    bool OnlyUsedSymbols = false;
    bool ShowAlsoHiddenSymbols = true;
    int32_t LineSpacing100 = 500;   // 0.01 mm
    int32_t IconHeight = 4, IconWidth = 8;   // mm
    bool ShowPointSymbols = true, ShowLineSymbols = true, ShowAreaSymbols = true, ShowRectangleSymbols = true,
         ShowTextSymbols = true, ShowLineTextSymbols = true;
    int32_t DescriptionSymbol = -1;   // ×1000
    bool ShowSymbolNumber = false;
    std::vector<TSymbolText> SymbolTextList;

    // Fields of the settings string, the initial values for absent ones.
    void LoadFrom(const QString& parameterString);
    QString ToParameterString() const;
    // Appends the samples and descriptions at the centre (cx, cy) and selects
    // them; the number of objects made. Objects made before a fault stay.
    int DrawLegend(TKmd& kmd, TPoint centre);
};

// The whole command after OK: selection cleared, undo off while the objects
// are made, then one undo step for them all, and the settings stored.
int Build(TKmd& kmd, TMapLegend& legend, TPoint centre);

}
