#include "app/MainFm.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <QToolButton>
#include <QWindow>

#include "app/Commands.h"
#include "app/FileCommands.h"
#include "app/Config.h"
#include "app/Cursors.h"
#include "app/DragAndDropFiles.h"
#include "app/FormSaver.h"
#include "app/MainMenuTable.h"
#include "app/RegistryZelk.h"
#include "app/RightBox.h"
#include "app/SendFileByEmail.h"
#include "app/ShortCut.h"
#include "app/Splash.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "app/Style.h"
#include "app/Toolbar.h"
#include "background/WmsWmts.h"
#include "background/ui/BackgroundMapResolDlg.h"
#include "coords/ui/GeorefRasterDlg.h"
#include "exchange/ExpGlobal.h"
#include "course/CsBox.h"
#include "course/RouteAnalyzer.h"
#include "devices/GpsLogger.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/DpiSys.h"
#include "forms/Icons.h"
#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "forms/Status.h"
#include "online/Http.h"
#include "online/Updater.h"
#include "platform/PlatformRegistry.h"
#include "render/GraphFont.h"
#include "render/GraphSys.h"
#include "symbols/SymbolSys.h"
#include "tools/DrNumeric.h"
#include "tools/MarkPens.h"
#include "sketch/SketchLayer.h"
#include "tools/Snapping.h"
#include "tools/WrText.h"
#include "window/DraftSlider.h"
#include "window/Grid.h"
#include "document/View.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "document/WorkState.h"

namespace {

TMainFm* TheMainFm = nullptr;

QString ButtonCaption(const QString& n);

struct TBarSpec {
    const char* Name;
    Qt::ToolBarArea Area;
    std::vector<QString> Buttons;
};

std::vector<QString> Names(std::initializer_list<const char*> list) {
    std::vector<QString> v;
    for (const char* n : list)
        v.push_back(QString::fromLatin1(n));
    return v;
}

std::vector<TBarSpec> BarSpecs() {
    std::vector<TBarSpec> bars = {
        {"Zelk2018StandardToolBar", Qt::TopToolBarArea,
         Names({"NewBtn", "OpenBtn", "SaveBtn", "PrintBtn", "UndoBtn", "RedoBtn", "SymbolStatusManagerBtn",
                "BackgroundMapManagerBtn", "OpenGoogleStreetViewBtn"})},
        {"Zelk2018ViewToolbar", Qt::TopToolBarArea,
         Names({"FindBtn", "PanBtn", "PanLockedBtn", "ShowScreenGridBtn", "ZoomEntireBtn", "ZoomOutPrevBtn",
                "ZoomOutBtn", "ZoomInLockedBtn", "ZoomInBtn", "ZoomPreviousBtn", "ZoomNextBtn", "ShowRulersBtn",
                "ZoomtoSelectedObjectsBtn", "ShowRulerGuidesBtn", "DraftSliderB"})},
        {"Zelk2018EditAndDrawingToolbar", Qt::TopToolBarArea,
         Names({"DirectionBtn", "RemovePtBtn", "DashPtBtn", "CornerPtBtn", "NormalPtBtn", "EditPointBtn",
                "EditObjBtn", "MoveParallelBtn", "CutLineBtn", "CutAreaBtn", "CutHoleBtn", "RotateBtn", "CurveBtn",
                "EllipseBtn", "CircleBtn", "RectlineBtn", "RectangularBtn", "StraightBtn", "FreehandBtn",
                "NumericBtn", "DrMultipleBtn", "ReshapeBtn", "DrStairwayBtn", "SelectObjectsByLassoBtn",
                "DrLaserDistanceBtn", "DrFillBoundedAreaBtn", "AdvToolBarSeparatorCs", "CsComposeCourseBtn",
                "CsAddStartBtn", "CsAddControlBtn", "CsAddFinishBtn", "CsAddCourseTitleBtn",
                "CsAddOutOfBoundsAreaBtn", "CsAddMapIssuePointBtn", "CsAddMarkedRouteBtn",
                "CsAddControlDescriptionBtn", "CsAddFirstAidBtn", "CsAddForbiddenRouteBtn",
                "CsAddOutOfBoundsBoundaryBtn", "CsAddRefreshmentPointBtn", "CsAddCrossingPointBtn",
                "SketchModeBtn"})},
        {"Zelk2018EditFunctionsToolbar", Qt::TopToolBarArea,
         Names({"AlignHorizontalBtn", "AlignHorizontalCenteredBtn", "AlignVerticalBtn", "DistributeHorizontalBtn",
                "DistributeVerticalBtn", "AutoJoinBtn", "SnappingBtn", "ChangeSymbolCorrespondingSymbolBtn",
                "ChangeSymbolSelectedObjectsBtn", "DeleteBtn", "DuplicateBtn", "FillBtn", "JoinBtn", "MeasureBtn",
                "MergeBtn", "ReverseBtn", "RotateByAngleBtn", "ToCurveBtn", "ToGraphicsBtn", "ToPolylineBtn",
                "SmoothBtn", "InterpolateObjectsBtn", "InformationBtn", "SelectLineTextObjectswithtooShortaLineBtn",
                "SelectSelfIntersectedObjectsBtn", "SelectDuplicateObjectsBtn", "MoveParallelwithDistanceBtn",
                "CropObjectsBtn", "GeneralizeBuildingsBtn"})},
        {"Zelk2018NumericToolbar", Qt::TopToolBarArea,
         Names({"NumPosBtn", "NumVectorBtn", "NumXL", "NumEastingB", "NumYL", "NumNorthingB", "NumMMBtn",
                "NumMBtn", "NumLenL", "NumLenB", "NumWidthL", "NumWidthB", "NumHeightL", "NumHeightB", "NumAngleL",
                "NumAngleB", "NumEntireBtn", "NumNextBtn", "NumFinishBtn"})},
        {"Zelk2018MobileToolbar", Qt::LeftToolBarArea,
         Names({"MobileShiftBtn", "MobileCtrlBtn", "MobileAltBtn", "MobileTabBtn", "MobileBackspaceBtn",
                "MobileEnterBtn", "MobileArrowUpBtn", "MobileArrowDownBtn", "MobileArrowLeftBtn",
                "MobileArrowRightBtn"})},
        {"Zelk2018NumericKeypadToolbar", Qt::BottomToolBarArea, {}},
        {"ZELK2018SketchLayerToolbar", Qt::BottomToolBarArea,
         Names({"SketchPenBtn", "SketchEraserBtn", "SketchNoToolBtn", "SketchHideShowBtn",
                "SketchSaveAsImageAndLoadAsBackgroundMapBtn", "SketchAutoDetectByPatternBtn", "SketchColorB",
                "SketchCurrentColorB", "SketchPenWidthB"})},
    };
    for (int i = 2; i <= 12; ++i)
        bars[5].Buttons.push_back(QStringLiteral("MobileF%1Btn").arg(i));
    for (int i = 0; i <= 9; ++i)
        bars[6].Buttons.push_back(QStringLiteral("NumKeypad%1Btn").arg(i));
    bars[6].Buttons.push_back(QStringLiteral("NumKeypadPointBtn"));
    bars[6].Buttons.push_back(QStringLiteral("NumKeypadMinusBtn"));
    return bars;
}

// Buttons that stay down until clicked again.
bool IsCheckButton(const QString& n) {
    static const QStringList names = {
        QStringLiteral("ShowScreenGridBtn"), QStringLiteral("AutoJoinBtn"), QStringLiteral("SnappingBtn"),
        QStringLiteral("PanBtn"), QStringLiteral("PanLockedBtn"), QStringLiteral("ZoomInBtn"),
        QStringLiteral("ZoomInLockedBtn"), QStringLiteral("ShowRulersBtn"), QStringLiteral("ShowRulerGuidesBtn"),
        QStringLiteral("MobileShiftBtn"), QStringLiteral("MobileCtrlBtn"), QStringLiteral("MobileAltBtn"),
        QStringLiteral("MobileTabBtn"), QStringLiteral("SketchHideShowBtn"),
        QStringLiteral("SketchAutoDetectByPatternBtn"), QStringLiteral("SketchPenBtn"),
        QStringLiteral("SketchEraserBtn"), QStringLiteral("SketchNoToolBtn")};
    return names.contains(n);
}

// The status bar's hide-state pictures, 16 logical pixels; the screen's
// pixel ratio renders them sharper.
TVirtualImageList& StatusImageList() {
    static TVirtualImageList list = [] {
        TVirtualImageList l;
        l.Collection = &DpiSysDlg().StatusImageCollection;
        for (int i = 0; i < l.Collection->Count(); ++i)
            l.Add(i);
        return l;
    }();
    return list;
}

// Buttons with a caption (key caps, units) show no picture.
QIcon ButtonIcon(const QString& name) {
    if (!ButtonCaption(name).isEmpty())
        return QIcon();
    return Icons::ButtonPicture(name);
}

void Report(const char* where, const std::exception& e) {
    InternalErrorMessage(QString::fromLatin1(where), QString::fromLocal8Bit(e.what()));
}

// The labels of the buttons that show a caption instead of a picture: key
// caps of the mobile toolbar and the keypad, units and steps of the numeric toolbar.
QString ButtonCaption(const QString& n) {
    static const std::map<QString, QString> captions = {
        {QStringLiteral("MobileShiftBtn"), QStringLiteral("\u21E7")},
        {QStringLiteral("MobileCtrlBtn"), QStringLiteral("Ctrl")},
        {QStringLiteral("MobileAltBtn"), QStringLiteral("Alt")},
        {QStringLiteral("MobileTabBtn"), QStringLiteral("\u21E5")},
        {QStringLiteral("MobileBackspaceBtn"), QStringLiteral("\u232B")},
        {QStringLiteral("MobileEnterBtn"), QStringLiteral("\u23CE")},
        {QStringLiteral("MobileArrowUpBtn"), QStringLiteral("\u2191")},
        {QStringLiteral("MobileArrowDownBtn"), QStringLiteral("\u2193")},
        {QStringLiteral("MobileArrowLeftBtn"), QStringLiteral("\u2190")},
        {QStringLiteral("MobileArrowRightBtn"), QStringLiteral("\u2192")},
        {QStringLiteral("NumMMBtn"), QStringLiteral("mm")},
        {QStringLiteral("NumMBtn"), QStringLiteral("m")},
        {QStringLiteral("NumKeypadPointBtn"), QStringLiteral(".")},
        {QStringLiteral("NumKeypadMinusBtn"), QStringLiteral("-")},
    };
    if (auto it = captions.find(n); it != captions.end())
        return it->second;
    static const QRegularExpression fkey(QStringLiteral("^MobileF(\\d+)Btn$"));
    static const QRegularExpression digit(QStringLiteral("^NumKeypad(\\d)Btn$"));
    if (auto m = fkey.match(n); m.hasMatch())
        return QLatin1Char('F') + m.captured(1);
    if (auto m = digit.match(n); m.hasMatch())
        return m.captured(1);
    return QString();
}

// The draft slider of the view toolbar: two bars, the map's and the
// background maps' share in the draft view modes.
class TDraftSliderBox : public QWidget {
public:
    explicit TDraftSliderBox(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("DraftSliderB"));
        setMouseTracking(true);
        setFixedSize(100, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int w = width() - 4;
        const int h = (height() - 6) / 2;
        p.fillRect(2, 2, w, h, palette().window().color().darker(110));
        p.fillRect(2, 2, w * DraftSlider::MapPercent / 100, h, palette().highlight());
        p.fillRect(2, 4 + h, w, h, palette().window().color().darker(110));
        p.fillRect(2, 4 + h, w * DraftSlider::BackgroundMapPercent / 100, h, palette().highlight().color().lighter(130));
    }
    void mouseMoveEvent(QMouseEvent* e) override { DraftSlider::DraftSliderMove(e->pos().x(), e->pos().y()); }
};

int MulDiv(int n, int ppi) { return TDpiAware::ScalePixels(n, ppi); }

}  // namespace

