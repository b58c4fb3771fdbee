// ReferencePointSys.cpp (interface) — painting the reference-point selector.
#include "exchange/ui/ReferencePointSys.h"

#include <exception>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "forms/DpiSys.h"
#include "forms/PaintSafety.h"
#include "foundation/Messages.h"

namespace ReferencePointSys {

void DrawReferencePointBox(QWidget* paintBox, QPainter& p, int32_t index, const QWidget* window) {
    try {
        auto S = [window](int32_t n) { return TDpiAware::GetScaledPixelsByMonitor(n, window); };
        const int32_t side = S(30) + S(CellSide);
        // The box takes its new size after this paint: a resize inside it
        // would lay the window out again under the open painter.
        if (paintBox && paintBox->width() != side)
            PaintSafety::AfterPaint(paintBox, [paintBox, side] { paintBox->setFixedSize(side, side); });
        p.fillRect(0, 0, side, side, Qt::white);
        const int32_t f = S(FrameInset), b = S(CellBorder);
        p.fillRect(QRect(QPoint(f, f), QPoint(side - f - 1, side - f - 1)), Qt::black);
        p.fillRect(QRect(QPoint(f + b, f + b), QPoint(side - f - b - 1, side - f - b - 1)), Qt::white);
        const QColor highlight = paintBox ? paintBox->palette().color(QPalette::Highlight) : QColor(0, 120, 215);
        const int32_t pos[3] = {0, S(CellStep), S(30)};
        const int32_t cell = S(CellSide);
        for (int32_t k = 0; k <= 8; ++k) {
            const QRect r(pos[Column(k)], pos[Row(k)], cell, cell);
            p.fillRect(r, Qt::black);
            p.fillRect(r.adjusted(b, b, -b, -b), k == index ? highlight : QColor(Qt::white));
        }
    } catch (const std::exception& e) {
        PaintSafety::ReportAfterPaint(QStringLiteral("ReferencePointSys.DrawReferencePointBox"),
                                      QString::fromUtf8(e.what()));
    }
}

}

TReferencePointBox::TReferencePointBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReferencePointPb"));
    const int32_t side = Scaled(30) + Scaled(ReferencePointSys::CellSide);
    setFixedSize(side, side);
}

int32_t TReferencePointBox::Scaled(int32_t n) const { return TDpiAware::GetScaledPixelsByMonitor(n, window()); }

void TReferencePointBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ReferencePointSys::DrawReferencePointBox(this, p, Index, window());
}

void TReferencePointBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown(int32_t(event->position().x()), int32_t(event->position().y()));
}
