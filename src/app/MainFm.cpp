// The main window: its life cycle, the application's events, drag and drop, help.
#include "app/MainFm.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <QMenu>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

#include "app/AboutDlg.h"
#include "platform/PlatformRegistry.h"
#include "app/CreateFileAssociation.h"
#include "app/NonModalFormSlots.h"
#include "shell/Commands.h"
#include "shell/NonModalForms.h"
#include "languages/ui/Language.h"
#include "shell/FeatureMenus.h"
#include "app/FeatureRoutines.h"
#include "app/FileCommands.h"
#include "app/MenuCommands.h"
#include "shell/MenuState.h"
#include "tools/AlignObjects.h"
#include "tools/InterpolateObjectsDlg.h"
#include "tools/RotateObjectsByAngleDlg.h"
#include "tools/StretchOrShrinkObjectsDlg.h"
#include "tools/Func.h"
#include "tools/MoveParallelWithDistanceDlg.h"
#include "tools/DrNumeric.h"
#include "tools/ChangeVertexTypeDlg.h"
#include "tools/FillCommand.h"
#include "tools/GroupDlg.h"
#include "tools/ObjectConversions.h"
#include "geometry/ui/PolylineToCurveDlg.h"
#include "geometry/ui/IntersectionDlg.h"
#include "geometry/ui/OvershootDlg.h"
#include "course/ui/CsAutoCdDlg.h"
#include "course/ui/CsCanvasDlg.h"
#include "course/ui/CsCourses.h"
#include "course/ui/CsExpText.h"
#include "course/ui/CsEditTextControlDescription.h"
#include "course/ui/CsImportCourses.h"
#include "course/ui/CsPrintControllDesc.h"
#include "reports/ui/CheckColorsDlg.h"
#include "reports/ui/CheckFontsDlg.h"
#include "course/ui/CsExportXmlIof3.h"
#include "course/ui/CsCourseSelect.h"
#include "course/CsExportKmz.h"
#include "course/ui/CsEventConsistencyCheckReport.h"
#include "course/ui/CsCompareFiles.h"
#include "course/CsMapFlipSymbolRecord.h"
#include "course/ui/CsPrint.h"
#include "course/ui/CsPreviewAllCourses.h"
#include "course/ui/CsRelayCourses.h"
#include "course/ui/CsStatistik.h"
#include "course/ui/CsInsertCourseObjectToCourses.h"
#include "course/ui/CsControlElevation.h"
#include "course/ui/CsNewProjectWizard.h"
#include "tools/Measure.h"
#include "tools/MergeCommand.h"
#include "tools/FindReplaceTextDlg.h"
#include "tools/InsertGlyphsDlg.h"
#include "tools/MirrorAndDuplicateObjectDlg.h"
#include "tools/MoveAndDuplicateObjectDlg.h"
#include "tools/CropObjectsDlg.h"
#include "tools/MapLocalTransformationDlg.h"
#include "tools/MapRubbersheetingDlg.h"
// Rectify, generalize, smooth and counter-clockwise areas.
#include "tools/DirectAreaObjectsCcwDlg.h"
#include "tools/GeneralizeBuildingsDlg.h"
#include "tools/RectifyObjectsDlg.h"
#include "tools/SmoothObjectsDlg.h"
#include "tools/PasteDlg.h"
#include "shell/Config.h"
#include "shell/Cursors.h"
#include "app/DragAndDropFiles.h"
#include "terrain/ui/DemWizardDlg.h"
#include "shell/FormSaver.h"
#include "shell/MainMenuTable.h"
#include "shell/RegistryZelk.h"
#include "shell/RightBox.h"
#include "symbols/ui/AreaSymDlg.h"
#include "symbols/ui/LTextSymDlg.h"
#include "symbols/ui/LineSymDlg.h"
#include "symbols/ui/PointSymDlg.h"
#include "symbols/ui/RectSymDlg.h"
#include "symbols/ui/SymBoxDlg.h"
#include "symbols/ui/SymbolStatusUi.h"
#include "symbols/ui/TextSymDlg.h"
#include "symbols/ui/EnlargeSymDlg.h"
#include "symbols/ui/SymbolStatusManagerDlg.h"
#include "symbols/ui/LoadColorsAndSymbolsFromDlg.h"
#include "symbols/ui/CompareSymDlg.h"
#include "symbols/ui/SymEditDlg.h"
#include "symbols/ui/CheckSymbolsDlg.h"
#include "symbols/ui/SymbolSelectUi.h"
#include "symbols/ui/SymbolsCommandsUi.h"
#include "app/SendFileByEmail.h"
#include "shell/ShortCut.h"
#include "app/ui/ShortCutDlg.h"
#include "app/ui/ToolbarCustomizeDlg.h"
#include "app/FurtherMenus.h"
#include "app/Splash.h"
#include "app/StatusDocument.h"
#include "app/Style.h"
#include "shell/Toolbar.h"
#include "platform/ui/PlatformDocking.h"
#include "background/BackgroundMapSys.h"
#include "background/RasterTemplate.h"
#include "background/WmsWmts.h"
#include "background/ui/BackgroundMapOptionsDlg.h"
#include "background/ui/BackgroundMapResolDlg.h"
#include "print/ui/PrintDlg.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "exchange/ui/ExpSetupPartOfMapDlg.h"
#include "coords/ui/CooSystemDlg.h"
#include "coords/ui/GeorefRasterDlg.h"
#include "coords/ui/GpsOffsetDlg.h"
#include "devices/ui/GpsImportFromFileDlg.h"
#include "devices/ui/GpsImportFromGpsDlg.h"
#include "devices/ui/GpsRealTimeSettingsDlg.h"
#include "devices/ui/LaserDistanceMeterDlg.h"
#include "devices/ui/LaserDistanceMeterSettingsDlg.h"
#include "coords/ui/ScalesDlg.h"
#include "exchange/ImpShape.h"
#include "exchange/ui/ImpDxfDlg.h"
#include "exchange/ui/ImportPdfDlg.h"
#include "exchange/ui/ImpShapeDlg.h"
#include "exchange/ui/ImportGpkgDlg.h"
#include "exchange/ui/ImportSosiDlg.h"
#include "course/ui/CsAnalyzeRouteSettingsDlg.h"
#include "course/ui/CsAnalyzeRouteMode.h"
#include "course/ui/ExtractFeaturesFromRasterDlg.h"
#include "course/ui/MapImpassableFeaturesDlg.h"
#include "background/ui/OnlineMapServicesDlg.h"
#include "background/ui/Scan.h"
#include "background/ui/StreetViewTool.h"
#include "background/ui/WmsDlg.h"
#include "coords/ui/TransformMapMenu.h"
#include "coords/ui/GeoTransformCommands.h"
#include "wholemap/ChangeCoordinateSystem.h"
#include "tools/TransformMapTool.h"
#include "app/XmlScriptMainDlg.h"
#include "document/ui/ExpEkmdDlg.h"
#include "document/ui/OptimizeDlg.h"
#include "settings/ui/PreferencesDlg.h"
#include "terrain/ui/DemUi.h"
#include "terrain/ui/KmdLasUi.h"
#include "course/Cs.h"
#include "course/CsCanvasExport.h"
#include "course/RouteAnalyzer.h"
#include "course/RouteGraphFile.h"
#include "devices/GpsLogger.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "forms/DpiSys.h"
#include "reports/ui/ReportsDlg.h"
#include "reports/ui/MapInfoDlg.h"
#include "reports/ui/CheckLegibilityDlg.h"
#include "foundation/Help.h"
#include "forms/Status.h"
#include "forms/MessageForm.h"
#include "forms/MessageOkCancelDoNotAskAgain.h"
#include "online/Http.h"
#include "online/Updater.h"
#include "online/ui/CsUploadToLivelox.h"
#include "online/ui/ZelkBlogDlg.h"
#include "online/ui/CsUploadToSportIdentCenter.h"
#include "online/ui/ZelkSketchAppDataTransferDlg.h"
#include "render/GraphFont.h"
#include "render/GraphSys.h"
#include "symbols/SymbolSys.h"
#include "tools/MarkPens.h"
#include "forms/MessageDialogs.h"
#include "sketch/SketchLayer.h"
#include "sketch/SketchLayerSys.h"
#include "tools/Snapping.h"
#include "tools/WrText.h"
#include "window/ViewBookmarkDlg.h"
#include "window/DraftSlider.h"
#include "window/Grid.h"
#include "document/View.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "app/MainFmParts.h"
#include "app/ResizeToolbarIcons.h"
#include "symbols/ui/ColorsDlg.h"
#include "sketch/ui/SketchLayerManageDlg.h"

