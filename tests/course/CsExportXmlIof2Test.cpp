// The IOF XML 2.0.3 course-data export: its lines, the variations and team
// combinations of relays, and the file checked by xmllint against our DTD.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsEventFixture.h"
#include "course/CsExportXmlIof2.h"
#include "document/MatrixPolyRect.h"
#include "support/TestSupport.h"

using namespace CsTest;

namespace {

// Takes the first capture group of each match, in file order, so a pattern must put the wanted
// value in its first pair of parentheses. No match gives an empty list.
QStringList Iof2Matching(const QString& text, const QString& pattern)
{
    QStringList out;
    const QRegularExpression re(pattern);
    for (auto m = re.globalMatch(text); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

bool HasXmllint() { return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty(); }

// True stands for a normal exit status together with exit code 0. xmllint writes its complaints to
// standard error, so the channels are merged and output holds them for the failure text. The
// checked file must be the last argument, because its folder becomes the working directory.
bool Iof2Xmllint(const QStringList& args, QString& output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QFileInfo(args.last()).absolutePath());
    p.start(QStandardPaths::findExecutable(QStringLiteral("xmllint")), args);
    p.waitForFinished(ZelkTest::WaitMs);
    output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Fixture in which a test only lays out courses: Export() writes the file, checks it and returns
// its lines for exact comparison. Text keeps the whole decoded file, for patterns that run across
// line breaks.
class CsIofXml2 : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        SavedScale = *Kmd->ScaleCs;
        // At 1:10000 a millimetre on the map is 10 m on the ground, so the 20 mm from S1 to
        // control 31 must come out as a leg length of 200.
        Kmd->ScaleCs->MapScale = 10000;
        Kmd->ScaleCs->IsRealWorldCord = false;
    }
    void TearDown() override
    {
        *Kmd->ScaleCs = SavedScale;
        CsEvent::TearDown();
    }
    // Writes the file, checks its bytes and xmllint's view of it, and returns
    // its lines; the lines that only date it are left out.
    QStringList Export()
    {
        const QString file = Folder.File(QStringLiteral("course.Courses.xml"));
        // Google Test's fatal ASSERT_ macros need a function that returns void, and this one
        // returns the lines. The checks are therefore EXPECT_: a failure is recorded and the
        // method runs on.
        EXPECT_TRUE(CsExportXmlIof2::CsExportXmlIof2File(Extent, file, false, CsExportXmlIof2::DtdFolder()));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The byte order mark EF BB BF has to come first; these are the three bytes that mid(3)
        // cuts off before the text is decoded.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml"));
        EXPECT_TRUE(bytes.endsWith("</CourseData>\r\n\r\n"));
        // A "\r\n" holds one '\n', so equal counts mean that no line feed stands without its
        // carriage return.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        // The DOCTYPE names the definition by a bare file name, so a copy has to lie in the file's
        // own folder.
        EXPECT_TRUE(QFile::exists(Folder.File(CsExportXmlIof2::DtdFileName)));
        ValidateBothDtds(file, bytes);
        Text = QString::fromUtf8(bytes.mid(3));
        // The file ends in two line breaks, so the split leaves two empty strings at the end of
        // the list. An expected tail has to include them.
        QStringList lines = Text.split(QStringLiteral("\r\n"));
        lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("  <Date>")) || l.startsWith(QLatin1String("  <Clock>")); });
        return lines;
    }
    // The file is valid by the program's own definition, which it names. The
    // public one knows neither the ModifyDate directly under CourseData nor
    // the relays' TeamCombination elements of our own definition, so it checks
    // the same file without those.
    void ValidateBothDtds(const QString& file, const QByteArray& bytes)
    {
        ASSERT_TRUE(HasXmllint()) << "xmllint (libxml2-utils) is needed to check the files";
        const QString publicDtd = ZelkTest::StandardsFolder() + QStringLiteral("/iof/IOFdata.dtd");
        ASSERT_TRUE(QFile::exists(publicDtd)) << "the public IOF XML 2.0.3 DTD is missing: " << publicDtd.toStdString();
        QString out;
        // Without a validation option xmllint only tests that the file is well-formed; the call
        // after this one holds it against the definition.
        EXPECT_TRUE(Iof2Xmllint({QStringLiteral("--noout"), file}, out)) << out.toStdString();
        EXPECT_TRUE(Iof2Xmllint({QStringLiteral("--noout"), QStringLiteral("--dtdvalid"),
                             Folder.File(CsExportXmlIof2::DtdFileName), file},
                            out))
            << out.toStdString();
        QByteArray plain = bytes;
        // The cut begins at the line break before <ModifyDate> and ends right behind
        // </ModifyDate>. The break after the element stays, so the neighbouring lines remain
        // apart.
        const qsizetype from = plain.indexOf("\r\n<ModifyDate>");
        const qsizetype to = plain.indexOf("</ModifyDate>\r\n", from);
        ASSERT_TRUE(from >= 0 && to > from);
        plain.remove(from, to + qsizetype(strlen("</ModifyDate>")) - from);
        // Each pass removes one element together with its indentation and line break, and the loop
        // ends when none is left. A start without an end stops the method at the ASSERT, as there
        // would be no length to remove.
        for (qsizetype at; (at = plain.indexOf("  <TeamCombination>\r\n")) >= 0;) {
            const qsizetype end = plain.indexOf("  </TeamCombination>\r\n", at);
            ASSERT_GT(end, at);
            plain.remove(at, end + qsizetype(strlen("  </TeamCombination>\r\n")) - at);
        }
        const QString plainFile = Folder.File(QStringLiteral("course.public.xml"));
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plain);
        f.close();
        EXPECT_TRUE(Iof2Xmllint({QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), publicDtd, plainFile}, out))
            << out.toStdString();
    }
    // The lines from the first that equals first to the first after it that equals last.
    static QStringList Block(const QStringList& lines, const QString& first, const QString& last, int skip = 0)
    {
        // skip is counted down only on lines equal to first, because the decrement stands behind
        // the &&. With skip 1 the first match is passed over and the second taken.
        qsizetype from = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i] == first && skip-- == 0) {
                from = i;
                break;
            }
        if (from < 0)
            return {};
        // The search begins at from, so a closing line further up cannot be taken. The result
        // includes both border lines, hence the + 1, and is empty if the block never closes.
        const qsizetype to = lines.indexOf(last, from);
        return to < 0 ? QStringList() : lines.mid(from, to - from + 1);
    }

    // Covers 0 to 210 mm in x and -20 to 30 mm in y, lower y first. The top left corner, x 0 and y
    // 30, is what the Map element must show.
    LRect Extent{0, Xy(0, -20).y, Xy(210, 0).x, Xy(0, 30).y};
    QString Text;
    TScaleAndCooSystem SavedScale;
};

