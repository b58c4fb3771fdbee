// Symbol-set translations: the strings of type 55, the translation file, and
// applying a language to the symbols, the tree, spot colours and colours.
#include <gtest/gtest.h>

#include <QFile>

#include "SymbolBuilder.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "support/TestSupport.h"
#include "symbols/SymbolSetTranslation.h"
#include "symbols/Symbols.h"

using namespace SymTest;

namespace {

// Flattens a numbered list into "number=text" strings, so that number, text and order are compared
// in one expectation.
QStringList Entries(const TNumStringList& l)
{
    QStringList out;
    for (int i = 0; i < l.Count(); ++i)
        out << QString::number(l.GetNum(i)) + QLatin1Char('=') + l.Strings(i);
    return out;
}

// Supplies a document with two symbols, a tree, three spot colours and two colours. The colours
// name their spot colours in the s fields, followed by a p field with the percentage, so a renamed
// spot colour breaks the link unless the colours are changed along with it.
class Translation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        for (int32_t n : {101000, 102000}) {
            PBaseSym sm = Make(PointSymbol(n, {}));
            sm->SetDescription(QStringLiteral("old"));
            // AppendSymbol returns the symbol number on success.
            ASSERT_EQ(Symbols::AppendSymbol(&Doc, sm), n);
        }
        Doc.Symbols.SymTreeList.Add(QStringLiteral("All\ti0"));
        Doc.Symbols.SymTreeList.Add(QStringLiteral("Relief\ti1"));
        Doc.Spots.Add(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"));
        Doc.Spots.Add(QStringLiteral("Process Black\tn2\tc0\tm0\ty0\tk100"));
        Doc.Spots.Add(QStringLiteral("Blue\tn3\tc100\tm0\ty0\tk0"));
        Doc.Colours.Add(QStringLiteral("Schwarz\tn0\tc0\tm0\ty0\tk100\tsBlack\tp200"));
        Doc.Colours.Add(QStringLiteral("Grau\tn4\tsProcess Black\tp100\tsBlue\tp50"));
    }
    FakeDocument Doc;
};

TEST_F(Translation, ApplyingALanguageRenamesAndCarriesSpotRenamesIntoTheColours)
{
    TSymbolSetTranslation t(&Doc);
    const QString seventy = QString(70, QLatin1Char('x'));
    // The fields s, t, c and p hold pairs of number and text for symbols, tree, colours and spot
    // colours. 999.000 exists nowhere in the document and is passed over without a message; the 70
    // characters for 102.000 are cut to 64.
    t.CurrentLanguagePs = QStringLiteral("English\ts101.000|Contour|999.000|Nothing|102.000|") + seventy
                          + QStringLiteral("\tt0|Everything|1|Landforms\tc0|Black|4|Grey\tp1|Black 100|2|Black|3|Blue");
    t.UpdateSymbolsFromParameterStringWhenOpeningNewFile();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(Doc.Symbols.SymList.GetSym(0)->GetDescription(), QStringLiteral("Contour"));
    EXPECT_EQ(Doc.Symbols.SymList.GetSym(1)->GetDescription(), QString(64, QLatin1Char('x')));
    EXPECT_EQ(Doc.Symbols.SymTreeList.Strings(0), QStringLiteral("All\ti0"));   // the first entry stays
    EXPECT_EQ(Doc.Symbols.SymTreeList.Strings(1), QStringLiteral("Landforms\ti1"));
    // The spot colours are found by their number field n, not by name. This is what lets number 2
    // take the name that number 1 gives up.
    EXPECT_EQ(GetFirstField(Doc.Spots.Strings(0)), QStringLiteral("Black 100"));
    EXPECT_EQ(GetFirstField(Doc.Spots.Strings(1)), QStringLiteral("Black"));
    // Black → Black 100 and Process Black → Black, in that order: each
    // separation follows its own spot colour once; Blue did not change.
    EXPECT_EQ(Doc.Colours.Strings(0), QStringLiteral("Black\tn0\tc0\tm0\ty0\tk100\tsBlack 100\tp200"));
    EXPECT_EQ(Doc.Colours.Strings(1), QStringLiteral("Grey\tn4\tsBlack\tp100\tsBlue\tp50"));
}

