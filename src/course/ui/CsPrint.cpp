// CsPrint.cpp — the course-print panel.
#include "course/ui/CsPrint.h"

#include <algorithm>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/Commands.h"
#include "shell/FeatureMenus.h"
#include "shell/ShellWindow.h"
#include "shell/RightBox.h"
#include "background/BackgroundMapOptions.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "course/CsRelayCourses.h"
#include "course/Preview.h"
#include "course/ui/CsBoxDlg.h"
#include "course/ui/CsBoxRoutePanel.h"
#include "course/ui/CsListBox.h"
#include "course/ui/CsOptions.h"
#include "course/ui/CsPrintCourseOnly.h"
#include "course/ui/CsRelayCourses.h"
#include "document/Kmd.h"
#include "document/ScreenWinState.h"
#include "document/WorkState.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "print/Print.h"
#include "print/PrintDlg.h"
#include "print/PrinterSys.h"
#include "print/ui/PrintDlg.h"
#include "print/ui/PrintOnePageDlg.h"
#include "print/ui/PrintPartOfMapDlg.h"
#include "print/ui/PrintPanelParts.h"
#include "settings/Settings.h"
#include "symbols/SymbolsQueries.h"
#include "symbols/ui/SymbolDlgParts.h"
#include "tools/EditFeedback.h"
#include "tools/ScreenWinMarks.h"
#include "window/ScrnWin.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// One panel serves the whole program: CsPrintPanel() makes it on first use and FreeCsPrintPanel()
// deletes it. The destructor clears this pointer as well, because the panel may die together with
// the dock that holds it. Use CsPrintPanelExists() to ask without making one.
TCsPrintDlg* Panel = nullptr;
// What FilePrint did before InstallDialogs wrapped it. The wrapper falls back on it for maps
// without course setting, and UninstallDialogs puts it back. It may be empty, so it is tested
// before the call.
std::function<void()> SavedFilePrint;

// Tells RunSetupDialog which dialog to open. These numbers are local to this file and are not the
// CsPrint::ps sizes that PrintSize() returns.
enum : int32_t { sdPartOfMap, sdOnePage, sdCourseOnly };

using PrintPanelParts::ToolButton;

// Shared by Command() and the FilePrint wrapper, so both agree on which maps get this panel. The
// pointers are tested from left to right before each is followed.
bool CourseSettingMap() { return MapIsOpen && CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting; }

}

