/*
 * Builds the docked export panel and carries out its commands, reading the open map through
 * CurrentKmd and the map tool through WorkMode. The controls are the working store: Values takes a
 * snapshot of them, SetValues writes one back, and the checking, saving and exporting functions
 * work on snapshots. Opening goes through Command, ExportDockPanelShow and ReloadData, which fill
 * the lists and lay the map's stored parameters over the controls; hiding the dock leads to
 * ExportDockPanelClose, which restores the earlier tool and docks. InstallExportUi must run first,
 * since it creates the panel and registers the hooks and menu commands by which other modules
 * reach it.
 */
#include "exchange/ui/ExpGlobalDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/Config.h"
#include "shell/ShellWindow.h"
#include "shell/MenuState.h"
#include "shell/RightBox.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ExpCourseMaps.h"
#include "exchange/ExpDxf.h"
#include "exchange/ExpGpx.h"
#include "exchange/ExpKml.h"
#include "exchange/ExpKmz.h"
#include "course/CsExportKmz.h"
#include "exchange/ui/TivExportAssistant.h"
#include "exchange/ExpVector.h"
#include "exchange/ExpEps.h"
#include "exchange/ExpPdf.h"
#include "exchange/ExpSvg.h"
#include "exchange/ui/RasterResDlg.h"
#include "exchange/ExpTiles.h"
#include "exchange/Export.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "exchange/ui/ExpPartOfMapDlg.h"
#include "exchange/ui/ExpSetupPartOfMapDlg.h"
#include "exchange/ui/ExpTiles.h"
#include "forms/Boxes.h"
#include "forms/FileSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "print/PrinterSys.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "symbols/CrtFile.h"
#include "window/ScrnWin.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using namespace ExpGlobal;

namespace {

// Null until InstallExportUi and again after UninstallExportUi. The hooks below test it because
// they can be called outside that span.
TExpGlobalDlg* ThePanel = nullptr;
// Kept for ChangeExportFormat, which needs the shell window to change the view mode.
QMainWindow* TheMainWindow = nullptr;

void Report(const char* where, const std::exception& e) {
    FormInternalErrorMessage(QStringLiteral("TExpGlobalDlg"), QString::fromLatin1(where),
                             QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
}

// Runs a handler's body and turns a std::exception into an error message that names the handler,
// so that it does not escape into Qt's event loop. A return inside the body leaves just the body,
// not the calling method. When guarded methods are nested, the inner one reports and the outer one
// carries on with its next step.
template <class F>
void Guarded(const char* where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Report(where, e);
    }
}

QWidget* Page(QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The precondition of whatever reads CurrentKmd: a map must be open and the pointer set. Handlers
// test it first and mostly return without a word when it fails.
bool Usable() { return MapIsOpen && CurrentKmd; }

// A map without a ScaleCs gives 0, so callers must be ready for a zero scale.
double MapScaleOf(const TKmd& kmd) { return kmd.ScaleCs ? kmd.ScaleCs->MapScale : 0; }

}  // namespace

// The pages are built in the order in which they appear, then the signals are connected, and
// FormCreate comes last because it sets texts and defaults on controls that must exist by then.
TExpGlobalDlg::TExpGlobalDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ExpGlobalDlg"));
    // Makes the form an ordinary child widget, so that it sits inside the dock instead of opening
    // as a window of its own.
    setWindowFlags(Qt::Widget);
    Pages = new QVBoxLayout(this);
    Pages->setContentsMargins(4, 4, 4, 4);
    Pages->setSpacing(2);
    // Stacks a page under those added before it. A hidden page takes no room in the layout, so
    // ChangeExportFormat can show any selection of pages without leaving gaps.
    auto add = [this](QWidget* page, QLayout* layout) {
        page->setLayout(layout);
        layout->setContentsMargins(0, 0, 0, 0);
        Pages->addWidget(page);
    };
    // The object names are more than labels: Check looks up the control to focus by its name with
    // findChild, so renaming one here breaks that link. Returning the pointer lets a control be
    // created and named in one expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    Panel1ExportFormat = Page(this, "Panel1ExportFormat");
    ExpFormatB = named(new QComboBox(Panel1ExportFormat), "ExpFormatB");
    add(Panel1ExportFormat, new QVBoxLayout);
    Panel1ExportFormat->layout()->addWidget(ExpFormatB);

    Panel2JpegQualtiy = Page(this, "Panel2JpegQualtiy");
    JpegQualityL = named(new QLabel(Panel2JpegQualtiy), "JpegQualityL");
    JpegQualityE = named(new QSpinBox(Panel2JpegQualtiy), "JpegQualityE");
    JpegQualityE->setRange(0, 100);
    JpegQualityE->setSingleStep(5);
    {
        auto* l = new QHBoxLayout;
        l->addWidget(JpegQualityL);
        l->addWidget(JpegQualityE);
        add(Panel2JpegQualtiy, l);
    }

    Panel3Resolution = Page(this, "Panel3Resolution");
    ResolutionDpiRb = named(new QRadioButton(Panel3Resolution), "ResolutionDpiRb");
    // Qt makes radio buttons exclusive among siblings, but this one and PixelSizeRb sit on
    // different pages. Automatic exclusion is therefore off for both, and ResolutionDpiRbClick
    // keeps the pair in step.
    ResolutionDpiRb->setAutoExclusive(false);
    ResolutionDpiB = named(new QComboBox(Panel3Resolution), "ResolutionDpiB");
    // The entries are suggestions; other values can be typed, which is why Values passes the
    // resolution on as text.
    ResolutionDpiB->setEditable(true);
    ResolutionDpiB->addItems({"75", "100", "150", "200", "300", "600"});
    DpiL = named(new QLabel(Panel3Resolution), "DpiL");
    {
        auto* l = new QHBoxLayout;
        l->addWidget(ResolutionDpiRb);
        l->addWidget(ResolutionDpiB);
        l->addWidget(DpiL);
        add(Panel3Resolution, l);
    }

    Panel4GeoReferenz = Page(this, "Panel4GeoReferenz");
    PixelSizeRb = named(new QRadioButton(Panel4GeoReferenz), "PixelSizeRb");
    PixelSizeRb->setAutoExclusive(false);
    PixelSizeB = named(new QLineEdit(Panel4GeoReferenz), "PixelSizeB");
    mL = named(new QLabel(QStringLiteral("m"), Panel4GeoReferenz), "mL");
    CreateWorldFileCb = named(new QCheckBox(Panel4GeoReferenz), "CreateWorldFileCb");
    {
        auto* l = new QGridLayout;
        l->addWidget(PixelSizeRb, 0, 0);
        l->addWidget(PixelSizeB, 0, 1);
        l->addWidget(mL, 0, 2);
        l->addWidget(CreateWorldFileCb, 1, 0, 1, 3);
        add(Panel4GeoReferenz, l);
    }

    Panel5AntiAliasing = Page(this, "Panel5AntiAliasing");
    AntiAliasB = named(new QCheckBox(Panel5AntiAliasing), "AntiAliasB");
    ColorCorB = named(new QCheckBox(Panel5AntiAliasing), "ColorCorB");
    {
        auto* l = new QVBoxLayout;
        l->addWidget(AntiAliasB);
        l->addWidget(ColorCorB);
        add(Panel5AntiAliasing, l);
    }

    Panel6PartOfMap = Page(this, "Panel6PartOfMap");
    PartOfMapB = named(new QCheckBox(Panel6PartOfMap), "PartOfMapB");
    PartOfMapSetupBtn = named(new QPushButton(QStringLiteral("..."), Panel6PartOfMap), "PartOfMapSetupBtn");
    PartOfMapEntireBtn = named(new QPushButton(QStringLiteral("[ ]"), Panel6PartOfMap), "PartOfMapEntireBtn");
    PartOfMapViewBtn = named(new QPushButton(QStringLiteral("[v]"), Panel6PartOfMap), "PartOfMapViewBtn");
    PaperSizeCb = named(new QComboBox(Panel6PartOfMap), "PaperSizeCb");
    {
        auto* l = new QGridLayout;
        l->addWidget(PartOfMapB, 0, 0);
        l->addWidget(PartOfMapSetupBtn, 0, 1);
        l->addWidget(PartOfMapEntireBtn, 0, 2);
        l->addWidget(PartOfMapViewBtn, 0, 3);
        l->addWidget(PaperSizeCb, 1, 0, 1, 4);
        add(Panel6PartOfMap, l);
    }

