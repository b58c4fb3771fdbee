// SelectSymbolBySymbolNumberDlg.cpp — the Select Symbol by Symbol Number dialog.
#include "symbols/ui/SelectSymbolBySymbolNumberDlg.h"

#include <algorithm>
#include <vector>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymBoxDlg.h"
#include "symbols/ui/SymbolSelectUi.h"

// Lets the user pick one symbol of the current map from a list sorted by number and selects it in
// the symbol box. FormShow rebuilds the list at each showing, with the symbol number as the data
// of each item, and Command reads that number back after OK. FormCloseQuery guards both the OK
// button and Command against an empty choice.
TSelectSymbolBySymbolNumberDlg::TSelectSymbolBySymbolNumberDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SelectSymbolBySymbolNumberDlg"));
    auto* all = new QVBoxLayout(this);
    SymbolCb = SymbolSelectUi::AddListRow(this, all, SymbolL, QStringLiteral("SymbolCb"));
    SymbolSelectUi::AddButtons(this, all, OkBtn, CancelBtn, HelpBtn, [this] { return FormCloseQuery(); });
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSelectSymbolBySymbolNumberDlg.FormCreate"));
}

void TSelectSymbolBySymbolNumberDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1092;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectSymbolBySymbolNumber);
    SymbolL->setText(s_SymbolNumber + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TSelectSymbolBySymbolNumberDlg::IsFunctionEnabled()
{
    return SymbolSelectUi::MapHasSymbols();
}

void TSelectSymbolBySymbolNumberDlg::FormShow()
{
    // The dialog object is reused, so the list still holds the symbols of the last showing.
    SymbolCb->clear();
    TSymList& list = CurrentKmd->Symbols->SymList;
    // Sorted as text by the number padded to 10 characters, so that 2.500
    // comes before 101.000; equal numbers keep their list order.
    std::vector<std::pair<QString, const TBaseSym*>> items;
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* sm = list.GetSym(i);
        // 2.500 becomes 000002.500 and 101.000 becomes 000101.000, which puts them in numeric
        // order as text. The padded key is for sorting only; the list shows the symbol's own text.
        items.emplace_back(SymToStr(sm->SymNum).rightJustified(10, QLatin1Char('0')), sm);
    }
    // Only the keys are compared. Comparing whole pairs would order equal numbers by pointer.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, sm] : items)
        SymbolCb->addItem(sm->GetNumberAndDescription(), sm->SymNum);
    if (SymbolCb->count() > 0)
        SymbolCb->setCurrentIndex(0);
    SymbolCb->setFocus();
}

// The index is -1 when the list is empty or nothing is chosen.
bool TSelectSymbolBySymbolNumberDlg::FormCloseQuery() const { return SymbolCb->currentIndex() >= 0; }

void TSelectSymbolBySymbolNumberDlg::Command()
{
    if (!IsFunctionEnabled())
        return;
    // Done before the dialog is shown, so the old selection is gone even after Cancel.
    CurrentKmd->Symbols->SymList.DeselectAll();
    if (ShowModal() != QDialog::Accepted || !FormCloseQuery())
        return;
    // The number comes from the item's data because the sorted position says nothing about the
    // place in the symbol list.
    SymBox::SelectSymbolByNumber(SymbolCb->currentData().toInt());
}

TSelectSymbolBySymbolNumberDlg& SelectSymbolBySymbolNumberDlg()
{
    static TSelectSymbolBySymbolNumberDlg* dlg = new TSelectSymbolBySymbolNumberDlg;
    return *dlg;
}
