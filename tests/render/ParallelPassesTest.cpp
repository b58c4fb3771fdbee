// Tests of the raster passes that share their rows out to the drawing
// threads (halving, colour correction, intensity, combining, resampling,
// sketch strokes): the bytes are those of the one-row-after-another loops
// they replaced, and round strokes set exactly the pixels their shape covers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "RenderFixture.h"
#include "document/Kmd.h"
#include "geometry/Calc.h"
#include "print/Layers.h"
#include "print/ThematicMap.h"
#include "render/RasterTransform.h"
#include "render/StrokeRaster.h"
#include "settings/Settings.h"
#include "sketch/SketchLayer.h"

using namespace RenderTest;

namespace {

// Rasters of W × H pixels drawn with every core; what a test changes goes back.
struct TBigRasters {
    // This initialiser runs before the constructor's body sets RenderThreads to 0, so it holds the
    // caller's value.
    int32_t SavedThreads = RenderThreads;
    TBigRasters(int32_t w, int32_t h) {
        ScreenAreaHook = [w, h] { return TScreenArea{QSize(w, h), QSize(w, h)}; };
        AntiAlias = false;
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
        RenderThreads = 0;
    }
    // Runs also when a failed ASSERT leaves the test early, so the hook, the thread count and the
    // rasters don't leak into the next test. The object must therefore live as long as the test
    // draws.
    ~TBigRasters() {
        RenderThreads = SavedThreads;
        ScreenAreaHook = nullptr;
        AntiAlias = true;
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
        CurRasterIndex = 0;
    }
};

// The standard fixes the output of mt19937, so a seed gives the same bytes on each platform. The
// fourth byte of each pixel is random too unless it is to be kept, so a pass that touches it by
// mistake shows up in the comparison.
void Randomise(TRasterBuffer& b, uint32_t seed, bool keepFourthByte = false) {
    std::mt19937 rnd(seed);
    for (int32_t y = 0; y < b.Height(); ++y) {
        uint8_t* p = b.Row(y);
        for (int32_t i = 0; i < 4 * b.Width(); ++i)
            if (!keepFourthByte || (i & 3) != 3)
                p[i] = uint8_t(rnd());
    }
}

// The same bytes in the top-left W × H pixels (all of them unless given).
testing::AssertionResult SameBytes(const QImage& a, const QImage& b, int w = -1, int h = -1) {
    // Sizes come first because the loops below take their bounds from a alone and would otherwise
    // read past a smaller b. Both images must have four bytes a pixel; w counts pixels and is
    // multiplied by 4 to get bytes.
    if (a.size() != b.size())
        return testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < (h < 0 ? a.height() : h); ++y)
        for (int x = 0; x < 4 * (w < 0 ? a.width() : w); ++x)
            if (a.constScanLine(y)[x] != b.constScanLine(y)[x])
                return testing::AssertionFailure() << "byte " << x << " of row " << y << ": "
                                                   << int(a.constScanLine(y)[x]) << " against "
                                                   << int(b.constScanLine(y)[x]);
    return testing::AssertionSuccess();
}

}