TMainFm* MainFm() { return TheMainFm; }

TMainFm::TMainFm(QWidget* parent) : QMainWindow(parent) {
    TheMainFm = this;
    setObjectName(QStringLiteral("MainFm"));
    FormCreate();
}

TMainFm::~TMainFm() {
    FormDestroy();
    Toolbar::ApplyHook = nullptr;
    Toolbar::InputHook = nullptr;
    Toolbar::CheckFloatingToolbarsHook = nullptr;
    Toolbar::RaiseButtonHook = nullptr;
    Toolbar::ClickButtonHook = nullptr;
    Commands::ShowSketchLayerHook = nullptr;
    Commands::SketchToolbarVisibleHook = nullptr;
    DraftSlider::RepaintHook = nullptr;
    RightBox::HideHook = nullptr;
    SetMainWindowHelpContextHook(nullptr);
    SetStatusBarControls(nullptr);
    if (TheMainFm == this)
        TheMainFm = nullptr;
}

void TMainFm::FormCreate() {
    Splash::UpdateProgressbar();
    Mdi = new QMdiArea(this);
    setCentralWidget(Mdi);
    BuildMenus();
    BuildToolbars();
    DockSite = new QDockWidget(this);
    DockSite->setObjectName(QStringLiteral("LMDDockSite1"));
    addDockWidget(Qt::RightDockWidgetArea, DockSite);
    StatusControls = std::make_unique<TStatusBarControls>(statusBar());
    StatusControls->VirtualStatusImageList = &StatusImageList();
    SetStatusBarControls(StatusControls.get());
    ConnectHandlers();
    // The status bar's view-mode list runs the handler of the chosen mode.
    if (QComboBox* modes = StatusControls->ViewStatusCb)
        connect(modes, &QComboBox::activated, this, [this, modes](int index) {
            static const char* const handlers[] = {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode",
                                                   "ViewDraftModeFavorites"};
            const int mode = modes->itemData(index).toInt();
            if (MapIsOpen && mode >= 0 && mode <= 3)
                Handler(QString::fromLatin1(handlers[mode]))();
        });
    try {
        LoadMainMenuStrings();
        Working = false;
        Painting = false;
        InstallApplicationHooks();
        Settings::ReadSettingsFromRegistry();
        RegistryZelk::LoadRegistry2Config();
        Style::setStyle(WindowStyle);
        LoadPictures();
        if (QAction* a = Action(QStringLiteral("ShowScreenGridBtn")))
            a->setChecked(ScreenGrid);
        if (QAction* a = Action(QStringLiteral("ViewShowScreenGrid"))) {
            a->setCheckable(true);
            a->setChecked(ScreenGrid);
        }
        if (QAction* a = Action(QStringLiteral("SnappingBtn")))
            a->setChecked(SnappingEnabled);
        if (QAction* a = Action(QStringLiteral("AutoJoinBtn")))
            a->setChecked(AutoJoin);
        if ((CursorType >= 0 && CursorType <= 4) || ScaleCursorSize)
            Cursors::LoadColorizedCursors(CursorType, this);
        // Objects whose symbol is missing or damaged show in the chosen colour.
        const auto c = uint32_t(Cfg.ColorUnsymbolizedObjects);
        GraphSys::InvalidSymbolColor = TCmyk{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
        if (!AutoLoad)
            File.clear();
        resize(1200, 800);
        LoadToolbarPositions();
        FormSaver1 = std::make_unique<TFormSaver>(this);
        setAcceptDrops(true);
        Toolbar::HideUnusedToolbarButtons();
        Toolbar::UpdateSketchToolbarOptions();
        if (QMenu* recent = Menu(QStringLiteral("FileOpenRecentlyUsedZelkFiles")))
            for (int i = 0; i < 50; ++i)
                recent->addAction(QString())->setVisible(false);
    } catch (const std::exception& e) {
        Report("TMainFm.FormCreate", e);
    }
}

void TMainFm::InstallApplicationHooks() {
    Work::InstallHooks();
    InstallGeorefRasterDlg();
    InstallBackgroundMapUi();
    FileCommands::Install(this, Mdi);
    SetMainWindowHelpContextHook([](int helpContext) {
        if (TheMainFm)
            TheMainFm->SetHelpContext(helpContext);
    });
    Toolbar::ApplyHook = [this](const Toolbar::TToolbarState& s) { ApplyToolbarState(s); };
    Toolbar::InputHook = [this] {
        Toolbar::TToolbarInput in = Toolbar::DocumentInput();
        if (QToolBar* sketch = ToolBarNamed(QStringLiteral("ZELK2018SketchLayerToolbar")))
            in.SketchToolbarVisible = !sketch->isHidden();
        return in;
    };
    Toolbar::CheckFloatingToolbarsHook = [this] { CheckFloatingToolbarPositionsWithinScreen(); };
    Toolbar::RaiseButtonHook = [this](const QString& n) {
        if (QAction* a = Action(n))
            a->setChecked(false);
    };
    Toolbar::ClickButtonHook = [this](const QString& n) {
        if (QAction* a = Action(n))
            a->trigger();
    };
    Commands::SketchToolbarVisibleHook = [this] {
        QToolBar* bar = ToolBarNamed(QStringLiteral("ZELK2018SketchLayerToolbar"));
        return bar && !bar->isHidden();
    };
    Commands::ShowSketchLayerHook = [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (MapIsOpen && CurrentKmd && CurrentKmd->SketchLayer) {
            CurrentKmd->SketchLayer->MakeVisible();
            if (QAction* a = Action(QStringLiteral("SketchAutoDetectByPatternBtn")))
                a->setChecked(CurrentKmd->SketchLayer->isAutoDetectByPattern);
        }
        if (QToolBar* bar = ToolBarNamed(QStringLiteral("ZELK2018SketchLayerToolbar")))
            bar->show();
        QApplication::restoreOverrideCursor();
    };
    DraftSlider::RepaintHook = [this] {
        if (DraftSliderB)
            DraftSliderB->update();
    };
    RightBox::HideHook = [this](bool hide) {
        if (DockSite)
            DockSite->setVisible(!hide);
    };
    // The idle hook runs each time the event loop has emptied its queue.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { AppIdle(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            AppOnActivate();
        else if (state == Qt::ApplicationInactive)
            AppOnDeactivate();
    });
    // F1 anywhere, and entering the mobile toolbar, the keypad and the number fields.
    qApp->installEventFilter(this);
}

