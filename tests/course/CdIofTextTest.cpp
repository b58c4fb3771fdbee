/*
 * Checks the control description written as text, both as strings and as text objects drawn on the
 * map. The fixture first gives the interface strings fixed English wording, so that whole lines
 * can be compared in any language setting. BodyText, TextCdAsString and AllTextCdAsString are
 * compared line by line, while MakeAllTextCd and MakeTextCd are judged by the temporary objects
 * they leave. The course, the first control number and the options are shared state and are set
 * before a description is made.
 */
#include "course/CdIofText.h"
#include "course/CourseMapFixture.h"
#include "course/CsOptions.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

using namespace CsTest;
using namespace CdIofText;

namespace {

// Interface strings with known wording for the time of a test.
class TextSheet : public CourseMap {
protected:
    void SetUp() override
    {
        CourseMap::SetUp();
        // The semicolon in a wording marks the place of the distance: Follow taped route ; m
        // becomes Follow taped route 120 m.
        const std::pair<QString*, const char*> words[] = {
            {&s_CsStart, "Start"},
            {&s_MapExchange, "Map exchange"},
            {&s_FollowTapedRouteM, "Follow taped route ; m"},
            {&s_FollowTapedRouteControl, "Follow taped route ; m"},
            {&s_FollowTapedRouteFromLastControlToFinish, "Follow taped route ; m from the last control to the finish"},
            {&s_FromLastControlToFinishNoTapes, "; m from the last control to the finish, no tapes"},
            {&s_Course, "Course"},
            {&s_Length, "Length"},
            {&s_Climb, "Climb"},
        };
        for (const auto& [text, word] : words) {
            // The old value is saved before it is overwritten. No string occurs twice in the
            // table, so TearDown may restore them in any order.
            Kept.push_back({text, *text});
            *text = QString::fromLatin1(word);
        }
    }
    void TearDown() override
    {
        for (const auto& [text, value] : Kept)
            *text = value;
        CourseMap::TearDown();
    }
    void SetOptions(const std::function<void(CsOptions::TCsOptions&)>& change)
    {
        CsOptions::TCsOptions o = CsOptions::Read(Cs->OptionsPs);
        change(o);
        CsOptions::Write(Cs->OptionsPs, o);
    }
    std::vector<std::pair<QString*, QString>> Kept;
};

TEST_F(TextSheet, BodyLines)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0), QStringLiteral("\ttBridge"));
    Object("c", QStringLiteral("45"), 703000, Xy(10, 0), QStringLiteral("\ttThicket, north side"));
    Object("c", QStringLiteral("46"), 703000, Xy(40, 0));
    // The routes R1 and R2 run from 10.5 to 22 mm, between control 45 at 10 and the finish at
    // 22.3. R3 ends at 30 on the way to control 46.
    const TPoint routeEnd = Xy(22, 0), ownEnd = Xy(30, 0);
    Object("m", QStringLiteral("R1"), 707000, Xy(10.5, 0), QString(), &routeEnd);
    Object("m", QStringLiteral("R2"), 707000, Xy(10.5, 0), QStringLiteral("\ttAlong the tapes ; m"), &routeEnd);
    Object("m", QStringLiteral("R3"), 707000, Xy(23, 0), QStringLiteral("\ttFenced path"), &ownEnd);
    Object("f", QStringLiteral("F1"), 706000, Xy(22.3, 0));
    Load();
    struct Case {
        const char* what;
        const char* course;
        bool startCode;
        int first;
        std::vector<const char*> lines;
    };
    // Distances follow from the positions at 10 m to the millimetre: control 45 to the finish is
    // 12.3 mm, 123 m, shown as 120; control 46 to the finish is 40 - 22.3 = 17.7 mm, 177 m, shown
    // as 180. A route's own text gets the distance only if it has a semicolon. Control 46 has no
    // text but keeps its closing tab, and numbering starts at the given first number.
    const Case cases[] = {
        {"control line", "|sS1|c45|c46", false, 3, {"Start\tBridge", "3.\t45\tThicket, north side", "4.\t46\t"}},
        {"start code with w", "|sS1|c45", true, 1, {"Start 1\tBridge", "1.\t45\tThicket, north side"}},
        {"route of 123 m into the finish", "|sS1|c45|mR1|fF1", false, 1,
         {"Start\tBridge", "1.\t45\tThicket, north side", "Follow taped route 120 m from the last control to the finish"}},
        {"own text with a gap", "|c45|mR2|fF1", false, 1, {"1.\t45\tThicket, north side", "Along the tapes 120 m"}},
        {"own text without a gap", "|c45|mR3|c46", false, 1, {"1.\t45\tThicket, north side", "Fenced path", "2.\t46\t"}},
        {"map change without a route", "|c45|g|c46", false, 1, {"1.\t45\tThicket, north side", "Map exchange", "2.\t46\t"}},
        {"finish without a route", "|c46|fF1", false, 1, {"1.\t46\t", "180 m from the last control to the finish, no tapes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for every case, false included, or the start code switched on in the second one
        // would stay on for the rest.
        SetOptions([&](CsOptions::TCsOptions& o) { o.StartNumberInStartRow = c.startCode; });
        // The resolved course and first number are set directly, without UseCourse, which lets a
        // case begin at any number or leave out the start.
        CsPreview::ResolvedCourse = S(c.course);
        CsPreview::FirstControlNumber = c.first;
        QStringList expected;
        for (const char* line : c.lines)
            expected << QString::fromLatin1(line);
        // Lines are joined by CR LF with none after the last, so an extra empty line would fail.
        EXPECT_EQ(BodyText(false), expected.join(QStringLiteral("\r\n")));
    }
}

TEST_F(TextSheet, CourseLineHasTheClimbOnlyAboveZero)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(10, 0));
    Object("f", QStringLiteral("F1"), 706000, Xy(20, 0));
    Load();
    for (const char* climb : {"0", "120"}) {
        SCOPED_TRACE(climb);
        // The number after C is the climb; the legs are the same in both passes, so only the climb
        // can change the line.
        UseCourse(S("Long|C") + QString::fromLatin1(climb) + S("|sS1|c31|fF1"));
        const QStringList lines = TextCdAsString().split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 2);
        const QString courseLine = lines[0];
        EXPECT_TRUE(courseLine.startsWith(QStringLiteral("Course Long,  Length ")));
        // Compares two truths: the climb must be there for 120 and must be absent for 0.
        EXPECT_EQ(courseLine.endsWith(QStringLiteral(" km, Climb 120 m")), QLatin1String(climb) == QLatin1String("120"));
        EXPECT_TRUE(courseLine.endsWith(QStringLiteral(" km")) || courseLine.endsWith(QStringLiteral(" m")));
        EXPECT_EQ(lines[1], QStringLiteral("Start\t"));
    }
}