// The three passes run one after another on the same raster, and the expected image is carried
// along with it. A difference left by halving therefore makes the later comparisons fail as well;
// look at the first failure.
TEST(ParallelPasses, HalvingColourCorrectionAndIntensityKeepTheirBytes) {
    TBigRasters rasters(1000, 640);
    ASSERT_TRUE(GetRasterBuf(0, 255));
    TRasterBuffer& b = RasterBuffers[0];
    Randomise(b, 1);
    // The byte loops the passes replaced, on a copy.
    QImage want = b.Image.copy();
    // Odd sizes on purpose: 999 × 637 halves to 499 × 318, and the last source column and row are
    // dropped.
    const int32_t W = 999, H = 637;
    for (int32_t c = 0; c < H / 2; ++c) {
        const uint8_t* r0 = want.constScanLine(2 * c);
        const uint8_t* r1 = want.constScanLine(2 * c + 1);
        // Halving in place is sound here: output row c never lies below the source rows 2c and 2c
        // + 1, and in row 0 the write at 4g trails the reads at 8g. The copy is the image's only
        // owner, so scanLine does not detach and r0 and r1 stay valid.
        uint8_t* out = want.scanLine(c);
        for (int32_t g = 0; g < W / 2; ++g)
            for (int k = 0; k < 3; ++k) {
                const int i = 8 * g + k;
                // The sum of four bytes is formed as an int, at most 1020, and the shift rounds
                // down: 1, 2, 2 and 2 give 7 >> 2 = 1.
                out[4 * g + k] = uint8_t((r0[i] + r0[i + 4] + r1[i] + r1[i + 4]) >> 2);
            }
    }
    Redraw::HalveBuffer(W, H);
    EXPECT_TRUE(SameBytes(b.Image, want)) << "halving";

    // Both settings are global and feed the lookup tables, so the tables are rebuilt after setting
    // them and again after putting them back.
    const int32_t savedGamma = ::ScreenGamma, savedColour = ::ScreenColor;
    ::ScreenGamma = -20;
    ::ScreenColor = 35;
    GraphSys::UpdateColorCurveTables();
    for (int32_t y = 0; y < 600; ++y) {
        uint8_t* p = want.scanLine(y);
        for (int32_t x = 0; x < 900; ++x, p += 4) {
            // All three colours are read before any is written, because blue and green both mix in
            // the old red.
            const int r = p[TRasterBuffer::Red], g = p[TRasterBuffer::Green], bl = p[TRasterBuffer::Blue];
            p[TRasterBuffer::Blue] = GraphSys::ColorCurveTable[512 + GraphSys::ColorMixTable[r] + GraphSys::ColorKeepTable[bl]];
            p[TRasterBuffer::Green] = GraphSys::ColorCurveTable[512 + GraphSys::ColorMixTable[r] + GraphSys::ColorKeepTable[g]];
            p[TRasterBuffer::Red] = GraphSys::ColorCurveTable[512 + r];
        }
    }
    // The area is smaller than the raster while SameBytes compares all of it, so a pass that
    // writes past column 899 or row 599 is caught too.
    Redraw::ApplyScreenColorCorrection(900, 600);
    EXPECT_TRUE(SameBytes(b.Image, want)) << "colour correction";
    ::ScreenGamma = savedGamma;
    ::ScreenColor = savedColour;
    GraphSys::UpdateColorCurveTables();

    const int32_t savedIntensity = GraphSys::IntensityPercent;
    GraphSys::IntensityPercent = 37;
    // Scales the distance from white to 37 percent: a byte of 155 is 100 away, which becomes 37
    // and gives 218. White stays 255, and 0 becomes 255 - 94 = 161.
    for (int32_t y = 0; y < 500; ++y) {
        uint8_t* p = want.scanLine(y);
        for (int32_t i = 0; i < 4 * 777; i = TRasterBuffer::NextByte(i))
            p[i] = uint8_t(255 - Calc::RoundToInt32((255 - p[i]) * 37 / 100.0));
    }
    Redraw::ApplyIntensity(777, 500);
    GraphSys::IntensityPercent = savedIntensity;
    EXPECT_TRUE(SameBytes(b.Image, want)) << "intensity";
}

