/*
 * Ties the status items of the Symbol menu and its pop-ups to the current symbol set, in both
 * directions. Install registers commands that pass a tag to ChangeStatusSelected, and sets hooks
 * through which the symbol set writes captions, check marks and tags back to the actions. The tag
 * is kept in the action's data, so the last menu update decides what the next command does.
 * Opening the Symbol menu asks the symbol set for fresh values. Uninstall removes the commands,
 * the hooks and the menu connection.
 */
#include "symbols/ui/SymbolStatusUi.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "shell/Commands.h"
#include "document/Files.h"
#include "forms/Status.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"

namespace SymbolStatusUi {

namespace {

QPointer<QWidget> Owner;
QMetaObject::Connection MenuOpening;

const char* const ProtectItems[] = {"SymbolProtectObjectsMenuItem", "SymTreeProtectObjectPopUpMenuItem",
                                    "SymbolProtectObjectsPopUpMenuItem"};
const char* const HideItems[] = {"SymbolHideObjectsMenuItem", "SymTreeHideObjectPopUpMenuItem",
                                 "SymbolHideObjectsPopUpMenuItem"};
// Has to name the same keys that Install registers; a key missing here would keep its command
// after Uninstall.
const char* const Commanded[] = {"SymbolNormalMenuItem", "SymbolProtectObjectsMenuItem", "SymbolHideObjectsMenuItem",
                                 "SymbolProtectObjectsPopUpMenuItem", "SymbolHideObjectsPopUpMenuItem"};

// Every action of that name: the main window's and those of the pop-ups.
QList<QAction*> Actions(const char* name)
{
    QList<QAction*> found;
    const QString n = QString::fromLatin1(name);
    // A window owned by another window is searched twice, so an action can be listed twice. The
    // callers only set or read the same values again.
    for (QWidget* w : QApplication::topLevelWidgets())
        found += w->findChildren<QAction*>(n);
    return found;
}

void Apply(const char* const (&names)[3], const QString& caption, bool checked, int tag)
{
    for (const char* name : names)
        for (QAction* a : Actions(name)) {
            a->setText(caption);
            // Comes before setChecked because an action has to be checkable to show a check mark.
            // An unchecked item becomes a plain one.
            a->setCheckable(checked);
            a->setChecked(checked);
            a->setData(tag);
        }
}

TSymbols* CurrentSymbols()
{
    TSymbolHost* host = CurrentSymbolHost();
    return MapIsOpen && host ? &host->HostSymbols() : nullptr;
}

// The status change an item stands for: its tag, until the menu set none.
void ChangeStatus(const char* item, int defaultTag)
{
    TSymbols* symbols = CurrentSymbols();
    if (!symbols)
        return;
    // A tag stored by Apply overrides the default: with 2 passed in and 0 stored, 0 is sent. If
    // several actions carry a tag, the last one found wins.
    int tag = defaultTag;
    for (QAction* a : Actions(item))
        if (a->data().isValid())
            tag = a->data().toInt();
    symbols->ChangeStatusSelected(tag);
}

} // namespace

void Install(QWidget* owner)
{
    Owner = owner;
    auto& c = Commands::FeatureCommands();
    c[QStringLiteral("SymbolNormalMenuItem")] = [] { ChangeStatus("SymbolNormalMenuItem", 0); };
    c[QStringLiteral("SymbolProtectObjectsMenuItem")] = [] { ChangeStatus("SymbolProtectObjectsMenuItem", 2); };
    c[QStringLiteral("SymbolHideObjectsMenuItem")] = [] { ChangeStatus("SymbolHideObjectsMenuItem", 5); };
    c[QStringLiteral("SymbolProtectObjectsPopUpMenuItem")] = [] { ChangeStatus("SymbolProtectObjectsPopUpMenuItem", 2); };
    c[QStringLiteral("SymbolHideObjectsPopUpMenuItem")] = [] { ChangeStatus("SymbolHideObjectsPopUpMenuItem", 5); };
    StatusMenuHook = [](const TSymbols::TStatusMenuState& st) {
        Apply(ProtectItems, st.ProtectCaption, st.ProtectChecked, st.ProtectTag);
        Apply(HideItems, st.HideCaption, st.HideChecked, st.HideTag);
    };
    HideStatusOnStatusBarHook = [] { ShowHideStatusOnStatusBar(); };
    if (!owner)
        return;
    if (QMenu* menu = owner->findChild<QMenu*>(QStringLiteral("SymbolMenu")))
        MenuOpening = QObject::connect(menu, &QMenu::aboutToShow, owner, [] {
            if (TSymbols* symbols = CurrentSymbols()) {
                // The marks exist only for the status query between these two calls; UnmarkAll
                // must follow, or the symbols would stay marked after the menu opens.
                symbols->SymList.MarkAllSelected();
                symbols->SetStatusInMainMenu();
                symbols->SymList.UnmarkAll();
            }
        });
}

void Uninstall()
{
    for (const char* item : Commanded)
        Commands::FeatureCommands().erase(QString::fromLatin1(item));
    StatusMenuHook = nullptr;
    HideStatusOnStatusBarHook = nullptr;
    QObject::disconnect(MenuOpening);
    Owner = nullptr;
}

}
