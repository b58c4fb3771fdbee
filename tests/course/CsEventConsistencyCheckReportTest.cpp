// The event consistency report: its sections in order, each limit and
// grouping as the checks give them, and the page accepted by tidy and
// xmllint's HTML parser.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"
#include "course/CsEventConsistencyCheckReport.h"
#include "course/CsEventFixture.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"

using namespace CsTest;

namespace {

// Replaces the global interface texts and the map scale for one test, so that the page depends on
// neither the language nor the project. SetUp saves each value before changing it, and TearDown
// puts them all back; without that, later tests would see the replaced texts.
class CsConsistencyReport : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        // Each text the page uses reads as its key.
        for (QString* t : {&s_ConsistencyCheckReport, &s_CourseSettingMenu, &s_File, &s_Date, &s_MissingCourseItems,
                           &s_Course, &s_Remark, &s_IdenticalCourses, &s_ShortestDistances, &s_Distance, &s_Code,
                           &s_Cds, &s_UnusedControls, &s_ControlDescriptionShortcomings, &s_Column,
                           &s_LegsOppositeDirection, &s_Courses, &s_Leg, &s_ErrorsAndWarningsInThePunchingUnitIDs,
                           &s_None, &s_NoControlDescription}) {
            // The old text is pushed first, so the size already counts it and the keys run T1, T2
            // and on. As each key differs, a heading can be told from the others by its text.
            Texts.push_back({t, *t});
            *t = QStringLiteral("T%1").arg(Texts.size());
        }
        Texts.push_back({&s_NoDistanceBetweenControls, s_NoDistanceBetweenControls});
        // Texts with a part to fill in keep their semicolon, the place where the merged value
        // goes.
        s_NoDistanceBetweenControls = QStringLiteral("Controls closer than ; m");
        Texts.push_back({&s_LegsOppositeDirectionRelayNotVerified, s_LegsOppositeDirectionRelayNotVerified});
        s_LegsOppositeDirectionRelayNotVerified = QStringLiteral("Not verified: ;");
        SavedScale = Kmd->ScaleCs->MapScale;
        Kmd->ScaleCs->MapScale = 10000;
        // Every start and control described in column D.
        for (int i = 0; i < Cs->ObjectList.Count(); ++i) {
            // A start or control without column D would be listed as a shortcoming, so each gets a
            // d field here. Objects that a test adds later have to be given theirs by the test.
            const QString kind = GetStrField(Cs->ObjectList.Strings(i), u'Y');
            if (kind == QLatin1String("c") || kind == QLatin1String("s"))
                Cs->ObjectList.SetStrings(i, Cs->ObjectList.Strings(i) + S("|d1001"));
        }
    }
    void TearDown() override
    {
        // The scale goes back through Kmd before the base class tears down the project.
        Kmd->ScaleCs->MapScale = SavedScale;
        for (auto& [text, saved] : Texts)
            *text = saved;
        CsEvent::TearDown();
    }
    QString Page() { return Report().join(QStringLiteral("\r\n")); }
    QStringList Report()
    {
        // File name and time are fixed, so the report varies with the project's contents alone.
        return CsEventConsistencyCheckReport::ReportLines(*Cs, QStringLiteral("/maps/forest.kmd"),
                                                          QDateTime(QDate(2026, 5, 4), QTime(10, 20, 30)));
    }
    // The lines between the section's heading and the next heading.
    QStringList Section(const QString& heading)
    {
        const QStringList lines = Report();
        const qsizetype at = lines.indexOf(QStringLiteral("  <h2>") + heading + QStringLiteral("</h2>"));
        EXPECT_GE(at, 0) << heading.toStdString();
        QStringList out;
        // For a missing heading at is -1, so i starts at 0, the test i >= 1 fails at once and the
        // result is empty. The last section has no heading after it and runs to the end of the
        // page.
        for (qsizetype i = at + 1; i >= 1 && i < lines.size() && !lines[i].startsWith(QLatin1String("  <h2>")); ++i)
            out << lines[i];
        return out;
    }
    // Builds the expected table row from the bar shorthand: S turns each bar into a tab, and each
    // tab becomes a cell border, so "A|B" gives two cells.
    static QString Cell(const char* text) { return QStringLiteral("    <tr><td>") + S(text).replace(u'\t', QStringLiteral("</td><td>")) + QStringLiteral("</td></tr>"); }
    // One course through all six controls and the marked route, which leaves the list of unused
    // controls empty.
    void AllUsed() { Course("A|C10|sS1|c31|c32|c33|c34|c35|c36|m5|fF1"); }
    double SavedScale = 0;
    std::vector<std::pair<QString*, QString>> Texts;
};

