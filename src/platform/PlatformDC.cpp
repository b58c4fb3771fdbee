// PlatformDC.cpp — device contexts over QPainter on QImage rasters.
#include "platform/PlatformDC.h"

#include <QGlyphRun>
#include <QRawFont>

namespace Platform {

TDeviceContext::~TDeviceContext() {
    if (Painter.isActive())
        Painter.end();
}

QImage* TDeviceContext::SelectImage(QImage* image) {
    QImage* previous = Target;
    if (Painter.isActive())
        Painter.end();
    Target = image;
    if (Target && !Target->isNull())
        Begin();
    return previous;
}

void TDeviceContext::Begin() {
    Painter.begin(Target);
    // Pixels as GDI sets them: no smoothing here, the renderer's halving does it.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    ApplyState();
}

void TDeviceContext::ApplyState() {
    if (!Painter.isActive())
        return;
    Painter.setPen(Pen);
    Painter.setBrush(Brush);
    Painter.setCompositionMode(Xor ? QPainter::RasterOp_SourceXorDestination
                                   : QPainter::CompositionMode_SourceOver);
    if (ClipOn)
        Painter.setClipPath(Clip);
    else
        Painter.setClipping(false);
}

void TDeviceContext::SetPen(QRgb color, int32_t width, TPenShape shape) {
    QPen pen(QColor::fromRgb(color));
    pen.setWidth(width <= 1 ? 0 : width);
    switch (shape) {
    case TPenShape::Round:
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case TPenShape::MiterFlat:
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        break;
    case TPenShape::BevelFlat:
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    }
    Pen = pen;
    PenOn = true;
    if (Painter.isActive())
        Painter.setPen(Pen);
}

void TDeviceContext::SetNullPen() {
    Pen = QPen(Qt::NoPen);
    PenOn = false;
    if (Painter.isActive())
        Painter.setPen(Pen);
}

void TDeviceContext::SetSolidBrush(QRgb color) {
    Brush = QBrush(QColor::fromRgb(color));
    if (Painter.isActive())
        Painter.setBrush(Brush);
}

void TDeviceContext::SetHatchBrush(QRgb color, THatch style, QPoint origin) {
    static constexpr Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern};
    Brush = QBrush(QColor::fromRgb(color), styles[int(style) & 3]);
    if (Painter.isActive()) {
        Painter.setBrush(Brush);
        Painter.setBrushOrigin(origin);
    }
}

void TDeviceContext::SetNullBrush() {
    Brush = QBrush(Qt::NoBrush);
    if (Painter.isActive())
        Painter.setBrush(Brush);
}

void TDeviceContext::SetXorMode(bool on) {
    Xor = on;
    ApplyState();
}

namespace {

// Appends a polygon to a winding-filled path, turned counter-clockwise, so
// that overlapping pieces add up instead of cancelling.
void AddPositive(QPainterPath& path, std::initializer_list<QPointF> pts) {
    const QPointF* p = pts.begin();
    const size_t n = pts.size();
    double area = 0;
    for (size_t i = 0; i < n; ++i)
        area += p[i].x() * p[(i + 1) % n].y() - p[(i + 1) % n].x() * p[i].y();
    QPolygonF poly;
    if (area >= 0)
        for (size_t i = 0; i < n; ++i) poly << p[i];
    else
        for (size_t i = n; i-- > 0;) poly << p[i];
    path.addPolygon(poly);
    path.closeSubpath();
}

}

void TDeviceContext::Polyline(const QPoint* points, int32_t count) {
    if (!Painter.isActive() || count < 2)
        return;
    const int w = Pen.width();
    if (w < 2 || w > 3 || Xor) {
        Painter.drawPolyline(points, count);
        return;
    }
    // Thin geometric pens: each segment a band of the pen's width, the joint
    // wedges filled, all in one fill. The result is that of the pen without
    // the cost of the general stroker, which dominates maps of thin lines.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double h = w / 2.0;
    QPointF prevD, prevC;
    bool havePrev = false;
    for (int32_t i = 0; i + 1 < count; ++i) {
        const QPointF p = points[i], q = points[i + 1];
        const double dx = q.x() - p.x(), dy = q.y() - p.y(), L = std::sqrt(dx * dx + dy * dy);
        if (L == 0)
            continue;
        const QPointF nrm(-dy / L * h, dx / L * h);
        const QPointF a = p + nrm, b = p - nrm, c = q - nrm, d = q + nrm;
        AddPositive(path, {a, d, c, b});
        if (havePrev) {
            AddPositive(path, {p, prevD, a});
            AddPositive(path, {p, prevC, b});
        }
        prevD = d;
        prevC = c;
        havePrev = true;
    }
    if (!havePrev)
        return;
    Painter.fillPath(path, Pen.brush());
}

