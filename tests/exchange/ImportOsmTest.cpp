// ImportOsmTest.cpp — OpenStreetMap files into map objects: the tag rules and
// layer names, texts, multipolygons, the wizard's renames, one undo step,
// hostile files, and the counts and positions other readers give.
#include <gtest/gtest.h>
#include "symbols/Config.h"
#include "document/SubsetTestSupport.h"

#include "exchange/ShapeFixture.h"
#include <QBuffer>
#include <QFileInfo>
#include <QProcess>

#include "coords/GpsOffset.h"
#include "document/Act.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "exchange/ImportMultipleFiles.h"
#include "exchange/ImportOsm.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/CrtFile.h"
#include "support/TestSupport.h"

using namespace ShapeTest;
using namespace ImportOsm;

namespace {

// Positions as offsets from 54.14° N 9° E in units of 0.0001° (about 7-11 m),
// well inside the drawing area of the fixture's map.
constexpr double OsmLat0 = 54.14, OsmLon0 = 9.0;

// dx moves the longitude and dy the latitude: N(3, 10, 5) gives lat 54.1405000 and lon 9.0010000.
// Each node ends its line, which the tests that expect a line number in a message count on. The
// tags are appended after the numbers are filled in, so a percent sign in them is left alone.
QString N(int64_t id, int dx, int dy, const QString& tags = {}) {
    const QString pos = QStringLiteral("<node id=\"%1\" lat=\"%2\" lon=\"%3\"")
                            .arg(id)
                            .arg(OsmLat0 + dy * 1e-4, 0, 'f', 7)
                            .arg(OsmLon0 + dx * 1e-4, 0, 'f', 7);
    return tags.isEmpty() ? pos + "/>\n" : pos + ">" + tags + "</node>\n";
}
// Both values are filled in by one call, so a "%2" inside the key is not replaced by the value.
// Nothing is escaped: the caller passes text that is valid inside a quoted attribute.
QString T(const QString& k, const QString& v) { return QStringLiteral("<tag k=\"%1\" v=\"%2\"/>").arg(k, v); }
// The ids are written in the given order, which is the direction of the way. A closed way names
// its first node again at the end, and ids without a node are allowed, as tests of missing
// references need them.
QString W(int64_t id, std::vector<int64_t> nodes, const QString& tags = {}) {
    QString s = QStringLiteral("<way id=\"%1\">").arg(id);
    for (const int64_t n : nodes)
        s += QStringLiteral("<nd ref=\"%1\"/>").arg(n);
    return s + tags + "</way>\n";
}
// One member of a relation as R writes it; an empty role is written as an empty attribute.
struct M {
    const char* type;
    int64_t ref;
    const char* role;
};
// Tags passed in replace the default rather than add to it, so a caller with tags of its own has
// to repeat the multipolygon type.
QString R(int64_t id, std::vector<M> members, const QString& tags = T("type", "multipolygon")) {
    QString s = QStringLiteral("<relation id=\"%1\">").arg(id);
    for (const M& m : members)
        s += QStringLiteral("<member type=\"%1\" ref=\"%2\" role=\"%3\"/>").arg(m.type).arg(m.ref).arg(m.role);
    return s + tags + "</relation>\n";
}
QString Osm(const QString& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"test\">\n" + body + "</osm>\n";
}
// A square ring of four nodes from id (closed by repeating the first).
QString Square(int64_t id, int x, int y, int size) {
    // Makes nodes only, with ids id to id + 3; the ring exists once a way lists the four and the
    // first again. The corners go round in order, so points 0 and 2 of the resulting area are
    // opposite, which the centre tests use.
    return N(id, x, y) + N(id + 1, x + size, y) + N(id + 2, x + size, y + size) + N(id + 3, x, y + size);
}

// Runs the import on the fixture's map with the user's part played by hooks. The dialog answers
// from Table, Convert and Accept, the offset command only notes when it was called, and undo works
// on a TAct and an undo file of the test's own. Import returns just the objects a call added, and
// Layers turns them into short strings to compare.
class ImportOsm_ : public TShapeFixture {
protected:
    void SetUp() override {
        TShapeFixture::SetUp();
        SavedDialog = ImportOsm::DialogHook;
        SavedOffset = GpsOffset::CommandHook;
        SavedAsk = CrtFile::AskSaveCrtFileName();
        SavedTable = CrtFile::CrtTable;
        SavedUndo = Undo::UndoEnabled;
        // The fields are read when the dialog would open, so a test can set them any time before
        // it imports.
        ImportOsm::DialogHook = [this](TDialogChoice& c) {
            ++Dialogs;
            c.CrtFile = Table;
            c.ConvertLayerToSymbol = Convert;
            return Accept;
        };
        // Notes the highest object index at the moment of the call; the value proves whether
        // objects had been added by then.
        GpsOffset::CommandHook = [this] { OffsetAt.push_back(Kmd->nIndex); };
        CrtFile::AskSaveCrtFileName() = [](QString&) { return true; };
        // The layer table is global, and rows left by another test would show up in the files
        // written here.
        CrtFile::CrtTable.clear();
        SavedAct = Act;
        SavedWorkMode = WorkMode;
        // Act has to point to the test's own TAct before the undo file is created, and the order
        // is reversed in TearDown.
        Ring = std::make_unique<TAct>();
        Ring->FileLoaded = true;
        Act = Ring.get();
        ASSERT_TRUE(Undo::CreateUndoFile(Folder.File(QStringLiteral("undo"))));
    }
    void TearDown() override {
        // Deselecting and deleting the undo file come first, while Act still points to Ring. Ring
        // itself is freed only with the fixture, when nothing refers to it through Act any more.
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = SavedAct;
        WorkMode = SavedWorkMode;
        ImportOsm::DialogHook = SavedDialog;
        GpsOffset::CommandHook = SavedOffset;
        CrtFile::AskSaveCrtFileName() = SavedAsk;
        CrtFile::CrtTable = SavedTable;
        Undo::UndoEnabled = SavedUndo;
        TShapeFixture::TearDown();
    }

