// The course exports to GPX, KML and text: their lines as the layouts give
// them, and the files read back by xmllint, GDAL's ogrinfo and PROJ's cs2cs.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsEventFixture.h"
#include "course/CsExpGpx.h"
#include "course/CsExpText.h"
#include "course/CsExportKml.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "support/TestSupport.h"

using namespace CsTest;

namespace {

// Runs a tool and gives what it printed; empty when it is not installed.
QString CsExpRun(const QString& tool, const QStringList& args, const QByteArray& input = {}, bool* ok = nullptr)
{
    const QString path = QStandardPaths::findExecutable(tool);
    // Set before the search, so a tool that is not installed counts as failed.
    if (ok)
        *ok = false;
    if (path.isEmpty())
        return {};
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, args);
    p.waitForStarted(ZelkTest::WaitMs);
    p.write(input);
    // Ends the tool's input. Without it cs2cs, which reads its points from there, would wait for
    // more until the time runs out.
    p.closeWriteChannel();
    p.waitForFinished(ZelkTest::WaitMs);
    if (ok)
        *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAll());
}

QStringList CsExpMatches(const QString& text, const QString& pattern)
{
    // Collects the first captured group of each match in text order, so a pattern has to contain a
    // group even when the matches are merely counted.
    QStringList out;
    const QRegularExpression re(pattern);
    for (auto m = re.globalMatch(text); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// Gives the map a scale and a place on the earth, because the GPX and KML exports need geographic
// positions. One map millimetre is 10 m, and map point (0, 0) lies at easting 440000, northing
// 5260000. Scale and locale are saved whole and put back in TearDown.
class CsExpTextTest : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        SavedScale = *Kmd->ScaleCs;
        TScaleAndCooSystem& s = *Kmd->ScaleCs;
        s.MapScale = 10000;
        s.IsRealWorldCord = true;
        s.GridZone = 2032;   // UTM zone 32, WGS84
        s.RealWorldOfsX = 440000;
        s.RealWorldOfsY = 5260000;
        SavedLocale = QLocale();
        // Lengths are written with the default locale's decimal separator; the C locale fixes it
        // as a point for the expected lines.
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        QLocale::setDefault(SavedLocale);
        *Kmd->ScaleCs = SavedScale;
        CsEvent::TearDown();
    }
    // The file's text after its byte-order mark; every line ends in CR LF.
    QString Written(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << file.toStdString();
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        // Three bytes are the mark alone, which is how an empty export looks.
        EXPECT_TRUE(bytes.size() == 3 || bytes.endsWith("\r\n"));
        return QString::fromUtf8(bytes.mid(3));
    }
    void ExpectWellFormed(const QString& file)
    {
        // When xmllint is not installed ok stays false, so the check fails and is not passed over.
        bool ok = false;
        const QString out = CsExpRun(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, {}, &ok);
        EXPECT_TRUE(ok) << out.toStdString();
    }
    TScaleAndCooSystem SavedScale;
    QLocale SavedLocale;
};

// ---- GPX ----

// With an elevation model loaded every waypoint and track point has its
// height from the model, in metres with two decimals, before its name as
// the GPX schema orders a point's elements.
TEST_F(CsExpTextTest, GpxHeightsFromTheLoadedModel)
{
    Course("A|sS1|c31|c32|fF1");
    struct Case { uint32_t centimetres; const char* ele; };
    const Case cases[] = {{43215, "432.15"}, {100000, "1000.00"}, {7, "0.07"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ele);
        // A flat model of 10 km square round the map's origin, 10 m cells.
        std::vector<uint32_t> h(size_t(1000) * 1000, c.centimetres);
        // The values are centimetres: the grid's west edge is at 435,000 m and its north edge at
        // 5,265,000 m. 1000 cells of 10 m each way put the map's origin in the middle. The heights
        // are moved into the model, so each case builds its own.
        ASSERT_TRUE(Kmd->Dem->SetGrid(43500000, 526500000, 1000, 1000, 1000, std::move(h)));
        ASSERT_TRUE(Kmd->Dem->Loaded);
        const QString text = CsExpGpx::CourseGpxLines(QDateTime::currentDateTime()).join(u'\n');
        const QStringList wpt = CsExpMatches(text, QStringLiteral("  <wpt [^\n]*\n    <ele>([^<]*)</ele>\n    <name>"));
        const QStringList trk =
            CsExpMatches(text, QStringLiteral("<trkpt [^\n]*\n        <ele>([^<]*)</ele>\n        <name>"));
        // The pattern above skips a waypoint without a height, so the count is compared with that
        // of all waypoints.
        EXPECT_EQ(wpt.size(), CsExpMatches(text, QStringLiteral("(<wpt )")).size());
        // Four track points: S1, 31, 32 and F1.
        EXPECT_EQ(trk, QStringList(4, QString::fromLatin1(c.ele)));
        EXPECT_TRUE(!wpt.isEmpty() && wpt.count(QString::fromLatin1(c.ele)) == wpt.size());
    }
    // Other tests expect a page without heights, so no model may stay loaded.
    Kmd->Dem->Reset();
}