TEST_F(CsIofXml2, NormalCourseLinesAsTabled)
{
    // S1 lies at 0, control 31 at 20, 32 at 40 and F1 at 200 mm, so the course measures 200 + 200
    // + 1600 = 2000 m. C120 comes back as the climb.
    Course("A|C120|sS1|c31|c32|fF1");
    const QStringList lines = Export();
    // ModifyDate looks empty in this list because Export() has dropped the date and clock lines
    // from between its tags.
    const QStringList head{
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
        "<!DOCTYPE CourseData SYSTEM \"IOFdata_ZELK.dtd\">",
        "<CourseData>",
        "",
        "  <IOFVersion version=\"2.0.3\" />",
        "",
        "<ModifyDate>",
        "</ModifyDate>",
        "",
        "  <Map>",
        "    <Scale> 10000 </Scale>",
        "    <MapPosition x=\"0.0\" y=\"30.0\" />",
        "  </Map>",
        "",
        "  <StartPoint>",
        "    <StartPointCode> S1 </StartPointCode>",
        "    <MapPosition x=\"0.0\" y=\"0.0\"/>",
        "  </StartPoint>",
        "  <Control>",
        "    <ControlCode> 31 </ControlCode>",
        "    <MapPosition x=\"20.0\" y=\"0.0\"/>",
        "  </Control>",
    };
    EXPECT_EQ(lines.mid(0, head.size()), head);
    // The clock in the standard's form, whatever the locale.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\r\n  <Date>\\d{4}-\\d\\d-\\d\\d</Date>\r\n  <Clock>\\d\\d:\\d\\d:\\d\\d</Clock>\r\n"))
                    .match(Text)
                    .hasMatch());
    EXPECT_EQ(Block(lines, QStringLiteral("  <FinishPoint>"), QStringLiteral("  </FinishPoint>")),
              (QStringList{"  <FinishPoint>", "    <FinishPointCode> F1 </FinishPointCode>",
                           "    <MapPosition x=\"200.0\" y=\"0.0\"/>", "  </FinishPoint>"}));
    // Compared from the end of the file backwards, so anything written after the course would fail
    // too. With no class list filled, the class takes the course's name.
    const QStringList course{
        "",
        "  <Course>",
        "    <CourseName> A </CourseName>",
        "    <CourseId> 0 </CourseId>",
        "    <ClassShortName> A </ClassShortName>",
        "    <CourseVariation>",
        "      <CourseVariationId> 0 </CourseVariationId>",
        "        <CourseLength> 2000 </CourseLength>",
        "        <CourseClimb> 120 </CourseClimb>",
        "        <StartPointCode> S1 </StartPointCode>",
        "        <CourseControl>",
        "          <Sequence> 1 </Sequence>",
        "          <ControlCode> 31 </ControlCode>",
        "          <LegLength> 200 </LegLength>",
        "        </CourseControl>",
        "        <CourseControl>",
        "          <Sequence> 2 </Sequence>",
        "          <ControlCode> 32 </ControlCode>",
        "          <LegLength> 200 </LegLength>",
        "        </CourseControl>",
        "        <FinishPointCode> F1 </FinishPointCode>",
        "        <DistanceToFinish> 1600 </DistanceToFinish>",
        "    </CourseVariation>",
        "  </Course>",
        "",
        "",
        "</CourseData>",
        "",
        "",
    };
    EXPECT_EQ(lines.mid(lines.size() - course.size()), course);
    EXPECT_FALSE(Text.contains(QStringLiteral("coordinate system")));
    EXPECT_FALSE(Text.contains(QStringLiteral("ControlPosition")));
    EXPECT_FALSE(Text.contains(QStringLiteral("TeamCombination")));
}