TEST(ParallelPasses, CombiningOperationsKeepTheirBytes) {
    // Pairs a pass over whole buffers with the same operation on one byte. Both take source and
    // destination by reference, because some operations also change the source.
    struct Case {
        const char* what;
        std::function<void(TRasterBuffer& s, TRasterBuffer& d)> run;
        std::function<void(uint8_t& s, uint8_t& d)> byte;
    };
    const Case cases[] = {
        {"ink addition", [](TRasterBuffer& s, TRasterBuffer& d) { CopyTransparent(930, 610, s, d); },
         [](uint8_t& s, uint8_t& d) {
             // Ink is the distance from 255, so the amounts add up: 200 and 180 give 125, while
             // 100 and 100 give -55, which is held at 0. The source byte is blanked to 255
             // afterwards.
             const int v = s + d - 255;
             s = 255;
             d = uint8_t(v < 0 ? 0 : v);
         }},
        {"white-out", [](TRasterBuffer& s, TRasterBuffer& d) { Subtract(930, 610, s, d); },
         [](uint8_t& s, uint8_t& d) {
             // A source byte other than 255 wipes the destination byte to white; the source itself
             // stays as it is.
             if (s != 255)
                 d = 255;
         }},
        {"opacity blend", [](TRasterBuffer& s, TRasterBuffer& d) { CopyTransparentV(930, 610, s, d, 63, 1.0); },
         [](uint8_t& s, uint8_t& d) {
             // 253 marks a source byte that was not painted, so the destination byte under it is
             // left alone.
             if (s == 253)
                 return;
             // The two ink shares are rounded separately, which can differ by one from rounding
             // their sum. With d = 155 and s = 55 they are 37 and 126, so the result is 255 - 163
             // = 92.
             const double a = 63 / 100.1;
             int r = 255 - (int(std::nearbyint((1 - a) * (255 - d))) + int(std::nearbyint(a * (255 - s))));
             // The source goes back to the unpainted mark. A blended result that happens to be 253
             // is moved to 254, so the destination never gets the mark from a blend.
             s = 253;
             d = uint8_t(std::clamp(r == 253 ? 254 : r, 0, 255));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh rasters for each operation, as the one before has changed source and destination.
        // The fixed seeds then give all operations the same input.
        TBigRasters rasters(960, 640);
        ASSERT_TRUE(GetRasterBuf(0, 255) && GetRasterBuf(1, 255));
        Randomise(RasterBuffers[0], 2);
        Randomise(RasterBuffers[1], 3);
        // Some bytes at the values the operations treat apart.
        for (int32_t y = 0; y < 640; y += 3)
            RasterBuffers[1].Row(y)[4 * (y % 900)] = (y & 1) ? 253 : 255;
        // Whole pixels left alone, and pixels with one colour byte painted.
        for (int32_t y = 1; y < 640; y += 2)
            for (int32_t x = y % 7; x < 930; x += 3)
                std::memset(RasterBuffers[1].Row(y) + 4 * x, 253, x % 2 ? 3 : 2);
        // The copies must be taken after the special bytes are laid in and before the pass runs,
        // so that both calculations start from equal input.
        QImage s = RasterBuffers[1].Image.copy(), d = RasterBuffers[0].Image.copy();
        for (int32_t y = 0; y < 610; ++y) {
            uint8_t* ps = s.scanLine(y);
            uint8_t* pd = d.scanLine(y);
            for (int32_t i = 0; i < 4 * 930; i = TRasterBuffer::NextByte(i))
                c.byte(ps[i], pd[i]);
        }
        // Raster 1 is the source and raster 0 the destination. Both are compared over their full
        // size, so what the operation leaves behind in the source and any write outside 930 × 610
        // count as well.
        c.run(RasterBuffers[1], RasterBuffers[0]);
        EXPECT_TRUE(SameBytes(RasterBuffers[1].Image, s));
        EXPECT_TRUE(SameBytes(RasterBuffers[0].Image, d));
    }
}

namespace {

// The resampler as it walked before rows went to threads: every pixel
// stepped from its row's start and tested against the source.
void ReferenceTransform(const TRenderDocument& D, const TRaster& R, int32_t W, int32_t H, double factor,
                        TRasterBuffer& dest) {
    Redraw::TChannelTables t;
    Redraw::BuildChannelTables(D, R, Redraw::CurBackgroundMapPs, factor, t);
    Redraw::TRasterPlacement p;
    // ASSERT_TRUE can only be used in a function returning void, and its failure leaves just this
    // function; the calling test goes on with an untransformed dest.
    ASSERT_TRUE(Redraw::RasterPlacementFromString(Redraw::CurBackgroundMapPs, nullptr, p));
    const double det = p.Det();
    // Movement in the source for one view pixel to the right, in 1/65536 of a source pixel: half a
    // pixel is 32768. Turned placements can make either step negative.
    const int64_t colStep = std::llround(p.M22 / det / ZoomX * 65536), rowStep = std::llround(p.M21 / det / ZoomX * 65536);
    // Rows are padded to whole bytes only: 333 pixels of 1 bit take 42 bytes, of 4 bits 167. The
    // test allocates its pixels by the same formula.
    const int64_t stride = (int64_t(R.Width) * R.BitCount + 7) / 8;
    // The 0.5 puts the sample at the centre of the view's first column. It is the same for each
    // row, so it stays outside the loop.
    const double b = (OffsetX - p.X0) + 0.5 / ZoomX;
    for (int32_t j = 0; j < H; ++j) {
        const double hm = (OffsetY - p.Y0) + (j + 0.5) / ZoomY;
        // Inverts the placement matrix to find where the row's first pixel falls in the source,
        // counted from the middle of the source image.
        const double k = R.Width / 2.0 + (p.M22 * b - p.M12 * hm) / det;
        const double r = R.Height / 2.0 - (p.M11 * hm - p.M21 * b) / det;
        // Rounding down, not towards zero, matters left of and above the source: -0.25 becomes
        // column -1 with a fraction of 0.75, which is rejected below, where truncation would
        // wrongly give column 0.
        const double fk = std::floor(k), fr = std::floor(r);
        // A fraction just under 1 can round up to 65536. It is not carried into the column or row
        // until the first step below, so the row's first pixel still uses the floor.
        int64_t col = int64_t(fk), cf = std::llround((k - fk) * 65536), row = int64_t(fr), rf = std::llround((r - fr) * 65536);
        uint8_t* px = dest.Row(j);
        for (int32_t i = 0; i < W; ++i, px += 4) {
            // A pixel that falls outside the source keeps what dest held before. The walk still
            // goes on, since a turned row may enter the source later.
            if (col >= 0 && col < R.Width && row >= 0 && row < R.Height) {
                const uint8_t* s = R.Bits.get() + row * stride;
                uint8_t v[3];
                switch (R.BitCount) {
                // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted right by
                // 5. With 4 bits the even column is the high half of the byte.
                case 1: v[0] = v[1] = v[2] = uint8_t((s[col >> 3] >> (7 - (col & 7))) & 1); break;
                case 4: v[0] = v[1] = v[2] = uint8_t((col & 1) ? s[col >> 1] & 0x0F : s[col >> 1] >> 4); break;
                case 8: v[0] = v[1] = v[2] = s[col]; break;
                default: std::memcpy(v, s + 3 * col, 3); break;
                }
                px[TRasterBuffer::Blue] = t.Blue[v[0]];
                px[TRasterBuffer::Green] = t.Green[v[1]];
                px[TRasterBuffer::Red] = t.Red[v[2]];
            }
            cf += colStep;
            // The shift rounds down, so negative steps borrow correctly: a fraction of 10 with a
            // step of -20 gives -10, which moves the column by -1 and leaves 65526 after the mask.
            col += cf >> 16;
            cf &= 65535;
            rf += rowStep;
            row += rf >> 16;
            rf &= 65535;
        }
    }
}

}

TEST(ParallelPasses, ResamplingInRowsOfThreadsKeepsTheWalksPixels) {
    struct Case {
        int32_t bits;
        const char* placement;
    };
    const Case cases[] = {
        {24, "\tx20\ty-15\tu0.13\tv0.11\ta30\tb30"},
        {24, "\tx5\ty-3\tu0.07\tv0.07\ta-71\tb-71"},
        {8, "\tx31\ty-20\tu0.21\tv0.09\ta200\tb195"},
        {4, "\tx18\ty-12\tu0.1\tv0.1\ta90\tb90"},
        {1, "\tx40\ty-25\tu0.05\tv0.3\ta10\tb-5"},
        {24, "\tx30\ty-20\tu0.1\tv0.1"},   // one source pixel a view pixel, no turn
    };
    TMemoryRenderDocument d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        TBigRasters rasters(400, 260);
        TRasterView view(400, 260);
        RenderThreads = 0;
        auto r = std::make_shared<TRaster>();
        r->Width = 333;
        r->Height = 217;
        r->BitCount = c.bits;
        const size_t stride = (size_t(r->Width) * size_t(c.bits) + 7) / 8;
        r->Bits = std::make_unique<uint8_t[]>(stride * size_t(r->Height));
        // Seeded by the bit count, so the three 24-bit cases share one source image and differ
        // only in placement.
        std::mt19937 rnd(uint32_t(c.bits));
        for (size_t i = 0; i < stride * size_t(r->Height); ++i)
            r->Bits[i] = uint8_t(rnd());
        // Within a channel no two entries are equal, because 7 and 3 are odd and the values wrap
        // at 256. A wrong index into the palette therefore can't give the right colour by chance.
        for (int i = 0; i < 256; ++i) {
            r->Red[i] = uint8_t(i * 7);
            r->Green[i] = uint8_t(255 - i);
            r->Blue[i] = uint8_t(i * 3 + 1);
        }
        ASSERT_TRUE(GetRasterBuf(0, 9));
        CurRasterIndex = 0;
        // Must be set before ReferenceTransform is called, which reads its placement from this
        // global rather than from a parameter.
        Redraw::CurBackgroundMapPs = QStringLiteral("map.png") + c.placement;
        TRasterBuffer want(400, 260);
        // Taken before the transform, so both results start from the same ground and pixels
        // outside the source are compared as well.
        want.Image = RasterBuffers[0].Image.copy();
        ReferenceTransform(d, *r, 400, 260, 0.8, want);
        EXPECT_TRUE(Redraw::TransformRaster(d, *r, 400, 260, 0.8));
        Redraw::CurBackgroundMapPs.clear();
        EXPECT_TRUE(SameBytes(RasterBuffers[0].Image, want.Image));
    }
}

namespace {

// A pixel is set when its sample point (the centre, a 1/128 pixel down and
// right) lies within the radius of a segment; ties are left to the test.
double DistanceToSegment(double px, double py, QPoint a, QPoint b) {
    // Projects the point onto the line and holds the foot between the ends, which is what makes
    // the caps round. For (0,0) to (10,0) and the point (13,4), t is 1.3, held at 1, and the
    // distance is 5. Equal ends have no direction, so t stays 0 and the distance is to the point.
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((px - a.x()) * dx + (py - a.y()) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - a.x() - t * dx, py - a.y() - t * dy);
}

}

TEST(StrokeRaster, RoundStrokesSetThePixelsWithinHalfTheirWidth) {
    std::mt19937 rnd(17);
    const int32_t W = 64, H = 48;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Widths run from 1 to 7. As 7 and the alternation of step lengths share no factor, 14
        // rounds cover each width with both kinds of stroke.
        const int32_t width = 1 + round % 7;
        std::vector<QPoint> pts;
        const int32_t n = 1 + int32_t(rnd() % 6);
        // Every other round walks in short steps, as pen strokes do.
        const bool shortSteps = round % 2 == 1;
        // Starting points reach from -8 to 71 across and -6 to 53 down, so strokes also cross the
        // edges of the 64 × 48 image.
        for (int32_t i = 0; i < n; ++i)
            if (shortSteps && i > 0)
                pts.push_back(pts.back() + QPoint(int32_t(rnd() % 21) - 10, int32_t(rnd() % 21) - 10));
            else
                pts.emplace_back(int32_t(rnd() % 80) - 8, int32_t(rnd() % 60) - 6);
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The target holds a bare pointer to the image's pixels, so the image must outlive it and
        // must not be copied or reassigned while it is in use. The last two numbers are the first
        // row to draw and the row after the last.
        StrokeRaster::TTarget t{image.bits(), image.bytesPerLine(), W, H, 0, H};
        StrokeRaster::DrawRoundPolyline(t, pts.data(), n, width, 0xFF000000u);
        int32_t top, bottom;
        // The rows returned include both ends. They are only checked to enclose the pixels set; a
        // wider range would pass.
        StrokeRaster::RowsOf(pts.data(), n, width, top, bottom);
        const double r = std::max(width, 1) / 2.0, s = 0.5 + 1.0 / 128;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                // Starts from the distance to the first point itself, so a stroke of a single
                // point, which has no segments, is tested as a round dot.
                double dist = DistanceToSegment(x + s, y + s, pts[0], pts[0]);
                for (int32_t i = 0; i + 1 < n; ++i)
                    dist = std::min(dist, DistanceToSegment(x + s, y + s, pts[size_t(i)], pts[size_t(i) + 1]));
                // On an exact tie the floating-point distance could fall to either side, so such
                // pixels are not judged.
                if (std::fabs(dist - r) < 1e-9)
                    continue;
                const bool set = image.pixel(x, y) == qRgb(0, 0, 0);
                ASSERT_EQ(set, dist < r) << x << "," << y;
                if (set) {
                    ASSERT_TRUE(y >= top && y <= bottom) << y;
                }
            }
    }
}

