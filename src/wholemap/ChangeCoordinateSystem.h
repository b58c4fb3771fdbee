// ChangeCoordinateSystem.h — Map > Transform > Change Coordinate System: a
// georeferenced map moved into another grid, every feature keeping its
// place on the ground, at the same scale and map angle.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <QString>

#include "document/MatrixPolyRect.h"

class QDomElement;
class TCooTransformation;
class TKmd;
class TScaleAndCooSystem;
class TZelkObject;
struct TBaseSym;

namespace ChangeCoordinateSystem {

constexpr int32_t NoGrid = 1000;

struct TTarget {
    int32_t GridZone = NoGrid;
    int32_t EastingOffset = 0;    // real world of the map origin in the new grid, metres
    int32_t NorthingOffset = 0;
    bool ScaleSymbols = false;
};

// A document is open with real-world coordinates and a grid.
bool IsFunctionEnabled();

// Map points of the document's present settings into the map of the target.
class TPointConverter {
public:
    TPointConverter(const TScaleAndCooSystem& cs, const TTarget& target);
    ~TPointConverter();
    // p without flags; false when the result leaves the drawing area.
    bool Convert(const TPoint& p, TPoint& out);

private:
    const TScaleAndCooSystem& Cs;
    TTarget Target;
    // One chain per grid, so neither is loaded again for each point.
    std::unique_ptr<TCooTransformation> From, Into;
};

// Converts the object: coordinates with their flags, the angle of a
// rotatable point, area or text by the turn of north at its first point.
// False at the first coordinate that would leave the area; the rest stay.
bool TransformLMainCoords(TZelkObject& object, const TBaseSym* symbol, TPointConverter& convert);

// The present offsets converted into the new grid, to whole kilometres.
bool ProposeOffsets(const TScaleAndCooSystem& cs, int32_t newGridZone, int32_t& easting, int32_t& northing);
// Why the target cannot be taken (undefined or identical grid); empty when it can.
QString TargetRefusal(const TScaleAndCooSystem& cs, int32_t newGridZone);
// The live objects the change would delete.
int CountObjectsLeaving(TKmd& kmd, const TTarget& target);

// What the interface gives the change: the Optimize/Repair dialog after a
// change from or into spherical Mercator, and the view of the whole map.
inline std::function<void()> OptimizeHook;
inline std::function<void()> ShowEntireMapHook;

// The change itself. interactive: the elevation-model and background-map
// warning and the question about lost objects are asked (a script takes
// them as confirmed). False when the user cancelled: nothing changed.
bool GeographicTransformation(TKmd& kmd, const TTarget& target, bool interactive);

// The script command "Map.Transform.ChangeCoordinateSystem"; its children
// CoordinateSystem, EastingOffset, NorthingOffset and ScaleSymbols.
bool CommandXml(const QDomElement& node);

}
