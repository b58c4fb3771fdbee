// SymbolSetTranslationUi.h — the language combo box of the commands that
// take a template's or another map's symbol set.
#pragma once

class QComboBox;
class TNumStringList;

namespace SymbolSetTranslation {

// Fills the combo box with the languages of the translation strings, each
// item holding its string's position as data; English or the interface
// language is selected. Without strings the box is left empty and its
// enabled state as it was.
void LoadLanguagesInCombobox(QComboBox* combo, const TNumStringList& translations);
// The position of the chosen language's string, -1 when none.
int SelectedTranslation(const QComboBox* combo);

}
