// ImpShapeTest.cpp — Shapefiles into map objects: what each shape type
// becomes, layer names, extent, placement, code pages and damaged files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>

#include "exchange/ShapeFixture.h"
#include <QProcess>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

using namespace ShapeTest;

namespace {

// 1 m at 1:10,000 is 0.1 mm on paper.
constexpr int32_t ShpUnitsPerMetre = 2560;
// The fixture's map has its offset at this same easting and northing, as the placement test
// expects, so a point at (0, 0) from here falls on the origin of the map positions. An easting of
// 500,000 is also the central meridian of a UTM zone.
constexpr double ShpE0 = 500000, ShpN0 = 6000000;

// Offsets are in metres. A point made with (100, 200) is expected at x = 100 * 2560 = 256,000 and
// y = 200 * 2560 = 512,000 map units.
TXYZ ShpAt(double de, double dn) { return {ShpE0 + de, ShpN0 + dn}; }

// Import is the short way through an import: it writes the file set, runs the command and returns
// what the map then holds. Tests that need their own .prj, .cpg or damaged bytes write the files
// themselves and call the command directly.
class ImpShape_ : public TShapeFixture {
protected:
    // Imports the records as one file with the fields NAME and KIND.
    std::vector<TObj> Import(const std::vector<TShp>& records, const char* base = "data") {
        // Both fields are declared even when a record gives no values for them. A test that
        // imports twice can pass another base to get a second set of files.
        const QString shp = WriteShape(Folder.File(QString::fromLatin1(base)), MakeShape(records, {{"NAME"}, {"KIND"}}));
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(ImpShape::Command({shp}));
        // These are all objects of the map, not just the ones from this file. Objects of an
        // earlier import in the same test count too unless they are deleted first.
        return Objects();
    }
};

}  // namespace

// Each case imports one record into an emptied map and compares the number, type, height and layer
// of the objects made from it.
TEST_F(ImpShape_, EachShapeTypeBecomesItsObjects) {
    struct Case {
        const char* what;
        TShp record;
        // The length of this list is also the expected number of objects: two for a PolyLine of
        // two parts, five for a MultiPoint of five, none for a null shape.
        std::vector<uint8_t> types;   // per object
        // Tenths of a degree: 450 is 45 degrees and -900 is -90 degrees.
        int16_t angle = 0;            // of the first object
        double height = 0;            // of every object
    };
    // A record starts with the shape type of the format (1 Point, 3 PolyLine, 8 MultiPoint, 11
    // PointZ, 13 PolyLineZ, 15 PolygonZ), then the index of each part's first point, the points,
    // and the lowest and highest z. Parts {0, 2} of four points are points 0 to 1 and 2 to 3. In
    // the direction case 0.00001 m is about 0.03 map units, so both points round to one position
    // while their direction of 45 degrees can still be computed.
    const Case cases[] = {
        {"point", {1, {}, {ShpAt(100, 200)}}, {otPoint}},
        {"PointZ 512.3", {11, {}, {ShpAt(0, 0)}, 512.3}, {otPoint}, 0, 512.3},
        {"two points on one map position: direction between them",
         {3, {0}, {ShpAt(0, 0), ShpAt(0.00001, 0.00001)}}, {otPoint}, 450},
        {"three identical points: the angle routine's -90 degrees", {3, {0}, {ShpAt(5, 5), ShpAt(5, 5), ShpAt(5, 5)}},
         {otPoint}, -900},
        {"PolyLineZ of two parts at 7 m", {13, {0, 2}, {ShpAt(0, 0), ShpAt(10, 0), ShpAt(0, 10), ShpAt(10, 10)}, 7, 7},
         {otLine, otLine}, 0, 7},
        {"PolygonZ 10..12 has no height",
         {15, {0}, {ShpAt(0, 0), ShpAt(10, 0), ShpAt(10, 10), ShpAt(0, 0)}, 10, 12}, {otArea}},
        {"MultiPoint of five", {8, {}, {ShpAt(0, 0), ShpAt(1, 0), ShpAt(2, 0), ShpAt(3, 0), ShpAt(4, 0)}},
         {otPoint, otPoint, otPoint, otPoint, otPoint}},
        {"null shape", {0, {}, {}}, {}},
    };
    // A failed ASSERT in the loop ends the whole test, so the cases after it don't run. The trace
    // names the case in every failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Object numbers start at 1, so the loop has to include nIndex itself. Without emptying
        // the map, the objects of the previous case would be counted in this one.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        // The table is const, so the attribute value is put into a copy. Only the first field,
        // NAME, gets one, and it is expected as the layer name.
        TShp r = c.record;
        r.Values = {"forest"};
        const auto objs = Import({r});
        // The loop below indexes both lists with the same k, so a difference in size has to stop
        // the test here.
        ASSERT_EQ(objs.size(), c.types.size());
        for (size_t k = 0; k < objs.size(); ++k) {
            EXPECT_EQ(objs[k].Otp, c.types[k]);
            // -1 stands for no symbol: imported objects come in without one.
            EXPECT_EQ(objs[k].Sym, -1);
            EXPECT_EQ(LayerName(objs[k].Layer), "forest");
            EXPECT_NEAR(objs[k].HeightM, c.height, 0.001);
        }
        // The null shape gives no object, so there is no first one to look at.
        if (!objs.empty()) {
            EXPECT_EQ(objs[0].Ang, c.angle);
        }
    }
}

// Checks positions exactly, in whole map units, and which of several equal neighbouring points
// survive.
TEST_F(ImpShape_, PointsLandAtTheirGridPositionAndDuplicatesAreDropped) {
    // A line with a duplicate inside and one as its last point.
    const auto objs = Import({{3, {0}, {ShpAt(100, 200), ShpAt(150, 200), ShpAt(150, 200), ShpAt(150, 300), ShpAt(150, 300)}}});
    ASSERT_EQ(objs.size(), 1u);
    const auto& p = objs[0].Points;
    // Five points become four. The repeated (150, 200) inside the line is dropped, but the last
    // point stays although it equals the one before it, so p[2] and p[3] are both at y = 300 m.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].x, 100 * ShpUnitsPerMetre);
    EXPECT_EQ(p[0].y, 200 * ShpUnitsPerMetre);
    EXPECT_EQ(p[1].x, 150 * ShpUnitsPerMetre);
    EXPECT_EQ(p[2].y, 300 * ShpUnitsPerMetre);
    EXPECT_EQ(p[3].y, 300 * ShpUnitsPerMetre);
}

// An area keeps all its rings in one list of points. The first point of each ring after the outer
// one carries HoleFlag in its y, and that flag is the only thing checked here that separates the
// rings.
TEST_F(ImpShape_, RingsAfterTheFirstStartWithTheHoleFlag) {
    // Three closed rings of four points each, the last point equal to the first. With s = 10 the
    // ring is (10, 10), (90, 10), (90, 90), (10, 10).
    std::vector<TXYZ> pts;
    for (double s : {0.0, 10.0, 20.0})
        for (TXYZ q : {ShpAt(s, s), ShpAt(100 - s, s), ShpAt(100 - s, 100 - s), ShpAt(s, s)})
            pts.push_back(q);
    // 5 is Polygon and 31 is MultiPatch in the format. Both are expected to give the same single
    // area.
    for (int32_t type : {5, 31}) {
        SCOPED_TRACE(type);
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        // Parts start at points 0, 4 and 8.
        const auto objs = Import({{type, {0, 4, 8}, pts}});
        ASSERT_EQ(objs.size(), 1u);
        ASSERT_EQ(objs[0].Otp, otArea);
        std::vector<size_t> holes;
        // The flag is a bit within y, so code that needs the coordinate must mask it off first, as
        // the comparison with ogrinfo does with CoordinateMask.
        for (size_t k = 0; k < objs[0].Points.size(); ++k)
            if (objs[0].Points[k].y & HoleFlag)
                holes.push_back(k);
        // Index 0 is missing on purpose: the outer ring starts without the flag. The indexes also
        // show that no ring lost a point on the way in.
        EXPECT_EQ(holes, (std::vector<size_t>{4, 8}));
    }
}

