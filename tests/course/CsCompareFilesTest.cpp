// The comparison of course-setting files: copies saved by our own map code
// and changed between the saves, compared pair by pair.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "course/CsCompareFiles.h"
#include "course/CsEventFixture.h"
#include "document/Files.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "languages/Strings.h"

using namespace CsTest;

namespace {

// Saves the open project under several names, changes it between the saves and reads the findings
// out of the HTML lines of the report. The report's texts are globals, so they are swapped in
// SetUp and put back in TearDown.
class CsCompareFilesTest : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        // Each text the report uses reads as a short name of its own.
        for (QString* t : {&s_CompareCourseSettingFiles, &s_Date, &s_File, &s_None, &s_DifferentCourseObjects,
                           &s_Code, &s_Remark, &s_NotFoundIn, &s_DifferentMapPosition, &s_DifferentCourses,
                           &s_Course, &s_DifferentCourseDefinition, &s_DifferentClasses, &s_Class, &s_DifferentCourse,
                           &s_DifferentPreviewObjects, &s_PreviewObject, &s_DifferentCourseSettingOptions,
                           &s_Options, &s_DifferentObjectsNotCourseObjects, &s_ObjectIndex, &s_Symbol,
                           &s_DifferentText, &s_DifferentGeometry, &s_Different, &s_EventTitle,
                           &s_DifferentIofSymbolControlDescription, &s_DifferentTextControlDescription,
                           &s_DifferentNumberOfRunnersOrStartnumber, &s_CanOnlyCompareCourseSettingFiles}) {
            // The address and the old words are kept before the text is overwritten. The number is
            // the size after the push, so the names run T1, T2 and on, and no two headings can be
            // mistaken for each other.
            Texts.push_back({t, *t});
            *t = QStringLiteral("T%1").arg(Texts.size());
        }
        // These texts appear inside the expected cells, so they get readable words in place of
        // their numbers. This must come after the loop above, which would overwrite them.
        for (auto [t, v] : std::initializer_list<std::pair<QString*, const char*>>{
                 {&s_None, "None"}, {&s_NotFoundIn, "Not found in"}, {&s_DifferentMapPosition, "Moved"},
                 {&s_DifferentText, "Text"}, {&s_DifferentGeometry, "Geometry"},
                 {&s_DifferentCourseDefinition, "Course definition"}, {&s_DifferentCourse, "Other course"},
                 {&s_Different, "Different"}, {&s_EventTitle, "Title"}})
            *t = QString::fromLatin1(v);
        // AddText builds its objects with symbol 710000, so the symbol has to exist before a test
        // calls it.
        AddSymbol(stTextSym, 710000);
    }
    // The hook, the abort flag and the texts outlive the test. Left as they are, a later test
    // would be aborted or would read T1 in place of a real text.
    void TearDown() override
    {
        LongWork::Hooks().TestAbort = nullptr;
        UserAbort = false;
        for (auto& [text, saved] : Texts)
            *text = saved;
        CsEvent::TearDown();
    }
    // Writes the project as it stands now, so two calls without a change between them give copies
    // with equal content.
    QString Save(const char* name)
    {
        const QString f = Folder.File(QString::fromLatin1(name));
        EXPECT_TRUE(Files::SaveFileWithName(f));
        return f;
    }
    // Returns the index of the appended object. Tests use it to fetch the object again and expect
    // it in the first cell of the object's row.
    uint32_t AddText(const QString& text, TPoint at)
    {
        LMain.NewTextObject(710000, at, text);
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        return MainObjectIndex.Index;
    }
    // The lines of the page after the heading of section, to its end.
    static QStringList Section(const QStringList& html, const QString& heading, qsizetype from = 0)
    {
        // A heading that is not on the page gives -1, and the loop condition then leaves the
        // result empty. An empty result can thus mean either no such section or nothing below its
        // heading.
        const qsizetype at = html.indexOf(QStringLiteral("  <h2>") + heading + QStringLiteral("</h2>"), from);
        QStringList out;
        for (qsizetype i = at + 1; at >= 0 && i < html.size() && html[i] != QLatin1String("  <hr>") && html[i] != QLatin1String("  </table>"); ++i)
            out << html[i];
        return out;
    }
    // Builds a table row exactly as the report writes it, with its indent, so that whole lines can
    // be compared.
    static QString Cells(const QStringList& cells)
    {
        return QStringLiteral("    <tr><td>") + cells.join(QStringLiteral("</td><td>")) + QStringLiteral("</td></tr>");
    }
    std::vector<std::pair<QString*, QString>> Texts;
};

