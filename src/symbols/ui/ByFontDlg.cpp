// ByFontDlg.cpp — the Select by Font dialog.
#include "symbols/ui/ByFontDlg.h"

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

namespace {
// The font entries of the last showing, background maps' symbols included.
TNumStringList& FontList()
{
    // FormShow fills this list and SelectByFont reads it after the dialog has closed, so the
    // selection works on the same entries the box was built from.
    static TNumStringList list;
    return list;
}
}

TByFontDlg::TByFontDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ByFontDlg"));
    auto* all = new QVBoxLayout(this);
    FontB = SymbolSelectUi::AddListRow(this, all, FontL, QStringLiteral("FontB"));
    SymbolSelectUi::AddButtons(this, all, OkBtn, CancelBtn, HelpBtn);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TByFontDlg.FormCreate"));
}

void TByFontDlg::FormLoader1LoadStrings(TFormLoader*)
{
    // The Select by Color dialog uses the same help number.
    HelpContext = 1092;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectByFont);
    FontL->setText(s_Font + QLatin1Char(':'));
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

void TByFontDlg::FormShow()
{
    ReportInternalErrors("TByFontDlg.FormShow", [this] {
        FontB->clear();
        Symbols::FontsInSymbols(FontList());
        for (int i = 0; i < FontList().Count(); ++i) {
            const QString font = GetFirstField(FontList().Strings(i));
            // MatchFixedString ignores case, so the first spelling wins: entries for Arial, ARIAL
            // and Times give two items, Arial and Times. FontList itself keeps all three entries.
            if (FontB->findText(font, Qt::MatchFixedString) < 0)
                FontB->addItem(font);
        }
        if (FontB->count() > 0)
            FontB->setCurrentIndex(0);
        // With no fonts found the box stays empty and disabled, and currentText is then an empty
        // string.
        FontB->setEnabled(FontB->count() > 0);
    });
}

void TByFontDlg::SelectByFont()
{
    // Without a map or its symbols nothing is shown, and EndSelection is skipped as well.
    if (!CurrentKmd || !CurrentKmd->Symbols)
        return;
    ReportInternalErrors("ByFontDlg.SelectByFont", [this] {
        // Showing the dialog runs FormShow, so FontList is fresh by the time it is used below.
        // After Cancel this return leaves only the lambda, and EndSelection still runs.
        if (ShowModal() != QDialog::Accepted)
            return;
        Work::ResetUserAbort();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SymbolSelectUi::SelectNamedSymbols(FontList(), FontB->currentText());
    });
    SymbolSelectUi::EndSelection();
}

TByFontDlg& ByFontDlg()
{
    // Created at first use and kept until the program ends, so no widget is destroyed after
    // QApplication has gone.
    static TByFontDlg* dlg = new TByFontDlg;
    return *dlg;
}
