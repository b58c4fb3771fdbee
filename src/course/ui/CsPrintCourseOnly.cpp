// CsPrintCourseOnly.cpp — the "Course Only" dialog.
#include "course/ui/CsPrintCourseOnly.h"

#include <exception>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/DpiSys.h"
#include "forms/FormButtons.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "platform/PlatformMessages.h"
#include "print/Print.h"

using namespace CsPrintCourseOnly;

// Adjusts the corner of the course-only print window in small steps and sets the scalings, black
// and mirrored print. FormShow loads the stored settings and puts the adjustment to zero; from
// then on the texts of LeftE and BottomE hold the adjustment. The arrow buttons rewrite those
// texts through MoveCorner, and the corner labels, the picture and Settings each read them back.
// The document is left alone until OK, after which Command applies or stores the values. The
// picture is drawn on a plain child widget, whose paint events the dialog catches in eventFilter.
TCSPrintCourseOnlyDlg::TCSPrintCourseOnlyDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CSPrintCourseOnlyDlg"));
    JustifyL = new QLabel(this);
    AdjustPrintWindowB = new QWidget(this);
    AdjustPrintWindowB->setFixedSize(210, 210);
    // A plain QWidget draws no picture of its own; the filter lets the dialog paint it without a
    // widget class for the purpose.
    AdjustPrintWindowB->installEventFilter(this);
    IntervalL = new QLabel(this);
    IntervalB = new QComboBox(this);
    mmL2 = new QLabel(QStringLiteral("mm"), this);
    AdjustmentL = new QLabel(this);
    LeftRightL = new QLabel(this);
    LeftE = new QLineEdit(this);
    mmL = new QLabel(QStringLiteral("mm"), this);
    UpDownL = new QLabel(this);
    BottomE = new QLineEdit(this);
    Label2 = new QLabel(QStringLiteral("mm"), this);
    LeftBtn = new QPushButton(this);
    RightBtn = new QPushButton(this);
    UpBtn = new QPushButton(this);
    DownBtn = new QPushButton(this);
    MapL = new QLabel(this);
    // The two corner labels move with the picture's corner.
    LeftAbsL = new QLabel(this);
    BottomAbsL = new QLabel(this);
    HorScalL = new QLabel(this);
    HorScalE = new QLineEdit(this);
    HorScalB = new TRealUpDown(this);
    PercentL = new QLabel(QStringLiteral("%"), this);
    VerScalL = new QLabel(this);
    VerScalE = new QLineEdit(this);
    VerScalB = new TRealUpDown(this);
    Label5 = new QLabel(QStringLiteral("%"), this);
    // Both scalings share the model's limits, and CheckScaling tests the two fields on OK.
    for (TRealUpDown* b : {HorScalB, VerScalB}) {
        b->MinValue = MinScaling;
        b->MaxValue = MaxScaling;
        b->Increment = 1;
        b->Decimals = 2;
    }
    HorScalB->SetAssociate(HorScalE);
    VerScalB->SetAssociate(VerScalE);
    BlackB = new QCheckBox(this);
    MirrorB = new QCheckBox(this);
    OKBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* adjust = new QGridLayout;
    adjust->addWidget(IntervalL, 0, 0);
    adjust->addWidget(IntervalB, 0, 1);
    adjust->addWidget(mmL2, 0, 2);
    adjust->addWidget(AdjustmentL, 1, 0, 1, 3);
    adjust->addWidget(LeftRightL, 2, 0);
    adjust->addWidget(LeftE, 2, 1);
    adjust->addWidget(mmL, 2, 2);
    adjust->addWidget(UpDownL, 3, 0);
    adjust->addWidget(BottomE, 3, 1);
    adjust->addWidget(Label2, 3, 2);
    auto* arrows = new QGridLayout;
    arrows->addWidget(UpBtn, 0, 1);
    arrows->addWidget(LeftBtn, 1, 0);
    arrows->addWidget(RightBtn, 1, 2);
    arrows->addWidget(DownBtn, 2, 1);
    adjust->addLayout(arrows, 4, 0, 1, 3);
    adjust->addWidget(HorScalL, 5, 0);
    adjust->addWidget(HorScalE, 5, 1);
    adjust->addWidget(HorScalB, 5, 2);
    adjust->addWidget(PercentL, 5, 3);
    adjust->addWidget(VerScalL, 6, 0);
    adjust->addWidget(VerScalE, 6, 1);
    adjust->addWidget(VerScalB, 6, 2);
    adjust->addWidget(Label5, 6, 3);
    adjust->addWidget(BlackB, 7, 0, 1, 3);
    adjust->addWidget(MirrorB, 8, 0, 1, 3);
    // LeftAbsL and BottomAbsL are left out of the layouts on purpose: UpdateAbsoluteLabels places
    // them by hand, and a layout would move them back.
    auto* picture = new QVBoxLayout;
    picture->addWidget(JustifyL);
    picture->addWidget(AdjustPrintWindowB);
    picture->addWidget(MapL);
    picture->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(picture);
    body->addLayout(adjust);
    auto* all = new QVBoxLayout(this);
    all->addLayout(body);
    all->addLayout(FormButtons::Row({OKBtn, CancelBtn, HelpBtn}));

    QObject::connect(LeftBtn, &QPushButton::clicked, this, [this] { LeftBtnClick(); });
    QObject::connect(RightBtn, &QPushButton::clicked, this, [this] { RightBtnClick(); });
    QObject::connect(UpBtn, &QPushButton::clicked, this, [this] { UpBtnClick(); });
    QObject::connect(DownBtn, &QPushButton::clicked, this, [this] { DownBtnClick(); });
    FormButtons::ConnectOkCancelHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { OKBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TCSPrintCourseOnlyDlg::FormCreate() {
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TCSPrintCourseOnlyDlg.FormCreate"));
}

void TCSPrintCourseOnlyDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1351;
    SetFormFontByLanguage(this);
    setWindowTitle(s_CourseOnly);
    JustifyL->setText(s_Justify + ":");
    IntervalL->setText(s_Interval + ":");
    AdjustmentL->setText(s_Adjustment + ":");
    LeftRightL->setText(s_Left + "/" + s_Right + ":");
    UpDownL->setText(s_Up + "/" + s_Down + ":");
    LeftBtn->setText(s_Left);
    RightBtn->setText(s_Right);
    UpBtn->setText(s_Up);
    DownBtn->setText(s_Down);
    HorScalL->setText(s_HorScaling + ":");
    VerScalL->setText(s_VerScaling + ":");
    BlackB->setText(s_PrintBlack);
    MirrorB->setText(s_Mirror);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Done on each showing, as the dialog may now be on a monitor with another scaling. If px(200)
// gives 300 and px(10) gives 15, the picture becomes 315 pixels square. An exception is reported
// and the sizes not yet reached keep their former values.
void TCSPrintCourseOnlyDlg::SetPixelByDpi() {
    try {
        auto px = [this](int pixels) { return TDpiAware::GetScaledPixelsByMonitor(pixels, this); };
        DpiAwarePx1 = px(1), DpiAwarePx2 = px(2), DpiAwarePx5 = px(5), DpiAwarePx8 = px(8), DpiAwarePx10 = px(10);
        DpiAwarePx40 = px(40), DpiAwarePx90 = px(90), DpiAwarePx92 = px(92), DpiAwarePx97 = px(97);
        DpiAwarePx100 = px(100), DpiAwarePx103 = px(103), DpiAwarePx108 = px(108), DpiAwarePx110 = px(110);
        DpiAwarePx142 = px(142), DpiAwarePx158 = px(158), DpiAwarePx160 = px(160), DpiAwarePx170 = px(170);
        DpiAwarePx192 = px(192), DpiAwarePx200 = px(200), DpiAwarePx386 = px(386), DpiAwarePx412 = px(412);
        AdjustPrintWindowB->setFixedSize(DpiAwarePx200 + DpiAwarePx10, DpiAwarePx200 + DpiAwarePx10);
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".SetPixelByDpi"), QString::fromUtf8(e.what()));
    }
}

