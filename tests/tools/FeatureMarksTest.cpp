// The marks of other features on an offscreen work window: each pair of mark
// and unmark leaves the edit surface as it was, an unmatched unmark draws
// nothing, the flagged marks come back after a repaint, and the print pages
// of an injected layout lie centred on the window.
#include <gtest/gtest.h>

#include <functional>

#include "app/MainFm.h"
#include "document/ScreenWinState.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/DrNumeric.h"
#include "tools/FeatureMarks.h"
#include "tools/LayoutImageTools.h"
#include "tools/ScreenWinMarks.h"

namespace {

using ZelkTest::Mm;

class FeatureMarks : public ZelkTest::TWorkWindowFixture {
protected:
    void TearDown() override
    {
        EditSys::GpsPositionHook = nullptr;
        CalculatePageLayoutHook = nullptr;
        ScreenWinRect = LRect{};
        DrNumeric::NumericPos = TPoint{};
        EditSys::NumericMarked = EditSys::GpsMarked = EditSys::PrintPagesMarked = EditSys::ScreenWinMarked = false;
        TWorkWindowFixture::TearDown();
    }
    QImage Surface()
    {
        Work::ReleaseEditDC();
        return Child->WorkWin->Image.copy();
    }
    // A map point in the middle of the window.
    TPoint Middle()
    {
        const TPoint m = Map(QPoint(Child->WorkWin->width() / 2, Child->WorkWin->height() / 2));
        return {m.x & CoordinateMask, m.y & CoordinateMask};
    }
};

TEST_F(FeatureMarks, MarkThenUnmarkLeavesTheSurfaceUnchanged)
{
    const TPoint m = Middle();
    DrNumeric::NumericPos = m;
    EditSys::GpsPositionHook = [m](TPoint& p) {
        p = m;
        return true;
    };
    const LRect image{m.x - 10 * Mm, m.y - 5 * Mm, m.x + 12 * Mm, m.y + 7 * Mm};
    ScreenWinRect = LRect{m.x - 20 * Mm, m.y - 15 * Mm, m.x + 20 * Mm, m.y + 15 * Mm};
    CalculatePageLayoutHook = [](TPrintPageLayout& l) {
        l = TPrintPageLayout{1500, 1000, 100, 50, 2, 3};
        return true;
    };
    struct Case {
        const char* what;
        std::function<void()> mark, unmark;
    };
    const Case cases[] = {
        {"numeric input", EditSys::MarkNumeric, EditSys::UnmarkNumeric},
        {"GPS position", EditSys::MarkGps, EditSys::UnmarkGps},
        {"layout image", [&] { LayoutImageTools::MarkLayoutImages(image); },
         [&] { LayoutImageTools::UnmarkLayoutImages(image); }},
        {"print window", EditSys::MarkScreenWin, EditSys::MarkScreenWin},
        {"print pages", EditSys::MarkPrintPages, EditSys::MarkPrintPages},
    };
    const QImage clean = Surface();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.mark();
        const QImage marked = Surface();
        EXPECT_NE(marked, clean);
        c.unmark();
        EXPECT_EQ(Surface(), clean);
    }
    // Without a flag the unmarks draw nothing.
    EditSys::UnmarkNumeric();
    EditSys::UnmarkGps();
    EXPECT_EQ(Surface(), clean);
    // Without a position there is no GPS mark.
    EditSys::GpsPositionHook = nullptr;
    EditSys::MarkGps();
    EXPECT_TRUE(EditSys::GpsMarked);
    EXPECT_EQ(Surface(), clean);
}

TEST_F(FeatureMarks, FlaggedMarksComeBackAfterARepaintAndHideTakesThemOff)
{
    const TPoint m = Middle();
    DrNumeric::NumericPos = m;
    ScreenWinRect = LRect{m.x - 20 * Mm, m.y - 15 * Mm, m.x + 20 * Mm, m.y + 15 * Mm};
    const QImage clean = Surface();
    EditSys::MarkNumeric();
    EditSys::MarkScreenWin();
    EditSys::ScreenWinMarked = true;
    const QImage marked = Surface();
    Child->WorkWin->Invalidate(Child->WorkWin->rect());
    Settle();
    EXPECT_EQ(Surface(), marked);
    EditSys::HideMark();
    EXPECT_EQ(Surface(), clean);
    EXPECT_TRUE(EditSys::NumericMarked);
    EditSys::Mark();
    EXPECT_EQ(Surface(), marked);
    EditSys::UnmarkNumeric();
    EditSys::MarkScreenWin();
    EditSys::ScreenWinMarked = false;
    EXPECT_EQ(Surface(), clean);
}

TEST_F(FeatureMarks, TwoByThreePagesLieCentredOnTheWindow)
{
    const TPoint m = Middle();
    ScreenWinRect = LRect{m.x - 20 * Mm, m.y - 30 * Mm, m.x + 20 * Mm, m.y + 30 * Mm};
    // Pages of 25 x 20 mm overlapping by 3 and 2 mm, two across and three down.
    const TPrintPageLayout layout{2500, 2000, 300, 200, 2, 3};
    CalculatePageLayoutHook = [layout](TPrintPageLayout& l) {
        l = layout;
        return true;
    };
    const std::vector<LRect> pages = EditSys::PrintPageRects(ScreenWinRect, layout);
    ASSERT_EQ(pages.size(), 6u);
    const int32_t pitchX = 22 * Mm, pitchY = 18 * Mm;
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "column " << i << ", row " << j);
            const LRect& p = pages[size_t(j * 2 + i)];
            // Column 0 lies right of the centre and row 0 above it.
            EXPECT_EQ((p.x1 + p.x2) / 2, m.x - (2 * i - 1) * pitchX / 2);
            EXPECT_EQ((p.y1 + p.y2) / 2, m.y - (j - 1) * pitchY);
            EXPECT_EQ(p.x2 - p.x1, 25 * Mm);
            EXPECT_EQ(p.y2 - p.y1, 20 * Mm);
        }
    // Each page's outline is drawn: a pixel of its left edge, inside by the pen,
    // changes (where rows overlap, their top and bottom edges cancel out).
    const QImage clean = Surface();
    EditSys::MarkPrintPages();
    const QImage marked = Surface();
    const int32_t p = (MainFm() ? MainFm()->DpiAwarePx5 : 5) / 2 + 1;
    for (const LRect& page : pages) {
        const QPoint left = Pixel(page.x1, (page.y1 + page.y2) / 2) + QPoint(p, 0);
        EXPECT_NE(marked.pixel(left), clean.pixel(left)) << left.x() << "," << left.y();
    }
    EditSys::MarkPrintPages();
    EXPECT_EQ(Surface(), clean);
}

}
