// Tests of the page layout: how many pages tile a print rectangle, where
// their centres lie, the resolution steps, the job names and the paper table.
#include <gtest/gtest.h>

#include "PrintFixture.h"
#include "languages/Strings.h"
#include "print/PrintDlg.h"
#include "support/TestSupport.h"

using namespace PrintTest;

namespace {

using ZelkTest::Mm;   // map coordinates per millimetre

// A print state at ratio 1: pages of w × h mm, overlaps in mm, a print
// rectangle of rw × rh hundredths of a millimetre at the origin.
void Layout(int32_t w, int32_t h, double overlapX, double overlapY, int32_t rwHundredths, int32_t rhHundredths) {
    // The units differ: page and overlaps come in millimetres, the rectangle in hundredths, so
    // 28000 is 280 mm. Scales are reset to ratio 1 on each call, so a test wanting another scale
    // sets it afterwards and calls CalculatePageLayout again.
    TPrintState& s = PrintState();
    s.MapScale = 10000;
    s.PrintScale = 10000;
    s.PrinterDpiX = s.PrinterDpiY = 600;
    s.PageWidthMm = w;
    s.PageHeightMm = h;
    // Stored in hundredths of a millimetre: 10 mm becomes 1000.
    s.HorOverlap = int16_t(overlapX * 100);
    s.VerOverlap = int16_t(overlapY * 100);
    s.PrintRect = LRect{0, 0, rwHundredths * 256, rhHundredths * 256};
    s.PrintArea = s.PrintRect;
    Print::CalculatePageLayout();
}

}

using PageLayout = TPrintFixture;

TEST_F(PageLayout, HalfAMillimetreAllowanceDecidesThePageCount) {
    struct Case { const char* what; int32_t width; double overlap; int32_t across; int32_t overlapMap; };
    // Pages of 150 mm with 10 mm overlap reach 150, 290, 430 mm, and up to half a millimetre may
    // stay uncovered: 290.5 mm still takes two pages, 290.6 mm three. An overlap is held to half
    // the page: at 75 mm three pages reach exactly 150 + 75 + 75 = 300 mm, while a true 80 mm
    // would need a fourth.
    const Case cases[] = {
        {"exactly one page", 15000, 10, 1, 1000},
        {"0.4 mm wider than a page", 15040, 10, 1, 1000},
        {"0.6 mm wider than a page", 15060, 10, 2, 1000},
        {"two pages less their overlap", 29000 + 50, 10, 2, 1000},
        {"just more than two pages", 29000 + 60, 10, 3, 1000},
        {"overlap 80 mm on 150 mm is held to 75 mm", 30000, 80, 3, 7500},
        {"a narrow rectangle", 100, 10, 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout(150, 200, c.overlap, 10, c.width, 100);
        EXPECT_EQ(PrintState().PagesAcross, c.across);
        EXPECT_EQ(PrintState().OverlapXMap, c.overlapMap);
        EXPECT_EQ(PrintState().PagesDown, 1);
    }
}

TEST_F(PageLayout, PrintScaleSetsThePageSizeOnTheMap) {
    // pageMap is in hundredths of a millimetre on the map, pixelsPerUnit in pixels per hundredth;
    // an inch has 2540 of these. At 1:5,000 on a 1:10,000 map a 150 mm page shows 75 mm, so 7500.
    struct Case { double printScale; int32_t pageMap; double pixelsPerUnit; };
    // A print scale of half the map scale doubles the map on paper.
    const Case cases[] = {{10000, 15000, 600.0 / 2540}, {5000, 7500, 2 * 600.0 / 2540}, {20000, 30000, 0.5 * 600.0 / 2540}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printScale);
        Layout(150, 200, 10, 10, 1000, 1000);
        // Layout has just set the scale to 10000, hence the change here and the second
        // calculation.
        PrintState().PrintScale = c.printScale;
        Print::CalculatePageLayout();
        EXPECT_EQ(PrintState().PageWidthMap, c.pageMap);
        EXPECT_DOUBLE_EQ(PrintState().PixelsPerMapUnitX, c.pixelsPerUnit);
    }
    // Pages wider than the drawing area are held to it.
    Layout(150, 200, 10, 10, 1000, 1000);
    // Unlimited, the page would cover 150 mm * 100, or 1500000 hundredths.
    PrintState().PrintScale = 1000000;
    Print::CalculatePageLayout();
    EXPECT_EQ(PrintState().PageWidthMap, 400000);
}