    Panel7Scale = Page(this, "Panel7Scale");
    MapScaleL = named(new QLabel(Panel7Scale), "MapScaleL");
    MapScaleB = named(new QLabel(Panel7Scale), "MapScaleB");
    ExpScaleL = named(new QLabel(Panel7Scale), "ExpScaleL");
    ExpScaleB = named(new QComboBox(Panel7Scale), "ExpScaleB");
    ExpScaleB->setEditable(true);
    {
        auto* l = new QGridLayout;
        l->addWidget(MapScaleL, 0, 0);
        l->addWidget(MapScaleB, 0, 1);
        l->addWidget(ExpScaleL, 1, 0);
        l->addWidget(ExpScaleB, 1, 1);
        add(Panel7Scale, l);
    }

    Panel8Tiles = Page(this, "Panel8Tiles");
    TilesB = named(new QCheckBox(Panel8Tiles), "TilesB");
    TilesSetupBtn = named(new QPushButton(QStringLiteral("..."), Panel8Tiles), "TilesSetupBtn");
    {
        auto* l = new QHBoxLayout;
        l->addWidget(TilesB);
        l->addWidget(TilesSetupBtn);
        add(Panel8Tiles, l);
    }

    Panel9Colors = Page(this, "Panel9Colors");
    CmykSpotGrp = named(new QLabel(Panel9Colors), "CmykSpotGrp");
    CmykB = named(new QRadioButton(Panel9Colors), "CmykB");
    SpotB = named(new QRadioButton(Panel9Colors), "SpotB");
    CombineB = named(new QCheckBox(Panel9Colors), "CombineB");
    SpotColorsB = named(new QListWidget(Panel9Colors), "SpotColorsB");
    SpotColorsB->setSelectionMode(QAbstractItemView::MultiSelection);
    SpotColorsB->setMaximumHeight(100);
    {
        auto* l = new QVBoxLayout;
        l->addWidget(CmykSpotGrp);
        l->addWidget(CmykB);
        l->addWidget(SpotB);
        l->addWidget(CombineB);
        l->addWidget(SpotColorsB);
        add(Panel9Colors, l);
    }

    Panel10Dxf = Page(this, "Panel10Dxf");
    AnsiToUnicodeB = named(new QCheckBox(Panel10Dxf), "AnsiToUnicodeB");
    CrtGrp = named(new QComboBox(Panel10Dxf), "CrtGrp");
    // Two blank entries hold the places that FormLoader1LoadStrings fills by index. The positions
    // carry meaning: 0 uses a crt file and 1 writes one from the symbols.
    CrtGrp->addItems({QString(), QString()});
    CrtLoadBtn = named(new QPushButton(QStringLiteral("..."), Panel10Dxf), "CrtLoadBtn");
    DxfExpAddSymbolDescriptionCb = named(new QCheckBox(Panel10Dxf), "DxfExpAddSymbolDescriptionCb");
    RealWorldB = named(new QRadioButton(Panel10Dxf), "RealWorldB");
    PaperCoorB = named(new QRadioButton(Panel10Dxf), "PaperCoorB");
    DxfExportCurves = named(new QCheckBox(Panel10Dxf), "DxfExportCurves");
    SelSymB = named(new QCheckBox(Panel10Dxf), "SelSymB");
    {
        auto* l = new QVBoxLayout;
        auto* crt = new QHBoxLayout;
        crt->addWidget(CrtGrp, 1);
        crt->addWidget(CrtLoadBtn);
        l->addWidget(AnsiToUnicodeB);
        l->addLayout(crt);
        for (QWidget* w : std::initializer_list<QWidget*>{DxfExpAddSymbolDescriptionCb, RealWorldB, PaperCoorB,
                                                          DxfExportCurves, SelSymB})
            l->addWidget(w);
        add(Panel10Dxf, l);
    }

