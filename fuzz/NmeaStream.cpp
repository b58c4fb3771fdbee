// Feeds the fuzzer's bytes to the real-time NMEA reading in pieces, as a
// serial receiver would send them, with the requirement rules on and off:
// the reader must end, keep its buffer bounded and never take a position
// outside WGS84's range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArray>

#include "devices/GpsRealTime.h"
#include "settings/Settings.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    using namespace GpsRealTime;
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    RealTime = true;
    for (int rules : {0, 2}) {
        GpsDgpsSetting = GpsMin4SatSetting = GpsHdopSetting = rules;
        ResetRealTimeData();
        Hooks() = THooks();
        Hooks().Position = [](double lat, double lon, const QString&) {
            if (!(std::fabs(lat) <= 90 && std::fabs(lon) <= 180))
                abort();
        };
        // Cut where the first byte says, so pieces split sentences anywhere.
        const qsizetype step = size > 0 ? 1 + data[0] % 64 : 1;
        for (qsizetype at = 0; at < raw.size(); at += step) {
            RealTimeData().Receive(raw.mid(at, step));
            if (RealTimeData().sGpsComm.size() > MaxBufferLength)
                abort();
        }
    }
    Hooks() = THooks();
    return 0;
}