// The first half takes its settings from Answer, as from a dialog, the second half from a script.
TEST_F(ImpShape_, LayersAreNamedByOneOrTwoFieldsAndTheSkipListIgnoresCase) {
    // Answer holds the settings the import gets where the user would fill in the dialog, and
    // Accept tells whether that dialog ends with OK.
    Answer.UseLayerField2 = true;
    Answer.LayerField1 = "NAME";
    Answer.LayerField2 = "KIND";
    auto objs = Import({{1, {}, {ShpAt(0, 0)}, 0, 0, {"forest", ""}}, {1, {}, {ShpAt(1, 0)}, 0, 0, {"forest", "dense"}}});
    ASSERT_EQ(objs.size(), 2u);
    // An empty second value adds no separator: the layer is "forest" and not "forest_".
    EXPECT_EQ(LayerName(objs[0].Layer), "forest");
    EXPECT_EQ(LayerName(objs[1].Layer), "forest_dense");

    // A script leaves out the values of its list, whatever their case.
    XmlScriptRunning = true;
    // Xml() only has settings to fill in between this call and EndXmlScript, after which it
    // returns nullptr. The settings must therefore be set after this line and the import run
    // before the end.
    ImpShape::InitXmlScript();
    // Layers now come from KIND alone, so the values "a" and "b" of NAME play no part in the names
    // below.
    ImpShape::Xml()->LayerField1 = "KIND";
    ImpShape::Xml()->LayerToDelete << "MARSH";
    objs = Import({{1, {}, {ShpAt(0, 0)}, 0, 0, {"a", "marsh"}}, {1, {}, {ShpAt(1, 0)}, 0, 0, {"b", "rock"}}}, "script");
    // The two objects of the first import are still in the map. Of the two new records only "rock"
    // is added, because "marsh" matches "MARSH" in the list, so it is the third object at index 2.
    ASSERT_EQ(objs.size(), 3u);
    EXPECT_EQ(LayerName(objs[2].Layer), "rock");
    ImpShape::EndXmlScript();
    EXPECT_EQ(ImpShape::Xml(), nullptr);
}

// The extent is tested twice, once for a file in the map's own grid and once for a file in
// degrees.
TEST_F(ImpShape_, TheExtentKeepsRecordsThatTouchItAlsoForGeographicFiles) {
    Answer.UseExtent = true;
    Answer.MinE = ShpE0;
    Answer.MaxE = ShpE0 + 1000;
    Answer.MinN = ShpN0;
    Answer.MaxN = ShpN0 + 1000;
    // The first point lies inside and the second 4 km east of the limit. The line starts 100 m
    // west of the extent and ends 100 m inside it, which is enough to keep it.
    auto objs = Import({{1, {}, {ShpAt(500, 500)}}, {1, {}, {ShpAt(5000, 500)}}, {3, {0}, {ShpAt(-100, 10), ShpAt(100, 10)}}});
    EXPECT_EQ(objs.size(), 2u);

    // A file in WGS84 degrees: the extent is compared in degrees too. The
    // central meridian of zone 32 is 9 degrees east.
    for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
        Kmd->DeleteObject(l);
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    // A latitude of 54 degrees on the central meridian has a UTM northing of about 5,983,500. The
    // offset is moved there so that the point falls on the paper and inside the new northing
    // limits.
    cs.RealWorldOfsY = 5983000;
    cs.SaveDataInParameterStrings();
    Answer.MinN = 5983000;
    Answer.MaxN = 5985000;
    // -1 stands for longitude and latitude in WGS 84, in contrast to the positive keys of the
    // grids.
    Answer.ShapeCoordinateSystem = -1;
    // Longitude comes first, as x. Half a degree of longitude at this latitude is about 33 km, so
    // the second point is far east of the extent, which is only 1 km wide.
    objs = Import({{1, {}, {{9.0, 54.0}}}, {1, {}, {{9.5, 54.0}}}}, "wgs");
    EXPECT_TRUE(Prepared.IsGeographicCoordinate);
    EXPECT_EQ(Prepared.ShapeCoordinateSystem, -1);
    ASSERT_EQ(objs.size(), 1u);
    // The easting 500,000 less the map offset of 500,000 is 0.
    EXPECT_EQ(objs[0].Points[0].x, 0);   // easting 500,000 on the central meridian
}

TEST_F(ImpShape_, PointsOutsideTheDrawingAreaDropTheirObjectWithOneWarning) {
    // 100 km at 1:10,000 are 10 m of paper.
    const auto objs = Import({{1, {}, {ShpAt(0, 0)}}, {1, {}, {ShpAt(100000, 0)}}, {3, {0}, {ShpAt(0, 0), ShpAt(0, 100000)}}});
    // The line has one point on the paper and one 100 km north. It is dropped as a whole and not
    // cut at the edge, so only the first point remains.
    EXPECT_EQ(objs.size(), 1u);
    // Two objects were dropped, yet the warning is shown once for the import and not once per
    // object.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(BoxTexts()[0].contains(s_ObjectsReachingOutside));
}

// Every case damages one spot of a valid file set. Records read before the damage stay in the map,
// and the command still returns true.
TEST_F(ImpShape_, DamagedFilesEndWithAReportAndKeepWhatWasStored) {
    // The header of the main file takes 100 bytes. The first record is 8 bytes of record header
    // and 20 of content, so the second record starts at 128. Its content is 80 bytes long and the
    // file 216.
    const TShapeBytes good = MakeShape({{1, {}, {ShpAt(0, 0)}}, {3, {0}, {ShpAt(0, 0), ShpAt(9, 9)}}}, {{"NAME"}});
    // Works on a copy, so each case starts from the undamaged bytes and holds one kind of damage
    // only.
    auto badRecord = [&](auto&& change) {
        TShapeBytes b = good;
        change(b);
        return b;
    };
    // The second record's content starts at byte 128 + 8 of the main file.
    auto putLe = [](QByteArray& b, int at, int32_t v) {
        // Writes the lowest byte first, whatever the byte order of the machine. The cast to
        // unsigned makes the shift of a negative value well defined: -5 becomes FB FF FF FF.
        for (int k = 0; k < 4; ++k)
            b[at + k] = char(uint32_t(v) >> (8 * k) & 0xFF);
    };
    struct Case {
        const char* what;
        TShapeBytes bytes;
        // 1 means that the damage sits in the second record and the first was already stored. 0
        // means that the damage is met before any record is read.
        size_t objects;
        bool report;
    };
    // Within the content of a PolyLine, NumParts is at byte 36, NumPoints at 40 and the first part
    // index at 44, after the type and the box. The index file has its own header of 100 bytes, and
    // its offsets have the highest byte first, so FF at byte 100 makes the first offset negative.
    // In the table, 32 bytes of header and one descriptor of 32 put the 0Dh at byte 64.
    const Case cases[] = {
        {"record past the end", badRecord([](TShapeBytes& b) { b.Shp.chop(20); }), 1, true},
        {"negative point count", badRecord([&](TShapeBytes& b) { putLe(b.Shp, 136 + 40, -5); }), 1, true},
        {"huge NumParts", badRecord([&](TShapeBytes& b) { putLe(b.Shp, 136 + 36, 0x7FFFFFFF); }), 1, true},
        {"part index beyond the points", badRecord([&](TShapeBytes& b) { putLe(b.Shp, 136 + 44, 7); }), 1, true},
        {"index entry with a negative offset",
         badRecord([](TShapeBytes& b) { b.Shx[100] = char(0xFF); }), 0, true},
        {"no 0Dh after the descriptors", badRecord([](TShapeBytes& b) { b.Dbf[64] = 'X'; }), 0, true},
        {"a zero byte before the descriptors",
         badRecord([](TShapeBytes& b) {
             // The table header is 32 bytes long, so the extra byte sits just before the first
             // field descriptor.
             b.Dbf.insert(32, '\0');
             // Byte 8 is the low byte of the header length. It has to grow with the inserted byte,
             // or the records would be read from one byte too early.
             b.Dbf[8] = char(b.Dbf[8] + 1);
         }),
         2, false},
    };
    // Numbers the file names, so that no case meets files left by another one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The shown boxes pile up until they are reset, so without this a report from the previous
        // case would count for this one.
        ZelkTest::ResetBoxes();
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        const QString shp = WriteShape(Folder.File(QStringLiteral("bad%1").arg(n++)), c.bytes);
        EXPECT_TRUE(ImpShape::Command({shp}));
        EXPECT_EQ(Objects().size(), c.objects);
        EXPECT_EQ(!ZelkTest::ShownBoxes().empty(), c.report);
    }
}

