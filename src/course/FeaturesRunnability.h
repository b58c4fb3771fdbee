// FeaturesRunnability.h — the runnability rasters of the route analysis; a
// shell that knows its document.
#pragma once

class TKmd;

class TFeaturesRunnability {
public:
    explicit TFeaturesRunnability(TKmd* owner) : o(owner) {}
    TKmd* o;
};