// Long strokes of short steps, as a pen draws them, are gathered into a mask
// of their pixels before they are set: the pixels are still those within
// the radius, also in a band of rows and over the raster's edges.
TEST(StrokeRaster, LongPenStrokesSetThePixelsWithinHalfTheirWidth) {
    std::mt19937 rnd(29);
    const int32_t W = 150, H = 40;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const int32_t width = 1 + round % 6;
        std::vector<QPoint> pts{QPoint(int32_t(rnd() % W), int32_t(rnd() % H))};
        // Steps 37, 74, 111, 148 and 185 may go up to 30 pixels each way, the others up to 2. The
        // path is then held within 5 pixels of the raster, so it crosses the edges without
        // wandering off.
        for (int32_t i = 1; i < 200; ++i) {
            // Mostly steps of a pixel or two, now and then a long one.
            const int32_t step = i % 37 == 0 ? 30 : 2;
            QPoint q = pts.back() + QPoint(int32_t(rnd() % (2 * step + 1)) - step, int32_t(rnd() % (2 * step + 1)) - step);
            q.setX(std::clamp(q.x(), -5, W + 5));
            q.setY(std::clamp(q.y(), -5, H + 5));
            pts.push_back(q);
        }
        const int32_t n = int32_t(pts.size());
        // Every third round draws only rows 11 to 28; the check below then demands that rows
        // outside them stay white even where the stroke passes.
        const int32_t first = round % 3 == 0 ? 11 : 0, end = round % 3 == 0 ? 29 : H;
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Qt::white);
        StrokeRaster::TTarget t{image.bits(), image.bytesPerLine(), W, H, first, end};
        StrokeRaster::DrawRoundPolyline(t, pts.data(), n, width, 0xFF000000u);
        const double r = width / 2.0, s = 0.5 + 1.0 / 128;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                double dist = HUGE_VAL;
                for (int32_t i = 0; i + 1 < n; ++i)
                    dist = std::min(dist, DistanceToSegment(x + s, y + s, pts[size_t(i)], pts[size_t(i) + 1]));
                if (std::fabs(dist - r) < 1e-9)
                    continue;
                ASSERT_EQ(image.pixel(x, y) == qRgb(0, 0, 0), dist < r && y >= first && y < end) << x << "," << y;
            }
    }
}

