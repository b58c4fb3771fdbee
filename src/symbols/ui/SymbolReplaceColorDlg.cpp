// SymbolReplaceColorDlg.cpp — the Replace Color in Symbols dialog.
#include "symbols/ui/SymbolReplaceColorDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QVBoxLayout>

#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "forms/Boxes.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/SymbolReplaceColor.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymbolDlgParts.h"
#include "symbols/ui/SymbolSelectUi.h"
#include "window/Work.h"

// Lets the user pick an old and a new colour and replaces one by the other in the current map's
// symbols. The accessor at the end builds one dialog and keeps it, so the widgets and the chosen
// option outlive each use. Command shows the form and, on OK, hands the option and the two colour
// numbers to SymbolReplaceColor::ReplaceColor. FormShow refills both lists, and FormCloseQuery
// decides whether OK may close. IsFunctionEnabled is a separate test; Command itself checks only
// that a map is current.
TSymbolReplaceColorDlg::TSymbolReplaceColorDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SymbolReplaceColorDlg"));
    auto* all = new QVBoxLayout(this);
    SymbolReplaceColorOptionRb = new QGroupBox(this);
    auto* options = new QVBoxLayout(SymbolReplaceColorOptionRb);
    // The loop variable is a reference to the pointer, so each new button is stored in OptionItems
    // itself; a copy would leave the array unset.
    for (QRadioButton*& b : OptionItems) {
        b = new QRadioButton(SymbolReplaceColorOptionRb);
        options->addWidget(b);
    }
    all->addWidget(SymbolReplaceColorOptionRb);
    ColorGroup = new QGroupBox(this);
    auto* grid = new QGridLayout(ColorGroup);
    OldColorL = new QLabel(ColorGroup);
    OldColorB = new QComboBox(ColorGroup);
    OldColorB->setObjectName(QStringLiteral("OldColorB"));
    NewColorL = new QLabel(ColorGroup);
    NewColorB = new QComboBox(ColorGroup);
    NewColorB->setObjectName(QStringLiteral("NewColorB"));
    for (QComboBox* b : {OldColorB, NewColorB}) {
        b->setMinimumWidth(220);
        SymbolDlgParts::DrawItemsInTheirColors(b);
        // The box is captured by value because the loop variable is gone when the signal fires.
        QObject::connect(b, &QComboBox::currentIndexChanged, b, [b] { b->update(); });
    }
    grid->addWidget(OldColorL, 0, 0);
    grid->addWidget(OldColorB, 0, 1);
    grid->addWidget(NewColorL, 1, 0);
    grid->addWidget(NewColorB, 1, 1);
    all->addWidget(ColorGroup);
    // AddButtons also assigns the three button pointers, which FormLoader1LoadStrings writes to,
    // so it has to run before the loader is registered.
    SymbolSelectUi::AddButtons(this, all, OKBtn, CancelBtn, HelpBtn, [this] { return FormCloseQuery(); });
    // All symbols when the program starts; later uses keep the last choice.
    OptionItems[0]->setChecked(true);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSymbolReplaceColorDlg.FormCreate"));
}

void TSymbolReplaceColorDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1085;
    SetFormFontByLanguage(this);
    setWindowTitle(s_ReplaceColorInSymbols);
    SymbolReplaceColorOptionRb->setTitle(s_Symbols);
    OptionItems[0]->setText(s_AllSymbols);
    OptionItems[1]->setText(s_SelectedSymbols);
    ColorGroup->setTitle(s_Color);
    OldColorL->setText(s_OldColor + QLatin1Char(':'));
    NewColorL->setText(s_NewColor + QLatin1Char(':'));
    OKBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

// Each test guards the ones after it: Symbols is read only once kmd is known to be non-null, and
// SymList only once Symbols is. A map whose Cs is null passes the preview test.
bool TSymbolReplaceColorDlg::IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && kmd->Symbols && !kmd->Symbols->SymEditor && !(kmd->Cs && kmd->Cs->IsPreview) &&
           !kmd->Symbols->SymList.IsEmpty();
}

int TSymbolReplaceColorDlg::Option() const { return OptionItems[1]->isChecked() ? 1 : 0; }

// Values other than 1 fall back to the first button, so the array index stays 0 or 1. Radio
// buttons with one parent exclude each other, so the other one clears itself.
void TSymbolReplaceColorDlg::SetOption(int option) { OptionItems[option == 1 ? 1 : 0]->setChecked(true); }

void TSymbolReplaceColorDlg::LoadData()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportInternalErrors("SymbolReplaceColorDlg.LoadData", [this] {
        LoadColorsToComboBox(OldColorB, 0);
        LoadColorsToComboBox(NewColorB, 0);
    });
    QApplication::restoreOverrideCursor();
}

void TSymbolReplaceColorDlg::FormShow()
{
    ReportInternalErrors("SymbolReplaceColorDlg.FormShow", [this] {
        LoadData();
        // An empty list keeps index -1, which FormCloseQuery then refuses.
        for (QComboBox* b : {OldColorB, NewColorB})
            if (b->count() > 0)
                b->setCurrentIndex(0);
        SymbolReplaceColorOptionRb->setFocus();
    });
}

bool TSymbolReplaceColorDlg::FormCloseQuery() const
{
    return OldColorB->count() > 0 && NewColorB->count() > 0 && OldColorB->currentIndex() >= 0 &&
           NewColorB->currentIndex() >= 0;
}

// The pop-up call forces the selected symbols; the other call leaves the option alone. After
// Command(true), a Command(false) therefore still opens on the selected symbols unless the user
// changed it.
void TSymbolReplaceColorDlg::Command(bool isPopup)
{
    if (!CurrentKmd)
        return;
    if (isPopup)
        SetOption(1);
    if (ShowModal() != QDialog::Accepted)
        return;
    Work::ResetUserAbort();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The widgets still hold the user's choices here, because the dialog object is kept after it
    // closes.
    ReportInternalErrors("SymbolReplaceColorDlg.Command", [this] {
        SymbolReplaceColor::ReplaceColor(CurrentKmd, Option(), GetSelectedColorNumber(OldColorB),
                                         GetSelectedColorNumber(NewColorB));
    });
    RedrawScreen();
    QApplication::restoreOverrideCursor();
}

TSymbolReplaceColorDlg& SymbolReplaceColorDlg()
{
    // Built at the first call, since a widget needs the running QApplication, and not deleted
    // here.
    static TSymbolReplaceColorDlg* dlg = new TSymbolReplaceColorDlg;
    return *dlg;
}
