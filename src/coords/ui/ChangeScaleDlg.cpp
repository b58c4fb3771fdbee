// ChangeScaleDlg.cpp — the change-of-scale dialog.
#include "coords/ui/ChangeScaleDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/ScaleAndCooSystem.h"
#include "coords/ui/TransformMapMenu.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "print/ui/PrintDlg.h"
#include "wholemap/ChangeScale.h"

namespace {

// Asks for a new map scale and applies it to the current document, with two options for enlarging
// symbols and line widths along with it. Command shows the form, checks and parses the typed
// scale, calls ChangeScale::Apply and then refreshes what depends on the scale. FormShow and
// FormCloseQuery both read the present scale from here, which is 0 when there is no document.
double CurrentScale() { return CurrentKmd && CurrentKmd->ScaleCs ? CurrentKmd->ScaleCs->MapScale : 0; }

}

TChangeScaleDlg::TChangeScaleDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ChangeScaleDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    ActScaleL = new QLabel(this);
    ActScaleB = new QLabel(this);
    NewScaleL = new QLabel(this);
    NewScaleB = new QComboBox(this);
    NewScaleB->setObjectName(QStringLiteral("NewScaleB"));
    // Editable, so a scale missing from the list can be typed; this also gives the box the line
    // edit that FormShow selects.
    NewScaleB->setEditable(true);
    grid->addWidget(ActScaleL, 0, 0);
    grid->addWidget(ActScaleB, 0, 1);
    grid->addWidget(NewScaleL, 1, 0);
    grid->addWidget(NewScaleB, 1, 1);
    all->addLayout(grid);
    EnlargeSymB = new QCheckBox(this);
    EnlargeSymB->setObjectName(QStringLiteral("EnlargeSymB"));
    // Set only here and not in FormShow, so both options start ticked and then keep the user's
    // last choice for later showings.
    EnlargeSymB->setChecked(true);
    EnlargeLineWidthObjectsCb = new QCheckBox(this);
    EnlargeLineWidthObjectsCb->setObjectName(QStringLiteral("EnlargeLineWidthObjectsCb"));
    EnlargeLineWidthObjectsCb->setChecked(true);
    all->addWidget(EnlargeSymB);
    all->addWidget(EnlargeLineWidthObjectsCb);
    auto* row = new QHBoxLayout;
    all->addLayout(row);
    // Fills the button pointers, so it has to precede FormLoader1LoadStrings, which sets their
    // texts.
    TransformMapMenu::AddButtons(this, row, OkBtn, CancelBtn, HelpBtn,
                                 [](TOForm* f) { return static_cast<TChangeScaleDlg*>(f)->FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TChangeScaleDlg.FormCreate"));
}

void TChangeScaleDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1224;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ChangeScale);
    ActScaleL->setText(s_ActScale + QLatin1Char(':'));
    NewScaleL->setText(s_NewScale + QLatin1Char(':'));
    EnlargeSymB->setText(s_EnlargeSym);
    EnlargeLineWidthObjectsCb->setText(s_EnlargeReduceLineWidthOfImageAndGraphicObjects);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TChangeScaleDlg::FormShow()
{
    const double scale = CurrentScale();
    ActScaleB->setText(FloatToNumberStr(scale, 0));
    // The box starts at the present scale; with the text selected and focused, typing replaces it
    // at once.
    SetScale(NewScaleB, scale);
    if (QLineEdit* e = NewScaleB->lineEdit())
        e->selectAll();
    NewScaleB->setFocus();
}

bool TChangeScaleDlg::FormCloseQuery()
{
    const double scale = CurrentScale();
    // Allows a tenth to ten times the present scale: a map at 10000 takes 1000 to 100000.
    return CheckFloatComboBox(NewScaleB, NewScaleL->text(), scale * 0.1, scale * 10);
}

void TChangeScaleDlg::Command()
{
    TKmd* kmd = CurrentKmd;
    // The tests run from left to right, so the form is not shown without a document.
    // FormCloseQuery is asked again after acceptance, which keeps the range rule whatever way the
    // form was accepted.
    if (!kmd || !kmd->ScaleCs || ShowModal() != QDialog::Accepted || !FormCloseQuery())
        return;
    double newScale = 0;
    // Text that does not parse ends the command with the map unchanged.
    if (!TryTextToFloatNoThousands(NewScaleB->currentText(), newScale))
        return;
    // When Apply reports false, neither the print panel nor the undo buttons are refreshed.
    if (!ChangeScale::Apply(*kmd, newScale, EnlargeSymB->isChecked(), EnlargeLineWidthObjectsCb->isChecked()))
        return;
    // PrintPanel() is reached only once the panel is known to exist. A visible one shows the map
    // scale and must follow the change.
    if (PrintPanelExists() && PrintPanel().isVisible())
        PrintPanel().SetMapScaleAndUpdatePrintWindow();
    TransformMapMenu::UpdateUndoRedoButtons();
}

TChangeScaleDlg& ChangeScaleDlg()
{
    // One parentless instance, made on first use and kept until the program ends; this is why the
    // ticks last between calls.
    static TChangeScaleDlg* dlg = new TChangeScaleDlg;
    return *dlg;
}
