// CooSys.h — the geodetic tables (ellipsoids, datums, grids) and the look-ups
// that answer questions about a grid key.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

enum class TEllipsoidId : uint8_t {
    E_BLANK = 0,
    ELLIPSOID_UNDEFINED = 1,
    ELLIPSOID_SELF_DEFINED = 2,
    WGS_1984 = 3,
    AIRY_1830 = 4,
    MODIFIED_AIRY = 5,
    BESSEL_1841 = 6,
    BESSEL_MODIFIED = 7,
    CLARKE_1880 = 8,
    EVEREST_INDIA_1830 = 9,
    GRs_1980 = 10,
    HAYFORD_1909 = 11,
    KRASSOVSKY_1940 = 12,
    GRs_1967 = 13,
    PopularVisualisationSphere = 14,
    Clarke_1880_RGS = 15,
    CLARKE_1866 = 16,
};

enum class TDatumId : uint8_t {
    D_BLANK = 0,
    DATUM_UNDEFINED = 1,
    DATUM_SELFDEFINED = 2,
    WGS84 = 3,
    AMERSFOORT = 4,
    BD72 = 5,
    CH1903 = 6,
    CH1903plus = 7,
    KKJ = 8,
    ED50 = 9,
    ROMA1940 = 10,
    MGI = 11,
    NGO_1948 = 12,
    NTF = 13,
    OSGB_1936 = 14,
    POTSDAM = 15,
    CZ_S_42_83 = 16,
    TM65 = 17,
    RT90 = 18,
    TOKYO = 19,
    D48 = 20,
    NZGD2000 = 21,
    GDA94 = 22,
    GDA2020 = 23,
    NZGD1949 = 24,
    LITHUANIA_DATUM = 25,
    ESTONIA_DATUM = 26,
    LATVIA_DATUM = 27,
    GREEK_DATUM = 28,
    ES_ED50_ZNW99 = 29,
    ES_ED50_EST99 = 30,
    ES_ED50_BAL99 = 31,
    HR_HDKS_CROATIA = 32,
    HTRS96_CROATIA = 33,
    CY_ED50 = 34,
    LUREF = 35,
    NI_IRELAND65 = 36,
    ALBANIAN1987 = 37,
    ETRS89 = 38,
    IT_RDN2008 = 39,
    DK_ED50 = 40,
    IS_HJ1955 = 41,
    IR_TM75 = 42,
    MA_ED50 = 43,
    NO_ED50 = 44,
    PR_D73 = 45,
    PR_ED50 = 46,
    SWEREF99 = 47,
    CZ_S_JTSK = 48,
    SK_S_JTSK = 49,
    PL_2000 = 50,
    HD_1972 = 51,
    BE_ETRS = 52,
    JGD2000 = 53,
    JGD2011 = 54,
    RO_S42 = 55,
    US_NAD83 = 56,
    US_NAD83_2011 = 57,
    GABON_DATUM = 58,
    BR_CORREGO_ALEGRE_BRAZIL = 59,
    BR_SAD96 = 60,
    BR_SIRGAS2000 = 61,
    ISRAEL_NEW_DATUM = 62,
    GDM2000_PENINSULAR_MALAYSIA = 63,
    GDM2000_EAST_MALAYSIA = 64,
    RGF93 = 65,
    WGS84_GOOGLE = 66,
    BURKINAFASO_DATUM = 67,
    SRILANKA_DATUM1999 = 68,
    IR_IRENET95 = 69,
    HONGKONG_1980 = 70,
    SLOVENIAN_D96 = 71,
    ISN93 = 72,
    Popular_Visualisation_Datum = 73,
    DEUTSCHES_HAUPTDREIECKSNETZ_15869 = 74,
    DEUTSCHES_HAUPTDREIECKSNETZ_1777 = 75,
    ARC1960 = 76,
    Pulkovo_1942 = 77,
    Pulkovo_1942_58 = 78,
    CANADA_NAD76 = 79,
    CANADA_NAD83 = 80,
    MONTE_MARIO = 81,
    Le_Pouce_1934 = 82,
    RGNC91_93 = 83,
    Autonomous_Regions_of_Portugal_2008 = 84,
};

