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
    static TNumStringList list;
    return list;
}
}

TByFontDlg::TByFontDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("ByFontDlg"));
    auto* all = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    FontL = new QLabel(this);
    FontB = new QComboBox(this);
    FontB->setObjectName(QStringLiteral("FontB"));
    FontB->setMinimumWidth(250);
    row->addWidget(FontL);
    row->addWidget(FontB, 1);
    all->addLayout(row);
    SymbolSelectUi::AddButtons(this, all, OkBtn, CancelBtn, HelpBtn);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    ReportInternalErrors("TByFontDlg.FormCreate", [this] {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
    });
}

void TByFontDlg::FormLoader1LoadStrings(TFormLoader*)
{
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
            if (FontB->findText(font, Qt::MatchFixedString) < 0)
                FontB->addItem(font);
        }
        if (FontB->count() > 0)
            FontB->setCurrentIndex(0);
        FontB->setEnabled(FontB->count() > 0);
    });
}

void TByFontDlg::SelectByFont()
{
    if (!CurrentKmd || !CurrentKmd->Symbols)
        return;
    ReportInternalErrors("ByFontDlg.SelectByFont", [this] {
        if (ShowModal() != QDialog::Accepted)
            return;
        Work::ResetUserAbort();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TSymList& list = CurrentKmd->Symbols->SymList;
        list.DeselectAll();
        const QString chosen = FontB->currentText();
        for (int k = 0; k < FontList().Count(); ++k) {
            const QString& entry = FontList().Strings(k);
            if (chosen.isEmpty() || GetFirstField(entry).compare(chosen, Qt::CaseInsensitive) != 0)
                continue;
            // A background map's entry selects the map's symbol of that number.
            const int32_t number = StrToSym(GetStrField(entry, QLatin1Char('n')));
            for (int i = 0; i < list.Count(); ++i)
                if (list.GetSym(i)->SymNum == number)
                    list.GetSym(i)->Selected = 1;
        }
    });
    SymbolSelectUi::EndSelection();
}

TByFontDlg& ByFontDlg()
{
    static TByFontDlg* dlg = new TByFontDlg;
    return *dlg;
}
