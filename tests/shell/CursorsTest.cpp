/*
 * Checks how a cursor file is read and scaled to an asked size, and how loaded cursors are looked
 * up by number. The reading tests build their files in memory, while the loading test uses the
 * shipped resources. Loading fills shared tables and follows the global ScaleCursorSize, so that
 * test clears the cursors first and puts the flag back last. The last test checks the list of
 * required resource files, parts of its order, and that none is missing.
 */
#include <gtest/gtest.h>
#include <QPainter>

#include "app/CheckZelkResources.h"
#include "shell/Cursors.h"
#include "shell/RegistryZelk.h"
#include "support/TestSupport.h"

namespace {

QImage Square(int size, QColor colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A cursor file of two pictures, 32 and 64 pixels, each with its hot spot in the middle.
QByteArray TwoSizes() {
    return Cursors::CursorFileBytes({{Square(32, Qt::red), QPoint(16, 16)}, {Square(64, Qt::blue), QPoint(32, 32)}});
}

TEST(CursorFile, PicksTheFittingPictureAndScalesItsHotSpot) {
    // The hot spot scales with its picture: for 48 the 64-pixel picture is taken, and its hot spot
    // 32 becomes 32 * 48 / 64 = 24.
    struct Case { int Size; QRgb Colour; QPoint Hot; };
    const Case cases[] = {
        {32, qRgb(255, 0, 0), {16, 16}},   // exact
        {48, qRgb(0, 0, 255), {24, 24}},   // the larger one, scaled down
        {24, qRgb(255, 0, 0), {12, 12}},   // the smallest that is large enough
        {96, qRgb(0, 0, 255), {48, 48}},   // none large enough: the largest, scaled up
    };
    const QByteArray bytes = TwoSizes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size);
        Cursors::TCursorImage image;
        ASSERT_TRUE(Cursors::ReadCursorFile(bytes, c.Size, image));
        EXPECT_EQ(image.Image.size(), QSize(c.Size, c.Size));
        // The pictures are of one colour, so the centre pixel tells which of them was chosen; the
        // mask leaves the alpha byte out.
        EXPECT_EQ(image.Image.pixel(c.Size / 2, c.Size / 2) & 0xFFFFFF, c.Colour & 0xFFFFFF);
        EXPECT_EQ(image.HotSpot, c.Hot);
    }
}

TEST(CursorFile, RefusesWhatIsNoCursorFile) {
    const QByteArray good = TwoSizes();
    QByteArray icon = good;
    icon[2] = 1;   // an icon, not a cursor
    QByteArray farOffset = good;
    // A cursor file has a 6-byte header and 16-byte entries whose last four bytes are the
    // picture's offset, low byte first. Byte 6 + 16 + 12 = 34 thus begins the second entry's
    // offset, which now reads at least 65535.
    farOffset[6 + 16 + 12] = char(0xFF);   // the 64-pixel entry
    farOffset[6 + 16 + 13] = char(0xFF);
    QByteArray brokenPicture = good;
    brokenPicture.truncate(good.size() - 200);   // the 64-pixel picture is cut
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},        {"header only", good.left(6)}, {"icon", icon},
        {"offset past end", farOffset}, {"cut picture", brokenPicture},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        Cursors::TCursorImage image;
        // Size 64 is asked for because the damage is in that picture or its entry; the 32-pixel
        // one is left whole.
        EXPECT_FALSE(Cursors::ReadCursorFile(bytes, 64, image));
    }
}

TEST(Cursors, ColourFolderPercentageAndSize) {
    EXPECT_EQ(Cursors::ColourFolder(3), QStringLiteral("purple"));
    EXPECT_EQ(Cursors::ColourFolder(9), QStringLiteral("black"));
    EXPECT_EQ(Cursors::ColourFolder(-1), QStringLiteral("black"));
    EXPECT_EQ(Cursors::Percentage(false, nullptr), 100);
    EXPECT_EQ(Cursors::Percentage(true, nullptr), 150);   // no applied DPI stored: 96, raised to 150
    EXPECT_EQ(Cursors::CursorSize(32, 150), 48);           // scaled on a 96 DPI screen
    EXPECT_EQ(Cursors::CursorSize(48, 150), 72);           // 144 DPI
    EXPECT_EQ(Cursors::CursorSize(64, 100), 64);           // 200 % without scaling
    EXPECT_EQ(Cursors::AllCursorFileNames().size(), 66);
}

