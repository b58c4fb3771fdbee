// Measure.h — Object > Measure: the length of the selected lines, the area
// of the selected areas or the distance of two selected points, on paper and
// in the terrain, with the azimuth of a single line; and the length, area and
// height texts of the current object for the status bar.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace Measure {

// The object type being measured (1 point, 2 line, 3 area, 6 line text), set
// by IsFunctionEnabled.
inline int32_t MeasureObjectType = 0;

// One current line, area or line text; or several selected of one of these
// types; or exactly two selected points.
bool IsFunctionEnabled();

// Adds the object's length in 0.01 mm (lines, line texts) or its area in
// (0.01 mm)^2 (areas; only the selected hole when one is selected).
void AddObjectLengthOrArea(const TZelkObject& o, double& sum);
// The straight distance of the first two selected points, 0.01 mm.
double GetDistanceOfTwoSelectedPoints();

// The azimuth in degrees (0 exclusive to 360 inclusive) of the chord from a to b.
double Azimuth(TPoint a, TPoint b);
// A number with the locale's decimal separator and no thousands separator.
QString FormatNumber(double v, int decimals);

// What the result window shows.
struct TMeasureResult {
    bool Valid = false;
    QString Result, Paper, RealWorld;
    bool ShowAzimuth = false, ShowGrid = false;
    QString AzimuthLabel, Azimuth, GridLabel, Grid;
    QString ClipBoardLengthPaper, ClipBoardLengthRealWorld, ClipBoardAzimuthTop, ClipBoardAzimuthGrid;
};
// Measures the selection of the current document.
TMeasureResult MeasureSelection();

// The status-bar text of LMain; withCursor adds the segment from its last
// coordinate to CursorPosMap. lengthMm and areaMm2 receive the paper values.
QString GetObjectLengthOrAreaAsString(bool withCursor, int32_t objectType, double& lengthMm, double& areaMm2);
// LMain's height text; empty when its height is 0.
QString GetObjectHeigthAsString();

// Measures and shows the result window.
void Command();
// Puts the command and its enabling query into the main window's tables.
void Install();

}