TEST_F(Translation, AFieldWithANumberLeftWithoutTextStopsTheParse)
{
    TSymbolSetTranslation t(&Doc);
    // Read in pairs: 101.000 with its text is kept, "x" is no number and its pair is skipped, and
    // 102.000 has no text after it, which ends the parse with one message box.
    t.CurrentLanguagePs = QStringLiteral("English\ts101.000|Contour|x|skipped|102.000\tcc0|Black");
    t.LoadSymbolsFromParameterStringsToStringLists();
    EXPECT_EQ(Entries(t.CurrentLanguage.Symbols), QStringList{QStringLiteral("101000=Contour")});
    EXPECT_EQ(t.CurrentLanguage.Colors.Count(), 0);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);

    // An empty string leaves the lists as they are.
    t.CurrentLanguagePs.clear();
    t.LoadSymbolsFromParameterStringsToStringLists();
    EXPECT_EQ(t.CurrentLanguage.Symbols.Count(), 1);
}

// The string is rebuilt from the four lists and stored under the language name in its first field,
// which decides whether an old string is replaced or a new one added.
TEST_F(Translation, TheLanguageIsStoredAsItsStringReplacingItsOldOne)
{
    TSymbolSetTranslation t(&Doc);
    Doc.Symbols.TranslationList.Add(QStringLiteral("Deutsch (Deutsch)\ts101.000|Höhenlinie"));
    Doc.Symbols.TranslationList.Add(QStringLiteral("English\ts101.000|old"));
    t.CurrentLanguage.Language = QStringLiteral("English");
    // The trailing blank is deliberate: it is gone in the stored string, and the number 101000 is
    // written as 101.000.
    t.CurrentLanguage.Symbols.AddNum(QStringLiteral("Contour "), 101000);
    t.CurrentLanguage.Symbols.AddNum(QStringLiteral("Index contour"), 102000);
    t.CurrentLanguage.SymbolTree.AddNum(QStringLiteral("Landforms"), 1);
    t.CurrentLanguage.Colors.AddNum(QStringLiteral("Black"), 0);
    t.CurrentLanguage.SpotColors.AddNum(QStringLiteral("Black"), 1);
    t.UpdateLanguageInFile();
    const QString want = QStringLiteral("English\ts101.000|Contour|102.000|Index contour\tt1|Landforms\tc0|Black\tp1|Black");
    EXPECT_EQ(t.CurrentLanguagePs, want);
    ASSERT_EQ(Doc.Stored[TranslationRecType].Count(), 2);
    // English keeps its second place in the list, and Deutsch stays where it was.
    EXPECT_EQ(Doc.Stored[TranslationRecType].Strings(1), want);

    t.CurrentLanguage.Language = QStringLiteral("Français");
    // A list without entries writes no field at all, so the new string has no t field.
    t.CurrentLanguage.SymbolTree.Clear();
    t.UpdateLanguageInFile();
    EXPECT_FALSE(HasField(t.CurrentLanguagePs, QLatin1Char('t')));
    EXPECT_EQ(Doc.Stored[TranslationRecType].Count(), 3);
}

