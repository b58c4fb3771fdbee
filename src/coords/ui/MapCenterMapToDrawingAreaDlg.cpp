// MapCenterMapToDrawingAreaDlg.cpp — the centring dialog and its preview.
#include "coords/ui/MapCenterMapToDrawingAreaDlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/ui/TransformMapMenu.h"
#include "document/Kmd.h"
#include "forms/DpiSys.h"
#include "geometry/Calc.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

namespace {

// Asks for a new easting and northing for the map and previews the result, with the present extent
// in red and the centred one in blue. Command has Prepare fill Proposal, puts its texts into the
// boxes and runs the modal dialog. A change in either box repaints the preview, which works from
// those boxes and Proposal.Extent and shifts only a copy of that extent. After OK the same extent
// and the typed values go to Centre, so preview and result start from the same data.
const QColor ExistingColor = Qt::red;
const QColor NewColor = QColor(0, 102, 204);   // the hot-light colour

// The paint box calls back into the dialog.
class TPreview : public QWidget {
public:
    // The dialog is also the Qt parent, so it deletes this widget and the Dlg pointer stays valid
    // as long as the widget lives.
    TPreview(TCenterMapToDrawingAreaDlg* dlg) : QWidget(dlg), Dlg(dlg) {}

protected:
    // Qt lets a painter work on a widget only inside that widget's paint event. PaintPreview must
    // therefore be reached from here; to refresh the picture elsewhere, call p->update().
    void paintEvent(QPaintEvent*) override { Dlg->PaintPreview(); }

private:
    TCenterMapToDrawingAreaDlg* Dlg;
};

QLabel* ColourBox(QWidget* parent, const QColor& c)
{
    auto* box = new QLabel(parent);
    box->setFixedSize(16, 16);
    box->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
    return box;
}

// PreviewRect receives Scaled as a plain function with no dialog attached, so the dialog is passed
// through this variable. PaintPreview sets it before the first PreviewRect call and clears it at
// the end; outside that span it is null.
TCenterMapToDrawingAreaDlg* Current = nullptr;
int Scaled(int n) { return TDpiAware::GetScaledPixelsByMonitor(n, Current); }

}