TEST_F(CsExpTextTest, GpxWaypointsTracksAndBounds)
{
    Course("A|C120|sS1|c31|c32|c31|fF1");
    // A relay among the normal courses: it must give no track, though its controls still appear as
    // waypoints.
    Course("R|Ys|L2|F1|T2|sS1|r2|v|c33|v|c34|q|fF1");
    Course("A<B & C|sS1|c35|m5|fF1");
    // A fixed offset of 7200 seconds, so the time ends in +02:00 whatever the zone of the machine.
    const QDateTime now(QDate(2026, 5, 4), QTime(9, 8, 7), Qt::OffsetFromUTC, 7200);
    const QStringList lines = CsExpGpx::CourseGpxLines(now);
    ASSERT_GT(lines.size(), 20);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
    EXPECT_EQ(lines[3], "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" ");
    EXPECT_TRUE(lines.contains("    <time>2026-05-04T09:08:07+02:00</time>"));
    const QString text = lines.join(u'\n');
    // Waypoints in object-list order, each once; the marked route is none.
    EXPECT_EQ(CsExpMatches(text, QStringLiteral("  <wpt [^\n]*\n    <name>([^<]*)</name>")),
              (QStringList{"S1", "31", "32", "33", "34", "35", "36", "F1"}));
    EXPECT_FALSE(text.contains(QStringLiteral("<ele>")));
    // Normal courses only, in running order; the marked route gives each vertex.
    EXPECT_EQ(CsExpMatches(text, QStringLiteral("    <name> ([^<]*) </name>")),
              (QStringList{"A", "A&lt;B &amp; C"}));
    // Splits the page at the second track's name, so that the points of each course can be
    // compared apart.
    const qsizetype second = text.indexOf(QStringLiteral("<name> A&lt;B"));
    EXPECT_EQ(CsExpMatches(text.left(second), QStringLiteral("<trkpt [^\n]*\n        <name>([^<]*)</name>")),
              (QStringList{"S1", "31", "32", "31", "F1"}));
    // Route 5 has two vertices, and each becomes a track point with the route's code as its name.
    EXPECT_EQ(CsExpMatches(text.mid(second), QStringLiteral("<trkpt [^\n]*\n        <name>([^<]*)</name>")),
              (QStringList{"S1", "35", "5", "5", "F1"}));
    // The bounds reach the marked route's end, 10 mm north of the rest.
    const QRegularExpressionMatch b =
        QRegularExpression(QStringLiteral("<bounds maxlat=\"([\\d.]+)\" maxlon=\"([\\d.]+)\" minlat=\"([\\d.]+)\" "
                                          "minlon=\"([\\d.]+)\"/>"))
            .match(text);
    ASSERT_TRUE(b.hasMatch());
    const QStringList lats = CsExpMatches(text, QStringLiteral("<wpt lat=\"([\\d.]+)\""));
    for (const QString& lat : lats)
        EXPECT_LT(lat.toDouble(), b.captured(1).toDouble());
    // The waypoints share one northing. West of the zone's central meridian latitude falls towards
    // the west along such a line, so S1, the westernmost, has the lowest.
    EXPECT_DOUBLE_EQ(lats.first().toDouble(), b.captured(3).toDouble());
    EXPECT_LT(b.captured(4).toDouble(), b.captured(2).toDouble());
}

TEST_F(CsExpTextTest, GpxFileReadsBackWithItsPositions)
{
    Course("A|sS1|c31|c32|fF1");
    const QString file = Folder.File(QStringLiteral("course.Courses.gpx"));
    ASSERT_TRUE(CsExpGpx::CsExpGpxFile(file, false));
    const QString text = Written(file);
    ExpectWellFormed(file);
    const QString tracks = CsExpRun(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-so"), file,
                                                               QStringLiteral("tracks")});
    // Reading back is skipped without the tool, but the encoding and the XML have been checked by
    // now.
    if (tracks.isEmpty())
        GTEST_SKIP() << "ogrinfo (gdal-bin) is needed to read the file back";
    EXPECT_TRUE(tracks.contains(QStringLiteral("Feature Count: 1"))) << tracks.toStdString();
    const QString points =
        CsExpRun(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-so"), file, QStringLiteral("waypoints")});
    // Eight waypoints: the start, six controls and the finish, 36 among them although the course
    // does not use all of them.
    EXPECT_TRUE(points.contains(QStringLiteral("Feature Count: 8"))) << points.toStdString();
    // Control 31, 20 mm east of the origin at 1:10,000: 200 m east in the grid.
    const TFPoint grid = Zelk2RealWorld(*Kmd->ScaleCs, Xy(20, 0));
    // PROJ gives an independent answer: it turns easting 440200, northing 5260000 into degrees,
    // which must agree with the export's own conversion.
    const QString projected = CsExpRun(
        QStringLiteral("cs2cs"), {QStringLiteral("-f"), QStringLiteral("%.9f"), QStringLiteral("+proj=utm"), QStringLiteral("+zone=32"),
                                  QStringLiteral("+datum=WGS84"), QStringLiteral("+to"), QStringLiteral("+proj=longlat"),
                                  QStringLiteral("+datum=WGS84")},
        QByteArray::number(grid.x, 'f', 3) + ' ' + QByteArray::number(grid.y, 'f', 3) + '\n');
    const QStringList lonLat = projected.simplified().split(u' ');
    ASSERT_GE(lonLat.size(), 2) << projected.toStdString();
    // Written keeps the CR LF, so the pattern has to name both characters.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<wpt lat=\"([\\d.]+)\" lon=\"([\\d.]+)\" >\r\n    <name>31<")).match(text);
    ASSERT_TRUE(m.hasMatch());
    // The tool prints longitude first and GPX has latitude first, hence the crossed indexes. 1e-7
    // degrees is about a centimetre on the ground.
    EXPECT_NEAR(m.captured(1).toDouble(), lonLat[1].toDouble(), 1e-7);
    EXPECT_NEAR(m.captured(2).toDouble(), lonLat[0].toDouble(), 1e-7);
    EXPECT_EQ(m.captured(1).section(u'.', 1).size(), 8);
}

// ---- KML ----

TEST_F(CsExpTextTest, KmlGivesOneFilePerCourseNamedSafely)
{
    Course("A|sS1|c31|c32|c31|fF1");
    // Each dot and slash in the course name becomes an underscore, "../B/2" giving "___B_2", so
    // the name cannot lead out of the chosen folder.
    Course("../B/2|sS1|c33|fF1");
    Course("R|Ys|L2|F1|T2|sS1|r2|v|c33|v|c34|q|fF1");
    const QString chosen = Folder.File(QStringLiteral("course.kml"));
    // The chosen name is a pattern for the others: each course gets a file with its own name
    // added, and no file with the chosen name itself appears.
    EXPECT_EQ(CsExportKml::ExportFile(chosen), 3);
    EXPECT_FALSE(QFile::exists(chosen));
    const QString a = Folder.File(QStringLiteral("course A VIDA.kml"));
    const QString b = Folder.File(QStringLiteral("course ___B_2 VIDA.kml"));
    const QString r = Folder.File(QStringLiteral("course R VIDA.kml"));
    for (const QString& f : {a, b, r}) {
        ASSERT_TRUE(QFile::exists(f)) << f.toStdString();
        ExpectWellFormed(f);
    }
    // The second line names the generator and varies, so it is taken from the file and checked by
    // its two ends.
    const QStringList lines = Written(a).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.mid(0, 7), (QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", lines[1],
                                            "<kml xmlns=\"http://www.opengis.net/kml/2.2\">", "<Document>", "<Folder>",
                                            "<name>A</name>", "<open>1</open>"}));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("<!-- Generator: ZELK ")) && lines[1].endsWith(QLatin1String(" -->")));
    // 31 is visited twice and so gets two placemarks: places follow the course, not the object
    // list.
    EXPECT_EQ(CsExpMatches(lines.join(u'\n'), QStringLiteral("<Placemark>\n<name>([^<]*)</name>")),
              (QStringList{"S1", "31", "32", "31", "F1"}));
    // Longitude first, no height.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\t<coordinates>8\\.\\d{8},47\\.\\d{8}</coordinates>$"))
                    .match(lines[10])
                    .hasMatch())
        << lines[10].toStdString();
    // A relay still gets its file, but the document in it is empty.
    EXPECT_EQ(Written(r), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + lines[1]
                              + QStringLiteral("\r\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n<Document>\r\n"
                                               "</Document>\r\n</kml>\r\n"));
    const QString info = CsExpRun(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), a});
    if (!info.isEmpty()) {
        EXPECT_EQ(CsExpMatches(info, QStringLiteral("Name \\(String\\) = (\\w+)")),
                  (QStringList{"S1", "31", "32", "31", "F1"}))
            << info.toStdString();
    }
}

