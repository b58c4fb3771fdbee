// ChangeCoordinateSystemDlg.cpp — the change-of-coordinate-system dialog.
#include "coords/ui/ChangeCoordinateSystemDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystem.h"
#include "coords/ui/TransformMapMenu.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "wholemap/ChangeCoordinateSystem.h"

// Lets the user pick a new grid and offsets for the current map and hands them to
// ChangeCoordinateSystem. Command drives it: it checks that the change is possible, shows the form
// modally, and reads the widgets after acceptance. FormShow clears the last choice,
// ChooseCooSysBtnClick sets NewGridZone and proposes offsets, and FormCloseQuery holds back OK
// until grid and numbers pass. One instance serves every call, so its state lives on between
// showings.
TChangeCoordinateSystemDlg::TChangeCoordinateSystemDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ChangeCoordinateSystemDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    ChangeMapFrom = new QLabel(this);
    OldCooSysB = new QLabel(this);
    OldCooSysB->setObjectName(QStringLiteral("OldCooSysB"));
    OldEastingOffsetL = new QLabel(this);
    OldNorthingOffsetL = new QLabel(this);
    HorOfsB = new QLabel(this);
    HorOfsB->setObjectName(QStringLiteral("HorOfsB"));
    VerOfsB = new QLabel(this);
    VerOfsB->setObjectName(QStringLiteral("VerOfsB"));
    Label2 = new QLabel(this);
    NewCooSysB = new QLabel(this);
    NewCooSysB->setObjectName(QStringLiteral("NewCooSysB"));
    ChooseCooSysBtn = new QPushButton(this);
    ChooseCooSysBtn->setObjectName(QStringLiteral("ChooseCooSysBtn"));
    NewEastingOffsetL = new QLabel(this);
    NewNorthingOffsetL = new QLabel(this);
    NewEastingOffsetE = new QLineEdit(QStringLiteral("0"), this);
    NewEastingOffsetE->setObjectName(QStringLiteral("NewEastingOffsetE"));
    NewNorthingOffsetE = new QLineEdit(QStringLiteral("0"), this);
    NewNorthingOffsetE->setObjectName(QStringLiteral("NewNorthingOffsetE"));
    NewNorthingOffsetE->setMaxLength(10);
    NewEastingOffsetB = new TIntUpDown(this);
    NewNorthingOffsetB = new TIntUpDown(this);
    for (TIntUpDown* b : {NewEastingOffsetB, NewNorthingOffsetB}) {
        // Both offsets may be negative, down to 100000 km either way, and the arrows move by whole
        // kilometres.
        b->SetMin(-100000000);
        b->SetMax(100000000);
        b->Increment = 1000;
        b->SetThousands(false);
    }
    NewEastingOffsetB->SetAssociate(NewEastingOffsetE);
    NewNorthingOffsetB->SetAssociate(NewNorthingOffsetE);
    NewEastingOffsetB->SetValue(0);
    NewNorthingOffsetB->SetValue(0);
    NewEastingOffsetmL = new QLabel(QStringLiteral("m"), this);
    NewNorthingOffsetmL = new QLabel(QStringLiteral("m"), this);
    grid->addWidget(ChangeMapFrom, 0, 0);
    grid->addWidget(OldCooSysB, 0, 1, 1, 3);
    grid->addWidget(OldEastingOffsetL, 1, 0);
    grid->addWidget(HorOfsB, 1, 1);
    grid->addWidget(OldNorthingOffsetL, 2, 0);
    grid->addWidget(VerOfsB, 2, 1);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(NewCooSysB, 3, 1, 1, 2);
    grid->addWidget(ChooseCooSysBtn, 3, 3);
    grid->addWidget(NewEastingOffsetL, 4, 0);
    grid->addWidget(NewEastingOffsetE, 4, 1);
    grid->addWidget(NewEastingOffsetB, 4, 2);
    grid->addWidget(NewEastingOffsetmL, 4, 3);
    grid->addWidget(NewNorthingOffsetL, 5, 0);
    grid->addWidget(NewNorthingOffsetE, 5, 1);
    grid->addWidget(NewNorthingOffsetB, 5, 2);
    grid->addWidget(NewNorthingOffsetmL, 5, 3);
    all->addLayout(grid);
    ScaleUpDownSymbolsCb = new QCheckBox(this);
    ScaleUpDownSymbolsCb->setObjectName(QStringLiteral("ScaleUpDownSymbolsCb"));
    // Stays off until ChooseCooSysBtnClick finds a spherical Mercator grid on either side of the
    // change.
    ScaleUpDownSymbolsCb->setEnabled(false);
    all->addWidget(ScaleUpDownSymbolsCb);
    auto* row = new QHBoxLayout;
    all->addLayout(row);
    // Fills the three button pointers, which have no value before this, so it must run before
    // FormLoader1LoadStrings sets their texts. The cast in the callback holds because the form
    // passed is this dialog.
    TransformMapMenu::AddButtons(this, row, OkBtn, CancelBtn, HelpBtn,
                                 [](TOForm* f) { return static_cast<TChangeCoordinateSystemDlg*>(f)->FormCloseQuery(); });
    QObject::connect(ChooseCooSysBtn, &QPushButton::clicked, this, [this] { ChooseCooSysBtnClick(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("FormCreate"));
}

void TChangeCoordinateSystemDlg::FormLoader1LoadStrings(TFormLoader*)
{
    // Also the help topic of the refusal box in FormCloseQuery.
    HelpContext = 1230;
    SetFormFontByLanguage(this);
    setWindowTitle(s_MapChangeCoordinateSystem);
    ChangeMapFrom->setText(s_ChangeMapFrom + QLatin1Char(':'));
    OldEastingOffsetL->setText(s_EastingOffset + QLatin1Char(':'));
    OldNorthingOffsetL->setText(s_NorthingOffset + QLatin1Char(':'));
    Label2->setText(s_Into + QLatin1Char(':'));
    ChooseCooSysBtn->setText(s_Choose);
    NewEastingOffsetL->setText(s_EastingOffset + QLatin1Char(':'));
    NewNorthingOffsetL->setText(s_NorthingOffset + QLatin1Char(':'));
    ScaleUpDownSymbolsCb->setText(s_ScaleUpDownSymbols);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TChangeCoordinateSystemDlg::FormShow()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        return;
    const TScaleAndCooSystem& cs = *kmd->ScaleCs;
    // The instance is reused, so the choice of the last showing, perhaps made for another map, has
    // to be cleared here. Without a document the method returns earlier and leaves the widgets as
    // they were.
    NewCooSysB->clear();
    // With no grid picked yet, this is the value FormCloseQuery passes to TargetRefusal.
    NewGridZone = ChangeCoordinateSystem::NoGrid;
    NewEastingOffsetB->SetValue(0);
    NewNorthingOffsetB->SetValue(0);
    ScaleUpDownSymbolsCb->setEnabled(false);
    ScaleUpDownSymbolsCb->setChecked(false);
    OldCooSysB->setText(CooSys::GetGridNameText(cs.GridZone));
    HorOfsB->setText(QString::number(qint64(cs.RealWorldOfsX)) + QStringLiteral(" m"));
    VerOfsB->setText(QString::number(qint64(cs.RealWorldOfsY)) + QStringLiteral(" m"));
}

void TChangeCoordinateSystemDlg::ChooseCooSysBtnClick()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        return;
    // Called from a Qt signal, and exceptions must not travel through Qt's event handling, so they
    // end here as a message.
    try {
        // A copy goes to the chooser, so cancelling leaves NewGridZone as it was. An earlier
        // choice is passed in as the starting key.
        int32_t key = NewGridZone;
        if (CooSystem::CommandGetNewCoordinateSystem(key)) {
            NewGridZone = key;
            NewCooSysB->setText(CooSys::GetGridNameText(key));
            int32_t e = 0, n = 0;
            // If no offsets can be proposed, the numbers already in the fields stay, including
            // those the user typed.
            if (ChangeCoordinateSystem::ProposeOffsets(*kmd->ScaleCs, key, e, n)) {
                NewEastingOffsetB->SetValue(e);
                NewNorthingOffsetB->SetValue(n);
            }
        }
        // Looks at both the old and the new grid, and runs after a cancelled choice too. It only
        // switches the box on or off; a tick already set remains.
        ScaleUpDownSymbolsCb->setEnabled(CooSys::IsSphericalMercatorGrid(NewGridZone)
                                         || CooSys::IsSphericalMercatorGrid(kmd->ScaleCs->GridZone));
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("ChooseCooSysBtnClick"), ExceptionText(e));
    }
}

