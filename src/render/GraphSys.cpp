// GraphSys.cpp — the drawing layer's colour-correction tables.
#include "render/GraphSys.h"

#include <algorithm>
#include <cmath>

namespace GraphSys {

int32_t ScreenGamma = -20;
int32_t ScreenColor = -40;
uint8_t ColorCurveTable[1024];
int16_t ColorMixTable[256];
int16_t ColorKeepTable[256];

void InitColorCurveTables() {
    const double e = std::exp(ScreenGamma / 255.0);
    const double k = -ScreenColor / 255.0;
    for (int i = 0; i <= 512; ++i)
        ColorCurveTable[i] = 0;
    for (int j = 1; j <= 255; ++j) {
        const double v = std::nearbyint(255.0 * std::exp(std::log(j / 255.0) / e));
        ColorCurveTable[512 + j] = uint8_t(std::clamp(v, 0.0, 255.0));
    }
    for (int i = 768; i < 1024; ++i)
        ColorCurveTable[i] = 255;
    for (int i = 0; i < 256; ++i) {
        ColorMixTable[i] = int16_t(std::nearbyint(i * k));
        ColorKeepTable[i] = int16_t(std::nearbyint(i * (1 - k)));
    }
}

namespace {
// The tables are usable before the settings are read.
const bool TablesReady = (InitColorCurveTables(), true);
} // namespace

} // namespace GraphSys