    Panel11Gpx = Page(this, "Panel11Gpx");
    GpxRoutesRb = named(new QRadioButton(Panel11Gpx), "GpxRoutesRb");
    GpxTracksRb = named(new QRadioButton(Panel11Gpx), "GpxTracksRb");
    GpxAuthorB = named(new QLineEdit(Panel11Gpx), "GpxAuthorB");
    GpxDescriptionB = named(new QLineEdit(Panel11Gpx), "GpxDescriptionB");
    GpxKeywordsB = named(new QLineEdit(Panel11Gpx), "GpxKeywordsB");
    {
        auto* l = new QVBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*>{GpxRoutesRb, GpxTracksRb, GpxDescriptionB, GpxAuthorB,
                                                          GpxKeywordsB})
            l->addWidget(w);
        add(Panel11Gpx, l);
    }

    Panel12Kmz = Page(this, "Panel12Kmz");
    KmzNameE = named(new QLineEdit(Panel12Kmz), "KmzNameE");
    KmzOpacityE = named(new QSpinBox(Panel12Kmz), "KmzOpacityE");
    KmzOpacityE->setRange(0, 100);
    KmzOpacityE->setSingleStep(5);
    KmzNoTilesRb = named(new QRadioButton(Panel12Kmz), "KmzNoTilesRb");
    KmzGarminCustomMapsRb = named(new QRadioButton(Panel12Kmz), "KmzGarminCustomMapsRb");
    KmzTilesRb = named(new QRadioButton(Panel12Kmz), "KmzTilesRb");
    {
        auto* l = new QVBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*>{KmzNameE, KmzOpacityE, KmzNoTilesRb,
                                                          KmzGarminCustomMapsRb, KmzTilesRb})
            l->addWidget(w);
        add(Panel12Kmz, l);
    }

    Panel13Kml = Page(this, "Panel13Kml");
    KmlNameE = named(new QLineEdit(Panel13Kml), "KmlNameE");
    KmlScreenOverlayNameE = named(new QLineEdit(Panel13Kml), "KmlScreenOverlayNameE");
    KmlScreenOverlayIconUrlE = named(new QLineEdit(Panel13Kml), "KmlScreenOverlayIconUrlE");
    KmlLootAtLontituteE = named(new QLineEdit(Panel13Kml), "KmlLootAtLontituteE");
    KmlLookAtLatitudeE = named(new QLineEdit(Panel13Kml), "KmlLookAtLatitudeE");
    // The look-at position cannot be typed here. Both fields show what SetValues puts in them, and
    // Values still reads them.
    KmlLootAtLontituteE->setEnabled(false);
    KmlLookAtLatitudeE->setEnabled(false);
    KmlLookAtRangeE = named(new QSpinBox(Panel13Kml), "KmlLookAtRangeE");
    KmlLookAtRangeE->setRange(0, 100000);
    KmlLookAtRangeE->setSingleStep(100);
    KmlHeightE = named(new QSpinBox(Panel13Kml), "KmlHeightE");
    KmlHeightE->setRange(0, 10000);
    KmlPlacemarkDefaultNameE = named(new QLineEdit(Panel13Kml), "KmlPlacemarkDefaultNameE");
    KmlDefaultIconForPointObjectsE = named(new QLineEdit(Panel13Kml), "KmlDefaultIconForPointObjectsE");
    {
        auto* l = new QVBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*>{KmlNameE, KmlScreenOverlayNameE, KmlScreenOverlayIconUrlE,
                                                          KmlLootAtLontituteE, KmlLookAtLatitudeE, KmlLookAtRangeE,
                                                          KmlHeightE, KmlPlacemarkDefaultNameE,
                                                          KmlDefaultIconForPointObjectsE})
            l->addWidget(w);
        add(Panel13Kml, l);
    }

    Panel14ColorDepth = Page(this, "Panel14ColorDepth");
    ColorL = named(new QLabel(Panel14ColorDepth), "ColorL");
    ColorDepthB = named(new QComboBox(Panel14ColorDepth), "ColorDepthB");
    {
        auto* l = new QHBoxLayout;
        l->addWidget(ColorL);
        l->addWidget(ColorDepthB);
        add(Panel14ColorDepth, l);
    }
    Panel15Comperssion = Page(this, "Panel15Comperssion");
    ComprL = named(new QLabel(Panel15Comperssion), "ComprL");
    CompressionB = named(new QComboBox(Panel15Comperssion), "CompressionB");
    {
        auto* l = new QHBoxLayout;
        l->addWidget(ComprL);
        l->addWidget(CompressionB);
        add(Panel15Comperssion, l);
    }
    Panel16CompressFile = Page(this, "Panel16CompressFile");
    CompressZipB = named(new QCheckBox(Panel16CompressFile), "CompressZipB");
    add(Panel16CompressFile, new QVBoxLayout);
    Panel16CompressFile->layout()->addWidget(CompressZipB);

    Panel18Buttons = Page(this, "Panel18Buttons");
    ExportBtn = named(new QPushButton(Panel18Buttons), "ExportBtn");
    CloseBtn = named(new QPushButton(Panel18Buttons), "CloseBtn");
    CancelBtn = named(new QPushButton(Panel18Buttons), "CancelBtn");
    HelpBtn = named(new QPushButton(Panel18Buttons), "HelpBtn");
    {
        auto* l = new QGridLayout;
        l->addWidget(ExportBtn, 0, 0);
        l->addWidget(CloseBtn, 0, 1);
        l->addWidget(CancelBtn, 1, 0);
        l->addWidget(HelpBtn, 1, 1);
        add(Panel18Buttons, l);
    }
    Pages->addStretch(1);

    // Polls for Escape once a second, and runs just while the panel is open: ExportDockPanelShow
    // starts it and ExportDockPanelClose stops it.
    FormKeyEventTimer = new QTimer(this);
    FormKeyEventTimer->setInterval(1000);
    connect(FormKeyEventTimer, &QTimer::timeout, this, [this] { FormKeyEventTimerTimer(); });

    // The activated signal comes from a choice by the user, not from setCurrentIndex. The lists
    // can therefore be refilled in code without running the handlers, and code that changes the
    // format must call ExpFormatBChange or ChangeExportFormat itself.
    connect(ExpFormatB, &QComboBox::activated, this, [this] { ExpFormatBChange(); });
    connect(TilesSetupBtn, &QPushButton::clicked, this, [] { TExpTilesDlg::Command(); });
    connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // Likewise, clicked is not sent by setChecked, so the methods that tick PartOfMapB in code
    // start the rectangle tool themselves.
    connect(PartOfMapB, &QCheckBox::clicked, this, [this] { PartOfMapBClick(); });
    connect(PartOfMapEntireBtn, &QPushButton::clicked, this, [this] { PartOfMapEntireBtnClick(); });
    connect(PartOfMapViewBtn, &QPushButton::clicked, this, [this] { PartOfMapViewBtnClick(); });
    connect(PartOfMapSetupBtn, &QPushButton::clicked, this, [this] {
        Guarded("PartOfMapSetupBtnClick", [this] {
            if (!Usable() || !TExpSetupPartOfMapDlg::Command())
                return;
            // The rectangle now comes from the setup dialog and no longer matches a paper size. A
            // dialog that returns false leaves before this point with the paper choice, check box
            // and tool untouched.
            PaperSizeCb->setCurrentIndex(-1);
            PartOfMapB->setChecked(true);
            RestartTool(wmPartOfMapRectangle);
            UpdateEnable();
        });
    });
    connect(PaperSizeCb, &QComboBox::activated, this, [this] { PaperSizeCbChange(); });
    // This signal also comes when code changes the text, for example in SetValues. ExpScaleBChange
    // therefore tests whether the change matters before it acts.
    connect(ExpScaleB, &QComboBox::currentTextChanged, this, [this] { ExpScaleBChange(); });
    connect(ResolutionDpiRb, &QRadioButton::clicked, this, [this] { ResolutionDpiRbClick(ResolutionDpiRb); });
    connect(PixelSizeRb, &QRadioButton::clicked, this, [this] { ResolutionDpiRbClick(PixelSizeRb); });
    connect(CmykB, &QRadioButton::clicked, this, [this] { CmykBClick(); });
    connect(SpotB, &QRadioButton::clicked, this, [this] { SpotBClick(); });
    connect(SpotColorsB, &QListWidget::itemClicked, this, [this] {
        // Choosing a spot colour means separations.
        if (SpotColorsB->count() > 0 && SpotB->isEnabled() && !SpotB->isChecked()) {
            // Checking the button in code sends no clicked signal, so SpotBClick is called by
            // hand. CmykB goes off by itself, being an exclusive sibling on the same page.
            SpotB->setChecked(true);
            SpotBClick();
        }
    });
    connect(ColorDepthB, &QComboBox::activated, this, [this] { ColorDepthBChange(); });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{TilesB, KmzNoTilesRb, KmzGarminCustomMapsRb,
                                                                      KmzTilesRb})
        connect(b, &QAbstractButton::clicked, this, [this] { UpdateEnable(); });
    connect(CrtGrp, &QComboBox::activated, this, [this] { UpdateEnable(); });
    connect(CrtLoadBtn, &QPushButton::clicked, this, [this] { CrtBtnClick(); });
    FormCreate();
}

// Sets the defaults that do not depend on a map and names FormLoader1LoadStrings as the method
// that fills in the texts. ExportDockPanelShow asks the loader for them again at each opening.
void TExpGlobalDlg::FormCreate() {
    Guarded("FormCreate", [this] {
        UpdateStartupProgress();
        FormLoader1.OnLoadStrings = [this](TFormLoader* s) { FormLoader1LoadStrings(s); };
        SetFormLoader(&FormLoader1);
        ResolutionDpiB->setCurrentText(QStringLiteral("300"));
        DpiL->setText(QStringLiteral("dpi"));
        DxfExportCurves->setChecked(true);
    });
}

void TExpGlobalDlg::FormLoader1LoadStrings(TFormLoader*) {
    // The dock is attached by InstallExportUi after the constructor has finished, so strings
    // loaded before that have no title to set.
    if (ExportDockPanel)
        ExportDockPanel->setWindowTitle(s_Export);
    AntiAliasB->setText(s_AntiAliasing);
    ColorCorB->setText(s_ColorCorrection);
    PartOfMapB->setText(s_PartOfMap);
    TilesB->setText(s_Tiles);
    KmzTilesRb->setText(s_Tiles);
    MapScaleL->setText(s_MapScale);
    ExpScaleL->setText(s_ExportScale);
    CmykSpotGrp->setText(s_Colors);
    CmykB->setText(s_CmykColors);
    SpotB->setText(s_SpotColors);
    CombineB->setText(s_Combine);
    JpegQualityL->setText(s_Quality);
    ResolutionDpiRb->setText(s_Resolution);
    PixelSizeRb->setText(s_PixelSize);
    CreateWorldFileCb->setText(s_CreateWorldFile);
    ColorL->setText(s_ColorDepth);
    ComprL->setText(s_Compression);
    CompressZipB->setText(s_CompressFile);
    RealWorldB->setText(s_GisCoordinates);
    PaperCoorB->setText(s_PaperCoordinates);
    ExportBtn->setText(s_Export);
    CloseBtn->setText(s_FileClose);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    AnsiToUnicodeB->setText(s_AnsiToUnicode);
    SelSymB->setText(s_ObjectsSelSym);
    DxfExpAddSymbolDescriptionCb->setText(s_AddSymbolDescriptionToDxfLayerName);
    // The text ends in a colon because CrtBtnClick appends the name of the loaded file after it.
    CrtGrp->setItemText(0, s_UseCrtFile + QStringLiteral(": "));
    CrtGrp->setItemText(1, s_WriteCrtFileFromSymbols);
    DxfExportCurves->setText(s_ExportZelkCurvesAsDXFSplines);
    PartOfMapSetupBtn->setToolTip(s_Setup + QStringLiteral("..."));
    TilesSetupBtn->setToolTip(s_Setup + QStringLiteral("..."));
    PartOfMapEntireBtn->setToolTip(s_EntireMap);
    PartOfMapViewBtn->setToolTip(s_CurrentView);
    KmlNameE->setPlaceholderText(s_KmlName);
    KmlScreenOverlayNameE->setPlaceholderText(s_KmlScreenOverlayName);
    KmlScreenOverlayIconUrlE->setPlaceholderText(s_KmlScreenOverlayIconURL);
    KmlLootAtLontituteE->setPlaceholderText(s_KmlLookAtLongitude);
    KmlLookAtLatitudeE->setPlaceholderText(s_KmlLookAtLatitude);
    // A spin box has no placeholder text, so the caption goes in front of the number instead.
    KmlLookAtRangeE->setPrefix(s_KmlLootAtRange + QStringLiteral(" "));
    KmlHeightE->setPrefix(s_KmlHeightAreas + QStringLiteral(" "));
    KmlPlacemarkDefaultNameE->setPlaceholderText(s_KmlPlacemarkDefName);
    KmlDefaultIconForPointObjectsE->setPlaceholderText(s_DefaultIconForPointObjects);
    GpxDescriptionB->setPlaceholderText(s_Description);
    GpxAuthorB->setPlaceholderText(s_Author);
    GpxKeywordsB->setPlaceholderText(s_Keywords);
    GpxRoutesRb->setText(s_ExportLineObjectAs + QStringLiteral(" ") + s_Routes);
    GpxTracksRb->setText(s_ExportLineObjectAs + QStringLiteral(" ") + s_Tracks);
    KmzNameE->setPlaceholderText(s_KmzName);
    KmzNoTilesRb->setText(s_NoTiles);
    KmzGarminCustomMapsRb->setText(s_GarminCustomMapsOptimized);
}

