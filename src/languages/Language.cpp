// Switching the interface language and telling the languages apart.
#include "languages/Language.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "languages/LanguageTable.h"
#include "languages/Strings.h"
#include "languages/ValidateStringFile.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformRegistry.h"
#include "settings/Settings.h"

namespace Language {

// Holds the fixed table of interface languages and switches between them while the program runs.
// SetUserInterfaceLanguage loads and checks a file apart from the strings in use, then replaces
// them, records the name in the registry and lets the windows reload their texts. GetLanguageIndex
// works in the other direction, from the loaded display name in s_UsedLanguage back to a number,
// so the language queries follow a switch without any state of their own.
const std::array<TLanguage, 19>& Languages() {
    // The row of number n must stand at index n - 1, because LanguageOfNumber picks rows by
    // position and never compares Number. DisplayName must match the text in the language's file
    // exactly, or GetLanguageIndex does not find it.
    static const std::array<TLanguage, 19> languages = {{
        {1, "English", "English", "OptionsLanguageEnglish", "English"},
        {2, "Svenska", "Swedish", "OptionsLanguageSwedish", "Svenska (Swedish)"},
        {3, "Suomi", "Finnish", "OptionsLanguageFinnish", "Suomi (Finnish)"},
        {4, "Français", "French", "OptionsLanguageFrench", "Français (French)"},
        {5, "Deutsch", "German", "OptionsLanguageGerman", "Deutsch (German)"},
        {6, "Italiano", "Italian", "OptionsLanguageItalian", "Italiano (Italian)"},
        {7, "日本", "Japanese", "OptionsLanguageJapanese", "日本 (Japanese)"},
        {8, "Español", "Spanish", "OptionsLanguageSpanish", "Español (Spanish)"},
        {9, "Português", "Portuguese", "OptionsLanguagePortuguese", "Português (Portuguese)"},
        {10, "Türkçe", "Turkish", "OptionsLanguageTurkish", "Türkçe (Turkish)"},
        {11, "Norsk", "Norwegian", "OptionsLanguageNorwegian", "Norsk (Norwegian)"},
        {12, "Čeština", "Czech", "OptionsLanguageCzech", "Čeština (Czech)"},
        {13, "Magyar", "Hungarian", "OptionsLanguageHungarian", "Magyar (Hungarian)"},
        {14, "Русский", "Russian", "OptionsLanguageRussian", "Русский (Russian)"},
        {15, "Polski", "Polish", "OptionsLanguagePolish", "Polski (Polish)"},
        {16, "繁體中文 (Taiwan)", "TraditionalChinese", "OptionsLanguageTraditionalChineseMenuItem",
         "繁體中文 Traditional Chinese"},
        {17, "Català", "Catalan", "OptionsLanguageCatalanMenuItem", "Català (Catalan)"},
        {18, "Dansk", "Danish", "OptionsLanguageDanskMenuItem", "Dansk (Danish)"},
        {19, "简体中文 (China)", "SimplifiedChinese", "OptionsLanguageSimplifiedChineseMenuItem",
         "简化字 Simplified Chinese"},
    }};
    return languages;
}

const std::array<uint8_t, 19>& MenuOrder() {
    // English; Catalan, Czech, Danish, German, Spanish, French, Italian,
    // Hungarian, Norwegian, Polish, Portuguese, Russian, Finnish, Swedish,
    // Turkish, Japanese, Simplified and Traditional Chinese.
    static const std::array<uint8_t, 19> order = {1, 17, 12, 18, 5, 8, 4, 6, 13, 11, 15, 9, 14, 3, 2, 10, 7, 19, 16};
    return order;
}

const TLanguage* LanguageOfNumber(int number) {
    // Also catches the 0 that GetLanguageIndex returns for an unknown language, so its result can
    // be passed in directly. Number 5 gives index 4, Deutsch.
    if (number < 1 || number > int(Languages().size()))
        return nullptr;
    return &Languages()[size_t(number - 1)];
}

QString LanguageFilePath(const QString& fileName) {
    return Platform::LanguagesFolder() + QLatin1Char('/') + fileName + QStringLiteral(".ini");
}

bool IsLanguageInstalled(const QString& fileName) {
    // Tests only that a file is there; its contents are checked at the switch. An empty name is
    // refused first, as it would otherwise ask for a file called just ".ini".
    return !fileName.isEmpty() && QFileInfo(LanguageFilePath(fileName)).isFile();
}

}  // namespace Language

namespace {

void LanguageWarning(const QString& text) {
    Platform::TMessageBoxRequest box;
    box.Text = text;
    box.Caption = QCoreApplication::applicationName();
    box.Style = Platform::MB_OK | Platform::MB_ICONWARNING;
    Platform::RunMessageBox(box);
}

}  // namespace

Language::TSwitch SetUserInterfaceLanguage(const QString& name) {
    using Language::TSwitch;
    // The new file goes into a table of its own: until it has passed its
    // check, every window keeps the texts of the language in use.
    Strings::TLanguageTable table;
    // A failure here or in the check below returns before any shared state has changed: strings,
    // LanguageName and registry keep the old language.
    if (!Strings::LoadLanguageTable(name, table)) {
        LanguageWarning(QStringLiteral("Error in string resources. ") + name + QStringLiteral(" 1."));
        return TSwitch::StringsNotAssigned;
    }
    // A file that could not be read has been reported by the load; checking
    // it would only read it again and fail the same way.
    if (table.Unreadable ||
        !ValidateStringFile::IsValidStringFile(name, Strings::UsedLanguageOf(table))) {
        LanguageWarning(QStringLiteral("Error in string resources. Invalid translation 2.\r\nLanguage: ") + name);
        return TSwitch::InvalidTranslation;
    }
    // From here on the switch counts as done. The strings must be replaced before the hook runs,
    // or the windows would reload the old texts.
    Strings::TakeLanguageTable(table);
    LanguageName = name;
    {
        Platform::TRegistry reg(Platform::TRegRoot::CurrentUser);
        // If the key cannot be opened, the language still changes for this run but its name is not
        // recorded.
        if (reg.OpenKey(Settings::InstallationKey(), true))
            reg.WriteString(QLatin1String(Language::LanguageValueName), name);
    }
    // The hook is empty until the interface installs it, and calling an empty std::function
    // throws.
    if (Language::ReloadInterfaceTextsHook)
        Language::ReloadInterfaceTextsHook();
    return TSwitch::Switched;
}

uint8_t GetLanguageIndex() {
    // English is matched by part of the name, so "English (UK)" gives 1. The others need the whole
    // name: "Deutsch" gives 5, "Deutsch (Schweiz)" gives 0.
    if (s_UsedLanguage.contains(QLatin1String("English")))
        return 1;
    for (const Language::TLanguage& l : Language::Languages())
        if (l.Number > 1 && s_UsedLanguage == QString::fromUtf8(l.DisplayName))
            return l.Number;
    return 0;
}

// The numbers in these three queries are those of the Languages table and must change with it.
bool IsLanguageGerman() { return GetLanguageIndex() == 5; }
bool IsLanguageFrench() { return GetLanguageIndex() == 4; }
bool IsLanguageNorwegian() { return GetLanguageIndex() == 11; }