void TCSPrintCourseOnlyDlg::FormShow() {
    // Comes first because UpdateAbsoluteLabels below places the labels with these sizes.
    SetPixelByDpi();
    // Without a document the controls show the defaults of TSettings.
    const TSettings s = CurrentKmd ? LoadSettings(*CurrentKmd) : TSettings{};
    HorScalB->SetValue(s.ScaleX);
    VerScalB->SetValue(s.ScaleY);
    // The adjustment starts at zero: each OK moves on from where the last left.
    LeftE->setText(QStringLiteral("0.00"));
    BottomE->setText(QStringLiteral("0.00"));
    // The dialog is shown again and again, so the old items must go or the list would grow each
    // time.
    IntervalB->clear();
    IntervalB->addItems(IntervalItems());
    IntervalB->setCurrentIndex(2);
    // Reads LeftE and BottomE, so it has to follow the lines that zero them.
    UpdateAbsoluteLabels();
    BlackB->setChecked(s.Black);
    MirrorB->setChecked(s.Mirror);
    IntervalB->setFocus();
}

// Brings the two corner labels and the picture in line with the adjustment texts. If either text
// is no number, labels and picture stay as they were.
void TCSPrintCourseOnlyDlg::UpdateAbsoluteLabels() {
    double h = 0, v = 0;
    if (!TryTextToFloat(LeftE->text(), h) || !TryTextToFloat(BottomE->text(), v))
        return;
    // The window's present corner is just read here; the adjustment is added for display and
    // PrintRect itself stays unchanged.
    const LRect& r = PrintState().PrintRect;
    LeftAbsL->setText(FloatToFixedStr(AbsoluteCorner(r.x1, h), 2));
    BottomAbsL->setText(FloatToFixedStr(AbsoluteCorner(r.y1, v), 2));
    const QPoint d = PictureShift(h, v);
    // Beside the picture's corner, following it.
    const QPoint origin = AdjustPrintWindowB->pos();
    // No layout sizes these labels, so they must be fitted to their new text or a longer number
    // would be cut off.
    LeftAbsL->adjustSize();
    BottomAbsL->adjustSize();
    // The shift's y counts upwards and widget y downwards, hence the minus. At 100 % scaling a
    // shift of (8, 4) puts LeftAbsL at (118, 88) from the picture's origin, and BottomAbsL at (68,
    // 106).
    LeftAbsL->move(origin + QPoint(DpiAwarePx100 + DpiAwarePx10 + d.x(), DpiAwarePx100 - DpiAwarePx8 - d.y()));
    BottomAbsL->move(origin + QPoint(DpiAwarePx100 - DpiAwarePx40 + d.x(), DpiAwarePx100 + DpiAwarePx10 - d.y()));
    // The labels are siblings of the picture, not its children; raised, they are not hidden behind
    // it.
    LeftAbsL->raise();
    BottomAbsL->raise();
    // Asks for a paint event, which comes back through eventFilter to DrawAdjustPicture.
    AdjustPrintWindowB->update();
}