// Swallows Escape so that the base form does not handle it and act on the form inside its dock.
// Cancelling by Escape is the work of FormKeyEventTimerTimer, which does not depend on this form
// having the focus.
void TExpGlobalDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TOForm::keyPressEvent(event);
}

// Counts for the current rectangle and a fresh snapshot of the controls, so the result follows
// changes that have not been saved to the map.
int32_t TExpGlobalDlg::GetNumberOfGarminCustomMapsTiles() const {
    return ExpTiles::GetNumberOfGarminCustomMapsTiles(PartOfMapRectangle, Values());
}

// Takes the format code stored with the list entry, not its position, since positions shift with
// the formats the document allows. With nothing selected the code is 0.
int32_t TExpGlobalDlg::CurrentCode() const {
    const int i = ExpFormatB->currentIndex();
    return i >= 0 ? ExpFormatB->itemData(i).toInt() : 0;
}

// ---- Values -----------------------------------------------------------------------------------

TExpPanelValues TExpGlobalDlg::Values() const {
    // Copies the controls into a plain record, so that the checking and writing functions need no
    // access to widgets. The record is not live: a control changed later shows up only in a new
    // call.
    TExpPanelValues v;
    v.FormatCodes = FormatCodes;
    v.FormatIndex = ExpFormatB->currentIndex();
    v.CsKmzCommand = isCsKmzCommand;
    v.ExpScaleText = ExpScaleB->currentText();
    v.MapScaleText = MapScaleB->text();
    v.PartOfMap = PartOfMapB->isChecked();
    // The two lists run in parallel: entry i of both belongs to row i.
    for (int i = 0; i < SpotColorsB->count(); ++i) {
        v.SpotColorNames << SpotColorsB->item(i)->text();
        v.SpotColorSelected.push_back(SpotColorsB->item(i)->isSelected());
    }
    v.SpotEnabled = SpotB->isEnabled();
    v.Cmyk = CmykB->isChecked();
    v.Spot = SpotB->isChecked();
    v.Combine = CombineB->isChecked();
    v.AntiAlias = AntiAliasB->isChecked();
    v.ColorCor = ColorCorB->isChecked();
    v.Tiles = TilesB->isChecked();
    v.ResolutionText = ResolutionDpiB->currentText();
    v.ResolutionDpiRb = ResolutionDpiRb->isChecked();
    v.PixelSizeRb = PixelSizeRb->isChecked();
    v.PixelSizeText = PixelSizeB->text();
    v.CreateWorldFile = CreateWorldFileCb->isChecked();
    v.JpegQualityText = QString::number(JpegQualityE->value());
    v.ColorDepthIndex = ColorDepthB->currentIndex();
    v.CompressionIndex = CompressionB->currentIndex();
    v.CompressionCount = CompressionB->count();
    v.CompressZip = CompressZipB->isChecked();
    v.AnsiToUnicode = AnsiToUnicodeB->isChecked();
    v.SelSym = SelSymB->isChecked();
    v.DxfAddSymbolDescription = DxfExpAddSymbolDescriptionCb->isChecked();
    v.DxfExportCurves = DxfExportCurves->isChecked();
    v.RealWorld = RealWorldB->isChecked();
    v.PaperCoor = PaperCoorB->isChecked();
    v.CrtIndex = CrtGrp->currentIndex();
    v.GpxDescription = GpxDescriptionB->text();
    v.GpxAuthor = GpxAuthorB->text();
    v.GpxKeywords = GpxKeywordsB->text();
    v.GpxRoutes = GpxRoutesRb->isChecked();
    v.KmlName = KmlNameE->text();
    v.KmlScreenOverlayName = KmlScreenOverlayNameE->text();
    v.KmlScreenOverlayIconUrl = KmlScreenOverlayIconUrlE->text();
    v.KmlLookAtLongitude = KmlLootAtLontituteE->text();
    v.KmlLookAtLatitude = KmlLookAtLatitudeE->text();
    v.KmlRange = KmlLookAtRangeE->value();
    v.KmlHeight = KmlHeightE->value();
    v.KmlPlacemarkDefaultName = KmlPlacemarkDefaultNameE->text();
    v.KmlDefaultIconForPointObjects = KmlDefaultIconForPointObjectsE->text();
    v.KmzName = KmzNameE->text();
    // Packs three radio buttons into one number: 0 without tiles, 1 for Garmin custom maps, 2 for
    // tiles, and -1 when none is checked. SetValues unpacks it by comparing with 0, 1 and 2.
    v.KmzTiles = KmzNoTilesRb->isChecked() ? 0 : KmzGarminCustomMapsRb->isChecked() ? 1 : KmzTilesRb->isChecked() ? 2 : -1;
    v.KmzOpacityText = QString::number(KmzOpacityE->value());
    return v;
}

// The counterpart of Values, but not a full mirror: the format list and its selection are left
// alone, and ReloadData fills them before it calls this. The lists that depend on other controls
// are rebuilt on the way, so the order of the lines matters.
void TExpGlobalDlg::SetValues(const TExpPanelValues& v) {
    if (Usable())
        SetScale(ExpScaleB, GraphSys::OutputScale);
    // Set after SetScale has worked on the same box, so that the text from v is the one that
    // stays.
    ExpScaleB->setCurrentText(v.ExpScaleText);
    MapScaleB->setText(v.MapScaleText);
    PartOfMapB->setChecked(v.PartOfMap);
    SpotColorsB->clear();
    for (int i = 0; i < int(v.SpotColorNames.size()); ++i) {
        SpotColorsB->addItem(v.SpotColorNames[i]);
        // The flags may be fewer than the names; a name without a flag ends up unselected. With
        // three names and two flags, the third row fails the size test.
        SpotColorsB->item(i)->setSelected(size_t(i) < v.SpotColorSelected.size() && v.SpotColorSelected[size_t(i)]);
    }
    SpotB->setEnabled(v.SpotEnabled);
    // One flag decides both buttons, so v.Cmyk is not read here. Qt refuses to uncheck the checked
    // button of an exclusive pair, but the call that checks the other one turns it off, so the
    // result is right for either value.
    CmykB->setChecked(!v.Spot);
    SpotB->setChecked(v.Spot);
    CombineB->setChecked(v.Combine);
    AntiAliasB->setChecked(v.AntiAlias);
    ColorCorB->setChecked(v.ColorCor);
    TilesB->setChecked(v.Tiles);
    ResolutionDpiB->setCurrentText(v.ResolutionText);
    ResolutionDpiRb->setChecked(v.ResolutionDpiRb);
    PixelSizeRb->setChecked(v.PixelSizeRb);
    PixelSizeB->setText(v.PixelSizeText);
    CreateWorldFileCb->setChecked(v.CreateWorldFile);
    // Text that is not a number converts to 0, and the spin box keeps the value within 0 to 100.
    JpegQualityE->setValue(v.JpegQualityText.toInt());
    ColorDepthB->setCurrentIndex(v.ColorDepthIndex);
    // The compression choices depend on the colour depth, so the depth is set first, then the list
    // is rebuilt, and the stored index is applied last. Set earlier, the index would refer to the
    // old list.
    UpdateTiffCompressionItems();
    // An index past the end of the rebuilt list selects nothing. With three entries, a stored 2 is
    // kept and a stored 3 becomes -1.
    CompressionB->setCurrentIndex(v.CompressionIndex < CompressionB->count() ? v.CompressionIndex : -1);
    CompressZipB->setChecked(v.CompressZip);
    AnsiToUnicodeB->setChecked(v.AnsiToUnicode);
    SelSymB->setChecked(v.SelSym);
    DxfExpAddSymbolDescriptionCb->setChecked(v.DxfAddSymbolDescription);
    DxfExportCurves->setChecked(v.DxfExportCurves);
    RealWorldB->setChecked(v.RealWorld);
    PaperCoorB->setChecked(v.PaperCoor);
    CrtGrp->setCurrentIndex(v.CrtIndex);
    GpxDescriptionB->setText(v.GpxDescription);
    GpxAuthorB->setText(v.GpxAuthor);
    GpxKeywordsB->setText(v.GpxKeywords);
    GpxRoutesRb->setChecked(v.GpxRoutes);
    // The record has a flag for routes alone; tracks is its opposite.
    GpxTracksRb->setChecked(!v.GpxRoutes);
    KmlNameE->setText(v.KmlName);
    KmlScreenOverlayNameE->setText(v.KmlScreenOverlayName);
    KmlScreenOverlayIconUrlE->setText(v.KmlScreenOverlayIconUrl);
    KmlLootAtLontituteE->setText(v.KmlLookAtLongitude);
    KmlLookAtLatitudeE->setText(v.KmlLookAtLatitude);
    KmlLookAtRangeE->setValue(v.KmlRange);
    KmlHeightE->setValue(v.KmlHeight);
    KmlPlacemarkDefaultNameE->setText(v.KmlPlacemarkDefaultName);
    KmlDefaultIconForPointObjectsE->setText(v.KmlDefaultIconForPointObjects);
    KmzNameE->setText(v.KmzName);
    KmzNoTilesRb->setChecked(v.KmzTiles == 0);
    KmzGarminCustomMapsRb->setChecked(v.KmzTiles == 1);
    KmzTilesRb->setChecked(v.KmzTiles == 2);
    KmzOpacityE->setValue(v.KmzOpacityText.toInt());
}