using MainFmParts::Report;

namespace {

// Set at the start of the constructor and cleared at the end of the destructor. Code that may run
// outside that span has to test for null, as the help context hook does.
TMainFm* TheMainFm = nullptr;

// The status bar's hide-state pictures, 16 logical pixels; the screen's
// pixel ratio renders them sharper.
TVirtualImageList& StatusImageList() {
    // Built on the first call and kept until the program ends, so the status controls can hold its
    // address. Pictures are added in the collection's order, which keeps a picture's index the
    // same in both.
    static TVirtualImageList list = [] {
        TVirtualImageList l;
        l.Collection = &DpiSysDlg().StatusImageCollection;
        for (int i = 0; i < l.Collection->Count(); ++i)
            l.Add(i);
        return l;
    }();
    return list;
}

}  // namespace

TMainFm* MainFm() { return TheMainFm; }

// The global pointer and the shell window are set before FormCreate, so code called from the
// builders and installers already finds this window.
TMainFm::TMainFm(QWidget* parent) : TShellWindow(parent) {
    TheMainFm = this;
    SetShellWindow(this);
    setObjectName(QStringLiteral("MainFm"));
    FormCreate();
}

// FormDestroy comes first, while the hooks still work, because closing the documents may call
// them. After that the hooks are emptied: several of them captured this window, and a call after
// its end would reach a dead object. A hook added to InstallApplicationHooks that captures the
// window needs its line here too.
TMainFm::~TMainFm() {
    FormDestroy();
    DrNumeric::ToolbarHook = nullptr;
    Toolbar::ApplyHook = nullptr;
    Toolbar::MapPanelsHook = nullptr;
    Toolbar::InputHook = nullptr;
    Toolbar::CheckFloatingToolbarsHook = nullptr;
    Toolbar::RaiseButtonHook = nullptr;
    Toolbar::PressButtonHook = nullptr;
    Toolbar::ClickButtonHook = nullptr;
    Commands::ShowSketchLayerHook = nullptr;
    Commands::SketchToolbarVisibleHook = nullptr;
    DraftSlider::RepaintHook = nullptr;
    Undo::UndoRedoButtonsHook = nullptr;
    Work::PressToolButtonHook = nullptr;
    Work::ToolButtonEnabledHook = nullptr;
    SetSaveConfigRegistryHook({});
    SetReportWriterHook({});
    FreeRightDockArea();
    FeatureMenus::Uninstall();
    UninstallFeatureRoutines();
    DragAndDropFiles::Targets().LoadKmdDem = nullptr;
    DragAndDropFiles::Targets().ImportShape = nullptr;
    DragAndDropFiles::Targets().ImportGpkg = nullptr;
    UninstallImportUi();
    UninstallImpDxfDlg();
    UninstallImportPdfDlg();
    UninstallImportSosiDlg();
    DragAndDropFiles::Targets().LoadKmdLas = nullptr;
    DragAndDropFiles::Targets().DemWizard = nullptr;
    UninstallDemWizardDlg();
    UninstallScalesDlg();
    UninstallBackgroundMapManagerUi();
    UninstallWmsDlg();
    UninstallStreetViewTool();
    UninstallOnlineMapServicesDlg();
    UninstallScan();
    UninstallCsAnalyzeRouteSettingsDlg();
    CsAnalyzeRoute::UninstallAnalyzeRouteMode();
    RouteGraphFile::UninstallReader();
    UninstallSketchLayerUi();
    SketchHooks().ShowBackgroundMapDialog = nullptr;
    UninstallGpsOffsetDlg();
    UninstallGpsImportFromFileDlg();
    UninstallGpsImportFromGpsDlg();
    UninstallGpsRealTimeSettingsDlg();
    UninstallLaserDistanceMeterDlg();
    UninstallLaserDistanceMeterSettingsDlg();
    UninstallCooSystemDlg();
    TransformMapMenu::Uninstall();
    GeoTransformCommands::Uninstall();
    TransformMapTool::Uninstall();
    // Takes out by the same key the entry that InstallApplicationHooks put in. The two strings
    // must stay equal, or the entry outlives the window.
    XmlScriptMainDlg().FeatureEntries().erase(QStringLiteral("Map.Transform.ChangeCoordinateSystem"));
    SymbolsCommandsUi::Uninstall();
    SymbolSelectUi::Uninstall();
    UninstallCheckSymbolsDlg();
    SymbolStatusUi::Uninstall();
    EnlargeSymUi::Uninstall();
    SymbolStatusManagerUi::Uninstall();
    LoadColorsAndSymbolsFromUi::Uninstall();
    CompareSymUi::Uninstall();
    UninstallSymBox();
    UninstallPointSymDlg();
    UninstallLineSymDlg();
    UninstallAreaSymDlg();
    UninstallTextSymDlg();
    UninstallLTextSymDlg();
    UninstallRectSymDlg();
    SymEditUi::Uninstall();
    // The symbol dialogs are freed only after their units have been uninstalled above, so the
    // installed entry points are gone before the dialogs are.
    FreePointSymDlg();
    FreeLineSymDlg();
    FreeAreaSymDlg();
    FreeTextSymDlg();
    FreeLTextSymDlg();
    FreeRectSymDlg();
    FreeSymEditDlg();
    UninstallExportUi();
    CropObjectsDialog::PartOfMapSetupHook = nullptr;
    FurtherMenus::Uninstall();
    MenuState::ViewBookmarkHook = nullptr;
    // The application's look goes with its window.
    Style::ResetStyle();
    Language::UninstallInterface();
    TAboutDlg::Uninstall();
    SetMainWindowHelpContextHook(nullptr);
    StatusDocument::Uninstall();
    // The status bar code holds a plain pointer to StatusControls. It is cleared here because the
    // member itself is destroyed after this body has ended.
    SetStatusBarControls(nullptr);
    // Cleared only while it still names this window. If a second window was built before this one
    // went, the pointer already names the second and must stay.
    if (TheMainFm == this)
        TheMainFm = nullptr;
    if (ShellWindow() == this)
        SetShellWindow(nullptr);
}

