// Hand-drawn shapes in sketch strokes: each colour and shape of the table at
// the sizes the zoom gives, the waiting diagonal of a cross, and the strokes
// that are no shape.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "coords/Scale.h"
#include "sketch/SketchLayerSys.h"
#include "sketch/SketchRecognition.h"

namespace {

using namespace SketchRecognition;

constexpr int32_t InkBrown = 0x003399, InkBlack = 0x000000, InkBlue = 0xFF8000, InkGreen = 0x00CC00, InkPurple = 0xFF007F,
                  InkRed = 0x0000FF;
constexpr int32_t Ox = 2560000, Oy = 2560000;   // 100 mm, 100 mm

class SketchRecognition : public ::testing::Test {
protected:
    void SetUp() override
    {
        SavedZoomX = ZoomX;
        SavedZoomY = ZoomY;
        SavedHooks = SketchHooks();
        SketchHooks().ScaledPixelsByMonitor = nullptr;
        SetPixel(8192);
        ForgetFirstCrossStroke();
    }
    void TearDown() override
    {
        ForgetFirstCrossStroke();
        SketchObjs().clear();
        SketchHooks() = SavedHooks;
        ZoomX = SavedZoomX;
        ZoomY = SavedZoomY;
    }
    // The zoom at which one screen pixel is px map units.
    void SetPixel(int32_t px)
    {
        Pixel = px;
        ZoomX = 1.0 / px;
        ZoomY = -1.0 / px;
    }
    // Points given in pixels from the origin.
    TDPoly Px(const std::vector<std::pair<double, double>>& pts) const
    {
        TDPoly p;
        for (auto [x, y] : pts)
            p.push_back({Ox + int32_t(std::lround(x * Pixel)) / 256 * 256, Oy + int32_t(std::lround(y * Pixel)) / 256 * 256});
        return p;
    }
    // A circle of diameter d pixels in n points, closed when asked.
    TDPoly Circle(double d, int n, bool closed = true) const
    {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            pts.push_back({d / 2 + d / 2 * std::cos(a), d / 2 + d / 2 * std::sin(a)});
        }
        if (closed)
            pts.push_back(pts.front());
        return Px(pts);
    }
    // The symbol recognised for a stroke of colour c, or 0; the stroke examined stays in SketchObjs.
    int32_t Detect(int32_t c, const TDPoly& poly, const void* owner = nullptr)
    {
        SketchObjs().assign(1, TSketchObj());
        TSketchObj& o = SketchObjs()[0];
        o.Color = c;
        o.Poly = poly;
        o.nItem = uint32_t(poly.size());
        int32_t symbol = -1;
        return DetectPattern(symbol, TSketchShapeSizes::AtZoom(5), owner ? owner : this) ? symbol : 0;
    }
    TPoint Centre() const { return SketchObjs()[0].ptC; }

    int32_t Pixel = 8192;
    double SavedZoomX = 0, SavedZoomY = 0;
    TSketchHooks SavedHooks;
};

TEST_F(SketchRecognition, SizeWindowsComeFromScaledPixelsAtTheZoom)
{
    TSketchShapeSizes s = TSketchShapeSizes::AtZoom(5);
    EXPECT_EQ(s.S2, 2 * 8192);
    EXPECT_EQ(s.S16, 16 * 8192);
    EXPECT_EQ(s.S20, 20 * 8192);
    EXPECT_EQ(s.S50, 50 * 8192);
    EXPECT_EQ(s.PenWidth, 5 * 8192);
    SketchHooks().ScaledPixelsByMonitor = [](int pixels) { return pixels * 144 / 96; };
    s = TSketchShapeSizes::AtZoom(5);
    EXPECT_EQ(s.S2, 3 * 8192);
    EXPECT_EQ(s.S20, 30 * 8192);
    EXPECT_EQ(s.S50, 75 * 8192);
}

