// CooSysGrids.cpp — the grid fill: the built-in rows in fill order, with the
// WGS84 UTM and Pulkovo 1942 zone runs generated where they stand. The chooser
// lists the rows in this order and the first row of a code wins a look-up, so
// the order belongs to the table.
#include "coords/CooSys.h"

#include "coords/CooSysGridRows.h"
#include "languages/Strings.h"

namespace CooSys {

namespace {

using enum TGridId;
using enum TDatumId;
using enum TEllipsoidId;
using enum TProjectionId;

QString Text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

void AddRow(const TBuiltInGridRow& r) {
    // The undefined row carries the interface text of the start-up language.
    const QString name = r.Name ? QString::fromUtf8(r.Name) : s_GridUndefined;
    AddToGrid(r.Id, r.Index, name, Text(r.NameExt), Text(r.EpsgName), r.DatumId, r.EllipsoidId,
              r.CentralMeridian, r.ProjectionId, r.FalseEasting, r.FalseNorthing, r.ScaleFactor,
              r.Azimuth, r.Lat0, r.Long0, Text(r.Location), r.Epsg, r.StandardPar1, r.StandardPar2, r.UnitLength);
}

// 120 rows in four runs: zones 1 to 30 north, 31 to 60 north, 1 to 30 south, 31 to 60 south.
void AddUtmGrids() {
    struct TRun { int first, last; bool south; const char* suffix; };
    static const TRun runs[] = {
        {1, 30, false, "° west, north of equator"},
        {31, 60, false, "° east, north of equator"},
        {1, 30, true, "° west, south of equator"},
        {31, 60, true, "°east, south of equator"},
    };
    for (const TRun& run : runs) {
        for (int z = run.first; z <= run.last; ++z) {
            const QString location = QString::number(std::abs(6 * z - 186)) + QString::fromUtf8("° - ")
                + QString::number(std::abs(6 * z - 180)) + QString::fromUtf8(run.suffix);
            const double centralMeridian = 6 * z - 183;
            AddToGrid(UTM_GRID, run.south ? -z : z, QStringLiteral("UTM / WGS 84"),
                      QStringLiteral("Zone %1 %2").arg(z).arg(run.south ? "South" : "North"),
                      QStringLiteral("WGS 84 / UTM zone %1%2").arg(z).arg(run.south ? "S" : "N"),
                      WGS84, WGS_1984, centralMeridian, TRANSVERSE_MERCATOR, 500000,
                      run.south ? 10000000 : 0, 0.9996, 0, 0, centralMeridian, location,
                      (run.south ? 32700 : 32600) + z, 0, 0);
        }
    }
}

// Gauss-Krüger zones 4 to 30, index zone - 2: the false easting carries the zone number.
void AddPulkovoGrids() {
    for (int z = 4; z <= 30; ++z) {
        const QString zoneName = QStringLiteral("Gauss-Kruger zone %1").arg(z);
        const double centralMeridian = 6 * z - 3;
        AddToGrid(PULKOVO_1942_GRID, z - 2, QStringLiteral("Pulkovo 1942"), zoneName, zoneName,
                  Pulkovo_1942, KRASSOVSKY_1940, centralMeridian, TRANSVERSE_MERCATOR,
                  z * 1000000.0 + 500000, 0, 1, 0, 0, centralMeridian,
                  QString::fromUtf8(PulkovoZoneLocations[z - 4]), 28400 + z, 0, 0);
    }
}

}

void FillGridTable() {
    for (int i = 0; i < BuiltInGridRowCount; ++i) {
        const TBuiltInGridRow& r = BuiltInGridRows[i];
        switch (r.Kind) {
        case TBuiltInGridRow::Single: AddRow(r); break;
        case TBuiltInGridRow::UtmRuns: AddUtmGrids(); break;
        case TBuiltInGridRow::PulkovoRun: AddPulkovoGrids(); break;
        }
    }
}

}