// Works in two stages. The widgets, menus, toolbars and handlers are built first, outside the try
// block, since everything later looks them up by name. Hooks, settings and toolbar positions
// follow inside it: an exception there is reported, the rest of the stage is skipped, and the
// window still comes up.
void TMainFm::FormCreate() {
    Splash::UpdateProgressbar();
    Mdi = new QMdiArea(this);
    setCentralWidget(Mdi);
    BuildMenus();
    BuildToolbars();
    InstallSymBox(this);
    // The picture list is attached before SetStatusBarControls hands the controls out, so other
    // code does not meet them without their pictures.
    StatusControls = std::make_unique<TStatusBarControls>(statusBar());
    StatusControls->VirtualStatusImageList = &StatusImageList();
    SetStatusBarControls(StatusControls.get());
    // The panels read the current document through the window's binding.
    StatusDocument::Install();
    // Commands of their own units, there before the handlers connect.
    Language::InstallInterface(this);
    // The commands have to be installed before ConnectHandlers further down, which ties menus and
    // buttons to them.
    TAboutDlg::Install();
    NonModalForms::ResetVisibleNonModalForms();
    CreateRightDockArea();
    ConnectHandlers();
    // The status bar's view-mode list runs the handler of the chosen mode.
    if (QComboBox* modes = StatusControls->ViewStatusCb)
        connect(modes, &QComboBox::activated, this, [this, modes](int index) {
            static const char* const handlers[] = {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode",
                                                   "ViewDraftModeFavorites"};
            // The mode is taken from the entry's data, not from its row: an entry with data 2 runs
            // ViewDraftMode wherever it stands in the list. An entry without data gives 0 and so
            // ViewNormalMode.
            const int mode = modes->itemData(index).toInt();
            // The range check guards the array of four names. Each of those names must be among
            // the handlers, because Handler returns an empty function for an unknown name and
            // calling that throws.
            if (MapIsOpen && mode >= 0 && mode <= 3)
                Handler(QString::fromLatin1(handlers[mode]))();
        });
    try {
        LoadMainMenuStrings();
        Working = false;
        Painting = false;
        InstallApplicationHooks();
        // The settings are read before the style, the toggle buttons and the cursors below are set
        // from them. Moved further down, the window would start with the built-in values showing.
        Settings::ReadSettingsFromRegistry();
        RegistryZelk::LoadRegistry2Config();
        Style::setStyle(WindowStyle);
        LoadPictures();
        if (QAction* a = Action(QStringLiteral("ShowScreenGridBtn")))
            a->setChecked(ScreenGrid);
        if (QAction* a = Action(QStringLiteral("ViewShowScreenGrid"))) {
            // A tick shows only on a checkable action, so the menu item is made checkable before
            // its state is set. The button and the menu item show the same ScreenGrid value.
            a->setCheckable(true);
            a->setChecked(ScreenGrid);
        }
        if (QAction* a = Action(QStringLiteral("SnappingBtn")))
            a->setChecked(SnappingEnabled);
        if (QAction* a = Action(QStringLiteral("AutoJoinBtn")))
            a->setChecked(AutoJoin);
        // Coloured cursors are loaded for types 0 to 4. With ScaleCursorSize on they are loaded
        // for a type outside that range as well.
        if ((CursorType >= 0 && CursorType <= 4) || ScaleCursorSize)
            Cursors::LoadColorizedCursors(CursorType, this);
        // Objects whose symbol is missing or damaged show in the chosen colour.
        const auto c = uint32_t(Cfg.ColorUnsymbolizedObjects);
        // The colour is one 32-bit number whose lowest byte comes first: 0x04030201 gives the four
        // parts 1, 2, 3 and 4. The unsigned copy keeps the shifts free of sign bits.
        GraphSys::InvalidSymbolColor = TCmyk{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
        // Must come after the settings are read, so that with AutoLoad off a file name from them
        // does not stay.
        if (!AutoLoad)
            File.clear();
        // The design size goes in before the toolbar positions and the form saver, so that stored
        // values can take its place.
        resize(1200, 800);
        LoadToolbarPositions();
        FormSaver1 = std::make_unique<TFormSaver>(this);
        setAcceptDrops(true);
        Toolbar::HideUnusedToolbarButtons();
        Toolbar::UpdateSketchToolbarOptions();
    } catch (const std::exception& e) {
        Report("TMainFm.FormCreate", e);
    }
}

// Fills the function slots through which the other units reach this window and the dialogs. It
// runs before the settings are read and before a map can be open, so the lambdas look up
// CurrentKmd and the buttons when they are called, not now. What captures this window has to be
// emptied again in the destructor.
void TMainFm::InstallApplicationHooks() {
    Work::InstallHooks();
    InstallNonModalFormSlots();
    // The View menu lists the bookmarks as it opens; an entry jumps there.
    MenuState::ViewBookmarkHook = [](int32_t index) { TViewBookmarkCreateDlg::ViewBookmark(index); };
    InstallGeorefRasterDlg();
    InstallCooSystemDlg();
    InstallGpsOffsetDlg();
    OnlineUi::Install();
    InstallScalesDlg();
    // File > Import, the Shapefile import and the conversion of import layers.
    InstallImportUi();
    // GPS > Import from File (and the GPS files File > Import hands on) and from a device.
    InstallGpsImportFromFileDlg();
    InstallGpsImportFromGpsDlg();
    // GPS > Start GPS Real Time... with its connection test, and the laser rangefinder's connection.
    InstallGpsRealTimeSettingsDlg();
    InstallLaserDistanceMeterSettingsDlg();
    InstallLaserDistanceMeterDlg();
    InstallImpDxfDlg();
    InstallImportPdfDlg();
    InstallImportSosiDlg();
    InstallMapImpassableFeaturesDlg();
    InstallExtractFeaturesFromRasterDlg();
    InstallCsAnalyzeRouteSettingsDlg();
    CsAnalyzeRoute::InstallAnalyzeRouteMode();
    RouteGraphFile::InstallReader();
    InstallWmsDlg();
    InstallStreetViewTool();
    InstallOnlineMapServicesDlg();
    InstallScan();
    InstallSketchLayerUi();
    // The sketch image is made with the background-map manager out of the way.
    SketchHooks().ShowBackgroundMapDialog = [](bool show) {
        // The manager is looked up, not made: when Existing returns null there is nothing to hide
        // or show.
        if (auto* manager = MessageDialogs::Existing<TBackgroundMapOptionsDlg>())
            manager->setVisible(show);
    };
    InstallOptimizeDlg();
    InstallPreferencesDlg(this);
    // The preferences' buttons that reach the main window's own units.
    PreferencesHooks().CreateFileAssociation = [] { return CreateFileAssociation::Command(); };
    PreferencesHooks().CustomizeToolbars = [] { ToolbarCustomizeDlg().Command(0); };
    PreferencesHooks().ApplyStyle = [](int32_t style) { Style::setStyle(style); };
    PreferencesHooks().CheckGpsLogFolder = [] { TGpsLogger::CheckFolder(); };
    InstallEkmdDialogs();
    // File > ZELK Sketch App Data Exchange, and its return from the define-extent tool.
    InstallZelkSketchAppDataTransferDlg();
    InstallBackgroundMapUi();
    InstallBackgroundMapManagerUi();
    InstallPrintUi();
    SymEditUi::Install();
    InstallPointSymDlg();
    InstallLineSymDlg();
    InstallAreaSymDlg();
    InstallTextSymDlg();
    InstallLTextSymDlg();
    InstallRectSymDlg();
    InstallExportUi(this);
    FileCommands::Install(this, Mdi);
    MenuCommands::Install();
    SymbolsCommandsUi::Install(this);
    SymbolSelectUi::Install();
    InstallCheckSymbolsDlg();
    SymbolStatusUi::Install(this);
    EnlargeSymUi::Install(this);
    SymbolStatusManagerUi::Install();
    LoadColorsAndSymbolsFromUi::Install(this);
    CompareSymUi::Install(this);
    Func::Install();
    PasteCommands::Install();
    MoveParallelWithDistance::InstallDialog();
    ObjectConversions::Install();
    FillCommand::Install();
    TChangeVertexTypeDlg::Install();
    TGroupDlg::Install();
    PolylineToCurve::InstallDialog();
    Intersection::InstallDialog();
    Overshoot::InstallDialog();
    CsStatistikUi::InstallDialog();
    CsInsertCourseObjectToCoursesUi::Install();
    CsControlElevationUi::Install();
    CsNewProjectWizardUi::Install();
    CsPreviewAllCoursesUi::Install();
    CsCoursesUi::InstallDialogs();
    CsExportXmlIof3Ui::InstallDialogs();
    CsExpTextUi::Install();
    CsImportCoursesUi::Install();
    CsEditTextControlDescriptionUi::Install();
    CsPrintControllDescUi::Install();
    CsExportKmz::Install();
    CsEventConsistencyCheckReportUi::Install();
    CsCompareFilesUi::Install();
    CsUploadToSportIdentCenterUi::Install();
    CsUploadToLiveloxUi::Install();
    CsMapFlipSymbolRecord::Install();
    CheckColorsUi::Install();
    CheckFontsUi::Install();
    ReportsUi::Install();
    MapInfoUi::Install();
    CheckLegibilityUi::Install();
    CsCourseSelectUi::Install();
    CsPrintUi::InstallDialogs();
    CsRelayCoursesUi::Install();
    InstallCsAutoCdUi();
    InstallCsCanvasUi();
    CsCanvasRunScriptHook = [](const QString& file) { XmlScriptMainDlg().Command(file); };
    // Assigning through the index replaces an entry already stored under this name. The result of
    // CommandXml becomes the result of the script command.
    XmlScriptMainDlg().FeatureEntries()[QStringLiteral("CsCanvas")] =
        [](const QDomElement& node, const TXmlCommandArgs&) { return CsExportXml::CommandXml(node); };
    Measure::Install();
    MergeCommand::Install();
    CropObjectsDialog::Install();
    // Move, mirror, find and replace, glyphs: windows that stay open beside the map.
    MoveAndDuplicateObject::Install();
    MirrorAndDuplicateObject::Install();
    FindReplaceTextDialog::Install();
    InsertGlyphsDialog::Install();
    // Rectify, generalize, smooth and counter-clockwise areas.
    RectifyObjectsDialog::Install();
    GeneralizeBuildingsDialog::Install();
    SmoothObjects::Install();
    DirectAreaObjectsCcwDialog::Install();
    // Rotate by angle, align and distribute, stretch or shrink, interpolate.
    RotateObjectsByAngle::InstallDialog();
    AlignObjects::Install();
    StretchOrShrinkObjects::InstallDialog();
    InterpolateObjects::InstallDialog();
    ColorDialogs::Install();
    // Cropping asks for its part of the map through this slot, so the tool does not have to know
    // the export dialog.
    CropObjectsDialog::PartOfMapSetupHook = [] { return TExpSetupPartOfMapDlg::Command(); };
    FurtherMenus::Install();
    TransformMapMenu::Install();
    GeoTransformCommands::Install();
    TransformMapTool::Install();
    XmlScriptMainDlg().FeatureEntries()[QStringLiteral("Map.Transform.ChangeCoordinateSystem")] =
        [](const QDomElement& node, const TXmlCommandArgs&) { return ChangeCoordinateSystem::CommandXml(node); };
    MapRubbersheetingTool::Install();
    MapLocalTransformationTool::Install();
    // The DEM wizard: import, the product commands and dropped elevation files.
    InstallDemWizardDlg();
    DragAndDropFiles::Targets().DemWizard = [](const QStringList& files, int panel) {
        TDemWizardDlg::Command(files, panel);
    };
    // After the features: their own commands stay, the menus' frames are set.
    InstallFeatureRoutines();
    // The menus are set up after the feature units because their commands must be there by then.
    // The window itself is passed, so its menus have to be built already.
    FeatureMenus::Install(*this);
    // A dropped elevation model goes to the current map's, while the DEM menu is there.
    DragAndDropFiles::Targets().LoadKmdDem = [](const QString& file) { DemUi::LoadDroppedKmdDem(file); };
    DragAndDropFiles::Targets().ImportShape = [](const QStringList& files) { ImpShape::Command(files); };
    DragAndDropFiles::Targets().ImportGpkg = [](const QString& file) { ImportGpkgDlg().Command(file); };
    DragAndDropFiles::Targets().LoadKmdLas = [](const QString& file) { KmdLasUi::LoadDroppedKmdLas(file); };
    // Goes through the global pointer instead of capturing the window, so a call while there is no
    // main window does nothing.
    SetMainWindowHelpContextHook([](int helpContext) {
        if (TheMainFm)
            TheMainFm->SetHelpContext(helpContext);
    });
    Toolbar::ApplyHook = [this](const Toolbar::TToolbarState& s) { ApplyToolbarState(s); };
    Toolbar::MapPanelsHook = [](const Toolbar::TToolbarState& s) {
        TKmd* kmd = CurrentKmd;
        // Modes 2 and 3 are the two draft modes, and each keeps its own pair of percentages. With
        // ViewMode 3 the sliders get the OnlyFavorites values, with 2 the plain ones. In the other
        // modes the sliders are left as they are.
        if (kmd && kmd->View && (kmd->View->ViewMode == 2 || kmd->View->ViewMode == 3)) {
            const bool favourites = kmd->View->ViewMode == 3;
            DraftSlider::SetMapPercent(favourites ? kmd->View->DraftPercMapOnlyFavorites : kmd->View->DraftPercMap);
            DraftSlider::SetBackgroundMapPercent(favourites ? kmd->View->DraftPercBackgroundMapOnlyFavorites
                                                            : kmd->View->DraftPercBackgroundMap);
        }
        // The visibility is optional. No value counts as not visible, so the numeric fields are
        // refreshed only when the state plainly asks for the toolbar.
        if (s.NumericToolbarVisible.value_or(false))
            DrNumeric::UpdateNumericToolbar();
    };
    Toolbar::InputHook = [this] {
        Toolbar::TToolbarInput in = Toolbar::DocumentInput();
        // Asks isHidden and not isVisible: a toolbar nobody has hidden still counts as shown while
        // the main window itself is not on the screen yet. Without the toolbar the value from
        // DocumentInput stands.
        if (QToolBar* sketch = ToolBarNamed(QStringLiteral("ZELK2018SketchLayerToolbar")))
            in.SketchToolbarVisible = !sketch->isHidden();
        return in;
    };
    Toolbar::CheckFloatingToolbarsHook = [this] { CheckFloatingToolbarPositionsWithinScreen(); };
    // Raising and pressing change only the checked state; setChecked does not emit triggered.
    // ClickButtonHook below uses trigger for the case where the command itself has to run. A name
    // without a button is passed over.
    Toolbar::RaiseButtonHook = [this](const QString& n) {
        if (QAction* a = Action(n))
            a->setChecked(false);
    };
    Toolbar::PressButtonHook = [this](const QString& n) {
        if (QAction* a = Action(n))
            a->setChecked(true);
    };
    Toolbar::ClickButtonHook = [this](const QString& n) {
        if (QAction* a = Action(n))
            a->trigger();
    };
    Commands::SketchToolbarVisibleHook = [this] {
        QToolBar* bar = ToolBarNamed(QStringLiteral("ZELK2018SketchLayerToolbar"));
        return bar && !bar->isHidden();
    };
    // Without an open map or its sketch layer only the toolbar is shown. The wait cursor is pushed
    // first and popped last, so an early return added between the two would leave it standing.
    Commands::ShowSketchLayerHook = [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (MapIsOpen && CurrentKmd && CurrentKmd->SketchLayer) {
            CurrentKmd->SketchLayer->MakeVisible();
            // The button follows the layer, whose own flag is what counts, since each map may have
            // it set differently.
            if (QAction* a = Action(QStringLiteral("SketchAutoDetectByPatternBtn")))
                a->setChecked(CurrentKmd->SketchLayer->isAutoDetectByPattern);
        }
        if (QToolBar* bar = ToolBarNamed(QStringLiteral("ZELK2018SketchLayerToolbar")))
            bar->show();
        QApplication::restoreOverrideCursor();
    };
    // The slider may not exist when a repaint is asked for, hence the test at the time of the
    // call.
    DraftSlider::RepaintHook = [this] {
        if (DraftSliderB)
            DraftSliderB->update();
    };
    // Every store, undo and redo of the ring sets the two buttons.
    Undo::UndoRedoButtonsHook = &Toolbar::UpdateUndoRedoButtons;
    // The keys press a work mode's button as a click would; the mode cycles
    // and the return from a held Alt skip a button that is hidden or greyed.
    Work::PressToolButtonHook = [this](int32_t mode) {
        // The button's name depends on the mode and on which course symbol button is active at the
        // moment, so it is worked out at each key press. trigger does nothing on a disabled
        // action, just as a click would.
        if (QAction* a = Action(Toolbar::WorkModeButton(mode, Toolbar::DocumentInput().ActiveCourseSymbolButton)))
            a->trigger();
    };
    Work::ToolButtonEnabledHook = [this](int32_t mode) {
        const QAction* a = Action(Toolbar::WorkModeButton(mode, Toolbar::DocumentInput().ActiveCourseSymbolButton));
        // A mode without a button counts as enabled, so the mode cycle does not skip it. Only a
        // button that exists and is hidden or greyed makes the answer false.
        return !a || (a->isVisible() && a->isEnabled());
    };
    // A ticked "do not ask again" is written to the settings at once.
    SetSaveConfigRegistryHook([] { RegistryZelk::SaveConfigRegistry(); });
    // The Report button of a message window saves its text as a file.
    SetReportWriterHook([](const QString& text, const QString& caption) {
        TReportsDlg::Command(text, caption, QApplication::activeWindow());
    });
    // The idle hook runs each time the event loop has emptied its queue.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { AppIdle(); });
    // Only the active and inactive states matter here. Hidden and suspended call neither handler.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            AppOnActivate();
        else if (state == Qt::ApplicationInactive)
            AppOnDeactivate();
    });
    // F1 anywhere, and entering the mobile toolbar, the keypad and the number fields.
    qApp->installEventFilter(this);
}