TEST_F(CsConsistencyReport, ProjectWithoutFindingsShowsNoneEverywhere)
{
    AllUsed();
    const QStringList lines = Report();
    // The date line is compared with itself here, so that the three lines can be checked together;
    // its beginning is checked just below.
    EXPECT_EQ(lines.mid(1, 3), (QStringList{"  <h1>" + s_CourseSettingMenu + ": " + s_ConsistencyCheckReport + "</h1>",
                                            "  <p>" + s_File + ": /maps/forest.kmd</p>", lines[3]}));
    EXPECT_TRUE(lines[3].startsWith("  <p>" + s_Date + ": "));
    const QString none = QStringLiteral("  <p>") + s_None + QStringLiteral("</p>");
    const QString end[] = {"  <hr>", "  <br>"};
    for (const QString* h : {&s_MissingCourseItems, &s_IdenticalCourses, &s_UnusedControls,
                             &s_ControlDescriptionShortcomings, &s_LegsOppositeDirection,
                             &s_ErrorsAndWarningsInThePunchingUnitIDs}) {
        SCOPED_TRACE(h->toStdString());
        QStringList s = Section(*h);
        if (*h == s_ErrorsAndWarningsInThePunchingUnitIDs)
            s.removeLast();   // the page's end
        EXPECT_EQ(s, (QStringList{none, end[0], end[1]}));
    }
    // At 1:10,000 the limit is 30 m. Neighbouring controls lie 20 mm apart, which is 200 m, so
    // none is too close.
    EXPECT_EQ(Section(s_ShortestDistances).first(),
              "  <p>" + MergeMessageParts(s_NoDistanceBetweenControls, QStringLiteral("30")) + "</p>");
    // The sections in their order.
    QStringList headings;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("  <h2>")))
            headings << l.mid(6, l.size() - 11);
    EXPECT_EQ(headings, (QStringList{s_MissingCourseItems, s_IdenticalCourses, s_ShortestDistances, s_UnusedControls,
                                     s_ControlDescriptionShortcomings, s_LegsOppositeDirection,
                                     s_ErrorsAndWarningsInThePunchingUnitIDs}));
    // A larger scale lowers the limit to 25 m; the report must read the scale anew for each page.
    Kmd->ScaleCs->MapScale = 5000;
    EXPECT_EQ(Section(s_ShortestDistances).first(),
              "  <p>" + MergeMessageParts(s_NoDistanceBetweenControls, QStringLiteral("25")) + "</p>");
}

