// SelectSymbolBySymbolTypeDlg.cpp — the Select Symbol by Symbol Type dialog.
#include "symbols/ui/SelectSymbolBySymbolTypeDlg.h"

#include <QCheckBox>
#include <QGroupBox>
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

TSelectSymbolBySymbolTypeDlg::TSelectSymbolBySymbolTypeDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    // The object name is fixed text, independent of the interface language; the visible title
    // comes later from the string loader.
    setObjectName(QStringLiteral("SelectSymbolBySymbolTypeDlg"));
    auto* all = new QVBoxLayout(this);
    SymbolTypeGb = new QGroupBox(this);
    auto* boxes = new QVBoxLayout(SymbolTypeGb);
    // Going through pointers to the members creates the boxes and stores them in one pass. The
    // order here is the order on screen. The loop must run before AddAllNoneButtons below, which
    // receives the pointer values themselves.
    for (QCheckBox** b : {&PointSymbolB, &LineSymbolB, &AreaSymbolB, &TextSymbolB, &LinetextSymbolB, &RectangleSymbolB}) {
        *b = new QCheckBox(SymbolTypeGb);
        boxes->addWidget(*b);
    }
    all->addWidget(SymbolTypeGb);
    SymbolSelectUi::AddAllNoneButtons(this, all, SelectAllBtn, SelectNoneBtn, {PointSymbolB, LineSymbolB, AreaSymbolB, TextSymbolB, LinetextSymbolB, RectangleSymbolB});
    SymbolSelectUi::AddButtons(this, all, OkBtn, CancelBtn, HelpBtn);
    // Set before the loader is registered, so the handler is in place when the strings are asked
    // for.
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    RegisterFormLoader(*this, FormLoader1, QStringLiteral("TSelectSymbolBySymbolTypeDlg.FormCreate"));
}

void TSelectSymbolBySymbolTypeDlg::FormLoader1LoadStrings(TFormLoader*)
{
    HelpContext = 1092;
    SetFormFontByLanguage(this);
    setWindowTitle(s_SelectSymbolBySymbolType);
    SymbolTypeGb->setTitle(s_SymbolType);
    PointSymbolB->setText(s_NewPointSym);
    LineSymbolB->setText(s_NewLineSym);
    AreaSymbolB->setText(s_NewAreaSym);
    TextSymbolB->setText(s_NewTextSym);
    LinetextSymbolB->setText(s_NewLineTextSym);
    RectangleSymbolB->setText(s_NewRectSym);
    SelectAllBtn->setText(s_All);
    SelectNoneBtn->setText(s_None);
    OkBtn->setText(s_Ok);
    CancelBtn->setText(s_Cancel);
    HelpBtn->setText(s_Help);
}

bool TSelectSymbolBySymbolTypeDlg::IsFunctionEnabled()
{
    return SymbolSelectUi::MapHasSymbols();
}

void TSelectSymbolBySymbolTypeDlg::FormShow()
{
    // The dialog object is kept between calls, so without this the checks of the previous use
    // would still stand.
    SelectNoneBtn->click();
}

void TSelectSymbolBySymbolTypeDlg::Command()
{
    if (!IsFunctionEnabled() || ShowModal() != QDialog::Accepted)
        return;
    ReportInternalErrors("SelectSymbolBySymbolTypeDlg.Command", [this] {
        // The second text kind (5) has no box.
        const std::pair<uint8_t, QCheckBox*> boxes[] = {{1, PointSymbolB}, {2, LineSymbolB},     {3, AreaSymbolB},
                                                        {4, TextSymbolB},  {6, LinetextSymbolB}, {7, RectangleSymbolB}};
        TSymList& list = CurrentKmd->Symbols->SymList;
        // The result replaces the earlier selection instead of adding to it. Accepting with no box
        // checked therefore leaves no symbol selected.
        list.DeselectAll();
        // With only the line and area boxes checked, the symbols whose Otp is 2 or 3 get the flag
        // and the others stay deselected.
        for (int i = 0; i < list.Count(); ++i)
            for (const auto& [otp, box] : boxes)
                if (list.GetSym(i)->Otp == otp && box->isChecked())
                    list.GetSym(i)->Selected = 1;
        // Must follow the loop, since it counts the flags: exactly one flagged symbol becomes the
        // active one, any other number leaves no active symbol.
        SymBox::UpdateSelection();
    });
}

TSelectSymbolBySymbolTypeDlg& SelectSymbolBySymbolTypeDlg()
{
    // Created at the first call and then reused.
    static TSelectSymbolBySymbolTypeDlg* dlg = new TSelectSymbolBySymbolTypeDlg;
    return *dlg;
}
