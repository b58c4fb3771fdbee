// ReferencePointSys.h (interface) — the 3 × 3 selector of a rectangle's
// reference point that the extent dialogs show.
#pragma once
#include <cstdint>
#include <functional>
#include <QWidget>

#include "exchange/ReferencePointSys.h"

class QPainter;

namespace ReferencePointSys {

// Sizes the paint box to the selector and paints it with index chosen; the
// sizes are scaled for the monitor of window.
void DrawReferencePointBox(QWidget* paintBox, QPainter& p, int32_t index, const QWidget* window);

}

// A paint box showing the selector; a press hands its pixel position on.
class TReferencePointBox : public QWidget {
public:
    explicit TReferencePointBox(QWidget* parent = nullptr);
    int32_t Index = 0;
    std::function<void(int32_t x, int32_t y)> OnMouseDown;
    // The scaled pixel count of n at 96 dpi for this box's monitor.
    int32_t Scaled(int32_t n) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
