// ExpPartOfMapDlg.cpp — the part-of-map export panel, the define-extent
// window and the object export commands.
#include "exchange/ui/ExpPartOfMapDlg.h"

#include <exception>
#include <QCheckBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/RightBox.h"
#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPartOfMap.h"
#include "exchange/ExpSetupPartOfMap.h"
#include "exchange/ExportObjectsBySymbol.h"
#include "exchange/ui/ExpSetupPartOfMapDlg.h"
#include "forms/FileSys.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "render/GraphSys.h"
#include "reports/Db.h"
#include "settings/Settings.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "window/ScrnWin.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Both pointers are filled by InstallPartOfMapExportUi and set back to null by
// UninstallPartOfMapExportUi. The hooks and commands registered in between are plain lambdas that
// look them up at call time, which is why they test the panel for null first. The main window is
// kept as the parent for the save dialog of the object export, which has no panel of its own.
QMainWindow* PartOfMapMainWindow = nullptr;
TExpPartOfMapDlg* ThePartOfMapPanel = nullptr;

// Precondition for every use of CurrentKmd below; it is asked again at each click or hook call
// because the panel outlives the map it was opened for.
bool PartOfMapUsable() { return MapIsOpen && CurrentKmd; }

// Runs one handler body and turns a std::exception into an error message that names the handler,
// so that it does not travel on into Qt's event loop. A return inside the passed lambda leaves
// only that lambda: code after the PartOfMapGuarded call still runs.
template <typename F>
void PartOfMapGuarded(const char* where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TExpPartOfMapDlg.") + QLatin1String(where), QString::fromUtf8(e.what()));
    }
}

}

TExpPartOfMapDlg::TExpPartOfMapDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("ExpPartOfMapDlg"));
    BoundsGb = new QGroupBox(this);
    // RectBoundB and ObjBoundB share BoundsGb as parent, and Qt makes sibling radio buttons
    // exclusive. Testing one of them is therefore enough to know the boundary kind.
    RectBoundB = new QRadioButton(BoundsGb);
    RectBoundB->setChecked(true);
    RectBoundariesSetupBtn = new QPushButton(QStringLiteral("..."), BoundsGb);
    RectBoundariesEntireBtn = new QPushButton(QStringLiteral("[ ]"), BoundsGb);
    RectBoundariesViewBtn = new QPushButton(QStringLiteral("[v]"), BoundsGb);
    ObjBoundB = new QRadioButton(BoundsGb);
    ExpSelObjB = new QCheckBox(BoundsGb);
    // Though hidden, the box carries the flag from ReloadData, which sets it, to OkBtnClick, which
    // reads it back.
    ExportDatbaseLinksCb = new QCheckBox(this);
    // Its value comes from the document's settings only.
    ExportDatbaseLinksCb->hide();
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* rect = new QHBoxLayout;
    rect->addWidget(RectBoundB);
    rect->addWidget(RectBoundariesSetupBtn);
    rect->addWidget(RectBoundariesEntireBtn);
    rect->addWidget(RectBoundariesViewBtn);
    auto* bounds = new QVBoxLayout(BoundsGb);
    bounds->addLayout(rect);
    bounds->addWidget(ObjBoundB);
    bounds->addWidget(ExpSelObjB);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(BoundsGb);
    all->addWidget(ExportDatbaseLinksCb);
    all->addLayout(buttons);
    all->addStretch();

    // The signal is clicked, not toggled, so setChecked calls in ReloadData and placeRectangle do
    // not come through here and restart the tool a second time. While CanUpdate is false, as
    // before the first successful ReloadData, a click changes the enabled controls but not the
    // work mode.
    for (QRadioButton* b : {RectBoundB, ObjBoundB})
        connect(b, &QRadioButton::clicked, this, [this] {
            if (CanUpdate)
                SetBoundaryWorkMode();
            EnableControls();
        });
    connect(RectBoundariesSetupBtn, &QPushButton::clicked, this, [this] {
        PartOfMapGuarded("RectBoundariesSetupBtnClick", [this] {
            Work::TWorkingScope working;
            // Command returns true only after OK. Cancel leaves the radio button and the work mode
            // as they were.
            if (TExpSetupPartOfMapDlg::Command()) {
                RectBoundB->setChecked(true);
                Work::CloseWorkMode();
                WorkMode = wmPartOfMapRectangle;
            }
        });
        // Stands outside the guarded part so that the buttons are brought up to date after Cancel
        // or an exception as well.
        EnableControls();
    });
    // Shared by the entire-map and current-view buttons. The running tool is closed before the
    // rectangle changes because the frame is drawn by inverting and has to be taken down at its
    // old place; InitWorkMode then starts the rectangle tool on the new one. The two connections
    // copy this lambda, as the local variable is gone once the constructor returns.
    auto placeRectangle = [this](const LRect& r) {
        Work::CloseWorkMode();
        ExpGlobal::PartOfMapRectangle = r;
        RectBoundB->setChecked(true);
        WorkMode = wmPartOfMapRectangle;
        Work::InitWorkMode();
        EnableControls();
    };
    connect(RectBoundariesEntireBtn, &QPushButton::clicked, this, [placeRectangle] {
        if (PartOfMapUsable())
            placeRectangle(ExpGlobal::EntireMapRectangle(*CurrentKmd));
    });
    connect(RectBoundariesViewBtn, &QPushButton::clicked, this, [placeRectangle] {
        if (PartOfMapUsable())
            placeRectangle(CurrentKmd->GetCurrentView(5));
    });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    // Hiding is all Cancel does itself. The dock's visibilityChanged signal leads to
    // ExpPartOfMapDockPanelClose, which puts the work mode and the docks back.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        if (ExpPartOfMapDockPanel)
            ExpPartOfMapDockPanel->hide();
    });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    // The callback is set before SetFormLoader hands the loader over, so the loader is complete
    // from the moment it is registered.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    PartOfMapGuarded("FormCreate", [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    });
}

