/*
 * Geographic positions become centimetre points of the map's grid in three steps. EnsureMapGrid
 * secures a grid, a TProjector carries latitude and longitude into it, and MakePoint filters and
 * rounds the result. Create the projector after the grid is settled, since it keeps the zone it
 * found at construction.
 */
#include "terrain/DemImportWgs84.h"

#include <cmath>
#include <exception>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/WorkState.h"
#include "geometry/Calc.h"

namespace DemImportWgs84 {

namespace {

bool Wgs84MapHasGrid()
{
    return CooSys::GridZoneToGridId(CurrentScaleCs().GridZone) != int32_t(TGridId::GRID_UNDEFINED);
}

}  // namespace

bool EnsureMapGrid(const QString& reader)
{
    if (Wgs84MapHasGrid())
        return true;
    if (!UnattendedRun)
        CooSystem::Command(false);
    // The chooser's outcome is read back from the map's scale.
    if (Wgs84MapHasGrid())
        return true;
    ReportBadInput(reader + QStringLiteral(": the map has no coordinate system to place geographic heights in"));
    return false;
}

TProjector::TProjector() : Zone(CurrentScaleCs().GridZone) { Transformation.LoadGridZone(Zone); }

bool TProjector::Project(double latitude, double longitude, double& easting, double& northing)
{
    // Only the position is projected: the height goes in as 0 and h is dropped.
    double h = 0;
    try {
        if (!Transformation.CalculateCoo(latitude, longitude, 0, easting, northing, h, Zone, false))
            return false;
    } catch (const std::exception&) {
        return false;   // a position the projection cannot take
    }
    return std::isfinite(easting) && std::isfinite(northing);
}

bool MakePoint(double easting, double northing, int64_t height100, const DemImportAscii::TReadOptions& o,
               TPointRecord& point)
{
    if (o.WithinExtent && (easting < o.Extent.x1 || easting > o.Extent.x2 || northing < o.Extent.y1 ||
                           northing > o.Extent.y2))
        return false;
    // Metres to whole centimetres: 1234.567 gives 123456.7, then 123457.
    const double x = Calc::RoundEven(100 * easting), y = Calc::RoundEven(100 * northing);
    // Checked before the casts, which are undefined out of range; the negated comparisons also
    // reject NaN, which passes the extent test.
    if (!(std::fabs(x) <= 2147483647.0) || !(std::fabs(y) <= 2147483647.0) || height100 < INT32_MIN ||
        height100 > INT32_MAX)
        return false;
    point = TPointRecord{int32_t(x), int32_t(y), int32_t(height100)};
    return true;
}

}
