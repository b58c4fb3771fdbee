// NewSymDlg.cpp — the New Symbol dialog.
#include "symbols/ui/NewSymDlg.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/ui/AreaSymDlg.h"
#include "symbols/ui/LTextSymDlg.h"
#include "symbols/ui/LineSymDlg.h"
#include "symbols/ui/PointSymDlg.h"
#include "symbols/ui/RectSymDlg.h"
#include "symbols/ui/SymbolSelectUi.h"
#include "symbols/ui/TextSymDlg.h"

// Asks for one of six symbol kinds, then opens the dialog of that kind to make a new symbol. The
// position in SymTpItems is what ties the parts together: the texts, ItemIndex and the switch in
// Command all rely on the same order, so index 2 is labelled with s_NewAreaSym and leads to
// AreaSymDlg. A new kind has to take the same place in each of them.
TNewSymDlg::TNewSymDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("NewSymDlg"));
    auto* all = new QVBoxLayout(this);
    SymTpB = new QGroupBox(this);
    SymTpB->setObjectName(QStringLiteral("SymTpB"));
    auto* items = new QVBoxLayout(SymTpB);
    for (QRadioButton*& b : SymTpItems) {
        b = new QRadioButton(SymTpB);
        items->addWidget(b);
    }
    all->addWidget(SymTpB);
    SymbolSelectUi::AddButtons(this, all, OkBtn, CancelBtn, HelpBtn);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TNewSymDlg.FormCreate"));
}

void TNewSymDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1076;
    SetFormFontByLanguage(this);
    setWindowTitle(s_NewSymbol);
    SymTpB->setTitle(s_SymbolType);
    // Holds addresses, so the strings are read as they stand at the moment of the call and not
    // copied into the array.
    const QString* texts[] = {&s_NewPointSym, &s_NewLineSym, &s_NewAreaSym, &s_NewTextSym, &s_NewLineTextSym, &s_NewRectSym};
    for (int i = 0; i < 6; ++i)
        SymTpItems[i]->setText(*texts[i]);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TNewSymDlg::FormShow()
{
    // Each showing starts at the first kind again, so ItemIndex finds a checked button.
    SymTpItems[0]->setChecked(true);
    SymTpItems[0]->setFocus();
}

// Returns -1 if no button is checked, which Command sends to its empty default case.
int TNewSymDlg::ItemIndex() const
{
    for (int i = 0; i < 6; ++i)
        if (SymTpItems[i]->isChecked())
            return i;
    return -1;
}

void TNewSymDlg::Command()
{
    // This form has closed by the time the next dialog opens, so cancelling there does not lead
    // back here.
    if (ShowModal() != QDialog::Accepted)
        return;
    // The second text kind cannot be made here.
    switch (ItemIndex()) {
    case 0: PointSymDlg().Command(true); break;
    case 1: LineSymDlg().Command(true); break;
    case 2: AreaSymDlg().Command(true); break;
    case 3: TextSymDlg().Command(true); break;
    case 4: LTextSymDlg().Command(true); break;
    case 5: RectSymDlg().Command(true); break;
    default: break;
    }
}

TNewSymDlg& NewSymDlg()
{
    static TNewSymDlg* dlg = new TNewSymDlg;
    return *dlg;
}
