// The screen grid and the grid rulers on an offscreen document window: grid
// lines where the view's conversion puts them, straight and turned, and the
// ruler boxes labelled with grid coordinates while the millimetre rulers are off.
#include <gtest/gtest.h>

#include <cmath>

#include "coords/ScaleAndCooSystemSys.h"
#include "settings/Settings.h"
#include "support/ui/WorkWindowFixture.h"
#include "window/Grid.h"

namespace {

using ZelkTest::Mm;

class GridWindow : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override {
        TWorkWindowFixture::SetUp();
        SavedGrid = ScreenGrid;
        SavedColour = ScreenGridColor;
        ScreenGrid = true;
        ScreenGridColor = 0xAAAAAA;
        Grid::DeleteScreenGridPens();
        Grid::Install();
        CurrentKmd->ScaleCs->MapScale = 10000;
        CurrentKmd->ScaleCs->GridDistance = 10;
    }
    void TearDown() override {
        Work::PaintOverlays().ScreenGrid = nullptr;
        ScreenGrid = SavedGrid;
        ScreenGridColor = SavedColour;
        Grid::DeleteScreenGridPens();
        TWorkWindowFixture::TearDown();
    }
    QImage Paint() {
        Child->WorkWin->Invalidate(Child->WorkWin->rect());
        Settle();
        return Child->WorkWin->Image.copy();
    }
    bool SavedGrid = true;
    int32_t SavedColour = 0;
};

}

TEST_F(GridWindow, StraightGridLinesWhereTheViewPutsThem) {
    const QImage grab = Paint();
    const QPoint origin = Pixel(0, 0);
    const QPoint next = Pixel(10 * Mm, -10 * Mm);
    ASSERT_GT(next.x(), origin.x());
    const int y = (origin.y() + next.y()) / 2 + 3, x = (origin.x() + next.x()) / 2 + 3;
    ASSERT_TRUE(grab.rect().contains(next));
    EXPECT_EQ(grab.pixel(origin.x(), y), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(grab.pixel(next.x(), y), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(grab.pixel(x, next.y()), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(grab.pixel(x, y), qRgb(255, 255, 255));
    // Switched off, the grid is gone.
    ScreenGrid = false;
    EXPECT_EQ(Paint().pixel(origin.x(), y), qRgb(255, 255, 255));
}

TEST_F(GridWindow, TurnedGridAtFiftyDegrees) {
    TScaleAndCooSystem& cs = *CurrentKmd->ScaleCs;
    cs.IsRealWorldCord = true;
    cs.RealWorldAngle = 50;
    cs.RealWorldGridDistance = 100;   // 10 mm at 1:10,000
    const QImage grab = Paint();
    // The rows x S + y C = v through points 10 mm above and below the origin's row.
    const double t = -50 * M_PI / 180, S = std::sin(t), C = std::cos(t);
    int found = 0;
    for (double y : {-8.0, 8.0}) {
        const double x = (0 - y * C) / S;
        const QPoint p = Pixel(int32_t(x * Mm), int32_t(y * Mm));
        if (!grab.rect().adjusted(1, 1, -1, -1).contains(p))
            continue;
        bool near = false;
        for (int dx = -1; dx <= 1; ++dx)
            near = near || grab.pixel(p.x() + dx, p.y()) != qRgb(255, 255, 255);
        found += near;
    }
    EXPECT_EQ(found, 2);
}

TEST_F(GridWindow, RulerBoxesShowGridCoordinatesWithoutMillimetreRulers) {
    CurrentKmd->View->ShowRulers = false;
    Paint();
    const QImage top = Child->HorScale->grab().toImage();
    const QImage left = Child->VerScale->grab().toImage();
    auto inked = [](const QImage& im) {
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 2; x < im.width(); ++x)
                n += qGray(im.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(inked(top), 10);
    EXPECT_GT(inked(left), 10);
}
