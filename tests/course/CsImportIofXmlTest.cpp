// The IOF XML course import: 2.0.3 files of our own export read back into an
// empty project and into their own, 3.0 files written here by hand from the
// standard's element list, the scale check, undo, and hostile files.
#include <gtest/gtest.h>

#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsEventFixture.h"
#include "course/CsExportXmlIof2.h"
#include "course/CsImportIofXml.h"
#include "document/MatrixPolyRect.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"

using namespace CsTest;
using namespace CsImportIofXml;

namespace {

QByteArray V3(const QByteArray& body, const char* root = "CourseData")
{
    // The root name is used for both tags, so a test can ask for another document type such as
    // ClassList. The version attribute is written in one fixed form, which HostileAndBrokenFiles
    // replaces to get an unknown version.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root
           + " xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">\n" + body + "\n</" + root
           + ">\n";
}

// The id and extra go in as raw XML, extra between Id and MapPosition. The y axis of a 3.0 file
// runs against the map's: y = -20 here is read as 20 mm on the map.
QByteArray V3Control(const char* id, double x, double y, const char* extra = "")
{
    return QByteArray("<Control><Id>") + id + "</Id>" + extra + "<MapPosition x=\"" + QByteArray::number(x)
           + "\" y=\"" + QByteArray::number(y) + "\" unit=\"mm\"/></Control>\n";
}

// Adds a second, empty project to the base fixture. While it is in use, Kmd and Cs point to it, so
// inherited helpers such as AddSymbol and Load work on it unchanged.
class CsIofImport : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        // A copy of the whole object, taken once the base SetUp has opened the map and written
        // back before the base TearDown releases it.
        SavedScale = *Kmd->ScaleCs;
        Kmd->ScaleCs->MapScale = 15000;
        Kmd->ScaleCs->IsRealWorldCord = false;
    }
    void TearDown() override
    {
        // Set only after SwitchToEmptyProject. The original project must be back in Kmd, Cs and
        // the current map before Empty is released, because the base TearDown then releases
        // whatever Kmd points to.
        if (Empty) {
            Kmd = Original;
            Cs = Original->Cs.get();
            SetCurrentKmd(Original);
            ReleaseMap(Empty);
        }
        *Kmd->ScaleCs = SavedScale;
        CsEvent::TearDown();
    }
    // A second project with the course symbols and no course objects becomes current.
    void SwitchToEmptyProject()
    {
        const QString name = Folder.File(QStringLiteral("empty.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, true));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Empty, true));
        // Taken from the old project before the swap, so that a file exported there passes the
        // scale check here.
        Empty->ScaleCs->MapScale = Kmd->ScaleCs->MapScale;
        Original = Kmd;
        // Kmd, the current map and Cs change together: AddCourseSymbols below works through Kmd,
        // and Load through Cs.
        Kmd = Empty;
        SetCurrentKmd(Empty);
        Cs = Empty->Cs.get();
        // The new file lacks the start, control and finish symbols that the objects of these
        // courses use.
        AddCourseSymbols();
        Load();
    }
    QByteArray Export203()
    {
        const QString file = Folder.File(QStringLiteral("course.Courses.xml"));
        // A rectangle from the origin to 210 by 30 mm, its far corner built through Xy like the
        // objects.
        EXPECT_TRUE(CsExportXmlIof2::CsExportXmlIof2File(LRect{0, 0, Xy(210, 0).x, Xy(0, 30).y}, file, false,
                                                         CsExportXmlIof2::DtdFolder()));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    bool Read(const QByteArray& bytes)
    {
        QString error;
        // Fills the member Data, which the test goes on to use. The reason for a refusal is
        // reported here, so callers need only ASSERT_TRUE.
        const bool ok = ReadIofXml(bytes, Data, error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    // Object string and first point of the course object of that code.
    bool Object(const QString& code, QString& s, TPoint& p)
    {
        // GetObject also leaves the object in Cs->CsObj, so the point is copied at once. For an
        // unknown code p keeps its old value.
        if (!Cs->GetObject(code, s))
            return false;
        p = Cs->CsObj->Poly[0];
        return true;
    }
    std::vector<QString> BoxTexts() const
    {
        std::vector<QString> out;
        for (const auto& b : ZelkTest::ShownBoxes())
            out.push_back(b.Request.Text);
        return out;
    }

    TIofXmlData Data;
    TScaleAndCooSystem SavedScale;
    TKmd* Empty = nullptr;
    TKmd* Original = nullptr;
};

TEST_F(CsIofImport, OurFileRoundTripsIntoAnEmptyProject)
{
    // The three courses cover a control visited twice, a name with characters that XML must
    // escape, and a relay whose variations hold 33 and 34.
    Course("A|C120|R12|sS1|c31|c32|c31|fF1");
    Course("B&<|sS1|c36|c35|fF1");
    Course("R|Ys|L2|F1|T2|sS1|r2|v|c33|v|c34|q|fF1");
    std::map<QString, TPoint> positions;
    for (int i = 0; i < Cs->ObjectList.Count(); ++i) {
        const QString code = GetStrField(Cs->ObjectList.Strings(i), u'a');
        QString s;
        TPoint p;
        // Marked routes are left out of the comparison.
        if (GetStrField(Cs->ObjectList.Strings(i), u'Y') != QLatin1String("m") && Object(code, s, p))
            positions[code] = p;
    }
    // Must run before the switch, as the courses and objects exist only in the first project.
    const QByteArray bytes = Export203();
    SwitchToEmptyProject();
    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(Data.IofVersion, QStringLiteral("2.0.3"));
    EXPECT_EQ(Data.IofMapScale, 15000);
    ASSERT_TRUE(CheckMapScale(Data, Kmd->ScaleCs->MapScale));
    // False because the empty project has none of the codes yet; the next test gets true in the
    // project that has them.
    EXPECT_FALSE(CheckIfAllUsedCourseObjectsExist(*Cs, Data));
    // One line for all controls, joined by semicolons; starts and finishes are not listed.
    EXPECT_EQ(CourseObjectsLines(Data), QStringList{QStringLiteral("31;32;33;34;35;36")});
    EXPECT_EQ(CoursesLines(Data), (QStringList{"A", "B&<", "R"}));
    EXPECT_TRUE(ClassesLines(Data).isEmpty());
    // The three flags choose course objects, courses and classes, in that order; other tests below
    // pass them singly.
    EXPECT_TRUE(Import(*Cs, Data, true, true, true));

    for (const auto& [code, p] : positions) {
        QString s;
        TPoint q;
        ASSERT_TRUE(Object(code, s, q)) << code.toStdString();
        // The exported positions are rounded, with one decimal as in x="20.0", so the points can
        // only be compared within a tolerance.
        EXPECT_LE(std::abs(q.x - p.x), 2560) << code.toStdString();
        EXPECT_LE(std::abs(q.y - p.y), 2560) << code.toStdString();
        // The kind must come back from the file; in this data it can be told from the first letter
        // of the code.
        EXPECT_EQ(GetStrField(s, u'Y'), code.startsWith(u'S') ? QStringLiteral("s")
                                       : code.startsWith(u'F') ? QStringLiteral("f")
                                                               : QStringLiteral("c"));
    }
    // Climb rides in the variation, which is not read; a relay comes back flat.
    EXPECT_EQ(Cs->CourseList.Strings(0), S("A|H|C0|sS1|c31|c32|c31|fF1"));
    EXPECT_EQ(Cs->CourseList.Strings(1), S("B&<|H|C0|sS1|c36|c35|fF1"));
    // The relay marks r2, v and q are gone, and 33 and 34, which were alternatives, now follow
    // each other.
    EXPECT_EQ(Cs->CourseList.Strings(2), S("R|H|C0|sS1|c33|c34|fF1"));
    EXPECT_TRUE(Cs->ClassList.IsEmpty());
    EXPECT_TRUE(Cs->IsClassesCreatedAutomatically());
    // The import leaves the objects it made selected, one for each code in positions.
    EXPECT_EQ(SelectedObjectCount, positions.size());
    // The highest control code in the file.
    EXPECT_EQ(Cs->LastUsedControlCode, 36);
    EXPECT_TRUE(Box.Called(QStringLiteral("LoadData")));
    EXPECT_TRUE(Box.Called(QStringLiteral("UpdateCourses")));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CsIofImport, IntoItsOwnProjectFieldsStayAndARelayIsReported)
{
    Course("A|C120|R12|Dcomment|sS1|c31|fF1");
    Course("R|Ys|L2|F1|T2|sS1|r2|v|c33|v|c34|q|fF1");
    QString s;
    TPoint p;
    ASSERT_TRUE(Object(QStringLiteral("31"), s, p));
    // Fields of the object that the import must not lose when it moves the object.
    SetStrField(s, u't', QStringLiteral("the boulder"));
    SetStrField(s, u'i', QStringLiteral("131"));
    for (int i = 0; i < Cs->ObjectList.Count(); ++i)
        if (GetStrField(Cs->ObjectList.Strings(i), u'a') == QLatin1String("31"))
            Cs->ObjectListSaveObject(i, s);
    QByteArray bytes = Export203();
    const TPoint moved = Xy(25, 7);
    // The exported bytes are edited to play a changed file. If the export wrote this line
    // differently, replace would do nothing and the position checks below would fail.
    bytes.replace("<MapPosition x=\"20.0\" y=\"0.0\"/>", "<MapPosition x=\"25.0\" y=\"7.0\"/>");
    bytes.replace("<CourseName> A </CourseName>", "<CourseName> A </CourseName>\r\n    <Climb>75</Climb>");
    const int objectsBefore = Cs->ObjectList.Count();
    ASSERT_TRUE(Read(bytes));
    // Every code exists: the dialog offers the objects unchecked.
    EXPECT_TRUE(CheckIfAllUsedCourseObjectsExist(*Cs, Data));
    Import(*Cs, Data, true, true, true);
    // No object is added: a known code is updated in place.
    EXPECT_EQ(Cs->ObjectList.Count(), objectsBefore);
    ASSERT_TRUE(Object(QStringLiteral("31"), s, p));
    EXPECT_EQ(GetStrField(s, u't'), QStringLiteral("the boulder"));
    EXPECT_EQ(GetStrField(s, u'i'), QStringLiteral("131"));
    EXPECT_EQ(p.x, moved.x);
    // Here y = 7.0 in the file is 7 mm on the map, so a 2.0.3 position keeps its sign, unlike one
    // from a 3.0 file.
    EXPECT_EQ(p.y, moved.y);
    // C120 gives way to the C75 of the file, while R12 and the comment stay. The updated fields
    // come after the kept ones.
    EXPECT_EQ(Cs->CourseList.Strings(0), S("A|R12|Dcomment|H|C75|sS1|c31|fF1"));
    // A relay that already exists is left as it was, and the single box names it at its end.
    EXPECT_EQ(Cs->CourseList.Strings(1), S("R|Ys|L2|F1|T2|sS1|r2|v|c33|v|c34|q|fF1"));
    const auto texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].endsWith(QLatin1String(": R"))) << texts[0].toStdString();
}

TEST_F(CsIofImport, V3ControlTypesIdsAndCrossingPoints)
{
    SwitchToEmptyProject();
    // Code 32 appears twice: the first entry has the punching ids and the second another position.
    // X9 is used in a course but has no control entry.
    const QByteArray body = "<RaceCourseData>\n<Map><Scale>15000</Scale></Map>\n" + V3Control("31", 10, -20)
                            + V3Control("32", 30, -40, "<PunchingUnitId>31</PunchingUnitId><PunchingUnitId>131</PunchingUnitId>")
                            + V3Control("33", 1, -1) + V3Control("X1", 5, -5) + V3Control("S1", 0, 0)
                            + V3Control("32", 35.5, -45.25) + V3Control("F1", 50, -50) + R"(
<Course><Name>One</Name><Climb>40</Climb>
  <CourseControl type="Start"><Control>S1</Control></CourseControl>
  <CourseControl type="Control"><Control>31</Control></CourseControl>
  <CourseControl type="CrossingPoint"><Control>X1</Control></CourseControl>
  <CourseControl type="CrossingPoint"><Control>X9</Control></CourseControl>
  <CourseControl type="CrossingPoint"><Control>31</Control></CourseControl>
  <CourseControl><Control>32</Control></CourseControl>
  <CourseControl type="Finish"><Control>F1</Control></CourseControl>
</Course>
<Course><Name>A&amp;amp;B</Name>
  <CourseControl type="Start"><Control>31</Control></CourseControl>
  <CourseControl type="Control"><Control>32</Control></CourseControl>
  <CourseControl type="Start"><Control>32</Control></CourseControl>
</Course>
</RaceCourseData>)";
    ASSERT_TRUE(Read(V3(body.constData())));
    EXPECT_EQ(Data.IofVersion, QStringLiteral("3.0"));
    // 31 is a control in the first course and a start in the second, and the later course decides.
    // Within one course the first mention decides, so 32 stays a control although it is also a
    // start further down. 33 is in no course and falls back to control.
    EXPECT_EQ(GetIofXmlV3ControlType(Data, QStringLiteral("31")), ctStart);
    EXPECT_EQ(GetIofXmlV3ControlType(Data, QStringLiteral("32")), ctControl);
    EXPECT_EQ(GetIofXmlV3ControlType(Data, QStringLiteral("33")), ctControl);
    EXPECT_EQ(GetIofXmlV3ControlType(Data, QStringLiteral("X1")), ctCrossingPoint);
    // The one code index agrees with a walk of every course for each code.
    for (const TIofXmlControl& c : Data.IofControls) {
        TIofXmlControlType walked = ctControl;
        for (const TIofXmlV3Course& course : Data.IofV3Courses)
            for (const TIofXmlCourseControl& cc : course.CourseControls)
                if (cc.Code == c.Code) {
                    walked = cc.ControlType;
                    // Leaves only the inner loop: the first mention in a course counts, and a
                    // later course may still replace it.
                    break;
                }
        EXPECT_EQ(GetIofXmlV3ControlType(Data, c.Code), walked) << c.Code.toStdString();
    }
    // The name in the file is escaped twice. The XML parser turns "A&amp;amp;B" into "A&amp;B",
    // and the reader resolves the rest to "A&B".
    EXPECT_EQ(CoursesLines(Data), (QStringList{"One", "A&B"}));
    Import(*Cs, Data, true, true, false);

    struct Case {
        const char* code;
        const char* kind;   // nullptr: no object
        double x, y;
        const char* ids;
    };
    // The y values have the opposite sign to those in the file. For 32 the position is that of the
    // second entry, while the ids of the first are kept.
    const Case cases[] = {
        {"31", "s", 10, 20, ""}, {"32", "c", 35.5, 45.25, "31;131"}, {"33", "c", 1, 1, ""},
        {"X1", nullptr, 0, 0, ""}, {"S1", "s", 0, 0, ""}, {"F1", "f", 50, 50, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QString s;
        TPoint p;
        const bool found = Object(QString::fromLatin1(c.code), s, p);
        ASSERT_EQ(found, c.kind != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(GetStrField(s, u'Y'), QString::fromLatin1(c.kind));
        EXPECT_EQ(GetStrField(s, u'i'), QString::fromLatin1(c.ids));
        EXPECT_EQ(p.x, Xy(c.x, 0).x);
        EXPECT_EQ(p.y, Xy(0, c.y).y);
    }
    // The code seen twice is one object, selected.
    EXPECT_EQ(SelectedObjectCount, 5u);
    // 31 is c here although its object became a start: the letter comes from the type given in the
    // course. The entry without a type counts as a control.
    EXPECT_EQ(Cs->CourseList.Strings(0), S("One|H|C40|sS1|c31|c32|fF1"));
    // The same rule gives 32 both letters in one course, c32 and then s32.
    EXPECT_EQ(Cs->CourseList.Strings(1), S("A&B|H|C0|s31|c32|s32"));
    // Crossing points make no object: without one they are reported, all in
    // one box, with one they add nothing.
    const auto texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].contains(QLatin1String("X1, X9")) && texts[0].endsWith(QLatin1String(" One")))
        << texts[0].toStdString();
}

TEST_F(CsIofImport, V3ClassesAndAssignments)
{
    struct Case {
        const char* what;
        QByteArray file;
        QStringList lines, classes;
    };
    const Case cases[] = {
        {"assignments",
         V3("<RaceCourseData><ClassCourseAssignment><ClassName>H21</ClassName><CourseName>A</CourseName>"
            "</ClassCourseAssignment><ClassCourseAssignment><ClassName>H21</ClassName><CourseName>B</CourseName>"
            "</ClassCourseAssignment><ClassCourseAssignment><ClassName>D10</ClassName></ClassCourseAssignment>"
            "<ClassCourseAssignment><ClassName>K1</ClassName><CourseName>A</CourseName></ClassCourseAssignment>"
            "</RaceCourseData>"),
         {"H21 (A)", "H21 (B)", "D10", "K1 (A)"},
         {"K0|cA", "H21|cA", "K1|cA"}},
        {"class list, empty short names",
         V3("<Class><Name>Men</Name><ShortName></ShortName></Class><Class><Name>Women</Name></Class>"
            "<Class><Name>Open</Name><ShortName>K0</ShortName></Class>",
            "ClassList"),
         {"", "", "K0"},
         {"K0|cA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the one class K0, to show that existing classes stay and are not
        // doubled.
        Cs->ClassList.Clear();
        Cs->ClassList.AddNum(S("K0|cA"), 0);
        Cs->OptionsPs.clear();
        ASSERT_TRUE(Read(c.file));
        // The list to choose from shows every entry of the file, even those that the import leaves
        // out.
        EXPECT_EQ(ClassesLines(Data), c.lines);
        // Classes alone. H21 is listed with two courses but becomes one class with the first, D10
        // without a course is skipped, and so are classes with an empty short name.
        Import(*Cs, Data, false, false, true);
        QStringList got;
        for (int i = 0; i < Cs->ClassList.Count(); ++i)
            got << QString(Cs->ClassList.Strings(i)).replace(u'\t', u'|');
        EXPECT_EQ(got, c.classes);
        EXPECT_FALSE(Cs->IsClassesCreatedAutomatically());
    }
}

TEST_F(CsIofImport, TheScaleIsCheckedBeforeAnyChange)
{
    ASSERT_TRUE(Read(V3("<RaceCourseData><Map><Scale>10000</Scale></Map></RaceCourseData>")));
    // 10000 in the file against 15000 in the project: refused, with the file's scale at the end of
    // the message.
    EXPECT_FALSE(CheckMapScale(Data, 15000));
    const auto texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].endsWith(QLatin1String(": 10000"))) << texts[0].toStdString();
    ZelkTest::ResetBoxes();
    // A file that gives no scale passes without a message.
    ASSERT_TRUE(Read(V3("<RaceCourseData><Map></Map></RaceCourseData>")));
    EXPECT_TRUE(CheckMapScale(Data, 15000));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CsIofImport, OneUndoTakesTheImportBackAndCoursesAloneStoreNone)
{
    StartUndo();
    QString s;
    TPoint before;
    ASSERT_TRUE(Object(QStringLiteral("31"), s, before));
    const uint32_t nBefore = Kmd->nIndex;
    // 31 exists and is moved; 99 is new. That gives the undo one change and one addition to take
    // back.
    ASSERT_TRUE(Read(V3(("<RaceCourseData>" + V3Control("31", 77, -7) + V3Control("99", 5, -5)
                         + "<Course><Name>N</Name><CourseControl><Control>99</Control></CourseControl></Course>"
                           "</RaceCourseData>")
                            .constData())));
    // Courses only: this stores no undo step.
    Import(*Cs, Data, false, true, false);
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_EQ(Cs->CourseList.Strings(0), S("N|H|C0"));   // 99 is no object yet: warned, left out
    Import(*Cs, Data, true, false, false);
    EXPECT_TRUE(Undo::CanUndo());
    // One more entry, for 99; 31 was changed in its own entry.
    ASSERT_EQ(Kmd->nIndex, nBefore + 1);
    Undo::MakeUndo();
    TZelkObject obj;
    // After the undo the entry of 99 is still in the index but no longer live.
    EXPECT_FALSE(IsLive(nBefore + 1));
    for (int i = 0; i < Cs->ObjectList.Count(); ++i) {
        if (GetStrField(Cs->ObjectList.Strings(i), u'a') != QLatin1String("31"))
            continue;
        // Read from the map through the number kept in the list, so the stored position is checked
        // and not a copy in Cs.
        ASSERT_TRUE(Kmd->GetObject(uint32_t(Cs->ObjectList.GetNum(i)), obj, false));
        EXPECT_EQ(obj.Poly[0].x, before.x);
        EXPECT_EQ(obj.Poly[0].y, before.y);
    }
}

TEST_F(CsIofImport, HostileAndBrokenFiles)
{
    // Each entity repeats the one before it 16 times, so &e; would grow to 65,536 copies of the
    // first text from a file of a few lines.
    const QByteArray bomb = R"(<?xml version="1.0"?>
<!DOCTYPE CourseData [
<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
]>
<CourseData><IOFVersion version="2.0.3"/><Control><ControlCode>&e;</ControlCode></Control></CourseData>)";
    QString error;
    EXPECT_FALSE(ReadIofXml(bomb, Data, error));
    EXPECT_FALSE(error.isEmpty());

    const QString secret = Folder.File(QStringLiteral("secret.txt"));
    {
        // The inner block closes the file, so its text is on disk before the reader could be led
        // to it.
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TOPSECRET");
    }
    const QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE CourseData [\n<!ENTITY x SYSTEM \"file://"
                                + secret.toUtf8()
                                + "\">\n]>\n<CourseData><IOFVersion version=\"2.0.3\"/><Control><ControlCode>A&x;"
                                  "</ControlCode></Control></CourseData>";
    error.clear();
    // The result is left open: the reader may refuse the file or go on without the entity, as long
    // as the text of the other file does not turn up in a code.
    ReadIofXml(external, Data, error);
    for (const TIofXmlControl& c : Data.IofControls)
        EXPECT_FALSE(c.Code.contains(QLatin1String("TOPSECRET")));

    EXPECT_FALSE(ReadIofXml("<CourseData><IOFVersion version=\"2.0.3\"/><Control>", Data, error));
    EXPECT_FALSE(error.isEmpty());
    // Another document element is not read.
    EXPECT_TRUE(ReadIofXml("<EntryList iofVersion=\"3.0\"><Control><Id>31</Id></Control></EntryList>", Data, error));
    EXPECT_TRUE(Data.IofVersion.isEmpty());
    EXPECT_TRUE(Data.IofControls.empty());

    ZelkTest::ResetBoxes();
    // An unknown version is no read error either: one box tells of it, and no control is taken.
    EXPECT_TRUE(ReadIofXml(V3("<RaceCourseData>" + V3Control("31", 1, 1) + "</RaceCourseData>")
                               .replace("iofVersion=\"3.0\"", "iofVersion=\"4.0\""),
                           Data, error));
    EXPECT_TRUE(Data.IofControls.empty());
    EXPECT_EQ(BoxTexts().size(), 1u);
    // A bad number keeps what was read before it, and reading goes on.
    ZelkTest::ResetBoxes();
    EXPECT_TRUE(ReadIofXml(V3("<RaceCourseData><Control><Id>31</Id><MapPosition x=\"4\" y=\"z\"/></Control>"
                              + V3Control("32", 1, -1) + "</RaceCourseData>"),
                           Data, error));
    // Both controls are there. The first keeps x = 4, read before the bad y, which stays 0, and
    // the second is read as usual.
    ASSERT_EQ(Data.IofControls.size(), 2u);
    EXPECT_EQ(Data.IofControls[0].MapPosition.x, Xy(4, 0).x);
    EXPECT_EQ(Data.IofControls[0].MapPosition.y, 0);
    EXPECT_EQ(BoxTexts().size(), 1u);
}

TEST_F(CsIofImport, TheQuickCheck)
{
    // Returns the path after the QFile has closed, so the check sees the full contents.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString file = Folder.File(QString::fromLatin1(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    };
    // Neither the ending nor the attribute name depends on case, and the text need not be
    // well-formed: the check looks for the word without parsing.
    EXPECT_TRUE(CheckIofXml(write("a.XML", "<x>\n<CourseData IOFVersion=\"3.0\">")));
    EXPECT_FALSE(CheckIofXml(write("b.xml", "<CourseData>\n</CourseData>")));
    // The word is there, but the ending is not .xml.
    EXPECT_FALSE(CheckIofXml(write("c.txt", "iofVersion")));
    // Right ending and right word, so only the size can refuse it once the file is one byte over
    // the limit.
    const QString big = write("big.xml", "iofversion");
    {
        QFile f(big);
        ASSERT_TRUE(f.resize(MaxFileSize + 1));
    }
    EXPECT_FALSE(CheckIofXml(big));
    // The one box is for the big file: the two refusals before it are silent, as the boxes are not
    // reset between them.
    EXPECT_EQ(BoxTexts().size(), 1u);
}

}

