// KmdLas.h — the point cloud of a document.
#pragma once
#include <QString>

class TKmd;

class TKmdLas {
public:
    explicit TKmdLas(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    QString ParameterString;              // type 1078
    QString PointCloudParameterString;    // type 1085
    bool Loaded = false;
    bool IsShowingFrame = false;          // the cloud's frame is drawn
};
