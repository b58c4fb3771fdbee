// GPS waypoints and tracks as map objects: symbols, labels and import layers,
// the drawing-area count and the coordinate limit, short tracks, smoothing
// of NMEA tracks, one undo step for an import, the Import button's checks,
// the settings in the map and the sketch-app import without the dialog.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "GpsImportFixture.h"
#include "coords/CooTransformation.h"
#include "devices/GpsImportFromGps.h"
#include "devices/GpsImportFromGpsTrack.h"
#include "devices/GpsSymbols.h"

using namespace GpsImportTest;
using GpsImportFromFile::TListLine;

namespace {

// Positions are pairs of latitude, then longitude. The fixed description "desc" shows up again in
// the expected layer and label text, so the name "Run" gives "Run desc".
TTrack TrackOf(const QString& name, std::initializer_list<std::pair<double, double>> positions) {
    TTrack t;
    t.Name = name;
    t.Description = QStringLiteral("desc");
    for (auto [lat, lon] : positions) {
        TTrackPoint p;
        p.Lat = lat;
        p.Long = lon;
        t.Points.push_back(p);
    }
    return t;
}

// Fills both the geographic position and the grid position X, Y, the latter in the zone of the
// map's current scale. The height from the conversion goes into a local and is dropped.
TWayPoint WayPointAt(double lat, double lon, const QString& ident, int32_t symbol = 0, const QString& description = {}) {
    TWayPoint w;
    w.Lat = lat;
    w.Long = lon;
    w.Ident = ident;
    w.Symbol = symbol;
    w.Description = description;
    double z = 0;
    TheCooTransformation().CalculateCoo(lat, lon, 0, w.X, w.Y, z, CurrentScaleCs().GridZone, false);
    return w;
}

class GpsToMap : public TGpsImportFixture {
protected:
    // Puts an item straight into the import list without reading a file. The line takes over both
    // pointers, and the callers leave one of them null. The text "item" is a placeholder that an
    // import replaces, which a later test checks.
    void AddLine(std::unique_ptr<TWayPoint> w, std::unique_ptr<TTrack> t, bool selected = true) {
        TListLine l;
        l.Text = QStringLiteral("item");
        l.Selected = selected;
        l.WayPoint = std::move(w);
        l.Track = std::move(t);
        List().DataLB.push_back(std::move(l));
    }
};

TEST_F(GpsToMap, TracksOfEveryShape) {
    struct Case {
        const char* what;
        TTrack track;
        bool labels, assign;
        int32_t sym;
        // Counts whole tracks, not points: the track with two points beyond the limit still
        // expects 1.
        int outside;
        // In the order of creation, with -1 for an object without symbol. A label, where one is
        // expected, comes last.
        std::vector<std::pair<uint8_t, int32_t>> objects;   // type and symbol
        // One entry per object made. The expected layer is an empty string where the object has a
        // symbol from the table.
        QStringList layers;
    };
    const Case cases[] = {
        {"one point: a point without symbol and a label", TrackOf(QStringLiteral("Run"), {{47.30, 8.51}}), false, true,
         LineSym, 0, {{otPoint, -1}, {otUnformattedText, -1}}, {QStringLiteral("Run desc"), QStringLiteral("TRACK_LABEL")}},
        {"two points and an area symbol: a line without symbol", TrackOf(QStringLiteral("Run"), {{47.30, 8.51}, {47.31, 8.52}}),
         false, true, AreaSym, 0, {{otLine, -1}, {otUnformattedText, -1}}, {QStringLiteral("Run desc"), QStringLiteral("TRACK_LABEL")}},
        {"three points and an area symbol", TrackOf(QStringLiteral("Run"), {{47.30, 8.51}, {47.31, 8.52}, {47.30, 8.53}}),
         false, true, AreaSym, 0, {{otArea, AreaSym}}, {QString()}},
        {"a line symbol, labels asked", TrackOf(QStringLiteral("Run"), {{47.30, 8.51}, {47.31, 8.52}}), true, true, LineSym, 0,
         {{otLine, LineSym}, {otUnformattedText, -1}}, {QString(), QStringLiteral("TRACK_LABEL")}},
        {"without symbol assignment always labelled", TrackOf(QStringLiteral("Run"), {{47.30, 8.51}, {47.31, 8.52}}), false,
         false, LineSym, 0, {{otLine, -1}, {otUnformattedText, -1}}, {QStringLiteral("TRACK"), QStringLiteral("TRACK_LABEL")}},
        {"a symbol that is none: a line of it", TrackOf(QStringLiteral("Run"), {{47.30, 8.51}, {47.31, 8.52}}), false, true,
         PointSym, 0, {{otLine, PointSym}}, {QString()}},
        {"all beyond the limit: nothing, counted once", TrackOf(QStringLiteral("Far"), {{51.5, 8.5}, {51.6, 8.5}}), true, true,
         LineSym, 1, {}, {}},
        {"half outside the drawing area: all points kept, counted once",
         TrackOf(QStringLiteral("Half"), {{47.30, 8.51}, {49.5, 8.5}, {51.5, 8.5}}), false, true, LineSym, 1, {{otLine, LineSym}}, {QString()}},
        {"no points: nothing", TrackOf(QStringLiteral("Empty"), {}), true, true, LineSym, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The objects of earlier cases stay in the map. First is moved to the next free index so
        // that Made() and Layers() see just what this case adds.
        const uint32_t from = Kmd->nIndex + 1;
        First = from;
        // The cases are const, so a copy is converted; its name is read again below for the
        // expected label.
        TTrack t = c.track;
        int32_t outside = 0;
        Track2ZelkObject(t, outside, c.labels, c.assign, c.sym);
        EXPECT_EQ(outside, c.outside);
        const std::vector<TZelkObject> made = Made();
        // Must end the test on a mismatch, because the loop below indexes the expected list with
        // the same i.
        ASSERT_EQ(made.size(), c.objects.size());
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].Otp, c.objects[i].first) << i;
            EXPECT_EQ(made[i].Sym, c.objects[i].second) << i;
        }
        EXPECT_EQ(Layers(), c.layers);
        // Holds only for cases that end in a label. Its text is the name, a space and the
        // description, here "Run desc".
        if (!made.empty() && made.back().Otp == otUnformattedText) {
            EXPECT_EQ(made.back().Text, t.Name + QStringLiteral(" desc"));
        }
        // Tied to the first word of the case's text: if that word changes, this check is skipped
        // without a failure. Of the three points at 47.30, 49.5 and 51.5 degrees, two are expected
        // in the line.
        if (QByteArray(c.what).startsWith("half")) {
            EXPECT_EQ(made[0].nItem, 2u) << "the point beyond 40,000 mm is left out, the one beyond 2,000 mm stays";
        }
        EXPECT_EQ(ObjectIteration::GetNumOfSelectedObjects(), made.size()) << "each object made is selected";
        // Without this the selection would add up, and the count above would be too high from the
        // next case that makes an object.
        ObjectIteration::DeselectAllObjects();
    }
}

