// View.h — the view of a document; so far only the fields the document sets up.
#pragma once
#include <cstdint>
#include <QString>
#include "document/MapCoordinate.h"

class TKmd;

class TView {
public:
    explicit TView(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    TPoint Offset;                 // view centre in map units
    double Zoom = 1;
    int32_t ViewMode = 0;          // 0 normal, 1 spot colours, 2 draft, 3 background favourites
    QString ParameterString;       // type 1030
    uint8_t DraftPercMap = 50;
    uint8_t DraftPercBackgroundMap = 50;
    uint8_t DraftPercMapOnlyFavorites = 50;
    uint8_t DraftPercBackgroundMapOnlyFavorites = 50;
    bool HatchAreas = false;
    bool KeyLine = false;
    bool PrecisionZelk10 = false;
    bool ShowRulers = false;
    bool ShowRulerGuides = false;
    TPoint RulerOrigin;
    QString RulersPs;              // type 1058
    QString RulerGuidesPs;         // type 1059
};
