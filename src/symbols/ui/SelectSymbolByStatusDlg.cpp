// SelectSymbolByStatusDlg.cpp — the Select Symbols by Status dialog.
#include "symbols/ui/SelectSymbolByStatusDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymBoxDlg.h"
#include "symbols/ui/SymbolSelectUi.h"

// Selects the symbols of the current map by their state. The constructor builds three state boxes
// and the buttons, FormShow clears the boxes, and Command shows the dialog and, after OK, replaces
// the selection with the symbols that match a checked box. The symbol box is refreshed once at the
// end.
TSelectSymbolByStatusDlg::TSelectSymbolByStatusDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SelectSymbolByStatusDlg"));
    auto* all = new QVBoxLayout(this);
    for (QCheckBox** b : {&NormalB, &ProtectedB, &HiddenB}) {
        *b = new QCheckBox(this);
        all->addWidget(*b);
    }
    SymbolSelectUi::AddAllNoneButtons(this, all, SelectAllBtn, SelectNoneBtn, {NormalB, ProtectedB, HiddenB});
    SymbolSelectUi::AddButtons(this, all, OkBtn, CancelBtn, HelpBtn);
    // The handler writes to the boxes and buttons, so it is connected after they have been made
    // and before the loader is registered.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSelectSymbolByStatusDlg.FormCreate"));
}

void TSelectSymbolByStatusDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1092;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectSymbolByStatus);
    NormalB->setText(s_SymbolNormalVisibleAndSelectable);
    ProtectedB->setText(s_SymbolProtected);
    HiddenB->setText(s_SymbolHidden);
    SelectAllBtn->setText(s_SelectAll);
    SelectNoneBtn->setText(s_None);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TSelectSymbolByStatusDlg::IsFunctionEnabled()
{
    return SymbolSelectUi::MapHasSymbols();
}

void TSelectSymbolByStatusDlg::FormShow()
{
    // The dialog object is kept between uses, so old check marks must go. The click runs the same
    // code as a click by the user.
    SelectNoneBtn->click();
}

void TSelectSymbolByStatusDlg::Command()
{
    // Without symbols the dialog is not shown at all. Cancel leaves the present selection as it
    // was.
    if (!IsFunctionEnabled() || ShowModal() != QDialog::Accepted)
        return;
    ReportInternalErrors("SelectSymbolByStatusDlg.Command", [this] {
        TSymList& list = CurrentKmd->Symbols->SymList;
        // The result replaces the old selection instead of adding to it; OK with no box checked
        // leaves nothing selected.
        list.DeselectAll();
        for (int i = 0; i < list.Count(); ++i) {
            PBaseSym sm = list.GetSym(i);
            // The state nibble decides; a temporary mark (bit 4) does not matter.
            if ((NormalB->isChecked() && sm->IsStatusSelectable()) || (ProtectedB->isChecked() && sm->IsStatusProtected()) ||
                (HiddenB->isChecked() && sm->IsStatusHidden()))
                sm->Selected = 1;
        }
        SymBox::UpdateSelection();
    });
}

TSelectSymbolByStatusDlg& SelectSymbolByStatusDlg()
{
    // Made at the first call and then reused for the rest of the run.
    static TSelectSymbolByStatusDlg* dlg = new TSelectSymbolByStatusDlg;
    return *dlg;
}