TEST_F(GpsToMap, WayPointsWithSymbolsAndLabels) {
    // The same name stands for a point symbol and for a line symbol. The waypoint described as
    // "Spring" has to come out with the point symbol.
    CrtFile::CrtLayerTable = {{PointSym, otPoint, QStringLiteral("Spring")}, {LineSym, otLine, QStringLiteral("Spring")}};
    // The count is kept apart from the table and has to match its number of entries.
    CrtFile::CrtLayerCount = 2;
    struct Case {
        const char* what;
        TWayPoint w;
        bool labels, assign;
        int32_t sym;
        // One symbol per expected object, -1 for none. Two entries mean an object and its label,
        // one means no label, and an empty list means nothing was made.
        std::vector<int32_t> symbols;
        QString label;
        int outside;
    };
    const Case cases[] = {
        {"receiver symbol 0 and labels: the identifier", WayPointAt(47.30, 8.51, QStringLiteral("W1")), true, true, PointSym,
         {PointSym, -1}, QStringLiteral("W1"), 0},
        {"receiver symbol 18: identifier and name", WayPointAt(47.30, 8.51, QStringLiteral("W2"), 18, GpsSymbolName(18)), true,
         true, PointSym, {PointSym, -1}, QStringLiteral("W2 waypoint dot"), 0},
        {"no point symbol: without symbol, labelled", WayPointAt(47.30, 8.51, QStringLiteral("W3")), false, true, LineSym,
         {-1, -1}, QStringLiteral("W3"), 0},
        {"no assignment, no entry: no label", WayPointAt(47.30, 8.51, QStringLiteral("W4"), 0, QStringLiteral("Rock")), false,
         false, -1, {-1}, QString(), 0},
        {"no assignment, the table's entry of the description", WayPointAt(47.30, 8.51, QStringLiteral("W5"), 0,
         QStringLiteral("Spring")), false, false, -1, {PointSym}, QString(), 0},
        {"outside the drawing area: counted", WayPointAt(49.5, 8.5, QStringLiteral("W6")), true, true, PointSym, {}, QString(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        First = Kmd->nIndex + 1;
        int32_t outside = 0;
        WayPointToZelkObject(c.w, outside, c.labels, c.assign, c.sym);
        EXPECT_EQ(outside, c.outside);
        const std::vector<TZelkObject> made = Made();
        ASSERT_EQ(made.size(), c.symbols.size());
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i].Sym, c.symbols[i]) << i;
        // The label is the second object and starts at the very point of the first, so the two
        // stay together on the map.
        if (made.size() == 2) {
            EXPECT_EQ(made[1].Otp, otUnformattedText);
            EXPECT_EQ(made[1].Text, c.label);
            EXPECT_EQ(made[1].Poly[0], made[0].Poly[0]);
        }
        // An object without symbol gets the trimmed description as its layer, labels included: the
        // label of W2 is on "waypoint dot", the point of W4 on "Rock". For W1 the description is
        // empty, and so is the layer.
        const QStringList layers = Layers();
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(layers[int(i)], made[i].Sym > 0 ? QString() : c.w.Description.trimmed()) << i;
    }
}

