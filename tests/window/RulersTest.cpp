// The rules of the rulers, the draft slider, the print window and the ruler
// guide presets as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <QScopeGuard>

#include "coords/Scale.h"
#include "document/View.h"
#include "document/ViewBookmarks.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "print/PrinterSys.h"
#include "window/DraftSlider.h"
#include "window/RulerGuidesDlg.h"
#include "window/Rulers.h"
#include "window/ScrnWin.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;

// Positions are in hundredths of a millimetre, so 1000 is 10 mm. A row of the zoom table includes
// its lower bound: at zoom 1 the 10 mm tick is numbered, at 0.999 it is only medium and the
// numbers stand 50 mm apart.
TEST(RulerTicks, ChosenByZoomRow) {
    const Rulers::TRulerScaling s96{1};
    struct Case {
        const char* what;
        double zoom;
        int32_t e;
        // The three kinds are tested separately and can overlap: at zoom 1 the 10 mm position is
        // numbered and small but not medium.
        bool label, medium, small;
    };
    const Case cases[] = {
        {"zoom 1: 10 mm numbered", 1, 1000, true, false, true},
        {"zoom 1: 5 mm nothing numbered", 1, 500, false, false, false},
        {"zoom 1: 2 mm small", 1, 200, false, false, true},
        {"zoom 1: 1 mm nothing", 1, 100, false, false, false},
        {"zoom 0.999: 50 mm numbered", 0.999, 5000, true, true, true},
        {"zoom 0.999: 10 mm medium", 0.999, 1000, false, true, true},
        {"zoom 0.999: 5 mm small", 0.999, 500, false, false, true},
        {"zoom 0.999: 2 mm nothing", 0.999, 200, false, false, false},
        {"below 0.0625: 800 mm numbered", 0.06, 80000, true, false, true},
        {"below 0.0625: 400 mm small only", 0.06, 40000, false, false, true},
        {"0.0625 begins its row", 0.0625, 40000, true, false, true},
        {"zoom 8: 2 mm numbered", 8, 200, true, false, true},
        {"zoom 16: 1 mm numbered", 16, 100, true, true, true},
        {"zoom 16: 0.5 mm medium", 16, 50, false, true, true},
        {"zoom 16: 0.1 mm small", 16, 10, false, false, true},
        {"zoom 16: 0.05 mm nothing", 16, 5, false, false, false},
        {"negative positions", 2, -500, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rulers::IsLabelTick(c.zoom, c.e, s96), c.label);
        EXPECT_EQ(Rulers::IsMediumTick(c.zoom, c.e, s96), c.medium);
        EXPECT_EQ(Rulers::IsSmallTick(c.zoom, c.e, s96), c.small);
    }
}

// Half a millimetre is 50 steps. Scaled by 1.5 that is 75, a whole position, but by 1.25 it is
// 62.5, which no integer position can meet, so no such tick may appear.
TEST(RulerTicks, HalfMillimetreTicksOnlyOnScalingsThatDivideThem) {
    struct Case {
        double factor;
        bool anyHalfMm;
    };
    for (const Case c : {Case{1.25, false}, Case{1.5, true}, Case{1.0, true}}) {
        for (double zoom : {4.0, 6.0, 7.99}) {
            SCOPED_TRACE(testing::Message() << "scaling " << c.factor << " zoom " << zoom);
            const Rulers::TRulerScaling s{c.factor};
            bool any = false;
            for (int32_t e = -1000; e <= 1000; ++e) {
                // Rounds halves to even in the default rounding mode, so step 50 at scaling 1.25
                // lands on 62.
                const int32_t p = int32_t(std::nearbyint(e * c.factor));
                // The 0.5 mm ticks are the small ones that are neither 1 mm nor 5 mm ticks.
                if (Rulers::IsSmallTick(zoom, p, s) && !Rulers::IsMediumTick(zoom, p, s))
                    any = true;
            }
            EXPECT_EQ(any, c.anyHalfMm);
        }
    }
}

