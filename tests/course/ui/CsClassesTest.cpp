// The classes dialog, answered in place of the user.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include "course/CsEventFixture.h"
#include "course/ui/CsClasses.h"
#include "platform/PlatformModal.h"

using namespace CsTest;

namespace {

// Drives the classes dialog without a user: Run installs an answerer, opens the dialog through its
// command, and the lambda each test passes works the controls and says whether OK is pressed.
// Checks made inside the lambda look at the table, and those after Run look at the course list,
// class list and options in Cs, which shows what OK wrote and what Cancel left alone. Table data
// starts at row 2.
class CsClassesDialog : public CsEvent {
protected:
    void TearDown() override
    {
        // Run's answerer holds references to its own locals and stays installed after Run returns,
        // so it is dropped here before anything else could open a dialog through it.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsEvent::TearDown();
    }
    void Run(const std::function<bool(TCsClassesDlg&)>& answer)
    {
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dialog = dynamic_cast<TCsClassesDlg&>(d);
            // A lambda returning false means Cancel, and the && then skips FormCloseQuery, so the
            // closing check and its messages run just for OK. An OK that the check refuses ends as
            // Rejected too.
            return answer(dialog) && dialog.FormCloseQuery() ? QDialog::Accepted : QDialog::Rejected;
        });
        CsClassesDlg().Command();
    }
    // Opens the cell's editor, types text and commits it; false when the check refused it.
    static bool Enter(TCsClassesDlg& d, int column, int row, const QString& text)
    {
        // The argument order is column, then row, while Cell takes row, then column: Enter(d, 4,
        // 2, ...) fills what Cell(2, 4) reads. Columns 0 and 5 share the text editor EditNameE,
        // column 1 uses the course box, and the others use EditE.
        d.ListBMouseUp(column, row);
        if (column == 0 || column == 5)
            d.EditNameE->setText(text);
        else if (column == 1)
            d.CourseB->setCurrentText(text);
        else
            d.EditE->setText(text);
        return d.CommitEditor();
    }
    QString WriteFile(const QByteArray& bytes)
    {
        const QString name = Folder.File(QStringLiteral("classes.csv"));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return name;
    }
    QStringList Courses() const
    {
        QStringList out;
        for (int i = 0; i < Cs->CourseList.Count(); ++i)
            out << Cs->CourseList.Strings(i);
        return out;
    }
    QStringList Classes() const
    {
        QStringList out;
        for (int i = 0; i < Cs->ClassList.Count(); ++i)
            out << Cs->ClassList.Strings(i);
        return out;
    }
};

TEST_F(CsClassesDialog, ChecksNamesRelayClassesAndStartNumberOrder)
{
    // Field a set to 0 turns automatic classes off. The table then starts empty although two
    // courses exist, and rows can be added by hand.
    Cs->OptionsPs = S("|a0");
    Course("A|sS1|c31|fF1");
    Course("R|Ys|L2|sS1|c31|fF1");
    Run([](TCsClassesDlg& d) {
        EXPECT_EQ(d.DataRowCount(), 0);
        d.AddBtnClick();
        d.EditNameE->setText(QStringLiteral("  "));
        // A name of blanks is refused, as is a second H21 further down. The editor stays open
        // after a refusal, so the next text goes straight into EditNameE.
        EXPECT_FALSE(d.CommitEditor());
        d.EditNameE->setText(QStringLiteral("H21"));
        EXPECT_TRUE(d.CommitEditor());
        d.AddBtnClick();
        d.EditNameE->setText(QStringLiteral("H21"));
        EXPECT_FALSE(d.CommitEditor());
        d.EditNameE->setText(QStringLiteral("D21"));
        EXPECT_TRUE(d.CommitEditor());
        // X is not a course. R is a relay course, so once row 2 holds it row 3 may not take it,
        // while the ordinary course A is accepted.
        EXPECT_FALSE(Enter(d, 1, 2, QStringLiteral("X")));
        EXPECT_TRUE(Enter(d, 1, 2, QStringLiteral("R")));
        EXPECT_FALSE(Enter(d, 1, 3, QStringLiteral("R")));
        EXPECT_TRUE(Enter(d, 1, 3, QStringLiteral("A")));
        // A relay's start numbers begin at 1.
        EXPECT_FALSE(Enter(d, 3, 2, QStringLiteral("0")));
        d.EditE->setText(QStringLiteral("1"));
        EXPECT_TRUE(d.CommitEditor());
        EXPECT_TRUE(Enter(d, 4, 2, QStringLiteral("5")));
        // The two ends of the start number range pull each other along. With 1 to 5 entered, a
        // start of 10 lifts the end to 10, and an end of 3 then lowers the start to 3, which gives
        // f3 and t3 below.
        EXPECT_TRUE(Enter(d, 3, 2, QStringLiteral("10")));
        EXPECT_EQ(d.Cell(2, 4), QStringLiteral("10"));
        EXPECT_TRUE(Enter(d, 4, 2, QStringLiteral("3")));
        EXPECT_EQ(d.Cell(2, 3), QStringLiteral("3"));
        EXPECT_TRUE(Enter(d, 2, 3, QStringLiteral("40")));
        return true;
    });
    EXPECT_EQ(Classes(), (QStringList{S("H21|cR|r|f3|t3|d"), S("D21|cA|r40|f|t|d")}));
    EXPECT_EQ(GetStrField(Cs->OptionsPs, u'a'), QStringLiteral("0"));
    EXPECT_TRUE(Box.Called(QStringLiteral("UpdateCourses")));
}

