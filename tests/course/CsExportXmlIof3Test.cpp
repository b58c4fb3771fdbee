// The IOF XML 3.0 course-data export, read back and held to the standard's
// element list, and the round trip through the import; punching unit ids.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsEventFixture.h"
#include "course/CsExportXmlIof3.h"
#include "course/CsImportIofXml.h"
#include "course/CsOptions.h"
#include "course/CsPunchingUnitIds.h"
#include "course/IofXml3Check.h"
#include "document/MatrixPolyRect.h"
#include "terrain/Dem.h"
#include "support/TestSupport.h"

using namespace CsTest;

namespace {

QStringList Iof3Matching(const QString& text, const QString& pattern)
{
    QStringList out;
    const QRegularExpression re(pattern);
    for (auto m = re.globalMatch(text); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// Without an installed xmllint this returns false and leaves output alone, so the caller sees a
// failed check; Export() has a separate check that names the missing tool.
bool Iof3Xmllint(const QStringList& args, QString& output)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (tool.isEmpty())
        return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    p.waitForFinished(ZelkTest::WaitMs);
    output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Export() leaves the raw bytes, byte order mark included, in Bytes, where the round-trip test
// picks them up for the import, and returns the decoded text without the mark. SetUp() saves the
// scale and TearDown() restores it, because Georeference() changes it in place.
class CsIofXml3 : public CsEvent {
protected:
    void TearDown() override
    {
        // Kmd or its scale can be null if the base SetUp() did not get through. Dereferencing it
        // here would turn a reported failure into a crash.
        if (Kmd && Kmd->ScaleCs)
            *Kmd->ScaleCs = SavedScale;
        CsEvent::TearDown();
    }
    void SetUp() override
    {
        CsEvent::SetUp();
        SavedScale = *Kmd->ScaleCs;
    }
    // Writes the export and returns its text; the file's faults by the
    // element list and by xmllint are checked on the way.
    QString Export(bool ext = false)
    {
        const QString file = Folder.File(QStringLiteral("course.Courses.xml"));
        EXPECT_TRUE(CsExportXmlIof3::CsExportXmlIof3File(Extent, file, false, ext, Folder.Path()));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        Bytes = f.readAll();
        EXPECT_TRUE(Bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(IofXml3Check::TChecker::Check(Bytes), QStringList());
        // Every export, plain or extended, is valid by the standard's public schema.
        const QString schema = ZelkTest::StandardsFolder() + QStringLiteral("/iof/IOF.xsd");
        EXPECT_TRUE(QFile::exists(schema)) << "the public IOF XML 3.0 schema is missing: " << schema.toStdString();
        EXPECT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
            << "xmllint (libxml2-utils) is needed to check the files";
        QString lint;
        EXPECT_TRUE(Iof3Xmllint({QStringLiteral("--noout"), QStringLiteral("--schema"), schema, file}, lint))
            << lint.toStdString();
        return QString::fromUtf8(Bytes.mid(3));
    }
    // At 1:10000 a map millimetre is 10 m on the ground. The elevation test relies on this when it
    // sets nodes 10 mm apart as 100 m.
    void Georeference()
    {
        TScaleAndCooSystem& s = *Kmd->ScaleCs;
        s.IsRealWorldCord = true;
        s.GridZone = 2032;   // UTM zone 32 north, WGS84
        s.MapScale = 10000;
        s.RealWorldOfsX = 440000;
        s.RealWorldOfsY = 5260000;
    }
    // Stores the ids as given, not in normal form, so a test can feed blanks and duplicates to the
    // export. The text fetched for the code is written to each object that has this code.
    void SetIds(const QString& code, const QString& ids)
    {
        QString s;
        ASSERT_TRUE(Cs->GetObject(code, s));
        SetStrField(s, u'i', ids);
        for (int i = 0; i < Cs->ObjectList.Count(); ++i)
            if (GetStrField(Cs->ObjectList.Strings(i), u'a') == code)
                Cs->ObjectListSaveObject(i, s);
    }
    // Changes one field in each object with the code and, unlike SetIds(), starts from that
    // object's own text, so its other fields stay. An unknown code changes nothing and raises no
    // failure.
    void SetField(const QString& code, QChar field, const QString& value)
    {
        for (int i = 0; i < Cs->ObjectList.Count(); ++i) {
            QString s = Cs->ObjectList.Strings(i);
            if (GetStrField(s, u'a') == code) {
                SetStrField(s, field, value);
                Cs->ObjectListSaveObject(i, s);
            }
        }
    }

    // Here y runs upwards from -20 to 30 mm. The file counts it downwards, so the top left corner
    // must read -30.0 and the bottom right one 20.0.
    LRect Extent{0, Xy(0, -20).y, Xy(210, 0).x, Xy(0, 30).y};
    QByteArray Bytes;
    TScaleAndCooSystem SavedScale;
};

TEST_F(CsIofXml3, PlainMapKeepsToTheStandardsElements)
{
    Course("A&B|C120|sS1|c31|c32|fF1");
    // The text has blanks around ids, an empty piece and 31 twice. The file must list 31, 33 and
    // 35, once each and in ascending order.
    SetIds(QStringLiteral("31"), QStringLiteral("35; 31;;33 ; 31"));
    const QString xml = Export();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CourseData xmlns=\"")
                               + IofXml3Check::Iof + QStringLiteral("\" xmlns:xsi=")));
    EXPECT_TRUE(xml.contains(QStringLiteral(" iofVersion=\"3.0\" createTime=\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("\" creator=\"ZELK ")));
    EXPECT_FALSE(xml.contains(QStringLiteral("xmlns:zelk")));
    EXPECT_TRUE(xml.contains(QStringLiteral("\r\n  <Event>\r\n    <Name>Event</Name>\r\n  </Event>\r\n")));
    // The "<" in front of Position matters: without it the search would also hit the MapPosition
    // elements, which a plain file does have.
    EXPECT_FALSE(xml.contains(QStringLiteral("<Position")));
    // Map positions in mm with one decimal, y counted downwards as the standard does.
    EXPECT_TRUE(xml.contains(QStringLiteral("      <MapPositionTopLeft x=\"0.0\" y=\"-30.0\" unit=\"mm\"/>\r\n"
                                            "      <MapPositionBottomRight x=\"210.0\" y=\"20.0\" unit=\"mm\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("    <Control>\r\n      <Id>31</Id>\r\n"
                                            "      <PunchingUnitId>31</PunchingUnitId>\r\n"
                                            "      <PunchingUnitId>33</PunchingUnitId>\r\n"
                                            "      <PunchingUnitId>35</PunchingUnitId>\r\n"
                                            "      <MapPosition x=\"20.0\" y=\"0.0\" unit=\"mm\"/>\r\n    </Control>")));
    // All eight objects of the event go into the file, though the course uses only S1, 31, 32 and
    // F1.
    EXPECT_EQ(Iof3Matching(xml, QStringLiteral("<Control>\\s*<Id>([^<]*)</Id>")),
              (QStringList{"S1", "31", "32", "33", "34", "35", "36", "F1"}));
    EXPECT_EQ(Iof3Matching(xml, QStringLiteral("<Name>([^<]*)</Name>")), (QStringList{"Event", "A&amp;B"}));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Climb>120</Climb>")));
    EXPECT_EQ(Iof3Matching(xml, QStringLiteral("<CourseControl type=\"(\\w+)\">")),
              (QStringList{"Start", "Control", "Control", "Finish"}));
    EXPECT_EQ(Iof3Matching(xml, QStringLiteral("<LegLength>(\\d+)</LegLength>")).size(), 3);
    EXPECT_TRUE(xml.contains(QStringLiteral("    <ClassCourseAssignment>\r\n      <ClassName>A&amp;B</ClassName>\r\n"
                                            "      <CourseName>A&amp;B</CourseName>\r\n")));
    EXPECT_TRUE(xml.contains(QStringLiteral("\r\n\r\n    <Course>\r\n      <Name>")));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</ClassCourseAssignment>\r\n\r\n  </RaceCourseData>\r\n</CourseData>\r\n")));
}

TEST_F(CsIofXml3, GeoreferencedMapAgreesWithCs2cs)
{
    const QString cs2cs = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
    if (cs2cs.isEmpty())
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    Georeference();
    Course("A|sS1|c31|fF1");
    // Heights from an elevation model under S1 and 31 alone.
    // Its north-west node 10 mm west and 20 mm north of the map's origin, nodes 10 mm (100 m) apart.
    const TFPoint nw = Zelk2RealWorld(*Kmd->ScaleCs, Xy(-10, 20));
    // The corner is multiplied by 100 and the spacing is 10000, so the grid is given in
    // centimetres. Four nodes a side reach over 30 mm, from x = -10 to 20 and from y = 20 to -10,
    // which puts control 31 at x = 20 exactly on the eastern edge. With 41225 at all 16 nodes the
    // height comes out as 412.250 whatever the interpolation.
    ASSERT_TRUE(Kmd->Dem->SetGrid(int32_t(std::lround(nw.x * 100)), int32_t(std::lround(nw.y * 100)), 10000, 4, 4,
                                  std::vector<uint32_t>(16, 41225)));
    const QString xml = Export(true);
    // The elevation model is emptied before the first ASSERT_ that follows, since that could end
    // the test with the heights still loaded.
    Kmd->Dem->Loaded = false;
    Kmd->Dem->Heights.clear();
    EXPECT_EQ(xml.count(QStringLiteral(" alt=\"412.250\"/>")), 2);
    EXPECT_TRUE(xml.contains(QStringLiteral(" xmlns:zelk=\"") + CsExportXmlIof3::ZelkNamespace + QLatin1Char('"')));
    EXPECT_TRUE(xml.contains(QStringLiteral("        <!-- extent of png raster map -->\r\n"
                                            "        <zelk:PositionTopLeft lng=\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Course>\r\n      <Id>0</Id>\r\n      <Name>A</Name>")));
    const QStringList lng = Iof3Matching(xml, QStringLiteral("<Position lng=\"([-0-9.]+)\""));
    const QStringList lat = Iof3Matching(xml, QStringLiteral("<Position lng=\"[-0-9.]+\" lat=\"([-0-9.]+)\""));
    // One position for each of the eight objects. S1 and control 31 come first, which the
    // comparison by index at the end of the test relies on.
    ASSERT_EQ(lng.size(), 8);
    ASSERT_EQ(lat.size(), 8);
    // S1 at the map's origin and control 31 20 mm east of it, through PROJ.
    QByteArray input;
    for (const TPoint& p : {Xy(0, 0), Xy(20, 0)}) {
        const TFPoint rw = Zelk2RealWorld(*Kmd->ScaleCs, p);
        input += QByteArray::number(rw.x, 'f', 3) + ' ' + QByteArray::number(rw.y, 'f', 3) + '\n';
    }
    QProcess p;
    p.start(cs2cs, {"-f", "%.6f", "+proj=utm", "+zone=32", "+datum=WGS84", "+to", "+proj=longlat", "+datum=WGS84"});
    ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
    p.write(input);
    // cs2cs reads its standard input up to the end. With the channel left open it would wait for
    // more points, and waitForFinished() would run into its time limit.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
    const QStringList rows = QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // A row holds longitude, latitude and a height, parted by tabs or blanks. simplified()
        // turns each run of them into one blank, so the split gives no empty pieces.
        const QStringList f = rows[i].simplified().split(u' ');
        ASSERT_GE(f.size(), 2);
        // In latitude, 2e-6 degrees is about 0.2 m on the ground, which leaves room for the six
        // decimals asked of cs2cs.
        EXPECT_NEAR(lng[i].toDouble(), f[0].toDouble(), 2e-6);
        EXPECT_NEAR(lat[i].toDouble(), f[1].toDouble(), 2e-6);
    }
}