// Zoomed out only the multiples of the intervals are tested; the ticks must
// be those a test of every position finds, and some are numbered at every zoom.
TEST(RulerTicks, SameAsTestingEveryPosition) {
    // ScaleWork sets the conversion globals; they are put back at the end.
    const auto saved = std::make_tuple(ZoomX, ZoomY, OffsetX, OffsetY, VisibleMapRect, BezierTolerance, MarkSizePx,
                                       MarkSizeZelk, SelectToleranceZelk, MarkLineWidth, DevicePixelRatio);
    // A guard rather than plain code at the end, because the ASSERT_EQ in the loop can return
    // early and the globals would then stay changed for later tests.
    auto restore = qScopeGuard([&] {
        std::tie(ZoomX, ZoomY, OffsetX, OffsetY, VisibleMapRect, BezierTolerance, MarkSizePx, MarkSizeZelk,
                 SelectToleranceZelk, MarkLineWidth, DevicePixelRatio) = saved;
    });
    for (double zoom : {0.01, 0.05, 0.2, 0.3, 0.999, 1.0, 4.0, 8.0, 16.0, 32.0}) {
        for (double factor : {1.0, 1.25, 1.5}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scaling " << factor);
            // The view offset is deliberately no multiple of 256 on either axis, so it does not
            // coincide with a ruler position.
            TView view(zoom, TPoint{123456, -654321});
            ScaleWork(view, TWorkArea{1920, 1080, 3, 3, nullptr});
            const Rulers::TRulerScaling s{factor};
            const TPoint origin{1234 * 256, -777 * 256};
            for (bool horizontal : {true, false}) {
                const std::vector<Rulers::TTick> ticks = Rulers::RulerTicks(horizontal, zoom, origin, s);
                std::vector<std::pair<int32_t, uint8_t>> every;
                // For the vertical ruler y1 and y2 may come in either order, hence min and max; x1
                // is taken to be the smaller x.
                const int32_t lo = horizontal ? VisibleMapRect.x1 : std::min(VisibleMapRect.y1, VisibleMapRect.y2);
                const int32_t hi = horizontal ? VisibleMapRect.x2 : std::max(VisibleMapRect.y1, VisibleMapRect.y2);
                // Walks every hundredth of a millimetre the ruler can cover. One step is 256 map
                // units, and RulerRange times 256 has to fit into 32 bits.
                for (int32_t c = -Rulers::RulerRange; c <= Rulers::RulerRange; ++c) {
                    const int32_t v = c * 256;
                    // The range is half open: a tick exactly on the low edge counts, one on the
                    // high edge does not.
                    if (v < lo || v >= hi)
                        continue;
                    // Ticks count from the ruler origin, not from the map's zero. With the
                    // horizontal origin at 1234 * 256, step 1234 gives 0. The origin is a whole
                    // multiple of 256, so the division loses nothing.
                    const int32_t e = c - (horizontal ? origin.x : origin.y) / 256;
                    const int32_t p = int32_t(std::nearbyint(e * factor));
                    // The bits have to match those in TTick::Kinds: 1 numbered, 2 medium, 4 small.
                    // A numbered tick that is also small but not medium gives 5.
                    const uint8_t kinds = (Rulers::IsLabelTick(zoom, p, s) ? 1 : 0) |
                                          (Rulers::IsMediumTick(zoom, p, s) ? 2 : 0) |
                                          (Rulers::IsSmallTick(zoom, p, s) ? 4 : 0);
                    if (kinds)
                        every.emplace_back(e, kinds);
                }
                // Zoomed in as far as the window goes, numbered ticks still stand in it.
                EXPECT_TRUE(std::any_of(ticks.begin(), ticks.end(),
                                        [](const Rulers::TTick& t) { return t.Kinds & Rulers::tkLabel; }));
                // Must stop the test on a mismatch, since the loop below indexes ticks by the
                // length of the other list. The comparison by position also requires both lists in
                // ascending order.
                ASSERT_EQ(ticks.size(), every.size());
                for (size_t i = 0; i < every.size(); ++i) {
                    EXPECT_EQ(ticks[i].E, every[i].first);
                    EXPECT_EQ(ticks[i].Kinds, every[i].second);
                }
            }
        }
    }
}

