/*
 * Tests the three global coordinate tables for ellipsoids, datums and grids, together with the
 * functions that read or change them. Look-ups go by id, key or EPSG code, and much of the
 * checking concerns what they answer when nothing matches. Some tests add rows, empty the tables
 * or make a local document the current one, so the fixture fills the tables anew before and after
 * a test and drops the document. Functions that work on the user's own grid read it from that
 * current document, which must be set before they are called.
 */
#include <gtest/gtest.h>

#include "languages/Strings.h"
#include "coords/CooEllipsoid.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"

using namespace CooSys;

namespace {

class CooTables : public ::testing::Test {
protected:
    void SetUp() override {
        InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
    void TearDown() override {
        // Some cases cut the tables down: the next test finds them whole.
        InitCooSysTables();
        // The documents are local to the test bodies and already destroyed here, so none may stay
        // behind as the current one.
        SetCurrentKmd(nullptr);
    }
};

// Counts rows from 1, so DatumRow(1) is DatumTable[0]. at() throws for a number outside the table,
// 0 included.
const TDatumItem& DatumRow(int rowNumber) { return DatumTable.at(rowNumber - 1); }

}

TEST_F(CooTables, EllipsoidAndDatumTablesAreFullAfterStart) {
    EXPECT_EQ(EllipsoidTable.size(), 16u);
    EXPECT_EQ(DatumTable.size(), 84u);
    // A blank id marks a free row, which the Add functions would fill. A finished table must have
    // none left.
    for (const auto& row : EllipsoidTable)
        EXPECT_NE(row.Id, TEllipsoidId::E_BLANK);
    for (const auto& row : DatumTable)
        EXPECT_NE(row.Id, TDatumId::D_BLANK);
    // The chooser lists from the fourth row on: the first three stay hidden.
    EXPECT_EQ(DatumRow(1).Id, TDatumId::DATUM_SELFDEFINED);
    EXPECT_EQ(DatumRow(3).Id, TDatumId::WGS84);
    EXPECT_EQ(DatumRow(4).Id, TDatumId::WGS84_GOOGLE);
    EXPECT_EQ(DatumRow(4).Name, QStringLiteral("WGS 84"));
    EXPECT_EQ(DatumRow(84).Id, TDatumId::Autonomous_Regions_of_Portugal_2008);
    // Indexed from 0, unlike DatumRow: this is the ninth row.
    EXPECT_EQ(EllipsoidTable[8].Id, TEllipsoidId::CLARKE_1866);
}

// Shifts are stored as given, while rotations and scale are given in millionths and stored as
// plain ratios: 1.9342 becomes 1.9342e-6. Code that uses a row must not divide by a million again.
TEST_F(CooTables, DatumRowsHoldRotationsAndScaleAsRatios) {
    const TDatumItem& amersfoort = DatumRow(6);
    ASSERT_EQ(amersfoort.Id, TDatumId::AMERSFOORT);
    EXPECT_EQ(amersfoort.EllipsoidId, TEllipsoidId::BESSEL_1841);
    EXPECT_DOUBLE_EQ(amersfoort.U, 565.4171);
    EXPECT_DOUBLE_EQ(amersfoort.Omega, 1.9342e-6);
    EXPECT_DOUBLE_EQ(amersfoort.Scale, 4.0725e-6);
    // Rows 30 and 32 carry the same seven values, and so do 38 and 66 (TM75 and
    // TM65, whose EPSG operations 1954 and 1641 share them).
    const TDatumItem& potsdam = DatumRow(30);
    const TDatumItem& dhdn1777 = DatumRow(32);
    EXPECT_EQ(potsdam.Id, TDatumId::POTSDAM);
    EXPECT_EQ(dhdn1777.Id, TDatumId::DEUTSCHES_HAUPTDREIECKSNETZ_1777);
    EXPECT_EQ(potsdam.Epsilon, dhdn1777.Epsilon);
    EXPECT_EQ(potsdam.Scale, dhdn1777.Scale);
    EXPECT_EQ(DatumRow(38).Omega, DatumRow(66).Omega);
    EXPECT_EQ(DatumRow(38).U, DatumRow(66).U);
}

TEST_F(CooTables, AddingARowFillsTheFirstFreeRowAndGrowsByOne) {
    // Replaces the table with two default rows, which count as free. TearDown brings the full
    // table back.
    DatumTable.assign(2, TDatumItem());
    DatumTable[0].Id = TDatumId::WGS84;   // taken; row 2 free
    AddToDatum(TDatumId::ED50, "a", "a", TEllipsoidId::HAYFORD_1909, 1, 2, 3, 1, 2, 3, 1);
    EXPECT_EQ(DatumTable.size(), 2u);
    EXPECT_EQ(DatumTable[1].Id, TDatumId::ED50);
    // The shift of 1 stays 1, while the rotation of 1 and the scale of 1 become 1e-6.
    EXPECT_DOUBLE_EQ(DatumTable[1].U, 1);
    EXPECT_DOUBLE_EQ(DatumTable[1].Omega, 1e-6);
    EXPECT_DOUBLE_EQ(DatumTable[1].Scale, 1e-6);
    // Both rows are taken by now, so this call has to append one.
    AddToDatum(TDatumId::NTF, "b", "b", TEllipsoidId::CLARKE_1880, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(DatumTable.size(), 3u);
    EXPECT_EQ(DatumTable[2].Id, TDatumId::NTF);
}

// The minor axis is not stored but follows from the major axis a and the inverse flattening f as a
// - a / f. For Bessel that is 6377397.155 - 6377397.155 / 299.1528128 = 6356078.9628. The sphere
// gets two equal axes, and the undefined ellipsoid 0 for both.
TEST_F(CooTables, EllipsoidsDeriveTheirMinorAxis) {
    struct Case { TEllipsoidId id; double axisA, axisB; };
    const Case cases[] = {
        {TEllipsoidId::WGS_1984, 6378137, 6356752.314245179},
        {TEllipsoidId::BESSEL_1841, 6377397.155, 6356078.962818189},
        {TEllipsoidId::PopularVisualisationSphere, 6378137, 6378137},
        {TEllipsoidId::ELLIPSOID_UNDEFINED, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.id));
        const TEllipsoid e(c.id);
        EXPECT_EQ(e.EllipsoidId, c.id);
        EXPECT_DOUBLE_EQ(e.AxisA, c.axisA);
        // At this size neighbouring doubles are about 1e-9 apart, so 1e-8 leaves room for a few
        // rounding steps only.
        EXPECT_NEAR(e.AxisB, c.axisB, 1e-8);
    }
    // Constructing an ellipsoid from the blank id is quiet and gives zero axes. Asking for the
    // name of the same id shows a box, as the next test expects.
    const TEllipsoid none(TEllipsoidId::E_BLANK);
    EXPECT_EQ(none.EllipsoidId, TEllipsoidId::E_BLANK);
    EXPECT_EQ(none.AxisA, 0);
    EXPECT_EQ(none.AxisB, 0);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CooTables, EllipsoidNameOfAMissingRowIsReported) {
    EXPECT_EQ(TEllipsoid::GetEllipsoidName(TEllipsoidId::HAYFORD_1909), QStringLiteral("International_1924"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(TEllipsoid::GetEllipsoidName(TEllipsoidId::E_BLANK), QStringLiteral("Ellipsoid undefined"));
    // ASSERT guards the index 0 in the next line against an empty list.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("Ellipsoid.GetEllipsoidName (none ellipsoid)"));
}

// The values go into the second row, whose id stays as it was, so that a TEllipsoid made from that
// id afterwards finds them and derives its minor axis from them.
TEST_F(CooTables, UserDefinedEllipsoidTakesNameAndValuesAndKeepsItsId) {
    UpdateUserDefinedEllipsoid("Bessel 1841", 6377397.155, 299.1528128);
    const TEllipsoidItem& row = EllipsoidTable[1];
    EXPECT_EQ(row.Id, TEllipsoidId::ELLIPSOID_SELF_DEFINED);
    EXPECT_EQ(row.Name, QStringLiteral("Bessel 1841"));
    EXPECT_NEAR(TEllipsoid(TEllipsoidId::ELLIPSOID_SELF_DEFINED).AxisB, 6356078.962818189, 1e-8);
}

TEST_F(CooTables, GridKeysFormFromGroupAndIndex) {
    AddToGrid(TGridId::UTM_GRID, -31, "n", "", "", TDatumId::WGS84, TEllipsoidId::WGS_1984, 0,
              TProjectionId::TRANSVERSE_MERCATOR, 0, 0, 1, 0, 0, 0, "", 0, 0, 0);
    // The full table already has rows with the keys -2031 and 60000, so the new ones are read from
    // the end and not looked up by key.
    EXPECT_EQ(GridTable.back().Key, -2031);
    EXPECT_EQ(GridTable.back().Zone, -31);
    AddToGrid(TGridId::USER_DEFINED_GRID, 0, "n", "", "", TDatumId::WGS84, TEllipsoidId::WGS_1984, 0,
              TProjectionId::NONE_PROJECTION, 0, 0, 1, 0, 0, 0, "", 0, 0, 0);
    EXPECT_EQ(GridTable.back().Key, 60000);

    // The way back from key to group cuts toward zero and keeps the sign: -2031 gives -2, not -3,
    // and 999 gives 0.
    struct Case { int32_t key, id; };
    for (const Case& c : {Case{-2031, -2}, Case{1000, 1}, Case{999, 0}, Case{60000, 60}})
        EXPECT_EQ(GridZoneToGridId(c.key), c.id) << c.key;
}

TEST_F(CooTables, GridTableStartsUndefinedAndEndsWithTheUserDefinedRows) {
    EXPECT_EQ(GridTable.front().Key, 1000);
    // size_t has no negative values, so n - 4 would wrap round to a huge index in a shorter table.
    ASSERT_GE(GridTable.size(), 4u);
    const size_t n = GridTable.size();
    EXPECT_EQ(GridTable[n - 4].Key, 55000);
    EXPECT_EQ(GridTable[n - 3].Key, 71000);
    EXPECT_EQ(GridTable[n - 2].Key, 73000);
    EXPECT_EQ(GridTable[n - 1].Key, 60000);
    for (const auto& row : GridTable)
        EXPECT_NE(row.Id, TGridId::G_BLANK) << "free row left in the table";
    int utm = 0;
    for (const auto& row : GridTable)
        utm += row.Id == TGridId::UTM_GRID;
    // Sixty zones for each of the two hemispheres.
    EXPECT_EQ(utm, 120);
}

// Zone n has the central meridian 6n - 183, reaching 3 degrees to either side: zone 33 gives 15,
// from 12 to 18. The code is 32600 + n in the north and 32700 + n in the south, where the false
// northing of 10000000 keeps coordinates positive. Zones 1 and 60 test both ends.
TEST_F(CooTables, UtmRowsAreGeneratedForBothHemispheres) {
    struct Case { int32_t key; double centralMeridian, falseNorthing; int32_t epsg; const char* nameExt; const char* location; };
    const Case cases[] = {
        {2001, -177, 0, 32601, "Zone 1 North", "180° - 174° west, north of equator"},
        {2060, 177, 0, 32660, "Zone 60 North", "174° - 180° east, north of equator"},
        {-2033, 15, 10000000, 32733, "Zone 33 South", "12° - 18°east, south of equator"},
        {-2001, -177, 10000000, 32701, "Zone 1 South", "180° - 174° west, south of equator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const TGridItem g = GetGrid(c.key);
        EXPECT_EQ(g.Key, c.key);
        EXPECT_EQ(g.Name, QStringLiteral("UTM / WGS 84"));
        EXPECT_EQ(g.NameExt, QString::fromUtf8(c.nameExt));
        EXPECT_EQ(g.Location, QString::fromUtf8(c.location));
        EXPECT_EQ(g.CentralMeridian, c.centralMeridian);
        EXPECT_EQ(g.Long0, c.centralMeridian);
        EXPECT_EQ(g.FalseEasting, 500000);
        EXPECT_EQ(g.FalseNorthing, c.falseNorthing);
        EXPECT_EQ(g.ScaleFactor, 0.9996);
        EXPECT_EQ(g.Epsg, c.epsg);
        EXPECT_EQ(g.ProjectionId, TProjectionId::TRANSVERSE_MERCATOR);
        EXPECT_EQ(g.DatumId, TDatumId::WGS84);
    }
    EXPECT_EQ(GetGrid(-2033).EpsgName, QStringLiteral("WGS 84 / UTM zone 33S"));
}

// An unknown key is answered with row 1000, so callers get usable "undefined" values and no box.
// Whoever must know whether a key exists has to compare the Key of the returned row.
TEST_F(CooTables, UnknownKeysBehaveAsNoCoordinateSystem) {
    const TGridItem g = GetGrid(123456);
    EXPECT_EQ(g.Key, 1000);
    EXPECT_EQ(g.ProjectionId, TProjectionId::NONE_PROJECTION);
    EXPECT_EQ(g.DatumId, TDatumId::DATUM_UNDEFINED);
    EXPECT_EQ(GetGridNameText(123456), s_GridUndefined + "  ");
    int32_t code = -1;
    EXPECT_FALSE(GetGridEpsgCode(123456, code));
    // On failure this look-up leaves the caller's value alone. The opposite one,
    // GetGridZoneFromEpsgCode, sets the key to 0.
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(IsNorthingFirstGrid(123456));
    EXPECT_EQ(GetGridDatumName(123456), s_MapDatumUndefined);
    EXPECT_EQ(GetGridEllipsoidName(123456), QStringLiteral("WGS_1984"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CooTables, EpsgCodesFindTheFirstRowInFillOrder) {
    int32_t key = -1;
    EXPECT_TRUE(GetGridZoneFromEpsgCode(32632, key));
    EXPECT_EQ(key, 2032);
    // Code 0 counts as a match with the first row that has no code, so a true result does not
    // prove that a real code was given.
    EXPECT_TRUE(GetGridZoneFromEpsgCode(0, key));   // row 1000 has no code
    EXPECT_EQ(key, 1000);
    EXPECT_FALSE(GetGridZoneFromEpsgCode(4326, key));
    EXPECT_EQ(key, 0);
    // Codes beyond 16 bits answer as themselves.
    EXPECT_TRUE(GetGridEpsgCode(71000, key));
    EXPECT_EQ(key, 54029);
    EXPECT_TRUE(GetGridEpsgCode(-2060, key));
    EXPECT_EQ(key, 32760);
}

// The zone is the whole part of (longitude + 180) / 6, plus 1: 8.5 gives 31 + 1 = 32. Longitude
// 180 would give 61 and is held at 60, and so is 185.9, which does not wrap round to zone 1.
// Latitude 0 counts as north.
TEST_F(CooTables, UtmZoneOfAPosition) {
    struct Case { double lat, lon; int32_t key; };
    const Case cases[] = {
        {47.0, 8.5, 2032}, {-33.9, 18.4, -2034}, {0.0, -180.0, 2001}, {10.0, 180.0, 2060},
        {10.0, -1.0, 2030}, {0.0, 0.0, 2031}, {-0.0001, 185.9, -2060},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUtmZone(c.lat, c.lon), c.key) << c.lat << ", " << c.lon;
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // A longitude that is not a number ends in zone 1 and shows one box, whereas the longitudes
    // beyond the range above were accepted without one.
    EXPECT_EQ(GetUtmZone(10, std::nan("")), 2001);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST_F(CooTables, UtmGridTestReadsTheEpsgCode) {
    QString ns;
    int32_t zone = 0, cm = 0;
    // Hemisphere and zone follow from the code: 32733 is in the southern range with 33 left over,
    // and 6 * 33 - 183 gives the meridian 15. Grids with codes outside the UTM ranges give false.
    EXPECT_TRUE(IsUtmGrid(-2033, ns, zone, cm));
    EXPECT_EQ(ns, QStringLiteral("S"));
    EXPECT_EQ(zone, 33);
    EXPECT_EQ(cm, 15);
    EXPECT_TRUE(IsUtmGrid(2001, ns, zone, cm));
    EXPECT_EQ(ns, QStringLiteral("N"));
    EXPECT_EQ(cm, -177);
    EXPECT_FALSE(IsUtmGrid(14001, ns, zone, cm));   // EPSG 21781
    EXPECT_FALSE(IsUtmGrid(1000, ns, zone, cm));

    TKmd doc;
    doc.ScaleCs->LoadFromParameterString("\ti-2033");
    SetCurrentKmd(&doc);
    // The form without a key takes the grid of the current document, here -2033 as loaded from the
    // parameter string.
    EXPECT_TRUE(IsUtmGrid(ns, zone, cm));
    EXPECT_EQ(zone, 33);
}

TEST_F(CooTables, NorthingFirstGridsAndAzimuth) {
    EXPECT_TRUE(IsNorthingFirstGrid(13002));    // SWEREF 99 TM, EPSG 3006
    EXPECT_FALSE(IsNorthingFirstGrid(2032));
    // Axis order and azimuth are separate properties: this row has the azimuth 90 and is still not
    // northing first.
    EXPECT_FALSE(IsNorthingFirstGrid(13001));   // RT90 row, code 6124
    EXPECT_EQ(GetGridAzimuth(13001), 90);
    EXPECT_EQ(GetGridAzimuth(2032), 0);
    EXPECT_FALSE(IsSphericalMercatorGrid(2032));
}

TEST_F(CooTables, NameTextsAndTheGridsDatumAndEllipsoid) {
    // Name and extension are joined by two blanks, which remain when the extension is empty, as
    // for 60000 below.
    EXPECT_EQ(GetGridNameText(2032), QStringLiteral("UTM / WGS 84  Zone 32 North"));
    EXPECT_EQ(GetGridNameText(60000), QStringLiteral("User Defined Grid  "));
    EXPECT_EQ(GetGridDatumName(14001), QStringLiteral("CH 1903"));
    QString name;
    double axis = 0, flattening = 0;
    GetGridEllipsoid(14001, name, axis, flattening);
    EXPECT_EQ(name, QStringLiteral("Bessel_1841"));
    EXPECT_EQ(axis, 6377397.155);
    // The flattening comes back as its inverse, about 299, not as the small ratio.
    EXPECT_EQ(flattening, 299.1528128);
}

TEST_F(CooTables, UserDefinedRowIsRefilledFromTheCurrentDocument) {
    TKmd doc;
    // A reference into the document, so the strings changed further down are seen by the next
    // UpdateGrid without setting the document again.
    TScaleAndCooSystem& current = *doc.ScaleCs;
    current.LoadFromParameterString("\ti60000");
    // The name comes first, then fields divided by tabs, each led by a letter: d is the datum, e
    // the projection, c the central meridian, m the false easting, f the scale factor, l the
    // location and g the EPSG code.
    current.UserDefinedCoordinateSystemPs =
        "Mine\td38\te5\tc9\to9\ta0\tm500000\tn0\tf0.9996\tlSomewhere\tg12345";
    SetCurrentKmd(&doc);
    UpdateGrid(60000);
    const TGridItem g = GetGrid(60000);
    EXPECT_EQ(g.DatumId, TDatumId::ETRS89);
    EXPECT_EQ(g.ProjectionId, TProjectionId::TRANSVERSE_MERCATOR);
    // The string names no ellipsoid; the row gets the one that belongs to its datum.
    EXPECT_EQ(g.EllipsoidId, TEllipsoidId::GRs_1980);
    EXPECT_EQ(g.CentralMeridian, 9);
    EXPECT_EQ(g.FalseEasting, 500000);
    EXPECT_EQ(g.ScaleFactor, 0.9996);
    EXPECT_EQ(g.StandardPar1, 0);
    EXPECT_EQ(g.Epsg, 12345);
    EXPECT_EQ(GetGridNameText(60000), QStringLiteral("User Defined Grid  (Somewhere)"));

    // Without a scale factor in the string the row gets 0, as stored.
    current.UserDefinedCoordinateSystemPs = "Mine\td3";
    UpdateGrid(60000);
    // A refill starts afresh: the 0.9996 of the string before does not survive, and a field left
    // out counts as 0.
    EXPECT_EQ(GetGrid(60000).ScaleFactor, 0);
    EXPECT_EQ(GetGrid(60000).ProjectionId, TProjectionId::NONE_PROJECTION);

    // The Lambert row keeps its datum and projection.
    current.LoadFromParameterString("\ti55000");
    current.UserDefinedCoordinateSystemPs = "Mine\td38\te5\ts45\tp47";
    UpdateGrid(55000);
    // The string asks for datum 38 and projection 5, but this row takes over only values such as
    // the second parallel, given by p.
    EXPECT_EQ(GetGrid(55000).ProjectionId, TProjectionId::LAMBERT_CONFORMAL_CONIC);
    EXPECT_EQ(GetGrid(55000).DatumId, TDatumId::WGS84);
    EXPECT_EQ(GetGrid(55000).StandardPar2, 47);
}

TEST_F(CooTables, DegreesAndDecimalMinutes) {
    // The expected text uses the separator of the running locale, so the test does not depend on
    // the machine's language settings.
    const QString sep = QLocale().decimalPoint();
    EXPECT_EQ(DegToDegMinText(46.5, 1), QString::fromUtf8("46° 30") + sep + "0'");
    // The second argument is the number of decimals for the minutes. Degrees are cut toward zero
    // and the rest is multiplied by 60, so -7.25 gives -7 and -0.25 * 60 = -15, with the sign on
    // both parts.
    EXPECT_EQ(DegToDegMinText(-7.25, 0), QString::fromUtf8("-7° -15'"));
    EXPECT_EQ(DegToDegMinText(8.0, 2), QString::fromUtf8("8° 0") + sep + "00'");
}

TEST_F(CooTables, LookUpsFillTheTablesWhenStartUpHasNot) {
    GridTable.clear();
    EllipsoidTable.clear();
    DatumTable.clear();
    // A single grid look-up on empty tables has to fill all three, not just the grids, and must do
    // so without showing a box.
    EXPECT_EQ(GetGrid(2032).Epsg, 32632);
    EXPECT_EQ(EllipsoidTable.size(), 16u);
    EXPECT_EQ(DatumTable.size(), 84u);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}
