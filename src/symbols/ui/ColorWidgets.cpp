/*
 * Draws the controls that choose and preview a colour, and converts between QColor and a packed
 * value with red in the low byte. In the hexagon, painting and hit testing both go through
 * CombCentre, so a comb is found where it is drawn, and CombColor gives each comb's colour at the
 * present intensity. A mouse press runs CombAt and then ClickComb, which stores the choice and
 * tells the owner through two callbacks. The colour strip and the preview panel only paint what
 * they were given.
 */
#include "symbols/ui/ColorWidgets.h"

#include <cmath>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "geometry/CalcColors.h"
#include "symbols/ColorPicker.h"
#include "symbols/HexaColorPickerArray.h"

namespace {

// Grey rows under the hexagon: white and the light greys, then the dark ones.
const int GreyRows[2][9] = {{0, -1, -2, -3, -4, -5, -6, -7, -8}, {-9, -10, -11, -12, -13, -14, -15, 99, 99}};

// Row and place of a coloured comb.
bool RowAndPlace(int index, int& row, int& place)
{
    // Coloured combs are numbered from 1, row by row. An index below 1 still lands in the first
    // row, so the return value has to be tested before row and place are used.
    int first = 1;
    for (int r = 0; r < HexaColorPickerArray::CombRows; ++r) {
        const int n = HexaColorPickerArray::CombsInRow(r);
        if (index < first + n) {
            row = r;
            place = index - first;
            return index >= first;
        }
        first += n;
    }
    return false;
}

QPainterPath Hexagon(QPointF c, double r)
{
    QPainterPath p;
    for (int i = 0; i < 6; ++i) {
        // Corners at 30, 90, 150 degrees and so on put a point at top and bottom, which makes a
        // comb r * sqrt(3) wide and lets rows interlock at 1.5 * r.
        const double a = M_PI / 180 * (60 * i + 30);
        const QPointF v(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            p.moveTo(v);
        else
            p.lineTo(v);
    }
    p.closeSubpath();
    return p;
}

}

QColor RgbValueToQColor(int32_t rgb)
{
    // Red is the low byte: 0x0000FF is pure red and 0xFF0000 pure blue, the reverse of Qt's own
    // QRgb order.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

int32_t QColorToRgbValue(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

THexaColorPicker::THexaColorPicker(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the tooltip would
    // not follow the mouse.
    setMouseTracking(true);
    setMinimumSize(200, 220);
}

void THexaColorPicker::SetIntensity(int value)
{
    // Only the drawing changes here: FCurrentColor keeps its value and OnChange does not run until
    // a comb is clicked.
    FIntensity = std::clamp(value, 0, 100);
    update();
}

int32_t THexaColorPicker::CombColor(int index) const
{
    return Calc::CmykToRgbSimple(ColorPicker::CmykValue(ColorPicker::HexaCombValue(index, FIntensity, false)));
}

double THexaColorPicker::Radius() const
{
    // 13 combs across, plus the two grey rows below.
    const double byWidth = width() / (13 * std::sqrt(3.0) + 1);
    const double byHeight = height() / (13 * 1.5 + 4);
    // The tighter direction decides. At 260 by 260 the width gives 11.06 and the height about the
    // same; the floor of 2 keeps combs drawable in a tiny widget.
    return std::max(2.0, std::min(byWidth, byHeight));
}

QPointF THexaColorPicker::CombCentre(int index) const
{
    const double r = Radius(), w = r * std::sqrt(3.0);
    int row = 0, place = 0;
    if (index > 0 && RowAndPlace(index, row, place)) {
        const int n = HexaColorPickerArray::CombsInRow(row);
        const double left = width() / 2.0 - (n - 1) * w / 2;
        return QPointF(left + place * w, r + row * 1.5 * r);
    }
    for (int gr = 0; gr < 2; ++gr)
        for (int p = 0; p < 9; ++p)
            if (GreyRows[gr][p] == index)
                return QPointF(width() / 2.0 - 4 * w + p * w, r + (13.5 + gr * 1.5) * r);
    return QPointF(-1000, -1000);
}

bool THexaColorPicker::CombAt(QPointF pos, int& index) const
{
    const double r = Radius();
    // Neighbours in a row meet 0.866 r from their centres, so a limit of 0.9 r leaves no gap
    // between them, and the nearest centre wins. On a miss index stays untouched.
    double best = r * 0.9;
    bool found = false;
    for (int i = HexaColorPickerArray::MinCombIndex; i <= HexaColorPickerArray::MaxCombIndex; ++i) {
        const QPointF d = CombCentre(i) - pos;
        const double dist = std::hypot(d.x(), d.y());
        if (dist < best) {
            best = dist;
            index = i;
            found = true;
        }
    }
    return found;
}

void THexaColorPicker::ClickComb(int index)
{
    if (OnMouseDown)
        OnMouseDown();
    // A second click on the white centre turns it black, a third white again.
    const bool toBlack = index == HexaColorPickerArray::CentreCombIndex && FSelected == index && FCurrentColor != 0;
    // OnMouseDown has run before this point and sees the old choice; OnChange runs after the
    // fields are set and may read the new one.
    FSelected = index;
    FCurrentColor = toBlack ? 0 : CombColor(index);
    FUnderCursor = FCurrentColor;
    update();
    if (OnChange)
        OnChange();
}

void THexaColorPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = Radius();
    for (int i = HexaColorPickerArray::MinCombIndex; i <= HexaColorPickerArray::MaxCombIndex; ++i) {
        const QPointF c = CombCentre(i);
        p.setPen(i == FSelected ? QPen(Qt::black, 2) : QPen(QColor(160, 160, 160), 0.5));
        // The chosen centre may have been turned black, which CombColor does not know, so it is
        // painted from FCurrentColor.
        const bool centre = i == HexaColorPickerArray::CentreCombIndex && i == FSelected;
        p.setBrush(RgbValueToQColor(centre ? FCurrentColor : CombColor(i)));
        p.drawPath(Hexagon(c, r * 0.98));
    }
}

void THexaColorPicker::mousePressEvent(QMouseEvent* event)
{
    int index = 0;
    if (event->button() == Qt::LeftButton && CombAt(event->position(), index))
        ClickComb(index);
}

void THexaColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    int index = 0;
    FUnderCursor = CombAt(event->position(), index) ? CombColor(index) : -1;
    // 0 is a comb index too, so the colour test is needed to let that comb show its tooltip.
    if (index != 0 || FUnderCursor >= 0) {
        const int32_t c = FUnderCursor < 0 ? 0 : FUnderCursor;
        setToolTip(QStringLiteral("RGB(%1, %2, %3)\nHex: #%4")
                       .arg(c & 0xFF)
                       .arg((c >> 8) & 0xFF)
                       .arg((c >> 16) & 0xFF)
                       .arg(ColorPicker::RgbToHex(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)));
    }
}

TSliderPaintBox::TSliderPaintBox(int tag, QColor color, QWidget* parent) : QWidget(parent), Tag(tag), Color(color)
{
    setMinimumHeight(6);
}

void TSliderPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor from = Tag == 1 ? QColor(0, 0, 0) : QColor(255, 255, 255);
    const int w = std::max(1, width());
    for (int x = 0; x < w; ++x) {
        // Runs from 0 at the left edge to 1 at the last pixel. From white to a red part of 0 over
        // 101 pixels, pixel 50 gets 127.5, rounded to 128. A width of 1 would divide by zero and
        // takes the full colour.
        const double f = w > 1 ? double(x) / (w - 1) : 1;
        p.setPen(QColor(int(std::lround(from.red() + (Color.red() - from.red()) * f)),
                        int(std::lround(from.green() + (Color.green() - from.green()) * f)),
                        int(std::lround(from.blue() + (Color.blue() - from.blue()) * f))));
        p.drawLine(x, 0, x, height());
    }
}

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setMinimumSize(40, 30);
}

void TColorPanel::SetColor(int32_t rgb)
{
    FColor = rgb & 0xFFFFFF;
    update();
}

void TColorPanel::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.fillRect(rect(), RgbValueToQColor(FColor));
    }
    // The block above ends the first painter, since Qt allows one active painter per widget; the
    // frame then lies over the fill.
    QFrame::paintEvent(event);
}

QPushButton* ColorTableButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (!text.isEmpty())
        b->setText(text);
    return b;
}