// The .shx and .dbf only help the import: when they are missing or broken, both objects still come
// in and one box names the problem.
TEST_F(ImpShape_, MissingOrDamagedSidecarsAreToldAndTheGeometryStillComesIn) {
    const TShapeBytes good = MakeShape({{1, {}, {ShpAt(0, 0)}}, {3, {0}, {ShpAt(0, 0), ShpAt(9, 9)}}}, {{"NAME"}});
    struct Case {
        // A std::string, so that the comparison with a case name further down compares the text
        // and not two pointers.
        std::string what;
        // Gets the path without extension and runs after the whole set has been written, so it can
        // remove, shorten or replace single files.
        std::function<void(const QString& base)> spoil;
        size_t objects;
        const char* told;   // in the one box; nullptr: no box
    };
    // The whole index is 100 bytes of header and 8 for each of two records, 116 in all. Cut to 108
    // it still lists the first record, yet both objects are expected. Some cases capture the good
    // bytes by reference, so those have to live as long as this list.
    const std::vector<Case> cases = {
        {"whole", [](const QString&) {}, 2, nullptr},
        {"no index", [](const QString& b) { QFile::remove(b + ".shx"); }, 2, "is missing"},
        {"an empty index", [](const QString& b) { WriteBytes(b + ".shx", {}); }, 2, "is empty"},
        {"an index cut short", [&](const QString& b) { WriteBytes(b + ".shx", good.Shx.left(108)); }, 2, "is cut short"},
        {"an index of half a header", [&](const QString& b) { WriteBytes(b + ".shx", good.Shx.left(50)); }, 2, "is cut short"},
        {"no attribute table", [](const QString& b) { QFile::remove(b + ".dbf"); }, 2, "without attributes"},
        {"no index and no table",
         [](const QString& b) {
             // Two files are missing here, so two boxes come. The field for the text of the one
             // box doesn't fit and stays nullptr, and the check below picks this case out by its
             // name.
             QFile::remove(b + ".shx");
             QFile::remove(b + ".dbf");
         },
         2, nullptr},
        {"no records", [&](const QString& b) { WriteShape(b, MakeShape({}, {{"NAME"}})); }, 0, "holds no records"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        const QString base = Folder.File(QStringLiteral("side%1").arg(n++));
        WriteShape(base, good);
        // The order matters: spoiling first would be undone by writing the set.
        c.spoil(base);
        EXPECT_TRUE(ImpShape::Command({base + ".shp"}));
        EXPECT_EQ(Objects().size(), c.objects);
        const QStringList boxes = BoxTexts();
        // Depends on the exact name in the table, so a new name there has to be repeated here.
        // Otherwise the case would be checked as one without any box.
        if (c.what == "no index and no table") {
            EXPECT_EQ(boxes.size(), 2);
        } else if (!c.told) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        } else {
            ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
            EXPECT_TRUE(boxes[0].contains(QLatin1String(c.told))) << boxes[0].toStdString();
            // The message also has to say which file it means, since one import can take several.
            EXPECT_TRUE(boxes[0].contains(QFileInfo(base).fileName())) << boxes[0].toStdString();
        }
    }
    // The main file cut at every tenth: what its records hold, or a message.
    for (int tenth = 0; tenth < 10; ++tenth) {
        // From 0 tenths, an empty file, up to 9. With 216 bytes, 5 tenths are 108 bytes and end
        // within the first record, while 6 tenths are 129 and hold it completely.
        SCOPED_TRACE(tenth);
        ZelkTest::ResetBoxes();
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        const QString base = Folder.File(QStringLiteral("cut%1").arg(tenth));
        WriteShape(base, good);
        WriteBytes(base + ".shp", good.Shp.left(good.Shp.size() * tenth / 10));
        // The result isn't checked, as it may differ with the length left. What counts is that the
        // import never ends with neither an object nor a message.
        ImpShape::Command({base + ".shp"});
        EXPECT_TRUE(!Objects().empty() || !BoxTexts().isEmpty());
    }
}