void TMainFm::AppIdle() { WrText::ProcessTextEntry(); }

void TMainFm::AppOnActivate() {
    try {
        // Document windows repaint what was pending once they exist.
        Dispatcher().InitWorkMode();
        PaintEnabled = true;
    } catch (const std::exception& e) {
        Report("MainFm.AppOnActivate", e);
    }
}

void TMainFm::AppOnDeactivate() { Dispatcher().CloseWorkMode(); }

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

std::function<void()> TMainFm::Handler(const QString& name) const {
    auto it = Handlers.find(name);
    return it == Handlers.end() ? std::function<void()>() : it->second;
}

void TMainFm::BuildMenus() {
    const auto& rows = MainMenu::Rows();
    std::vector<QMenu*> parents;   // the open menu of each level
    for (size_t i = 0; i < rows.size(); ++i) {
        const MainMenu::TMenuRow& r = rows[i];
        const QString name = QString::fromLatin1(r.Item);
        const bool hasChildren = i + 1 < rows.size() && rows[i + 1].Level > r.Level;
        parents.resize(size_t(r.Level));
        QAction* action = nullptr;
        if (hasChildren || r.Level == 0) {
            QMenu* m = r.Level == 0 ? menuBar()->addMenu(name) : parents.back()->addMenu(name);
            m->setObjectName(name);
            Menus[name] = m;
            action = m->menuAction();
            parents.push_back(m);
        } else {
            action = parents.back()->addAction(name);
            ItemOrder.push_back(action);
        }
        action->setObjectName(name);
        if (r.Level > 0)
            action->setIcon(Icons::MenuPicture(name, QString::fromLatin1(r.Button)));
        Items[name] = action;
    }
    // Menus that exist to carry shortcuts or serve inside are not shown.
    for (const char* hidden : {"ShortcutMenu", "CourseSettingMenu"})
        if (QMenu* m = Menu(QString::fromLatin1(hidden)))
            m->menuAction()->setVisible(false);
    // The hidden menu's items answer their keys through the window itself.
    if (QMenu* shortcuts = Menu(QStringLiteral("ShortcutMenu")))
        for (QAction* a : shortcuts->actions())
            addAction(a);
    // The keys the menu's design gives; the user cannot change these.
    const std::pair<const char*, const char*> designKeys[] = {
        {"FileNew", "Ctrl+N"},        {"FileOpen", "Ctrl+O"},   {"FileClose", "Ctrl+W"},
        {"FileSave", "Ctrl+S"},       {"FileSaveAs", "Shift+Ctrl+S"}, {"FileUndo", "Ctrl+Z"},
        {"FileRedo", "Ctrl+Y"},       {"FilePrint", "Ctrl+P"},  {"FileExport", "Ctrl+E"},
        {"FileExitZelk", "Alt+F4"},   {"ViewFindSelectedObjects", "Ctrl+F"}, {"ObjectCut", "Ctrl+X"},
        {"ObjectCopy", "Ctrl+C"},     {"ObjectPaste", "Ctrl+V"}};
    for (const auto& [item, keys] : designKeys)
        if (QAction* a = Action(QString::fromLatin1(item)))
            a->setShortcut(QKeySequence(QString::fromLatin1(keys)));

    WorkPopUp = new QMenu(this);
    WorkPopUp->setObjectName(QStringLiteral("WorkPopUp"));
    for (const char* n : {"WorkDraw", "WorkEditObj", "WorkEditPoint", "WorkMove", "WorkZoomIn", "WorkZoomOut",
                          "WorkEntire"}) {
        QAction* a = WorkPopUp->addAction(QString::fromLatin1(n));
        a->setObjectName(QString::fromLatin1(n));
        a->setIcon(Icons::MenuPicture(a->objectName(), Icons::WorkPopUpButton(a->objectName())));
        Items[QString::fromLatin1(n)] = a;
    }
    for (const char* n : {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode", "ViewDraftModeFavorites"})
        if (QAction* a = Action(QString::fromLatin1(n)))
            a->setCheckable(true);
}

void TMainFm::LoadPictures() {
    for (auto& [name, a] : Buttons)
        if (!a->isSeparator() && !a->property("HasCaption").toBool() && !qobject_cast<QWidgetAction*>(a))
            a->setIcon(ButtonIcon(name));
    for (const MainMenu::TMenuRow& r : MainMenu::Rows())
        if (QAction* a = Action(QString::fromLatin1(r.Item)); a && r.Level > 0)
            a->setIcon(Icons::MenuPicture(a->objectName(), QString::fromLatin1(r.Button)));
    if (WorkPopUp)
        for (QAction* a : WorkPopUp->actions())
            a->setIcon(Icons::MenuPicture(a->objectName(), Icons::WorkPopUpButton(a->objectName())));
}

QAction* TMainFm::ButtonAction(const QString& name) {
    auto* a = new QAction(ButtonIcon(name), name, this);
    a->setObjectName(name);
    Buttons[name] = a;
    return a;
}

void TMainFm::BuildToolbars() {
    WorkModeGroup = new QActionGroup(this);
    WorkModeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    auto* sketchGroup = new QActionGroup(this);
    for (const TBarSpec& barDef : BarSpecs()) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(barDef.Name));
        bar->setIconSize(QSize(20, 20));
        addToolBar(barDef.Area, bar);
        Bars[bar->objectName()] = bar;
        // Docked, undocked or turned: the buttons take the size of their new place.
        connect(bar, &QToolBar::topLevelChanged, this, [this, bar] { UpdateToolbarControlsByDpiAndState(bar); });
        connect(bar, &QToolBar::orientationChanged, this, [this, bar] { UpdateToolbarControlsByDpiAndState(bar); });
        const bool workModeBar = bar->objectName() == QLatin1String("Zelk2018EditAndDrawingToolbar");
        for (const QString& n : barDef.Buttons) {
            if (n == QLatin1String("AdvToolBarSeparatorCs")) {
                QAction* sep = bar->addSeparator();
                sep->setObjectName(n);
                Buttons[n] = sep;
                continue;
            }
            if (n == QLatin1String("DraftSliderB")) {
                DraftSliderB = new TDraftSliderBox(bar);
                QAction* a = bar->addWidget(DraftSliderB);
                a->setObjectName(n);
                a->setVisible(false);
                Buttons[n] = a;
                continue;
            }
            const bool label = n.endsWith(QLatin1Char('L'));
            const bool edit = n.startsWith(QLatin1String("Num")) && n.endsWith(QLatin1Char('B'));
            if (label || edit) {   // a label or a number field of the numeric toolbar
                QWidget* w = label ? static_cast<QWidget*>(new QLabel(bar)) : new QLineEdit(bar);
                w->setObjectName(n);
                if (edit)
                    w->setFixedWidth(70);
                QAction* a = bar->addWidget(w);
                a->setObjectName(n);
                Buttons[n] = a;
                continue;
            }
            QAction* a = ButtonAction(n);
            bar->addAction(a);
            const QString caption = ButtonCaption(n);
            if (!caption.isEmpty()) {
                a->setText(caption);
                a->setProperty("HasCaption", true);
                if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
            }
            // Hovering a button makes its topic the one F1 opens; the sketch
            // toolbar's colour and width boxes are no buttons and leave it, the
            // keypad has its own topic.
            if (!n.endsWith(QLatin1Char('B')) && !n.startsWith(QLatin1String("NumKeypad")))
                connect(a, &QAction::hovered, this, [this, a] { MainHelpContext = MenuText::HelpContext(a); });
            if (workModeBar) {
                a->setCheckable(true);
                WorkModeGroup->addAction(a);
            } else if (n == QLatin1String("SketchPenBtn") || n == QLatin1String("SketchEraserBtn") ||
                       n == QLatin1String("SketchNoToolBtn")) {
                a->setCheckable(true);
                sketchGroup->addAction(a);
            } else if (IsCheckButton(n)) {
                a->setCheckable(true);
            }
        }
    }
    // The keypad buttons carry the character they type.
    for (int i = 0; i <= 9; ++i)
        Buttons[QStringLiteral("NumKeypad%1Btn").arg(i)]->setProperty("Tag", 48 + i);
    Buttons[QStringLiteral("NumKeypadPointBtn")]->setProperty("Tag", 46);
    Buttons[QStringLiteral("NumKeypadMinusBtn")]->setProperty("Tag", 45);
    // The numeric, keypad, mobile and sketch toolbars show when their tool or setting asks.
    for (const char* n : {"Zelk2018NumericToolbar", "Zelk2018MobileToolbar", "Zelk2018NumericKeypadToolbar",
                          "ZELK2018SketchLayerToolbar"})
        Bars[QString::fromLatin1(n)]->setVisible(false);
    insertToolBarBreak(Bars[QStringLiteral("Zelk2018EditAndDrawingToolbar")]);
}

