// GpsImportFromGps.h — what both GPS imports share when they turn waypoints
// and tracks into map objects: the symbol and import layer from the
// cross-reference table, a waypoint as a point object with its label, the
// items' list lines, and the bracket that makes all created objects one
// undo step.
#pragma once
#include <cstdint>
#include <QString>

#include "devices/GpsSys.h"

// The import layer of that name (made when missing) for the current object,
// and the symbol of the last cross-reference entry of that name whose type
// fits the object's (the same, or an area symbol for a line): LMain's symbol
// and type then become the entry's, else its symbol is -1. Returns the layer.
int32_t AssignSymbolFromCrt(const QString& name);

// A waypoint as a point object of the current map, selected, and a label when
// asked or when it got no symbol. A waypoint outside the drawing area only
// counts in outside. With AssignSymbol, Sym is used when it is a point symbol
// of the map.
void WayPointToZelkObject(const TWayPoint& w, int32_t& outside, bool SetLabels, bool AssignSymbol, int32_t Sym);

// The list lines of recomputed items: a file waypoint, and a track of either
// import (with its first point, or that it has none).
QString GpsFileWayPointLine(const TWayPoint& w);
QString GpsTrackLine(const TTrack& t);
// Easting and northing as the lines show them: 6 decimals without grid, else none.
QString GpsListCoordinate(double value);

// The bracket of an import. Start: nothing selected, undo recording off, no
// current object entry; each object made afterwards is selected. End: undo on
// and every selected object (all that were made) one step, the work mode
// back to editing, the buttons and the map redrawn.
void GpsImportStart();
void GpsImportEnd();
