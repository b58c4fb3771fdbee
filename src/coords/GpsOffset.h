// GpsOffset.h — the model half of the GPS offset dialog: the offset it
// proposes when GPS positions fall outside the drawing area, and the flag
// the GPS imports read after it ran.
#pragma once
#include <cstdint>
#include <functional>

namespace GpsOffset {

// True from the start of Command until the dialog closes with OK; the GPS
// imports create no objects while it is set.
inline bool IsGpsOffsetCancel = false;

// The dialog installs the hook; without it the offset counts as cancelled.
inline std::function<void()> CommandHook;
void Command();

// The offset that puts a grid position near the map origin: with u = scale / 10
// (the ground metres of 100 mm on the map), [E / u] x [u] for each axis, [ ]
// the nearest integer; with the kilometre truncation (scales from 1:4000 on)
// then cut toward zero to whole kilometres.
int32_t ProposedOffset(double coordinate, double scale, bool kilometreTruncation);

}