bool TChangeCoordinateSystemDlg::FormCloseQuery()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        return false;
    // The grid is judged before the numbers, so the user hears about a wrong or unpicked target
    // first.
    const QString refusal = ChangeCoordinateSystem::TargetRefusal(*kmd->ScaleCs, NewGridZone);
    if (!refusal.isEmpty()) {
        // An ordinary mistake of the user: an error box, not an internal error.
        ErrorMessage(refusal, QString(), HelpContext);
        return false;
    }
    // The northing is checked only when the easting has passed. The labels are handed over along
    // with each field.
    return CheckIntUpDown(NewEastingOffsetB, NewEastingOffsetL, NewEastingOffsetmL)
           && CheckIntUpDown(NewNorthingOffsetB, NewNorthingOffsetL, NewNorthingOffsetmL);
}

void TChangeCoordinateSystemDlg::Command()
{
    // Both conditions are settled before the dialog opens; the first may itself offer the user
    // something, so it is asked ahead of IsFunctionEnabled.
    if (!TransformMapMenu::RealWorldCoordinatesOrOffer() || !ChangeCoordinateSystem::IsFunctionEnabled())
        return;
    if (ShowModal() != QDialog::Accepted)
        return;
    ChangeCoordinateSystem::TTarget t;
    // The form is hidden by now but not destroyed, so its fields still hold what was accepted.
    t.GridZone = NewGridZone;
    t.EastingOffset = NewEastingOffsetB->Value();
    t.NorthingOffset = NewNorthingOffsetB->Value();
    // A disabled box can still be ticked: choose a Mercator grid, tick it, then choose another
    // grid. The tick must not count then, hence the test of both states.
    t.ScaleSymbols = ScaleUpDownSymbolsCb->isEnabled() && ScaleUpDownSymbolsCb->isChecked();
    ChangeCoordinateSystem::GeographicTransformation(*CurrentKmd, t, true);
    // Comes after the transformation so that the buttons reflect the undo state it leaves.
    TransformMapMenu::UpdateUndoRedoButtons();
}

TChangeCoordinateSystemDlg& ChangeCoordinateSystemDlg()
{
    // Created on the first call and never deleted. As a widget it needs the QApplication, so this
    // must not be called during static initialisation.
    static TChangeCoordinateSystemDlg* dlg = new TChangeCoordinateSystemDlg;
    return *dlg;
}
