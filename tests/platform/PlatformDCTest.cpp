// The XOR of a whole image onto a device context: the colour bits toggled
// under the clip, the same whether the raster is written straight or through
// the painter (a raster shared with a copy).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <QImage>
#include <QPainter>
#include <QRawFont>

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

// An 8-bit mask XORs its colour where it is not zero, as the image of that
// colour on black does: a mostly empty mask, straight into the raster and
// through the painter, under a clip.
TEST(XorMask, IsTheXorOfTheColourOnBlack)
{
    const QRgb colour = 0xFF3A7C15u;
    QImage mask(45, 20, QImage::Format_Grayscale8);
    QImage image(mask.size(), QImage::Format_RGB32);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const bool on = (x * 7 + y * 3) % 19 == 0 || (y == 4 && x > 20);
            mask.scanLine(y)[x] = on ? uchar(1 + x % 3) : 0;
            image.setPixel(x, y, 0xFF000000u | (on ? colour & 0xFFFFFFu : 0));
        }
    const QPoint at(-5, 2);
    const QRect clip(0, 3, 37, 40);
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "a shared raster" : "a raster of its own");
        QImage byMask = Pattern({40, 40}, 40503u), byImage = byMask.copy();
        QImage alias;
        {
            Platform::TDeviceContext dc(&byMask);
            if (shared)
                alias = byMask;
            dc.SetClipRect(&clip);
            dc.XorMask(mask, at, colour);
            dc.SelectImage(nullptr);
        }
        Platform::TDeviceContext dc(&byImage);
        dc.SetClipRect(&clip);
        dc.XorImage(image, at);
        dc.SelectImage(nullptr);
        EXPECT_EQ(byMask, byImage);
        EXPECT_NE(byMask, Pattern({40, 40}, 40503u));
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

// Wide lines are set as our own pieces (bands, wedges, mitre tips, discs)
// instead of going through the painter's stroker: their pixels are the
// painter's but at the very edge of a line, where a pixel centre lies within
// a hair of the outline, and in a band they are the rows of the whole line.
TEST(PendingLines, WideLinesSetThePaintersPixelsBarTheirEdges)
{
    std::mt19937 rnd(7);
    const int W = 120, H = 90;
    const QRect band(0, 31, W, 23);
    struct Shape {
        const char* what;
        Platform::TPenShape shape;
        Qt::PenJoinStyle join;
        Qt::PenCapStyle cap;
    };
    const Shape shapes[] = {
        {"bevelled", Platform::TPenShape::BevelFlat, Qt::BevelJoin, Qt::FlatCap},
        {"mitred", Platform::TPenShape::MiterFlat, Qt::SvgMiterJoin, Qt::FlatCap},
        {"round", Platform::TPenShape::Round, Qt::RoundJoin, Qt::RoundCap},
    };
    for (const Shape& sh : shapes) {
        SCOPED_TRACE(sh.what);
        int64_t inked = 0, differing = 0;
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE(round);
            std::vector<QPoint> pts;
            const int n = 2 + int(rnd() % 12);
            for (int i = 0; i < n; ++i)
                pts.emplace_back(int(rnd() % (W + 20)) - 10, int(rnd() % (H + 20)) - 10);
            // Every third a zigzag of steps shorter than the pen is wide: its
            // joints need the wedges on both sides.
            if (round % 3 == 0)
                for (int i = 1; i < n; ++i)
                    pts[size_t(i)] = pts[size_t(i - 1)] + QPoint(int(rnd() % 7) - 3, int(rnd() % 7) - 3);
            const int width = 4 + int(rnd() % 12);
            QImage want(W, H, QImage::Format_RGB32), got(W, H, QImage::Format_RGB32), banded = got;
            want.fill(Qt::white);
            {
                QPainter painter(&want);
                QPen pen{QColor(Qt::black)};
                pen.setWidth(width);
                pen.setJoinStyle(sh.join);
                pen.setCapStyle(sh.cap);
                pen.setMiterLimit(10);
                QPainterPath path;
                path.moveTo(pts[0]);
                for (int i = 1; i < n; ++i)
                    path.lineTo(pts[size_t(i)]);
                painter.strokePath(path, pen);
            }
            for (QImage* image : {&got, &banded}) {
                image->fill(Qt::white);
                Platform::TDeviceContext dc(image);
                if (image == &banded)
                    dc.SetBand(&band);
                dc.SetPen(qRgb(0, 0, 0), width, sh.shape);
                if (sh.join == Qt::RoundJoin)
                    dc.Polyline(pts.data(), n);
                else
                    dc.StrokePath(pts.data(), n);
                dc.SelectImage(nullptr);
            }
            auto inkedAt = [&want](int x, int y) {
                return x >= 0 && y >= 0 && x < W && y < H && want.pixel(x, y) != 0xFFFFFFFFu;
            };
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool a = inkedAt(x, y), b = got.pixel(x, y) != 0xFFFFFFFFu;
                    inked += a;
                    if (a != b) {
                        ++differing;
                        const bool edge = inkedAt(x - 1, y) != a || inkedAt(x + 1, y) != a || inkedAt(x, y - 1) != a ||
                                          inkedAt(x, y + 1) != a;
                        ASSERT_TRUE(edge) << x << "," << y;
                    }
                    ASSERT_EQ(banded.pixel(x, y), band.contains(x, y) ? got.pixel(x, y) : 0xFFFFFFFFu);
                }
        }
        EXPECT_LT(differing * 1000, inked);
    }
}

