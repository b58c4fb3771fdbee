// Convert9.h — the current document written as a map file of version 9 or 10.
#pragma once
#include <cstdint>
#include <QString>

namespace Convert9 {

// Writes the current document as FileName of Version (9 or 10): texts in the
// 8-bit code page, no layout objects, heights kept by version 10 only. An
// export, as Convert12::MakeZelk12File.
bool MakeZelk9_10File(uint8_t Version, const QString& FileName);

}