TEST_F(TextSheet, AllControlsFillTheRoomAndContinue)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    for (int i = 0; i < 12; ++i)
        Object("c", QString::number(31 + i), 703000, Xy(10 * (i + 1), 0), QStringLiteral("\ttText %1").arg(i));
    Object("f", QStringLiteral("F1"), 706000, Xy(200, 0));
    Load();
    const QStringList all = AllTextCdAsString().split(QStringLiteral("\r\n"));
    ASSERT_EQ(all.size(), 12);   // the start has no text description
    // The sheet of all controls follows no course, so the column for the running number is empty
    // and the line starts with its tab.
    for (const QString& line : all)
        EXPECT_TRUE(line.startsWith(u'\t'));
    int32_t index = 0;
    uint32_t first = Kmd->nIndex + 1;
    // The limit lies so far down that all twelve lines fit into one object, which then serves to
    // measure the line height.
    ASSERT_TRUE(MakeAllTextCd(0, 0, -1000000000, index, false));
    const auto whole = ObjectsFrom(first, vtTemporary);
    ASSERT_EQ(whole.size(), 1u);
    // Points 1 and 4 lie on the lower and upper edge of the text's frame, so their distance
    // divided by the twelve lines is the height of one.
    const int32_t lineHeight = (whole[0].Points[4].y - whole[0].Points[1].y) / 12;
    ASSERT_GT(lineHeight, 0);
    RestoreFromCoursePreview();

    index = 0;
    // Room for five and a half lines: five must fit and a sixth must not, and the half line keeps
    // rounding from deciding it.
    const int32_t room = 5 * lineHeight + lineHeight / 2;
    ASSERT_TRUE(MakeAllTextCd(0, 0, -room, index, false));
    const auto page = ObjectsFrom(1, vtTemporary);
    ASSERT_EQ(page.size(), 1u);
    // The drawn text ends with a line break after its last line, unlike the string version.
    EXPECT_EQ(page[0].Text, all.mid(0, 5).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    RestoreFromCoursePreview();
    // index is deliberately not reset: it still points behind the fifth line, so this page has to
    // start with the sixth.
    ASSERT_TRUE(MakeAllTextCd(0, 0, -room, index, false));
    const auto next = ObjectsFrom(1, vtTemporary);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_TRUE(next[0].Text.startsWith(all[5] + QStringLiteral("\r\n")));
}

}