TEST_F(GpsToMap, OnlyNmeaTracksAreSmoothed) {
    // A straight walk with a jitter far below 0.02 mm on the map.
    auto zigzag = [](const QString& name) {
        TTrack t = TrackOf(name, {});
        for (int i = 0; i < 12; ++i) {
            TTrackPoint p;
            // A step of 0.0005 degrees is about 55 m northwards, while the sideways jitter of
            // 0.0000005 degrees is about 4 cm. The inner points therefore add next to nothing to
            // the line's shape.
            p.Lat = 47.30 + 0.0005 * i;
            p.Long = 8.51 + (i % 2 ? 0.0000005 : 0);
            t.Points.push_back(p);
        }
        return t;
    };
    // The two tracks have the same points and differ in their name alone, so the name has to
    // decide about the smoothing.
    TTrack gpx = zigzag(QStringLiteral("GPS track")), nmea = zigzag(QStringLiteral("ride.NMEA"));
    int32_t outside = 0;
    Track2ZelkObject(gpx, outside, false, true, LineSym);
    Track2ZelkObject(nmea, outside, false, true, LineSym);
    const std::vector<TZelkObject> made = Made();
    // Labels are off and a line symbol is assigned, so one object per track is expected, in the
    // order of the two calls.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].nItem, 12u);
    EXPECT_LT(made[1].nItem, 12u) << "the NMEA track is smoothed";
    // The lower bound makes sure that smoothing leaves a line, which needs two points.
    EXPECT_GE(made[1].nItem, 2u);
}