// Each damaged file ends in a result or one reason, and quickly: a document
// nested 300,000 deep (2.1 MB) is refused before it is built.
TEST_F(CsIofImport, HostileTable)
{
    const QByteArray valid = V3("<RaceCourseData>" + V3Control("31", 1, 1) + V3Control("32", 20, 30)
                                + "<Course><Name>A</Name><CourseControl type=\"Control\"><Control>31</Control>"
                                  "</CourseControl></Course></RaceCourseData>");
    struct Case { std::string what; QByteArray bytes; bool refused; };
    // The root counts as a level: 256 nested elements inside it make 257, one over the limit, and
    // 199 make the accepted 200. The huge number lies far outside the range of a 32-bit
    // coordinate, yet must not make the reader refuse the file.
    std::vector<Case> cases = {
        {"empty", QByteArray(), true},
        {"nested 300,000 deep", "<CourseData>" + QByteArray("<a>").repeated(300000) + QByteArray("</a>").repeated(300000)
                                    + "</CourseData>", true},
        {"nested 257 deep", "<CourseData>" + QByteArray("<a>").repeated(256) + QByteArray("</a>").repeated(256)
                                + "</CourseData>", true},
        {"nested 200 deep", "<CourseData>" + QByteArray("<a>").repeated(199) + QByteArray("</a>").repeated(199)
                                + "</CourseData>", false},
        {"20,000 controls", V3("<RaceCourseData>" + V3Control("31", 1, 1).repeated(20000) + "</RaceCourseData>"), false},
        {"a huge number", V3("<RaceCourseData>" + V3Control("31", 1e300, -1e300) + "</RaceCourseData>"), false},
    };
    // Each cut loses the closing root tag, so every one of the nine must be refused.
    for (int tenth = 1; tenth <= 9; ++tenth)
        cases.push_back({"cut at " + std::to_string(tenth * 10) + " %", valid.left(valid.size() * tenth / 10), true});
    for (int step : {7, 31, 97}) {
        QByteArray flipped = valid;
        for (qsizetype i = step; i < flipped.size(); i += step)
            flipped[i] = char(flipped[i] ^ 0x5A);
        // False here means that either result will do, since what the flipped bytes hit is left
        // open.
        cases.push_back({"every " + std::to_string(step) + "th byte flipped", flipped, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        QString error;
        const bool read = ReadIofXml(c.bytes, Data, error);
        // A case that need not be refused still has to give a reason if the reader does refuse it.
        if (c.refused || !read) {
            EXPECT_FALSE(read);
            EXPECT_FALSE(error.isEmpty());
            EXPECT_FALSE(error.contains(QLatin1String("Internal")));
        }
        // Even 20,000 controls with the same code may bring up no more than one box.
        EXPECT_LE(BoxTexts().size(), 1u);
        for (const QString& box : BoxTexts())
            EXPECT_FALSE(box.contains(QLatin1String("Internal")) || box.contains(QLatin1String("Dlg."))) << box.toStdString();
    }
    // The limit is said in plain words.
    QString error;
    // Picked by its place in the table: the document nested 300,000 deep has to stay the second
    // row.
    ASSERT_FALSE(ReadIofXml(cases[1].bytes, Data, error));
    EXPECT_TRUE(error.contains(QLatin1String("deeper than 256 levels"))) << error.toStdString();
}
