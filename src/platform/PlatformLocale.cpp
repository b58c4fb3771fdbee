/*
 * Supplies the number separators and the Windows language number, both derived from Qt's system
 * locale. The separators live in one shared object that callers may change and reset; the language
 * number is looked up on each call unless a test override is set.
 */
#include "platform/PlatformLocale.h"

#include <QLocale>
#include <QString>

namespace Platform {
namespace {

// Qt returns the separators as strings; only the first UTF-16 unit is kept. front() needs a
// non-empty string, hence the fallbacks.
TFormatSettings SystemFormatSettings() {
    const QLocale locale = QLocale::system();
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    return {decimal.isEmpty() ? QChar(u'.') : decimal.front(),
            group.isEmpty() ? QChar(u',') : group.front()};
}

// 0 means no override, so 0 itself cannot be pretended as a language.
int LanguageIdOverride = 0;

// Windows language numbers of the English locales; other languages by their
// main country only, which is all the program tells apart.
struct TLanguageId { QLocale::Language Language; QLocale::Territory Territory; int Id; };
// The low ten bits of a number are the language, the rest its regional variant: 2057 is 2 * 1024 +
// 9, British English, and 1033 is 1 * 1024 + 9. No language and territory pair occurs twice, so
// the order of rows does not matter.
constexpr TLanguageId LanguageIds[] = {
    {QLocale::English, QLocale::UnitedStates, 1033},
    {QLocale::English, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::Australia, 3081},
    {QLocale::English, QLocale::Canada, 4105},
    {QLocale::English, QLocale::NewZealand, 5129},
    {QLocale::English, QLocale::Ireland, 6153},
    {QLocale::English, QLocale::SouthAfrica, 7177},
    {QLocale::English, QLocale::Jamaica, 8201},
    {QLocale::English, QLocale::Belize, 10249},
    {QLocale::English, QLocale::TrinidadAndTobago, 11273},
    {QLocale::English, QLocale::Zimbabwe, 12297},
    {QLocale::English, QLocale::Philippines, 13321},
    {QLocale::English, QLocale::Indonesia, 14345},
    {QLocale::English, QLocale::HongKong, 15369},
    {QLocale::English, QLocale::India, 16393},
    {QLocale::English, QLocale::Malaysia, 17417},
    {QLocale::English, QLocale::Singapore, 18441},
    {QLocale::German, QLocale::Germany, 1031},
    {QLocale::French, QLocale::France, 1036},
    {QLocale::Italian, QLocale::Italy, 1040},
    {QLocale::Spanish, QLocale::Spain, 3082},
    {QLocale::Swedish, QLocale::Sweden, 1053},
    {QLocale::NorwegianBokmal, QLocale::Norway, 1044},
    {QLocale::Danish, QLocale::Denmark, 1030},
    {QLocale::Finnish, QLocale::Finland, 1035},
    {QLocale::Czech, QLocale::CzechRepublic, 1029},
    {QLocale::Hungarian, QLocale::Hungary, 1038},
    {QLocale::Polish, QLocale::Poland, 1045},
    {QLocale::Japanese, QLocale::Japan, 1041},
    {QLocale::Chinese, QLocale::China, 2052},
    {QLocale::Russian, QLocale::Russia, 1049},
};

}  // namespace

TFormatSettings& FormatSettings() {
    static TFormatSettings settings = SystemFormatSettings();
    return settings;
}

// Assigns into the same object, so references obtained earlier stay valid and see the restored
// values.
void ResetFormatSettings() { FormatSettings() = SystemFormatSettings(); }

int SystemDefaultLanguageId() {
    if (LanguageIdOverride != 0)
        return LanguageIdOverride;
    return WindowsLanguageId(QLocale::system());
}

// Language and territory must both match: German in Germany gives 1031, German in Austria falls
// through to 4096.
int WindowsLanguageId(const QLocale& locale) {
    for (const TLanguageId& entry : LanguageIds)
        if (entry.Language == locale.language() && entry.Territory == locale.territory())
            return entry.Id;
    return 4096;
}

void SetSystemDefaultLanguageIdForTests(int languageId) { LanguageIdOverride = languageId; }

}
