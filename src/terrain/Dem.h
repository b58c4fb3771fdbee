// Dem.h — the elevation model of a document.
#pragma once
#include <QString>

class TKmd;

class TDem {
public:
    explicit TDem(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    QString ParameterString;   // type 1045
    bool Loaded = false;
};