TEST_F(PageLayout, PagesAreCentredOnTheRectangleAndOverlap) {
    // 2 × 3 pages of 150 × 200 mm with 10 mm overlaps over a rectangle of 280 × 560 mm.
    Layout(150, 200, 10, 10, 28000, 56000);
    ASSERT_EQ(PrintState().PagesAcross, 2);
    ASSERT_EQ(PrintState().PagesDown, 3);
    const int32_t cx = 140 * Mm, cy = 280 * Mm;
    struct Case { int32_t i, j, x, y; };
    // Neighbouring centres are a page less its overlap apart, 140 mm across and 190 mm down. Two
    // columns therefore lie 70 mm either side of the middle, and the middle one of three rows lies
    // on it. Row 0 is the top one, with the largest y.
    const Case cases[] = {
        {0, 0, cx - 70 * Mm, cy + 190 * Mm}, {0, 1, cx - 70 * Mm, cy}, {0, 2, cx - 70 * Mm, cy - 190 * Mm},
        {1, 0, cx + 70 * Mm, cy + 190 * Mm}, {1, 2, cx + 70 * Mm, cy - 190 * Mm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << "," << c.j);
        const TPoint p = Print::PageCentre(c.i, c.j);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        // Centres keep their low eight bits clear.
        EXPECT_EQ(p.x % 256, 0);
    }
}

TEST_F(PageLayout, ResolutionIsHalvedWhileAbove1000Dpi) {
    struct Case { int32_t dpi, factor; };
    // 1000 and 1001 test the limit: the first is kept, the second halved. 2000 stops at exactly
    // 1000, while 4800 goes through 2400 and 1200 to 600, factor 8.
    const Case cases[] = {{300, 1}, {600, 1}, {1000, 1}, {1001, 2}, {1200, 2}, {2000, 2}, {2400, 4}, {4800, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(Print::ResolutionFactor(c.dpi), c.factor);
        EXPECT_LE(c.dpi / c.factor, 1000);
    }
}

TEST_F(PageLayout, JobNamesCarryCourseAndSpotColour) {
    struct Case { const char* file; const char* course; const char* spot; const char* name; };
    // The extension gives way to .prn, or .prn is added where there is none. In a course name
    // letters, digits, hyphen and underscore stay, and each other character becomes one
    // underscore, so the space and bracket before "long" give two.
    const Case cases[] = {
        {"/maps/Forest.kmd", "", "", "/maps/Forest.prn"},
        {"/maps/Forest.kmd", "", "Brown", "/maps/Forest.Brown.prn"},
        {"/maps/Forest.kmd", "Men A/1 (long)", "", "/maps/Forest.Men_A_1__long_.prn"},
        {"/maps/Forest.kmd", "H-21_b", "Blue", "/maps/Forest.H-21_b.Blue.prn"},
        {"Untitled", "", "", "Untitled.prn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintDlg::JobName(c.file, c.course, c.spot), QString(c.name));
    }
    // The colour goes before the extension, or at the end of a name without one; an empty colour
    // leaves the name unchanged.
    EXPECT_EQ(PrinterSys::PlateFileName("/out/Forest.pdf", "Brown"), QString("/out/Forest.Brown.pdf"));
    EXPECT_EQ(PrinterSys::PlateFileName("/out/Forest", "Brown"), QString("/out/Forest.Brown"));
    EXPECT_EQ(PrinterSys::PlateFileName("/out/Forest.pdf", ""), QString("/out/Forest.pdf"));
}

TEST_F(PageLayout, PaperFormatsInTableOrder) {
    PrinterSys::InitPaperFormat();
    ASSERT_EQ(PrinterSys::PaperFormats.size(), 30u);
    // The order matters as well as the set, since entries are compared by position.
    const int32_t ids[] = {2014, 2015, 2016, 2017, 2018, 2019, 2012, 2013, 8,    67,   9,    55,   11,   61,   1,
                           1001, 3,    1003, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011};
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(PrinterSys::PaperFormats[i].Id, ids[i]) << i;
    TPaperFormat letter;
    PrinterSys::GetPaperFormat(1001, letter);
    EXPECT_EQ(letter.Name, "US Letter " + s_Landscape);
    // The landscape entry has the longer side as its width.
    EXPECT_DOUBLE_EQ(letter.Width, 279.4);
    EXPECT_DOUBLE_EQ(letter.Height, 215.9);
    TPaperFormat mine{77, QStringLiteral("mine"), 1, 2};
    // The table has no id 4, so the caller's format must come back as it was.
    PrinterSys::GetPaperFormat(4, mine);
    EXPECT_EQ(mine.Id, 77);
    EXPECT_EQ(mine.Name, QString("mine"));
}
