// CursorPictures.cpp — the drawings of the tools' cursors.
#include "app/CursorPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace CursorPictures {

namespace {

// Picture uses this for the second, narrow pass only. Its halo choice tests the same number 4, so
// a change to which type is yellow has to be made in both places, or the halo no longer contrasts
// with the colour.
QColor Colour(int32_t type) {
    switch (type) {
    case 1: return QColor(220, 0, 0);
    case 2: return QColor(0, 60, 220);
    case 3: return QColor(150, 0, 170);
    case 4: return QColor(250, 220, 0);
    default: return QColor(0, 0, 0);
    }
}

// Which sign a cursor shows beside its cross.
enum class TSign { None, Arrows, Box, Dot, Curve, Ellipse, Circle, Line45, Freehand, Straight, Text, Hand, Zoom,
                   Rotate, Cut, Snap, Plus, Minus, Pen, Lasso, Fill, Eraser, Rect, Pick };

// Every number gets a sign: one without a case of its own, such as 45 or 68, falls through to
// Plus. Number 42 is the only one that maps to None and so shows the bare cross.
TSign SignOf(int n) {
    switch (n) {
    case 1: case 2: case 3: case 4: case 5: case 33: return TSign::Arrows;
    case 6: case 63: return TSign::Box;
    case 7: case 8: case 10: case 11: case 12: case 23: case 53: return TSign::Dot;
    case 9: case 14: return TSign::Rotate;
    case 13: return TSign::Minus;
    case 15: case 34: case 35: case 36: case 37: case 38: case 39: case 40: return TSign::Cut;
    case 16: case 49: return TSign::Curve;
    case 17: return TSign::Ellipse;
    case 18: case 59: case 60: return TSign::Circle;
    case 19: case 20: case 52: return TSign::Line45;
    case 21: case 50: return TSign::Freehand;
    case 22: case 51: case 54: case 56: case 64: return TSign::Straight;
    case 24: case 25: case 57: case 58: return TSign::Rect;
    case 26: case 27: case 41: return TSign::Text;
    case 28: case 30: case 31: case 32: case 43: case 44: return TSign::Hand;
    case 29: return TSign::Zoom;
    case 42: return TSign::None;
    case 46: case 47: case 48: return TSign::Snap;
    case 55: return TSign::Pen;
    case 61: case 66: return TSign::Fill;
    case 62: return TSign::Pick;
    case 65: return TSign::Lasso;
    case 67: return TSign::Eraser;
    default: return TSign::Plus;
    }
}

// Runs twice per picture, first with the wide halo pen and then with the narrow coloured one.
// Every shape is therefore taken from r and the painter's current pen alone, so that both passes
// trace the same lines. Picture sets no brush, which leaves closed shapes as outlines.
void DrawSign(QPainter& p, TSign sign, const QRectF& r) {
    switch (sign) {
    case TSign::None: break;
    case TSign::Arrows:
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case TSign::Box: p.drawRect(r); break;
    case TSign::Dot: p.drawEllipse(r.center(), r.width() / 4, r.width() / 4); break;
    case TSign::Curve: {
        QPainterPath path(r.bottomLeft());
        // The control points are the two opposite corners, so the stroke leaves the lower left
        // upwards, swings across the middle and enters the upper right upwards: an S shape.
        path.cubicTo(r.topLeft(), r.bottomRight(), r.topRight());
        p.drawPath(path);
        break;
    }
    case TSign::Ellipse: p.drawEllipse(r.adjusted(0, r.height() / 4, 0, -r.height() / 4)); break;
    case TSign::Circle: p.drawEllipse(r); break;
    case TSign::Line45: p.drawLine(r.bottomLeft(), r.topRight()); break;
    case TSign::Freehand: {
        QPainterPath path(r.bottomLeft());
        // Two arcs meet at the centre, the first bending up and the second down. Both control
        // points lie a sixth of the width from the centre, on opposite sides, so the joint has no
        // corner.
        path.quadTo(QPointF(r.left() + r.width() / 3, r.top()), r.center());
        path.quadTo(QPointF(r.right() - r.width() / 3, r.bottom()), r.topRight());
        p.drawPath(path);
        break;
    }
    case TSign::Straight: p.drawPolyline(QPolygonF({r.bottomLeft(), r.center(), r.topRight()})); break;
    case TSign::Text: {
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    }
    case TSign::Hand: p.drawRoundedRect(r, r.width() / 3, r.width() / 3); break;
    case TSign::Zoom:
        // The lens fills the upper left two thirds. The handle starts at 5/8 of the rectangle,
        // just outside the lens, whose edge crosses the diagonal at about 0.57.
        p.drawEllipse(r.adjusted(0, 0, -r.width() / 3, -r.height() / 3));
        p.drawLine(r.center() + QPointF(r.width() / 8, r.height() / 8), r.bottomRight());
        break;
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
    // arc runs from 30 to 310 degrees and leaves a gap of 80 on the right.
    case TSign::Rotate: p.drawArc(r, 30 * 16, 280 * 16); break;
    case TSign::Cut:
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        break;
    case TSign::Snap: p.drawRect(r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4)); break;
    case TSign::Plus:
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case TSign::Minus: p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())); break;
    case TSign::Pen: p.drawLine(r.bottomLeft(), r.topRight()); p.drawEllipse(r.bottomLeft(), 1, 1); break;
    case TSign::Lasso: p.drawEllipse(r.adjusted(0, 0, 0, -r.height() / 3)); break;
    case TSign::Fill: p.fillRect(r, p.pen().color()); break;
    case TSign::Eraser: p.drawRect(r.adjusted(0, r.height() / 3, 0, 0)); break;
    case TSign::Rect: p.drawRect(r.adjusted(0, r.height() / 5, 0, -r.height() / 5)); break;
    case TSign::Pick: p.drawLine(r.topRight(), r.bottomLeft()); p.drawRect(r.adjusted(r.width() / 2, 0, 0, -r.height() / 2)); break;
    }
}

}  // namespace

