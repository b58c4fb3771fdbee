/*
 * Places a few course objects on a map, has the symbol description sheet drawn for a course and
 * checks the temporary objects that result. The path is the same in most tests: Object puts down
 * starts, controls, routes and finishes, Sheet loads them, picks the course, sets the cell size
 * and draws, and OfSym or Texts filter the result by symbol number. Positions are checked in units
 * of the cell size, with y falling from 0 at the top of the sheet. The cell size and the drawn
 * sheet are shared state, so tests that draw in a loop call RestoreFromCoursePreview after each
 * sheet.
 */
#include <map>
#include <set>

#include "course/CourseMapFixture.h"
#include "course/CdSheet.h"
#include "course/CsOptions.h"

using namespace CsTest;
using namespace CdIofSymbol;

namespace {

// Measures for a 6 mm cell at 25600 units to the millimetre: S6 is 6 * 25600, columns B and F are
// wider by 0.2 and 0.3 of a cell, and eight columns with both extras make 1305600 units, or 51 mm.
constexpr int32_t S6 = 153600, EB6 = 30720, EF6 = 46080, W6 = 8 * S6 + EB6 + EF6;
constexpr int32_t Thick = 16001, Thin = 16002, CdWithRoute = 15002, CdFinish = 15003,
                  CdMapChange = 15005, NoTapes = 14003, CdNumber = 17001, CdCode = 17002,
                  CdDistance = 17004, CdSize = 17005;

class SymbolSheet : public CourseMap {
protected:
    // Reads, changes and writes back the whole option string, so options the callback leaves alone
    // keep their values.
    void SetOptions(const std::function<void(CsOptions::TCsOptions&)>& change)
    {
        CsOptions::TCsOptions o = CsOptions::Read(Cs->OptionsPs);
        change(o);
        CsOptions::Write(Cs->OptionsPs, o);
    }
    // S1, controls 31 to 34 10 mm apart, F1 11.2 mm after 34.
    void LineOfControls()
    {
        Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
        for (int i = 0; i < 4; ++i)
            Object("c", QString::number(31 + i), 703000, Xy(10 * (i + 1), 0));
        Object("f", QStringLiteral("F1"), 706000, Xy(51.2, 0));
    }
    // Draws the sheet for one course, its fields separated by bars, and returns the objects. The
    // size is set after loading and before drawing, because the drawing takes its measures from
    // it. The height is handed out only if asked for.
    std::vector<TFound> Sheet(const char* course, bool multiColumn = false, int32_t* height = nullptr)
    {
        Load();
        UseCourse(S(course));
        InitControlDescriptionSize(6);
        int32_t h = 0;
        EXPECT_TRUE(MakeSymbolCd(0, 0, -1, 0, 0, true, false, multiColumn, h));
        if (height)
            *height = h;
        // Temporary objects reuse the slots of deleted ones.
        return ObjectsFrom(1, vtTemporary);
    }
    // Keeps the order of the objects found, so callers can compare whole sequences and not just
    // membership.
    static std::vector<QString> Texts(const std::vector<TFound>& all, int32_t sym)
    {
        std::vector<QString> out;
        for (const TFound& f : OfSym(all, sym))
            out.push_back(f.Text);
        return out;
    }
    static bool Has(const std::vector<QString>& v, const QString& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
};

TEST_F(SymbolSheet, MetricsFollowTheCellSizeAndScaleFromStoredSymbols)
{
    struct Case {
        std::vector<double> sizes;
        int32_t s, eB, eF, lineWidth;
    };
    // Sizes 1 and 12 are not taken and give the measures of 6. The line width of 35 belongs to 6
    // mm, so 7 mm gives 35 * 7 / 6 = 40.8, rounded to 41. Scaling the already scaled 41 again
    // would give 48, which the case with 7 twice would show.
    const Case cases[] = {
        {{7}, 179200, 35840, 53760, 41},
        {{7, 7}, 179200, 35840, 53760, 41},   // a second call does not compound
        {{7, 6}, S6, EB6, EF6, 35},
        {{6}, S6, EB6, EF6, 35},
        {{1}, S6, EB6, EF6, 35},
        {{12}, S6, EB6, EF6, 35},
    };
    for (const Case& c : cases) {
        // The trace number tells the cases apart: the count of sizes times 100 plus the last size,
        // so {7, 6} shows as 206.
        SCOPED_TRACE(c.sizes.size() * 100 + int(c.sizes.back()));
        for (double size : c.sizes)
            InitControlDescriptionSize(size);
        EXPECT_EQ(CdCellSize, c.s);
        EXPECT_EQ(CdExtraWidthB, c.eB);
        EXPECT_EQ(CdExtraWidthF, c.eF);
        const auto* line = reinterpret_cast<const TLineSym*>(Kmd->Symbols->FindSymbol(Thick));
        EXPECT_EQ(line->LineWidth, c.lineWidth);
        // The course line on the map is no part of the sheet and must keep its 35 whatever the
        // cell size.
        const auto* courseLine = reinterpret_cast<const TLineSym*>(Kmd->Symbols->FindSymbol(705000));
        EXPECT_EQ(courseLine->LineWidth, 35);
        // Back to 6, so that the next case does not start from this one's size.
        InitControlDescriptionSize(6);
    }
}

TEST_F(SymbolSheet, ThickLinesEveryThirdControlAndFinishDistanceInTens)
{
    LineOfControls();
    int32_t height = 0;
    const auto all = Sheet("C|sS1|c31|c32|c33|c34|fF1", false, &height);
    std::map<int32_t, std::set<int32_t>> rules;
    // Collects only horizontal lines over the full sheet width, keyed by the row edge they lie on:
    // y = -2 * S6 gives key 2. The set would also reveal an edge drawn both thin and thick.
    for (const TFound& f : all)
        if (f.Otp == otLine && f.Points[0].y == f.Points[1].y && f.Points[1].x - f.Points[0].x == W6)
            rules[-f.Points[0].y / S6].insert(f.Sym);
    // Edge 0 is the top, 1 lies below the title and 2 below the start. The third control ends at
    // edge 5, hence thick; the fourth ends at 6, thick because the finish row follows; 7 is the
    // bottom.
    const std::map<int32_t, std::set<int32_t>> expected = {
        {0, {Thick}}, {1, {Thick}}, {2, {Thick}}, {3, {Thin}}, {4, {Thin}}, {5, {Thick}}, {6, {Thick}}, {7, {Thick}}};
    EXPECT_EQ(rules, expected);
    EXPECT_EQ(height, 7 * S6);
    // The finish lies 51.2 - 40 = 11.2 mm after control 34, which is 112 m at 10 m to the
    // millimetre, shown as 110 m.
    EXPECT_TRUE(Has(Texts(all, CdDistance), QStringLiteral("110 m")));
    const std::vector<QString> numbers = Texts(all, CdNumber);
    EXPECT_EQ(numbers, (std::vector<QString>{"1", "2", "3", "4"}));
}

TEST_F(SymbolSheet, StartCodeInColumnBOnlyWithOption)
{
    LineOfControls();
    for (bool w : {false, true}) {
        SCOPED_TRACE(w);
        // The option is set in both passes, so the result does not depend on its default, and w
        // serves as setting and as expected result.
        SetOptions([&](CsOptions::TCsOptions& o) { o.StartNumberInStartRow = w; });
        const auto all = Sheet("C|sS1|c31|fF1");
        EXPECT_EQ(Has(Texts(all, CdCode), QStringLiteral("S1")), w);
        EXPECT_TRUE(Has(Texts(all, CdCode), QStringLiteral("31")));
        RestoreFromCoursePreview();
    }
}

TEST_F(SymbolSheet, RouteRows)
{
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    Object("c", QStringLiteral("31"), 703000, Xy(10, 0));
    Object("c", QStringLiteral("32"), 703000, Xy(20, 0));
    const TPoint routeEnd = Xy(38, 0);
    Object("m", QStringLiteral("R1"), 707000, Xy(11, 0), QString(), &routeEnd);
    Object("f", QStringLiteral("F1"), 706000, Xy(39, 0));
    struct Case {
        const char* what;
        const char* course;
        const char* distance;
        int32_t endSym;   // at 7.5 S in the route row
        int noTapes;      // finish rows and crossing rows
    };
    // The first distance runs from control 31 at 10 mm over the route to the finish at 39 mm: 29
    // mm, or 290 m. There the route row itself leads to the finish, so no row without tapes
    // appears. The map change has no route of its own and shows 0 m, and the finish after control
    // 32 adds one row without tapes.
    const Case cases[] = {
        {"route into the finish", "C|sS1|c31|mR1|fF1", "290 m", CdFinish, 0},
        {"map change after a control", "C|sS1|c31|g|c32|fF1", "0 m", CdMapChange, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto all = Sheet(c.course);
        EXPECT_TRUE(Has(Texts(all, CdDistance), QString::fromLatin1(c.distance)));
        EXPECT_EQ(OfSym(all, NoTapes).size(), size_t(c.noTapes));
        bool atEnd = false;
        // The middle of the last column: seven and a half cells plus the extra widths of B and F,
        // which lie to its left. One object of the symbol at that x is enough.
        for (const TFound& f : OfSym(all, c.endSym))
            atEnd = atEnd || f.Points[0].x == int32_t(std::lround(7.5 * S6)) + EB6 + EF6;
        EXPECT_TRUE(atEnd);
        EXPECT_FALSE(OfSym(all, CdWithRoute).empty());
        RestoreFromCoursePreview();
    }
}

TEST_F(SymbolSheet, FinishStaysInThePreviousColumn)
{
    LineOfControls();
    // Title, start and three controls already fill the five rows allowed. The finish is the sixth
    // and must still go below them instead of opening a second column.
    SetOptions([](CsOptions::TCsOptions& o) { o.MaxDescriptionRows = 5; });
    int32_t height = 0;
    const auto all = Sheet("C|sS1|c31|c32|c33|fF1", true, &height);
    for (const TFound& f : all)
        for (const TPoint& p : f.Points)
            EXPECT_LE(p.x, W6);
    const auto finish = OfSym(all, CdFinish);
    ASSERT_EQ(finish.size(), 1u);
    // The centre of the sixth row: its bottom edge at -6 * S6 plus half a cell.
    EXPECT_EQ(finish[0].Points[0].y, -6 * S6 + S6 / 2);
    EXPECT_EQ(height, 6 * S6);
    int32_t columns = 0;
    // The height worked out without drawing has to agree with the one the drawing returned, since
    // a caller may rely on either.
    EXPECT_EQ(GetSymbolCdHeight(columns), 6 * S6);
    EXPECT_EQ(columns, 1);
}

TEST_F(SymbolSheet, DimensionTextsStandByTheirLength)
{
    struct Case {
        const char* code;
        const char* size;
        double k;
    };
    // k is the height of the text above the bottom edge of its row, in cells; it grows with the
    // length of the text, from 0.275 for three characters to 0.34 for five.
    const Case cases[] = {{"31", "2.5", 0.275}, {"32", "12.5", 0.325}, {"33", "112.5", 0.34}};
    Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
    // The index comes from the address of c within the array, so c has to stay a reference; a copy
    // would give a meaningless difference.
    for (const Case& c : cases)
        Object("c", QString::fromLatin1(c.code), 703000, Xy(10 * (&c - cases + 1), 0),
               QStringLiteral("\ts") + QString::fromLatin1(c.size));
    Object("f", QStringLiteral("F1"), 706000, Xy(50, 0));
    const auto sizes = OfSym(Sheet("C|sS1|c31|c32|c33|fF1"), CdSize);
    ASSERT_EQ(sizes.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const int row = int(&c - cases) + 3;   // below the title and start rows
        const auto at = std::find_if(sizes.begin(), sizes.end(), [&](const TFound& f) { return f.Text == QString::fromLatin1(c.size); });
        ASSERT_NE(at, sizes.end());
        EXPECT_EQ(at->Points[0].y, CdSheet::Clear(-row * S6 + c.k * S6));
        // Column F starts at 5 cells plus the extra of B and is itself wider by its own extra, so
        // its middle needs only half of that.
        EXPECT_EQ(at->Points[0].x, CdSheet::Clear(5.5 * S6 + EB6 + EF6 / 2.0));
    }
}

TEST_F(SymbolSheet, AllControlsStopAtYMinAndContinue)
{
    LineOfControls();
    Load();
    InitControlDescriptionSize(6);
    int32_t index = 0;
    std::set<QString> codes;
    // The first page is not removed before the second is drawn, so each page is read from the
    // index after the last object that existed before it.
    const uint32_t first = Kmd->nIndex + 1;
    // The lower limit leaves room for three rows of 6 mm with one unit to spare. index carries the
    // position on: the first call takes three of the five objects, the second the other two, and
    // the third finds nothing left and returns false.
    ASSERT_TRUE(MakeAllSymbolCd(0, 0, -3 * S6 - 1, index, false, false));
    const auto page1 = Texts(ObjectsFrom(first, vtTemporary), CdCode);
    EXPECT_EQ(page1.size(), 3u);
    EXPECT_TRUE(OfSym(ObjectsFrom(first, vtTemporary), CdNumber).empty());
    const uint32_t second = Kmd->nIndex + 1;
    ASSERT_TRUE(MakeAllSymbolCd(0, 0, -3 * S6 - 1, index, false, false));
    const auto page2 = Texts(ObjectsFrom(second, vtTemporary), CdCode);
    codes.insert(page1.begin(), page1.end());
    codes.insert(page2.begin(), page2.end());
    EXPECT_EQ(codes, (std::set<QString>{"S1", "31", "32", "33", "34"}));
    EXPECT_FALSE(MakeAllSymbolCd(0, 0, -3 * S6 - 1, index, false, false));
}

}

TEST_F(SymbolSheet, TheTitlesClassNamesWrapBefore24CharactersAndTheHeightCountsTheirLines)
{
    LineOfControls();
    SetOptions([](CsOptions::TCsOptions& o) {
        o.CourseTitle = 1;
        o.ClassesCreatedAutomatically = false;
    });
    // Each record is a class name and, after c, its course. Other belongs to course D and must not
    // show up in the title of C.
    for (const char* c : {"Alpha|cC", "Beta|cC", "Other|cD", "Gamma|cC"})
        Cs->ClassList.AddNum(S(c), Kmd->AppendParString(S(c), 3, 0));
    int32_t oneLine = 0;
    std::vector<QString> titles = Texts(Sheet("C|sS1|c31|c32|fF1", false, &oneLine), 17003);
    // Alpha, Beta, Gamma has 18 characters and fits one line; a comma, a blank and Delta would
    // bring it to 25.
    EXPECT_NE(std::find(titles.begin(), titles.end(), QStringLiteral("Alpha, Beta, Gamma")), titles.end());
    int32_t columns = 0;
    const int32_t oneLineHeight = GetSymbolCdHeight(columns);

    // One more name makes 25 characters: it opens a second line.
    Cs->ClassList.AddNum(S("Delta|cC"), Kmd->AppendParString(S("Delta|cC"), 3, 0));
    int32_t twoLines = 0;
    titles = Texts(Sheet("C|sS1|c31|c32|fF1", false, &twoLines), 17003);
    EXPECT_NE(std::find(titles.begin(), titles.end(), QStringLiteral("Alpha, Beta, Gamma")), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), QStringLiteral("Delta")), titles.end());
    EXPECT_GT(twoLines, oneLine);
    EXPECT_GT(GetSymbolCdHeight(columns), oneLineHeight);
}