TCsPrintDlg::TCsPrintDlg(QWidget* parent) : TOForm(parent), FormLoader1(this) {
    setObjectName(QStringLiteral("CsPrintDlg"));
    SelectGrp = new QGroupBox(this);
    // Qt makes radio buttons exclusive among siblings, so the parent group box is what separates
    // the three choices: courses or classes, portrait or landscape, and the map size. A button
    // moved to another parent would leave its group.
    CoursesB = new QRadioButton(SelectGrp);
    ClassesB = new QRadioButton(SelectGrp);
    CoursesB->setChecked(true);
    AllBtn = new QPushButton(SelectGrp);
    CourseListB = new QListWidget(SelectGrp);
    // As in the other course lists: a click chooses one, Ctrl and Shift add.
    CourseListB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PrintRoutesB = new QCheckBox(SelectGrp);
    PrinterGb = new QGroupBox(this);
    PrinterB = new QComboBox(PrinterGb);
    PropertiesBtn = ToolButton(PrinterGb, "PropertiesBtn", QStringLiteral("..."));
    PageHandlingGb = new QGroupBox(this);
    PortraitB = new QRadioButton(PageHandlingGb);
    LandscapeB = new QRadioButton(PageHandlingGb);
    PortraitB->setChecked(true);
    CopiesL = new QLabel(PageHandlingGb);
    CopiesE = new QLineEdit(PageHandlingGb);
    CopiesB = new TIntUpDown(PageHandlingGb);
    CopiesB->SetAssociate(CopiesE);
    CopiesB->SetMin(1);
    CopiesB->SetMax(9999);
    CopiesB->SetPosition(1);
    PrintMapSizeGg = new QGroupBox(this);
    EntireB = new QRadioButton(PrintMapSizeGg);
    PartOfMapB = new QRadioButton(PrintMapSizeGg);
    OnePageB = new QRadioButton(PrintMapSizeGg);
    CourseOnlyB = new QRadioButton(PrintMapSizeGg);
    EntireB->setChecked(true);
    EntireMapSetup = ToolButton(PrintMapSizeGg, "EntireMapSetup", QStringLiteral("..."));
    PartOfMapSetupBtn = ToolButton(PrintMapSizeGg, "PartOfMapSetupBtn", QStringLiteral("..."));
    PartOfMapEntireBtn = ToolButton(PrintMapSizeGg, "PartOfMapEntireBtn", QStringLiteral("\u25A3"));
    PartOfMapViewBtn = ToolButton(PrintMapSizeGg, "PartOfMapViewBtn", QStringLiteral("\u25A1"));
    OnePageBtn = ToolButton(PrintMapSizeGg, "OnePageBtn", QStringLiteral("..."));
    CourseSetupBtn = ToolButton(PrintMapSizeGg, "CourseSetupBtn", QStringLiteral("..."));
    PrintPanelParts::CreateScales(this, ScalesGb, MapScaleL, MapScaleB, PrintScaleL, PrintScaleB);
    OptionsGb = new QGroupBox(this);
    IntensityL = new QLabel(OptionsGb);
    IntensityE = new QLineEdit(OptionsGb);
    IntensityB = new TRealUpDown(OptionsGb);
    LineWidthL = new QLabel(OptionsGb);
    LineWidthE = new QLineEdit(OptionsGb);
    LineWidthB = new TRealUpDown(OptionsGb);
    // Both fields take whole numbers from 10 upwards in steps of 5 and differ only in the upper
    // end, set below: from 95 one step up gives 100, where the intensity ends while the line width
    // can go on to 150.
    for (TRealUpDown* b : {IntensityB, LineWidthB}) {
        b->MinValue = 10;
        b->Increment = 5;
        b->Decimals = 0;
    }
    IntensityB->MaxValue = 100;
    LineWidthB->MaxValue = 150;
    IntensityB->SetAssociate(IntensityE);
    LineWidthB->SetAssociate(LineWidthE);
    PrintScreenGridCb = new QCheckBox(OptionsGb);
    PrintScreenGridB = new QComboBox(OptionsGb);
    // Each colour drawn in itself.
    SymbolDlgParts::DrawItemsInTheirColors(PrintScreenGridB);
    OkBtn = new QPushButton(this);
    CloseBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);

    auto* select = new QGridLayout(SelectGrp);
    select->addWidget(CoursesB, 0, 0);
    select->addWidget(ClassesB, 0, 1);
    select->addWidget(AllBtn, 0, 2);
    select->addWidget(CourseListB, 1, 0, 1, 3);
    select->addWidget(PrintRoutesB, 2, 0, 1, 3);
    auto* printer = new QHBoxLayout(PrinterGb);
    printer->addWidget(PrinterB, 1);
    printer->addWidget(PropertiesBtn);
    auto* page = new QGridLayout(PageHandlingGb);
    page->addWidget(PortraitB, 0, 0);
    page->addWidget(LandscapeB, 0, 1, 1, 2);
    page->addWidget(CopiesL, 1, 0);
    page->addWidget(CopiesE, 1, 1);
    page->addWidget(CopiesB, 1, 2);
    auto* size = new QGridLayout(PrintMapSizeGg);
    PrintPanelParts::LayOutMapSize(size, EntireB, EntireMapSetup, PartOfMapB, PartOfMapSetupBtn, PartOfMapEntireBtn,
                                   PartOfMapViewBtn, OnePageB, OnePageBtn);
    // The shared helper places the three sizes that it is given; course only is this panel's own
    // fourth size and takes row 3 of the same grid.
    size->addWidget(CourseOnlyB, 3, 0);
    size->addWidget(CourseSetupBtn, 3, 1);
    auto* options = new QGridLayout(OptionsGb);
    options->addWidget(IntensityL, 0, 0);
    options->addWidget(IntensityE, 0, 1);
    options->addWidget(IntensityB, 0, 2);
    options->addWidget(LineWidthL, 1, 0);
    options->addWidget(LineWidthE, 1, 1);
    options->addWidget(LineWidthB, 1, 2);
    options->addWidget(PrintScreenGridCb, 2, 0);
    options->addWidget(PrintScreenGridB, 2, 1, 1, 2);
    auto* buttons = new QGridLayout;
    PrintPanelParts::LayOutEndButtons(buttons, OkBtn, HelpBtn, CloseBtn, CancelBtn);
    auto* all = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{SelectGrp, PrinterGb, PageHandlingGb, PrintMapSizeGg, ScalesGb,
                                                      OptionsGb})
        all->addWidget(w);
    all->addLayout(buttons);
    all->addStretch();

    QObject::connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    PrintPanelParts::ConnectPanelButtons(this);
    QObject::connect(AllBtn, &QPushButton::clicked, this, [this] { AllBtnClick(); });
    QObject::connect(CourseSetupBtn, &QToolButton::clicked, this, [this] { CourseSetupBtnClick(); });
    // The radio buttons are wired to clicked, which setChecked() does not send. Loading settings
    // into them therefore runs no handler, and code that checks a button itself has to call the
    // handler or the update by hand.
    for (QRadioButton* b : {CoursesB, ClassesB})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { ClassesOrCoursesRbClick(); });
    for (QRadioButton* b : {EntireB, PartOfMapB, OnePageB, CourseOnlyB})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { MapSizeRbClick(); });
    for (QRadioButton* b : {PortraitB, LandscapeB})
        QObject::connect(b, &QRadioButton::clicked, this, [this] { PortraitLandscapeRBClick(); });
    // Unlike clicked, these two signals also come when code fills the boxes. ChangePrintWindow
    // drops them while Loading is set or CanUpdate is off.
    QObject::connect(PrinterB, &QComboBox::currentIndexChanged, this, [this] { PortraitLandscapeRBClick(); });
    QObject::connect(PrintScaleB, &QComboBox::currentTextChanged, this, [this] { PrintScaleBChange(); });
    QObject::connect(PrintScreenGridCb, &QCheckBox::clicked, this, [this] { PrintScreenGridCbClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    // Comes last because StartPanel works on the finished controls and the text loader set just
    // above.
    FormCreate();
}

// The output scale hook holds this object's address, so it must be given back before the object
// goes. Panel is cleared only if it points to this very instance.
TCsPrintDlg::~TCsPrintDlg() {
    GiveBackOutputScaleHook();
    if (Panel == this)
        Panel = nullptr;
}

// Keeps the former hook only on the first take. A second take without a give-back would otherwise
// save the panel's own function as the former one, and giving it back would leave a hook into a
// closed panel.
void TCsPrintDlg::TakeOutputScaleHook() {
    if (!OutputScaleHookTaken)
        SavedOutputScaleHook = ScrnWin::OutputScaleHook;
    OutputScaleHookTaken = true;
    // The scale box as typed, else the last one taken.
    ScrnWin::OutputScaleHook = [this] {
        // Text that is no number, or is zero or negative, falls through to the stored scales: with
        // "abc" in the box, PrintScale 0 and MapScale 15000 the answer is 15000.
        double scale = 0;
        if (PrintScaleB && TryTextToFloatNoThousands(PrintScaleB->currentText(), scale) && scale > 0)
            return scale;
        return PrintState().PrintScale > 0 ? PrintState().PrintScale : PrintState().MapScale;
    };
}

// Called from the closing of the panel and again from the destructor; the flag lets the second
// call do nothing, so a hook that someone else has set in the meantime is not overwritten.
void TCsPrintDlg::GiveBackOutputScaleHook() {
    if (!OutputScaleHookTaken)
        return;
    ScrnWin::OutputScaleHook = SavedOutputScaleHook;
    SavedOutputScaleHook = nullptr;
    OutputScaleHookTaken = false;
}

void TCsPrintDlg::FormCreate() {
    try {
        PrintPanelParts::StartPanel(*this, FormLoader1, PrinterB, Loading, CanUpdate);
        setAutoFillBackground(true);
    } catch (const std::exception& e) {
        Loading = false;
        InternalErrorMessage(QStringLiteral("TCsPrintDlg.FormCreate"), QString::fromUtf8(e.what()));
    }
}

void TCsPrintDlg::FormLoader1LoadStrings(TFormLoader*) {
    HelpContext = 1350;
    SetFormFontByLanguage(this);
    setWindowTitle(s_PrintCourses);
    // While the constructor runs there is no dock yet; CsPrintPanel() gives it the same title when
    // it makes one. Later loads, such as the one at each showing, reach the dock here.
    if (CsPrintDockPanel)
        CsPrintDockPanel->setWindowTitle(s_PrintCourses);
    SelectGrp->setTitle(s_SelectCourses);
    CoursesB->setText(s_Courses);
    ClassesB->setText(s_Classes);
    AllBtn->setText(s_All);
    PrintRoutesB->setText(s_PrintRoutes);
    PrintPanelParts::SetSharedTexts(*this);
    PrinterGb->setTitle(s_Printer);
    PageHandlingGb->setTitle(s_PageHandling);
    PrintMapSizeGg->setTitle(s_PrintMapSize);
    CourseOnlyB->setText(s_PrCourseOnly);
    CourseSetupBtn->setToolTip(s_Setup + "...");
    ScalesGb->setTitle(s_Scales);
    OptionsGb->setTitle(s_Options);
    OkBtn->setText(s_Print);
    CloseBtn->setText(s_Close);
}

// Asks isHidden() and not isVisible(): a panel that was shown inside a window that is itself not
// on the screen still counts as open.
bool TCsPrintDlg::IsPanelVisible() const { return CsPrintDockPanel ? !CsPrintDockPanel->isHidden() : !isHidden(); }

void TCsPrintDlg::Command() {
    try {
        if (!CourseSettingMap() || !PrintDlg::IsFunctionEnabled())
            return;
        TCsPrintDlg& panel = CsPrintPanel();
        if (panel.IsPanelVisible())
            return;
        // The docks are saved before SingleDialogShowing changes what is shown;
        // CsPrintDockPanelClose calls ReloadCurrentDocks as the counterpart.
        RightBox::SaveCurrentDocks();
        RightBox::SingleDialogShowing(RightBox::CsPrintId, 0);
        RightBox::SetDpiAwareRightDockPanelWidth(278);
        panel.show();
        if (panel.CsPrintDockPanel)
            panel.CsPrintDockPanel->show();
        // Filled before the settings are loaded, from whichever of courses or classes is checked.
        // UpdateEnable, reached through the next call, fills the list again only if it has to
        // switch from classes to courses.
        panel.FillCourseList();
        panel.CsPrintDockPanelShow();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsPrintDlg.Command"), QString::fromUtf8(e.what()));
    }
}

void TCsPrintDlg::Reload() { FillCourseList(); }

void TCsPrintDlg::CsPrintDockPanelShow() {
    try {
        if (!MapIsOpen || !CurrentKmd)
            return;
        FormLoader1.LoadStrings();
        // Filling the printer and scale boxes below sends change signals, and each would recompute
        // the print window from half-loaded values. The two flags hold them off until all values
        // are in, then one UpdatePrintWindow does the work. That call returns at once unless
        // CanUpdate is set again first.
        CanUpdate = false;
        Loading = true;
        if (TCsBoxDlg* box = CsBoxDlg())
            box->DisableFormKeyEventTimer();
        // The mode must be saved before ShowWorkMode replaces it further down, since the print
        // window modes are in force only while the panel is open.
        CsPrint::SaveWorkMode(WorkMode);
        Work::CloseWorkMode();
        TakeOutputScaleHook();
        TKmd& kmd = *CurrentKmd;
        const CsPrint::TPanelValues v = CsPrint::LoadPrintSettings(kmd);
        const TPrintState& s = PrintState();
        LandscapeB->setChecked(v.Landscape);
        PortraitB->setChecked(!v.Landscape);
        IntensityB->SetValue(v.Intensity);
        LineWidthB->SetValue(v.LineWidth);
        PrintScreenGridCb->setChecked(v.ScreenGrid);
        LoadColorsToComboBox(PrintScreenGridB, v.ScreenGridColor);

        PrintPanelSys::RefreshPrinterBox(*PrinterB);

        switch (v.PrintSize) {
        case CsPrint::psPartOfMap: PartOfMapB->setChecked(true); break;
        case CsPrint::psOnePage: OnePageB->setChecked(true); break;
        case CsPrint::psCourseOnly: CourseOnlyB->setChecked(true); break;
        default: EntireB->setChecked(true); break;
        }
        // Set here although UpdatePrintWindow also sets it: that method leaves the mode alone when
        // the printer gives no page dimensions.
        WorkMode = CsPrint::ShowWorkMode(v.PrintSize);
        MapScaleB->setText(QStringLiteral("1 : ") + FloatToNumberStr(s.MapScale, 0));
        // Without a stored print scale the map's own scale is offered: PrintScale 0 and MapScale
        // 10000 show 10000.
        SetScale(PrintScaleB, s.PrintScale > 0 ? s.PrintScale : s.MapScale);
        Loading = false;
        CanUpdate = true;
        UpdateEnable();
        UpdatePrintWindow();
        Work::InitWorkMode();
        Work::ResetUserAbort();
    } catch (const std::exception& e) {
        Loading = false;
        InternalErrorMessage(QStringLiteral("TCsPrintDlg.CsPrintDockPanelShow"), QString::fromUtf8(e.what()));
    }
}

void TCsPrintDlg::FillCourseList() {
    try {
        // Cleared before the test, so a map without course data shows an empty list and not the
        // rows of the previous map.
        CourseListB->clear();
        TCs* cs = CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
        if (!cs)
            return;
        TCsListBox list;
        if (ClassesB->isChecked())
            FillListBoxWithCoursesOrClasses(list, cs->ClassList, false, -1, -1);
        else
            FillListBoxWithCoursesOrClasses(list, cs->CourseList, false, cs->SelectedCourseIndex, -1);
        CsListBox::Show(CourseListB, list);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsPrintDlg.FillCourseList"), QString::fromUtf8(e.what()));
    }
}

// Brings the controls in line with the map and the checked buttons. Classes can be chosen only if
// they were not created automatically and the course title is not set to course only; otherwise
// the choice is forced back to courses.
void TCsPrintDlg::UpdateEnable() {
    TCs* cs = CurrentKmd ? CurrentKmd->Cs.get() : nullptr;
    if (cs && (cs->IsClassesCreatedAutomatically() || cs->IsCourseTitleCourseOnly())) {
        // Read before CoursesB is checked, because that unchecks ClassesB. The list is refilled
        // only on a real switch, so that a plain update does not lose the selected rows.
        const bool wasClasses = ClassesB->isChecked();
        CoursesB->setChecked(true);
        CoursesB->setEnabled(true);
        ClassesB->setEnabled(false);
        if (wasClasses)
            FillCourseList();
    } else {
        CoursesB->setEnabled(true);
        ClassesB->setEnabled(true);
    }
    PrintPanelParts::EnableMapSizeButtons(*this);
    CourseSetupBtn->setEnabled(CourseOnlyB->isChecked());
    PrintScreenGridB->setEnabled(PrintScreenGridCb->isChecked());
    PrintRoutesB->setVisible(TCsBoxRoutePanel::IsOffered());
}

// Entire map is the answer when none of the other three buttons is checked, matching the default
// branch that loads the settings.
int32_t TCsPrintDlg::PrintSize() const {
    return PartOfMapB->isChecked()    ? CsPrint::psPartOfMap
           : OnePageB->isChecked()    ? CsPrint::psOnePage
           : CourseOnlyB->isChecked() ? CsPrint::psCourseOnly
                                      : CsPrint::psEntireMap;
}

// Takes over a print window that the user has moved or drawn on the map. ScreenWinRect is trusted
// as such only in the two print window modes, and an empty or reversed rectangle, say x1 and x2
// both 500, leaves the former PrintRect. It must run before UpdatePrintWindow, which copies
// PrintRect back over ScreenWinRect and would lose the user's change.
void TCsPrintDlg::TakeWindowRectangle() {
    if (WorkMode == CsPrint::wmPrintWindow || WorkMode == CsPrint::wmMovePrintWindow)
        if (ScreenWinRect.x2 > ScreenWinRect.x1 && ScreenWinRect.y2 > ScreenWinRect.y1)
            PrintState().PrintRect = ScreenWinRect;
}

// Works out mode, rectangle and page outlines from the controls. If the printer gives no page
// dimensions, all of them stay as they were.
void TCsPrintDlg::UpdatePrintWindow() {
    if (!CanUpdate || !CurrentKmd)
        return;
    if (!PrinterSys::GetPageDimensions(PrinterB->currentIndex(), LandscapeB->isChecked()))
        return;
    bool markPages = false;
    WorkMode = CsPrint::UpdatePrintWindow(PrintSize(), PrintScaleB->currentText(), markPages);
    ScreenWinRect = PrintState().PrintRect;
    if (markPages) {
        // Drawing is inverted, so it must start with no outlines on the screen. ChangePrintWindow
        // and RunSetupDialog therefore call HidePrintPages first; a second drawing on top would
        // erase the first.
        EditSys::MarkPrintPages();
        EditSys::PrintPagesMarked = true;
        PrintState().PagesMarked = true;
    }
}

// Has to run while the values that the outlines were drawn with still hold, because inverted lines
// cancel only when they fall on the same places. If EditSys no longer reports them as drawn, only
// the flags are cleared, since drawing then would put them on the screen.
void TCsPrintDlg::HidePrintPages() {
    if (!PrintState().PagesMarked)
        return;
    // The outlines are drawn inverted: drawing them again takes them away.
    if (EditSys::PrintPagesMarked)
        EditSys::MarkPrintPages();
    EditSys::PrintPagesMarked = false;
    PrintState().PagesMarked = false;
}

// The common path for a change of printer, orientation, scale or map size. The order matters: take
// the user's rectangle, end the old mode, erase the old outlines, compute the new window, and only
// then start the tool of the new mode.
void TCsPrintDlg::ChangePrintWindow() {
    if (Loading || !CanUpdate)
        return;
    TakeWindowRectangle();
    Work::CloseWorkMode();
    HidePrintPages();
    UpdatePrintWindow();
    Work::InitWorkMode();
}

void TCsPrintDlg::PortraitLandscapeRBClick() { ChangePrintWindow(); }

void TCsPrintDlg::PrintScaleBChange() { ChangePrintWindow(); }

void TCsPrintDlg::MapSizeRbClick() {
    ChangePrintWindow();
    UpdateEnable();
}

void TCsPrintDlg::PartOfMapEntireBtnClick() {
    if (!CurrentKmd)
        return;
    LRect rc;
    if (BackgroundMapOptions::BackgroundMapExtent(*CurrentKmd, rc))
        PrintState().PrintRect = rc;
    // ScreenWinRect has to follow PrintRect here. MapSizeRbClick leads to TakeWindowRectangle,
    // which in a print window mode copies ScreenWinRect into PrintRect and would otherwise bring
    // the old window back.
    ScreenWinRect = PrintState().PrintRect;
    PartOfMapB->setChecked(true);
    MapSizeRbClick();
}

void TCsPrintDlg::PartOfMapViewBtnClick() {
    if (!CurrentKmd)
        return;
    LRect view = CurrentKmd->GetCurrentView(5);
    // The corners are put in order because TakeWindowRectangle accepts only a rectangle with x2
    // above x1 and y2 above y1. Both rectangles are then set, for the same reason as with the
    // entire map.
    LRectNormalize(view);
    PrintState().PrintRect = ScreenWinRect = view;
    PartOfMapB->setChecked(true);
    MapSizeRbClick();
}

// Opens one of the three setup dialogs on up-to-date values: the user's rectangle, the page
// dimensions and the typed scale go into the shared print state first. Afterwards the window is
// computed anew from what the dialog left there.
void TCsPrintDlg::RunSetupDialog(int32_t which) {
    Work::TWorkingScope working;
    TakeWindowRectangle();
    HidePrintPages();
    PrinterSys::GetPageDimensions(PrinterB->currentIndex(), LandscapeB->isChecked());
    double scale = 0;
    // A scale that cannot be read or is not positive is passed over, and the dialog starts from
    // the last stored one.
    if (TryTextToFloatNoThousands(PrintScaleB->currentText(), scale) && scale > 0)
        PrintState().PrintScale = scale;
    switch (which) {
    case sdPartOfMap:
        TPrintPartOfMapDlg::Command();
        // Checked before UpdatePrintWindow below, which reads the size from the buttons. The one
        // page case leaves the buttons as they are.
        PartOfMapB->setChecked(true);
        break;
    case sdOnePage:
        TPrintOnePageDlg::Command();
        break;
    default:
        TCSPrintCourseOnlyDlg::Command();
        CourseOnlyB->setChecked(true);
        break;
    }
    Work::CloseWorkMode();
    UpdatePrintWindow();
    UpdateEnable();
    Work::InitWorkMode();
}

void TCsPrintDlg::PartOfMapSetupBtnClick() { RunSetupDialog(sdPartOfMap); }

void TCsPrintDlg::OnePageBtnClick() { RunSetupDialog(sdOnePage); }

void TCsPrintDlg::CourseSetupBtnClick() { RunSetupDialog(sdCourseOnly); }

void TCsPrintDlg::PropertiesBtnClick() {
    // The marks come off the map before the window changes and are drawn again at the end, so that
    // they do not mix with the redrawn print window.
    EditSys::HideMark();
    int32_t copies = CopiesB->Position();
    PrinterSys::SetupPrinter(PrinterB->currentIndex(), copies);
    // Keeps the field at one copy or more: a count of 0 becomes 1. The window is then recomputed,
    // as other printer settings can mean another page size.
    CopiesB->SetPosition(std::max(1, copies));
    ChangePrintWindow();
    EditSys::Mark();
}

void TCsPrintDlg::ClassesOrCoursesRbClick() { FillCourseList(); }

void TCsPrintDlg::PrintScreenGridCbClick() { UpdateEnable(); }

void TCsPrintDlg::AllBtnClick() {
    // Selects every row except the first, which is deselected: of five rows, 1 to 4 end up
    // selected and row 0 does not.
    for (int i = 0; i < CourseListB->count(); ++i)
        CourseListB->item(i)->setSelected(i > 0);
}

// Stops at the first check that fails: the selected rows, then the print scale, whose limits
// depend on the map scale, then the copies.
bool TCsPrintDlg::CheckInput() {
    if (!CsPrint::CheckCourseList(CsListBox::Read(CourseListB), ClassesB->isChecked()))
        return false;
    const CsPrint::TScaleLimits limits = CsPrint::PrintScaleLimits(PrintState().MapScale);
    return CheckFloatComboBox(PrintScaleB, PrintScaleL->text(), limits.Min, limits.Max) &&
           CheckIntUpDown(CopiesB, CopiesL, nullptr);
}

void TCsPrintDlg::SavePrintSettings() {
    if (!CurrentKmd)
        return;
    // The rectangle is not among the values below but lives in the print state, so a window moved
    // by the user has to be taken over before saving.
    TakeWindowRectangle();
    CsPrint::TSaveValues v;
    v.PrintScaleText = PrintScaleB->currentText();
    v.Landscape = LandscapeB->isChecked();
    v.PrintSize = PrintSize();
    v.Intensity = IntensityB->Value();
    v.LineWidth = LineWidthB->Value();
    v.ScreenGrid = PrintScreenGridCb->isChecked();
    v.ScreenGridColor = GetSelectedColorNumber(PrintScreenGridB);
    v.PrinterName = PrinterB->currentText();
    v.Classes = ClassesB->isChecked();
    CsPrint::SavePrintSettings(*CurrentKmd, v);
}

// PdfFile stays empty here; OkBtnClick fills it in when the chosen printer writes a PDF file.
CsPrint::TJobChoice TCsPrintDlg::Choice() const {
    CsPrint::TJobChoice c;
    c.PrinterIndex = PrinterB->currentIndex();
    c.Copies = CopiesB->Position();
    c.PrintSize = PrintSize();
    c.Landscape = LandscapeB->isChecked();
    return c;
}

void TCsPrintDlg::OkBtnClick() {
    // Printing bars a second start while a job is still running.
    if (!CurrentKmd || !CurrentKmd->Cs || Printing)
        return;
    TKmd& kmd = *CurrentKmd;
    kmd.Cs->PreviewPs.clear();
    if (!CheckInput())
        return;
    SavePrintSettings();
    CsPrint::TJobChoice choice = Choice();
    bool go = Symbols::CheckHiddenSymbolsBeforeOutput();
    Platform::TPrinter* printer = PrinterSys::PrinterAt(choice.PrinterIndex);
    // The file name is asked before any page is drawn. If the user gives none, go turns false and
    // nothing is printed.
    if (go && printer && printer->IsPdfFile())
        go = PrintPanelSys::AskPdfFile(kmd.FileName, choice.PdfFile);   // one file per map beside this name
    if (go) {
        // The pages share the drawing state with the window's paint: end that first.
        if (TMdiChild* child = Work::ActiveChild())
            child->FinishPaint();
        if (!Painting) {
            Work::TWorkingScope working;
            Printing = true;
            // The exception must end here so that Printing is reset; left true, it would bar every
            // later print and keep Escape from closing the panel.
            try {
                // Routes are printed only if the box is both visible and checked, since
                // UpdateEnable can hide it while its check mark stays.
                CsPrint::PrintCourses(kmd, CsListBox::Read(CourseListB), ClassesB->isChecked(),
                                      PrintRoutesB->isVisible() && PrintRoutesB->isChecked(), choice);
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("TCsPrintDlg.OkBtnClick"), QString::fromUtf8(e.what()));
            }
            Printing = false;
        }
    }
    if (!go) {
        CsPreview::ClassesSelected = false;
        Preview::UpdateCsPreview();
    }
    // The count falls back to one, so the next job does not repeat this one's copies. The panel
    // closes without saving because the settings were saved before printing.
    CopiesB->SetPosition(1);
    ClosePanel(false);
}