TEST(Cursors, LoadsTheShippedFilesAtTheirSize) {
    ZelkTest::ResetBoxes();
    Cursors::ClearCursors();
    ScaleCursorSize = false;
    Cursors::LoadColorizedCursors(3, nullptr);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    const QCursor curve = Cursors::Cursor(16);
    EXPECT_EQ(curve.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(curve.hotSpot(), QPoint(16, 16));
    EXPECT_EQ(Cursors::Cursor(45).shape(), Qt::ArrowCursor);   // no file
    EXPECT_EQ(Cursors::Cursor(0).shape(), Qt::ArrowCursor);

    ScaleCursorSize = true;
    Cursors::LoadColorizedCursors(0, nullptr);
    // With nullptr the percentage is 150, as in the test above: 32 becomes 48 and the hot spot 16
    // becomes 24.
    EXPECT_EQ(Cursors::Cursor(16).pixmap().size(), QSize(48, 48));
    EXPECT_EQ(Cursors::Cursor(16).hotSpot(), QPoint(24, 24));
    // The icon editor's cursors stay 32 pixels; 62 is in both lists.
    Cursors::LoadSymbolIconCursors(0);
    EXPECT_EQ(Cursors::ScreenCursor(55).pixmap().size(), QSize(32, 32));
    EXPECT_EQ(Cursors::ScreenCursor(62).pixmap().size(), QSize(32, 32));
    // ScreenCursor and Cursor give different results for one number, so loading the icon editor's
    // 62 must leave this one at 48 pixels.
    EXPECT_EQ(Cursors::Cursor(62).pixmap().size(), QSize(48, 48));
    EXPECT_EQ(Cursors::Cursor(55).shape(), Qt::ArrowCursor);
    ScaleCursorSize = false;
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST(Cursors, EveryColourOfEveryCursorIsShipped) {
    const QStringList required = CheckZelkResources::RequiredFiles();
    EXPECT_TRUE(required.contains(QStringLiteral("Cursors/yellow/SymbolIconPick.cur")));
    // The list's order: colour swatch, cursors, language, data definition, then the layout templates.
    EXPECT_EQ(required.front(), QStringLiteral("Color Swatch/Default Color Swatch.txt"));
    EXPECT_LT(required.indexOf(QStringLiteral("Ruzadidazazo/IOFdata_ZELK.dtd")),
              required.indexOf(QStringLiteral("Templates/north_arrow_01.kmd")));
    // indexOf gives -1 for a missing name. If the first were missing, the sum would be 0, the
    // place of the colour swatch, so this form proves presence as well as adjacency.
    EXPECT_EQ(required.indexOf(QStringLiteral("Templates/north_arrow_14.kmd")) + 1,
              required.indexOf(QStringLiteral("Templates/scale_bar_1_5000.kmd")));
    EXPECT_EQ(required.indexOf(QStringLiteral("Templates/scale_bar_3_100000.kmd")) + 1,
              required.indexOf(QStringLiteral("Templates/symbol numbers.txt")));
    EXPECT_EQ(required.indexOf(QStringLiteral("Templates/Template Course Scheme.kmd")) + 1,
              required.indexOf(QStringLiteral("Templates/Template DEM Contour Lines.kmd")));
    EXPECT_EQ(required.back(), QStringLiteral("Templates/Template DEM Contour Lines.kmd"));
    EXPECT_FALSE(required.contains(QStringLiteral("Ruzadidazazo/IOFdata.dtd")));
    EXPECT_TRUE(CheckZelkResources::MissingFiles().isEmpty());
}

}  // namespace
