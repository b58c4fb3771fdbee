// The laser rangefinder's sentences, bursts cut anywhere, the target of a
// measurement on a 1:10,000 map, and the two traverses.
#include <gtest/gtest.h>

#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsImportFixture.h"
#include "devices/LaserDistanceMeter.h"
#include "settings/Settings.h"

using namespace GpsImportTest;
using namespace LaserDistanceMeter;

namespace LaserTest {

const char* const Hv10 = "$PLTIT,HV,10.0,M,90.0,D,0.0,D,10.0,M*64";

// The receiver keeps an unfinished sentence in LaserDistanceMeterData between receptions, so that
// global is renewed before and after each test. The hooks stand in for the panel and the test
// dialog and collect what each would be given.
class Laser : public TGpsImportFixture {
protected:
    void SetUp() override {
        TGpsImportFixture::SetUp();
        LaserDistanceMeterData = TLaserDistanceMeter();
        Saved = {LaserDistanceMeterDirectionMode, LaserDistMeterAddRealWorldAngle};
        LaserDistanceMeterDirectionMode = 0;
        LaserDistMeterAddRealWorldAngle = true;
        // Each reading is stored as a copy, since the receiver may reuse its data for the next
        // sentence. Both hooks capture the fixture and are cleared in TearDown.
        LaserHooks().Panel = [this](const TLaserDistanceMeter& d) { Panel.push_back(d); };
        LaserHooks().Test = [this](const QString& s, const TLaserDistanceMeter&) { Test << s; };
    }
    void TearDown() override {
        LaserHooks() = TLaserHooks();
        LaserDistanceMeterData = TLaserDistanceMeter();
        LaserDistanceMeterDirectionMode = Saved.Direction;
        LaserDistMeterAddRealWorldAngle = Saved.Angle;
        TGpsImportFixture::TearDown();
    }
    std::vector<TLaserDistanceMeter> Panel;
    QStringList Test;
    struct {
        int32_t Direction;
        bool Angle;
    } Saved{};
};

}

using namespace LaserTest;