void TCsPrintDlg::CloseBtnClick() { ClosePanel(true); }

void TCsPrintDlg::CancelBtnClick() { ClosePanel(false); }

void TCsPrintDlg::ClosePanel(bool save) {
    // Hiding the dock sends visibilityChanged, whose handler calls CancelBtnClick and so comes
    // back here. The flag ends that inner call, and the clean-up runs once.
    if (Closing)
        return;
    Closing = true;
    if (save)
        SavePrintSettings();
    CourseListB->clear();
    if (CsPrintDockPanel)
        CsPrintDockPanel->hide();
    else
        hide();
    CsPrintDockPanelClose();
    CanUpdate = false;
    Closing = false;
}

void TCsPrintDlg::CsPrintDockPanelClose() {
    try {
        // Given back before the map is tested, so the hook does not stay behind when the panel
        // closes because its map is gone.
        GiveBackOutputScaleHook();
        if (!MapIsOpen || !CurrentKmd)
            return;
        Work::CloseWorkMode();
        // The outlines are erased while the print state still holds them, then the mode changes
        // and the map is redrawn.
        HidePrintPages();
        WorkMode = CsPrint::WorkModeAfterClose(WorkMode);
        Work::InitWorkMode();
        CourseListB->clear();
        RedrawScreen();
        RightBox::ReloadCurrentDocks();
        if (TCsBoxDlg* box = CsBoxDlg())
            box->EnableFormKeyEventTimer();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsPrintDlg.CsPrintDockPanelClose"), QString::fromUtf8(e.what()));
    }
}

