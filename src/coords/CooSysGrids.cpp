// CooSysGrids.cpp — the built-in rows of the grid table, group by group in fill
// order. The chooser lists them in this order, so each group keeps its place:
// a national group not yet listed here goes in between, where its name sorts.
#include "coords/CooSys.h"

#include "languages/Strings.h"

namespace CooSys {

namespace {

using enum TGridId;
using enum TDatumId;
using enum TEllipsoidId;
using enum TProjectionId;

// A transverse Mercator row: the central meridian is also the longitude of origin.
void AddTm(TGridId id, int32_t index, const QString& name, const QString& nameExt,
           const QString& epsgName, TDatumId datum, TEllipsoidId ellipsoid, double centralMeridian,
           double falseEasting, double falseNorthing, double scaleFactor, double lat0, int32_t epsg,
           double azimuth = 0) {
    AddToGrid(id, index, name, nameExt, epsgName, datum, ellipsoid, centralMeridian,
              TRANSVERSE_MERCATOR, falseEasting, falseNorthing, scaleFactor, azimuth, lat0,
              centralMeridian, QString(), epsg, 0, 0);
}

// A Lambert conformal conic row: the longitude of origin stays 0.
void AddLcc(TGridId id, int32_t index, const QString& name, const QString& nameExt,
            const QString& epsgName, TDatumId datum, TEllipsoidId ellipsoid, double centralMeridian,
            double lat0, double standardPar1, double standardPar2, double falseEasting,
            double falseNorthing, int32_t epsg) {
    AddToGrid(id, index, name, nameExt, epsgName, datum, ellipsoid, centralMeridian,
              LAMBERT_CONFORMAL_CONIC, falseEasting, falseNorthing, 1, 0, lat0, 0, QString(), epsg,
              standardPar1, standardPar2);
}

void AddUndefinedGrid() {
    AddToGrid(GRID_UNDEFINED, 0, s_GridUndefined, QString(), QString(), DATUM_UNDEFINED, WGS_1984,
              0, NONE_PROJECTION, 0, 0, 1, 0, 0, 0, QString(), 0, 0, 0);
}

void AddAlbaniaGrids() {
    const QString name = QStringLiteral("Albania");
    AddTm(ALBANIA_GRID, 1, name, QStringLiteral("Albanian 1987 / Gauss-Kruger zone 4"),
          QStringLiteral("Albanian 1987 / Gauss-Kruger zone 4"), ALBANIAN1987, KRASSOVSKY_1940,
          21, 4500000, 0, 1, 0, 2462);
    AddTm(ALBANIA_GRID, 2, name, QStringLiteral("Albanian TM 2010"),
          QStringLiteral("ETRS89 / Albania TM 2010"), ETRS89, GRs_1980, 20, 500000, 0, 1, 0, 6870);
}

void AddBelgiumGrids() {
    const QString name = QStringLiteral("Belgium");
    AddLcc(BELGISH_GRID_LAMBERT, 1, name, QStringLiteral("Belge Lambert 1972"),
           QStringLiteral("BD72 / Belgian Lambert 72"), BD72, HAYFORD_1909, 4.367486666666667, 90,
           51.16666723333333, 49.8333339, 150000.013, 5400088.438, 31370);
    AddLcc(BELGISH_GRID_LAMBERT, 2, name, QStringLiteral("Lambert 2005"),
           QStringLiteral("ETRS89 / Belgian Lambert 2005"), BE_ETRS, GRs_1980, 4.359215833333333,
           50.797815, 49.83333333333334, 51.16666666666666, 150328, 166262, 3447);
    AddLcc(BELGISH_GRID_LAMBERT, 3, name, QStringLiteral("Lambert 2008"),
           QStringLiteral("ETRS89 / Belgian Lambert 2008"), BE_ETRS, GRs_1980, 4.359215833333333,
           50.797815, 49.83333333333334, 51.16666666666666, 649328, 665262, 3812);
}

void AddCanadaGrids() {
    const QString name = QStringLiteral("Canada");
    AddTm(CANADA_GRID, 1, name, QStringLiteral("NAD27(76)"), QStringLiteral("NAD27(76) / MTM zone 10"),
          CANADA_NAD76, CLARKE_1866, -79.5, 304800, 0, 0.9999, 0, 2019);
    for (int zone = 3; zone <= 10; ++zone) {
        const QString zoneName = QStringLiteral("NAD83(CSRS) / MTM zone %1").arg(zone);
        AddTm(CANADA_GRID, zone - 1, name, zoneName, zoneName, CANADA_NAD83, GRs_1980,
              -(49.5 + 3 * zone), 304800, 0, 0.9999, 0, 2945 + zone - 3);
    }
}

void AddIrishGrids() {
    const QString name = QStringLiteral("Irish National Grid");
    AddTm(IRISH_GRID, 1, name, QStringLiteral("TM65"), QStringLiteral("TM65 / Irish Grid"), TM65,
          MODIFIED_AIRY, -8, 200000, 250000, 1.000035, 53.5, 29902);
    AddTm(IRISH_GRID, 2, name, QStringLiteral("TM75"), QStringLiteral("TM75 / Irish Grid"), IR_TM75,
          MODIFIED_AIRY, -8, 200000, 250000, 1.000035, 53.5, 29903);
    AddTm(IRISH_GRID, 3, name, QStringLiteral("Irish Transverse Mercator (ITM)"),
          QStringLiteral("IRENET95 / Irish Transverse Mercator"), IR_IRENET95, GRs_1980, -8, 600000,
          750000, 0.99982, 53.5, 2157);
}

void AddSloveniaGrids() {
    const QString name = QStringLiteral("Slovenia National Grid");
    AddTm(SLOVENIA_GRID, 1, name, QStringLiteral("D48"), QStringLiteral("MGI 1901 / Slovene National Grid"),
          D48, BESSEL_1841, 15, 500000, -5000000, 0.9999, 0, 3912);
    AddTm(SLOVENIA_GRID, 2, name, QStringLiteral("D96"),
          QStringLiteral("Slovenia 1996 / Slovene National Grid"), SLOVENIAN_D96, GRs_1980, 15, 500000,
          -5000000, 0.9999, 0, 3794);
}

// The Swedish grids name northing first: their coordinate labels are swapped (azimuth 90).
void AddSwedishGrids() {
    const QString name = QStringLiteral("Sweden");
    AddTm(SWEDISH_GRID, 1, name, QStringLiteral(" RT90"), QStringLiteral("RT90 2.5 gon V"), RT90,
          BESSEL_1841, 15.80827777777778, 1500000, 0, 1, 0, 6124, 90);
    AddTm(SWEDISH_GRID, 2, name, QStringLiteral("SWEREF 99 TM"), QStringLiteral("SWEREF99 TM"), SWEREF99,
          GRs_1980, 15, 500000, 0, 0.9996, 0, 3006, 90);
    struct TZone { const char* nameExt; const char* epsgName; double centralMeridian; };
    static const TZone zones[] = {
        {"SWEREF 99 12° 00'", "SWEREF99 12 00", 12},    {"SWEREF 99 13° 30'", "SWEREF99 13 30", 13.5},
        {"SWEREF 99 15° 00'", "SWEREF99 15 00", 15},    {"SWEREF 99 16° 30'", "SWEREF99 16 30", 16.5},
        {"SWEREF 99 18° 00'", "SWEREF99 18 00", 18},    {"SWEREF 99 14° 15'", "SWEREF99 14 15", 14.25},
        {"SWEREF 99 15° 45'", "SWEREF99 15 45", 15.75}, {"SWEREF 99 17° 15'", "SWEREF99 17 15", 17.25},
        {"SWEREF 99 18° 45'", "SWEREF99 18 45", 18.75}, {"SWEREF 99 20° 15'", "SWEREF99 20 15", 20.25},
        {"SWEREF 99 21° 45'", "SWEREF99 21 45", 21.75}, {"SWEREF 99 23° 15'", "SWEREF99 23 15", 23.25},
    };
    int32_t index = 3;
    for (const TZone& z : zones) {
        AddTm(SWEDISH_GRID, index, name, QString::fromUtf8(z.nameExt), QString::fromUtf8(z.epsgName),
              SWEREF99, GRs_1980, z.centralMeridian, 150000, 0, 1, 0, 3007 + index - 3, 90);
        ++index;
    }
}

void AddSwissGrids() {
    const QString name = QStringLiteral("Swiss Grid");
    AddToGrid(SWISS_GRID, 1, name, QStringLiteral("CH1903 / LV03"), QStringLiteral("CH1903 / LV03"),
              CH1903, BESSEL_1841, 0, CYLINDER_SWITZERLAND, 600000, 200000, 1, 90, 46.95240555555556,
              7.439583333333333, QString(), 21781, 0, 0);
    AddToGrid(SWISS_GRID, 2, name, QStringLiteral("CH1903+ / LV95"), QStringLiteral("CH1903+ / LV95"),
              CH1903plus, BESSEL_1841, 0, CYLINDER_SWITZERLAND, 2600000, 1200000, 1, 90,
              46.95240555555556, 7.439583333333333, QString(), 2056, 0, 0);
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

// The table ends with the user-defined Lambert grid, the two world maps and the user-defined grid.
void AddClosingGrids() {
    AddToGrid(LAMBERT_CONFORMAL_CONIC_USER_DEFINED_GRID, 0,
              QStringLiteral("Lambert Conformal Conic (User Defined)"), QString(), QString(), WGS84,
              WGS_1984, 0, LAMBERT_CONFORMAL_CONIC, 0, 0, 1, 0, 0, 0, QString(), 0, 0, 0);
    AddToGrid(World_Van_der_Grinten_I_GRID, 0, QStringLiteral("World_Van_der_Grinten_I"), QString(),
              QStringLiteral("World_Van_der_Grinten_I"), WGS84, WGS_1984, 0, VAN_DER_GRINTEN, 0, 0,
              10000000, 0, 0, 0, QString(), 54029, 0, 0);
    AddToGrid(WORLD_ROBINSON_GRID, 0, QStringLiteral("World Robinson"), QString(),
              QStringLiteral("World_Robinson"), WGS84, WGS_1984, 0, ROBINSON_PROJECTION, 0, 0,
              10000000, 0, 0, 0, QString(), 54030, 0, 0);
    AddToGrid(USER_DEFINED_GRID, 0, QStringLiteral("User Defined Grid"), QString(), QString(),
              DATUM_UNDEFINED, ELLIPSOID_SELF_DEFINED, 0, NONE_PROJECTION, 0, 0, 1, 0, 0, 0,
              QString(), 0, 0, 0);
}

}

void FillGridTable() {
    AddUndefinedGrid();
    AddAlbaniaGrids();
    AddBelgiumGrids();
    AddCanadaGrids();
    AddIrishGrids();
    AddSloveniaGrids();
    AddSwedishGrids();
    AddSwissGrids();
    AddUtmGrids();
    AddClosingGrids();
}

}
