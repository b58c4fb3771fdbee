// The fonts-not-found dialog: shown once per check when a font is missing,
// on opening a map and after loading symbols; not while a script runs nor
// while the check is switched off.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>

#include "document/XmlScriptLog.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "reports/CheckFonts.h"
#include "reports/ReportsFixture.h"
#include "reports/ui/CheckFontsDlg.h"
#include "symbols/Config.h"
#include "symbols/LoadColorsAndSymbolsFrom.h"
#include "symbols/Symbols.h"

using namespace ReportsTest;

namespace {

class CheckFontsDialog : public ReportsMap {
protected:
    // The answerer plays the user. It adds one entry to Shown per display, so the size of the list
    // is the number of times the dialog came up, while Heading keeps just the latest one.
    void SetUp() override
    {
        ReportsMap::SetUp();
        CheckFontsUi::Install();
        Platform::SetModalAnswerer([this](QDialog& d) {
            EXPECT_EQ(&d, &CheckFontsDlg());
            Shown << CheckFontsDlg().FontListB->toPlainText();
            Heading = CheckFontsDlg().FontListL->text();
            return int(QDialog::Accepted);
        });
    }
    // The skip flag and the script flag are globals. Left on after a failed test, they would
    // silence the check in the tests that follow, so both are cleared whatever the test did.
    void TearDown() override
    {
        CheckFontsUi::Uninstall();
        CheckFonts::bSkipCheckFonts = false;
        XmlScriptRunning = false;
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        ReportsMap::TearDown();
    }
    // The font name is changed after the symbol has been made, so the symbol is saved once more.
    // The save uses the last index of the list and so relies on Symbol having put the new one at
    // the end.
    void MissingFontSymbol(int32_t number)
    {
        TBaseSym* sm = Symbol(stTextSym, number, {1});
        TextToShortString(static_cast<TTextSym*>(sm)->FontName, 32, QStringLiteral("Zelk No Such Face"));
        sm->SetDescription(QStringLiteral("Name"));
        Symbols::SaveSymbol(Kmd, Kmd->Symbols->SymList.High(), true);
    }

    QStringList Shown;
    QString Heading;
};

TEST_F(CheckFontsDialog, ShownOnceWithEveryMissingFont)
{
    TBaseSym* ok = Symbol(stTextSym, 100000, {1});
    TextToShortString(static_cast<TTextSym*>(ok)->FontName, 32, QStringLiteral("Arial"));
    CheckFonts::Command(Kmd, 0, 0);
    EXPECT_TRUE(Shown.isEmpty()) << "nothing missing";
    MissingFontSymbol(101000);
    MissingFontSymbol(102000);
    // The two numbers are the first and last symbol index to check. Index 0 holds Arial, 1 holds
    // 101.000 and 2 holds 102.000, so the full range gives two lines in a single dialog.
    CheckFonts::Command(Kmd, 0, Kmd->Symbols->SymList.High());
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_EQ(Shown[0], QStringLiteral("Zelk No Such Face (101.000 Name)\nZelk No Such Face (102.000 Name)"));
    EXPECT_EQ(Heading, s_FileName + QStringLiteral(": map.kmd\n") + s_FollowingFonts + u':');
    EXPECT_EQ(CheckFontsDlg().HelpContext, 1106);
    // Loading symbols from another map checks through its hook.
    MapLoadColorsAndSymbolsFrom::CheckFontsHook(1, 1);
    // The range 1 to 1 leaves out 102.000, though its font is missing too.
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_EQ(Shown[1], QStringLiteral("Zelk No Such Face (101.000 Name)"));
}

TEST_F(CheckFontsDialog, NotShownInAScriptNorWhenSkipped)
{
    MissingFontSymbol(101000);
    XmlScriptRunning = true;
    CheckFonts::Command(Kmd, 0, 0);
    // One flag is cleared before the other is set, so each has to silence the check by itself.
    XmlScriptRunning = false;
    CheckFonts::bSkipCheckFonts = true;
    CheckFonts::Command(Kmd, 0, 0);
    EXPECT_TRUE(Shown.isEmpty());
    CheckFonts::bSkipCheckFonts = false;
    // The same call with both flags off does show the dialog, which proves that the silence before
    // came from the flags and not from a font that was found.
    CheckFonts::Command(Kmd, 0, 0);
    EXPECT_EQ(Shown.size(), 1);
}

TEST_F(CheckFontsDialog, OpeningAMapChecksIt)
{
    MissingFontSymbol(101000);
    const QString copy = Folder.File(QStringLiteral("copy.kmd"));
    // The copy is taken from the work file, so the symbol has to be saved there first, as
    // MissingFontSymbol does.
    ASSERT_TRUE(Kmd->WorkFile.CopyTo(copy));
    TKmd* opened = nullptr;
    CheckFonts::bSkipCheckFonts = true;
    ASSERT_TRUE(OpenKmd(copy, copy, true, false, opened, true));
    ReleaseMap(opened);
    EXPECT_TRUE(Shown.isEmpty()) << "switched off while background maps open";
    CheckFonts::bSkipCheckFonts = false;
    ASSERT_TRUE(OpenKmd(copy, copy, true, false, opened, true));
    ReleaseMap(opened);
    ASSERT_EQ(Shown.size(), 1);
    // The heading names the map that was opened, not the fixture's map.kmd that it was copied
    // from.
    EXPECT_TRUE(Heading.startsWith(s_FileName + QStringLiteral(": copy.kmd\n")));
}

}