// Supplies the captions that the constructor leaves out. Command runs it through LoadStrings
// before each showing, so the texts follow the strings current at that time.
void TExpPartOfMapDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1243;
    SetFormFontByLanguage(this);
    BoundsGb->setTitle(s_Bounds);
    RectBoundB->setText(s_RectBounds);
    RectBoundariesSetupBtn->setToolTip(s_Setup + QStringLiteral("..."));
    RectBoundariesEntireBtn->setToolTip(s_EntireMap);
    RectBoundariesViewBtn->setToolTip(s_CurrentView);
    ObjBoundB->setText(s_ObjBounds);
    ExpSelObjB->setText(s_ExpWithSelectedObject);
    ExportDatbaseLinksCb->setText(s_ExportDatabaseLinks);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
    // The dock is created around the finished panel and assigned afterwards, so it is still null
    // while the constructor runs.
    if (ExpPartOfMapDockPanel)
        ExpPartOfMapDockPanel->setWindowTitle(s_ExportPartOfMap);
}

// Switches tools in a fixed order: the old one is closed while WorkMode still names it, then the
// new one is started from the changed value. Assigning WorkMode first would make CloseWorkMode run
// under the wrong mode.
void TExpPartOfMapDlg::RestartTool(int32_t workMode) {
    Work::CloseWorkMode();
    WorkMode = workMode;
    Work::InitWorkMode();
}

// Picks the tool that fits the chosen boundary. With an object boundary, a saved mode of 18 is
// kept as it is; any other saved mode, 0 for example, becomes wmSelectObjectAndEditVertex.
void TExpPartOfMapDlg::SetBoundaryWorkMode() {
    if (RectBoundB->isChecked())
        RestartTool(wmPartOfMapRectangle);
    else
        RestartTool(SavedWorkMode == 18 ? 18 : int32_t(wmSelectObjectAndEditVertex));
}

// The three rectangle buttons and the selected-object box are enabled in opposition, following
// RectBoundB. Disabling a box does not clear its check mark, so OkBtnClick still reads the value
// last set.
void TExpPartOfMapDlg::EnableControls() {
    const bool rect = RectBoundB->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RectBoundariesSetupBtn, RectBoundariesEntireBtn, RectBoundariesViewBtn})
        w->setEnabled(rect);
    ExpSelObjB->setEnabled(!rect);
    // The order of the tests matters: map, then database, then dataset count, each one protecting
    // the dereference after it.
    ExportDatbaseLinksCb->setEnabled(PartOfMapUsable() && CurrentKmd->Db && CurrentKmd->Db->DatasetList.Count() > 0);
}

