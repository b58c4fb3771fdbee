// Feeds the fuzzer's bytes to the laser rangefinder's reading in pieces, as
// the serial port would deliver them: the reader must end, keep its buffer
// bounded and hand on only finite values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArray>

#include "devices/LaserDistanceMeter.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    using namespace LaserDistanceMeter;
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    LaserDistanceMeterData = TLaserDistanceMeter();
    LaserHooks() = TLaserHooks();
    LaserHooks().Panel = [](const TLaserDistanceMeter& d) {
        if (!std::isfinite(d.HorizontalDistanceM) || !std::isfinite(d.Azimut) || !std::isfinite(d.Inclination))
            abort();
    };
    // Cut where the first byte says, so pieces split sentences anywhere.
    const qsizetype step = size > 0 ? 1 + data[0] % 64 : 1;
    for (qsizetype at = 0; at < raw.size(); at += step) {
        Receive(raw.mid(at, step));
        if (LaserDistanceMeterData.DataString.size() > MaxDataLength + 64)
            abort();
    }
    LaserHooks() = TLaserHooks();
    return 0;
}
