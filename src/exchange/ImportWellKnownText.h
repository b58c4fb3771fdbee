// ImportWellKnownText.h — geometry pasted as Well-Known Text (WGS84 longitude
// and latitude): each recognised line becomes point, line or area objects
// without a symbol, in import layers of their kind.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MapCoordinate.h"

namespace ImportWellKnownText {

// The text starts (case-sensitive) with one of the six geometry keywords.
bool IsWellKnownText(const QString& text);
// One coordinate "lon lat" through the map's grid into a map point; false
// when it is no pair of numbers or no WGS84 position.
bool CoordinateStringToPoint(const QString& text, TPoint& p);
// The objects of every recognised line, appended to the current document
// and selected; true unless an error ended the reading.
bool Command(const QString& text);

}
