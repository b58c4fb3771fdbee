// Language.h — the interface languages the program knows by number, the
// switch to another language while the program runs, and the queries by
// which features follow the current language.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <QString>

namespace Language {

// One language of the Options > Language menu.
struct TLanguage {
    uint8_t Number;           // what GetLanguageIndex returns for it
    const char* DisplayName;  // s_UsedLanguage of its file (English: any text with "English")
    const char* FileName;     // Languages/<FileName>.ini, the menu item's hint
    const char* MenuItem;     // object name of the menu item
    const char* Caption;      // the item's fixed caption, in no language file
};

// Numbers 1 to 19, in the order of their numbers.
const std::array<TLanguage, 19>& Languages();
// The numbers in the order the menu lists them: English, then (after a
// separator) the others.
const std::array<uint8_t, 19>& MenuOrder();
// The language of a number; nullptr for 0 and numbers outside the table.
const TLanguage* LanguageOfNumber(int number);

// Languages/<fileName>.ini in the program's folder.
QString LanguageFilePath(const QString& fileName);
// The language's file is there to switch to.
bool IsLanguageInstalled(const QString& fileName);

// The open windows take their texts again after a switch: the main menu,
// the docked panels and the non-modal windows. The interface installs it.
inline std::function<void()> ReloadInterfaceTextsHook;

// The registry value under ...\Installation that names the language file.
inline constexpr const char* LanguageValueName = "Language";

// How a switch ended.
enum class TSwitch {
    Switched,
    StringsNotAssigned,   // stage 1: the file's strings could not be assigned
    InvalidTranslation,   // stage 2: the file is missing or fails its check
};

}  // namespace Language

// Switches the interface language to Languages/<name>.ini. The new file is
// loaded beside the current strings and checked first; only a file that
// passes replaces them. A file that fails is reported and changes nothing.
Language::TSwitch SetUserInterfaceLanguage(const QString& name);

// The number (0 to 19) of the loaded language: 1 for any display name with
// "English", else the exact display name of the table, else 0.
uint8_t GetLanguageIndex();
bool IsLanguageGerman();
bool IsLanguageFrench();
bool IsLanguageNorwegian();
