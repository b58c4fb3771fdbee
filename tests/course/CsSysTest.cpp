// CsSysTest.cpp — filling the course and class lists of the course outputs.
#include <gtest/gtest.h>

#include "course/CsSys.h"
#include "foundation/StringLists.h"
#include "languages/Strings.h"

namespace {

// Builds the source list from tab-separated records; the text before the first tab is the name the
// list box shows, so "A\tc1" appears as "A".
TNumStringList Courses(std::initializer_list<const char*> strings) {
    TNumStringList list;
    for (const char* s : strings)
        list.Add(QString::fromUtf8(s));
    return list;
}

// Joins the texts of the selected entries, so one comparison covers both which entries are chosen
// and how many; with nothing selected it gives an empty string.
QString Chosen(const TCsListBox& list) {
    QString s;
    for (const TCsListEntry& e : list)
        if (e.Selected)
            s += e.Text + QLatin1Char(' ');
    return s.trimmed();
}

}

TEST(CsSys, FillsAndPreselects) {
    const QString all = QLatin1Char('<') + s_AllControls + QLatin1Char('>');
    struct Case {
        const char* what;
        TNumStringList source;
        bool excludeRelays;
        int32_t selectIndex, allEntry;
        int entries;
        QString chosen;
    };
    // An allEntry of -1 puts the all-controls entry in front and 0 leaves it out. The selectIndex
    // counts courses, not rows: index 2 of A, B, C picks C although it stands in row 3 of four
    // entries. Records with Ys and Yo both count as relays when these are excluded.
    const Case cases[] = {
        {"empty list chooses the all-controls entry", Courses({}), false, -1, -1, 1, all},
        {"one course is chosen", Courses({"A\tc1"}), false, -1, -1, 2, QStringLiteral("A")},
        {"two courses choose nothing", Courses({"A", "B"}), false, -1, -1, 3, QString()},
        {"a course asked for by index", Courses({"A", "B", "C"}), false, 2, -1, 4, QStringLiteral("C")},
        {"without the all-controls entry", Courses({"A", "B"}), false, 0, 0, 2, QStringLiteral("A")},
        {"one course without the all-controls entry", Courses({"A"}), false, -1, 0, 1, QStringLiteral("A")},
        {"relays left out", Courses({"A", "R\tYs", "O\tYo"}), true, -1, -1, 2, QString()},
        {"the only course a relay, left out", Courses({"R\tYs"}), true, -1, -1, 1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCsListBox list;
        FillListBoxWithCoursesOrClasses(list, c.source, c.excludeRelays, c.selectIndex, c.allEntry);
        EXPECT_EQ(int(list.size()), c.entries);
        EXPECT_EQ(Chosen(list), c.chosen);
    }
}

TEST(CsSys, ItemObjectsFollowTheSourceAndTheOffset) {
    TCsListBox list;
    // The relay at source index 1 is skipped, leaving three rows: all controls, A and B. The rows
    // after it must still report their place in the source, or a choice of B would lead to the
    // relay.
    FillListBoxWithCoursesOrClasses(list, Courses({"A", "R\tYs", "B"}), true, -1, -1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(GetListItemCourseIndex(list, 0, -1), -1);   // the all-controls entry
    EXPECT_EQ(GetListItemCourseIndex(list, 1, -1), 0);
    EXPECT_EQ(GetListItemCourseIndex(list, 2, -1), 2);    // B keeps its index past the relay
    EXPECT_EQ(GetListItemCourseIndex(list, 3, -1), -1);   // past the end
    EXPECT_TRUE(AreSelectedItemsValid(list, false, -1));  // nothing chosen: nothing to check
    EXPECT_FALSE(AnyItemSelected(list));
}