// Runs just before the event loop goes to sleep, so the input events queued so far have been
// handled. It is called on each such turn of the loop and has to return quickly when there is no
// text to process.
void TMainFm::AppIdle() { WrText::ProcessTextEntry(); }

void TMainFm::AppOnActivate() {
    try {
        // Document windows repaint what was pending once they exist.
        Dispatcher().InitWorkMode();
        // Reached only if InitWorkMode did not throw. After a reported error PaintEnabled keeps
        // its old value.
        PaintEnabled = true;
    } catch (const std::exception& e) {
        Report("MainFm.AppOnActivate", e);
    }
}

void TMainFm::AppOnDeactivate() { Dispatcher().CloseWorkMode(); }

// Menu items are searched before toolbar buttons, so the item wins if both carry the same name.
// Unknown names give null, which callers must test.
QAction* TMainFm::Action(const QString& name) const {
    if (auto it = Items.find(name); it != Items.end())
        return it->second;
    if (auto it = Buttons.find(name); it != Buttons.end())
        return it->second;
    return nullptr;
}

QMenu* TMainFm::Menu(const QString& name) const {
    auto it = Menus.find(name);
    return it == Menus.end() ? nullptr : it->second;
}

QToolBar* TMainFm::ToolBarNamed(const QString& name) const {
    auto it = Bars.find(name);
    return it == Bars.end() ? nullptr : it->second;
}