TCenterMapToDrawingAreaDlg::TCenterMapToDrawingAreaDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CenterMapToDrawingAreaDlg"));
    auto* all = new QHBoxLayout(this);
    p = new TPreview(this);
    all->addWidget(p);
    auto* right = new QVBoxLayout;
    all->addLayout(right);
    OffsetB = new QGroupBox(this);
    auto* grid = new QGridLayout(OffsetB);
    ExistingMapOffsetL = new QLabel(OffsetB);
    ExistingMapOffsetPb = ColourBox(OffsetB, ExistingColor);
    ExistingEastingL = new QLabel(OffsetB);
    ExistingEastingB = new QLabel(OffsetB);
    ExistingNorthingL = new QLabel(OffsetB);
    ExistingNorthingB = new QLabel(OffsetB);
    NewMapOffsetL = new QLabel(OffsetB);
    NewMapOffsetPb = ColourBox(OffsetB, NewColor);
    NewEastingL = new QLabel(OffsetB);
    NewEastingB = new QLineEdit(OffsetB);
    NewEastingB->setObjectName(QStringLiteral("NewEastingB"));
    Unit1L = new QLabel(OffsetB);
    NewNorthingL = new QLabel(OffsetB);
    NewNorthingB = new QLineEdit(OffsetB);
    NewNorthingB->setObjectName(QStringLiteral("NewNorthingB"));
    Unit2L = new QLabel(OffsetB);
    grid->addWidget(ExistingMapOffsetPb, 0, 0);
    grid->addWidget(ExistingMapOffsetL, 0, 1, 1, 3);
    grid->addWidget(ExistingEastingL, 1, 1);
    grid->addWidget(ExistingEastingB, 1, 2);
    grid->addWidget(ExistingNorthingL, 2, 1);
    grid->addWidget(ExistingNorthingB, 2, 2);
    grid->addWidget(NewMapOffsetPb, 3, 0);
    grid->addWidget(NewMapOffsetL, 3, 1, 1, 3);
    grid->addWidget(NewEastingL, 4, 1);
    grid->addWidget(NewEastingB, 4, 2);
    grid->addWidget(Unit1L, 4, 3);
    grid->addWidget(NewNorthingL, 5, 1);
    grid->addWidget(NewNorthingB, 5, 2);
    grid->addWidget(Unit2L, 5, 3);
    right->addWidget(OffsetB);
    right->addStretch();
    auto* row = new QHBoxLayout;
    right->addLayout(row);
    // Gives the three button pointers their values, so it has to run before anything sets their
    // texts. The cast in the callback holds because the form handed over is this dialog.
    TransformMapMenu::AddButtons(this, row, OKBtn, CancelBtn, HelpBtn,
                                 [](TOForm* f) { return static_cast<TCenterMapToDrawingAreaDlg*>(f)->FormCloseQuery(); });
    // A text set by code fires textChanged too, so the values Command fills in also bring a
    // repaint.
    for (QLineEdit* e : {NewEastingB, NewNorthingB})
        QObject::connect(e, &QLineEdit::textChanged, p, [this] { p->update(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    // The handler is assigned above so that it is in place when the loader is registered, and
    // SetPixelSizes needs p to exist already.
    ReportInternalErrors("FormCreate", [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        SetPixelSizes();
    });
}

// DpiAwarePx400 serves as the centre of the preview because it is half of the side DpiAwarePx800.
// Both have to be scaled in the same pass or the axes and rectangles would sit off centre.
void TCenterMapToDrawingAreaDlg::SetPixelSizes()
{
    const auto s = [this](int n) { return TDpiAware::GetScaledPixelsByMonitor(n, this); };
    DpiAwarePx1 = s(1);
    DpiAwarePx4 = s(4);
    DpiAwarePx8 = s(8);
    DpiAwarePx400 = s(400);
    DpiAwarePx800 = s(800);
    p->setFixedSize(DpiAwarePx800, DpiAwarePx800);
}

void TCenterMapToDrawingAreaDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    SetPixelSizes();
}

void TCenterMapToDrawingAreaDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1234;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MapCenterMaptoDrawingArea);
    OffsetB->setTitle(s_MapOffset);
    NewEastingL->setText(s_Easting + QLatin1Char(':'));
    ExistingEastingL->setText(s_Easting + QLatin1Char(':'));
    NewNorthingL->setText(s_Northing + QLatin1Char(':'));
    ExistingNorthingL->setText(s_Northing + QLatin1Char(':'));
    ExistingMapOffsetL->setText(s_ExistingMapWithOffset + QLatin1Char(':'));
    NewMapOffsetL->setText(s_NewMapOffset + QLatin1Char(':'));
    OKBtn->setText(s_CenterMap);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// The one dialog is kept between uses and may come up on a monitor with another scale, so the
// sizes are worked out anew at each showing.
void TCenterMapToDrawingAreaDlg::FormShow() { SetPixelSizes(); }

// Stops at the first text that does not read, which leaves n untouched when the easting fails. The
// outputs count only when the result is true.
bool TCenterMapToDrawingAreaDlg::ReadValues(int32_t& e, int32_t& n) const
{
    return TryTextToInt(NewEastingB->text(), e) && TryTextToInt(NewNorthingB->text(), n);
}

// Goes through the boxes in order and stops at the first bad one: with "500" and "abc" the easting
// passes, the message names Northing and the focus goes there. The number read into v is dropped,
// as only its readability matters.
bool TCenterMapToDrawingAreaDlg::FormCloseQuery()
{
    int32_t v = 0;
    for (auto [edit, what] : {std::pair{NewEastingB, "Easting"}, {NewNorthingB, "Northing"}})
        if (!TryTextToInt(edit->text(), v)) {
            FormInternalErrorMessage(this, QStringLiteral("FormCloseQuery: Invalid %1 value: ").arg(QLatin1String(what))
                                               + edit->text());
            edit->setFocus();
            return false;
        }
    return true;
}