// The common path of the four arrow buttons. It works on local copies of the two numbers, so a
// refused step leaves the fields untouched.
void TCSPrintCourseOnlyDlg::MoveCorner(TDirection direction) {
    double h = 0, v = 0;
    // Text that is no number: the press changes nothing.
    if (!TryTextToFloat(LeftE->text(), h) || !TryTextToFloat(BottomE->text(), v))
        return;
    // The qualified name is needed: plain MoveCorner would find this method and not the model's
    // function, which does the step and returns false when it is not allowed.
    if (!CsPrintCourseOnly::MoveCorner(h, v, direction, StepOf(IntervalB->currentIndex()))) {
        ErrorMessage(s_AdjustmentRange, QString(), HelpContext);
        return;
    }
    // The next press starts from these texts, so the steps add up on the values the user sees.
    LeftE->setText(AdjustmentText(h));
    BottomE->setText(AdjustmentText(v));
    UpdateAbsoluteLabels();
}

bool TCSPrintCourseOnlyDlg::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the event here, so the widget's own paint handling does not run after
    // the drawing. Other events go on to the base class.
    if (watched == AdjustPrintWindowB && event->type() == QEvent::Paint) {
        DrawAdjustPicture();
        return true;
    }
    return TOForm::eventFilter(watched, event);
}