void TCsPrintDlg::FormKeyEventTimerTimer() {
    try {
        // While a job runs, the flag alone is set and the panel stays; OkBtnClick closes it when
        // the job has ended. Otherwise this acts as Cancel. CsPrintDockPanelShow resets the abort
        // for the next showing.
        UserAbort = true;
        if (!Printing)
            CancelBtnClick();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCsPrintDlg.FormKeyEventTimerTimer"), QString::fromUtf8(e.what()));
    }
}

void TCsPrintDlg::keyPressEvent(QKeyEvent* event) {
    // Escape stops the print or cancels the panel.
    if (!PrintPanelParts::PanelKey(*this, event, [this] { FormKeyEventTimerTimer(); }))
        QWidget::keyPressEvent(event);
}

void TCsPrintDlg::enterEvent(QEnterEvent* event) {
    // No active window means that another program is in front, and then the focus is left alone.
    // Otherwise the print button takes it on entry, and leaveEvent hands it to the map window.
    if (QApplication::activeWindow() && OkBtn->isVisible() && OkBtn->isEnabled())
        OkBtn->setFocus();
    TOForm::enterEvent(event);
}

void TCsPrintDlg::leaveEvent(QEvent* event) {
    if (QApplication::activeWindow())
        if (TMdiChild* child = Work::ActiveChild())
            child->setFocus();
    TOForm::leaveEvent(event);
}