TEST(StrokeRaster, AOnePixelLineIsOnePixelWideAndRowsStayInTheirBand) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QPoint line[] = {QPoint(2, 4), QPoint(15, 4)};
    // The line lies on the border between rows 3 and 4. Row 3 is sampled at 3.508, 0.492 away and
    // inside the radius of 0.5; row 4 at 4.508 is 0.508 away and stays white.
    StrokeRaster::TTarget all{image.bits(), image.bytesPerLine(), 20, 10, 0, 10};
    StrokeRaster::DrawRoundPolyline(all, line, 2, 1, 0xFF000000u);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(image.pixel(8, y) == qRgb(0, 0, 0), y == 3) << y;   // the row above the line's edge at 4
    image.fill(Qt::white);
    // Without the band, the dot of radius 3 around (10,5) would cover rows 2 to 7 in column 10;
    // only rows 4 and 5 may be set. Its two equal points also try a segment of no length.
    StrokeRaster::TTarget band{image.bits(), image.bytesPerLine(), 20, 10, 4, 6};
    const QPoint thick[] = {QPoint(10, 5), QPoint(10, 5)};
    StrokeRaster::DrawRoundPolyline(band, thick, 2, 6, 0xFF000000u);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(image.pixel(10, y) == qRgb(0, 0, 0), y == 4 || y == 5) << y;
}

