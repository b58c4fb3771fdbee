// MoveAndDuplicateObjectDlg.cpp — the Move and duplicate dialog.
#include "tools/MoveAndDuplicateObjectDlg.h"

#include <cmath>
#include <exception>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "document/MoveAndMirror.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "shell/Commands.h"
#include "shell/HintFm.h"
#include "shell/MenuState.h"
#include "tools/ToolDialogs.h"

namespace {

// Takes an offset either as two coordinates or as distance and angle, and moves or copies the
// selected objects by it. Typing in one field runs ValueChange, which recomputes the other pair
// through MoveAndMirror, so both notations describe the same shift. The checked radio button
// decides throughout whether the paper fields in mm or the terrain fields in m count. On a button
// press ValidateInput serves as the check and MoveAndDuplicate does the work, reading just the two
// coordinate fields of the active mode. Terrain conversions need the current document, while the
// paper conversions of the fields do without it.
const QString MoveDlgWhere = QStringLiteral("TMoveAndDuplicateObjectDlg");

// The field's number, or nothing for a text that is none.
std::optional<double> MoveDlgValue(const QLineEdit* edit)
{
    // Blanks around the number are ignored. Infinity and NaN count as no number, so callers that
    // get a value can calculate with it without further tests.
    double value = 0;
    if (!TryTextToFloat(edit->text().trimmed(), value) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Two decimals are written, so a computed field holds a rounded value, and later calculations that
// read the field start from that rounding.
void MoveDlgShow(QLineEdit* edit, double value) { edit->setText(FloatToFixedStr(value, 2)); }

// North at the top and the angle running clockwise from it.
QPixmap MoveDlgCompassPicture(int size, qreal ratio)
{
    // The pixmap is allocated in device pixels, but the ratio set on it lets the painter work in
    // logical units. With size 44 and ratio 2 it has 88 by 88 pixels, while all coordinates below
    // still run from 0 to 44.
    QPixmap pm(QSize(size, size) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The centre sits 3 below the middle to leave room for the letter above the north line. For
    // size 44 the centre is (22, 25) and the radius 13, so the north line ends at y = 25 - 16 = 9,
    // just under the text's main area.
    const QPointF c(size / 2.0, size / 2.0 + 3);
    const double r = size / 2.0 - 9;
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawLine(c, c - QPointF(0, r + 3));
    p.setPen(QPen(QColor(0, 90, 200), 1.5));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. A
    // start of 90 * 16 is therefore the top, and the negative span runs 60 degrees clockwise.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 * 16, -60 * 16);
    // The arrow tip must lie where the arc ends, 60 degrees clockwise from north. Sine gives x and
    // cosine gives y because the angle is measured from the vertical; for size 44 this is about
    // (33.3, 18.5). A change of the arc's span needs the same change here.
    const QPointF tip(c.x() + r * std::sin(M_PI / 3), c.y() - r * std::cos(M_PI / 3));
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip + QPointF(-6, -2));
    head.lineTo(tip + QPointF(-1, -6));
    head.closeSubpath();
    p.fillPath(head, QColor(0, 90, 200));
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    p.drawText(QRectF(c.x() - 6, 0, 12, 10), Qt::AlignCenter, QStringLiteral("N"));
    return pm;
}

}

TMoveAndDuplicateObjectDlg::TMoveAndDuplicateObjectDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("MoveAndDuplicateObjectDlg"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    PositionGb = new QGroupBox(this);
    PaperCoordinatesB = new QRadioButton(PositionGb);
    RealWorldCoordinatesB = new QRadioButton(PositionGb);
    PaperCoordinatesB->setChecked(true);
    // The starting text is set in the constructor of the edit, before textChanged is connected
    // further down, so building the form does not trigger ValueChange.
    const auto edit = [this] {
        auto* e = new QLineEdit(QStringLiteral("0"), PositionGb);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        return e;
    };
    const auto label = [this](const QString& text = QString()) { return new QLabel(text, PositionGb); };
    XL = label(), XE = edit(), XMm = label(QStringLiteral("mm"));
    YL = label(), YE = edit(), YMm = label(QStringLiteral("mm"));
    EastingL = label(), EastingE = edit(), EastingM = label(QStringLiteral("m"));
    NorthingL = label(), NorthingE = edit(), NorthingM = label(QStringLiteral("m"));
    DistanceL = label(), DistanceE = edit(), DistanceMm = label(QStringLiteral("mm"));
    AngleL = label(), AngleE = edit(), AngleGrad = label(QStringLiteral("°"));
    CcwImg = new QLabel(PositionGb);
    auto* grid = new QGridLayout(PositionGb);
    grid->addWidget(PaperCoordinatesB, 0, 0, 1, 3);
    grid->addWidget(XL, 1, 0), grid->addWidget(XE, 1, 1), grid->addWidget(XMm, 1, 2);
    grid->addWidget(YL, 2, 0), grid->addWidget(YE, 2, 1), grid->addWidget(YMm, 2, 2);
    grid->addWidget(RealWorldCoordinatesB, 3, 0, 1, 3);
    grid->addWidget(EastingL, 4, 0), grid->addWidget(EastingE, 4, 1), grid->addWidget(EastingM, 4, 2);
    grid->addWidget(NorthingL, 5, 0), grid->addWidget(NorthingE, 5, 1), grid->addWidget(NorthingM, 5, 2);
    grid->addWidget(DistanceL, 6, 0), grid->addWidget(DistanceE, 6, 1), grid->addWidget(DistanceMm, 6, 2);
    grid->addWidget(AngleL, 7, 0), grid->addWidget(AngleE, 7, 1), grid->addWidget(AngleGrad, 7, 2);
    grid->addWidget(CcwImg, 6, 3, 2, 1, Qt::AlignCenter);
    MoveBtn = new QPushButton(this);
    MoveBtn->setDefault(true);
    DuplicateBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    MoveAndDuplicateHint = new QToolButton(this);
    MoveAndDuplicateHint->setText(QStringLiteral("?"));
    auto* buttons = FormButtons::Row(MoveAndDuplicateHint, {MoveBtn, DuplicateBtn, CloseBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(PositionGb);
    all->addLayout(buttons);
    // The clicked signal comes from user action and not from setChecked, so the initial choice
    // above does not reach RadioButtonClick; FormLoader1LoadStrings calls it for that reason.
    for (QRadioButton* b : {PaperCoordinatesB, RealWorldCoordinatesB})
        connect(b, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    for (QLineEdit* e : {XE, YE, EastingE, NorthingE, DistanceE, AngleE})
        connect(e, &QLineEdit::textChanged, this, [this, e] { ValueChange(e); });
    // ValidateInput is handed over as the check that belongs to the action, and the flag goes
    // through unchanged: true moves, false duplicates.
    ToolDialogs::ConnectMoveDuplicate(*this, MoveBtn, DuplicateBtn, CloseBtn, HelpBtn,
                                      [this](bool move) { MoveAndDuplicate(move); },
                                      [this] { return ValidateInput(); });
    connect(MoveAndDuplicateHint, &QToolButton::clicked, this, [] {
        try {
            HintFm().Command(QStringLiteral("11-MoveAndDuplicate.gif"));
        } catch (const std::exception& e) {
            InternalErrorMessage(MoveDlgWhere + QStringLiteral(".MoveAndDuplicateHintClick"), ExceptionText(e));
        }
    });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TMoveAndDuplicateObjectDlg::FormCreate()
{
    ToolDialogs::RegisterFormLoader(*this, FormLoader1, MoveDlgWhere + QStringLiteral(".FormCreate"));
}

void TMoveAndDuplicateObjectDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1200;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ObjectMoveAndDuplicate);
    PositionGb->setTitle(s_Position);
    PaperCoordinatesB->setText(s_PaperCord);
    RealWorldCoordinatesB->setText(s_RealWorldCord);
    XL->setText(s_X + QStringLiteral(":"));
    YL->setText(s_Y + QStringLiteral(":"));
    EastingL->setText(s_Easting + QStringLiteral(":"));
    NorthingL->setText(s_Northing + QStringLiteral(":"));
    DistanceL->setText(s_Distance + QStringLiteral(":"));
    AngleL->setText(s_Angle + QStringLiteral(":"));
    MoveBtn->setText(s_Move);
    DuplicateBtn->setText(s_Duplicate);
    CloseBtn->setText(s_Close);
    HelpBtn->setText(s_Help);
    // Brings the enabled fields and the distance unit into line with the checked radio button,
    // which the constructor alone does not do.
    RadioButtonClick();
}

void TMoveAndDuplicateObjectDlg::SetPixelByDpi()
{
    try {
        // The picture is 44 logical units wide and drawn for the window's present pixel ratio.
        // FormShow and resizeEvent both come here, so it is drawn again when the ratio may have
        // changed.
        CcwImg->setPixmap(MoveDlgCompassPicture(44, devicePixelRatioF()));
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".SetPixelByDpi"), ExceptionText(e));
    }
}

void TMoveAndDuplicateObjectDlg::FormShow()
{
    SetPixelByDpi();
    MoveBtn->setFocus();
}

void TMoveAndDuplicateObjectDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    SetPixelByDpi();
}

void TMoveAndDuplicateObjectDlg::RadioButtonClick()
{
    // Exactly one of the two coordinate groups is enabled. Distance and angle stay usable in both
    // modes, and only the unit behind the distance changes.
    const bool paper = PaperCoordinatesB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{XL, XE, XMm, YL, YE, YMm})
        w->setEnabled(paper);
    for (QWidget* w : std::initializer_list<QWidget*>{EastingL, EastingE, EastingM, NorthingL, NorthingE, NorthingM})
        w->setEnabled(!paper);
    DistanceMm->setText(paper ? QStringLiteral("mm") : QStringLiteral("m"));
}