void TExpPartOfMapDlg::ReloadData() {
    PartOfMapGuarded("ReloadData", [this] {
        // Stays false when the function leaves early for lack of a map or through an exception,
        // which keeps radio clicks from starting a tool with settings that were not loaded.
        CanUpdate = false;
        // The panel's own rectangle tool is not remembered. If the panel is reloaded while that
        // tool is active, the earlier SavedWorkMode survives, and closing can still go back to it.
        if (WorkMode != wmPartOfMapRectangle)
            SavedWorkMode = WorkMode;
        if (!PartOfMapUsable())
            return;
        // Set before SetBoundaryWorkMode below, since the rectangle tool starts from this shared
        // rectangle.
        ExpGlobal::PartOfMapRectangle = ExpPartOfMap::RectangleFromPrintPar(*CurrentKmd);
        const ExpPartOfMap::TSettings s = ExpPartOfMap::LoadSettings(*CurrentKmd);
        if (s.ObjectBoundary) {
            ObjBoundB->setChecked(true);
            ExpSelObjB->setChecked(s.ExportBoundaryObject);
        } else {
            // Exporting the boundary object has no meaning with a rectangle, so the box is cleared
            // whatever the stored setting says.
            RectBoundB->setChecked(true);
            ExpSelObjB->setChecked(false);
        }
        ExportDatbaseLinksCb->setChecked(s.DatabaseLinks);
        CanUpdate = true;
        SetBoundaryWorkMode();
        EnableControls();
    });
}

void TExpPartOfMapDlg::Command() {
    PartOfMapGuarded("Command", [this] {
        // A second call while the panel is showing does nothing; otherwise SaveCurrentDocks would
        // replace the saved layout with one that already contains this panel.
        if (!ExpPartOfMapDockPanel || ExpPartOfMapDockPanel->isVisible() || !PartOfMapUsable())
            return;
        // Without a ScaleCs the previous output scale is kept.
        GraphSys::OutputScale = CurrentKmd->ScaleCs ? CurrentKmd->ScaleCs->MapScale : GraphSys::OutputScale;
        // The panel takes the whole right site until it closes.
        RightBox::SaveCurrentDocks();
        RightBox::SingleDialogShowing(RightBox::ExpPartOfMapId, 0);
        // The width is set for a course-setting document or when the symbol box is docked. With an
        // ordinary map and a floating symbol box it is left alone.
        const bool course = CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting;
        if (course || !SymBoxFloating)
            RightBox::SetDpiAwareRightDockPanelWidth(274);
        FormLoader1.LoadStrings();
        ExpPartOfMapDockPanel->show();
        // Comes last because it starts the boundary tool, which should happen only once the panel
        // is up.
        ReloadData();
    });
}

// Collects the settings from the controls and lets ExpPartOfMap::Run do the export. The file
// dialog is passed in as a callback, so Run decides if and when the user is asked for a name.
void TExpPartOfMapDlg::OkBtnClick() {
    PartOfMapGuarded("OkBtnClick", [this] {
        if (!PartOfMapUsable())
            return;
        ExpPartOfMap::TSettings s;
        s.ObjectBoundary = ObjBoundB->isChecked();
        s.ExportBoundaryObject = ExpSelObjB->isChecked();
        s.DatabaseLinks = ExportDatbaseLinksCb->isChecked();
        const bool written = ExpPartOfMap::Run(*CurrentKmd, s, [this](QString& fileName) {
            return FileSysDlg().SaveKmdFileDialog(s_ExportPartOfMap, fileName, this);
        });
        // When nothing was written the panel stays open with its choices, ready for another try.
        // Hiding it goes through the same closing path as Cancel.
        if (written && ExpPartOfMapDockPanel)
            ExpPartOfMapDockPanel->hide();
    });
}

// Common end of the panel after OK, Cancel or the Close hook, reached through the dock's
// visibility signal. It undoes what Command and ReloadData set up: the work mode, the frame on
// screen and the dock layout.
void TExpPartOfMapDlg::ExpPartOfMapDockPanelClose() {
    PartOfMapGuarded("ExpPartOfMapDockPanelClose", [this] {
        if (!PartOfMapUsable())
            return;
        Work::CloseWorkMode();
        // The saved mode returns only if the rectangle tool is still active. Any other mode, such
        // as the object tool or one the user picked meanwhile, is kept and simply restarted.
        if (WorkMode == wmPartOfMapRectangle)
            WorkMode = SavedWorkMode;
        Work::InitWorkMode();
        View::RedrawScreen();
        RightBox::ReloadCurrentDocks();
    });
}