void TMainFm::ConnectHandlers() {
    // Tool buttons and the items that serve the same tool.
    for (const Commands::TToolRow& row : Commands::ToolRows()) {
        QStringList names = QString::fromLatin1(row.Items).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (*row.Button)
            names << QString::fromLatin1(row.Button);
        const Commands::TToolRow* r = &row;
        for (const QString& n : names)
            Handlers[n] = [this, r, n] {
                // A course-object or compose button acts only while it is shown.
                const bool course = r->Kind == Commands::TToolKind::CourseObject ||
                                    r->Kind == Commands::TToolKind::ComposeCourse;
                if (course && n == QLatin1String(r->Button))
                    if (QAction* a = Action(n); a && !a->isVisible())
                        return;
                Commands::StartTool(*r);
            };
    }
    ConnectViewModes();
    ConnectNumericToolbar();
    Handlers[QStringLiteral("FileExitZelk")] = [this] { close(); };

    // Every other item runs its feature's command inside the working bracket.
    auto command = [](const QString& n) {
        return [n] { Commands::RunCommand(QStringLiteral("TMainFm.") + n, [n] { Commands::FeatureCommand(n); }); };
    };
    for (QAction* a : ItemOrder)
        if (!Handlers.count(a->objectName())) {
            Handlers[a->objectName()] = command(a->objectName());
            FeatureItems[a->objectName()] = a->objectName();
        }
    for (const auto& [n, a] : Items)
        if (!Menus.count(n) && !Handlers.count(n)) {
            Handlers[n] = command(n);
            FeatureItems[n] = n;
        }
    for (const auto& [n, a] : Buttons) {
        if (Handlers.count(n) || a->isSeparator() || n.endsWith(QLatin1Char('L')) || n == QLatin1String("DraftSliderB") ||
            (n.startsWith(QLatin1String("Num")) && n.endsWith(QLatin1Char('B'))))
            continue;
        // A button shares its menu item's command.
        QString item;
        for (const MainMenu::TMenuRow& r : MainMenu::Rows())
            if (n == QLatin1String(r.Button))
                item = QString::fromLatin1(r.Item);
        if (!item.isEmpty() && Handlers.count(item)) {
            Handlers[n] = Handlers[item];
            if (auto it = FeatureItems.find(item); it != FeatureItems.end())
                FeatureItems[n] = it->second;
        } else {
            Handlers[n] = command(item.isEmpty() ? n : item);
            FeatureItems[n] = item.isEmpty() ? n : item;
        }
    }

    auto connectAll = [this](const std::map<QString, QAction*>& actions) {
        for (const auto& entry : actions) {
            // A named copy: structured bindings cannot be captured by every compiler.
            const QString n = entry.first;
            QAction* a = entry.second;
            if (!Handlers.count(n))
                continue;
            QObject::connect(a, &QAction::triggered, this, [this, n] {
                Handler(n)();
                // A refused click must not leave a button pressed.
                Toolbar::UpdateToolBar();
            });
        }
    };
    connectAll(Items);
    connectAll(Buttons);
    DisableUnbuiltItems();
}