// The sheet's top-left corner is the point given: a centred or right-aligned
// text symbol (its anchor the middle or the end of its lines) does not push
// the text out over the sheet's left edge, where a print cuts it off.
TEST_F(TextSheet, LinesStandInTheSheetAsTheirSymbolsAlignThem)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0), QStringLiteral("\ttBridge"));
    Object("c", QStringLiteral("31"), 703000, Xy(10, 0), QStringLiteral("\ttThicket, north side of the big marsh"));
    Object("f", QStringLiteral("F1"), 706000, Xy(20, 0));
    Load();
    SetOptions([](CsOptions::TCsOptions& o) { o.EventTitle = QStringLiteral("Stadtlauf Nacht 2026"); });
    UseCourse(S("Long|C0|sS1|c31|fF1"));
    // 40 mm to the right of the origin, so that a sheet drawn at 0 instead of the given point
    // would be noticed.
    const int32_t x = 40 * 25600;
    struct Case {
        const char* what;
        int16_t alignment;
        double share;  // of the room left beside a narrower line
    };
    const Case cases[] = {
        {"bottom left", 0, 0}, {"bottom centre", 1, 0.5}, {"bottom right", 2, 1},
        {"justified", 3, 0},   {"middle centre", 5, 0.5}, {"middle right", 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sheet's lines use both text symbols, so both are given the alignment under test.
        for (int32_t n : {17006, 17007})
            reinterpret_cast<TTextSym*>(Kmd->Symbols->FindSymbol(n))->Alignment = c.alignment;
        // Sheets of earlier cases stay on the map; taking the next free index each time limits the
        // search to the three lines of this one.
        const uint32_t first = Kmd->nIndex + 1;
        int32_t width = 0, height = 0;
        ASSERT_TRUE(MakeTextCd(0, 0, -1, x, 0, true, false, width, height));
        const auto lines = ObjectsFrom(first, vtTemporary);
        ASSERT_EQ(lines.size(), 3u) << "event title, course line, body";
        ASSERT_GT(width, 0);
        for (const TFound& line : lines) {
            // The mask strips the bits of a coordinate that are not part of its value; with them
            // the differences would be wrong.
            const int32_t left = line.Points[1].x & CoordinateMask, right = line.Points[2].x & CoordinateMask;
            const double expectedLeft = x + (width - (right - left)) * c.share;
            EXPECT_NEAR(left, expectedLeft, 256) << line.Text.toStdString();
            EXPECT_LE(right, x + width + 256) << line.Text.toStdString();
        }
    }
}
