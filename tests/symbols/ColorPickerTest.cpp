// The colour picker's arithmetic: percent and byte, the hexagon's combs,
// the hex field and RGB back to CMYK.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "geometry/CalcColors.h"
#include "support/TestSupport.h"
#include "symbols/ColorPicker.h"
#include "symbols/HexaColorPickerArray.h"

using namespace ColorPicker;

namespace {

// Compares channel by channel. A failure through EXPECT_TRUE prints no values, which is why the
// loops below set a trace first.
bool Same(const TCmyk& a, const TCmyk& b)
{
    return a.cyan == b.cyan && a.magenta == b.magenta && a.yellow == b.yellow && a.black == b.black;
}

}

// A percentage is multiplied by 2.55 and a tie goes to the even neighbour, so 25.5 becomes 26
// while 76.5 becomes 76. Input outside 0 to 100 is clamped: 150 gives 255 and -5 gives 0.
TEST(ColorPickerValues, PercentAndByteRoundHalvesToEven)
{
    struct Case { double percent; uint8_t byte; };
    // 50 × 2.55 is 127.49999999999999 in double; 10 % is 25.5 and 30 % 76.5.
    const Case cases[] = {{50, 127}, {10, 26}, {30, 76}, {0, 0}, {100, 255}, {33.3, 85}, {150, 255}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(PercentToByte(c.percent), c.byte);
    }
    EXPECT_EQ(ByteToPercent(128), 50);   // 50.2 % shows as 50, and comes back as 127
    EXPECT_EQ(PercentToByte(ByteToPercent(128)), 127);
    EXPECT_EQ(ByteToPercent(85), 33);
}

