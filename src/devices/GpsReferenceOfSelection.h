// GpsReferenceOfSelection.h — the GPS reference point an import list's
// selection gives.
#pragma once
#include "coords/CooSystem.h"
#include "devices/GpsSys.h"

namespace GpsReferenceOfSelection {

// The first selected line's waypoint, or its track's first point, made the
// GPS reference point, with x and y its real-world coordinates; false when
// no line is selected or the first selected line has neither.
template <class Lines>
bool FromFirstSelected(const Lines& lines, double& x, double& y)
{
    for (const auto& l : lines) {
        if (!l.Selected)
            continue;
        double lat = 0, lon = 0;
        if (l.WayPoint) {
            lat = l.WayPoint->Lat, lon = l.WayPoint->Long, x = l.WayPoint->X, y = l.WayPoint->Y;
        } else if (l.Track && !l.Track->Points.empty()) {
            const TTrackPoint& p = l.Track->Points.front();
            lat = p.Lat, lon = p.Long, x = p.X, y = p.Y;
        } else {
            return false;
        }
        CooSystem::SetGpsRefPtGlobal(lat, lon);
        CooSystem::SetGpsRefPtLocal(x, y);
        return true;
    }
    return false;
}

}