QImage Picture(int number, int size, int32_t cursorType) {
    QImage pm(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
    pm.fill(Qt::transparent);
    {
    // The painter lives only in this block, so it has finished with the image before the image is
    // returned.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Colour(cursorType);
    // Yellow is drawn on black and the others on white, so each shows on any map.
    const QColor halo = cursorType == 4 ? QColor(0, 0, 0) : QColor(255, 255, 255);
    const double c = size / 2.0;
    const double arm = size * 0.22;
    // The sign spans 62% to 92% of the picture. Half the halo's width adds 5%, which still stays
    // inside the edge.
    const QRectF sign(c + size * 0.12, c + size * 0.12, size * 0.3, size * 0.3);
    // The halo has to come first: drawn second, it would cover the coloured lines.
    for (int pass = 0; pass < 2; ++pass) {
        QPen pen(pass == 0 ? halo : colour, pass == 0 ? size / 10.0 : size / 24.0);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The arms stop 4% of the size short of the centre. The halo's round caps have a radius of
        // 5% and close that gap, while the coloured caps, about 2%, leave it open.
        p.drawLine(QPointF(c - arm, c), QPointF(c - size * 0.04, c));
        p.drawLine(QPointF(c + size * 0.04, c), QPointF(c + arm, c));
        p.drawLine(QPointF(c, c - arm), QPointF(c, c - size * 0.04));
        p.drawLine(QPointF(c, c + size * 0.04), QPointF(c, c + arm));
        DrawSign(p, SignOf(number), sign);
    }
    }
    return pm;
}

// Halving drops the fraction: size 33 gives pixel 16, which still contains the drawn centre at
// 16.5.
QPoint HotSpot(int size) { return QPoint(size / 2, size / 2); }

}  // namespace CursorPictures