// ---- Format list and pages --------------------------------------------------------------------

bool TExpGlobalDlg::UpdateExportFormats() {
    Guarded("UpdateExportFormats", [this] {
        // Remembered as a code because the same format can stand at another position once the list
        // is rebuilt. It must be read before clear, which drops the selection.
        const int32_t remembered = CurrentCode();
        ExpFormatB->clear();
        // Without a usable map the list is empty, so CurrentCode then gives 0.
        FormatCodes = Usable() ? ExportFormats(DocumentStateOf(*CurrentKmd, isCsKmzCommand)) : std::vector<int32_t>{};
        for (int32_t c : FormatCodes) {
            const TFormatInfo* f = FormatInfo(c);
            // A code without a format record or entry text still gets a line, a blank one. This
            // keeps row i of the list equal to FormatCodes[i], on which the index chosen below
            // relies.
            ExpFormatB->addItem(f && f->Entry ? *f->Entry : QString(), c);
        }
        ExpFormatB->setCurrentIndex(SelectFormatIndex(FormatCodes, remembered));
    });
    // The result is true in every case, also without a map or after a reported exception.
    return true;
}

// The list index doubles as the colour depth constant, so cdFull24 can be used directly as the row
// to select.
void TExpGlobalDlg::UpdateColorItems() {
    ColorDepthB->clear();
    ColorDepthB->addItems(ColorDepthItems());
    ColorDepthB->setCurrentIndex(cdFull24);
}

void TExpGlobalDlg::UpdateTiffCompressionItems() {
    // Read before clear, which resets the index to -1. KeepCompressionIndex then decides from the
    // old index and the new length what stays selected.
    const int previous = CompressionB->currentIndex();
    const QStringList items = TiffCompressionItems(ColorDepthB->currentIndex());
    CompressionB->clear();
    CompressionB->addItems(items);
    CompressionB->setCurrentIndex(KeepCompressionIndex(previous, int(items.size())));
}

// Guarded by itself, so that a failure on one page does not keep the others from being shown or
// hidden.
void TExpGlobalDlg::ShowPanel(QWidget* page, bool show) {
    Guarded("ShowPanel", [page, show] { page->setVisible(show); });
}

// Lays the panel out for the selected format: the state left by the previous format is reset, all
// format pages are hidden, and those in the page layout are shown. It neither starts a map tool
// nor updates the enabled states in full; its callers do that afterwards.
void TExpGlobalDlg::ChangeExportFormat() {
    Guarded("ChangeExportFormat", [this] {
        CompressZipB->setText(s_CompressFile);
        ExpFormatB->setEnabled(true);
        const int32_t code = CurrentCode();
        // Shared with the screen code: ExportPanelHook hands this code on while the panel is
        // visible. It is set before the map test, so it follows the list even without a map.
        ExportFormat = code;
        const TFormatInfo* f = FormatInfo(code);
        HelpContext = f ? f->HelpContext : 0;
        if (!Usable())
            return;
        TKmd& kmd = *CurrentKmd;
        const bool realWorld = kmd.ScaleCs && kmd.ScaleCs->IsRealWorldCord;
        const TPageLayout l = PagesOfFormat(code, kmd.SpotColorList.Count() > 0, realWorld);
        CreateWorldFileCb->setText(s_CreateWorldFile + l.WorldFileSuffix);
        if (l.KmzCompressSuffix)
            CompressZipB->setText(s_CompressFile + QStringLiteral(" (.kmz)"));
        // Choosing PDF while the view is in mode 2 or 3 switches it to mode 0. This needs the main
        // window to be a TShellWindow; with another kind the view stays as it is.
        if (code == efPdf && kmd.View && (kmd.View->ViewMode == 2 || kmd.View->ViewMode == 3))
            if (auto* fm = dynamic_cast<TShellWindow*>(TheMainWindow))
                fm->SetViewMode(0);
        // Indexed by the TPage value, so the order must match that enumeration: 0 is
        // Panel2JpegQualtiy and 14 is Panel16CompressFile. A new page belongs at the same place in
        // both. The format page and the button page are not listed, because they do not depend on
        // the format.
        QWidget* const pages[] = {Panel2JpegQualtiy, Panel3Resolution, Panel4GeoReferenz, Panel5AntiAliasing,
                                  Panel6PartOfMap,   Panel7Scale,      Panel8Tiles,       Panel9Colors,
                                  Panel10Dxf,        Panel11Gpx,       Panel12Kmz,        Panel13Kml,
                                  Panel14ColorDepth, Panel15Comperssion, Panel16CompressFile};
        for (QWidget* p : pages)
            ShowPanel(p, false);
        CombineB->hide();
        CmykB->setText(l.TiffColorText ? s_ColorTiff : s_CmykColors);
        for (TPage p : l.Pages)
            ShowPanel(pages[int(p)], true);
        // CombineB sits on the colours page but has its own flag, since the page can be shown
        // without it.
        CombineB->setVisible(l.CombineVisible);
        // The layout may leave this open, in which case the user's own choice stands.
        if (l.CombineChecked)
            CombineB->setChecked(*l.CombineChecked);
        if (l.UncheckSpot) {
            SpotB->setChecked(false);
            CmykB->setChecked(true);
        }
        CreateWorldFileCb->setEnabled(!l.WorldFileDisabled);
        if (l.FormatListDisabled)
            ExpFormatB->setEnabled(false);
        ShowPanel(Panel18Buttons, true);
    });
}

// The order is the rule for a tool change: CloseWorkMode must still see the old WorkMode to end
// that tool, and InitWorkMode must see the new one to start it.
void TExpGlobalDlg::RestartTool(int32_t workMode) {
    Work::CloseWorkMode();
    WorkMode = workMode;
    Work::InitWorkMode();
}

// DXF, KML and GPX get the object editing tool even when PartOfMapB is checked. Any other format,
// TIFF for example, gets the rectangle tool if the box is checked and the editing tool if not.
void TExpGlobalDlg::SetPartOfMapWorkMode() {
    const int32_t code = CurrentCode();
    const bool editTool = code == efDxf || code == efKml || code == efGpx || !PartOfMapB->isChecked();
    RestartTool(editTool ? int32_t(wmSelectObjectAndEditVertex) : int32_t(wmPartOfMapRectangle));
}

// Follows a change of format through to the map tool and the enabled states. Besides the list
// itself, ViewStateChanged and Check call it.
void TExpGlobalDlg::ExpFormatBChange() {
    Guarded("ExpFormatBChange", [this] {
        ChangeExportFormat();
        if (!Usable())
            return;
        const QString& ep = CurrentKmd->ExportPar;
        // The setting comes from the map's export parameters, under field y for KML and field z
        // for other formats. When the field is missing, KML starts unchecked and the others start
        // checked.
        CompressZipB->setChecked(CurrentCode() == efKml ? GetBoolField(ep, QLatin1Char('y'), false)
                                                        : GetBoolField(ep, QLatin1Char('z'), true));
        SetPartOfMapWorkMode();
        UpdateEnable();
    });
}