    // Calls without a name share one file, so each import replaces the text of the one before.
    QString Write(const QString& xml, const char* name = "data.osm") {
        const QString f = Folder.File(QString::fromLatin1(name));
        WriteBytes(f, xml.toUtf8());
        return f;
    }
    struct TOsmObj {
        uint8_t Otp;
        QString Layer;
        QString Text;
        // The coordinates as stored, flag bits included: HoleFlag sits in y. Mask them before
        // comparing points for equality.
        std::vector<TPoint> Points;
    };
    // The live objects from index from on.
    std::vector<TOsmObj> Live(uint32_t from = 1) {
        std::vector<TOsmObj> out;
        for (uint32_t l = from; l <= Kmd->nIndex; ++l) {
            // Indexes without a live object are passed over, so the result can be shorter than the
            // range.
            if (!Kmd->GetObjectIndex(l, false))
                continue;
            // GetObjectIndex leaves its result in the global MainObjectIndex. The layer is taken
            // from there at once, before another call is made.
            const int16_t layer = MainObjectIndex.ImpLayer;
            TZelkObject o;
            if (!Kmd->GetObject(l, o, false))
                continue;
            // Only the first nItem entries of Poly belong to the object.
            TOsmObj t{o.Otp, LayerName(layer), o.Text, {}};
            for (uint32_t i = 0; i < o.nItem; ++i)
                t.Points.push_back(o.Poly[i]);
            out.push_back(t);
        }
        return out;
    }
    // Imports the text; the objects it made.
    std::vector<TOsmObj> Import(const QString& xml, bool wizard = false) {
        // New objects get indexes after the present last one, so everything from before + 1 on
        // came from this import. If nothing was added the range is empty and so is the result.
        const uint32_t before = Kmd->nIndex;
        Command(Write(xml), QString(), wizard);
        return Live(before + 1);
    }
    // Gives "2 way_highway_primary" for a line and "6 way_highway_primary_text 'B1'" for its text:
    // object type, layer, and the text only if there is one.
    static QStringList Layers(const std::vector<TOsmObj>& objs) {
        QStringList l;
        for (const TOsmObj& o : objs)
            l << QString::number(o.Otp) + " " + o.Layer + (o.Text.isEmpty() ? QString() : " '" + o.Text + "'");
        return l;
    }
    // The flag marks the first point of a hole and no other, so counting flagged points counts
    // holes.
    static int Holes(const TOsmObj& o) {
        int n = 0;
        for (const TPoint& p : o.Points)
            n += (p.y & HoleFlag) != 0;
        return n;
    }

    // What the dialog hook returns; false acts as Cancel.
    bool Accept = true;
    bool Convert = false;
    int Dialogs = 0;
    // Path the dialog hook hands over as the layer table; empty means none was chosen.
    QString Table;
    std::vector<uint32_t> OffsetAt;
    std::function<bool(TDialogChoice&)> SavedDialog;
    std::function<void()> SavedOffset;
    CrtFile::TAskFileName SavedAsk;
    std::vector<CrtFile::TCrt> SavedTable;
    bool SavedUndo = true;
    std::unique_ptr<TAct> Ring;
    TAct* SavedAct = nullptr;
    int32_t SavedWorkMode = 0;
};

}  // namespace