// Returns a copy of the handler, or an empty function for an unknown name. Calling the empty one
// throws std::bad_function_call, so a caller has to be sure of the name or test the result first.
std::function<void()> TMainFm::Handler(const QString& name) const {
    auto it = Handlers.find(name);
    return it == Handlers.end() ? std::function<void()>() : it->second;
}


// Does the start-up work that waits for the window to be shown, and runs once, from the first
// showEvent. The steps share one try block, so an exception skips all that follow it, including
// the update check and the edit shortcuts.
void TMainFm::FormShow() {
    try {
        TSendFileByEmailDlg::DeleteOldTemporaryFiles();
        RightBox::HideRightPanel(true);
        // MarkColor holds red in its lowest byte: 0x0000FF gives 255, 0, 0, which is pure red. The
        // pens made here and in the next line are deleted in FormDestroy.
        MarkPens::CreateMarkPens(QColor(MarkColor & 0xFF, (MarkColor >> 8) & 0xFF, (MarkColor >> 16) & 0xFF));
        Grid::CreateScreenGridPens();
        // Tells paintEvent to open the start-up files. Showing comes before the first paint, so
        // the flag is set in time.
        StartupFilesPending = true;
        Snapping::SnappingCandidateList.clear();
        TWmsWmts::DeleteLogFile();
        TWmsWmts::LoadIniFiles(true);
        // Load, assign and save have to keep this order: the list must be filled before the menu
        // items take their keys from it, and saving an unfilled list would write that back.
        TShortCutDlg::LoadAllShortCutsFromRegistryInList();
        TShortCutDlg::AssignAllShortcutsToMenuItems();
        TShortCutDlg::SaveAllShortCutsFromListInRegistry();
        // A second pass over the menu texts. The first one, in FormCreate, ran before the settings
        // were read and before the shortcuts were assigned.
        LoadMainMenuStrings();
        SetPixelByDpi();
        Toolbar::UpdateToolBar();
        ResizeToolbarIcons::Command(this);
        IsHatchedAreaViewModeUsed = false;
        setWindowTitle(QStringLiteral("ZELK ") + VersionText + QStringLiteral(" Ruzadidazazo - 64-bit"));
        // The server is asked only if at least one of the two options is on and HTTP is ready, so
        // a user with both off gets no network access from this step. The blog follows only when
        // the updater's Command returns false.
        if ((CheckForServiceUpdates || ShowNewZelkBlogPosts) && HttpInitialized && Online::IsServerRunning(0, 60000))
            if (!TZelkUpdaterDlg::Command())
                TZelkBlogDlg::Command(0);
        ShortCut::SetCutCopyPasteShortCuts();
    } catch (const std::exception& e) {
        Report("TMainFm.FormShow", e);
    }
}