enum class TGridId : uint8_t {
    G_BLANK = 0, GRID_UNDEFINED, UTM_GRID, AUSTRIA_GRID, BELGISH_GRID_LAMBERT, BRITISH_GRID,
    FINNISH_GRID, FRENCH_GRID, GERMAN_GRID, IRISH_GRID, not_used_ITALY_GRID, JAPAN_GRID,
    NORWEGIAN_GRID, SWEDISH_GRID, SWISS_GRID, SLOVENIA_GRID, ITALY_GRID, TURKISH_GRID,
    SOUTHAFRICA_GRID, NEWZEALAND_GRID, AUSTRALIA_GRID, DANISH_GRID, BELGISH_GRID_ED50,
    SOUTHAFRICA_GRID_ROTATED, NEWZEALAND_GRID_1949, NOTUSED_SWEDISH99_GRID, LITHUANIA_GRID,
    ESTONIA_GRID, LATVIA_GRID, GREEK_GRID, SPAIN_GRID, CROATIA_GRID, CYPRUS_GRID,
    LUXEMBOURG_GRID, NORTHERNIRELAND_GRID, ALBANIA_GRID, BOSNIA_GRID, BULGARIA_GRID,
    ICELAND_GRID, MALTA_GRID, MONACO_GRID, NETHERLANDS_GRID, PORTUGAL_GRID, ROMANIA_GRID,
    SANMARINO_GRID, TURKEY_GRID, CZECH_GRID, SLOVAKIA_GRID, POLAND_GRID, HUNGARY_GRID,
    USA_GRID, GABON_GRID, BRAZIL_GRID, ISRAEL_GRID, MALAYSIA_GRID,
    LAMBERT_CONFORMAL_CONIC_USER_DEFINED_GRID, GOOGLE_MERCATOR, BURKINAFASO_GRID,
    SRILANKA_GRID, HUNGARIAN_1972, USER_DEFINED_GRID, HONGKONG_GRID, NAD83_GRID,
    UTM_ETRS89_GRID, POPULAR_VISUALISATION_CRS, PSEUDO_MERCATOR, USA_GRID_FEET, KOSOVO_GRID,
    KENYA_TANZANIA_GRID, PULKOVO_1942_GRID, CANADA_GRID, World_Van_der_Grinten_I_GRID,
    European_Grid_LAEA, WORLD_ROBINSON_GRID, NAD83_2011_GRID, MAURITIUS_GRID,
    NEW_CALEDONIA_GRID,
};
static_assert(int(TGridId::NEW_CALEDONIA_GRID) == 76);

enum class TProjectionId : uint8_t {
    P_BLANK = 0, NONE_PROJECTION, LAMBERT_FRANCE, LAMBERT_CONFORMAL_CONIC, CYLINDER_SWITZERLAND,
    TRANSVERSE_MERCATOR, NEWZEALAND1949, CZECH_KROVAK, NETHERLANDS_SCHREIBER,
    MALAYSIA_OBLIQUE_MERCATOR, SPHERICAL_MERCATOR, HUNGARIAN_OBLIQUE_MERCATOR,
    OBLIQUE_STEREOGRAPHIC, CASSINI_SOLDNER, VAN_DER_GRINTEN, ROBINSON_PROJECTION,
    LMABERT_AZIMUTHAL_EQUAL_AREA,
};
static_assert(int(TProjectionId::LMABERT_AZIMUTHAL_EQUAL_AREA) == 16);

struct TEllipsoidItem {
    TEllipsoidId Id = TEllipsoidId::E_BLANK;
    QString Name;
    double AxisA = 0;
    double Flattening = 0;   // inverse flattening 1/f; 0 for a sphere or a row without values
};

struct TDatumItem {
    TDatumId Id = TDatumId::D_BLANK;
    QString Name;
    QString EpsgDatumName;
    TEllipsoidId EllipsoidId = TEllipsoidId::E_BLANK;
    double U = 0, V = 0, W = 0;                 // translation, metres
    double Omega = 0, Psi = 0, Epsilon = 0;     // rotations, radians
    double Scale = 0;                           // scale correction as a ratio
};