TEST_F(ImportOsm_, TagRulesGiveTheirObjectsAndLayers) {
    struct Case {
        const char* what;
        QString body;
        // The leading number is the object type: 1 a point, 2 a line, 3 an area, 4 a text at a
        // place, 6 a text along a line.
        QStringList expected;   // "type layer 'text'" of every object in order
    };
    const QString nodes = N(1, 0, 0) + N(2, 10, 0) + N(3, 10, 10) + N(4, 0, 10);
    // Layer names are built from the element, the key and the value, followed by suffixes such as
    // _tunnel, _bridge or _building. A building without another layer key gets "undefined" in
    // their place. The four shared nodes carry no tags and so add no objects of their own, which
    // keeps the expected lists down to the ways.
    const Case cases[] = {
        {"a node with only a name makes nothing", N(1, 0, 0, T("name", "Hill")), {}},
        {"a tagged node is a point, its name a text", N(1, 0, 0, T("natural", "peak") + T("name", "Top")),
         {"1 node_natural_peak", "4 node_natural_peak_text 'Top'"}},
        {"highway and route split into two lines",
         nodes + W(10, {1, 2, 3}, T("highway", "primary") + T("route", "bus")),
         {"2 way_highway_primary", "2 way_route_bus"}},
        {"a closed pedestrian way stays a line", nodes + W(10, {1, 2, 3, 4, 1}, T("highway", "pedestrian")),
         {"2 way_highway_pedestrian"}},
        {"area=yes makes it an area", nodes + W(10, {1, 2, 3, 4, 1}, T("highway", "pedestrian") + T("area", "yes")),
         {"3 way_highway_pedestrian"}},
        {"area=no too: the value is not read",
         nodes + W(10, {1, 2, 3, 4, 1}, T("highway", "pedestrian") + T("area", "no")), {"3 way_highway_pedestrian"}},
        {"a closed fence is an area", nodes + W(10, {1, 2, 3, 4, 1}, T("barrier", "fence")), {"3 way_barrier_fence"}},
        {"a tunnel's text layer has no _tunnel",
         nodes + W(10, {1, 2, 3}, T("highway", "primary") + T("tunnel", "yes") + T("name", "B1")),
         {"2 way_highway_primary_tunnel", "6 way_highway_primary_text 'B1'"}},
        {"a bridge", nodes + W(10, {1, 2}, T("railway", "rail") + T("bridge", "yes")), {"2 way_railway_rail_bridge"}},
        {"an undefined way makes nothing but lends its nodes",
         nodes + W(10, {1, 2, 3}) + W(11, {3, 4}, T("waterway", "ditch")), {"2 way_waterway_ditch"}},
        {"a way without nodes makes nothing", nodes + W(10, {}, T("highway", "track")), {}},
        {"the last text wins", nodes + W(10, {1, 2}, T("highway", "primary") + T("name", "Main") + T("ref", "B7")),
         {"2 way_highway_primary", "6 way_highway_primary_text 'B7'"}},
        {"man_made is a layer key as man made is", N(1, 0, 0, T("man_made", "tower")), {"1 node_man_made_tower"}},
        {"keys ignore case", N(1, 0, 0, T("Amenity", "bench") + T("NAME", "Rest")),
         {"1 node_Amenity_bench", "4 node_Amenity_bench_text 'Rest'"}},
        {"a closed building has a centroid text",
         nodes + W(10, {1, 2, 3, 4, 1}, T("building", "yes") + T("name", "Hall")),
         {"3 way_undefined_building", "4 way_undefined_building_centroidtext 'Hall'"}},
        {"nodes out of id order, a repeated id's first record wins",
         N(9, 0, 0) + N(3, 10, 0) + N(9, 20, 20) + W(10, {9, 3}, T("highway", "primary")), {"2 way_highway_primary"}},
        {"a nd before any way is ignored", "<nd ref=\"1\"/>" + N(1, 0, 0, T("shop", "bakery")), {"1 node_shop_bakery"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t before = Kmd->nIndex;
        EXPECT_EQ(Layers(Import(Osm(c.body))), c.expected);
        // A file that makes nothing says so, once.
        if (c.expected.isEmpty()) {
            // Asserted, because the next line reads the first box.
            ASSERT_EQ(BoxTexts().size(), 1);
            EXPECT_TRUE(BoxTexts()[0].contains("gave no object")) << BoxTexts()[0].toStdString();
        } else {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty()) << BoxTexts().join(" | ").toStdString();
        }
        // The next case should not meet these objects. It also takes its own starting index, so it
        // does not matter whether the numbering goes back.
        for (uint32_t l = before + 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        // The boxes are counted per case, so they are cleared before the next one starts.
        ZelkTest::ResetBoxes();
    }
}

TEST_F(ImportOsm_, TextsSitOnTheirObjects) {
    // Drawn right to left: the line text is turned round, the line is not.
    const auto objs = Import(Osm(N(1, 20, 0) + N(2, 10, 5) + N(3, 0, 0) + Square(10, 0, 20, 10)
                                 + W(5, {1, 2, 3}, T("highway", "primary") + T("name", "West"))
                                 + W(6, {10, 11, 12, 13, 10}, T("landuse", "forest") + T("name", "Wood"))));
    // The order is fixed: each object is followed by its text, and the ways come in file order.
    // The line and area entries are taken by position below.
    ASSERT_EQ(objs.size(), 4u);
    const TOsmObj &line = objs[0], &text = objs[1], &area = objs[2], &label = objs[3];
    ASSERT_EQ(text.Otp, otLineText);
    ASSERT_EQ(line.Points.size(), 3u);
    // The nodes lie at 20, 10 and 0 to the east, so x falls along the line as it was drawn.
    EXPECT_GT(line.Points.front().x, line.Points.back().x);
    // Same points in reverse order: the text then runs from west to east and reads left to right.
    EXPECT_EQ(text.Points, std::vector<TPoint>(line.Points.rbegin(), line.Points.rend()));
    ASSERT_EQ(label.Otp, otUnformattedText);
    // A text at a place has five points; the first is the one compared with the centre.
    ASSERT_EQ(label.Points.size(), 5u);
    // The square's centre: halfway between opposite corners.
    EXPECT_NEAR(label.Points[0].x, (area.Points[0].x + area.Points[2].x) / 2.0, 512);
    // The values are compared as stored, with flag bits, so a tolerance is used instead of
    // equality.
    EXPECT_NEAR(label.Points[0].y, (area.Points[0].y + area.Points[2].y) / 2.0, 512);
    EXPECT_EQ(label.Text, "Wood");
}

TEST_F(ImportOsm_, MultipolygonsBecomeAreasWithTheirHoles) {
    struct Case {
        const char* what;
        QString body;
        // Closing points are counted. A square ring has 5 coordinates, and a square with a square
        // hole has 5 + 5 = 10 and one hole.
        std::vector<std::pair<size_t, int>> areas;   // per area: coordinates, holes
        int64_t dropped = 0;
    };
    // An outer square of three ways (the second reversed), nodes 1-4.
    const QString outer = Square(1, 0, 0, 100) + W(10, {1, 2}) + W(11, {3, 2}) + W(12, {3, 4, 1});
    // Lies from 30 to 50 both ways, inside the outer square from 0 to 100.
    const QString inner = Square(20, 30, 30, 20) + W(30, {20, 21, 22, 23, 20});
    // A hole of two ways: 20-21-22 and 22-23-20.
    const QString innerTwo = Square(20, 30, 30, 20) + W(30, {20, 21, 22}) + W(31, {22, 23, 20});
    const QString landuse = T("type", "multipolygon") + T("landuse", "meadow");
    // The member ways carry no tags and make no objects, so each area found comes from a relation.
    // The outer ring is put together from 1-2, then 3-2 taken backwards, then 3-4-1, giving 1, 2,
    // 3, 4, 1. The stray inner ring at 300 lies beyond the outer square and counts as dropped.
    const Case cases[] = {
        {"three ways, one reversed, close one ring", outer + R(100, {{"way", 10, "outer"}, {"way", 11, "outer"},
                                                                      {"way", 12, "outer"}}, landuse),
         {{5, 0}}},
        {"outer and inner", outer + inner + R(100, {{"way", 10, "outer"}, {"way", 11, "outer"}, {"way", 12, "outer"},
                                                     {"way", 30, "inner"}}, landuse),
         {{10, 1}}},
        {"inner listed first", outer + inner + R(100, {{"way", 30, "inner"}, {"way", 10, "outer"},
                                                        {"way", 11, "outer"}, {"way", 12, "outer"}}, landuse),
         {{10, 1}}},
        {"a hole of two ways closes from its own start",
         outer + innerTwo + R(100, {{"way", 10, "outer"}, {"way", 11, "outer"}, {"way", 12, "outer"},
                                    {"way", 30, "inner"}, {"way", 31, "inner"}}, landuse),
         {{10, 1}}},
        {"role-less members make outer rings",
         outer + inner + R(100, {{"way", 10, ""}, {"way", 11, ""}, {"way", 12, ""}, {"way", 30, ""}}, landuse),
         {{5, 0}, {5, 0}}},
        {"a missing member is skipped", outer + R(100, {{"way", 10, "outer"}, {"way", 99, "outer"},
                                                        {"way", 11, "outer"}, {"way", 12, "outer"}}, landuse),
         {{5, 0}}},
        {"an inner ring in no outer ring is dropped",
         outer + Square(40, 300, 300, 10) + W(41, {40, 41, 42, 43, 40})
             + R(100, {{"way", 10, "outer"}, {"way", 11, "outer"}, {"way", 12, "outer"}, {"way", 41, "inner"}},
                 landuse),
         {{5, 0}},
         1},
        {"a relation of only an inner ring makes nothing", inner + R(100, {{"way", 30, "inner"}}, landuse), {}, 1},
        // The second relation's hole lies in the first's area: it stays with its own.
        {"two relations side by side", outer + inner + Square(50, 200, 0, 100) + W(60, {50, 51, 52, 53, 50})
                                           + R(100, {{"way", 10, "outer"}, {"way", 11, "outer"}, {"way", 12, "outer"}},
                                               landuse)
                                           + R(101, {{"way", 30, "inner"}, {"way", 60, "outer"}}, landuse),
         {{5, 0}, {5, 0}},
         1},
        {"no members", R(100, {}, landuse), {}},
        {"type other than multipolygon", outer + R(100, {{"way", 10, "outer"}}, T("type", "route") + T("route", "bus")),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t before = Kmd->nIndex;
        const QString file = Write(Osm(c.body));
        // Calls the import below the command, because the number of dropped inner rings is in its
        // result and Command does not hand it to the tests.
        TImportResult r = ImportFile(file, false);
        std::vector<std::pair<size_t, int>> areas;
        for (uint32_t l = before + 1; l <= Kmd->nIndex; ++l) {
            TZelkObject o;
            if (!Kmd->GetObjectIndex(l, false))
                continue;
            const int16_t layer = MainObjectIndex.ImpLayer;
            if (Kmd->GetObject(l, o, false) && o.Otp == otArea) {
                // Cut to nItem points, so that Holes does not count anything beyond the object's
                // end.
                TOsmObj t{o.Otp, {}, {}, {o.Poly.begin(), o.Poly.begin() + o.nItem}};
                areas.emplace_back(t.Points.size(), Holes(t));
                // Every ring is closed: its start comes back at its end.
                uint32_t start = 0;
                // Goes one past the last point so that the last ring is checked too; the test for
                // the end stands first and keeps Poly[nItem] from being read. With 10 points and a
                // hole at 5, point 0 is compared with 4 and then point 5 with 9.
                for (uint32_t i = 1; i <= o.nItem; ++i)
                    if (i == o.nItem || (o.Poly[i].y & HoleFlag)) {
                        EXPECT_EQ(o.Poly[start].x, o.Poly[i - 1].x);
                        // Masked because the first point of a hole has HoleFlag in y and its
                        // closing point does not.
                        EXPECT_EQ(o.Poly[start].y & CoordinateMask, o.Poly[i - 1].y & CoordinateMask);
                        start = i;
                    }
                EXPECT_EQ(LayerName(layer), "way_landuse_meadow");
            }
        }
        // Compares the order of the areas as well as their sizes.
        EXPECT_EQ(areas, c.areas);
        EXPECT_EQ(r.InnerRingsDropped, c.dropped);
        for (uint32_t l = before + 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        ObjectIteration::DeselectAllObjects();
    }
}

TEST_F(ImportOsm_, ARelationHasOneTextAtItsLargestRing) {
    // The first outer ring is 10 wide, the second 50, and the hole from 110 to 120 lies in the
    // second. The large ring is deliberately not the first, so a text placed at the first ring
    // would fail.
    const QString body = Square(1, 0, 0, 10) + Square(5, 100, 0, 50) + Square(20, 110, 10, 10)
                         + W(10, {1, 2, 3, 4, 1}) + W(11, {5, 6, 7, 8, 5}) + W(12, {20, 21, 22, 23, 20})
                         + R(100, {{"way", 10, "outer"}, {"way", 11, "outer"}, {"way", 12, "inner"}},
                             T("type", "multipolygon") + T("natural", "water") + T("name", "Lakes"));
    const auto objs = Import(Osm(body));
    // Two areas but a single text: the name belongs to the relation, not to each ring.
    ASSERT_EQ(Layers(objs), QStringList({"3 way_natural_water", "3 way_natural_water",
                                         "4 way_natural_water_centroidtext 'Lakes'"}));
    EXPECT_EQ(Holes(objs[1]), 1);
    const TOsmObj& big = objs[1];
    // Corners 0 and 2 of the outer ring are opposite, so their mean is its centre.
    EXPECT_NEAR(objs[2].Points[0].x, (big.Points[0].x + big.Points[2].x) / 2.0, 2560);
    EXPECT_NEAR(objs[2].Points[0].y, (big.Points[0].y + big.Points[2].y) / 2.0, 2560);
}

TEST_F(ImportOsm_, ARelationTakesTheTagsOfItsOuterWay) {
    // The relation has only its type tag, so building and name can come from nowhere but way 10.
    const QString body = Square(1, 0, 0, 10) + W(10, {1, 2, 3, 4, 1}, T("building", "yes") + T("name", "Barn"))
                         + R(100, {{"way", 10, "outer"}});
    const auto objs = Import(Osm(body));
    // Two equal pairs, since the way is also imported for itself.
    EXPECT_EQ(Layers(objs), QStringList({"3 way_undefined_building", "4 way_undefined_building_centroidtext 'Barn'",
                                         "3 way_undefined_building", "4 way_undefined_building_centroidtext 'Barn'"}));
}

TEST_F(ImportOsm_, TheWizardRenamesAndLeavesUndoOn) {
    struct Case {
        const char* name;
        const char* renamed;
    };
    // Layers ending in _text or _centroidtext are renamed to DELETE, and names ending in _building
    // are shortened to the element and that suffix. A plain layer keeps its name.
    const Case cases[] = {
        {"way_natural_mountain_range_place_region", "DELETE"},
        {"way_highway_primary_text", "DELETE"},
        {"way_landuse_forest_centroidtext", "DELETE"},
        {"node_building", "node_building"},
        {"node_amenity_school_building", "node_building"},
        {"way_amenity_school_building", "way_building"},
        {"way_highway_primary", "way_highway_primary"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WizardLayerName(c.name), c.renamed) << c.name;

    const auto objs = Import(Osm(N(1, 0, 0, T("amenity", "school") + T("name", "S")) + Square(2, 10, 10, 10)
                                 + W(10, {2, 3, 4, 5, 2}, T("amenity", "school") + T("building", "yes"))),
                             true);
    // DELETE is only a layer name at this stage: the text object is still made and can be found in
    // the map.
    EXPECT_EQ(Layers(objs), QStringList({"1 node_amenity_school", "4 DELETE 'S'", "3 way_building"}));
    // The wizard's way in asks nothing, although the hook would have answered.
    EXPECT_EQ(Dialogs, 0);
    EXPECT_TRUE(Undo::UndoEnabled);
    // Undo stays switched on, but the import itself left no step to take back.
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_TRUE(QFileInfo::exists(Folder.File("forest.kmdCrt")));
}

TEST_F(ImportOsm_, OneUndoStepTheSelectionAndTheTable) {
    // A table with a row for the way's layer and none for the tree's, to see both a kept and an
    // added row.
    WriteBytes(Folder.File("start.kmdCrt"), "101.000 way_highway_primary\r\n");
    Table = Folder.File("start.kmdCrt");
    const auto objs = Import(Osm(N(1, 0, 0) + N(2, 10, 0) + W(10, {1, 2}, T("highway", "primary"))
                                 + N(3, 5, 5, T("natural", "tree"))));
    // Nodes 1 and 2 have no tags and only shape the way, so two objects remain: the line and the
    // tree.
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(Dialogs, 1);
    EXPECT_EQ(SelectedObjectCount, 2u);
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
    QFile crt(Folder.File("forest.kmdCrt"));
    ASSERT_TRUE(crt.open(QIODevice::ReadOnly));
    const QString rows = QString::fromUtf8(crt.readAll());
    EXPECT_TRUE(rows.contains("101.000 way_highway_primary\r\n")) << rows.toStdString();
    // A layer new to the table is added with symbol 0.0, while the row read from the file keeps
    // its number.
    EXPECT_TRUE(rows.contains("0.0 node_natural_tree\r\n")) << rows.toStdString();
    // The layer was in the table and in the data, and still has one row.
    EXPECT_EQ(rows.count("way_highway_primary"), 1);
    ASSERT_TRUE(Undo::CanUndo());
    // A single undo has to remove both objects and leave nothing more to undo. The fixture's map
    // has no objects of its own, so Live can be tested over all indexes.
    Undo::MakeUndo();
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_TRUE(Live().empty());

    // More than 200 new objects are not left selected.
    QString many;
    // 201 is the first count past the limit. Remainder and quotient by 20 give every node its own
    // place: 20 lands at (0, 1) and 21 at (1, 1).
    for (int k = 1; k <= 201; ++k)
        many += N(k, k % 20, k / 20, T("natural", "tree"));
    EXPECT_EQ(Import(Osm(many)).size(), 201u);
    EXPECT_EQ(SelectedObjectCount, 0u);
    // The limit concerns the selection only; undo still takes back all 201 at once.
    Undo::MakeUndo();
    EXPECT_TRUE(Live().empty());

    // Cancel imports nothing.
    Accept = false;
    EXPECT_TRUE(Import(Osm(N(1, 0, 0, T("natural", "tree")))).empty());
}

TEST_F(ImportOsm_, ConvertingOnImportGivesTheSymbolsAndAFileWithoutObjectsSaysSo) {
    // A line symbol of the map for the way's layer, as Map > Convert Imported Layers to Symbols takes it.
    const int32_t lineSym = 102000;
    // The record is created as a line symbol, which is what makes the cast to TLineSym below
    // valid.
    PBaseSym line = NewSymbolRecord(stLineSym);
    line->SymNum = lineSym;
    static_cast<TLineSym*>(line)->LineWidth = 35;
    ASSERT_TRUE(ZelkTest::AddSymbol(Kmd, line));
    // The number is written by SymToStr, so the row has the form in which symbol numbers are read
    // from a table.
    WriteBytes(Folder.File("start.kmdCrt"), (SymToStr(lineSym) + " way_highway_primary\r\n").toUtf8());
    Table = Folder.File("start.kmdCrt");
    Convert = true;
    int asked = 0;
    // Counts and refuses: if the import did ask for a file name, the count would show it.
    CrtFile::AskSaveCrtFileName() = [&asked](QString&) { return ++asked, false; };
    const auto objs = Import(Osm(N(1, 0, 0) + N(2, 10, 0) + W(10, {1, 2}, T("highway", "primary"))));
    ASSERT_EQ(objs.size(), 1u);
    // Called for its effect on MainObjectIndex, which the next line reads. The only object added
    // is the last one.
    ASSERT_TRUE(Kmd->GetObjectIndex(Kmd->nIndex, false));
    EXPECT_EQ(MainObjectIndex.Sym, lineSym);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();

    ZelkTest::ResetBoxes();
    // Converting is still switched on with the same table, so this also runs the conversion path
    // with nothing to convert.
    EXPECT_TRUE(Import(Osm(QString())).empty());
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains("gave no object")) << BoxTexts()[0].toStdString();
    // Having no objects is reported as that, not as a symbol problem.
    EXPECT_FALSE(BoxTexts()[0].contains("Invalid symbol")) << BoxTexts()[0].toStdString();
}

// The layer table goes beside the map without a save dialog, converted or not.
TEST_F(ImportOsm_, TheLayerTableIsKeptBesideTheMapUnasked) {
    int asked = 0;
    // Answers yes and counts, so a request would not stop the import but would fail the test.
    CrtFile::AskSaveCrtFileName() = [&asked](QString&) { return ++asked, true; };
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert ? "converted" : "not converted");
        const QFileInfo map(Kmd->FileName);
        // Only the last suffix is replaced: a map forest.kmd gets forest.kmdCrt, and a name with
        // more dots keeps the earlier ones.
        const QString beside = map.path() + QStringLiteral("/") + map.completeBaseName() + QStringLiteral(".kmdCrt");
        // Without this the file of the first round would satisfy the check in the second.
        QFile::remove(beside);
        Convert = convert;
        ASSERT_EQ(Import(Osm(N(1, 0, 0) + N(2, 10, 0) + W(10, {1, 2}, T("highway", "primary")))).size(), 1u);
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(QFileInfo::exists(beside)) << beside.toStdString();
    }
}

// Converting asked for with no table to convert by: the objects come in
// without symbols and the import says why, once.
TEST_F(ImportOsm_, ConvertingWithoutATableSaysSo) {
    // The path is handed over by the dialog, but the file is never written.
    Table = Folder.File("not-delivered.kmdCrt");
    Convert = true;
    const auto objs = Import(Osm(N(1, 0, 0) + N(2, 10, 0) + W(10, {1, 2}, T("highway", "primary"))));
    // The missing table does not stop the import: the line comes in all the same.
    ASSERT_EQ(objs.size(), 1u);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].startsWith("No conversion table")) << BoxTexts()[0].toStdString();
    // Not asked for: nothing said.
    ZelkTest::ResetBoxes();
    // Same missing table, but no conversion asked for, so there is nothing to report.
    Convert = false;
    EXPECT_EQ(Import(Osm(N(1, 0, 0) + N(2, 10, 0) + W(10, {1, 2}, T("highway", "primary")))).size(), 1u);
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
}