// The number is the position divided by 100 and cut towards zero: 12399 gives 123, not 124, and
// -50 gives 0 without a minus sign.
TEST(RulerNumbers, WholeMillimetresFromTheOrigin) {
    EXPECT_EQ(Rulers::TickNumber(-1000), QStringLiteral("-10"));
    EXPECT_EQ(Rulers::TickNumber(0), QStringLiteral("0"));
    EXPECT_EQ(Rulers::TickNumber(-50), QStringLiteral("0"));
    EXPECT_EQ(Rulers::TickNumber(12399), QStringLiteral("123"));
}

// The characters are placed from the tick upwards, so the first entry is the last digit. For a
// tick at 100 the final 0 sits at y 88 and the minus, three steps of 10 higher, at 58.
TEST(RulerNumbers, VerticalNumberIsAColumnEndingAboveTheTick) {
    const std::vector<Rulers::TPlacedChar> placed = Rulers::VerticalNumberColumn(QStringLiteral("-120"), 100, 14, {1});
    ASSERT_EQ(placed.size(), 4u);
    // From the top: minus, 1, 2, 0; each 10 pixels (height - 4) above the next.
    const QString topDown = QString(placed[3].Char) + placed[2].Char + placed[1].Char + placed[0].Char;
    EXPECT_EQ(topDown, QStringLiteral("-120"));
    EXPECT_EQ(placed[0].At, QPoint(3, 88));
    EXPECT_EQ(placed[1].At, QPoint(3, 78));
    EXPECT_EQ(placed[3].At, QPoint(3, 58));
    // With the same text height, scaling 1.5 moves the x margin from 3 to 5 and ends the number
    // one pixel higher, at 87.
    const std::vector<Rulers::TPlacedChar> scaled = Rulers::VerticalNumberColumn(QStringLiteral("5"), 100, 14, {1.5});
    EXPECT_EQ(scaled[0].At, QPoint(5, 87));
}

class DraftSliderRules : public testing::Test {
protected:
    // The slider keeps its state in namespace variables, so each test has to hand them back at
    // factor 1, with no drag and both values at 50.
    void TearDown() override {
        DraftSlider::PixelFactor = 1;
        DraftSlider::Drag = {};
        DraftSlider::MapPercent = DraftSlider::BackgroundMapPercent = 50;
    }
};

// At factor 1 the scale runs from pixel 8 to 88, so 100 percent share 80 pixels and the way back
// is not exact: 33 % is 34.4, drawn at 34, which reads as 32. At factor 1.5 there are 120 pixels,
// and 33 % goes to 52 and returns as 33.
TEST_F(DraftSliderRules, PixelsAndPercentWithRealDivision) {
    struct Case {
        double factor;
        int32_t percent, pixel, back;   // back: the percent of that pixel
    };
    // 34 pixels are 32.5 %, rounded half to even.
    const Case cases[] = {{1, 50, 48, 50},   {1, 33, 34, 32},   {1, 0, 8, 0},     {1, 100, 88, 100},
                          {1.5, 50, 72, 50}, {1.5, 33, 52, 33}, {1.5, 0, 12, 0}, {1.5, 100, 132, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " " << c.percent);
        // Both conversions read this factor, so it is set before either is called.
        DraftSlider::PixelFactor = c.factor;
        EXPECT_EQ(DraftSlider::PercentToPixel(c.percent), c.pixel);
        EXPECT_EQ(DraftSlider::PixelToPercent(c.pixel), c.back);
    }
}

TEST_F(DraftSliderRules, AClickBesideTheThumbMovesOnePixel) {
    for (double factor : {1.0, 1.5}) {
        SCOPED_TRACE(factor);
        DraftSlider::PixelFactor = factor;
        DraftSlider::MapPercent = 50;
        DraftSlider::Drag = {};
        const int h = DraftSlider::Px(24);
        DraftSlider::DraftSliderDown(DraftSlider::PercentToPixel(50) + 10, 2, h);
        EXPECT_EQ(DraftSlider::MapPercent, 51);
        EXPECT_TRUE(DraftSlider::Drag.Dragging);
        EXPECT_FALSE(DraftSlider::Drag.Grabbed);
        // The press started a drag without grabbing the thumb, so moving the pointer far along the
        // scale must leave the value alone.
        DraftSlider::DraftSliderMove(DraftSlider::Px(80), 2, h);
        EXPECT_EQ(DraftSlider::MapPercent, 51);
    }
}

