// DBase.h — the code page of a dBase table from the ".cpg" file beside it.
#pragma once
#include <cstdint>

class QString;

// 65001 when the ".cpg" file of fileName (its extension replaced) has a first
// line that reads "UTF-8" once trimmed; 0 otherwise (no file, an empty one,
// any other text, a read error).
uint16_t DBaseGetCodePageFromFile(const QString& fileName);