TEST_F(ImportOsm_, BoundsOutsideTheDrawingAreaAskForAnOffsetFirst) {
    // The two strings are the two forms in which a file can state its extent: four attributes, or
    // one box with south, west, north and east.
    const QString inside = QStringLiteral("<bounds minlat=\"54.13\" minlon=\"8.99\" maxlat=\"54.15\" maxlon=\"9.01\"/>");
    // The node imported with it lies within this box and in the drawing area. It is the far corner
    // at 55° N 10° E that reaches outside, so the stated extent decides, not the nodes.
    const QString outside = QStringLiteral("<bound box=\"54.1,9.0,55.0,10.0\" origin=\"test\"/>");
    Import(Osm(inside + N(1, 0, 0, T("natural", "tree"))));
    EXPECT_TRUE(OffsetAt.empty());
    // Taken after the first import, so it is the index the map has just before the second one.
    const uint32_t before = Kmd->nIndex;
    Import(Osm(outside + N(1, 0, 0, T("natural", "tree"))));
    // A single entry equal to the old index says that the command ran once and before the first
    // new object.
    EXPECT_EQ(OffsetAt, std::vector<uint32_t>{before});
}

// Each case is read until the reader gives up; complete records before that point still become
// objects, and one box names the file and the reason.
TEST_F(ImportOsm_, HostileFilesEndWithOneReportAndKeepWhatWasRead) {
    struct Case {
        const char* what;
        QByteArray bytes;
        size_t objects;
        const char* message;
    };
    // Each entity repeats the one before ten times: a has 10 characters, b 100, c 1000 and d
    // 10000, so the name would grow to 30000. The expected message is about the document type, and
    // no node is imported.
    const QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE osm [\n<!ENTITY a \"aaaaaaaaaa\">\n"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                            "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n]>\n<osm version=\"0.6\">\n"
                            "<node id=\"1\" lat=\"54.14\" lon=\"9\"><tag k=\"name\" v=\"&d;&d;&d;\"/></node>\n</osm>\n";
    // The shop tag alone would make a point. That no object is expected shows that reading ends at
    // the document type, before the node.
    const QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE osm [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                                "<osm version=\"0.6\"><node id=\"1\" lat=\"54.14\" lon=\"9\"><tag k=\"name\" v=\"&x;\"/>"
                                "<tag k=\"shop\" v=\"x\"/></node></osm>\n";
    const QByteArray good = Osm(N(1, 0, 0, T("natural", "tree")) + N(2, 5, 0, T("natural", "tree"))).toUtf8();
    const QByteArray truncated = good.left(good.indexOf("<node id=\"2\"") + 30);
    // One complete node, then a million elements that open and never close. The tree read before
    // them has to survive.
    QByteArray nested = "<osm version=\"0.6\">" + N(1, 0, 0, T("natural", "tree")).toUtf8();
    nested += QByteArray("<a>").repeated(1000000);
    // The bad latitude is in the second node, so the first is already read and stays.
    const QByteArray badNumber = Osm(N(1, 0, 0, T("natural", "tree")) + "<node id=\"2\" lat=\"x\" lon=\"9\"/>").toUtf8();
    // One character over the limit, in a tag that would otherwise give a point.
    const QByteArray longValue =
        Osm(N(1, 0, 0, T("natural", QString(OsmMaxAttributeLength + 1, QLatin1Char('v'))))).toUtf8();
    const Case cases[] = {
        {"entity bomb", bomb, 0, "document type"},
        {"external entity", external, 0, "document type"},
        {"truncated", truncated, 1, "Line 4"},
        {"a million nested elements", nested, 1, "nested"},
        {"a position that is no number", badNumber, 1, "no number"},
        {"an attribute too long", longValue, 0, "attribute longer"},
        {"no XML at all", "\x01\x02\xff<osm ", 0, "Line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        // The map is not emptied between cases; the difference of the indexes counts the objects
        // of this case.
        const uint32_t before = Kmd->nIndex;
        const QString f = Folder.File("hostile.osm");
        WriteBytes(f, c.bytes);
        Command(f, QString(), false);
        EXPECT_EQ(Kmd->nIndex - before, c.objects);
        // Asserted before front() is read, and exact: a second box for the same file would fail
        // here too.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const auto& box = ZelkTest::ShownBoxes().front().Request;
        EXPECT_TRUE(box.Text.contains(f)) << box.Text.toStdString();
        EXPECT_TRUE(box.Text.contains(QLatin1String(c.message))) << box.Text.toStdString();
    }
}

TEST(OsmCheck, WantsTheExtensionAndAnOsmLineNearTheStart) {
    ZelkTest::TTempFolder folder;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
    };
    const Case cases[] = {
        {"a.osm", "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n</osm>\n", true},
        {"b.OSM", "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n</osm>\n", true},
        {"c.xml", "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n</osm>\n", false},
        {"d.osm", QByteArray("<!-- -->\n").repeated(11) + "<osm version=\"0.6\">\n", false},
        {"e.osm", QByteArray("<!-- -->\n").repeated(10) + "<osm version=\"0.6\">\n", true},
        {"f.osm", " <osm version=\"0.6\">\n", false},
        {"g.osm", "<osmChange version=\"0.6\">\n", false},
    };
    for (const Case& c : cases) {
        const QString f = folder.File(QString::fromLatin1(c.name));
        WriteBytes(f, c.bytes);
        EXPECT_EQ(CheckOsm(f), c.ok) << c.name;
    }
    ZelkTest::ResetBoxes();
    // A file that cannot be opened is simply not an OSM file; the check says nothing to the user.
    EXPECT_FALSE(CheckOsm(folder.File("missing.osm")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // File > Import hands such a file to this import.
    ImportMultipleFiles::ResetImporters();
    const ImportMultipleFiles::TImporter& osm = ImportMultipleFiles::Importers().Osm;
    // Asserted, so that an empty entry is reported here and not called below.
    ASSERT_TRUE(osm.Check && osm.Entry);
    // Both files are still in the folder from the loop above.
    EXPECT_TRUE(osm.Check(folder.File("a.osm")));
    EXPECT_FALSE(osm.Check(folder.File("d.osm")));
}

TEST(OsmRead, RecordsInFileOrderWithRoadSplits) {
    // A second key out of highway, railway and route starts a new record for the same element. The
    // tags are placed on both sides of that point: what was read before it is copied to the new
    // record, and what follows goes to the new record alone.
    QByteArray xml = Osm(N(-5, 1, 2, T("highway", "bus_stop") + T("railway", "halt") + T("name", "Stop"))
                         + W(7, {-5, 8}, T("tunnel", "no") + T("highway", "service") + T("route", "bus") + T("area", "x"))
                         + R(9, {{"way", 7, "outer"}, {"node", -5, "stop"}},
                             T("type", "multipolygon") + T("route", "x") + T("highway", "y")))
                         .toUtf8();
    // The buffer reads the bytes in place, so xml has to outlive it, and it has to be open before
    // ReadOsm is called.
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    TOsmData d;
    ASSERT_TRUE(ReadOsm(buffer, d).Ok);
    // Counts the elements in the file, so the three splits do not add to it and the lists below
    // hold two records each.
    EXPECT_EQ(d.RecordCount, 3);
    ASSERT_EQ(d.Nodes.size(), 2u);
    // Negative ids are kept as they are, here and in the way's list of nodes.
    EXPECT_EQ(d.Nodes[1].id, -5);
    EXPECT_DOUBLE_EQ(d.Nodes[1].lat, d.Nodes[0].lat);
    EXPECT_EQ(d.Nodes[1].text, "Stop");   // the tags after a split go to the new record
    ASSERT_EQ(d.Ways.size(), 2u);
    EXPECT_EQ(d.Ways[1].NodeRefList, (std::vector<int64_t>{-5, 8}));
    // The tunnel tag stands before the split and reached the second record by copying. Its value
    // is "no", so the key alone sets the flag.
    EXPECT_TRUE(d.Ways[1].tunnel);
    // The area tag comes after route has started the second record, so the first one never gets
    // it.
    EXPECT_FALSE(d.Ways[0].area);
    EXPECT_TRUE(d.Ways[1].area);
    ASSERT_EQ(d.Relations.size(), 2u);
    // Set by the multipolygon type, which stands before the split and is copied with the members.
    EXPECT_TRUE(d.Relations[1].area);
    EXPECT_EQ(d.Relations[1].MemberList.size(), 2u);
    // The role "stop" is neither outer nor inner and gives no role, but the member is kept.
    EXPECT_EQ(d.Relations[1].MemberList[1].roleType, rtNone);
    EXPECT_EQ(d.Relations[1].MemberList[1].memberType, mtNode);
}

// Counts against osmium, points and rings against GDAL's OSM driver in the map's grid.
TEST_F(ImportOsm_, AgreesWithOsmiumAndOgr) {
    QString body = QStringLiteral("<bounds minlat=\"54.13\" minlon=\"8.99\" maxlat=\"54.15\" maxlon=\"9.01\"/>\n");
    // Two tagged nodes, four for each square and two for the track make the 12 nodes that osmium
    // has to report.
    body += N(1, 0, 0, T("amenity", "bench")) + N(2, 37, -12, T("natural", "tree")) + Square(10, 0, 0, 100)
            + Square(20, 30, 30, 20) + N(30, -50, -50) + N(31, -20, -40);
    // The two square ways have no tags, so the area in the map can come only from the relation,
    // and the track is the only line.
    body += W(100, {10, 11, 12, 13, 10}) + W(101, {20, 21, 22, 23, 20}) + W(102, {30, 31}, T("highway", "track"));
    body += R(200, {{"way", 100, "outer"}, {"way", 101, "inner"}}, T("type", "multipolygon") + T("landuse", "meadow"));
    const QString file = Write(Osm(body), "oracle.osm");
    TImportResult r = ImportFile(file, false);

    QProcess osmium;
    osmium.start("osmium", {"fileinfo", "-e", "-g", "data.count.nodes", file});
    // A missing osmium fails the test, while a missing ogr2ogr further down only skips the rest.
    if (osmium.waitForFinished(ZelkTest::WaitMs) && osmium.exitCode() == 0)
        EXPECT_EQ(QString::fromUtf8(osmium.readAllStandardOutput()).trimmed(), "12");
    else
        ADD_FAILURE() << "osmium (osmium-tool) did not run";
    for (const auto& [key, n] : {std::pair{"data.count.ways", "3"}, {"data.count.relations", "1"}}) {
        QProcess p;
        p.start("osmium", {"fileinfo", "-e", "-g", key, file});
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), n) << key;
    }

    QProcess probe;
    probe.start("ogr2ogr", {"--version"});
    if (!probe.waitForFinished(ZelkTest::WaitMs) || probe.exitCode() != 0)
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    // One list of points per live object of the type, in index order. An area's rings follow one
    // another in the same list.
    auto ours = [&](uint8_t otp) {
        std::vector<std::vector<TFPoint>> v;
        // Starts at the first object of this import as given in its result.
        for (uint32_t l = r.FirstObject; l <= Kmd->nIndex; ++l) {
            TZelkObject o;
            if (!Kmd->GetObject(l, o, false) || o.Otp != otp)
                continue;
            v.emplace_back();
            for (uint32_t i = 0; i < o.nItem; ++i)
                v.back().push_back(Zelk2RealWorld(cs, TPoint{o.Poly[i].x & CoordinateMask, o.Poly[i].y & CoordinateMask}));
        }
        return v;
    };
    // Lets ogr2ogr write one layer as CSV with the geometry as WKT, in UTM zone 32 north. The
    // numbers agree with ours only if the fixture's map uses the same grid.
    auto theirs = [&](const char* layer) {
        QProcess p;
        const QString out = Folder.File(QString::fromLatin1(layer) + ".csv");
        p.start("ogr2ogr", {"-f", "CSV", out, file, layer, "-t_srs", "EPSG:32632", "-lco", "GEOMETRY=AS_WKT"});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        QFile f(out);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
        std::vector<std::vector<TFPoint>> rings;
        // The first line has the column names.
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n').mid(1)) {
            // The geometry is the first field, quoted.
            const QString wkt = line.section('"', 1, 1);
            // Lines without a geometry, such as the empty one after the last line break, have no
            // bracket and are skipped.
            const qsizetype open = wkt.indexOf('(');
            if (open < 0)
                continue;
            // Cuts "((a b,c d),(e f,g h))" into two parts, one for each ring; a point or a line
            // has no such place and stays one part. The brackets left at the ends are removed
            // before the numbers are read.
            for (QString ring : wkt.mid(open).split("),(")) {
                ring.remove('(').remove(')').remove('"');
                rings.emplace_back();
                for (const QString& tuple : ring.split(',')) {
                    const QStringList xy = tuple.simplified().split(' ');
                    if (xy.size() >= 2 && !xy[0].isEmpty())
                        rings.back().push_back(TFPoint{xy[0].toDouble(), xy[1].toDouble()});
                }
            }
        }
        return rings;
    };
    // Wants equal counts and the same order, and allows 0.2 m on each axis, the grid being in
    // metres.
    auto near = [](const std::vector<TFPoint>& a, const std::vector<TFPoint>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (std::fabs(a[k].x - b[k].x) > 0.2 || std::fabs(a[k].y - b[k].y) > 0.2)
                return false;
        return true;
    };
    const auto points = theirs("points");
    const auto ourPoints = ours(otPoint);
    // Compared by position, so both sides have to give the points in file order: the bench, then
    // the tree.
    ASSERT_EQ(points.size(), ourPoints.size());
    for (size_t k = 0; k < points.size(); ++k)
        EXPECT_TRUE(near(points[k], ourPoints[k])) << k;
    const auto lines = theirs("lines");
    const auto ourLines = ours(otLine);
    ASSERT_EQ(lines.size(), ourLines.size());
    EXPECT_TRUE(near(lines[0], ourLines[0]));
    // One area of two rings; GDAL writes the outer ring first, as we do.
    const auto rings = theirs("multipolygons");
    const auto ourAreas = ours(otArea);
    ASSERT_EQ(rings.size(), 2u);
    ASSERT_EQ(ourAreas.size(), 1u);
    // A square ring has five points, its first being repeated, so the first five are the outer
    // ring and the rest is the hole.
    const std::vector<TFPoint> outer(ourAreas[0].begin(), ourAreas[0].begin() + 5),
        hole(ourAreas[0].begin() + 5, ourAreas[0].end());
    // Ring directions may differ: compare as sets of corners.
    for (const auto& [a, b] : {std::pair{&outer, &rings[0]}, {&hole, &rings[1]}}) {
        // Equal counts are needed as well, since the search below would not notice extra points on
        // their side.
        ASSERT_EQ(a->size(), b->size());
        for (const TFPoint& p : *a)
            EXPECT_TRUE(std::any_of(b->begin(), b->end(), [&](const TFPoint& q) {
                // Each of our points needs some point of theirs within 0.2 m, wherever it stands
                // in the ring, so neither starting corner nor direction matters.
                return std::fabs(p.x - q.x) < 0.2 && std::fabs(p.y - q.y) < 0.2;
            }));
    }
}
