// View.h — what a document window shows of its map.
#pragma once
#include "document/MapCoordinate.h"

// The document's view: the zoom (1 = 8,192 map units per pixel) and the map
// point at the centre of the work area. Whoever changes either runs ScaleWork.
struct TView {
    double Zoom = 1;
    TPoint Offset;
};