// Show events come again whenever the window is hidden and shown, so Shown lets the start-up work
// run once. It is set before FormShow, because a dialog opened there runs its own event loop and
// could bring a second show event. The native window handle exists by now, which is why
// screenChanged is connected here and not in the constructor.
void TMainFm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (Shown)
        return;
    Shown = true;
    FormShow();
    // A move to a screen of another density rescales the window.
    if (QWindow* w = windowHandle())
        connect(w, &QWindow::screenChanged, this, [this](QScreen*) { WMDpiChanged(); });
}

void TMainFm::closeEvent(QCloseEvent* event) {
    // Once the windows are closed, the settings of every part and the
    // toolbars reach the file in one write.
    std::optional<Platform::TRegistryWriteBatch> oneWrite;
    try {
        // Emptied first, so that afterwards File holds only a name the closing windows have put
        // there.
        File.clear();
        // The document windows close first; the current one names itself in File.
        Mdi->closeAllSubWindows();
        // Tested before anything is saved or deleted. If the user keeps one window open, the close
        // is refused and neither settings nor work files have been touched by this function.
        if (!Mdi->subWindowList().isEmpty()) {
            event->ignore();   // a window kept its unsaved map
            return;
        }
        for (const TOpenDocument& doc : OpenDocumentList()) {
            // A map whose work file has the same name as the map itself is skipped, since deleting
            // that file would delete the user's map. Only a separate work file is removed below.
            if (!doc.Kmd || doc.Kmd->WorkFile.FileName() == doc.Kmd->FileName)
                continue;
            // The route analyzer is reset while the work file is still there, and only then is the
            // file deleted.
            if (doc.Kmd->Cs && doc.Kmd->Cs->RouteAnalyzer)
                doc.Kmd->Cs->RouteAnalyzer->Reset(false);
            doc.Kmd->WorkFile.Delete();
        }
        // The batch begins only once the close can no longer be refused. The variable is declared
        // outside both try blocks, so it also covers the toolbar positions below and ends when the
        // function returns.
        oneWrite.emplace();
        // Released here instead of with the other members, so that what the form saver writes at
        // its end falls into the batch.
        FormSaver1.reset();
        RegistryZelk::SaveConfigRegistry();
    } catch (const std::exception& e) {
        Report("Main.FormClose", e);
    }
    try {
        // Has a try block of its own, so an error while the settings are saved does not cost the
        // toolbar positions as well.
        SaveToolbarPositions();
        // Forgotten positions stay forgotten: the next start takes the design ones.
        if (Toolbar::ToolbarPositionsReset)
            Toolbar::ResetToolbarPositions(false);
    } catch (const std::exception& e) {
        Report("Main.FormClose.SaveToolBarsPosition", e);
    }
    // Reached after a reported error too, so a failed save cannot keep the program from closing.
    event->accept();
}

