// TransformMapTool.h — the pass-point tool of Map > Transform > Affine (tool
// 24, work mode 38): pairs clicked in the window, Enter fits the map on them.
#pragma once
#include <cstdint>

#include "wholemap/TransformMap.h"

namespace TransformMapTool {

constexpr int32_t ToolNumber = 24;
constexpr int32_t WorkModeNumber = 38;

// The routine "TransformMap.StartAffine" and the tool's slot.
void Install();
void Uninstall();

// The tool's pairs, for the tests.
const TransformMap::TPassPoints& PassPoints();

void TransformMapInit();
void TransformMapLDown();
void TransformMapLUp();
void TransformMapChar(uint16_t ch);
void TransformMapClose();

}