void TMainFm::DisableUnbuiltItems() {
    const auto& built = Commands::FeatureCommands();
    for (const auto& [n, feature] : FeatureItems) {
        QAction* a = Action(n);
        if (!a)
            continue;
        if (!built.count(feature)) {
            a->setEnabled(false);
            UnbuiltDisabled.insert(n);
        } else if (UnbuiltDisabled.erase(n)) {
            a->setEnabled(true);   // its feature came after the window
        }
    }
}

void TMainFm::ConnectViewModes() {
    auto redraw = [] { View::RedrawScreen(); };
    auto viewMode = [this, redraw](int mode) {
        return [this, mode, redraw] {
            Commands::RunView([this, mode, redraw] {
                if (!MapIsOpen)
                    return;
                SetViewMode(mode);
                if (IsHatchedAreaViewModeUsed && CurrentKmd && CurrentKmd->View)
                    CurrentKmd->View->HatchAreas = true;
                IsHatchedAreaViewModeUsed = false;
                redraw();
            });
        };
    };
    Handlers[QStringLiteral("ViewNormalMode")] = viewMode(0);
    Handlers[QStringLiteral("ViewDraftMode")] = viewMode(2);
    Handlers[QStringLiteral("ViewDraftModeFavorites")] = viewMode(3);
    Handlers[QStringLiteral("ViewSpotColorMode")] = [this, redraw] {
        Commands::RunView([this, redraw] {
            if (!MapIsOpen || !CurrentKmd)
                return;
            if (CurrentKmd->SpotColorList.IsNotEmpty()) {
                IsHatchedAreaViewModeUsed = CurrentKmd->View && CurrentKmd->View->HatchAreas;
                SetViewMode(1);
            }
            redraw();
        });
    };
    Handlers[QStringLiteral("ViewHatchAreas")] = [this, redraw] {
        Commands::RunView([this, redraw] {
            if (!MapIsOpen || !CurrentKmd || !CurrentKmd->View)
                return;
            CurrentKmd->View->HatchAreas = !CurrentKmd->View->HatchAreas;
            IsHatchedAreaViewModeUsed = CurrentKmd->View->HatchAreas;
            redraw();
        });
    };
    Handlers[QStringLiteral("ScViewModeLoop")] = [this, redraw] {
        if (!MapIsOpen || Main::IsBusy() || !CurrentKmd || !CurrentKmd->View)
            return;
        TView& view = *CurrentKmd->View;
        const int old = view.ViewMode;
        const bool hatched = view.HatchAreas;
        const int next = Commands::NextLoopViewMode(old, ViewModeLoop, CurrentKmd->SpotColorList.IsNotEmpty());
        if (next == 1)
            IsHatchedAreaViewModeUsed = hatched;
        SetViewMode(next);
        if (old == 1 && next != 1)
            view.HatchAreas = IsHatchedAreaViewModeUsed;
        redraw();
    };
}

void TMainFm::ConnectNumericToolbar() {
    // The number fields take Cut, Copy and Paste for themselves while they
    // edit (the application's event filter sees them enter and leave).
    for (const char* n : {"NumAngleB", "NumHeightB", "NumWidthB", "NumLenB", "NumNorthingB", "NumEastingB"})
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(n))) {
            if (n == std::string_view("NumNorthingB") || n == std::string_view("NumEastingB"))
                connect(edit, &QLineEdit::textChanged, this, [] {
                    if (!Main::IsBusy())
                        DrNumeric::DrNumericPositionChange();
                });
        }
    auto view = [](void (*action)()) { return [action] { Commands::RunView(action); }; };
    // These two switch the fields while a command may run; they wait their turn like the others.
    Handlers[QStringLiteral("NumVectorBtn")] = view(&DrNumeric::UpdateNumericToolbar);
    Handlers[QStringLiteral("NumPosBtn")] = view(&DrNumeric::UpdateNumericToolbar);
    Handlers[QStringLiteral("NumNextBtn")] = view(&DrNumeric::NumNextStep);
    Handlers[QStringLiteral("NumEntireBtn")] = view(&DrNumeric::NumEntireMapFrame);
    Handlers[QStringLiteral("NumFinishBtn")] = [this] {
        Commands::RunView([this] {
            DrNumeric::NumFinish();
            if (QMdiSubWindow* w = Mdi->activeSubWindow())
                w->setFocus();
        });
    };
    for (int i = 0; i <= 11; ++i) {
        const QString n = i <= 9 ? QStringLiteral("NumKeypad%1Btn").arg(i)
                                 : QString::fromLatin1(i == 10 ? "NumKeypadPointBtn" : "NumKeypadMinusBtn");
        Handlers[n] = [this, n] {
            if (QAction* a = Action(n))
                ToolbarNumericKeypad::Command(a->property("Tag").toInt());
        };
    }
    // Closing the numeric toolbar ends numeric drawing: back to vertex editing.
    QToolBar* numeric = ToolBarNamed(QStringLiteral("Zelk2018NumericToolbar"));
    Handlers[QStringLiteral("Zelk2018NumericToolbarClose")] = [] {
        if (Main::IsBusy())
            return;
        try {
            Dispatcher().SetWorking();
            ShortCut::SetCutCopyPasteShortCuts();
            const bool fromSelectTool = WorkMode == 17 || WorkMode == 18;
            if (!ShiftDown && fromSelectTool && EditObjectIndex == 0 && SelectedObjectCount > 1)
                Dispatcher().DeselectAllObjects();
            WorkMode = 17;
            Dispatcher().ReleaseWorking();
        } catch (const std::exception& e) {
            Dispatcher().ReleaseWorking();
            Report("Main.NumericToolbarClose", e);
        }
    };
    connect(numeric->toggleViewAction(), &QAction::triggered, this, [this](bool shown) {
        if (!shown)
            Handler(QStringLiteral("Zelk2018NumericToolbarClose"))();
    });
}

