// CooSys.cpp — filling the ellipsoid and datum tables and the grid-key look-ups.
#include "coords/CooSys.h"

#include <cmath>
#include <exception>

#include "languages/Strings.h"
#include "foundation/StringX.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"

// Holds three tables of ellipsoids, datums and grids, and answers questions about a grid from its
// integer key. A grid row names a datum and an ellipsoid by id, so a question about a grid's
// ellipsoid goes from key to grid row to ellipsoid row. The look-ups fill the tables on first use,
// through EnsureCooSysTables. The Add functions write rows in call order, and the look-ups return
// the first match, so order decides between equal entries. The user-defined ellipsoid and the grid
// parameters can be overwritten later in place, and later look-ups then read the new values.
std::vector<TEllipsoidItem> EllipsoidTable;
std::vector<TDatumItem> DatumTable;
std::vector<TGridItem> GridTable;

namespace CooSys {

namespace {

// All three tables grow the same way: one free row at the end when the last
// row is taken, then the first free row from the start is filled.
template <class TItem>
TItem& FreeRow(std::vector<TItem>& table) {
    // Growth happens only when the last row is taken. With ten blank rows at the start, the
    // eleventh add appends one row, and each later add appends one more. Appending can move the
    // vector's storage, so a pointer or reference to a row must not be kept across an add.
    if (table.empty() || int(table.back().Id) != 0)
        table.emplace_back();
    // The scan runs from the front, so rows fill in the order of the calls. An Id of value 0 means
    // free: a row filled with such an id would still count as free, and the next add would
    // overwrite it.
    for (TItem& row : table)
        if (int(row.Id) == 0)
            return row;
    // Reached only when a newly appended row does not start with Id 0; otherwise the loop has
    // stopped at the last row at the latest.
    return table.back();
}

// Free rows carry key 0 until they are filled, so look-ups skip them.
const TGridItem* FindGridRow(int32_t key) {
    // Must come before the scan: on an empty table the loop would find nothing, and every key
    // would look unknown.
    EnsureCooSysTables();
    // The whole signed key is compared, so -2033 and 2033 are different grids.
    for (const TGridItem& row : GridTable)
        if (row.Id != TGridId::G_BLANK && row.Key == key)
            return &row;
    // Null lets a caller tell an unknown key from a known one, which GetGrid hides by handing out
    // the undefined grid instead.
    return nullptr;
}

// The pointer leads into EllipsoidTable itself and holds only until the table grows or is filled
// anew, so callers copy what they need at once. If an id was added twice, the earlier row wins.
const TEllipsoidItem* FindEllipsoidRow(TEllipsoidId id) {
    EnsureCooSysTables();
    for (const TEllipsoidItem& row : EllipsoidTable)
        if (row.Id == id)
            return &row;
    return nullptr;
}

// Works as FindEllipsoidRow does, on the datums: the match is by id alone, because several datums
// share their names.
const TDatumItem* FindDatumRow(TDatumId id) {
    EnsureCooSysTables();
    for (const TDatumItem& row : DatumTable)
        if (row.Id == id)
            return &row;
    return nullptr;
}

// Tells whether an EPSG code belongs to a system whose northing is given before the easting. Both
// ends of a range count: 3018 lies in 3006 to 3018 and gives true, while 3019 falls between that
// range and 3059 and gives false. A code of 0 or below matches no range.
bool InNorthingFirstList(int32_t code) {
    struct TRange { int32_t First, Last; };
    // A single code is written as a range with equal ends. The scan tests each range in turn, so
    // the order is free and a new entry can go anywhere.
    static const TRange ranges[] = {
        {2176, 2180}, {2193, 2193}, {3006, 3018}, {3059, 3059}, {3068, 3068},
        {3126, 3138}, {3301, 3301}, {3346, 3346}, {3873, 3885}, {6707, 6709},
        {6875, 6876}, {27391, 27398},
    };
    for (const TRange& r : ranges)
        if (code >= r.First && code <= r.Last)
            return true;
    return false;
}

}

// Throws away all rows, including values set by UpdateUserDefinedEllipsoid and UpdateGrid, and
// builds the tables afresh. Pointers into the old rows are invalid afterwards.
void InitCooSysTables() {
    EllipsoidTable.assign(10, TEllipsoidItem());
    DatumTable.assign(10, TDatumItem());
    // GridTable gets its blank rows before any Fill call. EnsureCooSysTables tests only whether
    // this table is empty, so a look-up made during the filling does not start the initialisation
    // a second time.
    GridTable.assign(151, TGridItem());
    FillEllipsoidTable();
    FillDatumTable();
    FillGridTable();
}

// GridTable stands for all three tables here: emptying only the ellipsoids or the datums would not
// bring them back. Once the grids exist, the call costs one test, so each look-up can afford it.
void EnsureCooSysTables() {
    if (GridTable.empty())
        InitCooSysTables();
}

// The flattening argument is the inverse, 1/f: 298.257223563 with an axis of 6378137 m gives a
// polar axis of 6378137 · (1 - 1/298.257223563) ≈ 6356752.314 m. A value of 0 marks a sphere or an
// ellipsoid not yet set, so code that forms 1/Flattening has to test for it first. Nothing checks
// for an id that is already present.
void AddToEllipsoid(TEllipsoidId id, const QString& name, double axisA, double flattening) {
    try {
        TEllipsoidItem& row = FreeRow(EllipsoidTable);
        row.Id = id;
        row.Name = name;
        row.AxisA = axisA;
        row.Flattening = flattening;
    } catch (const std::exception& e) {
        // A failure is reported here and goes no further, so the caller gets no sign that the row
        // is missing.
        InternalErrorMessage("CooSys.AddToEllipsoid", QString::fromUtf8(e.what()));
    }
}

// The shifts u, v and w are stored as given, while the three rotations and the scale arrive in
// millionths. A new datum has to be brought to these units before it is entered in the table.
void AddToDatum(TDatumId id, const QString& name, const QString& epsgDatumName,
                TEllipsoidId ellipsoidId, double u, double v, double w,
                double omega, double psi, double epsilon, double scale) {
    try {
        TDatumItem& row = FreeRow(DatumTable);
        row.Id = id;
        row.Name = name;
        row.EpsgDatumName = epsgDatumName;
        row.EllipsoidId = ellipsoidId;
        row.U = u;
        row.V = v;
        row.W = w;
        // The factor turns millionths into plain numbers: Amersfoort's omega of 1.9342 is stored
        // as 0.0000019342, and its scale of 4.0725 as 0.0000040725. Readers of the row must not
        // apply the factor again.
        row.Omega = omega * 1e-6;
        row.Psi = psi * 1e-6;
        row.Epsilon = epsilon * 1e-6;
        row.Scale = scale * 1e-6;
    } catch (const std::exception& e) {
        InternalErrorMessage("CooSys.AddToDatum", QString::fromUtf8(e.what()));
    }
}

// Derives the row's key from id and index and stores the rest nearly as given. In the parameter
// list lat0 stands before long0, and most neighbours are doubles too, so the compiler does not
// notice swapped arguments.
void AddToGrid(TGridId id, int32_t index, const QString& name, const QString& nameExt,
               const QString& epsgName, TDatumId datumId, TEllipsoidId ellipsoidId,
               double centralMeridian, TProjectionId projectionId, double falseEasting,
               double falseNorthing, double scaleFactor, double azimuth, double lat0,
               double long0, const QString& location, int32_t epsg, double standardPar1,
               double standardPar2, double unitLength) {
    try {
        TGridItem& row = FreeRow(GridTable);
        row.Id = id;
        // The key packs id and index into one number: id 2 with index 33 gives 2 · 1000 + 33 =
        // 2033. The index must stay below 1000 in size, or it runs into the next id: id 2 with
        // index 1005 would give 3005, the key of id 3 with index 5.
        row.Key = int32_t(id) * 1000 + std::abs(index);
        // The sign of the index moves to the whole key, so id 2 with index -33 becomes -2033.
        // Adding the signed index instead would give 1967, which reads as id 1.
        if (index < 0)
            row.Key = -row.Key;
        // Keeps the signed index as it came, while the key holds its size and sign separately.
        row.Zone = index;
        row.Name = name;
        row.NameExt = nameExt;
        row.EpsgName = epsgName;
        row.DatumId = datumId;
        row.EllipsoidId = ellipsoidId;
        row.CentralMeridian = centralMeridian;
        row.ProjectionId = projectionId;
        row.FalseEasting = falseEasting;
        row.FalseNorthing = falseNorthing;
        row.ScaleFactor = scaleFactor;
        row.Azimuth = azimuth;
        row.Long0 = long0;
        row.Lat0 = lat0;
        row.StandardPar1 = standardPar1;
        row.StandardPar2 = standardPar2;
        row.Location = location;
        row.Epsg = epsg;
        // Zero, a negative length and NaN all fail the comparison and become 1, so a row added
        // here has a positive unit that can be used as a divisor.
        row.UnitLength = unitLength > 0 ? unitLength : 1;
    } catch (const std::exception& e) {
        InternalErrorMessage("CooSys.AddToGrid", QString::fromUtf8(e.what()));
    }
}

// Overwrites the self-defined row that FillEllipsoidTable put in with zeros. Datums and grids
// refer to it by id, so they pick up the new axes without being changed. The flattening is the
// inverse value, as in the table's other rows.
void UpdateUserDefinedEllipsoid(const QString& name, double axisA, double flattening) {
    // Without this, a call before the first look-up would find no row and the values would be
    // lost.
    EnsureCooSysTables();
    try {
        for (TEllipsoidItem& row : EllipsoidTable) {
            if (row.Id != TEllipsoidId::ELLIPSOID_SELF_DEFINED)
                continue;
            row.Name = name;
            row.AxisA = axisA;
            row.Flattening = flattening;
            // One row carries this id, so the search ends here. If there were none, the call would
            // change nothing and report nothing.
            return;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage("CooSys.UpdateUserDefinedEllipsoid", QString::fromUtf8(e.what()));
    }
}

// Axes are in metres and the last number is the inverse flattening. FillDatumTable refers to these
// rows by id, so an ellipsoid has to be listed here before a datum that names it can be resolved.
void FillEllipsoidTable() {
    using enum TEllipsoidId;
    AddToEllipsoid(ELLIPSOID_UNDEFINED, s_EllipsoidUndefined, 0, 0);
    // The zeros hold the place until UpdateUserDefinedEllipsoid sets real values. The row must
    // exist, because that method only changes a row and never adds one.
    AddToEllipsoid(ELLIPSOID_SELF_DEFINED, QStringLiteral("Ellipsoid self defined"), 0, 0);
    AddToEllipsoid(WGS_1984, QStringLiteral("WGS_1984"), 6378137, 298.257223563);
    AddToEllipsoid(AIRY_1830, QStringLiteral("Airy_1830"), 6377563.396, 299.324964594);
    AddToEllipsoid(MODIFIED_AIRY, QStringLiteral("Airy_Modified"), 6377340.189, 299.3249646);
    AddToEllipsoid(BESSEL_1841, QStringLiteral("Bessel_1841"), 6377397.155, 299.1528128);
    AddToEllipsoid(BESSEL_MODIFIED, QStringLiteral("Bessel_Modified"), 6377492.018, 299.1528128);
    AddToEllipsoid(CLARKE_1880, QStringLiteral("Clarke_1880"), 6378249.145, 293.466021);
    AddToEllipsoid(CLARKE_1866, QStringLiteral("Clarke_1866"), 6378206.4, 294.9786982139006);
    AddToEllipsoid(EVEREST_INDIA_1830, QStringLiteral("Everest_Adjustment_1937"), 6377276.345, 300.8017);
    AddToEllipsoid(GRs_1967, QStringLiteral("GRS_1967"), 6378160, 298.247167427);
    // Shares its axis with WGS_1984 and differs only from the sixth decimal of the inverse
    // flattening, about 0.1 mm in the polar axis. The two remain separate ids because datums name
    // one or the other.
    AddToEllipsoid(GRs_1980, QStringLiteral("GRS_1980"), 6378137, 298.257222101);
    AddToEllipsoid(HAYFORD_1909, QStringLiteral("International_1924"), 6378388, 297);
    AddToEllipsoid(KRASSOVSKY_1940, QStringLiteral("Krassovsky_1940"), 6378245, 298.3);
    // A true sphere: the 0 means no flattening, not an infinite one, though the column holds
    // inverse values.
    AddToEllipsoid(PopularVisualisationSphere, QStringLiteral("Popular Visualisation Sphere"), 6378137, 0);
    // Same axis as CLARKE_1880, but 293.465 against 293.466021 shortens the polar axis by about 8
    // cm, so the two are not interchangeable.
    AddToEllipsoid(Clarke_1880_RGS, QStringLiteral("Clarke_1880_RGS"), 6378249.145, 293.465);
}

// The order matters: the chooser lists the datums from the fourth row on.
void FillDatumTable() {
    using enum TDatumId;
    using enum TEllipsoidId;
    // This row and the next two, undefined and WGS 84, are the three that precede the fourth. A
    // row inserted among them would move every later datum down by one.
    AddToDatum(DATUM_SELFDEFINED, QStringLiteral("Self defined"), QStringLiteral("Self defined"), ELLIPSOID_SELF_DEFINED,
               0, 0, 0, 0, 0, 0, 0);
    // The undefined datum still names a real ellipsoid and has zero shifts, so a look-up through
    // it yields usable axes instead of zeros.
    AddToDatum(DATUM_UNDEFINED, s_MapDatumUndefined, s_MapDatumUndefined, WGS_1984,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(WGS84, QStringLiteral("WGS 84"), QStringLiteral("WGS 84"), WGS_1984,
               0, 0, 0, 0, 0, 0, 0);
    // Shows the same name as the row above, so the text from GetGridDatumName cannot tell the two
    // apart. Only the id and the EPSG datum name differ.
    AddToDatum(WGS84_GOOGLE, QStringLiteral("WGS 84"), QStringLiteral("World Geodetic System 1984"), WGS_1984,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(Popular_Visualisation_Datum, QStringLiteral("Popular Visualisation Datum"), QStringLiteral("Popular_Visualisation_Datum"), PopularVisualisationSphere,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(AMERSFOORT, QStringLiteral("Dutch Amersfoort"), QStringLiteral("Amersfoort"), BESSEL_1841,
               565.4171, 50.3319, 465.5524, 1.9342, -1.6677, 9.1019, 4.0725);
    // Only the three shifts are set; zero rotations and scale make this a plain translation. Rows
    // with all seven numbers also turn and stretch.
    AddToDatum(ED50, QStringLiteral("ED 50"), QStringLiteral("European_Datum_1950_1977"), HAYFORD_1909,
               -87, -98, -121, 0, 0, 0, 0);
    AddToDatum(ALBANIAN1987, QStringLiteral("Albanian 1987"), QStringLiteral("Albanian_1987"), KRASSOVSKY_1940,
               -44.183, -0.58, -38.489, -11.571048127041294, -13.124875974997357, 17.063502320331228, -8.2703);
    AddToDatum(GDA94, QStringLiteral("Geocentric Datum of Australia 1994"), QStringLiteral("Geocentric_Datum_of_Australia_1994"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(GDA2020, QStringLiteral("Geocentric Datum of Australia 2020"), QStringLiteral("Geocentric_Datum_of_Australia_2020"), GRs_1980,
               0.06155, -0.01087, -0.04019, 0.048452279290087025, 0.1914645581985024, 0.15864121754634347, -0.0328979);
    AddToDatum(MGI, QStringLiteral("MGI (Militär-Geographisches Institut)"), QStringLiteral("Militar_Geographische_Institute"), BESSEL_1841,
               577.326, 90.129, 463.919, -24.90487879859686, -7.14615365955456, -25.68058068837212, 2.4232);
    AddToDatum(BD72, QStringLiteral("Belge 1972"), QStringLiteral("Reseau_National_Belge_1972"), HAYFORD_1909,
               -99.059, 53.322, -112.486, -2.031369323848956, 4.023953553209148, -9.138737888914754, -0.999999);
    AddToDatum(BR_CORREGO_ALEGRE_BRAZIL, QStringLiteral("Córrego Alegre, Brazil"), QStringLiteral("Córrego Alegre, Brazil"), HAYFORD_1909,
               -205.57, 168.77, -4.12, 0, 0, 0, 0);
    AddToDatum(BR_SAD96, QStringLiteral("Datum Sul-Americano de 1969"), QStringLiteral("BR_SAD96"), GRs_1967,
               -66.87, 4.37, -38.52, 0, 0, 0, 0);
    AddToDatum(BR_SIRGAS2000, QStringLiteral("Datum SIRGAS 2000"), QStringLiteral("Sistema_de_Referencia_Geocentrico_para_America_del_Sur_2000"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(BE_ETRS, QStringLiteral("BeRef ETRS89"), QStringLiteral("European Terrestrial Reference System 1989"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(ETRS89, QStringLiteral("ETRS89"), QStringLiteral("European_Terrestrial_Reference_System_1989"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(IT_RDN2008, QStringLiteral("RDN2008 "), QStringLiteral("Rete Dinamica Nazionale 2008"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(HR_HDKS_CROATIA, QStringLiteral("HR HDKS"), QStringLiteral("D_Bessel_1841"), BESSEL_1841,
               551.7, 162.9, 467.9, -29.282746339015976, -9.502348149746906, 55.1717969102652, -4.82);
    AddToDatum(HTRS96_CROATIA, QStringLiteral("HTRS96"), QStringLiteral("Croatian_Terrestrial_Reference_System"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    // Several national ED 50 rows carry this same EPSG datum name with different shifts, so that
    // name cannot serve as a key to this table.
    AddToDatum(CY_ED50, QStringLiteral("ED 50 (Cyprus)"), QStringLiteral("European_Datum_1950"), HAYFORD_1909,
               -104, -101, -140, 0, 0, 0, 0);
    AddToDatum(CZ_S_JTSK, QStringLiteral("S-JTSK"), QStringLiteral("Jednotne_Trigonometricke_Site_Katastralni"), BESSEL_1841,
               570.69, 85.69, 462.84, -24.23200589058494, -7.692829566373673, -25.506532576853797, 3.543);
    AddToDatum(CZ_S_42_83, QStringLiteral("S-42/83"), QStringLiteral("Pulkovo_1942"), KRASSOVSKY_1940,
               24, -123, -94, -0.09696273622190721, 1.21203420277384, 0.6302577854423969, 1.1);
    AddToDatum(DK_ED50, QStringLiteral("ED 50 (Denmark)"), QStringLiteral("European_Datum_1950"), HAYFORD_1909,
               -89.5, -93.8, -123.1, 0, 0, 0.7563093425308761, 1.2);
    AddToDatum(ESTONIA_DATUM, QStringLiteral("L-EST97"), QStringLiteral("Estonia_1997"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(KKJ, QStringLiteral("KKJ (Kartastokoordinaattijärjestelmä)"), QStringLiteral("Kartastokoordinaattijarjestelma_1966"), HAYFORD_1909,
               -96.062, -82.428, -121.754, -23.275904830068825, -1.672607199827899, 6.671036252067215, 1.496);
    AddToDatum(NTF, QStringLiteral("NTF (Nouvelle Triangulation de la France)"), QStringLiteral("Nouvelle_Triangulation_Francaise_Paris"), CLARKE_1880,
               -168, -60, 320, 0, 0, 0, 0);
    AddToDatum(RGF93, QStringLiteral("Réseau Géodésique Français"), QStringLiteral("Reseau_Geodesique_Francais_1993"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(Le_Pouce_1934, QStringLiteral("Le Pouce 1934"), QStringLiteral("Le Pouce 1934"), Clarke_1880_RGS,
               -770.1, 158.4, -498.2, 0, 0, 0, 0);
    AddToDatum(POTSDAM, QStringLiteral("Deutsches_Hauptdreiecksnetz"), QStringLiteral("Deutsches_Hauptdreiecksnetz"), BESSEL_1841,
               598.1, 73.7, 418.2, -0.9793236358412628, -0.2181661564992912, 11.902175871239109, 6.7);
    AddToDatum(DEUTSCHES_HAUPTDREIECKSNETZ_15869, QStringLiteral("DHDN EPSG_3068:15869"), QStringLiteral("Deutsches_Hauptdreiecksnetz_EPSG_3068:15869"), BESSEL_1841,
               612.4, 77, 440.2, 0.26179938779914946, -0.27634379823243554, 13.560238660633722, 2.55);
    // Holds the same seven numbers as POTSDAM. They are separate copies, so a change to one does
    // not reach the other.
    AddToDatum(DEUTSCHES_HAUPTDREIECKSNETZ_1777, QStringLiteral("DHDN EPSG_3068:1777"), QStringLiteral("Deutsches_Hauptdreiecksnetz_EPSG_3068:1777"), BESSEL_1841,
               598.1, 73.7, 418.2, -0.9793236358412628, -0.2181661564992912, 11.902175871239109, 6.7);
    AddToDatum(GREEK_DATUM, QStringLiteral("Greek Geodetic Reference System 1987"), QStringLiteral("Greek_Geodetic_Reference_System_1987"), GRs_1980,
               -199.87, 74.79, 246.62, 0, 0, 0, 0);
    AddToDatum(HONGKONG_1980, QStringLiteral("Hong Kong 1980"), QStringLiteral("Hong_Kong_1980"), HAYFORD_1909,
               -162.619, -276.959, -161.764, -0.3284758133621439, 10.877512459940482, 5.618156684528014, -1.094246);
    AddToDatum(IS_HJ1955, QStringLiteral("Hjorsey 1955"), QStringLiteral("Hjorsey_1955"), HAYFORD_1909,
               -73, 46, -86, 0, 0, 0, 0);
    AddToDatum(ISN93, QStringLiteral("ISN93"), QStringLiteral("Islands_Network_1993"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(TM65, QStringLiteral("1965 Geodetic Datum"), QStringLiteral("TM65"), MODIFIED_AIRY,
               482.5, -130.6, 564.6, 5.0517585571613655, 1.037501277574407, 3.059174327801172, 8.15);
    // The same shift stands under TM65 and NI_IRELAND65 as well. A correction has to be made in
    // all three rows.
    AddToDatum(IR_TM75, QStringLiteral("1975 Geodetic Datum"), QStringLiteral("Geodetic_Datum_of_1965"), MODIFIED_AIRY,
               482.5, -130.6, 564.6, 5.0517585571613655, 1.037501277574407, 3.059174327801172, 8.15);
    AddToDatum(IR_IRENET95, QStringLiteral("IRENET95"), QStringLiteral("IRENET95"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(ROMA1940, QStringLiteral("Rome 1940 (Monte Mario)"), QStringLiteral("Rome_1940"), HAYFORD_1909,
               -225, -65, 9, 0, 0, 0, 0);
    AddToDatum(MONTE_MARIO, QStringLiteral("Monte Mario"), QStringLiteral("Monte Mario"), HAYFORD_1909,
               -104.1, -49.1, -9.9, -4.707540843573595, 14.142015077965164, -3.461569683122087, -11.68);
    AddToDatum(HD_1972, QStringLiteral("HD72"), QStringLiteral("Hungarian_Datum_1972"), GRs_1967,
               52.684, -71.194, -13.975, 1.5126186850617522, 0.5153569430194368, 1.8078702168574599, 1.0191);
    AddToDatum(LATVIA_DATUM, QStringLiteral("LKS92"), QStringLiteral("Latvia_1992"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(LITHUANIA_DATUM, QStringLiteral("LKS94"), QStringLiteral("Lithuania_1994_ETRS89"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(LUREF, QStringLiteral("LUREF"), QStringLiteral("Luxembourg_1930"), HAYFORD_1909,
               -192.986, 13.673, -39.309, 1.987251278867988, 14.22055489430491, -13.032276561905437, 0.43);
    AddToDatum(MA_ED50, QStringLiteral("ED50 (Malta)"), QStringLiteral("European_Datum_1950"), HAYFORD_1909,
               -107, -88, -149, 0, 0, 0, 0);
    AddToDatum(NGO_1948, QStringLiteral("NGO (Norges Geografisk Oppmaaling) 1948"), QStringLiteral("NGO_1948_Oslo"), BESSEL_MODIFIED,
               278.3, 93, 474.5, -38.2469513027313, -0.24240684055476802, 32.046184321340334, 6.21);
    AddToDatum(NO_ED50, QStringLiteral("ED50 (Norway)"), QStringLiteral("European_Datum_1950"), HAYFORD_1909,
               -87, -95, -120, 0, 0, 0, 0);
    AddToDatum(PL_2000, QStringLiteral("PL_EUREF89 / 2000"), QStringLiteral("European_Terrestrial_Reference_System_1989"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(PR_D73, QStringLiteral("Datum 73"), QStringLiteral("Datum_73"), HAYFORD_1909,
               -223.237, 110.193, 36.649, 0, 0, 0, 0);
    AddToDatum(PR_ED50, QStringLiteral("ED50 (Portugal)"), QStringLiteral("European_Datum_1950"), HAYFORD_1909,
               -84, -107, -120, 0, 0, 0, 0);
    AddToDatum(RO_S42, QStringLiteral("S42 (Romania)"), QStringLiteral("S42"), KRASSOVSKY_1940,
               28, -121, -77, 0, 0, 0, 0);
    AddToDatum(Pulkovo_1942_58, QStringLiteral("Pulkovo_1942_58"), QStringLiteral("Pulkovo_1942_58"), KRASSOVSKY_1940,
               2.329, -147.042, -92.08, 1.4980742746284663, -1.575644463605992, -2.409523995114394, 5.69);
    // Both names and the ellipsoid equal those of CZ_S_JTSK, but the shift is different. The id
    // alone keeps the Slovak and the Czech parameters apart.
    AddToDatum(SK_S_JTSK, QStringLiteral("S-JTSK"), QStringLiteral("Jednotne_Trigonometricke_Site_Katastralni"), BESSEL_1841,
               485.021, 169.465, 483.839, -37.74925127397787, -21.31994342617965, -19.890232728724435, 0);
    AddToDatum(D48, QStringLiteral("D48 Slovenia"), QStringLiteral("Militar_Geographische_Institute"), BESSEL_1841,
               426.9206, 142.6186, 460.0871, -23.794946357064692, -21.758888884919408, 60.2292083949483, 17.1);
    AddToDatum(SLOVENIAN_D96, QStringLiteral("D96 Slovenia"), QStringLiteral("Slovenia 1996"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    // This and the next two rows split one datum by region, each with its own seven numbers, so
    // the choice of id decides which regional fit applies.
    AddToDatum(ES_ED50_ZNW99, QStringLiteral("ED 50 (ZNW99)"), QStringLiteral("European_Datum_1950"), HAYFORD_1909,
               -178.4, -83.2, -221.3, -2.6179938779914944, 2.5792087835027315, 0.6108652381980154, 21.2);
    AddToDatum(ES_ED50_EST99, QStringLiteral("ED 50 (EST99)"), QStringLiteral("European_Datum_1950"), HAYFORD_1909,
               -131, -100.3, -163.4, 6.031082193002628, 0.09696273622190721, 5.546268511893091, 9.39);
    AddToDatum(ES_ED50_BAL99, QStringLiteral("ED 50 (BAL99)"), QStringLiteral("European_Datum_1950"), HAYFORD_1909,
               -181.5, -90.3, -187.2, -0.6981317007977318, -2.385283311058917, 1.910165903571572, 17.57);
    AddToDatum(SRILANKA_DATUM1999, QStringLiteral("Sri Lanka Datum 1999"), QStringLiteral("Sri_Lanka_Datum_1999"), EVEREST_INDIA_1830,
               -0.2933, 766.9499, 87.7131, -0.9487997664786063, -8.217920113668747, -16.837657199936846, -0.0393);
    AddToDatum(RT90, QStringLiteral("RT90 (Rikets koordinatsystem 1990)"), QStringLiteral("Rikets_koordinatsystem_1990"), BESSEL_1841,
               414.1, 41.3, 603.1, 4.145156973486532, -10.379860912555166, 34.048464824322714, 0);
    AddToDatum(SWEREF99, QStringLiteral("SWEREF 99"), QStringLiteral("SWEREF99"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(CH1903, QStringLiteral("CH 1903"), QStringLiteral("CH1903"), BESSEL_1841,
               660.077, 13.551, 369.344, 3.901858075758523, 2.8007298506753004, 4.616570404450201, 5.66);
    AddToDatum(CH1903plus, QStringLiteral("CH 1903+"), QStringLiteral("CH1903"), BESSEL_1841,
               674.374, 15.056, 405.346, 0, 0, 0, 0);
    AddToDatum(OSGB_1936, QStringLiteral("Great Britain OSGB 1936"), QStringLiteral("OSGB_1936"), AIRY_1830,
               446.448, -125.157, 542.06, -0.7281901490265231, -1.1974897923405539, -4.082616008623402, -20.4894);
    AddToDatum(NI_IRELAND65, QStringLiteral("NI IRELAND65"), QStringLiteral("TM65"), MODIFIED_AIRY,
               482.5, -130.6, 564.6, 5.0517585571613655, 1.037501277574407, 3.059174327801172, 8.15);
    AddToDatum(NZGD1949, QStringLiteral("New Zealand Geodetic Datum 1949"), QStringLiteral("New_Zealand_Geodetic_Datum_1949"), HAYFORD_1909,
               84, -22, 209, 0, 0, 0, 0);
    AddToDatum(NZGD2000, QStringLiteral("New Zealand Geodetic Datum 2000"), QStringLiteral("New_Zealand_Geodetic_Datum_2000"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(TOKYO, QStringLiteral("Tokyo"), QStringLiteral("Tokyo"), BESSEL_1841,
               -148, 507, 685, 0, 0, 0, 0);
    AddToDatum(JGD2000, QStringLiteral("Japanese Geodetic Datum 2000"), QStringLiteral("Japanese_Geodetic_Datum_2000"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(JGD2011, QStringLiteral("Japanese Geodetic Datum 2011"), QStringLiteral("Japanese_Geodetic_Datum_2011"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(US_NAD83, QStringLiteral("North American Datum of 1983 (NAD 83)"), QStringLiteral("North_American_Datum_1983"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(US_NAD83_2011, QStringLiteral("North American Datum of 1983 (NAD 83(2011))"), QStringLiteral("North_American_Datum_1983(2011)"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(GABON_DATUM, QStringLiteral("Gabon Datum"), QStringLiteral("GABON_DATUM"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(ISRAEL_NEW_DATUM, QStringLiteral("Israel New Datum"), QStringLiteral("Israel"), GRs_1980,
               23.772, 17.49, 17.859, 1.5184364492350666, 8.982336995388817, -8.110884403594426, -5.4262);
    AddToDatum(GDM2000_PENINSULAR_MALAYSIA, QStringLiteral("GDM2000 PENINSULAR MALAYSIA"), QStringLiteral("Geodetic_Datum_of_Malaysia_2000"), GRs_1980,
               1.69276, -1.92994, 2.07108, 0.1704120089100019, -0.1385597500611054, -0.02991300412445837, 0.24859);
    // East Malaysia shares the EPSG datum name and the ellipsoid with the peninsular row, but has
    // its own shift.
    AddToDatum(GDM2000_EAST_MALAYSIA, QStringLiteral("GDM2000 EAST MALAYSIA"), QStringLiteral("Geodetic_Datum_of_Malaysia_2000"), GRs_1980,
               -1.04278, -0.30902, 0.57544, 0.05342646765827087, -0.16827882871311994, 0.13889911963788207, -0.01934);
    AddToDatum(BURKINAFASO_DATUM, QStringLiteral("Burkina Faso"), QStringLiteral("Abidjan_1987"), CLARKE_1880,
               -129.774, -36.038, 244.162, -1.8120008294205128, -12.5752960342284, 14.512921784698015, -5);
    AddToDatum(ARC1960, QStringLiteral("Arc 1960"), QStringLiteral("Arc_1960"), Clarke_1880_RGS,
               -160, -6, -302, 0, 0, 0, 0);
    AddToDatum(Pulkovo_1942, QStringLiteral("Pulkovo 1942"), QStringLiteral("Pulkovo 1942"), KRASSOVSKY_1940,
               23.92, -141.27, -80.9, 0, -1.6968478838833758, -3.975472185098195, -0.12);
    AddToDatum(CANADA_NAD76, QStringLiteral("North_American_Datum_1927_1976"), QStringLiteral("North_American_Datum_1927_1976"), CLARKE_1866,
               -9, 157, 184, 0, 0, 0, 0);
    AddToDatum(CANADA_NAD83, QStringLiteral("NAD83_Canadian_Spatial_Reference_System"), QStringLiteral("NAD83_Canadian_Spatial_Reference_System"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(RGNC91_93, QStringLiteral("Reseau_Geodesique_de_Nouvelle_Caledonie_91_93"), QStringLiteral("Reseau_Geodesique_de_Nouvelle_Caledonie_91_93"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
    AddToDatum(Autonomous_Regions_of_Portugal_2008, QStringLiteral("Autonomous Regions of Portugal 2008"), QStringLiteral("Autonomous Regions of Portugal 2008"), GRs_1980,
               0, 0, 0, 0, 0, 0, 0);
}

// Returns a copy, so the result stays valid when the table grows or the row is changed later. An
// unknown key gives the undefined grid, and a blank item if even that row is absent; the caller
// cannot see from the call that this happened.
TGridItem GetGrid(int32_t key) {
    TGridItem result;
    try {
        const TGridItem* row = FindGridRow(key);
        if (!row)
            row = FindGridRow(GRID_KEY_UNDEFINED);
        if (row)
            result = *row;
    } catch (const std::exception&) {
        InternalErrorMessage("CooSys.GetGrid (undefined grid )");
    }
    return result;
}

// Undoes the packing of AddToGrid: 2033 gives 2 and 54001 gives 54. For -2033 the result is -2,
// where rounding down would give -3. A negative key thus yields the negated id, which matters when
// comparing with TGridId.
int32_t GridZoneToGridId(int32_t key) {
    return key / 1000;   // C++ division truncates towards zero, as the key rule wants
}

// A stored code of 0 or below means the grid has none; then the result is false and code keeps its
// old value. An unknown key is answered from the undefined grid's row.
bool GetGridEpsgCode(int32_t key, int32_t& code) {
    const int32_t epsg = GetGrid(key).Epsg;
    if (epsg <= 0)
        return false;
    code = epsg;
    return true;
}

bool GetGridZoneFromEpsgCode(int32_t code, int32_t& key) {
    // Set before the search, so a miss leaves 0 in key, which the last line turns into false.
    key = 0;
    EnsureCooSysTables();
    try {
        for (const TGridItem& row : GridTable) {
            // Grids may share a code, and the first row in the table wins. Going from key to code
            // and back can therefore end at a different key.
            if (row.Id != TGridId::G_BLANK && row.Epsg == code) {
                key = row.Key;
                break;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage("CooSys.GetGridZoneFromEpsgCode\r\n" + QString::fromUtf8(e.what()));
        return false;
    }
    return key != 0;
}

QString GetGridNameText(int32_t key) {
    const TGridItem row = GetGrid(key);
    QString text = row.Name + QStringLiteral("  ") + row.NameExt;
    // Only the user-defined grid shows its location, which UpdateGrid takes from the user's
    // parameter string. Without a location no empty brackets appear.
    if (key == GRID_KEY_USER_DEFINED && !row.Location.isEmpty())
        text += "(" + row.Location + ")";
    return text;
}

QString GetGridLocation(int32_t key) { return GetGrid(key).Location; }

double GetGridAzimuth(int32_t key) { return GetGrid(key).Azimuth; }

QString GetGridEllipsoidName(int32_t key) {
    const TEllipsoidItem* row = FindEllipsoidRow(GetGrid(key).EllipsoidId);
    // An ellipsoid id without a row gives an empty string, not an error.
    return row ? row->Name : QString();
}

// Fetches the three values in one pass. If the ellipsoid is not found, the outputs keep what the
// caller put in them, so they need starting values. The flattening is the table's inverse value, 0
// for a sphere.
void GetGridEllipsoid(int32_t key, QString& name, double& axisA, double& flattening) {
    const TEllipsoidItem* row = FindEllipsoidRow(GetGrid(key).EllipsoidId);
    if (!row)
        return;
    name = row->Name;
    axisA = row->AxisA;
    flattening = row->Flattening;
}

QString GetGridDatumName(int32_t key) {
    const TDatumItem* row = FindDatumRow(GetGrid(key).DatumId);
    return row ? row->Name : QString();
}

double GetGridUnitLength(int32_t key) {
    // Units never change under a key, and the metric rows are nearly all.
    thread_local int32_t lastKey = 0;
    // Each thread remembers its own last key and unit, so no lock is needed for the pair. It stays
    // valid because UpdateGrid leaves UnitLength alone; code that changed a unit would have to
    // reset it.
    thread_local double lastUnit = 1;
    // Key 0 is looked up each time, because lastKey also starts at 0 and that start does not stem
    // from a look-up.
    if (key != lastKey || key == 0) {
        // Uses FindGridRow rather than GetGrid: it copies no row, and an unknown key gives 1
        // instead of the undefined grid's unit.
        const TGridItem* row = FindGridRow(key);
        lastUnit = row ? row->UnitLength : 1;
        lastKey = key;
    }
    return lastUnit;
}

// Asks for the projection, not for particular keys, so a user-defined grid set to this projection
// counts as well.
bool IsSphericalMercatorGrid(int32_t key) {
    return GetGrid(key).ProjectionId == TProjectionId::SPHERICAL_MERCATOR;
}

// Decided by the EPSG code in the row, so a code set through UpdateGrid changes the answer too.
bool IsNorthingFirstGrid(int32_t key) {
    return InNorthingFirstList(GetGrid(key).Epsg);
}

// Returns a grid key, not a bare zone: longitude 9 gives floor(1.5) + 31 = 32, hence 2032 in the
// north and -2032 in the south. The zone depends on longitude alone, which is expected within ±180
// degrees and is not wrapped.
int32_t GetUtmZone(double latitude, double longitude) {
    // Rounding down matters west of Greenwich: -0.5 / 6 goes to -1 and gives zone 30, while
    // truncation would give 31. At -180 the result is -30 + 31 = 1.
    const double zoneValue = std::floor(longitude / 6) + 31;
    // A value no integer can hold (or NaN) is the failure the report is for.
    if (!std::isfinite(zoneValue) || std::fabs(zoneValue) > 1e6) {
        InternalErrorMessage("CooSys.GetUtmZone");
        return 2001;
    }
    // Converted only after the range test, since turning NaN or a huge double into an integer is
    // undefined.
    int32_t zone = int32_t(zoneValue);
    // Longitude 180 exactly gives 30 + 31 = 61. It is the eastern edge of zone 60, so it is
    // counted there.
    if (zone == 61)
        zone = 60;
    const int32_t key = 2000 + zone;
    // The equator counts as north. The signs follow the key rule of AddToGrid.
    return latitude < 0 ? -key : key;
}

// Recognises UTM by the EPSG code alone, in the WGS 84 blocks 326xx for north and 327xx for south.
// UTM grids on other datums have codes outside these blocks and give false. On false the outputs
// keep their values.
bool IsUtmGrid(int32_t key, QString& ns, int32_t& zone, int32_t& centralMeridian) {
    int32_t code = 0;
    if (!GetGridEpsgCode(key, code))
        return false;
    if (code / 100 == 326) {
        // For 32633 the quotient 326 selects this branch and the remainder is zone 33. The zone is
        // always positive here; the hemisphere is told by ns.
        zone = code % 32600;
        ns = QStringLiteral("N");
    } else if (code / 100 == 327) {
        zone = code % 32700;
        ns = QStringLiteral("S");
    } else {
        return false;
    }
    // Zones are 6 degrees wide and zone 1 is centred on -177: zone 33 gives 33 · 6 - 183 = 15.
    centralMeridian = zone * 6 - 183;
    return true;
}

// The same question for the grid of the current scale and coordinate system.
bool IsUtmGrid(QString& ns, int32_t& zone, int32_t& centralMeridian) {
    return IsUtmGrid(CurrentScaleCs().GridZone, ns, zone, centralMeridian);
}

// Rewrites one grid row from the user's parameter string. Key, names and unit length stay as they
// are, so the row is still found under its old key. An unknown key changes nothing.
void UpdateGrid(int32_t key) {
    EnsureCooSysTables();
    try {
        // The pointer stays good to the end of the method: the look-ups below only read, and with
        // GridTable already filled they cannot trigger a new filling.
        TGridItem* row = nullptr;
        for (TGridItem& r : GridTable)
            if (r.Id != TGridId::G_BLANK && r.Key == key)
                row = &r;
        if (!row)
            return;
        const TScaleAndCooSystem& cs = CurrentScaleCs();
        const QString& ps = cs.UserDefinedCoordinateSystemPs;
        // The user-defined grid takes its datum and projection from the string; another grid takes
        // them from the grid now in use.
        if (GridZoneToGridId(key) == int32_t(TGridId::USER_DEFINED_GRID)) {
            row->DatumId = TDatumId(GetIntField(ps, 'd', 1));
            row->ProjectionId = TProjectionId(GetIntField(ps, 'e', 1));
            // The ellipsoid follows the datum, so the two cannot drift apart. If the datum has no
            // row, the previous ellipsoid stays.
            if (const TDatumItem* datum = FindDatumRow(row->DatumId))
                row->EllipsoidId = datum->EllipsoidId;
        } else {
            // GetGrid returns a copy, so this also works when the current grid is the very row
            // being changed.
            const TGridItem current = GetGrid(cs.GridZone);
            row->DatumId = current.DatumId;
            row->ProjectionId = current.ProjectionId;
        }
        // From here on both kinds of grid are treated alike, and the values set by FillGridTable
        // are replaced. The letters are the string's format: the code that writes the string has
        // to use the same ones.
        row->CentralMeridian = GetFloatField(ps, 'c', 0);
        row->Long0 = GetFloatField(ps, 'o', 0);
        row->Lat0 = GetFloatField(ps, 'a', 0);
        row->StandardPar1 = GetFloatField(ps, 's', 0);
        row->StandardPar2 = GetFloatField(ps, 'p', 0);
        row->Location = GetStrField(ps, 'l');
        row->FalseEasting = GetFloatField(ps, 'm', 0);
        row->FalseNorthing = GetFloatField(ps, 'n', 0);
        row->ScaleFactor = GetFloatField(ps, 'f', 0);
        row->Azimuth = GetFloatField(ps, 'z', 0);
        // The code steers other look-ups: IsNorthingFirstGrid, IsUtmGrid and
        // GetGridZoneFromEpsgCode answer by the new value from now on.
        row->Epsg = GetIntField(ps, 'g', 0);
    } catch (const std::exception& e) {
        InternalErrorMessage("CooSys.UpdateGrid", QString::fromUtf8(e.what()));
    }
}

// Splits off the whole degrees and writes the rest as minutes: 47.5125 with two decimals gives 47
// and 0.5125 · 60 = 30.75, shown as 47° 30.75'.
QString DegToDegMinText(double degrees, int decimals) {
    const double whole = std::trunc(degrees);
    const double minutes = (degrees - whole) * 60;
    return QString::number(int64_t(whole)) + QString::fromUtf8("° ")
        + FloatToFixedStr(minutes, decimals) + "'";
}

}