TDefineExtentDlg::TDefineExtentDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("DefineExtentDlg"));
    // No title-bar buttons: the run ends through OK or Cancel only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    HintL = new QLabel(this);
    HintL->setWordWrap(true);
    EntireMapBtn = new QPushButton(this);
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EntireMapBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* all = new QVBoxLayout(this);
    all->addWidget(HintL);
    all->addLayout(buttons);
    connect(EntireMapBtn, &QPushButton::clicked, this, [] { DefineExtent::EntireMap(); });
    // One handler serves both buttons, and comparing b with OkBtn gives true for OK and false for
    // Cancel. The window is hidden first because Close brings the caller back, and this window
    // stays on top of others.
    for (QPushButton* b : {OkBtn, CancelBtn})
        connect(b, &QPushButton::clicked, this, [this, b] {
            hide();
            DefineExtent::Close(b == OkBtn);
        });
    FormLoader1.OnLoadStrings = [this](TFormLoader*) {
        SetFormFontByLanguage(this);
        setWindowTitle(s_DefineExtent);
        HintL->setText(s_DefineExtentByPlacingAndScalingRectangleInDrawingArea);
        EntireMapBtn->setText(s_SetEntireMap);
        OkBtn->setText(s_Ok);
        CancelBtn->setText(s_Cancel);
    };
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormCreate"), QString::fromUtf8(e.what()));
    }
}

