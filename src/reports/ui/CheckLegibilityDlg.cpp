// CheckLegibilityDlg.cpp — the legibility check dialog.
#include "forms/FormButtons.h"
#include "reports/ui/CheckLegibilityDlg.h"

#include <cmath>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/ObjectIteration.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "forms/ZelkUpDown.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "shell/FeatureMenus.h"
#include "symbols/MapSymbolSemantics.h"

// Asks which legibility checks to run, on which objects and in which extent, and passes the
// answers to CheckLegibility::Run. The menu routine set by Install calls Command, which shows the
// dialog and, after OK, turns the widgets' state into a TOptions value. FormShow restores most
// defaults at each opening and works out the default distance from the map's scale factor, which
// it also leaves in CheckLegibility for others to read. OptionCbClick keeps the distance controls
// enabled or disabled to match the distance check box.
TCheckLegibilityDlg::TCheckLegibilityDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("CheckLegibilityDlg"));
    auto* all = new QVBoxLayout(this);
    // Takes the pointers by reference, so it fills the dialog's own fields. Radio buttons with the
    // same parent exclude each other, so giving each pair its own group box keeps the choice of
    // objects independent of the choice of extent. The first button of a pair starts checked,
    // which means all objects and the entire map.
    auto radios = [this](QGroupBox*& group, QRadioButton*& first, QRadioButton*& second) {
        group = new QGroupBox(this);
        auto* box = new QVBoxLayout(group);
        first = new QRadioButton(group);
        second = new QRadioButton(group);
        box->addWidget(first);
        box->addWidget(second);
        first->setChecked(true);
    };
    radios(ChooseObjectsRg, AllObjectsRb, SelectedSymbolObjectsRb);
    radios(ExtentRg, EntireMapRb, CurrentViewRb);
    auto* groups = new QHBoxLayout;
    groups->addWidget(ChooseObjectsRg);
    groups->addWidget(ExtentRg);
    all->addLayout(groups);

    CheckDistanceBetweenObjectsB = new QCheckBox(this);
    CheckDistanceBetweenObjectsB->setObjectName(QStringLiteral("CheckDistanceBetweenObjectsB"));
    all->addWidget(CheckDistanceBetweenObjectsB);
    Panel1 = new QWidget(this);
    auto* panel = new QGridLayout(Panel1);
    panel->setContentsMargins(20, 0, 0, 0);
    MinDistToleranceL = new QLabel(Panel1);
    MinDistE = new QLineEdit(Panel1);
    MinDistE->setObjectName(QStringLiteral("MinDistE"));
    MinDistB = new TRealUpDown(Panel1);
    // The distance runs from 0 to 10 in steps of 0.05, and two decimals are just enough to show a
    // step.
    MinDistB->MinValue = 0;
    MinDistB->MaxValue = 10;
    MinDistB->Increment = 0.05;
    MinDistB->Decimals = 2;
    MinDistB->SetAssociate(MinDistE);
    MinDistUnitL = new QLabel(Panel1);
    CheckColorGroupsB = new QCheckBox(Panel1);
    CheckBetweenContoursB = new QCheckBox(Panel1);
    panel->addWidget(MinDistToleranceL, 0, 0);
    panel->addWidget(MinDistE, 0, 1);
    panel->addWidget(MinDistB, 0, 2);
    panel->addWidget(MinDistUnitL, 0, 3);
    // The last two numbers are row and column span: the check boxes and the note stretch across
    // the four columns used by the distance row above them.
    panel->addWidget(CheckColorGroupsB, 1, 0, 1, 4);
    panel->addWidget(CheckBetweenContoursB, 2, 0, 1, 4);
    MarkersNoteL = new QLabel(Panel1);
    MarkersNoteL->setObjectName(QStringLiteral("MarkersNoteL"));
    MarkersNoteL->setWordWrap(true);
    panel->addWidget(MarkersNoteL, 3, 0, 1, 4);
    all->addWidget(Panel1);
    CheckLineLengthB = new QCheckBox(this);
    CheckLineLengthB->setObjectName(QStringLiteral("CheckLineLengthB"));
    CheckAreaSizeB = new QCheckBox(this);
    CheckAreaSizeB->setObjectName(QStringLiteral("CheckAreaSizeB"));
    all->addWidget(CheckLineLengthB);
    all->addWidget(CheckAreaSizeB);

    all->addLayout(FormButtons::NewRow(this, {&OKBtn, &CancelBtn, &HelpBtn}));
    FormButtons::ConnectOkRejectHelp(this, OKBtn, CancelBtn, HelpBtn, [this] { accept(); });
    // Toggling one of these three boxes recomputes the enabled states, though only the distance
    // box's tick has an influence on them.
    for (QCheckBox* b : {CheckDistanceBetweenObjectsB, CheckLineLengthB, CheckAreaSizeB})
        connect(b, &QCheckBox::toggled, this, [this] { OptionCbClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TCheckLegibilityDlg.FormCreate", [this] { SetFormLoader(&FormLoader1); });
}

void TCheckLegibilityDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1244;
    SetFormFontByLanguage(this);
    setWindowTitle(s_CheckLegibility);
    ChooseObjectsRg->setTitle(s_CheckForObjects + u':');
    AllObjectsRb->setText(s_AllObjects);
    SelectedSymbolObjectsRb->setText(s_ObjectsWithASelectedSymbol);
    ExtentRg->setTitle(s_Extent + u':');
    EntireMapRb->setText(s_EntireMap);
    CurrentViewRb->setText(s_CurrentView);
    CheckDistanceBetweenObjectsB->setText(s_CheckDistanceBetweenObjects);
    MinDistToleranceL->setText(s_MinimumDistance + u':');
    MinDistUnitL->setText(QStringLiteral("mm"));
    CheckColorGroupsB->setText(s_CheckDistanceOnlyBetweenObjectFromTheSameColor);
    CheckBetweenContoursB->setText(s_CheckDistanceBetweenContours);
    // The three texts are inserted by one call of arg, so a percent sign followed by a digit
    // inside one of them is not taken for another placeholder.
    MarkersNoteL->setText(
        QStringLiteral("Each conflict is marked in the map with an object of the symbol %1 or %2 \"%3\", which the check "
                       "adds to the map's symbols. One Undo takes the marks and the symbols back.")
            .arg(SymToStr(CheckLegibility::MarkerPointSym), SymToStr(CheckLegibility::MarkerLineSym),
                 s_MinimumDistanceConflict));
    CheckLineLengthB->setText(s_CheckMinimumLineLength);
    CheckAreaSizeB->setText(s_CheckMinimumAreaSize);
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TCheckLegibilityDlg::FormShow()
{
    // Must be set before the default distance is computed from it below. A factor of 1 gives 0.15
    // mm and a factor of 2 gives 0.30 mm.
    CheckLegibility::ScaleFactor = MapSymbolSemantics::GetMinimumDimensionScaleFactor();
    CheckDistanceBetweenObjectsB->setChecked(true);
    MinDistB->SetValue(CheckLegibility::ScaleFactor * 0.15);
    // These ticks are set again at each opening. The contour box and the radio buttons are not
    // touched here, so they keep the last choice for as long as the program runs.
    CheckColorGroupsB->setChecked(true);
    CheckLineLengthB->setChecked(true);
    CheckAreaSizeB->setChecked(true);
    // Called directly because setChecked sends no toggled signal when the box is already checked,
    // and the number of objects may have changed since the last opening.
    OptionCbClick();
    OKBtn->setFocus();
}

void TCheckLegibilityDlg::OptionCbClick()
{
    // Without a map, or with a map that has no objects, the distance box itself is disabled.
    // Disabling does not remove its tick.
    CheckDistanceBetweenObjectsB->setEnabled(CurrentKmd && ObjectIteration::GetNumOfObjects(*CurrentKmd) > 0);
    const bool distance = CheckDistanceBetweenObjectsB->isChecked();
    CheckColorGroupsB->setEnabled(distance);
    CheckBetweenContoursB->setEnabled(distance);
    // The list type is spelled out because the widgets have different classes, and a plain braced
    // list of them would not compile in a range loop.
    for (QWidget* w : std::initializer_list<QWidget*>{MinDistToleranceL, MinDistE, MinDistB, MinDistUnitL})
        w->setEnabled(CheckColorGroupsB->isEnabled());
}

// Reads ticks and values, not enabled states: with the distance check off, CheckDistance is false
// while MinDistanceMm still carries the number in the field.
CheckLegibility::TOptions TCheckLegibilityDlg::Options() const
{
    CheckLegibility::TOptions o;
    o.CheckLineLength = CheckLineLengthB->isChecked();
    o.CheckAreaSize = CheckAreaSizeB->isChecked();
    o.SelectedSymbolsOnly = SelectedSymbolObjectsRb->isChecked();
    o.CurrentViewOnly = CurrentViewRb->isChecked();
    o.CheckDistance = CheckDistanceBetweenObjectsB->isChecked();
    o.MinDistanceMm = MinDistB->Value();
    o.SameColorGroupOnly = CheckColorGroupsB->isChecked();
    o.BetweenContours = CheckBetweenContoursB->isChecked();
    return o;
}

void TCheckLegibilityDlg::Command()
{
    // The test for the function comes first, so a disabled function shows no window. Cancel leaves
    // without running anything.
    if (!IsFunctionEnabled() || ShowModal() != QDialog::Accepted)
        return;
    // The widgets can still be read after the window closes, because the dialog object is kept and
    // not destroyed.
    CheckLegibility::Run(Options());
}

TCheckLegibilityDlg& CheckLegibilityDlg()
{
    static TCheckLegibilityDlg* dialog = new TCheckLegibilityDlg;
    return *dialog;
}

namespace CheckLegibilityUi {

// Shared by Install and Uninstall, which have to use the same key for the entry to be found again.
const QString Routine = QStringLiteral("TCheckLegibilityDlg.Command");

void Install()
{
    // The dialog is looked up inside the lambda, so it is built at the first menu call and not
    // during installation.
    FeatureMenus::Routines()[Routine] = [](const QVariantList&) { CheckLegibilityDlg().Command(); };
}

void Uninstall() { FeatureMenus::Routines().erase(Routine); }

}