// ---- Courses (Text) ----

TEST_F(CsExpTextTest, CourseLinesTable)
{
    // Lengths are in kilometres: S1 to F1 is 200 mm, so 2.0. With route 5 the way from 31 to 32
    // runs over (30, 5) and (30, 10), about 30.3 mm and not 20, which makes 2.1; the route appears
    // neither in the text nor in the control count. With a fork first, 1.6 is the 160 mm from 32,
    // on the first branch, to F1.
    struct Case {
        const char* what;
        const char* course;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"normal", "A|C120|sS1|c31|c32|fF1", {"A|2.0|120|2|S1-31-32-F1"}},
        {"no climb: an empty column", "A|sS1|c31|fF1", {"A|2.0||1|S1-31-F1"}},
        {"marked route adds nothing", "A|sS1|c31|m5|c32|fF1", {"A|2.1||2|S1-31-32-F1"}},
        {"team variation", "R|Ys|L2|F1|T2|sS1|c31|r2|v|c32|c33|v|c34|c35|q|c36|fF1",
         {"R|2.0||4|S1-31-(32-33/34-35)-36-F1"}},
        {"a fork first", "R|Ys|L2|F1|T2|r2|v|c32|v|c34|q|fF1", {"R|1.6||1|-(32/34)-F1"}},
        {"leg variation: a line per leg", "L|Ys|L3|F1|T2|sS1|l|b1|c31|b2|c32|b3|c33|p|fF1",
         {"L.1|2.0||1|S1-(31)-F1", "L.2|2.0||1|S1-(32)-F1", "L.3|2.0||1|S1-(33)-F1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs the list to itself, since the export writes all courses in it.
        Cs->CourseList.Clear();
        Course(c.course);
        QStringList want;
        for (const char* l : c.lines)
            want << S(l);
        EXPECT_EQ(CsExpText::CourseTextLines(CsExpText::TExpTextOptions{}), want);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
}

TEST_F(CsExpTextTest, CourseFileWithTitleColumnsAndClasses)
{
    // The e field holds the event's title, which becomes the first line of the file.
    Cs->OptionsPs = S("|eNight Cup");
    Course("A|C80|sS1|c31|fF1");
    Course("B|sS1|c32|c33|fF1");
    CsExpText::TExpTextOptions o;
    o.Climb = false;
    o.Classes = true;   // automatic classes: courses all the same
    const QString file = Folder.File(QStringLiteral("course.Courses.txt"));
    ASSERT_TRUE(CsExpText::CsExpTextFile(file, o, false));
    // Without the climb option the whole column is gone, and the 80 of course A with it. That
    // differs from a course without climb, which keeps an empty column.
    EXPECT_EQ(Written(file), S("Night Cup\r\nA|2.0|1|S1-31-F1\r\nB|2.0|2|S1-32-33-F1\r\n"));
    // With classes of its own the project writes the class names.
    Cs->OptionsPs = S("|a0");
    // H21 runs course B, so B's line starts with the class. Course A has no class and gives no
    // line.
    Cs->ClassList.AddNum(S("H21|cB"), 0);
    o.NumberOfControls = false;
    EXPECT_EQ(CsExpText::CourseTextLines(o), QStringList{S("H21|2.0|S1-32-33-F1")});
    // The user's decimal separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CsExpText::CourseTextLines(o), QStringList{S("H21|2,0|S1-32-33-F1")});
}

TEST_F(CsExpTextTest, OptionsAndTheChecksBeforeWriting)
{
    struct Case {
        const char* ps;
        bool classes, climb, number;
    };
    // Empty options mean no classes, but climb and number of controls shown. Writing the options
    // and reading them again must give the same three values.
    for (const Case& c : {Case{"", false, true, true}, Case{"|C1|L0", true, false, true}, Case{"|N0", false, true, false}}) {
        const CsExpText::TExpTextOptions o = CsExpText::ReadOptions(S(c.ps));
        EXPECT_EQ(o.Classes, c.classes) << c.ps;
        EXPECT_EQ(o.Climb, c.climb) << c.ps;
        EXPECT_EQ(o.NumberOfControls, c.number) << c.ps;
        QString back;
        CsExpText::WriteOptions(back, o);
        const CsExpText::TExpTextOptions again = CsExpText::ReadOptions(back);
        EXPECT_EQ(again.Classes, o.Classes);
        EXPECT_EQ(again.Climb, o.Climb);
        EXPECT_EQ(again.NumberOfControls, o.NumberOfControls);
    }
    CsExpText::TExpTextOptions o;
    EXPECT_FALSE(CsExpText::CheckExport(o));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoCoursesDefined);
    // Cleared so that the second refusal can again be counted as exactly one box.
    ZelkTest::ResetBoxes();
    Course("A|sS1|c31|fF1");
    EXPECT_TRUE(CsExpText::CheckExport(o));
    // Classes are no longer automatic and the class list is empty, so an export by class has
    // nothing to write.
    Cs->OptionsPs = S("|a0");
    o.Classes = true;
    EXPECT_FALSE(CsExpText::CheckExport(o));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoClassesDefined);
}

