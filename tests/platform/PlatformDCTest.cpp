// The XOR of a whole image onto a device context: the colour bits toggled
// under the clip, the same whether the raster is written straight or through
// the painter (a raster shared with a copy).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <QImage>
#include <QPainter>

#include "platform/PlatformDC.h"

namespace {

QImage Pattern(QSize size, uint32_t seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | ((uint32_t(x * 73 + y * 151) * seed) & 0xFFFFFFu));
    return image;
}

TEST(XorImage, TogglesTheColourBitsUnderTheClipAndTwiceLeavesTheRaster)
{
    const QImage mask = Pattern({30, 20}, 2654435761u);
    const QPoint at(-5, 10);
    const QRect clip(0, 12, 18, 40);
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "a shared raster" : "a raster of its own");
        QImage target = Pattern({40, 40}, 40503u);
        const QImage before = target.copy();
        QImage alias;
        {
            Platform::TDeviceContext dc(&target);
            if (shared)
                alias = target;   // the painter's raster is shared: the painter draws
            dc.SetXorMode(true);
            dc.SetClipRect(&clip);
            dc.XorImage(mask, at);
            dc.SelectImage(nullptr);
        }
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const QPoint p(x, y);
                const bool inside = clip.contains(p) && QRect(at, mask.size()).contains(p);
                const uint32_t want =
                    inside ? (before.pixel(p) ^ (mask.pixel(p - at) & 0xFFFFFFu)) | 0xFF000000u : before.pixel(p);
                ASSERT_EQ(target.pixel(p), want) << x << "," << y;
            }
        Platform::TDeviceContext dc(&target);
        dc.SetXorMode(true);
        dc.SetClipRect(&clip);
        dc.XorImage(mask, at);
        dc.SelectImage(nullptr);
        EXPECT_EQ(target, before);
    }
}

// Plain fills gathered by the device context are set straight into the
// raster: the pixels the painter's even-odd fill sets, for pie sectors,
// rectangles and crossing polygons partly outside the raster, also in a
// band of rows.
TEST(PendingPolygons, SetThePixelsOfThePaintersFill)
{
    std::mt19937 rnd(41);
    const int W = 90, H = 70;
    const QRect band(0, 23, W, 19);
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        std::vector<QPoint> pts;
        const int n = 3 + int(rnd() % 40);
        switch (round % 3) {
        case 0: {
            const double cx = rnd() % W, cy = rnd() % H, r = 2 + rnd() % 40, a0 = (rnd() % 360) * M_PI / 180,
                         span = (rnd() % 360) * M_PI / 180;
            pts.emplace_back(int(cx), int(cy));
            for (int i = 0; i < n; ++i)
                pts.emplace_back(int(std::lround(cx + r * std::cos(a0 + span * i / (n - 1)))),
                                 int(std::lround(cy + r * std::sin(a0 + span * i / (n - 1)))));
            break;
        }
        case 1: {
            const int x0 = int(rnd() % (W + 20)) - 10, y0 = int(rnd() % (H + 20)) - 10;
            const int x1 = x0 + int(rnd() % 40), y1 = y0 + int(rnd() % 40);
            pts = {QPoint(x0, y0), QPoint(x1, y0), QPoint(x1, y1), QPoint(x0, y1)};
            break;
        }
        default:
            for (int i = 0; i < n; ++i)
                pts.emplace_back(int(rnd() % (W + 20)) - 10, int(rnd() % (H + 20)) - 10);
        }
        const QRgb colour = 0xFF000000u | (rnd() & 0xFFFFFFu);
        for (const bool inBand : {false, true}) {
            QImage want(W, H, QImage::Format_RGB32), got(W, H, QImage::Format_RGB32);
            want.fill(Qt::white);
            got.fill(Qt::white);
            {
                QPainter painter(&want);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromRgb(colour));
                if (inBand)
                    painter.setClipRect(band);
                painter.drawPolygon(pts.data(), int(pts.size()), Qt::OddEvenFill);
            }
            {
                Platform::TDeviceContext dc(&got);
                if (inBand)
                    dc.SetBand(&band);
                dc.SetNullPen();
                dc.SetSolidBrush(colour);
                ASSERT_TRUE(dc.Polygon(pts.data(), int(pts.size())));
                dc.SelectImage(nullptr);
            }
            ASSERT_EQ(got, want) << (inBand ? "in the band" : "whole raster");
        }
    }
}

}
