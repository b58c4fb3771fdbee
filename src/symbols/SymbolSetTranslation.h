// SymbolSetTranslation.h — a map's symbol descriptions, symbol-tree names,
// colour and spot-colour names in several languages (parameter strings of
// type 55, one per language), and switching the map to one of them.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>
#include <vector>

#include "foundation/StringLists.h"

class TSymbolHost;

constexpr int TranslationRecType = 55;

struct TSymbolSetTranslationLanguage {
    QString Language;
    TNumStringList Symbols;      // number × 1000, description
    TNumStringList SymbolTree;   // position in the symbol-tree list, group name
    TNumStringList Colors;       // colour number, name
    TNumStringList SpotColors;   // spot-colour number, name
};

// Works on the translation strings of the document's symbol set
// (TSymbols::TranslationList, which the map reader fills).
class TSymbolSetTranslation {
public:
    explicit TSymbolSetTranslation(TSymbolHost* pKmd);

    TSymbolHost* o;
    TSymbolSetTranslationLanguage CurrentLanguage;
    QString CurrentLanguagePs;
    TNumStringList& ParameterStringList;

    // The four lists from a translation file; a missing file changes nothing.
    void LoadSymbolDescriptionFromFile(const QString& FileName);
    // The four lists as a translation file: UTF-8 with mark, CR LF.
    void SaveSymbolDescriptionToFile(const QString& FileName);
    // CurrentLanguage into CurrentLanguagePs, replacing or adding its
    // language in ParameterStringList, which is stored as type 55.
    void UpdateLanguageInFile();
    // CurrentLanguagePs into the four lists; an empty string changes nothing.
    // A field with a number left without its text stops the parse there.
    void LoadSymbolsFromParameterStringsToStringLists();
    // Parses CurrentLanguagePs and puts its texts into the document's
    // symbols, symbol tree, spot colours and colours (in memory).
    void UpdateSymbolsFromParameterStringWhenOpeningNewFile();
    // Stores the symbols, symbol tree, spot colours and colours.
    void SaveSymbolsSymTreeSpotColorsAndColorsToFile();
};

namespace SymbolSetTranslation {

// A language combo box's items (sorted, each with its string's position in
// the list) and the item to select: "English", else the first; then the last
// item ending in "(<interface language>)". Selected is -1 without items.
struct TLanguageChoices {
    QStringList Names;
    std::vector<int> Positions;
    int Selected = -1;
};
TLanguageChoices LanguageChoices(const TNumStringList& translations, const QString& interfaceLanguage);
// The name of the interface language the choice looks for.
QString InterfaceLanguageName();

}
