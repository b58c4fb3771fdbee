// Colour conversions, colour texts and raster filters.
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

#include "geometry/CalcColors.h"
#include "render/GraphSys.h"
#include "support/TestSupport.h"

using namespace Calc;

namespace {
// Checks colour conversion, colour texts and the raster filters on small hand-made inputs. Cmyk
// packs C into the lowest byte and K into the highest, while RGB values carry red in the lowest
// byte. The filter tests compare whole-image filtering with the single-cell filter run on an
// untouched copy, since the image filters work in place. Screen correction reads shared tables in
// GraphSys, which have to be filled before the first corrected conversion.
int32_t Cmyk(int c, int m, int y, int k) { return c | (m << 8) | (y << 16) | (k << 24); }
} // namespace

TEST(CalcColors, ConvertsBetweenCmykAndRgb) {
    // Full K gives black whatever the other inks hold.
    EXPECT_EQ(CmykToRgbSimple(Cmyk(10, 200, 30, 255)), 0);
    EXPECT_EQ(CmykToRgbSimple(0), 0xFFFFFF);
    EXPECT_EQ(CmykToRgbSimple(Cmyk(255, 0, 0, 0)), 0xFFFF00);  // cyan: no red
    EXPECT_EQ(CmykToRgbSimple(Cmyk(0, 0, 0, 128)), 0x7F7F7F);
    // With the flag set, the grey shared by all three inks moves to K: 255 - 128 = 127.
    EXPECT_EQ(RgbToCmyk(0x808080, true), Cmyk(0, 0, 0, 127));
    EXPECT_EQ(RgbToCmyk(0x0000FF, false), Cmyk(0, 255, 255, 0));
    // Pure red needs no cyan, so the inks share nothing that could move to K and the flag makes no
    // difference.
    EXPECT_EQ(RgbToCmyk(0x0000FF, true), Cmyk(0, 255, 255, 0));
    // Black becomes K alone even without the flag, not full C, M and Y.
    EXPECT_EQ(RgbToCmyk(0x000000, false), Cmyk(0, 0, 0, 255));
    const TRgb24Bit c = MakeRgb24Bit(1, 2, 3);
    EXPECT_EQ(c.red, 1);
    EXPECT_EQ(c.blue, 3);
}

TEST(CalcColors, CorrectionFollowsTheScreenCurve) {
    // Fills the tables that the corrected conversions and the direct table reads below depend on.
    GraphSys::InitColorCurveTables();
    // The curve keeps black and white where they are.
    EXPECT_EQ(CmykToRgb(0, true), 0xFFFFFF);
    EXPECT_EQ(CmykToRgb(Cmyk(0, 0, 0, 255), true), 0);
    // Mid grey: red goes through the curve alone, green and blue take a share of red.
    const int32_t rgb = CmykToRgbSimple(Cmyk(0, 0, 0, 128));
    const int r = rgb & 0xFF;
    const int32_t corrected = CmykToRgb(Cmyk(0, 0, 0, 128), true);
    EXPECT_EQ(corrected & 0xFF, GraphSys::ColorCurveTable[512 + r]);
    EXPECT_EQ((corrected >> 8) & 0xFF,
              GraphSys::ColorCurveTable[512 + GraphSys::ColorMixTable[r] + GraphSys::ColorKeepTable[r]]);
    EXPECT_NE(corrected, rgb);
    // Without correction the result equals the simple conversion, even though the tables are
    // filled.
    EXPECT_EQ(CmykToRgb(Cmyk(0, 0, 0, 128), false), rgb);
}

TEST(CalcColors, WritesAndReadsColourTexts) {
    // Percentages are rounded to whole numbers: 128 of 255 is 50.2, written 50, and 13 of 255 is
    // 5.1, written 5.
    EXPECT_EQ(CmykToString(Cmyk(255, 128, 0, 13), false, true), QStringLiteral("C=100 M=50 Y=0 K=5"));
    EXPECT_EQ(CmykToString(Cmyk(255, 128, 0, 13), true, false), QStringLiteral("C=255_M=128_Y=0_K=13"));
    const double percent[4] = {100, 50.24, 0, 7.5};
    // One decimal is kept and a zero decimal is dropped, so 50.24 becomes 50.2 but 100 stays 100.
    EXPECT_EQ(CmykPercentToString(percent, false), QStringLiteral("C=100% M=50.2% Y=0% K=7.5%"));
    // Inks missing at the end of the text count as 0.
    EXPECT_EQ(StringToCmyk(QStringLiteral("C=10 M=20")), Cmyk(10, 20, 0, 0));
    // A value above 255 keeps only its low byte: 260 - 256 = 4. It is neither clamped nor
    // rejected.
    EXPECT_EQ(StringToCmyk(QStringLiteral("C=1 M=2 Y=3 K=260")), Cmyk(1, 2, 3, 4));
    // The inks must come in C, M, Y, K order; a swapped pair throws.
    EXPECT_THROW(StringToCmyk(QStringLiteral("M=20 C=10")), std::invalid_argument);
}

