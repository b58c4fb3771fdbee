// GpsOffset.cpp — the offset proposal of GPS positions outside the map.
#include "coords/GpsOffset.h"

#include <cmath>
#include <limits>

namespace GpsOffset {

namespace {

// Halves to even, as the conversions round; 0 for what no offset can hold.
double Nearest(double v) { return std::isfinite(v) ? std::nearbyint(v) : 0; }

}

void Command() {
    IsGpsOffsetCancel = true;
    if (CommandHook)
        CommandHook();
}

int32_t ProposedOffset(double coordinate, double scale, bool kilometreTruncation) {
    const double u = scale / 10;
    if (u == 0)
        return 0;
    const double offset = Nearest(coordinate / u) * Nearest(u);
    if (!(offset >= std::numeric_limits<int32_t>::min() && offset <= std::numeric_limits<int32_t>::max()))
        return 0;
    auto result = int32_t(offset);
    if (kilometreTruncation && scale >= 4000)
        result = result / 1000 * 1000;
    return result;
}

}
