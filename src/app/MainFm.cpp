#include "app/MainFm.h"

#include <exception>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "app/Commands.h"
#include "app/Config.h"
#include "app/Cursors.h"
#include "app/FormSaver.h"
#include "app/MainMenuTable.h"
#include "app/RegistryZelk.h"
#include "app/Splash.h"
#include "app/Strings.h"
#include "app/Toolbar.h"
#include "foundation/Messages.h"
#include "foundation/Status.h"
#include "window/Work.h"

namespace {

TMainFm* TheMainFm = nullptr;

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
                "ZoomtoSelectedObjectsBtn", "ShowRulerGuidesBtn"})},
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
         Names({"NumXL", "NumMMBtn", "NumMBtn", "NumYL", "NumLenL", "NumWidthL", "NumHeightL", "NumAngleL",
                "NumPosBtn", "NumVectorBtn", "NumEntireBtn", "NumNextBtn", "NumFinishBtn"})},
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

// No pictures come with the program: each button shows a small plate with
// the initials of its name until real icons exist.
QIcon ButtonIcon(const QString& name) {
    QString core = name;
    for (const char* cut : {"Btn", "Zelk", "Cs", "Dr"})
        if (core.endsWith(QLatin1String(cut)))
            core.chop(int(qstrlen(cut)));
    QString initials;
    for (QChar c : core)
        if (c.isUpper() || c.isDigit())
            initials += c;
    if (initials.isEmpty())
        initials = core.left(1).toUpper();
    initials = initials.left(3);
    const uint hue = qHash(name) % 360;
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv(int(hue), 90, 235));
    p.setPen(QColor::fromHsv(int(hue), 160, 120));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f = p.font();
    f.setPixelSize(initials.size() > 2 ? 8 : 10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, initials);
    return QIcon(pm);
}

void Report(const char* where, const std::exception& e) {
    InternalErrorMessage(QString::fromLatin1(where), QString::fromLocal8Bit(e.what()));
}

}  // namespace

TMainFm* MainFm() { return TheMainFm; }

TMainFm::TMainFm(QWidget* parent) : QMainWindow(parent) {
    TheMainFm = this;
    setObjectName(QStringLiteral("MainFm"));
    FormCreate();
}

