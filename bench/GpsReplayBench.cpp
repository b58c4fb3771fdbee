// Real-time GPS: a ten-hour walk recorded at 10 Hz (360,000 GGA sentences,
// each with an RMC) read from the receive buffer a reception at a time,
// throttled, converted to UTM zone 32 on a map of 1:10,000, filtered and
// gathered into the tail with the tail shown. The counter rss_growth_kb is
// the resident memory the replay added (the tail keeps its bounded log).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <QByteArray>
#include <QList>

#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsRealTime.h"
#include "settings/Settings.h"

namespace {

QByteArray ReplayNmea(const QByteArray& body) {
    int sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

QByteArray ReplayDegrees(double v, int width) {
    const int d = int(v);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%08.5f", width, d, (v - d) * 60);
    return text;
}

// One reception per fix: GGA and RMC, a walk of 1.2 m/s along a slow wave.
const QList<QByteArray>& Receptions() {
    static const QList<QByteArray> all = [] {
        QList<QByteArray> r;
        constexpr int count = 360000;
        r.reserve(count);
        for (int i = 0; i < count; ++i) {
            const double t = i / 10.0;
            const double lat = 47.28539 + 300 * std::sin(t / 600) / 111200;
            const double lon = 8.50833 + 0.12 * std::fmod(t, 3000) / 75400;
            char utc[16];
            std::snprintf(utc, sizeof utc, "%02d%02d%05.2f", int(t / 3600) % 24, int(t / 60) % 60, std::fmod(t, 60));
            const QByteArray pos = ReplayDegrees(lat, 2) + ",N," + ReplayDegrees(lon, 3) + ",E,";
            r << ReplayNmea("GPGGA," + QByteArray(utc) + "," + pos + "2,09,0.9,412.30,M,47.0,M,1.0,0001") +
                     ReplayNmea("GPRMC," + QByteArray(utc) + ",A," + pos + "1.2,54.7,181226,,,A");
        }
        return r;
    }();
    return all;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void ReplayTenHoursAt10Hz(benchmark::State& state) {
    using namespace GpsRealTime;
    const QList<QByteArray>& receptions = Receptions();
    TScaleAndCooSystem& cs = CurrentScaleCs();
    cs.GridZone = 2032;
    cs.MapScale = 10000;
    cs.RealWorldOfsX = 462800;
    cs.RealWorldOfsY = 5237000;
    RealTime = true;
    Filter = true;
    FilterLength = 5;
    GpsPositionsShowTail = true;
    GpsPositionsCutTailByLength = true;
    GpsPositionsTailLength = 100;
    int64_t clock = 0;
    ClockHook = [&clock] { return clock; };
    long growth = 0;
    for (auto _ : state) {
        ResetRealTimeData();
        TheCooTransformation().aFilter.assign(5, TGpsFilterEntry());
        const long before = ResidentKb();
        for (const QByteArray& r : receptions) {
            clock += 100;
            RealTimeData().Receive(r);
        }
        growth = ResidentKb() - before;
        benchmark::DoNotOptimize(RealTimeData().TailLog.size());
    }
    state.counters["rss_growth_kb"] = double(growth);
    state.counters["tail_log_points"] = double(RealTimeData().TailLog.size());
    ClockHook = nullptr;
    ResetRealTimeData();
}

}

BENCHMARK(ReplayTenHoursAt10Hz)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