// Strokes worked out into runs first and set band by band give the bytes of
// drawing each one straight away: short and long steps, pens up to 60 pixels,
// single points, strokes over the edges, and long lines whose mask would be
// too large, of many colours over each other.
TEST(StrokeRaster, RunsSetTheBytesOfDrawingEachStrokeInTurn) {
    std::mt19937 rnd(31);
    const int32_t W = 300, H = 200;
    for (const auto& [first, end] : {std::pair{0, H}, std::pair{37, 151}}) {
        SCOPED_TRACE(first);
        QImage direct(W, H, QImage::Format_RGB32), banded(W, H, QImage::Format_RGB32);
        direct.fill(Qt::white);
        banded.fill(Qt::white);
        StrokeRaster::TTarget all{direct.bits(), direct.bytesPerLine(), W, H, first, end};
        StrokeRaster::TStrokeRuns runs;
        for (int k = 0; k < 150; ++k) {
            const int32_t width = k % 10 == 0 ? 20 + int32_t(rnd() % 41) : 1 + int32_t(rnd() % 6);
            // The test for 13 comes first, so stroke 0 is a single point although 17 divides it
            // too. Strokes 17, 34 and so on get three points with steps of up to 250 pixels.
            const int32_t n = k % 13 == 0 ? 1 : k % 17 == 0 ? 3 : 2 + int32_t(rnd() % 300);
            const int32_t step = k % 17 == 0 ? 250 : k % 3 == 0 ? 12 : 2;
            std::vector<QPoint> pts{QPoint(int32_t(rnd() % (W + 20)) - 10, int32_t(rnd() % (H + 20)) - 10)};
            for (int32_t i = 1; i < n; ++i)
                pts.push_back(pts.back() + QPoint(int32_t(rnd() % (2 * step + 1)) - step, int32_t(rnd() % (2 * step + 1)) - step));
            // Differing colours make the order visible: where strokes overlap, the later one has
            // to win in both images.
            const uint32_t colour = 0xFF000000u | uint32_t(rnd() & 0xFFFFFF);
            StrokeRaster::DrawRoundPolyline(all, pts.data(), n, width, colour);
            // Add gets the same target as the direct drawing. That is the only place where the
            // limit to rows 37 to 150 reaches the runs, since the bands below go over the full
            // height.
            runs.Add(all, pts.data(), n, width, colour);
        }
        // Bands of 23 rows don't divide 200, so the last one has only 16, from 184 on, and the
        // limits 37 and 151 fall inside bands.
        for (int32_t y = 0; y < H; y += 23) {
            StrokeRaster::TTarget band{banded.bits(), banded.bytesPerLine(), W, H, y, std::min(H, y + 23)};
            runs.Draw(band);
        }
        EXPECT_TRUE(SameBytes(direct, banded, W, H));
        // Guards against two blank images passing as equal.
        EXPECT_NE(direct.pixel(W / 2, (first + end) / 2), qRgb(255, 255, 255));
    }
}

