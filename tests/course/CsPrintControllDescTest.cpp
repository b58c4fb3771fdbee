// Control-description sheets on pages: the layout of columns, pages and
// copies, and a print into a PDF file read back by poppler.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "course/CourseMapFixture.h"
#include "course/CsPrintControllDesc.h"
#include "print/PrintFixture.h"
#include "support/TestSupport.h"

using namespace CsTest;
namespace cd = CsPrintControllDesc;

namespace {

// A page of 3 columns of 4 sheets of height 30 (cell 10, sheet width 80).
struct TFakePage {
    std::vector<int32_t> Heights;   // per row; rows from 1
    int32_t AllObjects = 0;
    int32_t PerColumn = 3;          // all-controls entries a column takes
    int Prints = 0;
    // Starts with one empty page, so back() is valid from the first draw. An entry is row, x and
    // y.
    std::vector<std::vector<std::tuple<int32_t, int32_t, int32_t>>> Pages{{}};
    // The callbacks keep a pointer to this page, so it must outlive the returned sheets.
    cd::TSheets Sheets()
    {
        cd::TSheets s;
        s.Check = [](int32_t) { return true; };
        // Rows count from 1, the vector from 0.
        s.Measure = [this](int32_t row) { return Heights[size_t(row - 1)]; };
        s.Draw = [this](int32_t row, int32_t x, int32_t y) { Pages.back().emplace_back(row, x, y); };
        s.AllControlsCount = [this] { return AllObjects; };
        // Moves index on by what fits into the column and returns false once nothing was taken.
        // With 7 objects and 3 per column the calls take 3, 3 and 1. Such a column is noted as row
        // 0.
        s.DrawAllControls = [this](int32_t x, int32_t y, int32_t, int32_t& index) {
            const int32_t taken = std::min(PerColumn, AllObjects - index);
            index += taken;
            if (taken > 0)
                Pages.back().emplace_back(0, x, y);
            return taken > 0;
        };
        s.ClearPage = [this] {
            // Adds a page only when the last one was used, so clearing twice leaves no blank page
            // between.
            if (!Pages.back().empty())
                Pages.emplace_back();
        };
        s.PrintPage = [this] {
            ++Prints;
            return true;
        };
        return s;
    }
};

// Columns are 100 apart and start at x 10, 110 and 210; a fourth at 310 would be past the width of
// 300.
cd::TLayout Layout(int32_t copies)
{
    cd::TLayout l;
    l.W = 300;
    l.H = 250;
    l.Cell = 10;
    l.SheetWidth = 80;
    l.AllControlsWidth = 80;
    l.Copies = copies;
    return l;
}

// The page is filled with 12 sheets even for 5 copies and then sent as often as needed, rounded
// up: 13 copies take 2 prints and 30 take 3, which gives 36 sheets.
TEST(CsPrintControllDescLayout, CopiesFillAPageThatIsSentUntilEnoughAreOut)
{
    struct Case {
        int32_t copies;
        int prints;
    } cases[] = {{5, 1}, {12, 1}, {13, 2}, {30, 3}};
    for (const Case& c : cases) {
        TFakePage page;
        page.Heights = {30};
        ASSERT_TRUE(cd::PrintSheets(Layout(c.copies), false, {1}, page.Sheets()));
        EXPECT_EQ(page.Prints, c.prints) << c.copies;
        EXPECT_EQ(page.Pages.front().size(), 12u) << c.copies;
    }
}

TEST(CsPrintControllDescLayout, SheetsFlowIntoColumnsAndPages)
{
    TFakePage page;
    // 100 + 60 fit a column (y -10 → -130 → -210); 120 does not.
    page.Heights = {100, 60, 120, 240, 30};
    ASSERT_TRUE(cd::PrintSheets(Layout(1), false, {1, 2, 3, 4, 5}, page.Sheets()));
    using T = std::tuple<int32_t, int32_t, int32_t>;
    // y falls down the page. The sheet of 240 starting at -10 ends exactly at the page height of
    // 250 and still fits.
    const std::vector<T> first{T{1, 10, -10}, T{2, 10, -130}, T{3, 110, -10}, T{4, 210, -10}};
    ASSERT_GE(page.Pages.size(), 2u);
    EXPECT_EQ(page.Pages[0], first);
    // The tall sheet is alone in its column; the next starts a new page.
    EXPECT_EQ(page.Pages[1], (std::vector<T>{T{5, 10, -10}}));
    EXPECT_EQ(page.Prints, 2);
}

TEST(CsPrintControllDescLayout, EveryCopyOfAllControlsStartsOnANewPage)
{
    TFakePage page;
    page.AllObjects = 7;
    ASSERT_TRUE(cd::PrintSheets(Layout(2), true, {}, page.Sheets()));
    // Three columns (3, 3, 1 entries) on one page, per copy.
    EXPECT_EQ(page.Prints, 2);
    // A page too small for a row ends instead of looping.
    TFakePage tiny;
    tiny.AllObjects = 4;
    // No column can take an entry, so the draw call returns false without moving index. The job
    // has to end on that answer; it succeeds with nothing printed.
    tiny.PerColumn = 0;
    EXPECT_TRUE(cd::PrintSheets(Layout(1), true, {}, tiny.Sheets()));
    EXPECT_EQ(tiny.Prints, 0);
}

// A size out of range is replaced by 6, not moved to the nearest limit: both 2 and 12 give 6. A
// missing field gives 6 too.
TEST(CsPrintControllDescLayout, TheBoxSizeOutsideItsRangeIsSix)
{
    EXPECT_EQ(cd::BoxSizeOf(QStringLiteral("\ts2")), 6);
    EXPECT_EQ(cd::BoxSizeOf(QStringLiteral("\ts12")), 6);
    EXPECT_EQ(cd::BoxSizeOf(QStringLiteral("\ts7.5")), 7.5);
    EXPECT_EQ(cd::BoxSizeOf(QString()), 6);
}

class CsPrintControllDescJobs : public CourseMap, protected PrintTest::TPrintEnvironment {
protected:
    void SetUp() override
    {
        CourseMap::SetUp();
        // The printer environment begins after the map is set up and ends before the map is torn
        // down.
        Begin();
        Object("s", QStringLiteral("S1"), 701000, Xy(0, 0));
        for (int i = 0; i < 4; ++i)
            Object("c", QString::number(31 + i), 703000, Xy(20 * (i + 1), 0));
        Object("f", QStringLiteral("F1"), 706000, Xy(100, 0));
        AddCourse(QStringLiteral("A\tsS1\tc31\tc32\tfF1"));
        Load();
    }
    void TearDown() override
    {
        End();
        CourseMap::TearDown();
    }
    // Asks pdfinfo for the page count; -1 means that no count could be read, for example because
    // the file is missing.
    int Pages(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {pdf});
        p.waitForFinished(ZelkTest::WaitMs);
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromLocal8Bit(p.readAll()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // Row 0 is the all-controls entry and row 1 the course A, as the rows chosen below show.
    TCsListBox List(std::initializer_list<int> chosen)
    {
        TCsListBox list;
        FillListBoxWithCoursesOrClasses(list, Cs->CourseList, false, -2, -1);
        // The filled list may come with rows selected, so all are cleared before the chosen ones
        // are set.
        for (TCsListEntry& e : list)
            e.Selected = false;
        for (int row : chosen)
            list[size_t(row)].Selected = true;
        return list;
    }
};

TEST_F(CsPrintControllDescJobs, CopiesAndAllControlsIntoAPdfFileAndColoursBackAfterwards)
{
    // Without the tool Pages would return -1 and the test would fail for a reason outside the
    // code.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    UsePdfFilePrinter();
    // A known mode before printing gives the later check something to compare with.
    ColorOutputMode = comNormal;
    cd::TCdPrintChoice choice;
    choice.PrinterIndex = 0;
    choice.Copies = 5;
    choice.PdfFile = Folder.File(QStringLiteral("sheets.pdf"));
    ASSERT_TRUE(cd::Print(*Kmd, List({1}), choice));
    // Five copies of the small sheet share one page.
    EXPECT_EQ(Pages(choice.PdfFile), 1);
    EXPECT_EQ(ColorOutputMode, comNormal);
    EXPECT_EQ(PrintState().PrintScreenGrid, false);
    // All controls twice: each copy from a new page.
    choice.Copies = 2;
    choice.Text = true;
    choice.PdfFile = Folder.File(QStringLiteral("all.pdf"));
    ASSERT_TRUE(cd::Print(*Kmd, List({0}), choice));
    EXPECT_EQ(Pages(choice.PdfFile), 2);
    EXPECT_TRUE(Undo::UndoEnabled);
    // No sheet is left in the map.
    int live = 0;
    // Entries count from 1 up to and including nIndex. Deleted ones may remain in the table, so a
    // sheet counts just when it is both live and temporary.
    for (uint32_t i = 1; i <= Kmd->nIndex; ++i)
        live += Kmd->Entry(i)->IsLive() && Kmd->Entry(i)->ViewType == vtTemporary;
    EXPECT_EQ(live, 0);
}

}
