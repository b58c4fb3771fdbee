// RotateMapDlg.cpp — the rotate dialog; the rotation is RotateMap's.
#include "coords/ui/RotateMapDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystem.h"
#include "coords/ui/AngleRows.h"
#include "coords/ui/TransformMapMenu.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/DpiSys.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "wholemap/RotateMap.h"

// Asks for an angle and two choices and turns the whole map by that angle on OK. The angle rows
// come from AngleRows and hold both the map's present angle, for information, and the turn to
// enter. Command fills in the present angle and shows the form, FormShow resets the turn and the
// choices, and FormCloseQuery checks the turn before it goes to RotateMap::Rotate.
TRotateMapDlg::TRotateMapDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("RotateMapDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Angles = AngleRows::Add(this, grid, 360, 5);
    RotateByE = Angles.ByE;
    Angles.ByB->setObjectName(QStringLiteral("RotateByB"));
    all->addLayout(grid);
    RotSymB = new QCheckBox(this);
    RotSymB->setObjectName(QStringLiteral("RotSymB"));
    RotateLayoutObjB = new QCheckBox(this);
    RotateLayoutObjB->setObjectName(QStringLiteral("RotateLayoutObjB"));
    all->addWidget(RotSymB);
    all->addWidget(RotateLayoutObjB);
    auto* row = new QHBoxLayout;
    all->addLayout(row);
    TransformMapMenu::AddButtons(this, row, OkBtn, CancelBtn, HelpBtn,
                                 [](TOForm* f) { return static_cast<TRotateMapDlg*>(f)->FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("FormCreate"));
}

void TRotateMapDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1228;
    SetFormFontByLanguage(this);
    setWindowTitle(s_RotateMap);
    AngleRows::LoadStrings(Angles);
    RotSymB->setText(s_RotateObjectsWithSymbolsOrientatedToNorth);
    RotateLayoutObjB->setText(s_RotateLayoutObjects);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TRotateMapDlg::FormShow()
{
    AngleRows::LoadPictures(this, Angles);
    // Set before selectAll, because a new text in a QLineEdit drops the selection. With 0
    // selected, the first key typed replaces it.
    Angles.ByB->SetValue(0);
    // Both choices go back to these defaults at each showing; a change made for an earlier turn is
    // not carried over.
    RotSymB->setChecked(true);
    RotateLayoutObjB->setChecked(false);
    RotateByE->selectAll();
    RotateByE->setFocus();
}

bool TRotateMapDlg::FormCloseQuery() { return CheckRealUpDown(Angles.ByB, Angles.ByL, Angles.ByDegreeL); }

void TRotateMapDlg::Command()
{
    TKmd* kmd = CurrentKmd;
    // The present angle is read from ScaleCs below, so a map without it gets no dialog.
    if (!kmd || !kmd->ScaleCs)
        return;
    Angles.CurrentE->setText(FloatToTrimmedStr(kmd->ScaleCs->RealWorldAngle, 2, 8));
    if (ShowModal() != QDialog::Accepted || !FormCloseQuery())
        return;
    // The value is a turn relative to the present state and not a target angle: with a present
    // angle of 10 and 5 entered, Rotate receives 5, not 15.
    if (RotateMap::Rotate(*kmd, Angles.ByB->Value(), RotSymB->isChecked(), RotateLayoutObjB->isChecked()))
        TransformMapMenu::UpdateUndoRedoButtons();
}

TRotateMapDlg& RotateMapDlg()
{
    static TRotateMapDlg* dlg = new TRotateMapDlg;
    return *dlg;
}