// The same word is stored in different encodings and must come out the same each time. A .cpg file
// goes before the language driver byte of the table, and without either the program's 8-bit
// setting decides.
TEST_F(ImpShape_, AttributeTextsFollowTheCpgFileOrTheLanguageDriver) {
    struct Case {
        const char* what;
        QByteArray value;
        uint8_t ldid;
        const char* cpg;   // nullptr: no .cpg file
    };
    // The letter ä is the single byte E4 in code page 1252 and the two bytes C3 A4 in UTF-8. In
    // the third case the driver byte and the .cpg disagree, which shows the order between them.
    const Case cases[] = {
        {"LDID 87", QByteArray("m\xE4nty"), 0x57, nullptr},
        {"UTF-8 .cpg", QByteArray("m\xC3\xA4nty"), 0, "UTF-8"},
        {"1252 .cpg wins over the byte", QByteArray("m\xE4nty"), 0xC9, "1252"},
        {"neither: the 8-bit setting", QByteArray("m\xE4nty"), 0, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = Folder.File(QStringLiteral("cp%1").arg(n++));
        // n has already been raised by the line before, so the points lie at 1, 2, 3 and 4 m and
        // no two cases share a position.
        TShp r(1, {}, {ShpAt(n, 0)});
        r.Values = {c.value};
        WriteShape(base, MakeShape({r}, {{"NAME"}}, c.ldid));
        if (c.cpg)
            WriteBytes(base + ".cpg", c.cpg);
        EXPECT_TRUE(ImpShape::Command({base + ".shp"}));
        const auto objs = Objects();
        ASSERT_FALSE(objs.empty());
        // The map isn't emptied between the cases, so the object of this case is taken from the
        // end of the list.
        EXPECT_EQ(LayerName(objs.back().Layer), QString::fromUtf8("mänty"));
    }
}

// Three parts on one file: a cancelled dialog, the placement applied directly without any import,
// and a scripted import that must not ask.
TEST_F(ImpShape_, PlacementCancelAndTheScriptedRun) {
    const QString shp = WriteShape(Folder.File("place"), MakeShape({{1, {}, {ShpAt(10, 10)}}}, {{"NAME"}}));
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    // Cancel leaves the map as it was.
    Accept = false;
    // false is the answer for a cancelled dialog. Damaged files, in contrast, return true.
    EXPECT_FALSE(ImpShape::Command({shp}));
    EXPECT_EQ(cs.RealWorldOfsX, 500000);
    EXPECT_TRUE(Objects().empty());
    // Prepared is filled before the dialog opens, so it can be read after a cancel too. The
    // proposal is the offset the map already has.
    EXPECT_EQ(Prepared.ProposedOffsetX, 500000);
    EXPECT_EQ(Prepared.ProposedOffsetY, 6000000);

    // A new offset; grid lines kept at least 20 mm apart on paper.
    struct Case {
        double gridBefore, gridAfter;
    };
    // At 1:10,000 the 20 mm on paper are 200 m. Lines every 1 m would be too dense and go up to
    // 1,000 m, while 500 m are 50 mm on paper and stay as they are.
    for (const Case c : {Case{1, 1000}, Case{500, 500}}) {
        cs.RealWorldGridDistance = c.gridBefore;
        ImpShape::TSettings s;
        s.NewOffset = true;
        s.OffsetX = "499000";
        // Not a number on purpose: the northing then keeps its old value of 6,000,000, while the
        // valid easting is taken.
        s.OffsetY = "x";
        // Angles are stored from 0 up to 360, so -90 is expected as 270.
        s.Angle = -90;
        s.MapScale = 10000;
        ImpShape::ApplyPlacement(cs, s);
        EXPECT_EQ(cs.RealWorldGridDistance, c.gridAfter);
        EXPECT_EQ(cs.RealWorldOfsX, 499000);
        EXPECT_EQ(cs.RealWorldOfsY, 6000000);
        EXPECT_EQ(cs.RealWorldAngle, 270);
    }
    // The import below uses the same map, so the turned and shifted placement is taken back first.
    cs.RealWorldAngle = 0;
    cs.RealWorldOfsX = 500000;
    cs.SaveDataInParameterStrings();

    // A script shows no dialog; both extent eastings 0 take every record.
    Accept = false;
    // Accept stays false here. The import succeeds all the same, which shows that a running script
    // doesn't ask the dialog.
    XmlScriptRunning = true;
    ImpShape::InitXmlScript();
    // A northing between 1 and 2 would exclude the record at 6,000,010. It still comes in, because
    // with both eastings at 0 the extent isn't used at all.
    ImpShape::Xml()->ExtentMinimumNorthing = 1;
    ImpShape::Xml()->ExtentMaximumNorthing = 2;
    // Given as text, like the offsets. At 1:10,000 250 m are 25 mm on paper, so the lower limit
    // for the grid distance doesn't change it.
    ImpShape::Xml()->GridDistance = "250";
    EXPECT_TRUE(ImpShape::Command({shp}));
    ImpShape::EndXmlScript();
    EXPECT_EQ(Objects().size(), 1u);
    EXPECT_EQ(cs.RealWorldGridDistance, 250);
}

TEST_F(ImpShape_, EscapeStopsTheImportWithItsMessage) {
    auto& hooks = LongWork::Hooks();
    // The hooks are shared by the whole program and not owned by the fixture, so the old one is
    // put back after the import. Otherwise each later test would be aborted too.
    const auto saved = hooks.TestAbort;
    hooks.TestAbort = [] { UserAbort = true; };
    // Import also expects the command to return true, so an abort by the user isn't reported
    // through the result but only through the box.
    Import({{1, {}, {ShpAt(0, 0)}}});
    hooks.TestAbort = saved;
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(BoxTexts(), QStringList{s_ImportAborted});
}

// Needs neither map nor fixture, because the check only looks at a file's name and contents.
TEST(ShapeCheck, WantsTheExtensionAndTheFileCode) {
    ZelkTest::TTempFolder folder;
    const TShapeBytes b = MakeShape({{1, {}, {{1, 2}}}}, {{"NAME"}});
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    };
    // Both conditions are tested apart: the right bytes under a wrong extension and the wrong
    // bytes under the right one are refused. The extension may be in capitals. An empty file has
    // no code to read.
    const Case cases[] = {
        {"a.shp", b.Shp, true},       {"b.SHP", b.Shp, true},     {"c.shx", b.Shp, false},
        {"d.shp", b.Dbf, false},      {"e.shp", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.File(c.name), c.bytes);
        EXPECT_EQ(ImpShape::CheckShape(folder.File(c.name)), c.accepted);
    }
    EXPECT_FALSE(ImpShape::CheckShape(folder.File("missing.shp")));
}

// GDAL's reading of the same bytes: every point of every record where ours
// lands, within a millimetre on the ground, and as many parts.
TEST_F(ImpShape_, PointsAgreeWithOgrinfo) {
    QProcess probe;
    probe.start("ogrinfo", {"--version"});
    // Waiting also fails when the program could not be started, so a machine without GDAL skips
    // the test and doesn't fail it.
    if (!probe.waitForFinished(ZelkTest::WaitMs) || probe.exitCode() != 0)
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    cs.MapScale = 100;   // map positions are whole 0.01 mm on paper: 1 mm on the ground
    cs.SaveDataInParameterStrings();
    const std::vector<TShp> records = {
        {1, {}, {ShpAt(12.345, 67.891)}},
        {11, {}, {ShpAt(-20.5, 3.25)}, 512.3},
        {3, {0, 3}, {ShpAt(0, 0), ShpAt(10.1, 0.3), ShpAt(20.7, 5.5), ShpAt(30, 30), ShpAt(40.25, 31.75)}},
        {13, {0}, {ShpAt(1, 1), ShpAt(2.5, 7.75), ShpAt(-3.125, 9)}, 7, 7},
        // Outer ring clockwise, hole counter-clockwise, as the format wants them.
        {5, {0, 5}, {ShpAt(0, 0), ShpAt(0, 50), ShpAt(50, 50), ShpAt(50, 0), ShpAt(0, 0),
                     ShpAt(10, 10), ShpAt(20, 10), ShpAt(20, 20), ShpAt(10, 20), ShpAt(10, 10)}},
        {8, {}, {ShpAt(3.3, 4.4), ShpAt(5.5, 6.6), ShpAt(-7.7, 8.8)}},
    };
    // The six records give 1 + 1 + 2 + 1 + 1 + 3 = 9 objects with 23 points in all.
    const QString shp = WriteShape(Folder.File("oracle"), MakeShape(records, {{"NAME"}}));
    ASSERT_TRUE(ImpShape::Command({shp}));
    QProcess p;
    // With these options ogrinfo prints each feature with its geometry as one line of text, such
    // as "POINT (500012.345 6000067.891)".
    p.start("ogrinfo", {"-al", "-geom=YES", "-q", shp});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    std::vector<TFPoint> theirs;
    int parts = 0;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& line : out.split('\n')) {
        const QString t = line.trimmed();
        const qsizetype open = t.indexOf('(');
        // The first word before the bracket, so "POINT Z (" also counts as POINT.
        const QString kind = t.left(open).trimmed().section(' ', 0, 0);
        static const QStringList kinds = {"POINT", "LINESTRING", "MULTILINESTRING", "POLYGON", "MULTIPOINT"};
        // Lines of the field list or the values can hold a bracket as well, so the first word has
        // to be a known geometry type.
        if (open < 0 || !kinds.contains(kind))
            continue;
        // One object of ours a point, a line part or an area.
        parts += kind == "MULTILINESTRING" ? int(t.count("),(")) + 1 : kind == "MULTIPOINT" ? int(t.count(',')) + 1 : 1;
        // Without the brackets the rest is a plain list of tuples separated by commas. The borders
        // between parts are lost, which does no harm since the parts were counted above and only
        // the order of the points matters now.
        QString body = t.mid(open);
        body.replace('(', ' ').replace(')', ' ');
        for (const QString& tuple : body.split(',')) {
            const QStringList v = tuple.simplified().split(' ');
            // A tuple may have a z as third number. Only x and y are compared.
            if (v.size() >= 2)
                theirs.push_back(TFPoint{v[0].toDouble(), v[1].toDouble()});
        }
    }
    std::vector<TFPoint> ours;
    const auto objs = Objects();
    // Goes through the objects in their order in the map, so the comparison also relies on the
    // records being stored in the order of the file. The mask takes the flag bits off, or the
    // first point of the hole would be converted with HoleFlag as part of its y.
    for (const auto& o : objs)
        for (const TPoint& q : o.Points)
            ours.push_back(Zelk2RealWorld(cs, TPoint{q.x & CoordinateMask, q.y & CoordinateMask}));
    EXPECT_EQ(int(objs.size()), parts) << out.toStdString();
    // Both lists are read with the same index below, so the test stops when their lengths differ.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t k = 0; k < ours.size(); ++k) {
        EXPECT_NEAR(ours[k].x, theirs[k].x, 0.001) << k;
        EXPECT_NEAR(ours[k].y, theirs[k].y, 0.001) << k;
    }
}

