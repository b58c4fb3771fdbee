#include "symbols/Symbols.h"

namespace Symbols {

bool IsValidSymbolNumber(int32_t number) { return number > 0 && number <= MaxSymbolNumber; }

}
