// ThematicMap.h — the thematic map of a document.
#pragma once
#include <cstdint>

class TKmd;

class TThematicMap {
public:
    explicit TThematicMap(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    void AddObjectToObjectsList(uint32_t /*objectIndex*/) {}
    void DeleteObjectFromObjectsList(uint32_t /*objectIndex*/) {}
    void LoadDataFromParameterStrings(int /*a*/, int /*b*/) {}
};
