// Courses from ";" files: headers, the fields of a data line, the check of
// the codes, and the import as one undo step that changes nothing on failure.
#include <gtest/gtest.h>

#include <QFile>

#include "course/CsEventFixture.h"
#include "course/CsImportCourses.h"
#include "course/CsOptions.h"
#include "document/WorkState.h"

using namespace CsTest;
using CsImportCourses::CheckClasses;
using CsImportCourses::CheckImportCourses;
using CsImportCourses::DataFields;
using CsImportCourses::ImportCourses;
using CsImportCourses::ReadHeaderLine;
using CsImportCourses::TColumns;
using CsImportCourses::TCourseFile;

namespace {

// Import runs check and import in one go; tests that need the state between the two call them
// apart. Codes such as S1, F1 and 31 to 34 are used without being made here; only X is added by a
// test.
class CsImportCoursesTest : public CsEvent {
protected:
    QString File(const QByteArray& bytes)
    {
        // The same name each time: a new call replaces the file before it. The QFile closes on
        // return, so the bytes are written out before anyone reads them.
        const QString name = Folder.File(QStringLiteral("courses.csv"));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return name;
    }
    // The course strings after importing the file; empty when refused.
    QStringList Import(const QByteArray& bytes)
    {
        TCourseFile file;
        // The import runs only if the check passes, and uses the TCourseFile the check filled.
        if (!CheckImportCourses(*Cs, File(bytes), file) || !ImportCourses(*Cs, file, false))
            return {};
        // Lists every course of the project, not just the new ones: with one course there before,
        // a file of three gives four.
        QStringList out;
        for (int i = 0; i < Cs->CourseList.Count(); ++i)
            out << Cs->CourseList.Strings(i);
        return out;
    }
    QString LastBox() const
    {
        const auto& boxes = ZelkTest::ShownBoxes();
        // Empty when no box was shown, so a test that looks for a text fails there instead of
        // reading past an empty list.
        return boxes.empty() ? QString() : boxes.back().Request.Text;
    }
};

TEST(CsImportCoursesColumns, HeaderWordsSetTheirPiecesCaseSensitivelyAndTheLastWins)
{
    struct Case {
        const char* line;
        TColumns expected;
    } cases[] = {
        {"[IDENT;CLASS;COMBINATION;CLIMB;;START", {0, 1, 2, 3, 5}},
        {"[ident;class;combination;climb;start", {0, 0, 0, 0, 0}},
        {"[x;MY IDENT;START;START", {1, 0, 0, 0, 3}},
        // The first word found in a piece counts: "CLASS" before "START".
        {"[START CLASS;IDENT", {1, 0, 0, 0, 0}},
    };
    // Pieces count from 0 and empty ones count too, so START after ";;" in the first line is
    // column 5. A word that is not found leaves its column at 0, as the lower-case line shows, and
    // of two START pieces, 2 and 3, the later one holds.
    for (const Case& c : cases) {
        TColumns got;
        ReadHeaderLine(QString::fromLatin1(c.line), got);
        EXPECT_EQ(got.IdentCol, c.expected.IdentCol) << c.line;
        EXPECT_EQ(got.ClassCol, c.expected.ClassCol) << c.line;
        EXPECT_EQ(got.CombinationCol, c.expected.CombinationCol) << c.line;
        EXPECT_EQ(got.ClimbCol, c.expected.ClimbCol) << c.line;
        EXPECT_EQ(got.StartCol, c.expected.StartCol) << c.line;
    }
}

TEST(CsImportCoursesColumns, OneTrailingSeparatorIsDropped)
{
    EXPECT_EQ(DataFields(QStringLiteral("a;b;c;")), (QStringList{"a", "b", "c"}));
    // Only one separator goes. The second leaves an empty last field, which the import then takes
    // for an empty finish code.
    EXPECT_EQ(DataFields(QStringLiteral("a;b;c;;")), (QStringList{"a", "b", "c", ""}));
    EXPECT_EQ(DataFields(QStringLiteral("a;;c")), (QStringList{"a", "", "c"}));
}

TEST_F(CsImportCoursesTest, TheNineFieldExampleBecomesItsCourse)
{
    // Starts with a UTF-8 byte order mark and has CR LF ends; neither may reach the name or the
    // finish. START is column 5, so S1 is the first object and the last field is the finish. The
    // 5.2 stands under the empty header piece and is dropped, and " M21 " loses its blanks.
    const QStringList got = Import("\xEF\xBB\xBF[IDENT;CLASS;COMBINATION;CLIMB;;START\r\n"
                                   "A1; M21 ;ABC;120;5.2;S1;31;32;F1\r\n");
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], S("A1|HM21|KABC|C120|sS1|c31|c32|fF1"));
}