// The grid chosen in the dialog is needed to read the file, but a map without a coordinate system
// takes it over only when the dialog ends with OK.
TEST_F(ImpShape_, AGridChosenForTheFilesBecomesTheMapsOnlyOnOk) {
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    cs.GridZone = 1000;   // no coordinate system yet
    cs.SaveDataInParameterStrings();
    const QString shp = WriteShape(Folder.File("grid"), MakeShape({{1, {}, {ShpAt(0, 0)}}}, {{"NAME"}}));
    // A key of the program's own grid table and not an EPSG code. The two are different numbers
    // throughout these tests, and CooSys translates between them.
    Answer.ShapeCoordinateSystem = 2032;
    Accept = false;
    EXPECT_FALSE(ImpShape::Command({shp}));
    EXPECT_EQ(cs.GridZone, 1000);
    Accept = true;
    EXPECT_TRUE(ImpShape::Command({shp}));
    EXPECT_EQ(cs.GridZone, 2032);
    EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(ImpShape_, HiddenObjectsWithoutSymbolAreShownAfterTheImport) {
    // The field 'i' of the display parameters starts at 2, and the import has to set it to 0, or
    // the new objects, which have no symbol, would stay invisible.
    SetIntField(Kmd->DisplayPar, QLatin1Char('i'), 2);
    Import({{1, {}, {ShpAt(0, 0)}}});
    // The default of -1 tells a missing field from one that is really 0.
    EXPECT_EQ(GetIntField(Kmd->DisplayPar, QLatin1Char('i'), -1), 0);
}

// The system is looked for by EPSG code and by name. When both fail, the map's own grid is
// proposed and the user is told why.
TEST_F(ImpShape_, TheProjectionFileProposesTheFilesSystem) {
    int32_t sweref = 0;
    ASSERT_TRUE(TScaleAndCooSystem::FindCoordinateSystemByEpsgCode(3006, sweref));
    // The part shared by the cases. It has no PARAMETER entries, so a match can only come from the
    // code or the name that the cases add around it.
    const QByteArray tm = "GEOGCS[\"GCS_SWEREF99\",DATUM[\"D_SWEREF99\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
                          "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"]";
    // unknown: what the user is told before the dialog, empty for nothing.
    struct Case { const char* what; QByteArray prj; int32_t expected; const char* unknown = ""; };
    // In the first match the name means nothing and the code decides, in the second there is no
    // code and the name decides. An empty text stands for no .prj file, while a blank and a line
    // break make a file that exists but says nothing.
    const Case cases[] = {
        {"no .prj: the map's grid", {}, 2032},
        {"by its EPSG code", "PROJCS[\"made up\"," + tm + ",UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",\"3006\"]]", sweref},
        {"by its name", "PROJCS[\"SWEREF99_TM\"," + tm + ",UNIT[\"Meter\",1.0]]", sweref},
        {"an unknown name: the map's grid", "PROJCS[\"Nowhere_Grid\"," + tm + ",UNIT[\"Meter\",1.0]]", 2032,
         "names the coordinate system \"Nowhere_Grid\", which the program does not know."},
        {"an unknown code and name", "PROJCS[\"Far\"," + tm + ",UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",\"99999\"]]",
         2032, "names the coordinate system \"Far\", which"},
        {"another kind of text", "PROJCRS[\"SWEREF99 TM\"]", 2032, "holds no coordinate system the program can read."},
        {"an empty .prj", " \n", 2032, "is empty."},
        {"longitude and latitude", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\"]]", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = Folder.File(QStringLiteral("prj%1").arg(n++));
        WriteShape(base, MakeShape({{1, {}, {ShpAt(0, 0)}}}, {{"NAME"}}));
        if (!c.prj.isEmpty())
            WriteBytes(base + ".prj", c.prj);
        // Fresh for each case, so that no proposal or message of the case before can stay in it.
        ImpShape::TPrepared p;
        ASSERT_TRUE(ImpShape::Prepare(base + ".shp", *Kmd, p));
        EXPECT_EQ(p.ShapeCoordinateSystem, c.expected);
        // A known system, or no .prj at all, must leave the message empty, and the rest of the
        // loop is about the message only.
        if (!*c.unknown) {
            EXPECT_TRUE(p.UnknownSystem.isEmpty()) << p.UnknownSystem.toStdString();
            continue;
        }
        EXPECT_TRUE(p.UnknownSystem.startsWith("The file \"" + base + ".prj\" " + c.unknown)) << p.UnknownSystem.toStdString();
        EXPECT_TRUE(p.UnknownSystem.endsWith("Nothing has been placed yet: the import proposes the map's coordinate "
                                             "system (" + CooSys::GetGridNameText(2032) + ") for the Shapefile. If its "
                                             "coordinates are in another system, choose it with \"Choose...\"."))
            << p.UnknownSystem.toStdString();
        // The import says it once, before its dialog.
        ZelkTest::ResetBoxes();
        // Stays at -1 if the dialog is never reached, so the check for 1 below also proves that
        // the hook was called.
        int boxesBeforeDialog = -1;
        const auto shown = ImpShape::DialogHook;
        // Counts the boxes at the moment the dialog would open, then passes on to the fixture's
        // own hook so that Accept still has its effect.
        ImpShape::DialogHook = [&](const ImpShape::TPrepared& pp, ImpShape::TSettings& ss) {
            boxesBeforeDialog = int(BoxTexts().size());
            return shown(pp, ss);
        };
        // Cancelling ends the import at the dialog. The map keeps its grid, which the next case
        // expects as the proposal.
        Accept = false;
        ImpShape::Command({base + ".shp"});
        // The lambda refers to local variables of this loop, so it must not stay installed after
        // them.
        ImpShape::DialogHook = shown;
        Accept = true;
        EXPECT_EQ(boxesBeforeDialog, 1);
        // One box before the dialog and still one at the end: the message isn't repeated later.
        ASSERT_EQ(BoxTexts().size(), 1);
        EXPECT_EQ(BoxTexts()[0], p.UnknownSystem);
    }
}

namespace {

// The .prj ogr2ogr writes for an EPSG code (ESRI's names and parameters); empty
// where ogr2ogr is not installed.
QByteArray ShpPrjByOgr2ogr(const QString& folder, int code) {
    // The code is part of each file name, so calls for several systems in one folder don't
    // overwrite each other.
    const QString json = folder + QStringLiteral("/pt%1.geojson").arg(code);
    QFile f(json);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // One point is enough to make ogr2ogr write a layer with its .prj. The position doesn't
    // matter, as only the .prj is read back.
    f.write(R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"a":1},)"
            R"("geometry":{"type":"Point","coordinates":[0,0]}}]})");
    f.close();
    const QString shp = folder + QStringLiteral("/ogr%1.shp").arg(code);
    QProcess p;
    // -a_srs only assigns the system and converts no coordinates. The output file comes before the
    // input, as ogr2ogr wants it.
    p.start(QStringLiteral("ogr2ogr"), {"-f", "ESRI Shapefile", "-a_srs", QStringLiteral("EPSG:%1").arg(code), shp, json});
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    QFile prj(folder + QStringLiteral("/ogr%1.prj").arg(code));
    return prj.open(QIODevice::ReadOnly) ? prj.readAll() : QByteArray();
}

}  // namespace