// The one-pixel pen is set straight into the raster by the rule the XOR
// lines follow (one pixel a step along the longer axis, nearest the true
// line, both ends), also for lines reaching far outside the raster, and in a
// band only its rows.
TEST(PendingLines, OnePixelLinesSetTheStepsOfTheXorLines)
{
    std::mt19937 rnd(9);
    const int W = 120, H = 90;
    const QRect band(0, 40, W, 17);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<QPoint> pts;
        const int n = 2 + int(rnd() % 6);
        const int reach = round % 10 == 0 ? 5000 : 20;
        for (int i = 0; i < n; ++i)
            pts.emplace_back(int(rnd() % (W + 2 * reach)) - reach, int(rnd() % (H + 2 * reach)) - reach);
        // Each segment XORed on a raster of its own: the pixels of the polyline are theirs together.
        QImage want(W, H, QImage::Format_RGB32), set = want, banded = want;
        want.fill(Qt::white);
        for (int i = 0; i + 1 < n; ++i) {
            QImage xored(W, H, QImage::Format_RGB32);
            xored.fill(Qt::black);
            Platform::TDeviceContext dc(&xored);
            dc.SetXorMode(true);
            dc.SetPen(qRgb(255, 255, 255), 1, Platform::TPenShape::Round);
            dc.XorLine(pts[size_t(i)], pts[size_t(i + 1)]);
            dc.SelectImage(nullptr);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (xored.pixel(x, y) != 0xFF000000u)
                        want.setPixel(x, y, 0xFF000000u);
        }
        for (QImage* image : {&set, &banded}) {
            image->fill(Qt::white);
            Platform::TDeviceContext dc(image);
            if (image == &banded)
                dc.SetBand(&band);
            dc.SetPen(qRgb(0, 0, 0), 1, Platform::TPenShape::Round);
            dc.Polyline(pts.data(), n);
            dc.SelectImage(nullptr);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                ASSERT_EQ(set.pixel(x, y), want.pixel(x, y)) << x << "," << y;
                ASSERT_EQ(banded.pixel(x, y), band.contains(x, y) ? set.pixel(x, y) : 0xFFFFFFFFu);
            }
    }
}

