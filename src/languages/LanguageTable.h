// LanguageTable.h — a language file loaded beside the interface strings, so
// that a file can be checked before the program takes its texts.
#pragma once
#include <vector>
#include <QString>
#include <QStringList>

namespace Strings {

// The lookup of Strings.h with the display name that decides between the two
// sides of a value with "|" given; it takes the whole value while it is empty.
QString ReadLanguageString(QStringList& lines, const QString& key, QString& usedLanguage);

// One text per key, in the order of LanguageKeys.
struct TLanguageTable {
    std::vector<QString> Texts;
    // The file could not be read (the load reported it): every text is empty.
    bool Unreadable = false;
};
// Loads Languages/<name>.ini as GetStrings does, with the same message for a
// file that cannot be read, but into the table; the interface strings stay as
// they are. False when the assignment failed.
bool LoadLanguageTable(const QString& name, TLanguageTable& table);
// The table's display name (its s_UsedLanguage).
QString UsedLanguageOf(const TLanguageTable& table);
// Makes the table's texts the interface strings.
void TakeLanguageTable(const TLanguageTable& table);

}