TEST(SketchLayer, StrokesDrawnOnAllCoresMatchOneThread) {
    TMemoryRenderDocument d;
    d.SketchModel->AddLayer(QStringLiteral("Sketch-1"));
    std::mt19937 rnd(23);
    for (int k = 0; k < 400; ++k) {
        TSketchFeature f;
        f.color = uint32_t(rnd() & 0xFFFFFF);
        f.width = 10 + uint32_t(rnd() % 90);
        f.Status = 1;
        TPoint p = P(int32_t(rnd() % 300), int32_t(rnd() % 200));
        for (int i = 0; i < 300; ++i) {
            f.sketchpoints.push_back(p);
            p.x = (p.x + int32_t(rnd() % 9) * Px - 4 * Px) & CoordinateMask;
            p.y = (p.y + int32_t(rnd() % 9) * Px - 4 * Px) & CoordinateMask;
            // The flag is set on p after its point was stored, so it goes into the next one: i =
            // 50, 147 and 244 mark points 51, 148 and 245.
            if (i % 97 == 50)
                p.x |= SketchPartStartFlag;
        }
        d.SketchModel->AppendFeature(f);
    }
    const int32_t savedThreads = RenderThreads, savedOpacity = Redraw::SketchLayerOpacity;
    QImage drawn[2];
    for (int32_t opacity : {100, 70}) {
        SCOPED_TRACE(opacity);
        Redraw::SketchLayerOpacity = opacity;
        for (int32_t threads : {1, 0}) {
            TRasterView view(320, 220);
            GraphSys::OutputDevice = GraphSys::odScreen;
            RenderThreads = threads;
            view.Draw(d);
            // Slot 0 is the drawing by one thread, slot 1 the one by all cores. The copy is needed
            // because the next drawing reuses the raster.
            drawn[threads == 0] = RasterBuffers[0].Image.copy();
        }
        EXPECT_TRUE(SameBytes(drawn[0], drawn[1], 320, 220));   // the rest of the raster is not drawn
        EXPECT_NE(drawn[0].pixel(150, 100), qRgb(255, 255, 255));
    }
    // Only EXPECT is used above, so a failure can't skip these two lines.
    RenderThreads = savedThreads;
    Redraw::SketchLayerOpacity = savedOpacity;
}

