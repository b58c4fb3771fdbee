// The load commands through their dialogs: the own file refused, the scale
// question, the language controls, and the options taken on OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/Symbols.h"
#include "symbols/ui/LoadColorsAndSymbolsFromDlg.h"

namespace {

// Builds a source map with one colour, one line symbol, two translations and the scale 1:10,000,
// and an empty target map that becomes the current one. The tests run a load command with an
// answerer playing the user and then look at the target's lists. The source gets its content
// through its work file, which is flushed, copied and put in the map's place before a command
// reads it. Language, answerers and current map are global, so TearDown resets them.
class LoadCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        TargetName = Folder.File(QStringLiteral("target.kmd"));
        SourceName = Folder.File(QStringLiteral("source.kmd"));
        ASSERT_TRUE(WriteNewMapFile(SourceName, false));
        TKmd* source = nullptr;
        ASSERT_TRUE(OpenKmd(SourceName, SourceName, false, false, source, true));
        source->ColorList.AddNum(QStringLiteral("Brown\tn5\tc0\tm50\ty100\tk0"), 0);
        // AddNum changes the list in memory; this call writes it out, so that the copy made below
        // contains it.
        source->SavePStringList(source->ColorList, 9);
        ASSERT_EQ(Symbols::AppendSymbol(source, SymTest::Make(SymTest::LineSymbol(102000, 5, 10))), 102000);
        source->Symbols->TranslationList.Add(QStringLiteral("English\ts102.000|Path"));
        source->Symbols->TranslationList.Add(QStringLiteral("Deutsch (Deutsch)\ts102.000|Weg"));
        source->SavePStringList(source->Symbols->TranslationList, 55);
        source->ScaleCs->MapScale = 10000;
        // Has to come before the copy, which is taken from the work file and could otherwise lack
        // the latest writes.
        source->FlushWork();
        ASSERT_TRUE(source->WorkFile.CopyTo(SourceName + QStringLiteral(".copy")));
        ReleaseMap(source);
        // QFile::rename does not overwrite an existing file, so the old map is removed first,
        // after ReleaseMap has let go of it.
        QFile::remove(SourceName);
        QFile::rename(SourceName + QStringLiteral(".copy"), SourceName);
        ASSERT_TRUE(WriteNewMapFile(TargetName, false));
        ASSERT_TRUE(OpenKmd(TargetName, TargetName, false, false, Target, true));
        SetCurrentKmd(Target);
        SavedLanguage = s_UsedLanguage;
    }
    void TearDown() override
    {
        s_UsedLanguage = SavedLanguage;
        // The answerer of a test may refer to that test's local variables, which no longer exist
        // here.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        SetCurrentKmd(nullptr);
        ReleaseMap(Target);
    }
    ZelkTest::TTempFolder Folder;
    QString TargetName, SourceName, SavedLanguage;
    TKmd* Target = nullptr;
};

// Scales 1:15,000 and 1:10,000 differ, which raises the question. The language Deutsch must select
// the entry "Deutsch (Deutsch)", so the symbol arrives described as Weg and not as Path.
TEST_F(LoadCommands, TheScaleQuestionAndTheLanguageChoiceLeadToTheTranslatedSet)
{
    s_UsedLanguage = QStringLiteral("Deutsch");
    Target->ScaleCs->MapScale = 15000;
    bool languageEnabled = false;
    QString language;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TLoadColorsAndSymbolsFromDlg&>(d);
        languageEnabled = dlg.LanguageCb->isEnabled();
        language = dlg.LanguageCb->currentText();
        EXPECT_FALSE(dlg.UseCrtB->isChecked());
        EXPECT_TRUE(dlg.ReplaceRb->isChecked());
        return int(QDialog::Accepted);
    });
    // Cancel in the scale question: nothing is loaded.
    ZelkTest::QueueAnswers({int(Platform::IDCANCEL)});
    LoadColorsAndSymbolsFromDlg().Command(SourceName);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("1:15,000")));
    EXPECT_EQ(Target->Symbols->SymList.Count(), 0);

    ZelkTest::ResetBoxes();
    LoadColorsAndSymbolsFromDlg().Command(SourceName);
    EXPECT_TRUE(languageEnabled);
    EXPECT_EQ(language, QStringLiteral("Deutsch (Deutsch)"));
    ASSERT_EQ(Target->Symbols->SymList.Count(), 1);
    EXPECT_EQ(Target->Symbols->SymList.GetSym(0)->GetDescription(), QStringLiteral("Weg"));
    EXPECT_TRUE(Target->FileChanged);

    // The own file: refused with its message.
    ZelkTest::ResetBoxes();
    LoadColorsAndSymbolsFromDlg().Command(TargetName);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

// Both maps have a colour number 5. Adding keeps Black and gives Brown the number 6, and the
// source's symbol is not brought along.
TEST_F(LoadCommands, LoadColorsAddsTheSourceColours)
{
    Target->ColorList.AddNum(QStringLiteral("Black\tn5\tc0\tm0\ty0\tk100"), 0);
    Platform::SetModalAnswerer([](QDialog& d) {
        static_cast<TLoadColorsFromDlg&>(d).AddRb->setChecked(true);
        return int(QDialog::Accepted);
    });
    LoadColorsFromDlg().Command(SourceName);
    ASSERT_EQ(Target->ColorList.Count(), 2);
    EXPECT_EQ(GetIntField(Target->ColorList.Strings(1), QLatin1Char('n'), -1), 6);
    EXPECT_EQ(Target->Symbols->SymList.Count(), 0);
}

} // namespace