void TMoveAndDuplicateObjectDlg::changeEvent(QEvent* event)
{
    TOForm::changeEvent(event);
    // While the dialog is active, Cut, Copy, Paste and Delete edit its fields.
    ToolDialogs::CopyKeysFollowActivation(*this, event);
}

bool TMoveAndDuplicateObjectDlg::IsFunctionEnabled() { return MoveAndMirror::IsFunctionEnabled(); }

void TMoveAndDuplicateObjectDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    ToolDialogs::ShowInFront(*this);
}

void TMoveAndDuplicateObjectDlg::ValueChange(QLineEdit* sender)
{
    // The values written below change the other fields: only the typed one couples.
    if (!sender || !sender->hasFocus())
        return;
    try {
        const TKmd* kmd = CurrentKmd;
        const bool paper = PaperCoordinatesB->isChecked();
        if (sender == XE || sender == YE || sender == EastingE || sender == NorthingE) {
            // Both coordinates are needed for a polar value. While one of them is empty or half
            // typed, such as a lone minus sign, the method returns and distance and angle keep
            // their last contents.
            const auto x = MoveDlgValue(paper ? XE : EastingE), y = MoveDlgValue(paper ? YE : NorthingE);
            if (!x || !y)
                return;
            // Stays empty in terrain mode without a document, or when the conversion yields
            // nothing; the fields are then left alone.
            std::optional<MoveAndMirror::TPolar> polar;
            if (paper)
                polar = MoveAndMirror::PaperOffsetToPolar({*x, *y});
            else if (kmd)
                polar = MoveAndMirror::RealWorldOffsetToPolar(*kmd, {*x, *y});
            if (!polar)
                return;
            MoveDlgShow(DistanceE, polar->Distance);
            MoveDlgShow(AngleE, polar->Angle);
        } else if (sender == DistanceE || sender == AngleE) {
            // The reverse direction: distance and angle together give the offset, which goes into
            // the coordinate pair of the active mode. The pair of the other mode is not touched.
            const auto d = MoveDlgValue(DistanceE), a = MoveDlgValue(AngleE);
            if (!d || !a)
                return;
            std::optional<MoveAndMirror::TOffset> offset;
            if (paper)
                offset = MoveAndMirror::PolarToPaperOffset({*d, *a});
            else if (kmd)
                offset = MoveAndMirror::PolarToRealWorldOffset(*kmd, {*d, *a});
            if (!offset)
                return;
            MoveDlgShow(paper ? XE : EastingE, offset->X);
            MoveDlgShow(paper ? YE : NorthingE, offset->Y);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(MoveDlgWhere + QStringLiteral(".ValueChange"), ExceptionText(e));
    }
}

bool TMoveAndDuplicateObjectDlg::ValidateInput()
{
    // Returns quietly when the function is not available; the messages below are for input the
    // user can correct.
    if (!IsFunctionEnabled())
        return false;
    const bool paper = PaperCoordinatesB->isChecked();
    QLineEdit* first = paper ? XE : EastingE;
    QLineEdit* second = paper ? YE : NorthingE;
    const QLabel* firstL = paper ? XL : EastingL;
    const QLabel* secondL = paper ? YL : NorthingL;
    // The checks are chained with ||, so the first field that fails ends the chain and the later
    // ones are not examined. The angle gets the bounds -360 and 360, which lets it be typed in
    // either turning direction.
    if (!CheckFloatEdit(first, firstL->text(), QString(), 0, 0, 2, false)
        || !CheckFloatEdit(second, secondL->text(), QString(), 0, 0, 2, false)
        || !CheckFloatEdit(DistanceE, DistanceL->text(), QString(), 0, 0, 2, false)
        || !CheckFloatEdit(AngleE, AngleL->text(), s_Degrees, -360, 360, 0, false))
        return false;
    // A single selected object and a multiple selection are kept in separate variables, so both
    // must be zero before the selection counts as empty.
    if (SingleSelectedObject == 0 && SelectedObjectCount == 0) {
        ErrorMessage(s_NoObjectSelected, QString(), 0);
        return false;
    }
    return true;
}

void TMoveAndDuplicateObjectDlg::MoveAndDuplicate(bool move)
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        const bool paper = PaperCoordinatesB->isChecked();
        // The fields are parsed again here, and nothing happens if either is no number. Distance
        // and angle are not read, since ValueChange has already carried them over into these two
        // fields.
        const auto x = MoveDlgValue(paper ? XE : EastingE), y = MoveDlgValue(paper ? YE : NorthingE);
        if (!x || !y)
            return;
        const std::optional<MoveAndMirror::TOffset> shift =
            paper ? MoveAndMirror::PaperShift({*x, *y}) : MoveAndMirror::RealWorldShift(*kmd, {*x, *y});
        // Counts the objects that could not be shifted. It stays 0 when no shift could be formed,
        // which is why the test below looks at shift as well.
        uint32_t refused = 0;
        if (shift)
            MoveAndMirror::MoveAndDuplicate(int32_t(shift->X), int32_t(shift->Y), move, &refused);
        // Leaving the drawing area is the user's mistake, not a fault: said plainly.
        if (!shift || refused > 0)
            ErrorMessage(QStringLiteral("The offset would move %1 outside the drawing area; %2 left where %3.")
                             .arg(refused > 1 ? QString::number(refused) + QStringLiteral(" objects")
                                              : QStringLiteral("the object"),
                                  refused > 1 ? QStringLiteral("they are") : QStringLiteral("it is"),
                                  refused > 1 ? QStringLiteral("they were") : QStringLiteral("it was")),
                         QString(), 1200);
    } catch (const std::exception& e) {
        InternalErrorMessage(MoveDlgWhere + QStringLiteral(".Command"), ExceptionText(e));
    }
}

TMoveAndDuplicateObjectDlg& MoveAndDuplicateObjectDlg() { return MessageDialogs::Instance<TMoveAndDuplicateObjectDlg>(); }

namespace MoveAndDuplicateObject {

void Install()
{
    // The strings are the keys for the command and its query; Uninstall has to use the same two.
    // The dialog itself is first asked for when the command runs.
    ToolDialogs::InstallCommand(QStringLiteral("ObjectMoveAndDuplicate"), [] { MoveAndDuplicateObjectDlg().Command(); },
                                QStringLiteral("TMoveAndDuplicateObjectDlg.IsFunctionEnabled"),
                                TMoveAndDuplicateObjectDlg::IsFunctionEnabled);
}

void Uninstall()
{
    ToolDialogs::UninstallCommand(QStringLiteral("ObjectMoveAndDuplicate"),
                                  QStringLiteral("TMoveAndDuplicateObjectDlg.IsFunctionEnabled"));
}

}