void TMainFm::SetViewMode(int mode) {
    Commands::TViewModeState local;
    TView* view = MapIsOpen && CurrentKmd ? CurrentKmd->View.get() : nullptr;
    Commands::TViewModeState& v = view ? local : Commands::CurrentViewMode();
    if (view) {
        v.Mode = view->ViewMode;
        v.HatchAreas = view->HatchAreas;
        v.DraftSliderVisible = DraftSliderB && Buttons[QStringLiteral("DraftSliderB")]->isVisible();
        v.FileChanged = false;
    }
    const int old = v.Mode;
    const bool sliderChanged = Commands::SetViewMode(v, mode);
    const char* items[] = {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode", "ViewDraftModeFavorites"};
    for (int i = 0; i < 4; ++i)
        if (QAction* a = Action(QString::fromLatin1(items[i])))
            a->setChecked(i == v.Mode);
    if (view) {
        view->ViewMode = v.Mode;
        view->HatchAreas = v.HatchAreas;
        if (v.Mode == 2) {
            DraftSlider::SetMapPercent(view->DraftPercMap);
            DraftSlider::SetBackgroundMapPercent(view->DraftPercBackgroundMap);
        } else if (v.Mode == 3) {
            DraftSlider::SetMapPercent(view->DraftPercMapOnlyFavorites);
            DraftSlider::SetBackgroundMapPercent(view->DraftPercBackgroundMapOnlyFavorites);
        }
        if (v.FileChanged)
            CurrentKmd->FileChanged = true;
    }
    if (QAction* slider = Action(QStringLiteral("DraftSliderB")))
        slider->setVisible(v.DraftSliderVisible);
    if (old != v.Mode && TExpGlobalDlg::IsVisible()) {
        TExpGlobalDlg::UpdateExportFormats();
        TExpGlobalDlg::ExpFormatBChange();
    }
    if (sliderChanged)
        RepaintToolbar(ToolBarNamed(QStringLiteral("Zelk2018ViewToolbar")));
    ShowViewModeOnStatusBar();
}

void TMainFm::LoadMainMenuStrings() {
    SetFormFontByLanguage(this);
    // Menus are windows of their own: each takes the language's font itself.
    for (const auto& [n, m] : Menus)
        SetFormFontByLanguage(m);
    SetFormFontByLanguage(WorkPopUp);
    auto shortcutText = [](QAction* a) { return a->shortcut().toString(QKeySequence::NativeText); };
    for (const MainMenu::TMenuRow& r : MainMenu::Rows()) {
        QAction* item = Action(QString::fromLatin1(r.Item));
        if (!r.Caption || !item)
            continue;
        QString caption = *r.Caption;
        if (r.Dots)
            caption += QStringLiteral("...");
        MenuText::SetMenuItemText(item, caption, *r.Button ? Action(QString::fromLatin1(r.Button)) : nullptr,
                                  MenuText::JoinHint(r.Hint, r.Hint2), r.Help, shortcutText);
    }
    if (QAction* lang = Action(QStringLiteral("OptionsLanguage")))
        lang->setText(s_UsedLanguage.contains(QLatin1String("English")) ? s_Language
                                                                         : s_Language + QStringLiteral(" (Language)"));
    for (const MainMenu::TButtonRow& r : MainMenu::ButtonsWithoutItem())
        MenuText::SetMenuItemText(nullptr, QString(), Action(QString::fromLatin1(r.Button)), *r.Hint, r.Help,
                                  shortcutText);
    const std::pair<const char*, const QString*> paintBoxes[] = {{"SketchCurrentColorB", &s_SketchCurrentColorHint},
                                                                 {"SketchColorB", &s_SketchColorHint},
                                                                 {"SketchPenWidthB", &s_SketchPenWidthHint}};
    for (const auto& [n, hint] : paintBoxes)
        if (QAction* a = Action(QString::fromLatin1(n))) {
            a->setToolTip(*hint);
            a->setProperty("HelpContext", 1260);
        }
    const std::pair<const char*, const QString*> bars[] = {
        {"Zelk2018StandardToolBar", &s_StandardToolbar},       {"Zelk2018EditFunctionsToolbar", &s_EditFunctionsToolbar},
        {"Zelk2018EditAndDrawingToolbar", &s_EditAndDrawingToolbar}, {"Zelk2018NumericToolbar", &s_NumericToolbar},
        {"Zelk2018ViewToolbar", &s_ViewToolbar},               {"Zelk2018NumericKeypadToolbar", &s_NumericKeypadToolbar},
        {"Zelk2018MobileToolbar", &s_MobileToolbar},           {"ZELK2018SketchLayerToolbar", &s_SketchToolbar}};
    for (const auto& [n, caption] : bars)
        if (QToolBar* bar = ToolBarNamed(QString::fromLatin1(n)))
            bar->setWindowTitle(*caption);
    const std::pair<const char*, const QString*> labels[] = {{"NumXL", &s_Easting},   {"NumYL", &s_Northing},
                                                             {"NumLenL", &s_Length},  {"NumWidthL", &s_Width},
                                                             {"NumHeightL", &s_Height}, {"NumAngleL", &s_Angle}};
    for (const auto& [n, text] : labels)
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(n)))
            label->setText(QStringLiteral("  ") + *text + QStringLiteral(":  "));
    const std::pair<const char*, const QString*> numHints[] = {{"NumMMBtn", &s_PaperCord},
                                                               {"NumMBtn", &s_RealWorldCord},
                                                               {"NumPosBtn", &s_EnterPositions},
                                                               {"NumVectorBtn", &s_EnterLenAngle},
                                                               {"NumEntireBtn", &s_FrameEntireMap}};
    for (const auto& [n, hint] : numHints)
        if (QAction* a = Action(QString::fromLatin1(n)))
            a->setToolTip(*hint);
    if (QAction* a = Action(QStringLiteral("NumNextBtn")))
        a->setText(s_NextBtn);
    if (QAction* a = Action(QStringLiteral("NumFinishBtn")))
        a->setText(s_End);
    UpdateViewstatusComboBox();
    const std::pair<const char*, const QString*> popup[] = {
        {"WorkEditObj", &s_SelectEndEditObjects}, {"WorkEditPoint", &s_SelectObjectAndEditVertex},
        {"WorkMove", &s_ViewPan},                 {"WorkZoomIn", &s_ViewZoomIn},
        {"WorkZoomOut", &s_ViewZoomOut},          {"WorkEntire", &s_ViewShowEntireMap}};
    for (const auto& [n, caption] : popup)
        if (QAction* a = Action(QString::fromLatin1(n)))
            a->setText(*caption);
}

void TMainFm::ApplyToolbarState(const Toolbar::TToolbarState& s) {
    for (const auto& [n, st] : s.Buttons) {
        QAction* a = Action(n);
        if (!a)
            continue;
        if (st.Visible)
            a->setVisible(*st.Visible);
        if (st.Enabled)
            a->setEnabled(*st.Enabled);
        if (st.Down && a->isCheckable())
            a->setChecked(*st.Down);
    }
    DisableUnbuiltItems();
    // The sketch menu's Hide item shows the state of the show/hide button.
    if (auto it = s.Buttons.find(QStringLiteral("SketchHideShowBtn")); it != s.Buttons.end() && it->second.Down)
        if (QAction* hide = Action(QStringLiteral("SketchHide"))) {
            hide->setCheckable(true);
            hide->setChecked(*it->second.Down);
        }
    for (const auto& [n, visible] : s.MenusVisible)
        if (QMenu* m = Menu(n))
            m->menuAction()->setVisible(visible);
    if (s.NumericToolbarVisible)
        if (QToolBar* bar = ToolBarNamed(QStringLiteral("Zelk2018NumericToolbar")))
            bar->setVisible(*s.NumericToolbarVisible);
    if (s.DraftSliderVisible) {
        if (QAction* slider = Action(QStringLiteral("DraftSliderB")))
            slider->setVisible(*s.DraftSliderVisible);
        RepaintToolbar(ToolBarNamed(QStringLiteral("Zelk2018ViewToolbar")));
    }
    if (!s.CutLineHintKey.isEmpty())
        if (QAction* cut = Action(QStringLiteral("CutLineBtn")))
            cut->setToolTip(s.CutLineHintKey == QLatin1String("s_CutBorderLineHint") ? s_CutBorderLineHint : s_CutHint);
}