TEST_F(CsConsistencyReport, FindingsAsTableRows)
{
    // The semicolons take the unit's ID and the course name, XXX the two places in the course:
    // "Error: 131 at 1-2 of A."
    TSetString error(s_ErrorPunchingUnitIDs, "Error: ; at XXX of ;."),
        warning(s_WarningPunchingUnitIDs, "Warning: ; twice in ;.");
    Kmd->ScaleCs->MapScale = 4000;   // 1 mm is 4 m
    AddCsObject(QStringLiteral("c"), QStringLiteral("41"), 703000, Xy(20, 6));      // 24 m from 31
    AddCsObject(QStringLiteral("c"), QStringLiteral("42"), 703000, Xy(40, 2.25));   // 9 m from 32
    Load();
    // 41 and 42 came after SetUp and still need their column D. 31 and 32 get the same unit ID
    // 131, and since they follow each other in both courses, each course yields one error and one
    // warning.
    for (int i = 0; i < Cs->ObjectList.Count(); ++i) {
        const QString code = GetStrField(Cs->ObjectList.Strings(i), u'a');
        if (code == QLatin1String("41") || code == QLatin1String("42"))
            Cs->ObjectList.SetStrings(i, Cs->ObjectList.Strings(i) + S("|d1001"));
        if (code == QLatin1String("31") || code == QLatin1String("32"))
            Cs->ObjectList.SetStrings(i, Cs->ObjectList.Strings(i) + S("|i131"));
    }
    AllUsed();
    // Runs 32 to 31 where A runs 31 to 32, which makes the leg one of opposite direction. The
    // order of controls differs, so the courses do not count as identical.
    Course("B|C10|sS1|c32|c31|c41|c42|fF1");
    const QStringList distances = Section(s_ShortestDistances);
    ASSERT_GE(distances.size(), 4);
    EXPECT_EQ(distances[0], QStringLiteral("  <table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">"));
    EXPECT_EQ(distances[1], "    <tr><th align=\"left\">" + s_Distance + "</th><th align=\"left\">" + s_Code
                                + "</th><th align=\"left\">" + s_Cds + "</th></tr>");
    // Shortest distance first, with 9 padded to the width of 24. The third cell is left open, so
    // the comparison stops before it.
    EXPECT_TRUE(distances[2].startsWith(QLatin1String("    <tr><td> 9 m</td><td>32 &harr; 42</td>"))) << distances[2].toStdString();
    EXPECT_TRUE(distances[3].startsWith(QLatin1String("    <tr><td>24 m</td><td>31 &harr; 41</td>"))) << distances[3].toStdString();
    // Index 2 skips the table tag and the heading row.
    EXPECT_EQ(Section(s_LegsOppositeDirection)[2], QStringLiteral("    <tr><td>A, B</td><td>31 &harr; 32</td></tr>"));
    const QStringList ids = Section(s_ErrorsAndWarningsInThePunchingUnitIDs);
    EXPECT_EQ(ids.mid(1, 4), (QStringList{Cell("Error: 131 at 1-2 of A."), Cell("Warning: 131 twice in A."),
                                          Cell("Error: 131 at 1-2 of B."), Cell("Warning: 131 twice in B.")}));
    EXPECT_EQ(Section(s_IdenticalCourses), (QStringList{"  <p>" + s_None + "</p>", "  <hr>", "  <br>"}));
}

TEST_F(CsConsistencyReport, PageIsValidHtml)
{
    AllUsed();
    // B and C are alike, have no finish and run against A's leg from 31 to 32, so several sections
    // hold findings and the tools see filled sections as well as empty ones.
    Course("B|sS1|c32|c31");
    Course("C|sS1|c32|c31");
    Course("R|Ys|L2|sS1|c31|fF1");
    const QString file = Folder.File(QStringLiteral("report.html"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Page().toUtf8());
    f.close();
    for (const auto& [tool, args] : std::initializer_list<std::pair<const char*, QStringList>>{
             {"tidy", {QStringLiteral("-q"), QStringLiteral("-e"), file}},
             {"xmllint", {QStringLiteral("--html"), QStringLiteral("--noout"), file}}}) {
        SCOPED_TRACE(tool);
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (path.isEmpty())
            continue;
        QProcess p;
        // Tidy reports on the error channel, so both channels are merged for readAll to catch its
        // messages.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(path, args);
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        const QString out = QString::fromUtf8(p.readAll());
        // tidy's warnings about accessibility attributes (a table's summary) are no faults of the page.
        QStringList faults = out.split(u'\n', Qt::SkipEmptyParts);
        faults.removeIf([](const QString& l) { return l.contains(QLatin1String("lacks \"summary\" attribute")); });
        // Tidy exits with 1 for warnings and 2 for errors. Warnings pass here and are judged by
        // the filtered list below.
        EXPECT_LT(p.exitCode(), 2) << out.toStdString();
        EXPECT_TRUE(faults.isEmpty()) << out.toStdString();
    }
}

TEST(CsConsistencyReportName, ExtensionReplaced)
{
    // The dot in the folder a.b must not be taken for the start of the extension.
    EXPECT_EQ(CsEventConsistencyCheckReport::DefaultReportFileName(QStringLiteral("/m/a.b/forest.kmd")),
              QStringLiteral("/m/a.b/forest_ConsistencyCheckReport.html"));
}

}
