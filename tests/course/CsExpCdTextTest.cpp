// The text control descriptions of chosen rows: block order, separators and
// the file's encoding.
#include <gtest/gtest.h>

#include <QFile>

#include "course/CdIofText.h"
#include "course/CsEventFixture.h"
#include "course/CsExpCdText.h"

using namespace CsTest;

namespace {

class CsExpCdTextTest : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        Course("A|sS1|c31|c32|fF1");
        Course("B|sS1|c33|fF1");
        Course("Relay|Ys|L2|sS1|c34|fF1");
    }
    // The list of the dialog: the all-controls row, then the non-relay courses.
    TCsListBox List(std::initializer_list<int> chosen)
    {
        // Filling the list may leave rows selected, so all are cleared before the chosen ones are
        // set. Row 0 is all controls, 1 is course A and 2 is course B.
        TCsListBox list;
        FillListBoxWithCoursesOrClasses(list, Cs->CourseList, true, -2, -1);
        for (TCsListEntry& e : list)
            e.Selected = false;
        for (int row : chosen)
            list[size_t(row)].Selected = true;
        return list;
    }
};

TEST_F(CsExpCdTextTest, AllControlsFirstThenEachCourseWithAnEmptyLine)
{
    const TCsListBox list = List({0, 1, 2});
    // Relays are not offered.
    ASSERT_EQ(list.size(), 3u);
    QString text;
    ASSERT_TRUE(CsExpCdText::CdText(list, false, text));
    // CheckCourse prepares the course whose text the next call builds, so each check must come
    // directly before its text.
    ASSERT_TRUE(CsPreview::CheckCourse(-1, false, true, true, false, true));
    const QString all = CdIofText::AllTextCdAsString();
    ASSERT_TRUE(CsPreview::CheckCourse(0, false, true, true, false, true));
    const QString a = CdIofText::TextCdAsString();
    ASSERT_TRUE(CsPreview::CheckCourse(1, false, true, true, false, true));
    const QString b = CdIofText::TextCdAsString();
    ASSERT_FALSE(all.endsWith(QStringLiteral("\r\n")));
    ASSERT_TRUE(a.endsWith(QStringLiteral("\r\n")));
    // The same line end follows each block, with different effect: the all-controls text lacks a
    // final one, so it just ends its line, while after a course, which has its own, it makes the
    // empty line.
    EXPECT_EQ(text, all + QStringLiteral("\r\n") + a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n"));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\n")));
}

TEST_F(CsExpCdTextTest, TheFileIsUtf8WithAByteOrderMarkAndCrLf)
{
    const QString name = Folder.File(QStringLiteral("event.Cd.txt"));
    ASSERT_TRUE(CsExpCdText::ExportCdTextFile(name, List({2}), false));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    // With the mark skipped and all CR LF pairs taken out, a remaining LF would be a bare one.
    EXPECT_FALSE(bytes.mid(3).replace("\r\n", "").contains('\n'));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("B")));
}

TEST_F(CsExpCdTextTest, ARowFailingItsCheckWritesNothing)
{
    // No object has the code 99, so row 1 fails its check. Row 2 is in order, but must not be
    // written alone.
    Cs->CourseList.SetStrings(0, S("A|sS1|c99|fF1"));
    const QString name = Folder.File(QStringLiteral("none.Cd.txt"));
    EXPECT_FALSE(CsExpCdText::ExportCdTextFile(name, List({1, 2}), false));
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(CsPreview::ClassesSelected);
}

TEST_F(CsExpCdTextTest, RelaysAreNoted)
{
    EXPECT_TRUE(CsExpCdText::HasRelayCourses());
    // Index 2 is the relay, the last of the three courses.
    Cs->CourseList.Delete(2);
    EXPECT_FALSE(CsExpCdText::HasRelayCourses());
}

}
