/*
 * Runs copy, paste, duplicate and delete by their command names on a fake document with two point
 * symbols, and checks the resulting numbers and order. Install registers the commands and hooks,
 * Uninstall takes them away, and the last command shows that nothing reacts any more.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "shell/Commands.h"
#include "exchange/ExpGlobal.h"
#include "support/TestSupport.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolsCommands.h"
#include "symbols/ui/SymbolsCommandsUi.h"

using namespace SymTest;

TEST(SymbolMenu, ItemsRunTheSymbolCommandsUntilUninstalled)
{
    ZelkTest::ResetBoxes();
    FakeDocument doc;
    CurrentDocument current(doc);
    for (int32_t n : {1000, 2000}) {
        PBaseSym sm = Make(PointSymbol(n, {}));
        Symbols::CheckSymbol(sm);
        ASSERT_NE(Symbols::AppendSymbol(&doc, sm), 0);
    }
    doc.Symbols.SymIndex = 0;
    // SymIndex and ActSym describe the same symbol and are set together; the commands work on it.
    doc.Symbols.ActSym = doc.Symbols.SymList.GetSym(0);

    SymbolsCommandsUi::Install(nullptr);
    EXPECT_TRUE(Symbols::IconEditorHook);
    EXPECT_TRUE(ExpGlobal::CheckHooks().CheckHiddenSymbolsBeforeOutput);
    Commands::FeatureCommand(QStringLiteral("SymbolCopy"));
    Commands::FeatureCommand(QStringLiteral("SymbolPaste"));
    Commands::FeatureCommand(QStringLiteral("SymbolDuplicate"));
    ASSERT_EQ(doc.Symbols.SymList.Count(), 4);
    // Both follow the active symbol: the duplicate, then the pasted copy.
    EXPECT_EQ(doc.Symbols.SymList.GetSym(1)->SymNum, 1002);
    // The paste takes 1001, the first free number after 1000, and the duplicate then takes 1002.
    // Each goes right behind the active symbol, giving 1000, 1002, 1001, 2000.
    EXPECT_EQ(doc.Symbols.SymList.GetSym(2)->SymNum, 1001);
    Commands::FeatureCommand(QStringLiteral("SymbolDelete"));
    EXPECT_EQ(doc.Symbols.SymList.Count(), 3);

    SymbolsCommandsUi::Uninstall();
    EXPECT_FALSE(Symbols::IconEditorHook);
    EXPECT_FALSE(Symbols::SymbolInfoOnStatusBarHook);
    EXPECT_FALSE(ExpGlobal::CheckHooks().CheckHiddenSymbolsBeforeOutput);
    Commands::FeatureCommand(QStringLiteral("SymbolDuplicate"));
    EXPECT_EQ(doc.Symbols.SymList.Count(), 3);
    // The copied symbol would otherwise stay on the clipboard for later tests.
    if (QClipboard* c = QGuiApplication::clipboard())
        c->clear();
    ZelkTest::ResetBoxes();
}
