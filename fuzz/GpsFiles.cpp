// Reads the fuzzer's bytes as a GPX file and as an NMEA log (the first byte
// chooses the order): the readers must end every file, keep their list
// bounded and list only positions within WGS84's range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QBuffer>
#include <QByteArray>

#include "devices/GpsImportFromFile.h"
#include "FuzzStart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart();
    using namespace GpsImportFromFile;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TGpsFileImport& list = FileImport();
    list.ClearList();
    list.Creator.clear();
    auto nmea = [&] {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        list.LoadNmeaDevice(device, QStringLiteral("fuzz.nmea"));
    };
    if (size > 0 && data[0] % 2)
        nmea();
    list.LoadGpxBytes(bytes, QStringLiteral("fuzz.gpx"));
    if (size == 0 || data[0] % 2 == 0)
        nmea();
    if (list.DataLB.size() > MaxListLines)
        abort();
    auto valid = [](double lat, double lon) { return std::fabs(lat) <= 90 && std::fabs(lon) <= 180; };
    for (const TListLine& l : list.DataLB) {
        if (l.WayPoint && !valid(l.WayPoint->Lat, l.WayPoint->Long))
            abort();
        if (l.Track) {
            if (l.Track->Points.size() > MaxTrackPoints)
                abort();
            for (const TTrackPoint& p : l.Track->Points)
                if (!valid(p.Lat, p.Long))
                    abort();
        }
    }
    list.ClearList();
    return 0;
}