TEST_F(CsCompareFilesTest, IdenticalCopiesShowNoneInEverySection)
{
    Course("A|sS1|c31|fF1");
    AddText(QStringLiteral("Forest"), Xy(5, 5));
    const QString a = Save("a.kmd"), b = Save("b.kmd");
    QStringList html;
    ASSERT_TRUE(CsCompareFiles::CompareFiles({a, b}, QDateTime::currentDateTime(), html));
    int sections = 0;
    for (qsizetype i = 0; i < html.size(); ++i)
        if (html[i].startsWith(QLatin1String("  <h2>"))) {
            // The line right after a heading must be the "None" paragraph, so no empty table may
            // come between them. The count at the end guards against a page without headings, on
            // which this loop would check nothing.
            ++sections;
            EXPECT_EQ(html[i + 1], QStringLiteral("  <p>None</p>")) << html[i].toStdString();
        }
    EXPECT_EQ(sections, 6);
    // The two closing tags are a single entry of the list with the line break inside it.
    EXPECT_EQ(html.last(), QStringLiteral("  </body>\r\n</html>"));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsCompareFilesTest, PairsInListOrder)
{
    const QString a = Save("a.kmd"), b = Save("b.kmd"), c = Save("c.kmd");
    QStringList html;
    // Pairs go by position: a-b, a-c, b-c, b-a, c-a. The last a is not dropped from the list, so a
    // and b are compared a second time in the other order; just the pair of a with itself is left
    // out. Five pairs give ten names.
    ASSERT_TRUE(CsCompareFiles::CompareFiles({a, b, c, a}, QDateTime::currentDateTime(), html));
    QStringList files;
    for (const QString& l : html)
        if (l.startsWith(QLatin1String("  <p>  <b>")))
            files << QFileInfo(l.section(u' ', -1).section(u'<', 0, 0)).fileName();
    // The same file twice is no pair of its own.
    EXPECT_EQ(files, (QStringList{"a.kmd", "b.kmd", "a.kmd", "c.kmd", "b.kmd", "c.kmd", "b.kmd", "a.kmd", "c.kmd",
                                  "a.kmd"}));
}