// Starts the run first and shows the shared window only if that succeeded, so a refused start
// leaves no window behind. An exception is reported to the caller as false, without a message.
bool TDefineExtentDlg::CommandNonModal(int32_t form, const LRect& defaultRect, const LRect& cancelRect) {
    try {
        if (!DefineExtent::CommandNonModal(form, defaultRect, cancelRect))
            return false;
        TDefineExtentDlg& dlg = DefineExtentDlg();
        dlg.FormLoader1.LoadStrings();
        dlg.show();
        dlg.raise();
        dlg.OkBtn->setFocus();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Null before installation and after removal, so callers have to test it.
TExpPartOfMapDlg* ExpPartOfMapDlgInstance() { return ThePartOfMapPanel; }

TDefineExtentDlg& DefineExtentDlg() { return MessageDialogs::Instance<TDefineExtentDlg>(); }

// Connects the panel, the define-extent window and the object exports to the rest of the program
// through hooks. Calling it again builds no second panel but assigns the hooks and commands anew.
void InstallPartOfMapExportUi(QMainWindow* mainWindow) {
    PartOfMapMainWindow = mainWindow;
    if (!ThePartOfMapPanel) {
        ThePartOfMapPanel = new TExpPartOfMapDlg(mainWindow);
        // Assigned before the hooks are registered, since each of them works through this dock.
        ThePartOfMapPanel->ExpPartOfMapDockPanel =
            RightBox::NewPanel(mainWindow, RightBox::ExpPartOfMapId, s_ExportPartOfMap, ThePartOfMapPanel);
        RightBox::TPanelHooks hooks;
        hooks.Visible = [] {
            return ThePartOfMapPanel && ThePartOfMapPanel->ExpPartOfMapDockPanel && ThePartOfMapPanel->ExpPartOfMapDockPanel->isVisible();
        };
        // Closed for another map: as Cancel, nothing is written.
        hooks.Close = [] {
            if (ThePartOfMapPanel && ThePartOfMapPanel->ExpPartOfMapDockPanel)
                ThePartOfMapPanel->ExpPartOfMapDockPanel->hide();
        };
        // Course-setting documents are turned away here and in the MapExportPartOfMap command;
        // TExpPartOfMapDlg::Command itself does not refuse them.
        hooks.Command = [] {
            if (ThePartOfMapPanel && PartOfMapUsable() && !(CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting))
                ThePartOfMapPanel->Command();
        };
        hooks.ReloadData = [] {
            if (ThePartOfMapPanel)
                ThePartOfMapPanel->ReloadData();
        };
        RightBox::RegisterPanel(RightBox::ExpPartOfMapId, nullptr, hooks);
        // Qt also sends visible = false when a dock is merely covered by another tab. Asking
        // isHidden separates that from a real close; without it, switching tabs would end the tool
        // and reload the docks. The panel is the context object, so the connection ends with it.
        QObject::connect(ThePartOfMapPanel->ExpPartOfMapDockPanel, &QDockWidget::visibilityChanged, ThePartOfMapPanel, [](bool visible) {
            if (!visible && ThePartOfMapPanel && ThePartOfMapPanel->ExpPartOfMapDockPanel->isHidden())
                ThePartOfMapPanel->ExpPartOfMapDockPanelClose();
        });
    }
    // There is a single hook for a changed extent but two possible listeners, so both are told.
    ScrnWin::UpdateExtentHook = [] {
        TExpSetupPartOfMapDlg::UpdateExtent();
        DefineExtent::UpdateExtent();
    };
    ExportObjectsBySymbol::SaveKmdFileDialogHook = [](const QString& title, QString& fileName) {
        return FileSysDlg().SaveKmdFileDialog(title, fileName, PartOfMapMainWindow);
    };
    DefineExtent::THooks& d = DefineExtent::Hooks();
    // The fallbacks here and below, 1.0 for the zoom and an empty LRect for rectangles, let
    // DefineExtent ask at any time without a map.
    d.Zoom = [] { return PartOfMapUsable() && CurrentKmd->View ? CurrentKmd->View->Zoom : 1.0; };
    d.SetZoom = [](double z) { View::SetZoom(z); };
    d.CurrentView = [](int32_t border) { return PartOfMapUsable() ? CurrentKmd->GetCurrentView(border) : LRect{}; };
    d.ZoomToRectangle = [](const LRect& r, double maxZoom) { View::ZoomToRectangle(r, true, maxZoom); };
    // Converted at each call, so the frame width is derived from a screen distance of 2 and not
    // from a fixed map distance.
    d.FrameWidth = [] { return Screen2ZelkDistance(2); };
    d.WorkMode = [] { return WorkMode; };
    d.SwitchWorkMode = [](int32_t mode) {
        Work::CloseWorkMode();
        WorkMode = mode;
        Work::InitWorkMode();
    };
    d.Redraw = [] { View::RedrawScreen(); };
    d.EntireMap = [] { return PartOfMapUsable() ? ExpGlobal::EntireMapRectangle(*CurrentKmd) : LRect{}; };
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("MapExportPartOfMap")] = [] {
        if (ThePartOfMapPanel && PartOfMapUsable() && !(CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting))
            ThePartOfMapPanel->Command();
    };
    // Shared body of the two object commands; the flag chooses between export by symbols and
    // export of the selected objects.
    auto objects = [](bool bySymbols) {
        if (!PartOfMapUsable())
            return;
        // The menu runs its commands inside their working bracket; a call
        // from elsewhere opens its own.
        if (Working) {
            ExportObjectsBySymbol::Command(bySymbols);
            return;
        }
        Work::TWorkingScope working;
        ExportObjectsBySymbol::Command(bySymbols);
    };
    c[QStringLiteral("MapExportObjectBySymbols")] = [objects] { objects(true); };
    // Checks IsFunctionEnabled itself, as a command can be started while there is nothing suitable
    // to export.
    c[QStringLiteral("MapExportSelectedObjects")] = [objects] {
        if (ExportObjectsBySymbol::IsFunctionEnabled())
            objects(false);
    };
}

// Takes back what the install function registered, so that no hook or menu command reaches the
// panel afterwards. The command names have to match the keys used there.
void UninstallPartOfMapExportUi() {
    RightBox::UnregisterPanel(RightBox::ExpPartOfMapId);
    ScrnWin::UpdateExtentHook = nullptr;
    ExportObjectsBySymbol::SaveKmdFileDialogHook = nullptr;
    DefineExtent::Hooks() = {};
    for (const char* item : {"MapExportPartOfMap", "MapExportObjectBySymbols", "MapExportSelectedObjects"})
        Commands::FeatureCommands().erase(QString::fromLatin1(item));
    RightBox::UnregisterPanel(RightBox::ExpPartOfMapId);
    // The pointer is dropped, not deleted, because the panel was created with a Qt parent. Being
    // null again, it also lets a later install build a new panel.
    ThePartOfMapPanel = nullptr;
    PartOfMapMainWindow = nullptr;
}
