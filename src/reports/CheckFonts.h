// CheckFonts.h — the check that the fonts of text symbols are installed.
#pragma once


class TKmd;

namespace CheckFonts {

// Switches the check off while background maps are opened.
inline bool bSkipCheckFonts = false;
// The check dialog installs itself here; without it nothing is checked.
inline void (*CommandHook)(TKmd* kmd, int firstSymbol, int lastSymbol) = nullptr;
inline void Command(TKmd* kmd, int firstSymbol, int lastSymbol)
{
    if (CommandHook && !bSkipCheckFonts)
        CommandHook(kmd, firstSymbol, lastSymbol);
}

}