// GIS programs name the systems their own way: the .prj is known by its
// projection and parameters. 3044 is ETRS89 / UTM 32N with the axes named the
// other way, which a Shapefile does not know, so either row is right for it.
TEST_F(ImpShape_, ProjectionFilesOfGisProgramsAreKnownByTheirParameters) {
    // same is a second EPSG code that is also right, for systems listed under two codes. 0 means
    // that there is none.
    struct Case { int code; int same = 0; };
    const Case cases[] = {
        {2154}, {27700}, {31467}, {31468}, {3857}, {28992}, {2193}, {3067}, {2180}, {3035}, {3044, 25832},
        {32632}, {25832}, {25833}, {2056}, {21781}, {3006}, {31370}, {32633},
        // State Plane in US survey feet: the feet rows, not the metre rows of
        // the same zones (6539 is NAD83(2011), whose feet row is NAD83's).
        {2229}, {2231}, {2263}, {2264}, {2272}, {2277}, {3435}, {6539, 2263},
        // NTF (Paris) Lambert zones, also under their older codes' rows.
        {27571, 27581}, {27573, 27583}, {27574, 27584}, {27591}, {27592}, {27593}, {27594}, {27561, 27591},
        {27562, 27592}, {27563, 27593},
    };
    // One trial run with a common code decides about skipping. After it, an empty result in the
    // loop is a failure and not a reason to skip.
    if (ShpPrjByOgr2ogr(Folder.Path(), 4326).isEmpty())
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QByteArray prj = ShpPrjByOgr2ogr(Folder.Path(), c.code);
        ASSERT_TRUE(prj.startsWith("PROJCS[")) << prj.toStdString();
        const QString base = Folder.File(QStringLiteral("sys%1").arg(c.code));
        WriteShape(base, MakeShape({{1, {}, {ShpAt(0, 0)}}}, {{"NAME"}}));
        WriteBytes(base + ".prj", prj);
        ImpShape::TPrepared p;
        ASSERT_TRUE(ImpShape::Prepare(base + ".shp", *Kmd, p));
        EXPECT_TRUE(p.UnknownSystem.isEmpty()) << p.UnknownSystem.toStdString();
        const int32_t epsg = CooSys::GetGrid(p.ShapeCoordinateSystem).Epsg;
        // The test for a nonzero same keeps a row without an EPSG code from passing as a match
        // with 0.
        EXPECT_TRUE(epsg == c.code || (c.same && epsg == c.same)) << epsg;
    }
}

// A parameter off by more than the rounding of the written figures is another
// system, refused as before.
TEST_F(ImpShape_, AProjectionFileWithOtherParametersIsRefused) {
    // %FE% is filled in by each case. All other parameters stay as they are, so the false easting
    // alone decides whether the system is found.
    const QByteArray rd =
        "PROJCS[\"RD_New\",GEOGCS[\"GCS_Amersfoort\",DATUM[\"D_Amersfoort\",SPHEROID[\"Bessel_1841\",6377397.155,"
        "299.1528128]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Double_Stereographic\"],"
        "PARAMETER[\"False_Easting\",%FE%],PARAMETER[\"False_Northing\",463000.0],PARAMETER[\"Central_Meridian\","
        "5.38763888888889],PARAMETER[\"Scale_Factor\",0.9999079],PARAMETER[\"Latitude_Of_Origin\",52.1561605555556],"
        "UNIT[\"Meter\",1.0]]";
    int32_t rdNew = 0;
    ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(28992, rdNew));
    struct Case { const char* what; const char* name; const char* falseEasting; int32_t expected; };
    // "Dutch grid" is a name the program can't find, which leaves the parameters to decide. The
    // tolerance for the false easting lies between 5 mm, still accepted, and 2 cm, refused with
    // the map's grid 2032 as the proposal.
    const Case cases[] = {
        {"as written", "RD_New", "155000.0", rdNew},
        {"under another name", "Dutch grid", "155000.0", rdNew},
        {"false easting 5 mm off", "Dutch grid", "155000.005", rdNew},
        {"false easting 2 cm off", "Dutch grid", "155000.02", 2032},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = Folder.File(QStringLiteral("rd%1").arg(n++));
        WriteShape(base, MakeShape({{1, {}, {ShpAt(0, 0)}}}, {{"NAME"}}));
        QByteArray prj = rd;
        prj.replace("%FE%", c.falseEasting).replace("RD_New", c.name);
        WriteBytes(base + ".prj", prj);
        ImpShape::TPrepared p;
        ASSERT_TRUE(ImpShape::Prepare(base + ".shp", *Kmd, p));
        EXPECT_EQ(p.ShapeCoordinateSystem, c.expected);
        // Proposal and message go together: the message is empty exactly when the system was
        // recognised.
        EXPECT_EQ(p.UnknownSystem.isEmpty(), c.expected != 2032) << p.UnknownSystem.toStdString();
    }
}

namespace {

// .prj files as ogr2ogr writes them (GDAL 3.6, ESRI's names), kept here so
// that the test runs without GDAL.
const char* const ShpPrjCalifornia5Feet =
    "PROJCS[\"NAD_1983_StatePlane_California_V_FIPS_0405_Feet\",GEOGCS[\"GCS_North_American_1983\",DATUM["
    "\"D_North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT["
    "\"Degree\",0.0174532925199433]],PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",6561666.667],"
    "PARAMETER[\"False_Northing\",1640416.667],PARAMETER[\"Central_Meridian\",-118.0],PARAMETER["
    "\"Standard_Parallel_1\",35.4666666666667],PARAMETER[\"Standard_Parallel_2\",34.0333333333333],PARAMETER["
    "\"Latitude_Of_Origin\",33.5],UNIT[\"US survey foot\",0.304800609601219]]";
