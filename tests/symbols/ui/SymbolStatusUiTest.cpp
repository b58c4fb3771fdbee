/*
 * Checks that the symbol status menu and the commands behind it agree. A symbol is hidden directly
 * in a fake document, then a hand-made menu is refreshed through its aboutToShow signal and its
 * tags, check marks and text are read. The same item names are then run as commands, which change
 * the active symbol's status. Install must come before the signal and the commands; after
 * Uninstall the hooks are empty and the command changes nothing.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "shell/Commands.h"
#include "document/Files.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymbolStatusUi.h"

using namespace SymTest;

TEST(SymbolStatusMenu, ItemsCarryTheTagTheirCommandRuns)
{
    FakeDocument doc;
    CurrentDocument current(doc);
    MapIsOpen = true;
    for (int32_t n : {1000, 2000}) {
        PBaseSym sm = Make(PointSymbol(n, {}));
        Symbols::CheckSymbol(sm);
        ASSERT_NE(Symbols::AppendSymbol(&doc, sm), 0);
    }
    TSymbols& symbols = doc.Symbols;
    symbols.SymIndex = 0;
    symbols.ActSym = symbols.SymList.GetSym(0);
    symbols.ActSym->Status = 2;

    QWidget window;
    auto* menu = new QMenu(&window);
    // Actions are found by object name, so these names must match the ones that Install looks for.
    menu->setObjectName(QStringLiteral("SymbolMenu"));
    QAction* protect = menu->addAction(QString());
    protect->setObjectName(QStringLiteral("SymbolProtectObjectsMenuItem"));
    QAction* hide = menu->addAction(QString());
    hide->setObjectName(QStringLiteral("SymbolHideObjectsMenuItem"));
    auto* popup = new QMenu(&window);
    QAction* twin = popup->addAction(QString());
    twin->setObjectName(QStringLiteral("SymbolHideObjectsPopUpMenuItem"));

    SymbolStatusUi::Install(&window);
    Q_EMIT menu->aboutToShow();
    // The tag depends on the active symbol's state: 4 while it is hidden, 5 once it is normal.
    EXPECT_EQ(hide->data().toInt(), 4);
    EXPECT_TRUE(hide->isChecked());
    EXPECT_EQ(hide->text(), s_SymbolHidden);
    EXPECT_EQ(twin->data().toInt(), 4);
    EXPECT_EQ(protect->data().toInt(), 2);
    EXPECT_FALSE(symbols.ActSym->IsStatusMarked());

    // The hidden symbol's item shows it again; then the item hides it.
    Commands::FeatureCommand(QStringLiteral("SymbolHideObjectsMenuItem"));
    EXPECT_EQ(symbols.ActSym->Status, 0);
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(hide->data().toInt(), 5);
    EXPECT_FALSE(hide->isChecked());
    Commands::FeatureCommand(QStringLiteral("SymbolHideObjectsPopUpMenuItem"));
    EXPECT_EQ(symbols.ActSym->Status, 2);
    // No action of this name exists in the window, so the command runs by its name alone.
    Commands::FeatureCommand(QStringLiteral("SymbolNormalMenuItem"));
    EXPECT_EQ(symbols.ActSym->Status, 0);

    SymbolStatusUi::Uninstall();
    EXPECT_FALSE(StatusMenuHook);
    EXPECT_FALSE(HideStatusOnStatusBarHook);
    Commands::FeatureCommand(QStringLiteral("SymbolHideObjectsMenuItem"));
    // The status was already 0, and a command still installed would have hidden the symbol and
    // made it 2.
    EXPECT_EQ(symbols.ActSym->Status, 0);
    MapIsOpen = false;
}