TEST_F(CsIofXml2, RepeatedCodesClassesEscapesAndPunchingUnits)
{
    // With a0 the classes come from ClassList; U0 selects SI, which turns up below as the
    // PunchingUnitType.
    Cs->OptionsPs = S("|a0|U0");
    Course("A&B|sS1|c31|c32|c31|fF1");
    Course("<C>|sS1|c33|fF1");
    // One entry may name several classes: "H21,D21" gives two ClassShortName elements under course
    // A&B. H40 points to a course that does not exist and must not appear in the file.
    Cs->ClassList.AddNum(S("H21,D21|cA&B"), 0);
    Cs->ClassList.AddNum(S("H35|c<C>"), 0);
    Cs->ClassList.AddNum(S("H40|cOther"), 0);
    QString s;
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("31"), s));
    SetStrField(s, u'i', QStringLiteral("131;31"));
    for (int i = 0; i < Cs->ObjectList.Count(); ++i)
        if (GetStrField(Cs->ObjectList.Strings(i), u'a') == QLatin1String("31"))
            Cs->ObjectListSaveObject(i, s);
    const QStringList lines = Export();
    EXPECT_EQ(Iof2Matching(Text, QStringLiteral("<ClassShortName> ([^<]*) </ClassShortName>")),
              (QStringList{"H21", "D21", "H35"}));
    // XML text needs the ampersand and the less-than sign escaped. A greater-than sign may stand
    // as it is, and the export leaves it so.
    EXPECT_EQ(Iof2Matching(Text, QStringLiteral("<CourseName> ([^<]*) </CourseName>")),
              (QStringList{"A&amp;B", "&lt;C>"}));
    EXPECT_EQ(Iof2Matching(Text, QStringLiteral("<Sequence> (\\d+) </Sequence>\r\n          <ControlCode> 31 ")),
              (QStringList{"1", "3"}));
    EXPECT_EQ(Block(lines, QStringLiteral("  <Control>"), QStringLiteral("  </Control>")),
              (QStringList{"  <Control>", "    <ControlCode> 31 </ControlCode>", "    <PunchingUnit>",
                           "      <UnitCode>31</UnitCode>", "      <PunchingUnitType value=\"SI\"/>",
                           "    </PunchingUnit>", "    <PunchingUnit>", "      <UnitCode>131</UnitCode>",
                           "      <PunchingUnitType value=\"SI\"/>", "    </PunchingUnit>",
                           "    <MapPosition x=\"20.0\" y=\"0.0\"/>", "  </Control>"}));
}