TEST_F(SketchRecognition, EachColourAndShapeGivesItsSymbol)
{
    // A V 20 pixels wide and 30 high with straight arms, opening northwards.
    std::vector<std::pair<double, double>> v;
    for (int i = 0; i <= 6; ++i)
        v.push_back({i * 10.0 / 6, 30 - i * 5.0});
    for (int i = 1; i <= 6; ++i)
        v.push_back({10 + i * 10.0 / 6, i * 5.0});
    // A U 36 wide and 24 high: round bottom, gentle flanks.
    std::vector<std::pair<double, double>> u;
    for (int i = 0; i <= 12; ++i) {
        const double a = std::numbers::pi * (1 + i / 12.0);
        u.push_back({18 + 18 * std::cos(a), 24 + 24 * std::sin(a)});
    }
    // A square of 30 pixels along its sides.
    std::vector<std::pair<double, double>> square;
    for (int i = 0; i < 30; i += 5)
        square.push_back({double(i), 0});
    for (int i = 0; i < 30; i += 5)
        square.push_back({30, double(i)});
    for (int i = 30; i > 0; i -= 5)
        square.push_back({double(i), 30});
    for (int i = 30; i >= 0; i -= 5)
        square.push_back({0, double(i)});
    struct TCase {
        const char* Name;
        int32_t Color;
        TDPoly Poly;
        int32_t Symbol;
    };
    const TCase cases[] = {
        {"brown dot", InkBrown, Circle(8, 8), symBrownDot},
        {"black dot of 12", InkBlack, Circle(12, 10), symBlackDot},
        {"black dot of 18", InkBlack, Circle(18, 12), symBlackLargeDot},
        {"green dot", InkGreen, Circle(18, 12), symGreenDot},
        {"green circle", InkGreen, Circle(40, 24), symGreenCircle},
        {"black circle", InkBlack, Circle(40, 24), symBlackCircle},
        {"purple circle", InkPurple, Circle(40, 24), symBlackCircle},
        {"blue square", InkBlue, Px(square), symBlueSquare},
        {"brown V", InkBrown, Px(v), symBrownV},
        {"black V", InkBlack, Px(v), symBlackV},
        {"blue V", InkBlue, Px(v), symBlueV},
        {"brown U", InkBrown, Px(u), symBrownU},
        // Colours and shapes the table has not.
        {"red dot", InkRed, Circle(8, 8), 0},
        {"blue circle", InkBlue, Circle(40, 24), 0},
        {"green V", InkGreen, Px(v), 0},
        {"black U", InkBlack, Px(u), 0},
        {"circle over 50 pixels", InkGreen, Circle(60, 24), 0},
        {"open arc", InkGreen, Circle(40, 24, false), 0},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Detect(c.Color, c.Poly), c.Symbol) << c.Name;
        ForgetFirstCrossStroke();
    }
}

TEST_F(SketchRecognition, ThePointGoesToTheExtentCentreOrTheValley)
{
    EXPECT_EQ(Detect(InkBrown, Circle(8, 8)), symBrownDot);
    EXPECT_EQ(Centre(), (TPoint{Ox + 4 * 8192, Oy + 4 * 8192}));
    const TDPoly v = Px({{0, 30}, {2, 24}, {4, 18}, {6, 12}, {8, 6}, {10, 0}, {12, 6}, {14, 12}, {16, 18}, {18, 24}, {20, 30}});
    EXPECT_EQ(Detect(InkBrown, v), symBrownV);
    // x of the lowest point, (2 × lowest y + first y + last y) / 4.
    EXPECT_EQ(Centre(), (TPoint{Ox + 10 * 8192, Oy + 15 * 8192}));
}

