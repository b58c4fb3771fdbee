// ExpGpxTest.cpp — the GPX document line by line, its file form, and GDAL's
// GPX reader on it with PROJ's coordinates.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>

#include "WebExportFixture.h"
#include "exchange/ExpGpx.h"
#include "foundation/Misc.h"

namespace ExportTest {
namespace {

// Checks the GPX export at two levels: the lines built in memory from the selected objects of the
// fixture's map, and the file written from them. A test adds objects, puts its options into
// GpxExportPar and compares the lines with the numbers masked as #, so wording and order are
// tested apart from the coordinates. The coordinates are tested separately, by reading the file
// back with ogrinfo and comparing the places with PROJ. Options and grid must be set before the
// document is built, because it is made from the state of the shared map at that moment.
class GpxExport : public TWebExportFixture {
protected:
    // The time is passed in, fixed and in UTC, so the time line of the document can be predicted.
    // A false result is recorded as a failure, but the lines are still returned and the calling
    // test goes on.
    QStringList Document() {
        QStringList lines;
        EXPECT_TRUE(ExpGpx::GpxDocument(*Kmd, Folder.File(QStringLiteral("out.gpx")),
                                        QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC), lines));
        return lines;
    }
    // Returns what follows the header, masked. The offset of 2 steps over the closing metadata
    // line and the blank line after it, so the first line returned belongs to the first object, or
    // is the closing gpx line when no object was written.
    QStringList Body(const QStringList& lines) {
        const qsizetype end = lines.indexOf(QStringLiteral("  </metadata>"));
        return Masked(lines.mid(end + 2));
    }
};

TEST_F(GpxExport, HeaderMetadataAndBoundsLines) {
    // Tabs separate the fields. The first is the description; the later ones are known by their
    // first letter, here a for the author and k for the keywords, so "krun" comes out as the
    // keyword "run". The brackets, quotes and ampersand are there to show that the text is
    // escaped.
    Kmd->GpxExportPar = QStringLiteral("Forest <north>\ta\"Ann\" & Bo\tkrun");
    Add(PointSym, otPoint, {P(10, 20)});
    const QStringList lines = Document();
    const QStringList expected = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"),
        QStringLiteral("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\""),
        QStringLiteral("creator=\"ZELK ") + GetZelkVersion() + QStringLiteral("\" version=\"1.1\""),
        QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "),
        QStringLiteral("xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "),
        QStringLiteral("http://www.topografix.com/GPX/1/1/gpx.xsd\">"),
        QString(),
        QStringLiteral("  <metadata>"),
        QStringLiteral("    <name>out.gpx</name>"),
        QStringLiteral("    <desc>Forest &lt;north&gt;</desc>"),
        QStringLiteral("    <author><name>&quot;Ann&quot; &amp; Bo</name></author>"),
        QStringLiteral("    <link href=\"https://zelk.example.org\">"),
        QStringLiteral("      <text>ZELK</text>"),
        QStringLiteral("    </link>"),
        QStringLiteral("    <time>2026-03-04T05:06:07Z</time>"),
        QStringLiteral("    <keywords>run</keywords>"),
        QStringLiteral("    <bounds maxlat=\"#\" maxlon=\"#\" minlat=\"#\" minlon=\"#\"/>"),
        QStringLiteral("  </metadata>"),
        QString(),
    };
    // Cutting to the length of the expected list leaves the waypoint out of the comparison, so
    // this test depends on the header alone.
    ExpectLines(Masked(lines.mid(0, expected.size())), expected);
    EXPECT_EQ(lines.last(), QStringLiteral("</gpx>"));
    // Empty settings leave their lines out; link, time and bounds stay.
    Kmd->GpxExportPar.clear();
    const QStringList bare = Document();
    // The three counts are added up, so the sum is 0 just when none of these lines is present.
    EXPECT_EQ(bare.filter(QStringLiteral("<desc>")).size() + bare.filter(QStringLiteral("<author>")).size() +
                  bare.filter(QStringLiteral("<keywords>")).size(),
              0);
    EXPECT_EQ(bare.filter(QStringLiteral("<bounds ")).size(), 1);
    EXPECT_EQ(bare.filter(QStringLiteral("<time>")).size(), 1);
}