TEST_F(CsImportCoursesTest, FieldsByTheColumnsOfTheLastHeader)
{
    struct Case {
        const char* file;
        const char* course;
    } cases[] = {
        // No header: every named column is the first field.
        {"31;32;F1\n", "31|H31|K31|C31|c31|c32|fF1"},
        // The start column's object decides its letter; a digit is a control
        // without looking; the name keeps its blanks.
        {"[IDENT;START\n A ;S1;33;F1\n", " A |HA|KA|CA|sS1|c33|fF1"},
        // Fewer fields than the start column needs: only the finish.
        {"[IDENT;CLASS;COMBINATION;CLIMB;;START\nB;W;;;;F1\n", "B|HW|K|C|fF1"},
        // An empty field between start and finish adds nothing.
        {"[IDENT;START\nC;S1;;34;F1;\n", "C|HC|KC|CC|sS1|c34|fF1"},
        // The header's place does not matter: the last one holds.
        {"[START;IDENT\nD;S1;31;F1\n[IDENT;START\n", "D|HD|KD|CD|sS1|c31|fF1"},
    };
    for (const Case& c : cases) {
        // Import returns the whole list, so the course of the previous case has to go first. In
        // the case without a header the start column is 0 as well, which is why 31 is name, class
        // and first control at once.
        Cs->CourseList.Clear();
        const QStringList got = Import(c.file);
        ASSERT_EQ(got.size(), 1) << c.file << " " << LastBox().toStdString();
        EXPECT_EQ(got[0], S(c.course)) << c.file;
    }
}

TEST_F(CsImportCoursesTest, ACodeOnTwoObjectsGivesTwoFieldsAndAFileTwiceEveryCourseTwice)
{
    // Two objects share the code X but differ in letter, c and m, so the code alone does not tell
    // which one is meant.
    AddCsObject(QStringLiteral("c"), QStringLiteral("X"), 703000, Xy(5, 5));
    AddCsObject(QStringLiteral("m"), QStringLiteral("X"), 707000, Xy(6, 6));
    Load();
    // value(0) gives an empty string if the import was refused, so the comparison fails without a
    // crash.
    EXPECT_EQ(Import("[IDENT;START\nE;X;F1\n").value(0), S("E|HE|KE|CE|cX|mX|fF1"));
    // The first import's course is still there, and an equal name does not stop the second.
    EXPECT_EQ(Import("[IDENT;START\nE;X;F1\n").size(), 2);
}

TEST_F(CsImportCoursesTest, MissingCodesFromTheStartColumnOnRefuseTheFile)
{
    struct Case {
        const char* file;
        const char* shown;
    } cases[] = {
        {"[IDENT;CLASS;COMBINATION;CLIMB;;START\nA;B;C;D;E;S9;31;F1\n", "S9"},
        // A control code without its object is reported too.
        {"[IDENT;START\nA;S1;99;F1\n", "99"},
        // Two separators at the end: an empty finish.
        {"[IDENT;START\nA;S1;31;;\n", "\"\""},
        // Reported once, whatever the case.
        {"[IDENT;START\nA;s9;F1\nB;S9;F1\n", "s9."},
    };
    // Boxes are reset for each case, so LastBox belongs to this file. The "s9." case includes the
    // full stop: the list of codes must end right after the first spelling, with no S9 behind it.
    for (const Case& c : cases) {
        ZelkTest::ResetBoxes();
        EXPECT_TRUE(Import(c.file).isEmpty()) << c.file;
        EXPECT_TRUE(LastBox().contains(QString::fromLatin1(c.shown))) << c.file << " " << LastBox().toStdString();
        // One missing code refuses the whole file.
        EXPECT_EQ(Cs->CourseList.Count(), 0) << c.file;
    }
}