TEST_F(CsIofXml2, LegSumsCarryOverFieldsThatAreNoControl)
{
    // A start inside the course is no control: its leg goes into the next control's.
    Course("A|sS1|c31|sS1|c32|fF1");
    // From 31 back to S1 is 20 mm and from S1 on to 32 is 40 mm, so the leg of control 32 is 200 +
    // 400 = 600 m.
    Export();
    EXPECT_EQ(Iof2Matching(Text, QStringLiteral("<LegLength> (\\d+) </LegLength>")), (QStringList{"200", "600"}));
}

TEST_F(CsIofXml2, TwoForksGiveFourVariationsTheLastForkFastest)
{
    struct Case {
        const char* what;
        const char* options;
        bool combinations;
    };
    for (const Case& c : {Case{"r on", "", true}, Case{"r off", "|r0", false}}) {
        SCOPED_TRACE(c.what);
        Cs->CourseList.Clear();
        Cs->OptionsPs = S(c.options);
        // Two forks with two branches each give 2 x 2 = 4 variations; control 33 lies between the
        // forks and belongs to all four.
        Course("R|Ys|L2|F1|T3|sS1|r2|v|c31|v|c32|q|c33|r2|v|c34|v|c35|q|fF1");
        const QStringList lines = Export();
        // The team combinations repeat the variation ids and names, so only the text before the
        // first of them is searched. Where there is none, indexOf() gives -1 and left(-1) returns
        // the whole text.
        const QString courses = Text.left(Text.indexOf(QStringLiteral("<TeamCombination>")));
        EXPECT_EQ(Iof2Matching(courses, QStringLiteral("<CourseVariationId> (\\d+) </CourseVariationId>\r\n      <Name>")),
                  (QStringList{"0", "1", "2", "3"}));
        EXPECT_EQ(Iof2Matching(courses, QStringLiteral("      <Name> (\\w+) </Name>")), (QStringList{"AA", "AB", "BA", "BB"}));
        // Variation AB: first fork's first branch, second fork's second.
        const QStringList ab = Block(lines, QStringLiteral("    <CourseVariation>"), QStringLiteral("    </CourseVariation>"), 1);
        EXPECT_EQ(Iof2Matching(ab.join(u'\n'), QStringLiteral("<ControlCode> (\\d+) </ControlCode>")),
                  (QStringList{"31", "33", "35"}));
        EXPECT_EQ(Text.count(QStringLiteral("<TeamCombination>")), c.combinations ? 3 : 0);
        if (!c.combinations)
            continue;
        EXPECT_EQ(Iof2Matching(Text, QStringLiteral("<StartNo> (\\d+) </StartNo>")), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(Text.count(QStringLiteral("<LegNo>")), 6);
        // Every team's leg finds the variation it runs.
        EXPECT_EQ(Text.count(QStringLiteral("</LegNo>\r\n      <CourseVariationId> ")), 6);
        const QStringList team = Block(lines, QStringLiteral("  <TeamCombination>"), QStringLiteral("  </TeamCombination>"));
        // The opening line, StartNo and CourseId, two legs of five lines each and the closing
        // line: 3 + 10 + 1 = 14. It is an ASSERT because the lines are indexed next.
        ASSERT_EQ(team.size(), 14);
        EXPECT_EQ(team[1], QStringLiteral("    <StartNo> 1 </StartNo>"));
        EXPECT_EQ(team[2], QStringLiteral("    <CourseId> 0 </CourseId>"));
        EXPECT_EQ(team[3], QStringLiteral("    <Leg>"));
        EXPECT_EQ(team[4], QStringLiteral("      <LegNo> 1 </LegNo>"));
        // Only the beginning of this line and the next is fixed, so the test does not depend on
        // which variation the first team gets.
        EXPECT_TRUE(team[5].startsWith(QLatin1String("      <CourseVariationId> "))) << team[5].toStdString();
        EXPECT_TRUE(team[6].startsWith(QLatin1String("      <Name> "))) << team[6].toStdString();
    }
}

TEST_F(CsIofXml2, AOneManRelayGoesOutAsARelay)
{
    Course("O|Yo|L2|F1|T2|sS1|r2|v|c31|v|c32|q|fF1");
    Export();
    const QString courses = Text.left(Text.indexOf(QStringLiteral("<TeamCombination>")));
    EXPECT_EQ(Iof2Matching(courses, QStringLiteral("      <Name> (\\w+) </Name>")), (QStringList{"A", "B"}));
    EXPECT_EQ(Text.count(QStringLiteral("<TeamCombination>")), 2);
    EXPECT_EQ(CsPreview::CourseInfo.CourseType, 2);
}

TEST_F(CsIofXml2, RealWorldCoordinatesGiveTheGridCommentAndControlPositions)
{
    TScaleAndCooSystem& s = *Kmd->ScaleCs;
    s.IsRealWorldCord = true;
    s.GridZone = 2032;
    s.RealWorldOfsX = 440000;
    s.RealWorldOfsY = 5260000;
    Course("A|sS1|c31|fF1");
    const QStringList lines = Export();
    // The comment takes the third line, where a file without real-world coordinates already has
    // <CourseData>.
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("<!-- coordinate system: "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QLatin1String("-->")) && !lines[2].endsWith(QLatin1String(" -->")));
    const QStringList control = Block(lines, QStringLiteral("  <Control>"), QStringLiteral("  </Control>"));
    ASSERT_EQ(control.size(), 5);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^    <ControlPosition x=\"\\d+\\.\\d{3}\" y=\"\\d+\\.\\d{3}\"/>$"))
                    .match(control[2])
                    .hasMatch())
        << control[2].toStdString();
}