void TMainFm::FormShow() {
    try {
        TSendFileByEmailDlg::DeleteOldTemporaryFiles();
        RightBox::HideRightPanel(true);
        MarkPens::CreateMarkPens(QColor(MarkColor & 0xFF, (MarkColor >> 8) & 0xFF, (MarkColor >> 16) & 0xFF));
        Grid::CreateScreenGridPens();
        StartupFilesPending = true;
        Snapping::SnappingCandidateList.clear();
        TWmsWmts::DeleteLogFile();
        TWmsWmts::LoadIniFiles(true);
        TShortCutDlg::LoadAllShortCutsFromRegistryInList();
        TShortCutDlg::AssignAllShortcutsToMenuItems();
        TShortCutDlg::SaveAllShortCutsFromListInRegistry();
        LoadMainMenuStrings();
        SetPixelByDpi();
        Toolbar::UpdateToolBar();
        ResizeToolbarIcons();
        IsHatchedAreaViewModeUsed = false;
        setWindowTitle(QStringLiteral("ZELK ") + VersionText + QStringLiteral(" Ruzadidazazo - 64-bit"));
        if ((CheckForServiceUpdates || ShowNewZelkBlogPosts) && HttpInitialized && Online::IsServerRunning(0, 60000))
            if (!TZelkUpdaterDlg::Command())
                TZelkBlogDlg::Command(0);
        ShortCut::SetCutCopyPasteShortCuts();
    } catch (const std::exception& e) {
        Report("TMainFm.FormShow", e);
    }
}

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
    try {
        File.clear();
        // The document windows close first; the current one names itself in File.
        Mdi->closeAllSubWindows();
        if (!Mdi->subWindowList().isEmpty()) {
            event->ignore();   // a window kept its unsaved map
            return;
        }
        for (const TOpenDocument& doc : OpenDocumentList()) {
            if (!doc.Kmd || doc.Kmd->WorkFile.FileName() == doc.Kmd->FileName)
                continue;
            TRouteAnalyzer::Reset(false);
            doc.Kmd->WorkFile.Delete();
        }
        FormSaver1.reset();
        RegistryZelk::SaveConfigRegistry();
    } catch (const std::exception& e) {
        Report("Main.FormClose", e);
    }
    try {
        SaveToolbarPositions();
        // Forgotten positions stay forgotten: the next start takes the design ones.
        if (Toolbar::ToolbarPositionsReset)
            Toolbar::ResetToolbarPositions(false);
    } catch (const std::exception& e) {
        Report("Main.FormClose.SaveToolBarsPosition", e);
    }
    event->accept();
}

void TMainFm::FormDestroy() {
    if (Destroyed)
        return;
    Destroyed = true;
    try {
        qApp->removeEventFilter(this);
        GraphSys::FreeFonts();
        if (MapIsOpen && CurrentKmd)
            CurrentKmd->WorkFile.Close();
        MapIsOpen = false;
        FreeOpenDocuments();
        Snapping::SnappingCandidateList.clear();
        if (GpsLog)
            TGpsLogger::Close();
        MarkPens::DeleteMarkPens();
        Grid::DeleteScreenGridPens();
        Files::DeleteAllTemporaryFiles();
    } catch (const std::exception& e) {
        Report("Main.FormDestroy", e);
    }
}

void TMainFm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    UpdateMinimumSize();
    if (!MapIsOpen || Working)
        return;
    if (DockSite && !DockSite->isHidden())
        RightBox::SetupRightPanel(0);
}

void TMainFm::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    // The start-up files open after this paint, not inside it: opening may ask.
    if (StartupFilesPending)
        QTimer::singleShot(0, this, [] { Commands::FirstPaint(); });
}

void TMainFm::keyReleaseEvent(QKeyEvent* event) {
    QMainWindow::keyReleaseEvent(event);
    try {
        if (Main::IsBusy() || !MapIsOpen || event->key() != Qt::Key_Space || event->isAutoRepeat())
            return;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        QMdiSubWindow* work = Mdi->activeSubWindow();
        if (!ctrl && work && work->isAncestorOf(QApplication::focusWidget()))
            View::PanModeInit();
    } catch (const std::exception& e) {
        Report("MainFm.FormKeyUp", e);
    }
}

namespace {

bool IsNotSymEditorMode() {
    return !(MapIsOpen && CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor);
}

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

int TMainFm::HelpRequest() {
    int topic = MessageBoxHelpContext;
    if (topic <= 0)
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            if (QAction* a = menu->activeAction())
                topic = MenuText::HelpContext(a);
    // A control of the window and then its parents: the first topic found.
    for (QWidget* w = QApplication::focusWidget(); topic <= 0 && w && w != this; w = w->parentWidget())
        topic = w->property("HelpContext").toInt();
    if (topic <= 0)
        topic = MainHelpContext;
    if (topic > 0)
        HelpContextToPageName(this, topic);
    return topic > 0 ? topic : 0;
}

namespace {

// One of the six number fields of the numeric toolbar.
bool IsNumericField(const QObject* o) {
    return qobject_cast<const QLineEdit*>(o) && o->parent() &&
           o->parent()->objectName() == QLatin1String("Zelk2018NumericToolbar");
}

}  // namespace

bool TMainFm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->isAutoRepeat())
            break;
        // F1 in the main window, its menus or a message box; other windows keep their own help.
        QWidget* w = qobject_cast<QWidget*>(watched);
        const bool ours = w && (w->window() == this || qobject_cast<QMenu*>(w->window()) || MessageBoxHelpContext > 0);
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
            MainHelpContext = 1014;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
        if (IsNumericField(watched) && !Main::IsBusy()) {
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

// --- Pixel density and toolbar layout ---

void TMainFm::SetPixelByDpi() {
    try {
        const std::pair<int*, int> sizes[] = {
            {&DpiAwarePx1, 1},       {&DpiAwarePx2, 2},         {&DpiAwarePx3, 3},         {&DpiAwarePx4, 4},
            {&DpiAwarePx5, 5},       {&DpiAwarePx8, 8},         {&DpiAwarePx10, 10},       {&DpiAwarePx16, 16},
            {&DpiAwarePx17, 17},     {&DpiAwarePx20, 20},       {&DpiAwarePx25, 25},       {&DpiAwarePx50, 50},
            {&DpiAwarePx100, 100},   {&DpiAwarePx200, 200},     {&DpiAwarePx320, 320},     {&DpiAwarePx340, 340},
            {&DpiAwarePx360, 360},   {&DpiAwarePx380, 380},     {&DpiAwarePx500, 500},     {&DpiAwarePx1000, 1000},
            {&DpiAwarePx2000, 2000}, {&DpiAwarePx5000, 5000},   {&DpiAwarePx10000, 10000}, {&DpiAwarePx40000, 40000},
            {&DpiAwarePx80000, 80000}};
        for (const auto& [field, n] : sizes)
            *field = TDpiAware::GetScaledPixelsByMonitor(n, this);
        // Menu pictures follow the density; all toolbars get their button sizes.
        for (const auto& [n, bar] : Bars)
            UpdateToolbarControlsByDpiAndState(bar);
        if (MapIsOpen && CurrentKmd && CurrentKmd->SketchLayer)
            CurrentKmd->SketchLayer->SetDpiAwarePenWidth();
        MarkPens::CreateDpiMarkPens(DpiAwarePx1, DpiAwarePx17, DpiAwarePx5);
        UpdateMinimumSize();
    } catch (const std::exception& e) {
        Report("TMainFm.SetPixelByDpi", e);
    }
}

int TMainFm::ButtonWidth96(const QString& button, const QString& toolbar, bool hasCaption) {
    if (!hasCaption)
        return 24;
    auto is = [&button](const char* n) { return button.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("MobileShiftBtn"))
        return 32;
    if (is("MobileBackspaceBtn"))
        return 60;
    if (is("MobileEnterBtn"))
        return 35;
    for (const char* n : {"MobileCtrlBtn", "MobileTabBtn", "MobileF10Btn", "MobileF11Btn", "MobileF12Btn", "NumMmBtn"})
        if (is(n))
            return 26;
    if (is("MobileAltBtn"))
        return 22;
    for (int i = 2; i <= 9; ++i)
        if (is(qPrintable(QStringLiteral("MobileF%1Btn").arg(i))))
            return 20;
    if (is("NumMBtn"))
        return 18;
    if (toolbar == QLatin1String("Zelk2018NumericKeypadToolbar"))
        return 15;
    return 24;
}

void TMainFm::UpdateToolbarControlsByDpiAndState(QToolBar* bar) {
    if (!bar || !isVisible() || bar->isHidden())
        return;
    try {
        const int ppi = TDpiAware::PixelsPerInch(IsToolbarFloating(bar) ? static_cast<QWidget*>(bar) : this);
        const bool vertical = IsToolbarDockedVertically(bar);
        for (QAction* a : bar->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            if (!button)
                continue;
            const int height = MulDiv(24, ppi);
            const int width = MulDiv(ButtonWidth96(a->objectName(), bar->objectName(), a->property("HasCaption").toBool()), ppi);
            if (vertical && width != height)
                button->setFixedSize(height, width);
            else
                button->setFixedSize(width, height);
        }
        bar->setIconSize(QSize(MulDiv(20, ppi), MulDiv(20, ppi)));
        RepaintToolbar(bar);
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".UpdateToolbarControlsByDpiAndState.") + bar->windowTitle(),
                             QString::fromLocal8Bit(e.what()));
    }
}

