// CsEditTextControlDescription.h — the user's text description (field "t")
// of every start and control, beside an automatic text made of the names of
// the description columns' symbols.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>
#include <QStringList>

class TCs;
class TKmd;

namespace CsEditTextControlDescription {

// One row of the editor's table.
struct TControlDescriptionTable {
    int32_t CsObjectIndex = 0;   // in the course-object list
    QString ParameterString;     // the object string as loaded
    QString AutoTextFromIofSymbol;
};

// The automatic text of an object string: columns C, D, E, F (symbol, then
// dimension with "m"), G and H, joined as the language wants. Symbol
// numbers the set lacks go to missing (once each) and add nothing.
QString CreateTextControlDescriptionFromIofSymbol(TKmd& kmd, const QString& objectString, QStringList& missing);

// Every start and control of the course-object list, in list order, with its
// automatic text; the numbers of symbols the set lacks are reported once,
// in one box, for the whole table.
std::vector<TControlDescriptionTable> LoadData(TCs& cs);

// The user's text of each row, trimmed, into its object's field "t" (an
// existing field replaced even by an empty text, none added empty); only
// changed strings are written.
bool SaveData(TCs& cs, const std::vector<TControlDescriptionTable>& table, const QStringList& userTexts);

// The row's text is shown marked when it differs from the automatic one.
inline bool DiffersFromAutomatic(const QString& userText, const QString& automatic)
{
    return userText.trimmed() != automatic.trimmed();
}

}