TEST_F(Laser, ReadsHorizontalVectorsAndHeightsInEachUnit) {
    struct Case { const char* sentence; const char* type; double metres, azimut, heightM; TLaserDistanceUnits unit; };
    // Distances are expected in metres whatever the sentence's unit: 12 yards * 0.9144 = 10.9728
    // and 100 feet * 0.3048 = 30.48. The unit that was read is kept beside the converted value.
    const Case cases[] = {
        {Hv10, "HV", 10.0, 90.0, 0.0, uMeters},
        {"$PLTIT,HV,12.0,Y,45.5,D,10.0,D,12.2,Y*00", "HV", 10.9728, 45.5, 0, uYards},
        {"$PLTIT,HV,100.0,F,0.0,D,-5.0,D,100.4,F*00", "HV", 30.48, 0.0, 0, uFeet},
        {"$PLTIT,HT,3.5,M*5A", "HT", 0, 0, 3.5, uMeters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        TLaserDistanceMeter d;
        ASSERT_TRUE(ReadLaserDistance(QString::fromLatin1(c.sentence), d));
        EXPECT_EQ(d.MessageType, QString::fromLatin1(c.type));
        EXPECT_NEAR(d.HorizontalDistanceM, c.metres, 1e-9);
        EXPECT_NEAR(d.Azimut, c.azimut, 1e-9);
        EXPECT_NEAR(d.ObjectHeightM, c.heightM, 1e-9);
        // A height sentence reports its unit in a field of its own, so the type decides which of
        // the two is compared.
        EXPECT_EQ(d.MessageType == QLatin1String("HT") ? d.ObjectHeightUnit : d.HorizontalDistanceUnit, c.unit);
    }
    TLaserDistanceMeter d;
    ASSERT_TRUE(ReadLaserDistance(QStringLiteral("$PLTIT,HV,100.0,F,0.0,D,-5.0,D,100.4,F*00"), d));
    // The height difference comes from the inclination and the converted horizontal distance:
    // tan(-5°) * 30.48 is about -2.67 m, negative when the target lies lower.
    EXPECT_NEAR(d.HeightDifferenceM, std::tan(-5.0 * M_PI / 180) * 30.48, 1e-9);
    // A distance that is no number makes the reading fail, and so does a sentence of another type,
    // such as ID.
    EXPECT_FALSE(ReadLaserDistance(QStringLiteral("$PLTIT,HV,ten,M,90.0,D,0.0,D"), d));
    EXPECT_FALSE(ReadLaserDistance(QStringLiteral("$PLTIT,ID,TP360B,2.0*00"), d));
}

TEST_F(Laser, EverySentenceOfABurstAndTheSplitOneWhenItCompletes) {
    // One reception holds a line of noise, two whole sentences and the start of a third. The noise
    // is passed over, both whole sentences reach the panel in order, and "$PLTIT,HV,30." waits for
    // its end.
    LaserDistanceMeter::Receive("noise\x01\x02\r\n" + QByteArray(Hv10) + "\r\n" +
                                "$PLTIT,HV,20.0,M,180.0,D,0.0,D,20.0,M*00\r\n$PLTIT,HV,30.");
    ASSERT_EQ(Panel.size(), 2u);
    EXPECT_DOUBLE_EQ(Panel[0].HorizontalDistanceM, 10.0);
    EXPECT_DOUBLE_EQ(Panel[1].HorizontalDistanceM, 20.0);
    // The rest of the third sentence comes with the next reception.
    LaserDistanceMeter::Receive("0,M,270.0,D,0.0,D,30.0,M*00\r\n");
    ASSERT_EQ(Panel.size(), 3u);
    EXPECT_DOUBLE_EQ(Panel[2].Azimut, 270.0);
    // Without its "$" a sentence is taken too; a height leaves the panel alone.
    LaserDistanceMeter::Receive("PLTIT,HV,5.0,M,0.0,D,0.0,D,5.0,M*00\r\n$PLTIT,HT,3.5,M*5A\r\n");
    ASSERT_EQ(Panel.size(), 4u);
    EXPECT_DOUBLE_EQ(Panel[3].HorizontalDistanceM, 5.0);
    // Everything received so far ended with a line break, so no remainder may stay behind to be
    // put before the next reception.
    EXPECT_TRUE(LaserDistanceMeterData.DataString.isEmpty());
    // While the test dialog shows, every reading goes there alone.
    LaserHooks().TestVisible = [] { return true; };
    LaserDistanceMeter::Receive("$PLTIT,HT,3.5,M*5A\r\n" + QByteArray(Hv10) + "\r\n");
    // The dialog gets the sentences without their line ends, and the height among them, though the
    // panel ignores heights. The panel's count stays at 4.
    EXPECT_EQ(Test, (QStringList{QStringLiteral("$PLTIT,HT,3.5,M*5A"), QString::fromLatin1(Hv10)}));
    EXPECT_EQ(Panel.size(), 4u);
}

TEST_F(Laser, TheTargetOnAOneToTenThousandMap) {
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    ASSERT_EQ(cs.MapScale, 10000);
    TLaserDistanceMeter d;
    ASSERT_TRUE(ReadLaserDistance(QString::fromLatin1(Hv10), d));
    const TPoint station{256000, 512000};
    struct Case { const char* what; int32_t direction; double worldAngle; TPoint expected; };
    // 10 m at 1:10,000 is 1 mm on paper, or 25600 units. A backsight turns the direction round by
    // 180 degrees. The map's angle is subtracted from the azimuth: 90 - 90 = 0, which points
    // north.
    const Case cases[] = {
        {"foresight: 1 mm east", 0, 0, {256000 + 25600, 512000}},
        {"backsight: 1 mm west", 1, 0, {256000 - 25600, 512000}},
        {"the map turned by 90°: 1 mm north", 0, 90, {256000, 512000 + 25600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaserDistanceMeterDirectionMode = c.direction;
        cs.RealWorldAngle = c.worldAngle;
        TPoint t;
        ASSERT_EQ(ComputeTargetPoint(station, d.HorizontalDistanceM, d.Azimut, t), acInside);
        EXPECT_EQ(t, c.expected);
        // A computed target lies on whole steps of 256 units, so the low byte of both coordinates
        // is zero.
        EXPECT_EQ(t.x & 0xFF, 0);
        EXPECT_EQ(t.y & 0xFF, 0);
    }
    // Angle and direction go back to zero so that the next target really goes east: it starts 256
    // units before the limit, moves 25600 and leaves the area in x.
    cs.RealWorldAngle = 0;
    LaserDistanceMeterDirectionMode = 0;
    TPoint t;
    EXPECT_EQ(ComputeTargetPoint(TPoint{DrawingAreaMax - 256, 0}, 10.0, 90.0, t), acXOutside);
}

TEST_F(Laser, TheStationFromTheFields) {
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    TPoint s;
    ASSERT_EQ(StationFromFields(E0 + 10, N0 - 20, s), acInside);
    // The origin E0, N0 is taken off first. 10 m east becomes 25600 units and 20 m south becomes
    // -51200.
    EXPECT_EQ(s, (TPoint{25600, -51200})) << "easting and northing at 1:10,000";
    cs.IsRealWorldCord = false;
    ASSERT_EQ(StationFromFields(12.5, -3, s), acInside);
    // Without real-world coordinates the fields are taken as millimetres, with no origin or scale:
    // 12.5 * 25600 = 1250 * 256. The two refusals below lie just past the limit of 2000 mm and
    // name the axis at fault.
    EXPECT_EQ(s, (TPoint{1250 * 256, -300 * 256})) << "millimetres on paper";
    EXPECT_EQ(StationFromFields(2000.5, 0, s), acXOutside);
    EXPECT_EQ(StationFromFields(0, -2001, s), acYOutside);
}

// In a linear traverse the station is the first vertex and moves on to each target. In a radial
// one it stays put and isn't a vertex, so the same two targets give three vertices in one and two
// in the other.
TEST_F(Laser, LinearAndRadialTraverses) {
    const TPoint s{0, 0}, t1{25600, 0}, t2{25600, 25600};
    TTraverse linear;
    linear.Start(s, true);
    linear.AddTarget(t1, true);
    linear.AddTarget(t2, true);
    EXPECT_EQ(linear.Vertices, (std::vector<TPoint>{s, t1, t2}));
    EXPECT_EQ(linear.Station, t2);
    TTraverse radial;
    radial.Start(s, false);
    radial.AddTarget(t1, false);
    radial.AddTarget(t2, false);
    EXPECT_EQ(radial.Vertices, (std::vector<TPoint>{t1, t2}));
    EXPECT_EQ(radial.Station, s);
    EXPECT_TRUE(radial.DropLast());
    EXPECT_FALSE(radial.DropLast()) << "one vertex stays";
}

namespace LaserTest {

// The drawing mode on the panel's fields: the station, Add, the preview line
// and Finish, as the tool drives them.
class LaserDrawing : public Laser {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown, because it prepares the map and the laser
        // settings that everything below relies on.
        Laser::SetUp();
        SavedTraverse = LaserDistanceMeterTraverseMode;
        SavedGps = LaserDistMeterAutomaticallyUseGpsPosition;
        LaserDistanceMeterTraverseMode = 0;
        LaserDistMeterAutomaticallyUseGpsPosition = false;
        DrawHooks().AreaError = [this](TAreaCheck c) { Errors.push_back(c); };
        Drawing() = TLaserDrawing();
    }
    void TearDown() override {
        DrawHooks() = TLaserDrawHooks();
        Drawing() = TLaserDrawing();
        LaserDistanceMeterTraverseMode = SavedTraverse;
        LaserDistMeterAutomaticallyUseGpsPosition = SavedGps;
        LMain.nItem = 0;
        Laser::TearDown();
    }
    void Activate(int32_t sym) {
        TSymbols& s = *Kmd->Symbols;
        s.ActSym = s.FindSymbol(sym);
        ASSERT_NE(s.ActSym, nullptr);
    }
    // A measurement of so many metres at that azimuth, as the panel shows it.
    void Measure(double metres, double azimut) {
        // The %1 stands twice in the sentence and one arg call fills both, so the horizontal and
        // the slope distance agree, as they must at an inclination of 0. The reading goes into the
        // global data first, and ShowMeasurement then writes it into the fields.
        ASSERT_TRUE(ReadLaserDistance(QStringLiteral("$PLTIT,HV,%1,M,%2,D,0.0,D,%1,M*00").arg(metres).arg(azimut),
                                      LaserDistanceMeterData));
        ShowMeasurement(LaserDistanceMeterData, F);
    }
    static std::vector<TPoint> Vertices(const TZelkObject& o) { return {o.Poly.begin(), o.Poly.begin() + o.nItem}; }
    TLaserFields F;
    std::vector<TAreaCheck> Errors;
    int32_t SavedTraverse = 0;
    bool SavedGps = false;
};

}

TEST_F(LaserDrawing, ALinearTraverseDrawsItsPreviewAndStoresTheLine) {
    Activate(LineSym);
    F.X = QStringLiteral("462800");
    // The fields accept a decimal comma. Both texts name the map's origin, which is why the
    // station is expected at 0, 0.
    F.Y = QStringLiteral("5237000,0");
    const TPoint s{0, 0}, t1{25600, 0}, t2{25600, 25600};
    Measure(10, 90);
    ASSERT_TRUE(Add(F));
    EXPECT_TRUE(F.Distance.isEmpty()) << "the fields are emptied";
    EXPECT_EQ(Drawing().Traverse.Vertices, (std::vector<TPoint>{s, t1}));
    EXPECT_EQ(F.X, FieldText(E0 + 10, 2)) << "the station moves to the target";
    const uint32_t preview = Drawing().PreviewIndex;
    ASSERT_GT(preview, 0u);
    ASSERT_EQ(Made().size(), 1u);
    // The preview is an object of the map with symbol -1 and therefore counts among the made
    // objects until Finish removes it.
    EXPECT_EQ(Made()[0].Sym, -1);
    Measure(10, 0);
    ASSERT_TRUE(Add(F));
    EXPECT_EQ(Drawing().PreviewIndex, preview) << "saved over, not appended";
    EXPECT_EQ(Vertices(Made()[0]), (std::vector<TPoint>{s, t1, t2}));
    // Add has emptied the fields, so Finish finds no pending measurement and stores the three
    // vertices as they are.
    ASSERT_TRUE(Finish(F));
    const std::vector<TZelkObject> made = Made();
    ASSERT_EQ(made.size(), 1u) << "the preview is gone";
    EXPECT_EQ(made[0].Sym, LineSym);
    EXPECT_EQ(Vertices(made[0]), (std::vector<TPoint>{s, t1, t2}));
    EXPECT_EQ(Drawing().Traverse.LaserState, 0);
    EXPECT_EQ(Drawing().PreviewIndex, 0u);
    ASSERT_TRUE(Undo::CanUndo());
    // A single undo step has to take the line away and must not bring the preview back.
    Undo::MakeUndo();
    EXPECT_TRUE(Made().empty());
}

TEST_F(LaserDrawing, ARadialTraverseKeepsTheStationAndBackspaceDropsAVertex) {
    LaserDistanceMeterTraverseMode = 1;
    Activate(AreaSym);
    F.X = FieldText(E0, 2);
    F.Y = FieldText(N0, 2);
    Measure(10, 90);
    ASSERT_TRUE(Add(F));
    ASSERT_GT(Drawing().PreviewIndex, 0u) << "one vertex is a segment from the station";
    Measure(10, 0);
    ASSERT_TRUE(Add(F));
    Measure(10, 270);
    ASSERT_TRUE(Add(F));
    // Each target is measured from 0, 0: east, north and west give (25600, 0), (0, 25600) and
    // (-25600, 0).
    EXPECT_EQ(Drawing().Traverse.Station, (TPoint{0, 0}));
    ASSERT_EQ(Drawing().Traverse.Vertices.size(), 3u);
    ASSERT_TRUE(DropLastVertex());
    EXPECT_EQ(Vertices(Made()[0]).size(), 2u) << "the preview follows";
    ASSERT_TRUE(DropLastVertex());
    EXPECT_FALSE(DropLastVertex()) << "one vertex stays";
    // The two drops left only the target in the east. Finish takes this measurement from the
    // fields without an Add, so the area ends with (25600, 0) and (0, -25600).
    Measure(10, 180);
    ASSERT_TRUE(Finish(F)) << "the measurement still shown is added";
    const std::vector<TZelkObject> made = Made();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Otp, otArea);
    EXPECT_EQ(Vertices(made[0]), (std::vector<TPoint>{{25600, 0}, {0, -25600}}));
}

TEST_F(LaserDrawing, APointIsStoredAtOnceAndPointsOutsideAreRefused) {
    Activate(PointSym);
    F.X = FieldText(E0 + 100, 2);
    F.Y = FieldText(N0, 2);
    Measure(10, 90);
    ASSERT_TRUE(Add(F));
    std::vector<TZelkObject> made = Made();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Sym, PointSym);
    // The station lies 100 m east and the target 10 m further: 110 m is 11 mm, or 11 * 25600
    // units. The station itself isn't part of the point.
    EXPECT_EQ(Vertices(made[0]), (std::vector<TPoint>{{11 * 25600, 0}}));
    EXPECT_EQ(Drawing().Traverse.LaserState, 0) << "the next starts over";
    // 30 km east at 1:10,000 is 3 m on paper, past the drawing area.
    Activate(LineSym);
    F.X = FieldText(E0 + 30000, 2);
    Measure(10, 90);
    EXPECT_FALSE(Add(F));
    EXPECT_EQ(Errors, (std::vector<TAreaCheck>{acXOutside}));
    // Now the station is valid and the target is not: 30 km north leaves the area in y. Station
    // and target are thus checked separately.
    F.X = FieldText(E0, 2);
    Measure(30000, 0);
    EXPECT_FALSE(Add(F));
    EXPECT_EQ(Errors.back(), acYOutside) << "a target outside";
    // The refused attempts leave neither a line nor a preview on the map; the one object is the
    // point from above.
    EXPECT_EQ(Made().size(), 1u);
}