TEST_F(CsCompareFilesTest, FindingsOfChangedCopies)
{
    Course("A|sS1|c31|c32|fF1");
    Course("Old|sS1|c33|fF1");
    Course("Case|sS1|c34|fF1");
    // The class is stored in the map as well, and the list entry keeps the number of the stored
    // string, which the later change needs to save it again.
    Cs->ClassList.AddNum(S("H21|cA"), Kmd->AppendParString(S("H21|cA"), 3, 0));
    const uint32_t text = AddText(QStringLiteral("Forest"), Xy(5, 5));
    const uint32_t moved = AddText(QStringLiteral("Hill"), Xy(50, 5));
    const QString a = Save("a.kmd");
    // Control 32 moves, course Old is renamed, Case changes its letter case
    // and its controls, H21 runs course Case, one text changes, one moves.
    for (int i = 0; i < Cs->ObjectList.Count(); ++i)
        if (GetStrField(Cs->ObjectList.Strings(i), u'a') == QLatin1String("32")) {
            // The number of a list entry is the index of its object in the map. The object is
            // fetched into LMain, changed and saved there, so that the second copy of the file
            // contains the move.
            const uint32_t l = uint32_t(Cs->ObjectList.GetNum(i));
            ASSERT_TRUE(Kmd->GetObject(l, LMain, false));
            LMain.Poly[0] = Xy(45, 3);
            ASSERT_TRUE(Kmd->SaveObject(l, false, false));
        }
    // A course lives in the list and as a stored string of the map; both are changed together so
    // that they agree when the file is saved.
    auto setCourse = [&](int index, const char* s) {
        Cs->CourseList.SetStrings(index, S(s));
        Kmd->SavePString(Cs->CourseList.GetNum(index), S(s));
    };
    setCourse(1, "New|sS1|c33|fF1");
    setCourse(2, "CASE|sS1|c35|fF1");
    Cs->ClassList.SetStrings(0, S("H21|cCase"));
    Kmd->SavePString(Cs->ClassList.GetNum(0), S("H21|cCase"));
    ASSERT_TRUE(Kmd->GetObject(text, LMain, false));
    LMain.Text = QStringLiteral("Woods");
    ASSERT_TRUE(Kmd->SaveObject(text, false, false));
    ASSERT_TRUE(Kmd->GetObject(moved, LMain, false));
    LMain.Poly[0] = Xy(60, 5);
    ASSERT_TRUE(Kmd->SaveObject(moved, false, false));
    const QString b = Save("b.kmd");

    QStringList html;
    ASSERT_TRUE(CsCompareFiles::CompareFiles({a, b}, QDateTime::currentDateTime(), html));
    // mid(2) skips the two lines between the heading and the first finding. Control 32 is reported
    // here alone: course A, which uses it, is not listed as changed, since its definition is the
    // same.
    EXPECT_EQ(Section(html, s_DifferentCourseObjects).mid(2), QStringList{Cells({"32", "Moved"})});
    // A renamed course is two findings, one for each file that lacks the name. Case and CASE are
    // matched as the same course, so the new spelling is no finding and just the change from 34 to
    // 35 is reported.
    EXPECT_EQ(Section(html, s_DifferentCourses).mid(2),
              (QStringList{Cells({"Old", "Not found in b.kmd"}), Cells({"New", "Not found in a.kmd"}),
                           Cells({"Case", "Course definition"})}));
    EXPECT_EQ(Section(html, s_DifferentClasses).mid(2), QStringList{Cells({"H21", "Other course"})});
    const QStringList objects = Section(html, s_DifferentObjectsNotCourseObjects).mid(2);
    // Exactly two rows: the moved control belongs to the course objects and must not turn up here
    // again. A changed text shows the old and new words with a bar between them.
    ASSERT_EQ(objects.size(), 2) << objects.join(u'\n').toStdString();
    EXPECT_TRUE(objects[0].startsWith(QStringLiteral("    <tr><td>%1</td>").arg(text))) << objects[0].toStdString();
    EXPECT_TRUE(objects[0].endsWith(QLatin1String("<td>Text: Forest|Woods</td></tr>")));
    EXPECT_TRUE(objects[1].startsWith(QStringLiteral("    <tr><td>%1</td>").arg(moved)));
    EXPECT_TRUE(objects[1].endsWith(QLatin1String("<td>Geometry</td></tr>")));
}

TEST_F(CsCompareFilesTest, PlainMapIsRefused)
{
    const QString a = Save("a.kmd");
    const QString plain = Folder.File(QStringLiteral("plain.kmd"));
    ASSERT_TRUE(WriteNewMapFile(plain, false));
    // The list starts with an entry to show that a refused comparison empties it and does not
    // leave an earlier report standing.
    QStringList html{QStringLiteral("kept")};
    EXPECT_FALSE(CsCompareFiles::CompareFiles({a, plain}, QDateTime::currentDateTime(), html));
    EXPECT_TRUE(html.isEmpty());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_CanOnlyCompareCourseSettingFiles);
    // Every document opened for the run was released.
    for (const TOpenDocument& d : OpenDocumentList())
        EXPECT_NE(d.Name, plain);
}

TEST_F(CsCompareFilesTest, EscapeDropsTheObjectSectionOnly)
{
    AddText(QStringLiteral("Forest"), Xy(5, 5));
    const QString a = Save("a.kmd"), b = Save("b.kmd");
    // Stands in for the Escape key: the flag is set as soon as the long work asks for an abort.
    LongWork::Hooks().TestAbort = [] { UserAbort = true; };
    QStringList html;
    // An abort is no failure. The call still returns true with the other sections in place, and it
    // clears UserAbort, which would otherwise stop the next long work as well.
    ASSERT_TRUE(CsCompareFiles::CompareFiles({a, b}, QDateTime::currentDateTime(), html));
    EXPECT_TRUE(Section(html, s_DifferentObjectsNotCourseObjects).isEmpty());
    EXPECT_FALSE(Section(html, s_DifferentCourseSettingOptions).isEmpty());
    EXPECT_FALSE(UserAbort);
}

}