// Takes the documents and shared resources down in a fixed order. The Destroyed flag makes a
// second call do nothing, so the destructor can call it whether or not it has run before.
void TMainFm::FormDestroy() {
    if (Destroyed)
        return;
    Destroyed = true;
    try {
        // The application outlives this window. Qt drops a filter by itself only in the QObject
        // destructor, when the members that eventFilter reads are already gone.
        qApp->removeEventFilter(this);
        GraphSys::FreeFonts();
        if (MapIsOpen && CurrentKmd)
            CurrentKmd->WorkFile.Close();
        // Set before the windows are touched, so that handlers which test MapIsOpen, such as
        // resizeEvent, return at once during the teardown.
        MapIsOpen = false;
        // The document windows go after their maps: as they are taken down
        // they activate one another and must not reach a freed map.
        for (TMdiChild* child : Work::Children()) {
            // Every window loses its map pointer before FreeOpenDocuments frees the maps. The loop
            // therefore has to finish first; clearing and freeing one window at a time would let a
            // window still reach a freed map.
            child->MdiKmd = nullptr;
            child->Act.FileLoaded = false;
        }
        FreeOpenDocuments();
        // The program-wide raster caches live as long as the main window.
        FreeLoadedRasters();
        RasterTemplate::FreeLoadedRasterTemplates();
        Snapping::SnappingCandidateList.clear();
        if (GpsLog)
            GpsLogger().Close();
        MarkPens::DeleteMarkPens();
        Grid::DeleteScreenGridPens();
        // Comes last, after the maps and rasters have been released, because a file that is still
        // open may not be deletable.
        Files::DeleteAllTemporaryFiles();
    } catch (const std::exception& e) {
        Report("Main.FormDestroy", e);
    }
}

void TMainFm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    UpdateMinimumSize();
    // The minimum size is updated on every resize, the right panel only with a map open and no
    // work in progress. The resize in FormCreate therefore stops here, before the panel is laid
    // out.
    if (!MapIsOpen || Working)
        return;
    if (ZELKMainFMDockmanager && ZELKMainFMDockmanager->SiteShowing())
        RightBox::SetupRightPanel(0);
}

// A timer of 0 ms runs its function from the event loop once this paint has returned. The flag is
// not cleared here, so each paint that comes while it is still set queues one more call.
void TMainFm::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    // The start-up files open after this paint, not inside it: opening may ask.
    if (StartupFilesPending)
        QTimer::singleShot(0, this, [] { Commands::FirstPaint(); });
}

void TMainFm::keyReleaseEvent(QKeyEvent* event) {
    QMainWindow::keyReleaseEvent(event);
    try {
        // A held key sends repeated releases marked as auto-repeat. They are ignored, so only the
        // real release of Space counts.
        if (Main::IsBusy() || !MapIsOpen || event->key() != Qt::Key_Space || event->isAutoRepeat())
            return;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        QMdiSubWindow* work = Mdi->activeSubWindow();
        // The focus must be inside the active map window, so a space typed into a panel or toolbar
        // field does not start panning. With no widget in focus isAncestorOf gives false and
        // nothing happens.
        if (!ctrl && work && work->isAncestorOf(QApplication::focusWidget()))
            View::PanModeInit();
    } catch (const std::exception& e) {
        Report("MainFm.FormKeyUp", e);
    }
}

namespace {

// Also true when no map is open, so files can be dropped onto the empty window. Only a map with a
// symbol editor makes it false.
bool IsNotSymEditorMode() {
    return !(MapIsOpen && CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor);
}

// Keeps only local files that exist. Dragging two maps, a folder and a web link gives the two map
// names; a drag of plain text gives an empty list, which both drag handlers take as nothing to do.
QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files << url.toLocalFile();
    return files;
}

}  // namespace

