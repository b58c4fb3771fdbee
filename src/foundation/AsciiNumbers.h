// AsciiNumbers.h — numbers appended to byte text as the vector file writers
// need them, millions per file: the same characters as FloatToPointStr and
// QString::number, without a QString for each.
#pragma once
#include <cstdint>
#include <string>

namespace AsciiNumbers {

// The decimal integer.
void AppendInt(std::string& out, int64_t value);
// Fixed notation with "." and `decimals` decimals, exactly as
// FloatToPointStr(value, decimals) writes it.
void AppendPointFixed(std::string& out, double value, int decimals);
// The same at p, which has room for 32 characters, for the values that need
// no general formatting (most); returns the end, or nullptr for the others.
char* TryPointFixed(char* p, double value, int decimals);

}