TCsPrintDlg& CsPrintPanel() {
    if (!Panel) {
        Panel = new TCsPrintDlg;
        if (QMainWindow* main = ShellWindow()) {
            Panel->CsPrintDockPanel = new QDockWidget(s_PrintCourses, main);
            Panel->CsPrintDockPanel->setObjectName(QStringLiteral("CsPrintDockPanel"));
            Panel->CsPrintDockPanel->setFeatures(QDockWidget::DockWidgetMovable);
            // The dock becomes the panel's parent and owner from here on, so deleting the dock
            // deletes the panel too.
            Panel->CsPrintDockPanel->setWidget(Panel);
            Panel->CsPrintDockPanel->hide();
            RightBox::RegisterPanel(RightBox::CsPrintId, Panel->CsPrintDockPanel);
            // Closed by the site (another work panel, a switch of maps): as Cancel.
            QObject::connect(Panel->CsPrintDockPanel, &QDockWidget::visibilityChanged, Panel, [](bool visible) {
                // The signal also comes when the dock is merely covered by another tab, so
                // isHidden() is asked as well. During a print the panel is left alone.
                if (!visible && Panel && Panel->CsPrintDockPanel->isHidden() && !Panel->IsPrinting())
                    Panel->CancelBtnClick();
            });
        }
    }
    return *Panel;
}

