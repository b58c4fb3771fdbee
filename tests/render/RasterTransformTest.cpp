// Tests of the raster resampler: channel tables, the four row formats, the
// affine placement about the raster's centre, and its failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "RenderFixture.h"
#include "document/Kmd.h"
#include "geometry/CalcColors.h"
#include "render/GraphSys.h"
#include "render/RasterTransform.h"
#include "support/TestSupport.h"

using namespace RenderTest;

namespace {

// A raster of the given format; rows as bytes, or a palette index per pixel.
std::shared_ptr<TRaster> MakeRaster(int32_t w, int32_t h, int32_t bits, const std::vector<uint8_t>& bytes) {
    auto r = std::make_shared<TRaster>();
    r->Width = w;
    r->Height = h;
    r->BitCount = bits;
    const size_t stride = (size_t(w) * size_t(bits) + 7) / 8;
    r->Bits = std::make_unique<uint8_t[]>(stride * size_t(h));
    std::memcpy(r->Bits.get(), bytes.data(), std::min(bytes.size(), stride * size_t(h)));
    for (int i = 0; i < 256; ++i)
        r->Red[i] = r->Green[i] = r->Blue[i] = uint8_t(i);
    return r;
}

// A raster view prefilled with a marker byte; the raster is placed with
// its centre on pixel (cx, cy) at one source pixel a view pixel.
struct TPlaced {
    TRasterView View;
    explicit TPlaced(int32_t w = 40, int32_t h = 40) : View(w, h) {
        GetRasterBuf(0, 7);
        CurRasterIndex = 0;
    }
    ~TPlaced() { Redraw::CurBackgroundMapPs.clear(); }
    static QString At(double cx, double cy, const QString& extra = QString()) {
        return QString("map.png\tx%1\ty%2\tu0.1\tv0.1").arg(cx * 0.1).arg(-cy * 0.1) + extra;
    }
    bool Draw(const TRenderDocument& d, const TRaster& r, const QString& ps, double factor = 1.0) {
        Redraw::CurBackgroundMapPs = ps;
        return Redraw::TransformRaster(d, r, View.W, View.H, factor);
    }
};

}

