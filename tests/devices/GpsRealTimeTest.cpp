// Real-time GPS without its window: sentences cut from the stream, the fix
// state and requirement rules, the pipeline on a stepped clock, the filter,
// the mark position, the tail and auto scroll.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QScopeGuard>

#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsRealTime.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace GpsRealTime;

namespace {

// A sentence with its checksum and line end.
QByteArray Nmea(const QByteArray& body) {
    // XOR of the bytes between "$" and "*", taken unsigned so that a byte above 127 cannot spread
    // into the higher bits.
    int sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// A GGA at 47°17.12345' N 8°30.5' E with the given quality, satellites, HDOP, altitude and age.
QByteArray Gga(const char* talker = "GP", const char* quality = "1", const char* sats = "08",
               const char* hdop = "0.9", const char* alt = "400.00", const char* age = "",
               const char* lat = "4717.12345") {
    // The sentence has fourteen commas whatever the arguments are; an empty argument leaves its
    // field empty and does not shift the others. Tests use that to leave out the HDOP or the age.
    return Nmea(QByteArray(talker) + "GGA,123519.00," + lat + ",N,00830.50000,E," + quality + "," + sats + "," +
                hdop + "," + alt + ",M,47.0,M," + age + ",0000");
}

// The default position and time differ from those of Gga, so a test can tell which of the two
// sentences a position came from.
QByteArray Rmc(const char* status = "A", const char* lat = "4717.20000") {
    return Nmea(QByteArray("GPRMC,123520.00,") + status + "," + lat + ",N,00830.60000,E,0.5,54.7,181226,,,A");
}

constexpr int32_t GpsTestUtm32N = 2032;
// The origin lies close to the default Gga position, which is about 20.3 m east and 3.4 m south of
// it. At 1:1000 that is some 20 mm on the map, well within the drawing area.
constexpr double GpsTestE0 = 462800, GpsTestN0 = 5237000;

class GpsRealTimeTest : public testing::Test {
protected:
    void SetUp() override {
        SavedCs = CurrentScaleCs();
        TScaleAndCooSystem& cs = CurrentScaleCs();
        cs.GridZone = GpsTestUtm32N;
        cs.MapScale = 1000;
        cs.RealWorldAngle = 0;
        cs.RealWorldOfsX = int32_t(GpsTestE0);
        cs.RealWorldOfsY = int32_t(GpsTestN0);
        cs.RealWorldLocalOfsX = cs.RealWorldLocalOfsY = 0;
        SavedFilter = TheCooTransformation().aFilter;
        SavedDatumFlag = TheCooTransformation().IsDatumNotWgs84;
        ResetRealTimeData();
        Hooks() = THooks();
        // Positions handed on by the pipeline are collected with their source, so a test can count
        // them and see whether a GGA or an RMC gave them.
        Hooks().Position = [this](double lat, double lon, const QString& source) {
            Positions.push_back({lat, lon, source});
        };
        // The lambda reads the member at each call, so adding to Clock is all a test does to let
        // time pass.
        ClockHook = [this] { return Clock; };
        RealTime = true;
        Interface = 0;
        Filter = false;
        FilterLength = 5;
        GpsDgpsSetting = GpsMin4SatSetting = GpsHdopSetting = 0;
        GpsHdopValue = 6;
        GpsMovingMap = GpsPositionsShowTail = GpsPositionsCutTailByLength = false;
        GpsPositionsTailLength = 100;
        GpsSubtractAntennaHeight = false;
        GpsAntennaHeight100 = 0;
        // Five empty entries, matching the FilterLength of 5 set above.
        TheCooTransformation().aFilter.assign(5, TGpsFilterEntry());
    }
    void TearDown() override {
        CurrentScaleCs() = SavedCs;
        TheCooTransformation().aFilter = SavedFilter;
        TheCooTransformation().IsDatumNotWgs84 = SavedDatumFlag;
        ResetRealTimeData();
        // The Position hook and the clock hook capture this fixture, so both are taken away before
        // the fixture is destroyed.
        Hooks() = THooks();
        ClockHook = nullptr;
        RealTime = Saved.RealTime;
        Interface = Saved.Interface;
        Filter = Saved.Filter;
        FilterLength = Saved.FilterLength;
        GpsDgpsSetting = Saved.Dgps;
        GpsMin4SatSetting = Saved.Sat;
        GpsHdopSetting = Saved.Hdop;
        GpsHdopValue = Saved.HdopValue;
        GpsMovingMap = Saved.Moving;
        GpsPositionsShowTail = Saved.Tail;
        GpsPositionsCutTailByLength = Saved.Cut;
        GpsPositionsTailLength = Saved.TailLength;
        GpsSubtractAntennaHeight = Saved.Subtract;
        GpsAntennaHeight100 = Saved.Antenna;
    }
    // One reception a second later than the last.
    void Receive(const QByteArray& bytes) {
        // A second is well over the 200 ms within which a further position is dropped, so
        // successive receptions do not suppress each other.
        Clock += 1000;
        RealTimeData().Receive(bytes);
    }
    // A pipeline position at metres east and north of the map origin.
    TPoint MapAt(double de, double dn) { return RealWorld2Zelk(GpsTestE0 + de, GpsTestN0 + dn); }

    struct TSeen {
        double Lat, Lon;
        QString Source;
    };
    std::vector<TSeen> Positions;
    // In milliseconds.
    int64_t Clock = 100000;
    TScaleAndCooSystem SavedCs;
    std::vector<TGpsFilterEntry> SavedFilter;
    bool SavedDatumFlag = false;
    // Filled at construction, before SetUp writes to the settings. The "::" is needed where a
    // member has the name of the global it saves; without it the member would be initialised from
    // itself.
    struct {
        bool RealTime = ::RealTime;
        int32_t Interface = ::Interface;
        bool Filter = ::Filter;
        int32_t FilterLength = ::FilterLength;
        int32_t Dgps = GpsDgpsSetting, Sat = GpsMin4SatSetting, Hdop = GpsHdopSetting, HdopValue = GpsHdopValue;
        bool Moving = GpsMovingMap, Tail = GpsPositionsShowTail, Cut = GpsPositionsCutTailByLength;
        int32_t TailLength = GpsPositionsTailLength;
        bool Subtract = GpsSubtractAntennaHeight;
        int32_t Antenna = GpsAntennaHeight100;
    } Saved;
};

}

namespace {
// A Qt message handler is a plain function without a context argument, so the messages have to be
// gathered in a variable at namespace level.
QStringList GpsTestLogged;
void GpsTestLogHandler(QtMsgType, const QMessageLogContext&, const QString& message) { GpsTestLogged << message; }
}

TEST(Wgs84ToDegDec, ReadsDegreesAndMinutes) {
    const QtMessageHandler previous = qInstallMessageHandler(GpsTestLogHandler);
    // Malformed text is refused silently; a well-formed value out of range is refused and reported
    // too. So 9130.0, which reads as 91.5 degrees, leaves a message, and 4760.0 with its sixty
    // minutes does not.
    struct Case { const char* text; bool ok; double degrees; bool reported; };
    const Case cases[] = {
        {"4717.12345", true, 47 + 17.12345 / 60, false},
        {"00830.5", true, 8 + 30.5 / 60, false},
        {"17959.9999", true, 179 + 59.9999 / 60, false},
        {"9130.0", false, 0, true},        // 91.5 > 90
        {"18030.0", false, 0, true},       // a longitude beyond 180
        {"4717", false, 0, false},         // no point
        {"471712.345", false, 0, false},   // the point as seventh character
        {"4760.0", false, 0, false},       // sixty minutes
        {"-417.5", false, 0, false},       // a sign
        {"4a17.5", false, 0, false},
        {"47nan.", false, 0, false},
        {"", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GpsTestLogged.clear();
        double d = -1;
        EXPECT_EQ(Wgs84ToDegDec(QString::fromLatin1(c.text), d), c.ok);
        if (c.ok) {
            EXPECT_NEAR(d, c.degrees, 1e-12);
        }
        EXPECT_EQ(GpsTestLogged.join(QString()).contains(QStringLiteral("GpsSys.Wgs84ToDegDec")), c.reported);
    }
    // The handler is global to the process; left in place it would swallow the messages of the
    // tests that follow.
    qInstallMessageHandler(previous);
}

TEST(GetGpsStatus, CodesAndSensorStates) {
    EXPECT_EQ(GetGpsStatus(25), QStringLiteral("Initializing"));
    EXPECT_EQ(GetGpsStatus(29), QStringLiteral("Error"));
    // Codes without a text, above the range or below zero, fall back to the text of code 0 with
    // "!".
    EXPECT_EQ(GetGpsStatus(31), s_GpsStatus0 + "!");
    EXPECT_EQ(GetGpsStatus(-1), s_GpsStatus0 + "!");
    EXPECT_EQ(GetGpsStatus(19), s_GpsStatus19 + "!");
    EXPECT_EQ(UtcTimeText(QStringLiteral("123519")), QStringLiteral("12h 35min 19sec"));
}

// A relative name is taken as one below /dev, and a name that climbs out of it gives an empty
// path: "pts/../../etc/passwd" would end at /etc/passwd. An absolute path is only normalised.
// "./ttyS0" is refused although it would stay inside /dev.
TEST(GpsPortDevicePath, NamesInDevAndTypedPaths) {
    struct Case { const char* name; const char* path; };
    const Case cases[] = {
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"serial/by-id/usb-Receiver_1-if00", "/dev/serial/by-id/usb-Receiver_1-if00"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"/tmp/gps-link", "/tmp/gps-link"},   // a typed path stands; only a character device opens
        {"/dev//pts/../null", "/dev/null"},
        {"../etc/passwd", ""},
        {"pts/../../etc/passwd", ""},
        {"./ttyS0", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GpsPortDevicePath(QString::fromLatin1(c.name)), QString::fromLatin1(c.path));
    }
    EXPECT_TRUE(CheckComPort(QStringLiteral("null")));          // any character device
    EXPECT_FALSE(CheckComPort(QStringLiteral("shm")));          // a folder
    EXPECT_FALSE(CheckComPort(QStringLiteral("ttyNoSuchPort")));
    EXPECT_TRUE(CheckComPort(QStringLiteral("/dev/null")));
    EXPECT_FALSE(CheckComPort(QStringLiteral("/etc/passwd")));   // a file is no port
}

TEST(IsSoundSentence, ChecksumLengthAndStart) {
    const QString good = QString::fromLatin1(Nmea("GPGGA,1,2,3").trimmed());
    QString wrong = good;
    // Swaps the last checksum digit for one that surely differs: "0" becomes "1", anything else
    // "0". Here *4A becomes *40. The letter in 4A is also what gives the lower-case case something
    // to test.
    wrong[wrong.size() - 1] = wrong.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    struct Case { QString piece; bool sound; };
    // The field count matters only where no checksum vouches for the sentence: "$GPGGA,1,2,3"
    // passes with its checksum despite three commas, and is refused without it.
    const Case cases[] = {
        {good, true},
        {good.toLower().replace(QStringLiteral("$gpgga"), QStringLiteral("$GPGGA")), true},   // lower-case hex
        {wrong, false},
        {QStringLiteral("$GPGGA,123519,4717.1,N,00830.5,E,1,08,0.9,400,M,47,M,,0000"), true},   // no checksum
        {QStringLiteral("$GPGGA,1,2,3"), false},           // no checksum, cut short
        {QStringLiteral("$GPRMC,123520,A,4717.2,N"), false},
        // Without a checksum, the field count at its limit: a GGA needs 14
        // commas, an RMC 11.
        {QStringLiteral("$GPGGA") + QString(13, QLatin1Char(',')), false},
        {QStringLiteral("$GPGGA") + QString(14, QLatin1Char(',')), true},
        {QStringLiteral("$GPRMC") + QString(10, QLatin1Char(',')), false},
        {QStringLiteral("$GPRMC") + QString(11, QLatin1Char(',')), true},
        {QStringLiteral("$GPGSV,1,2,3"), true},            // a sentence not read: no count to test
        {QStringLiteral("$GPGGA,1235$") + good.mid(1), false},   // the line end of a cut sentence lost
        {good.left(good.size() - 1), false},               // one hex digit
        {good.mid(1), false},                              // no "$"
        {QStringLiteral("$GPGGA,") + QString(300, QLatin1Char('1')), false},
        {QStringLiteral("$GP"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece.toStdString());
        EXPECT_EQ(IsSoundSentence(c.piece), c.sound);
    }
}

TEST_F(GpsRealTimeTest, RequirementRules) {
    // A setting of 0 asks for nothing, 1 forbids saving a position that fails the requirement, and
    // 2 forbids showing it as well. The HDOP limit is the 6 from SetUp.
    struct Case { int dgps, sat, hdop; uint8_t code; int32_t nSat; double h; bool save, show; };
    const Case cases[] = {
        {0, 0, 0, 0, 0, -1, true, true},
        {1, 0, 0, 0, 8, 1, false, true},
        {2, 0, 0, 0, 8, 1, false, false},
        {2, 0, 0, 2, 8, 1, true, true},
        {0, 1, 0, 0, 3, 1, false, true},
        {0, 2, 0, 0, 3, 1, false, false},
        {0, 2, 0, 0, 4, 1, true, true},
        {0, 0, 1, 0, 8, 6, true, true},     // the limit is inclusive
        {0, 0, 1, 0, 8, 6.1, false, true},
        {0, 0, 2, 0, 8, 6.1, false, false},
        {0, 0, 1, 0, 8, -1, false, true},   // an HDOP that could not be read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dgps << c.sat << c.hdop << " " << int(c.code) << " " << c.nSat << " " << c.h);
        GpsDgpsSetting = c.dgps;
        GpsMin4SatSetting = c.sat;
        GpsHdopSetting = c.hdop;
        // The state is written directly, without a reception, so each row tests the rules alone.
        Fix.DgpsCode = c.code;
        Fix.GpsnSat = c.nSat;
        Fix.Hdop = c.h;
        EXPECT_EQ(IsGpsPositionSaveAllowed(), c.save);
        EXPECT_EQ(IsGpsPositionShowAllowed(), c.show);
    }
}

// The first reception ends in "$GPRMC,123". That piece stays in sGpsComm and is completed by the
// next reception; nothing of it is counted as broken or read early.
TEST_F(GpsRealTimeTest, SplitReceptionKeepsThePartialRmc) {
    const QByteArray rmc = Rmc();
    Receive(Gga() + rmc.left(10));
    ASSERT_EQ(Positions.size(), 1u);
    EXPECT_EQ(Positions[0].Source, QStringLiteral("GGA"));
    EXPECT_NEAR(Positions[0].Lat, 47 + 17.12345 / 60, 1e-12);
    EXPECT_NEAR(Positions[0].Lon, 8 + 30.5 / 60, 1e-12);
    EXPECT_EQ(RealTimeData().sGpsComm, QString::fromLatin1(rmc.left(10)));
    Receive(rmc.mid(10));
    EXPECT_EQ(RealTimeData().sGpsComm, QString());
    // The second reception completes an RMC and holds no GGA, so it counts as the first of a row
    // and gives no position yet.
    EXPECT_EQ(Fix.RmcWithoutGgaCount, 1);
    EXPECT_EQ(Positions.size(), 1u);
}

TEST_F(GpsRealTimeTest, ALatitudeBeyond90IsNoPosition) {
    // The degree field's form would take 97 degrees as a longitude does.
    Receive(Gga("GP", "1", "08", "0.9", "400.00", "", "09717.12345"));
    // Quality 1 claims a fix, but the unreadable latitude overrules it.
    EXPECT_EQ(Fix.GpsError, GpsNoFix);
    EXPECT_TRUE(Positions.empty());
    EXPECT_FALSE(RealTimeData().HasMark());
}

// Quality 0 is no fix: the panel shows "-" and the mark stays where the last
// fix put it; quality 1 at the same place moves it. (The file import refuses
// the same lines: GpsFileReaders.NmeaPositionsOfAnyTalkerWithAFix.)
TEST_F(GpsRealTimeTest, AGgaWithoutFixLeavesTheLivePositionWhereItWas) {
    RealTimeData().PanelShown();
    Receive(Gga());
    ASSERT_TRUE(RealTimeData().HasMark());
    const TPoint fixed = RealTimeData().GpsPoint;
    struct Case { const char* quality; bool moves; const char* x; };
    // Both cases send the same new latitude, 47°18', and the one without a fix comes first; so
    // only the quality can explain that the mark moves in the second.
    const Case cases[] = {{"0", false, "-"}, {"1", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        Receive(Gga("GP", c.quality, "08", "0.9", "400.00", "", "4718.00000"));
        EXPECT_EQ(Fix.GpsError, c.moves ? GpsOk : GpsNoFix);
        EXPECT_EQ(RealTimeData().GpsPoint != fixed, c.moves);
        // An empty x stands for any text but "-".
        if (*c.x)
            EXPECT_EQ(RealTimeData().Panel.X, QString::fromLatin1(c.x));
        else
            EXPECT_NE(RealTimeData().Panel.X, QStringLiteral("-"));
    }
}

TEST_F(GpsRealTimeTest, SecondGgaOfAReceptionIsUsed) {
    // Two GGAs in one reception give a single position, that of the later one: 47 + 18 / 60 =
    // 47.3. The differing talkers, GP and GN, do not matter.
    Receive(Gga() + Gga("GN", "1", "08", "0.9", "400.00", "", "4718.00000"));
    ASSERT_EQ(Positions.size(), 1u);
    EXPECT_NEAR(Positions[0].Lat, 47.3, 1e-12);
}

TEST_F(GpsRealTimeTest, BrokenSentencesAreDroppedAndCounted) {
    QByteArray bad = Gga();
    // The third byte from the end is the last checksum digit, just before "\r\n". The change makes
    // it differ in every case.
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    Receive(bad + "GPGGA,no dollar\r\n" + "$GPGGA," + QByteArray(400, '9') + "\r\n");
    EXPECT_TRUE(Positions.empty());
    EXPECT_EQ(RealTimeData().BadSentences, 3);
    EXPECT_TRUE(RealTimeData().Caption().contains(s_Error + ": 3"));
    // Text that never ends a line stays bounded.
    for (int i = 0; i < 40; ++i)
        Receive(QByteArray(4096, 'x'));
    // 40 times 4096 bytes, 163840 in all, came without a line end; the buffer must not grow with
    // them.
    EXPECT_LE(RealTimeData().sGpsComm.size(), MaxBufferLength);
    // The leading line end closes the run of x. Without it the GGA would be the tail of that piece
    // and be lost with it.
    Receive("\r\n" + Gga());
    EXPECT_EQ(Positions.size(), 1u);
}

TEST_F(GpsRealTimeTest, RmcCountsReceptionsWithoutGga) {
    // Receptions: R R R G R R R; the RMC is read on the third in a row only.
    struct Step { bool gga; size_t positions; int32_t count; };
    // The third RMC reception in a row gives position 1, the GGA gives position 2 and sets the
    // count back to 0, and the row has to reach three again before position 3.
    const Step steps[] = {{false, 0, 1}, {false, 0, 2}, {false, 1, 3}, {true, 2, 0},
                          {false, 2, 1}, {false, 2, 2}, {false, 3, 3}};
    const char* lats[] = {"4717.20000", "4717.30000"};
    int k = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(k);
        // k advances with the RMC steps only, since the other branch of the conditional is not
        // evaluated; the RMC latitudes therefore alternate.
        Receive(s.gga ? Gga() : Rmc("A", lats[k++ % 2]));
        EXPECT_EQ(Positions.size(), s.positions);
        EXPECT_EQ(Fix.RmcWithoutGgaCount, s.count);
    }
    EXPECT_EQ(Positions.back().Source, QStringLiteral("RMC"));
    // Any requirement: RMC alone never moves the position; "V" is no fix.
    GpsHdopSetting = 1;
    // Four in a row would be enough for the rule of three, so the unchanged number of positions is
    // due to the requirement alone.
    for (int i = 0; i < 4; ++i)
        Receive(Rmc());
    GpsHdopSetting = 0;
    // A count past three and no requirement leave the status "V" as the one reason to refuse this
    // sentence.
    Fix.RmcWithoutGgaCount = 5;
    Receive(Rmc("V", "4719.00000"));
    EXPECT_EQ(Positions.size(), 3u);
    EXPECT_EQ(RealTimeData().GpsStatus, 19);
}

TEST_F(GpsRealTimeTest, FixStateFromGga) {
    Receive(Gga("GP", "4"));
    EXPECT_EQ(Fix.DgpsCode, 4);
    Receive(Gga("GL", "6"));   // dead reckoning keeps the kind
    EXPECT_EQ(Fix.DgpsCode, 4);
    GpsDgpsSetting = 2;
    Receive(Gga("GP", "2", "08", "0.9", "400.00", "4.5"));
    // GpsError and the requirement rules are separate answers: the error says GpsNoDgps, and the
    // position may still be shown, as DGPS code 2 meets the requirement.
    EXPECT_EQ(Fix.GpsError, GpsNoDgps);
    EXPECT_TRUE(IsGpsPositionShowAllowed());
    EXPECT_EQ(RealTimeData().GpsStatus, 20);
    GpsDgpsSetting = 0;
    GpsHdopSetting = 1;
    Receive(Gga("GP", "1", "08", ""));
    // An empty HDOP field reads as -1 and not as 0. It counts as unmet, although -1 is below the
    // limit of 6.
    EXPECT_EQ(Fix.Hdop, -1);
    EXPECT_FALSE(IsGpsPositionSaveAllowed());
    GpsHdopSetting = 0;
    // A GNS of the same reception gives the full count.
    Receive(Gga("GN", "1", "08") + Nmea("GNGNS,123519.00,4717.12345,N,00830.50000,E,AAN,14,0.9,400.0,47.0,,"));
    // The count from the GNS replaces the 8 of the GGA.
    EXPECT_EQ(Fix.GpsnSat, 14);
}

TEST_F(GpsRealTimeTest, RmmDatumName) {
    struct Case { const char* name; bool notWgs84; };
    // Only the spelling with the blank counts as WGS 84. The last row repeats it after NAD83 to
    // show that the flag is also cleared again, not just set.
    for (const Case& c : {Case{"WGS 84", false}, Case{"WGS84", true}, Case{"NAD83", true}, Case{"WGS 84", false}}) {
        SCOPED_TRACE(c.name);
        Receive(Nmea(QByteArray("GPRMM,") + c.name));
        EXPECT_EQ(TheCooTransformation().IsDatumNotWgs84, c.notWgs84);
    }
}

// Statuses 18 and 22 are kept both by a reading with a fix and by one without, either of which
// would otherwise write its own status.
TEST_F(GpsRealTimeTest, OwnStatusesOutlastReadings) {
    for (int own : {18, 22}) {
        SCOPED_TRACE(own);
        RealTimeData().GpsStatus = own;
        Receive(Gga());
        EXPECT_EQ(RealTimeData().GpsStatus, own);
        Receive(Nmea("GPGGA,123519.00,,,,,0,00,,,M,,M,,"));
        EXPECT_EQ(RealTimeData().GpsStatus, own);
    }
}

TEST_F(GpsRealTimeTest, PositionAgainstProjForUtm32) {
    // echo "47.28539083333333 8.508333333333333" | cs2cs -f "%.4f" EPSG:4326 EPSG:32632
    Receive(Gga());
    // The metres come from cs2cs, and the step to map units uses the program's own conversion, so
    // the comparison judges the way from degrees to metres.
    const TPoint expected = RealWorld2Zelk(462820.2972, 5236996.5621);
    const TPoint p = RealTimeData().GpsPoint;
    // 1 mm on the ground is 25.6 map units at 1:1000.
    EXPECT_NEAR(p.x, expected.x, 25.6);
    EXPECT_NEAR(p.y, expected.y, 25.6);
    // The height is not reduced by the map scale: 400 m are 400000 mm at 256 units each. In x and
    // y a metre makes only 25600 units at 1:1000.
    EXPECT_EQ(RealTimeData().GpsPointZ, 400000 * 256);
    EXPECT_EQ(RealTimeData().Panel.X, FloatToNumberStr(462820.2972, 2));
    EXPECT_EQ(RealTimeData().Panel.Satellites, QStringLiteral("8"));
    EXPECT_EQ(RealTimeData().Panel.Hdop, FloatToFixedStr(0.9, 1));
    EXPECT_TRUE(RealTimeData().HasMark());
}

// A map without a grid keeps the position in degrees: shown as such, never
// placed as metres near the map's origin; a grid (UTM 32N) gives metres again.
TEST_F(GpsRealTimeTest, WithoutAGridThePanelShowsDegreesAndNothingIsPlaced) {
    struct Case {
        const char* what;
        int32_t grid;
        const char* x;
        QString xCaption, yCaption;
        bool marked;
    };
    // Without a grid X holds the longitude, 8 + 30.5 / 60 = 8.508333. With UTM the easting
    // 462820.2972 is rounded to two decimals and grouped by thousands.
    const Case cases[] = {
        {"no grid", 1000, "8.508333", s_Longitude + ":", s_Latitude + ":", false},
        {"UTM 32N", GpsTestUtm32N, "462,820.30", s_Easting + ":   ", s_Northing + ":", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from empty data, so that no panel value or mark of the previous case can satisfy
        // this one.
        ResetRealTimeData();
        CurrentScaleCs().GridZone = c.grid;
        Receive(Gga());
        const TPanelValues& v = RealTimeData().Panel;
        EXPECT_EQ(v.X, QString::fromUtf8(c.x));
        EXPECT_EQ(v.XCaption, c.xCaption);
        EXPECT_EQ(v.YCaption, c.yCaption);
        EXPECT_EQ(RealTimeData().HasMark(), c.marked);
        Clock += 1000;
    }
}

TEST_F(GpsRealTimeTest, PanelValues) {
    RealTimeData().PanelShown();
    GpsSubtractAntennaHeight = true;
    GpsAntennaHeight100 = 150;
    // UpdateGpsRealTimeData is called without a sentence having been read, so the fix state it
    // relies on has to be set by hand.
    Fix.GpsError = GpsOk;
    RealTimeData().UpdateGpsRealTimeData(47.2, 8.5, 400, QStringLiteral("GGA"), 1, 8);
    // The antenna height is in hundredths of a metre: 400 - 150 / 100 = 398.50.
    EXPECT_EQ(RealTimeData().Panel.Height, FloatToFixedStr(398.5, 2));
    // 150 ms later the panel was emptied: the position is not dropped.
    Clock += 150;
    // Emptying the panel lifts the 200 ms limit; otherwise the position that follows after 150 ms
    // would be dropped and X stay empty.
    RealTimeData().ClearPanel();
    RealTimeData().UpdateGpsRealTimeData(47.22, 8.5, 400, QStringLiteral("GGA"), 1, 8);
    EXPECT_FALSE(RealTimeData().Panel.X.isEmpty());
    // A GGA without a fix shows "-", the satellites still count.
    Clock += 1000;
    Fix.GpsError = GpsNoFix;
    RealTimeData().UpdateGpsRealTimeData(47.23, 8.5, 400, QStringLiteral("GGA"), 1, 5);
    const TPanelValues& v = RealTimeData().Panel;
    EXPECT_EQ(v.X, QStringLiteral("-"));
    EXPECT_EQ(v.Y, QStringLiteral("-"));
    EXPECT_EQ(v.Height, QStringLiteral("-"));
    EXPECT_EQ(v.Hdop, QStringLiteral("-"));
    EXPECT_EQ(v.Satellites, QStringLiteral("5"));
}

TEST_F(GpsRealTimeTest, SecondPositionWithin200MsIsDropped) {
    RealTimeData().PanelShown();
    Fix.GpsError = GpsOk;
    RealTimeData().UpdateGpsRealTimeData(47.2854, 8.5083, 0, QStringLiteral("GGA"), 1, 8);
    const TPoint first = RealTimeData().GpsPoint;
    Clock += 150;
    RealTimeData().UpdateGpsRealTimeData(47.2855, 8.5083, 0, QStringLiteral("GGA"), 1, 8);
    EXPECT_EQ(RealTimeData().GpsPoint, first);
    // This makes 200 ms since the first position, which is just enough. The time runs from the
    // last position accepted: counted from the dropped one, only 50 ms would have passed.
    Clock += 50;
    RealTimeData().UpdateGpsRealTimeData(47.2855, 8.5083, 0, QStringLiteral("GGA"), 1, 8);
    EXPECT_TRUE(RealTimeData().HasMark());
    EXPECT_NE(RealTimeData().GpsPoint, first);
}

TEST_F(GpsRealTimeTest, NoDataClearsThenReopensEverySecond) {
    int opens = 0, closes = 0;
    bool farEndBack = false;
    // No ReopenPort hook is set here, so the attempts to reconnect go through OpenPort and are
    // counted in opens.
    Hooks().OpenPort = [&] { ++opens; return farEndBack; };
    Hooks().PortOpen = [&] { return false; };
    Hooks().ClosePort = [&] { ++closes; };
    Receive(Gga());
    EXPECT_FALSE(RealTimeData().Panel.X.isEmpty());
    // One millisecond short of the four seconds of silence after which the panel is emptied.
    Clock += 3999;
    RealTimeData().Poll();
    EXPECT_FALSE(RealTimeData().Panel.X.isEmpty());
    Clock += 1;
    RealTimeData().Poll();
    EXPECT_TRUE(RealTimeData().Panel.X.isEmpty());
    // The poll that notices the silence clears and closes only; the first attempt to open follows
    // a second later.
    EXPECT_EQ(opens, 0);
    // The silence is told, and the port closed for the reopening.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(RealTimeData().LinkStatus, 13);
    EXPECT_EQ(RealTimeData().Caption(), s_Gps + ": " + GetGpsStatus(13));
    for (int s = 1; s <= 3; ++s) {
        Clock += 1000;
        RealTimeData().Poll();
        EXPECT_EQ(opens, s);
    }
    farEndBack = true;
    Receive(Gga());   // a reception stops the reconnection
    // -1 means that no reconnection is due.
    EXPECT_EQ(RealTimeData().GpsConnectionTimerDue, -1);
    EXPECT_EQ(RealTimeData().LinkStatus, 0);
    EXPECT_TRUE(RealTimeData().Panel.Link.isEmpty());
    for (int s = 0; s < 3; ++s) {
        Clock += 1000;
        RealTimeData().Poll();
    }
    // The three polls reach 3000 ms after the reception, less than the four seconds of silence, so
    // no new attempt starts.
    EXPECT_EQ(opens, 3);
}

// A receiver missing when the panel opens is said to be missing and looked
// for each second, without a question.
TEST_F(GpsRealTimeTest, AMissingReceiverIsToldAndLookedForEachSecond) {
    int opens = 0, reopens = 0;
    Hooks().OpenPort = [&] { ++opens; return false; };
    Hooks().ReopenPort = [&] { ++reopens; return false; };
    Hooks().PortOpen = [] { return false; };
    RealTimeData().PanelShown();
    // Showing the panel tries OpenPort once; the later attempts go through ReopenPort, which
    // leaves this count at 1.
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(RealTimeData().LinkStatus, 2);
    EXPECT_FALSE(RealTimeData().Panel.Link.isEmpty());
    for (int s = 1; s <= 3; ++s) {
        Clock += 1000;
        RealTimeData().Poll();
        EXPECT_EQ(reopens, s);
    }
    EXPECT_EQ(opens, 1);
    // A missing receiver does not switch real-time GPS off, or the search would end.
    EXPECT_TRUE(RealTime);
}

TEST_F(GpsRealTimeTest, FilterAveragesTheValidEntries) {
    Filter = true;
    Fix.GpsError = GpsOk;
    TGpsRealTime& d = RealTimeData();
    struct Reading { double de; bool valid; };
    // The reading without a fix is left out of the mean: (0 + 30 + 60) / 3 = 30 m. With the 90 it
    // would be 45 m.
    const Reading readings[] = {{0, true}, {30, true}, {90, false}, {60, true}};
    for (const Reading& r : readings) {
        Fix.GpsError = r.valid ? GpsOk : GpsNoFix;
        d.UpdateGpsMark(GpsTestE0 + r.de, GpsTestN0, 0);
    }
    EXPECT_EQ(d.FilterCount, 3);
    EXPECT_EQ(d.GpsPoint, MapAt(30, 0));
    // Five readings without a fix: no mark, no fix.
    for (int i = 0; i < 5; ++i) {
        Fix.GpsError = GpsNoFix;
        d.UpdateGpsMark(GpsTestE0, GpsTestN0, 0);
    }
    EXPECT_EQ(d.FilterCount, 0);
    EXPECT_FALSE(d.HasMark());
    EXPECT_EQ(d.GpsStatus, 19);
}

TEST_F(GpsRealTimeTest, MarkOffTheDrawingAreaSetsStatus16) {
    int marks = 0, unmarks = 0;
    Hooks().Mark = [&] { ++marks; };
    Hooks().Unmark = [&] { ++unmarks; };
    Fix.GpsError = GpsOk;
    RealTimeData().UpdateGpsMark(GpsTestE0 + 10, GpsTestN0, 0);
    EXPECT_EQ(marks, 1);
    RealTimeData().UpdateGpsMark(GpsTestE0 + 3000, GpsTestN0, 0);   // 3 m on the map
    EXPECT_EQ(marks, 1);
    // Both updates call Unmark, but the second finds its position outside the drawing area and
    // sets no new mark.
    EXPECT_EQ(unmarks, 2);
    EXPECT_EQ(RealTimeData().GpsStatus, 16);
    EXPECT_FALSE(RealTimeData().HasMark());
}

TEST_F(GpsRealTimeTest, TailStepAndCut) {
    GpsPositionsShowTail = true;
    TGpsRealTime& d = RealTimeData();
    // 1 m is 25,600 map units at 1:1000: 0.2 mm on the map is 0.2 m.
    d.UpdateGpsTail(GpsTestE0, GpsTestN0);
    // Positions round to the nearest 0.01 mm (256 units): 4990 units land on 4864.
    d.UpdateGpsTail(GpsTestE0 + 4990 / 25600.0, GpsTestN0);
    // 4864 units are less than the 5120 that make 0.2 mm, so the point is not added; exactly 5120
    // is enough.
    EXPECT_EQ(d.Tail.size(), 1u);
    d.UpdateGpsTail(GpsTestE0 + 5120 / 25600.0, GpsTestN0);
    EXPECT_EQ(d.Tail.size(), 2u);
    // Tail is what is shown and TailLog all that was gathered; both are emptied so that the counts
    // below start at zero.
    d.Tail.clear();
    d.TailLog.clear();
    GpsPositionsCutTailByLength = true;
    for (int i = 0; i < 12; ++i)
        d.UpdateGpsTail(GpsTestE0 + 10 * i, GpsTestN0);
    EXPECT_EQ(d.Tail.size(), 12u);
    // Twelve points 10 m apart span eleven gaps, 110 m, and are not yet cut at a set length of
    // 100. The thirteenth would make 120 m, so the oldest point goes and 110 m remain.
    EXPECT_NEAR(d.TailLength(), 110, 1e-6);
    d.UpdateGpsTail(GpsTestE0 + 120, GpsTestN0);
    EXPECT_EQ(d.Tail.size(), 12u);
    EXPECT_EQ(d.Tail.front(), MapAt(10, 0));
    // The shown tail is rebuilt from all points gathered.
    GpsPositionsCutTailByLength = false;
    d.UpdateGpsTailObject();
    // The cut shortened Tail only; TailLog still had all thirteen points.
    EXPECT_EQ(d.Tail.size(), 13u);
    // Hidden, nothing is gathered.
    GpsPositionsShowTail = false;
    d.UpdateGpsTail(GpsTestE0 + 200, GpsTestN0);
    EXPECT_EQ(d.TailLog.size(), 13u);
}

// The tail is its map's and its session's: another map starts its own and
// shows none of the first; a disconnect takes tail, values and status away.
TEST_F(GpsRealTimeTest, TheTailBelongsToItsMapAndSession) {
    ZelkTest::TEnglishTexts english;
    GpsPositionsShowTail = true;
    int redraws = 0;
    QString caption;
    Hooks().RedrawView = [&] { ++redraws; };
    Hooks().SetCaption = [&](const QString& c) { caption = c; };
    TGpsRealTime& d = RealTimeData();
    // Restores the current document also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([saved = CurrentKmd] { CurrentKmd = saved; });
    // Two documents at the fixture's scale and coordinate system.
    TKmd first, second;
    // Both copies are taken before CurrentKmd changes, so the same metres mean the same map point
    // in either document.
    first.ScaleCs = std::make_unique<TScaleAndCooSystem>(CurrentScaleCs());
    second.ScaleCs = std::make_unique<TScaleAndCooSystem>(CurrentScaleCs());
    CurrentKmd = &first;
    d.UpdateGpsTail(GpsTestE0, GpsTestN0);
    d.UpdateGpsTail(GpsTestE0 + 10, GpsTestN0);
    EXPECT_EQ(d.Tail.size(), 2u);
    EXPECT_TRUE(d.ShowsTail());
    CurrentKmd = &second;
    // The change of document alone hides the tail, before any point arrives on the second map.
    EXPECT_FALSE(d.ShowsTail());
    d.UpdateGpsTail(GpsTestE0 + 20, GpsTestN0);
    // One point and not three: the first point on another map discards what was gathered on the
    // previous one.
    EXPECT_EQ(d.Tail.size(), 1u);
    EXPECT_EQ(d.TailLog.size(), 1u);
    d.UpdateGpsTail(GpsTestE0 + 30, GpsTestN0);
    Receive(Gga());
    ASSERT_FALSE(d.Panel.X.isEmpty());
    ASSERT_EQ(caption, s_Gps + ": " + s_GpsStatus1 + "!");

    d.CloseInterface();
    RealTime = false;
    EXPECT_TRUE(d.Tail.empty());
    EXPECT_TRUE(d.TailLog.empty());
    EXPECT_FALSE(d.ShowsTail());
    // Counted since the start of the test: the disconnect asks for one redraw, and nothing before
    // it did.
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(d.Panel.X.isEmpty());
    EXPECT_FALSE(d.Panel.DotShown);
    EXPECT_EQ(caption, s_Gps + ": " + s_GpsStatus12 + "!");
}

TEST_F(GpsRealTimeTest, TailRefreshesOnceASecondAndStaysBounded) {
    GpsPositionsShowTail = true;
    int rects = 0, segments = 0;
    Hooks().UpdateRect = [&](const LRect&) { ++rects; };
    Hooks().DrawTailSegment = [&] { ++segments; };
    TGpsRealTime& d = RealTimeData();
    // Starts the refresh interval now. Ten steps of 200 ms are two seconds, hence two refreshes,
    // while ten points are joined by nine segments.
    d.TailWatch = Clock;
    for (int i = 0; i < 10; ++i) {
        Clock += 200;
        d.UpdateGpsTail(GpsTestE0 + i, GpsTestN0);
    }
    EXPECT_EQ(segments, 9);
    EXPECT_EQ(rects, 2);
    Hooks().UpdateRect = nullptr;
    Hooks().DrawTailSegment = nullptr;
    // Swinging by 10 m keeps each point far enough from the last to be gathered. The loop runs ten
    // points past the bound, so it has to trim at least once.
    for (size_t i = 0; i < MaxTailLogPoints + MaxTailLogPoints / 8 + 10; ++i)
        d.UpdateGpsTail(GpsTestE0 + (i % 2) * 10, GpsTestN0);
    // The log may exceed MaxTailLogPoints by an eighth before it is shortened, so trimming is not
    // needed at each point.
    EXPECT_LE(d.TailLog.size(), MaxTailLogPoints + MaxTailLogPoints / 8);
    EXPECT_LE(d.Tail.size(), MaxTailLogPoints + MaxTailLogPoints / 8);
    // The index points into Tail and must still be valid after points were removed.
    EXPECT_LT(d.TailRefreshIndex, d.Tail.size());
}

TEST_F(GpsRealTimeTest, AutoScrollLeavesTheInnerPart) {
    GpsMovingMap = true;
    struct Case { double fx, fy; bool scrolls; };
    // The inner part reaches from a tenth to nine tenths of the window, both included: 0.9 and 0.1
    // do not scroll, 0.05 and 0.95 do. One coordinate outside is enough.
    const Case cases[] = {{0.05, 0.5, true}, {0.15, 0.5, false}, {0.5, 0.95, true}, {0.9, 0.1, false}, {0.5, 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx << ", " << c.fy);
        int centred = 0;
        // The hook ignores the point asked for and reports the place the case wants, so the
        // outcome depends on the window fractions alone.
        Hooks().ScreenPoint = [&](const TPoint&, QPoint& s, QSize& w) {
            w = QSize(1000, 800);
            s = QPoint(int(c.fx * 1000), int(c.fy * 800));
            return true;
        };
        Hooks().CentreView = [&](const TPoint& p) {
            ++centred;
            EXPECT_EQ(p, MapAt(5, 5));
        };
        RealTimeData().AutoScrollToGpsPosition(GpsTestE0 + 5, GpsTestN0 + 5);
        EXPECT_EQ(centred, c.scrolls ? 1 : 0);
    }
}
