/*
 * Steps the number held in a line edit, by two arrow buttons or by the edit's own Up and Down
 * keys, which an event filter catches. Both ways end in Click, which focuses the edit, reads its
 * text, lets OnChanging refuse, writes the new text and tells OnClick. The whole-number kind also
 * remembers the last position set; the real kind has nothing but the text.
 */
#include "forms/ZelkUpDown.h"

#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/StringX.h"
#include "platform/PlatformLocale.h"

// --- The arrow pair ---

TCustomUpDown::TCustomUpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Up = new QToolButton(this);
    Down = new QToolButton(this);
    for (QToolButton* b : {Up, Down}) {
        b->setArrowType(b == Up ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        // The two share the pair's height, whatever it is.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        b->setFixedWidth(17);
        layout->addWidget(b);
    }
    QObject::connect(Up, &QToolButton::clicked, this, [this] { Click(TUDBtnType::btNext); });
    QObject::connect(Down, &QToolButton::clicked, this, [this] { Click(TUDBtnType::btPrev); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

TCustomUpDown::~TCustomUpDown() {
    // The pointer has gone null by itself if the edit was destroyed first.
    if (FAssociate)
        FAssociate->removeEventFilter(this);
}

void TCustomUpDown::SetAssociate(QLineEdit* buddy) {
    if (FAssociate)
        FAssociate->removeEventFilter(this);
    FAssociate = buddy;
    if (!buddy)
        return;
    buddy->installEventFilter(this);
    // As tall as the edit it steps, as the system's up-down is: growing, it
    // took a dialog's spare height and stretched its rows.
    setFixedHeight(buddy->sizeHint().height());
}

bool TCustomUpDown::eventFilter(QObject* watched, QEvent* event) {
    // The type first: the buddy also sends events while it is being destroyed.
    if (event->type() == QEvent::KeyPress && ArrowKeys && isEnabled() && watched == FAssociate) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Click(key == Qt::Key_Up ? TUDBtnType::btNext : TUDBtnType::btPrev);
            // Swallows the key, so the edit doesn't act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TCustomUpDown::AllowChange() {
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

// --- Whole numbers ---

TIntUpDown::TIntUpDown(QWidget* parent) : TCustomUpDown(parent) {}

// SetMin and SetMax push the other limit along when the two cross, since std::clamp needs FMin <=
// FMax. The position isn't clamped again until the next SetPosition or Click.
void TIntUpDown::SetMin(int32_t value) {
    FMin = value;
    if (FMax < FMin)
        FMax = FMin;
}

void TIntUpDown::SetMax(int32_t value) {
    FMax = value;
    if (FMin > FMax)
        FMin = FMax;
}

void TIntUpDown::SetThousands(bool value) {
    FThousands = value;
    WriteText();
}

int32_t TIntUpDown::Position() const {
    // A typed number comes back as it is, even outside Min..Max; Click clamps it before stepping.
    int32_t v = 0;
    if (Associate() && TryTextToInt(Associate()->text(), v))
        return v;
    return FPosition;
}

void TIntUpDown::SetPosition(int32_t value) {
    FPosition = std::clamp(value, FMin, FMax);
    WriteText();
}

void TIntUpDown::WriteText() {
    if (Associate())
        Associate()->setText(FThousands ? IntToThousandsStr(FPosition) : QString::number(FPosition));
}

void TIntUpDown::Click(TUDBtnType button) {
    if (Associate())
        Associate()->setFocus();
    if (!AllowChange())
        return;
    const int64_t now = std::clamp(Position(), FMin, FMax);
    // Worked in 64 bits so a step near the int32_t limits can't overflow. A wrap lands on the
    // opposite limit itself, with nothing carried over: in 0..100, 98 plus 5 gives 0, or 100 when
    // Wrap is off.
    int64_t next = now + (button == TUDBtnType::btNext ? Increment : -int64_t(Increment));
    if (next > FMax)
        next = Wrap ? FMin : FMax;
    else if (next < FMin)
        next = Wrap ? FMax : FMin;
    SetPosition(int32_t(next));
    if (OnClick)
        OnClick(this, button);
}

// --- Reals ---

TRealUpDown::TRealUpDown(QWidget* parent) : TCustomUpDown(parent) {}

double TRealUpDown::Value() const {
    if (!Associate())
        return 0;
    const QChar separator = Platform::FormatSettings().DecimalSeparator;
    QString text = Associate()->text().trimmed();
    // With a comma as separator, "1.5" and "1,5" both read as 1.5, but "1.234,5" ends up with two
    // points and counts as no number.
    text.replace(u'.', separator);
    // Only the local separator is a decimal point now; no thousands.
    text.replace(separator, u'.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        if (MinValue > 0)
            return MinValue;
        if (MaxValue < 0)
            return MaxValue;
        return 0;
    }
    return std::min(std::max(v, MinValue), MaxValue);
}

void TRealUpDown::SetValue(double x) {
    if (!Associate())
        return;
    if (x < MinValue)
        x = MinValue;
    if (x > MaxValue)
        x = MaxValue;
    Associate()->setText(FloatToFixedStr(x, Decimals));
}

void TRealUpDown::Click(TUDBtnType button) {
    if (Associate())
        Associate()->setFocus();
    const double v = Value();
    const double i = Increment;
    // nearbyint rounds halves to even.
    if (i > 0 && AllowChange()) {
        // With 0.5 a multiple would make a tie and could stay put: 3 would give nearbyint(2.5) + 1
        // = 3. With 0.4999, 3 goes up to 4 and 2.5 to 3, while 2.5 goes down to 2. The slack also
        // lets 0.3 / 0.1, a hair under 3 in floating point, count as 3.
        if (button == TUDBtnType::btNext && v < MaxValue)
            SetValue((std::nearbyint(v / i - 0.4999) + 1) * i);
        else if (button == TUDBtnType::btPrev && v > MinValue)
            SetValue((std::nearbyint(v / i + 0.4999) - 1) * i);
    }
    // Unlike in TIntUpDown, this runs even after a refused step.
    if (OnClick)
        OnClick(this, button);
}
