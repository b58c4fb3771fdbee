// CsCourseSelect.cpp — the course selection form and the menu places of its exports.
#include "course/ui/CsCourseSelect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Config.h"
#include "shell/FeatureMenus.h"
#include "course/ui/CsBoxRoutePanel.h"
#include "course/ui/CsListBox.h"
#include "course/ui/CsOptions.h"
#include "course/ui/CsRelayCourses.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "forms/Boxes.h"
#include "forms/FileSys.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"

using namespace CsCourseSelect;

namespace {

// Runs the modal form that lets the user pick courses or classes and set export options, working
// on a TCourseSelectState that the caller owns. Run points State at that object for the length of
// the dialog; the handlers copy the controls into it with ReadState, let the CsCourseSelect
// functions adjust it, and write it back with ShowState. Showing marks the time when ShowState
// sets controls, so that their signals do not start another round. Install connects the form to
// the selection's hooks and menu routines, and Uninstall clears them again.
TRealUpDown* RealBox(QWidget* parent, QLineEdit*& edit, double min, double max)
{
    edit = new QLineEdit(parent);
    auto* upDown = new TRealUpDown(parent);
    upDown->SetAssociate(edit);
    upDown->MinValue = min;
    upDown->MaxValue = max;
    upDown->Increment = 1;
    upDown->Decimals = 2;
    return upDown;
}

}

