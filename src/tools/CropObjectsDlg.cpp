// CropObjectsDlg.cpp — the Crop objects window.
#include "tools/CropObjectsDlg.h"

#include <exception>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/HintFm.h"
#include "shell/MenuState.h"
#include "document/CropObjects.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "forms/MessageDialogs.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "tools/DrawTool.h"
#include "tools/SelectionChange.h"
#include "tools/ToolDialogs.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Runs a non-modal window in which the user chooses what to crop and what to crop it with, while
// the map stays usable for selecting. The choices live in CropObjects: Settings for the options,
// objectsToCropList and cuttingObjectIndex for the picked objects. Handlers change these or
// WorkMode and then call UpdateControls, which enables the buttons and writes the controls back to
// Settings. FormShow remembers the map tool in use and closing gives it back if the rectangle tool
// is still on. CropBtnClick starts the crop itself. This name goes into the error reports of the
// guarded handlers.
const QString Where = QStringLiteral("TCropObjectsDlg");

// Neither call takes a mode, so the tool that starts is the one WorkMode names at that time; a
// caller wanting another must set WorkMode first.
void RestartTool()
{
    Work::CloseWorkMode();
    Work::InitWorkMode();
}

}

TCropObjectsDlg::TCropObjectsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CropObjectsDlg"));
    // A tool window that is not modal and stays on top: objects have to be selected in the map
    // while it is open.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    ObjectToCropGb = new QGroupBox(this);
    AllObjectRb = new QRadioButton(ObjectToCropGb);
    AllObjectFromSelectedSymbolsRb = new QRadioButton(ObjectToCropGb);
    OnlyChosenObjectsGb = new QRadioButton(ObjectToCropGb);
    AddSelectedObjectsBtn = new QPushButton(ObjectToCropGb);
    // The group makes the three buttons exclusive. It has the form as parent, which deletes it.
    auto* objectSet = new QButtonGroup(this);
    for (QRadioButton* b : {AllObjectRb, AllObjectFromSelectedSymbolsRb, OnlyChosenObjectsGb})
        objectSet->addButton(b);
    AllObjectRb->setChecked(true);
    auto* objects = new QVBoxLayout(ObjectToCropGb);
    objects->addWidget(AllObjectRb);
    objects->addWidget(AllObjectFromSelectedSymbolsRb);
    objects->addWidget(OnlyChosenObjectsGb);
    objects->addWidget(AddSelectedObjectsBtn, 0, Qt::AlignRight);

    LineOrAreaCroppingObjectGb = new QGroupBox(this);
    UseCroppingRectangleRb = new QRadioButton(LineOrAreaCroppingObjectGb);
    PartOfMapSetupBtn = new QToolButton(LineOrAreaCroppingObjectGb);
    PartOfMapSetupBtn->setText(QStringLiteral("..."));
    PartOfMapViewBtn = new QToolButton(LineOrAreaCroppingObjectGb);
    PartOfMapViewBtn->setText(QStringLiteral("[v]"));
    ChoosenLineOrAreaObjectRb = new QRadioButton(LineOrAreaCroppingObjectGb);
    ChooseSelectedCropObjecttBtn = new QPushButton(LineOrAreaCroppingObjectGb);
    DeleteCroppingObjectCb = new QCheckBox(LineOrAreaCroppingObjectGb);
    auto* shape = new QButtonGroup(this);
    shape->addButton(UseCroppingRectangleRb);
    shape->addButton(ChoosenLineOrAreaObjectRb);
    UseCroppingRectangleRb->setChecked(true);
    auto* shapes = new QGridLayout(LineOrAreaCroppingObjectGb);
    shapes->addWidget(UseCroppingRectangleRb, 0, 0);
    shapes->addWidget(PartOfMapSetupBtn, 0, 1);
    shapes->addWidget(PartOfMapViewBtn, 0, 2);
    shapes->addWidget(ChoosenLineOrAreaObjectRb, 1, 0, 1, 3);
    shapes->addWidget(ChooseSelectedCropObjecttBtn, 2, 0, 1, 3, Qt::AlignRight);
    shapes->addWidget(DeleteCroppingObjectCb, 3, 0, 1, 3);

    CutAHoleCb = new QCheckBox(this);
    DuplicateHintBtn = new QToolButton(this);
    DuplicateHintBtn->setText(QStringLiteral("?"));
    CropBtn = new QPushButton(this);
    CropBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row(DuplicateHintBtn, {CropBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(ObjectToCropGb);
    all->addWidget(LineOrAreaCroppingObjectGb);
    all->addWidget(CutAHoleCb);
    all->addLayout(buttons);

    // Connected to clicked, which setChecked does not emit, so SettingsToControls can set the
    // buttons one after another without a half-updated state being written back to Settings.
    for (QRadioButton* b : {AllObjectRb, AllObjectFromSelectedSymbolsRb, OnlyChosenObjectsGb})
        connect(b, &QRadioButton::clicked, this, [this] { ToolDialogs::Guarded(Where, "UpdateEnableClick", [this] { UpdateControls(); }); });
    for (QCheckBox* b : {DeleteCroppingObjectCb, CutAHoleCb})
        connect(b, &QCheckBox::clicked, this, [this] { ToolDialogs::Guarded(Where, "UpdateEnableClick", [this] { UpdateControls(); }); });
    connect(AddSelectedObjectsBtn, &QPushButton::clicked, this, [this] { AddSelectedObjectsBtnClick(); });
    connect(UseCroppingRectangleRb, &QRadioButton::clicked, this, [this] { UseCroppingRectangleRbClick(); });
    connect(ChoosenLineOrAreaObjectRb, &QRadioButton::clicked, this, [this] { ChoosenLineOrAreaObjectRbClick(); });
    connect(ChooseSelectedCropObjecttBtn, &QPushButton::clicked, this, [this] { ChooseSelectedCropObjecttBtnClick(); });
    connect(PartOfMapSetupBtn, &QToolButton::clicked, this, [this] { PartOfMapSetupBtnClick(); });
    connect(PartOfMapViewBtn, &QToolButton::clicked, this, [this] { PartOfMapViewBtnClick(); });
    connect(CropBtn, &QPushButton::clicked, this, [this] { CropBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(DuplicateHintBtn, &QToolButton::clicked, this, [this] { DuplicateHintBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    // Comes last because it hands over the form loader, whose string callback uses the controls
    // created above.
    FormCreate();
}

void TCropObjectsDlg::FormCreate()
{
    ToolDialogs::Guarded(Where, "FormCreate", [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        CropObjects::objectsToCropList.clear();
    });
}

void TCropObjectsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1198;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ObjectCropObjects);
    ObjectToCropGb->setTitle(s_ObjectsToCrop);
    AllObjectRb->setText(s_AllObjects);
    AllObjectFromSelectedSymbolsRb->setText(s_AllObjectsFromSelectedSymbols);
    // The caption carries the number of chosen objects once there are some, so a list of 3 shows
    // 3. AddSelectedObjectsBtnClick sets the same caption, and the two have to agree.
    OnlyChosenObjectsGb->setText(CropObjects::objectsToCropList.empty()
                                     ? s_OnlyChosenObjects
                                     : MergeMessageParts(s_OnlyTheXChosenObjects,
                                                         QString::number(CropObjects::objectsToCropList.size())));
    AddSelectedObjectsBtn->setText(s_AddSelectedObjects);
    LineOrAreaCroppingObjectGb->setTitle(s_LineOrAreaCropObject);
    UseCroppingRectangleRb->setText(s_UseCropRectangle);
    PartOfMapSetupBtn->setToolTip(s_Setup + QStringLiteral("..."));
    PartOfMapViewBtn->setToolTip(s_PartOfMap);
    // Shows whether a cutting object has been picked. The click handlers that set or clear
    // cuttingObjectIndex change this caption with it.
    ChoosenLineOrAreaObjectRb->setText(CropObjects::cuttingObjectIndex ? s_CuttingObjectChosen
                                                                        : s_ChosenLineOrAreaObject);
    ChooseSelectedCropObjecttBtn->setText(s_ChooseSelectedCropObject);
    DeleteCroppingObjectCb->setText(s_DeleteCroppingObject);
    CutAHoleCb->setText(s_CutAHole);
    CropBtn->setText(s_Crop);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TCropObjectsDlg::IsFunctionEnabled() { return CropObjects::IsFunctionEnabled(); }

// Only brings the window up and returns; cropping starts later from its Crop button.
void TCropObjectsDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    ToolDialogs::ShowInFront(*this);
}

// Copies the controls into the shared Settings. When neither of the two narrower object sets is
// checked, all objects are taken.
void TCropObjectsDlg::ControlsToSettings()
{
    CropObjects::TCropSettings& s = CropObjects::Settings;
    s.ObjectSet = AllObjectFromSelectedSymbolsRb->isChecked() ? CropObjects::osAllObjectsFromSelectedSymbols
                  : OnlyChosenObjectsGb->isChecked()          ? CropObjects::osOnlyChosenObjects
                                                              : CropObjects::osAllObjects;
    s.UseCroppingRectangle = UseCroppingRectangleRb->isChecked();
    s.DeleteCroppingObject = DeleteCroppingObjectCb->isChecked();
    s.CutAHole = CutAHoleCb->isChecked();
}

// The reverse of ControlsToSettings. Qt ignores unchecking the checked button of an exclusive
// group, so the call with true in each group makes the switch, whatever the order.
void TCropObjectsDlg::SettingsToControls()
{
    const CropObjects::TCropSettings& s = CropObjects::Settings;
    AllObjectRb->setChecked(s.ObjectSet == CropObjects::osAllObjects);
    AllObjectFromSelectedSymbolsRb->setChecked(s.ObjectSet == CropObjects::osAllObjectsFromSelectedSymbols);
    OnlyChosenObjectsGb->setChecked(s.ObjectSet == CropObjects::osOnlyChosenObjects);
    UseCroppingRectangleRb->setChecked(s.UseCroppingRectangle);
    ChoosenLineOrAreaObjectRb->setChecked(!s.UseCroppingRectangle);
    DeleteCroppingObjectCb->setChecked(s.DeleteCroppingObject);
    CutAHoleCb->setChecked(s.CutAHole);
}

void TCropObjectsDlg::UpdateControls()
{
    const bool chosen = OnlyChosenObjectsGb->isChecked();
    const bool rectangle = UseCroppingRectangleRb->isChecked();
    const bool object = ChoosenLineOrAreaObjectRb->isChecked();
    AddSelectedObjectsBtn->setEnabled(chosen);
    // Without a hook there is no setup dialog to open, so the button stays disabled even in
    // rectangle mode.
    PartOfMapSetupBtn->setEnabled(rectangle && bool(CropObjectsDialog::PartOfMapSetupHook));
    PartOfMapViewBtn->setEnabled(rectangle);
    ChooseSelectedCropObjecttBtn->setEnabled(object && ActObjIndex != 0);
    DeleteCroppingObjectCb->setEnabled(object);
    // Crop needs objects and a shape. The two "all" choices always count as objects, the chosen
    // set only when its list is not empty. A list of 3 with object mode and cuttingObjectIndex 0
    // therefore still leaves Crop disabled until a cutting object is picked.
    const bool objects = AllObjectRb->isChecked() || AllObjectFromSelectedSymbolsRb->isChecked()
                         || (chosen && !CropObjects::objectsToCropList.empty());
    const bool shapeUsable = rectangle || (object && CropObjects::cuttingObjectIndex != 0);
    CropBtn->setEnabled(objects && shapeUsable && !Cropping);
    // Settings follow the controls here, so after each click handled through this method they
    // match what the window shows.
    ControlsToSettings();
}

// Chooses the map tool that fits the shape but does not start it. In object mode a selecting tool
// is needed: wmSelectAndEditObjects is kept if it was in use before, and any other saved mode
// gives wmSelectObjectAndEditVertex. SaveWorkMode must be set before this is called.
void TCropObjectsDlg::SetCropWorkMode()
{
    if (UseCroppingRectangleRb->isChecked())
        WorkMode = wmPartOfMapRectangle;
    else
        WorkMode = SaveWorkMode == wmSelectAndEditObjects ? wmSelectAndEditObjects : wmSelectObjectAndEditVertex;
}

void TCropObjectsDlg::FormShow()
{
    ToolDialogs::Guarded(Where, "FormShow", [this] {
        SetFormLoader(&FormLoader1);
        // Picked objects belong to one showing of the window and are dropped here, while the
        // options in Settings carry over from the last one.
        CropObjects::cuttingObjectIndex = 0;
        CropObjects::objectsToCropList.clear();
        // If the rectangle tool is already on, the mode saved earlier is kept; saving the
        // rectangle mode would leave FormClose nothing else to return to.
        if (WorkMode != wmPartOfMapRectangle)
            SaveWorkMode = WorkMode;
        // The stored options come first and the present selection may override them below. With
        // nothing selected they stand as they are.
        SettingsToControls();
        if (ActObjIndex != 0) {
            // An active object suggests cropping everything with that object. It is not taken yet:
            // cuttingObjectIndex is still 0, so the user has to confirm it with the choose button
            // before Crop is enabled.
            AllObjectRb->setChecked(true);
            ChoosenLineOrAreaObjectRb->setChecked(true);
            ChooseSelectedCropObjecttBtn->setFocus();
        } else if (SelectedObjectCount > 0) {
            // Several selected objects suggest the opposite, namely that they are to be cropped by
            // the rectangle. They enter the list only through the add button.
            OnlyChosenObjectsGb->setChecked(true);
            UseCroppingRectangleRb->setChecked(true);
            AddSelectedObjectsBtn->setFocus();
        }
        // Reads the radio buttons, so it has to follow the choices made above.
        SetCropWorkMode();
        UpdateControls();
    });
}

void TCropObjectsDlg::changeEvent(QEvent* event)
{
    TOForm::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain
    // matters. The user may have selected another object in the map meanwhile, and ActObjIndex
    // decides whether the choose button is enabled.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ToolDialogs::Guarded(Where, "FormActivate", [this] { UpdateControls(); });
}

void TCropObjectsDlg::AddSelectedObjectsBtnClick()
{
    ToolDialogs::Guarded(Where, "AddSelectedObjectsBtnClick", [this] {
        // The selection is copied into the crop list before it is cleared below; the other way
        // round there would be nothing left to add.
        std::vector<uint32_t> selected = SelectionChange::SelectedIndexes();
        for (const uint32_t l : selected)
            CropObjects::AddToCropList(l);
        EditSys::UnmarkObject();
        EditSys::UnmarkMulti();
        ObjectIteration::DeselectAllObjects();
        // The number is the length of the whole list after adding, not the size of this selection,
        // since further selections can be added to it.
        OnlyChosenObjectsGb->setText(
            MergeMessageParts(s_OnlyTheXChosenObjects, QString::number(CropObjects::objectsToCropList.size())));
        UpdateControls();
    });
}

void TCropObjectsDlg::ChooseSelectedCropObjecttBtnClick()
{
    ToolDialogs::Guarded(Where, "ChooseSelectedCropObjecttBtnClick", [this] {
        // Only the index is kept, so the user can go on selecting in the map without changing the
        // cutting object.
        CropObjects::cuttingObjectIndex = ActObjIndex;
        ChoosenLineOrAreaObjectRb->setText(s_CuttingObjectChosen);
        UpdateControls();
    });
}

void TCropObjectsDlg::UseCroppingRectangleRbClick()
{
    ToolDialogs::Guarded(Where, "UseCroppingRectangleRbClick", [this] {
        // Going to the rectangle drops the picked cutting object. After switching back, Crop stays
        // disabled until an object is chosen again.
        CropObjects::cuttingObjectIndex = 0;
        ChoosenLineOrAreaObjectRb->setText(s_ChosenLineOrAreaObject);
        Work::SetWorking();
        WorkMode = wmPartOfMapRectangle;
        Work::ReleaseWorking();
        SetCropWorkMode();
        UpdateControls();
    });
}

void TCropObjectsDlg::ChoosenLineOrAreaObjectRbClick()
{
    ToolDialogs::Guarded(Where, "ChoosenLineOrAreaObjectRbClick", [this] {
        // The old tool is closed while WorkMode still names it, then the mode is changed and the
        // new tool started.
        Work::CloseWorkMode();
        SetCropWorkMode();
        Work::InitWorkMode();
        UpdateControls();
    });
}

void TCropObjectsDlg::PartOfMapSetupBtnClick()
{
    ToolDialogs::Guarded(Where, "PartOfMapSetupBtnClick", [] {
        if (!CropObjectsDialog::PartOfMapSetupHook)
            return;
        Work::SetWorking();
        // The rectangle tool is switched on only if the setup returns true; otherwise WorkMode
        // stays as it was.
        if (CropObjectsDialog::PartOfMapSetupHook())
            WorkMode = wmPartOfMapRectangle;
        Work::ReleaseWorking();
    });
}

void TCropObjectsDlg::PartOfMapViewBtnClick()
{
    ToolDialogs::Guarded(Where, "PartOfMapViewBtnClick", [] {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        Work::CloseWorkMode();
        // The rectangle is replaced between closing and starting the tool, so the tool begins with
        // the new one, taken from the current view.
        ExpGlobal::PartOfMapRectangle = kmd->GetCurrentView(5);
        WorkMode = wmPartOfMapRectangle;
        Work::InitWorkMode();
    });
}

void TCropObjectsDlg::CropBtnClick()
{
    // The crop processes events while it runs, so this handler could be entered again; a second
    // call returns at once.
    if (Cropping)
        return;
    ToolDialogs::Guarded(Where, "CropBtnClick", [this] {
        // Settings are read from the controls once more, so that the crop works with what the
        // window shows now.
        ControlsToSettings();
        Cropping = true;
        setEnabled(false);
        CropObjects::ProcessMessagesHook = [] { QCoreApplication::processEvents(); };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor undoes the four changes above on a normal return and also when Crop
        // throws, before the exception reaches Guarded. It uses the form after Crop has ended, so
        // the form must not be deleted during the run, even if it is closed.
        struct TBack {
            TCropObjectsDlg* Dlg;
            ~TBack()
            {
                QApplication::restoreOverrideCursor();
                CropObjects::ProcessMessagesHook = nullptr;
                Dlg->setEnabled(true);
                Dlg->Cropping = false;
            }
        } back{this};
        CropObjects::Crop(CropObjects::Settings);
    });
}

void TCropObjectsDlg::DuplicateHintBtnClick()
{
    ToolDialogs::Guarded(Where, "DuplicateHintBtnClick", [] { HintFm().Command(QStringLiteral("11-CropObjects.gif")); });
}

void TCropObjectsDlg::CancelBtnClick()
{
    ToolDialogs::Guarded(Where, "CancelBtnClick", [this] {
        CropObjects::objectsToCropList.clear();
        // Closing goes through closeEvent to FormClose, so WorkMode already has its restored value
        // when the tool is restarted on the next line.
        close();
        RestartTool();
    });
}

// The clean-up hangs on the close event, so the Cancel button, the title bar and the finished
// hook, which all close the window, share it.
void TCropObjectsDlg::closeEvent(QCloseEvent* event)
{
    TOForm::closeEvent(event);
    FormClose();
}

void TCropObjectsDlg::FormClose()
{
    // Called from a Qt event handler, which an exception must not leave, so errors are reported
    // here.
    try {
        // The saved mode comes back only if the rectangle tool is still on; a tool the user has
        // taken up since then is kept. This precedes RestartTool, which starts the mode that
        // WorkMode names.
        if (WorkMode == wmPartOfMapRectangle)
            WorkMode = SaveWorkMode;
        RestartTool();
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FormClose"), ExceptionText(e));
    }
}

TCropObjectsDlg& CropObjectsDlg() { return MessageDialogs::Instance<TCropObjectsDlg>(); }

namespace CropObjectsDialog {

// Registers the menu command with its enabling query. The form is fetched inside the lambdas, so
// it is not created here but when one of them first runs.
void Install()
{
    ToolDialogs::InstallCommand(QStringLiteral("ObjectCropObjects"), [] { CropObjectsDlg().Command(); },
                                QStringLiteral("TCropObjectsDlg.IsFunctionEnabled"),
                                TCropObjectsDlg::IsFunctionEnabled);
    // Lets the crop code close the window without knowing the form; the close also brings the map
    // tool back through FormClose.
    CropObjects::CropFinishedHook = [] { CropObjectsDlg().close(); };
}

}