TEST(CalcRaster, KernelsSumToOneWithTheCentreLargest) {
    TDoubleImageArray k;
    SetGaussianKernel(k, 0);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0][0], 1.0);
    SetGaussianKernel(k, 1);
    // A kernel of radius r has 2r + 1 rows, so radius 1 gives 3 and radius 3 gives 7.
    ASSERT_EQ(k.size(), 3u);
    double sum = 0;
    for (const auto& row : k)
        for (double v : row) {
            sum += v;
            EXPECT_LE(v, k[1][1]);
        }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_LT(k[0][0], k[0][1]);
    TFilterKernelArray kernels;
    CreateFilterKernels(kernels, 3);
    // Index and radius agree: entries 0 to 3 hold the kernels of radius 0 to 3.
    ASSERT_EQ(kernels.size(), 4u);
    EXPECT_EQ(kernels[3].size(), 7u);
}

TEST(CalcRaster, FiltersCellsAndImages) {
    // Half of the weight true answers false.
    const TBooleanImageArray half{{true, false}};
    const TDoubleImageArray flat{{0, 0, 0}, {0, 0.5, 0.5}, {0, 0, 0}};
    // The kernel is centred on the first cell and its weights outside the image drop out. The true
    // cell has 0.5 of a total of 1.0, and the answer needs more than half.
    EXPECT_FALSE(LowPassFilter(half, flat, 0, 0));
    const TBooleanImageArray most{{true, true, false}};
    const TDoubleImageArray row{{1, 1, 1}};
    const TDoubleImageArray rowKernel{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}};
    // The weights sum to 3, not 1: the two true cells hold 2 of 3, which is a majority.
    EXPECT_TRUE(LowPassFilter(most, rowKernel, 0, 1));
    (void)row;

    TByteImageArray img(5, std::vector<uint8_t>(5, 0));
    img[0][0] = 200;
    // The copy is needed because the filter overwrites img, while the expected values come from
    // unfiltered cells.
    const TByteImageArray original = img;
    LowPassFilterArray(img, 0);
    EXPECT_EQ(img, original);
    LowPassFilterArray(img, 2);
    // The corner cell is filtered with the radius-1 kernel, renormalised over the four cells inside.
    TDoubleImageArray k1;
    SetGaussianKernel(k1, 1);
    EXPECT_EQ(img[0][0], LowPassFilterByte(original, k1, 0, 0));
    EXPECT_LT(img[0][0], 200);
    EXPECT_GT(img[0][1], 0);
    EXPECT_EQ(GetDistanceToBorder(img, 2, 2), 2);
    EXPECT_EQ(GetDistanceToBorder(img, 0, 3), 0);

    TBooleanImageArray b(4, std::vector<bool>(4, true));
    b[0][0] = false;
    LowPassFilterArray(b, 1);
    EXPECT_TRUE(b[0][0]);  // three of its four neighbours-in-reach are true

    // Radius 1 gives every cell of an irregular image what the kernel sum gives it.
    TBooleanImageArray noisy(9, std::vector<bool>(11, false));
    // A fixed seed repeats the same pattern on each run. The upper bits are used because the low
    // bits of such a generator repeat after short cycles.
    uint32_t seed = 7;
    for (auto& row : noisy)
        for (size_t c = 0; c < row.size(); ++c) {
            seed = seed * 1103515245u + 12345u;
            row[c] = (seed >> 16) % 3 != 0;
        }
    const TBooleanImageArray before = noisy;
    LowPassFilterArray(noisy, 1);
    for (int32_t r = 0; r < 9; ++r)
        for (int32_t c = 0; c < 11; ++c)
            EXPECT_EQ(noisy[size_t(r)][size_t(c)], LowPassFilter(before, k1, r, c)) << r << " " << c;
    // The same from bytes (any non-zero byte black), thin and wide images too.
    for (auto [rows, cols] : {std::pair{1, 1}, {1, 6}, {2, 5}, {3, 3}, {6, 2}, {40, 33}}) {
        TByteImageArray cells(size_t(rows), std::vector<uint8_t>(size_t(cols), 0));
        TBooleanImageArray bits(size_t(rows), std::vector<bool>(size_t(cols), false));
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                seed = seed * 1103515245u + 12345u;
                // Black cells get values from 1 to 200, so a test for one particular byte value
                // would fail here.
                cells[size_t(r)][size_t(c)] = (seed >> 16) % 5 < 3 ? uint8_t(1 + (seed >> 8) % 200) : 0;
                bits[size_t(r)][size_t(c)] = cells[size_t(r)][size_t(c)] != 0;
            }
        TBooleanImageArray fromBytes;
        LowPassFilterArray(cells, fromBytes);
        // The output array starts empty and is sized by the filter; the assert guards the indexing
        // below.
        ASSERT_EQ(fromBytes.size(), size_t(rows));
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c)
                EXPECT_EQ(fromBytes[size_t(r)][size_t(c)], LowPassFilter(bits, k1, r, c))
                    << rows << "x" << cols << " at " << r << " " << c;
    }

    TByteImageArray inv{{0, 10, 255}};
    InvertByteImageArray(inv);
    EXPECT_EQ(inv, (TByteImageArray{{255, 245, 0}}));
    TByteImageArray bytes;
    CopyBooleanToByteArray(TBooleanImageArray{{true, false}, {false, true}}, bytes, 9, 1);
    EXPECT_EQ(bytes, (TByteImageArray{{9, 1}, {1, 9}}));
}

