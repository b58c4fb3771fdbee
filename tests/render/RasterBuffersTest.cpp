// Tests of the raster buffers, their combining operations and the finishing
// passes of the renderer (halving, colour correction, intensity).
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "settings/Settings.h"

namespace {

TRasterBuffer Filled(uint8_t v, int32_t w = 4, int32_t h = 2) {
    TRasterBuffer b(w, h);
    b.Fill(v);
    return b;
}

// A 12 × 2 screen, so tests do not depend on the machine's monitor.
struct TSmallScreen {
    TSmallScreen(int32_t cw = 12, int32_t mw = 12) {
        ScreenAreaHook = [cw, mw] { return TScreenArea{QSize(cw, 2), QSize(mw, 2)}; };
        AntiAlias = false;
        // Start from no rasters whatever the tests before left.
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
    }
    ~TSmallScreen() {
        ScreenAreaHook = nullptr;
        AntiAlias = true;
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
    }
};

}

TEST(RasterCompositing, InkAdditionSaturatesAndWhitensTheSource) {
    struct Case { uint8_t src, dst, want; };
    const Case cases[] = {{255, 17, 17}, {200, 200, 145}, {0, 100, 0}, {100, 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.src));
        TRasterBuffer s = Filled(c.src), d = Filled(c.dst);
        CopyTransparent(4, 2, s, d);
        EXPECT_EQ(d.At(3, 1, 2), c.want);
        EXPECT_EQ(s.At(3, 1, 2), 255);
    }
}

TEST(RasterCompositing, OpacityBlendKeepsTheUntouchedMarker) {
    struct Case { uint8_t src, dst; int32_t opacity; uint8_t want; };
    const Case cases[] = {
        {0, 255, 100, 0},      // full opacity: the source byte itself
        {77, 255, 100, 77},
        {0, 255, 50, 128},     // half of black over white
        {251, 255, 50, 254},   // a result of 253 is stored as 254
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.src));
        TRasterBuffer s = Filled(c.src), d = Filled(c.dst);
        CopyTransparentV(4, 2, s, d, c.opacity, 1.0);
        EXPECT_EQ(d.At(0, 0, 0), c.want);
        EXPECT_EQ(s.At(0, 0, 0), 253);
    }
    TRasterBuffer s = Filled(253), d = Filled(40);
    CopyTransparentV(4, 2, s, d, 50, 1.0);
    EXPECT_EQ(d.At(1, 0, 1), 40);    // untouched bytes take no part
    EXPECT_EQ(s.At(1, 0, 1), 253);
}

TEST(RasterCompositing, WeakStrengthPullsTowardsTheDarkerInkMix) {
    TRasterBuffer s = Filled(100), d = Filled(100);
    CopyTransparentV(4, 2, s, d, 90, 0.5);
    // r = 255 - (Round(0.1009 * 155) + Round(0.8991 * 155)) = 100; m = 201 mod 256 = 201 > r: kept.
    EXPECT_EQ(d.At(0, 0, 0), 100);
    TRasterBuffer s2 = Filled(200), d2 = Filled(200);
    CopyTransparentV(4, 2, s2, d2, 90, 0.5);
    // r = 200, m = 145 < r: Round(0.5 × 200 + 0.5 × 145) = 172 (half to even).
    EXPECT_EQ(d2.At(0, 0, 0), 172);
}

TEST(RasterCompositing, SubtractWhitensAndSubtractCPaintsTheSpotColour) {
    TRasterBuffer s = Filled(255), d = Filled(0);
    s.At(0, 0, 0) = 10;
    Subtract(4, 2, s, d);
    EXPECT_EQ(d.At(0, 0, 0), 255);
    EXPECT_EQ(d.At(0, 0, 1), 0);

    const auto savedSpot = CurBackgroundMapSpotCmykHook;
    CurBackgroundMapSpotCmykHook = [](bool& found) { found = true; return TCmyk{255, 0, 0, 0}; };
    TRasterBuffer d2 = Filled(200);
    s.At(0, 0, TRasterBuffer::Red) = 10;
    SubtractC(4, 2, s, d2);
    EXPECT_EQ(d2.At(0, 0, TRasterBuffer::Red), 0);   // cyan: no red
    EXPECT_EQ(d2.At(0, 0, TRasterBuffer::Green), 200);   // only where the source is painted
    ColorOutputMode = comSeparation;
    s.Fill(0);
    SubtractC(4, 2, s, d2);
    EXPECT_EQ(d2.At(1, 1, 2), 0);   // black on separations
    ColorOutputMode = comNormal;
    CurBackgroundMapSpotCmykHook = savedSpot;
}

