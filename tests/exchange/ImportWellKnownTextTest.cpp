// ImportWellKnownTextTest.cpp — Well-Known Text into objects and the
// selection back out: keyword forms, the six geometries, holes, layers,
// the round trip and a GIS library reading our copy.
#include <gtest/gtest.h>

#include "exchange/ShapeFixture.h"
#include <cmath>
#include <QLocale>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>

#include "document/ObjectIteration.h"
#include "exchange/CopyWkt.h"
#include "exchange/ImportWellKnownText.h"
#include "support/TestSupport.h"

using namespace ShapeTest;

namespace {

// Pastes Well-Known Text into the map, copies selections out again and checks the objects, their
// selection and layers, the message boxes and the numbers. ClearObjects empties the map between
// cases. Add builds an object from metre offsets and selects it, because CopyWkt::SelectionAsWkt
// works on the selection. An import leaves its new objects selected, so a paste can be copied
// again straight away. Positions in the texts are longitude first, then latitude, and ResetBoxes
// has to run before a case that counts boxes.
class Wkt_ : public TShapeFixture {
protected:
    void TearDown() override {
        ObjectIteration::DeselectAllObjects();
        TShapeFixture::TearDown();
    }
    // Deselecting first lets SelectedObjectCount later count just what the next paste selected.
    // Object numbers begin at 1, and nIndex itself is included.
    void ClearObjects() {
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            Kmd->DeleteObject(l);
    }
    // Appends an object of map points (in metres from the map's origin) and selects it.
    void Add(uint8_t otp, const std::vector<std::pair<double, double>>& metres, std::vector<size_t> holes = {}) {
        // LMain is a shared buffer for the object being built, so Init has to come before the
        // first AddPoint. Objects other than texts get symbol -1, the same value that imported
        // objects carry.
        LMain.Init(otp == otUnformattedText ? 701000 : -1, otp, 0, 0);
        for (size_t i = 0; i < metres.size(); ++i) {
            TPoint p = RealWorld2Zelk(*Kmd->ScaleCs, ShpE0 + metres[i].first, ShpN0 + metres[i].second);
            // holes lists the index of the first coordinate of each inner ring; that coordinate
            // alone carries HoleFlag, in its y, and the rest of the ring does not.
            if (std::find(holes.begin(), holes.end(), i) != holes.end())
                p.y |= HoleFlag;
            LMain.AddPoint(p);
        }
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, true, true));
        // MainObjectIndex.Index stands at the object just appended. If the append fails, the
        // ASSERT leaves Add before this line, but not the test that called it.
        ObjectIteration::ToggleObjectSelection(MainObjectIndex.Index);
    }
    // Easting 500000 lies on the 9 degree meridian, which is why the copy test can expect a line
    // from offset 0 to begin with exactly 9.
    static constexpr double ShpE0 = 500000, ShpN0 = 6000000;
};

std::vector<double> Numbers(const QString& wkt) {
    std::vector<double> v;
    QString t = wkt;
    for (const char* k : {"POINT", "LINESTRING", "POLYGON", "(", ")", ","})
        t.replace(QLatin1String(k), QStringLiteral(" "));
    for (const QString& n : t.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        v.push_back(n.toDouble());
    return v;
}

}  // namespace