// The press decides which thumb is held, and the pointer may then cross into the other row. At
// height 24 a press at y 10 still takes the upper thumb and one at 13 the lower; 11 and 12 lie
// between the rows, where neither a press nor a move has an effect.
TEST_F(DraftSliderRules, RowsAndGrabbedThumbs) {
    const int h = 24;
    struct Case {
        const char* what;
        int downY, moveY;
        int32_t map, background;
    };
    // Both thumbs start at 50 (x 48); the pointer goes to x 68 (75 %).
    const Case cases[] = {
        {"upper thumb in its row", 5, 5, 75, 50},
        {"upper thumb carried into the lower row", 10, 20, 75, 50},
        {"lower thumb in its row", 20, 20, 50, 75},
        {"lower thumb carried into the upper row", 13, 0, 50, 75},
        {"a press between the rows does nothing", 11, 5, 50, 50},
        {"moving between the rows changes nothing", 5, 12, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DraftSlider::MapPercent = DraftSlider::BackgroundMapPercent = 50;
        DraftSlider::Drag = {};
        // Pressing at 48, exactly where both thumbs stand at 50 %, grabs the thumb without
        // shifting it; x 68 is then (68 - 8) / 0.8 = 75 %.
        DraftSlider::DraftSliderDown(48, c.downY, h);
        DraftSlider::DraftSliderMove(68, c.moveY, h);
        EXPECT_EQ(DraftSlider::MapPercent, c.map);
        EXPECT_EQ(DraftSlider::BackgroundMapPercent, c.background);
    }
}

// The edge codes are bits: left 1, bottom 2, right 4, top 8. A corner is the sum of its two edges,
// such as 9 for top left, inside is all four, 15, and a miss is 0. The y axis points up, so the
// top edge is at 50 mm. Opposite corners share a cursor.
TEST(ScreenWindowHit, CodesInTableOrder) {
    const LRect r{0, 0, 100 * Mm, 50 * Mm};
    // The tolerance is inclusive and reaches outside the rectangle: a point 1024 units beyond an
    // edge still hits it, one at 1025 misses.
    const int32_t t = 1024;
    struct Case {
        const char* what;
        TPoint p;
        bool resizable;
        int32_t code;
        int16_t cursor;
    };
    const Case cases[] = {
        {"bottom left", {0, 0}, true, 3, 4},
        {"top left", {-1000, 50 * Mm + 1000}, true, 9, 5},
        {"top right", {100 * Mm, 50 * Mm}, true, 12, 4},
        {"bottom right", {100 * Mm + 1024, -1024}, true, 6, 5},
        {"left edge", {0, 25 * Mm}, true, 1, 2},
        {"top edge", {50 * Mm, 50 * Mm}, true, 8, 3},
        {"right edge", {100 * Mm, 25 * Mm}, true, 4, 2},
        {"bottom edge", {50 * Mm, 0}, true, 2, 3},
        {"inside", {50 * Mm, 25 * Mm}, true, 15, 1},
        {"just beyond the tolerance", {-1025, 25 * Mm}, true, 0, 0},
        {"outside", {200 * Mm, 25 * Mm}, true, 0, 0},
        {"a move-only window: corner moves", {0, 0}, false, 15, 1},
        {"a move-only window: edge moves", {100 * Mm + 1000, 25 * Mm}, false, 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without resizing, every hit becomes a move, code 15 with cursor 1, even in the tolerance
        // band just outside the edge.
        const ScrnWin::THit hit = ScrnWin::HitCode(r, c.p, t, c.resizable);
        EXPECT_EQ(hit.Code, c.code);
        EXPECT_EQ(hit.Cursor, c.cursor);
    }
}

// The map scale is 10000, so at an output scale of 15000 the 200 x 300 mm rectangle prints as
// 133.3 x 200.0 mm. The size stays that of the map for the raster and tile exports, and also when
// the output scale is 0, where there is nothing to divide by.
TEST(ScreenWindowSize, TextOnPaperAtTheOutputScale) {
    const LRect r{0, 0, 200 * Mm, 300 * Mm};
    // The expected texts use the program's own number formatting, so the test does not depend on
    // which separators it writes.
    const QString scale = QStringLiteral(" (1:") + CardinalToThousandsStr(15000) + QStringLiteral(") ");
    const QString printed = FloatToFixedStr(133.3, 1) + QStringLiteral(" x ") + FloatToFixedStr(200.0, 1) + QStringLiteral(" mm");
    const QString mapSize = FloatToFixedStr(200.0, 1) + QStringLiteral(" x ") + FloatToFixedStr(300.0, 1) + QStringLiteral(" mm");
    struct Case {
        const char* what;
        int32_t kind;
        double outputScale;
        ScrnWin::TExportPanelState panel;
        QString text;
    };
    const Case cases[] = {
        {"print window", 0, 15000, {}, s_PrintSize + scale + QStringLiteral(": ") + printed},
        {"move-only print window", 1, 15000, {}, s_PrintSize + scale + QStringLiteral(": ") + printed},
        {"raster export at the map scale", 3, 15000, {5, false, 0}, s_ExportSize + QStringLiteral(": ") + mapSize},
        {"vector export at the output scale", 3, 15000, {2, false, 0}, s_ExportSize + scale + QStringLiteral(": ") + printed},
        {"KMZ tiles count", 3, 15000, {15, true, 12},
         s_ExportSize + QStringLiteral(": ") + mapSize + QStringLiteral("  (12 ") + s_Tiles + QLatin1Char(')')},
        {"no output scale", 0, 0, {}, s_PrintSize + QStringLiteral(" (1:0) : ") + mapSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScrnWin::SizeText(r, c.kind, c.outputScale, 10000, c.panel), c.text);
    }
}

// When the print scale differs from the map scale, four enlarged A4 and A3 sizes come before the
// given formats, which follow unscaled. For 15000 over 10000 the factor is 1.5, so 297 x 210
// becomes 445.5 x 315 and the last entry still has height 297. With equal scales or a print scale
// of 0 only the given formats are listed.
TEST(RulerGuidePresets, PrintScaleEnlargesTheFirstFour) {
    const std::vector<TPaperFormat> formats = {{9, QStringLiteral("A4"), 210, 297}};
    struct Case {
        double print, map;
        size_t count;
        double firstHeight, firstWidth;
    };
    const Case cases[] = {{15000, 10000, 5, 445.5, 315}, {10000, 10000, 1, 297, 210}, {0, 10000, 1, 297, 210}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.print);
        const std::vector<PaperSize> sizes = BuildPaperSizes(c.print, c.map, formats);
        ASSERT_EQ(sizes.size(), c.count);
        EXPECT_DOUBLE_EQ(sizes[0].Height, c.firstHeight);
        EXPECT_DOUBLE_EQ(sizes[0].Width, c.firstWidth);
        EXPECT_DOUBLE_EQ(sizes.back().Height, 297);
    }
    const std::vector<PaperSize> scaled = BuildPaperSizes(15000, 10000, {});
    ASSERT_EQ(scaled.size(), 4u);
    EXPECT_DOUBLE_EQ(scaled[1].Height, 315);   // A4 landscape
    EXPECT_DOUBLE_EQ(scaled[2].Height, 630);   // A3 portrait
    EXPECT_DOUBLE_EQ(scaled[3].Width, 630);    // A3 landscape
}

// Coordinates are written in millimetres: 320000 / 25600 is 12.5 and -1030400 / 25600 is -40.25.
// Changing the view replaces only the x, y and z fields; the name and the description, line break
// included, must come through untouched.
TEST(ViewBookmarkStrings, SixDecimalsWithPoint) {
    const QString s = ViewBookmarks::BookmarkString(QStringLiteral("North gate"), TPoint{320000, -1030400}, 2,
                                                    QStringLiteral("two\r\nlines"));
    EXPECT_EQ(s, QStringLiteral("North gate\tx12.500000\ty-40.250000\tz2.000000\tdtwo\r\nlines"));
    QString moved = s;
    ViewBookmarks::SetBookmarkView(moved, TPoint{0, 25600}, 0.5);
    EXPECT_EQ(moved, QStringLiteral("North gate\tx0.000000\ty1.000000\tz0.500000\tdtwo\r\nlines"));
}

}