TEST(RasterTransform, ChannelTablesDimTintAndMask) {
    TMemoryRenderDocument d;
    d.SpotColors = {"Brown\tc0\tm50\ty100\tk0"};
    const auto grey = MakeRaster(1, 1, 8, {0});
    struct Case {
        const char* what;
        QString ps;
        double factor;
        int32_t mode;
        int index;
        uint8_t red, green, blue;
    };
    const Case cases[] = {
        {"dim 0.5 makes black mid grey", "m.png", 0.5, comNormal, 0, 128, 128, 128},
        {"dim leaves white", "m.png", 0.5, comNormal, 255, 255, 255, 255},
        {"sketch marker kept undimmed", "m.png\tf1", 0.5, comNormal, 253, 253, 253, 253},
        {"sketch value dimmed to 253 becomes 252", "m.png\tf1", 0.5, comNormal, 251, 252, 252, 252},
        {"block-out masks grey", "m.png\tq1", 1.0, comNormal, 200, 0, 0, 0},
        {"block-out keeps white", "m.png\tq1", 1.0, comNormal, 255, 255, 255, 255},
        {"separations keep grey under block-out", "m.png\tq1", 1.0, comSeparation, 200, 200, 200, 200},
        {"spot tint makes black the spot colour", "m.png\tpBrown", 1.0, comNormal, 0, 255, 128, 0},
        {"spot tint leaves white", "m.png\tpBrown", 1.0, comNormal, 255, 255, 255, 255},
        {"no tint in separations", "m.png\tpBrown", 1.0, comSeparationExport, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorOutputMode = c.mode;
        Redraw::TChannelTables t;
        Redraw::BuildChannelTables(d, *grey, c.ps, c.factor, t);
        EXPECT_EQ(t.Red[c.index], c.red);
        EXPECT_EQ(t.Green[c.index], c.green);
        EXPECT_EQ(t.Blue[c.index], c.blue);
    }
    ColorOutputMode = comNormal;
}

TEST(RasterTransform, RowFormatsReadTheirBitsAndNibbles) {
    TMemoryRenderDocument d;
    struct Case {
        const char* what;
        std::shared_ptr<TRaster> raster;
        std::vector<uint8_t> expected;   // grey of the four pixels
    };
    auto one = MakeRaster(4, 1, 1, {0xB0});   // 1011: most significant bit first
    one->Red[1] = one->Green[1] = one->Blue[1] = 40;
    one->Red[0] = one->Green[0] = one->Blue[0] = 220;
    auto four = MakeRaster(4, 1, 4, {0x12, 0x3F});   // high nibble first
    auto eight = MakeRaster(4, 1, 8, {9, 8, 7, 6});
    auto rgb = MakeRaster(4, 1, 24, {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40});
    const Case cases[] = {
        {"1 bit", one, {40, 220, 40, 40}},
        {"4 bits", four, {1, 2, 3, 15}},
        {"8 bits", eight, {9, 8, 7, 6}},
        {"24 bits", rgb, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPlaced p;
        // Centre between pixels 11 and 12, row 10: the raster covers pixels 10..13.
        ASSERT_TRUE(p.Draw(d, *c.raster, TPlaced::At(12, 10.5)));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(p.View.Pixel(10 + x, 10), qRgb(c.expected[x], c.expected[x], c.expected[x])) << x;
        // Outside the source the marker stays.
        EXPECT_EQ(p.View.Pixel(9, 10), qRgb(7, 7, 7));
        EXPECT_EQ(p.View.Pixel(14, 10), qRgb(7, 7, 7));
        EXPECT_EQ(p.View.Pixel(10, 9), qRgb(7, 7, 7));
    }
}

TEST(RasterTransform, BlueGreenRedOfATrueColourRaster) {
    TMemoryRenderDocument d;
    const auto r = MakeRaster(1, 1, 24, {30, 60, 90});   // blue, green, red
    TPlaced p;
    ASSERT_TRUE(p.Draw(d, *r, TPlaced::At(5.5, 5.5)));
    EXPECT_EQ(p.View.Pixel(5, 5), qRgb(90, 60, 30));
}

// While an export draws in the map's inks, a picture's pixels take the inks
// their RGB converts to, palette or full colour; a sketch image keeps its
// marker of bytes nothing was drawn into, and its inks keep off it.
TEST(RasterTransform, PicturesInRasterInksTakeTheInksOfTheirRgb) {
    TMemoryRenderDocument d;
    auto palette = MakeRaster(2, 1, 8, {0, 1});
    palette->Red[0] = 200;
    palette->Green[0] = 120;
    palette->Blue[0] = 40;
    auto rgb = MakeRaster(2, 1, 24, {40, 120, 200, 1, 1, 1});   // blue, green, red
    auto sketch = MakeRaster(2, 1, 24, {40, 120, 200, 253, 253, 253});
    const struct { const char* what; std::shared_ptr<TRaster> raster; const char* extra; } cases[] = {
        {"palette", palette, ""}, {"full colour", rgb, ""}, {"sketch image", sketch, "\tf1"},
    };
    for (const GraphSys::TRasterInks inks : {GraphSys::TRasterInks{0, 1, 2}, GraphSys::TRasterInks{3, 3, 3}})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(int(inks.Red));
            const bool isSketch = *c.extra != 0;
            auto expected = [&](int32_t colour) {
                const uint32_t cmyk = uint32_t(Calc::RgbToCmyk(colour, false));
                auto grey = [&](int ink) {
                    const int g = 255 - int((cmyk >> (8 * ink)) & 0xFF);
                    return isSketch && g == 253 ? 252 : g;
                };
                return qRgb(grey(inks.Red), grey(inks.Green), grey(inks.Blue));
            };
            const GraphSys::TRasterInksScope scope(inks);
            TPlaced p;
            ASSERT_TRUE(p.Draw(d, *c.raster, TPlaced::At(11, 10.5) + QLatin1String(c.extra)));
            EXPECT_EQ(p.View.Pixel(10, 10), expected(200 | 120 << 8 | 40 << 16));
            EXPECT_EQ(p.View.Pixel(11, 10), isSketch ? qRgb(253, 253, 253) : expected(1 | 1 << 8 | 1 << 16));
        }
    EXPECT_FALSE(GraphSys::RasterInks());
}

TEST(RasterTransform, TurnsAboutTheRasterCentre) {
    TMemoryRenderDocument d;
    // 21 × 21 white with a black 3 × 3 block centred 9 columns right of the centre.
    std::vector<uint8_t> bytes(21 * 21, 255);
    for (int y = 9; y <= 11; ++y)
        for (int x = 18; x <= 20; ++x)
            bytes[size_t(y * 21 + x)] = 0;
    const auto r = MakeRaster(21, 21, 8, bytes);
    TPlaced p(60, 60);
    ASSERT_TRUE(p.Draw(d, *r, TPlaced::At(30, 30, "\ta30\tb30")));
    // The centre stays; the block lies 9 pixels away at 30 degrees (map y up).
    EXPECT_EQ(p.View.Pixel(30, 30), qRgb(255, 255, 255));
    const double ex = 30 + 9 * std::cos(M_PI / 6), ey = 30 - 9 * std::sin(M_PI / 6);
    double sx = 0, sy = 0;
    int32_t black = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (p.View.Pixel(x, y) == qRgb(0, 0, 0)) {
                ++black;
                sx += x + 0.5;
                sy += y + 0.5;
            }
    ASSERT_GE(black, 7);
    EXPECT_LE(black, 11);
    EXPECT_NEAR(sx / black, ex, 0.6);
    EXPECT_NEAR(sy / black, ey, 0.6);
    // The corners of the view lie outside the turned raster and keep their bytes.
    EXPECT_EQ(p.View.Pixel(0, 0), qRgb(7, 7, 7));
    EXPECT_EQ(p.View.Pixel(59, 59), qRgb(7, 7, 7));
}

TEST(RasterTransform, DegeneratePlacementDrawsNothingAndReports) {
    ZelkTest::ResetBoxes();
    TMemoryRenderDocument d;
    const auto r = MakeRaster(2, 2, 8, {0, 0, 0, 0});
    struct Case {
        const char* what;
        QString ps;
    };
    const Case cases[] = {
        {"u 0", "m.png\tx1\ty-1\tu0\tv0.1"},
        {"v 0", "m.png\tx1\ty-1\tu0.1\tv0"},
        {"columns along the rows", "m.png\tx1\ty-1\ta0\tb-90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPlaced p;
        EXPECT_FALSE(p.Draw(d, *r, c.ps));
        EXPECT_EQ(p.View.Pixel(10, 10), qRgb(7, 7, 7));
    }
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 3u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("Redraw.TransformRaster w=40 h=40"));
}

TEST(RasterTransform, PlacementExtentCoversTheTurnedRaster) {
    Redraw::TRasterPlacement p;
    ASSERT_TRUE(Redraw::RasterPlacementFromString("m.png\tx0\ty0\tu1\tv1\ta90\tb90", nullptr, p));
    const LRect r = Redraw::RasterPlacementExtent(p, 40, 20);
    // Turned a quarter: 20 mm wide, 40 mm high about the centre.
    EXPECT_NEAR(r.x1, -10 * 25600, 2);
    EXPECT_NEAR(r.x2, 10 * 25600, 2);
    EXPECT_NEAR(r.y1, -20 * 25600, 2);
    EXPECT_NEAR(r.y2, 20 * 25600, 2);
}

#include "RasterOracle.h"

TEST(RasterTransform, MatchesAnOutsideNearestNeighbourResampler) {
    // The grey raster the oracle was made from (the same small generator).
    const int32_t w = 16, h = 12;
    std::vector<uint8_t> bytes;
    uint32_t seed = 12345;
    for (int32_t i = 0; i < w * h; ++i) {
        seed = (seed * 1103515245u + 12345u) & 0x7fffffffu;
        bytes.push_back(uint8_t(1 + (seed >> 16) % 250));
    }
    const auto r = MakeRaster(w, h, 8, bytes);
    std::vector<uint8_t> expected;
    for (size_t k = 0; k + 1 < std::size(RasterOracle::NearRuns); k += 2)
        expected.insert(expected.end(), RasterOracle::NearRuns[k + 1], uint8_t(RasterOracle::NearRuns[k]));
    ASSERT_EQ(expected.size(), 100u * 70u);

    TMemoryRenderDocument d;
    TPlaced p(100, 70);
    const double x0 = 5.0, y0 = -3.5, u = 0.37, v = 0.29, a = M_PI / 6;
    ASSERT_TRUE(p.Draw(d, *r, "m.png\tx5\ty-3.5\tu0.37\tv0.29\ta30\tb30"));
    int32_t compared = 0;
    for (int32_t y = 0; y < 70; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            // The pixel centre in source columns and rows; centres on a source edge may go either way.
            const double dx = (x + 0.5) * 0.1 - x0, dy = -(y + 0.5) * 0.1 - y0;
            const double k = w / 2.0 + (dx * std::cos(a) + dy * std::sin(a)) / u;
            const double rr = h / 2.0 - (-dx * std::sin(a) + dy * std::cos(a)) / v;
            const double fk = k - std::floor(k), fr = rr - std::floor(rr);
            if (fk < 1e-3 || fk > 1 - 1e-3 || fr < 1e-3 || fr > 1 - 1e-3)
                continue;
            const uint8_t want = expected[size_t(y * 100 + x)];
            ASSERT_EQ(p.View.Pixel(x, y), qRgb(want, want, want)) << x << ", " << y;
            ++compared;
        }
    EXPECT_GT(compared, 6900);
}
