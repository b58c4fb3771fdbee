// ThematicMap.h — the thematic map of a document.
#pragma once
#include <cstdint>
#include <QString>

#include "foundation/StringLists.h"

class TKmd;

class TThematicMap {
public:
    explicit TThematicMap(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    QString ParameterString;   // type 1079
    QString Legend;            // type 1080
    QString ScaleBar;          // type 1081
    TNumStringList ThemeList;          // type 32
    TNumStringList VisualisationList;  // type 33
    TNumStringList ObjectList;         // type 34
    void AddObjectToObjectsList(uint32_t /*objectIndex*/) {}
    void DeleteObjectFromObjectsList(uint32_t /*objectIndex*/) {}
    void LoadDataFromParameterStrings(int /*a*/, int /*b*/) {}
};
