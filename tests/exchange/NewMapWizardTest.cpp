// NewMapWizardTest.cpp — the wizard's rules without a window: the position
// and extent read from the web map's address, the georeference of page 2,
// the extent corners against PROJ's cs2cs, and the template list.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "coords/CooSys.h"
#include "coords/MagneticDeclination.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/KmdFile.h"
#include "exchange/NewMapWizard.h"
#include "exchange/ShapeFixture.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

namespace {

using namespace NewMapWizard;

// Works on the current map that the base fixture sets up: the wizard's functions write the grid
// zone into Kmd->ScaleCs, so the tests check the map as well as the returned result. Input and
// Position outlive a single call, and an option set halfway through a test holds for the calls
// after it.
class NewMapWizardModel : public ShapeTest::TShapeFixture {
protected:
    void SetUp() override
    {
        ShapeTest::TShapeFixture::SetUp();
        // The flag is global to the program. It is saved before it is changed and put back in
        // TearDown, so tests that run later see the value they expect.
        SavedDown = MagneticDeclination::WebServiceIsDown;
        // No request: the angle is the grid convergence alone.
        MagneticDeclination::WebServiceIsDown = true;
        Input.BrowserWidth = 849;
        // The hidden strip is added here so that 508 pixels of map stay visible, the height the
        // extent test reckons with.
        Input.BrowserHeight = 508 + HiddenBrowserTop;
        Input.AskDeclination = false;
    }
    void TearDown() override
    {
        MagneticDeclination::WebServiceIsDown = SavedDown;
        ShapeTest::TShapeFixture::TearDown();
    }
    // Both sizes are differences of whole metres, so comparisons with a computed length need a
    // tolerance or rounding.
    static qint64 Width(const TPositionResult& r) { return r.MaximumEasting - r.MinimumEasting; }
    static qint64 Height(const TPositionResult& r) { return r.MaximumNorthing - r.MinimumNorthing; }

