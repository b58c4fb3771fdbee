// StretchMapDlg.cpp — the stretch and mirror dialog; the scaling is StretchMap's.
#include "coords/ui/StretchMapDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coords/ui/TransformMapMenu.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "forms/ZelkUpDown.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "wholemap/StretchMap.h"

namespace {

// Runs one modal dialog for two commands, stretching and mirroring the map. Command sets the title
// and the mirror boxes, FormShow puts both percentages back to 100, and after OK each percentage
// and its mirror box become one factor for StretchMap::Stretch. The same dialog object serves each
// opening, so whatever the last use left in the fields has to be reset there.
TRealUpDown* Percent(QWidget* parent, QLineEdit* edit, const char* name)
{
    auto* b = new TRealUpDown(parent);
    b->setObjectName(QLatin1String(name));
    // Whole percents from a tenth to ten times the size. Zero and negative values lie outside the
    // range; mirroring has its own boxes.
    b->MinValue = 10;
    b->MaxValue = 1000;
    b->Decimals = 0;
    b->Increment = 1;
    b->SetAssociate(edit);
    return b;
}

}

TStretchOrShrinkMapDlg::TStretchOrShrinkMapDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("StretchOrShrinkMapDlg"));
    auto* all = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    HorStretchL = new QLabel(this);
    HorStretchE = new QLineEdit(this);
    HorStretchB = Percent(this, HorStretchE, "HorStretchB");
    PercentL = new QLabel(QStringLiteral("%"), this);
    VerStretchL = new QLabel(this);
    VerStretchE = new QLineEdit(this);
    VerStretchB = Percent(this, VerStretchE, "VerStretchB");
    Label2 = new QLabel(QStringLiteral("%"), this);
    grid->addWidget(HorStretchL, 0, 0);
    grid->addWidget(HorStretchE, 0, 1);
    grid->addWidget(HorStretchB, 0, 2);
    grid->addWidget(PercentL, 0, 3);
    grid->addWidget(VerStretchL, 1, 0);
    grid->addWidget(VerStretchE, 1, 1);
    grid->addWidget(VerStretchB, 1, 2);
    grid->addWidget(Label2, 1, 3);
    all->addLayout(grid);
    MirrorHorB = new QCheckBox(this);
    MirrorHorB->setObjectName(QStringLiteral("MirrorHorB"));
    MirrorVerB = new QCheckBox(this);
    MirrorVerB->setObjectName(QStringLiteral("MirrorVerB"));
    all->addWidget(MirrorHorB);
    all->addWidget(MirrorVerB);
    auto* row = new QHBoxLayout;
    all->addLayout(row);
    // The button members have no value until this call fills them. The check is a plain function
    // pointer, so the lambda can't capture this and casts the form it is handed back.
    TransformMapMenu::AddButtons(this, row, OkBtn, CancelBtn, HelpBtn,
                                 [](TOForm* f) { return static_cast<TStretchOrShrinkMapDlg*>(f)->FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TStretchOrShrinkMapDlg.FormCreate"));
}

void TStretchOrShrinkMapDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1228;
    SetFormFontByLanguage(this);
    HorStretchL->setText(s_HorStretchOrShrink + QLatin1Char(':'));
    VerStretchL->setText(s_VerStretchOrShrink + QLatin1Char(':'));
    MirrorHorB->setText(s_MirrorHor);
    MirrorVerB->setText(s_MirrorVer);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TStretchOrShrinkMapDlg::FormShow()
{
    // The values go in before the selection, as new text in an edit drops it. With the text
    // selected, typing replaces the 100.
    HorStretchB->SetValue(100);
    VerStretchB->SetValue(100);
    HorStretchE->selectAll();
    HorStretchE->setFocus();
}

bool TStretchOrShrinkMapDlg::FormCloseQuery()
{
    // The vertical value is checked only once the horizontal one passes.
    return CheckRealUpDown(HorStretchB, HorStretchL, PercentL) && CheckRealUpDown(VerStretchB, VerStretchL, PercentL);
}

void TStretchOrShrinkMapDlg::Command(bool isStretchMap)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    setWindowTitle(isStretchMap ? s_StretchOrShrinkMap : s_MirrorMap);
    // For Mirror both boxes start on with 100 percent, so OK at once mirrors both ways at the same
    // size.
    MirrorHorB->setChecked(!isStretchMap);
    MirrorVerB->setChecked(!isStretchMap);
    // The check runs again here because a form accepted by another way than the OK button would
    // skip it.
    if (ShowModal() != QDialog::Accepted || !FormCloseQuery())
        return;
    const double sx = StretchMap::Factor(HorStretchB->Value(), MirrorHorB->isChecked());
    const double sy = StretchMap::Factor(VerStretchB->Value(), MirrorVerB->isChecked());
    if (StretchMap::Stretch(*kmd, sx, sy))
        TransformMapMenu::UpdateUndoRedoButtons();
}

TStretchOrShrinkMapDlg& StretchOrShrinkMapDlg()
{
    // Made without a parent and never deleted, so the reference stays valid until the program
    // ends.
    static TStretchOrShrinkMapDlg* dlg = new TStretchOrShrinkMapDlg;
    return *dlg;
}
