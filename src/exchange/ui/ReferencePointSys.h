// ReferencePointSys.h (interface) — the 3 × 3 selector of a rectangle's
// reference point that the extent dialogs show.
#pragma once
#include <cstdint>
#include <functional>
#include <QStringList>
#include <QWidget>

#include "exchange/ReferencePointSys.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPainter;

namespace ReferencePointSys {

// A rectangle's fields in the part-of-map dialogs: by its reference point
// (x, y, width, height) or by its four sides, each edit with its label.
struct TRectangleField {
    QLineEdit* Edit;
    QLabel* Label;
};
struct TRectangleFields {
    TRectangleField X, Y, Width, Height, Left, Bottom, Right, Top;
    // The texts of the eight edits in this order.
    QStringList Texts() const;
};

// The size group's grid: the choice of the reference point with its selector
// and four rows, then the choice of the rectangle with its four; units holds
// the eight rows' unit labels in the fields' order.
void LayOutRectangleFields(QGridLayout* grid, const TRectangleFields& f, QRadioButton* byReference, QWidget* selector,
                           QRadioButton* byRectangle, QLabel* const* units);
// Normalises r and shows it in the fields of the reference point (the sides
// show 0) or in those of its sides (x and y show 0, width and height 1).
void ShowRectangle(const TRectangleFields& f, LRect& r, bool paper, bool byReference, int32_t index);
// The rectangle of the fields shown in that way.
void ReadRectangle(const TRectangleFields& f, LRect& r, bool paper, bool byReference, int32_t index);
// The fields shown in that way hold numbers in mm or m within the map's
// coordinates, a width and height of at least 1; else the message and focus.
bool CheckRectangleFields(const TRectangleFields& f, bool paper, bool byReference);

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
