// ByColorDlg.cpp — the Select by Color dialog.
#include "symbols/ui/ByColorDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "symbols/SymbolSys.h"
#include "symbols/SymbolsQueries.h"
#include "symbols/ui/SymbolSelectUi.h"
#include "window/Work.h"

TByColorDlg::TByColorDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ByColorDlg"));
    auto* all = new QVBoxLayout(this);
    ColorB = SymbolSelectUi::AddListRow(this, all, ColorL, QStringLiteral("ColorB"));
    SymbolSelectUi::AddButtons(this, all, OkBtn, CancelBtn, HelpBtn);
    // The callback is set before the loader is registered, so it is already in place whenever the
    // loader first asks for the texts.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TByColorDlg.FormCreate"));
}

void TByColorDlg::FormLoader1LoadStrings(TFormLoader*)
{
    // The Select by Font dialog uses the same help number.
    HelpContext = 1092;
    SetFormFontByLanguage(this);
    ColorL->setText(s_Color + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TByColorDlg::FormShow()
{
    ReportInternalErrors("TByColorDlg.FormShow", [this] {
        // The box is rebuilt at each showing because its entries come from whichever map is
        // current, and that may have changed since the last time.
        ColorB->clear();
        const TNumStringList& colors = CurrentKmd->ColorList;
        // The item text is the n field, a space and the first field: n = 5 and a first field of
        // Black give "5 Black". Command later passes this same text to SelectNamedSymbols as the
        // search key, so its form can't be changed here alone.
        for (int i = 0; i < colors.Count(); ++i)
            ColorB->addItem(GetStrField(colors.Strings(i), QLatin1Char('n')) + QLatin1Char(' ') +
                            GetFirstField(colors.Strings(i)));
        if (ColorB->count() > 0)
            ColorB->setCurrentIndex(0);
        ColorB->setEnabled(colors.Count() > 0);
    });
}

void TByColorDlg::Command()
{
    if (!CurrentKmd || !CurrentKmd->Symbols)
        return;
    setWindowTitle(s_SelectByColor);
    ReportInternalErrors("ByColorDlg.Command", [this] {
        // This return leaves only the lambda, so EndSelection below still runs.
        if (ShowModal() != QDialog::Accepted)
            return;
        Work::ResetUserAbort();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TNumStringList uses;
        Symbols::ColorsInSymbols(false, uses);
        SymbolSelectUi::SelectNamedSymbols(uses, ColorB->currentText());
    });
    // Also after Cancel: the box follows the flags, and drawing gives way.
    SymbolSelectUi::EndSelection();
}

TByColorDlg& ByColorDlg()
{
    // Built at the first call, when QApplication must already exist, and never deleted. A static
    // object instead of a pointer would be destroyed after main, when QApplication may be gone.
    static TByColorDlg* dlg = new TByColorDlg;
    return *dlg;
}
