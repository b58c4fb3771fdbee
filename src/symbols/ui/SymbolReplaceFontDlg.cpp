// SymbolReplaceFontDlg.cpp — the Replace Font in Symbols dialog.
#include "symbols/ui/SymbolReplaceFontDlg.h"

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
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "render/GraphFont.h"
#include "languages/ui/Strings.h"
#include "symbols/SymbolReplaceFont.h"
#include "symbols/SymbolSys.h"
#include "symbols/SymbolsQueries.h"
#include "symbols/ui/SymbolSelectUi.h"
#include "window/Work.h"

// Gives text symbols a new font, either those that use a chosen old font or the selected ones.
// LoadData fills the old-font list from the map's symbols and the new-font list from the installed
// fonts, and FormShow runs it at each showing. The two radio buttons drive UpdateEnable, which
// greys the old-font list when it doesn't apply. Command sets the option, shows the form and, on
// OK, passes the option and both font names to SymbolReplaceFont::ReplaceFont. One dialog object
// serves all uses.
TSymbolReplaceFontDlg::TSymbolReplaceFontDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SymbolReplaceFontDlg"));
    auto* all = new QVBoxLayout(this);
    SymbolReplaceFontOptionRb = new QGroupBox(this);
    auto* options = new QGridLayout(SymbolReplaceFontOptionRb);
    for (int i = 0; i < 2; ++i) {
        OptionItems[i] = new QRadioButton(SymbolReplaceFontOptionRb);
        options->addWidget(OptionItems[i], i, 0);
        QObject::connect(OptionItems[i], &QRadioButton::toggled, this, [this] { UpdateEnable(); });
    }
    OldFontB = new QComboBox(SymbolReplaceFontOptionRb);
    OldFontB->setObjectName(QStringLiteral("OldFontB"));
    OldFontB->setMinimumWidth(220);
    options->addWidget(OldFontB, 0, 1);
    all->addWidget(SymbolReplaceFontOptionRb);
    NewFontGroup = new QGroupBox(this);
    auto* row = new QGridLayout(NewFontGroup);
    NewFontL = new QLabel(NewFontGroup);
    NewFontB = new QComboBox(NewFontGroup);
    NewFontB->setObjectName(QStringLiteral("NewFontB"));
    row->addWidget(NewFontL, 0, 0);
    row->addWidget(NewFontB, 0, 1);
    all->addWidget(NewFontGroup);
    SymbolSelectUi::AddButtons(this, all, OKBtn, CancelBtn, HelpBtn, [this] { return FormCloseQuery(); });
    // Checking the button emits toggled, which runs UpdateEnable at once. Both combo boxes must
    // therefore exist by now, as UpdateEnable writes to them.
    OptionItems[0]->setChecked(true);
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSymbolReplaceFontDlg.FormCreate"));
}

void TSymbolReplaceFontDlg::FormLoader1LoadStrings(TFormLoader*)
{
    ReportInternalErrors("TSymbolReplaceFontDlg.FormLoader1LoadStrings", [this] {
        HelpContext = 1084;
        SetFormFontByLanguage(this);
        setWindowTitle(s_ReplaceFontInSymbols);
        SymbolReplaceFontOptionRb->setTitle(s_SymbolsToReplaceFont);
        OptionItems[0]->setText(s_AllSymbolsWithSpecifiedFont);
        OptionItems[1]->setText(s_SelectedSymbols);
        NewFontGroup->setTitle(s_NewFont);
        NewFontL->setText(s_NewFont + QLatin1Char(':'));
        OKBtn->setText(s_Ok);
        CancelBtn->setText(s_Cancel);
        HelpBtn->setText(s_Help);
    });
}