void TCenterMapToDrawingAreaDlg::PaintPreview()
{
    QPainter painter(p);
    painter.fillRect(p->rect(), Qt::white);
    const int c = DpiAwarePx400;
    painter.setPen(QPen(Qt::lightGray, DpiAwarePx1));
    painter.drawLine(c, 0, c, p->height());
    painter.drawLine(0, c, p->width(), c);
    Current = this;
    painter.setPen(QPen(ExistingColor, DpiAwarePx1));
    // The present extent is drawn first, so where the two rectangles overlap the new one lies on
    // top.
    painter.drawRect(MapCenterMapToDrawingArea::PreviewRect(Proposal.Extent, c, Scaled, DpiAwarePx4, DpiAwarePx8));
    int32_t e = 0, n = 0;
    TKmd* kmd = CurrentKmd;
    // While a value is half typed, such as an empty box, only the present extent is shown and no
    // message appears.
    if (kmd && ReadValues(e, n)) {
        int32_t dx = 0, dy = 0;
        MapCenterMapToDrawingArea::Shift(*kmd, Proposal.Extent, e, n, dx, dy);
        LRect moved = Proposal.Extent;
        // The sum is formed in 64 bits because a signed 32-bit sum past 2147483647 is undefined in
        // C++. Wrap32 then brings it back to the range of the field.
        moved.x1 = Calc::Wrap32(int64_t(moved.x1) + dx);
        moved.x2 = Calc::Wrap32(int64_t(moved.x2) + dx);
        moved.y1 = Calc::Wrap32(int64_t(moved.y1) + dy);
        moved.y2 = Calc::Wrap32(int64_t(moved.y2) + dy);
        painter.setPen(QPen(NewColor, DpiAwarePx1));
        painter.drawRect(MapCenterMapToDrawingArea::PreviewRect(moved, c, Scaled, DpiAwarePx4, DpiAwarePx8));
    }
    Current = nullptr;
}

void TCenterMapToDrawingAreaDlg::Command(bool IsFunctionEnableCheck)
{
    if (IsFunctionEnableCheck && !MapCenterMapToDrawingArea::IsFunctionEnabled())
        return;
    TKmd* kmd = CurrentKmd;
    // Prepare must succeed before the boxes are filled; when it fails the dialog does not open at
    // all.
    if (!kmd || !MapCenterMapToDrawingArea::Prepare(*kmd, Proposal))
        return;
    ExistingEastingB->setText(Proposal.ExistingEasting);
    ExistingNorthingB->setText(Proposal.ExistingNorthing);
    NewEastingB->setText(Proposal.NewEasting);
    NewNorthingB->setText(Proposal.NewNorthing);
    // Real-world offsets are in metres, paper ones in millimetres.
    const QString unit = Proposal.Georeferenced ? QStringLiteral("m") : QStringLiteral("mm");
    Unit1L->setText(unit);
    Unit2L->setText(unit);
    // The check is repeated after the dialog closes, so the values below are known to be whole
    // numbers whichever way it was accepted.
    if (ShowModal() != QDialog::Accepted || !FormCloseQuery())
        return;
    int32_t e = 0, n = 0;
    if (!ReadValues(e, n))
        return;
    if (MapCenterMapToDrawingArea::Centre(*kmd, Proposal.Extent, e, n))
        TransformMapMenu::UpdateUndoRedoButtons();
}

TCenterMapToDrawingAreaDlg& CenterMapToDrawingAreaDlg()
{
    // Built at the first call and never deleted, so its fields keep their contents between uses
    // and no widget is destroyed after the application object at exit.
    static TCenterMapToDrawingAreaDlg* dlg = new TCenterMapToDrawingAreaDlg;
    return *dlg;
}
