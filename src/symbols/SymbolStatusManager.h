// SymbolStatusManager.h — named sets of symbol states: the status list of the
// current document's symbols, applying one, and their XML exchange file.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class TNumStringList;

constexpr int StatusManagerRecType = 36;

namespace SymbolStatusManager {

// "number|status|number|status…" of every symbol of the current document in
// list order; the status is the low four bits.
QString SymbolListToString();
// Applies the list in field 's' of the string to the current document's
// symbols: a changed status (0 to 3) replaces the whole status byte and is
// stored. An item that is no integer stops there (reported); false then.
bool StringToSymbolList(const QString& sParameterString);
// The set string: the name, then field 's' (absent for an empty list).
QString MakeSetString(const QString& name, const QString& statusList);

// The sets as an XML file: UTF-8 with mark, CR LF, two blanks of indent.
// names[i] is the set name written for sets[i]. False (reported) on failure.
bool ParameterStringToXml(const QString& fileName, const QStringList& names, const QStringList& sets);
// The set strings of a file; empty for a missing file, a root other than
// ZelkScript, a file with a document type declaration or one beyond MaxXmlFileSize.
QStringList XmlToParameterString(const QString& fileName);
constexpr qint64 MaxXmlFileSize = 64 * 1024 * 1024;

// Saves the set under the name (replacing the first set of that name, case
// ignored, or appending) and stores the list as type 36.
void SaveSet(const QString& name);
// Appends the file's sets and stores the list; returns how many came.
int ImportSets(const QString& fileName);

}