bool CsPrintPanelExists() { return Panel != nullptr; }

void FreeCsPrintPanel() {
    if (!Panel)
        return;
    if (QDockWidget* dock = Panel->CsPrintDockPanel) {
        // The site forgets the panel, not the hooks.
        const RightBox::TPanelHooks hooks = RightBox::PanelHooks(RightBox::CsPrintId);
        RightBox::UnregisterPanel(RightBox::CsPrintId);
        delete dock;
        RightBox::RegisterPanel(RightBox::CsPrintId, nullptr, hooks);
    } else {
        delete Panel;
    }
    // The destructor has already cleared the pointer in both branches; this line only keeps the
    // rule plain.
    Panel = nullptr;
}

namespace CsPrintUi {

void InstallDialogs() {
    FeatureMenus::Routines()[QStringLiteral("TCsPrintDlg.Command")] = [](const QVariantList&) {
        TCsPrintDlg::Command();
    };
    // The print button of a course-setting project prints courses.
    auto& commands = Commands::FeatureCommands();
    // Must run after the general FilePrint command is registered, and only once per
    // UninstallDialogs: a second run would save the wrapper itself, which would then call itself
    // for maps without course setting.
    SavedFilePrint = commands[QStringLiteral("FilePrint")];
    commands[QStringLiteral("FilePrint")] = [] {
        if (CourseSettingMap())
            TCsPrintDlg::Command();
        else if (SavedFilePrint)
            SavedFilePrint();
    };
    RightBox::TPanelHooks hooks;
    // Existence is tested first because CsPrintPanel() would make the panel just to answer the
    // question. The update hook below does the same.
    hooks.Visible = [] { return CsPrintPanelExists() && CsPrintPanel().IsPanelVisible(); };
    hooks.Close = [] { CsPrintPanel().CancelBtnClick(); };
    hooks.Command = [] { TCsPrintDlg::Command(); };
    hooks.ReloadData = [] { CsPrintPanel().Reload(); };
    RightBox::RegisterPanel(RightBox::CsPrintId, nullptr, hooks);
    CsPrintUpdateEnableHook = [] {
        if (CsPrintPanelExists() && CsPrintPanel().IsPanelVisible())
            CsPrintPanel().UpdateEnable();
    };
    // A relay prints its maps through its own dialog, into one job on this panel's printer.
    CsPrint::Hooks().RelayPrintCommand = [] { return CsRelayCoursesDlg().PrintCommand(); };
    CsRelayCourses::Hooks().PanelJob = [] {
        // Reads the choice of the job now running, not the controls, so the relay follows what was
        // fixed when printing began. The output name is formed from the chosen PDF file and the
        // name of the course currently in the preview.
        const CsPrint::TJobChoice& c = CsPrint::RunningChoice();
        CsRelayCourses::TPanelJob job;
        job.PrinterIndex = c.PrinterIndex;
        job.Copies = c.Copies;
        job.PrintSize = c.PrintSize;
        job.OutputFile = CsPrint::JobOutputFile(c.PdfFile, CsPreview::CourseInfo.sName, 0, false);
        return job;
    };
    CsRelayCourses::Hooks().PrintPreview = [](int32_t printSize, int32_t copies) {
        return CurrentKmd && CsPrint::PrintRelayPreviewPages(*CurrentKmd, printSize, copies);
    };
}

void UninstallDialogs() {
    FeatureMenus::Routines().erase(QStringLiteral("TCsPrintDlg.Command"));
    Commands::FeatureCommands()[QStringLiteral("FilePrint")] = SavedFilePrint;
    SavedFilePrint = nullptr;
    CsPrintUpdateEnableHook = nullptr;
    CsPrint::Hooks().RelayPrintCommand = nullptr;
    CsRelayCourses::Hooks().PanelJob = nullptr;
    CsRelayCourses::Hooks().PrintPreview = nullptr;
    // FreeCsPrintPanel registers the hooks again without a dock, so the final UnregisterPanel has
    // to come after it; the other way round, hooks would stay registered.
    FreeCsPrintPanel();
    RightBox::UnregisterPanel(RightBox::CsPrintId);
}

}