    TPositionInput Input;
    TPosition Position;
    bool SavedDown = false;
};

TEST_F(NewMapWizardModel, TheAddressGivesCentreZoomAndAUtmZone) {
    // The fragment holds zoom, latitude and longitude in that order. Longitude 7.45 lies in UTM
    // zone 32 (6° to 12°), which the map stores as 2032.
    const TPositionResult r = UpdatePositionFromUrl("https://site/#map=15/46.95/7.45&layers=H", Position, Input);
    EXPECT_DOUBLE_EQ(Position.WgsLatitude, 46.95);
    EXPECT_DOUBLE_EQ(Position.WgsLongitude, 7.45);
    EXPECT_EQ(Position.ZoomLevel, 15);
    EXPECT_EQ(Kmd->ScaleCs->GridZone, 2032);
    EXPECT_EQ(r.CoordinateSystemText, s_CoordinateSystem + ": " + CooSys::GetGridNameText(2032));
    ASSERT_TRUE(r.HasExtent);
    // 849 × 508 pixels at cos(46.95°) × 156543.03 / 2^15 metres each.
    const double m = std::cos(46.95 * M_PI / 180) * 156543.03 / 32768;
    // One pixel is about 3.26 m here, which makes the window about 2769 m wide and 1657 m high.
    EXPECT_EQ(Width(r), qint64(std::nearbyint(849 * m)));
    EXPECT_NEAR(double(Height(r)), 508 * m, 1.0);
    // The site may add parameters: the same position without them.
    TPosition again;
    // A fresh position is used, so equal corners cannot come from values left by the first call.
    const TPositionResult plain = UpdatePositionFromUrl("https://site/#map=15/46.95/7.45", again, Input);
    EXPECT_EQ(plain.MinimumEasting, r.MinimumEasting);
    EXPECT_EQ(plain.MaximumNorthing, r.MaximumNorthing);
    // A position in another zone follows the map, unless the grid is fixed.
    UpdatePositionFromUrl("https://site/#map=15/46.95/1.5", Position, Input);
    // Longitude 1.5 belongs to zone 31 (0° to 6°), so the stored zone moves from 2032 to 2031.
    EXPECT_EQ(Kmd->ScaleCs->GridZone, 2031);
    // With this flag set, the address for 7.45 would call for zone 32, yet the map must stay on
    // 2031.
    Input.UserChangedCoordinateSystem = true;
    UpdatePositionFromUrl("https://site/#map=15/46.95/7.45", Position, Input);
    EXPECT_EQ(Kmd->ScaleCs->GridZone, 2031);
}

TEST_F(NewMapWizardModel, AddressesWithoutAPositionChangeOnlyTheText) {
    // One address has no map part, one lacks the longitude, and one has the right number of
    // separators but no numbers in its fields.
    for (const char* url : {"https://site/search?query=Bern", "https://site/#map=15/46.95", "https://site/#map=x/a/b/c"}) {
        SCOPED_TRACE(url);
        // The preset zoom of 3 shows whether a rejected address still wrote to the caller's
        // position.
        TPosition p{1, 2, 3};
        const TPositionResult r = UpdatePositionFromUrl(url, p, Input);
        EXPECT_FALSE(r.HasExtent);
        EXPECT_EQ(r.CoordinateSystemText, s_CoordinateSystem + ":");
        EXPECT_EQ(p.ZoomLevel, 3);
        EXPECT_EQ(Kmd->ScaleCs->GridZone, 2032);
    }
    // A place off the earth gives no extent.
    TPosition p;
    // 1e300 is a well-formed number, so it is the size of the latitude that must rule it out, not
    // its spelling.
    EXPECT_FALSE(UpdatePositionFromUrl("https://site/#map=15/1e300/7", p, Input).HasExtent);
}

TEST_F(NewMapWizardModel, TheExtentFollowsLatitudeZoomRotationAndTheMapsRange) {
    const TPositionResult equator = UpdatePositionFromUrl("https://site/#map=14/0/9", Position, Input);
    const TPositionResult north = UpdatePositionFromUrl("https://site/#map=14/60/9", Position, Input);
    // A pixel's ground size shrinks with the cosine of the latitude, and cos 60° is 0.5. The 2 m
    // tolerance absorbs rounding to whole metres.
    EXPECT_NEAR(double(Width(north)), Width(equator) / 2.0, 2);
    // A tiny zoom: 90 % of 4,000 mm at 1:10000 both ways.
    const TPositionResult tiny = UpdatePositionFromUrl("https://site/#map=1/46.9/9", Position, Input);
    // 3,600 mm at 1:10000 is 36,000 m. The limit applies to each side on its own, so the result is
    // square although the window is not.
    EXPECT_EQ(Width(tiny), 36000);
    EXPECT_EQ(Height(tiny), 36000);
    const TPositionResult plain = UpdatePositionFromUrl("https://site/#map=15/46.9/9", Position, Input);
    // Only the rotation changes between the two calls, so the growth in width is due to it alone:
    // 1 / cos 10° is about 1.015.
    Input.Rotate = true;
    Input.AngleText = "10";
    const TPositionResult rotated = UpdatePositionFromUrl("https://site/#map=15/46.9/9", Position, Input);
    EXPECT_NEAR(double(Width(rotated)), Width(plain) / std::cos(10 * M_PI / 180), 2);
    // The angle box follows the declination at the centre, with one decimal.
    Input.AskDeclination = true;
    const TPositionResult angle = UpdatePositionFromUrl("https://site/#map=15/46.9/9", Position, Input);
    ASSERT_TRUE(angle.HasAngle);
    double g = 0;
    // The web service is marked as down in SetUp, so the expected angle is the convergence of zone
    // 32 at the same centre, with no magnetic part.
    ASSERT_TRUE(MagneticDeclination::GridConvergence(2032, 46.9, 9, g));
    EXPECT_EQ(angle.AngleText, FloatToFixedStr(g, 1));
}

TEST_F(NewMapWizardModel, Page2GeoreferencesToTheKilometreAndKeepsSpainOnUtm) {
    // The fields run minimum and maximum easting, minimum and maximum northing, scale, rotate,
    // angle.
    TGeoreferenceInput in{"612300", "614800", "5201100", "5203600", "10000", false, "0"};
    // The extent is valid here; the default position alone leads to the refusal.
    EXPECT_EQ(Georeference(*Kmd, TPosition{}, 11, in), TGeoreference::NoPosition);
    const TPosition p{46.95, 7.45, 15};
    TGeoreferenceInput bad = in;
    bad.MaximumNorthing = "north";
    EXPECT_EQ(Georeference(*Kmd, p, 11, bad), TGeoreference::InvalidExtent);
    in.Rotate = true;
    in.AngleText = "2.5";
    in.ScaleText = "4000";
    EXPECT_EQ(Georeference(*Kmd, p, 11, in), TGeoreference::Saved);
    const TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    // The offset is the middle of the extent rounded to the nearest kilometre: (612300 + 614800) /
    // 2 = 613550 gives 614000, and 5202350 goes down to 5202000.
    EXPECT_EQ(cs.RealWorldOfsX, 614000);   // 613.55 km
    EXPECT_EQ(cs.RealWorldOfsY, 5202000);  // 5202.35 km
    EXPECT_DOUBLE_EQ(cs.MapScale, 4000);
    EXPECT_DOUBLE_EQ(cs.RealWorldAngle, 2.5);
    EXPECT_TRUE(cs.IsRealWorldCord);
    // Georeference takes the grid from the map, so the zone is set before each call. Map type 60
    // is refused on zone 32.
    Kmd->ScaleCs->GridZone = 2032;
    EXPECT_EQ(Georeference(*Kmd, p, 60, in), TGeoreference::GridNotSupported);
    for (int32_t zone : {2028, 2031, 63001, 63004}) {
        Kmd->ScaleCs->GridZone = zone;
        EXPECT_EQ(Georeference(*Kmd, p, 61, in), TGeoreference::Saved) << zone;
    }
}

// The corners handed to the chain agree with PROJ for every country's grid.
TEST_F(NewMapWizardModel, ExtentCornersAgreeWithCs2cs) {
    const QString cs2cs = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
    if (cs2cs.isEmpty())
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    struct Case { int32_t key; int epsg; const char* e0; const char* n0; const char* e1; const char* n1; };
    const Case cases[] = {
        {14002, 2056, "2600000", "1200000", "2603000", "1202000"},
        {6005, 3067, "385000", "6672000", "390000", "6675000"},
        {5000, 27700, "312000", "278000", "318000", "281000"},
        {13002, 3006, "674000", "6580000", "678000", "6583000"},
        {63003, 25830, "440000", "4470000", "443000", "4472000"},
        {2032, 32632, "500000", "5200000", "503000", "5202000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.epsg);
        GeodataProcessingData::TNewMapSettings s;
        // The input wants both eastings before both northings, unlike the corner by corner order
        // of the case table. Scale and angle stay empty, as only the extent is checked.
        FillExtent(s, {c.e0, c.e1, c.n0, c.n1, "", false, ""}, c.key);
        // The upper left corner pairs the smallest easting with the largest northing.
        EXPECT_DOUBLE_EQ(s.UpperLeftMeter.x, QString(c.e0).toDouble());
        EXPECT_DOUBLE_EQ(s.UpperLeftMeter.y, QString(c.n1).toDouble());
        QProcess p;
        // Seven decimals keep the printed values much finer than the 1e-5 degrees allowed below.
        p.start(cs2cs, {"-f", "%.7f", QStringLiteral("EPSG:%1").arg(c.epsg), "+to", "+proj=longlat", "+datum=WGS84"});
        ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
        // SWEREF 99 TM is defined northing first.
        const QString in = c.epsg == 3006 ? QStringLiteral("%2 %1\n%4 %3\n") : QStringLiteral("%1 %2\n%3 %4\n");
        p.write(in.arg(c.e0, c.n0, c.e1, c.n1).toLatin1());
        // cs2cs reads until its input ends; without closing the channel it would wait for more and
        // never finish.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        const QStringList f = QString::fromLatin1(p.readAllStandardOutput()).simplified().split(' ');
        // Each point comes back as longitude, latitude and height. Two points give six fields,
        // with the second point's longitude at index 3.
        ASSERT_GE(f.size(), 6);
        // 1e-5 degrees: about a metre.
        EXPECT_NEAR(s.LowerLeftWgs.x, f[0].toDouble(), 1e-5);
        EXPECT_NEAR(s.LowerLeftWgs.y, f[1].toDouble(), 1e-5);
        EXPECT_NEAR(s.UpperRightWgs.x, f[3].toDouble(), 1e-5);
        EXPECT_NEAR(s.UpperRightWgs.y, f[4].toDouble(), 1e-5);
    }
}

TEST_F(NewMapWizardModel, TemplatesAreMapsOfTheCurrentVersionAndTypeInFolderOrder) {
    const QString folder = Folder.File("symbols");
    QDir().mkpath(folder);
    // An ASSERT inside this lambda leaves only the lambda, not the test, so a file that cannot be
    // written shows up as a failure here and the test goes on.
    const auto write = [&](const QString& name, int16_t version, uint8_t type) {
        TFileHeader h;
        h.Init();
        h.Version = version;
        h.FileType = type;
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(h.ToBytes());
        f.write(QByteArray(200, '\0'));
    };
    write("b forest.kmd", CurrentZelkFileVersion, 0);
    write("A sprint.kmd", CurrentZelkFileVersion, 0);
    write("newer.kmd", CurrentZelkFileVersion + 1, 0);
    write("course.kmd", CurrentZelkFileVersion, 1);
    write("city map.KMD", CurrentZelkFileVersion, 0);    // excluded, whatever the case
    write("Weather Map.kmd", CurrentZelkFileVersion, 0);
    // The newer version, the file of type 1 and the two excluded names drop out; the remaining two
    // are sorted, although they were written in the other order.
    EXPECT_EQ(ListTemplates(folder), (QStringList{"A sprint.kmd", "b forest.kmd"}));
    EXPECT_EQ(ExcludedTemplateNames().size(), 11);

    const QStringList templates{"ruzadidazazo map isom 2017 15 000.kmd", "Ruzadidazazo Map ISOM 2017 10 000.kmd"};
    // The choice depends on the map type, and the name comes back spelled as in the list. A Swiss
    // template wins for type 20 when there is one, and type 32 finds no match in this list.
    EXPECT_EQ(PreselectedTemplate(30, templates), "ruzadidazazo map isom 2017 15 000.kmd");
    EXPECT_EQ(PreselectedTemplate(20, templates), "Ruzadidazazo Map ISOM 2017 10 000.kmd");
    EXPECT_EQ(PreselectedTemplate(20, templates + QStringList{"ISOM 2017 CH 10 000.kmd"}), "ISOM 2017 CH 10 000.kmd");
    EXPECT_EQ(PreselectedTemplate(32, templates), "");
    EXPECT_EQ(PreselectedCrt(40, {"gb-os open map to isom 2017.kmdcrt"}), "gb-os open map to isom 2017.kmdcrt");
    EXPECT_EQ(PreselectedCrt(60, {"OSM to ISOM 2017.kmdCrt"}), "");
    EXPECT_EQ(GridKeyOfMapType(21), 14002);
    EXPECT_EQ(GridKeyOfMapType(32), 6005);
    EXPECT_EQ(GridKeyOfMapType(41), 5000);
    EXPECT_EQ(GridKeyOfMapType(50), 13002);
    // Type 61 has no single grid of its own; the georeference test above saves it on several
    // zones.
    EXPECT_EQ(GridKeyOfMapType(61), 0);
    // With no place given, the address part has the same zoom/latitude/longitude form that
    // UpdatePositionFromUrl reads. A place name gives a search instead, with its space
    // percent-encoded.
    EXPECT_EQ(StartAddressPart(31, 1, "", ""), "#map=4/65.66/28.04");
    EXPECT_EQ(StartAddressPart(22, 1, "", "Muri beiBernBern"), "search?query=Muri%20beiBernBern");
}

}  // namespace