TEST_F(LaserDrawing, TheGpsStationGivesTheTargetsAloneFromWhereTheReceiverIs) {
    LaserDistMeterAutomaticallyUseGpsPosition = true;
    Activate(LineSym);
    // The receiver writes the station before each measurement.
    F.X = FieldText(E0, 2);
    F.Y = FieldText(N0, 2);
    Measure(10, 90);
    ASSERT_TRUE(Add(F));
    EXPECT_EQ(Drawing().Traverse.Vertices, (std::vector<TPoint>{{25600, 0}})) << "no station vertex, no duplicate";
    EXPECT_EQ(F.X, FieldText(E0, 2)) << "the fields stay the receiver's";
    F.X = FieldText(E0 + 20, 2);
    Measure(10, 0);
    ASSERT_TRUE(Add(F));
    // The second target is measured from the station now in the fields, 20 m east: 51200 in x and
    // 25600 to the north. The first target doesn't serve as the station, as it would in a linear
    // traverse without GPS.
    EXPECT_EQ(Drawing().Traverse.Vertices, (std::vector<TPoint>{{25600, 0}, {51200, 25600}}));
    // Without real-world coordinates the fields are millimetres: no GPS station.
    Kmd->ScaleCs->IsRealWorldCord = false;
    // The setting is still on, so the answer depends on the map's coordinates as well.
    EXPECT_FALSE(AutomaticGpsStation());
}