// Only the content of the drag is judged here. Whether the program is busy or a symbol is being
// edited is tested at the drop, when the answer counts.
void TMainFm::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainFm::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty() || !IsNotSymEditorMode() || Main::IsBusy())
        return;
    event->acceptProposedAction();
    DragAndDropFiles::Command(files);
}

// Looks for a help topic from the most specific place to the most general: an open message box,
// the highlighted item of an open menu, the focused control and its parents, and last
// MainHelpContext. Zero and negative numbers mean no topic, so the first positive one wins. The
// topic is shown and returned, or 0 if none was found.
int TMainFm::HelpRequest() {
    int topic = MessageBoxHelpContext;
    if (topic <= 0)
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            if (QAction* a = menu->activeAction())
                topic = MenuText::HelpContext(a);
    // A control of the window and then its parents: the first topic found.
    for (QWidget* w = QApplication::focusWidget(); topic <= 0 && w && w != this; w = w->parentWidget())
        topic = w->property("HelpContext").toInt();
    // MainHelpContext is what the last Enter or FocusIn in eventFilter left, for example 1014
    // after the mouse came onto a keypad button.
    if (topic <= 0)
        topic = MainHelpContext;
    if (topic > 0)
        HelpContextToPageName(this, topic);
    return topic > 0 ? topic : 0;
}

namespace {

// One of the six number fields of the numeric toolbar.
bool IsNumericField(const QObject* o) {
    // Only a line edit that sits directly in the toolbar counts; one nested deeper, inside another
    // control, does not. A null object gives false.
    return qobject_cast<const QLineEdit*>(o) && o->parent() &&
           o->parent()->objectName() == QLatin1String("Zelk2018NumericToolbar");
}

}  // namespace

// Find, To Curve and Smooth read Shift at the press: the click that follows
// goes backwards or skips its dialog.
void TMainFm::ReadShiftOfButton(QObject* watched, Qt::KeyboardModifiers modifiers) {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || !button->defaultAction() || !MapIsOpen)
        return;
    // ShiftDown is written for these three buttons only, and a press of another button leaves it
    // as it was. ShiftToggle counts as a held Shift key.
    const QString n = button->defaultAction()->objectName();
    if (n == QLatin1String("FindBtn") || n == QLatin1String("ToCurveBtn") || n == QLatin1String("SmoothBtn"))
        ShiftDown = modifiers.testFlag(Qt::ShiftModifier) || ShiftToggle;
}

// Installed on the application, so it sees the events of all its windows and has to sort out
// foreign ones cheaply. Only F1 is consumed with true; the other cases note or prepare something
// and let the event travel on.
bool TMainFm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // An item's state is set as its menu opens, and a greyed item takes
        // no key: the menu of a greyed item with this key is set now, before
        // the key is looked up, so Ctrl+Y works after an undo.
        // The key may come from a floating panel of this window (the symbol
        // box the focus stayed in when a map was opened) or, with no widget
        // in focus, to the window itself: its items answer there too.
        auto* w = qobject_cast<QWidget*>(watched);
        QWidget* top = w ? w->window() : nullptr;
        // A floating panel is a window of its own, so window() stops at the panel. The loop goes
        // on from the panel's parent to that parent's window until it meets this window or
        // something that is not a dock.
        while (top && top != this && qobject_cast<QDockWidget*>(top) && top->parentWidget())
            top = top->parentWidget()->window();
        const bool ours = w ? top == this : watched == windowHandle();
        if (!ours)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is removed because shortcuts are stored without it: Ctrl with the
        // keypad's 5 then compares equal to Ctrl+5.
        const QKeySequence pressed(key->keyCombination().key() | (key->modifiers() & ~Qt::KeypadModifier));
        // Only the first greyed item with this key has its menu refreshed. Items in
        // UnbuiltDisabled are left out, since they are to stay grey whatever the state of the map.
        for (QAction* a : ItemOrder)
            if (!a->isEnabled() && a->shortcut() == pressed && !UnbuiltDisabled.count(a->objectName())) {
                RefreshMenuOf(a);
                break;
            }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->isAutoRepeat())
            break;
        // F1 in the main window, its menus or a message box; other windows keep their own help.
        QWidget* w = qobject_cast<QWidget*>(watched);
        const bool ours = w && (w->window() == this || qobject_cast<QMenu*>(w->window()) || MessageBoxHelpContext > 0);
        // Qt offers an unused key to the focused control and then to its parents, and each step
        // passes through this filter. Acting only at the window gives the controls the first
        // chance at F1 and opens the help once instead of once per level.
        if (ours && w->isWindow()) {
            HelpRequest();
            return true;
        }
        break;
    }
    case QEvent::Enter:
        if (watched == ToolBarNamed(QStringLiteral("Zelk2018MobileToolbar")))
            MainHelpContext = 1015;
        else if (auto* button = qobject_cast<QToolButton*>(watched);
                 button && button->defaultAction() &&
                 button->defaultAction()->objectName().startsWith(QLatin1String("NumKeypad"))) {
            // A keypad button: remember the field the click will take the focus from.
            CurrentEditControl = QApplication::focusWidget();
            // Taken as the mouse comes onto the button, before a click can move the focus;
            // afterwards the number field could no longer be found this way. The value is null if
            // no widget has the focus.
            ToolbarNumericKeypad::KeypadTargetControl = CurrentEditControl;
            MainHelpContext = 1014;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
        // A press shares this case with FocusIn because clicking a field that already has the
        // focus sends no FocusIn. The Shift key is read first, for presses on toolbar buttons.
        if (event->type() == QEvent::MouseButtonPress)
            ReadShiftOfButton(watched, static_cast<QMouseEvent*>(event)->modifiers());
        if (IsNumericField(watched) && !Main::IsBusy()) {
            // While a number field has the focus the cut, copy and paste keys belong to its text,
            // so the program's own shortcuts are taken away. FocusOut below puts them back, so the
            // two conditions must stay alike.
            ShortCut::DeleteCutCopyPasteShortCuts();
            MainHelpContext = 1174;
        }
        break;
    case QEvent::FocusOut:
        if (IsNumericField(watched) && !Main::IsBusy())
            ShortCut::SetCutCopyPasteShortCuts();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