TEST_F(Wkt_, TheKeywordFormsAndGeometriesGiveTheirObjects) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<uint8_t> types;
        std::vector<uint32_t> counts;   // coordinates per object
    };
    // Empty lists mean that the text makes no object. In the line case the pair 200 1 is dropped
    // and three of four coordinates remain. Rings keep their closing coordinate, so two rings of 4
    // count 8, and each polygon of a multipolygon becomes an area of its own.
    const Case cases[] = {
        {"point with a blank", "POINT (9.01 54.11)", {otPoint}, {1}},
        {"point without", "POINT(9.01 54.11)", {otPoint}, {1}},
        {"decimal comma", "POINT(9,01 54,11)", {otPoint}, {1}},
        {"lower case", "point(9.01 54.11)", {}, {}},
        {"Z form", "POINT Z (9.01 54.11 3)", {}, {}},
        {"empty", "LINESTRING EMPTY", {}, {}},
        {"not WGS84", "POINT(0 0)", {}, {}},
        {"longitude 200", "POINT(200 54.11)", {}, {}},
        {"multipoint of groups", "MULTIPOINT ((9.01 54.11), (9.02 54.12))", {otPoint, otPoint}, {1, 1}},
        {"multipoint plain", "MULTIPOINT (9.01 54.11, 9.02 54.12)", {otPoint, otPoint}, {1, 1}},
        {"line", "LINESTRING (9.01 54.11, 9.02 54.12, 200 1, 9.03 54.11)", {otLine}, {3}},
        {"line of one coordinate", "LINESTRING(9.01 54.11)", {}, {}},
        {"multiline", "MULTILINESTRING ((9.01 54.11, 9.02 54.12), (9.03 54.11, 9.04 54.12))", {otLine, otLine}, {2, 2}},
        {"polygon of two rings", "POLYGON ((9.0 54.1, 9.1 54.1, 9.1 54.15, 9.0 54.1), (9.02 54.11, 9.05 54.11, 9.05 54.12, 9.02 54.11))",
         {otArea}, {8}},
        // Wrapped by another program: the geometry goes on while its parentheses are open.
        {"polygon over several lines", "POLYGON ((9.0 54.1,\r\n 9.1 54.1,\n 9.1 54.15,\r 9.0 54.1),\n"
                                       "(9.02 54.11, 9.05 54.11, 9.05 54.12, 9.02 54.11))",
         {otArea}, {8}},
        {"keyword alone on its line", "POLYGON\n((9.0 54.1, 9.1 54.1, 9.1 54.15, 9.0 54.1),\n"
                                      "(9.02 54.11, 9.05 54.11, 9.05 54.12, 9.02 54.11))",
         {otArea}, {8}},
        {"two wrapped geometries", "LINESTRING (9.01 54.11,\n9.02 54.12)\nPOINT\n(9.01 54.11)", {otLine, otPoint}, {2, 1}},
        {"a keyword line ends an open geometry", "LINESTRING (9.01 54.11, 9.02 54.12\nPOINT (9.01 54.11)",
         {otLine, otPoint}, {2, 1}},
        {"multipolygon", "MULTIPOLYGON (((9.0 54.1, 9.1 54.1, 9.1 54.15, 9.0 54.1) , (9.02 54.11, 9.05 54.11, 9.05 54.12, 9.02 54.11)), ((9.11 54.1, 9.12 54.1, 9.12 54.11, 9.11 54.1)))",
         {otArea, otArea}, {8, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearObjects();
        // The result is true also for texts that make nothing, so it does not tell whether objects
        // came in.
        EXPECT_TRUE(ImportWellKnownText::Command(QString::fromLatin1(c.text)));
        const auto objs = Objects();
        ASSERT_EQ(objs.size(), c.types.size());
        EXPECT_EQ(SelectedObjectCount, c.types.size());
        for (size_t i = 0; i < objs.size(); ++i) {
            EXPECT_EQ(objs[i].Otp, c.types[i]);
            EXPECT_EQ(objs[i].Sym, -1);
            EXPECT_EQ(objs[i].Points.size(), c.counts[i]);
        }
        // A hole starts at the fifth coordinate of a two-ring polygon, never at the first.
        if (!objs.empty() && objs[0].Otp == otArea) {
            std::vector<size_t> holes;
            for (size_t k = 0; k < objs[0].Points.size(); ++k)
                if (objs[0].Points[k].y & HoleFlag)
                    holes.push_back(k);
            // The outer ring fills indices 0 to 3, so index 4 opens the hole, and no other
            // coordinate of that area may carry the flag.
            EXPECT_EQ(holes, std::vector<size_t>{4});
        }
    }
    ClearObjects();
    // Both spellings must land on the same map point, and the second paste adds to the first
    // instead of replacing it.
    ImportWellKnownText::Command("POINT (9.01 54.11)");
    ImportWellKnownText::Command("POINT(9.01 54.11)");
    const auto twice = Objects();
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0].Points, twice[1].Points);
    // Recognition goes by the form of the text, not by whether it makes an object: 1 2 is no
    // complete ring, yet the text counts as Well-Known Text. The keyword has to be in upper case.
    EXPECT_TRUE(ImportWellKnownText::IsWellKnownText("MULTIPOLYGON(((1 2)))"));
    EXPECT_FALSE(ImportWellKnownText::IsWellKnownText("Point(1 2)"));
    EXPECT_FALSE(ImportWellKnownText::IsWellKnownText(""));
}

