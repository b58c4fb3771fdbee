// VerticalDistributionDlg.cpp — the chart window: shows the model's chart,
// follows the monitor's DPI and exports its cell.
#include "terrain/ui/VerticalDistributionDlg.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/DpiSys.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "terrain/DemKmdLasVerticalDistribution.h"
#include "terrain/KmdLas.h"

// Shows the image of the shared chart model in a frameless tool window and exports the cell at
// CurrentPoint. Control runs both ways: the window writes its monitor scale into the model, and
// the model calls back through the two hooks set by InstallVerticalDistributionDlg to rescale the
// window or show a new image. The export does not reuse the shown image but analyses and draws the
// cell again from the current map's point cloud.
TVerticalDistributionDlg::TVerticalDistributionDlg(QWidget* parent) : TOForm(parent)
{
    setObjectName(QStringLiteral("VerticalDistributionDlg"));
    setWindowTitle(QStringLiteral("VerticalDistribution"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    // Both children must exist before a resize event can arrive, because resizeEvent uses them
    // without a check. As children of this window they are deleted with it.
    VerticalDistributionImage = new QLabel(this);
    VerticalDistributionImage->setObjectName(QStringLiteral("VerticalDistributionImage"));
    VerticalDistributionImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    VerticalDistributionImage->setStyleSheet(QStringLiteral("background: white"));
    ExportBtn = new QPushButton(QStringLiteral("Export"), this);
    ExportBtn->setObjectName(QStringLiteral("ExportBtn"));
    QObject::connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    SetPixelByDpi();
    resize(TDpiAware::GetScaledPixelsByMonitor(530, this), TDpiAware::GetScaledPixelsByMonitor(464, this));
}

void TVerticalDistributionDlg::SetPixelByDpi()
{
    try {
        const auto px = [this](int n) { return TDpiAware::GetScaledPixelsByMonitor(n, this); };
        DpiAwarePx2 = px(2);
        DpiAwarePx3 = px(3);
        DpiAwarePx4 = px(4);
        DpiAwarePx5 = px(5);
        DpiAwarePx10 = px(10);
        DpiAwarePx20 = px(20);
        DpiAwarePx25 = px(25);
        DpiAwarePx32 = px(32);
        DpiAwarePx45 = px(45);
        DpiAwarePx50 = px(50);
        DpiAwarePx64 = px(64);
        // Scaling 1000 instead of 1 keeps three decimals of the whole-number result: 1500 pixels
        // give a Scale of 1.5.
        VerticalDistributionChart().Scale = px(1000) / 1000.0;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SetPixelByDpi"), ExceptionText(e));
    }
}

void TVerticalDistributionDlg::FormShow()
{
    try {
        SetPixelByDpi();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormShow"), ExceptionText(e));
    }
}

bool TVerticalDistributionDlg::event(QEvent* e)
{
    // The base class handles the event first and its result is returned unchanged, so refreshing
    // the sizes after a move to another screen does not swallow the event.
    const bool handled = TOForm::event(e);
    if (e->type() == QEvent::ScreenChangeInternal)
        SetPixelByDpi();
    return handled;
}

void TVerticalDistributionDlg::resizeEvent(QResizeEvent* e)
{
    TOForm::resizeEvent(e);
    VerticalDistributionImage->setGeometry(0, 0, width(), height());
    const int w = TDpiAware::GetScaledPixelsByMonitor(89, this), h = TDpiAware::GetScaledPixelsByMonitor(21, this);
    // Anchored right and bottom as at 530 x 464: left 433, top 435.
    ExportBtn->setGeometry(width() - w - TDpiAware::GetScaledPixelsByMonitor(8, this),
                           height() - h - TDpiAware::GetScaledPixelsByMonitor(8, this), w, h);
    // The image label covers the whole window, so the button has to lie above it to be visible and
    // clickable.
    ExportBtn->raise();
}

void TVerticalDistributionDlg::ShowChart()
{
    const QImage& image = VerticalDistributionChart().Image;
    VerticalDistributionImage->setPixmap(QPixmap::fromImage(image));
    // A null image clears the label but leaves the window at its last size. Otherwise the window
    // takes the image's size, and the resize event moves the button into the new corner.
    if (!image.isNull())
        resize(image.width(), image.height());
}

void TVerticalDistributionDlg::ExportBtnClick()
{
    // Without an open map and a loaded point cloud the click does nothing; the cell below needs
    // the object behind Las.
    TKmd* kmd = MapIsOpen ? CurrentKmd : nullptr;
    if (!kmd || !kmd->Las || !kmd->Las->Loaded)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TLasCell cell(*kmd->Las);
    cell.AnalyseCell(CurrentPoint.x, CurrentPoint.y);
    // Drawn as the window shows it, so the picture's name matches the one the workbook takes.
    cell.DrawVerticalDistribution(VerticalDistributionChart().ShowsClassification);
    cell.ExportPng();
    // The wait cursor covers the analysis, the drawing and the picture, and is taken back before
    // the workbook step starts.
    QApplication::restoreOverrideCursor();
    cell.ExportExcel(true);
}

TVerticalDistributionDlg& VerticalDistributionDlg()
{
    return MessageDialogs::Instance<TVerticalDistributionDlg>();
}

void InstallVerticalDistributionDlg()
{
    TVerticalDistributionChart& chart = VerticalDistributionChart();
    chart.SetPixelByDpi = [] {
        // Existing may return null; then there is no window to rescale, and the model's call has
        // no effect.
        if (auto* dlg = MessageDialogs::Existing<TVerticalDistributionDlg>())
            dlg->SetPixelByDpi();
    };
    chart.Changed = [] {
        if (auto* dlg = MessageDialogs::Existing<TVerticalDistributionDlg>())
            dlg->ShowChart();
    };
}

void UninstallVerticalDistributionDlg()
{
    VerticalDistributionChart().SetPixelByDpi = nullptr;
    VerticalDistributionChart().Changed = nullptr;
}
