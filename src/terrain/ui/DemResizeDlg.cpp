/*
 * Lets the user type a smaller extent for the loaded elevation model and then has the model cut to
 * it. Four spin boxes hold the new edges, and a preview reads them directly each time it paints,
 * so a changed value only has to trigger a repaint. On OK, done snaps the typed edges into Extent
 * and keeps the dialog open if that fails. Command copies Extent out, lets the dialog go and only
 * then starts the cut. Edges are metres in the boxes and hundredths of a metre in the header and
 * the extent.
 */
#include "terrain/ui/DemResizeDlg.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "terrain/ui/DemProductDlgParts.h"

namespace {

constexpr int ResizeHelpContext = 1307;

// The model's extent in grey and the new one in aqua, scaled into the box.
class TDemResizePreview : public QWidget {
public:
    // The header is copied, but the dialog is held by reference and its boxes are read while
    // painting. The dialog must therefore outlive the preview, which it does as its parent.
    TDemResizePreview(const TDemHeader& h, const TDemResizeDlg& dlg, QWidget* parent)
        : QWidget(parent), H(h), Dlg(dlg)
    {
        const int side = TDpiAware::GetScaledPixelsByMonitor(380, parent);
        setFixedSize(side, side);
        setObjectName(QStringLiteral("p"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const auto px = [this](int v) { return TDpiAware::GetScaledPixelsByMonitor(v, this); };
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::black, px(1)));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // Converted to double before subtracting, so that the difference isn't formed in integers.
        // An extent without width or height stops below, before it is divided by.
        const double w = (double(H.EastingMax100) - H.EastingMin100) / 100.0;
        const double hh = (double(H.NorthingMax100) - H.NorthingMin100) / 100.0;
        if (w <= 0 || hh <= 0)
            return;
        // Metres to pixels, the smaller of the two scales so that both sides fit. At 96 dpi a
        // model 3600 m wide and 1800 m high gives 0.1 and 0.2; with 0.1 it is drawn 360 by 180 in
        // the box of 380, which leaves a margin for the thick pen.
        const double s = std::min(px(360) / hh, px(360) / w);
        const double cx = std::round((double(H.EastingMin100) + H.EastingMax100) / 100.0) / 2;
        const double cy = std::round((double(H.NorthingMin100) + H.NorthingMax100) / 100.0) / 2;
        const int half = width() / 2;
        // Places a coordinate relative to the model's centre, which lies in the middle of the box.
        // North is up, so y is subtracted.
        const auto at = [&](double x, double y) {
            return QPoint(half + int(std::lround((x - cx) * s)), half - int(std::lround((y - cy) * s)));
        };
        const auto frame = [&](double x1, double y1, double x2, double y2, const QColor& c) {
            p.setPen(QPen(c, px(5)));
            p.drawRect(QRect(at(x1, y2), at(x2, y1)));
        };
        // The existing extent first, so that the new one stays visible where both share an edge,
        // as all four do at the start.
        frame(H.EastingMin100 / 100.0, H.NorthingMin100 / 100.0, H.EastingMax100 / 100.0, H.NorthingMax100 / 100.0,
              Qt::gray);
        frame(Dlg.MinimumEastingR->value(), Dlg.MinimumNorthingR->value(), Dlg.MaximumEastingR->value(),
              Dlg.MaximumNorthingR->value(), Qt::cyan);
        p.setPen(Qt::gray);
        p.drawText(QPoint(px(3), px(3) + fontMetrics().ascent()), s_ExistingSize);
        p.setPen(Qt::cyan);
        p.drawText(QPoint(px(3), px(20) + fontMetrics().ascent()), s_NewSize);
    }

private:
    TDemHeader H;
    const TDemResizeDlg& Dlg;
};

// The order of the setters counts: setRange rounds its limits to the decimals, and setValue clips
// to the range, which without setRange would end at 99.99.
QDoubleSpinBox* DemResizeSpin(QWidget* parent, const char* name, double lo, double hi, double value)
{
    auto* b = new QDoubleSpinBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setDecimals(2);
    b->setSingleStep(100);
    b->setRange(lo, hi);
    b->setValue(value);
    b->setMinimumWidth(140);
    return b;
}

}  // namespace

