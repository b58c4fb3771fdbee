// The language combo box: sorted names with their strings' positions, the
// interface language chosen, an empty list leaving the box as it was.
#include <gtest/gtest.h>

#include <QComboBox>

#include "foundation/StringLists.h"
#include "languages/Strings.h"
#include "symbols/ui/SymbolSetTranslationUi.h"

// The combo shows the part before the tab, sorted, while SelectedTranslation gives the position in
// the unsorted list.
TEST(TranslationCombo, HoldsTheSortedLanguagesAndSelectsTheInterfaceOne)
{
    const QString saved = s_UsedLanguage;
    s_UsedLanguage = QStringLiteral("Deutsch");
    TNumStringList list;
    list.Add(QStringLiteral("English\ts101.000|Contour"));
    list.Add(QStringLiteral("Deutsch (Deutsch)\ts101.000|Höhenlinie"));
    list.Add(QStringLiteral("Français\ts101.000|Courbe"));
    QComboBox combo;
    combo.setEnabled(false);
    SymbolSetTranslation::LoadLanguagesInCombobox(&combo, list);
    // The global is put back before the first ASSERT, since a failing ASSERT leaves the test at
    // once.
    s_UsedLanguage = saved;
    ASSERT_EQ(combo.count(), 3);
    EXPECT_TRUE(combo.isEnabled());
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Deutsch (Deutsch)"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Deutsch (Deutsch)"));
    // Deutsch is row 0 of the combo but string 1 of the list, so 1 shows that the original
    // position is kept.
    EXPECT_EQ(SymbolSetTranslation::SelectedTranslation(&combo), 1);

    QComboBox empty;
    empty.setEnabled(false);
    SymbolSetTranslation::LoadLanguagesInCombobox(&empty, TNumStringList());
    EXPECT_EQ(empty.count(), 0);
    EXPECT_FALSE(empty.isEnabled());
    // Without a selection the result is -1, which callers must not use as an index.
    EXPECT_EQ(SymbolSetTranslation::SelectedTranslation(&empty), -1);
}