// Builds the panels once for all exports; ShowState later hides those that the current export does
// not use. No state is attached yet, so the handlers return at once if a signal arrives before
// Run.
TCourseSelectDlg::TCourseSelectDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CourseSelectDlg"));
    auto* all = new QVBoxLayout(this);

    SelectGrp = new QGroupBox(this);
    auto* select = new QHBoxLayout(SelectGrp);
    CoursesB = new QRadioButton(SelectGrp);
    ClassesB = new QRadioButton(SelectGrp);
    CoursesB->setChecked(true);
    select->addWidget(CoursesB);
    select->addWidget(ClassesB);
    all->addWidget(SelectGrp);

    Panel1 = new QWidget(this);
    auto* list = new QVBoxLayout(Panel1);
    list->setContentsMargins(0, 0, 0, 0);
    ListPanel = new QListWidget(Panel1);
    ListPanel->setSelectionMode(QAbstractItemView::MultiSelection);
    AllBtn = new QPushButton(Panel1);
    list->addWidget(ListPanel);
    list->addWidget(AllBtn, 0, Qt::AlignLeft);
    all->addWidget(Panel1, 1);

    ToOneFilePanel = new QWidget(this);
    auto* oneFile = new QVBoxLayout(ToOneFilePanel);
    oneFile->setContentsMargins(0, 0, 0, 0);
    ExportToOneFileB = new QCheckBox(ToOneFilePanel);
    PlacingRg = new TCsRadioGroup(ToOneFilePanel);
    PlacingRg->SetItemIndex(0);
    oneFile->addWidget(ExportToOneFileB);
    oneFile->addWidget(PlacingRg);
    all->addWidget(ToOneFilePanel);

    ExportRoutesPanel = new QWidget(this);
    auto* routes = new QVBoxLayout(ExportRoutesPanel);
    routes->setContentsMargins(0, 0, 0, 0);
    ExportRoutesB = new QCheckBox(ExportRoutesPanel);
    routes->addWidget(ExportRoutesB);
    all->addWidget(ExportRoutesPanel);

    ControlDescPanel = new QWidget(this);
    auto* cd = new QVBoxLayout(ControlDescPanel);
    cd->setContentsMargins(0, 0, 0, 0);
    ControlDescSettingsG = new QGroupBox(ControlDescPanel);
    auto* settings = new QGridLayout(ControlDescSettingsG);
    ControlDescTypeRg = new TCsRadioGroup(ControlDescSettingsG);
    // The group comes with a third button that this choice does not need; FormLoader1LoadStrings
    // gives it two texts to match. The placing group further down is treated the same way.
    ControlDescTypeRg->Buttons->button(2)->hide();
    ControlDescTypeRg->SetItemIndex(0);
    settings->addWidget(ControlDescTypeRg, 0, 0, 1, 4);
    SizeL = new QLabel(ControlDescSettingsG);
    // RealBox creates the edit and assigns it to SizeE through the reference, so SizeE has no
    // value before this call. The same holds for HorizontalDistanceBetweenCdE.
    SizeB = RealBox(ControlDescSettingsG, SizeE, MinBoxSize, MaxBoxSize);
    mmL = new QLabel(ControlDescSettingsG);
    StandardBtn = new QPushButton(ControlDescSettingsG);
    settings->addWidget(SizeL, 1, 0);
    auto* size = new QHBoxLayout;
    size->addWidget(SizeE);
    size->addWidget(SizeB);
    size->addWidget(mmL);
    size->addWidget(StandardBtn);
    settings->addLayout(size, 1, 1);
    HorizontalDistanceBetweenCdL = new QLabel(ControlDescSettingsG);
    HorizontalDistanceBetweenCdB = RealBox(ControlDescSettingsG, HorizontalDistanceBetweenCdE, MinCdDistance, MaxCdDistance);
    settings->addWidget(HorizontalDistanceBetweenCdL, 2, 0);
    auto* distance = new QHBoxLayout;
    distance->addWidget(HorizontalDistanceBetweenCdE);
    distance->addWidget(HorizontalDistanceBetweenCdB);
    distance->addStretch();
    settings->addLayout(distance, 2, 1);
    ControlDescPlacingRg = new TCsRadioGroup(ControlDescSettingsG);
    ControlDescPlacingRg->Buttons->button(2)->hide();
    ControlDescPlacingRg->SetItemIndex(0);
    settings->addWidget(ControlDescPlacingRg, 3, 0, 1, 4);
    cd->addWidget(ControlDescSettingsG);
    all->addWidget(ControlDescPanel);

    ButtonPanel = new QWidget(this);
    auto* buttons = FormButtons::NewRow(ButtonPanel, {&OKBtn, &CancelBtn, &HelpBtn});
    buttons->setContentsMargins(0, 0, 0, 0);
    ButtonPanel->setLayout(buttons);
    all->addWidget(ButtonPanel);

    // Toggled, so arrow keys in the group refill the list too.
    for (QRadioButton* b : {CoursesB, ClassesB})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // One change of choice raises toggled twice, off for the old button and on for the new
            // one. Acting on the second alone refills the list once.
            if (on)
                SelectGrpClick();
        });
    // This signal also comes when ShowState fills the list, and the Showing test in the handler
    // stops it there. The check boxes below use clicked, which setChecked does not raise.
    connect(ListPanel, &QListWidget::itemSelectionChanged, this, [this] { UpdateControlsClick(); });
    connect(ExportToOneFileB, &QCheckBox::clicked, this, [this] { UpdateControlsClick(); });
    connect(ExportRoutesB, &QCheckBox::clicked, this, [this] { UpdateControlsClick(); });
    connect(ControlDescTypeRg->Buttons, &QButtonGroup::idClicked, this, [this] { UpdateControlsClick(); });
    connect(AllBtn, &QPushButton::clicked, this, [this] { AllBtnClick(); });
    connect(StandardBtn, &QPushButton::clicked, this, [this] { StandardBtnClick(); });
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { OKBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCourseSelectDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCourseSelectDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1354;
    SetFormFontByLanguage(this);
    // Strings can be loaded while no selection is attached; ShowState sets the caption again for
    // each run.
    if (State)
        setWindowTitle(State->Caption);
    SelectGrp->setTitle(s_SelectCourses);
    CoursesB->setText(s_Courses);
    ClassesB->setText(s_Classes);
    AllBtn->setText(s_SelectAll);
    ExportToOneFileB->setText(s_ExportToOneFile);
    PlacingRg->Box->setTitle(s_Placing);
    PlacingRg->SetItems({s_PlaceCoursesBeasideEachOther, s_PlaceCoursesBelowEachOther, s_PlaceCoursesAtOriginalPosition});
    ExportRoutesB->setText(s_ExportRoutes);
    ControlDescSettingsG->setTitle(s_Settings);
    ControlDescTypeRg->Box->setTitle(s_ControlDescriptionType);
    ControlDescTypeRg->SetItems({s_Symbol, s_Text});
    SizeL->setText(s_BoxSize + QLatin1Char(':'));
    mmL->setText(QStringLiteral("mm"));
    StandardBtn->setText(s_Standard);
    HorizontalDistanceBetweenCdL->setText(s_HorizontalDistanceBetweenControlDescriptions + QLatin1Char(':'));
    ControlDescPlacingRg->Box->setTitle(s_Placing);
    ControlDescPlacingRg->SetItems({s_BesideEachOther, s_BelowEachOther});
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Room for DPI changes; the layouts scale by themselves.
void TCourseSelectDlg::SetPixelByDpi()
{
    ReportInternalErrors("CourseSelectDlg.SetPixelByDpi", [] {});
}

// Writes the whole state to the controls, including which of them are enabled, so it must follow
// any change made to State. Without a state it does nothing.
void TCourseSelectDlg::ShowState()
{
    if (!State)
        return;
    const TCourseSelectState& s = *State;
    // Stays set until the last control is written. Otherwise checking ClassesB would call
    // SelectGrpClick, and its ReadState would overwrite the state with controls that still show
    // old values.
    Showing = true;
    setWindowTitle(s.Caption);
    SelectGrp->setVisible(s.SelectGrpVisible);
    CoursesB->setChecked(!s.ClassesB);
    ClassesB->setChecked(s.ClassesB);
    CsListBox::Show(ListPanel, s.ListPanel);
    // Whether this panel and the control description panel appear is decided by ShowToOneFilePanel
    // and ShowControlDescPanel, not by fields of the state.
    ToOneFilePanel->setVisible(ShowToOneFilePanel);
    ExportToOneFileB->setChecked(s.ExportToOneFileB);
    ExportToOneFileB->setEnabled(s.ExportToOneFileEnabled);
    PlacingRg->SetItemIndex(s.PlacingRg);
    PlacingRg->setEnabled(s.PlacingEnabled);
    ExportRoutesPanel->setVisible(s.ExportRoutesPanelVisible);
    ExportRoutesB->setChecked(s.ExportRoutesB);
    ExportRoutesB->setEnabled(s.ExportRoutesEnabled);
    ControlDescPanel->setVisible(ShowControlDescPanel);
    ControlDescTypeRg->SetItemIndex(s.ControlDescTypeRg);
    // The size, its unit and the standard button act as one setting, so one flag enables or greys
    // them together.
    for (QWidget* w : std::initializer_list<QWidget*>{SizeL, SizeE, SizeB, mmL, StandardBtn})
        w->setEnabled(s.SizeEnabled);
    SizeB->SetValue(s.SizeB);
    HorizontalDistanceBetweenCdB->SetValue(s.HorizontalDistanceBetweenCdB);
    ControlDescPlacingRg->SetItemIndex(s.ControlDescPlacingRg);
    Showing = false;
}

// The reverse of ShowState for what the user can change. Captions, visibility and enabled flags
// are not read back, as they flow from the state to the form only.
void TCourseSelectDlg::ReadState()
{
    if (!State)
        return;
    TCourseSelectState& s = *State;
    s.ClassesB = ClassesB->isChecked();
    s.ListPanel = CsListBox::Read(ListPanel);
    s.ExportToOneFileB = ExportToOneFileB->isChecked();
    // A group without a choice may report a negative index; -1 is stored as 0, the first entry.
    // The other two groups are read the same way.
    s.PlacingRg = std::max(0, PlacingRg->ItemIndex());
    s.ExportRoutesB = ExportRoutesB->isChecked();
    s.ControlDescTypeRg = std::max(0, ControlDescTypeRg->ItemIndex());
    s.SizeB = SizeB->Value();
    s.HorizontalDistanceBetweenCdB = HorizontalDistanceBetweenCdB->Value();
    s.ControlDescPlacingRg = std::max(0, ControlDescPlacingRg->ItemIndex());
}

// Changing between courses and classes replaces the list's contents, so UpdateList runs here and
// not in UpdateControlsClick. ReadState comes first so that UpdateList sees the new choice and the
// other settings survive the redraw.
void TCourseSelectDlg::SelectGrpClick()
{
    if (Showing || !State)
        return;
    ReadState();
    UpdateList(*State);
    UpdateControls(*State);
    ShowState();
}

void TCourseSelectDlg::UpdateControlsClick()
{
    if (Showing || !State)
        return;
    // The controls are read before the rules run, because ShowState then rewrites them from the
    // state and would undo the click just made.
    ReadState();
    UpdateControls(*State);
    ShowState();
}

void TCourseSelectDlg::AllBtnClick()
{
    if (!State)
        return;
    ReadState();
    // The namespace must be named: inside the class, the plain name finds this method and not the
    // function that works on the state.
    CsCourseSelect::AllBtnClick(*State);
    ShowState();
}

// Changes the control alone; the value reaches the state with the next ReadState, at the latest on
// OK.
void TCourseSelectDlg::StandardBtnClick() { SizeB->SetValue(StandardBoxSize); }

bool TCourseSelectDlg::FormCloseQuery()
{
    if (!State)
        return false;
    // The size is checked while it is still in its control, so a rejected value does not reach the
    // state. With the panel hidden the user could not correct it, and the check is skipped.
    if (ShowControlDescPanel && !CheckRealUpDown(SizeB, SizeL, mmL))
        return false;
    ReadState();
    // The final word lies with the selection's own rules, which see the state just read; false
    // leaves the form open.
    return CsCourseSelect::FormCloseQuery(*State);
}

void TCourseSelectDlg::OKBtnClick()
{
    if (FormCloseQuery())
        accept();
}

// Shows the form on the caller's object, which must outlive the call. The handlers change that
// object while the dialog is open, so a copy taken at the start is needed to restore it on Cancel.
bool TCourseSelectDlg::Run(TCourseSelectState& state)
{
    TCourseSelectState kept = state;
    // Must be set before ShowState, which returns at once without it.
    State = &state;
    SetPixelByDpi();
    ShowState();
    // The height follows the panels this export shows.
    adjustSize();
    const bool ok = ShowModal() == QDialog::Accepted;
    if (ok)
        ReadState();
    else
        state = kept;
    // Cleared after the last ReadState. The form lives on between runs, and a pointer left here
    // would refer to an object the caller may have destroyed.
    State = nullptr;
    return ok;
}

TCourseSelectDlg& CourseSelectDlg()
{
    // One form serves all runs, so a run must set everything it shows; ShowState does that from
    // the state.
    static TCourseSelectDlg* dialog = new TCourseSelectDlg;
    return *dialog;
}

namespace CsCourseSelectUi {

namespace {

// The order matters: Install binds each name to its function by index, while Uninstall removes
// them in a loop over the same array.
const char* const Commands[] = {"TCourseSelectDlg.ExportCsMapsCommand",
                                "TCourseSelectDlg.ExportCsControlDescriptionsCommand",
                                "TCourseSelectDlg.ExportCourseSchemeCommand"};

}

void Install()
{
    THooks& h = Hooks();
    h.ShowModal = [](TCourseSelectState& s) { return CourseSelectDlg().Run(s); };
    h.SaveKmdFileDialog = [](const QString& caption, QString& fileName) {
        return FileSysDlg().SaveKmdFileDialog(caption, fileName, nullptr);
    };
    h.DefaultFileName = [](const QString& ext) { return Config::GetDefaultFileName(ext, false, QString(), false); };
    h.RouteOptionOffered = [] { return TCsBoxRoutePanel::IsOffered(); };
    // Qt keeps override cursors on a stack, so each busy call needs one matching call to end it.
    // The test makes an extra ending call harmless.
    h.SetBusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
    // A relay course's map files come from the relay maps dialog.
    h.ExportKmdMapsCommand = [](const QString& base) { return CsRelayCoursesDlg().ExportKmdMapsCommand(base); };
    // The course KMZ command of the export panel chooses without the classes.
    InstallExportPanelHooks([] {
        // The panel may not have been created yet; a null pointer then answers false.
        const TExpGlobalDlg* panel = ExpGlobalDlgInstance();
        return panel && panel->isCsKmzCommand;
    });
    auto& r = FeatureMenus::Routines();
    r[QLatin1String(Commands[0])] = [](const QVariantList&) { ExportCsMapsCommand(); };
    r[QLatin1String(Commands[1])] = [](const QVariantList&) { ExportCsControlDescriptionsCommand(); };
    r[QLatin1String(Commands[2])] = [](const QVariantList&) { ExportCourseSchemeCommand(); };
}

void Uninstall()
{
    // Clears the same six hooks that Install sets. A hook added there has to be added here as
    // well, or it would still lead to this form after Uninstall.
    THooks& h = Hooks();
    h.ShowModal = nullptr;
    h.SaveKmdFileDialog = nullptr;
    h.DefaultFileName = nullptr;
    h.RouteOptionOffered = nullptr;
    h.SetBusyCursor = nullptr;
    h.ExportKmdMapsCommand = nullptr;
    UninstallExportPanelHooks();
    for (const char* name : Commands)
        FeatureMenus::Routines().erase(QLatin1String(name));
}

}