TEST_F(GpsToMap, OneUndoRemovesTheWholeImport) {
    GpsImportFromFile::ReadFiles({Write(QStringLiteral("a.gpx"), R"(<gpx>
      <wpt lat="47.30" lon="8.51"><name>A</name></wpt>
      <wpt lat="47.31" lon="8.52"><name>B</name></wpt>
      <trk><trkseg><trkpt lat="47.30" lon="8.51"/><trkpt lat="47.31" lon="8.52"/></trkseg></trk></gpx>)")});
    // Undo stays off from the reading of the files until GpsImportEnd, so that the objects don't
    // become undo steps of their own.
    ASSERT_FALSE(Undo::UndoEnabled);
    GpsImportFromFile::TSettings s;
    s.SetLabels = true;
    s.WayPointSymbol = PointSym;
    s.TrackSymbol = LineSym;
    EXPECT_EQ(List().ConvertSelected(s), 0);
    // Two waypoints with a point and a label, and one track with a line and a label: 2 * 2 + 2 = 6
    // objects.
    EXPECT_EQ(Made().size(), 6u);
    List().ClearList();
    // Closes the import: undo is on again, the program is in its select and edit mode, and the
    // objects form a single step. The list is emptied before, which leaves the map objects alone.
    GpsImportEnd();
    EXPECT_TRUE(Undo::UndoEnabled);
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
    EXPECT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_TRUE(Made().empty());
    EXPECT_FALSE(Undo::CanUndo()) << "one step for the whole import";
    Undo::MakeRedo();
    EXPECT_EQ(Made().size(), 6u);
}

TEST_F(GpsToMap, TheImportButtonsChecks) {
    // Both items start unselected; the first lies inside the drawing area and the second outside
    // it.
    AddLine(std::make_unique<TWayPoint>(WayPointAt(47.30, 8.51, QStringLiteral("In"))), nullptr, false);
    AddLine(std::make_unique<TWayPoint>(WayPointAt(49.5, 8.5, QStringLiteral("Out"))), nullptr, false);
    GpsImportFromFile::TSettings s;
    int offsetRuns = 0;
    // Stands in for the offset dialog. This first version just counts and leaves the cancel flag
    // as it is, the second one clears the flag, so the import goes on to its next check.
    GpsOffset::CommandHook = [&offsetRuns] { ++offsetRuns; };
    List().ImportSelected(s);
    EXPECT_EQ(offsetRuns, 1) << "nothing selected fails the test";
    EXPECT_EQ(Boxes(), 0) << "the cancelled offset dialog ends it";
    GpsOffset::CommandHook = [&offsetRuns] { ++offsetRuns; GpsOffset::IsGpsOffsetCancel = false; };
    List().ImportSelected(s);
    ASSERT_EQ(Boxes(), 1);
    // With the offset accepted and still nothing selected, a message comes up and no object is
    // made.
    EXPECT_EQ(BoxText(), GetGpsStatus(14));
    EXPECT_TRUE(Made().empty());
    ZelkTest::ResetBoxes();
    for (TListLine& l : List().DataLB)
        l.Selected = true;
    List().ImportSelected(s);
    EXPECT_EQ(offsetRuns, 3) << "a map without objects asks for the offset";
    // Both items are selected now, but the second is outside: one object is made, and the other is
    // reported in the box.
    EXPECT_EQ(Made().size(), 1u);
    ASSERT_EQ(Boxes(), 1);
    EXPECT_TRUE(BoxText().contains(QLatin1Char('1'))) << "one object outside";
    EXPECT_TRUE(List().DataLB[0].Text.startsWith(QStringLiteral("Waypoint: In;    X:462957  Y:5238619  H:0")))
        << List().DataLB[0].Text.toStdString();
    // With objects in the map and the first item inside, no offset dialog.
    ZelkTest::ResetBoxes();
    List().DataLB[1].Selected = false;
    List().ImportSelected(s);
    EXPECT_EQ(offsetRuns, 3);
    // The same waypoint is imported a second time and added again; an equal object already in the
    // map doesn't stop it.
    EXPECT_EQ(Made().size(), 2u);
}

TEST_F(GpsToMap, TheChoicesStayWithTheMap) {
    // A map without stored choices starts with symbol assignment switched on.
    EXPECT_EQ(GpsImportFromFile::LoadData(*Kmd).AssignSymbols, true);
    GpsImportFromFile::TSettings s;
    s.SetLabels = true;
    s.TrackSymbol = LineSym;
    GpsImportFromFile::SaveData(*Kmd, s);
    // The track symbol is kept as decimal text in the field 't' of the parameter string.
    EXPECT_EQ(GetStrField(Kmd->GpsImportFilePar, QLatin1Char('t')), QStringLiteral("201000"));
    EXPECT_FALSE(HasField(Kmd->GpsImportFilePar, QLatin1Char('w'))) << "no point symbol chosen";
    // Read back from the map's records.
    Kmd->GpsImportFilePar.clear();
    // The string in memory was emptied first, so whatever LoadData finds now must come from the
    // record that SaveData wrote.
    Kmd->LoadPString(Kmd->GpsImportFilePar, 1046);
    const GpsImportFromFile::TSettings back = GpsImportFromFile::LoadData(*Kmd);
    EXPECT_TRUE(back.SetLabels);
    EXPECT_TRUE(back.AssignSymbols);
    EXPECT_EQ(back.TrackSymbol, LineSym);
    // A symbol that was not stored reads back as 0, the same value it had before saving.
    EXPECT_EQ(back.WayPointSymbol, 0);
}

TEST_F(GpsToMap, SketchAppLogWithoutTheDialog) {
    const QString file = Folder.File(QStringLiteral("positions.db"));
    sqlite3* db = nullptr;
    // SQLite creates the file, as it doesn't exist yet. The connection is closed again before the
    // import opens the file for itself.
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = OFF; CREATE TABLE positions (trackId, latitude, longitude);"
                 "INSERT INTO positions VALUES (1, 47.30, 8.51), (1, 47.301, 8.51), (2, 47.31, 8.52), (2, 47.311, 8.52),"
                 "(3, 47.32, 8.52)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    GpsImportFromFile::ImportGpsPositionsLogFromSketchApp(file, true, LineSym);
    const std::vector<TZelkObject> made = Made();
    // Tracks 1 and 2 have two positions each and become lines. Track 3 has a single position and
    // gives no object, not even a point.
    ASSERT_EQ(made.size(), 2u);
    for (const TZelkObject& o : made) {
        EXPECT_EQ(o.Otp, otLine);
        EXPECT_EQ(o.Sym, LineSym);
    }
    // The import uses no dialog, so it has to leave no items behind in the list and show no
    // message.
    EXPECT_TRUE(List().DataLB.empty());
    EXPECT_EQ(Boxes(), 0);
}

TEST(GpsSymbols, NamesOfTheFiveRuns) {
    // The numbers sit at the edges of the runs, such as 37 and 38, 8223 and 8224, 8225 and 8226,
    // or 16402 and 16403, so a bound that is off by one fails. A negative number has to give
    // "undefined" too.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "white anchor symbol"}, {18, "waypoint dot"}, {37, "radio beacon symbol"}, {38, "undefined"},
        {150, "boat ramp symbol"}, {179, "circle with x in the center"}, {8223, "street intersection symbol"},
        {8224, "undefined"}, {8225, "undefined"}, {8226, "inspection/weigh station symbol"},
        {8254, "border crossing (port of entry)"}, {16384, "airport symbol"}, {16402, "Seaplane Base"},
        {16403, "undefined"}, {-1, "undefined"},
    };
    for (auto [n, name] : cases)
        EXPECT_EQ(GpsSymbolName(n), QString::fromLatin1(name)) << n;
}

}
