// Class assignment files: encodings, header columns and lines.
#include <gtest/gtest.h>

#include "course/CsClasses.h"

namespace {

// Columns count from 0, and -1 means that no heading fits. "Team" stands for the runners too.
// Where two headings fit, the later one is expected: Runners at 1 over Team at 0, and Course at 3
// over "Course name" at 1.
TEST(CsClassFile, HeaderColumnsByTheirWords)
{
    struct Case {
        const char* header;
        int course, cls, runners, comment;
    };
    const Case cases[] = {
        {"Runners;Course;Class", 1, 2, 0, -1},
        {"Class;Course;Runners", 1, 0, 2, -1},
        {"Class\tCourse\tTeam", 1, 0, 2, -1},
        {"Team;Runners;Course;Class;Comment", 2, 3, 1, 4},
        {"Name;Course name;Class name;Course", 3, 2, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const CsClasses::THeader h = CsClasses::ReadHeader(CsClasses::SplitLine(QString::fromUtf8(c.header)));
        EXPECT_EQ(h.Course, c.course);
        EXPECT_EQ(h.Class, c.cls);
        EXPECT_EQ(h.Runners, c.runners);
        EXPECT_EQ(h.Comment, c.comment);
    }
}

TEST(CsClassFile, RunnersAndCommentsAlsoFromTheFirstColumn)
{
    std::vector<CsClasses::TClassRow> rows;
    QString error;
    // Two of the five lines become rows. Fields are trimmed, "1,200" stays as written, and "12a"
    // is no number, so that row is kept with empty runners. The blank line, the one with a single
    // field and the one without a course are passed over without an error.
    ASSERT_TRUE(CsClasses::ReadClassFile(
        QStringLiteral("Runners;Course;Class\n1,200; A ; H21 \n12a;A;D21\n;;\nonly\n7;;H35\n"), rows, error));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Class, QStringLiteral("H21"));
    EXPECT_EQ(rows[0].Course, QStringLiteral("A"));
    EXPECT_EQ(rows[0].Runners, QStringLiteral("1,200"));
    EXPECT_EQ(rows[1].Runners, QString());

    rows.clear();
    EXPECT_FALSE(CsClasses::ReadClassFile(QStringLiteral("Name;Runners\nA;3\n"), rows, error));
    EXPECT_TRUE(error.contains(QStringLiteral("No course or class column found")));
    rows.clear();
    // The line "x;1;y" ends before the Class column and stops the reading. The row read before it
    // stays in rows, and the good line after it is not reached.
    EXPECT_FALSE(CsClasses::ReadClassFile(QStringLiteral("Comment;Runners;Course;Class\nA;B;C;D\nx;1;y\nA;B;C;E\n"), rows,
                                          error));
    EXPECT_EQ(rows.size(), 1u);
}

TEST(CsClassFile, EncodingsByMarkThenUtf8ThenWindows1252)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    // The literals are split because a hex escape would swallow a following D, b or A as further
    // digits. The UTF-16 case gives its length, 6, since its zero bytes would otherwise end the
    // array early. The last case starts with 0x80, which cannot begin a UTF-8 character, so the
    // bytes are read as Windows-1252.
    const Case cases[] = {
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF" "D\xC3\xA9" "b"), QStringLiteral("D\u00E9b")},
        {"UTF-16 mark", QByteArray("\xFF\xFE" "A\0\xE9\0", 6), QStringLiteral("A\u00E9")},
        {"valid UTF-8", QByteArray("\xC3\x85s"), QStringLiteral("\u00C5s")},
        {"Windows-1252", QByteArray("\x80 \xE9\x9F"), QStringLiteral("\u20AC \u00E9\u0178")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CsClasses::DecodeText(c.bytes), c.text);
    }
}

}
