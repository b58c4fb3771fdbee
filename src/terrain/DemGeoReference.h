// DemGeoReference.h — putting an elevation model on the map: when a model is
// shown in a map without real-world coordinates, or one whose coordinates put
// the model off the drawing area, the map's offsets, angle and scale are set
// so that the model lands on it (asking first when the map holds objects).
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "background/GeorefRaster.h"

class TScaleAndCooSystem;

namespace DemGeoReference {

// The model's corners in real-world centimetres.
struct TExtent {
    int64_t West100 = 0, North100 = 0, East100 = 0, South100 = 0;
};

// What the dialog shows.
struct TProposal {
    QString HorizontalSize, VerticalSize;    // "Horizontally: w..e", "Vertically: n..s" (metres)
    bool ExistingOffset = false;             // preselected: the map already has real-world coordinates
    QString EastingOffset, NorthingOffset;   // the model's centre to the whole kilometre
    QString Angle;                           // the map's angle, 2 decimals
    double MapScale = 0;
    QString ExistingOffsetText;              // "(x / y / angle)"
};
TProposal Proposals(const TScaleAndCooSystem& cs, const TExtent& extent);

// The dialog installs this: shows the proposal and answers; false on Cancel.
// Only NewOffset and ExistingOffset are answered.
inline std::function<bool(const TProposal& proposal, GeorefRaster::TAnswer& answer)> DialogHook;

// Places the model: without showDialog the proposal is taken as it stands.
// True when the map's coordinate system was changed (and saved).
bool Command(TScaleAndCooSystem& cs, const TExtent& extent, bool showDialog);

// A map without a place, or with a corner of the model (real-world
// centimetres) outside its drawing area, is offered the model's place.
void OfferModelPlace(TScaleAndCooSystem& cs, const TExtent& extent, bool showDialog);

}