TEST_F(CsIofXml3, RelayForksGiveEveryCombinationAndAnAssignmentPerBibAndLeg)
{
    // The forks have two and three branches, so 2 x 3 = 6 courses come out. A name is the course's
    // own followed by one letter per fork: R_BC runs 32 at the first fork and 35 at the second.
    Course("R|Ys|L2|F1|T3|sS1|r2|v|c31|v|c32|q|r3|v|c33|v|c34|v|c35|q|fF1");
    const QString xml = Export();
    const QStringList names = Iof3Matching(xml, QStringLiteral("<Course>\\s*<Name>([^<]*)</Name>"));
    EXPECT_EQ(names, (QStringList{"R_AA", "R_AB", "R_AC", "R_BA", "R_BB", "R_BC"}));
    EXPECT_EQ(Iof3Matching(xml, QStringLiteral("<CourseFamily>([^<]*)</CourseFamily>\\s*<Length>")).size(), 6);
    EXPECT_EQ(Iof3Matching(xml, QStringLiteral("<TeamCourseAssignment>\\s*<BibNumber>(\\d+)")), (QStringList{"1", "2", "3"}));
    const QStringList legs = Iof3Matching(xml, QStringLiteral("<Leg>(\\d)</Leg>"));
    EXPECT_EQ(legs, (QStringList{"1", "2", "1", "2", "1", "2"}));
    // Each assignment must name one of the courses written above it, or a reader of the file could
    // not find what the team member runs.
    for (const QString& n : Iof3Matching(xml, QStringLiteral("<Leg>\\d</Leg>\\s*<CourseName>([^<]*)</CourseName>")))
        EXPECT_TRUE(names.contains(n)) << n.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("ClassCourseAssignment")));
}