// The written form is fixed to the byte: UTF-8 mark, CR LF line ends, a tab between number and
// text, and a heading even for an empty section. Reading accepts much more than that.
TEST_F(Translation, TheFileIsWrittenWithMarkAndCrLfAndReadLeniently)
{
    ZelkTest::TTempFolder folder;
    TSymbolSetTranslation t(&Doc);
    t.CurrentLanguage.Symbols.AddNum(QStringLiteral("Höhe"), 101000);
    t.CurrentLanguage.Colors.AddNum(QStringLiteral("Black"), 0);
    const QString name = folder.File(QStringLiteral("t.txt"));
    t.SaveSymbolDescriptionToFile(name);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The escape \xB6 ends before "he" because h is no hexadecimal digit. A following letter from
    // a to f would be swallowed and would need a split literal.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF[Symbols]\r\n101.000\tH\xC3\xB6he\r\n[SymbolTree]\r\n[Colors]\r\n0\tBlack\r\n"
                                      "[SpotColors]\r\n"));
    f.close();

    TSymbolSetTranslation back(&Doc);
    back.LoadSymbolDescriptionFromFile(name);
    EXPECT_EQ(Entries(back.CurrentLanguage.Symbols), QStringList{QStringLiteral("101000=Höhe")});
    EXPECT_EQ(Entries(back.CurrentLanguage.Colors), QStringList{QStringLiteral("0=Black")});

    // No section line: symbols. Blanks, commas, numbers that are none, lines without text.
    const QString loose = folder.File(QStringLiteral("loose.txt"));
    QFile w(loose);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    // Symbol numbers are scaled by 1000, so 101.5 becomes 101500 and 102 becomes 102000, while
    // colour numbers stay as they are. The first blank or comma ends the number, so the comma in
    // "Knoll, small" belongs to the text; the quotes keep the one in "1,000" inside the number.
    // "abc", "x" and the bare 103 give no entry.
    w.write("   101.5 Knoll, small  \n102,Depression\nabc Text\n103\n[Colors]\n\"1,000\" Thousand\n1,Black\nx Grey\n");
    w.close();
    back.LoadSymbolDescriptionFromFile(loose);
    // The entry 101000 from the previous load is gone: loading replaces the lists and does not add
    // to them.
    EXPECT_EQ(Entries(back.CurrentLanguage.Symbols),
              (QStringList{QStringLiteral("101500=Knoll, small"), QStringLiteral("102000=Depression")}));
    EXPECT_EQ(Entries(back.CurrentLanguage.Colors), (QStringList{QStringLiteral("1000=Thousand"), QStringLiteral("1=Black")}));

    // A missing file changes nothing.
    back.LoadSymbolDescriptionFromFile(folder.File(QStringLiteral("none.txt")));
    EXPECT_EQ(back.CurrentLanguage.Symbols.Count(), 2);
}

// The choices hold sorted names, the position of each name in the unsorted list, and the selected
// index. The interface language "Deutsch" also matches the longer name "Deutsch (Deutsch)".
TEST(TranslationLanguages, TheComboChoosesTheInterfaceLanguageElseEnglish)
{
    struct Case { const char* what; std::vector<const char*> languages; const char* ui; const char* want; };
    const Case cases[] = {
        {"Deutsch interface", {"English", "Deutsch (Deutsch)"}, "Deutsch", "Deutsch (Deutsch)"},
        {"Français interface", {"English", "Deutsch (Deutsch)"}, "Français", "English"},
        {"no English: the first after sorting", {"Svenska", "Deutsch (Deutsch)"}, "Français", "Deutsch (Deutsch)"},
        {"one language", {"English"}, "Deutsch", "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TNumStringList list;
        for (const char* l : c.languages)
            list.Add(QString::fromUtf8(l) + QStringLiteral("\ts101.000|x"));
        const auto choices = SymbolSetTranslation::LanguageChoices(list, QString::fromUtf8(c.ui));
        // Has to be fatal, since the selected index is used as a subscript right after it.
        ASSERT_GE(choices.Selected, 0);
        EXPECT_EQ(choices.Names[choices.Selected], QString::fromUtf8(c.want));
        // Sorting separates the index of a name from its place in the list. In the third row
        // Deutsch is selected at index 0, but its position is 1, behind Svenska.
        EXPECT_EQ(GetFirstField(list.Strings(choices.Positions[size_t(choices.Selected)])), QString::fromUtf8(c.want));
    }
    // Without languages there is nothing to select, and callers must expect -1.
    EXPECT_EQ(SymbolSetTranslation::LanguageChoices(TNumStringList(), QStringLiteral("Deutsch")).Selected, -1);
}

} // namespace