// One running number is shared by both kinds: the objects are numbered in the order they were
// added, while the waypoints are written first. Point, line, point therefore give wpt1 and wpt3,
// then rte2. The vertices of a route add their own index, counted from 0. The area leaves no lines
// at all.
TEST_F(GpxExport, WaypointsThenRoutesWithRunningNames) {
    Add(PointSym, otPoint, {P(10, 20)});
    Add(LineSym, otLine, {P(0, 0), P(10, 0), P(10, 10)});
    Add(PointSym, otPoint, {P(30, 20)});
    Add(AreaSym, otArea, {P(0, 0), P(10, 0), P(10, 10), P(0, 0)});
    Add(PointSym, otPoint, {P(50, 50)}, QString(), false);   // not selected
    const QStringList expected = {
        QStringLiteral("  <wpt lat=\"#\" lon=\"#\" >"), QStringLiteral("    <name>wpt1</name>"),
        QStringLiteral("    <cmt>Tree &amp; bush</cmt>"), QStringLiteral("  </wpt>"),
        QStringLiteral("  <wpt lat=\"#\" lon=\"#\" >"), QStringLiteral("    <name>wpt3</name>"),
        QStringLiteral("    <cmt>Tree &amp; bush</cmt>"), QStringLiteral("  </wpt>"),
        QStringLiteral("  <rte>"), QStringLiteral("    <name>rte2</name>"), QStringLiteral("    <cmt>Path</cmt>"),
        QStringLiteral("    <rtept lat=\"#\" lon=\"#\" >"), QStringLiteral("      <name>rte2_0</name>"),
        QStringLiteral("    </rtept>"),
        QStringLiteral("    <rtept lat=\"#\" lon=\"#\" >"), QStringLiteral("      <name>rte2_1</name>"),
        QStringLiteral("    </rtept>"),
        QStringLiteral("    <rtept lat=\"#\" lon=\"#\" >"), QStringLiteral("      <name>rte2_2</name>"),
        QStringLiteral("    </rtept>"),
        QStringLiteral("  </rte>"), QStringLiteral("</gpx>"),
    };
    ExpectLines(Body(Document()), expected);
}

TEST_F(GpxExport, TracksTextsAndFlattenedCurves) {
    // The empty first field gives no description, and r0 makes lines come out as tracks instead of
    // the routes the previous test gets without this option.
    Kmd->GpxExportPar = QStringLiteral("\tr0");
    // A text object becomes a waypoint named by its own text, trimmed and escaped, with an empty
    // comment. It still uses up number 1, so the first line is trk2.
    Add(TextSym, otUnformattedText, {P(5, 5)}, QStringLiteral("  Hut & Shelter <1> "));
    Add(LineSym, otLine, {P(0, 0), P(10, 0)});
    // One cubic segment: its control points are not written, its flattened vertices are.
    Add(LineSym, otLine, {P(0, 0), P(0, 10, Bez1Flag), P(10, 10, Bez2Flag), P(10, 0)});
    const QStringList body = Body(Document());
    EXPECT_EQ(body.mid(0, 5),
              (QStringList{QStringLiteral("  <wpt lat=\"#\" lon=\"#\" >"),
                           QStringLiteral("    <name>Hut &amp; Shelter &lt;1&gt;</name>"),
                           QStringLiteral("    <cmt></cmt>"), QStringLiteral("  </wpt>"), QStringLiteral("  <trk>")}));
    // Track points repeat the plain name of the track, unlike route points, which carry an index.
    EXPECT_EQ(body.mid(5, 8),
              (QStringList{QStringLiteral("    <name>trk2</name>"), QStringLiteral("    <cmt>Path</cmt>"),
                           QStringLiteral("    <trkseg>"), QStringLiteral("      <trkpt lat=\"#\" lon=\"#\" >"),
                           QStringLiteral("        <name>trk2</name>"), QStringLiteral("      </trkpt>"),
                           QStringLiteral("      <trkpt lat=\"#\" lon=\"#\" >"),
                           QStringLiteral("        <name>trk2</name>")}));
    EXPECT_TRUE(body.filter(QStringLiteral("<rte>")).isEmpty());
    // The curve is the last object added, so the lines from its name to the end of the body hold
    // the points of this track and no other.
    const qsizetype curve = body.indexOf(QStringLiteral("    <name>trk3</name>"));
    ASSERT_GE(curve, 0);
    const qsizetype points = body.mid(curve).filter(QStringLiteral("<trkpt ")).size();
    // The object has four vertices, two of them control points. A count above 4 can therefore not
    // come from copying the vertices and shows that the curve was divided into short pieces.
    EXPECT_GT(points, 4);
    EXPECT_TRUE(body.filter(QStringLiteral("<ele>")).isEmpty());
}