// To be called during the picture's paint event only, as Qt does not let a painter work on a
// widget at other times. Use update() on the widget to have it redrawn.
void TCSPrintCourseOnlyDlg::DrawAdjustPicture() {
    QPainter p(AdjustPrintWindowB);
    p.fillRect(AdjustPrintWindowB->rect(), palette().window());
    // Coordinates below are on a 200 by 200 grid with the unmoved corner at (100, 100). With
    // DpiAwarePx100 at 150, k is 1.5 and the grid point (170, 100) lands on (255, 150).
    const double k = DpiAwarePx100 / 100.0;
    auto pt = [k](double x, double y) { return QPointF(x * k, y * k); };
    // The map's corner, hatched on the map side.
    p.setPen(QPen(Qt::gray, DpiAwarePx1));
    p.drawLine(pt(100, 10), pt(100, 100));
    p.drawLine(pt(100, 100), pt(170, 100));
    // Slanted strokes along the upright edge: the first runs from (100, 20) to (110, 10), the last
    // from (100, 90) to (110, 80).
    for (int i = 2; i <= 9; ++i)
        p.drawLine(pt(100, 10 * i), pt(110, 10 * i - 10));
    // The same strokes along the level edge, from (100, 100)-(110, 90) to (160, 100)-(170, 90).
    for (int i = 0; i <= 6; ++i)
        p.drawLine(pt(100 + 10 * i, 100), pt(110 + 10 * i, 90));
    // The four arrows.
    p.setPen(QPen(Qt::black, DpiAwarePx2));
    const double h = 8 * k;
    // For each arrow the tip lies at the edge of the grid, and two short strokes of h go back from
    // it as the head.
    p.drawLine(pt(0, 100), pt(40, 100));
    p.drawLine(pt(0, 100), pt(0, 100) + QPointF(h, -h));
    p.drawLine(pt(0, 100), pt(0, 100) + QPointF(h, h));
    p.drawLine(pt(200, 100), pt(160, 100));
    p.drawLine(pt(200, 100), pt(200, 100) + QPointF(-h, -h));
    p.drawLine(pt(200, 100), pt(200, 100) + QPointF(-h, h));
    p.drawLine(pt(100, 0), pt(100, 40));
    p.drawLine(pt(100, 0), pt(100, 0) + QPointF(-h, h));
    p.drawLine(pt(100, 0), pt(100, 0) + QPointF(h, h));
    p.drawLine(pt(100, 160), pt(100, 200));
    p.drawLine(pt(100, 200), pt(100, 200) + QPointF(-h, -h));
    p.drawLine(pt(100, 200), pt(100, 200) + QPointF(h, -h));
    // The adjusted corner, 4 pixels per mm.
    double hv = 0, vv = 0;
    // The results are not tested, as a paint has to draw something even while a field holds
    // half-typed text.
    TryTextToFloat(LeftE->text(), hv);
    TryTextToFloat(BottomE->text(), vv);
    const QPoint d = PictureShift(hv, vv);
    // The y is turned round because up is positive in the adjustment. With k at 1.5, a shift of
    // (8, 4) becomes (12, -6) on the widget.
    const QPointF shift(d.x() * k, -d.y() * k);
    // Order matters: the wide pale line goes first and the thin strong one over it, which gives
    // the corner a soft border.
    const std::pair<QColor, int32_t> pens[] = {{QColor(255, 153, 255), DpiAwarePx5}, {QColor(255, 0, 255), DpiAwarePx1}};
    for (const auto& [colour, width] : pens) {
        p.setPen(QPen(colour, width));
        p.drawLine(pt(100, 10) + shift, pt(100, 100) + shift);
        p.drawLine(pt(100, 100) + shift, pt(170, 100) + shift);
    }
    // Drawn with the last pen of the loop, the thin one: a square of 6 grid units around the moved
    // corner.
    p.drawRect(QRectF(pt(97, 97) + shift, pt(103, 103) + shift));
}

bool TCSPrintCourseOnlyDlg::CheckScaling() {
    return CheckRealUpDown(HorScalB, HorScalL, PercentL) && CheckRealUpDown(VerScalB, VerScalL, PercentL);
}

// The four plain values are written before the adjustment is read. They are therefore good even
// when the answer is false, and Command relies on that to store them.
bool TCSPrintCourseOnlyDlg::Settings(TSettings& s) const {
    s.Black = BlackB->isChecked();
    s.Mirror = MirrorB->isChecked();
    s.ScaleX = HorScalB->Value();
    s.ScaleY = VerScalB->Value();
    return TryTextToFloat(LeftE->text(), s.Horizontal) && TryTextToFloat(BottomE->text(), s.Vertical);
}

// Checks the scalings alone. An adjustment that is no number does not hold the dialog open;
// Command deals with it afterwards.
void TCSPrintCourseOnlyDlg::OKBtnClick() {
    if (!CheckScaling())
        return;
    // Closes with the value that Command compares against.
    done(Platform::IDOK);
}

bool TCSPrintCourseOnlyDlg::Command() {
    if (!CurrentKmd)
        return false;
    TCSPrintCourseOnlyDlg& dlg = CSPrintCourseOnlyDlg();
    if (dlg.ShowModal() != Platform::IDOK)
        return false;
    TSettings s;
    // Settings must be called for its effect as well as its answer: it fills s for both branches.
    if (dlg.Settings(s))
        ApplyCourseOnlySettings(*CurrentKmd, s);
    else
        // An adjustment that is no number: the four values are stored, the window stays.
        StoreCourseOnlyValues(*CurrentKmd, s);
    return true;
}

TCSPrintCourseOnlyDlg& CSPrintCourseOnlyDlg() { return MessageDialogs::Instance<TCSPrintCourseOnlyDlg>(); }
