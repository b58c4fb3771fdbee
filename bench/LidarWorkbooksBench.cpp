// The LiDAR workbooks: the point list of 1,048,577 points (two sheets, 9.4 M
// text cells) beside python3-openpyxl writing the same cells in its
// write-only mode, each with the peak memory it adds; the statistics of 500
// samples (each cell analysed) beside openpyxl writing the same cells and
// formats.
// Release, medians, load 8-12 on 15 cores: the point list 20.6 s (peak added
// 0.5 MB) against openpyxl's 120.4 s (peak 50.5 MB), of 3; 500 samples 64 ms
// against openpyxl's 847 ms, of 5.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "terrain/DemLidarPointCloudStatistics.h"
#include "terrain/KmdLas.h"

namespace {

// Times the program's two workbook writers, each beside a Python process that writes comparable
// cells. All four benchmarks write into one temporary folder, which is deleted at exit. The point
// cloud and the samples map are built once, on first use and ahead of the timed loop, and are then
// shared by all repetitions. Memory is read in two ways: the C++ side compares this process's own
// peak before and after, while the script prints the peak of its own process.
constexpr int ListPoints = 1048577;

QTemporaryDir& WorkbooksBenchDir()
{
    // Created on the first call; its destructor removes the folder and the workbooks in it when
    // the process ends.
    static QTemporaryDir dir;
    return dir;
}

int64_t WorkbooksStatusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    // Finds the line that starts with the field name. The number parser skips the blanks after the
    // colon and stops at the unit, so "VmHWM: 2048 kB" gives 2,097,152 bytes. If the file or the
    // field is absent, the result is 0.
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
            // The script repeats these formulas, so both sides write the same texts; change them
            // together. The last point, i = 1048576, has x = 60048576 and y = 20001048, written as
            // 600,485.76 and 200,010.48.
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
    // With all classes let through, no point is filtered out, which is why the loop can demand
    // that written equals ListPoints.
    filter.Classes.fill(true);
    const QString file = WorkbooksBenchDir().filePath(QStringLiteral("list.xlsx"));
    // Read after the cloud exists, so its memory is not counted. VmHWM is a high-water mark that
    // does not fall when memory is freed: the difference shows only growth beyond the earlier
    // peak, and a repetition that stays below it adds 0.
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
// One iteration per repetition, as a single pass already writes more than a million rows; the
// three repetitions supply the median.
BENCHMARK(BM_PointListWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// The same nine texts a row, two sheets, in openpyxl's write-only mode; the
// script reports its own peak memory.
void BM_OpenpyxlPointList(benchmark::State& state)
{
    const QString file = WorkbooksBenchDir().filePath(QStringLiteral("openpyxl.xlsx"));
    // arg() replaces %1 with the point count and leaves %d alone, as no digit follows the sign.
    // Keep a space after each modulo sign, or arg() may take it for a marker. row starts at the
    // limit, so the first point opens a sheet. Three rows go to the headings, which leaves
    // 1,048,573 points on the first sheet and 4 on the second.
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
    // The system's interpreter is preferred, because another python3 earlier on the path may not
    // have openpyxl installed.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                : QStringLiteral("python3");
    double peakMb = 0;
    for (auto _ : state) {
        QProcess p;
        // No shell is involved, so the script needs no quoting; after -c, the file name arrives as
        // sys.argv[1].
        p.start(python, {QStringLiteral("-c"), script, file});
        // -1 waits without a time limit, since the default of 30 seconds could cut the writing
        // short. A failed start also returns false here.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("python3-openpyxl failed or is not installed");
            return;
        }
        // Linux reports ru_maxrss in kilobytes: 51712 becomes 50.5 MB.
        peakMb = p.readAllStandardOutput().trimmed().toDouble() / 1024;
    }
    state.counters["peak_MB"] = peakMb;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
}
// Wall time is needed because the work happens in a child process and hardly shows in this one's
// CPU time. It includes starting the interpreter and importing the library.
BENCHMARK(BM_OpenpyxlPointList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);


// 500 samples, 84 of each class model, on a 1:10,000 map at 600 / 200 km:
// a grid of 25 x 20 cells 4 m apart, 40 points each.
TKmd* SamplesMap()
{
    static TKmd* kmd = [] {
        const QString name = WorkbooksBenchDir().filePath(QStringLiteral("samples.kmd"));
        TKmd* k = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, k, true))
            qFatal("cannot create the samples map");
        TScaleAndCooSystem& cs = *k->ScaleCs;
        // The scale and offsets must be set before the loop, because RealWorld2Zelk uses them to
        // place each sample.
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
        TKmdLas& las = *k->Las;
        las.Init();
        // Bounds in centimetres, 100 m by 80 m. They enclose all the points: the last sample
        // stands at 600098 / 200078, and its points reach at most 0.85 m further east and 0.1 m
        // further north.
        las.Header.EastingMin100 = 60000000;
        las.Header.NorthingMin100 = 20000000;
        las.Header.EastingMax100 = 60010000;
        las.Header.NorthingMax100 = 20008000;
        for (int s = 0; s < 500; ++s) {
            // Column and row of the grid in metres: s = 26 is column 1, row 1, at 600006 / 200006.
            const double e = 600002 + (s % 25) * 4, n = 200002 + (s / 25) * 4;
            for (int i = 0; i < 40; ++i) {
                TLasPointRecord p;
                // Eight columns and five rows of points, 0.25 m apart. A patch is 1.75 m wide, so
                // the patches of neighbouring samples, 4 m apart, do not overlap.
                p.x = int32_t((e - 0.9 + (i % 8) * 0.25) * 100);
                p.y = int32_t((n - 0.9 + (i / 8) * 0.25) * 100);
                // Every third point is class 2 at height 0, which makes 14 of the 40. The others
                // are class 4 or 5 and below 6 m: i = 4 in sample 10 gives (148 + 10) % 600 = 158
                // and class 4.
                p.HeightAboveGound = uint16_t(i % 3 == 0 ? 0 : (i * 37 + s) % 600);
                p.Classification = uint8_t(i % 3 == 0 ? 2 : 3 + i % 3);
                p.Intensity = uint16_t(i * 10);
                p.ReturnNumber = p.NumberOfReturns = 1;
                las.Points.push_back(p);
            }
            // Cycles through six classes. 500 is 6 × 83 + 2, so the first two get 84 samples and
            // the other four 83, as in the script below.
            LMain.Init(las.ClassNumbers[size_t(s % 6)], otPoint, 0, 0);
            LMain.AddPoint(RealWorld2Zelk(cs, e, n));
            if (!k->AppendObject(0, 0, isNormal, false, false))
                qFatal("append failed");
        }
        // Built only after the last point is in place, from the bounds set above; an empty string
        // means success.
        if (!KmdLasFile::BuildIndex(las.Header, las.Points, las.SpatialIndex, cs).isEmpty())
            qFatal("index failed");
        // Set by hand, because the points were filled in memory and not read from a file.
        las.Loaded = true;
        return k;
    }();
    return kmd;
}