// The ranges only allow cutting, never enlarging, and keep each edge at least one cell from the
// opposite old edge. For eastings 1000 to 2000 and cells of 10 the minimum runs from 1000 to 1990
// and the maximum from 1010 to 2000. The two new edges can still cross; SnapExtent judges the pair
// in done.
TDemResizeDlg::TDemResizeDlg(const TDemHeader& header, QWidget* parent) : QDialog(parent), Header(header)
{
    setObjectName(QStringLiteral("DemResizeDlg"));
    setWindowTitle(s_DemResizeCaption);
    const double e = header.EastingMin100 / 100.0, E = header.EastingMax100 / 100.0;
    const double n = header.NorthingMin100 / 100.0, N = header.NorthingMax100 / 100.0;
    const double c = header.Cellsize100 / 100.0;
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* group = new QGroupBox(s_DemSize, this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(s_ExistingSize, group), 0, 1);
    grid->addWidget(new QLabel(s_NewSize, group), 0, 2);
    MinimumEastingR = DemResizeSpin(group, "MinimumEastingR", e, E - c, e);
    MaximumEastingR = DemResizeSpin(group, "MaximumEastingR", e + c, E, E);
    MinimumNorthingR = DemResizeSpin(group, "MinimumNorthingR", n, N - c, n);
    MaximumNorthingR = DemResizeSpin(group, "MaximumNorthingR", n + c, N, N);
    const struct {
        const QString& label;
        double value;
        QDoubleSpinBox* box;
    } rows[] = {{s_MinimumEasting, e, MinimumEastingR},
                {s_MaximumEasting, E, MaximumEastingR},
                {s_MinimumNorthing, n, MinimumNorthingR},
                {s_MaximumNorthing, N, MaximumNorthingR}};
    int row = 1;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(r.label + QLatin1Char(':'), group), row, 0);
        grid->addWidget(new QLabel(FloatToFixedStr(r.value, 2), group), row, 1, Qt::AlignRight);
        grid->addWidget(r.box, row, 2);
        ++row;
    }
    left->addWidget(group);
    left->addStretch();
    DemProductDlg::AddButtonRow(*this, *left, ResizeHelpContext);
    layout->addLayout(left);
    // Made after the four boxes, since its painting reads them.
    Preview = new TDemResizePreview(header, *this, this);
    layout->addWidget(Preview);
    // qOverload<> picks the update without arguments, as QWidget has several.
    for (QDoubleSpinBox* b : {MinimumEastingR, MaximumEastingR, MinimumNorthingR, MaximumNorthingR})
        connect(b, &QDoubleSpinBox::valueChanged, Preview, qOverload<>(&QWidget::update));
}

// OK and Cancel both end here. Returning without QDialog::done keeps the dialog open with the
// typed values, so the user can correct them; Cancel skips the check.
void TDemResizeDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        QString fault;
        if (!DemResize::SnapExtent(Header, MinimumEastingR->value(), MaximumEastingR->value(),
                                   MinimumNorthingR->value(), MaximumNorthingR->value(), Extent, fault)) {
            ErrorMessage(s_DemResizeCaption + QStringLiteral(": "), fault, ResizeHelpContext, false);
            return;
        }
    }
    QDialog::done(result);
}

bool TDemResizeDlg::Command()
{
    try {
        if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Dem || !CurrentKmd->Dem->Loaded)
            return false;
        // Outlives the dialog's block, so that the dialog is already destroyed when ResizeDem does
        // its own work.
        DemResize::TResizeExtent extent;
        {
            TDemResizeDlg dialog(CurrentKmd->Dem->Header, QApplication::activeWindow());
            if (Platform::RunModal(dialog) != QDialog::Accepted)
                return false;
            extent = dialog.Extent;
        }
        // Only a written cut counts as success; every other result gives false.
        return DemResize::ResizeDem(extent.MinEasting100, extent.MaxEasting100, extent.MinNorthing100,
                                    extent.MaxNorthing100, false, QString()) == DemResize::TResizeResult::Written;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemResizeDlg.Command"), ExceptionText(e));
        return false;
    }
}