// ---- Version 8 ----

TEST_F(CsExpTextTest, Version8Lines)
{
    Course("A;1|C 120|sS1|c31|c32|fF1");
    Course("E|C |E0.06|sS1|c31|fF1");
    // The semicolon separates the fields, so the one in the name A;1 becomes a comma. The legs are
    // 0.200 + 0.200 + 1.600 = 2.000 km. For E the extra 0.06 makes 2.06, shown as 2.100: the total
    // is given to a tenth, while the legs keep their metres and still add up to 2.000. A blank
    // climb is written as 0.
    EXPECT_EQ(CsExpText::Version8Lines(),
              (QStringList{";A,1;0;2.000; 120;S1;0.200;31;0.200;32;1.600;F1", ";E;0;2.100;0;S1;0.200;31;1.800;F1"}));
}

TEST_F(CsExpTextTest, Version8RelaysTeamByTeam)
{
    // Teams 101 to 103 with three legs each make nine lines, numbered team.leg.
    Course("R|Ys|L3|F101|T103|sS1|r3|v|c31|v|c32|v|c33|q|fF1");
    const QStringList lines = CsExpText::Version8Lines();
    ASSERT_EQ(lines.size(), 9);
    QStringList variations;
    for (const QString& l : lines)
        variations << l.section(u';', 2, 2);
    EXPECT_EQ(variations, (QStringList{"101.1", "101.2", "101.3", "102.1", "102.2", "102.3", "103.1", "103.2", "103.3"}));
    // Which branch a leg gets is left open. Each alternative pairs a control with its own
    // distances, as in 0.600 to 33 and 1.400 on to F1, adding up to 2.000.
    for (const QString& l : lines)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^;R;10\\d\\.\\d;2\\.000;0;S1;(0\\.200;31;1\\.800|0\\.400;32;1\\.600|0\\.600;33;1\\.400);F1$"))
                        .match(l)
                        .hasMatch())
            << l.toStdString();
    // A one-man relay: a line per team with every leg's pairs.
    Cs->CourseList.Clear();
    // Both legs are run by one person, so teams 1 to 5 give five lines, numbered by team alone.
    // The legs are strung together, and the finish appears once, at the very end.
    Course("O|Yo|L2|F1|T5|sS1|r2|v|c31|v|c32|q|fF1");
    const QStringList one = CsExpText::Version8Lines();
    ASSERT_EQ(one.size(), 5);
    EXPECT_TRUE(one[0].startsWith(QLatin1String(";O;1;"))) << one[0].toStdString();
    EXPECT_EQ(one[4].section(u';', 2, 2), "5");
    EXPECT_EQ(one[0].count(QStringLiteral(";F1")), 1);
    EXPECT_TRUE(one[0].endsWith(QLatin1String(";F1")));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsExpTextTest, Version8WithoutCoursesIsAnErrorNotAFile)
{
    const QString file = Folder.File(QStringLiteral("course.ClassesV8.txt"));
    EXPECT_FALSE(CsExpText::CsExpTextVersion8File(file, false));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_NoCoursesDefined);
}

