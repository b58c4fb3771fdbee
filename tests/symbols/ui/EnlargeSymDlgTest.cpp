// The Enlarge/Reduce dialog on a map: its start values, the factor's range
// check, the scaling on OK; and the image-object check items.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include "shell/Commands.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "symbols/EnlargeSym.h"
#include "symbols/ImageObjects.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/EnlargeSymDlg.h"

namespace {

// Provides a map with two line symbols of width 10 at positions 0 and 1. The command is run
// through a modal answerer that fills in the dialog, and the effect is read from the symbols' line
// widths.
class EnlargeSymCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("enlarge.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        for (int32_t n : {101000, 102000}) {
            PBaseSym sm = SymTest::Make(SymTest::LineSymbol(n, 1, 10));
            ASSERT_EQ(Symbols::AppendSymbol(Kmd, sm), n);
        }
        // Clears the active symbol, so the dialog opens with none chosen, whatever appending the
        // symbols left behind.
        Kmd->Symbols->SymIndex = -1;
        Kmd->Symbols->ActSym = nullptr;
    }
    void TearDown() override
    {
        // The tests' answerers refer to their local variables, so they must not stay installed
        // after the test has ended.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
    }
    // The cast is unchecked and holds only because SetUp appends nothing but line symbols.
    int16_t Width(int i) { return static_cast<TLineSym*>(Kmd->Symbols->SymList.GetSym(i))->LineWidth; }

    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

TEST_F(EnlargeSymCommand, OkScalesAllSymbolsByTheFactorAndAFactorOutOfRangeIsRefused)
{
    QString shown;
    // Set to the opposite of the expected value, so the check fails if the dialog never opened.
    bool allChecked = true;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TEnlargeSymDlg&>(d);
        shown = dlg.FactorE->text();
        allChecked = dlg.AllSymB->isChecked();
        EXPECT_EQ(dlg.HelpContext, 1079);
        // The factor is a percentage: a width of 10 becomes 10 * 250 / 100 = 25. With the
        // all-symbols box ticked, both symbols must change.
        dlg.FactorE->setText(QStringLiteral("250"));
        dlg.AllSymB->setChecked(true);
        return int(QDialog::Accepted);
    });
    EnlargeSymDlg().Command();
    EXPECT_EQ(shown, QStringLiteral("100.0"));
    EXPECT_FALSE(allChecked);
    EXPECT_EQ(Width(0), 25);
    EXPECT_EQ(Width(1), 25);

    // 600 % is outside the range: a message, nothing scaled.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TEnlargeSymDlg&>(d);
        dlg.FactorE->setText(QStringLiteral("600"));
        dlg.AllSymB->setChecked(true);
        return int(QDialog::Accepted);
    });
    // Clears the boxes so that the count of one belongs to this command alone.
    ZelkTest::ResetBoxes();
    EnlargeSymDlg().Command();
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The width is still the 25 from the first run; a factor of 600 would have made it 150.
    EXPECT_EQ(Width(0), 25);

    // Cancel scales nothing.
    Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
    EnlargeSymDlg().Command();
    EXPECT_EQ(Width(1), 25);
}

// Status is a set of bits in which protected is 1 and hidden is 2. Starting from 0, toggling
// hidden gives 2, protected then gives 3, and hidden again leaves 1.
TEST_F(EnlargeSymCommand, ImageObjectItemsToggleTheirBitAndShowTheStatus)
{
    QWidget window;
    // The menu belongs to the window and is destroyed with it. The object names matter, because
    // Install receives only the window and has to find the items in it.
    auto* menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("SymbolMenu"));
    QAction* prot = menu->addAction(QString());
    prot->setObjectName(QStringLiteral("SymbolImageObjectsProtectedMenuItem"));
    QAction* hidden = menu->addAction(QString());
    hidden->setObjectName(QStringLiteral("SymbolImageObjectsHiddenMenuItem"));
    EnlargeSymUi::Install(&window);
    Commands::FeatureCommand(QStringLiteral("SymbolImageObjectsHiddenMenuItem"));
    EXPECT_EQ(Kmd->ImageObjects->Status, 2);
    Commands::FeatureCommand(QStringLiteral("SymbolImageObjectsProtectedMenuItem"));
    EXPECT_EQ(Kmd->ImageObjects->Status, 3);
    Commands::FeatureCommand(QStringLiteral("SymbolImageObjectsHiddenMenuItem"));
    EXPECT_EQ(Kmd->ImageObjects->Status, 1);
    // The check marks are brought up to date when the menu is about to show. The signal is sent by
    // hand because no menu is opened here; with Status 1 only the protected item is ticked.
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(prot->isChecked());
    EXPECT_FALSE(hidden->isChecked());
    // Uninstalling must also take back the registered commands, which is checked on the enlarge
    // command.
    EnlargeSymUi::Uninstall();
    EXPECT_EQ(Commands::FeatureCommands().count(QStringLiteral("SymbolEnlargeReduce")), 0u);
}

} // namespace
