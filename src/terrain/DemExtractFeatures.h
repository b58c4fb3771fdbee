// DemExtractFeatures.h — the topographic position index of an elevation
// model and the low-pass filter of a grid of reals that it uses.
#pragma once
#include <cstdint>
#include <functional>

#include "geometry/CalcColors.h"

class TDem;

namespace DemExtractFeatures {

// For every node 0..1: how far it lies above or below the mean of its ring
// (inner..outer cells), in metres, over tpiMax; filtered with radius 2.
bool CalculateTpi(TDem& dem, Calc::TDoubleImageArray& tpi, int32_t innerRadius, int32_t outerRadius, double tpiMax,
                  const std::function<void(int32_t percent)>& progress = {});
// The Gaussian of each cell over the grid, its radius limited near the
// model's edge and its nodes without height; radius 0 leaves the grid.
bool LowPassFilterArray(Calc::TDoubleImageArray& grid, int32_t radius, TDem& dem);

}