// ---- Relay variations ----

TEST_F(CsExpTextTest, RelayVariationLines)
{
    Course("A|sS1|c31|fF1");
    const QString file = Folder.File(QStringLiteral("course.Variations.txt"));
    ASSERT_TRUE(CsExpText::CsExpRelayVariationsFile(file, false));
    EXPECT_EQ(Written(file), QString());   // normal courses only: nothing but the mark
    // Two teams with two legs make four lines. Of the three forks the middle one has a single
    // branch, so there is nothing to choose and it gets no letter: two letters a line, not three.
    Course("R|Ys|L2|F101|T102|sS1|r2|v|c31|v|c32|q|r1|v|c33|q|r2|v|c34|v|c35|q|fF1");
    Course("O|Yo|L2|F7|T7|sS1|r2|v|c31|v|c32|q|fF1");
    const QStringList lines = CsExpText::RelayVariationLines();
    // The name, four lines and an empty line for R, then the name, one line and an empty line for
    // O: 6 + 3 = 9.
    ASSERT_EQ(lines.size(), 9) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], "R");
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^10[12]\\.[12]: [AB] [AB]$")).match(lines[i]).hasMatch())
            << lines[i].toStdString();
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "O");
    // A one-man relay has one line per team, with a tab before each leg's letters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^7: \t[AB]\t[AB]$")).match(lines[7]).hasMatch()) << lines[7].toStdString();
    EXPECT_EQ(lines[8], "");
    // Each team's two legs run the two branches of a fork between them.
    EXPECT_NE(lines[1].right(3), lines[2].right(3));
}

}