// Pies of a thematic layer go to the drawing threads in bands of rows; bars,
// translucent pies and the edges of the view break their runs. The bytes are
// those of one thread, with and without the doubled raster.
TEST(ThematicCharts, PiesDrawnOnAllCoresMatchOneThread) {
    TMemoryRenderDocument d;
    d.Thematic = true;
    TTheme theme;
    theme.Name = QStringLiteral("population");
    theme.IdentName = QStringLiteral("population");
    theme.VisualizationProperties.FillColor = {"0 0 0 100", "0 100 0 0", "100 0 0 0", "0 0 100 0"};
    theme.VisualizationProperties.ThresholdDrawSingleValue = 20;
    theme.VisualizationProperties.StrokeMinWidth = 10;
    theme.VisualizationProperties.StrokeMaxWidth = 40;
    theme.VisualizationProperties.DistMaxBetweenGroups = 150;
    d.ThematicModel->Themes.push_back(theme);
    d.LayersModel->LayerList.Add(QStringLiteral("population\ta1"));
    std::mt19937 rnd(31);
    TZelkObject o;
    o.Sym = symThematicObject;
    o.Otp = otPoint;
    o.nItem = 1;
    for (int k = 0; k < 400; ++k) {
        o.Poly[0] = P(int32_t(rnd() % 440) - 20, int32_t(rnd() % 320) - 20);
        // The three shares always add up to 36000: a is 3000 to 22999, b may be 0, and c stays
        // above 3000. For example 10000 and 5000 leave 21000.
        const int32_t a = 3000 + int32_t(rnd() % 20000), b = int32_t(rnd() % (33000 - a)), c = 36000 - a - b;
        const int32_t size = 30 + int32_t(rnd() % 270);
        // Charts 7, 157 and 307 take the first form, and every third chart is a pair of halves
        // whose shares add up to 18000 each. Of the single pies, 40 and 302 get the extra field;
        // 171 would too, but it is divisible by 3 and so becomes a pair.
        if (k % 150 == 7)
            o.ObjectString = QStringLiteral("\tapopulation\tb1\tt8\tg1\td0.2|3\ts20|300\tc1|2");
        else if (k % 3 == 0)
            o.ObjectString = QStringLiteral("\tapopulation\tb1\tt34\tg2\td1|2|3|4\ts%1|%2\tu%3|%4|%5|%6")
                                 .arg(size).arg(size / 2).arg(a / 2).arg(18000 - a / 2).arg(b / 2).arg(18000 - b / 2);
        else
            o.ObjectString = QStringLiteral("\tapopulation\tb1\tt34\tg1\td1|2|3\ts%1\tu%2|%3|%4%5")
                                 .arg(size).arg(a).arg(b).arg(c).arg(k % 131 == 40 ? QStringLiteral("\to60") : QString());
        d.ThematicModel->ObjectList.AddNum(QStringLiteral("pie"), int32_t(d.AddObject(o)));
    }
    const int32_t savedThreads = RenderThreads;
    for (bool doubled : {false, true}) {
        SCOPED_TRACE(doubled);
        QImage drawn[2];
        for (int32_t threads : {1, 0}) {
            TRasterView view(400, 300);
            GraphSys::OutputDevice = GraphSys::odScreen;
            RenderThreads = threads;
            view.Draw(d, doubled);
            drawn[threads == 0] = RasterBuffers[0].Image.copy();
        }
        EXPECT_TRUE(SameBytes(drawn[0], drawn[1], 400, 300));
        int32_t coloured = 0;
        for (int32_t y = 0; y < 300; y += 5)
            for (int32_t x = 0; x < 400; x += 5)
                coloured += (drawn[0].pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        // Every fifth pixel each way makes 80 × 60 = 4800 samples, of which more than 1200 must
        // not be white. Otherwise the comparison could pass on nearly empty drawings.
        EXPECT_GT(coloured, 400 * 300 / 25 / 4);   // the pies cover much of the view
    }
    RenderThreads = savedThreads;
}
