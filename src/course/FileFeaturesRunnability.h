// FileFeaturesRunnability.h — runnability of the map's file features.
#pragma once


class TKmd;

class TFileFeaturesRunnability {
public:
    explicit TFileFeaturesRunnability(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
};
