// CheckFonts.h — the check that the fonts of text symbols and layout texts
// are installed, run after opening, loading symbols, importing and converting.
#pragma once
#include <QString>
#include <QStringList>

class TKmd;

namespace CheckFonts {

// Whether a face counts as installed: the font database lists it, or the
// text renderer draws it through its metric twin (Arial → Liberation Sans).
bool IsFontInstalled(const QString& faceName);

// One line per text symbol of list indices first..last whose font is missing
// ("font (101.000 description)"), then one per layout text object
// ("<s_LayoutFont>: font (12.0)"), in index order.
QStringList FontsNotFound(TKmd& kmd, int firstSymbol, int lastSymbol);

// Switches the check off while background maps are opened.
inline bool bSkipCheckFonts = false;
// The check dialog installs itself here; without it nothing is checked.
inline void (*CommandHook)(TKmd* kmd, int firstSymbol, int lastSymbol) = nullptr;
// Runs the font and colour checks after a document opened.
void InstallOpeningChecks();
// The checks of imported symbols and the quiet opening of compared files.
void InstallImportAndCompareHooks();
inline void Command(TKmd* kmd, int firstSymbol, int lastSymbol)
{
    if (CommandHook && kmd && !bSkipCheckFonts)
        CommandHook(kmd, firstSymbol, lastSymbol);
}

}
