/*
 * Tests the model behind the coordinate system chooser: the GPS reference points, the default grid
 * key, the lists on offer, the search by EPSG code, the user-defined parameters and the import of
 * projection files. The functions under test work on shared state such as the current map's
 * settings, the reference points and the grid tables, so the fixtures save that state before a
 * test and put it back after it. ChooserModel builds on GpsReferencePoints, which guards just the
 * two points. Errors are checked through the message boxes that the test support records, which is
 * why the boxes are emptied before a count matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"

namespace {

// Both reference points are static and outlive a test. Each test here starts from default points,
// whatever ran before, and the old values return in TearDown.
class GpsReferencePoints : public ::testing::Test {
protected:
    void SetUp() override {
        SavedWgs = CooSystem::GpsRefPtWgs;
        SavedLocal = CooSystem::GpsRefPtLocal;
        CooSystem::GpsRefPtWgs = TGpsPoint();
        CooSystem::GpsRefPtLocal = TGpsPoint();
    }
    void TearDown() override {
        CooSystem::GpsRefPtWgs = SavedWgs;
        CooSystem::GpsRefPtLocal = SavedLocal;
    }
    TGpsPoint SavedWgs, SavedLocal;
};

}

// Latitude and longitude are checked separately, so one call can take one value and refuse the
// other. The pair 0, 0 is the exception: it is ignored as a whole, although each 0 alone is in
// range.
TEST_F(GpsReferencePoints, EachValueIsKeptOnlyInItsRange) {
    struct Case { const char* what; double lat, lon, expectLat, expectLon; };
    // Applied in turn, each on the result of the one before.
    const Case steps[] = {
        {"both 0 changes nothing", 0, 0, 0, 0},
        {"latitude 0 with a longitude", 0, 8.5, 0, 8.5},
        {"a longitude out of range keeps the old one", 47, 200, 47, 8.5},
        {"a latitude out of range keeps the old one", 91, 9, 47, 9},
        {"both 0 again changes nothing", 0, 0, 47, 9},
        {"the bounds are inside", -90, -180, -90, -180},
        {"NaN is out of range", std::nan(""), std::nan(""), -90, -180},
    };
    // The point is not reset between rows, so their order matters. 47, 200 takes the latitude and
    // keeps the 8.5 of the row before; 91, 9 then keeps 47 and takes the 9.
    for (const Case& c : steps) {
        SCOPED_TRACE(c.what);
        CooSystem::SetGpsRefPtGlobal(c.lat, c.lon);
        // Exact comparison is right because accepted values are stored without arithmetic. It also
        // catches a stored NaN, which equals nothing, not even itself.
        EXPECT_EQ(CooSystem::GetGpsRefPtGlobalLat(), c.expectLat);
        EXPECT_EQ(CooSystem::GetGpsRefPtGlobalLong(), c.expectLon);
    }
    CooSystem::SetGpsRefPtLocal(0, 0);
    EXPECT_EQ(CooSystem::GetGpsRefPtLocalX(), 0);
    // The local point is in grid units, not degrees: values far beyond 180 and a negative Y are
    // kept as given.
    CooSystem::SetGpsRefPtLocal(576025.3, -5205649.3);
    EXPECT_EQ(CooSystem::GetGpsRefPtLocalX(), 576025.3);
    EXPECT_EQ(CooSystem::GetGpsRefPtLocalY(), -5205649.3);
}

// Before any conversion the chooser's default zone is that of 0°, 0°.
TEST_F(GpsReferencePoints, StartingPointGivesZone31North) {
    // The zone is the 6° strip counted from 180° W: (0 + 180) / 6 = 30, plus 1 gives 31, and the
    // key is 2000 + 31. Latitude 0 counts as north; southern zones have negative keys.
    EXPECT_EQ(CooSys::GetUtmZone(CooSystem::GetGpsRefPtGlobalLat(), CooSystem::GetGpsRefPtGlobalLong()), 2031);
}

#include <algorithm>
#include <map>
#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

namespace {

// The chooser's model reads the current settings and changes grid rows and
// the self-defined ellipsoid; all of it goes back afterwards.
class ChooserModel : public GpsReferencePoints {
protected:
    void SetUp() override {
        // gtest calls just the most derived SetUp. Without this call the reference points would be
        // neither saved nor set to their defaults.
        GpsReferencePoints::SetUp();
        CooSys::InitCooSysTables();
        SavedCs = CurrentScaleCs();
        SavedMapIsOpen = MapIsOpen;
        SavedPrjGrid = CooSystem::PrjGrid;
        ZelkTest::ResetBoxes();
    }
    void TearDown() override {
        CurrentScaleCs() = SavedCs;
        MapIsOpen = SavedMapIsOpen;
        CooSystem::PrjGrid = SavedPrjGrid;
        TScaleAndCooSystem::SavePStringTypeHook = SavedSaveHook;
        // No copy of the tables is kept, so building them anew is what undoes the rows a test has
        // changed.
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        // The base part goes last, in reverse order of SetUp. Left out, the reference points would
        // stay as the test set them.
        GpsReferencePoints::TearDown();
    }
    static QString Fixture(const char* name) {
        return ZelkTest::FixturesFolder() + QStringLiteral("/coords/") + QString::fromLatin1(name);
    }
    TScaleAndCooSystem SavedCs;
    bool SavedMapIsOpen = false;
    TGridItem SavedPrjGrid;
    // Read when the fixture object is constructed, which gtest does afresh for each test and
    // before SetUp, so it holds the hook from before the test body replaces it.
    TScaleAndCooSystem::TSavePStringType SavedSaveHook = TScaleAndCooSystem::SavePStringTypeHook;
};

// Gathers the texts of the boxes recorded since the last ResetBoxes, so that a test can filter
// them by a part of the text and count the matches.
QStringList BoxTexts() {
    QStringList texts;
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes())
        texts << b.Request.Text;
    return texts;
}

}

// With a map open its own key wins, unless it is 1000, the undefined grid; then the reference
// point decides and the last key is ignored. Longitude 7.0 gives 187 / 6 = 31.2, so zone 32 and
// key 2032; -75.5 gives 104.5 / 6 = 17.4, so zone 18, and the southern latitude makes it -2018.
// Without a map, neither the map's key nor the point counts.
TEST_F(ChooserModel, DefaultKeyFromTheMapOrTheReferencePoint) {
    struct Case { const char* what; bool mapOpen; int32_t mapKey, last; double lon, lat; int32_t expect; };
    const Case cases[] = {
        {"nothing converted yet", true, 1000, 5001, 0, 0, 2031},
        {"the open map's key", true, 2032, 1000, 8.5, 47.0, 2032},
        {"inside the Swiss box", true, 1000, 1000, 8.5, 47.0, 14001},
        {"longitude 7.0 is outside the box", true, 1000, 1000, 7.0, 47.0, 2032},
        {"latitude 47.5 is outside the box", true, 1000, 1000, 8.5, 47.5, 2032},
        {"southern hemisphere", true, 1000, 1000, -75.5, -33.2, -2018},
        {"no map: the last key stays", false, 2032, 5001, 8.5, 47.0, 5001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapIsOpen = c.mapOpen;
        CurrentScaleCs().GridZone = c.mapKey;
        // Longitude comes first in the point. It is assigned directly because SetGpsRefPtGlobal
        // ignores 0, 0, which the first row needs.
        CooSystem::GpsRefPtWgs = TGpsPoint{c.lon, c.lat, 0};
        EXPECT_EQ(CooSystem::DefaultGridZone(c.last), c.expect);
    }
}

TEST_F(ChooserModel, ListsInTableOrder) {
    // A zone's key selects the grid it belongs to: -2018 is UTM zone 18 South, and the entry
    // marked is "UTM / WGS 84". The zone itself is marked in the list from LoadZones.
    const CooSystem::TChoiceList grids = CooSystem::LoadGrids(-2018);
    ASSERT_FALSE(grids.Items.empty());
    EXPECT_EQ(grids.Items[0].Text, s_GridUndefined);
    EXPECT_EQ(grids.Items[0].Object, 1000);
    // Selected is signed. Without this check a negative value would turn into a huge index in the
    // cast below.
    ASSERT_GE(grids.Selected, 0);
    EXPECT_EQ(grids.Items[size_t(grids.Selected)].Text, QStringLiteral("UTM / WGS 84"));
    QStringList names;
    for (const CooSystem::TListItem& i : grids.Items)
        names << i.Text;
    // removeDuplicates returns how many entries it took out, so 0 proves that each grid name is
    // listed once, however many zones the grid has.
    EXPECT_EQ(names.removeDuplicates(), 0);

    bool visible = false;
    CooSystem::TChoiceList zones = CooSystem::LoadZones(-2018, visible);
    EXPECT_TRUE(visible);
    // 60 zones, each once for the north and once for the south.
    EXPECT_EQ(zones.Items.size(), 120u);
    EXPECT_EQ(zones.Items[size_t(zones.Selected)].Object, -2018);
    EXPECT_EQ(zones.Items[size_t(zones.Selected)].Text, QStringLiteral("Zone 18 South"));
    // The undefined grid has no zones: the list is to be hidden, yet it still holds one entry, so
    // index 0 stays valid.
    zones = CooSystem::LoadZones(1000, visible);
    EXPECT_FALSE(visible);
    EXPECT_EQ(zones.Selected, 0);
    EXPECT_EQ(zones.Items.size(), 1u);

    const std::vector<CooSystem::TListItem> datums = CooSystem::DatumList();
    // Blank rows of the table are left out, and so are three more: the self-defined, the undefined
    // and the WGS84 datum, which the loop below looks for by id.
    EXPECT_EQ(datums.size(), DatumTable.size() - 3 - size_t(std::count_if(DatumTable.begin(), DatumTable.end(),
                                                                      [](const TDatumItem& d) { return d.Id == TDatumId::D_BLANK; })));
    for (const CooSystem::TListItem& d : datums)
        EXPECT_TRUE(d.Object != int32_t(TDatumId::DATUM_SELFDEFINED) && d.Object != int32_t(TDatumId::DATUM_UNDEFINED)
                    && d.Object != int32_t(TDatumId::WGS84))
            << d.Text.toStdString();
    EXPECT_TRUE(std::is_sorted(datums.begin(), datums.end(), [](const auto& a, const auto& b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    }));
    const std::vector<CooSystem::TListItem> projections = CooSystem::ProjectionList();
    // Asserted rather than expected, since front() and back() below are undefined on an empty
    // list.
    ASSERT_EQ(projections.size(), 10u);
    EXPECT_EQ(projections.front().Text, QStringLiteral("CH1903_LV03"));
    EXPECT_EQ(projections.front().Object, 4);
    EXPECT_EQ(projections.back().Text, QStringLiteral("Transverse Mercator"));
}

TEST_F(ChooserModel, EpsgSearchTakesTheLastRowOfACode) {
    using CooSystem::TEpsgSearch;
    int32_t key = 0;
    // Blanks around the number are accepted.
    EXPECT_EQ(CooSystem::FindGridZoneByEpsgText(QStringLiteral(" 21781 "), key), TEpsgSearch::Found);
    EXPECT_EQ(key, 14001);
    // A code that two rows carry: the first-match look-up and the chooser differ.
    std::map<int32_t, std::vector<int32_t>> rowsByCode;
    // Keys are collected in table order, so front() is the first row with a code and back() the
    // last. The repeated code is looked up in the table instead of being written here, so the test
    // does not depend on a particular one.
    for (const TGridItem& row : GridTable)
        if (row.Id != TGridId::G_BLANK && row.Epsg > 0)
            rowsByCode[row.Epsg].push_back(row.Key);
    const auto repeated = std::find_if(rowsByCode.begin(), rowsByCode.end(), [](const auto& e) { return e.second.size() > 1; });
    ASSERT_NE(repeated, rowsByCode.end());
    EXPECT_EQ(CooSystem::FindGridZoneByEpsgText(QString::number(repeated->first), key), TEpsgSearch::Found);
    EXPECT_EQ(key, repeated->second.back());
    int32_t first = 0;
    ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(repeated->first, first));
    EXPECT_EQ(first, repeated->second.front());

    // A marker value: neither an invalid text nor an unknown code may write to the key, so 77 must
    // survive both loops.
    key = 77;
    for (const char* bad : {"", "21781x", "2.5", "abc"})
        EXPECT_EQ(CooSystem::FindGridZoneByEpsgText(QString::fromLatin1(bad), key), TEpsgSearch::Invalid) << bad;
    // 0 and negative numbers are readable, hence NotFound and not Invalid. Rows without a code
    // hold 0 in Epsg, as row 17008 does, and searching for 0 must not find them.
    for (const char* unknown : {"1", "0", "-5"})
        EXPECT_EQ(CooSystem::FindGridZoneByEpsgText(QString::fromLatin1(unknown), key), TEpsgSearch::NotFound) << unknown;
    EXPECT_EQ(key, 77);

    EXPECT_EQ(CooSystem::EpsgPageAddress(QStringLiteral("21781")), QStringLiteral("https://epsg.io/21781"));
    EXPECT_TRUE(CooSystem::EpsgPageAddress(QStringLiteral("0")).isEmpty());
    EXPECT_TRUE(CooSystem::EpsgPageAddress(QString()).isEmpty());
}

namespace {
QString SavedUserDefined;
int SavedUserDefinedType = 0;
// Stands in for the real save and keeps what it was given. The owner must stay untouched here,
// because the test passes a pointer that is not a real TKmd.
void RecordSave(TKmd*, const QString& ps, int type) {
    SavedUserDefined = ps;
    SavedUserDefinedType = type;
}
}

// The string is written field by field in its order with its decimals; read
// back and saved again it stays the same.
TEST_F(ChooserModel, UserDefinedParametersFieldByField) {
    TScaleAndCooSystem& cs = CurrentScaleCs();
    cs.UserDefinedCoordinateSystemPs.clear();
    cs.GridZone = 60000;
    cs.o = reinterpret_cast<TKmd*>(&cs);   // any owner: the recording hook takes the string
    TScaleAndCooSystem::SavePStringTypeHook = &RecordSave;
    CooSystem::TUserDefinedParameters p;
    // A decimal comma and a decimal point are both read: this and the next value are each written
    // as 9.50000000. The empty latitude of origin is written as 0.00000000.
    p.CentralMeridian = QStringLiteral("9,5");
    p.LongitudeOfOrigin = QStringLiteral("9.5");
    p.LatitudeOfOrigin = QString();
    p.StandardParallel1 = QStringLiteral("49");
    p.StandardParallel2 = QStringLiteral("44.123456789");
    p.Location = QStringLiteral("Somewhere");
    p.Epsg = QStringLiteral("12345");
    p.FalseEasting = QStringLiteral("700000");
    p.FalseNorthing = QStringLiteral("6600000.556");
    p.ScaleFactor = QStringLiteral("0.9996");
    p.Azimuth = QStringLiteral("12.5");
    p.DatumId = int32_t(TDatumId::ETRS89);
    p.ProjectionId = int32_t(TProjectionId::LAMBERT_CONFORMAL_CONIC);
    CooSystem::SaveUserDefinedParameters(60000, p);
    // Each field is a tab, one letter and its value. The decimals depend on the field: eight for
    // angles such as 44.123456789, which becomes 44.12345679, but two for the azimuth and the
    // false easting and northing, and six for the scale factor. The ellipsoid's name and figures
    // appear although p sets none of them.
    const QString expected = QStringLiteral(
        "\td38\te3\tc9.50000000\to9.50000000\ta0.00000000\ts49.00000000\tp44.12345679\tlSomewhere\tg12345"
        "\tiGRS_1980\tx6378137.0000\tt298.25722210\tr12\tm700000.00\tn6600000.56\tf0.999600\tz12.50");
    EXPECT_EQ(cs.UserDefinedCoordinateSystemPs, expected);
    EXPECT_EQ(SavedUserDefined, expected);
    EXPECT_EQ(SavedUserDefinedType, 1053);
    const TGridItem row = CooSys::GetGrid(60000);
    EXPECT_EQ(row.DatumId, TDatumId::ETRS89);
    EXPECT_EQ(row.ProjectionId, TProjectionId::LAMBERT_CONFORMAL_CONIC);
    // Saving also updates the grid row, and the row holds the value as rounded in the string, not
    // the 44.123456789 that was entered.
    EXPECT_EQ(row.StandardPar2, 44.12345679);
    EXPECT_EQ(row.Epsg, 12345);

    const CooSystem::TUserDefinedParameters back = CooSystem::LoadUserDefinedParameters();
    EXPECT_EQ(back.CentralMeridian, QStringLiteral("9.50000000"));
    EXPECT_EQ(back.Azimuth, QStringLiteral("12.50"));
    EXPECT_EQ(back.ScaleFactor, QStringLiteral("0.999600"));
    EXPECT_EQ(back.DatumId, 38);
    CooSystem::SaveUserDefinedParameters(60000, back);
    EXPECT_EQ(cs.UserDefinedCoordinateSystemPs, expected);

    // The conic grid keeps no datum and projection of its own in the string.
    cs.UserDefinedCoordinateSystemPs.clear();
    CooSystem::SaveUserDefinedParameters(55000, back);
    EXPECT_FALSE(HasField(cs.UserDefinedCoordinateSystemPs, QLatin1Char('d')));
    EXPECT_FALSE(HasField(cs.UserDefinedCoordinateSystemPs, QLatin1Char('e')));
    // A box that is no number changes nothing.
    const QString before = cs.UserDefinedCoordinateSystemPs;
    CooSystem::TUserDefinedParameters bad = back;
    bad.Azimuth = QStringLiteral("north");
    EXPECT_THROW(CooSystem::SaveUserDefinedParameters(55000, bad), EConvertError);
    EXPECT_EQ(cs.UserDefinedCoordinateSystemPs, before);
    // The made-up owner must not stay in the shared settings, where later code could take it for a
    // real TKmd.
    cs.o = nullptr;
}

TEST_F(ChooserModel, ProjectionFiles) {
    struct Case {
        const char* file;
        const char* cm; const char* long0; const char* lat0; const char* sp1; const char* sp2;
        const char* fe; const char* fn; const char* k; const char* az;
        const char* ellipsoid; bool warning; bool ellipsoidError;
    };
    const Case cases[] = {
        {"lambert93.prj", "3.00000000", "3.00000000", "46.50000000", "49.00000000", "44.00000000",
         "700000.00", "6600000.00", "0.000000", "0.00", "\"GRS_1980\"", false, false},
        // After a conic the Transverse Mercator file leaves the parallels at 0.
        {"utm32n.prj", "9.00000000", "9.00000000", "0.00000000", "0.00000000", "0.00000000",
         "500000.00", "0.00", "0.999600", "0.00", "\"WGS_1984\"", false, false},
        {"lv03.prj", "0.00000000", "7.43958333", "46.95240556", "0.00000000", "0.00000000",
         "600000.00", "200000.00", "1.000000", "90.00", "\"Bessel_1841\"", false, false},
        {"wgs84.prj", "0.00000000", "0.00000000", "0.00000000", "0.00000000", "0.00000000",
         "0.00", "0.00", "0.000000", "0.00", "\"WGS_1984\"", true, false},
        // The spheroid's authority ends its brackets early: reported, the parameters still read.
        {"utm32n-ogc.prj", "9.00000000", "9.00000000", "0.00000000", "0.00000000", "0.00000000",
         "500000.00", "0.00", "0.999600", "0.00", "\"WGS_1984\"", false, true},
    };
    // PrjGrid is not reset between files, so leftovers would show. After lv03.prj with 600000 and
    // 200000, wgs84.prj must give 0.00 for both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ZelkTest::ResetBoxes();
        ASSERT_TRUE(CooSystem::LoadPrj2Zelk(Fixture(c.file)));
        CooSystem::TUserDefinedParameters p;
        // The import fills the numbers and sets the EPSG code to 0, but must leave the location
        // the user has typed.
        p.Location = QStringLiteral("kept");
        CooSystem::PrjGridToParameters(p);
        EXPECT_EQ(p.CentralMeridian, QString::fromLatin1(c.cm));
        EXPECT_EQ(p.LongitudeOfOrigin, QString::fromLatin1(c.long0));
        EXPECT_EQ(p.LatitudeOfOrigin, QString::fromLatin1(c.lat0));
        EXPECT_EQ(p.StandardParallel1, QString::fromLatin1(c.sp1));
        EXPECT_EQ(p.StandardParallel2, QString::fromLatin1(c.sp2));
        EXPECT_EQ(p.FalseEasting, QString::fromLatin1(c.fe));
        EXPECT_EQ(p.FalseNorthing, QString::fromLatin1(c.fn));
        EXPECT_EQ(p.ScaleFactor, QString::fromLatin1(c.k));
        EXPECT_EQ(p.Azimuth, QString::fromLatin1(c.az));
        EXPECT_EQ(p.Epsg, QStringLiteral("0"));
        EXPECT_EQ(p.Location, QStringLiteral("kept"));
        // Loading a file also changes the ellipsoid of the user-defined grid, key 60000. The name
        // keeps its double quotes, so a comparison without them would fail.
        EXPECT_EQ(CooSys::GetGridEllipsoidName(60000), QString::fromLatin1(c.ellipsoid));
        const QStringList boxes = BoxTexts();
        EXPECT_EQ(boxes.filter(QStringLiteral("does not contain any projection")).size(), c.warning ? 1 : 0);
        EXPECT_EQ(boxes.filter(QStringLiteral("CooSystemDlg.LoadPrj2Zelk.PrjEllipsoid2PrjGrid")).size(),
                  c.ellipsoidError ? 1 : 0);
        // The two filters above count just the expected boxes; the total makes sure that no other
        // one was shown.
        EXPECT_EQ(boxes.size(), (c.warning ? 1 : 0) + (c.ellipsoidError ? 1 : 0)) << boxes.join('|').toStdString();
    }
}

TEST_F(ChooserModel, ProjectionFileTexts) {
    struct Case { const char* what; QByteArray bytes; const char* cm; const char* fe; const char* report; };
    // A value that cannot be read is reported and counts as 0, and reading goes on: "east" gives
    // 0.00000000 and one box, while the 12 after it still arrives as 12.00. A parameter whose
    // bracket never closes is dropped without a box.
    const Case cases[] = {
        {"the example, mixed case, UTF-8 mark",
         QByteArray("\xEF\xBB\xBF") + "PROJCS[\"x\",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                                       "PARAMETER[\"Central_Meridian\",9.0],PARAMETER[\"Scale_Factor\",0.9996],"
                                       "PARAMETER[\"Latitude_Of_Origin\",0.0]]",
         "9.00000000", "500000.00", nullptr},
        {"UTF-16 with its mark", QByteArray(), "-3.50000000", "0.00", nullptr},
        {"a number that cannot be read", "PROJCS[PARAMETER[\"central_meridian\",east],PARAMETER[\"FALSE_EASTING\",12]]",
         "0.00000000", "12.00", "CooSystemDlg.LoadPrj2Zelk.PrjParameter2PrjGrid"},
        {"ends with the word parameter", "PROJCS[PARAMETER[\"False_Easting\",1.5]] parameter", "0.00000000", "1.50",
         nullptr},
        {"a parameter without brackets closing", "PROJCS PARAMETER[\"False_Easting\",2", "0.00000000", "0.00",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        QByteArray bytes = c.bytes;
        // Empty bytes mark the UTF-16 row, whose content is built here.
        if (bytes.isEmpty()) {
            const QString text = QStringLiteral("PROJCS[\"y\",\r\nPARAMETER[\"Central_Meridian\",-3.5]]");
            // The mark FF FE announces little-endian text, and utf16() gives the units in the
            // machine's own byte order. The length is passed explicitly, two bytes per unit,
            // because the zero bytes in such text would otherwise end it early.
            bytes = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        // Loading succeeds even when a parameter was reported; the box is the only sign of it.
        ASSERT_TRUE(CooSystem::LoadPrjBytes(bytes));
        CooSystem::TUserDefinedParameters p;
        CooSystem::PrjGridToParameters(p);
        EXPECT_EQ(p.CentralMeridian, QString::fromLatin1(c.cm));
        EXPECT_EQ(p.FalseEasting, QString::fromLatin1(c.fe));
        const QStringList boxes = BoxTexts();
        if (c.report)
            EXPECT_EQ(boxes.filter(QString::fromLatin1(c.report)).size(), 1) << boxes.join('|').toStdString();
        else
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    }
    ZelkTest::ResetBoxes();
    // A missing file is a real failure: the result is false, and one box reports it.
    EXPECT_FALSE(CooSystem::LoadPrj2Zelk(Fixture("missing.prj")));
    EXPECT_EQ(BoxTexts().filter(QStringLiteral("CooSystemDlg.LoadPrj2Zelk")).size(), 1);
}

// The systems whose codes once named another system (a geographic one, a
// withdrawn one, or none) are found by their own codes; the old codes find none.
TEST(EpsgSearch, RecodedSystemsAreFoundByTheirOwnCodes) {
    // This test has no fixture, so it must build the tables itself. It only reads them and has
    // nothing to put back.
    CooSys::InitCooSysTables();
    struct Case { const char* code; int32_t key; };
    const Case found[] = {
        // Monte Mario zones 1 and 2 have two rows each (Rome 1940's shift and
        // the seven-parameter one); the search takes the last.
        {"3021", 13001}, {"3835", 46002}, {"3003", 16013}, {"3004", 16014}, {"9141", 67000},
        {"27200", 24000}, {"2205", 50050}, {"4457", 66098},
    };
    for (const Case& c : found) {
        SCOPED_TRACE(c.code);
        int32_t key = 0;
        ASSERT_EQ(CooSystem::FindGridZoneByEpsgText(QString::fromLatin1(c.code), key), CooSystem::TEpsgSearch::Found);
        EXPECT_EQ(key, c.key);
    }
    // The Turkish conic has no EPSG system at all.
    for (const char* old : {"6124", "4178", "4685", "4686", "7392", "4272", "26979", "3454", "7006"}) {
        SCOPED_TRACE(old);
        int32_t key = 1;
        EXPECT_EQ(CooSystem::FindGridZoneByEpsgText(QString::fromLatin1(old), key), CooSystem::TEpsgSearch::NotFound);
    }
    EXPECT_EQ(CooSys::GetGrid(17008).Epsg, 0);
    // The first rows of codes 3003 and 3004. They show that the search above really had two rows
    // to choose from when it returned 16013 and 16014.
    EXPECT_EQ(CooSys::GetGrid(16001).Epsg, 3003);
    EXPECT_EQ(CooSys::GetGrid(16002).Epsg, 3004);
}