struct TGridItem {
    TGridId Id = TGridId::G_BLANK;
    int32_t Key = 0;
    int32_t Zone = 0;
    QString Name;
    QString NameExt;
    QString EpsgName;
    TDatumId DatumId = TDatumId::D_BLANK;
    TEllipsoidId EllipsoidId = TEllipsoidId::E_BLANK;
    double CentralMeridian = 0;
    TProjectionId ProjectionId = TProjectionId::P_BLANK;
    double FalseEasting = 0;
    double FalseNorthing = 0;
    double ScaleFactor = 0;
    double Azimuth = 0;
    double Long0 = 0;
    double Lat0 = 0;
    double StandardPar1 = 0;
    double StandardPar2 = 0;
    QString Location;
    int32_t Epsg = 0;
    // Metres of one grid unit: 0.3048 on the international-foot grids, 1200/3937
    // on the US-survey-foot ones. Grid coordinates (shown, typed, the map's
    // real-world offsets) are in this unit; ground lengths stay in metres.
    double UnitLength = 1;
};

// Grid keys with a meaning of their own.
constexpr int32_t GRID_KEY_UNDEFINED = 1000;
constexpr int32_t GRID_KEY_USER_DEFINED_LAMBERT = 55000;
constexpr int32_t GRID_KEY_USER_DEFINED = 60000;

// The tables, in fill order; a row whose Id is 0 is free. Filled once at start
// by InitCooSysTables; afterwards only the user-defined rows change.
extern std::vector<TEllipsoidItem> EllipsoidTable;
extern std::vector<TDatumItem> DatumTable;
extern std::vector<TGridItem> GridTable;

namespace CooSys {

void InitCooSysTables();
// Fills the tables on first use when start-up has not filled them yet.
void EnsureCooSysTables();
void FillEllipsoidTable();
void FillDatumTable();
void FillGridTable();

void AddToEllipsoid(TEllipsoidId id, const QString& name, double axisA, double flattening);
// Omega, Psi, Epsilon in micro-radians and Scale in parts per million; stored as ratios.
void AddToDatum(TDatumId id, const QString& name, const QString& epsgDatumName,
                TEllipsoidId ellipsoidId, double u, double v, double w,
                double omega, double psi, double epsilon, double scale);
// Note the argument order Lat0 before Long0.
void AddToGrid(TGridId id, int32_t index, const QString& name, const QString& nameExt,
               const QString& epsgName, TDatumId datumId, TEllipsoidId ellipsoidId,
               double centralMeridian, TProjectionId projectionId, double falseEasting,
               double falseNorthing, double scaleFactor, double azimuth, double lat0,
               double long0, const QString& location, int32_t epsg, double standardPar1,
               double standardPar2, double unitLength = 1);
void UpdateUserDefinedEllipsoid(const QString& name, double axisA, double flattening);

// A copy of the row of the key; the row of key 1000 when no row has it.
TGridItem GetGrid(int32_t key);
int32_t GridZoneToGridId(int32_t key);
// EPSG codes pass as full 32-bit values, so the rows above 65535 can be found too.
bool GetGridEpsgCode(int32_t key, int32_t& code);
bool GetGridZoneFromEpsgCode(int32_t code, int32_t& key);
QString GetGridNameText(int32_t key);
QString GetGridLocation(int32_t key);
double GetGridAzimuth(int32_t key);
QString GetGridEllipsoidName(int32_t key);
void GetGridEllipsoid(int32_t key, QString& name, double& axisA, double& flattening);
QString GetGridDatumName(int32_t key);
// Metres of one grid unit of the key (1 for an unknown key). Cheap: the last
// key is remembered per thread, as map conversions ask for every point.
double GetGridUnitLength(int32_t key);
bool IsSphericalMercatorGrid(int32_t key);
bool IsNorthingFirstGrid(int32_t key);
int32_t GetUtmZone(double latitude, double longitude);
// For the current document's grid key; the second form for any key.
bool IsUtmGrid(QString& ns, int32_t& zone, int32_t& centralMeridian);
bool IsUtmGrid(int32_t key, QString& ns, int32_t& zone, int32_t& centralMeridian);
// Refills a user-defined row from the current document's settings.
void UpdateGrid(int32_t key);
QString DegToDegMinText(double degrees, int decimals);

}
