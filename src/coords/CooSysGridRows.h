// CooSysGridRows.h — the built-in grid rows as data, for the grid fill.
#pragma once
#include <cstdint>
#include <iterator>

#include "coords/CooSys.h"

namespace CooSys {

// One addition of the grid fill, in the argument order of AddToGrid; the two
// generated runs stand as markers where their rows go. Texts are UTF-8; a
// null Name is the interface text of the undefined grid.
struct TBuiltInGridRow {
    enum TKind : uint8_t { Single, UtmRuns, PulkovoRun };
    TKind Kind = Single;
    TGridId Id = TGridId::G_BLANK;
    int32_t Index = 0;
    const char* Name = nullptr;
    const char* NameExt = nullptr;
    const char* EpsgName = nullptr;
    TDatumId DatumId = TDatumId::D_BLANK;
    TEllipsoidId EllipsoidId = TEllipsoidId::E_BLANK;
    double CentralMeridian = 0;
    TProjectionId ProjectionId = TProjectionId::P_BLANK;
    double FalseEasting = 0, FalseNorthing = 0, ScaleFactor = 0, Azimuth = 0, Lat0 = 0, Long0 = 0;
    const char* Location = nullptr;
    int32_t Epsg = 0;
    double StandardPar1 = 0, StandardPar2 = 0;
    double UnitLength = 1;   // metres of a grid unit
};

extern const TBuiltInGridRow BuiltInGridRows[];
extern const int BuiltInGridRowCount;
// Areas of use of the Pulkovo 1942 Gauss-Kruger zones 4 to 30.
extern const char* const PulkovoZoneLocations[27];

}