// A band drawn into an image of its own rows (the context addressed in the
// picture's rows) gets the bytes a context on the whole picture sets in the
// band: dots and circles of the one-pixel pen and of wider ones, long
// one-pixel and wide lines under a clip polygon, hatch and plain fills, all
// at fractional sizes and crossing the band's edges.
TEST(BandImages, SetTheBytesOfTheWholePictureInTheirRows)
{
    std::mt19937 rnd(7);
    const int W = 120, H = 96;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        const int top = 1 + int(rnd() % (H - 20)), bottom = top + 4 + int(rnd() % 16);
        const QRect band(0, top, W, bottom - top);
        auto point = [&] { return QPoint(int(rnd() % (W + 40)) - 20, int(rnd() % (H + 40)) - 20); };
        std::vector<QPoint> clip;
        for (int i = 0; i < 3 + int(rnd() % 6); ++i)
            clip.push_back(point());
        std::vector<QRect> boxes;
        for (int i = 0; i < 8; ++i) {
            const QPoint c = point();
            const int d = 3 + int(rnd() % 30);
            boxes.emplace_back(c.x() - d / 2, c.y() - d / 2, d, d + int(rnd() % 3));
        }
        std::vector<QPoint> line;
        for (int i = 0; i < 2 + int(rnd() % 5); ++i)
            line.push_back(point());
        const QRgb colour = 0xFF000000u | (rnd() & 0xFFFFFFu);
        const int32_t wide = 2 + int32_t(rnd() % 6);
        auto draw = [&](Platform::TDeviceContext& dc) {
            dc.SetBand(&band);
            // Dots: the one-pixel pen round a fill; circles of a wider pen.
            dc.SetPen(colour, 0, Platform::TPenShape::Round);
            dc.SetSolidBrush(colour);
            for (size_t i = 0; i < boxes.size(); i += 2)
                dc.Ellipse(boxes[i]);
            dc.SetPen(colour ^ 0x00FF00u, wide, Platform::TPenShape::Round);
            dc.SetNullBrush();
            for (size_t i = 1; i < boxes.size(); i += 2)
                dc.Ellipse(boxes[i]);
            // Hatching: a fill and lines of the one-pixel and of a wide pen under a clip polygon.
            if (dc.IntersectClipPolygon(clip.data(), int32_t(clip.size()))) {
                dc.SetNullPen();
                dc.SetHatchBrush(colour ^ 0xFF0000u, Platform::THatch(round % 4), QPoint(round % 7, round % 5));
                dc.Polygon(clip.data(), int32_t(clip.size()));
                for (const int32_t width : {0, 1, wide}) {
                    dc.SetPen(colour ^ 0x0000FFu, width, Platform::TPenShape::MiterFlat);
                    dc.Polyline(line.data(), int32_t(line.size()));
                    dc.StrokePath(line.data(), int32_t(line.size()));
                }
                dc.SetClipRect(nullptr);
            }
            dc.SetPen(colour, 0, Platform::TPenShape::BevelFlat);
            dc.Polyline(line.data(), int32_t(line.size()));
            dc.SelectImage(nullptr);
        };
        QImage whole(W, H, QImage::Format_RGB32), rows(W, H, QImage::Format_RGB32);
        whole.fill(Qt::white);
        rows.fill(Qt::white);
        {
            Platform::TDeviceContext dc(&whole);
            draw(dc);
        }
        {
            QImage own(rows.bits() + qsizetype(top) * rows.bytesPerLine(), W, bottom - top, rows.bytesPerLine(),
                       rows.format());
            Platform::TDeviceContext dc;
            dc.SetImageRows(top, H);
            dc.SelectImage(&own);
            draw(dc);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(rows.pixel(x, y), band.contains(x, y) ? whole.pixel(x, y) : 0xFFFFFFFFu) << x << "," << y;
    }
}

