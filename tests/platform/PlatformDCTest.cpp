// The XOR of a whole image onto a device context: the colour bits toggled
// under the clip, the same whether the raster is written straight or through
// the painter (a raster shared with a copy).
#include <gtest/gtest.h>

#include <QImage>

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

}
