// ExpPng.h — a map extent as a truecolour PNG with its world file (".pgw"),
// each strip coded by libpng as soon as it is drawn.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

namespace ExpPng {

constexpr int32_t MaxPngSize = 32000;

// Writes FileName as PNG; Mode is the renderer's colour mode for the call
// (0 afterwards). An old file of that name stays unless the new one is complete.
bool ExpPngFile(const LRect& Extent, double Resolution, const QString& FileName, bool DoubleSize,
                bool ColourCorrection, bool ShowProgress, int32_t Mode);

}
