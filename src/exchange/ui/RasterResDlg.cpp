// RasterResDlg.cpp — the raster-resolution dialog.
#include "exchange/ui/RasterResDlg.h"

#include <exception>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/XmlScriptLog.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "forms/FormButtons.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"

// Finds out before a vector export whether a raster resolution is needed and asks the user for it.
// RasterCheck gets the reasons from RasterModeExists and, unless it can answer at once, puts them
// into a fresh dialog and shows that. FormShow arranges the controls by these reasons, and OK goes
// through FormCloseQuery, which stores the number in ExpGlobal::RasterDpi.
// InstallRasterResolutionCheck places the checks in hooks, through which the export code can call
// them.
TRasterResDlg::TRasterResDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("RasterResDlg"));
    RasterL = new QLabel(QStringLiteral("Some vector art may/will be rasterised due to the following reasons:"), this);
    RasterB = new QListWidget(this);
    RasterB->setObjectName(QStringLiteral("RasterB"));
    LayoutImageL = new QLabel(QStringLiteral("Define a raster resolution for the layout images:"), this);
    RasterResL = new QLabel(QStringLiteral("Raster resolution: "), this);
    DpiB = new QComboBox(this);
    DpiB->setObjectName(QStringLiteral("DpiB"));
    // The list only offers usual values; since other text can be typed, FormCloseQuery has to
    // parse and check it.
    DpiB->setEditable(true);
    DpiB->addItems({QStringLiteral("75"), QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200"),
                    QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400")});
    DpiB->setCurrentText(QStringLiteral("300"));
    dpiL = new QLabel(this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CanclBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CanclBtn->setObjectName(QStringLiteral("CanclBtn"));
    auto* res = new QHBoxLayout;
    res->addWidget(RasterResL);
    res->addWidget(DpiB);
    res->addWidget(dpiL);
    res->addStretch();
    auto* all = new QVBoxLayout(this);
    all->addWidget(LayoutImageL);
    all->addWidget(RasterL);
    all->addWidget(RasterB);
    all->addLayout(res);
    all->addLayout(FormButtons::Row({OKBtn, CanclBtn}));
    // OK is not tied straight to closing: the dialog ends with IDOK only if FormCloseQuery accepts
    // the number, and otherwise stays open for a correction.
    FormButtons::ConnectOkCancelHelp(this, OKBtn, CanclBtn, nullptr, [this] {
        if (FormCloseQuery())
            done(Platform::IDOK);
    });
    // Must come before FormCreate, which registers the loader that uses this callback.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    FormCreate();
}

void TRasterResDlg::FormCreate() {
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        dpiL->setText(QStringLiteral("dpi"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TRasterResDlg.FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TRasterResDlg::FormLoader1LoadStrings(TFormLoader*) {
    OKBtn->setText(s_Ok);
    setWindowTitle(s_RasterResolution);
    LayoutImageL->setText(s_DefineRasterResolutionForLayoutImages);
    RasterL->setText(s_RasterInfo);
    RasterResL->setText(s_RasterResolution + QStringLiteral(":"));
}

// Reads Reasons, so the caller has to set them before ShowModal; setting them later changes
// nothing on screen.
void TRasterResDlg::FormShow() {
    RasterB->clear();
    RasterB->addItems(Reasons.Reasons);
    const bool reasons = Reasons.Any();
    // The two captions exclude each other: the one about layout images appears only when there is
    // no other reason to list. Without reasons the list is hidden too, hence the smaller height
    // below.
    LayoutImageL->setVisible(!reasons && Reasons.LayoutImagesExist);
    RasterL->setVisible(reasons);
    RasterB->setVisible(reasons);
    resize(width(), reasons ? 310 : 120);
    // A resolution stored by an earlier OK replaces the preset 300; zero or less leaves the box as
    // it is.
    if (ExpGlobal::RasterDpi > 0)
        DpiB->setCurrentText(QString::number(ExpGlobal::RasterDpi));
    if (DpiB->lineEdit())
        DpiB->lineEdit()->selectAll();
    DpiB->setFocus();
}

// Besides checking, this stores the result, and RasterDpi stays unchanged on a refusal. Only whole
// numbers pass: " 300 " is trimmed and gives 300, while "300.5" and an empty box fail in toInt and
// bring the first message.
bool TRasterResDlg::FormCloseQuery() {
    bool ok = false;
    const int value = DpiB->currentText().trimmed().toInt(&ok);
    if (!ok) {
        ErrorMessage(s_NoNumber, s_RasterResolution, 0);
        return false;
    }
    // Both limits are allowed, so 50 passes and 49 does not. The message text repeats the limits,
    // so change them together.
    if (value < 50 || value > 2540) {
        ErrorMessage(s_MustBetween, s_RasterResolution + QStringLiteral(";50;2540;dpi"), 0);
        return false;
    }
    ExpGlobal::RasterDpi = value;
    return true;
}

// Without a current document the result is empty. Otherwise the global render document and output
// device are switched to the export's for the test and put back afterwards.
VectorExport::TRasterReasons TRasterResDlg::RasterModeExists() {
    if (!CurrentKmd)
        return {};
    TKmdRenderDocument document(*CurrentKmd);
    TRenderDocument* saved = CurrentRenderDocument;
    const int32_t device = GraphSys::OutputDevice;
    // From here to the restoring lines the global points to a local object. A return added in
    // between would leave it dangling and the export device still set.
    CurrentRenderDocument = &document;
    GraphSys::OutputDevice = VectorExport::ExportFormatToDevice(ExpGlobal::ExportFormat);
    Redraw::PrepareBackgroundMapSpotColors(true);
    // A document without export settings counts as one without spot colours.
    const bool spot = CurrentKmd->Export && CurrentKmd->Export->SpotColorsExport;
    VectorExport::TRasterReasons r = VectorExport::RasterModeExists(document, GraphSys::OutputDevice, spot);
    GraphSys::OutputDevice = device;
    CurrentRenderDocument = saved;
    return r;
}

bool TRasterResDlg::RasterCheck() {
    const VectorExport::TRasterReasons r = RasterModeExists();
    // A running script gets no dialog, which would stop it to wait for a user; RasterDpi keeps its
    // value.
    if (XmlScriptRunning)
        return true;
    // Layout images alone still open the dialog, because they need a resolution even with no
    // reason to list.
    if (!r.Any() && !r.LayoutImagesExist)
        return true;
    TRasterResDlg dlg;
    dlg.Reasons = r;
    return dlg.ShowModal() == Platform::IDOK;
}

void InstallRasterResolutionCheck() {
    ExpGlobal::CheckHooks().RasterCheck = [] { return TRasterResDlg::RasterCheck(); };
    // This hook reports only the listed reasons: with nothing but layout images it gives false,
    // although RasterCheck would still ask.
    ExpGlobal::CheckHooks().RasterModeExists = [] { return TRasterResDlg::RasterModeExists().Any(); };
    ExpRaster::RasterDpiForExpScaleHook = [] {
        // Zero stands for an unknown map scale when there is no document or it has no scale data.
        const double map = CurrentKmd && CurrentKmd->ScaleCs ? CurrentKmd->ScaleCs->MapScale : 0;
        return VectorExport::RasterDpiForExpScale(ExpGlobal::RasterDpi, map, GraphSys::OutputScale);
    };
}
