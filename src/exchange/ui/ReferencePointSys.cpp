// ReferencePointSys.cpp (interface) — painting the reference-point selector.
#include "exchange/ui/ReferencePointSys.h"

#include <algorithm>
#include <exception>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>

#include "forms/Boxes.h"
#include "forms/DpiSys.h"
#include "forms/PaintSafety.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"

namespace ReferencePointSys {
namespace {

// Creates, lays out, fills, reads and checks the rectangle fields shared by the part-of-map
// dialogs, and paints the 3 × 3 selector. TShownRectangle::Show writes a rectangle through
// ShowRectangle and remembers the texts, unit and way; its Read compares the texts and calls
// ReadRectangle only if they differ. CheckRectangleFields belongs before a read, because reading
// turns unusable text into 0 without a message. TReferencePointBox draws itself with
// DrawReferencePointBox and passes left presses to its owner's callback.
constexpr double MaxField = 2147483647.0, MinField = -2147483648.0;

QString Number(double v) { return FloatToFixedStr(v, 2); }

// Text that is not a number counts as 0, silently.
double Value(const TRectangleField& f) {
    double v = 0;
    return TryTextToFloatNoThousands(f.Edit->text(), v) ? v : 0;
}

// Only the lower limit varies: 1 for a width or height, the smallest 32-bit integer for a
// position. The upper limit is the largest 32-bit integer.
bool CheckField(const TRectangleField& f, const QString& unit, double min) {
    return CheckRealEdit(f.Edit, f.Label->text(), unit, min, MaxField, 2);
}

}  // namespace

// The pointers are passed by reference so that the dialog's own members are set. Both buttons have
// the group as parent, which makes Qt treat them as exclusive to each other and apart from the
// dialog's other radio buttons.
void CreateUnits(QWidget* parent, QGroupBox*& group, QRadioButton*& paper, QRadioButton*& realWorld) {
    group = new QGroupBox(parent);
    paper = new QRadioButton(group);
    realWorld = new QRadioButton(group);
    paper->setChecked(true);
}

// Qt's default tab order follows the order of creation, so reordering these lines changes how the
// Tab key moves through the controls.
void CreateNames(QWidget* parent, QLabel*& saveL, QLineEdit*& saveE, QPushButton*& save, QLabel*& loadL,
                 QComboBox*& names, QPushButton*& load, QPushButton*& erase) {
    saveL = new QLabel(parent);
    saveE = new QLineEdit(parent);
    saveE->setObjectName(QStringLiteral("SaveNameE"));
    save = new QPushButton(parent);
    loadL = new QLabel(parent);
    names = new QComboBox(parent);
    load = new QPushButton(parent);
    erase = new QPushButton(parent);
}

void LayOutUnits(QGroupBox* group, QRadioButton* paper, QRadioButton* realWorld) {
    auto* units = new QHBoxLayout(group);
    units->addWidget(paper);
    units->addWidget(realWorld);
}

void LayOutNames(QGridLayout* grid, QLabel* saveL, QLineEdit* saveE, QPushButton* save, QLabel* loadL,
                 QComboBox* names, QPushButton* load, QPushButton* erase) {
    grid->addWidget(saveL, 0, 0);
    grid->addWidget(saveE, 0, 1);
    grid->addWidget(save, 0, 2);
    grid->addWidget(loadL, 1, 0);
    grid->addWidget(names, 1, 1);
    grid->addWidget(load, 1, 2);
    grid->addWidget(erase, 1, 3);
}

void FillNames(QComboBox* box, const TNumStringList& rectangles, int selected) {
    box->clear();
    for (int i = 0; i < rectangles.Count(); ++i)
        box->addItem(GetFirstField(rectangles.Strings(i)));
    // The test for an empty box is needed because std::clamp is undefined when its upper limit,
    // here -1, lies below the lower. With three names, a selected of 5 becomes 2 and -1 becomes 0.
    if (box->count() > 0)
        box->setCurrentIndex(std::clamp(selected, 0, box->count() - 1));
}

void EnableRectangleFields(const TRectangleFields& f, QWidget* selector, bool byReference) {
    selector->setEnabled(byReference);
    for (const TRectangleField* r : {&f.X, &f.Y, &f.Width, &f.Height}) {
        r->Label->setEnabled(byReference);
        r->Edit->setEnabled(byReference);
    }
    for (const TRectangleField* r : {&f.Left, &f.Bottom, &f.Right, &f.Top}) {
        r->Label->setEnabled(!byReference);
        r->Edit->setEnabled(!byReference);
    }
}

void TShownRectangle::Show(const TRectangleFields& f, QLabel* const* units, LRect& r, bool paper, bool byReference,
                           int32_t index) {
    for (int i = 0; i < 8; ++i)
        units[i]->setText(paper ? QStringLiteral("mm") : QStringLiteral("m"));
    ShowRectangle(f, r, paper, byReference, index);
    Paper = paper;
    Reference = byReference;
    // Taken after the fields are filled, so that the later comparison is with the rounded texts on
    // screen.
    Texts = f.Texts();
}

// Leaves r alone while the texts are unchanged: a side of 12.3456 is shown as 12.35, and reading
// that back would shift it. The unit and way come from the last Show, so a switched radio button
// does not change how the old numbers are read. The index is not remembered, so the caller must
// pass the one used for showing.
void TShownRectangle::Read(const TRectangleFields& f, LRect& r, int32_t index) {
    const QStringList now = f.Texts();
    if (now == Texts)
        return;
    ReadRectangle(f, r, Paper, Reference, index);
    // The texts just read become the new basis, so a second Read without an edit does nothing.
    Texts = now;
}

QStringList TRectangleFields::Texts() const {
    QStringList texts;
    for (const TRectangleField* f : {&X, &Y, &Width, &Height, &Left, &Bottom, &Right, &Top})
        texts << f->Edit->text();
    return texts;
}

void LayOutRectangleFields(QGridLayout* grid, const TRectangleFields& f, QRadioButton* byReference, QWidget* selector,
                           QRadioButton* byRectangle, QLabel* const* units) {
    grid->addWidget(byReference, 0, 0, 1, 4);
    grid->addWidget(selector, 1, 0, 2, 1);
    int row = 1, unit = 0;
    // The first four fields take rows 1 to 4. When unit reaches 4, the rectangle's radio button
    // takes row 5, and the sides follow in rows 6 to 9. The order must match that of the unit
    // labels.
    for (const TRectangleField* field : {&f.X, &f.Y, &f.Width, &f.Height, &f.Left, &f.Bottom, &f.Right, &f.Top}) {
        if (unit == 4)
            grid->addWidget(byRectangle, row++, 0, 1, 4);
        grid->addWidget(field->Label, row, 1);
        grid->addWidget(field->Edit, row, 2);
        grid->addWidget(units[unit++], row++, 3);
    }
}

void ShowRectangle(const TRectangleFields& f, LRect& r, bool paper, bool byReference, int32_t index) {
    LRectNormalize(r);
    if (byReference) {
        double x = 0, y = 0, w = 0, h = 0;
        RectangleToForm(r, paper, index, x, y, w, h);
        f.X.Edit->setText(Number(x));
        f.Y.Edit->setText(Number(y));
        f.Width.Edit->setText(Number(w));
        f.Height.Edit->setText(Number(h));
        for (const TRectangleField* side : {&f.Left, &f.Bottom, &f.Right, &f.Top})
            side->Edit->setText(Number(0));
    } else {
        double left = 0, bottom = 0, right = 0, top = 0;
        RectangleToForm2(r, paper, left, bottom, right, top);
        f.X.Edit->setText(Number(0));
        f.Y.Edit->setText(Number(0));
        // The fields not in use get neutral values; 1 is the smallest width and height that
        // CheckRectangleFields accepts.
        f.Width.Edit->setText(Number(1));
        f.Height.Edit->setText(Number(1));
        f.Left.Edit->setText(Number(left));
        f.Bottom.Edit->setText(Number(bottom));
        f.Right.Edit->setText(Number(right));
        f.Top.Edit->setText(Number(top));
    }
}

// Reads only the four fields of the way given, since the other four hold fill-in values and not
// the rectangle.
void ReadRectangle(const TRectangleFields& f, LRect& r, bool paper, bool byReference, int32_t index) {
    if (byReference)
        FormToRectangle(r, paper, index, Value(f.X), Value(f.Y), Value(f.Width), Value(f.Height));
    else
        FormToRectangle2(r, paper, Value(f.Left), Value(f.Bottom), Value(f.Right), Value(f.Top));
}

bool CheckRectangleFields(const TRectangleFields& f, bool paper, bool byReference) {
    const QString unit = paper ? QStringLiteral("mm") : QStringLiteral("m");
    // The chain stops at the first field that fails, so the user gets one message at a time. The
    // fields of the other way are not checked.
    if (byReference)
        return CheckField(f.X, unit, MinField) && CheckField(f.Y, unit, MinField) && CheckField(f.Width, unit, 1)
               && CheckField(f.Height, unit, 1);
    for (const TRectangleField* side : {&f.Left, &f.Bottom, &f.Right, &f.Top})
        if (!CheckField(*side, unit, MinField))
            return false;
    return true;
}

void DrawReferencePointBox(QWidget* paintBox, QPainter& p, int32_t index, const QWidget* window) {
    try {
        auto S = [window](int32_t n) { return TDpiAware::GetScaledPixelsByMonitor(n, window); };
        // The last cell starts at S(30), so the two parts are scaled separately; scaling their sum
        // could round to a different pixel count and cut the cell or leave a gap.
        const int32_t side = S(30) + S(CellSide);
        // The box takes its new size after this paint: a resize inside it
        // would lay the window out again under the open painter.
        if (paintBox && paintBox->width() != side)
            PaintSafety::AfterPaint(paintBox, [paintBox, side] { paintBox->setFixedSize(side, side); });
        p.fillRect(0, 0, side, side, Qt::white);
        const int32_t f = S(FrameInset), b = S(CellBorder);
        // A white rectangle painted inside the black one leaves a frame b pixels wide. QRect
        // includes both corner points, hence the -1: with side 40 and f 5 it runs from 5 to 34,
        // which is 30 pixels.
        p.fillRect(QRect(QPoint(f, f), QPoint(side - f - 1, side - f - 1)), Qt::black);
        p.fillRect(QRect(QPoint(f + b, f + b), QPoint(side - f - b - 1, side - f - b - 1)), Qt::white);
        const QColor highlight = paintBox ? paintBox->palette().color(QPalette::Highlight) : QColor(0, 120, 215);
        const int32_t pos[3] = {0, S(CellStep), S(30)};
        const int32_t cell = S(CellSide);
        // The cells are painted after the frame and cover it where they overlap. Each is a black
        // square with a smaller one inside, highlighted for the chosen index; an index outside 0
        // to 8 highlights none.
        for (int32_t k = 0; k <= 8; ++k) {
            const QRect r(pos[Column(k)], pos[Row(k)], cell, cell);
            p.fillRect(r, Qt::black);
            p.fillRect(r.adjusted(b, b, -b, -b), k == index ? highlight : QColor(Qt::white));
        }
    } catch (const std::exception& e) {
        // The report waits for the end of the paint, since a message window opened here would
        // handle events under the open painter.
        PaintSafety::ReportAfterPaint(QStringLiteral("ReferencePointSys.DrawReferencePointBox"),
                                      QString::fromUtf8(e.what()));
    }
}

}

// Uses the same sum as DrawReferencePointBox, so the first paint changes the size only if the
// scaling has changed since.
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

// Hands on whole pixels relative to this widget and leaves Index alone. The handler has to find
// the cell, and a new Index shows only after a repaint.
void TReferencePointBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown(int32_t(event->position().x()), int32_t(event->position().y()));
}