// The suggested file keeps the map's folder and name; an untitled map gets a
// visible name, not a hidden one like ".Courses.gpx" or a bare ".kml".
TEST(CsExpTextFileName, FollowsTheMapAndStaysVisibleWhenUntitled)
{
    // Just the last extension is replaced, so old.forest keeps its dot. Without a base name the
    // ending loses its leading dot, and .kml, which would leave nothing but kml, becomes
    // Courses.kml. A name that is all extension, like .kmd, counts as having no base name, but its
    // folder is kept.
    const struct {
        const char* map;
        const char* ending;
        const char* expected;
    } cases[] = {
        {"/maps/Forest.kmd", ".Courses.gpx", "/maps/Forest.Courses.gpx"},
        {"/maps/old.forest.kmd", ".kml", "/maps/old.forest.kml"},
        {"", ".Courses.gpx", "Courses.gpx"},
        {"", ".ClassesV8.txt", "ClassesV8.txt"},
        {"", ".kml", "Courses.kml"},
        {"/maps/", ".Variations.txt", "/maps/Variations.txt"},
        {"/maps/.kmd", ".Cd.txt", "/maps/Cd.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsExpText::DefaultFileName(QString::fromUtf8(c.map), QString::fromUtf8(c.ending)),
                  QString::fromUtf8(c.expected))
            << c.map << c.ending;
}