const char* const ShpPrjArizonaEastFeet =
    "PROJCS[\"NAD_1983_StatePlane_Arizona_East_FIPS_0201_Feet_Intl\",GEOGCS[\"GCS_North_American_1983\",DATUM["
    "\"D_North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT["
    "\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",700000.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-110.166666666667],PARAMETER["
    "\"Scale_Factor\",0.9999],PARAMETER[\"Latitude_Of_Origin\",31.0],UNIT[\"Foot\",0.3048]]";
// The NTF (Paris) Lambert zones: grads, longitudes from Paris, the zone's false origin.
QByteArray ShpPrjNtf(const char* name, double lat, double k, double fe, double fn) {
    // The latitude goes in twice through %4, as standard parallel and as latitude of origin,
    // because these zones are cones with one parallel and a scale factor. The scale factor is
    // written with nine decimals, since fewer would round a value such as 0.999877341 into another
    // parameter.
    return QStringLiteral("PROJCS[\"%1\",GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\","
                          "6378249.2,293.466021293627]],PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.0157079632679489]],"
                          "PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",%2],PARAMETER["
                          "\"False_Northing\",%3],PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\","
                          "%4],PARAMETER[\"Scale_Factor\",%5],PARAMETER[\"Latitude_Of_Origin\",%4],UNIT[\"Meter\",1.0]]")
        .arg(QLatin1String(name))
        .arg(fe, 0, 'f', 3)
        .arg(fn, 0, 'f', 3)
        .arg(lat, 0, 'f', 2)
        .arg(k, 0, 'f', 9)
        .toLatin1();
}
QByteArray ShpPrjGeographic(const char* name, const char* datum, const char* spheroid, const char* axis,
                            const char* inverseFlattening) {
    // Axis and flattening are passed as text, so the file holds exactly the digits a case gives,
    // without any rounding by a conversion.
    return QStringLiteral("GEOGCS[\"%1\",DATUM[\"%2\",SPHEROID[\"%3\",%4,%5]],PRIMEM[\"Greenwich\",0.0],UNIT["
                          "\"Degree\",0.0174532925199433]]")
        .arg(QLatin1String(name), QLatin1String(datum), QLatin1String(spheroid), QLatin1String(axis),
             QLatin1String(inverseFlattening))
        .toLatin1();
}

}  // namespace

// The unit and the prime meridian are parameters of the match: a State Plane
// system in feet is the feet row of its zone, not the metre row of the same
// projection, and an NTF zone with its own false origin is the zone's row.
TEST_F(ImpShape_, ProjectionFilesInFeetAndFromParisAreTheirOwnRows) {
    struct Case { const char* what; QByteArray prj; int epsg; };
    const Case cases[] = {
        {"US survey feet, California 5 (2229)", ShpPrjCalifornia5Feet, 2229},
        {"the same in metres (26945)", QByteArray(ShpPrjCalifornia5Feet)
                                           .replace("6561666.667", "2000000.0")
                                           .replace("1640416.667", "500000.0")
                                           .replace("UNIT[\"US survey foot\",0.304800609601219]", "UNIT[\"Meter\",1.0]"),
         26945},
        {"international feet, Arizona East (2222)", ShpPrjArizonaEastFeet, 2222},
        {"Lambert I carto (27571, listed as 27581)", ShpPrjNtf("NTF_Paris_Lambert_Zone_I", 55, 0.999877341, 600000, 1200000),
         27581},
        {"Nord France (27591, 27561)", ShpPrjNtf("NTF_Paris_Lambert_Nord_France", 55, 0.999877341, 600000, 200000), 27591},
        {"Centre France (27592, 27562)", ShpPrjNtf("NTF_Paris_Lambert_Centre_France", 52, 0.99987742, 600000, 200000),
         27592},
        {"Sud France (27593, 27563)", ShpPrjNtf("NTF_Paris_Lambert_Sud_France", 49, 0.999877499, 600000, 200000), 27593},
        {"Corse (27594)", ShpPrjNtf("NTF_Paris_Lambert_Corse", 46.85, 0.99994471, 234.358, 185861.369), 27594},
        {"Lambert III carto (27573, listed as 27583)",
         ShpPrjNtf("NTF_Paris_Lambert_Zone_III", 49, 0.999877499, 600000, 3200000), 27583},
        {"Lambert IV carto (27574, listed as 27584)",
         ShpPrjNtf("NTF_Paris_Lambert_Zone_IV", 46.85, 0.99994471, 234.358, 4185861.369), 27584},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = Folder.File(QStringLiteral("unit%1").arg(n++));
        WriteShape(base, MakeShape({{1, {}, {ShpAt(0, 0)}}}, {{"NAME"}}));
        WriteBytes(base + ".prj", c.prj);
        ImpShape::TPrepared p;
        ASSERT_TRUE(ImpShape::Prepare(base + ".shp", *Kmd, p));
        EXPECT_TRUE(p.UnknownSystem.isEmpty()) << p.UnknownSystem.toStdString();
        EXPECT_EQ(CooSys::GetGrid(p.ShapeCoordinateSystem).Epsg, c.epsg);
    }
    // A meridian of the wrong sign, or a zone's false easting missing, is no row.
    for (const QByteArray& prj : {ShpPrjNtf("NTF_West", 55, 0.999877341, 600000, 1200000).replace("2.33722917", "-2.33722917"),
                                  ShpPrjNtf("NTF_NoOrigin", 55, 0.999877341, 0, 1200000)}) {
        // n goes on counting from the loop above, so the names don't meet those already used.
        const QString base = Folder.File(QStringLiteral("unit%1").arg(n++));
        WriteShape(base, MakeShape({{1, {}, {ShpAt(0, 0)}}}, {{"NAME"}}));
        WriteBytes(base + ".prj", prj);
        ImpShape::TPrepared p;
        ASSERT_TRUE(ImpShape::Prepare(base + ".shp", *Kmd, p));
        // Falls back to the map's grid and says so, where a near match would place the data
        // wrongly without a word.
        EXPECT_EQ(p.ShapeCoordinateSystem, 2032);
        EXPECT_FALSE(p.UnknownSystem.isEmpty());
    }
}

// A point of each system lands where PROJ puts it (cs2cs, with the datum
// shift the program's table holds for NTF and Tokyo). Before, feet were read
// as metres and every longitude and latitude as WGS 84 (Tokyo 463 m off).
TEST_F(ImpShape_, PointsOfFeetParisAndOtherDatumsLandWhereProjPutsThem) {
    // The position at is in the units of the file: feet, metres or degrees with the longitude
    // first. e and n are metres in the map's grid.
    struct Case {
        const char* what;
        QByteArray prj;
        TXYZ at;
        int mapEpsg;
        double e, n;   // in the map's grid
    };
    // The Arizona case can be checked by hand, because file and map share datum and projection:
    // 800,000 feet * 0.3048 = 243,840 m and 1,000,000 * 0.3048 = 304,800 m. The two cases at
    // longitude 139.7 have the same numbers on different datums, so their results must differ.
    const Case cases[] = {
        {"US survey feet into NAD83 California 5 (m)", ShpPrjCalifornia5Feet, {6500000, 1900000}, 26945, 1981203.9623,
         579121.1581},
        {"international feet into NAD83 Arizona East (m)", ShpPrjArizonaEastFeet, {800000, 1000000}, 26948, 243840.0,
         304800.0},
        {"NTF Lambert I into Lambert-93", ShpPrjNtf("NTF_Paris_Lambert_Zone_I", 55, 0.999877341, 600000, 1200000),
         {600000, 1200000}, 2154, 651918.0821, 6933599.4066},
        {"Tokyo longitude and latitude into UTM 54N",
         ShpPrjGeographic("GCS_Tokyo", "D_Tokyo", "Bessel_1841", "6377397.155", "299.1528128"), {139.7, 35.7}, 32654,
         382102.6326, 3951819.3165},
        {"WGS 84 longitude and latitude into UTM 54N",
         ShpPrjGeographic("GCS_WGS_1984", "D_WGS_1984", "WGS_1984", "6378137.0", "298.257223563"), {139.7, 35.7}, 32654,
         382388.6941, 3951453.5737},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        int32_t key = 0;
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(c.mapEpsg, key));
        cs.GridZone = key;
        cs.MapScale = 1000;
        // The map origin is set to the nearest full kilometre, here 1,981,000 for 1,981,203.96.
        // The point is then at most 500 m away in each direction, or 0.5 m on paper at 1:1,000,
        // and isn't dropped as lying outside the drawing area.
        cs.RealWorldOfsX = std::round(c.e / 1000) * 1000;
        cs.RealWorldOfsY = std::round(c.n / 1000) * 1000;
        cs.SaveDataInParameterStrings();
        const QString base = Folder.File(QStringLiteral("land%1").arg(n++));
        WriteShape(base, MakeShape({{1, {}, {c.at}, 0, 0, {"here"}}}, {{"NAME"}}));
        WriteBytes(base + ".prj", c.prj);
        // Back to the default settings, so that the coordinate system comes from the case's .prj,
        // as the expected positions require.
        Answer = ImpShape::TSettings{};
        ASSERT_TRUE(ImpShape::Command({base + ".shp"}));
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
        const auto objs = Objects();
        ASSERT_EQ(objs.size(), 1u);
        const TFPoint got = Zelk2RealWorld(cs, objs[0].Points[0]);
        // Map positions are whole 0.01 mm on paper, which at 1:1,000 is 1 cm on the ground. 2 cm
        // leave room for that rounding but not for a wrong datum shift.
        EXPECT_NEAR(got.x, c.e, 0.02);
        EXPECT_NEAR(got.y, c.n, 0.02);
        ZelkTest::ResetBoxes();
    }
}

