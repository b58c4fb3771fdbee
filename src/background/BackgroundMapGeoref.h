// BackgroundMapGeoref.h — placing a map file drawn as background map by the
// coordinate systems of both maps. A map that already has a position in the
// real world draws the background map shifted by the difference of the two
// systems; a map without one is offered the background map's system first.
#pragma once
#include <functional>
#include <QString>
#include <QStringList>

class TKmd;

namespace BackgroundMapGeoref {

constexpr int HelpContext = 1302;

// What the offset dialog shows and the user types.
struct TGeorefForm {
    QStringList Captions, Values;   // the background map's facts, one per line
    QString ExistingOffsets;        // "(x / y / angle)" of the current map
    bool NewOffset = true;          // take the typed system, else keep the current one
    QString Easting, Northing, Angle;
    double MapScale = 0;            // the scale proposed
    QString MapScaleText;           // the scale typed
};
// The dialog: fills form from the user's input; false on Cancel. Without
// it nothing asks and the background map is not loaded.
inline std::function<bool(TGeorefForm& form)> GeorefDialogHook;
// The choice of the two offsets persists from one use to the next.
inline bool LastNewOffset = true;

// The current map has a real-world position of its own.
bool HasRealWorldPosition(TKmd& current, TKmd& background);
// An angle outside -360..360 brought inside by steps of 360.
double ReduceAngle(double degrees);
// The facts of the dialog's box and the current map's offsets.
void FillInformation(TKmd& current, TKmd& background, TGeorefForm& form);

// Places background (an opened map file) over the current document; may
// give the current map the background map's coordinate system. False when
// the background map is not to be loaded.
bool Command(TKmd& background);

}
