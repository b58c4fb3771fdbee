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

}
