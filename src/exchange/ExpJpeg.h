// ExpJpeg.h — a map extent as a JPEG (JFIF) image with its world file
// (".jgw"), coded row by row through the program's JPEG writer.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

namespace ExpJpeg {

constexpr int32_t MaxJpegSize = 65535;

// Quality is clamped to 0..100. An old file of that name stays unless the new
// one is complete.
bool ExpJpegFile(const LRect& Extent, double Resolution, int32_t Quality, const QString& FileName, bool DoubleSize,
                 bool ColourCorrection, bool ShowProgress, bool WriteWorldFile);

}
