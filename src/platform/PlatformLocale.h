// PlatformLocale.h — the user's number format and system language, read once
// from the running system; tests set their own.
#pragma once
#include <QChar>

class QLocale;

namespace Platform {

// The separators every locale-dependent number text uses.
struct TFormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator;
};

// Program-wide and writable, filled from the system locale on first use.
TFormatSettings& FormatSettings();
// Puts the system locale's separators back.
void ResetFormatSettings();

// The system default language as a Windows language number (1033 United
// States, 2057 United Kingdom …); 4096 for a locale without one we know.
int SystemDefaultLanguageId();
// The Windows language number of a locale, 4096 when we know none.
int WindowsLanguageId(const QLocale& locale);
// Tests pretend another system language; 0 goes back to the real one.
void SetSystemDefaultLanguageIdForTests(int languageId);

}