// A drawing recorded once and played into a band sets the bytes drawing it
// there sets: lines of every pen through, along and just past the band's
// edges (with repeated points where their runs are cut), polygons with and
// without a pen, ellipses, rectangles and pixels. What cannot be played back
// fails the record instead.
TEST(DrawingRecords, PlayedInABandSetTheBytesOfDrawingThere)
{
    std::mt19937 rnd(217);
    const int W = 120, H = 96;
    const Platform::TPenShape shapes[] = {Platform::TPenShape::Round, Platform::TPenShape::MiterFlat,
                                          Platform::TPenShape::BevelFlat};
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int top = 1 + int(rnd() % (H - 20)), bottom = top + 1 + int(rnd() % 24);
        const QRect band(0, top, W, bottom - top);
        // Rows on, next to and far from the band's edges.
        auto row = [&] {
            const int edge = rnd() % 2 ? top : bottom - 1;
            switch (rnd() % 3) {
            case 0: return edge;
            case 1: return edge + int(rnd() % 7) - 3;
            default: return int(rnd() % (H + 40)) - 20;
            }
        };
        auto point = [&] { return QPoint(int(rnd() % (W + 40)) - 20, row()); };
        auto draw = [&](Platform::TDeviceContext& dc, std::mt19937 shapesRnd) {
            for (int k = 0; k < 6; ++k) {
                const int32_t width = int32_t(shapesRnd() % 17);
                const QRgb colour = 0xFF000000u | (shapesRnd() & 0xFFFFFFu);
                dc.SetPen(colour, width, shapes[shapesRnd() % 3]);
                std::vector<QPoint> line;
                for (int i = 0; i < 2 + int(shapesRnd() % 9); ++i) {
                    line.push_back(point());
                    if (shapesRnd() % 4 == 0)
                        line.push_back(line.back());   // a segment of no length
                }
                if (shapesRnd() % 2)
                    dc.StrokePath(line.data(), int32_t(line.size()));
                else
                    dc.Polyline(line.data(), int32_t(line.size()));
                dc.SetSolidBrush(colour ^ 0xFFFFFFu);
                if (shapesRnd() % 2)
                    dc.SetNullPen();
                dc.Polygon(line.data(), int32_t(line.size()));
                const QPoint c = point();
                dc.Ellipse(QRect(c.x() - 5, c.y() - 4, 11, 9));
                // A box given from its bottom-right corner too.
                dc.Rectangle(k % 2 ? QRect(c.x() - 3, c.y() - 6, 7, 12)
                                   : QRect(QPoint(c.x() + 4, c.y() + 3), QPoint(c.x() - 4, c.y() - 3)));
                dc.SetPixel(c.x(), c.y(), colour);
            }
        };
        const uint32_t seed = uint32_t(rnd());
        QImage drawn(W, H, QImage::Format_RGB32), played(W, H, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        played.fill(Qt::white);
        std::mt19937 same(seed);
        auto pointsRnd = rnd;
        {
            Platform::TDeviceContext dc(&drawn);
            dc.SetBand(&band);
            draw(dc, same);
            dc.SelectImage(nullptr);
        }
        rnd = pointsRnd;   // the same points for the record
        Platform::TDrawingRecord record;
        {
            Platform::TDeviceContext recorder;
            recorder.Record(&record);
            draw(recorder, std::mt19937(seed));
        }
        ASSERT_FALSE(record.Failed);
        {
            Platform::TDeviceContext dc(&played);
            dc.SetBand(&band);
            dc.Play(record);
            dc.SelectImage(nullptr);
        }
        ASSERT_TRUE(played == drawn);
    }

    const QPoint triangle[3] = {QPoint(0, 0), QPoint(5, 0), QPoint(0, 5)};
    struct Case {
        const char* what;
        void (*call)(Platform::TDeviceContext& dc, const QPoint* points);
    };
    const Case cases[] = {
        {"clip polygon", [](Platform::TDeviceContext& dc, const QPoint* p) { dc.IntersectClipPolygon(p, 3); }},
        {"clip rectangle", [](Platform::TDeviceContext& dc, const QPoint*) { dc.SetClipRect(nullptr); }},
        {"hatch", [](Platform::TDeviceContext& dc, const QPoint*) {
             dc.SetHatchBrush(0xFF000000u, Platform::THatch::Vertical, QPoint());
         }},
        {"XOR", [](Platform::TDeviceContext& dc, const QPoint*) { dc.SetXorMode(true); }},
        {"glyph", [](Platform::TDeviceContext& dc, const QPoint*) {
             dc.DrawGlyph(QRawFont(), 1, QPointF(), 0, 0xFF000000u, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::TDrawingRecord record;
        Platform::TDeviceContext recorder;
        recorder.Record(&record);
        recorder.Polygon(triangle, 3);
        EXPECT_FALSE(record.Failed);
        c.call(recorder, triangle);
        EXPECT_TRUE(record.Failed);
    }
}

// What a band leaves out because it cannot reach its rows: a mitred wide
// line whose segments end above the band while its tip reaches down into
// it, the glyphs of a text and ellipses, each moved row by row across the
// band's top and bottom edges. The band's rows get the bytes drawing on the
// whole raster sets there, and nothing beyond its reach; the band's first
// and last rows get ink from the same offsets as on the whole raster.
TEST(BandReach, ShapesNearTheBandsEdgesDrawTheirRowsThere)
{
    const int W = 80, H = 120;
    const QRect band(0, 50, W, 20);
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPixelSize(24);
    const QRawFont font = QRawFont::fromFont(face);
    ASSERT_TRUE(font.isValid());
    const uint32_t glyph = font.glyphIndexesForString(QStringLiteral("g")).value(0);
    ASSERT_NE(glyph, 0u);
    struct Case {
        const char* what;
        void (*draw)(Platform::TDeviceContext& dc, int dy, const QRawFont& font, uint32_t glyph);
        int first, last;   // the offsets from which it inks the band's rows
    };
    const Case cases[] = {
        // Legs 40 rows tall and 10 wide: the mitre's tip lies 16.5 rows below the apex.
        {"mitre", [](Platform::TDeviceContext& dc, int dy, const QRawFont&, uint32_t) {
             dc.SetPen(qRgb(0, 0, 0), 8, Platform::TPenShape::MiterFlat);
             const QPoint v[3] = {QPoint(20, dy - 40), QPoint(30, dy), QPoint(40, dy - 40)};
             dc.StrokePath(v, 3);
         }, 37, 110},
        {"round", [](Platform::TDeviceContext& dc, int dy, const QRawFont&, uint32_t) {
             dc.SetPen(qRgb(0, 0, 0), 9, Platform::TPenShape::Round);
             const QPoint v[4] = {QPoint(5, dy - 30), QPoint(25, dy), QPoint(45, dy - 30), QPoint(70, dy - 31)};
             dc.Polyline(v, 4);
         }, 47, 104},
        {"glyph", [](Platform::TDeviceContext& dc, int dy, const QRawFont& font, uint32_t glyph) {
             dc.DrawGlyph(font, glyph, QPointF(10.5, dy), 0, qRgb(0, 0, 0), true);
             dc.DrawGlyph(font, glyph, QPointF(45, dy - 4), 35, qRgb(0, 0, 0), false);
         }, 46, 91},
        {"ellipse", [](Platform::TDeviceContext& dc, int dy, const QRawFont&, uint32_t) {
             dc.SetNullPen();
             dc.SetSolidBrush(qRgb(0, 0, 0));
             dc.Ellipse(QRect(10, dy - 12, 15, 13));
             dc.SetPen(qRgb(0, 0, 0), 3, Platform::TPenShape::Round);
             dc.Ellipse(QRect(40, dy + 11, 20, -12));
         }, 37, 80},
    };
    const auto inked = [&band](const QImage& image) {
        int n = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = 0; x < W; ++x)
                n += image.pixel(x, y) != 0xFFFFFFFFu;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int first = INT32_MAX, last = INT32_MIN;
        for (int dy = band.top() - 45; dy <= band.bottom() + 45; ++dy) {
            SCOPED_TRACE(dy);
            QImage whole(W, H, QImage::Format_RGB32), banded(W, H, QImage::Format_RGB32);
            for (QImage* image : {&whole, &banded}) {
                image->fill(Qt::white);
                Platform::TDeviceContext dc(image);
                if (image == &banded)
                    dc.SetBand(&band);
                c.draw(dc, dy, font, glyph);
                dc.SelectImage(nullptr);
            }
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_EQ(banded.pixel(x, y), band.contains(x, y) ? whole.pixel(x, y) : 0xFFFFFFFFu)
                        << x << "," << y;
            if (inked(banded) > 0) {
                first = std::min(first, dy);
                last = std::max(last, dy);
            }
        }
        // Just inside and just outside each edge.
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}