TEST(CalcRaster, NormalisesAndLeavesZerosAlone) {
    // Clears the recorded message boxes, so the last check sees only those shown by this test.
    ZelkTest::ResetBoxes();
    TDoubleImageArray d{{-5, 1}};
    // With a limit of 2, the size of -5 is capped at 2 and gives 1, while 1 gives 1 / 2 = 0.5.
    // Signs are lost.
    NormalizeData(d, 2);
    EXPECT_EQ(d, (TDoubleImageArray{{1, 0.5}}));
    TDoubleImageArray e{{-4, 2}, {1, 0}};
    EXPECT_EQ(MaxAbsValue(e), 4);
    // A limit of 0 means the largest absolute value is used, here 4: 2 / 4 = 0.5 and 1 / 4 = 0.25.
    NormalizeData(e, 0);
    EXPECT_EQ(e, (TDoubleImageArray{{1, 0.5}, {0.25, 0}}));
    TDoubleImageArray zeros{{0, 0}, {0, 0}};
    // The largest value is 0 here, so dividing by it would give NaN; the data stays as it is.
    NormalizeData(zeros, 0);
    EXPECT_EQ(zeros, (TDoubleImageArray{{0, 0}, {0, 0}}));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST(CalcRaster, ModesBySectors) {
    const int32_t values[] = {3, 7, 7, 1};
    // Of two equal maxima the first index wins.
    EXPECT_EQ(GetIndexOfMaximum(values, 3), 1);
    EXPECT_EQ(GetIndexOfMaximum(values, -1), 0);

    TByteImageArray img(3, std::vector<uint8_t>(3, 0));
    img[0][1] = 5;  // above
    img[0][0] = 6;  // above-left
    int32_t up, right, down, left, ul, ur, dr, dl;
    // Centred on row 1, column 1, with a ring from distance 1 to 1.
    GetModeBy8Sectors(img, 1, 1, 1, 1, up, right, down, left, ul, ur, dr, dl);
    EXPECT_EQ(up, 5);  // the cell above-left is on the diagonal: not in Up
    EXPECT_EQ(ul, 6);  // at distance 1.41, rounded 1: in reach, in UpLeft only
    EXPECT_EQ(left, 0);
    GetModeBy8Sectors(img, 1, 1, 2, 2, up, right, down, left, ul, ur, dr, dl);
    EXPECT_EQ(up, 0);  // ring 2..2 leaves the neighbours out
    EXPECT_EQ(ul, 0);
    // On the first row the sectors above are empty.
    GetModeBy8Sectors(img, 0, 1, 1, 1, up, right, down, left, ul, ur, dr, dl);
    EXPECT_EQ(up, 0);
    EXPECT_EQ(ul, 0);
    EXPECT_EQ(ur, 0);
    // Seen from row 0, column 1, the cell holding 6 lies straight to the left.
    EXPECT_EQ(left, 6);
}