// Relays, one-man relays and classes in one file: every element the export
// writes, each checked against both definitions by Export().
TEST_F(CsIofXml2, RelaysAndClassesValidateAgainstBothDefinitions)
{
    Cs->OptionsPs = S("|r0");
    Course("A|sS1|c31|c32|fF1");
    Course("R|Ys|L2|F1|T2|sS1|r2|v|c33|v|c34|q|fF1");
    Course("O|Yo|L2|F1|T2|sS1|r2|v|c35|v|c36|q|fF1");
    Export();
}

TEST_F(CsIofXml2, AFailedWriteIsReportedAndNothingIsLeft)
{
    Course("A|sS1|c31|fF1");
    // The folder "missing" is not there, so the file cannot be opened for writing.
    const QString file = Folder.File(QStringLiteral("missing/course.Courses.xml"));
    EXPECT_FALSE(CsExportXmlIof2::CsExportXmlIof2File(Extent, file, true, CsExportXmlIof2::DtdFolder()));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // A missing definition is reported too, and the file is not opened.
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(CsExportXmlIof2::CsExportXmlIof2File(Extent, Folder.File(QStringLiteral("a.xml")), true,
                                                      Folder.File(QStringLiteral("nowhere"))));
    // The boxes were reset before this call, so the count of 1 covers only the message about the
    // missing definition.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

}
