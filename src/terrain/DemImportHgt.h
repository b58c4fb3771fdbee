// DemImportHgt.h — SRTM tiles: a headerless square of big-endian 16-bit
// heights over one degree, the south-west corner in the file name, read as
// points projected into the map's grid and built by interpolation.
#pragma once
#include <cstdint>
#include <QString>

#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"

namespace DemImportHgt {

// Samples per side for a file length: 3601 from 5,000,000 bytes, else 1201;
// 0 when the length is not exactly that square of 2-byte samples.
int32_t SamplesPerSide(uint64_t bytes);
// The south-west corner from a name such as "N46E007.hgt" (folders ignored).
bool CornerOfName(const QString& fileName, int32_t& latitude, int32_t& longitude);
// Appends the tile's points to data; voids and heights below 0 give 0.
bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options);
// The builder's Dtm from the DTM point list, with the tiles' gap radius.
bool CommandImport(TDemCreateKmdDem& builder);

}