TEST_F(CsIofXml3, OneManRelayWritesEachVariantOnceAndAssignsEveryRunner)
{
    Course("O|Yo|L2|F1|T6|sS1|r2|v|c31|v|c32|q|fF1");
    const QString xml = Export();
    const QStringList names = Iof3Matching(xml, QStringLiteral("<Course>\\s*<Name>([^<]*)</Name>"));
    // An empty list would satisfy the next two checks without proving anything.
    ASSERT_FALSE(names.isEmpty());
    // A set drops duplicates, so equal sizes mean that no variant was written twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    EXPECT_LT(names.size(), 6);
    EXPECT_EQ(Iof3Matching(xml, QStringLiteral("<PersonCourseAssignment>\\s*<BibNumber>(\\d+)")),
              (QStringList{"1", "2", "3", "4", "5", "6"}));
    for (const QString& n : Iof3Matching(xml, QStringLiteral("</BibNumber>\\s*<CourseName>([^<]*)</CourseName>")))
        EXPECT_TRUE(names.contains(n)) << n.toStdString();
    EXPECT_FALSE(QFile::exists(Folder.File(CsExportXmlIof3::ReportFileName)));
}

TEST_F(CsIofXml3, ClassAssignmentsFollowTheClassMode)
{
    struct Case {
        const char* what;
        const char* options;
        std::vector<const char*> classes;
        QStringList expected;   // class name, competitors
    };
    // In automatic mode each course gives a class, and R12 gives class A its 12 competitors. With
    // a0 the class list decides: the result goes by course and then by place in the list, so K1
    // and K3 of course A come before K2 of course B. K1 has an empty r field and gets no count;
    // the course's R12 does not fill in for it.
    const Case cases[] = {
        {"automatic", "", {}, {"A", "12", "B", ""}},
        {"class list", "|a0", {"K2|cB|r5", "K1|cA|r", "K3|cA|r7"}, {"K1", "", "K3", "7", "K2", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cs->CourseList.Clear();
        Cs->ClassList.Clear();
        Cs->OptionsPs = S(c.options);
        Course("A|R12|sS1|c31|fF1");
        Course("B|sS1|c32|fF1");
        for (const char* k : c.classes)
            Cs->ClassList.AddNum(S(k), 0);
        const QString xml = Export();
        QStringList got;
        // The count attribute is optional in the pattern. Where it is missing, group 1 is empty
        // and compares equal to the "" in the expected list.
        const QRegularExpression re(
            QStringLiteral("<ClassCourseAssignment(?: numberOfCompetitors=\"(\\d+)\")?>\\s*<ClassName>([^<]*)<"));
        for (auto m = re.globalMatch(xml); m.hasNext();) {
            const auto match = m.next();
            got << match.captured(2) << match.captured(1);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(CsIofXml3, ControlDescriptionsInOurNamespace)
{
    Course("A|sS1|c31|fF1");
    SetField(QStringLiteral("31"), u't', QStringLiteral("Boulder & \"cliff\""));
    SetField(QStringLiteral("31"), u's', QStringLiteral("2x3"));
    struct Case {
        const char* what;
        const char* options;
        bool ext;
        const char* expected;   // empty: no description
    };
    // An extended file carries the text and the size of control 31. A plain file with u1 carries
    // the text alone, as an element without content, and with u0 it has no description.
    const Case cases[] = {
        {"extensions", "", true,
         "      <Extensions>\r\n        <zelk:ControlDescription text=\"Boulder &amp; &quot;cliff&quot;\">\r\n"
         "          <zelk:F name=\"Size\" value1=\"2x3\">9.002</zelk:F>\r\n"
         "        </zelk:ControlDescription>\r\n      </Extensions>\r\n"},
        {"text descriptions on", "|u1", false,
         "      <Extensions>\r\n        <zelk:ControlDescription text=\"Boulder &amp; &quot;cliff&quot;\"/>\r\n"
         "      </Extensions>\r\n"},
        {"text descriptions off", "|u0", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cs->OptionsPs = S(c.options);
        const QString xml = Export(c.ext);
        if (*c.expected)
            EXPECT_TRUE(xml.contains(QString::fromUtf8(c.expected))) << xml.toStdString();
        else
            EXPECT_FALSE(xml.contains(QStringLiteral("ControlDescription")));
        // A prefix has to be declared before an element may use it, so the zelk namespace must be
        // there with extensions or a description, and must be absent from a file with neither.
        EXPECT_EQ(xml.contains(QStringLiteral("xmlns:zelk")), c.ext || *c.expected);
    }
}

TEST_F(CsIofXml3, RoundTripThroughTheImport)
{
    Cs->OptionsPs = S("|a0");
    Course("Long|C230|sS1|c33|c31|c35|fF1");
    Course("Short|C40|sS1|c32|fF1");
    // This class has its r, f, t and d fields empty, the next one has r9. The empty fields do not
    // come back from the import, so "H21|cLong" is expected below but "D21|cShort|r9" keeps its
    // count.
    Cs->ClassList.AddNum(S("H21|cLong|r|f|t|d"), 0);
    Cs->ClassList.AddNum(S("D21|cShort|r9|f|t|d"), 0);
    SetIds(QStringLiteral("31"), QStringLiteral("131;31"));
    const QString first = Export();

    TKmd* empty = nullptr;
    const QString name = Folder.File(QStringLiteral("empty.kmd"));
    ASSERT_TRUE(WriteNewMapFile(name, true));
    ASSERT_TRUE(OpenKmd(name, name, false, false, empty, true));
    // Both maps need the same scale: positions are written in map millimetres but leg lengths in
    // ground metres, and CheckMapScale() holds the scale in the file against the map's.
    empty->ScaleCs->MapScale = Kmd->ScaleCs->MapScale;
    // Export() and the other helpers work on Kmd and Cs, so both are turned to the empty map
    // together with the current map. The two pointers are kept for the way back.
    TKmd* const original = Kmd;
    TCs* const originalCs = Cs;
    Kmd = empty;
    SetCurrentKmd(empty);
    AddCourseSymbols();
    Cs = empty->Cs.get();
    Load();
    CsImportIofXml::TIofXmlData data;
    QString error;
    ASSERT_TRUE(CsImportIofXml::ReadIofXml(Bytes, data, error)) << error.toStdString();
    EXPECT_TRUE(CsImportIofXml::CheckMapScale(data, Kmd->ScaleCs->MapScale));
    EXPECT_TRUE(CsImportIofXml::Import(*Cs, data, true, true, true));
    EXPECT_EQ(Cs->ObjectList.Count(), 8);   // the unused controls 34 and 36 too
    // The import adds an H field that the source course did not have; the other fields come back
    // unchanged and in the same order.
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Long|H|C230|sS1|c33|c31|c35|fF1"));
    EXPECT_EQ(Cs->CourseList.Strings(1), S("Short|H|C40|sS1|c32|fF1"));
    EXPECT_EQ(Cs->ClassList.Strings(0), S("H21|cLong"));
    EXPECT_EQ(Cs->ClassList.Strings(1), S("D21|cShort|r9"));
    // The test does not set option a in the new map, yet after the import its classes must no
    // longer count as created automatically.
    EXPECT_FALSE(Cs->IsClassesCreatedAutomatically());
    QString s;
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("31"), s));
    EXPECT_EQ(GetStrField(s, u'i'), QStringLiteral("31;131"));
    // The position has passed through text with one decimal of a millimetre, so it need not come
    // back exactly. CsObj is read after GetObject() was called for code 31 and must be that
    // control's object.
    EXPECT_NEAR(Cs->CsObj->Poly[0].x, Xy(20, 0).x, 2560);
    EXPECT_NEAR(Cs->CsObj->Poly[0].y, Xy(20, 0).y, 2560);
    const QString second = Export();

    // Kmd, Cs and the current map go back to the original before the empty map is released.
    // TearDown() writes the saved scale through Kmd and would otherwise reach into a released map.
    Kmd = original;
    Cs = originalCs;
    SetCurrentKmd(original);
    ReleaseMap(empty);
    // The Control and Course elements of normal courses come out as they went in.
    const QString elements = QStringLiteral("(?s)(    <Control>.*?</Control>|    <Course>.*?</Course>)");
    // In the pattern (?s) lets the dot cross line breaks and .*? stops at the nearest closing tag.
    // The file's head is not compared, as its creation time belongs to each export.
    EXPECT_EQ(Iof3Matching(first, elements), Iof3Matching(second, elements));
}

// Normal courses, relays and one-man relays in one extended file.
TEST_F(CsIofXml3, RelaysAndExtensionsValidateAgainstTheSchema)
{
    Course("A|C10|sS1|c31|c32|fF1");
    Course("R|Ys|L2|F1|T2|sS1|r2|v|c33|v|c34|q|fF1");
    Course("O|Yo|L2|F1|T2|sS1|r2|v|c35|v|c36|q|fF1");
    Export(true);
}

// The suggested file keeps the map's folder and name; an untitled map gets a
// visible name, not the hidden ".Courses.xml".
TEST(CsIofXml3FileName, FollowsTheMapAndStaysVisibleWhenUntitled)
{
    // Only the last extension is cut, so "old.forest.kmd" keeps its inner dot. Where no name is
    // left, as with "/maps/.kmd", the dot before Courses.xml goes as well.
    const struct {
        const char* map;
        const char* expected;
    } cases[] = {
        {"/maps/Forest.kmd", "/maps/Forest.Courses.xml"},
        {"/maps/old.forest.kmd", "/maps/old.forest.Courses.xml"},
        {"Forest", "Forest.Courses.xml"},
        {"", "Courses.xml"},
        {"/maps/", "/maps/Courses.xml"},
        {"/maps/.kmd", "/maps/Courses.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsExportXmlIof3::DefaultFileName(QString::fromUtf8(c.map)), QString::fromUtf8(c.expected)) << c.map;
}

}

// ---- Punching unit ids --------------------------------------------------------------

namespace {

class CsPunchingIds : public CsEvent {};

TEST_F(CsPunchingIds, TextsReadInNormalForm)
{
    struct Case {
        const char* text;
        bool result;     // CheckAndGetPunchingUnitIdList
        bool rewrites;   // CheckPunchingUnitIds
        const char* normal;
        bool reported;
    };
    // The two functions part on a text without ids: for "" and ";;" the list function returns
    // false but shows no box, while the check accepts the text and makes it empty. An empty piece
    // is dropped, but a piece made of a blank is an error. "1200;900" becomes "900;1200", which
    // shows that ids are ordered as numbers and not as text.
    const Case cases[] = {
        {"35; 31;;33 ;31", true, true, "31;33;35", false},
        {" 36;35 ", true, true, "35;36", false},
        {"", false, true, "", false},
        {";;", false, true, "", false},
        {"31; ;33", false, false, "31; ;33", true},
        {"31;12a", false, false, "31;12a", true},
        {"1200;900", true, true, "900;1200", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZelkTest::ResetBoxes();
        const QString text = QString::fromUtf8(c.text);
        QStringList list;
        EXPECT_EQ(CsPunchingUnitIds::CheckAndGetPunchingUnitIdList(text, list), c.result);
        QString rewritten = text;
        EXPECT_EQ(CsPunchingUnitIds::CheckPunchingUnitIds(rewritten), c.rewrites);
        // A refused text must stay exactly as it was typed.
        if (c.rewrites)
            EXPECT_EQ(rewritten, QString::fromUtf8(c.normal));
        else
            EXPECT_EQ(rewritten, text);
        EXPECT_EQ(!ZelkTest::ShownBoxes().empty(), c.reported);
    }
}

// A mistyped id is an ordinary mistake: the box names the piece and the rule.
TEST_F(CsPunchingIds, AMistypedIdIsToldInWords)
{
    struct Case {
        const char* text;
        const char* named;
    } const cases[] = {{"31;3x2", "\"3x2\" is no punching unit id"},
                       {"31; 12a ;33", "\"12a\" is no punching unit id"},
                       {"31; ;33", "A blank between two \";\" is no punching unit id"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZelkTest::ResetBoxes();
        QStringList list;
        EXPECT_FALSE(CsPunchingUnitIds::CheckAndGetPunchingUnitIdList(QString::fromUtf8(c.text), list));
        // This has to be an ASSERT, since the next line takes the first box and there would be
        // none to take.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString shown = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.named))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("whole numbers, separated by \";\""))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Internal"))) << shown.toStdString();
    }
}

TEST_F(CsPunchingIds, DefaultsPicksAndTheSystem)
{
    QString cell = QStringLiteral("40");
    // Each call works on the cell left by the one before. 45 joins 40, a second 45 changes
    // nothing, amOnlyEmpty leaves a filled cell alone but still returns true, and amReplace drops
    // what was there.
    EXPECT_TRUE(CsPunchingUnitIds::AddDefaultId(CsPunchingUnitIds::amAddKeep, QStringLiteral("45"), cell));
    EXPECT_EQ(cell, QStringLiteral("40;45"));
    EXPECT_TRUE(CsPunchingUnitIds::AddDefaultId(CsPunchingUnitIds::amAddKeep, QStringLiteral("45"), cell));
    EXPECT_EQ(cell, QStringLiteral("40;45"));
    EXPECT_TRUE(CsPunchingUnitIds::AddDefaultId(CsPunchingUnitIds::amOnlyEmpty, QStringLiteral("45"), cell));
    EXPECT_EQ(cell, QStringLiteral("40;45"));
    EXPECT_TRUE(CsPunchingUnitIds::AddDefaultId(CsPunchingUnitIds::amReplace, QStringLiteral("45"), cell));
    EXPECT_EQ(cell, QStringLiteral("45"));
    EXPECT_TRUE(CsPunchingUnitIds::AddPickedId(QStringLiteral("33"), cell));
    EXPECT_EQ(cell, QStringLiteral("33;45"));
    // S1 is not a whole number, so even amReplace refuses it, and the cell must keep its earlier
    // ids.
    EXPECT_FALSE(CsPunchingUnitIds::AddDefaultId(CsPunchingUnitIds::amReplace, QStringLiteral("S1"), cell));
    EXPECT_EQ(cell, QStringLiteral("33;45"));

    const QStringList choices = CsPunchingUnitIds::PunchingUnitIdChoices();
    // From 31 to 276 there are 246 numbers, so ten are left out of the choices, 66 and 199 among
    // them.
    EXPECT_EQ(choices.size(), 236);
    EXPECT_EQ(choices.front(), QStringLiteral("31"));
    EXPECT_EQ(choices.back(), QStringLiteral("276"));
    EXPECT_FALSE(choices.contains(QStringLiteral("66")) || choices.contains(QStringLiteral("199")));

    struct Case {
        const char* options;
        const char* system;
        int selected;
    };
    // U decides when it is present, so "|u1|U0" is SI. Without it u1 means Emit, and with neither
    // field the system is "other". An unknown value such as U7 gives an empty name and -1, which
    // selects nothing.
    const Case cases[] = {{"", "other", 2}, {"|U0", "SI", 0}, {"|u1", "Emit", 1}, {"|u1|U0", "SI", 0}, {"|U7", "", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Cs->OptionsPs = S(c.options);
        EXPECT_EQ(CsPunchingUnitIds::GetPunchingSystemString(Cs->OptionsPs), QString::fromUtf8(c.system));
        EXPECT_EQ(CsPunchingUnitIds::LoadPunchingSystem(*Cs), c.selected);
    }
}

TEST_F(CsPunchingIds, SavingWritesEveryControlOfACodeAndRefusesBadCells)
{
    Cs->OptionsPs = S("|u1");
    std::vector<CsPunchingUnitIds::TIdRow> rows = CsPunchingUnitIds::LoadRows(*Cs);
    // The rows cover the six controls 31 to 36; the start and the finish have none.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].Code, QStringLiteral("31"));
    rows[0].Ids = QStringLiteral(" 131;31 ");
    // One bad cell must stop the whole save: the ids in row 0 are valid, yet control 31 may have
    // no i field afterwards.
    rows[1].Ids = QStringLiteral("x");
    EXPECT_FALSE(CsPunchingUnitIds::SaveRows(*Cs, rows, 0));
    QString s;
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("31"), s));
    EXPECT_FALSE(HasField(s, u'i'));
    // An empty cell is accepted and leaves its control without an i field, as control 32 shows
    // below.
    rows[1].Ids.clear();
    EXPECT_TRUE(CsPunchingUnitIds::SaveRows(*Cs, rows, 0));
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("31"), s));
    EXPECT_EQ(GetStrField(s, u'i'), QStringLiteral("31;131"));
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("32"), s));
    EXPECT_FALSE(HasField(s, u'i'));
    // The system has its own letter; the text-description switch stays.
    EXPECT_EQ(GetStrField(Cs->OptionsPs, u'U'), QStringLiteral("0"));
    EXPECT_EQ(GetStrField(Cs->OptionsPs, u'u'), QStringLiteral("1"));
}

}
