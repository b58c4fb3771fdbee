/*
 * Checks the arithmetic that turns design pixels at 96 per inch into screen pixels, the choice of
 * a picture file by density, and the label and icon drawing that goes with them. Drawing results
 * are told apart by size or colour, so the test pictures are plain squares. One test points
 * ZELK_DATA_DIR at a temporary folder and puts the old value back at its end, because the
 * environment belongs to the whole process.
 */
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

#include "forms/DpiSys.h"
#include "support/TestSupport.h"

TEST(TDpiAware, ScalesDesignPixelsToTheDensity) {
    struct Case { int pixels, ppi, scaled; };
    // The result is pixels * ppi / 96 with halves rounded away from zero: 22 at 120 gives 27.5 and
    // so 28, and -22 gives -28.
    const Case cases[] = {
        {22, 96, 22}, {22, 120, 28}, {22, 144, 33}, {100, 144, 150}, {200, 192, 400}, {0, 144, 0}, {-22, 120, -28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppi);
        EXPECT_EQ(TDpiAware::ScalePixels(c.pixels, c.ppi), c.scaled);
    }
    // The offscreen test screen has the design density.
    EXPECT_EQ(TDpiAware::PixelsPerInch(nullptr), 96);
    EXPECT_EQ(TDpiAware::GetMonitorScalingPercent(nullptr), 100);
    EXPECT_EQ(TDpiAware::GetScaledPixelsByMonitor(22, nullptr), 22);
    EXPECT_TRUE(DpiSys::IsDpiAware());
}

TEST(TDpiAware, ChoosesTheDensityOfAPictureFile) {
    struct Case { int ppi, density; };
    // A density between two steps goes down to the lower one, so 287 gives 240 and not 288. Below
    // the lowest step it goes up: 90 gives 96.
    const Case cases[] = {{90, 96}, {96, 96}, {119, 96}, {130, 120}, {144, 144}, {287, 240}, {300, 288}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppi);
        EXPECT_EQ(TDpiAware::PictureDensity(c.ppi), c.density);
    }
}

TEST(TDpiAware, LoadImagePictureFallsBackToSmallerDensities) {
    ZelkTest::TTempFolder data;
    const QByteArray oldData = qgetenv("ZELK_DATA_DIR");
    qputenv("ZELK_DATA_DIR", QFile::encodeName(data.Path()));
    QDir(data.Path()).mkpath("System/Images");
    auto picture = [&](int ppi, int size) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(data.File(QString("System/Images/logo-%1ppi.png").arg(ppi)));
    };
    picture(264, 60);
    picture(120, 27);

    struct Case { int ppi; int width; };
    // 300 and 288 have no file of their own and go down to the 264 one, 60 wide. 250 is below 264,
    // so the 120 file serves. At 96 both files are too dense.
    const Case cases[] = {{300, 60}, {288, 60}, {250, 27}, {130, 27}, {96, 5}};   // 5: the label keeps its picture
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppi);
        QLabel label;
        label.setPixmap(QPixmap(5, 5));
        TDpiAware::LoadImagePicture(&label, c.ppi, "logo");
        EXPECT_EQ(label.pixmap().width(), c.width);
    }
    if (oldData.isNull())
        qunsetenv("ZELK_DATA_DIR");
    else
        qputenv("ZELK_DATA_DIR", oldData);
}

TEST(TDpiAware, ResizedPicturesFollowTheListSize) {
    TImageCollection collection;
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    collection.Add(blue);
    TVirtualImageList list;
    list.Collection = &collection;
    list.Width = list.Height = 32;
    QLabel label;
    TDpiAware::LoadImagePicture(&label, list, 0);
    EXPECT_EQ(label.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(label.pixmap().toImage().pixelColor(16, 16), QColor(Qt::blue));

    // Already at the list's size: left alone.
    QPixmap green(32, 32);
    // The collection's picture is blue, so a centre that is still green proves that nothing was
    // loaded.
    green.fill(Qt::green);
    label.setPixmap(green);
    TDpiAware::LoadResizedImagePicture(&label, list, 0);
    EXPECT_EQ(label.pixmap().toImage().pixelColor(16, 16), QColor(Qt::green));
    QPixmap small(16, 16);
    label.setPixmap(small);
    TDpiAware::LoadResizedImagePicture(&label, list, 0);
    EXPECT_EQ(label.pixmap().size(), QSize(32, 32));
}

TEST(TDpiAware, DrawsSymbolIconsEnlargedToTheTarget) {
    auto redIcon = [](QPainter& p, int size) { p.fillRect(0, 0, size, size, Qt::red); };
    struct Case { int target; QColor at30; };
    const Case cases[] = {{44, Qt::red}, {22, Qt::white}, {16, Qt::white}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        QImage canvas(64, 64, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            // The icon has a design size of 22. A target of 44 must enlarge it past pixel 30,
            // while at 22 it ends at pixel 21 and leaves 30 white.
            TDpiAware::DrawScaledIconBitmapOnCanvas(redIcon, p, 0, 0, 22, c.target);
        }
        EXPECT_EQ(canvas.pixelColor(30, 30), c.at30);
        EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::red));
    }
}
