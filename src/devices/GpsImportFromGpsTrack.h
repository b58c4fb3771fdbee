// GpsImportFromGpsTrack.h — a GPS track as a line, area or point object.
#pragma once
#include <cstdint>

#include "devices/GpsSys.h"

// Map coordinates beyond this (40,000 mm from the origin) leave a track point out.
constexpr int32_t GpsTrackCoordinateLimit = 1024000000;

// A track as one object of the current map, selected: with AssignSymbol an
// area of iSym when iSym is an area symbol, else a line of iSym; a line
// without symbol otherwise. Points are recomputed for the map's grid (with
// the local offset for NMEA and sketch-app tracks); points past the limit are
// left out, and a track not wholly inside the drawing area counts once in
// outside. One point left makes a point, two with an area symbol a line,
// both without symbol. An NMEA track is smoothed. A label at the first
// point when asked or when the track got no symbol.
void Track2ZelkObject(TTrack& t, int32_t& outside, bool SetLabels, bool AssignSymbol, int32_t iSym);