TEST_F(SketchRecognition, TheSameStrokeAtAnotherZoomFallsInAnotherWindow)
{
    const TDPoly dot = Circle(18, 12);   // 18 pixels now
    EXPECT_EQ(Detect(InkBlack, dot), symBlackLargeDot);
    SetPixel(16384);   // zoomed out: the same stroke spans 9 pixels
    EXPECT_EQ(Detect(InkBlack, dot), symBlackDot);
    SetPixel(2048);    // zoomed in: 72 pixels, no shape
    EXPECT_EQ(Detect(InkBlack, dot), 0);
}

TEST_F(SketchRecognition, TwoDiagonalsThroughOneCentreMakeACross)
{
    const TDPoly back = Px({{0, 30}, {10, 20}, {20, 10}, {30, 0}});       // "\"
    const TDPoly forward = Px({{0, 0}, {10, 10}, {20, 20}, {30, 30}});    // "/"
    EXPECT_EQ(Detect(InkGreen, back), 0);
    EXPECT_TRUE(HasFirstCrossStroke());
    EXPECT_EQ(Detect(InkGreen, forward), symGreenCross);
    EXPECT_FALSE(HasFirstCrossStroke());

    EXPECT_EQ(Detect(InkBlack, back), 0);
    EXPECT_EQ(Detect(InkBlack, forward), symBlackCross);

    // Another stroke in between ends the wait.
    EXPECT_EQ(Detect(InkGreen, back), 0);
    EXPECT_EQ(Detect(InkGreen, Circle(8, 8)), symGreenDot);
    EXPECT_FALSE(HasFirstCrossStroke());
    EXPECT_EQ(Detect(InkGreen, forward), 0);
    ForgetFirstCrossStroke();

    // Two strokes of one slant are no cross; nor two colours.
    EXPECT_EQ(Detect(InkGreen, back), 0);
    EXPECT_EQ(Detect(InkGreen, back), 0);
    ForgetFirstCrossStroke();
    EXPECT_EQ(Detect(InkGreen, back), 0);
    EXPECT_EQ(Detect(InkPurple, forward), 0);
}

TEST_F(SketchRecognition, AWaitingDiagonalPairsOnlyWithinItsDocument)
{
    int documentA = 0, documentB = 0;
    const TDPoly back = Px({{0, 30}, {10, 20}, {20, 10}, {30, 0}});
    const TDPoly forward = Px({{0, 0}, {10, 10}, {20, 20}, {30, 30}});
    EXPECT_EQ(Detect(InkGreen, back, &documentA), 0);
    EXPECT_EQ(Detect(InkGreen, forward, &documentB), 0);
    EXPECT_EQ(Detect(InkGreen, back, &documentA), 0);
    EXPECT_EQ(Detect(InkGreen, forward, &documentA), symGreenCross);
}

TEST_F(SketchRecognition, FewPointsAndFlatStrokesAreNoShape)
{
    // Five points are never closed and never a valley.
    const TDPoly five = Px({{0, 30}, {5, 15}, {10, 0}, {15, 15}, {20, 30}});
    EXPECT_EQ(Detect(InkBrown, five), 0);
    TSketchObj o;
    o.Poly = five;
    o.nItem = 5;
    UpdateExtentAndRatio(o);
    uint32_t pos = 0;
    EXPECT_FALSE(CheckClosedPattern(o, TSketchShapeSizes::AtZoom(5)));
    EXPECT_FALSE(CheckTopOpenPattern(o, pos));
    // All points on one line of y: no ratio, no shape.
    const TDPoly flat = Px({{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}, {25, 0}, {30, 0}});
    for (int32_t c : {InkBrown, InkBlack, InkBlue, InkGreen, InkPurple})
        EXPECT_EQ(Detect(c, flat), 0);
    o.Poly = flat;
    o.nItem = uint32_t(flat.size());
    UpdateExtentAndRatio(o);
    EXPECT_EQ(o.extRatio, 0);
    SetSketchCenterPointByPattern(o, TSketchShapeSizes::AtZoom(5));
    EXPECT_EQ(o.ptC, (TPoint{Ox + 15 * 8192, Oy}));
}

}  // namespace