TMainFm::~TMainFm() {
    Toolbar::ApplyHook = nullptr;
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
    SetStatusBarControls(StatusControls.get());
    ConnectHandlers();
    try {
        LoadMainMenuStrings();
        Working = false;
        Painting = false;
        Settings::ReadSettingsFromRegistry();
        RegistryZelk::LoadRegistry2Config();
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
        if (!AutoLoad)
            File.clear();
        resize(1200, 800);
        FormSaver1 = std::make_unique<TFormSaver>(this);
        setAcceptDrops(true);
        // Hidden until the toolbar customisation offers it.
        if (QAction* a = Action(QStringLiteral("SelectLineTextObjectswithtooShortaLineBtn")))
            a->setVisible(false);
        if (QMenu* recent = Menu(QStringLiteral("FileOpenRecentlyUsedZelkFiles")))
            for (int i = 0; i < 50; ++i)
                recent->addAction(QString())->setVisible(false);
    } catch (const std::exception& e) {
        Report("TMainFm.FormCreate", e);
    }
    Toolbar::ApplyHook = [this](const Toolbar::TToolbarState& s) { ApplyToolbarState(s); };
}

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
        Items[name] = action;
    }
    // Menus that exist to carry shortcuts or serve inside are not shown.
    for (const char* hidden : {"ShortcutMenu", "CourseSettingMenu"})
        if (QMenu* m = Menu(QString::fromLatin1(hidden)))
            m->menuAction()->setVisible(false);

    WorkPopUp = new QMenu(this);
    WorkPopUp->setObjectName(QStringLiteral("WorkPopUp"));
    for (const char* n : {"WorkDraw", "WorkEditObj", "WorkEditPoint", "WorkMove", "WorkZoomIn", "WorkZoomOut",
                          "WorkEntire"}) {
        QAction* a = WorkPopUp->addAction(QString::fromLatin1(n));
        a->setObjectName(QString::fromLatin1(n));
        Items[QString::fromLatin1(n)] = a;
    }
    for (const char* n : {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode", "ViewDraftModeFavorites"})
        if (QAction* a = Action(QString::fromLatin1(n)))
            a->setCheckable(true);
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
        bar->setIconSize(QSize(24, 24));
        addToolBar(barDef.Area, bar);
        Bars[bar->objectName()] = bar;
        const bool workModeBar = bar->objectName() == QLatin1String("Zelk2018EditAndDrawingToolbar");
        for (const QString& n : barDef.Buttons) {
            if (n == QLatin1String("AdvToolBarSeparatorCs")) {
                QAction* sep = bar->addSeparator();
                sep->setObjectName(n);
                Buttons[n] = sep;
                continue;
            }
            if (n.endsWith(QLatin1Char('L'))) {   // a label of the numeric toolbar
                auto* label = new QLabel(bar);
                label->setObjectName(n);
                QAction* a = bar->addWidget(label);
                a->setObjectName(n);
                Buttons[n] = a;
                continue;
            }
            QAction* a = ButtonAction(n);
            bar->addAction(a);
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
                // A course-object button acts only while it is shown.
                if (r->Kind == Commands::TToolKind::CourseObject && n == QLatin1String(r->Button))
                    if (QAction* a = Action(n); a && !a->isVisible())
                        return;
                Commands::StartTool(*r);
            };
    }
    auto viewMode = [this](int mode) {
        return [this, mode] {
            Commands::RunView([this, mode] {
                if (!MapIsOpen)
                    return;
                SetViewMode(mode);
                IsHatchedAreaViewModeUsed = false;
            });
        };
    };
    Handlers[QStringLiteral("ViewNormalMode")] = viewMode(0);
    Handlers[QStringLiteral("ViewSpotColorMode")] = viewMode(1);
    Handlers[QStringLiteral("ViewDraftMode")] = viewMode(2);
    Handlers[QStringLiteral("ViewDraftModeFavorites")] = viewMode(3);
    Handlers[QStringLiteral("ScViewModeLoop")] = [this] {
        if (!MapIsOpen || Main::IsBusy())
            return;
        Commands::TViewModeState& v = Commands::CurrentViewMode();
        SetViewMode(Commands::NextLoopViewMode(v.Mode, ViewModeLoop, v.HasSpotColors));
    };
    Handlers[QStringLiteral("FileExitZelk")] = [this] { close(); };

    // Every other item runs its feature's command inside the working bracket.
    auto command = [](const QString& n) {
        return [n] { Commands::RunCommand(QStringLiteral("TMainFm.") + n, [n] { Commands::FeatureCommand(n); }); };
    };
    for (QAction* a : ItemOrder)
        if (!Handlers.count(a->objectName()))
            Handlers[a->objectName()] = command(a->objectName());
    for (const auto& [n, a] : Items)
        if (!Menus.count(n) && !Handlers.count(n))
            Handlers[n] = command(n);
    for (const auto& [n, a] : Buttons) {
        if (Handlers.count(n) || a->isSeparator() || n.endsWith(QLatin1Char('L')))
            continue;
        // A button shares its menu item's command.
        QString item;
        for (const MainMenu::TMenuRow& r : MainMenu::Rows())
            if (n == QLatin1String(r.Button))
                item = QString::fromLatin1(r.Item);
        if (!item.isEmpty() && Handlers.count(item))
            Handlers[n] = Handlers[item];
        else
            Handlers[n] = command(item.isEmpty() ? n : item);
    }

    auto connectAll = [this](const std::map<QString, QAction*>& actions) {
        for (const auto& [n, a] : actions) {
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
}

void TMainFm::SetViewMode(int mode) {
    Commands::TViewModeState& v = Commands::CurrentViewMode();
    const bool sliderChanged = Commands::SetViewMode(v, mode);
    const char* items[] = {"ViewNormalMode", "ViewSpotColorMode", "ViewDraftMode", "ViewDraftModeFavorites"};
    for (int i = 0; i < 4; ++i)
        if (QAction* a = Action(QString::fromLatin1(items[i])))
            a->setChecked(i == v.Mode);
    if (sliderChanged)
        if (QToolBar* bar = ToolBarNamed(QStringLiteral("Zelk2018ViewToolbar")))
            bar->update();
    ShowViewModeOnStatusBar();
}

void TMainFm::LoadMainMenuStrings() {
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
    for (const auto& [n, visible] : s.MenusVisible)
        if (QMenu* m = Menu(n))
            m->menuAction()->setVisible(visible);
    if (s.NumericToolbarVisible)
        if (QToolBar* bar = ToolBarNamed(QStringLiteral("Zelk2018NumericToolbar")))
            bar->setVisible(*s.NumericToolbarVisible);
    if (QAction* cut = Action(QStringLiteral("CutLineBtn")))
        cut->setToolTip(s.CutLineHintKey == QLatin1String("s_CutBorderLineHint") ? s_CutBorderLineHint : s_CutHint);
}

void TMainFm::FormShow() {
    try {
        if (DockSite)
            DockSite->hide();
        StartupFilesPending = true;
        LoadMainMenuStrings();
        Toolbar::UpdateToolBar();
        IsHatchedAreaViewModeUsed = false;
        setWindowTitle(QStringLiteral("ZELK ") + VersionText + QStringLiteral(" Ruzadidazazo - 64-bit"));
    } catch (const std::exception& e) {
        Report("TMainFm.FormShow", e);
    }
}

void TMainFm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TMainFm::closeEvent(QCloseEvent* event) {
    try {
        File.clear();
        Mdi->closeAllSubWindows();
        FormSaver1.reset();
        RegistryZelk::SaveConfigRegistry();
    } catch (const std::exception& e) {
        Report("Main.FormClose", e);
    }
    event->accept();
}

void TMainFm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
}
