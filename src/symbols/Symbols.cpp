// Symbols.cpp — the symbol set of a document.
#include "symbols/Symbols.h"

int32_t Symbols::MinimumRecordSize(uint8_t symbolType)
{
    switch (symbolType) {
    case 1: return 800;
    case 2: return 872;
    case 3: return 832;
    case 4:
    case 5: return 1036;
    case 6: return 888;
    case 7: return 864;
    default: return 0;
    }
}

bool Symbols::IsValidSymbolNumber(int32_t number) { return number > 0 && number <= MaxSymbolNumber; }