TEST_F(CsImportCoursesTest, AShortOrHostileLineIsNamedAndChangesNothing)
{
    // A course that is there beforehand: a count of 1 after each case shows that nothing was added
    // and nothing lost.
    Course("Old|c31|fF1");
    struct Case {
        QByteArray file;
        const char* shown;
    } cases[] = {
        {"[IDENT;CLASS;COMBINATION;CLIMB;START\nA;B;C;D;S1;F1\nH;M\n", "Line 3 "},
        {"[IDENT;START\n;S1;F1\n", "Line 2 "},
        {QByteArray("[IDENT;START\nA;S1;F1\n") + QByteArray(70000, 'x') + "\n", "Line 3 "},
        {"A" + QByteArray(5000, ';') + "F1\n", "Line 1 "},
    };
    for (const Case& c : cases) {
        ZelkTest::ResetBoxes();
        EXPECT_TRUE(Import(c.file).isEmpty());
        EXPECT_TRUE(LastBox().contains(QString::fromLatin1(c.shown))) << LastBox().toStdString();
        ASSERT_EQ(Cs->CourseList.Count(), 1);
    }
}

TEST_F(CsImportCoursesTest, ClassesMustBeAutomaticAndTheOptionTurnsOnOnlyWithTheImport)
{
    bool setAutomatic = false;
    // With the option off, one existing class is enough for a refusal. With an empty class list
    // the check passes and asks, through setAutomatic, for the option to be turned on.
    SetBoolField(Cs->OptionsPs, u'a', false);
    Cs->ClassList.AddNum(QStringLiteral("M21\tcA"), 0);
    EXPECT_FALSE(CheckClasses(*Cs, setAutomatic));
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    Cs->ClassList.Clear();
    ZelkTest::ResetBoxes();
    ASSERT_TRUE(CheckClasses(*Cs, setAutomatic));
    EXPECT_TRUE(setAutomatic);
    // Checked but not imported (Cancel): the option stays off.
    TCourseFile file;
    ASSERT_TRUE(CheckImportCourses(*Cs, File("[IDENT;START\nA;S1;F1\n"), file));
    // The check already makes the rows to show: fields joined by blanks, with one in front.
    EXPECT_EQ(file.Rows, QStringList{QStringLiteral(" A S1 F1")});
    EXPECT_FALSE(Cs->IsClassesCreatedAutomatically());
    // The flag from CheckClasses takes effect only here.
    ASSERT_TRUE(ImportCourses(*Cs, file, setAutomatic));
    EXPECT_TRUE(Cs->IsClassesCreatedAutomatically());
}

TEST_F(CsImportCoursesTest, OneUndoRemovesEveryImportedCourse)
{
    StartUndo();
    Course("Old|c31|fF1");
    // Four is the old course and the three new ones; one MakeUndo below takes back all three.
    ASSERT_EQ(Import("[IDENT;START\nA;S1;31;F1\nB;S1;32;F1\nC;S1;33;F1\n").size(), 4);
    Undo::MakeUndo();
    ASSERT_EQ(Cs->CourseList.Count(), 1);
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Old|c31|fF1"));
    Undo::MakeRedo();
    EXPECT_EQ(Cs->CourseList.Count(), 4);
}

TEST_F(CsImportCoursesTest, EscapeEndsTheCheckWithoutAMessage)
{
    // A global, so it is set back right after the call, before it can stop a later test. The check
    // between is an EXPECT, which lets the reset run even when it fails.
    UserAbort = true;
    TCourseFile file;
    EXPECT_FALSE(CheckImportCourses(*Cs, File("[IDENT;START\nA;S1;F1\n"), file));
    UserAbort = false;
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}