// Document also expects a true result here: a selection that yields no GPX element is still a
// successful export, unlike an empty selection in the file test below.
TEST_F(GpxExport, OnlyAreasGiveAnEmptyValidDocument) {
    Add(AreaSym, otArea, {P(0, 0), P(10, 0), P(10, 10), P(0, 0)});
    EXPECT_EQ(Body(Document()), QStringList{QStringLiteral("</gpx>")});
}

// Two separate reasons to refuse are tried one after the other. The boxes are not reset in
// between, so the count goes from 1 to 2, one message for each refusal.
TEST_F(GpxExport, NoFileWithoutSelectionOrGrid) {
    const QString file = Folder.File(QStringLiteral("none.gpx"));
    EXPECT_FALSE(ExpGpx::ExpGpxFile(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(BoxTexts().size(), 1);
    Add(PointSym, otPoint, {P(10, 20)});
    // The object is selected by now, so the missing grid is the only reason left to refuse.
    UseGrid(0, 0, 0);
    EXPECT_FALSE(ExpGpx::ExpGpxFile(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(BoxTexts().size(), 2);
}

// The byte checks come first because they need no outside tool; a skip further down ends the test
// but keeps their results.
TEST_F(GpxExport, FileIsUtf8WithoutMarkAndGdalReadsPlacesLikeProj) {
    Add(PointSym, otPoint, {P(10, 20)});
    Add(LineSym, otLine, {P(0, 0), P(123.45, 67.89)});
    const QString file = Folder.File(QStringLiteral("forest.gpx"));
    ASSERT_TRUE(ExpGpx::ExpGpxFile(file));
    QByteArray raw;
    const QStringList lines = ReadLines(file, &raw);
    // A byte order mark would stand before the XML declaration, so this start rules it out.
    EXPECT_TRUE(raw.startsWith("<?xml"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(raw.count("\r\n"), raw.count("\n"));
    EXPECT_TRUE(raw.endsWith("</gpx>\r\n"));
    if (Have("xmllint")) {
        // Starting at -1 makes the check fail if Run leaves the exit code unset.
        int rc = -1;
        Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, {}, &rc);
        EXPECT_EQ(rc, 0);
    }
    if (!Have("ogrinfo") || !Have("cs2cs"))
        GTEST_SKIP() << "gdal-bin or proj-bin is not installed";
    const QString wpts = Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"),
                                                         QStringLiteral("-q"), file, QStringLiteral("waypoints")});
    EXPECT_TRUE(wpts.contains(QStringLiteral("name (String) = wpt1"))) << wpts.toStdString();
    const QString rte = Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"),
                                                        QStringLiteral("-q"), file, QStringLiteral("route_points")});
    struct TCase { const char* name; double e, n; };
    // One unit of P is 10 m on the ground in this map, counted from 440000, 5260000. P(123.45,
    // 67.89) is thus 1234.5 m east and 678.9 m north of it, which gives 441234.5 and 5260678.9.
    const TCase cases[] = {{"rte2_0", 440000, 5260000}, {"rte2_1", 441234.5, 5260678.9}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype at = rte.indexOf(QStringLiteral("name (String) = ") + QLatin1String(c.name));
        ASSERT_GE(at, 0) << rte.toStdString();
        static const QRegularExpression pointRe(QStringLiteral("POINT \\(([-0-9.]+) ([-0-9.]+)\\)"));
        // The search starts at the name of the route point, so it finds the geometry printed after
        // that name and not the one of an earlier point.
        const auto m = pointRe.match(rte, at);
        ASSERT_TRUE(m.hasMatch());
        double lat = 0, lon = 0;
        ProjUtm32(c.e, c.n, lat, lon);
        // GDAL prints longitude before latitude, so the first number is compared with lon. The
        // tolerance in degrees is less than 2 mm on the ground.
        EXPECT_NEAR(m.captured(1).toDouble(), lon, 1.5e-8);
        EXPECT_NEAR(m.captured(2).toDouble(), lat, 1.5e-8);
    }
}

// A grid on another datum: the shift of the datum table, as PROJ's +towgs84.
TEST_F(GpxExport, DatumShiftedGridAgreesWithProj) {
    if (!Have("ogrinfo") || !Have("cs2cs"))
        GTEST_SKIP() << "gdal-bin or proj-bin is not installed";
    constexpr int32_t IrishTm65 = 9001;
    // The new origin applies to the object added next: 315000 + 12.3 * 10 = 315123 and 234000 +
    // 45.6 * 10 = 234456, the pair given to PROJ below.
    UseGrid(IrishTm65, 315000, 234000);
    Add(PointSym, otPoint, {P(12.3, 45.6)});
    const QString file = Folder.File(QStringLiteral("irish.gpx"));
    ASSERT_TRUE(ExpGpx::ExpGpxFile(file));
    const QString out = Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"),
                                                        QStringLiteral("-q"), file, QStringLiteral("waypoints")});
    static const QRegularExpression pointRe(QStringLiteral("POINT \\(([-0-9.]+) ([-0-9.]+)\\)"));
    const auto m = pointRe.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    double lat = 0, lon = 0;
    // The seven +towgs84 values are three shifts in metres, three rotations in arc seconds and a
    // scale change in parts per million. Without this shift the places would differ by far more
    // than the tolerance.
    ProjWgs84(QStringLiteral("+proj=tmerc +lat_0=53.5 +lon_0=-8 +k=1.000035 +x_0=200000 +y_0=250000 "
                             "+a=6377340.189 +rf=299.3249646 +towgs84=482.5,-130.6,564.6,-1.042,-0.214,-0.631,8.15"),
              315123, 234456, lat, lon);
    EXPECT_NEAR(m.captured(1).toDouble(), lon, 1.5e-8);
    EXPECT_NEAR(m.captured(2).toDouble(), lat, 1.5e-8);
}

// Writers() is a table shared by the whole program, so the test takes its entry out again and
// checks that it is gone.
TEST_F(GpxExport, TheExportPanelRunsTheWriter) {
    ExpGpx::InstallGpxWriter();
    Add(PointSym, otPoint, {P(10, 20)});
    ExpGlobal::TWriterArgs a;
    a.Code = ExpGlobal::efGpx;
    a.FileName = Folder.File(QStringLiteral("panel.gpx"));
    EXPECT_TRUE(ExpGlobal::Writers().at(ExpGlobal::efGpx)(a));
    EXPECT_TRUE(QFileInfo::exists(a.FileName));
    ExpGpx::UninstallGpxWriter();
    EXPECT_EQ(ExpGlobal::Writers().count(ExpGlobal::efGpx), 0u);
}

}  // namespace
}  // namespace ExportTest
