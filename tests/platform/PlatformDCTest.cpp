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

// A long, nearly level edge crosses more than 32,768 pixels per row: its
// step must not wrap.
TEST(PendingPolygons, FillUnderLongNearlyLevelEdges)
{
    const int W = 90, H = 70;
    const std::vector<std::vector<QPoint>> polygons = {
        {QPoint(-40000, 10), QPoint(40000, 11), QPoint(40000, 60), QPoint(-40000, 60)},
        {QPoint(45, 5), QPoint(100045, 6), QPoint(45, 65)},
    };
    for (size_t i = 0; i < polygons.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<QPoint>& pts = polygons[i];
        QImage want(W, H, QImage::Format_RGB32), got(W, H, QImage::Format_RGB32);
        want.fill(Qt::white);
        got.fill(Qt::white);
        {
            QPainter painter(&want);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(Qt::black));
            painter.drawPolygon(pts.data(), int(pts.size()), Qt::OddEvenFill);
        }
        {
            Platform::TDeviceContext dc(&got);
            dc.SetNullPen();
            dc.SetSolidBrush(0xFF000000u);
            ASSERT_TRUE(dc.Polygon(pts.data(), int(pts.size())));
            dc.SelectImage(nullptr);
        }
        EXPECT_EQ(got, want);
    }
}

TEST(XorLine, OnePixelPerStepNearestTheTrueLineInsideTheClipAndTwiceLeavesTheRaster)
{
    struct Case { QPoint a, b; };
    // Every octant, steep and flat, lines leaving the clip, one nearly straight.
    const Case cases[] = {{{2, 3}, {37, 20}}, {{37, 20}, {2, 3}}, {{5, 38}, {30, -6}}, {{-10, 10}, {50, 31}},
                          {{20, 1}, {21, 39}}, {{39, 39}, {0, 0}}, {{3, 30}, {36, 29}}};
    const QRect clip(1, 2, 36, 35);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 to %3,%4").arg(c.a.x()).arg(c.a.y()).arg(c.b.x()).arg(c.b.y()).toStdString());
        QImage target(40, 40, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            Platform::TDeviceContext dc(&target);
            dc.SetXorMode(true);
            dc.SetClipRect(&clip);
            dc.SetPen(qRgb(0x55, 0x55, 0x55), 1, Platform::TPenShape::Round);
            dc.XorLine(c.a, c.b);
            dc.SelectImage(nullptr);
        }
        const bool xMajor = std::abs(c.b.x() - c.a.x()) >= std::abs(c.b.y() - c.a.y());
        const int lo = xMajor ? std::min(c.a.x(), c.b.x()) : std::min(c.a.y(), c.b.y());
        const int hi = xMajor ? std::max(c.a.x(), c.b.x()) : std::max(c.a.y(), c.b.y());
        for (int major = 0; major < 40; ++major) {
            int set = 0;
            for (int minor = 0; minor < 40; ++minor) {
                const QPoint p = xMajor ? QPoint(major, minor) : QPoint(minor, major);
                const QRgb px = target.pixel(p);
                if (px == qRgb(255, 255, 255))
                    continue;
                ASSERT_EQ(px, qRgb(0xAA, 0xAA, 0xAA));
                ASSERT_TRUE(clip.contains(p)) << p.x() << "," << p.y();
                const double t = double(major - (xMajor ? c.a.x() : c.a.y())) /
                                 (xMajor ? c.b.x() - c.a.x() : c.b.y() - c.a.y());
                const double exact = xMajor ? c.a.y() + t * (c.b.y() - c.a.y()) : c.a.x() + t * (c.b.x() - c.a.x());
                EXPECT_LE(std::fabs(minor - exact), 0.5) << p.x() << "," << p.y();
                ++set;
            }
            // One pixel a step along the line where that pixel lies in the clip.
            const bool onLine = major >= lo && major <= hi;
            EXPECT_LE(set, 1) << major;
            if (!onLine) {
                EXPECT_EQ(set, 0) << major;
            }
        }
        for (const QPoint end : {c.a, c.b}) {
            if (clip.contains(end)) {
                EXPECT_EQ(target.pixel(end), qRgb(0xAA, 0xAA, 0xAA));   // both ends included
            }
        }
        Platform::TDeviceContext dc(&target);
        dc.SetXorMode(true);
        dc.SetClipRect(&clip);
        dc.SetPen(qRgb(0x55, 0x55, 0x55), 1, Platform::TPenShape::Round);
        dc.XorLine(c.b, c.a);
        dc.SelectImage(nullptr);
        QImage white(40, 40, QImage::Format_RGB32);
        white.fill(Qt::white);
        EXPECT_EQ(target, white) << "drawn back the other way";
    }
}

TEST(XorLine, DashesRunAlongTheLongerAxisLikeThePens)
{
    struct Case { int32_t style; const char* pattern; };   // one period, on first
    for (const Case c : {Case{1, "111100"}, Case{2, "100"}, Case{3, "111100100"}, Case{4, "111100100100"}}) {
        SCOPED_TRACE(c.style);
        for (const bool turned : {false, true}) {
            QImage target(64, 64, QImage::Format_RGB32);
            target.fill(Qt::white);
            Platform::TDeviceContext dc(&target);
            dc.SetXorMode(true);
            dc.SetPen(qRgb(0x55, 0x55, 0x55), 1, Platform::TPenShape::Round);
            dc.SetPenStyle(c.style);
            const QPoint a(2, 10), b(61, turned ? 30 : 10);
            dc.XorLine(b, a);
            const QString pattern = QString::fromLatin1(c.pattern);
            for (int x = a.x(); x <= b.x(); ++x) {
                int set = 0;
                for (int y = 0; y < 64; ++y)
                    set += target.pixel(x, y) != qRgb(255, 255, 255);
                EXPECT_EQ(set, pattern[(x - a.x()) % pattern.size()] == u'1' ? 1 : 0) << x;
            }
            dc.XorLine(a, b);
            dc.XorLine(QPoint(5, 5), QPoint(5, 5));   // a single pixel
            EXPECT_EQ(target.pixel(5, 5), qRgb(0xAA, 0xAA, 0xAA));
            dc.XorLine(QPoint(5, 5), QPoint(5, 5));
            dc.SelectImage(nullptr);
            QImage white(64, 64, QImage::Format_RGB32);
            white.fill(Qt::white);
            EXPECT_EQ(target, white);
        }
    }
}

}
