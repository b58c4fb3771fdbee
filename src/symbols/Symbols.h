// Symbols.h — the symbol set's operations on symbol records.
#pragma once
#include <cstdint>

namespace Symbols {

// A symbol number as stored (× 1000) lies in 1 .. 1,999,999,999.
constexpr int32_t MaxSymbolNumber = 1999999999;
bool IsValidSymbolNumber(int32_t number);

}