// A line text measured like a line is stored and stays the edit object, its
// text typed next; a line asks for no typing.
TEST_F(LaserDrawing, AStoredTextIsTypedNext) {
    constexpr int32_t LineTextSym = 401000;
    ASSERT_EQ(Symbols::AppendSymbol(Kmd, SymTest::Make(SymTest::LineTextSymbol(LineTextSym, 20, 1))), LineTextSym);
    int typed = 0;
    // The hook captures a local counter, which the loop sets back to zero for each symbol.
    DrawHooks().StartTyping = [&typed] { ++typed; };
    for (const int32_t sym : {LineSym, LineTextSym}) {
        SCOPED_TRACE(sym);
        typed = 0;
        Activate(sym);
        ASSERT_TRUE(StartObject());
        F.X = QStringLiteral("462800");
        F.Y = QStringLiteral("5237000");
        Measure(10, 90);
        ASSERT_TRUE(Add(F));
        // This second measurement is never added by hand. Finish adds it, so the text ends up with
        // three vertices: the station and two targets.
        Measure(10, 0);
        ASSERT_TRUE(Finish(F));
        const bool text = sym == LineTextSym;
        EXPECT_EQ(typed, text ? 1 : 0);
        // After a line the edit object is emptied; after a text it keeps the vertices, since
        // typing goes on with that object.
        EXPECT_EQ(LMain.nItem, text ? 3u : 0u);
        if (text) {
            EXPECT_EQ(LMain.Sym, LineTextSym);
        }
    }
}