// One signed index covers the whole picker: 1 to 127 are the combs, with white at the centre comb
// 64, 0 is white, and -1 to -15 are greys that differ only in black.
TEST(ColorPickerValues, HexagonTable)
{
    struct Case { int index; TCmyk value; };
    const Case cases[] = {
        {1, {255, 0, 0, 0}},   {7, {255, 255, 0, 0}}, {58, {255, 0, 255, 0}}, {64, {0, 0, 0, 0}},
        {70, {0, 255, 0, 0}},  {121, {0, 0, 255, 0}}, {127, {0, 255, 255, 0}}, {0, {0, 0, 0, 0}},
        {-15, {0, 0, 0, 225}}, {-9, {0, 0, 0, 45}},   {-8, {0, 0, 0, 240}},    {-1, {0, 0, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_TRUE(Same(HexaColorPickerArray::HexaCombColors(c.index), c.value));
    }
    // The row lengths must add up to the highest comb index. Otherwise walking the rows would run
    // past the table or leave combs out.
    int combs = 0;
    for (int r = 0; r < HexaColorPickerArray::CombRows; ++r)
        combs += HexaColorPickerArray::CombsInRow(r);
    EXPECT_EQ(combs, 127);
}

// Intensity below 100 is turned into black: 60 leaves 40 %, and 40 × 2.55 is 102. The centre comb
// follows the black flag instead, and the greys keep their table value, so -3 stays at 90 even at
// intensity 10.
TEST(ColorPickerValues, CombClicks)
{
    struct Case { const char* what; int index, intensity; bool black; TCmyk value; };
    const Case cases[] = {
        {"comb 7 at 60", 7, 60, false, {255, 255, 0, 102}},
        {"comb 7 at 100", 7, 100, false, {255, 255, 0, 0}},
        {"centre", 64, 30, false, {0, 0, 0, 0}},
        {"centre on black", 64, 30, true, {0, 0, 0, 255}},
        {"grey ignores intensity", -3, 10, false, {0, 0, 0, 90}},
        {"white", 0, 10, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Same(HexaCombValue(c.index, c.intensity, c.black), c.value));
    }
    // Comb 7 at intensity 60 reads C 100 %, M 100 %, Y 0, K 40 %.
    EXPECT_EQ(ByteToPercent(HexaCombValue(7, 60, false).black), 40);
}

TEST(ColorPickerValues, HexField)
{
    // An output of 0 means the key is refused. Small hex letters come back as capitals, and the
    // control codes listed pass through unchanged.
    struct Key { char16_t in, out; };
    const Key keys[] = {{u'a', u'A'}, {u'f', u'F'}, {u'0', u'0'}, {u'F', u'F'}, {u'g', 0}, {u' ', 0},
                        {3, 3},       {8, 8},       {22, 22},     {24, 24},     {u'-', 0}};
    for (const Key& k : keys)
        EXPECT_EQ(FilterHexKey(QChar(k.in)).unicode(), k.out) << int(k.in);
    int r = 0, g = 0, b = 0;
    // Two digits make one channel: FF is 255, 80 is 128 and 00 is 0.
    ASSERT_TRUE(HexToRgb(QStringLiteral("FF8000"), r, g, b));
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 0);
    // Four digits are too few, and Z is no hex digit, so both texts must be refused.
    EXPECT_FALSE(HexToRgb(QStringLiteral("FF80"), r, g, b));
    EXPECT_FALSE(HexToRgb(QStringLiteral("FF80ZZ"), r, g, b));
    EXPECT_EQ(RgbToHex(255, 128, 0), "FF8000");
}

TEST(ColorPickerValues, RgbBackByTheStandardMethod)
{
    // Red sits in the lowest byte, so this value is red 255, green 128, blue 0. The largest
    // channel is 255, which leaves no black; magenta is 255 - 128 = 127. Pure black in the next
    // check has no largest channel to divide by and must come out as black alone.
    EXPECT_TRUE(Same(RgbToCmykValue(255 | (128 << 8)), TCmyk{0, 127, 255, 0}));
    EXPECT_TRUE(Same(RgbToCmykValue(0), TCmyk{0, 0, 0, 255}));
    EXPECT_TRUE(Same(RgbToCmykValue(0xFFFFFF), TCmyk{0, 0, 0, 0}));
}

// The simple conversion against ImageMagick's naive CMYK to sRGB, when it is installed.
TEST(ColorPickerValues, SimpleConversionAgreesWithImageMagick)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const TCmyk cases[] = {{255, 0, 0, 0}, {0, 128, 255, 0}, {51, 102, 153, 204}, {0, 0, 0, 255}, {10, 200, 30, 40}};
    for (const TCmyk& c : cases) {
        QProcess p;
        p.start(convert, {QStringLiteral("xc:cmyk(%1,%2,%3,%4)").arg(c.cyan).arg(c.magenta).arg(c.yellow).arg(c.black),
                          QStringLiteral("-colorspace"), QStringLiteral("sRGB"), QStringLiteral("-depth"),
                          QStringLiteral("8"), QStringLiteral("txt:-")});
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The text output opens with a header line that itself begins with a hash, so the search
        // starts at the pixel's "0,0:" and finds the hash before its RRGGBB digits.
        const qsizetype hash = out.indexOf(QLatin1Char('#'), out.indexOf(QLatin1String("0,0:")));
        if (hash < 0)
            GTEST_SKIP() << "convert gave no pixel: " << out.toStdString();
        bool ok = false;
        const uint hex = out.mid(hash + 1, 6).toUInt(&ok, 16);
        ASSERT_TRUE(ok);
        const int32_t ours = Calc::CmykToRgbSimple(CmykValue(c));
        SCOPED_TRACE(out.toStdString());
        // The two values run in opposite byte orders: ours has red lowest, the hex number has red
        // highest. A difference of 1 is allowed for rounding.
        EXPECT_NEAR(ours & 0xFF, int(hex >> 16), 1);
        EXPECT_NEAR((ours >> 8) & 0xFF, int((hex >> 8) & 0xFF), 1);
        EXPECT_NEAR((ours >> 16) & 0xFF, int(hex & 0xFF), 1);
    }
}
