// SymbolSetTranslationUi.cpp — filling the language combo box.
#include "symbols/ui/SymbolSetTranslationUi.h"

#include <exception>
#include <QComboBox>

#include "foundation/Messages.h"
#include "symbols/SymbolSetTranslation.h"

namespace SymbolSetTranslation {

// Fills a combo box with language names and later reads the chosen entry back through its item
// data, not its row, so the display order may differ from the order of the strings.
void LoadLanguagesInCombobox(QComboBox* combo, const TNumStringList& translations)
{
    if (!combo)
        return;
    try {
        combo->clear();
        const TLanguageChoices c = LanguageChoices(translations, InterfaceLanguageName());
        if (c.Names.isEmpty())
            return;
        combo->setEnabled(true);
        for (qsizetype i = 0; i < c.Names.size(); ++i)
            combo->addItem(c.Names[i], c.Positions[size_t(i)]);
        combo->setCurrentIndex(c.Selected);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymbolSetTranslation.LoadLanguagesInCombobox"), QString::fromUtf8(e.what()));
    }
}

int SelectedTranslation(const QComboBox* combo)
{
    // Without this check an empty selection would convert to 0, indistinguishable from a real
    // position 0.
    if (!combo || combo->currentIndex() < 0)
        return -1;
    return combo->currentData().toInt();
}

}
