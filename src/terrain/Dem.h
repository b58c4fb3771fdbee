// Dem.h — the elevation model of a document.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringLists.h"

class TKmd;

// The grid of an elevation model, in centimetres.
struct TDemHeader {
    uint16_t Cellsize100 = 0;
    int32_t EastingMin100 = 0;
    int32_t NorthingMax100 = 0;
};

class TDem {
public:
    explicit TDem(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    QString ParameterString;   // type 1045
    QString SlopePs;               // type 1064
    QString ProfilePs;             // type 1065
    QString HillshadingPs;         // type 1066
    QString HypsometricMapPs;      // type 1067
    QString ClassifyVegetationPs;  // type 1068
    QString ImportLasPs;           // type 1071
    QString CreateContourLinesPs;  // type 1083
    QString ExtractFeaturesPs;     // type 1086
    TNumStringList VegetationClassList;   // type 30
    bool Loaded = false;
    TDemHeader Header;
};