void TMainFm::RepaintToolbar(QToolBar* bar) {
    if (!bar)
        return;
    try {
        bar->update();
        // A floating toolbar fits its width to what it shows (the slider may have come or gone).
        if (IsToolbarFloating(bar))
            bar->adjustSize();
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".RepaintToolbar"), QString::fromLocal8Bit(e.what()));
    }
}

bool TMainFm::IsToolbarFloating(const QToolBar* bar) const { return bar && bar->isFloating(); }

bool TMainFm::IsToolbarDockedVertically(const QToolBar* bar) const {
    if (!bar || bar->isFloating())
        return false;
    const Qt::ToolBarArea area = toolBarArea(const_cast<QToolBar*>(bar));
    return area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
}

std::vector<QPoint> TMainFm::FloatingToolbarPlaces(const QRect& desktop, QPoint mainWindow, int topDockHeight,
                                                   const std::vector<QRect>& toolbars, int px16, int px20, int px100,
                                                   int px200) {
    std::vector<QPoint> places;
    int offset = px200;
    for (const QRect& r : toolbars) {
        const bool onDesktop = desktop.contains(QPoint(r.left() + px20, r.top())) ||
                               desktop.contains(QPoint(r.left() + r.width() - px20, r.top()));
        if (onDesktop) {
            places.push_back(r.topLeft());
            continue;
        }
        places.emplace_back(mainWindow.x() + desktop.left() + px100, mainWindow.y() + desktop.top() + topDockHeight + offset);
        offset += 2 * px16;
    }
    return places;
}

void TMainFm::CheckFloatingToolbarPositionsWithinScreen() {
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    std::vector<QToolBar*> floating;
    std::vector<QRect> rects;
    int number = 0;
    for (const char* n : {"Zelk2018StandardToolBar", "Zelk2018EditFunctionsToolbar", "Zelk2018EditAndDrawingToolbar",
                          "Zelk2018ViewToolbar", "Zelk2018MobileToolbar", "Zelk2018NumericKeypadToolbar",
                          "ZELK2018SketchLayerToolbar"}) {
        ++number;
        QToolBar* bar = ToolBarNamed(QString::fromLatin1(n));
        try {
            if (!bar || bar->isHidden())
                continue;
            if (bar->width() == 0)
                RepaintToolbar(bar);
            if (!IsToolbarFloating(bar))
                continue;
            floating.push_back(bar);
            rects.push_back(bar->geometry());
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("TMainFm.CheckFloatingToolbarPositionsWithinScreen (B) %1").arg(number),
                                 QString::fromLocal8Bit(e.what()));
        }
    }
    if (floating.empty())
        return;
    const std::vector<QPoint> places = FloatingToolbarPlaces(desktop, pos(), TopDockHeight(), rects, DpiAwarePx16,
                                                             DpiAwarePx20, DpiAwarePx100, DpiAwarePx200);
    for (size_t i = 0; i < floating.size(); ++i)
        if (places[i] != rects[i].topLeft()) {
            floating[i]->move(places[i]);
            RepaintToolbar(floating[i]);
        }
}

void TMainFm::WMDpiChanged() {
    if (!isVisible())
        return;
    const bool wasWorking = Working;
    Working = true;   // no command or repaint in between
    try {
        const QByteArray positions = saveState();
        try {
            SetPixelByDpi();
            Cursors::LoadColorizedCursors(CursorType, this);
        } catch (...) {
        }
        restoreState(positions);
        if (!SymBoxFloating && SymBoxDpiChangedHook)
            SymBoxDpiChangedHook();
        TCsBoxDlg::wmDpiChanged();
    } catch (...) {
    }
    Working = wasWorking;
}

int TMainFm::TopDockHeight() const {
    int bottom = 0;
    const int top = menuBar() && !menuBar()->isHidden() ? menuBar()->geometry().bottom() + 1 : 0;
    for (const auto& [n, bar] : Bars)
        if (!bar->isHidden() && !bar->isFloating() && toolBarArea(bar) == Qt::TopToolBarArea)
            bottom = std::max(bottom, bar->geometry().bottom() + 1);
    return std::max(0, bottom - top);
}

bool TMainFm::FormCanResize(int newWidth, int newHeight) const {
    const int dock = DockSite && !DockSite->isHidden() ? DockSite->width() : 0;
    const int splitter = dock > 0 ? style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this) : 0;
    return newHeight >= TopDockHeight() + TDpiAware::GetScaledPixelsByMonitor(120, this) &&
           newWidth >= dock + splitter + TDpiAware::GetScaledPixelsByMonitor(80, this);
}

void TMainFm::UpdateMinimumSize() {
    // Qt asks no question before a resize: the smallest size the check allows becomes the minimum.
    const int dock = DockSite && !DockSite->isHidden() ? DockSite->width() : 0;
    const int splitter = dock > 0 ? style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this) : 0;
    setMinimumSize(dock + splitter + TDpiAware::GetScaledPixelsByMonitor(80, this),
                   TopDockHeight() + TDpiAware::GetScaledPixelsByMonitor(120, this));
}

void TMainFm::SaveToolbarPositions() {
    Platform::TRegistry reg;
    if (reg.OpenKey(Toolbar::ToolbarPositionsKey(), true))
        reg.WriteBinaryData(QStringLiteral("State"), saveState());
}

void TMainFm::LoadToolbarPositions() {
    Platform::TRegistry reg;
    if (!reg.OpenKey(Toolbar::ToolbarPositionsKey(), false))
        return;
    if (const auto state = reg.ReadBinaryData(QStringLiteral("State")))
        restoreState(*state);
}