// A datum the table does not have, or has only per region, is refused in
// words before anything is placed; longitudes from Paris or in grads too.
// ESRI's short names are known by the grids' names (GDA94 / MGA ...).
TEST_F(ImpShape_, GeographicProjectionFilesOfUnknownDatumsAreRefusedInWords) {
    // An empty text in unknown means that the datum is accepted without a message.
    struct Case { const char* what; QByteArray prj; const char* unknown; };
    const Case cases[] = {
        {"GDA94, by ESRI's short name", ShpPrjGeographic("GCS_GDA_1994", "D_GDA_1994", "GRS_1980", "6378137.0",
                                                         "298.257222101"),
         ""},
        {"NAD27", ShpPrjGeographic("GCS_North_American_1927", "D_North_American_1927", "Clarke_1866", "6378206.4",
                                   "294.978698213898"),
         "names the datum \"D_North_American_1927\", which the program does not know."},
        {"ED50, held per country", ShpPrjGeographic("GCS_European_1950", "D_European_1950", "International_1924",
                                                    "6378388.0", "297.0"),
         "names the datum \"D_European_1950\", which the program knows only in regional forms."},
        {"NTF (Paris) in grads",
         "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,293.466021293627]],"
         "PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.0157079632679489]]",
         "counts its longitudes from the meridian of Paris, which the import cannot take."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = Folder.File(QStringLiteral("datum%1").arg(n++));
        // (-90, 40) can only be read sensibly as degrees, so the extent points to longitude and
        // latitude.
        WriteShape(base, MakeShape({{1, {}, {{-90, 40}}}}, {{"NAME"}}));
        WriteBytes(base + ".prj", c.prj);
        ImpShape::TPrepared p;
        ASSERT_TRUE(ImpShape::Prepare(base + ".shp", *Kmd, p));
        // Also holds for the refused datums: the proposal stays at WGS 84 and the message alone
        // tells the user that the file says something else.
        EXPECT_EQ(p.ShapeCoordinateSystem, -1);   // as the extent suggests
        if (!*c.unknown) {
            EXPECT_TRUE(p.UnknownSystem.isEmpty()) << p.UnknownSystem.toStdString();
            continue;
        }
        EXPECT_TRUE(p.UnknownSystem.startsWith("The file \"" + base + ".prj\" " + c.unknown))
            << p.UnknownSystem.toStdString();
        EXPECT_TRUE(p.UnknownSystem.contains("the import proposes longitude and latitude (WGS 84)"))
            << p.UnknownSystem.toStdString();
    }
}

// A table of points whose first field is a number (as ogr2ogr writes a CSV)
// takes its first text field for the layers; without one, the first field.
TEST_F(ImpShape_, TheDefaultLayerFieldIsATextField) {
    // The expected value is the index of the field, counted from 0.
    struct Case { const char* what; std::vector<TField> fields; int expected; };
    // A field given by its name alone is a text field, 'N' makes it numeric. In the last case the
    // field called "name" goes before the text field in front of it, and its small letters don't
    // matter.
    const Case cases[] = {
        {"a number, then a text", {{"ID", 10, 'N'}, {"KIND"}}, 1},
        {"numbers only", {{"ID", 10, 'N'}, {"X", 10, 'N'}}, 0},
        {"a NAME after a text", {{"KIND"}, {"name"}}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = Folder.File(QStringLiteral("field%1").arg(n++));
        WriteShape(base, MakeShape({{1, {}, {ShpAt(0, 0)}, 0, 0, {"1", "2"}}}, c.fields));
        ImpShape::TPrepared p;
        ASSERT_TRUE(ImpShape::Prepare(base + ".shp", *Kmd, p));
        EXPECT_EQ(p.LayerField, c.expected);
    }
}

// An object stores its import layer in 16 bits: the 32,767th value still gets
// its layer, the ones after it come in without one and the import says so;
// no object points at a negative layer.
TEST_F(ImpShape_, LayersBeyondWhatAMapCanNumberAreSaidAndNeverNegative) {
    struct Case { int values; int64_t withoutLayer; };
    // 32,767 is the largest number that fits into 16 bits with a sign. The second case has just
    // one value more.
    const Case cases[] = {{32767, 0}, {32768, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
        ZelkTest::ResetBoxes();
        std::vector<TShp> records;
        // Each record has its own value and so asks for its own layer. The points stand 1 m apart
        // in rows of 1,000, which is about 100 mm by 3 mm on paper, so none is lost at the edge of
        // the drawing area.
        for (int i = 0; i < c.values; ++i)
            records.push_back({1, {}, {ShpAt(i % 1000, i / 1000)}, 0, 0, {QByteArray::number(i)}});
        const QString base = Folder.File(QStringLiteral("many%1").arg(c.values));
        WriteShape(base, MakeShape(records, {{"NAME", 8}}));
        Answer = ImpShape::TSettings{};
        ASSERT_TRUE(ImpShape::Command({base + ".shp"}));
        const auto objs = Objects();
        ASSERT_EQ(objs.size(), size_t(c.values));
        EXPECT_EQ(LayerName(objs[0].Layer), "0");
        EXPECT_EQ(LayerName(objs[32766].Layer), "32766");
        // Layers are numbered from 1 and value i gets layer i + 1, so the value "32766" takes the
        // last number there is.
        EXPECT_EQ(objs[32766].Layer, 32767);
        // Layer 0 means no import layer. Counting these objects shows that the surplus ones come
        // in and are not dropped.
        int64_t none = 0;
        for (const auto& o : objs) {
            EXPECT_GE(o.Layer, 0);
            none += o.Layer == 0;
        }
        EXPECT_EQ(none, c.withoutLayer);
        if (c.withoutLayer == 0) {
            EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
            continue;
        }
        ASSERT_EQ(BoxTexts().size(), 1);
        // The path is shown with the separators of the platform, so the expected text has to be
        // converted in the same way.
        EXPECT_EQ(BoxTexts()[0], "\"" + QDir::toNativeSeparators(base + ".shp") +
                                     "\" has more layer values than a map can number as import layers (32,767): one "
                                     "object of the further values came in without an import layer.");
        // Another import of a known value still finds its layer.
        EXPECT_EQ(GetImpLayerNumber(QStringLiteral("12345"), true), 12346);
        // A value that isn't known yet gets 0 once the numbers are used up, and no wrapped or
        // negative number.
        EXPECT_EQ(GetImpLayerNumber(QStringLiteral("new"), true), 0);
    }
}
