// CopyWkt.h — the selected points, lines and areas on the clipboard as
// Well-Known Text in WGS84 longitude and latitude.
#pragma once
#include <cstdint>
#include <QString>

namespace CopyWkt {

struct TResult {
    QString Text;             // one line per object, CR LF between them
    uint32_t Written = 0;
    uint32_t LeftOut = 0;     // objects with a point that has no WGS84 position
};
// The selected objects as WKT, in selection order; points, lines and areas only.
TResult SelectionAsWkt();
// Puts the selection on the clipboard as WKT; does nothing without a map
// with real-world coordinates and a grid, or without a selection.
void Command();

}