// Derives the enabled states from the check boxes, the format and the map, and changes no values.
// It must be called after code alters one of those, since setChecked does not send the clicked
// signal that would bring it here.
void TExpGlobalDlg::UpdateEnable() {
    Guarded("UpdateEnable", [this] {
        const bool part = PartOfMapB->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{PartOfMapSetupBtn, PartOfMapEntireBtn, PartOfMapViewBtn,
                                                          PaperSizeCb})
            w->setEnabled(part);
        TilesSetupBtn->setEnabled(TilesB->isChecked());
        const int32_t code = CurrentCode();
        if (code == efTiff || code == efBmp || code == efGif || code == efJpeg || code == efPng)
            ResolutionDpiRb->setEnabled(true);
        ResolutionDpiB->setEnabled(ResolutionDpiRb->isChecked());
        DpiL->setEnabled(ResolutionDpiRb->isChecked());
        // A pixel size in metres and a world file both need a map with real-world coordinates.
        // Without a map, or without its ScaleCs, this is false and both stay disabled.
        const bool realWorld = Usable() && CurrentKmd->ScaleCs && CurrentKmd->ScaleCs->IsRealWorldCord;
        PixelSizeRb->setEnabled(realWorld);
        PixelSizeB->setEnabled(PixelSizeRb->isChecked());
        mL->setEnabled(PixelSizeRb->isChecked());
        CreateWorldFileCb->setEnabled(realWorld && code != efKmz);
        CombineB->setEnabled(SpotB->isChecked());
        SpotColorsB->setEnabled(SpotB->isChecked());
        // A file can be loaded just for entry 0, the one that uses a crt file.
        CrtLoadBtn->setEnabled(CrtGrp->currentIndex() == 0);
    });
}

void TExpGlobalDlg::CrtBtnClick() {
    Guarded("CrtBtnClick", [this] {
        QString file;
        const bool loaded = CrtFile::LoadCrtFileText(file);
        // Shows the file name without its folder, so a path ending in maps/layers.crt adds
        // layers.crt. When nothing was loaded, the text goes back to the bare caption.
        CrtGrp->setItemText(0, s_UseCrtFile + QStringLiteral(": ") + (loaded ? QFileInfo(file).fileName() : QString()));
    });
}

// Does the work of an exclusive group for two buttons on different pages. It also checks the
// clicked button again, because a radio button without automatic exclusion can be switched off by
// clicking it.
void TExpGlobalDlg::ResolutionDpiRbClick(QRadioButton* clicked) {
    ResolutionDpiRb->setChecked(clicked == ResolutionDpiRb);
    PixelSizeRb->setChecked(clicked == PixelSizeRb);
    UpdateEnable();
}

// Goes back to full colour. The depth is set before the compression list is rebuilt, because the
// list is made from the depth index; setting the index in code does not run ColorDepthBChange.
void TExpGlobalDlg::CmykBClick() {
    UpdateEnable();
    ColorDepthB->setCurrentIndex(cdFull24);
    UpdateTiffCompressionItems();
}

void TExpGlobalDlg::SpotBClick() {
    UpdateEnable();
    // Black and white is selected just when the depth list has more than five entries; with a
    // shorter or empty list, the depth and compression stay as they are.
    if (ColorDepthB->count() > 5) {
        ColorDepthB->setCurrentIndex(cdBW1);
        UpdateTiffCompressionItems();
    }
}

void TExpGlobalDlg::ColorDepthBChange() { UpdateTiffCompressionItems(); }

// ---- Part of the map --------------------------------------------------------------------------

void TExpGlobalDlg::UpdateView() {
    Guarded("UpdateView", [] {
        // With nIndex at 100000 or more, the view is left as it is.
        if (!Usable() || CurrentKmd->nIndex >= 100000)
            return;
        LRect view = CurrentKmd->GetCurrentView(0);
        const LRect& p = PartOfMapRectangle;
        // A rectangle that lies inside the view, edges included, needs no zoom, so the user's view
        // does not jump without cause.
        if (p.x1 >= view.x1 && p.y1 >= view.y1 && p.x2 <= view.x2 && p.y2 <= view.y2)
            return;
        // Widens the view to take in the rectangle instead of jumping to it. A view from (0,0) to
        // (100,100) and a rectangle from (50,20) to (140,80) give (0,0) to (140,100).
        view = LRect{std::min(view.x1, p.x1), std::min(view.y1, p.y1), std::max(view.x2, p.x2),
                     std::max(view.y2, p.y2)};
        Work::InitScrollBars(view, true);
        View::ZoomToRectangle(view, false, 64);
    });
}

// Spells out the steps of RestartTool so that UpdateView can run between them: the old tool is
// closed before the view moves, and the new one starts on the final view.
void TExpGlobalDlg::PartOfMapBClick() {
    Guarded("PartOfMapBClick", [this] {
        Work::CloseWorkMode();
        WorkMode = PartOfMapB->isChecked() ? int32_t(wmPartOfMapRectangle) : int32_t(wmSelectObjectAndEditVertex);
        UpdateView();
        Work::InitWorkMode();
        UpdateEnable();
    });
}

void TExpGlobalDlg::PartOfMapEntireBtnClick() {
    Guarded("PartOfMapEntireBtnClick", [this] {
        if (!Usable())
            return;
        // Dropping the paper choice also protects the new rectangle: ExpScaleBChange resizes only
        // while a paper size is selected.
        PaperSizeCb->setCurrentIndex(-1);
        Work::CloseWorkMode();
        // Replaced while no tool is open, so the rectangle tool started below begins with the new
        // corners.
        PartOfMapRectangle = EntireMapRectangle(*CurrentKmd);
        PartOfMapB->setChecked(true);
        WorkMode = wmPartOfMapRectangle;
        UpdateView();
        Work::InitWorkMode();
    });
}

void TExpGlobalDlg::PartOfMapViewBtnClick() {
    Guarded("PartOfMapViewBtnClick", [this] {
        if (!Usable())
            return;
        PaperSizeCb->setCurrentIndex(-1);
        Work::CloseWorkMode();
        PartOfMapRectangle = CurrentKmd->GetCurrentView(5);
        PartOfMapB->setChecked(true);
        WorkMode = wmPartOfMapRectangle;
        UpdateView();
        Work::InitWorkMode();
    });
}

// Sizes the rectangle to the chosen paper at the export scale and centres it on the view. It runs
// when a paper is picked and, through ExpScaleBChange, when the scale changes while one is
// selected.
void TExpGlobalDlg::PaperSizeCbChange() {
    Guarded("PaperSizeCbChange", [this] {
        if (!Usable())
            return;
        Work::CloseWorkMode();
        double scale = 0;
        // The scale may be shown with thousand separators, so they are taken out before the
        // conversion. Text that is still not a number, such as a half-typed entry, leaves the
        // previous OutputScale in force.
        if (TryTextToFloat(RemoveThousandSeparators(ExpScaleB->currentText()), scale))
            GraphSys::OutputScale = scale;
        if (PaperSizeCb->currentIndex() >= 0) {
            TPaperFormat paper;
            // The list holds the paper's Id as item data, so the lookup does not depend on the
            // order of the list.
            PrinterSys::GetPaperFormat(PaperSizeCb->currentData().toInt(), paper);
            const TPoint centre = CurrentKmd->View ? CurrentKmd->View->Offset : TPoint{};
            ExportRectangle = PaperSizeRectangle(paper.Width, paper.Height, GraphSys::OutputScale,
                                                 MapScaleOf(*CurrentKmd), centre);
            PartOfMapRectangle = ExportRectangle;
        }
        PartOfMapB->setChecked(true);
        WorkMode = wmPartOfMapRectangle;
        UpdateView();
        Work::InitWorkMode();
    });
}

// Recalculates the rectangle only when it was made from a paper size. The visibility test keeps
// texts set in code before the panel is shown from starting a map tool.
void TExpGlobalDlg::ExpScaleBChange() {
    if (PartOfMapB->isChecked() && PaperSizeCb->currentIndex() >= 0 && isVisible())
        PaperSizeCbChange();
}