void BM_SamplesWorkbook500(benchmark::State& state)
{
    TKmd* kmd = SamplesMap();
    const QString file = WorkbooksBenchDir().filePath(QStringLiteral("samples_Samples.xlsx"));
    for (auto _ : state) {
        int found = 0;
        QString error;
        // The writer must succeed and also find all 500 samples, so a run that skips some is not
        // reported as a fast one.
        if (!DemLidarPointCloudStatistics::WriteSamples(*kmd, false, file, found, error) || found != 500)
            state.SkipWithError("the samples were not written");
    }
}
BENCHMARK(BM_SamplesWorkbook500)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same sheets: 500 rows of 27 cells, class fills, the average and
// deviation rows with their formulas, and the overview.
void BM_OpenpyxlSamples500(benchmark::State& state)
{
    const QString file = WorkbooksBenchDir().filePath(QStringLiteral("openpyxl_samples.xlsx"));
    // Not passed through arg(), which would take the %02 in the colour format for a marker. Each
    // class block is followed by an average row, a deviation row and a blank one: the first class
    // fills rows 3 to 86, its summaries stand in 87 and 88, and the next class starts at row 90.
    const QString script = QStringLiteral(R"(
import sys, openpyxl
from openpyxl.styles import Font, PatternFill, Alignment
book = openpyxl.Workbook()
data = book.active
data.title = 'All Data'
overview = book.create_sheet('Overview')
bold = Font(bold=True)
data['A1'] = 'LiDAR Samples List'
data['A1'].font = Font(bold=True, size=16)
for c in range(1, 28):
    cell = data.cell(2, c, 'Heading %d' % c)
    cell.font = bold
    cell.alignment = Alignment(horizontal='center', wrap_text=True)
row = 2
for k in range(6):
    fill = PatternFill('solid', fgColor='FF%02X%02X%02X' % (40 * k, 255 - 30 * k, 100))
    first = row + 1
    for s in range(84 if k < 2 else 83):
        row += 1
        values = [str(row), '10400.405', '600,002.00', '200,002.00', '600003', '200003', 'Forest']
        for c, v in enumerate(values, 1):
            cell = data.cell(row, c, v)
            cell.alignment = Alignment(horizontal='center')
            if c <= 6:
                cell.fill = fill
        for c in range(8, 12):
            data.cell(row, c, -0.5 + 0.01 * (s % 50)).number_format = '0.00'
        data.cell(row, 12, 40)
        for c in range(13, 28):
            data.cell(row, c, str(c * 3))
    last = row
    row += 1
    data.cell(row, 7, 'Average:')
    for c in 'HIJK':
        data['%s%d' % (c, row)] = '=ROUND(AVERAGE(%s%d:%s%d),2)' % (c, first, c, last)
    data['L%d' % row] = '=COUNT(L%d:L%d)' % (first, last)
    row += 1
    data.cell(row, 7, 'Standard Deviation:')
    for c in 'HIJK':
        data['%s%d' % (c, row)] = '=ROUND(STDEV(%s%d:%s%d),2)' % (c, first, c, last)
    for r in (row - 1, row):
        for c in range(7, 13):
            data.cell(r, c).font = bold
            data.cell(r, c).fill = PatternFill('solid', fgColor='FFFFFA8A')
    row += 1
overview['A1'] = 'Samples Overview'
for c in range(1, 12):
    overview.cell(2, c, 'Title %d' % c).font = bold
for k in range(6):
    for c in range(2, 12):
        overview.cell(3 + k, c, "='All Data'!H%d" % (5 + k))
book.save(sys.argv[1])
)");
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                : QStringLiteral("python3");
    for (auto _ : state) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), script, file});
        // Any non-zero exit, such as a failed import of openpyxl, marks the benchmark as skipped
        // with an error, so no time is reported for a workbook that was not written.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("python3-openpyxl failed or is not installed");
            return;
        }
    }
}
BENCHMARK(BM_OpenpyxlSamples500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}