bool TDeviceContext::Polygon(const QPoint* points, int32_t count) {
    if (!Painter.isActive() || count < 2)
        return false;
    Painter.drawPolygon(points, count, Qt::OddEvenFill);
    return true;
}

void TDeviceContext::StrokePath(const QPoint* points, int32_t count) {
    if (!Painter.isActive() || count < 2)
        return;
    QPainterPath path;
    path.moveTo(points[0]);
    for (int32_t i = 1; i < count; ++i)
        path.lineTo(points[i]);
    Painter.strokePath(path, Pen);
}

void TDeviceContext::Ellipse(const QRect& box) {
    if (!Painter.isActive())
        return;
    const int w = PenOn ? std::max(1, Pen.width()) : 0;
    if (!PenOn) {
        Painter.drawEllipse(QRectF(box));
        return;
    }
    // Inside frame: the pen's outer edge touches the box.
    const double h = w / 2.0;
    Painter.drawEllipse(QRectF(box).adjusted(h, h, -h, -h));
}

void TDeviceContext::Rectangle(const QRect& box) {
    if (Painter.isActive())
        Painter.drawRect(box.normalized());
}

void TDeviceContext::SetPixel(int32_t x, int32_t y, QRgb color) {
    if (!Target || x < 0 || y < 0 || x >= Target->width() || y >= Target->height())
        return;
    if (ClipOn && !Clip.contains(QPointF(x + 0.5, y + 0.5)))
        return;
    if (Painter.isActive()) {
        // Through the painter, so it stays in order with the other output.
        Painter.save();
        Painter.setPen(QColor::fromRgb(color));
        Painter.drawPoint(x, y);
        Painter.restore();
    }
}

bool TDeviceContext::IntersectClipPolygon(const QPoint* points, int32_t count) {
    if (!Target || count < 3)
        return false;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points, points + count))));
    path.closeSubpath();
    if (!ClipOn) {
        QPainterPath whole;
        whole.addRect(QRectF(Target->rect()));
        Clip = whole.intersected(path);
    } else {
        Clip = Clip.intersected(path);
    }
    ClipOn = true;
    ApplyState();
    return !Clip.isEmpty();
}

void TDeviceContext::SetClipRect(const QRect* rect) {
    if (rect) {
        Clip = QPainterPath();
        Clip.addRect(QRectF(*rect));
        ClipOn = true;
    } else {
        Clip = QPainterPath();
        ClipOn = false;
    }
    ApplyState();
}

void TDeviceContext::CopyTo(TDeviceContext& target, const QRect& targetRect, const QRect& sourceRect) {
    if (!Target || !target.Painter.isActive())
        return;
    target.Painter.save();
    target.Painter.setCompositionMode(QPainter::CompositionMode_Source);
    target.Painter.drawImage(targetRect, *Target, sourceRect);
    target.Painter.restore();
}

void TDeviceContext::DrawGlyph(const QRawFont& font, uint32_t glyph, QPointF origin, double angle, QRgb color,
                               bool smooth) {
    if (!Painter.isActive() || !font.isValid())
        return;
    Painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    QGlyphRun run;
    run.setRawFont(font);
    const quint32 index = glyph;
    const QPointF at(0, 0);
    run.setRawData(&index, &at, 1);
    Painter.setPen(QColor::fromRgb(color));
    if (angle == 0) {
        Painter.drawGlyphRun(origin, run);
    } else {
        Painter.save();
        Painter.translate(origin);
        Painter.rotate(-angle);
        Painter.drawGlyphRun(QPointF(0, 0), run);
        Painter.restore();
    }
    Painter.setPen(Pen);
}

}
