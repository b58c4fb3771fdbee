// The LiDAR workbooks: the point list of 1,048,577 points (two sheets, 9.4 M
// text cells) beside python3-openpyxl writing the same cells in its
// write-only mode, each with the peak memory it adds.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "terrain/DemLidarPointCloudStatistics.h"
#include "terrain/KmdLas.h"

namespace {

constexpr int ListPoints = 1048577;

QTemporaryDir& WorkbooksBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

int64_t WorkbooksStatusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(line.find(':') + 1)) * 1024;
    return 0;
}

// A cloud without a document: positions in real-world centimetres.
TKmdLas& ListCloud()
{
    static TKmdLas las = [] {
        TKmdLas l(nullptr);
        l.Init();
        l.Points.resize(ListPoints);
        for (int i = 0; i < ListPoints; ++i) {
            TLasPointRecord& p = l.Points[size_t(i)];
            p.x = 60000000 + i % 100000;
            p.y = 20000000 + i / 1000;
            p.z = 30000 + i % 997;
            p.HeightAboveGound = uint16_t(i % 2500);
            p.Intensity = uint16_t(i % 4096);
            p.Classification = uint8_t(1 + i % 5);
            p.ReturnNumber = 1;
            p.NumberOfReturns = 1;
        }
        return l;
    }();
    return las;
}

void BM_PointListWorkbook(benchmark::State& state)
{
    TKmdLas& las = ListCloud();
    DemLidarPointCloudStatistics::TPointListFilter filter;
    filter.Classes.fill(true);
    const QString file = WorkbooksBenchDir().filePath(QStringLiteral("list.xlsx"));
    const int64_t before = WorkbooksStatusBytes("VmHWM");
    for (auto _ : state) {
        uint64_t written = 0;
        QString error;
        if (!DemLidarPointCloudStatistics::WritePointList(las, filter, file, written, error) || written != ListPoints)
            state.SkipWithError("the list was not written");
    }
    state.counters["peak_added_MB"] = double(WorkbooksStatusBytes("VmHWM") - before) / (1 << 20);
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
}
BENCHMARK(BM_PointListWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// The same nine texts a row, two sheets, in openpyxl's write-only mode; the
// script reports its own peak memory.
void BM_OpenpyxlPointList(benchmark::State& state)
{
    const QString file = WorkbooksBenchDir().filePath(QStringLiteral("openpyxl.xlsx"));
    const QString script = QStringLiteral(R"(
import resource, sys, openpyxl
n = %1
book = openpyxl.Workbook(write_only=True)
rows_per_sheet, row, sheet, sheets = 1048576, 1048576, None, 0
def fmt(v):
    return '{:,.2f}'.format(v)
for i in range(n):
    if row >= rows_per_sheet:
        sheets += 1
        sheet = book.create_sheet('Point Cloud' if sheets == 1 else 'Point Cloud %d' % sheets)
        sheet.append(['LiDAR Point List'])
        sheet.append(['ID', 'Easting', 'Northing', 'Elevation', 'Height Above Gound', 'Intensity',
                      'Classification', 'ReturnNumber', 'NumberOfReturns'])
        sheet.append([])
        row = 3
    row += 1
    x = 60000000 + i % 100000
    y = 20000000 + i // 1000
    sheet.append([str(i + 1), fmt(x / 100), fmt(y / 100), fmt((30000 + i % 997) / 100), fmt((i % 2500) / 100),
                  str(i % 4096), str(1 + i % 5), '1', '1'])
book.save(sys.argv[1])
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
)")
                               .arg(ListPoints);
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                : QStringLiteral("python3");
    double peakMb = 0;
    for (auto _ : state) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), script, file});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("python3-openpyxl failed or is not installed");
            return;
        }
        peakMb = p.readAllStandardOutput().trimmed().toDouble() / 1024;
    }
    state.counters["peak_MB"] = peakMb;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
}
BENCHMARK(BM_OpenpyxlPointList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}
