// MapGrid.h — a coordinate grid drawn into the map as ordinary objects:
// straight lines with a line symbol, optionally turned, covering the whole
// extent, and optionally one coordinate label per line as a text object.
// Distances are paper millimetres, or real-world metres on a map with a
// real-world coordinate system. The settings live in the document's
// map-grid string (type 1063).
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

class TKmd;

namespace MapGrid {

constexpr int MapGridRecType = 1063;

struct TSettings {
    double EastingOffset = 0, NorthingOffset = 0;
    double EastingDistance = 0, NorthingDistance = 0;
    double Angle = 0;
    QString AngleText;   // as entered; stored as written
    bool Horizontal = true, Vertical = true, Junctions = false, Labels = true;
    // Symbol numbers (×1000); the stored 0 means "not chosen", and a grid
    // made without a chosen symbol uses -1.
    int32_t LineSymbol = 0, TextSymbol = 0;
};

// The document's settings, with the coordinate system's defaults for absent
// fields; a paper map reads both distances from g and starts at angle 0.
TSettings Load(const TKmd& kmd);
// The settings string (junction vertices only count when both directions are on).
QString ToParameterString(const TSettings& s, bool realWorld);
// Writes and stores the settings string.
void Save(TKmd& kmd, const TSettings& s);

// The accepted ranges of the fields by the coordinate system; the text of the
// first fault, empty when the settings can be used.
QString Check(const TKmd& kmd, const TSettings& s);

// The grid in map units: origin, distances (mm on the map) and angle.
struct TFrame {
    int32_t Ox = 0, Oy = 0;
    double Dx = 0, Dy = 0;
    double Angle = 0;
};
TFrame FrameOf(const TKmd& kmd, const TSettings& s);
// Index ranges from the turned corners of the extent.
struct TIndexRange {
    int32_t IMin = 0, IMax = 0, JMin = 0, JMax = 0;
};
TIndexRange IndexRange(const LRect& extent, const TFrame& f);
// Grid point (j, i), rounded, then turned about the origin.
TPoint GridPoint(const TFrame& f, int32_t j, int32_t i);

// Makes the grid over the document's extent; every object made is kept and
// undone in one step, also when Escape or a fault stops the work. True when
// the whole grid was made.
bool Create(TKmd& kmd, const TSettings& s);

}