TEST_F(CsClassesDialog, WithAutomaticClassesOkWritesTheCourseFields)
{
    // The options are left as the fixture sets them, so classes are automatic and each row stands
    // for a course. Edits then go to the course string: R holds the runners and D the comment.
    Course("A|R12|D old|sS1|c31|fF1");
    Course("B|sS1|c32|fF1");
    Run([](TCsClassesDlg& d) {
        EXPECT_TRUE(d.AutoB->isChecked());
        EXPECT_FALSE(d.AddBtn->isEnabled());
        EXPECT_FALSE(d.ImportBtn->isEnabled());
        EXPECT_EQ(d.Cell(2, 0), QStringLiteral("A"));
        EXPECT_EQ(d.Cell(2, 1), QStringLiteral("A"));
        EXPECT_EQ(d.Cell(2, 2), QStringLiteral("12"));
        EXPECT_TRUE(Enter(d, 5, 2, QString()));
        EXPECT_TRUE(Enter(d, 5, 3, QString()));
        EXPECT_TRUE(Enter(d, 2, 3, QStringLiteral("7")));
        return true;
    });
    // An emptied comment removes the D field altogether. A's R12 keeps its place, while B had no R
    // field and gets R7 at the end.
    EXPECT_EQ(Courses(), (QStringList{S("A|R12|sS1|c31|fF1"), S("B|sS1|c32|fF1|R7")}));
}

TEST_F(CsClassesDialog, CancelAfterSwitchingAutomaticClassesOffChangesNothing)
{
    Course("A|HH21, D21|sS1|c31|fF1");
    const QString options = Cs->OptionsPs;
    Run([](TCsClassesDlg& d) {
        d.AutoB->setChecked(false);
        // setChecked does not emit clicked, so the click handler is called by hand.
        d.AutoBClick();
        EXPECT_TRUE(d.AddBtn->isEnabled());
        return false;
    });
    EXPECT_EQ(Courses(), QStringList{S("A|HH21, D21|sS1|c31|fF1")});
    EXPECT_EQ(Cs->OptionsPs, options);
    // With OK the class names of the import go.
    Run([](TCsClassesDlg& d) {
        d.AutoB->setChecked(false);
        d.AutoBClick();
        return true;
    });
    EXPECT_EQ(Courses(), QStringList{S("A|sS1|c31|fF1")});
    EXPECT_EQ(GetStrField(Cs->OptionsPs, u'a'), QStringLiteral("0"));
}

TEST_F(CsClassesDialog, ImportAddsRowsAndCoursesOnlyOnOk)
{
    Cs->OptionsPs = S("|a0");
    Course("A|sS1|c31|fF1");
    Cs->ClassList.AddNum(S("K1|cA|r|f|t|d"), 0);
    // The first line is a heading. K2 and K3 are new, while K1 is already in the class list. The
    // runner count 1,200 is kept as typed, but 12a is no number and leaves its cell empty.
    const QString file = WriteFile("Runners;Course;Class;Comment\r\n1,200;A;K2;first\r\n12a;New;K3;\r\n5;B;K1;x\r\n");
    Run([&](TCsClassesDlg& d) {
        d.ImportBtnClick(file);
        // K1 stands in row 2, so K2 lands in row 3 and K3 in row 4. The file's own K1 line adds no
        // row.
        EXPECT_EQ(d.DataRowCount(), 3);
        EXPECT_EQ(d.Cell(3, 0), QStringLiteral("K2"));
        EXPECT_EQ(d.Cell(3, 2), QStringLiteral("1,200"));
        EXPECT_EQ(d.Cell(3, 5), QStringLiteral("first"));
        EXPECT_EQ(d.Cell(4, 2), QString());
        EXPECT_EQ(d.Cell(4, 1), QStringLiteral("New"));
        return false;
    });
    // The existing class was refused with its message; nothing reached the document.
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(Courses(), QStringList{S("A|sS1|c31|fF1")});
    EXPECT_EQ(Classes(), QStringList{S("K1|cA|r|f|t|d")});
    Run([&](TCsClassesDlg& d) {
        d.ImportBtnClick(file);
        return true;
    });
    // Course B is created although the class on its line was refused. New courses start with just
    // their name.
    EXPECT_EQ(Courses(), (QStringList{S("A|sS1|c31|fF1"), S("New"), S("B")}));
    EXPECT_EQ(Classes(), (QStringList{S("K1|cA|r|f|t|d"), S("K2|cA|r1,200|f|t|dfirst"), S("K3|cNew|r|f|t|d")}));
}

TEST_F(CsClassesDialog, AMissingFileIsReported)
{
    Cs->OptionsPs = S("|a0");
    Run([&](TCsClassesDlg& d) {
        d.ImportBtnClick(Folder.File(QStringLiteral("none.csv")));
        return false;
    });
    // The ASSERT ends the test here if no box was shown, since back() on an empty list is
    // undefined.
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.contains(QStringLiteral("FileNotFound")));
}

}