// ---- Opening, reloading, checking, exporting ---------------------------------------------------

void TExpGlobalDlg::ReloadData() {
    // Fills the lists first, then takes a snapshot, lets the map's parameter strings overwrite it,
    // and writes it back. The tool and enabled states come last because they depend on the format
    // and check boxes just restored.
    Guarded("ReloadData", [this] {
        if (!Usable())
            return;
        UpdateExportFormats();
        UpdateTiffCompressionItems();
        UpdateColorItems();
        const int paper = PaperSizeCb->currentIndex();
        PaperSizeCb->clear();
        // The paper formats are shared by the program and set up on first need, so later reloads
        // reuse them.
        if (PrinterSys::PaperFormats.empty())
            PrinterSys::InitPaperFormat();
        for (const TPaperFormat& f : PrinterSys::PaperFormats)
            PaperSizeCb->addItem(f.Name, f.Id);
        PaperSizeCb->setCurrentIndex(paper < PaperSizeCb->count() ? paper : -1);
        // Starts from what the controls show, so a field that the parameter strings do not set
        // keeps its present value.
        TExpPanelValues v = Values();
        LoadDataFromParameterStrings(*CurrentKmd, v);
        FormatCodes = v.FormatCodes;
        // Filled again from v, since the load may have changed the codes as well as the selected
        // index. Both must come from the same record to fit together.
        ExpFormatB->clear();
        for (int32_t c : FormatCodes) {
            const TFormatInfo* f = FormatInfo(c);
            ExpFormatB->addItem(f && f->Entry ? *f->Entry : QString(), c);
        }
        ExpFormatB->setCurrentIndex(v.FormatIndex);
        SetValues(v);
        // Selecting the format in code does not send activated, so the pages are laid out by hand.
        ChangeExportFormat();
        SetPartOfMapWorkMode();
        UpdateEnable();
        // Loading leaves no paper selected, so a later change of scale does not resize the
        // rectangle that was loaded.
        PaperSizeCb->setCurrentIndex(-1);
    });
}

// Checks a snapshot of the controls and, on failure, moves the focus to the one at fault. Without
// a usable map it returns false and shows no message itself.
bool TExpGlobalDlg::Check(bool DoCheckHiddenSymbol, bool IsExportButton) {
    if (!Usable())
        return false;
    // A local copy: of what the check writes into it, only FocusControl is used here, and the
    // controls keep their values.
    TExpPanelValues v = Values();
    const bool ok = ExpGlobal::Check(*CurrentKmd, v, Run, DoCheckHiddenSymbol, IsExportButton);
    if (!ok && !v.FocusControl.isEmpty()) {
        // When the PDF format itself is refused, the pages, map tool and enabled states are set up
        // again before the list gets the focus.
        if (v.FocusControl == QLatin1String("ExpFormatB") && CurrentCode() == efPdf)
            ExpFormatBChange();
        // FocusControl holds an object name given in the constructor. A name that is not found
        // gives null, and the focus stays where it is.
        if (QWidget* w = findChild<QWidget*>(v.FocusControl))
            w->setFocus();
    }
    return ok;
}

// Exports the map once, or for a course-setting map hands over to the course export, which calls
// back for its files. Nothing starts unless the full check, including hidden symbols, succeeds.
void TExpGlobalDlg::ExportBtnClick() {
    Guarded("ExportBtnClick", [this] {
        if (!Usable())
            return;
        TKmd& kmd = *CurrentKmd;
        if (kmd.Cs)
            kmd.Cs->PreviewPs.clear();
        if (!Check(true, true))
            return;
        if (kmd.Cs && kmd.Cs->IsCourseSetting) {
            ExpCourseMaps::THooks& h = ExpCourseMaps::Hooks();
            if (!h.CourseSelect) {
                // The course chooser comes with the course-setting model.
                ErrorMessage(s_CsCoursesKmz + QStringLiteral(": this export is not available yet."), QString(), 0, false);
                return;
            }
            TExpPanelValues v = Values();
            // The callback holds kmd and v by reference, so it is valid only while this block
            // runs. Its calls share the one snapshot, so a control changed meanwhile does not
            // affect the run.
            h.Export = [&kmd, &v, this](QString& fileName, bool showDialog) {
                return DoUsualExport(kmd, v, Run, fileName, showDialog, -1);
            };
            h.UserAbort = [] { return UserAbort.load(); };
            // Keeps the window painting during a long run. User input is held back, so a click
            // cannot close the panel or start a second export in the middle of this one.
            h.ProcessIdle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
            // The dispatcher hook holds this call's values: it goes when the run ends.
            struct TDrop {
                // A destructor does this so that it also happens when an exception leaves the
                // block. Being declared after v, it runs before v is destroyed. The other two
                // hooks hold no local data and may stay.
                ~TDrop() { ExpCourseMaps::Hooks().Export = nullptr; }
            } drop;
            if (isCsKmzCommand)
                CsExportKmz::Command();
            else
                ExpCourseMaps::ExportCourseMaps(kmd, Config::GetDefaultFileName(QStringLiteral(".kmd"), false, QString(), false));
            return;
        }
        // Taken after the check has passed. The file name starts empty and the dialog is
        // requested, so the user is asked where to write.
        TExpPanelValues v = Values();
        QString name;
        DoUsualExport(kmd, v, Run, name, true, -1);
    });
}

// Leaves the panel and keeps its settings: they are checked, written to the map's parameter
// strings, and then AfterExport is called. If the check fails the panel stays open; without a map
// there is nothing to save.
void TExpGlobalDlg::CloseBtnClick() {
    Guarded("CloseBtnClick", [this] {
        if (!Usable()) {
            AfterExport();
            return;
        }
        if (!Check(false, false))
            return;
        TExpPanelValues v = Values();
        SaveDataToParamaterStrings(*CurrentKmd, v, Run);
        AfterExport();
    });
}

// Leaves without SaveDataToParamaterStrings, so the settings changed in the panel are not written
// to the map. That is the difference from CloseBtnClick.
void TExpGlobalDlg::CancelBtnClick() { AfterExport(); }

void TExpGlobalDlg::FormKeyEventTimerTimer() {
    Guarded("FormKeyEventTimerTimer", [this] {
        // Polling finds Escape wherever the focus is, the map window included, and treats it like
        // the Cancel button.
        if (Work::IsEscapePressed())
            CancelBtnClick();
    });
}

void TExpGlobalDlg::ExportDockPanelShow() {
    Guarded("ExportDockPanelShow", [this] {
        FormLoader1.LoadStrings();
        // Must come before ReloadData, which may switch to the rectangle tool itself. That tool is
        // never remembered, since closing the panel should bring back the one used before it.
        if (WorkMode != wmPartOfMapRectangle)
            SavedWorkMode = WorkMode;
        ReloadData();
        // Clears an abort left from earlier work before the Escape timer starts.
        Work::ResetUserAbort();
        FormKeyEventTimer->start();
    });
}

void TExpGlobalDlg::ExportDockPanelClose() {
    Guarded("ExportDockPanelClose", [this] {
        // Stopped before the map test, so that the timer does not go on running when the panel
        // closes without a map.
        FormKeyEventTimer->stop();
        if (!Usable())
            return;
        Work::CloseWorkMode();
        // Goes back only if the rectangle tool is still active; a tool chosen while the panel was
        // open is kept.
        if (WorkMode == wmPartOfMapRectangle)
            WorkMode = SavedWorkMode;
        Work::InitWorkMode();
        RedrawScreen();
        // Brings back the docks that Command stored with SaveCurrentDocks.
        RightBox::ReloadCurrentDocks();
    });
}

// Opens the panel for the usual export or for the course KMZ export. A call while it is already
// open changes no more than the flag, except that the course KMZ command first closes it through
// CloseBtnClick, which saves the settings.
void TExpGlobalDlg::Command(bool csKmzCommand) {
    Guarded("Command", [this, csKmzCommand] {
        if (csKmzCommand && ExportDockPanel && ExportDockPanel->isVisible())
            CloseBtnClick();
        // Set before the panel is shown, because the reload uses it to choose the formats on
        // offer.
        isCsKmzCommand = csKmzCommand;
        if (!ExportDockPanel || ExportDockPanel->isVisible())
            return;
        // The present docks are stored before SingleDialogShowing rearranges them;
        // ExportDockPanelClose restores them.
        RightBox::SaveCurrentDocks();
        RightBox::SingleDialogShowing(RightBox::ExportId, 525);
        const bool course = Usable() && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting;
        if (course || !SymBoxFloating)
            RightBox::SetDpiAwareRightDockPanelWidth(274);
        ExportDockPanel->show();
        // Called by hand: the visibilityChanged connection handles hiding only.
        ExportDockPanelShow();
        if (ExportBtn->isVisible() && ExportBtn->isEnabled())
            ExportBtn->setFocus();
    });
}