TEST(RasterCompositing, DraftMixesMapAndBackgroundInk) {
    TSmallScreen screen;
    struct Case { uint8_t map, back; int32_t mapPerc, backPerc; uint8_t want; };
    const Case cases[] = {{255, 255, 100, 100, 255}, {0, 255, 50, 0, 128}, {0, 0, 50, 0, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.map));
        GetRasterBuf(1, c.map == 0 ? 1 : 255);
        if (c.map == 0) RasterBuffers[1].Fill(0);
        GetRasterBuf(0, c.back == 0 ? 1 : 255);
        if (c.back == 0) RasterBuffers[0].Fill(0);
        CopyDraft(12, 2, c.mapPerc, c.backPerc);
        EXPECT_EQ(RasterBuffers[0].At(0, 0, 0), c.want);
        EXPECT_EQ(RasterBuffers[1].At(0, 0, 0), 255);
    }
}

TEST(RasterBuffers, FillZeroKeepsAndSizeChangesRecreateAll) {
    TSmallScreen screen;
    ASSERT_TRUE(GetRasterBuf(0, 7));
    ASSERT_TRUE(GetRasterBuf(2, 9));
    EXPECT_EQ(RasterWidth, 12);
    ASSERT_TRUE(GetRasterBuf(0, 0));
    EXPECT_EQ(RasterBuffers[0].At(10, 1, 0), 7);
    EXPECT_EQ(CurRasterBits(), RasterBuffers[0].Image.bits());
    AntiAlias = true;   // buffers at twice the screen size
    ASSERT_TRUE(GetRasterBuf(0, 0));
    EXPECT_EQ(RasterBuffers[0].Width(), 24);
    EXPECT_EQ(RasterBuffers[0].Height(), 4);
    EXPECT_TRUE(RasterBuffers[2].IsNull());   // dropped with the old size
    ASSERT_TRUE(GetRasterBuf(3, 255));
    EXPECT_EQ(RasterBuffers[3].Width(), 24);
}

TEST(RasterBuffers, AWindowWiderThanItsMonitorSetsTheWidth) {
    TSmallScreen screen(25, 12);
    ASSERT_TRUE(GetRasterBuf(0, 255));
    EXPECT_EQ(RasterBuffers[0].Width(), 36);   // 25 rounded up to a multiple of 12
}

TEST(RendererFinish, HalvingAveragesFourPixelsTruncated) {
    TSmallScreen screen;
    GetRasterBuf(0, 255);
    TRasterBuffer& b = RasterBuffers[0];
    b.At(0, 0, 0) = b.At(0, 0, 1) = b.At(0, 0, 2) = 0;   // pixel (0, 0) black, the other three white
    b.At(1, 1, 0) = 254;                                  // one byte of pixel (1, 1)
    Redraw::HalveBuffer(12, 2);
    EXPECT_EQ(b.At(0, 0, 0), (0 + 255 + 254 + 255) >> 2);
    EXPECT_EQ(b.At(0, 0, 1), 191);
    EXPECT_EQ(b.At(1, 0, 0), 255);   // the next output pixel comes from columns 2 and 3
}

TEST(RendererFinish, ColourCorrectionAndIntensityFigures) {
    TSmallScreen screen;
    GraphSys::ScreenGamma = -20;
    GraphSys::ScreenColor = -40;
    GraphSys::InitColorCurveTables();
    EXPECT_EQ(GraphSys::ColorCurveTable[512 + 128], 121);
    EXPECT_EQ(GraphSys::ColorCurveTable[512 + 40], 34);
    EXPECT_EQ(GraphSys::ColorCurveTable[100], 0);
    EXPECT_EQ(GraphSys::ColorCurveTable[1000], 255);
    // The tables follow the settings' own values once they change.
    ::ScreenGamma = 0;
    ::ScreenColor = 0;
    GraphSys::UpdateColorCurveTables();
    EXPECT_EQ(GraphSys::ColorCurveTable[512 + 128], 128);
    ::ScreenGamma = -20;
    ::ScreenColor = -40;
    GraphSys::UpdateColorCurveTables();
    EXPECT_EQ(GraphSys::ColorCurveTable[512 + 128], 121);
    struct Case { uint8_t r, g, b, wr, wg, wb; };
    const Case cases[] = {{255, 255, 255, 255, 255, 255}, {255, 0, 0, 255, 34, 34}, {128, 64, 32, 121, 67, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.g));
        GetRasterBuf(0, 255);
        uint8_t* p = RasterBuffers[0].Row(0);
        p[TRasterBuffer::Red] = c.r;
        p[TRasterBuffer::Green] = c.g;
        p[TRasterBuffer::Blue] = c.b;
        Redraw::ApplyScreenColorCorrection(12, 2);
        EXPECT_EQ(p[TRasterBuffer::Red], c.wr);
        EXPECT_EQ(p[TRasterBuffer::Green], c.wg);
        EXPECT_EQ(p[TRasterBuffer::Blue], c.wb);
    }
    GetRasterBuf(0, 255);
    RasterBuffers[0].At(0, 0, 0) = 0;
    GraphSys::IntensityPercent = 60;
    Redraw::ApplyIntensity(12, 2);
    GraphSys::IntensityPercent = 100;
    EXPECT_EQ(RasterBuffers[0].At(0, 0, 0), 102);   // black lightens
    EXPECT_EQ(RasterBuffers[0].At(0, 0, 1), 255);   // white stays
}
