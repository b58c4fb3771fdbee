// Strings.h — the interface strings: one program-wide text per key of the
// language file, named like its key and filled when a language loads.
#pragma once
#include <QString>
#include <QStringList>

// One variable per key of the English language file, generated from it; the
// foundation's own messages use them too.
#include "foundation/StringNames.h"

// File name, without folder and extension, of the current language file.
extern QString LanguageName;

// Loads Languages/<name>.ini ("English" when empty) and assigns every
// interface string. False when the assignment failed; a file that cannot be
// read is reported and leaves every string empty (result true).
bool GetStrings(const QString& name);

namespace Strings {

// The lines of a language file as the platform's text-file reading gives
// them: the byte-order mark picks UTF-8 or UTF-16 (UTF-8 without one); lines
// end at CR, LF or both. False when the file cannot be read.
bool ReadTextFileLines(const QString& path, QStringList& lines, QString& error);

// The lookup of one key in a loaded list: the processed value, or empty.
// The matched line leaves the list.
QString ReadLanguageString(QStringList& lines, const QString& key);
// Every key in load order, each from ReadLanguageString.
void AssignLanguageStrings(QStringList& lines);
// Empties every interface string.
void ClearLanguageStrings();

// A key of the language file and the interface string it fills.
struct TLanguageKey {
    const char* Key;
    QString* Text;
};

// Every key in load order: s_Language and s_UsedLanguage come first.
extern const TLanguageKey LanguageKeys[];
extern const int LanguageKeyCount;

}