// The command needs at least one text or line-text symbol, so the loop stops at the first one it
// finds. A map with only other symbol types gives false, as does an empty symbol list.
bool TSymbolReplaceFontDlg::IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->Symbols || kmd->Symbols->SymEditor || (kmd->Cs && kmd->Cs->IsPreview))
        return false;
    const TSymList& list = kmd->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i) {
        // Reset for each symbol; both the lookup's result and the pointer are tested before Otp is
        // read.
        const TBaseSym* sm = nullptr;
        if (kmd->GetSymbolFromSymNumber(list.GetSym(i)->SymNum, sm) && sm &&
            (sm->Otp == stTextSym || sm->Otp == stLineTextSym))
            return true;
    }
    return false;
}

int TSymbolReplaceFontDlg::Option() const { return OptionItems[1]->isChecked() ? 1 : 0; }

void TSymbolReplaceFontDlg::SetOption(int option) { OptionItems[option == 1 ? 1 : 0]->setChecked(true); }

// The old font matters only for option 0. Greying the list doesn't clear it, so its current entry
// comes back unchanged when the user returns to the first option.
void TSymbolReplaceFontDlg::UpdateEnable()
{
    OldFontB->setEnabled(Option() == 0);
    NewFontB->setEnabled(true);
}

void TSymbolReplaceFontDlg::LoadData()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportInternalErrors("ReplaceFontDlg.LoadData", [this] {
        OldFontB->clear();
        TNumStringList fonts;
        Symbols::FontsInSymbols(fonts);
        QStringList names;
        for (int i = 0; i < fonts.Count(); ++i) {
            // The font name is the first field of an entry; the rest is not used here. Entries for
            // "Arial" and "ARIAL" give one line, spelled like the first.
            const QString font = GetFirstField(fonts.Strings(i));
            // One entry per name whatever its letter case, as first met.
            if (!names.contains(font, Qt::CaseInsensitive))
                names << font;
        }
        // Sorting without regard to case keeps names that start with a small letter among the
        // others instead of after Z.
        names.sort(Qt::CaseInsensitive);
        OldFontB->addItems(names);
        // The program's font list, without the check for one chosen name.
        NewFontB->clear();
        QStringList installed = GraphSys::InstalledFontNames();
        // Unlike the list above, this drops only exact repeats, so names that differ in letter
        // case both stay. The order given by InstalledFontNames is kept.
        installed.removeDuplicates();
        NewFontB->addItems(installed);
        UpdateEnable();
    });
    QApplication::restoreOverrideCursor();
}

void TSymbolReplaceFontDlg::FormShow()
{
    ReportInternalErrors("SymbolReplaceFontDlg.FormShow", [this] {
        LoadData();
        // Starts both lists at their first entry. An empty list stays at index -1, and
        // FormCloseQuery then keeps OK from closing the form.
        for (QComboBox* b : {OldFontB, NewFontB})
            if (b->count() > 0)
                b->setCurrentIndex(0);
        SymbolReplaceFontOptionRb->setFocus();
        UpdateEnable();
    });
}

bool TSymbolReplaceFontDlg::FormCloseQuery() const
{
    return OldFontB->count() > 0 && NewFontB->count() > 0 && OldFontB->currentIndex() >= 0 &&
           NewFontB->currentIndex() >= 0;
}

void TSymbolReplaceFontDlg::Command(bool isPopup)
{
    if (!CurrentKmd)
        return;
    // The font dialog starts from the first option at every use.
    SetOption(isPopup ? 1 : 0);
    if (ShowModal() != QDialog::Accepted)
        return;
    Work::ResetUserAbort();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The old font's name is passed for either option; Option() goes along to tell ReplaceFont
    // which symbols are meant.
    ReportInternalErrors("SymbolReplaceFontDlg.Command", [this] {
        SymbolReplaceFont::ReplaceFont(CurrentKmd, Option(), OldFontB->currentText(), NewFontB->currentText());
    });
    RedrawScreen();
    QApplication::restoreOverrideCursor();
}

TSymbolReplaceFontDlg& SymbolReplaceFontDlg()
{
    // Created at the first call, when QApplication exists, and kept for later uses.
    static TSymbolReplaceFontDlg* dlg = new TSymbolReplaceFontDlg;
    return *dlg;
}
