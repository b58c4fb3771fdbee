// SymbolSelectUi.cpp — shared parts and registration of the symbol-wide dialogs.
#include "symbols/ui/SymbolSelectUi.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "shell/FeatureMenus.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/StringLists.h"
#include "foundation/StringX.h"
#include "symbols/SymbolSys.h"
#include "document/WorkState.h"
#include "symbols/ui/ByColorDlg.h"
#include "symbols/ui/ByFontDlg.h"
#include "symbols/ui/NewSymDlg.h"
#include "symbols/ui/SelectSymbolByStatusDlg.h"
#include "symbols/ui/SelectSymbolBySymbolNumberDlg.h"
#include "symbols/ui/SelectSymbolBySymbolTypeDlg.h"
#include "symbols/ui/SymBoxDlg.h"
#include "symbols/ui/SymbolReplaceColorDlg.h"
#include "symbols/ui/SymbolReplaceFontDlg.h"
#include "forms/FormButtons.h"
#include "forms/ZelkVcl.h"

namespace SymbolSelectUi {

namespace {

// The keys that Install registers, which Uninstall walks to remove them. The two must agree letter
// for letter: a routine added to Install but not here would stay registered after Uninstall.
const char* const RoutineNames[] = {
    "TNewSymDlg.Command",          "TSelectSymbolBySymbolNumberDlg.Command", "TByColorDlg.Command",
    "TByFontDlg.SelectByFont",     "TSelectSymbolBySymbolTypeDlg.Command",   "TSelectSymbolByStatusDlg.Command",
    "TSymbolReplaceFontDlg.Command", "TSymbolReplaceColorDlg.Command",
};

}

// The three button parameters are references to the caller's own pointers, so the dialog's members
// are valid once this returns. The form owns the buttons as their parent.
void AddButtons(TOForm* form, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                std::function<bool()> canClose)
{
    ok = new QPushButton(form);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    cancel = new QPushButton(form);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    help = new QPushButton(form);
    help->setObjectName(QStringLiteral("HelpBtn"));
    layout->addLayout(FormButtons::Row({ok, cancel, help}));
    // The close result given for the other way out is Rejected. With an empty canClose, no
    // condition is passed on for OK.
    FormButtons::ConnectOkCancelResult(form, ok, cancel, help, QDialog::Rejected, std::move(canClose));
}

QComboBox* AddListRow(QWidget* form, QBoxLayout* layout, QLabel*& label, const QString& name)
{
    auto* row = new QHBoxLayout;
    label = new QLabel(form);
    auto* box = new QComboBox(form);
    box->setObjectName(name);
    box->setMinimumWidth(250);
    row->addWidget(label);
    // The stretch of 1 gives the list the row's spare width, while the label keeps its natural
    // size.
    row->addWidget(box, 1);
    layout->addLayout(row);
    return box;
}

void AddAllNoneButtons(QWidget* form, QBoxLayout* layout, QPushButton*& all, QPushButton*& none,
                       std::vector<QCheckBox*> boxes)
{
    auto* row = new QHBoxLayout;
    all = new QPushButton(form);
    none = new QPushButton(form);
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch();
    layout->addLayout(row);
    // Both buttons share one handler that differs only in the state it sets. The vector of
    // pointers is copied into each handler, so the caller's vector may go away, but the check
    // boxes themselves must live as long as the buttons can be clicked.
    for (const auto& [button, state] : {std::pair{all, true}, {none, false}})
        QObject::connect(button, &QPushButton::clicked, form, [boxes, on = state] {
            for (QCheckBox* b : boxes)
                b->setChecked(on);
        });
}

bool MapHasSymbols()
{
    return MapIsOpen && CurrentKmd && CurrentKmd->Symbols && !CurrentKmd->Symbols->SymList.IsEmpty();
}

// CurrentKmd and its Symbols must be non-null, which MapHasSymbols can establish beforehand. The
// old selection is cleared before chosen is tested, so an empty choice leaves nothing selected.
void SelectNamedSymbols(const TNumStringList& entries, const QString& chosen)
{
    TSymList& list = CurrentKmd->Symbols->SymList;
    list.DeselectAll();
    if (chosen.isEmpty())
        return;
    // The search goes on after a match, because several entries can share one name. With two
    // entries "Red" carrying numbers 5 and 9, choosing "red" selects both symbols.
    for (int k = 0; k < entries.Count(); ++k) {
        const QString& entry = entries.Strings(k);
        if (GetFirstField(entry).compare(chosen, Qt::CaseInsensitive) != 0)
            continue;
        // A background map's entry selects the map's symbol of that number.
        const int32_t number = StrToSym(GetStrField(entry, QLatin1Char('n')));
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetSym(i)->SymNum == number)
                list.GetSym(i)->Selected = 1;
    }
}

void EndSelection()
{
    SymBox::UpdateSelection();
    if (WorkMode != 18)
        WorkMode = 17;
    // Pops the whole stack of override cursors, not just one, so a wait cursor set further up the
    // call chain ends here too. overrideCursor() returns null once the stack is empty.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// The dialog accessors are called inside the handlers, so registering creates no dialog; each is
// fetched when its command runs.
void Install()
{
    auto& r = FeatureMenus::Routines();
    r[QStringLiteral("TNewSymDlg.Command")] = [](const QVariantList&) { NewSymDlg().Command(); };
    r[QStringLiteral("TSelectSymbolBySymbolNumberDlg.Command")] = [](const QVariantList&) {
        SelectSymbolBySymbolNumberDlg().Command();
    };
    r[QStringLiteral("TByColorDlg.Command")] = [](const QVariantList&) { ByColorDlg().Command(); };
    r[QStringLiteral("TByFontDlg.SelectByFont")] = [](const QVariantList&) { ByFontDlg().SelectByFont(); };
    r[QStringLiteral("TSelectSymbolBySymbolTypeDlg.Command")] = [](const QVariantList&) {
        SelectSymbolBySymbolTypeDlg().Command();
    };
    r[QStringLiteral("TSelectSymbolByStatusDlg.Command")] = [](const QVariantList&) {
        SelectSymbolByStatusDlg().Command();
    };
    // A call without arguments counts as not coming from the pop-up menu: value(0) then gives an
    // invalid QVariant, whose toBool is false.
    r[QStringLiteral("TSymbolReplaceFontDlg.Command")] = [](const QVariantList& args) {
        SymbolReplaceFontDlg().Command(args.value(0).toBool());
    };
    r[QStringLiteral("TSymbolReplaceColorDlg.Command")] = [](const QVariantList& args) {
        SymbolReplaceColorDlg().Command(args.value(0).toBool());
    };
}

void Uninstall()
{
    for (const char* name : RoutineNames)
        FeatureMenus::Routines().erase(QString::fromLatin1(name));
}

}
