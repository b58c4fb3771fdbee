// The icon colour cube, the stored row order, default icons and the editor's
// pixel operations.
#include <gtest/gtest.h>

#include <set>

#include "SymbolBuilder.h"
#include "support/TestSupport.h"
#include "symbols/SymbolIcon.h"

using namespace SymbolIcon;
using namespace SymTest;

namespace {

// Checks how icon colours, stored icon bytes and pictures are turned into each other, and what
// default icons and the editor's pixel tools draw. A colour index is 25 * red + 5 * green + blue
// with levels 0 to 4, so 110 is 4, 2, 0 or (255, 128, 0); 125 and 255 show as white. Stored icons
// begin with the bottom row and QImage with the top one, which IconToImage and ImageToIcon allow
// for. The default icon tests need a document for its colour table, while the editing tests work
// on images alone.
TEST(SymbolIconColors, IndexToColorAndBack)
{
    struct Case { int index; int r, g, b; };
    const Case cases[] = {
        {0, 0, 0, 0}, {62, 128, 128, 128}, {124, 255, 255, 255}, {125, 255, 255, 255}, {255, 255, 255, 255},
        {100, 255, 0, 0}, {110, 255, 128, 0}, {4, 0, 0, 255}, {9, 0, 64, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const uint32_t canvas = IconIndexToColor(c.index, false);
        EXPECT_EQ(canvas, uint32_t(c.r | c.g << 8 | c.b << 16));
        EXPECT_EQ(IconIndexToColor(c.index, true), uint32_t(c.b | c.g << 8 | c.r << 16));
        EXPECT_EQ(SwapRedBlue(canvas), IconIndexToColor(c.index, true));
        if (c.index <= 124) {
            EXPECT_EQ(ColorToIconIndex(IconIndexToColor(c.index, true)), c.index);
        }
    }
}

TEST(SymbolIconColors, ChannelsSnapAtTheLevelBorders)
{
    struct Case { int r, g, b; int index; };
    // The level changes at 32, 96, 160 and 224. So (31, 32, 224) has levels 0, 1 and 4, which
    // gives 5 + 4 = 9.
    const Case cases[] = {
        {31, 32, 224, 9}, {255, 255, 255, 124}, {0, 0, 0, 0}, {95, 96, 159, 1 * 25 + 2 * 5 + 2},
        {160, 223, 224, 3 * 25 + 3 * 5 + 4}, {250, 130, 10, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(ColorToIconIndex(uint32_t(c.r << 16 | c.g << 8 | c.b)), c.index);
        // Both ways from a colour to an index have to agree at the borders.
        EXPECT_EQ(RgbToIndex(qRgb(c.r, c.g, c.b)), c.index);
    }
}

TEST(SymbolIconBits, FirstStoredRowIsTheBottomLine)
{
    uint8_t bits[IconBytes];
    std::fill(std::begin(bits), std::end(bits), uint8_t(124));
    std::fill(bits, bits + IconSize, uint8_t(100));
    const QImage image = IconToImage(bits);
    for (int x = 0; x < IconSize; ++x) {
        EXPECT_EQ(image.pixel(x, 21), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(x, 0), qRgb(255, 255, 255));
    }
    uint8_t back[IconBytes];
    ImageToIcon(image, back);
    EXPECT_TRUE(std::equal(std::begin(bits), std::end(bits), back));

    // The shared bitmap stores the rows bottom first as well.
    TBaseSym sm{};
    std::copy(std::begin(bits), std::end(bits), sm.IconBits);
    // The shared bitmap has to exist before it is filled and read.
    CreateIconDib();
    FillIconDib(&sm);
    EXPECT_EQ(IconDib()[0], 0);      // blue of the first stored pixel
    EXPECT_EQ(IconDib()[2], 255);    // its red
    EXPECT_EQ(IconDibImage().pixel(3, 21), qRgb(255, 0, 0));
    EXPECT_EQ(IconDibImage().pixel(3, 0), qRgb(255, 255, 255));
}

TEST(SymbolIconBits, OkSnapsEveryPixel)
{
    QImage image(IconSize, IconSize, QImage::Format_RGB32);
    image.fill(qRgb(31, 32, 224));
    uint8_t bits[IconBytes];
    ImageToIcon(image, bits);
    EXPECT_TRUE(std::all_of(std::begin(bits), std::end(bits), [](uint8_t b) { return b == 9; }));
}

class DefaultIcon : public ::testing::Test {
protected:
    void SetUp() override { ZelkTest::ResetBoxes(); }
    // Puts the given colours in place of the record's own list. Records owns the result, so the
    // returned pointer is valid only as long as the fixture.
    PBaseSym Symbol(const QByteArray& bytes, std::initializer_list<int16_t> colors)
    {
        PBaseSym sm = Make(bytes);
        sm->nColors = int16_t(colors.size());
        int i = 0;
        for (int16_t c : colors)
            sm->Colors[i++] = c;
        Records.emplace_back(sm);
        return sm;
    }
    static std::set<int> Indices(const TBaseSym* sm)
    {
        return std::set<int>(std::begin(sm->IconBits), std::end(sm->IconBits));
    }
    struct Free {
        // Records go back through FreeSym; without this deleter unique_ptr would call plain delete
        // on them.
        void operator()(PBaseSym sm) const { FreeSym(sm); }
    };
    FakeDocument doc;
    std::vector<std::unique_ptr<TBaseSym, Free>> Records;
};

TEST_F(DefaultIcon, ByTypeInTheFirstColour)
{
    AddColour(doc.Colours, QStringLiteral("White"), 1, 0, 0, 0, 0);
    // The inks are percentages taken away from 255: 5, 125 and 245 leave (250, 130, 10), whose
    // levels 4, 2 and 0 give index 110.
    AddColour(doc.Colours, QStringLiteral("Orange"), 2, 5 / 2.55, 125 / 2.55, 245 / 2.55, 0);
    struct Case {
        const char* what;
        PBaseSym sm;
        int inkIndex;
        int inkPixels;
    };
    // The bar is 4 lines of 22 pixels. The disk is 9 lines high, with widths 5, 7, five times 9, 7
    // and 5, together 69 pixels.
    const Case cases[] = {
        {"line in white gets a black bar", Symbol(LineSymbol(1000, 1, 20), {1}), 0, 22 * 4},
        {"line without colours gets a black bar", Symbol(LineSymbol(2000, 1, 20), {}), 0, 22 * 4},
        {"point in (250, 130, 10) gets a disk of index 110", Symbol(PointSymbol(3000, {}), {2}), 110,
         5 + 7 + 9 * 5 + 7 + 5},
        {"a missing colour number counts as none", Symbol(AreaSymbol(4000), {9}), 0, 484},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeDefaultIcon(&doc, c.sm));
        // With all 484 pixels inked no background is left; otherwise white, index 124, must be the
        // only other value.
        const std::set<int> want = c.inkPixels == 484 ? std::set<int>{c.inkIndex} : std::set<int>{c.inkIndex, 124};
        EXPECT_EQ(Indices(c.sm), want);
        EXPECT_EQ(std::count(std::begin(c.sm->IconBits), std::end(c.sm->IconBits), uint8_t(c.inkIndex)), c.inkPixels);
    }
    // The line's bar lies in picture lines 9..12, stored rows 9..12 as well.
    const QImage bar = IconToImage(cases[0].sm->IconBits);
    // The flip does not move the bar, since 21 - 9 = 12 and 21 - 12 = 9.
    EXPECT_EQ(bar.pixel(0, 9), qRgb(0, 0, 0));
    EXPECT_EQ(bar.pixel(21, 12), qRgb(0, 0, 0));
    EXPECT_EQ(bar.pixel(5, 8), qRgb(255, 255, 255));
}

TEST_F(DefaultIcon, OnlyTheEditorCopyOfTypesOneToSeven)
{
    // The call below takes no argument and finds the editor copy through the current document.
    CurrentDocument current{doc};
    AddDefaultSymbolIconForNewSymbol();   // no editor copy: nothing
    PBaseSym sm = Symbol(RectSymbol(5000, 1, 10), {});
    // Grey everywhere first, so the white expected inside the frame shows that the background is
    // drawn too.
    std::fill(std::begin(sm->IconBits), std::end(sm->IconBits), uint8_t(62));
    doc.Symbols.EditorSym = sm;
    AddDefaultSymbolIconForNewSymbol();
    // The record belongs to Records, so the document lets go of it before the fixture is taken
    // down.
    doc.Symbols.EditorSym = nullptr;
    const QImage frame = IconToImage(sm->IconBits);
    EXPECT_EQ(frame.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(18, 18), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_TRUE(DefaultIconPicture(0).isNull());
    EXPECT_TRUE(DefaultIconPicture(8).isNull());
}

// Every pixel gets its own colour, so one in the wrong place shows. The largest channel value is
// 21 * 10 = 210, which still fits a byte.
QImage Numbered()
{
    QImage image(IconSize, IconSize, QImage::Format_RGB32);
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 10, (x + y) % 256));
    return image;
}

TEST(SymbolIconEdit, RotationsRestoreTheIcon)
{
    const QImage start = Numbered();
    QImage a = start;
    for (int i = 0; i < 4; ++i)
        RotateCounterclockwise(a);
    EXPECT_EQ(a, start);
    QImage b = start;
    RotateClockwise(b);
    // Without this check a rotation that does nothing would pass the comparison below.
    EXPECT_NE(b, start);
    RotateCounterclockwise(b);
    EXPECT_EQ(b, start);

    QImage dot(IconSize, IconSize, QImage::Format_RGB32);
    dot.fill(0xFFFFFFFFu);
    // A single black pixel at the top right tells the directions apart: counterclockwise it goes
    // to the top left, clockwise to the bottom right.
    dot.setPixel(21, 0, qRgb(0, 0, 0));
    QImage ccw = dot, cw = dot;
    RotateCounterclockwise(ccw);
    RotateClockwise(cw);
    EXPECT_EQ(ccw.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(cw.pixel(21, 21), qRgb(0, 0, 0));
    EXPECT_EQ(cw.pixel(21, 0), qRgb(255, 255, 255));
}

TEST(SymbolIconEdit, ShapeCells)
{
    // A set drops order and repeated cells, so only which cells are covered is compared.
    auto set = [](const std::vector<QPoint>& v) {
        std::set<std::pair<int, int>> s;
        for (QPoint p : v)
            s.insert({p.x(), p.y()});
        return s;
    };
    EXPECT_EQ(set(ShapeCells(dtLine, {2, 2}, {5, 2})), (std::set<std::pair<int, int>>{{2, 2}, {3, 2}, {4, 2}, {5, 2}}));
    // The corners are given from bottom right to top left. Both count, so 2 to 5 makes 4 x 4 = 16
    // cells.
    const auto filled = set(ShapeCells(dtFullRect, {5, 5}, {2, 2}));
    EXPECT_EQ(filled.size(), 16u);
    EXPECT_TRUE(filled.count({2, 2}) && filled.count({5, 5}));
    const auto outline = set(ShapeCells(dtRect, {5, 5}, {2, 2}));
    // 16 cells less the inner 2 x 2.
    EXPECT_EQ(outline.size(), 12u);
    EXPECT_FALSE(outline.count({3, 3}));
    const auto disk = set(ShapeCells(dtFullCircle, {0, 0}, {21, 21}));
    // The circle touches the sides of its box at their middle and leaves the corners free.
    EXPECT_TRUE(disk.count({10, 10}) && disk.count({0, 10}) && disk.count({10, 21}));
    EXPECT_FALSE(disk.count({0, 0}) || disk.count({21, 21}));
    const auto ring = set(ShapeCells(dtCircle, {0, 0}, {21, 21}));
    EXPECT_TRUE(ring.count({0, 10}));
    EXPECT_FALSE(ring.count({10, 10}));
    // A diagonal line reaches its end cell.
    EXPECT_TRUE(set(ShapeCells(dtLine, {0, 0}, {21, 7})).count({21, 7}));
}

TEST(SymbolIconEdit, FloodFillKeepsToTheConnectedArea)
{
    QImage image(IconSize, IconSize, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    // A closed black frame whose inside is cells 5 to 9 in both directions.
    for (QPoint c : ShapeCells(dtRect, {4, 4}, {10, 10}))
        image.setPixel(c, qRgb(0, 0, 0));
    FloodFill(image, {7, 7}, qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 9), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 0));
    // The outside has the same white as the starting cell but is cut off by the frame, so it must
    // keep its colour.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(SymbolIconEdit, FixedColoursAndColourizing)
{
    EXPECT_EQ(GetFixedIconColor(0), qRgb(0, 0, 0));
    // These numbers are a list apart from the colour cube, where white is 124.
    EXPECT_EQ(GetFixedIconColor(1), qRgb(255, 255, 255));
    EXPECT_EQ(GetFixedIconColor(25), qRgb(255, 128, 64));
    const QImage picture = DefaultIconPicture(2);
    EXPECT_EQ(ColorizePicture(picture, qRgb(0, 0, 255)).pixel(0, 10), qRgb(0, 0, 255));
    // White ink would vanish on the white background, so black takes its place, as it does for
    // default icons.
    EXPECT_EQ(ColorizePicture(picture, qRgb(255, 255, 255)).pixel(0, 10), qRgb(0, 0, 0));
    EXPECT_EQ(ColorizePicture(picture, qRgb(0, 0, 255)).pixel(0, 0), qRgb(255, 255, 255));
}

}