TEST_F(Wkt_, LinesOfOneTextGoToTheLayerOfTheirKind) {
    // The ring of the polygon is not closed in the text and still gives an area, and the last line
    // does not hold up the three before it.
    EXPECT_TRUE(ImportWellKnownText::Command("POINT(9.01 54.11)\r\nLINESTRING(9.01 54.11, 9.02 54.12)\r\n"
                                             "POLYGON((9.0 54.1, 9.1 54.1, 9.1 54.15))\r\nnonsense"));
    const auto objs = Objects();
    ASSERT_EQ(objs.size(), 3u);
    EXPECT_EQ(SelectedObjectCount, 3u);
    EXPECT_EQ(LayerName(objs[0].Layer), "WKT_POINT");
    EXPECT_EQ(LayerName(objs[1].Layer), "WKT_LINESTRING");
    EXPECT_EQ(LayerName(objs[2].Layer), "WKT_POLYGON");
}

TEST_F(Wkt_, LinesEndInAnyFormAndUnplaceablePairsAreToldOnce) {
    // unplaced counts coordinate pairs, while unread and heights count geometries. In the
    // projected case the point loses one pair and the line two, which makes 3; the one good pair
    // left is too short for a line and is not counted.
    struct Case { const char* what; const char* text; size_t objects; int unplaced; int unread; int heights = 0; };
    const Case cases[] = {
        {"LF", "POINT(9.01 54.11)\nLINESTRING(9.01 54.11, 9.02 54.12)\n", 2, 0, 0},
        {"CR LF", "POINT(9.01 54.11)\r\nPOINT(9.02 54.11)", 2, 0, 0},
        {"CR", "POINT(9.01 54.11)\rPOINT(9.02 54.11)\r", 2, 0, 0},
        {"mixed", "POINT(9.01 54.11)\nPOINT(9.02 54.11)\r\nPOINT(9.03 54.11)\rPOINT(9.04 54.11)", 4, 0, 0},
        {"projected", "POINT(500100 6000100)\nLINESTRING(500100 6000100, 500200 6000200, 9.01 54.11)", 0, 3, 0},
        {"partly projected", "POINT(9.01 54.11)\nPOINT(500100 6000100)", 1, 1, 0},
        // Forms that are not read are told once, with their number; heights apart.
        {"empty and Z forms", "LINESTRING EMPTY\nPOINT(9.01 54.11)\nPOINT Z (9.01 54.11 3)", 1, 0, 1, 1},
        {"a stray line", "POINT(9.01 54.11)\nnot a geometry", 1, 0, 1},
        {"a stray line and a projected pair", "hello\nPOINT(500100 6000100)", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearObjects();
        ZelkTest::ResetBoxes();
        EXPECT_TRUE(ImportWellKnownText::Command(QString::fromLatin1(c.text)));
        EXPECT_EQ(Objects().size(), c.objects);
        const auto& boxes = ZelkTest::ShownBoxes();
        // Each kind of loss gives one box however often it occurs, so the number of boxes is the
        // number of counts above zero.
        ASSERT_EQ(boxes.size(), size_t(c.unplaced > 0) + size_t(c.unread > 0) + size_t(c.heights > 0));
        // The boxes come in a fixed order: heights, then unread, then unplaced. next moves on just
        // for a box that the case expects.
        size_t next = 0;
        if (c.heights > 0) {
            const QString t = boxes[next++].Request.Text;
            EXPECT_TRUE(t.contains(QLatin1String("heights or measures"))) << t.toStdString();
        }
        if (c.unread > 0) {
            const QString t = boxes[next++].Request.Text;
            EXPECT_TRUE(t.startsWith(QString::number(c.unread) + QStringLiteral(" of the pasted geometries")))
                << t.toStdString();
        }
        if (c.unplaced > 0) {
            const QString t = boxes[next].Request.Text;
            EXPECT_TRUE(t.startsWith(QString::number(c.unplaced) + QLatin1Char(' '))) << t.toStdString();
            EXPECT_TRUE(t.contains(QLatin1String("WGS 84"))) << t.toStdString();
        }
    }
    ZelkTest::ResetBoxes();
}

// A text of which nothing comes in, and nothing is left out for its place,
// says so once, with what the text began with.
TEST_F(Wkt_, ATextWithNothingToReadSaysSo) {
    // The explicit length of 20 keeps the zero bytes in the array; without it the array would end
    // after the P. \0001 is a zero byte followed by the digit 1, since an octal escape takes at
    // most three digits.
    const QString utf16 = QString::fromLatin1(QByteArray("P\0O\0I\0N\0T\0(\0001\0 \0002\0)\0", 20));
    struct Case { const char* what; QString text; const char* says; };
    const Case cases[] = {
        {"empty", QString(), "is empty"},
        {"no numbers", QStringLiteral("POINT(a b)\nLINESTRING EMPTY"), "begins with \"POINT(a b)\""},
        {"UTF-16 read as bytes", utf16, "begins with"},
        {"random text", QStringLiteral("lorem ipsum"), "begins with \"lorem ipsum\""},
        {"a geometry of another type", QStringLiteral("CIRCULARSTRING(9.01 54.11, 9.02 54.12, 9.03 54.11)"),
         "begins with \"CIRCULARSTRING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearObjects();
        ZelkTest::ResetBoxes();
        EXPECT_TRUE(ImportWellKnownText::Command(c.text));
        EXPECT_TRUE(Objects().empty());
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString t = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(t.contains(QLatin1String("nothing was pasted")) && t.contains(QLatin1String(c.says)))
            << t.toStdString();
    }
    ZelkTest::ResetBoxes();
}

// Text that is Well-Known Text but makes nothing says why: heights and
// measures are not read, empty geometries or words are no positions.
TEST_F(Wkt_, TextThatMakesNothingSaysWhy) {
    struct Case { const char* what; const char* text; size_t objects; const char* box; };
    // Z, M and ZM forms are counted together, hence the 2 in the second case, and a text of
    // nothing but such forms gets this message in place of the one about nothing readable. An
    // empty box string stands for a paste without a message.
    const Case cases[] = {
        {"POINT Z", "POINT Z (9.01 54.11 12.5)", 0, "1 of the pasted geometries carry heights or measures"},
        {"POINT ZM and POINT M", "POINT ZM (9.01 54.11 1 2)\nPOINT M(9.01 54.11 3)", 0,
         "2 of the pasted geometries carry heights"},
        {"LINESTRING Z beside a point", "LINESTRING Z (9.01 54.11 1, 9.02 54.12 2)\nPOINT(9.01 54.11)", 1,
         "1 of the pasted geometries carry heights"},
        {"no numbers", "POINT(a b)\nLINESTRING EMPTY", 0, "The pasted text holds no geometry that could be read"},
        {"a plain point", "POINT (9.01 54.11)", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearObjects();
        ZelkTest::ResetBoxes();
        EXPECT_TRUE(ImportWellKnownText::Command(QString::fromLatin1(c.text)));
        EXPECT_EQ(Objects().size(), c.objects);
        const auto& boxes = ZelkTest::ShownBoxes();
        ASSERT_EQ(boxes.size(), *c.box ? 1u : 0u);
        if (*c.box)
            EXPECT_TRUE(boxes[0].Request.Text.startsWith(QLatin1String(c.box))) << boxes[0].Request.Text.toStdString();
    }
    ZelkTest::ResetBoxes();
}

TEST_F(Wkt_, TheCopyWritesPointsLinesAndAreasAndPastesBackInPlace) {
    // A default-built QLocale holds the current default, so saved can restore it. German writes
    // decimal commas, which would mix with the commas between coordinates if the copy followed the
    // default locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    Add(otPoint, {{100, 200}});
    Add(otLine, {{0, 0}, {1000, 0}, {1000, 1000}});
    // The text object is selected like the others but is expected in neither count: Written is 3
    // and LeftOut is 0.
    Add(otUnformattedText, {{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}});
    Add(otArea, {{0, 0}, {3000, 0}, {3000, 3000}, {0, 0}, {1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 1000}}, {4});
    const CopyWkt::TResult r = CopyWkt::SelectionAsWkt();
    // The locale is put back before the first ASSERT of the test body, which could otherwise end
    // the test with German still set.
    QLocale::setDefault(saved);
    const QStringList lines = r.Text.split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(r.Written, 3u);
    EXPECT_EQ(r.LeftOut, 0u);
    EXPECT_TRUE(lines[0].startsWith("POINT(9.0"));
    EXPECT_TRUE(lines[1].startsWith("LINESTRING(9 54."));
    EXPECT_TRUE(lines[2].startsWith("POLYGON((9 54."));
    EXPECT_EQ(lines[2].count("),("), 1);
    EXPECT_TRUE(lines[2].endsWith("))"));
    EXPECT_FALSE(r.Text.contains(' ' + QString() + ',') || r.Text.contains(";"));
    EXPECT_EQ(lines[1].count(','), 2);   // "." in a locale that writes decimal commas

    ClearObjects();
    ASSERT_TRUE(ImportWellKnownText::Command(r.Text));
    const CopyWkt::TResult again = CopyWkt::SelectionAsWkt();
    const std::vector<double> a = Numbers(r.Text), b = Numbers(again.Text);
    // The tolerance of 1e-7 degrees is about 1 cm of latitude, which leaves room for the rounding
    // to map units on the way through the map.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-7);
    ObjectIteration::DeselectAllObjects();
    EXPECT_TRUE(CopyWkt::SelectionAsWkt().Text.isEmpty());
}

// Shapely reads our copy: the same areas and lengths as the coordinates we wrote give.
TEST_F(Wkt_, AGisLibraryReadsTheCopy) {
    // execute returns Python's exit code, or a negative number when it cannot be started, so a
    // missing interpreter skips the test just like a missing library.
    if (QProcess::execute("/usr/bin/python3", {"-c", "import shapely.wkt"}) != 0)
        GTEST_SKIP() << "python3-shapely is not installed";
    Add(otLine, {{0, 0}, {1000, 0}, {1000, 1000}});
    Add(otArea, {{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}, {0, 0}, {1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 1000}}, {5});
    const QString text = CopyWkt::SelectionAsWkt().Text;
    QProcess py;
    // The script prints length, area and validity, one line per geometry. repr keeps all digits,
    // which the tolerance of 1e-12 below needs.
    py.start("/usr/bin/python3", {"-c", "import sys, shapely.wkt\n"
                                        "for l in sys.stdin.read().split('\\r\\n'):\n"
                                        "    g = shapely.wkt.loads(l)\n"
                                        "    print(repr(g.length), repr(g.area), g.is_valid)\n"});
    ASSERT_TRUE(py.waitForStarted(ZelkTest::WaitMs));
    py.write(text.toUtf8());
    // sys.stdin.read() returns at the end of input, so with the channel left open the script would
    // wait until the timeout.
    py.closeWriteChannel();
    ASSERT_TRUE(py.waitForFinished(ZelkTest::WaitMs));
    const QStringList out = QString::fromLatin1(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 2) << py.readAllStandardError().toStdString();
    // Our own measures of the written coordinates, in degrees.
    const QStringList lines = text.split("\r\n");
    auto ring = [](const QString& s) {
        std::vector<std::pair<double, double>> v;
        for (const QString& c : s.split(',')) {
            const QStringList xy = c.trimmed().split(' ');
            v.emplace_back(xy[0].toDouble(), xy[1].toDouble());
        }
        return v;
    };
    // "LINESTRING(" has 11 characters and one bracket closes it; "POLYGON((" below has 9 and two
    // brackets close it.
    const auto line = ring(lines[0].mid(11).chopped(1));
    double length = 0;
    for (size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].first - line[i - 1].first, line[i].second - line[i - 1].second);
    const QStringList rings = lines[1].mid(9).chopped(2).split("),(");
    ASSERT_EQ(rings.size(), 2);
    // Sums twice the signed area over neighbouring points. The loop does not join the last point
    // to the first, so the ring has to repeat its first point at the end; fabs makes the direction
    // of the ring irrelevant.
    auto shoelace = [](const std::vector<std::pair<double, double>>& v) {
        double a = 0;
        for (size_t i = 0; i + 1 < v.size(); ++i)
            a += v[i].first * v[i + 1].second - v[i + 1].first * v[i].second;
        return std::fabs(a) / 2;
    };
    // The hole is taken off the outer ring, a square of 3 km less one of 1 km, here measured in
    // square degrees.
    const double area = shoelace(ring(rings[0])) - shoelace(ring(rings[1]));
    const QStringList l0 = out[0].split(' '), l1 = out[1].split(' ');
    EXPECT_NEAR(l0[0].toDouble(), length, 1e-12);
    EXPECT_NEAR(l1[1].toDouble(), area, 1e-12);
    EXPECT_GT(area, 0);
    EXPECT_EQ(l1[2], "True");
}
