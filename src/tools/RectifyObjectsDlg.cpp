// RectifyObjectsDlg.cpp — the Rectify Objects window.
#include "tools/RectifyObjectsDlg.h"

#include <exception>
#include <vector>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/FormButtons.h"
#include "shell/Commands.h"
#include "shell/HintFm.h"
#include "shell/MenuState.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/RectifyObjects.h"
#include "document/WorkState.h"
#include "forms/MessageDialogs.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "tools/DrawTool.h"
#include "tools/SelectionChange.h"
#include "tools/ToolDialogs.h"

namespace {

// Runs a window that stays open while the user works in the map, gathers objects group by group
// and hands them to RectifyObjects::Rectify with an angle tolerance and an optional reference
// line. The collected list and the reference index are not members of the window but shared
// variables in RectifyObjects, so the handlers here clear them at set moments. UpdateControls
// derives what is enabled from the check boxes, ActObjIndex, the list and the reference index, and
// the handlers call it after changing one of these. Showing the window starts a new collection;
// executing or cancelling empties the list and closes it.
const QString RectifyWhere = QStringLiteral("TRectifyObjectsDlg");

}

// The widgets get the window or a group box as parent, so Qt deletes them with it and the class
// needs no destructor for them.
TRectifyObjectsDlg::TRectifyObjectsDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("RectifyObjectsDlg"));
    // The window floats above the map and is not modal, because the user has to go on selecting
    // objects while it is open.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(false);
    RectifyGb = new QGroupBox(this);
    MaxDifferenceFromPrincipalDirectionL = new QLabel(RectifyGb);
    MaxDifferenceE = new QLineEdit(RectifyGb);
    MaxDifferenceE->setObjectName(QStringLiteral("MaxDifferenceE"));
    MaxDifferenceB = new TIntUpDown(RectifyGb);
    MaxDifferenceB->SetMin(0);
    MaxDifferenceB->SetMax(45);
    MaxDifferenceB->SetAssociate(MaxDifferenceE);
    // The tolerance starts at 15 degrees within 0 to 45; RectifyBtnClick starts from the same 15
    // before it reads the field.
    MaxDifferenceB->SetPosition(15);
    AddSelectedObjectsBtn = new QPushButton(RectifyGb);
    NumberOfSelectedObjectsL = new QLabel(RectifyGb);
    MakeRectangularAngleHintBtn = new QToolButton(RectifyGb);
    MakeRectangularAngleHintBtn->setText(QStringLiteral("?"));
    auto* rectify = new QGridLayout(RectifyGb);
    rectify->addWidget(MaxDifferenceFromPrincipalDirectionL, 0, 0);
    rectify->addWidget(MaxDifferenceE, 0, 1);
    rectify->addWidget(MaxDifferenceB, 0, 2);
    rectify->addWidget(new QLabel(QStringLiteral("°"), RectifyGb), 0, 3);
    rectify->addWidget(MakeRectangularAngleHintBtn, 0, 4);
    rectify->addWidget(AddSelectedObjectsBtn, 1, 0);
    rectify->addWidget(NumberOfSelectedObjectsL, 1, 1, 1, 4);

    ReferenceGb = new QGroupBox(this);
    OrientateOnReferenceCb = new QCheckBox(ReferenceGb);
    PlaceWithDistanceCb = new QCheckBox(ReferenceGb);
    PlaceDistanceE = new QLineEdit(ReferenceGb);
    PlaceDistanceE->setObjectName(QStringLiteral("PlaceDistanceE"));
    PlaceDistanceB = new TRealUpDown(ReferenceGb);
    PlaceDistanceB->Decimals = 2;
    PlaceDistanceB->Increment = 0.1;
    PlaceDistanceB->MinValue = 0;
    PlaceDistanceB->MaxValue = 1000;
    PlaceDistanceB->SetAssociate(PlaceDistanceE);
    PlaceDistanceB->SetValue(0);
    MmL = new QLabel(QStringLiteral("mm"), ReferenceGb);
    ChooseSelectedObjectAsReferenceBtn = new QPushButton(ReferenceGb);
    MakeRectangularReferenceLineHintBtn = new QToolButton(ReferenceGb);
    MakeRectangularReferenceLineHintBtn->setText(QStringLiteral("?"));
    auto* reference = new QGridLayout(ReferenceGb);
    reference->addWidget(OrientateOnReferenceCb, 0, 0, 1, 3);
    reference->addWidget(MakeRectangularReferenceLineHintBtn, 0, 4);
    reference->addWidget(PlaceWithDistanceCb, 1, 0);
    reference->addWidget(PlaceDistanceE, 1, 1);
    reference->addWidget(PlaceDistanceB, 1, 2);
    reference->addWidget(MmL, 1, 3);
    reference->addWidget(ChooseSelectedObjectAsReferenceBtn, 2, 0, 1, 5);

    RectifyBtn = new QPushButton(this);
    RectifyBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    HelpBtn = new QPushButton(this);
    auto* buttons = FormButtons::Row({RectifyBtn, CancelBtn, HelpBtn});
    auto* all = new QVBoxLayout(this);
    all->addWidget(RectifyGb);
    all->addWidget(ReferenceGb);
    all->addLayout(buttons);

    connect(AddSelectedObjectsBtn, &QPushButton::clicked, this, [this] { AddSelectedObjectsBtnClick(); });
    connect(ChooseSelectedObjectAsReferenceBtn, &QPushButton::clicked, this,
            [this] { ChooseSelectedObjectAsReferenceBtnClick(); });
    // Both check boxes use clicked, which Qt emits for the user's action but not for setChecked.
    // Code that sets a box itself, as FormShow does, must therefore call UpdateControls on its
    // own.
    connect(OrientateOnReferenceCb, &QCheckBox::clicked, this, [this] { OrientateOnReferenceCbClick(); });
    // This slot has no handler method of its own, so the Guarded call stands here; the click
    // methods of the other controls contain theirs.
    connect(PlaceWithDistanceCb, &QCheckBox::clicked, this,
            [this] { ToolDialogs::Guarded(RectifyWhere, "PlaceWithDistanceCbClick", [this] { UpdateControls(); }); });
    connect(RectifyBtn, &QPushButton::clicked, this, [this] { RectifyBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(MakeRectangularAngleHintBtn, &QToolButton::clicked, this,
            [] { HintFm().Command(QStringLiteral("12-MakeRectangularAngleOption.gif")); });
    connect(MakeRectangularReferenceLineHintBtn, &QToolButton::clicked, this,
            [] { HintFm().Command(QStringLiteral("12-MakeRectangularReferenceLine.gif")); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ToolDialogs::Guarded(RectifyWhere, "FormCreate", [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        // The list lives outside the window, so whatever it held before the window existed is
        // dropped here.
        RectifyObjects::objectsToRectifyList.clear();
    });
}

void TRectifyObjectsDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1215;
    SetFormFontByLanguage(this);
    setWindowTitle(s_TopologyMakeObjectsRectangular);
    RectifyGb->setTitle(s_MakeRectangular);
    MaxDifferenceFromPrincipalDirectionL->setText(s_EdgesWithAMaximalDifference + QLatin1Char(':'));
    AddSelectedObjectsBtn->setText(s_AddSelectedObjects);
    NumberOfSelectedObjectsL->setText(QString());
    ReferenceGb->setTitle(s_ReferenceLine);
    // A reference index above 0 means that a reference line is chosen. Loading the texts again
    // then keeps the caption that says so instead of going back to the initial one.
    OrientateOnReferenceCb->setText(RectifyObjects::rectifyReferenceObjectIndex > 0 ? s_ReferenceLineChosen
                                                                                     : s_OrientateOnReference);
    PlaceWithDistanceCb->setText(s_PlaceWithDistanceFromReferenceLine + QLatin1Char(':'));
    ChooseSelectedObjectAsReferenceBtn->setText(s_ChooseSelectedObjectAsReference);
    RectifyBtn->setText(s_Execute);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TRectifyObjectsDlg::IsFunctionEnabled() { return RectifyObjects::IsFunctionEnabled(); }

void TRectifyObjectsDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    ToolDialogs::ShowInFront(*this);
}

// Each showing begins without objects and without a reference, so indexes from an earlier showing
// are not used again. The texts of the angle and distance fields are not reset here.
// UpdateControls comes last because it reads the values set before it; with the list empty it
// leaves Execute disabled.
void TRectifyObjectsDlg::FormShow()
{
    ToolDialogs::Guarded(RectifyWhere, "FormShow", [this] {
        SetFormLoader(&FormLoader1);
        RectifyObjects::rectifyReferenceObjectIndex = 0;
        RectifyObjects::objectsToRectifyList.clear();
        NumberOfSelectedObjectsL->setText(QString());
        OrientateOnReferenceCb->setChecked(false);
        OrientateOnReferenceCb->setText(s_OrientateOnReference);
        PlaceWithDistanceCb->setChecked(false);
        AddSelectedObjectsBtn->setFocus();
        UpdateControls();
    });
}

// Qt sends ActivationChange both when the window gains and when it loses activation;
// isActiveWindow picks out the gain. ActObjIndex may be another one by then, and the button for
// choosing the reference depends on it.
void TRectifyObjectsDlg::changeEvent(QEvent* event)
{
    TOForm::changeEvent(event);
    // The selection may have changed while the window was inactive.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ToolDialogs::Guarded(RectifyWhere, "FormActivate", [this] { UpdateControls(); });
}

void TRectifyObjectsDlg::UpdateControls()
{
    const bool orientate = OrientateOnReferenceCb->isChecked();
    // This must come before the next line, which reads the enabled state back. The distance field,
    // its buttons and the unit follow whether the check box is enabled, not whether it is ticked.
    PlaceWithDistanceCb->setEnabled(orientate);
    const bool place = PlaceWithDistanceCb->isEnabled();
    PlaceDistanceE->setEnabled(place);
    PlaceDistanceB->setEnabled(place);
    MmL->setEnabled(place);
    ChooseSelectedObjectAsReferenceBtn->setEnabled(orientate && ActObjIndex != 0);
    // Execute needs a filled list, no run in progress and, if a reference is wanted, a chosen one.
    // With 4 objects collected, the reference box ticked and index 0 it stays disabled; choosing
    // object 12 enables it, and so does unticking the box.
    RectifyBtn->setEnabled(!Rectifying && !RectifyObjects::objectsToRectifyList.empty()
                           && (!orientate || RectifyObjects::rectifyReferenceObjectIndex > 0));
}

void TRectifyObjectsDlg::AddSelectedObjectsBtnClick()
{
    ToolDialogs::Guarded(RectifyWhere, "AddSelectedObjectsBtnClick", [this] {
        // The indexes are copied into a vector first, since the selection they come from is
        // dropped further down.
        std::vector<uint32_t> selected = SelectionChange::SelectedIndexes();
        for (const uint32_t l : selected)
            RectifyObjects::AddToRectifyList(l);
        // The number is the size of the whole list, not of the group just added, so it covers the
        // earlier groups too.
        NumberOfSelectedObjectsL->setText(QString::number(RectifyObjects::objectsToRectifyList.size())
                                          + QLatin1Char(' ') + s_Objects);
        // The user selects the next group.
        EditSys::UnmarkObject();
        EditSys::UnmarkMulti();
        // The marks of the single object and of the multiple selection are taken off before the
        // objects are deselected, and the redraw follows when both are done.
        ObjectIteration::DeselectAllObjects();
        RedrawScreen();
        UpdateControls();
    });
}

void TRectifyObjectsDlg::ChooseSelectedObjectAsReferenceBtnClick()
{
    ToolDialogs::Guarded(RectifyWhere, "ChooseSelectedObjectAsReferenceBtnClick", [this] {
        // The index is stored, not a copy of the object. The button is enabled only while
        // ActObjIndex is not 0, so a click normally stores a real object.
        RectifyObjects::rectifyReferenceObjectIndex = ActObjIndex;
        OrientateOnReferenceCb->setText(s_ReferenceLineChosen);
        UpdateControls();
    });
}

void TRectifyObjectsDlg::OrientateOnReferenceCbClick()
{
    ToolDialogs::Guarded(RectifyWhere, "OrientateOnReferenceCbClick", [this] {
        // A distance has no meaning without a reference, so its tick goes too. The chosen
        // reference index stays, and ticking the box again takes it up without a new choice.
        if (!OrientateOnReferenceCb->isChecked())
            PlaceWithDistanceCb->setChecked(false);
        UpdateControls();
    });
}

void TRectifyObjectsDlg::RectifyBtnClick()
{
    // Rectifying keeps a second click from starting another run inside the first; the enabled test
    // covers calls that do not come from the button.
    if (Rectifying || !RectifyBtn->isEnabled())
        return;
    ToolDialogs::Guarded(RectifyWhere, "RectifyBtnClick", [this] {
        Rectifying = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor and clears Rectifying on every way out, including an
        // exception from Rectify. In that case the clearing of the list and the close below are
        // skipped, so the collected objects are still there.
        struct TBack {
            TRectifyObjectsDlg* Dlg;
            ~TBack()
            {
                QApplication::restoreOverrideCursor();
                Dlg->Rectifying = false;
            }
        } back{this};
        int32_t degrees = 15;
        TryTextToInt(MaxDifferenceE->text(), degrees);
        double distance = 0;
        TryTextToFloat(PlaceDistanceE->text(), distance);
        // The tolerance is passed in tenths of a degree: 15 in the field becomes 150. The distance
        // counts only if its box is both ticked and enabled.
        RectifyObjects::Rectify(degrees * 10, OrientateOnReferenceCb->isChecked(),
                                PlaceWithDistanceCb->isChecked() && PlaceWithDistanceCb->isEnabled(), distance);
        RectifyObjects::objectsToRectifyList.clear();
        close();
    });
}

// Closing the window by its title bar does not come through here; the list is then emptied by the
// next FormShow.
void TRectifyObjectsDlg::CancelBtnClick()
{
    ToolDialogs::Guarded(RectifyWhere, "CancelBtnClick", [this] {
        RectifyObjects::objectsToRectifyList.clear();
        close();
    });
}

TRectifyObjectsDlg& RectifyObjectsDlg() { return MessageDialogs::Instance<TRectifyObjectsDlg>(); }

namespace RectifyObjectsDialog {

// The menu action and its enabling test are registered under two names, and Uninstall has to give
// the same two to remove them.
void Install()
{
    ToolDialogs::InstallCommand(QStringLiteral("TopologyRectifyObjectsMenuItem"), [] { RectifyObjectsDlg().Command(); },
                                QStringLiteral("TRectifyObjectsDlg.IsFunctionEnabled"),
                                TRectifyObjectsDlg::IsFunctionEnabled);
}

void Uninstall()
{
    ToolDialogs::UninstallCommand(QStringLiteral("TopologyRectifyObjectsMenuItem"),
                                  QStringLiteral("TRectifyObjectsDlg.IsFunctionEnabled"));
}

}