// ---- Installation -----------------------------------------------------------------------------

TExpGlobalDlg* ExpGlobalDlgInstance() { return ThePanel; }

namespace ExpGlobalDlg {

bool IsPanelVisible() { return ThePanel && ThePanel->ExportDockPanel && ThePanel->ExportDockPanel->isVisible(); }

// Refreshes an open panel when the document's state may allow other formats. The selected format
// is kept by its code where possible, and ExpFormatBChange is called because refilling the list
// does not trigger it.
void ViewStateChanged() {
    if (!IsPanelVisible())
        return;
    ThePanel->UpdateExportFormats();
    ThePanel->ExpFormatBChange();
}

}

// Registers the writers, creates the panel and gives other modules their hooks into it. The hooks
// let those modules reach the panel and its dialogs without knowing this class.
void InstallExportUi(QMainWindow* mainWindow) {
    TheMainWindow = mainWindow;
    ExpTiles::InstallRasterWriters();
    ExpPdf::InstallPdfWriter();
    ExpEps::InstallEpsWriter();
    ExpSvg::InstallSvgWriter();
    ExpDxf::InstallDxfWriter();
    ExpGpx::InstallGpxWriter();
    ExpKml::InstallKmlWriter();
    ExpKmz::InstallKmzWriter();
    // Dormant: created like every dialog, shown by no command.
    InstallTivExportForms(mainWindow);
    CrtFile::AskCrtFileName() = [mainWindow](QString& fileName) {
        return FileSysDlg().OpenFileDialog(s_LoadCrtFile, s_CrtFiles + QStringLiteral(" (*.crt;*.kmdCrt)"),
                                           QStringLiteral("*.crt;*.kmdCrt"), fileName, mainWindow);
    };
    InstallRasterResolutionCheck();
    // Installing again keeps the existing panel and its connections; the hooks outside this block
    // are simply assigned anew.
    if (!ThePanel) {
        ThePanel = new TExpGlobalDlg(mainWindow);
        ThePanel->ExportDockPanel = RightBox::NewPanel(mainWindow, RightBox::ExportId, s_Export, ThePanel);
        RightBox::TPanelHooks hooks;
        hooks.Visible = [] { return ExpGlobalDlg::IsPanelVisible(); };
        // Closed for another map: nothing of it goes into that map.
        hooks.Close = [] {
            if (ThePanel)
                ThePanel->CancelBtnClick();
        };
        // Without a map the request is dropped silently, unlike the FileExport menu command, which
        // explains what is needed.
        hooks.Command = [] {
            if (ThePanel && Usable())
                ThePanel->Command(false);
        };
        hooks.ReloadData = [] {
            if (ThePanel)
                ThePanel->ReloadData();
        };
        RightBox::RegisterPanel(RightBox::ExportId, nullptr, hooks);
        // Qt also sends this signal when the dock is merely covered by another tab. The isHidden
        // test lets only a real hide through, so switching tabs does not end the export session.
        QObject::connect(ThePanel->ExportDockPanel, &QDockWidget::visibilityChanged, ThePanel, [](bool visible) {
            if (!visible && ThePanel && ThePanel->ExportDockPanel->isHidden())
                ThePanel->ExportDockPanelClose();
        });
    }
    DispatchHooks().SaveFileDialog = [](const QString& title, const QString& filter, const QString& mask,
                                        QString& fileName) {
        return FileSysDlg().SaveFileDialog(title, filter, mask, fileName,
                                           ThePanel ? static_cast<QWidget*>(ThePanel->ExportDockPanel) : nullptr);
    };
    DispatchHooks().GetExportFileName = [](const QString& extension) { return Config::GetExportFileName(extension); };
    DispatchHooks().SetExportFolder = [](const QString& fileName) { Config::SetExportFolder(fileName); };
    // Hiding the dock is enough: the visibilityChanged connection then runs ExportDockPanelClose,
    // which restores the tool and docks.
    DispatchHooks().ClosePanel = [] {
        if (ThePanel && ThePanel->ExportDockPanel)
            ThePanel->ExportDockPanel->hide();
    };
    // The owner of an encrypted background map may forbid exporting.
    Commands::FeatureCommands()[QStringLiteral("FileExport")] = [] {
        // The item stays on without a map; chosen then, it says what it needs.
        if (ThePanel && !Usable()) {
            InfoMessage(QStringLiteral("Open a map first: File > Export writes the open map to another file format."),
                        QString(), 0);
            return;
        }
        if (ThePanel && ExpVector::AllowPrintExport(CurrentKmd))
            ThePanel->Command(false);
    };
    Commands::FeatureCommands()[QStringLiteral("FileExportZelkInternetMap")] = [] {
        if (ThePanel && Usable() && ExpVector::AllowPrintExport(CurrentKmd))
            ThePanel->Command(false);
    };
    Commands::FeatureCommands()[QStringLiteral("FileRecentDocDeleteList")] = [] {
        RecentlyExportedDocuments::DeleteAllDocs();
    };
    MenuState::OpenRecentDocHook = [](const QString& fileName) {
        if (!Usable())
            return;
        const TNumStringList& list = CurrentKmd->RecentDocsList;
        // Searches from the end, so for a name listed more than once the last entry wins. In a
        // list of A, B, A the name A opens entry 2. A name that is not listed does nothing.
        for (int i = list.Count() - 1; i >= 0; --i)
            if (list.Strings(i) == fileName) {
                RecentlyExportedDocuments::OpenDoc(i);
                return;
            }
    };
    ScrnWin::OutputScaleHook = [] { return GraphSys::OutputScale; };
    // Gives the screen code a summary of the panel. While the panel is hidden the state keeps its
    // defaults, so an earlier format choice does not show.
    ScrnWin::ExportPanelHook = [] {
        ScrnWin::TExportPanelState s;
        if (ExpGlobalDlg::IsPanelVisible()) {
            s.ExportFormatCode = ExportFormat;
            s.KmzTilesChosen = ThePanel->KmzGarminCustomMapsRb->isChecked() || ThePanel->KmzTilesRb->isChecked();
            // The tiles are counted only for KMZ with a tiled option, since the count takes a
            // snapshot of the whole panel.
            if (s.ExportFormatCode == efKmz && s.KmzTilesChosen)
                s.TileCount = ThePanel->GetNumberOfGarminCustomMapsTiles();
        }
        return s;
    };
    // Lets the map window drop the paper choice, after which a change of scale no longer resizes
    // the rectangle.
    ScrnWin::PaperSizeUnselectHook = [] {
        if (ThePanel)
            ThePanel->PaperSizeCb->setCurrentIndex(-1);
    };
    InstallPartOfMapExportUi(mainWindow);
}

// Withdraws the hooks and commands that lead to the panel, then forgets the pointers.
void UninstallExportUi() {
    UninstallPartOfMapExportUi();
    UninstallTivExportForms();
    ExpGpx::UninstallGpxWriter();
    ExpKml::UninstallKmlWriter();
    ExpKmz::UninstallKmzWriter();
    // A default-built set drops all the dispatch hooks at once, among them those that refer to the
    // panel.
    DispatchHooks() = TDispatchHooks{};
    ExpTiles::UninstallRasterWriters();
    Commands::FeatureCommands().erase(QStringLiteral("FileExport"));
    Commands::FeatureCommands().erase(QStringLiteral("FileExportZelkInternetMap"));
    Commands::FeatureCommands().erase(QStringLiteral("FileRecentDocDeleteList"));
    MenuState::OpenRecentDocHook = nullptr;
    ScrnWin::OutputScaleHook = nullptr;
    ScrnWin::ExportPanelHook = nullptr;
    ScrnWin::PaperSizeUnselectHook = nullptr;
    // The panel is a child of the main window and goes with it.
    RightBox::UnregisterPanel(RightBox::ExportId);
    // Remaining callbacks that test this pointer now do nothing, and a later InstallExportUi
    // builds a new panel for its main window.
    ThePanel = nullptr;
    TheMainWindow = nullptr;
}
